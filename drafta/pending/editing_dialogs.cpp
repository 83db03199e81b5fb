// The program's bodies of what the document's editing commands call in subsystems not built yet:
// the raster image library's vectoriser. Each tells the user the feature is not
// available and does nothing.
#include "cam/editingraster.h"
#include "pending/absentdialog.h"

bool VectorizeAvailable() { return false; }
void VectorizeSetParameters(const double*) {}
int VectorizeImage(CImage*, CDraftaDoc*, CZone*, CVectorizeProgressDlg*) { return 0; }
