// Walk of a contour's segments for the canvas drawing routines (canvas*.cpp), in one pass.
//
// A segment is an on-curve control point with the off-curve points before it; its points are
// the previous on-curve point (the start point for the first segment), those off-curve points
// and the end point: the k + 1 homogeneous points that CD3toD2::BezierTo takes. Off-curve points
// after the last on-curve point belong to no segment. CContour::GetSegment finds segment s by
// counting from the start, which makes a walk of every segment quadratic; this walk is linear.
#pragma once

#include <vector>

#include "curves/contour.h"
#include "geomclasses/vect.h"

namespace canvaswalk {

// Scratch buffer of segment points, reused between walks so that drawing allocates nothing once
// the longest segment met has been seen. One walk at a time per thread. Out of line (in
// canvascurve.cpp): the walk then holds the buffer's address, where an inline thread-local
// would be looked up again after every call the walk makes.
std::vector<CVect4D>& SegmentScratch();

// Calls fn(points, count, end) for each segment of the contour, in order: the segment's count
// homogeneous points and its on-curve end control point. Nothing for an empty contour.
template <class Fn>
void ForEachSegment(const CContour& contour, Fn&& fn) {
  const CPtCtrArray& a = contour.GetPointArray();
  const int n = a.GetSize();
  const CPtCtr4D* start = contour.GetStartPoint();
  if (n == 0 || !start) return;
  std::vector<CVect4D>& buf = SegmentScratch();
  buf.clear();
  buf.push_back(*start);
  for (int i = contour.IsClosed() ? 0 : 1; i < n; ++i) {
    CPtCtr4D* p = a[i];
    buf.push_back(*p);
    if (!p->IsOnCurve()) continue;
    fn(static_cast<const CVect4D*>(buf.data()), static_cast<int>(buf.size()), p);
    buf[0] = buf.back();
    buf.resize(1);
  }
}

// The cartesian point of a homogeneous point (a zero weight is taken as 1).
inline CVect3D Cartesian(const CVect4D& p) {
  const double w = p.w != 0.0 ? p.w : 1.0;
  return CVect3D(p.x / w, p.y / w, p.z / w);
}

}  // namespace canvaswalk
