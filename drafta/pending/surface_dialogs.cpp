// Bodies, for the program only, of the dialogs the surface and mapping commands open in
// subsystems this version does not have yet: each tells the user and is cancelled before it takes
// any input, so the command changes nothing.
#include "absentdialog.h"
#include "relief/extendsurfacedlg.h"
#include "relief/revolutionsurfacedlg.h"

int CRevolutionSurfaceDlg::DoModal() { return AbsentDialog(); }
int CExtendSurfaceDlg::DoModal() { return AbsentDialog(); }
