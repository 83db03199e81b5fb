// The work lists of an image's polygon fills, kept with the image so that fills allocate
// nothing per call. Private to the image library.
#pragma once

#include <vector>

#include "imagelib/bmp.h"

#include <algorithm>

// Puts the corners of a rectangle in order and clamps it to a width x height image; false when
// nothing of it lies inside.
inline bool ClampRectangle(int& x1, int& y1, int& x2, int& y2, int width, int height) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width - 1);
  y2 = std::min(y2, height - 1);
  return x1 <= x2 && y1 <= y2;
}

struct BmpSpanEnd {
  int x = 0;
  int u = 0;  // source x, or a height's bit pattern for the ramp fill
  int v = 0;
  float z = 0.0f;
};

// An entry of the fixed-point shade tables: x, the source u and v, the fourth value, red,
// green, blue.
struct BmpShadeEnd {
  int x = 0, u = 0, v = 0, w = 0, red = 0, green = 0, blue = 0;
};

struct Bmp::Work {
  std::vector<BmpIntArray> rowBuckets;
  BmpSegmentArray activeEdges;
  BmpSegmentArray nextActiveEdges;
  std::vector<BmpSpanEnd> leftSpans, rightSpans;
  std::vector<int> crossings;
  std::vector<char> edgeMet;
  std::vector<BmpShadeEnd> shadeLeft, shadeRight;  // sized by the first fixed-point fill

  // The buckets grow on first use and keep their storage for later fills.
  explicit Work(int height) : rowBuckets(height), leftSpans(height), rightSpans(height) {}
};
