// The spline toolkit: knots, evaluation, least squares, derivatives, curvature, searches and
// control-point removal.
#include "lissetest.h"

#include <gtest/gtest.h>

using namespace lissetest;

TEST(LisseSpline, ClampedUniformKnots) {
  EXPECT_EQ(LisseClampedKnots(4, 3), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(LisseClampedKnots(5, 3), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  EXPECT_EQ(LisseClampedKnots(7, 3), (std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}));
}

TEST(LisseSpline, SmallSubCurvesKeepTheirPointsAndEmptyOnesFail) {
  for (int n = 1; n <= 3; ++n) {
    const auto pts = Line(n + 1, 0, 0, 3, 3);
    LisseSpline s;
    ASSERT_TRUE(LisseBuildSpline({pts.begin(), pts.begin() + n}, 0, s));
    EXPECT_EQ(s.kind, n);
    EXPECT_EQ(s.ControlCount(), 0);
    EXPECT_EQ(s.points[n - 1].x, pts[n - 1].x);
  }
  LisseSpline s;
  EXPECT_FALSE(LisseBuildSpline({}, 0, s));
}

TEST(LisseSpline, EvaluationEndsAreExactAndOutsideFails) {
  const LisseSpline s = Spline({{1, 2, 1}, {3, 5, 1}, {7, 1, 1}, {9, 4, 1}, {12, 3, 1}});
  double x, y;
  ASSERT_TRUE(LisseEvaluate(s, 0.0, x, y));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
  ASSERT_TRUE(LisseEvaluate(s, 1.0, x, y));
  EXPECT_EQ(x, 12.0);
  EXPECT_EQ(y, 3.0);
  EXPECT_FALSE(LisseEvaluate(s, 1.5, x, y));
  EXPECT_FALSE(LisseEvaluate(s, -0.1, x, y));
  // A single cubic segment (four control points) is a Bezier curve: at 0.5 the mean (1 3 3 1)/8.
  const LisseSpline b = Spline({{0, 0, 1}, {1, 2, 1}, {3, 2, 1}, {4, 0, 1}});
  ASSERT_TRUE(LisseEvaluate(b, 0.5, x, y));
  EXPECT_DOUBLE_EQ(x, (0 + 3 * 1 + 3 * 3 + 4) / 8.0);
  EXPECT_DOUBLE_EQ(y, (0 + 3 * 2 + 3 * 2 + 0) / 8.0);
}

TEST(LisseSpline, LeastSquaresControlCount) {
  struct Case {
    int points, precision, controls;
  } cases[] = {{30, 10, 5}, {60, 10, 6}, {100, 10, 10}, {12, 1, 12}};
  for (const Case& c : cases) {
    const LisseSpline s = Spline(Line(c.points, 0, 0, 10, 5), c.precision);
    EXPECT_EQ(s.ControlCount(), c.controls) << c.points << " / " << c.precision;
    EXPECT_EQ(s.KnotCount(), c.controls + 4);
  }
}

TEST(LisseSpline, LeastSquaresReproducesALineAndFallsBackWhenUnderdetermined) {
  // Points on a line are fitted exactly: every control point lies on the line, the ends fixed.
  const LisseSpline s = Spline(Line(40, 0, 0, 20, 10), 5);
  ASSERT_EQ(s.ControlCount(), 8);
  for (const LissePoint& p : s.controls) EXPECT_NEAR(p.y, p.x / 2.0, 1e-9);
  EXPECT_NEAR(s.controls.front().x, 0.0, 1e-9);
  EXPECT_NEAR(s.controls.back().x, 20.0, 1e-9);
  // Four points cannot fix five control points: the points become the controls.
  const LisseSpline u = Spline(Line(4, 0, 0, 3, 0), 1);
  EXPECT_EQ(u.ControlCount(), 4);
  EXPECT_EQ(u.controls[2].x, 2.0);
}

TEST(LisseSpline, ClosedWhenFirstAndLastPointsAreEqual) {
  EXPECT_TRUE(Spline(Circle(12, 10)).closed);
  EXPECT_FALSE(Spline(Circle(12, 10, 0, 0, false)).closed);
}

TEST(LisseSpline, CurvatureOfALineIsZeroAndOfACircleIsOneOverRadius) {
  LisseCurvature k;
  const LisseSpline line = Spline(Line(9, 0, 0, 8, 4));
  ASSERT_TRUE(LisseCurvatureTable(line, LisseSampleCount(line), k));
  EXPECT_EQ(k.Count(), 2 * (13 + 3) + 1);
  for (double v : k.values) EXPECT_NEAR(v, 0.0, 1e-12);

  // Dense points on a counter-clockwise circle of radius 20: curvature close to +0.05 away from
  // the clamped seam.
  const LisseSpline circle = Spline(Circle(120, 20));
  ASSERT_TRUE(LisseCurvatureTable(circle, 201, k));
  for (int i = 20; i <= 180; ++i) EXPECT_NEAR(k.values[i], 0.05, 0.002) << i;
  // Clockwise gives negative curvature.
  auto cw = Circle(120, 20);
  std::reverse(cw.begin(), cw.end());
  ASSERT_TRUE(LisseCurvatureTable(Spline(cw), 201, k));
  EXPECT_NEAR(k.values[100], -0.05, 0.002);
}

TEST(LisseSpline, DerivativeAndTangent) {
  const LisseSpline s = Spline(Line(6, 0, 0, 10, 0));
  LisseSpline d;
  ASSERT_TRUE(LisseDerivative(s, d));
  EXPECT_EQ(d.degree, 2);
  EXPECT_EQ(d.ControlCount(), 5);
  EXPECT_EQ(d.KnotCount(), s.KnotCount() - 2);
  double dx, dy;
  ASSERT_TRUE(LisseTangent(s, 0.5, dx, dy));
  EXPECT_GT(dx, 0.0);
  EXPECT_NEAR(dy, 0.0, 1e-12);
  // Degree 0 has no derivative.
  LisseSpline d1, d2, d3;
  ASSERT_TRUE(LisseDerivative(d, d1));
  ASSERT_TRUE(LisseDerivative(d1, d2));
  EXPECT_FALSE(LisseDerivative(d2, d3));
}

TEST(LisseSpline, NearestParameterControlAndChordDeviation) {
  const LisseSpline s = Spline(Line(11, 0, 0, 10, 0));
  double u, x, y;
  ASSERT_TRUE(LisseNearestParameter(s, 5.0, 3.0, 11, u, x, y));
  EXPECT_NEAR(x, 5.0, 0.1);
  EXPECT_NEAR(y, 0.0, 1e-12);
  EXPECT_EQ(LisseNearestControl(s, 0.0), 0);
  EXPECT_EQ(LisseNearestControl(s, 1.0), 10);
  // The deviation compares points of equal parameter and chord fraction: a single cubic whose
  // control points are evenly spaced runs at even speed and lies on its chord.
  const LisseSpline even = Spline(Line(4, 0, 0, 10, 0));
  EXPECT_NEAR(LisseChordDeviation(even, 0.0, 1.0, 0, 0, 10, 0), 0.0, 1e-12);
  EXPECT_NEAR(LisseChordDeviation(even, 0.0, 1.0, 0, 1, 10, 1), 1.0, 1e-12);
  // Clamped ends slow the spline down: against its chord it lags, though it lies on it.
  EXPECT_GT(LisseChordDeviation(s, 0.0, 1.0, 0, 0, 10, 0), 0.1);
}

TEST(LisseSpline, RemovingControlsRebuildsKnotsOrFallsBackToAKind) {
  LisseSpline s = Spline(Line(7, 0, 0, 6, 0));
  LisseRemoveControls(s, {1, 1, 0, 1, 1, 0, 1});
  EXPECT_EQ(s.ControlCount(), 5);
  EXPECT_EQ(s.knots, LisseClampedKnots(5, 3));
  EXPECT_EQ(s.controls[2].x, 3.0);
  EXPECT_TRUE(s.changed);
  LisseRemoveControls(s, {1, 0, 0, 1, 1});
  EXPECT_EQ(s.kind, 3);
  EXPECT_EQ(s.points[1].x, 4.0);
}

TEST(LisseSpline, SampleCacheAnswersAsTheFullSearchAfterMoves) {
  LisseSpline s = Spline(Circle(40, 10, 0, 0, false));
  LisseSampleCache cache(s, s.inputCount);
  ASSERT_TRUE(cache.Ok());
  for (int i : {5, 6, 20, 38}) {
    s.controls[i].x += 1.5;
    s.controls[i].y -= 0.5;
    ASSERT_TRUE(cache.ControlMoved(i));
    for (const auto& q : {LissePoint{12, 3, 0}, LissePoint{-4, 9, 0}, LissePoint{s.controls[i].x, s.controls[i].y, 0}}) {
      double u1, x1, y1, u2, x2, y2;
      ASSERT_TRUE(LisseNearestParameter(s, q.x, q.y, s.inputCount, u1, x1, y1));
      ASSERT_TRUE(cache.Nearest(q.x, q.y, u2, x2, y2));
      EXPECT_EQ(u1, u2);
      EXPECT_EQ(x1, x2);
      EXPECT_EQ(y1, y2);
    }
  }
}
