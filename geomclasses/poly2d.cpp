/*
 * Keeps a private copy of a polygon's vertices and answers box, inside and segment crossing
 * queries on it. The queries treat the vertex array as a ring by taking index i % m_count, and
 * their loops do not run for an empty polygon.
 */
#include "geomclasses/poly2d.h"

#include <algorithm>

#include "geomclasses/dte.h"

void CPoly2D::SetPoints(int count, const CVect2D* points) {
  if (count < 0) count = 0;
  CVect2D* fresh = new CVect2D[count];
  for (int i = 0; i < count; ++i) fresh[i] = points[i];
  // Released only after the copy, so points may lie in the old array.
  delete[] m_points;
  m_points = fresh;
  m_count = count;
}

int CPoly2D::GetBox(double* xMin, double* yMin, double* xMax, double* yMax) const {
  *xMin = *yMin = 1e30;
  *xMax = *yMax = -1e30;
  for (int i = 0; i < m_count; ++i) {
    const CVect2D& p = m_points[i];
    if (p.x < *xMin) *xMin = p.x;
    if (p.y < *yMin) *yMin = p.y;
    if (p.x > *xMax) *xMax = p.x;
    if (p.y > *yMax) *yMax = p.y;
  }
  return m_count;
}

namespace {
int Quadrant(const CVect2D& v, const CVect2D& p) {
  if (v.x > p.x) return v.y > p.y ? 0 : 3;
  return v.y > p.y ? 1 : 2;
}
}  // namespace

bool CPoly2D::IsInside(const CVect2D& p) const {
  short sum = 0;
  for (int i = 1; i <= m_count; ++i) {
    const CVect2D& a = m_points[i - 1];
    const CVect2D& b = m_points[i % m_count];
    int d = Quadrant(b, p) - Quadrant(a, p);
    // Quadrants are numbered counterclockwise from the upper right, so 0 to 3 is really one step
    // back and 3 to 0 one step forward.
    if (d == 3) {
      d = -1;
    } else if (d == -3) {
      d = 1;
    } else if (d == 2 || d == -2) {
      // Diagonal step: which way round depends on where the edge crosses the point's height.
      const double x = b.x - (a.x - b.x) / (a.y - b.y) * (b.y - p.y);
      if (x > p.x) d = -d;
    }
    sum = static_cast<short>(sum + d);
  }
  return sum == 4 || sum == -4;
}

bool CPoly2D::IntersectSegment(const CVect2D& a, const CVect2D& b, int capacity, int* found,
                               PolyCrossing* out) const {
  int n = 0;
  for (int i = 1; i <= m_count; ++i) {
    const CVect2D& p = m_points[i - 1];
    const CVect2D& q = m_points[i % m_count];
    double s, t;
    // Once capacity is reached, later edges are dropped even if their t is smaller. found is
    // written only when true is returned.
    if (SegmentsCross2D(a, b, p, q) && SegmentIntersection2D(a, b, p, q, s, t) && n < capacity) {
      out[n].t = s;
      out[n].point = a + (b - a) * s;
      ++n;
    }
  }
  if (n == 0) return false;
  std::stable_sort(out, out + n, [](const PolyCrossing& x, const PolyCrossing& y) { return x.t < y.t; });
  *found = n;
  return true;
}
