// The program's body of the arrow dialog of the command dialogs, not built yet: it answers
// Cancel, so the arrow tool's typed entry changes nothing.
#include "commands/arrowdlg.h"
#include "pending/absentdialog.h"

CArrowDlg::CArrowDlg(CWnd* parent) : m_parent(parent) {}
CArrowDlg::~CArrowDlg() = default;

int CArrowDlg::DoModal() { return AbsentDialog(); }
