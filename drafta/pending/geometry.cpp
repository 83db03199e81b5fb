// The program's bodies of what the document's geometry commands call in subsystems not built
// yet: the offset dialog (command dialogs). Each answers as the subsystem's absence calls for.
#include "commands/offsetdlg.h"
#include "ui/msgbox.h"

COffsetDlg::COffsetDlg(CWnd* parent) : m_parent(parent) {}
COffsetDlg::~COffsetDlg() = default;

int COffsetDlg::DoModal() {
  AfxMessageBox("The offset of curves is not available in this version of the program.", MB_OK | MB_ICONINFORMATION);
  return IDCANCEL;
}
