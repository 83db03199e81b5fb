// Utilities of the B-rep modelling code on NURBS-library curves: placing a section on a
// segment, points and parameters on curves, intersections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gx/gx.h"
#include "nu/nu.h"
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

}  // namespace
