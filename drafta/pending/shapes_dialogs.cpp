// The program's bodies of the shape dialogs (commands/shapedlgs.h), which come with the command
// dialogs: each tells the user it is missing and answers Cancel, so the command or the typed
// shape does nothing.
#include "commands/shapedlgs.h"
#include "pending/absentdialog.h"

namespace {
int Absent() { return AbsentDialog(); }
}  // namespace

int CRoundedRectangleDlg::DoModal() { return Absent(); }
int CPolygonDlg::DoModal() { return Absent(); }
int CStarDlg::DoModal() { return Absent(); }
int CArrowTypeDlg::DoModal() { return Absent(); }
int CLineDlg::DoModal() { return Absent(); }
int CRectangleDlg::DoModal() { return Absent(); }
int CEllipseDlg::DoModal() { return Absent(); }
int CCircleDlg::DoModal() { return Absent(); }
int CPolygonParamDlg::DoModal() { return Absent(); }
int CStarParamDlg::DoModal() { return Absent(); }
int CCircle3PointsDlg::DoModal() { return Absent(); }
int CArcTwoPointsDlg::DoModal() { return Absent(); }
