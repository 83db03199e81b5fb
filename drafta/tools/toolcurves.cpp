// Arrow, freehand, digitised and double-line tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::FreeCurveTool(int, int) {}
void CDrawCanvas::SketchTool(int, int) {}
void CDrawCanvas::ArrowTool(int, int) {}
void CDrawCanvas::DoubleLineTool(int, int) {}
