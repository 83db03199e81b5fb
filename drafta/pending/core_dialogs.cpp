// The program's bodies of the command dialogs that the cursor position entry and the drilling
// command open, while the command dialogs are not part of the program: each
// tells the user it is missing and answers Cancel, so the command or the tool does nothing.
#include "commands/holedlg.h"
#include "commands/positioningpointdlg.h"
#include "pending/absentdialog.h"

CPositioningPointDlg::CPositioningPointDlg(CWnd* parent) : m_parent(parent) {}
CPositioningPointDlg::~CPositioningPointDlg() = default;
int CPositioningPointDlg::DoModal() { return AbsentDialog(); }

CHoleDlg::CHoleDlg(CWnd* parent) : m_parent(parent) {}
CHoleDlg::~CHoleDlg() = default;
int CHoleDlg::DoModal() { return AbsentDialog(); }
