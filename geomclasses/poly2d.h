// CPoly2D: a closed polygon in the plane (the last vertex joins the first) with its box, an
// inside test by quadrant winding and the sorted crossings of a segment with it.
#pragma once

#include "geomclasses/vect.h"

struct PolyCrossing {
  double t;       // along the query segment, 0 at its start, 1 at its end
  CVect2D point;
};

class CPoly2D {
 public:
  CPoly2D() = default;
  CPoly2D(const CPoly2D&) = delete;
  CPoly2D& operator=(const CPoly2D&) = delete;
  ~CPoly2D() { delete[] m_points; }

  void SetPoints(int count, const CVect2D* points);
  int GetCount() const { return m_count; }
  // From (1e30, 1e30, -1e30, -1e30); returns the vertex count.
  int GetBox(double* xMin, double* yMin, double* xMax, double* yMax) const;
  // Inside when the quadrant steps sum to one turn either way (ties go to the lower or left side).
  bool IsInside(const CVect2D& p) const;
  // Crossings kept in edge order up to capacity, then sorted by t; false when there is none.
  bool IntersectSegment(const CVect2D& a, const CVect2D& b, int capacity, int* found, PolyCrossing* out) const;

 private:
  int m_count = 0;
  CVect2D* m_points = nullptr;
};
