// TEST-ONLY stand-ins for what the drawing view calls in subsystems not built yet; see
// view_standins.h.
#include "view_standins.h"

#include "cam/viewdirection.h"

ViewStandIns& ViewState() {
  static ViewStandIns state;
  return state;
}

void SaveViewDirectionOfMode(int mode, double a1, double a2, double a3) {
  ViewState().savedDirections.push_back({mode, a1, a2, a3});
}

int LoadViewDirectionOfMode(int, double& a1, double& a2, double& a3) {
  const ViewStandIns& s = ViewState();
  if (s.storedDirection < 0) return -1;
  a1 = s.storedAngles[0];
  a2 = s.storedAngles[1];
  a3 = s.storedAngles[2];
  return s.storedDirection;
}
