// What the shape tools share (tools/toolshapes*.cpp).
#pragma once

class CDrawCanvas;
struct CCursorPoint;

namespace shapetools {

// Event 50: the document's cursor becomes the resource and is shown at once.
void ShowToolCursor(CDrawCanvas& canvas, int cursorResource);
// A new object band, begun at the cursor with no object, becomes the canvas's rubber band (a band
// left over is ended first).
void BeginObjectBand(CDrawCanvas& canvas, const CCursorPoint& cursor);
// The display unit becomes the material's; answers the material's working-surface height (0
// without a material).
double UseMaterialUnit(CDrawCanvas& canvas);
// The plane distance between two points.
double PlaneDistance(double x0, double y0, double x1, double y1);

}  // namespace shapetools
