// TEST-ONLY stand-in for the arrow dialog of the command dialogs (commands/arrowdlg.h): DoModal
// hands the dialog, as the arrow tool filled it, to the test's script and answers what the
// script answers (IDCANCEL without a script).
#pragma once

#include <functional>

class CArrowDlg;

struct CurvesDialogStandIns {
  std::function<int(CArrowDlg&)> arrowDialog;
};
CurvesDialogStandIns& CurvesDialogState();
void ResetCurvesDialogStandIns();
