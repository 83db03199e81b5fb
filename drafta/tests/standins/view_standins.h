// TEST-ONLY stand-ins for what the drawing view calls in subsystems not built yet:
// - the view direction remembered per editing mode (cam/viewdirection.h): every save is kept,
//   and a load answers the direction a test stored (-1: none).
#pragma once

#include <vector>

struct ViewStandIns {
  struct Direction {
    int mode;
    double a1, a2, a3;
  };
  std::vector<Direction> savedDirections;
  int storedDirection = -1;
  double storedAngles[3] = {0, 0, 0};
};
ViewStandIns& ViewState();
