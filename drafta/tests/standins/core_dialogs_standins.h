// TEST-ONLY stand-ins for the command dialogs that the cursor position entry (F2), the marker
// command and the drilling command open (commands/positioningpointdlg.h, markerdlg.h,
// holedlg.h): DoModal hands the dialog, as its opener filled it, to the test's script and answers
// what the script answers (IDCANCEL without a script).
#pragma once

#include <functional>

class CHoleDlg;
class CMarkerDlg;
class CPositioningPointDlg;

struct CoreDialogStandIns {
  std::function<int(CPositioningPointDlg&)> positioningPoint;
  std::function<int(CMarkerDlg&)> marker;
  std::function<int(CHoleDlg&)> hole;
};
// The state of the stand-ins; Reset drops every script.
CoreDialogStandIns& CoreDialogState();
void ResetCoreDialogStandIns();
