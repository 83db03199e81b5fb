// The program's bodies of what the canvas drawing calls in subsystems not built yet: reliefs draw
// nothing; there is no relief shader. Each goes when its subsystem lands.
#include "view/canvasdraw.h"
#include "view/drawobject.h"

void DrawRelief(CanvasDrawTarget&, CVbitmap*, int) {}
bool ShadeReliefPicture(CVbitmap&, QImage&) { return false; }
