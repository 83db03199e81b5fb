// Polygons whose vertices carry a height, for the float image's polygon fill: the growable
// vertex arrays and the clip of a polygon to the image rectangle. A vertex is the image
// library's height point (column, row, height as a float).
#pragma once

#include <cstdint>

#include "imagelib/bmpgeom.h"
#include "imagelib/bmppoints.h"

// Grows as every record list of the library: when an addition makes the count reach the
// capacity, the capacity becomes count + growth and the growth doubles (the default array of 10
// grows to 20 at its tenth point, its growth then 20).
using BmpPointZArray = BmpRecordList<BmpHeightPoint>;

// A closed polygon: vertex i is joined to vertex (i + 1) mod count.
class BmpPolygonZ : public BmpPointZArray {
 public:
  explicit BmpPolygonZ(int capacity = 10, int growth = 10) : BmpPointZArray(capacity, growth) {}
};

// out := the polygon clipped to columns 0 .. width - 1 and rows 0 .. height - 1, rows first.
// Cut points lie on the border crossed; their other coordinate truncates toward zero, their
// height is interpolated in floating point. An edge that crosses the whole band adds both of
// its cut points, so a polygon larger than the image still covers it. An empty polygon gives an
// empty out.
BmpPolygonZ& ClipPolygonZ(BmpPolygonZ& out, const BmpPolygonZ& polygon, uint16_t width, uint16_t height);
