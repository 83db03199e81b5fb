// Drags of selected points. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::MovePointsTool(int, int) {}
void CDrawCanvas::MovePointsTool2(int, int) {}
