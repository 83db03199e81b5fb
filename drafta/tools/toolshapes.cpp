// Shape tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::RectangleTool(int, int) {}
void CDrawCanvas::RoundedRectangleTool(int, int) {}
void CDrawCanvas::EllipseTool(int, int) {}
void CDrawCanvas::PolygonTool(int, int) {}
void CDrawCanvas::StarTool(int, int) {}
void CDrawCanvas::CircleTool(int, int) {}
void CDrawCanvas::Circle3PointsTool(int, int) {}
void CDrawCanvas::Circle2PointsTool(int, int) {}
void CDrawCanvas::Arc2PointsTool(int, int) {}
void CDrawCanvas::Arc3PointsTool(int, int) {}
