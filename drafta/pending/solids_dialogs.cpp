// The program's bodies of the parameter dialogs of the round 3D primitive tools (command
// dialogs, not in this version): each says so and answers Cancel, so the tool does nothing.
#include "commands/soliddlgs.h"
#include "ui/msgbox.h"

namespace {
int NotAvailable() {
  AfxMessageBox("Typing the values of a primitive is not available in this version of the program.",
                MB_OK | MB_ICONINFORMATION);
  return IDCANCEL;
}
}  // namespace

int CCylinderDlg::DoModal() { return NotAvailable(); }
int CConeDlg::DoModal() { return NotAvailable(); }
int CSphereDlg::DoModal() { return NotAvailable(); }
int CToreDlg::DoModal() { return NotAvailable(); }
int CEllipsoidDlg::DoModal() { return NotAvailable(); }
