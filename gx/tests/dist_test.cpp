#include <cmath>

#include "gx_test_util.h"
#include "gxdist.h"
#include "gxintersect.h"

namespace {
const GxVector3 O(0, 0, 0), X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
}

TEST(GxDist, ElementaryConstructions) {
  EXPECT_TRUE(GxIsPtEqual(O, GxVector3(1e-11, 0, 0), 0));
  EXPECT_FALSE(GxIsPtEqual(O, GxVector3(2e-11, 0, 0), 0));
  EXPECT_TRUE(GxIsPtEqual(O, GxVector3(0.1, 0, 0), 0.1));

  GxVector3 n(7, 7, 7), q(7, 7, 7);
  EXPECT_FALSE(GxGetPlan(X, X, Y, n, q, 0));
  EXPECT_EQ(n, GxVector3(7, 7, 7));
  ASSERT_TRUE(GxGetPlan(O, X, Y, n, q, 0));
  EXPECT_EQ(n, Z);
  EXPECT_EQ(q, X);

  double t;
  GxProjPtOnSeg(GxVector3(3, 5, 0), O, GxVector3(2, 0, 0), t, 0);
  EXPECT_EQ(t, 1.5);  // not clamped
  GxProjPtOnSeg(GxVector3(1e-12, 0, 0), O, X, t, 0);
  EXPECT_EQ(t, 0);
  double u, v;
  GxProjPtOnTri(GxVector3(0.25, 0.5, 3), O, X, Y, u, v, 0);
  EXPECT_NEAR(u, 0.25, 1e-15);
  EXPECT_NEAR(v, 0.5, 1e-15);

  double d2, tt;
  GxVector3 foot;
  GxD2MinPtLine(GxVector3(5, 5, 5), X, X, &d2, &foot, &tt);
  EXPECT_EQ(tt, 0.5);
  EXPECT_EQ(foot, X);

  double s;
  GxD2MinPtPlan(GxVector3(0, 0, -3), Z, O, &d2, &foot, &s);
  EXPECT_EQ(s, -3);
  EXPECT_EQ(foot, O);
  EXPECT_EQ(d2, 9);
}

TEST(GxDist, LineLine) {
  double d2 = -1, t1 = -1, t2 = -1;
  GxVector3 p1(9, 9, 9), p2(9, 9, 9);
  EXPECT_FALSE(GxD2MinLineLine(O, X, Y, GxVector3(1, 1, 0), &d2, &p1, &p2, &t1, &t2));
  EXPECT_EQ(d2, -1);
  EXPECT_EQ(t1, -1);
  EXPECT_EQ(p1, GxVector3(9, 9, 9));
  GxDist2MinLineLine(O, X, Y, GxVector3(1, 1, 0), d2, &p1, &p2);
  EXPECT_EQ(d2, 1);
  EXPECT_EQ(p1, O);
  EXPECT_EQ(p2, Y);

  ASSERT_TRUE(GxD2MinLineLine(O, X, GxVector3(3, 2, 1), GxVector3(3, 2, 1), &d2, &p1, &p2, &t1, &t2));
  EXPECT_EQ(t2, 0.5);
  EXPECT_EQ(p2, GxVector3(3, 2, 1));
  EXPECT_EQ(p1, GxVector3(3, 0, 0));

  ASSERT_TRUE(GxD2MinLineLine(O, X, GxVector3(2, -1, 3), GxVector3(2, 1, 3), &d2, &p1, &p2, &t1, &t2));
  EXPECT_EQ(d2, 9);
  ExpectNear3(p1, GxVector3(2, 0, 0));
  ExpectNear3(p2, GxVector3(2, 0, 3));
}

struct PtCase {
  const char* name;
  GxVector3 p;
  double want2;
  GxVector3 cp2;
};

TEST(GxDist, PointSegmentRayTriangle) {
  const GxVector3 s0(0, 0, 0), s1(2, 0, 0);
  const PtCase seg[] = {{"beyond s1", GxVector3(5, 4, 0), 25, s1},
                        {"behind s0", GxVector3(-1, 0, 1), 2, s0},
                        {"at s0", s0, 0, s0},
                        {"inside", GxVector3(1, 3, 0), 9, GxVector3(1, 0, 0)}};
  for (const PtCase& c : seg) {
    double d2;
    GxVector3 a, b;
    GxDist2MinPtSeg(c.p, s0, s1, d2, &a, &b);
    EXPECT_EQ(d2, c.want2) << c.name;
    EXPECT_EQ(b, c.cp2) << c.name;
    EXPECT_EQ(a, c.p) << c.name;
  }
  for (double len : {1.0, 0.001, 1000.0}) {
    double d2;
    GxVector3 b;
    GxDist2MinPtRay(GxVector3(-2, 1, 0), O, X * len, d2, nullptr, &b);
    EXPECT_EQ(b, O);
    EXPECT_EQ(d2, 5);
    GxDist2MinPtRay(GxVector3(4, 1, 0), O, X * len, d2, nullptr, &b);
    EXPECT_NEAR(d2, 1, 1e-12);
  }

  const GxVector3 t0(0, 0, 0), t1(2, 0, 0), t2(0, 2, 0);
  const PtCase tri[] = {{"above", GxVector3(0.5, 0.5, 3), 9, GxVector3(0.5, 0.5, 0)},
                        {"past t1-t2", GxVector3(2, 2, 0), 2, GxVector3(1, 1, 0)},
                        {"left of t0-t2", GxVector3(-1, 1, 0), 1, GxVector3(0, 1, 0)},
                        {"below t0-t1", GxVector3(1, -2, 1), 5, GxVector3(1, 0, 0)},
                        {"beyond t1", GxVector3(4, -1, 0), 5, t1}};
  for (const PtCase& c : tri) {
    double d2;
    GxVector3 b;
    GxDist2MinPtTri(c.p, t0, t1, t2, d2, nullptr, &b);
    EXPECT_NEAR(d2, c.want2, 1e-12) << c.name;
    ExpectNear3(b, c.cp2);
  }
  // Two coincident vertices: the segment from their midpoint to the third.
  double d2;
  GxVector3 b;
  GxDist2MinPtTri(GxVector3(1, 5, 0), t0, t0, GxVector3(2, 0, 0), d2, nullptr, &b);
  EXPECT_EQ(d2, 25);
  EXPECT_EQ(b, GxVector3(1, 0, 0));
}

TEST(GxDist, LinesRaysSegmentsAgainstOthers) {
  double d2;
  GxVector3 a, b;
  GxDist2MinLinePlan(GxVector3(0, 0, 1), GxVector3(1, 1, 3), Z, O, d2, &a, &b);
  EXPECT_EQ(d2, 0);
  EXPECT_EQ(a, b);
  EXPECT_NEAR(a[2], 0, 1e-15);
  GxDist2MinLinePlan(GxVector3(0, 0, 2), GxVector3(1, 0, 2), Z, O, d2, &a, &b);  // parallel
  EXPECT_EQ(d2, 4);
  EXPECT_EQ(a, GxVector3(0, 0, 2));

  GxDist2MinSegSeg(O, X, GxVector3(3, -1, 1), GxVector3(3, 1, 1), d2, &a, &b);
  EXPECT_NEAR(d2, 5, 1e-12);
  ExpectNear3(a, X);
  ExpectNear3(b, GxVector3(3, 0, 1));
  GxDist2MinSegSeg(O, GxVector3(4, 0, 0), GxVector3(2, -1, 1), GxVector3(2, 1, 1), d2, &a, &b);
  EXPECT_NEAR(d2, 1, 1e-12);

  GxDist2MinRaySeg(O, X, GxVector3(-3, -1, 0), GxVector3(-3, 1, 0), d2, &a, &b);
  EXPECT_NEAR(d2, 9, 1e-12);
  ExpectNear3(a, O);

  GxDist2MinRayTri(GxVector3(0.2, 0.2, 5), GxVector3(0, 0, -1), O, X, Y, d2, &a, &b);
  EXPECT_NEAR(d2, 0, 1e-12);
  ExpectNear3(b, GxVector3(0.2, 0.2, 0));
  GxDist2MinRayTri(GxVector3(0.2, 0.2, 5), GxVector3(0, 0, 1), O, X, Y, d2, &a, &b);  // pointing away
  EXPECT_NEAR(d2, 25, 1e-12);

  // Point then normal for the segment-plane member: swapping them gives another plane.
  GxDist2MinSegPlan(GxVector3(0, 0, 5), GxVector3(1, 0, 5), O, Z, d2, nullptr, nullptr);
  EXPECT_EQ(d2, 25);
  GxDist2MinSegPlan(GxVector3(0, 0, 5), GxVector3(1, 0, 5), Z, O, d2, nullptr, nullptr);
  EXPECT_NE(d2, 25);

  GxDist2MinPtPlan(GxVector3(0, 0, 3), Z * 2, O, d2, nullptr, &b);
  EXPECT_EQ(d2, 16 * 9);  // the normal's length enters to the fourth power

  d2 = 0;
  GxDist2MinTriTri(O, X, Y, Z, X, Y, d2);
  EXPECT_EQ(d2, 0);  // computes nothing
}

TEST(GxDist, BoxesUseCircumscribedSpheres) {
  const GxBBox3 box(GxVector3(0, 0, 0), GxVector3(2, 2, 2));
  double d2;
  GxDist2MinPtBox(GxVector3(1, 1, 1), box, d2);
  EXPECT_EQ(d2, 0);
  GxDist2MinPtBox(GxVector3(2.5, 1.5, 1), box, d2);  // outside the box, inside the sphere
  EXPECT_EQ(d2, 0);
  GxDist2MinPtBox(GxVector3(1, 1, 1 + std::sqrt(3.0) + 2), box, d2);
  EXPECT_NEAR(d2, 4, 1e-12);
  GxDist2MinBoxBox(box, GxBBox3(GxVector3(10, 0, 0), GxVector3(12, 2, 2)), d2);
  EXPECT_NEAR(d2, GxSqr(10 - 2 * std::sqrt(3.0)), 1e-12);
}

TEST(GxIntersect, DistanceThresholds) {
  EXPECT_TRUE(GxIsIntersectPtSeg(GxVector3(0.5, 0.5e-11, 0), O, X, 0));
  EXPECT_FALSE(GxIsIntersectPtSeg(GxVector3(0.5, 2e-11, 0), O, X, 0));
  EXPECT_EQ(GxIsIntersectPtSeg(GxVector3(0.5, 0.5e-11, 0), O, X, 1e-12),
            GxIsIntersectPtSeg(GxVector3(0.5, 0.5e-11, 0), O, X, 0));
  EXPECT_FALSE(GxIsIntersectPtSeg(GxVector3(0.5, 2e-11, 0), O, X, 1e-12));
  EXPECT_TRUE(GxIsIntersectPtSeg(GxVector3(0.5, 0.01, 0), O, X, 0.02));
  EXPECT_TRUE(GxIsIntersectPtRay(GxVector3(50, 0, 0), O, X, 0));
  EXPECT_FALSE(GxIsIntersectPtRay(GxVector3(-1, 0, 0), O, X, 0));
  EXPECT_TRUE(GxIsIntersectPtTri(GxVector3(0.2, 0.2, 0), O, X, Y, 0));
  EXPECT_TRUE(GxIsIntersectRaySeg(GxVector3(0.5, -1, 0), Y, O, X, 0));
  EXPECT_TRUE(GxIsIntersectRayTri(GxVector3(0.2, 0.2, 1), -Z, O, X, Y, 0));
  EXPECT_FALSE(GxIsIntersectRayTri(GxVector3(0.2, 0.2, 1), Z, O, X, Y, 0));
  const GxBBox3 box(O, GxVector3(1, 1, 1));
  EXPECT_TRUE(GxIsIntersectPtBox(GxVector3(1.2, 0.9, 0.5), box, 0));  // outside the box, inside the sphere
  EXPECT_TRUE(GxIsPtOnLine(GxVector3(3, 3, 3), O, GxVector3(1, 1, 1), 0));
  EXPECT_FALSE(GxIsPtOnLine(GxVector3(3, 3, 3), X, X, 0));  // the foot is not a number
  EXPECT_TRUE(GxIsPtOnPlan(GxVector3(4, 5, 0), Z, O, 0));
  EXPECT_FALSE(GxIsPtOnPlan(GxVector3(4, 5, -3), Z, O, 0));  // either side counts
  EXPECT_FALSE(GxIsPtOnPlan(GxVector3(4, 5, 3), Z, O, 0));
}

TEST(GxIntersect, BoxBox) {
  const GxBBox3 a(O, GxVector3(1, 1, 1));
  const double tol = 1e-3;
  const struct {
    double gap;
    bool want;
  } cases[] = {{0, true}, {tol / 2, true}, {2 * tol, false}, {-0.5, true}};
  for (const auto& c : cases) {
    const GxBBox3 b(GxVector3(1 + c.gap, 0, 0), GxVector3(2 + c.gap, 1, 1));
    EXPECT_EQ(GxIsIntersectBoxBox(a, b, tol), c.want) << c.gap;
  }
}

TEST(GxIntersect, RayBox) {
  const GxBBox3 box(O, GxVector3(1, 1, 1));
  double t = -7;
  GxVector3 entry, exit;
  ASSERT_TRUE(GxIsIntersectRayBox(GxVector3(0.5, 0.5, 0.5), X, box, 0.01, &t, &entry, &exit));
  EXPECT_EQ(t, 0);
  EXPECT_EQ(entry, GxVector3(0.5, 0.5, 0.5));
  EXPECT_NEAR(exit[0], 1.01, 1e-15);  // the enlarged box's face

  ASSERT_TRUE(GxIsIntersectRayBox(GxVector3(-2, 0.5, 0.5), X * 2, box, 0, &t, &entry, &exit));
  EXPECT_EQ(t, 1);
  EXPECT_EQ(entry, GxVector3(0, 0.5, 0.5));

  EXPECT_FALSE(GxIsIntersectRayBox(GxVector3(-2, 0.5, 0.5), Y, box, 0, &t, nullptr, nullptr));  // d[0] = 0
  EXPECT_FALSE(GxIsIntersectRayBox(GxVector3(2, 0.5, 0.5), X, box, 0, &t, nullptr, nullptr));   // behind
  EXPECT_FALSE(GxIsIntersectRayBox(GxVector3(-2, 5, 0.5), X, box, 0, &t, nullptr, nullptr));   // misses

  ASSERT_TRUE(GxIsIntersectRayBox(GxVector3(0.5, 0.5, 0.5), GxVector3(1e-12, 0, 0), box, 0, &t, nullptr, &exit));
  EXPECT_NEAR(exit[0], 0.5 + 1e-12 * 1e30, 1e6);  // exit parameter stays 1e30
}
