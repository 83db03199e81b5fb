// The parameter-space trim loop: natural loop, curves outside the domain, degenerate curves,
// orientation by the turning of the loop, hand-over, and the closing of gaps between curves.
#include "trim/HwTSLibTrimLoop2d.h"
#include "Iges/HwStatus.h"
#include "nm/iwaxis2placement.h"
#include "trim/HwTSLibLoopRepair.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
// Repairs a trim loop given as curves in the surface's (u, v) plane until it can bound a face.
// CleanUp drives the repairs: it brings the curves into the domain, smooths them, drops degenerate
// ones, removes crossings, closes gaps and finally refuses loops that still cross themselves.
// Decisions are made with two measures side by side, the UV tolerance in parameters and the 3D
// tolerance on the surface, since a short step in one can be a long one in the other. Orientation
// is found separately from the turning of the loop and kept as a flag, which the hand-over
// applies.
const char* const kTrimLoop2dUnit = "HwTSLibTrimLoop2d.cpp";

constexpr double kTenDegrees = 0.17453292519943295;
// This is 165 degrees in radians. Close to a full reversal the sign of a measured angle hangs on
// tiny deviations, so ComputeLoopOrientation measures sharper turns a second way.
constexpr double kCuspAngle = 2.8797932657906435;

IwVector2d LoopUV(const IwVector3d& p) { return {p.x(), p.y()}; }

IwVector2d ClampIntoDomain(const IwVector2d& p, const IwExtent2d& d) {
  return {std::fmin(std::fmax(p.x(), d.GetMin().x()), d.GetMax().x()),
          std::fmin(std::fmax(p.y(), d.GetMin().y()), d.GetMax().y())};
}

// On the boundary of the domain within the tolerance (and not farther outside than it).
bool IsOnDomainBoundary(const IwVector2d& p, const IwExtent2d& d, double tolerance) {
  const double u0 = d.GetMin().x(), u1 = d.GetMax().x(), v0 = d.GetMin().y(), v1 = d.GetMax().y();
  const bool inU = p.x() >= u0 - tolerance && p.x() <= u1 + tolerance;
  const bool inV = p.y() >= v0 - tolerance && p.y() <= v1 + tolerance;
  // Without this test a point far beyond a corner but in line with an edge would count as lying on
  // the boundary.
  if (!inU || !inV) return false;
  return std::fabs(p.x() - u0) <= tolerance || std::fabs(p.x() - u1) <= tolerance ||
         std::fabs(p.y() - v0) <= tolerance || std::fabs(p.y() - v1) <= tolerance;
}

// The signed angle from a to b, counter-clockwise about the axis.
double CounterClockwiseAngle(const IwVector3d& a, const IwVector3d& b, const IwVector3d& axis) {
  // The lengths of the vectors cancel out, so they need not be unit vectors. The result lies
  // between -pi and pi, positive for a left turn.
  return std::atan2(a.CrossProduct(b).Dot(axis), a.Dot(b));
}

// A trim curve of constant u or constant v: every control point on one iso line within the
// tolerance.
bool IsIsoParametricTrimCurve(const IwBSplineCurve& curve, double tolerance) {
  IwTA<IwPoint3d> polygon;
  // A polygon that cannot be read, or has no points, counts as not iso-parametric.
  if (curve.GetPolygon(polygon) != kHwOk || polygon.GetSize() == 0) return false;
  bool sameU = true, sameV = true;
  for (unsigned i = 1; i < polygon.GetSize(); ++i) {
    // Compares with the first point and not with the neighbour, so small steps cannot add up to a
    // drift beyond the tolerance.
    sameU = sameU && std::fabs(polygon[i].x() - polygon[0].x()) <= tolerance;
    sameV = sameV && std::fabs(polygon[i].y() - polygon[0].y()) <= tolerance;
  }
  return sameU || sameV;
}
}  // namespace

HwTSLibTrimLoop2d::HwTSLibTrimLoop2d(HwTSLibContext& context, HwTSLibSurface* surface)
    : HwTSLibTrimLoop(context, surface, false) {}

long HwTSLibTrimLoop2d::SetupNaturalOuterTrimLoop() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop2dUnit);
  const IwExtent2d d = m_surface->GetNaturalUVDomain();
  const double u0 = d.GetMin().x(), u1 = d.GetMax().x(), v0 = d.GetMin().y(), v1 = d.GetMax().y();
  struct Side {
    IwSurfParamType direction;
    double value;
    IwPoint3d from, to;
  };
  // The sides run counter-clockwise from the corner (u0, v0), each starting where the one before
  // ends, which makes the loop an outer one without reversal.
  const Side sides[] = {
      {IW_SP_V, v0, {u0, v0, 0}, {u1, v0, 0}},
      {IW_SP_U, u1, {u1, v0, 0}, {u1, v1, 0}},
      {IW_SP_V, v1, {u1, v1, 0}, {u0, v1, 0}},
      {IW_SP_U, u0, {u0, v1, 0}, {u0, v0, 0}},
  };
  for (const Side& side : sides) {
    IwBSplineCurve* iso = nullptr;
    long status = m_surface->CreateIsoParametricCurve(side.direction, side.value, iso);
    const std::unique_ptr<IwBSplineCurve> owned(iso);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    // A side that collapses to a point gets no curve. A surface closed to a tip at v1 thus yields
    // three segments.
    if (iso->IsDegenerate()) continue;
    IwBSplineCurve* segment = nullptr;
    status = IwBSplineCurve::CreateLineSegment(m_context.GetContext(), 2, side.from, side.to, segment);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    m_curves.push_back(segment);
    if (m_curves.IsOkay() != kHwOk) {
      // The list did not take the segment, so nobody else would free it.
      delete segment;
      return HwFail(kHwOutOfMemory, kTrimLoop2dUnit);
    }
  }
  m_setUp = true;
  // One segment or none encloses no area, so a surface with three or more collapsed sides has no
  // natural loop.
  return m_curves.size() <= 1 ? HwFail(kHwFailure, kTrimLoop2dUnit) : kHwOk;
}

// Tells whether the loop has at most four curves, each along an iso line, with five times the UV
// tolerance. It does not check that the curves meet at corners, and a loop without curves passes.
bool HwTSLibTrimLoop2d::TestForIsoRectangle() const {
  if (m_curves.empty()) return true;
  if (m_curves.size() > 4) return false;
  const double tolerance = 5 * m_context.GetTolerance2d();
  for (const IwBSplineCurve* curve : m_curves)
    if (!IsIsoParametricTrimCurve(*curve, tolerance)) return false;
  return true;
}

long HwTSLibTrimLoop2d::IsoRectangleBounds(IwExtent2d& box) const {
  // Starts from the box passed in and widens it, so the caller decides what it holds beforehand.
  // Only the ends are read, which is enough for curves that run straight from end to end. On
  // failure the box is unchanged.
  double u0 = box.GetMin().x(), v0 = box.GetMin().y(), u1 = box.GetMax().x(), v1 = box.GetMax().y();
  for (const IwBSplineCurve* curve : m_curves) {
    IwPoint3d ends[2];
    const long status = curve->GetEnds(ends[0], ends[1]);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    for (const IwPoint3d& p : ends) {
      u0 = std::fmin(u0, p.x());
      u1 = std::fmax(u1, p.x());
      v0 = std::fmin(v0, p.y());
      v1 = std::fmax(v1, p.y());
    }
  }
  box = IwExtent2d(u0, v0, u1, v1);
  return kHwOk;
}

long HwTSLibTrimLoop2d::CleanUp() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop2dUnit);
  long status;
  // The order matters. Curves are brought into the domain first, because the later steps evaluate
  // the surface at their parameters. Degenerate curves are dropped again after the crossings are
  // removed, as cutting can leave tiny remainders. Gaps come last, since the deletions before them
  // open new ones.
  if ((status = CheckForCurvesOutsideUVSpace()) != kHwOk || (status = DetectAndSmoothPiecewiseLinearLoop()) != kHwOk ||
      (status = RemoveDegenerateCurves()) != kHwOk || (status = RemoveIntersectionsFromCurves()) != kHwOk ||
      (status = RemoveDegenerateCurves()) != kHwOk || (status = FillInGaps()) != kHwOk)
    return status;
  // What is left must not cross itself where no repair looked: an hourglass of four sides bounds
  // two triangles of opposite turns, a face of no area.
  return CheckFarCrossings(m_curves, m_context.GetTolerance2d());
}

long TrimCurvesParameterBox(const HwStdVector<IwBSplineCurve*>& curves, IwExtent2d& box) {
  // Widens the box passed in, so a caller who wants the curves' own box must initialise it first.
  double u0 = box.GetMin().x(), v0 = box.GetMin().y(), u1 = box.GetMax().x(), v1 = box.GetMax().y();
  IwTA<IwPoint3d> points;
  for (const IwBSplineCurve* curve : curves) {
    // The control points of a straight-sided curve are its corners and give its exact extent.
    // Other curves are sampled in steps of ten degrees, so their box may fall slightly short of a
    // bulge.
    const long status = curve->GetDegree() == 1
                            ? curve->GetPolygon(points)
                            : curve->Tessellate(curve->GetNaturalInterval(), 0, kTenDegrees, points);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    for (unsigned i = 0; i < points.GetSize(); ++i) {
      u0 = std::fmin(u0, points[i].x());
      u1 = std::fmax(u1, points[i].x());
      v0 = std::fmin(v0, points[i].y());
      v1 = std::fmax(v1, points[i].y());
    }
  }
  box = IwExtent2d(u0, v0, u1, v1);
  return kHwOk;
}

long ShiftTrimCurves(const HwStdVector<IwBSplineCurve*>& curves, const IwVector2d& shift) {
  // CoverAcrossSeam gives exact zeros when nothing has to move, so the comparison needs no
  // tolerance.
  if (shift.x() == 0 && shift.y() == 0) return kHwOk;
  IwAxis2Placement by;
  by.Translate(IwVector3d(shift.x(), shift.y(), 0));
  for (IwBSplineCurve* curve : curves) {
    const long status = curve->Transform(by, nullptr);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
  }
  return kHwOk;
}

long HwTSLibTrimLoop2d::CheckForCurvesOutsideUVSpace() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop2dUnit);
  // On a closed surface a loop past the domain's edge is the same loop a period away, or one
  // that crosses the seam: shifted whole, or with the seam moved, it needs no clamping.
  if (!m_curves.empty() && m_surface->IsClosed()) {
    IwExtent2d box;
    box.Init();
    // The box, the shift and the seam are settled for the loop as a whole. Shifting curves one by
    // one could tear neighbours a period apart.
    HW_TRY(kTrimLoop2dUnit, TrimCurvesParameterBox(m_curves, box));
    IwVector2d shift;
    HW_TRY(kTrimLoop2dUnit, m_surface->CoverAcrossSeam(box, shift));
    HW_TRY(kTrimLoop2dUnit, ShiftTrimCurves(m_curves, shift));
  }
  // Read after the step above, because a moved seam changes the domain that the curves are clamped
  // into.
  const IwExtent2d d = m_surface->GetNaturalUVDomain();
  const double t = m_context.GetTolerance2d();
  for (unsigned k = 0; k < m_curves.size(); ++k) {
    IwBSplineCurve* curve = m_curves[k];
    // For degree 1 it is enough to clamp the control points: the domain is a rectangle, so the
    // straight pieces between clamped points stay inside it. No limit is set on how far a point
    // may move.
    if (curve->GetDegree() == 1) {
      long dimension, degree;
      IwTA<IwPoint3d> points;
      int form, knotType;
      IwTA<unsigned long> mult;
      IwTA<double> knots, weights;
      long status = curve->GetCanonical(dimension, degree, points, form, mult, knots, knotType, weights);
      if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
      bool moved = false;
      for (unsigned i = 0; i < points.GetSize(); ++i) {
        const IwVector2d c = ClampIntoDomain(LoopUV(points[i]), d);
        if (c.x() != points[i].x() || c.y() != points[i].y()) {
          points[i] = IwPoint3d(c.x(), c.y(), points[i].z());
          moved = true;
        }
      }
      if (!moved) continue;
      // An empty weight array means that the curve is not rational, which is passed on as a null
      // pointer.
      status = curve->SetCanonical(degree, points, form, mult, knots, knotType, weights.GetSize() ? &weights : nullptr);
      if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
      continue;
    }
    IwTA<IwPoint3d> points;
    long status = curve->Tessellate(curve->GetNaturalInterval(), 0, kTenDegrees, points);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    bool outside = false, interior = false;
    for (unsigned i = 0; i < points.GetSize(); ++i) {
      const IwVector2d p = LoopUV(points[i]);
      const double distance = (p - ClampIntoDomain(p, d)).Length();
      // A curved piece farther out than 0.01 in parameter units is refused, whatever the
      // tolerance; clamping it would change the shape of the face.
      if (distance > 0.01) return HwFail(kHwLoopOutsideDomain, kTrimLoop2dUnit);
      // A point beyond the tolerance is outside, and one clearly within the domain and away from
      // its edges is interior. Points near the boundary are neither and do not influence the
      // choice.
      if (distance > t)
        outside = true;
      else if (distance < 1e-12 && !IsOnDomainBoundary(p, d, t))
        interior = true;
    }
    // A curve that has both kinds of point really crosses the edge, so a straight line along the
    // boundary could not stand in for it.
    if (outside && interior) return HwFail(kHwLoopOutsideDomain, kTrimLoop2dUnit);
    if (!outside || points.GetSize() == 0) continue;
    // The curve stays near the boundary, so a line between its clamped ends replaces it. On the
    // domain 0 to 1 with a tolerance of 0.001, a curve from (0.2, -0.005) to (0.8, -0.005) becomes
    // the line from (0.2, 0) to (0.8, 0).
    const IwVector2d a = ClampIntoDomain(LoopUV(points[0]), d);
    const IwVector2d b = ClampIntoDomain(LoopUV(points[points.GetSize() - 1]), d);
    IwBSplineCurve* segment = nullptr;
    status = IwBSplineCurve::CreateLineSegment(m_context.GetContext(), curve->GetDimension(), {a.x(), a.y(), 0},
                                               {b.x(), b.y(), 0}, segment);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    // The old curve goes only once its replacement exists, so a failure leaves the list with valid
    // pointers.
    delete curve;
    m_curves[k] = segment;
  }
  return kHwOk;
}

long ApproximateModelLength(const IwBSplineCurve& curve, const IwSurface& surface, unsigned samples, double& length) {
  length = 0;
  // The step divides by samples - 1, so a single sample would divide by zero.
  if (samples < 2) return HwFail(kHwFailure, kTrimLoop2dUnit);
  const IwExtent1d t = curve.GetNaturalInterval();
  IwPoint3d previous;
  for (unsigned i = 0; i < samples; ++i) {
    // The clamp keeps rounding from evaluating the curve just outside its interval.
    const double s = std::fmin(std::fmax(t.Evaluate(double(i) / double(samples - 1)), t.GetMin()), t.GetMax());
    IwPoint3d uv, p;
    long status = curve.EvaluatePoint(s, uv);
    if (status == kHwOk) status = surface.EvaluatePoint(LoopUV(uv), p);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    if (i) length += (p - previous).Length();
    previous = p;
  }
  return kHwOk;
}

long HwTSLibTrimLoop2d::RemoveDegenerateCurves() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop2dUnit);
  const double t = m_context.GetTolerance2d();
  const double tolerance3d = m_context.GetTolerance3d();
  const IwSurface* surface = m_surface->GetSurface();
  // The index advances only past curves that stay. After an erase the next curve has moved into
  // place k and would otherwise be skipped.
  for (unsigned k = 0; k < m_curves.size();) {
    IwBSplineCurve* curve = m_curves[k];
    const char* text = nullptr;
    if (IsSpanDegenerate(*curve, curve->GetNaturalInterval(), 2 * t)) {
      text = "UV Curve was degenerate -- deleting";
    } else {
      double length = 0;
      // A curve along a collapsed edge is long in parameters but has hardly any length on the
      // surface, which the first test cannot see. Seven samples are measured there against twice
      // the 3D tolerance.
      const long status = ApproximateModelLength(*curve, *surface, 7, length);
      if (status != kHwOk) return status;
      if (2 * tolerance3d > length) text = "UV Curve was degenerate in model space -- deleting";
    }
    if (!text) {
      ++k;
      continue;
    }
    // Sent while the curve is still in the list, so a failed message returns with nothing half
    // removed.
    const long status = m_context.Send(HwMsgDetail, text);
    if (status != kHwOk) return status;
    delete curve;
    m_curves.erase(k);
  }
  // A loop whose curves have all gone bounds nothing, and reports this with a code of its own.
  return m_curves.empty() ? HwFail(kHwAllCurvesDegenerate, kTrimLoop2dUnit) : kHwOk;
}

// Adds up the turning angles around the loop. A simple closed loop turns by 360 degrees in total,
// positive when counter-clockwise. For a unit square with two points to a side, the four corners
// give 90 degrees each and the repeated points at the joints are skipped. Clockwise the sum is
// -360.
long HwTSLibTrimLoop2d::ComputeLoopOrientation(IwOrTy& orientation) {
  orientation = HwTSLibOppositeDirection;
  IwTA<IwPoint3d> points;
  // Runs parallel to the points and says which curve each came from; the cusp case needs it to
  // search the right curve.
  IwTA<unsigned> owners;
  for (unsigned k = 0; k < m_curves.size(); ++k) {
    IwTA<IwPoint3d> piece;
    const IwBSplineCurve* curve = m_curves[k];
    const long status = curve->Tessellate(curve->GetNaturalInterval(), 0, kTenDegrees, piece);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    for (unsigned i = 0; i < piece.GetSize(); ++i) {
      points.Add(IwPoint3d(piece[i].x(), piece[i].y(), 0));
      owners.Add(k);
    }
  }
  const unsigned n = points.GetSize();
  if (n < 4) return HwFail(kHwFailure, kTrimLoop2dUnit);
  const IwVector3d axis(0, 0, 1);
  // The last point of a closed loop repeats the first, so the one before it is the true
  // predecessor of the first corner. This also counts the turn where the loop closes.
  IwPoint3d previous = points[n - 2];
  IwPoint3d corner = points[0];
  unsigned cornerCurve = owners[0];
  double sum = 0;
  for (unsigned i = 1; i < n; ++i) {
    const IwPoint3d& c = points[i];
    IwVector3d e1 = corner - previous, e2 = c - corner;
    // Joints between curves repeat a point, and a step of no length has no direction. Skipping it
    // keeps the corner and its predecessor, so the next real step is measured from there.
    if (e2.LengthSquared() < 1e-12) continue;
    double angle = CounterClockwiseAngle(e1, e2, axis);
    if (std::fabs(angle) > kCuspAngle) {
      // A cusp between tessellation steps: measure against the nearest point of the
      // neighbouring curve instead of the far end of the longer step.
      IwPoint3d q = previous;
      unsigned curveIndex = owners[i];
      // The shorter step is trusted and the longer one replaced. Its curve is searched for the
      // point nearest to the far end of the shorter step, so both directions are taken at about
      // the same distance from the corner.
      if (e2.LengthSquared() < e1.LengthSquared()) {
        q = c;
        curveIndex = cornerCurve;
      }
      const IwBSplineCurve* curve = m_curves[curveIndex];
      IwSolutionArray solutions;
      long status = curve->GlobalPointSolve(curve->GetNaturalInterval(), 1, q, 1e-6, nullptr, nullptr, 0, solutions);
      if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
      if (solutions.GetSize() == 0) return HwFail(kHwFailure, kTrimLoop2dUnit);
      status = curve->EvaluatePoint(solutions[0].m_vStart[0], q);
      if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
      // Keeps the vectors in the plane, as the angle is taken about the z axis.
      q[2] = 0;
      if (e1.LengthSquared() <= e2.LengthSquared())
        e2 = q - corner;
      else
        e1 = corner - q;
      angle = CounterClockwiseAngle(e1, e2, axis);
    }
    sum += angle;
    previous = corner;
    corner = c;
    cornerCurve = owners[i];
  }
  // The sum is near either 360 or -360 degrees, so 180 separates the two with wide room for
  // sampling error.
  orientation = sum > 3.141592653589793 ? HwTSLibSameDirection : HwTSLibOppositeDirection;
  // The curves are still stored in their first order, so the flag has to be counted in here. The
  // result describes the loop as it will be used.
  if (m_reversed) orientation = orientation == HwTSLibSameDirection ? HwTSLibOppositeDirection : HwTSLibSameDirection;
  return kHwOk;
}

long HwTSLibTrimLoop2d::FindOrientation(HwTTLLoopStatus& status) {
  IwOrTy orientation = HwTSLibSameDirection;
  const long result = ComputeLoopOrientation(orientation);
  if (result != kHwOk) return result;
  status = orientation == HwTSLibSameDirection ? HwTTLOuter : HwTTLInner;
  return kHwOk;
}

// Flips the flag and leaves the curves alone; the hand-over reorders them. Because the computed
// orientation already includes the flag, a second call with the same wish changes nothing.
long HwTSLibTrimLoop2d::SelectOrientation(HwTTLLoopStatus wanted) {
  IwOrTy orientation = HwTSLibSameDirection;
  const long result = ComputeLoopOrientation(orientation);
  if (result != kHwOk) return result;
  if ((wanted == HwTTLOuter && orientation == HwTSLibOppositeDirection) ||
      (wanted == HwTTLInner && orientation == HwTSLibSameDirection))
    m_reversed = m_reversed ? 0 : 1;
  return kHwOk;
}

long HwTSLibTrimLoop2d::TransferLoop(IwTA<unsigned long>& counts, IwTA<IwBSplineCurve*>& curves,
                                     IwTA<IwOrTy>& orientations) {
  return TransferCurves(counts, curves, orientations);
}

long HwTSLibTrimLoop2d::VerifyLoopInsideUVInterior() const {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop2dUnit);
  const IwExtent2d d = m_surface->GetNaturalUVDomain();
  const double t = m_context.GetTolerance2d();
  for (const IwBSplineCurve* curve : m_curves) {
    IwTA<IwPoint3d> points;
    const long status = curve->GetDegree() == 1
                            ? curve->GetPolygon(points)
                            : curve->Tessellate(curve->GetNaturalInterval(), 0, kTenDegrees, points);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    for (unsigned i = 0; i < points.GetSize(); ++i) {
      const IwVector2d p = LoopUV(points[i]);
      // Each tested point must lie in the domain and farther than the UV tolerance from its
      // boundary. The bare kHwFailure is the answer no, while failures to read a curve go through
      // HwFail.
      if ((p - ClampIntoDomain(p, d)).Length() > 1e-12 || IsOnDomainBoundary(p, d, t)) return kHwFailure;
    }
  }
  return kHwOk;
}

long HwTSLibTrimLoop2d::VerifyLoopOnSurface() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop2dUnit);
  if (m_curves.empty()) return kHwOk;
  // The extremes start reversed, so the first curve's box replaces them.
  double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
  for (const IwBSplineCurve* curve : m_curves) {
    IwExtent3d box;
    const long status = curve->CalculateBoundingBox(curve->GetNaturalInterval(), box);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    u0 = std::fmin(u0, box.GetMin().x());
    v0 = std::fmin(v0, box.GetMin().y());
    u1 = std::fmax(u1, box.GetMax().x());
    v1 = std::fmax(v1, box.GetMax().y());
  }
  const IwExtent2d d = m_surface->GetNaturalUVDomain();
  // Fails just when the loop's box misses the domain altogether. Touching or partly overlapping
  // passes, so success does not mean that the loop lies inside.
  const bool disjoint = u1 < d.GetMin().x() || u0 > d.GetMax().x() || v1 < d.GetMin().y() || v0 > d.GetMax().y();
  return disjoint ? HwFail(kHwLoopOutsideDomain, kTrimLoop2dUnit) : kHwOk;
}

// ---- Gaps ------------------------------------------------------------------------------------

long HwTSLibTrimLoop2d::TweakCurveEndsTogether(IwBSplineCurve* previous, const IwVector3d& previousEnd,
                                               double previousWeight, IwBSplineCurve* next, const IwVector3d& nextStart,
                                               double nextWeight) {
  long status = m_context.Send(HwMsgDetail, "    Tweaking curve ends");
  if (status != kHwOk) return status;
  // Moving the end pole of a straight piece would tilt all of it; a cubic bends near the end
  // only.
  if (previous->GetDegree() == 1 && (status = previous->RaiseDegree(3)) != kHwOk)
    return HwFail(status, kTrimLoop2dUnit);
  // In a loop of one curve both pointers are the same, and the degree raised above is not raised a
  // second time.
  if (next->GetDegree() == 1 && (status = next->RaiseDegree(3)) != kHwOk) return HwFail(status, kTrimLoop2dUnit);
  const IwVector3d m(0.5 * (previousEnd.x() + nextStart.x()), 0.5 * (previousEnd.y() + nextStart.y()), 0);
  // The end point is passed multiplied by its weight: the midpoint (0.5, 0.25) with a weight of 2
  // goes in as (1, 0.5). The weights are those GetEnds returned for these same ends.
  if ((status = previous->EditEndPoint(m * previousWeight, IW_CE_END)) != kHwOk ||
      (status = next->EditEndPoint(m * nextWeight, IW_CE_START)) != kHwOk)
    return HwFail(status, kTrimLoop2dUnit);
  return kHwOk;
}

// Tries the move on copies and reports whether both curves stay within tolerance, so the real
// curves remain untouched when the answer is no. The trial sends the tweaking message as well, so
// an accepted gap logs it twice.
long HwTSLibTrimLoop2d::TestTweakCurveEndsTogether(IwBSplineCurve* previous, const IwVector3d& previousEnd,
                                                   double previousWeight, IwBSplineCurve* next,
                                                   const IwVector3d& nextStart, double nextWeight, bool& acceptable) {
  acceptable = false;
  std::unique_ptr<IwBSplineCurve> previousCopy(new (m_context.GetContext()) IwBSplineCurve(*previous));
  // A loop of one curve meets itself: the copy must be one curve too.
  std::unique_ptr<IwBSplineCurve> nextCopy(previous == next ? nullptr
                                                            : new (m_context.GetContext()) IwBSplineCurve(*next));
  IwBSplineCurve* nextTweaked = previous == next ? previousCopy.get() : nextCopy.get();
  long status =
      TweakCurveEndsTogether(previousCopy.get(), previousEnd, previousWeight, nextTweaked, nextStart, nextWeight);
  if (status != kHwOk) return status;
  bool within = false;
  // Both curves must pass, since each takes half of the move. Too large a change is not an error:
  // the status stays kHwOk and the flag says no.
  if ((status = CurvesWithinTolerance(*previous, *previousCopy, 100, within)) != kHwOk) return status;
  if (!within) return kHwOk;
  if ((status = CurvesWithinTolerance(*next, *nextTweaked, 100, within)) != kHwOk) return status;
  acceptable = within;
  return kHwOk;
}

long HwTSLibTrimLoop2d::CurvesWithinTolerance(const IwBSplineCurve& a, const IwBSplineCurve& b, unsigned steps,
                                              bool& within) {
  within = false;
  const double t = m_context.GetTolerance2d();
  const double tolerance3d = m_context.GetTolerance3d();
  const IwSurface* surface = m_surface->GetSurface();
  const IwExtent1d ta = a.GetNaturalInterval(), tb = b.GetNaturalInterval();
  for (unsigned i = 0; i <= steps; ++i) {
    // Points are compared at the same fraction of each interval, 101 of them for 100 steps. This
    // suits a curve and its tweaked copy, not two curves with unrelated parameters.
    const double f = double(i) / double(steps);
    const double sa = std::fmin(std::fmax(ta.Evaluate(f), ta.GetMin()), ta.GetMax());
    const double sb = std::fmin(std::fmax(tb.Evaluate(f), tb.GetMin()), tb.GetMax());
    IwPoint3d pa, pb;
    long status = a.EvaluatePoint(sa, pa);
    if (status == kHwOk) status = b.EvaluatePoint(sb, pb);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    // Close in parameters is good enough and saves two surface evaluations. Otherwise the points
    // may still agree on the surface, where a large parameter step can cover little distance.
    if ((LoopUV(pa) - LoopUV(pb)).Length() <= t) continue;
    IwPoint3d qa, qb;
    status = surface->EvaluatePoint(LoopUV(pa), qa);
    if (status == kHwOk) status = surface->EvaluatePoint(LoopUV(pb), qb);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    if ((qa - qb).Length() > tolerance3d) return kHwOk;
  }
  within = true;
  return kHwOk;
}

long HwTSLibTrimLoop2d::FillInGaps() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop2dUnit);
  const double tolerance3d = m_context.GetTolerance3d();
  const double t = m_context.GetTolerance2d();
  const IwSurface* surface = m_surface->GetSurface();
  const IwExtent2d d = m_surface->GetNaturalUVDomain();
  // A thousandth of the shorter side of the domain. On a domain of 10 by 2 this is 0.002, and gaps
  // up to that size are closed without a trial if they are already closed in model space.
  const double g = 0.001 * std::fmin(d.GetUInterval().GetLength(), d.GetVInterval().GetLength());
  char text[200];
  for (unsigned j = 0; j < m_curves.size(); ++j) {
    // The first curve is paired with the last, which closes the loop. A loop of one curve is
    // paired with itself.
    IwBSplineCurve* previous = m_curves[j == 0 ? m_curves.size() - 1 : j - 1];
    IwBSplineCurve* next = m_curves[j];
    IwPoint3d ignored, pe, ps;
    double we = 1, ws = 1, unusedWeight = 1;
    long status = previous->GetEnds(ignored, pe, &unusedWeight, &we);
    if (status == kHwOk) status = next->GetEnds(ps, ignored, &ws, &unusedWeight);
    if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
    pe[2] = ps[2] = 0;
    IwPoint3d se, ss;
    if ((status = surface->EvaluatePoint(LoopUV(pe), se)) != kHwOk ||
        (status = surface->EvaluatePoint(LoopUV(ps), ss)) != kHwOk)
      return HwFail(status, kTrimLoop2dUnit);
    const double gapUV = (LoopUV(pe) - LoopUV(ps)).Length();
    const double gap3d = (se - ss).Length();
    // The ends meet exactly on the surface, so the gap is left even if the parameters differ, as
    // they can at a collapsed edge.
    if (gap3d == 0) continue;
    if (gapUV == 0) {
      // The same parameters cannot give two points of one surface; give up on this
      // surface rather than on the program.
      m_context.Send(HwMsgError, "2d/3d gap mismatch");
      return HwFail(kHwInvalidInput, kTrimLoop2dUnit);
    }
    // Open in model space. If the parameters are apart too, a line fills the gap; if they are
    // within tolerance, a line would be degenerate there, so the ends are moved instead, provided
    // the trial accepts it.
    if (gap3d > tolerance3d) {
      if (gapUV > t) {
        IwBSplineCurve* line = nullptr;
        status = IwBSplineCurve::CreateLineSegment(m_context.GetContext(), 2, pe, ps, line);
        if (status != kHwOk) return HwFail(status, kTrimLoop2dUnit);
        // The line takes place j and the next curve moves to j + 1. The following round therefore
        // looks at the line and that curve, which now meet.
        m_curves.insert(j, line);
        if (m_curves.IsOkay() != kHwOk) {
          delete line;
          return HwFail(kHwOutOfMemory, kTrimLoop2dUnit);
        }
        std::snprintf(text, sizeof text, "Inserted curve from (%g, %g) to (%g, %g)", pe.x(), pe.y(), ps.x(), ps.y());
        if ((status = m_context.Send(HwMsgDetail, text)) != kHwOk) return status;
        continue;
      }
      bool acceptable = false;
      if ((status = TestTweakCurveEndsTogether(previous, pe, we, next, ps, ws, acceptable)) != kHwOk) return status;
      // The surface moves so fast here that joining the ends would distort a curve beyond
      // tolerance. There is no other repair for this case.
      if (!acceptable) return HwFail(kHwParameterGap, kTrimLoop2dUnit);
      if ((status = TweakCurveEndsTogether(previous, pe, we, next, ps, ws)) != kHwOk) return status;
      continue;
    }
    // Closed in model space.
    if (gapUV <= std::fmax(t, g)) {
      if ((status = TweakCurveEndsTogether(previous, pe, we, next, ps, ws)) != kHwOk) return status;
      continue;
    }
    double dPrevious = 0, dNext = 0;
    // The status needs no test, as this call returns kHwOk on every path.
    m_surface->FindDistanceToSingularity(se, dPrevious);
    m_surface->FindDistanceToSingularity(ss, dNext);
    // Both ends lie at singular points, where different parameters give the same place. Each end
    // is put onto its collapsed edge, at the nearest parameter in range; the distance between them
    // along the edge may remain.
    if (dPrevious < tolerance3d && dNext < tolerance3d) {
      unsigned moves = 0;
      for (const HwSingularity* s = m_surface->BeginSingularities(); s != m_surface->EndSingularities(); ++s) {
        if ((s->m_point - se).Length() < tolerance3d) {
          const IwVector2d c = ClosestUVOnSingularity(*s, LoopUV(pe));
          if ((status = previous->EditEndPoint(IwPoint3d(c.x(), c.y(), 0) * we, IW_CE_END)) != kHwOk)
            return HwFail(status, kTrimLoop2dUnit);
          if ((status = m_context.Send(HwMsgDetail, "Editted end point to close gap")) != kHwOk) return status;
          ++moves;
        }
        if ((s->m_point - ss).Length() < tolerance3d) {
          const IwVector2d c = ClosestUVOnSingularity(*s, LoopUV(ps));
          if ((status = next->EditEndPoint(IwPoint3d(c.x(), c.y(), 0) * ws, IW_CE_START)) != kHwOk)
            return HwFail(status, kTrimLoop2dUnit);
          if ((status = m_context.Send(HwMsgDetail, "Editted end point to close gap")) != kHwOk) return status;
          ++moves;
        }
      }
      // Each end has matched at least one singularity, so two moves mean exactly one for each.
      // More would mean that an end was pulled to several edges, leaving its place ambiguous.
      if (moves != 2) return HwFail(kHwParameterGap, kTrimLoop2dUnit);
      continue;
    }
    // Far apart in parameters yet together on the surface, with no known singularity to explain
    // it. Moving the ends is tried before a new singularity is assumed.
    bool acceptable = false;
    if ((status = TestTweakCurveEndsTogether(previous, pe, we, next, ps, ws, acceptable)) != kHwOk) return status;
    if (acceptable) {
      if ((status = TweakCurveEndsTogether(previous, pe, we, next, ps, ws)) != kHwOk) return status;
      continue;
    }
    double along = 0;
    if ((status = m_surface->FindDistanceOnSurface(LoopUV(pe), LoopUV(ps), along)) != kHwOk) return status;
    // A real path across the surface, such as one around a closed surface, has length and so is a
    // true parameter gap. A path shorter than the tolerance means that the surface collapses along
    // it.
    if (along >= tolerance3d) return HwFail(kHwParameterGap, kTrimLoop2dUnit);
    if ((status = m_context.Send(HwMsgInfo, "Unexpected singularity found:")) != kHwOk) return status;
    // Records the stretch and leaves the curves as they are. NoteSingularity fails for a gap that
    // runs along both parameters, and that failure ends the repair.
    if ((status = m_surface->NoteSingularity(LoopUV(pe), LoopUV(ps))) != kHwOk) return status;
  }
  return kHwOk;
}
