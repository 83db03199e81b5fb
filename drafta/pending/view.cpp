// The program's bodies of what the drawing view calls in subsystems not built yet: the canvas
// tools' cursor-position entry (F2) and the view direction remembered per editing mode (CAM
// bridge). Each answers as the subsystem's absence calls for.
#include "cam/viewdirection.h"
#include "tools/canvastool.h"
#include "ui/msgbox.h"

void CDrawCanvas::EnterCursorPosition() {
  AfxMessageBox("Cursor position entry is not available in this version of the program.", MB_OK | MB_ICONINFORMATION);
}

// No direction is remembered between the modes.
void SaveViewDirectionOfMode(int, double, double, double) {}
int LoadViewDirectionOfMode(int, double&, double&, double&) { return -1; }
