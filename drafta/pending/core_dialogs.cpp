// The program's body of the marker command's dialog, while the command dialogs are not part of
// the program: it tells the user it is missing and answers Cancel, so the command does nothing.
#include "commands/markerdlg.h"
#include "pending/absentdialog.h"

CMarkerDlg::CMarkerDlg(CWnd* parent) : m_parent(parent) {}
CMarkerDlg::~CMarkerDlg() = default;
int CMarkerDlg::DoModal() { return AbsentDialog(); }
