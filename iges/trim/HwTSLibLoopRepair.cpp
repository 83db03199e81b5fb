// Smoothing and crossing removal on the curve list of a trim loop.
#include "trim/HwTSLibLoopRepair.h"

#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {
// Passed to HwFail wherever a failure is first raised here. A status that comes back from another
// function of this unit is returned as it is, without a second HwFail.
const char* const kLoopRepairUnit = "HwTSLibLoopRepair.cpp";

// Bounds of a smooth continuation at a polygon corner: 165 to 195 degrees.
constexpr double kSmoothCornerLow = 2.8797932657906435;
constexpr double kSmoothCornerHigh = 3.4033920413889427;
// A piece shorter than this (in its parameter) is not worth keeping.
constexpr double kShortestPiece = 1e-6;

Nu::point ToNuPoint(const IwVector3d& v) { return {v.x(), v.y(), v.z()}; }

// Gives 0 for an empty or reversed range, and also when the length cannot be computed, so
// SplitLoopLengths can add up pieces without handling a status for each one.
double PieceLength(const IwBSplineCurve& curve, double from, double to) {
  if (!(to > from)) return 0;
  double length = 0;
  return curve.ApproximateLength(IwExtent1d(from, to), 7, length) == kHwOk ? length : 0;
}

double WholeLength(const IwBSplineCurve& curve) {
  const IwExtent1d t = curve.GetNaturalInterval();
  return PieceLength(curve, t.GetMin(), t.GetMax());
}

// The loop is cyclic, so the last curve also adjoins the first: with 5 curves 0 and 4 are
// neighbours, 0 and 3 are not. A curve is not its own neighbour. With 2 curves the difference of 1
// already settles it.
bool AreLoopNeighbours(unsigned a, unsigned b, unsigned count) {
  const unsigned low = a < b ? a : b, high = a < b ? b : a;
  return high - low == 1 || (count > 2 && low == 0 && high + 1 == count);
}

// The list holds plain pointers, so erasing an entry alone would leak its curve. Every curve
// behind index moves down by one; the deletion orders in SnipLoop depend on that.
void DeleteCurveAt(HwTSLibCurveList& curves, unsigned index) {
  delete curves[index];
  curves.erase(index);
}
}  // namespace

// ---- Smoothing -------------------------------------------------------------------------------

long IsCurveStraight(const IwBSplineCurve& curve, double tolerance, bool& straight) {
  // Set before the first exit, so that both a failure and an early kHwOk leave the answer at
  // false.
  straight = false;
  IwTA<IwPoint3d> polygon;
  long status = curve.GetPolygon(polygon);
  if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
  IwPoint3d p0, p1;
  status = curve.GetEnds(p0, p1);
  if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
  const Nu::point a = ToNuPoint(p0), b = ToNuPoint(p1);
  // Control points are tested instead of points on the curve: with positive weights a B-spline
  // stays inside the convex hull of its control points, so if they all lie close to the chord, the
  // curve does too. The test is strict the other way: one control point farther off than the
  // tolerance makes the curve count as not straight, even if the curve itself stays nearer.
  for (unsigned i = 0; i < polygon.GetSize(); ++i) {
    const Nu::point q = ToNuPoint(polygon[i]);
    double d = 0;
    if (G_disqab(&q, &a, &b, &d) != 0) return HwFail(kHwFailure, kLoopRepairUnit);
    if (d < 0 || d > tolerance) return kHwOk;
  }
  straight = true;
  return kHwOk;
}

// Stops at the first curve that bends. An empty list comes out as linear, so the caller has to
// deal with that case itself.
long IsPiecewiseLinear(const HwTSLibCurveList& curves, double tolerance, bool& linear) {
  linear = false;
  for (const IwBSplineCurve* curve : curves) {
    // A curve of degree 1 is a polyline and may have corners inside it; a curve of higher degree
    // passes only if it is straight as a whole.
    if (curve->GetDegree() == 1) continue;
    bool straight = false;
    const long status = IsCurveStraight(*curve, tolerance, straight);
    if (status != kHwOk) return status;
    if (!straight) return kHwOk;
  }
  linear = true;
  return kHwOk;
}

// Turns the loop into one polyline. For a square of four line segments that meet within the
// tolerance it gives 5 points, the last one back at the first corner, since only the joints
// between successive curves are merged.
long CollectLoopPoints(const HwTSLibCurveList& curves, double tolerance, HwTSLibPointList& points) {
  points.clear();
  // Skips the start of a curve when it repeats the end of the curve before. A gap wider than the
  // tolerance keeps both points and so becomes a side of its own.
  auto addFirst = [&](const IwVector3d& p) {
    if (points.empty() || (p - points.back()).Length() > tolerance) points.push_back(p);
  };
  for (const IwBSplineCurve* curve : curves) {
    // The corners of a polyline must survive, so all its control points are taken. A straight
    // curve of higher degree adds nothing between its two ends.
    if (curve->GetDegree() == 1) {
      IwTA<IwPoint3d> polygon;
      const long status = curve->GetPolygon(polygon);
      if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
      for (unsigned i = 0; i < polygon.GetSize(); ++i) {
        if (i == 0)
          addFirst(polygon[i]);
        else
          points.push_back(polygon[i]);
      }
    } else {
      IwPoint3d start, end;
      const long status = curve->GetEnds(start, end);
      if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
      addFirst(start);
      points.push_back(end);
    }
  }
  // Failed growth of the list shows only in IsOkay, so one check after all the additions covers
  // them together.
  return points.IsOkay() == kHwOk ? kHwOk : HwFail(kHwOutOfMemory, kLoopRepairUnit);
}

double PolylineLength(const HwTSLibPointList& points) {
  double length = 0;
  for (unsigned i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).Length();
  return length;
}

// A straight continuation gives pi, a right-angled corner pi/2 and a full turn back 0.
double CornerAngle(const IwVector3d& a, const IwVector3d& b, const IwVector3d& c) {
  const Nu::point u = ToNuPoint(a - b), v = ToNuPoint(c - b);
  double cosine = 0;
  // No real angle reaches 100, so FitSmoothLoop finds it outside the smooth range and breaks the
  // run at such a point.
  if (G_veccos(&u, &v, &cosine) != 0) return 100;
  return std::acos(cosine);
}

// Handles the points first to last, both included, and appends at most one curve to fitted. The
// list then holds the only pointer to that curve, and whoever called must delete it.
long FitPointRun(HwTSLibContext& context, const HwTSLibPointList& points, unsigned first, unsigned last,
                 double tolerance, HwTSLibCurveList& fitted) {
  // An empty run is normal: FitSmoothLoop asks for one whenever a run would begin and end at the
  // same point.
  if (last <= first) return kHwOk;
  IwBSplineCurve* made = nullptr;
  // Two points leave nothing to fit, so they become an exact line segment, of degree 3 like the
  // fitted curves.
  if (last == first + 1) {
    const long status = IwBSplineCurve::CreateLineSegment(context.GetContext(), 3, points[first], points[last], made);
    if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
  } else {
    HwNlibStack stack;
    Nu::point* run = static_cast<Nu::point*>(nullptr);
    Nu::point** rows = S_getp2d(0, long(last - first), stack);
    if (!rows) return HwFail(kHwOutOfMemory, kLoopRepairUnit);
    run = rows[0];
    for (unsigned i = first; i <= last; ++i) run[i - first] = ToNuPoint(points[i]);
    Nu::curve* raw = nullptr;
    long status = MakeRawCurve(stack, raw);
    if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
    // The fit is treated as closed only if this single run covers the whole loop. As soon as a
    // corner or a long side has split the loop, each run is an open curve.
    const short closed = first == 0 && last + 1 == points.size() ? 1 : 0;
    if (N_fitcae(run, long(last - first), closed, 2, 2, tolerance, 1, raw, stack) != 0)
      return HwFail(kHwFailure, kLoopRepairUnit);
    made = new (context.GetContext()) IwBSplineCurve(context.GetContext(), 3, *raw);
    if (!made || !made->IsValid()) {
      delete made;
      return HwFail(kHwFailure, kLoopRepairUnit);
    }
  }
  fitted.push_back(made);
  // The curve is not reliably in the list if the append failed, so it is deleted here and not left
  // to the caller.
  if (fitted.IsOkay() != kHwOk) {
    delete made;
    return HwFail(kHwOutOfMemory, kLoopRepairUnit);
  }
  return kHwOk;
}

// Walks the polyline and ends a run at each long side and each sharp corner. Successive runs share
// their end point, which keeps the fitted curves joined. On failure the curves made so far stay in
// fitted for the caller to delete.
long FitSmoothLoop(HwTSLibContext& context, const HwTSLibPointList& points, double tolerance,
                   HwTSLibCurveList& fitted) {
  // Needs at least one point: the size is unsigned, and 0 - 1 would wrap to a huge index.
  const unsigned last = points.size() - 1;
  const double length = PolylineLength(points);
  unsigned runStart = 0;
  long status = kHwOk;
  for (unsigned i = 1; i <= last; ++i) {
    // A side longer than 8 percent of the whole stays a straight line, so that the fit cannot bend
    // it. With a total length of 100, a side of 9 from point 4 to point 5 first closes the run at
    // 4, then becomes its own segment, and the next run starts at 5.
    if ((points[i] - points[i - 1]).Length() > 0.08 * length) {
      if ((status = FitPointRun(context, points, runStart, i - 1, tolerance, fitted)) != kHwOk ||
          (status = FitPointRun(context, points, i - 1, i, tolerance, fitted)) != kHwOk)
        return status;
      runStart = i;
    } else if (i != last) {
      // Measured only where a following point exists. Within the smooth range the run goes on
      // through this point; otherwise the curve ends here and the corner stays sharp.
      const double angle = CornerAngle(points[i - 1], points[i], points[i + 1]);
      if (angle >= kSmoothCornerLow && angle <= kSmoothCornerHigh) continue;
      if ((status = FitPointRun(context, points, runStart, i, tolerance, fitted)) != kHwOk) return status;
      runStart = i;
    }
  }
  // Fits what is left after the last break; if that break was at the last point, the run is empty
  // and nothing is added.
  return FitPointRun(context, points, runStart, last, tolerance, fitted);
}

long SmoothPiecewiseLinearLoop(HwTSLibContext& context, HwTSLibCurveList& curves, double tolerance) {
  bool linear = false;
  long status = IsPiecewiseLinear(curves, tolerance, linear);
  if (status != kHwOk) return status;
  // The emptiness test is needed beside the flag because an empty list counts as linear.
  if (!linear || curves.empty()) return kHwOk;
  HwTSLibPointList points;
  if ((status = CollectLoopPoints(curves, tolerance, points)) != kHwOk) return status;
  if (points.size() < 10) return kHwOk;
  HwTSLibCurveList fitted;
  if (FitSmoothLoop(context, points, tolerance, fitted) != kHwOk) {
    // The loop keeps its straight pieces; a failed fit is no reason to give up the surface.
    for (IwBSplineCurve* curve : fitted) delete curve;
    return kHwOk;
  }
  // The new curves go in only once the entire fit has succeeded. After the swap fitted holds the
  // replaced curves, which is why the loop below deletes those and not the new ones.
  curves.swap(fitted);
  for (IwBSplineCurve* curve : fitted) delete curve;
  return context.Send(HwMsgDetail, "Loop replaced with smooth approximation");
}

// ---- Crossings -------------------------------------------------------------------------------

bool IsSharedEndIntersection(const IwCurve& x, double xParameter, const IwCurve& y, double yParameter,
                             double tolerance) {
  const IwExtent1d tx = x.GetNaturalInterval(), ty = y.GetNaturalInterval();
  // Only a closed curve matters here: its start and end are the same point, so a neighbour that
  // joins it there can be reported at the far end of its parameter range, which would look like a
  // crossing a whole curve length away. The test is one-sided, so ResolveIntersection calls it
  // both ways round.
  if (!x.IsClosed(tx, 0)) return false;
  const bool xAtEnd =
      std::fabs(xParameter - tx.GetMin()) <= tolerance || std::fabs(xParameter - tx.GetMax()) <= tolerance;
  const bool yAtEnd =
      std::fabs(yParameter - ty.GetMin()) <= tolerance || std::fabs(yParameter - ty.GetMax()) <= tolerance;
  return xAtEnd && yAtEnd;
}

long SplitLoopLengths(const HwTSLibCurveList& curves, const HwTSLibLoopPosition& a, const HwTSLibLoopPosition& b,
                      double& forward, double& backward) {
  forward = backward = 0;
  if (a.m_segment >= curves.size() || b.m_segment >= curves.size()) return HwFail(kHwFailure, kLoopRepairUnit);
  // Puts the two places in list order, so that the sums below need only one case: inner runs from
  // p to q without wrapping, outer is everything else.
  const bool aFirst = a.m_segment < b.m_segment || (a.m_segment == b.m_segment && a.m_parameter <= b.m_parameter);
  const HwTSLibLoopPosition& p = aFirst ? a : b;
  const HwTSLibLoopPosition& q = aFirst ? b : a;
  double inner = 0, outer = 0;
  for (unsigned s = 0; s < curves.size(); ++s) {
    const IwBSplineCurve& curve = *curves[s];
    const IwExtent1d t = curve.GetNaturalInterval();
    if (s < p.m_segment || s > q.m_segment) {
      outer += WholeLength(curve);
    } else if (s == p.m_segment && s == q.m_segment) {
      inner += PieceLength(curve, p.m_parameter, q.m_parameter);
      outer += PieceLength(curve, t.GetMin(), p.m_parameter) + PieceLength(curve, q.m_parameter, t.GetMax());
    } else if (s == p.m_segment) {
      inner += PieceLength(curve, p.m_parameter, t.GetMax());
      outer += PieceLength(curve, t.GetMin(), p.m_parameter);
    } else if (s == q.m_segment) {
      inner += PieceLength(curve, t.GetMin(), q.m_parameter);
      outer += PieceLength(curve, q.m_parameter, t.GetMax());
    } else {
      inner += WholeLength(curve);
    }
  }
  // Undoes the ordering. Take four curves of length 1 with parameters 0 to 1, a in the middle of
  // curve 3 and b in the middle of curve 0: inner is 3 and outer 1, and since b comes first,
  // forward is 1, the way from a over the end of the list to b.
  forward = aFirst ? inner : outer;
  backward = aFirst ? outer : inner;
  return kHwOk;
}

// Changes the list and its curves in place, so positions, indices and references taken before the
// call may no longer fit. A failure part way through is not rolled back.
long SnipLoop(HwTSLibContext& context, HwTSLibCurveList& curves, const HwTSLibLoopPosition& from,
              const HwTSLibLoopPosition& to) {
  char text[200];
  std::snprintf(text, sizeof text, "Snipping loop from segment %d, parameter %g to segment %d, parameter %g",
                int(from.m_segment), from.m_parameter, int(to.m_segment), to.m_parameter);
  long status = context.Send(HwMsgDetail, text);
  if (status != kHwOk) return status;
  const unsigned s1 = from.m_segment, s2 = to.m_segment;
  const double p1 = from.m_parameter, p2 = to.m_parameter;
  if (s1 >= curves.size() || s2 >= curves.size()) return HwFail(kHwFailure, kLoopRepairUnit);

  if (s1 == s2) {
    IwBSplineCurve* curve = curves[s1];
    const IwExtent1d t = curve->GetNaturalInterval();
    if (p2 < p1) {
      // The part removed runs on past the end of the curve and round to p2: what stays is
      // the piece between the two.
      if (p1 - p2 < kShortestPiece) {
        DeleteCurveAt(curves, s1);
        return kHwOk;
      }
      status = curve->Trim(IwExtent1d(p2, p1));
      return status == kHwOk ? status : HwFail(status, kLoopRepairUnit);
    }
    // Here p1 <= p2 and the middle is removed. On a curve from 0 to 1 with p1 = 0.3 and p2 = 0.7,
    // the pieces 0 to 0.3 and 0.7 to 1 stay; a piece shorter than kShortestPiece is dropped.
    const bool keepFirst = p1 - t.GetMin() >= kShortestPiece;
    const bool keepSecond = t.GetMax() - p2 >= kShortestPiece;
    if (!keepFirst && !keepSecond) {
      DeleteCurveAt(curves, s1);
    } else if (!keepFirst) {
      status = curve->Trim(IwExtent1d(p2, t.GetMax()));
    } else if (!keepSecond) {
      status = curve->Trim(IwExtent1d(t.GetMin(), p1));
    } else {
      IwBSplineCurve* copy = new (context.GetContext()) IwBSplineCurve(*curve);
      if (!copy || !copy->IsValid()) {
        delete copy;
        return HwFail(kHwOutOfMemory, kLoopRepairUnit);
      }
      // The copy goes in front and takes the first piece, while the original keeps the second.
      // This keeps loop order, and RemoveSelfIntersections relies on the original pointer still
      // being in the list.
      curves.insert(s1, copy);
      if (curves.IsOkay() != kHwOk) {
        delete copy;
        return HwFail(kHwOutOfMemory, kLoopRepairUnit);
      }
      if ((status = copy->Trim(IwExtent1d(t.GetMin(), p1))) == kHwOk) status = curve->Trim(IwExtent1d(p2, t.GetMax()));
    }
    return status == kHwOk ? status : HwFail(status, kLoopRepairUnit);
  }

  if (s1 < s2) {
    IwBSplineCurve* first = curves[s1];
    IwBSplineCurve* second = curves[s2];
    const IwExtent1d t1 = first->GetNaturalInterval(), t2 = second->GetNaturalInterval();
    // Both decisions, and the trims that follow, are made before anything is deleted, while s1 and
    // s2 still point at the right curves.
    const bool dropFirst = !(p1 - t1.GetMin() > kShortestPiece);
    const bool dropSecond = !(t2.GetMax() - p2 > kShortestPiece);
    if (!dropFirst && (status = first->Trim(IwExtent1d(t1.GetMin(), p1))) != kHwOk)
      return HwFail(status, kLoopRepairUnit);
    if (!dropSecond && (status = second->Trim(IwExtent1d(p2, t2.GetMax()))) != kHwOk)
      return HwFail(status, kLoopRepairUnit);
    // Deletes from the back so that the indices still to come stay valid. With s1 = 1 and s2 = 4,
    // curves 3 and 2 go, and the former curve 4 then stands at s1 + 1.
    for (unsigned k = s2 - 1; k > s1; --k) DeleteCurveAt(curves, k);
    if (dropSecond) DeleteCurveAt(curves, s1 + 1);
    if (dropFirst) DeleteCurveAt(curves, s1);
    return kHwOk;
  }

  // s1 > s2: the part removed wraps past the end of the list.
  while (curves.size() > s1 + 1) DeleteCurveAt(curves, curves.size() - 1);
  {
    IwBSplineCurve* first = curves[s1];
    const IwExtent1d t1 = first->GetNaturalInterval();
    if (p1 - t1.GetMin() > kShortestPiece) {
      if ((status = first->Trim(IwExtent1d(t1.GetMin(), p1))) != kHwOk) return HwFail(status, kLoopRepairUnit);
    } else {
      DeleteCurveAt(curves, s1);
    }
  }
  // Index 0 each time, because the list moves up after each deletion. Since s2 < s1, the curves
  // touched so far all stood behind s2, and the one at s2 ends up at the front.
  for (unsigned k = 0; k < s2; ++k) DeleteCurveAt(curves, 0);
  IwBSplineCurve* second = curves[0];
  const IwExtent1d t2 = second->GetNaturalInterval();
  if (t2.GetMax() - p2 > kShortestPiece) {
    if ((status = second->Trim(IwExtent1d(p2, t2.GetMax()))) != kHwOk) return HwFail(status, kLoopRepairUnit);
  } else {
    DeleteCurveAt(curves, 0);
  }
  return kHwOk;
}

// Weighs the two parts into which the crossing cuts the loop and removes the negligible one.
// changed becomes true only after a completed snip; a harmless meeting point returns kHwOk with
// changed false.
long ResolveIntersection(HwTSLibContext& context, double tolerance, HwTSLibCurveList& curves,
                         const HwTSLibLoopPosition& a, const HwTSLibLoopPosition& b, bool overlap, bool& changed) {
  changed = false;
  if (a.m_segment >= curves.size() || b.m_segment >= curves.size()) return HwFail(kHwFailure, kLoopRepairUnit);
  if (AreLoopNeighbours(a.m_segment, b.m_segment, curves.size())) {
    const IwCurve& ca = *curves[a.m_segment];
    const IwCurve& cb = *curves[b.m_segment];
    const double endTolerance = context.GetTolerance2d();
    if (IsSharedEndIntersection(ca, a.m_parameter, cb, b.m_parameter, endTolerance) ||
        IsSharedEndIntersection(cb, b.m_parameter, ca, a.m_parameter, endTolerance))
      return kHwOk;
  }
  double forward = 0, backward = 0;
  long status = SplitLoopLengths(curves, a, b, forward, backward);
  if (status != kHwOk) return status;
  // One part has no length, so this is just the ordinary joint between two curves and there is
  // nothing to cut.
  if (forward < 1e-12 || backward < 1e-12) return kHwOk;
  if (forward + backward < tolerance) return HwFail(kHwLoopIsPoint, kLoopRepairUnit);
  const double h = 2 * tolerance;
  // A part counts if it is at least two tolerances long and the other is at most 50 times longer.
  // With a tolerance of 0.01 and lengths 100 and 1, only the 100 counts and the 1 is cut off; with
  // 100 and 3 both count, and the loop is an hourglass. For an overlap only the longer part can
  // count, unless both are equal.
  const bool forwardSignificant = forward >= h && backward <= 50 * forward && (!overlap || forward >= backward);
  const bool backwardSignificant = backward >= h && forward <= 50 * backward && (!overlap || backward >= forward);
  if (forwardSignificant && backwardSignificant) return HwFail(kHwLoopHourglass, kLoopRepairUnit);
  // SnipLoop removes what lies between its first and second position, so b to a removes the
  // backward part and a to b the forward one.
  status = forwardSignificant ? SnipLoop(context, curves, b, a) : SnipLoop(context, curves, a, b);
  if (status != kHwOk) return status;
  changed = true;
  return kHwOk;
}

// Reduces a shared stretch to a single pair of positions, then resolves it like a crossing. The
// overlap flag makes the shorter part give way, so parts of unequal length are not reported as an
// hourglass.
long ResolveOverlap(HwTSLibContext& context, double tolerance, HwTSLibCurveList& curves, unsigned i, double iStart,
                    double iEnd, unsigned r, double rStart, double rEnd, bool& changed) {
  HwTSLibLoopPosition a{i, iEnd}, b{r, rEnd};
  if (rStart >= iStart && rEnd <= iEnd) {
    a.m_parameter = iStart;
    b.m_parameter = rStart;
  }
  return ResolveIntersection(context, tolerance, curves, a, b, true, changed);
}

long RemoveSelfIntersections(HwTSLibContext& context, HwTSLibCurveList& curves, double tolerance) {
  if (curves.size() != 1) return HwFail(kHwFailure, kLoopRepairUnit);
  // The pieces that the snips leave are of the one curve the loop started with; each pass
  // looks at that curve again, wherever it now stands in the list.
  IwBSplineCurve* const curve = curves[0];
  // The lowest count so far, starting at the largest value so that the first pass is always
  // accepted.
  unsigned best = std::numeric_limits<unsigned>::max();
  for (;;) {
    unsigned index = 0;
    while (index < curves.size() && curves[index] != curve) ++index;
    // A snip may have deleted the curve altogether, which leaves nothing to search.
    if (index == curves.size()) return kHwOk;
    IwSolutionArray solutions;
    long status =
        curve->GlobalCurveSelfIntersect(curve->GetNaturalInterval(), tolerance, solutions, context.GetInterrupt());
    if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
    const unsigned count = solutions.GetSize();
    // A single crossing that is still found after a snip is accepted, otherwise the loop could go
    // on cutting at the same place.
    if (best == 1 && count == 1) return kHwOk;
    // Snips must not add crossings; a rising count means the repair is not converging.
    if (count > best) return HwFail(kHwFailure, kLoopRepairUnit);
    best = count;
    bool changed = false;
    // Stops after the first snip, because the other solutions hold parameters of the curve as it
    // was before. The next pass computes them anew.
    for (unsigned k = 0; k < count && !changed; ++k) {
      const HwTSLibLoopPosition a{index, solutions[k].m_vStart[0]};
      const HwTSLibLoopPosition b{index, solutions[k].m_vStart[1]};
      status = ResolveIntersection(context, tolerance, curves, a, b, false, changed);
      if (status != kHwOk) return status;
    }
    if (!changed) return kHwOk;
  }
}

long RemoveLoopIntersections(HwTSLibContext& context, HwTSLibCurveList& curves, double tolerance) {
  if (curves.size() == 1) return RemoveSelfIntersections(context, curves, tolerance);
  for (unsigned r = 0; r < curves.size(); ++r) {
    if (curves.size() < 2) break;  // a loop snipped down to one curve has no neighbours left to cross
    // Each curve is paired with the one before it, and curve 0 with the last, so that the closing
    // joint is covered too.
    const unsigned i = r == 0 ? curves.size() - 1 : r - 1;
    const IwBSplineCurve& ci = *curves[i];
    const IwBSplineCurve& cr = *curves[r];
    IwSolutionArray solutions;
    long status = ci.GlobalCurveIntersect(ci.GetNaturalInterval(), cr, cr.GetNaturalInterval(), tolerance, solutions);
    if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
    const unsigned before = curves.size();
    for (unsigned k = 0; k < solutions.GetSize(); ++k) {
      const IwSolution& s = solutions[k];
      bool changed = false;
      if (s.m_eSolType == IW_ST_RANGE_VALUE)
        status = ResolveOverlap(context, tolerance, curves, i, s.m_vStart[0], s.m_vEnd[0], r, s.m_vStart[1],
                                s.m_vEnd[1], changed);
      else
        status = ResolveIntersection(context, tolerance, curves, HwTSLibLoopPosition{i, s.m_vStart[0]},
                                     HwTSLibLoopPosition{r, s.m_vStart[1]}, false, changed);
      if (status != kHwOk) return status;
      if (curves.size() != before) {
        // The increment of the for loop wraps this back to 0. Restarting comes to an end, because
        // a snip between two different curves never adds a curve, so each restart has a shorter
        // list.
        r = unsigned(-1);  // the loop starts over with its first pair
        break;
      }
      // The list has kept its size but a curve was trimmed, so the remaining solutions are out of
      // date.
      if (changed) break;
    }
  }
  return kHwOk;
}

long CheckFarCrossings(const HwTSLibCurveList& curves, double tolerance) {
  const unsigned n = curves.size();
  // With three curves or fewer, every pair is a pair of neighbours.
  if (n < 4) return kHwOk;
  std::vector<IwExtent3d> boxes(n);
  std::vector<IwPoint3d> ends(2 * n);
  for (unsigned i = 0; i < n; ++i) {
    long status = curves[i]->CalculateBoundingBox(curves[i]->GetNaturalInterval(), boxes[i]);
    if (status == kHwOk) status = curves[i]->GetEnds(ends[2 * i], ends[2 * i + 1]);
    if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
  }
  // The ends of curve i are stored at 2 * i and 2 * i + 1. Touching within two tolerances of an
  // end of either curve does not count as a crossing.
  const auto nearAnEnd = [&](const IwPoint3d& p, unsigned i, unsigned j) {
    for (unsigned k : {2 * i, 2 * i + 1, 2 * j, 2 * j + 1})
      if ((p - ends[k]).Length() <= 2 * tolerance) return true;
    return false;
  };
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = i + 2; j < n; ++j) {
      // Starting at i + 2 skips the next curve but not the pair of first and last, which this test
      // leaves out. With 4 curves only 0 with 2 and 1 with 3 remain.
      if (AreLoopNeighbours(i, j, n)) continue;
      bool apart = false;
      for (int k = 0; k < 3 && !apart; ++k)
        apart = boxes[i].GetMin()[k] > boxes[j].GetMax()[k] + tolerance ||
                boxes[j].GetMin()[k] > boxes[i].GetMax()[k] + tolerance;
      // Boxes more than the tolerance apart along one axis rule out a meeting, which saves the
      // costly intersection.
      if (apart) continue;
      IwSolutionArray solutions;
      const long status = curves[i]->GlobalCurveIntersect(curves[i]->GetNaturalInterval(), *curves[j],
                                                          curves[j]->GetNaturalInterval(), tolerance, solutions);
      if (status != kHwOk) return HwFail(status, kLoopRepairUnit);
      for (unsigned s = 0; s < solutions.GetSize(); ++s) {
        if (solutions[s].m_eSolType == IW_ST_RANGE_VALUE) continue;
        IwPoint3d p;
        if (curves[i]->EvaluatePoint(solutions[s].m_vStart[0], p) != kHwOk) continue;
        if (!nearAnEnd(p, i, j)) return HwFail(kHwLoopHourglass, kLoopRepairUnit);
      }
    }
  return kHwOk;
}
