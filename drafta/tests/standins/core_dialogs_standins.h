// TEST-ONLY stand-ins for the command dialogs that the cursor position entry (F2) and the
// drilling command open (commands/positioningpointdlg.h, holedlg.h): DoModal hands the dialog, as its opener filled it, to the test's script and answers
// what the script answers (IDCANCEL without a script).
#pragma once

#include <functional>

class CHoleDlg;
class CPositioningPointDlg;

struct CoreDialogStandIns {
  std::function<int(CPositioningPointDlg&)> positioningPoint;
  std::function<int(CHoleDlg&)> hole;
};
// The state of the stand-ins; Reset drops every script.
CoreDialogStandIns& CoreDialogState();
void ResetCoreDialogStandIns();
