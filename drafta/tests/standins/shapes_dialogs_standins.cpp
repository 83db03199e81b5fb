// TEST-ONLY bodies of the shape dialogs: each runs the test's script (see the header).
#include "shapes_dialogs_standins.h"

#include "ui/msgbox.h"

// Twelve dialog classes share one body: DoModal passes its own script and itself to Run. The
// scripts live in one static object, so they stay set from one opening to the next until a test
// replaces or resets them.
ShapeDialogStandIns& ShapeDialogs() {
  static ShapeDialogStandIns scripts;
  return scripts;
}

void ResetShapeDialogStandIns() { ShapeDialogs() = ShapeDialogStandIns(); }

namespace {
// Dialog is deduced from both arguments and must come out the same, so a DoModal wired to the
// script of another dialog class does not compile.
template <class Dialog>
int Run(const std::function<int(Dialog&)>& script, Dialog& dialog) {
  // The test for an empty script is needed because calling an empty std::function throws
  // std::bad_function_call.
  return script ? script(dialog) : IDCANCEL;
}
}  // namespace

int CRoundedRectangleDlg::DoModal() { return Run(ShapeDialogs().roundedRectangle, *this); }
int CPolygonDlg::DoModal() { return Run(ShapeDialogs().polygon, *this); }
int CStarDlg::DoModal() { return Run(ShapeDialogs().star, *this); }
int CArrowTypeDlg::DoModal() { return Run(ShapeDialogs().arrowType, *this); }
int CLineDlg::DoModal() { return Run(ShapeDialogs().line, *this); }
int CRectangleDlg::DoModal() { return Run(ShapeDialogs().rectangle, *this); }
int CEllipseDlg::DoModal() { return Run(ShapeDialogs().ellipse, *this); }
int CCircleDlg::DoModal() { return Run(ShapeDialogs().circle, *this); }
int CPolygonParamDlg::DoModal() { return Run(ShapeDialogs().polygonParam, *this); }
int CStarParamDlg::DoModal() { return Run(ShapeDialogs().starParam, *this); }
int CCircle3PointsDlg::DoModal() { return Run(ShapeDialogs().circle3Points, *this); }
int CArcTwoPointsDlg::DoModal() { return Run(ShapeDialogs().arcTwoPoints, *this); }
