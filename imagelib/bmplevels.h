// The small geometric records of the histogram level segmentation: an integer vector, a line
// with its slope and intercept, and an open chain of (bin, height) points that is split at the
// point farthest from its chord until it follows the histogram within a tolerance.
#pragma once

#include "imagelib/bmpgeom.h"

class BmpHistogram;

struct BmpIntVector : BmpIntPoint {
  BmpIntVector() = default;
  BmpIntVector(const BmpIntPoint& p) : BmpIntPoint(p) {}  // NOLINT: a point is a vector
  BmpIntVector(int px, int py) : BmpIntPoint{px, py} {}
};

// Length and angle (radians, 0 to 2 pi counter-clockwise from +x) of an integer vector; the
// zero vector has length 0 and angle 0.
void VectorToPolar(int x, int y, float& length, float& angle);

class BmpLine {
 public:
  BmpLine() = default;
  // The line through the two points.
  BmpLine(BmpIntPoint first, BmpIntPoint second);
  // The meeting point, truncated toward zero; found 0 (point (0, 0)) for parallel lines.
  BmpIntPoint Intersect(const BmpLine& other, int& found) const;
  double GetSlope() const { return m_slope; }
  double GetIntercept() const { return m_intercept; }

 private:
  BmpIntVector m_direction;
  BmpIntPoint m_origin;
  double m_slope = 0.0;
  double m_intercept = 0.0;
};

class BmpPointChain {
 public:
  BmpPointChain() = default;
  int GetCount() const { return static_cast<int>(m_points.size()); }
  // Discards the points and holds exactly these two.
  void SetEnds(BmpIntPoint first, BmpIntPoint last) { m_points = {first, last}; }
  BmpIntPoint GetAt(int index) const { return m_points[static_cast<uint16_t>(index)]; }
  // This chain's points, then the other's from its second on (its first is the shared one).
  BmpPointChain Join(const BmpPointChain& other) const;
  // Of a two-point chain: (first, p) and (p, second).
  BmpPointChain Head(BmpIntPoint p) const;
  BmpPointChain Tail(BmpIntPoint p) const;
  // Of a two-point chain: the first bin between the ends whose histogram value lies farthest
  // from the chord, when farther than the tolerance; (-1, -1) otherwise.
  BmpIntPoint FarthestPoint(const BmpHistogram& histogram, int tolerance) const;
  // Of a two-point chain: the polyline that follows the histogram within the tolerance.
  BmpPointChain Split(const BmpHistogram& histogram, int tolerance) const;

 private:
  std::vector<BmpIntPoint> m_points;
};
