// Transform command tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::MoveTool(int, int) {}
void CDrawCanvas::ScaleTool(int, int) {}
void CDrawCanvas::RotateTool(int, int) {}
void CDrawCanvas::StretchTool(int, int) {}
void CDrawCanvas::VerticalAlignTool(int, int) {}
void CDrawCanvas::HorizontalAlignTool(int, int) {}
void CDrawCanvas::SymbolTool(int, int) {}
