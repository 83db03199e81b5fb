// Internal helpers of the contour geometry (evaluation, splitting, B-spline form, deformation):
// one walk over a contour's segments that hands each segment's points to the Bezier segment
// class, and the reading of a contour parameter. Not part of the contour's interface.
#pragma once

#include <cmath>
#include <vector>

#include "curves/contour.h"
#include "relief/bezierseg.h"

namespace contour_geom {

// Room for the points of one segment: on the stack for the usual short segments (lines, conics,
// cubics, short B-splines), on the heap, reused, for longer ones.
class SegmentBuffer {
 public:
  CVect4D* Reserve(int n) {
    if (n <= kInline) return m_inline;
    if (static_cast<int>(m_heap.size()) < n) m_heap.resize(static_cast<size_t>(n));
    return m_heap.data();
  }

 private:
  static constexpr int kInline = 16;
  CVect4D m_inline[kInline];
  std::vector<CVect4D> m_heap;
};

// Calls f(s, first, points, count) for each segment s in order, with first the array index of
// the segment's first point after its start and points its start followed by its k points
// (count = k + 1), until f returns false. Off-curve points after the last on-curve point form
// no segment. Returns the number of segments visited.
template <class F>
int ForEachSegment(const CPtCtrArray& a, bool closed, SegmentBuffer& buffer, F&& f) {
  const int n = a.GetSize();
  if (n < 2) return 0;
  int start = closed ? n - 1 : 0;
  int first = closed ? 0 : 1;
  int s = 0;
  while (first < n) {
    int end = first;
    while (end < n && !a.GetAt(end)->IsOnCurve()) ++end;
    if (end >= n) break;
    const int count = end - first + 2;
    CVect4D* p = buffer.Reserve(count);
    p[0] = *a.GetAt(start);
    for (int i = first; i <= end; ++i) p[i - first + 1] = *a.GetAt(i);
    const bool more = f(s, first, p, count);
    ++s;
    if (!more) break;
    start = end;
    first = end + 1;
  }
  return s;
}

// Segment number and parameter in it of a contour parameter u: the integer part found by
// subtracting 1 while the value exceeds 1 (u = 2.0 is the end of segment 1).
inline void SplitParameter(double u, int& s, double& t) {
  s = 0;
  t = u;
  if (u > 1.0) {
    const double c = std::ceil(u) - 1.0;
    s = c < 2e9 ? static_cast<int>(c) : 2000000000;
    t = u - s;
  }
}

// The approximation precision of FromBSpline for pieces of degree 4 or more: key PrecImportKXV
// of section PREFMAINFRM of the main profile (default "0.00"), else PrecExportKXV (default
// "0.00001"), else 1e-5; read the first time it is needed and kept for the process.
double ImportPrecision();
// Forgets the value read, so that the next use reads the profile again (tests).
void ForgetImportPrecision();

}  // namespace contour_geom
