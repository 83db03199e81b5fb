// Utilities of the B-rep modelling code on NURBS-library curves: placing a section on a
// segment, points and parameters on curves, intersections, polynomial replacements of rational
// curves, compatible curves and rails; and the Boolean merge of solids, measured by the area
// of their exported triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <memory>

#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "nu/nu.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/modelbrep/breptess.h"
#include "objects/modelbrep/breputil.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

// A curve of the degree through the control points (x, y, z), clamped uniform knots.
curve* MakeCurve(stacks* stack, int degree, const std::vector<GxVector3>& points) {
  const long n = static_cast<long>(points.size()) - 1;
  curve* c = S_getcur(n, static_cast<short>(degree), n + degree + 1, stack);
  if (!c) return nullptr;
  for (long i = 0; i <= n; ++i) c->pol->Pw[i] = {points[i][0], points[i][1], points[i][2], 1};
  const long m = n + degree + 1;
  for (long i = 0; i <= m; ++i) {
    const long k = std::min(std::max(i - degree, 0L), n - degree + 1);
    c->knt->U[i] = static_cast<double>(k) / static_cast<double>(n - degree + 1);
  }
  return c;
}

GxVector3 Pole(const curve* c, int i) {
  const cpoint& p = c->pol->Pw[i];
  return GxVector3(p.x / p.w, p.y / p.w, p.z == NU_NOZ ? 0.0 : p.z / p.w);
}

void ExpectNear(const GxVector3& a, const GxVector3& b, double tolerance = 1e-9) {
  EXPECT_NEAR(a[0], b[0], tolerance);
  EXPECT_NEAR(a[1], b[1], tolerance);
  EXPECT_NEAR(a[2], b[2], tolerance);
}

using BrepUtilities = ModelBrepTest;

TEST_F(BrepUtilities, OpenSectionScaledOntoAHorizontalSegment) {
  NuStacksScope stack;
  curve* c = MakeCurve(stack, 1, {{2, 1, 0}, {4, 3, 0}, {6, 1, 0}});
  ASSERT_EQ(AlignCurveToSegment(c, GxVector3(0, 0, 0), GxVector3(10, 0, 0), 1, 0), 1);
  // x spans the segment, the height above the box's lower y becomes z, y is 0.
  ExpectNear(Pole(c, 0), GxVector3(0, 0, 0));
  ExpectNear(Pole(c, 1), GxVector3(5, 0, 2));
  ExpectNear(Pole(c, 2), GxVector3(10, 0, 0));
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(BrepUtilities, VerticalSegmentUsesTheYAxisAsAuxiliary) {
  NuStacksScope stack;
  curve* c = MakeCurve(stack, 1, {{2, 1, 0}, {4, 3, 0}, {6, 1, 0}});
  ASSERT_EQ(AlignCurveToSegment(c, GxVector3(0, 0, 0), GxVector3(0, 0, 10), 1, 0), 1);
  ExpectNear(Pole(c, 0), GxVector3(0, 0, 0));
  ExpectNear(Pole(c, 1), GxVector3(0, 2, 5));
  ExpectNear(Pole(c, 2), GxVector3(0, 0, 10));
  // Without scale the section keeps its size.
  curve* d = MakeCurve(stack, 1, {{2, 1, 0}, {4, 3, 0}, {6, 1, 0}});
  ASSERT_EQ(AlignCurveToSegment(d, GxVector3(1, 1, 1), GxVector3(1, 1, 11), 0, 0), 1);
  ExpectNear(Pole(d, 2), GxVector3(1, 1, 5));
}

TEST_F(BrepUtilities, SegmentOfNoLengthIsRefusedAfterFlattening) {
  NuStacksScope stack;
  curve* c = MakeCurve(stack, 1, {{2, 1, 7}, {6, 1, 9}});
  EXPECT_EQ(AlignCurveToSegment(c, GxVector3(3, 3, 3), GxVector3(3, 3, 3), 1, 1), 0);
  EXPECT_EQ(TakeReports(), 1);
  // Made 2D, otherwise unchanged.
  EXPECT_EQ(c->pol->Pw[0].z, NU_NOZ);
  EXPECT_EQ(c->pol->Pw[1].x, 6);
  EXPECT_EQ(c->pol->Pw[1].y, 1);
}

TEST_F(BrepUtilities, PointsAndParametersOnACurve) {
  NuStacksScope stack;
  curve* c = MakeCurve(stack, 1, {{0, 0, 0}, {10, 0, 0}});
  GxVector3 p;
  ASSERT_EQ(NuCurvePointAt(c, 0.25, p), 1);
  ExpectNear(p, GxVector3(2.5, 0, 0));
  double t = -1;
  ASSERT_EQ(NuCurveParamOfPoint(c, GxVector3(7, 3, 0), &t), 1);
  EXPECT_NEAR(t, 0.7, 1e-6);
  // Beyond the end the parameter is clamped to the curve's interval.
  ASSERT_EQ(NuCurveParamOfPoint(c, GxVector3(15, 0, 0), &t), 1);
  EXPECT_NEAR(t, 1, 1e-9);
  std::vector<double> parameters{42};
  ASSERT_EQ(NuCurveParamsOfPoints(c, {{1, 0, 0}, {9, 1, 0}}, parameters), 1);
  ASSERT_EQ(parameters.size(), 2u);
  EXPECT_NEAR(parameters[0], 0.1, 1e-6);
  EXPECT_NEAR(parameters[1], 0.9, 1e-6);
  EXPECT_EQ(TakeReports(), 0);
  EXPECT_EQ(NuCurveParamsOfPoints(c, {}, parameters), 0);
  EXPECT_EQ(NuCurveParamsOfPoints(nullptr, {{1, 0, 0}}, parameters), 0);
  EXPECT_EQ(NuCurvePointAt(nullptr, 0, p), 0);
  EXPECT_EQ(TakeReports(), 3);
}

TEST_F(BrepUtilities, IntersectionMustBeSingle) {
  NuStacksScope stack;
  curve* a = MakeCurve(stack, 1, {{0, 0, 0}, {10, 0, 0}});
  curve* b = MakeCurve(stack, 1, {{3, -5, 0}, {3, 5, 0}});
  double ta = -1, tb = -1;
  ASSERT_EQ(IntersectNuCurves(a, b, &ta, &tb), 1);
  EXPECT_NEAR(ta, 0.3, 1e-6);
  EXPECT_NEAR(tb, 0.5, 1e-6);
  // A parabola-like arch crossing the line twice.
  curve* arch = MakeCurve(stack, 2, {{1, -2, 0}, {5, 6, 0}, {9, -2, 0}});
  EXPECT_EQ(IntersectNuCurves(a, arch, &ta, &tb), 0);
  // Curves that do not meet.
  curve* far = MakeCurve(stack, 1, {{0, 5, 0}, {10, 5, 0}});
  EXPECT_EQ(IntersectNuCurves(a, far, &ta, &tb), 0);
}


// The point at a fraction of the curve's parameter range.
GxVector3 At(curve* c, double fraction) {
  const double t0 = c->knt->U[0], t1 = c->knt->U[c->knt->m];
  GxVector3 p;
  EXPECT_EQ(NuCurvePointAt(c, t0 + fraction * (t1 - t0), p), 1);
  return p;
}

TEST_F(BrepUtilities, RationalArcIsReplacedByAPolynomialOneOnTheSameCircle) {
  NuStacksScope stack;
  curve* arc = MakeCurve(stack, 2, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  const double w = std::sqrt(0.5);
  arc->pol->Pw[1] = {2 * w, 2 * w, 0, w};
  curve* c = arc;
  ASSERT_EQ(MakeNonRationalCurve(&c, stack), 1);
  ASSERT_NE(c, arc);
  EXPECT_EQ(U_iscurr(c), 0);
  for (int i = 0; i <= 50; ++i) {
    const GxVector3 p = At(c, i / 50.0);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 2, 1e-6);
  }
  ExpectNear(At(c, 0), GxVector3(2, 0, 0));
  ExpectNear(At(c, 1), GxVector3(0, 2, 0));
  // A polynomial curve stays as it is.
  curve* line = MakeCurve(stack, 1, {{0, 0, 0}, {1, 1, 0}});
  c = line;
  ASSERT_EQ(MakeNonRationalCurve(&c, stack), 1);
  EXPECT_EQ(c, line);
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(BrepUtilities, CompatibleCurvesShareDegreeAndKnotsAndKeepTheirShapes) {
  NuStacksScope stack;
  curve* curves[3] = {MakeCurve(stack, 1, {{0, 0, 0}, {4, 0, 0}}),
                      MakeCurve(stack, 2, {{0, 1, 0}, {2, 3, 0}, {4, 1, 0}}),
                      MakeCurve(stack, 3, {{0, 2, 0}, {1, 4, 1}, {2, 2, 2}, {3, 4, 1}, {4, 2, 0}})};
  std::vector<std::vector<GxVector3>> before(3);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i <= 20; ++i) before[size_t(k)].push_back(At(curves[k], i / 20.0));
  ASSERT_EQ(CheckedNToocco(curves, 3, stack), 1);
  for (int k = 1; k < 3; ++k) {
    EXPECT_EQ(curves[k]->p, curves[0]->p);
    ASSERT_EQ(curves[k]->knt->m, curves[0]->knt->m);
    for (long i = 0; i <= curves[0]->knt->m; ++i) EXPECT_NEAR(curves[k]->knt->U[i], curves[0]->knt->U[i], 1e-12);
  }
  EXPECT_EQ(curves[0]->p, 3);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i <= 20; ++i) ExpectNear(At(curves[k], i / 20.0), before[size_t(k)][size_t(i)]);
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(BrepUtilities, RailsMeetTheirPointsAtTheCommonParameters) {
  // Two straight rails of length 10; the sections meet them at 0.2 and 0.6: at the common
  // parameter 0.4 the first passes (2, 0, 0) and the second (6, 5, 0).
  NuStacksScope stack;
  curve* rail1 = MakeCurve(stack, 1, {{0, 0, 0}, {10, 0, 0}});
  curve* rail2 = MakeCurve(stack, 1, {{0, 5, 0}, {10, 5, 0}});
  std::vector<double> common;
  ASSERT_EQ(ReparametriseRails(rail1, rail2, stack, {0, 0.2, 1}, {0, 0.6, 1}, common), 1);
  ASSERT_EQ(common.size(), 3u);
  EXPECT_NEAR(common[1], 0.4, 1e-12);
  GxVector3 p;
  ASSERT_EQ(NuCurvePointAt(rail1, 0.4, p), 1);
  ExpectNear(p, GxVector3(2, 0, 0), 1e-7);
  ASSERT_EQ(NuCurvePointAt(rail2, 0.4, p), 1);
  ExpectNear(p, GxVector3(6, 5, 0), 1e-7);
  ASSERT_EQ(NuCurvePointAt(rail2, 1, p), 1);
  ExpectNear(p, GxVector3(10, 5, 0), 1e-7);
  EXPECT_EQ(TakeReports(), 0);
}

// The box [x0, x1] x [0, 1] x [0, 1] as a kernel solid.
IwBrep* UnitBox(double x0, double x1) {
  GxVector3 v[8];
  EXPECT_EQ(BrepBoxVertices(GxVector3(x0, 1, 0), GxVector3(x1, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 1, v), 1);
  return BrepBuildBoxSolid(v);
}

double ExportedArea(const IwBrep& solid) {
  MeshExport out(1e-4);
  EXPECT_EQ(BrepExportTriangles(solid, out.writer), 1);
  return out.TotalArea();
}

TEST_F(BrepUtilities, MergedBoxesMakeTheirUnionIntersectionAndDifference) {
  // [0, 2] and [1, 3] along x: the union is 3 x 1 x 1, the common part and each difference a
  // unit cube.
  const struct {
    int k;
    double area;
  } cases[] = {{0, 2 * (3 + 3 + 1)}, {1, 6}, {2, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    IwTA<IwBrep*> solids;
    solids.Add(UnitBox(0, 2));
    solids.Add(UnitBox(1, 3));
    ASSERT_NE(solids[0], nullptr);
    ASSERT_NE(solids[1], nullptr);
    IwBrep* merged = nullptr;
    int edges = 0;
    ASSERT_EQ(MergeBreps(solids, c.k, &edges, &merged), 1);
    std::unique_ptr<IwBrep> owned(merged);
    EXPECT_EQ(solids.GetSize(), 0u);
    EXPECT_GE(edges, 12);
    EXPECT_NEAR(ExportedArea(*merged), c.area, 1e-9);
    IwExtent3d box;
    ASSERT_EQ(merged->CalculateBoundingBox(box), IW_SUCCESS);
    EXPECT_NEAR(box.GetMax().x() - box.GetMin().x(), c.k == 0 ? 3 : 1, 1e-6);
  }
  EXPECT_EQ(TakeReports(), 0);
}

}  // namespace
