// Selection and point mode tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::SelectionTool(int, int) {}
void CDrawCanvas::PointTool(int, int) {}
