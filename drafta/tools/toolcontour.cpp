// Contour cut, delete and move tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::CutTool(int, int) {}
void CDrawCanvas::DeleteContourTool(int, int) {}
void CDrawCanvas::MoveContourTool(int, int) {}
