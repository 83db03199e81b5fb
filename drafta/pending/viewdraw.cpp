// The program's bodies of what the canvas drawing calls in subsystems not built yet: cell tables,
// reliefs, surfaces and edited solids draw nothing; dials and tables have no generated contents;
// there is no relief shader; a solid hands out no display curves. Each goes when its subsystem
// lands.
#include "objects/obbrep.h"
#include "view/canvasdraw.h"
#include "view/drawobject.h"

void DrawTable(CanvasDrawTarget&, CObDrafta*, int) {}
void DrawRelief(CanvasDrawTarget&, CVbitmap*, int) {}
void DrawSurface(CanvasDrawTarget&, CSurface*, int) {}
void DrawEditedBrep(CanvasDrawTarget&, CObBrep*) {}
CObDrafta* GetDialContents(CObDrafta*) { return nullptr; }
CObDrafta* GetTableContents(CObDrafta*) { return nullptr; }
bool ShadeReliefPicture(CVbitmap&, QImage&) { return false; }
void CObBrep::DrawWire(int, int, BrepWireCallback, void*, int) {}
