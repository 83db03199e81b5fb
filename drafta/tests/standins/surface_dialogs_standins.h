// TEST-ONLY stand-ins for the dialogs of the surface commands (relief/extendsurfacedlg.h,
// relief/revolutionsurfacedlg.h): DoModal hands the dialog, as the command filled it, to the
// test's script for its class and answers what the script answers (IDCANCEL without a script).
// Each dialog opened is counted.
#pragma once

#include <functional>

class CExtendSurfaceDlg;
class CRevolutionSurfaceDlg;

struct SurfaceDialogStandIns {
  std::function<int(CRevolutionSurfaceDlg&)> revolution;
  std::function<int(CExtendSurfaceDlg&)> extend;
  int opened = 0;
};
// The scripts; Reset drops them all.
SurfaceDialogStandIns& SurfaceDialogs();
void ResetSurfaceDialogs();
