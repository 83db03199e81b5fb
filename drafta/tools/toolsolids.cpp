// 3D primitive and box tools. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::CylinderTool(int, int) {}
void CDrawCanvas::SphereTool(int, int) {}
void CDrawCanvas::ToreTool(int, int) {}
void CDrawCanvas::ConeTool(int, int) {}
void CDrawCanvas::EllipsoidTool(int, int) {}
void CDrawCanvas::BoxTool(int, int) {}
void CDrawCanvas::BilinearTool(int, int) {}
