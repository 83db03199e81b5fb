// The work lists of an image's polygon fills, kept with the image so that fills allocate
// nothing per call. Private to the image library.
#pragma once

#include <vector>

#include "imagelib/bmp.h"

struct BmpSpanEnd {
  int x = 0;
  int u = 0;  // source x, or a height's bit pattern for the ramp fill
  int v = 0;
  float z = 0.0f;
};

struct Bmp::Work {
  std::vector<BmpIntArray> rowBuckets;
  BmpSegmentArray activeEdges;
  BmpSegmentArray nextActiveEdges;
  std::vector<BmpSpanEnd> leftSpans, rightSpans;
  std::vector<int> crossings;
  std::vector<char> edgeMet;

  // The buckets grow on first use and keep their storage for later fills.
  explicit Work(int height) : rowBuckets(height), leftSpans(height), rightSpans(height) {}
};
