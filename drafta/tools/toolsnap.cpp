// Cursor snapping. (being built: the handlers answer nothing yet)
#include "curves/ptctr4d.h"
#include "tools/canvastool.h"

void CDrawCanvas::SnapCursor(int, int) {}
void CDrawCanvas::SnapToGuidesAndGrid(const CVect3D& in, CVect3D& out) { out = in; }
void CDrawCanvas::SnapDisplacementToGuides(CCursorPoint&, const CVect3D&, const CVect3D&) {}
double CDrawCanvas::GetCurveParameterAt(CPtCtr4D*, double, double) { return -1.0; }
