// TEST-ONLY stand-in for the command dialog that the marker command opens (commands/markerdlg.h):
// DoModal hands the dialog, as its opener filled it, to the test's script and answers what the
// script answers (IDCANCEL without a script).
#pragma once

#include <functional>

class CMarkerDlg;

struct CoreDialogStandIns {
  std::function<int(CMarkerDlg&)> marker;
};
// The state of the stand-ins; Reset drops every script.
CoreDialogStandIns& CoreDialogState();
void ResetCoreDialogStandIns();
