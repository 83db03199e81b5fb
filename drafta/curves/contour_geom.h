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

// The array indices of each segment s in order: start (its start point), first and end (its
// k points run from first to end, end on-curve). Calls f(s, start, first, end) until f returns
// false; returns the number of segments visited. Off-curve points after the last on-curve point
// form no segment. Only flags are read: nothing is copied.
template <class F>
int ForEachSegmentIndex(const CPtCtrArray& a, bool closed, F&& f) {
  const int n = a.GetSize();
  if (n < 2) return 0;
  int start = closed ? n - 1 : 0;
  int first = closed ? 0 : 1;
  int s = 0;
  while (first < n) {
    int end = first;
    while (end < n && !a.GetAt(end)->IsOnCurve()) ++end;
    if (end >= n) break;
    const bool more = f(s, start, first, end);
    ++s;
    if (!more) break;
    start = end;
    first = end + 1;
  }
  return s;
}

// Copies a segment's start and its points into the buffer; returns the point count k + 1.
inline int LoadSegment(const CPtCtrArray& a, int start, int first, int end, SegmentBuffer& buffer, CVect4D*& out) {
  const int count = end - first + 2;
  out = buffer.Reserve(count);
  out[0] = *a.GetAt(start);
  for (int i = first; i <= end; ++i) out[i - first + 1] = *a.GetAt(i);
  return count;
}

// Calls f(s, first, points, count) for each segment s in order, with first the array index of
// the segment's first point after its start and points its start followed by its k points
// (count = k + 1), until f returns false. Returns the number of segments visited.
template <class F>
int ForEachSegment(const CPtCtrArray& a, bool closed, SegmentBuffer& buffer, F&& f) {
  return ForEachSegmentIndex(a, closed, [&](int s, int start, int first, int end) {
    CVect4D* p;
    const int count = LoadSegment(a, start, first, end, buffer, p);
    return f(s, first, p, count);
  });
}

// Segment s alone, loaded into the buffer: its points and their count, and the array index of
// its first point after the start. False when there is no segment s.
inline bool FindSegment(const CPtCtrArray& a, bool closed, int s, SegmentBuffer& buffer, CVect4D*& points,
                        int& count, int& first) {
  bool found = false;
  ForEachSegmentIndex(a, closed, [&](int i, int start, int f, int end) {
    if (i < s) return true;
    if (i == s) {
      count = LoadSegment(a, start, f, end, buffer, points);
      first = f;
      found = true;
    }
    return false;
  });
  return found;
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
