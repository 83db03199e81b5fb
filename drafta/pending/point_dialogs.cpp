// The program's body of the automatic connection's dialog of the curve-point commands while the command dialogs are not part of the program: each
// tells the user it is missing and answers Cancel, so the command does nothing.
#include "commands/autoconnectdlg.h"
#include "pending/absentdialog.h"

CAutoConnectDlg::CAutoConnectDlg(CWnd* parent) : m_parent(parent) {}
CAutoConnectDlg::~CAutoConnectDlg() = default;
int CAutoConnectDlg::DoModal() { return AbsentDialog(); }
