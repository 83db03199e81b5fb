// Node tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::LinearizeTool(int, int) {}
void CDrawCanvas::LinearizeArcTool(int, int) {}
void CDrawCanvas::LinearizeCurveTool(int, int) {}
void CDrawCanvas::TangentArcTool(int, int) {}
void CDrawCanvas::LinearizeAngleTool(int, int) {}
