// The program's bodies of what the canvas drawing calls in subsystems not built yet: cell tables
// and reliefs draw nothing; tables have no generated contents; there is no relief shader. Each
// goes when its subsystem lands.
#include "view/canvasdraw.h"
#include "view/drawobject.h"

void DrawTable(CanvasDrawTarget&, CObDrafta*, int) {}
void DrawRelief(CanvasDrawTarget&, CVbitmap*, int) {}
CObDrafta* GetTableContents(CObDrafta*) { return nullptr; }
bool ShadeReliefPicture(CVbitmap&, QImage&) { return false; }
