// Lines and ellipses of the kernel: evaluation in their own parameters and the nearest point.
#include <gtest/gtest.h>

#include <cmath>

#include "nm/iwconic.h"

namespace {
TEST(IwConic, LineRunsAlongItsDirectionAndSolvesInItsParameter) {
  IwContext ctx;
  // The direction keeps its length of 2, so a parameter step of 1 covers two units: at 0.25 the
  // point is 1 + 0.25 * 2 = 1.5 in x.
  IwLine line(ctx, {1, 1, 0}, {2, 0, 0}, IwExtent1d(0, 1), 3);
  IwPoint3d p;
  ASSERT_EQ(line.EvaluatePoint(0.25, p), IW_SUCCESS);
  EXPECT_NEAR((p - IwPoint3d(1.5, 1, 0)).Length(), 0, 1e-15);
  IwSolutionArray s;
  ASSERT_EQ(line.GlobalPointSolve(line.GetNaturalInterval(), IW_SO_MINIMIZE, {2, 5, 0}, 1e-9, nullptr, nullptr,
                                  IW_SR_SINGLE, s),
            IW_SUCCESS);
  ASSERT_EQ(s.GetSize(), 1u);
  // The foot of the perpendicular from (2, 5, 0) is (2, 1, 0), which is parameter (2 - 1) / 2 =
  // 0.5 and distance 5 - 1 = 4.
  EXPECT_NEAR(s[0].m_vStart[0], 0.5, 1e-9);
  EXPECT_NEAR(s[0].m_dDistance, 4, 1e-9);
  EXPECT_FALSE(line.IsClosed(line.GetNaturalInterval(), 0));
  EXPECT_FALSE(line.IsDegenerate());
  EXPECT_TRUE(IwLine(ctx, {0, 0, 0}, {0, 0, 0}, IwExtent1d(0, 1), 3).IsDegenerate());
  // In the parameter plane the heights go.
  IwLine flat(ctx, {0, 0, 4}, {1, 1, 1}, IwExtent1d(0, 2), 2);
  // With dimension 2, z is 0 rather than 4 + 2 * 1 = 6.
  ASSERT_EQ(flat.EvaluatePoint(2, p), IW_SUCCESS);
  EXPECT_EQ(p.z(), 0);
  EXPECT_EQ(flat.GetDimension(), 2);
}

TEST(IwConic, EllipseParameterIsTheAngle) {
  IwContext ctx;
  IwEllipse e(ctx, {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, IwExtent1d(0.5, 2.5), 3, 1, 3);
  IwPoint3d p;
  ASSERT_EQ(e.EvaluatePoint(M_PI / 2, p), IW_SUCCESS);
  EXPECT_NEAR((p - IwPoint3d(1, 2, 4)).Length(), 0, 1e-15);
  EXPECT_FALSE(e.IsClosed(e.GetNaturalInterval(), 0));
  // Closure depends on the interval passed in, not on the ellipse's own arc of 0.5 to 2.5.
  EXPECT_TRUE(e.IsClosed(IwExtent1d(0, 2 * M_PI), 0));
  // The nearest point of a circle is along the ray from the centre; outside the arc an end.
  IwEllipse circle(ctx, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, IwExtent1d(0, M_PI), 2, 2, 3);
  const struct {
    IwPoint3d q;
    // A negative distance means that only the parameter is checked.
    double t, distance;
  } cases[] = {{{3, 3, 0}, M_PI / 4, std::sqrt(18.0) - 2}, {{-1, 0.001, 5}, M_PI - 0.001, -1}, {{1, -3, 0}, 0, -1}};
  for (const auto& c : cases) {
    IwSolutionArray s;
    ASSERT_EQ(circle.GlobalPointSolve(circle.GetNaturalInterval(), IW_SO_MINIMIZE, c.q, 1e-9, nullptr, nullptr,
                                      IW_SR_SINGLE, s),
              IW_SUCCESS);
    ASSERT_EQ(s.GetSize(), 1u);
    EXPECT_NEAR(s[0].m_vStart[0], c.t, 1e-6);
    if (c.distance >= 0) EXPECT_NEAR(s[0].m_dDistance, c.distance, 1e-9);
  }
  IwSolutionArray s;
  EXPECT_EQ(circle.GlobalCurveIntersect(circle.GetNaturalInterval(), e, e.GetNaturalInterval(), 1e-9, s),
            IW_ERR_NOT_AVAILABLE);
  EXPECT_EQ(circle.EvaluatePoint(NAN, p), IW_ERR_INVALID_ARGUMENT);
}
}  // namespace
