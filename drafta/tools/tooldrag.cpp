// Drags of the selection and its handles. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::DragMoveTool(int, int) {}
void CDrawCanvas::HandleScaleTool(int, int) {}
void CDrawCanvas::HandleStretchXTool(int, int) {}
void CDrawCanvas::HandleStretchYTool(int, int) {}
void CDrawCanvas::HandleRotateTool(int, int) {}
