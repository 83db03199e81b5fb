#include "view/drawcanvasdraw.h"

#include "view/drawcanvas.h"

void CanvasDrawWorkPlate(CDrawCanvas& canvas, CTravail*) { canvas.GetDrawContext().Clear(); }

void CanvasDrawObject(CDrawCanvas&, CObDrafta*) {}

void CanvasDrawEditedCurve(CDrawCanvas&, CObDrafta*) {}

void PrintDrawObject(CD3toD2&, CObDrafta*, CPrefDraftaView&) {}
