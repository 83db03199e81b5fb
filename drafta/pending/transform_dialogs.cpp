// The program's bodies of the transform tools' dialogs until the command dialogs come: each is
// cancelled at once, so the tool that opened it goes on as after Cancel.
#include "commands/transformdlgs.h"

#include "pending/absentdialog.h"

CPreciseRotationDlg::CPreciseRotationDlg(CWnd* parent) : m_parent(parent) {}
CPreciseRotationDlg::~CPreciseRotationDlg() = default;
int CPreciseRotationDlg::DoModal() { return AbsentDialog(); }

CReseaux98PropertySheet::CReseaux98PropertySheet(CWnd* parent) : m_parent(parent) {}
CReseaux98PropertySheet::~CReseaux98PropertySheet() = default;
int CReseaux98PropertySheet::DoModal() { return AbsentDialog(); }
