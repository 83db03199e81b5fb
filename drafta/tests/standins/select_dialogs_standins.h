// TEST-ONLY stand-ins for the command dialogs that the selection drag tools open on F2
// (commands/accuratepositioningdlg.h, scaledlg.h, rotationdlg.h): DoModal hands the dialog, as
// the tool filled it, to the test's script and answers what the script answers (IDCANCEL
// without a script).
#pragma once

#include <functional>

class CAccuratePositioningDlg;
class CRotationDlg;
class CScaleDlg;

struct SelectDialogStandIns {
  std::function<int(CAccuratePositioningDlg&)> positioning;
  std::function<int(CScaleDlg&)> scale;
  std::function<int(CRotationDlg&)> rotation;
};
// The state of the stand-ins; Reset drops every script.
SelectDialogStandIns& SelectDialogState();
void ResetSelectDialogStandIns();
