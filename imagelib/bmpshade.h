// Value points of the shaded fills of 8-bit images: a position with an int value (a grey level
// whose low 8 bits become the pixel byte), their growable list, the closed polygon of them, and
// its clip to the image rectangle. The fills themselves are members of Bmp8 (bmpshade8.cpp).
#pragma once

#include "imagelib/bmppoints.h"

struct BmpValuePoint {
  int x = 0, y = 0;
  int value = 0;
};

using BmpValuePointList = BmpRecordList<BmpValuePoint>;

// A closed polygon: vertex i is joined to vertex (i + 1) mod count.
class BmpValuePolygon : public BmpValuePointList {
 public:
  explicit BmpValuePolygon(int capacity = 10, int growth = 10) : BmpValuePointList(capacity, growth) {}
  // The other's points, with room for ten more and a growth of 10.
  explicit BmpValuePolygon(const BmpValuePointList& points);
  BmpValuePolygon(const BmpValuePolygon&) = default;
  BmpValuePolygon& operator=(const BmpValuePolygon&) = default;
};

// The polygon clipped to 0 <= x < width, 0 <= y < height, rows first, the value interpolated
// where edges cross the bounds (integers truncating toward zero). No points give a copy.
BmpValuePolygon ClipValuePolygon(const BmpValuePolygon& polygon, int width, int height);
