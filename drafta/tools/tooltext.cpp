// Text tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::TextTool(int, int) {}
void CDrawCanvas::TextInRectangleTool(int, int) {}
void CDrawCanvas::TextOnCurveTool(int, int) {}
