// The program's bodies of the dialogs of the curve-point commands (corner radius, curve
// simplification) while the command dialogs are not part of the program: each
// tells the user it is missing and answers Cancel, so the command does nothing.
#include "commands/cornerdlg.h"
#include "commands/curvesimplificationdlg.h"
#include "pending/absentdialog.h"

CCornerDlg::CCornerDlg(CWnd* parent) : m_parent(parent) {}
CCornerDlg::~CCornerDlg() = default;
int CCornerDlg::DoModal() { return AbsentDialog(); }

CCurveSimplificationDlg::CCurveSimplificationDlg(CWnd* parent) : m_parent(parent) {}
CCurveSimplificationDlg::~CCurveSimplificationDlg() = default;
int CCurveSimplificationDlg::DoModal() { return AbsentDialog(); }
