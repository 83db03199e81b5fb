// The program's bodies of the command dialogs that the selection drag tools open on F2 (accurate
// positioning, scale, rotation). The command dialogs are not part of this version: each answers
// Cancel, and the drag goes on as if the user had cancelled.
#include "commands/accuratepositioningdlg.h"
#include "commands/rotationdlg.h"
#include "commands/scaledlg.h"
#include "pending/absentdialog.h"

CAccuratePositioningDlg::CAccuratePositioningDlg(CWnd* parent) : m_parent(parent) {}
CAccuratePositioningDlg::~CAccuratePositioningDlg() = default;
int CAccuratePositioningDlg::DoModal() { return AbsentDialog(); }

CScaleDlg::CScaleDlg(CWnd* parent) : m_parent(parent) {}
CScaleDlg::~CScaleDlg() = default;
int CScaleDlg::DoModal() { return AbsentDialog(); }

CRotationDlg::CRotationDlg(CWnd* parent) : m_parent(parent) {}
CRotationDlg::~CRotationDlg() = default;
int CRotationDlg::DoModal() { return AbsentDialog(); }
