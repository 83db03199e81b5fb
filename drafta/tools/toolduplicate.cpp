// Duplication tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::DuplicateTool(int, int) {}
void CDrawCanvas::LinearDuplicateTool(int, int) {}
void CDrawCanvas::CircularDuplicateTool(int, int) {}
