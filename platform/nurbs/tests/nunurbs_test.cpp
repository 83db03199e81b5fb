#include <gtest/gtest.h>

#include <cmath>

#include "nurbs/nunurbs.h"

namespace {
double maxDeviation(const NuNurbsCurveArray& segs, const NuPointVector& pts) {
  // Distance from each point to the nearest sample of the segments.
  double worst = 0;
  for (const NuPoint& q : pts) {
    double best = 1e300;
    for (int s = 0; s < segs.n(); ++s)
      for (int i = 0; i <= 4000; ++i) {
        const NuPoint c = segs[s].eval(i / 4000.0);
        best = std::min(best, std::hypot(c.x - q.x, c.y - q.y, c.z - q.z));
      }
    worst = std::max(worst, best);
  }
  return worst;
}
}  // namespace

TEST(NuNurbsCurve, ApproximationStaysWithinTheBoundAndSplitsIntoCubicSegments) {
  NuPointVector pts;
  for (int i = 0; i <= 60; ++i) {
    const double t = i / 60.0 * 3.0;
    pts.emplace_back(std::cos(t) * 10, std::sin(t) * 10, t);
  }
  for (double tol : {0.5, 0.01}) {
    NuNurbsCurve c;
    c.globalApproxErrBnd3(pts, 3, tol);
    EXPECT_EQ(c.degree(), 3);
    NuNurbsCurveArray segs;
    ASSERT_GT(c.decompose(segs), 0);
    for (int s = 0; s < segs.n(); ++s) EXPECT_EQ(segs[s].controlPoints().size(), 4u);
    // Consecutive segments share their end points; the first starts and the last ends on the data.
    for (int s = 1; s < segs.n(); ++s) {
      const NuPoint& a = segs[s - 1].controlPoints().back();
      const NuPoint& b = segs[s].controlPoints().front();
      EXPECT_NEAR(a.x, b.x, 1e-9);
      EXPECT_NEAR(a.y, b.y, 1e-9);
    }
    EXPECT_NEAR(segs[0].controlPoints().front().x, 10, 1e-12);
    EXPECT_LE(maxDeviation(segs, pts), tol * 1.01);
  }
}

TEST(NuNurbsCurve, FewPointsAndLines) {
  NuNurbsCurve c;
  c.globalApproxErrBnd3({NuPoint(0, 0, 0), NuPoint(3, 0, 0)}, 3, 0.1);
  NuNurbsCurveArray segs;
  ASSERT_EQ(c.decompose(segs), 1);
  EXPECT_NEAR(segs[0].controlPoints()[1].x, 1.0, 1e-12);
  EXPECT_NEAR(segs[0].controlPoints()[3].x, 3.0, 1e-12);

  NuNurbsCurve line;
  line.makeLine(NuPoint(1, 2, 3), NuPoint(4, 5, 6), 1);
  ASSERT_EQ(line.decompose(segs), 1);
  ASSERT_EQ(segs[0].controlPoints().size(), 2u);
  EXPECT_EQ(segs[0].controlPoints()[1].z, 6.0);

  // A degree beyond what evaluation holds is brought down to 7; the line stays the same line.
  NuNurbsCurve high;
  high.makeLine(NuPoint(0, 0, 0), NuPoint(10, 20, 30), 12);
  EXPECT_EQ(high.degree(), 7);
  const NuPoint mid = high.eval(0.5);
  EXPECT_NEAR(mid.x, 5.0, 1e-12);
  EXPECT_NEAR(mid.y, 10.0, 1e-12);
  EXPECT_NEAR(mid.z, 15.0, 1e-12);
}
