// Guide, origin and projection tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::VerticalProjectionTool(int, int) {}
void CDrawCanvas::HorizontalProjectionTool(int, int) {}
void CDrawCanvas::OrthogonalProjectionTool(int, int) {}
void CDrawCanvas::GuideTool(int, int) {}
void CDrawCanvas::OriginTool(int, int) {}
