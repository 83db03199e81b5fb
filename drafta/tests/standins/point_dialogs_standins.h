// TEST-ONLY stand-ins for the dialogs of the curve-point commands (commands/cornerdlg.h,
// curvesimplificationdlg.h): DoModal hands the dialog, as its opener filled it,
// to the test's script and answers what the script answers (IDCANCEL without a script). The
// number of openings of each is counted.
#pragma once

#include <functional>

class CCornerDlg;
class CCurveSimplificationDlg;

struct PointDialogStandIns {
  std::function<int(CCornerDlg&)> corner;
  std::function<int(CCurveSimplificationDlg&)> simplification;
  int openings = 0;
};
// The state of the stand-ins; Reset drops every script and the count.
PointDialogStandIns& PointDialogState();
void ResetPointDialogStandIns();
