// Curve fitting: what is refused before any fit, that the input is never changed, and fits of
// points on a line and on a circle, the kernel's re-approximation of a polyline and the Bezier
// pieces of a curve, checked against the shapes they came from.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "gx/gx.h"
#include "nm/iwbspline.h"
#include "nm/iwtypes.h"
#include "nu/nu.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/conversions.h"
#include "objects/modelbrep/curvefit.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

using CurveFitting = ModelBrepTest;

TEST_F(CurveFitting, NoObjectOrNoPointsIsRefusedWithoutChange) {
  // Shared by both calls and still null at the end, which shows that neither refusal stored a
  // contour.
  CContour* out = nullptr;
  EXPECT_EQ(NuNmApproximateContour(nullptr, 1, 2, 0.01, 2, &out), 0);
  CContour empty;
  EXPECT_EQ(NuNmApproximateContour(&empty, 1, 2, 0.01, 2, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(empty.GetNbPoints(), 0);
  // A minimum rather than an exact count: two refused calls must leave at least two reports, and a
  // refusal that reports more than once passes too.
  EXPECT_GE(TakeReports(), 2);
}

TEST_F(CurveFitting, OptionsAndCountsAreCheckedBeforeTheFit) {
  const IwVector3d points[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  CContour* out = nullptr;
  EXPECT_EQ(NuNmFitPointsTolerance(points, 3, 1, 0, 0.01, 2, &out), 0);   // first option below 1
  EXPECT_EQ(NuNmFitPointsCount(points, 3, 2, 4, &out), 0);                // more control points than points
  EXPECT_EQ(NuNmFitPointsCount(points, 3, 0, 2, &out), 0);                // option below 1
  EXPECT_EQ(NuNmFitPointsWithVectors(points, 3, nullptr, 2, 0.01, &out), 0);
  // One pointer serves all four calls, so a contour left behind by one of them shows up here.
  EXPECT_EQ(out, nullptr);
  // Exactly one report for each of the four refusals, unlike the minimum in the test above.
  EXPECT_EQ(TakeReports(), 4);
}

TEST_F(CurveFitting, PiecesOfNoCurveLeaveTheTargetAlone) {
  CContour target;
  // A point put in beforehand makes a change visible: the count would become 0 if the refused call
  // cleared the target, and more than 1 if it added to it.
  target.AddPoint(CVect3D(1, 2, 3), 1);
  EXPECT_EQ(AppendNuCurvePieces(&target, nullptr, 0.01), 0);
  EXPECT_EQ(target.GetNbPoints(), 1);
  EXPECT_EQ(TakeReports(), 1);
}


// The fitted contour through the kernel: 201 points along it, its ends, and the distance from
// a point to it.
struct Fitted {
  // Owns the contour the fit returned. Members are destroyed in reverse order, so the kernel curve
  // goes before the contour it was made from.
  std::unique_ptr<CContour> contour;
  std::unique_ptr<IwBSplineCurve> kernel;
  // Takes ownership of c, so the caller must not delete it. Samples and DistanceTo use the kernel
  // curve without a null check and rely on this conversion having succeeded.
  explicit Fitted(CContour* c) : contour(c) {
    IwBSplineCurve* k = nullptr;
    EXPECT_EQ(GetNmCurve(c, &k), 1);
    kernel.reset(k);
  }
  std::vector<GxVector3> Samples() const {
    std::vector<GxVector3> out;
    const IwExtent1d range = kernel->GetNaturalInterval();
    // Both ends are included: i = 0 gives the start of the interval and i = 200 its end, so
    // front() and back() of the result are the end points of the curve. The steps are equal in
    // parameter, not in length.
    for (int i = 0; i <= 200; ++i) {
      GxVector3 p;
      EXPECT_EQ(NmCurvePointAt(kernel.get(), range.GetMin() + (range.GetMax() - range.GetMin()) * i / 200.0, p), 1);
      out.push_back(p);
    }
    return out;
  }
  // Measures at the parameter the kernel finds for q. No point of the curve is nearer to q than
  // the nearest one, so an inexact parameter can make the result too large but cannot hide a miss.
  double DistanceTo(const GxVector3& q) const {
    double t = 0;
    GxVector3 p;
    EXPECT_EQ(NmCurveParamOfPoint(kernel.get(), q, &t), 1);
    EXPECT_EQ(NmCurvePointAt(kernel.get(), t, p), 1);
    return (p - q).Length();
  }
};

TEST_F(CurveFitting, PointsOnALineGiveTheLine) {
  std::vector<IwVector3d> points;
  // Evenly spaced points on y = 2x + 1, from (0, 1, 0) to (10, 21, 0).
  for (int i = 0; i <= 10; ++i) points.emplace_back(i, 2 * i + 1, 0);
  // The same points go through both fitting functions with differing options, the last two asking
  // for 4 and for 2 control points. A straight line has to come out each time.
  const std::function<int(CContour**)> fits[] = {
      [&](CContour** out) { return NuNmFitPointsTolerance(points.data(), 11, 1, 3, 1e-6, 2, out); },
      [&](CContour** out) { return NuNmFitPointsTolerance(points.data(), 11, 0, 3, 1e-6, 2, out); },
      [&](CContour** out) { return NuNmFitPointsCount(points.data(), 11, 3, 4, out); },
      [&](CContour** out) { return NuNmFitPointsCount(points.data(), 11, 1, 2, out); },
  };
  for (const auto& fit : fits) {
    CContour* out = nullptr;
    // ASSERT rather than EXPECT, so that a failed fit ends the test before Fitted is given a null
    // contour.
    ASSERT_EQ(fit(&out), 1);
    const Fitted f(out);
    const std::vector<GxVector3> along = f.Samples();
    for (const GxVector3& p : along) {
      EXPECT_NEAR(p[1], 2 * p[0] + 1, 1e-9);
      EXPECT_NEAR(p[2], 0, 1e-12);
    }
    // The line equation alone would also hold for a curve covering just part of the line, or
    // running past it; the two ends fix its extent and direction.
    EXPECT_NEAR((along.front() - GxVector3(0, 1, 0)).Length(), 0, 1e-9);
    EXPECT_NEAR((along.back() - GxVector3(10, 21, 0)).Length(), 0, 1e-9);
  }
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(CurveFitting, PointsOnACircleStayWithinTheTolerance) {
  // 25 points on the half circle of radius 3 about (1, 1, 2), with their tangents.
  std::vector<IwVector3d> points, tangents;
  const double kPi = 3.141592653589793;
  for (int i = 0; i <= 24; ++i) {
    // Steps of 7.5 degrees: i = 0 gives (4, 1, 2), i = 12 gives (1, 4, 2) and i = 24 gives (-2, 1,
    // 2).
    const double a = kPi * i / 24;
    points.emplace_back(1 + 3 * std::cos(a), 1 + 3 * std::sin(a), 2);
    // The derivative of the point by the angle, without the factor 3 of the radius: a unit vector
    // pointing the way the points are ordered.
    tangents.emplace_back(-std::sin(a), std::cos(a), 0);
  }
  constexpr double kTolerance = 1e-5;
  const std::function<int(CContour**)> fits[] = {
      [&](CContour** out) { return NuNmFitPointsTolerance(points.data(), 25, 1, 3, kTolerance, 2, out); },
      [&](CContour** out) { return NuNmFitPointsWithVectors(points.data(), 25, tangents.data(), 3, kTolerance, out); },
  };
  for (const auto& fit : fits) {
    CContour* out = nullptr;
    ASSERT_EQ(fit(&out), 1);
    const Fitted f(out);
    // The extra one per cent leaves room for rounding and for the parameter search in DistanceTo.
    for (const IwVector3d& q : points) EXPECT_LT(f.DistanceTo(GxVector3(q.x(), q.y(), q.z())), kTolerance * 1.01);
    // Between the points the curve keeps to the circle (7.5 degrees apart: a few tolerances).
    for (const GxVector3& p : f.Samples()) {
      // Looser than kTolerance, which is held against the given points only; the samples mostly
      // fall between them.
      EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 1), 3, 1e-3);
      EXPECT_NEAR(p[2], 2, 1e-9);
    }
  }
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(CurveFitting, ReapproximationKeepsTheCornersOfAPolyline) {
  CContour corner;
  corner.AddPoint(CVect3D(0, 0, 0), 1);
  corner.AddPoint(CVect3D(2, 0, 0), 1);
  corner.AddPoint(CVect3D(2, 1, 0), 1);
  CContour* out = nullptr;
  ASSERT_EQ(NuNmApproximateCurve(&corner, &out, 1e-6), 1);
  const Fitted f(out);
  // A thousand times tighter than the 1e-6 given to the fit: the corner itself must lie on the
  // curve, not merely be passed closely.
  EXPECT_LT(f.DistanceTo(GxVector3(2, 0, 0)), 1e-9);
  for (const GxVector3& p : f.Samples()) {
    // Each sample has to lie on one of the two legs, y = 0 with x from 0 to 2, or x = 2 with y
    // from 0 to 1. A rounded corner passing through (1.9, 0.1) would fail both conditions.
    const bool first = std::fabs(p[1]) < 1e-6 && p[0] > -1e-9 && p[0] < 2 + 1e-9;
    const bool second = std::fabs(p[0] - 2) < 1e-6 && p[1] > -1e-9 && p[1] < 1 + 1e-9;
    EXPECT_TRUE(first || second) << p[0] << " " << p[1];
  }
  EXPECT_EQ(corner.GetNbPoints(), 3);
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(CurveFitting, BezierPiecesLoseTheInnerPointsOfStraightPieces) {
  // Degree 2 with poles (0, 0), (1, 0), (2, 0), (3, 1) and knots 0 0 0 1 2 2 2: the knot at 1
  // splits it at (1.5, 0) into the straight piece (0, 0) (1, 0) (1.5, 0) and the piece
  // (1.5, 0) (2, 0) (3, 1).
  NuStacksScope stack;
  // The sizes are last indices, not counts: poles 0 to 3, degree 2, knots 0 to 6, where 6 = 3 + 2
  // + 1. The curve is taken from the stack scope and is not freed here.
  curve* c = S_getcur(3, 2, 6, stack);
  ASSERT_NE(c, nullptr);
  const double poles[4][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}};
  for (int i = 0; i < 4; ++i) c->pol->Pw[i] = {poles[i][0], poles[i][1], 0, 1};
  const double knots[7] = {0, 0, 0, 1, 2, 2, 2};
  for (int i = 0; i < 7; ++i) c->knt->U[i] = knots[i];
  CContour target;
  // This point must be gone afterwards: the four points expected below start at (0, 0), so the
  // pieces replace what the target held.
  target.AddPoint(CVect3D(9, 9, 9), 1);
  ASSERT_EQ(AppendNuCurvePieces(&target, c, 1e-9), 1);
  const CPtCtrArray& points = target.GetPointArray();
  // Two pieces of three poles sharing (1.5, 0) make five points; dropping the inner pole (1, 0) of
  // the straight piece leaves four. The check also protects the fixed array of four that GetPoints
  // fills below.
  ASSERT_EQ(points.GetSize(), 4);
  const double expected[4][2] = {{0, 0}, {1.5, 0}, {2, 0}, {3, 1}};
  // The one point off the curve is (2, 0), the inner pole of the bent piece, which shapes the
  // curve without lying on it.
  const bool onCurve[4] = {true, true, false, true};
  CVect4D all[4];
  ASSERT_EQ(target.GetPoints(all), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The points carry a weight, so x and y are divided by w before they are compared.
    EXPECT_NEAR(all[i].x / all[i].w, expected[i][0], 1e-12);
    EXPECT_NEAR(all[i].y / all[i].w, expected[i][1], 1e-12);
    EXPECT_EQ(points[i]->IsOnCurve(), onCurve[i]);
  }
  EXPECT_FALSE(target.IsClosed());
  EXPECT_EQ(TakeReports(), 0);
}

}  // namespace
