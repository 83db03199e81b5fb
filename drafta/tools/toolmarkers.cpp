// Marker and hole placement tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::MarkerTool(int, int) {}
void CDrawCanvas::HoleTool(int, int) {}
