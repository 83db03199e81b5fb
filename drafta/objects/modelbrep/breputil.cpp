// Utilities around the surface constructions: merging solids, placing section curves, curve
// preparation, points and parameters on curves, rails and intersections.
#include "objects/modelbrep/breputil.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gx/gx.h"
#include "gx/gxscalar.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "nm/iwta.h"
#include "objects/modelbrep/breperror.h"

namespace {

constexpr char kSource[] = "drafta/objects/modelbrep/breputil.cpp";
// Besides being passed to the solvers, this is the largest distance at which IntersectNmCurves
// accepts a foot on the second curve as the meeting point.
constexpr double kSolverTolerance = 1e-5;

void Report(int code, int line) { BrepError(code, kSource, line, nullptr); }

// Holds a solver's answer inside the curve's interval: on [0, 2] a parameter of 2.000001 comes
// back as 2, and 1.5 comes back unchanged.
double Clamp(double t, const IwExtent1d& interval) {
  return std::min(std::max(t, interval.GetMin()), interval.GetMax());
}

IwPoint3d ToIw(const GxVector3& v) { return IwPoint3d(v[0], v[1], v[2]); }

// A kernel curve on a NURBS-library record for one call; null (reported) when the record is
// not a curve.
std::unique_ptr<IwBSplineCurve> KernelCurve(curve* nuCurve, IwContext& context, int line) {
  // The line is the caller's, so the report names the function that was given the bad record.
  if (!nuCurve) {
    Report(0, line);
    return nullptr;
  }
  std::unique_ptr<IwBSplineCurve> c(new (context) IwBSplineCurve(context, 3, *nuCurve));
  if (!c->IsValid()) {
    Report(0, line);
    return nullptr;
  }
  return c;
}

}  // namespace

int MergeBreps(IwTA<IwBrep*>& solids, int k, int* edgeCount, IwBrep** out) {
  const unsigned count = solids.GetSize();
  // This check comes before the list is touched, so on this failure the solids stay in it and with
  // the caller.
  if (count == 0 || !out) {
    Report(0, __LINE__);
    return 0;
  }
  IwTA<IwBrep*> trees;
  // Solids A, B, C become trees C, B, A, so tree 0 is the last of the list. The order matters for
  // an operation that is not symmetric.
  for (unsigned i = count; i-- > 0;) trees.Add(solids[i]);
  solids.RemoveAll();
  IwTA<long> program;
  // The program is postfix: a number from 0 up names a tree, a negative one combines the two
  // operands before it. Three solids with k = 1 give 0, 1, -2, 2, -2. The code is shifted by one
  // because -0 would read as tree 0. A single solid gives just 0.
  program.Add(0);
  for (unsigned i = 1; i < count; ++i) {
    program.Add(static_cast<long>(i));
    program.Add(-(k + 1));
  }
  // The list was emptied, so the solids are the merge's to free when it gives no result.
  auto dropAll = [&trees] {
    for (unsigned i = 0; i < trees.GetSize(); ++i) delete trees[i];
    trees.RemoveAll();
  };
  const IwStatus status = IwMerge::BooleanTrees(trees, program);
  if (status != IW_SUCCESS) {
    Report(static_cast<int>(status), __LINE__);
    dropAll();
    return 0;
  }
  // The result is expected in the list that held the operands; an empty list, several solids or a
  // null entry is reported as 1001.
  if (trees.GetSize() != 1 || !trees[0]) {
    Report(1001, __LINE__);
    dropAll();
    return 0;
  }
  *out = trees[0];
  if (edgeCount) {
    IwTA<IwEdge*> edges;
    trees[0]->GetEdges(edges);
    *edgeCount = static_cast<int>(edges.GetSize());
  }
  return 1;
}

int AlignCurveToSegment(curve* nuCurve, const GxVector3& a, const GxVector3& b, int scale, int flatten) {
  if (!nuCurve) {
    Report(0, __LINE__);
    return 0;
  }
  // Flattening comes before the box is taken, so the extent and origin below are those of the 2D
  // curve.
  if (flatten && U_iscur3(nuCurve)) U_cur3t2(nuCurve);
  minmaxbox box{};
  if (const short status = N_curbox(nuCurve, &box)) {
    Report(status, __LINE__);
    return 0;
  }
  const double extent = box.xmax - box.xmin;
  point origin;
  if (U_iscurc(nuCurve)) {
    A_euclid(&nuCurve->pol->Pw[0], &origin);
    origin.z = 0;
  } else {
    // The box of a curve without z carries the no-z marker, which must not get into the
    // arithmetic, so 0 takes its place.
    G_vecmak(box.xmin, box.ymin, box.zmin == NU_NOZ ? 0.0 : box.zmin, &origin);
  }
  const GxVector3 d = b - a;
  const double length = d.Length();
  if (length <= GxGetZero()) {
    Report(0, __LINE__);
    return 0;
  }
  const GxVector3 x = d / length;
  // h must not be parallel to x. A segment without a z part is square to (0, 0, 1), and one with a
  // z part cannot lie along (0, 1, 0). For a level segment w comes out as (0, 0, 1), so the
  // curve's y axis points up.
  const GxVector3 h = GxIsZero(x[2]) ? GxVector3(0, 0, 1) : GxVector3(0, 1, 0);
  GxVector3 v, w;
  // Both made unit: the transform is rigid.
  if (!BrepGxUnitVector(GxCross(h, x), v) || !BrepGxUnitVector(GxCross(x, v), w)) {
    Report(0, __LINE__);
    return 0;
  }
  point o1, x1, y1, z1, o2, x2, y2, z2;
  G_vecmak(origin.x, origin.y, origin.z, &o1);
  G_vecmak(1, 0, 0, &x1);
  G_vecmak(0, 1, 0, &y1);
  G_vecmak(0, 0, 1, &z1);
  G_vecmak(a[0], a[1], a[2], &o2);
  G_vecmak(x[0], x[1], x[2], &x2);
  G_vecmak(w[0], w[1], w[2], &y2);
  G_vecmak(v[0], v[1], v[2], &z2);
  rmatrix transform;
  M_inirma(&transform);
  if (const short status = G_traort(&o1, &x1, &y1, &z1, &o2, &x2, &y2, &z2, &transform)) {
    Report(status, __LINE__);
    return 0;
  }
  // Scaling about o1 leaves the origin where it is, so it still lands on A. It comes before the
  // transform because the factor is meant for the curve's own x axis: extent 4 on a segment of
  // length 10 gives 2.5, while y and z keep factor 1. A curve without x extent, such as an upright
  // line, is placed unscaled.
  if (scale && extent > GxGetZero()) {
    if (const short status = N_cursca(nuCurve, &o1, length / extent, 1, 1)) {
      Report(status, __LINE__);
      return 0;
    }
  }
  if (const short status = N_curtra(nuCurve, &transform)) {
    Report(status, __LINE__);
    return 0;
  }
  return 1;
}

int NmCurveParamOfPoint(const IwBSplineCurve* nmCurve, const GxVector3& point, double* parameter) {
  if (!nmCurve || !parameter) {
    Report(0, __LINE__);
    return 0;
  }
  const IwExtent1d interval = nmCurve->GetNaturalInterval();
  IwSolutionArray solutions;
  // The distance of the nearest point is not tested, so a point far off the curve still gets a
  // parameter.
  const IwStatus status = nmCurve->GlobalPointSolve(interval, IW_SO_MINIMIZE, ToIw(point), kSolverTolerance,
                                                    nullptr, nullptr, IW_SR_SINGLE, solutions);
  if (status != IW_SUCCESS) {
    Report(static_cast<int>(status), __LINE__);
    return 0;
  }
  if (solutions.GetSize() == 0) {
    Report(0, __LINE__);
    return 0;
  }
  // A range of nearest points is reported; its first end serves.
  if (solutions[0].m_eSolType != IW_ST_SINGLE_VALUE) Report(0, __LINE__);
  *parameter = Clamp(solutions[0].m_vStart[0], interval);
  return 1;
}

int NuCurveParamOfPoint(curve* nuCurve, const GxVector3& point, double* parameter) {
  IwContext context;
  std::unique_ptr<IwBSplineCurve> c = KernelCurve(nuCurve, context, __LINE__);
  return c && NmCurveParamOfPoint(c.get(), point, parameter);
}

int NuCurveParamsOfPoints(curve* nuCurve, const std::vector<GxVector3>& points, std::vector<double>& parameters) {
  if (!nuCurve || points.empty()) {
    Report(0, __LINE__);
    return 0;
  }
  parameters.clear();
  IwContext context;
  std::unique_ptr<IwBSplineCurve> c = KernelCurve(nuCurve, context, __LINE__);
  if (!c) return 0;
  parameters.reserve(points.size());
  for (const GxVector3& p : points) {
    double t = 0;
    // A point that fails ends the run, with the parameters of the points before it left in the
    // output.
    if (!NmCurveParamOfPoint(c.get(), p, &t)) return 0;
    parameters.push_back(t);
  }
  return 1;
}

int NmCurvePointAt(const IwBSplineCurve* nmCurve, double parameter, GxVector3& point) {
  if (!nmCurve) {
    Report(0, __LINE__);
    return 0;
  }
  IwPoint3d p;
  // The parameter goes to the kernel unclamped, and the output point is written only on success.
  const IwStatus status = nmCurve->EvaluatePoint(parameter, p);
  if (status != IW_SUCCESS) {
    Report(static_cast<int>(status), __LINE__);
    return 0;
  }
  point = GxVector3(p.x(), p.y(), p.z());
  return 1;
}

int NuCurvePointAt(curve* nuCurve, double parameter, GxVector3& point) {
  IwContext context;
  std::unique_ptr<IwBSplineCurve> c = KernelCurve(nuCurve, context, __LINE__);
  return c && NmCurvePointAt(c.get(), parameter, point);
}

int IntersectNmCurves(const IwBSplineCurve* curve1, const IwBSplineCurve* curve2, double* parameter1,
                      double* parameter2) {
  if (!curve1 || !curve2 || !parameter1 || !parameter2) {
    Report(0, __LINE__);
    return 0;
  }
  const IwExtent1d interval1 = curve1->GetNaturalInterval(), interval2 = curve2->GetNaturalInterval();
  IwSolutionArray solutions;
  IwStatus status = curve1->GlobalCurveIntersect(interval1, *curve2, interval2, kSolverTolerance, solutions);
  if (status != IW_SUCCESS) {
    Report(static_cast<int>(status), __LINE__);
    return 0;
  }
  int found = 0;
  IwPoint3d meeting;
  for (unsigned i = 0; i < solutions.GetSize(); ++i) {
    // An answer that is a range, not a single value, is not counted. With several meetings the
    // last one stays in parameter1 and meeting.
    if (solutions[i].m_eSolType != IW_ST_SINGLE_VALUE) continue;
    *parameter1 = Clamp(solutions[i].m_vStart[0], interval1);
    curve1->EvaluatePoint(*parameter1, meeting);
    ++found;
  }
  // Curves that do not meet return 0 without a report, and neither output has been written.
  if (found == 0) return 0;
  // The foot of the meeting point on the second curve.
  solutions.RemoveAll();
  status = curve2->GlobalPointSolve(interval2, IW_SO_MINIMIZE, meeting, kSolverTolerance, nullptr, nullptr,
                                    IW_SR_ALL, solutions);
  if (status != IW_SUCCESS) {
    Report(static_cast<int>(status), __LINE__);
    return 0;
  }
  for (unsigned i = 0; i < solutions.GetSize(); ++i) {
    if (solutions[i].m_eSolType != IW_ST_SINGLE_VALUE || solutions[i].m_dDistance > kSolverTolerance) continue;
    *parameter2 = Clamp(solutions[i].m_vStart[0], interval2);
    ++found;
  }
  // One meeting and one foot make 2. A second curve that passes twice through the meeting point
  // gives 1 + 2 = 3 and returns 0 without a report, although both parameters have been written by
  // then.
  return found == 2 ? 1 : 0;
}

int IntersectNuCurves(curve* curve1, curve* curve2, double* parameter1, double* parameter2) {
  IwContext context;
  std::unique_ptr<IwBSplineCurve> c1 = KernelCurve(curve1, context, __LINE__);
  if (!c1) return 0;
  std::unique_ptr<IwBSplineCurve> c2 = KernelCurve(curve2, context, __LINE__);
  return c2 && IntersectNmCurves(c1.get(), c2.get(), parameter1, parameter2);
}
