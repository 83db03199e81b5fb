// Small value types of the image library's drawing: points, vertices carrying source-image
// coordinates, polygon edges prepared for scan conversion, and the rings built from them.
#pragma once

#include <cstdint>
#include <vector>

struct BmpIntPoint {
  int x = 0, y = 0;
  bool operator==(const BmpIntPoint&) const = default;
  // Point tools (bmppoints.cpp): 1 for the point itself and its eight neighbours; 1 when equal;
  // the distance, its squares taken in integers.
  int IsNeighbour(const BmpIntPoint& other) const;
  int Equals(const BmpIntPoint& other) const;
  double Distance(const BmpIntPoint& other) const;
  BmpIntPoint Subtract(const BmpIntPoint& other) const { return {x - other.x, y - other.y}; }
};

// A vertex with the source-image coordinates (u, v) it takes its pixel from.
struct BmpPoint {
  int x = 0, y = 0;
  uint16_t u = 0, v = 0;
};

// A vertex of a height ring: its height varies linearly along the ring's edges.
struct BmpHeightPoint {
  int x = 0, y = 0;
  float z = 0.0f;
};

// A polygon edge for scan conversion; p is the end met first in row order.
class BmpSegment {
 public:
  BmpSegment() = default;
  BmpSegment(BmpIntPoint p, BmpIntPoint q)
      : m_p(p), m_q(q), m_dy(q.y - p.y), m_halfDy(m_dy >> 1), m_dx(q.x - p.x),
        m_base(static_cast<long long>(p.x) * m_dy + m_halfDy) {}
  // The rounded x of the edge on row y (the edge must not be horizontal); 64-bit products, as
  // rows and columns of large images multiply past 32 bits.
  int XAt(int y) const { return static_cast<int>((static_cast<long long>(y - m_p.y) * m_dx + m_base) / m_dy); }
  bool IsHorizontal() const { return m_p.y == m_q.y; }
  bool EndsAt(int y) const { return y == m_q.y; }
  bool IsLeftOf(const BmpIntPoint& point) const { return point.x < m_p.x; }
  const BmpIntPoint& P() const { return m_p; }
  const BmpIntPoint& Q() const { return m_q; }

 private:
  BmpIntPoint m_p, m_q;
  int m_dy = 0, m_halfDy = 0, m_dx = 0;
  long long m_base = 0;
};

// A closed ring: vertex i is joined to vertex i + 1 and the last to the first.
using BmpPolyline = std::vector<BmpIntPoint>;
using BmpPolylineArray = std::vector<BmpPolyline>;
using BmpPointList = std::vector<BmpPoint>;
using BmpHeightRing = std::vector<BmpHeightPoint>;
using BmpSegmentArray = std::vector<BmpSegment>;
using BmpIntArray = std::vector<int>;

inline int RingNext(int i, int n) { return (i + 1) % n; }
inline int RingPrevious(int i, int n) { return i == 0 ? n - 1 : i - 1; }
