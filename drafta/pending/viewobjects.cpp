// The program's body of the CAM plug-in's colour table while the plug-in is absent: no toolpath
// can exist without it, so any toolpath met (read from a document) is drawn in black.
#include "pathracolor.h"

COLORREF PATHRAGetColor(int) { return 0; }
