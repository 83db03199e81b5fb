// The model-space trim loop: distance from the surface, gaps closed in model space, orientation
// through a crude drop into parameters, and the seam trial.
#include "trim/HwTSLibTrimLoop3d.h"

#include "Iges/HwStatus.h"
#include "trim/HwTSLibFaceAssembler.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
const char* const kTrimLoop3dUnit = "HwTSLibTrimLoop3d.cpp";

// Ten degrees in radians: 10 * pi / 180 = 0.1745. CrudeDropCurve passes it as the angle limit of
// its tessellation.
constexpr double kDropAngle = 0.17453292519943295;
}  // namespace

HwTSLibTrimLoop3d::HwTSLibTrimLoop3d(HwTSLibContext& context, HwTSLibSurface* surface)
    : HwTSLibTrimLoop(context, surface, true) {}

// Appends a deep copy of each curve in the other loop's order, so edits made here, such as moved
// ends or projections, leave the other loop untouched.
long HwTSLibTrimLoop3d::SetupTrimLoop(const HwTSLibTrimLoop3d& other) {
  for (const IwBSplineCurve* curve : other.m_curves) {
    IwBSplineCurve* copy = new (m_context.GetContext()) IwBSplineCurve(*curve);
    if (!copy || !copy->IsValid()) {
      // The list has not taken the curve yet, so it is released here; deleting null is harmless.
      delete copy;
      return HwFail(kHwOutOfMemory, kTrimLoop3dUnit);
    }
    m_curves.push_back(copy);
    if (m_curves.IsOkay() != kHwOk) {
      delete copy;
      return HwFail(kHwOutOfMemory, kTrimLoop3dUnit);
    }
  }
  m_setUp = other.m_setUp;
  // The copies are this loop's own, whoever holds the other's curves now.
  m_ownsCurves = true;
  // The copied curves keep their own direction and reversal lives only in this flag, so without it
  // the copy would run the opposite way to a reversed source.
  m_reversed = other.m_reversed;
  return kHwOk;
}

// Walks the four domain sides so that u x v turns counterclockwise. For a domain of [0,2] x [0,1]
// the loop goes (0,0), (2,0), (2,1), (0,1) and back to (0,0), given that iso curves run towards
// rising parameters.
long HwTSLibTrimLoop3d::SetupNaturalOuterTrimLoop() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop3dUnit);
  const IwExtent2d d = m_surface->GetNaturalUVDomain();
  struct Side {
    IwSurfParamType direction;
    double value;
    bool reversed;
  };
  // The direction names the parameter held constant: IW_SP_V at the lowest v is the bottom side,
  // along which u varies. The top and left sides are reversed so that each side starts where the
  // one before it ends.
  const Side sides[] = {{IW_SP_V, d.GetMin().y(), false},
                        {IW_SP_U, d.GetMax().x(), false},
                        {IW_SP_V, d.GetMax().y(), true},
                        {IW_SP_U, d.GetMin().x(), true}};
  for (const Side& side : sides) {
    IwBSplineCurve* iso = nullptr;
    long status = m_surface->CreateIsoParametricCurve(side.direction, side.value, iso);
    if (status != kHwOk) {
      delete iso;
      return HwFail(status, kTrimLoop3dUnit);
    }
    // A side that shrinks to a point in model space, like the pole of a sphere, adds no curve; its
    // two neighbours already meet at that point.
    if (iso->IsDegenerate()) {
      delete iso;
      continue;
    }
    if (side.reversed && (status = iso->ReverseParameterization()) != kHwOk) {
      delete iso;
      return HwFail(status, kTrimLoop3dUnit);
    }
    m_curves.push_back(iso);
    if (m_curves.IsOkay() != kHwOk) {
      delete iso;
      return HwFail(kHwOutOfMemory, kTrimLoop3dUnit);
    }
  }
  m_setUp = true;
  return kHwOk;
}

// The order matters. CheckDistanceFromSurface may project the curves or raise the context's
// tolerance, and the later steps read that tolerance. Degenerate curves are removed again after
// the intersection step so that FillInGaps measures gaps between real curves. The first failure
// ends the run and leaves the changes made so far in place.
long HwTSLibTrimLoop3d::CleanUp() {
  long status;
  if ((status = DetectAndSmoothPiecewiseLinearLoop()) != kHwOk || (status = CheckDistanceFromSurface()) != kHwOk ||
      (status = RemoveDegenerateCurves()) != kHwOk || (status = RemoveIntersectionsFromCurves()) != kHwOk ||
      (status = RemoveDegenerateCurves()) != kHwOk || (status = FillInGaps()) != kHwOk)
    return status;
  return kHwOk;
}

// Drops curves whose whole span counts as degenerate at twice the current tolerance. A loop with
// nothing left, including one that was empty to begin with, is reported as kHwAllCurvesDegenerate.
long HwTSLibTrimLoop3d::RemoveDegenerateCurves() {
  const double tolerance = 2 * m_context.GetTolerance3d();
  for (unsigned k = 0; k < m_curves.size();) {
    IwBSplineCurve* curve = m_curves[k];
    if (!IsSpanDegenerate(*curve, curve->GetNaturalInterval(), tolerance)) {
      ++k;
      continue;
    }
    // The message goes out before the deletion, so a failing Send leaves the list intact.
    const long status = m_context.Send(HwMsgDetail, "3D Curve was degenerate -- deleting");
    if (status != kHwOk) return status;
    delete curve;
    // Erasing moves the next curve into slot k, so k is not advanced here.
    m_curves.erase(k);
  }
  return m_curves.empty() ? HwFail(kHwAllCurvesDegenerate, kTrimLoop3dUnit) : kHwOk;
}

// Solves over the surface's whole natural domain, not the trimmed part. An empty result can still
// come with kHwOk, so callers check the number of solutions themselves.
long HwTSLibTrimLoop3d::ClosestPoints(const IwVector3d& point, int request, IwSolutionArray& solutions) const {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop3dUnit);
  const IwBSplineSurface* surface = m_surface->GetSurface();
  const long status = surface->GlobalPointSolve(surface->GetNaturalUVDomain(), 1, point, m_context.GetTolerance3d(),
                                                nullptr, request, solutions);
  return status == kHwOk ? status : HwFail(status, kTrimLoop3dUnit);
}

// Measures from the point to the surface image of the first solution. The distance is also 0 after
// a failure, so the status must be checked before it is used.
long HwTSLibTrimLoop3d::FindPointDistanceToSurface(const IwVector3d& point, double& distance) {
  distance = 0;
  IwSolutionArray solutions;
  long status = ClosestPoints(point, IW_SR_ALL, solutions);
  if (status != kHwOk) return status;
  if (solutions.GetSize() == 0) return HwFail(kHwFailure, kTrimLoop3dUnit);
  IwPoint3d foot;
  status = m_surface->GetSurface()->EvaluatePoint({solutions[0].m_vStart[0], solutions[0].m_vStart[1]}, foot);
  if (status != kHwOk) return HwFail(status, kTrimLoop3dUnit);
  distance = (foot - point).Length();
  return kHwOk;
}

// Estimates first from three points, the start, middle and end, and pays for a full drop only when
// that estimate is too large. With a tolerance of 0.01, distances of 0.005, 0.018 and 0.004 give
// 0.018, which is returned as it is; an estimate of 0.03 goes on to DropCurve, which is given
// 0.06.
long HwTSLibTrimLoop3d::FindModelCurveDistanceToSurface(const IwBSplineCurve& curve, double& distance) {
  distance = 0;
  const IwExtent1d t = curve.GetNaturalInterval();
  double rough = 0;
  for (double s : {t.GetMin(), 0.5 * (t.GetMin() + t.GetMax()), t.GetMax()}) {
    IwPoint3d p;
    long status = curve.EvaluatePoint(s, p);
    if (status != kHwOk) return HwFail(status, kTrimLoop3dUnit);
    double d = 0;
    if ((status = FindPointDistanceToSurface(p, d)) != kHwOk) return status;
    rough = std::fmax(rough, d);
  }
  char text[200];
  std::snprintf(text, sizeof text, "    Rough distance of curve to surface: %g", rough);
  long status = m_context.Send(HwMsgInfo, text);
  if (status != kHwOk) return status;
  if (!(rough > 2 * m_context.GetTolerance3d())) {
    distance = rough;
    return kHwOk;
  }
  if ((status = m_context.Send(
           HwMsgInfo, "    Rough distance greater than double tolerance.  Getting dropped distance.")) != kHwOk)
    return status;
  const IwBSplineSurface* surface = m_surface->GetSurface();
  IwTA<IwBSplineCurve*> dropped;
  IwTA<double> distances;
  status = surface->DropCurve(m_context.GetContext(), surface->GetNaturalUVDomain(), curve, t, 2 * rough, dropped,
                              distances);
  // Only the distances are wanted, so the dropped curves are freed before the status is looked at
  // and no exit below can leak them.
  for (unsigned i = 0; i < dropped.GetSize(); ++i) delete dropped[i];
  // A general failure of the drop, like an empty distance list below, is reported as a failed
  // projection; other codes pass through unchanged.
  if (status == kHwFailure) return HwFail(kHwProjectionFailed, kTrimLoop3dUnit);
  if (status != kHwOk) return HwFail(status, kTrimLoop3dUnit);
  if (distances.GetSize() == 0) return HwFail(kHwProjectionFailed, kTrimLoop3dUnit);
  distance = distances[0];
  std::snprintf(text, sizeof text, "    Dropped distance of curve to surface: %g", distance);
  return m_context.Send(HwMsgInfo, text);
}

// Returns the largest distance over the loop's curves, or 0 for an empty loop.
long HwTSLibTrimLoop3d::FindDistanceFromSurface(double& distance) {
  distance = 0;
  long status = m_context.Send(HwMsgInfo, "Distance of curves to surface:");
  if (status != kHwOk) return status;
  for (const IwBSplineCurve* curve : m_curves) {
    double d = 0;
    if ((status = FindModelCurveDistanceToSurface(*curve, d)) != kHwOk) return status;
    distance = std::fmax(distance, d);
  }
  return kHwOk;
}

// Within tolerance nothing changes. Beyond it, curves of a planar surface are projected onto the
// plane, while for other surfaces the tolerance is raised to cover the deviation: a distance of
// 0.03 against a tolerance of 0.01 sets it to 0.06.
long HwTSLibTrimLoop3d::CheckDistanceFromSurface() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop3dUnit);
  double distance = 0;
  long status = FindDistanceFromSurface(distance);
  if (status != kHwOk) return status;
  const double tolerance = m_context.GetTolerance3d();
  if (distance <= tolerance) return kHwOk;
  bool planar = false;
  HwPlane plane;
  if ((status = m_surface->FindPlane(planar, plane)) != kHwOk) return status;
  if (planar) return ProjectToPlane(plane);
  char text[200];
  std::snprintf(text, sizeof text, "Bumping 3D tolerance from %g to %g for this trimmed surface", tolerance,
                2 * distance);
  if ((status = m_context.Send(HwMsgDetail, text)) != kHwOk) return status;
  // This changes the shared context and not just this loop, so whatever reads the 3D tolerance
  // from it afterwards gets the larger value.
  m_context.OverrideTolerance3d(2 * distance);
  return kHwOk;
}

// The plane's normal is passed for both vectors, so points move at right angles to the plane. The
// loop must own its curves, because the old ones are deleted. If a projection fails midway, the
// curves before it stay projected.
long HwTSLibTrimLoop3d::ProjectToPlane(const HwPlane& plane) {
  long status = m_context.Send(HwMsgDetail, "Projecting trimming loop to planar surface");
  if (status != kHwOk) return status;
  for (unsigned k = 0; k < m_curves.size(); ++k) {
    IwBSplineCurve* projected = nullptr;
    status = m_curves[k]->CreatePlaneProjection(m_context.GetContext(), 0, plane.m_origin, plane.m_normal,
                                                plane.m_normal, projected);
    if (status != kHwOk) return HwFail(status, kTrimLoop3dUnit);
    // The old curve goes only once its replacement exists, so a slot never holds a deleted curve
    // after a failure.
    delete m_curves[k];
    m_curves[k] = projected;
  }
  return kHwOk;
}

// Projects onto a planar surface whatever the distance, where CheckDistanceFromSurface does so
// only beyond the tolerance. Loops on other surfaces are left alone.
long HwTSLibTrimLoop3d::CheckAndImproveIfPlanar() {
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop3dUnit);
  bool planar = false;
  HwPlane plane;
  const long status = m_surface->FindPlane(planar, plane);
  if (status != kHwOk) return status;
  return planar ? ProjectToPlane(plane) : kHwOk;
}

// Averages in parameter space and evaluates there, so the midpoint lies on the surface and not on
// the chord between the points. Of all solution pairs it takes the closest in parameters. If a
// seam point has solutions at u = 0 and u = 1 and the other point lies at u = 0.98, the pair 1 and
// 0.98 wins and the middle is u = 0.99, not 0.49.
long HwTSLibTrimLoop3d::GetMidpointOnSurface(const IwVector3d& a, const IwVector3d& b, IwVector3d& midpoint) {
  IwSolutionArray sa, sb;
  long status = ClosestPoints(a, IW_SR_ALL, sa);
  if (status == kHwOk) status = ClosestPoints(b, IW_SR_ALL, sb);
  if (status != kHwOk) return status;
  double best = 1e50;
  IwVector2d middle;
  bool found = false;
  for (unsigned i = 0; i < sa.GetSize(); ++i)
    for (unsigned j = 0; j < sb.GetSize(); ++j) {
      const IwVector2d ua(sa[i].m_vStart[0], sa[i].m_vStart[1]), ub(sb[j].m_vStart[0], sb[j].m_vStart[1]);
      const double d = (ua - ub).Length();
      if (d < best) {
        best = d;
        middle = (ua + ub) * 0.5;
        found = true;
      }
    }
  if (!found) return HwFail(kHwFailure, kTrimLoop3dUnit);
  status = m_surface->GetSurface()->EvaluatePoint(middle, midpoint);
  return status == kHwOk ? status : HwFail(status, kTrimLoop3dUnit);
}

// Joins the points by a straight line in parameters, lifted onto the surface. The connector stays
// null unless the call succeeds, and then belongs to the caller.
long HwTSLibTrimLoop3d::CreateConnectorOnSurface(const IwVector3d& from, const IwVector3d& to,
                                                 IwBSplineCurve*& connector) {
  connector = nullptr;
  IwSolutionArray sf, st;
  long status = ClosestPoints(from, IW_SR_ALL, sf);
  if (status == kHwOk) status = ClosestPoints(to, IW_SR_ALL, st);
  if (status != kHwOk) return status;
  // Several solutions, as a point on a seam may have, would leave it open which way the line
  // should run, so exactly one is required for each point.
  if (sf.GetSize() != 1 || st.GetSize() != 1) return HwFail(kHwFailure, kTrimLoop3dUnit);
  IwBSplineCurve* line = nullptr;
  status = IwBSplineCurve::CreateLineSegment(m_context.GetContext(), 2, {sf[0].m_vStart[0], sf[0].m_vStart[1], 0},
                                             {st[0].m_vStart[0], st[0].m_vStart[1], 0}, line);
  if (status != kHwOk) return HwFail(status, kTrimLoop3dUnit);
  const std::unique_ptr<IwBSplineCurve> straight(line);
  const double tolerance = m_context.GetTolerance3d();
  const IwBSplineSurface* surface = m_surface->GetSurface();
  IwBSplineCurve* lifted = nullptr;
  status = surface->LiftCurve(m_context.GetContext(), surface->GetNaturalUVDomain(), *line, line->GetNaturalInterval(),
                              0.1 * tolerance, lifted);
  if (status != kHwOk) return HwFail(status, kTrimLoop3dUnit);
  if (!lifted) return HwFail(kHwNoResult, kTrimLoop3dUnit);
  std::unique_ptr<IwBSplineCurve> owned(lifted);
  char text[300];
  std::snprintf(text, sizeof text, "    Gap from (%g, %g, %g) to (%g, %g, %g)", from.x(), from.y(), from.z(), to.x(),
                to.y(), to.z());
  if ((status = m_context.Send(HwMsgInfo, text)) != kHwOk) return status;
  IwPoint3d start, end;
  if ((status = lifted->GetEnds(start, end)) != kHwOk) return HwFail(status, kTrimLoop3dUnit);
  // The gap's points may lie off the surface while the lifted curve lies on it. A connector that
  // misses either point by more than the tolerance would only replace one gap with another, so it
  // is refused.
  if ((start - from).Length() > tolerance || (end - to).Length() > tolerance) {
    if ((status = m_context.Send(HwMsgInfo, "    Error fixing gap")) != kHwOk) return status;
    return HwFail(kHwFailure, kTrimLoop3dUnit);
  }
  std::snprintf(text, sizeof text, "    Inserted curve from (%g, %g, %g) to (%g, %g, %g)", start.x(), start.y(),
                start.z(), end.x(), end.y(), end.z());
  if ((status = m_context.Send(HwMsgDetail, text)) != kHwOk) return status;
  connector = owned.release();
  return kHwOk;
}

// Treats each joint by the size of its gap. With a tolerance of 0.01, a gap above 0.1 gets a
// connecting curve; one above about 0.0033 moves both ends to a midpoint on the surface; a smaller
// one moves them to the plain average; a gap of 0 is left alone.
long HwTSLibTrimLoop3d::FillInGaps() {
  const double tolerance = m_context.GetTolerance3d();
  char text[200];
  for (unsigned j = 0; j < m_curves.size(); ++j) {
    // The first curve is paired with the last, which closes the loop. A loop of one curve is
    // compared with itself, its end against its start.
    IwBSplineCurve* previous = m_curves[j == 0 ? m_curves.size() - 1 : j - 1];
    IwBSplineCurve* next = m_curves[j];
    IwPoint3d ignored, pe, ps;
    double we = 1, ws = 1, unused = 1;
    long status = previous->GetEnds(ignored, pe, &unused, &we);
    if (status == kHwOk) status = next->GetEnds(ps, ignored, &ws, &unused);
    if (status != kHwOk) return HwFail(status, kTrimLoop3dUnit);
    const double gap = (pe - ps).Length();
    std::snprintf(text, sizeof text, "Distance between segments %g", gap);
    if ((status = m_context.Send(HwMsgInfo, text)) != kHwOk) return status;
    if (gap > 10 * tolerance) {
      if ((status = m_context.Send(HwMsgDetail, "    Inserting connecting curve")) != kHwOk) return status;
      IwBSplineCurve* connector = nullptr;
      if ((status = CreateConnectorOnSurface(pe, ps, connector)) != kHwOk) return status;
      m_curves.insert(j, connector);
      if (m_curves.IsOkay() != kHwOk) {
        delete connector;
        return HwFail(kHwOutOfMemory, kTrimLoop3dUnit);
      }
      // The connector now sits at j and the old curve at j + 1, so the next pass checks the joint
      // between them. The connector's start was already held within tolerance when it was created.
      continue;
    }
    if (!(gap > 0)) continue;
    if ((status = m_context.Send(HwMsgDetail, "    Tweaking curve ends")) != kHwOk) return status;
    IwVector3d m = (pe + ps) * 0.5;
    if (gap > tolerance / 3 && (status = GetMidpointOnSurface(pe, ps, m)) != kHwOk) return status;
    // The point is passed multiplied by the end's weight, in homogeneous form: for a weight of 2
    // the point (1, 2, 3) goes in as (2, 4, 6). Without the factor, the end of a rational curve
    // would land elsewhere and the joint would stay open.
    if ((status = previous->EditEndPoint(m * we, IW_CE_END)) != kHwOk ||
        (status = next->EditEndPoint(m * ws, IW_CE_START)) != kHwOk)
      return HwFail(status, kTrimLoop3dUnit);
    std::snprintf(text, sizeof text, "    Distances between ends and compromise: %g, %g", (pe - m).Length(),
                  (ps - m).Length());
    if ((status = m_context.Send(HwMsgInfo, text)) != kHwOk) return status;
  }
  return kHwOk;
}

// Builds a polyline in parameters from the first solution for each tessellated point. It follows
// the curve only roughly, which is enough to tell which way the loop runs, and it does not choose
// between several solutions.
long HwTSLibTrimLoop3d::CrudeDropCurve(const IwBSplineCurve& curve, IwBSplineCurve*& dropped) const {
  dropped = nullptr;
  IwTA<IwPoint3d> points;
  long status = curve.Tessellate(curve.GetNaturalInterval(), 0, kDropAngle, points);
  if (status != kHwOk) return HwFail(status, kTrimLoop3dUnit);
  IwTA<IwPoint3d> uv;
  IwTA<double> knots;
  IwTA<unsigned long> mult;
  for (unsigned i = 0; i < points.GetSize(); ++i) {
    IwSolutionArray s;
    if ((status = ClosestPoints(points[i], IW_SR_ALL, s)) != kHwOk) return status;
    if (s.GetSize() == 0) return HwFail(kHwFailure, kTrimLoop3dUnit);
    uv.Add(IwPoint3d(s[0].m_vStart[0], s[0].m_vStart[1], 0));
    knots.Add(double(i));
    // Doubled end knots make the degree 1 curve start and end at its outer points. Four points
    // give knots 0, 1, 2, 3 with multiplicities 2, 1, 1, 2, six in total, which is the point count
    // plus the degree plus one.
    mult.Add(i == 0 || i + 1 == points.GetSize() ? 2 : 1);
  }
  status =
      IwBSplineCurve::CreateCanonical(m_context.GetContext(), 2, 1, uv, 0, mult, knots, 0, nullptr, nullptr, dropped);
  return status == kHwOk ? status : HwFail(status, kTrimLoop3dUnit);
}

// Answers the question in parameter space: the curves are dropped one by one into a temporary 2D
// loop, which is cleaned up first because separately dropped curves need not meet. This loop's own
// curves are not changed.
long HwTSLibTrimLoop3d::FindOrientation(HwTTLLoopStatus& found) {
  HwTSLibCurveList dropped;
  for (const IwBSplineCurve* curve : m_curves) {
    IwBSplineCurve* d = nullptr;
    const long status = CrudeDropCurve(*curve, d);
    if (status != kHwOk) {
      for (IwBSplineCurve* c : dropped) delete c;
      return status;
    }
    dropped.push_back(d);
  }
  HwTSLibTrimLoop2d loop(m_context, m_surface);
  long status = loop.SetupTrimLoop(dropped);
  if (status == kHwOk) status = loop.CleanUp();
  if (status == kHwOk) status = loop.FindOrientation(found);
  if (status != kHwOk) return status;
  // The dropped curves follow the stored direction and know nothing of m_reversed, so the answer
  // is swapped for a loop that is used backwards.
  if (m_reversed) found = found == HwTTLOuter ? HwTTLInner : HwTTLOuter;
  return kHwOk;
}

// Turns the loop by flipping its flag; the curves keep their parameterization. Flipping, not
// setting, is right because FindOrientation has already taken the present flag into account.
long HwTSLibTrimLoop3d::SelectOrientation(HwTTLLoopStatus wanted) {
  HwTTLLoopStatus found = wanted;
  const long status = FindOrientation(found);
  if (status != kHwOk) return status;
  if (found != wanted) m_reversed = m_reversed ? 0 : 1;
  return kHwOk;
}

long HwTSLibTrimLoop3d::TransferLoop(IwTA<unsigned long>& counts, IwTA<IwCurve*>& curves, IwTA<IwOrTy>& orientations) {
  return TransferCurves(counts, curves, orientations);
}

// Builds a complete face from copies of the surface and the loop, so that the assembler's repairs
// do not reach this loop. The steps depend on each other and stop at the first failure, with good
// still false.
long HwTSLibTrimLoop3d::MakeTrialSurface(bool& good) {
  good = false;
  if (!m_surface || !m_surface->GetSurface()) return HwFail(kHwFailure, kTrimLoop3dUnit);
  HwTSLibSurface* surface = new HwTSLibSurface(m_context);
  long status = surface->SetupSurface(*m_surface);
  if (status != kHwOk) {
    delete surface;
    return status;
  }
  HwTSLibIwFaceAssembler assembler(m_context);
  assembler.SetSurface(surface);
  HwTSLibTrimLoop3d copy(m_context, surface);
  if ((status = copy.SetupTrimLoop(*this)) != kHwOk) return status;
  HwStdVector<HwTSLibTrimLoop3d*> loops;
  loops.push_back(&copy);
  if ((status = assembler.MakeBrep()) != kHwOk || (status = assembler.SetLoops(loops, true, true)) != kHwOk ||
      (status = assembler.MakeFace()) != kHwOk || (status = assembler.FixFace()) != kHwOk)
    return status;
  return assembler.CheckFace(good);
}

// A trial that fails outright counts the same as a face that checks out bad, and neither is passed
// on as an error. The flag is set and not flipped, so a loop that is already reversed stays
// reversed and a repeated call cannot undo the result.
long HwTSLibTrimLoop3d::CheckForIllformedSeamTrim() {
  bool good = false;
  if (MakeTrialSurface(good) != kHwOk || !good) m_reversed = 1;
  return kHwOk;
}
