// Measurement tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::DistanceTool(int, int) {}
void CDrawCanvas::SizeTool(int, int) {}
void CDrawCanvas::AngleTool(int, int) {}
void CDrawCanvas::PerimeterTool(int, int) {}
void CDrawCanvas::AreaTool(int, int) {}
void CDrawCanvas::VolumeTool(int, int) {}
