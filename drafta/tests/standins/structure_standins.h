// TEST-ONLY stand-ins for what the document's structural and conversion commands call in
// subsystems not built yet:
//
// - CVbitmap::SetFromColorMask (the relief subsystem): records its arguments and gives the relief
//   reliefColumns x reliefRows cells over the image's rectangle, each at the height (none when
//   either count is 0, as when the relief could not be made).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/windefs.h"

class CImage;

struct StructureStandIns {
  std::vector<std::string> log;
  struct MaskCall {
    CImage* image;
    DWORD colour;
    double height;
  };
  std::vector<MaskCall> maskCalls;
  int reliefColumns = 2;
  int reliefRows = 2;
};
StructureStandIns& StructureState();
// Back to the values above, with empty logs and no scripts.
void ResetStructureStandIns();
