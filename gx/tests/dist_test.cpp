#include <algorithm>
#include <cmath>
#include <random>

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

// Independent references: the closest point of a segment by clamping, of a triangle as the best
// of its three edges and (when the foot falls inside) its plane.
GxVector3 RefOnSegment(const GxVector3& p, const GxVector3& a, const GxVector3& b) {
  const GxVector3 e = b - a;
  return a + e * std::clamp(GxDot(p - a, e) / e.Length2(), 0.0, 1.0);
}
double RefPtTri(const GxVector3& p, const GxVector3& a, const GxVector3& b, const GxVector3& c) {
  double best = std::min({(p - RefOnSegment(p, a, b)).Length2(), (p - RefOnSegment(p, b, c)).Length2(),
                          (p - RefOnSegment(p, c, a)).Length2()});
  const GxVector3 e1 = b - a, e2 = c - a, w = p - a;
  const double a11 = e1.Length2(), a12 = GxDot(e1, e2), a22 = e2.Length2(), b1 = GxDot(w, e1), b2 = GxDot(w, e2);
  const double det = a11 * a22 - a12 * a12;
  const double u = (a22 * b1 - a12 * b2) / det, v = (a11 * b2 - a12 * b1) / det;
  if (u >= 0 && v >= 0 && u + v <= 1) best = std::min(best, (p - (a + e1 * u + e2 * v)).Length2());
  return best;
}

TEST(GxDist, PointTriangleCornersAndDegenerateShapes) {
  // Obtuse corner at t0: the foot is outside both edges through t0, yet the closest point lies on
  // t0-t1, not t0-t2 (which gives the vertex t0 at squared distance 2).
  const GxVector3 t0(0, 0, 0), t1(4, 0, 0), t2(-3, 1, 0);
  double d2;
  GxVector3 a, b;
  GxDist2MinPtTri(GxVector3(1, -1, 2), t0, t1, t2, d2, &a, &b);
  EXPECT_NEAR(d2, 5, 1e-12);
  ExpectNear3(b, GxVector3(1, 0, 0));
  EXPECT_EQ(a, GxVector3(1, -1, 2));
  // The same beyond the corner t1 and t2.
  GxDist2MinPtTri(GxVector3(5, 2, 0), t0, t1, t2, d2, nullptr, &b);
  EXPECT_NEAR(d2, RefPtTri(GxVector3(5, 2, 0), t0, t1, t2), 1e-12);
  GxDist2MinPtTri(GxVector3(-3, 3, 0), t0, t1, t2, d2, nullptr, &b);
  EXPECT_NEAR(d2, RefPtTri(GxVector3(-3, 3, 0), t0, t1, t2), 1e-12);

  // Three distinct collinear vertices: the triangle is its longest edge.
  GxDist2MinPtTri(GxVector3(2, 1, 0), O, X, GxVector3(3, 0, 0), d2, nullptr, &b);
  EXPECT_EQ(d2, 1);
  EXPECT_EQ(b, GxVector3(2, 0, 0));
  GxDist2MinPtTri(GxVector3(5, 0, 0), X, GxVector3(3, 0, 0), O, d2, nullptr, &b);
  EXPECT_EQ(d2, 4);

  // A foot within dGxZero of a vertex, just outside, counts as on the triangle: the closest point
  // is the foot itself.
  GxDist2MinPtTri(GxVector3(-5e-12, -5e-12, 1), O, GxVector3(2, 0, 0), GxVector3(0, 2, 0), d2, nullptr, &b);
  EXPECT_EQ(b[0], -5e-12);
  EXPECT_EQ(b[1], -5e-12);
  EXPECT_EQ(d2, 1);
}

TEST(GxDist, LineRaySegmentAgainstTriangleUseTheNearestEdge) {
  // The vertical line through (1, -1) meets the plane outside both edges through t0 of this
  // obtuse triangle; the nearest edge is t0-t1 (distance 1), not t0-t2 (distance sqrt 2).
  const GxVector3 t0(0, 0, 0), t1(4, 0, 0), t2(-3, 1, 0);
  double d2;
  GxVector3 a, b;
  GxDist2MinLineTri(GxVector3(1, -1, 5), GxVector3(1, -1, 6), t0, t1, t2, d2, &a, &b);
  EXPECT_NEAR(d2, 1, 1e-12);
  ExpectNear3(b, GxVector3(1, 0, 0));
  GxDist2MinRayTri(GxVector3(1, -1, 5), GxVector3(0, 0, -1), t0, t1, t2, d2, &a, &b);
  EXPECT_NEAR(d2, 1, 1e-12);
  GxDist2MinSegTri(GxVector3(1, -1, 5), GxVector3(1, -1, -5), t0, t1, t2, d2, &a, &b);
  EXPECT_NEAR(d2, 1, 1e-12);
  // An oblique line: the edge facing the crossing point is not the nearest either.
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int i = 0; i < 20000; ++i) {
    const GxVector3 p0(u(rng), u(rng), u(rng)), p1(u(rng), u(rng), u(rng)), p2(u(rng), u(rng), u(rng));
    const GxVector3 s0(u(rng), u(rng), u(rng)), s1(u(rng), u(rng), u(rng));
    GxDist2MinSegTri(s0, s1, p0, p1, p2, d2, &a, &b);
    double sampled = GxGetInfini();  // the segment sampled densely against the exact point distance
    for (int k = 0; k <= 400; ++k) sampled = std::min(sampled, RefPtTri(s0 + (s1 - s0) * (k / 400.0), p0, p1, p2));
    ASSERT_LE(d2, sampled + 1e-9) << i;
  }
}

// Random triangles (many obtuse or thin) and points, some close to the plane: the distance is the
// true minimum, and the closest point lies on the triangle at that distance.
TEST(GxDist, PointTriangleIsTheMinimumOverEdgesAndInterior) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-10, 10), flat(-0.01, 0.01);
  for (int i = 0; i < 200000; ++i) {
    const GxVector3 t0(u(rng), u(rng), u(rng)), t1(u(rng), u(rng), u(rng)), t2(u(rng), u(rng), u(rng));
    GxVector3 p(u(rng), u(rng), u(rng));
    if (i % 4 == 0) {  // just off the plane
      const GxVector3 n = GxCross(t1 - t0, t2 - t0);
      p = p - n * (GxDot(p - t0, n) / n.Length2()) + n * (flat(rng) / n.Length());
    }
    double d2;
    GxVector3 a, b;
    GxDist2MinPtTri(p, t0, t1, t2, d2, &a, &b);
    const double ref = RefPtTri(p, t0, t1, t2);
    ASSERT_NEAR(d2, ref, 1e-9 * ref + 1e-12) << i;
    ASSERT_EQ(d2, (p - b).Length2()) << i;
    ASSERT_LT(RefPtTri(b, t0, t1, t2), 1e-18) << i;
    ASSERT_EQ(a, p);
  }
}

// Segment pairs against dense sampling of the first segment (each sample's exact distance to
// the second): never above the sampled minimum, never far below it.
TEST(GxDist, SegmentSegmentMatchesSampling) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int i = 0; i < 2000; ++i) {
    const GxVector3 s0(u(rng), u(rng), u(rng)), s1(u(rng), u(rng), u(rng));
    const GxVector3 r0(u(rng), u(rng), u(rng)), r1(u(rng), u(rng), u(rng));
    double d2;
    GxVector3 a, b;
    GxDist2MinSegSeg(s0, s1, r0, r1, d2, &a, &b);
    double sampled = GxGetInfini();
    constexpr int kSamples = 2000;
    for (int k = 0; k <= kSamples; ++k) {
      const GxVector3 q = s0 + (s1 - s0) * (double(k) / kSamples);
      sampled = std::min(sampled, (q - RefOnSegment(q, r0, r1)).Length2());
    }
    ASSERT_LE(d2, sampled + 1e-12) << i;
    ASSERT_GE(d2, sampled - 1e-4 * (1 + sampled)) << i;
    ASSERT_NEAR(d2, (a - b).Length2(), 1e-12) << i;
  }
}

TEST(GxDist, EndsWithinToleranceKeepTheFoot) {
  // Point-segment: a foot 0.5e-11 beyond s1 is kept; 1e-9 beyond, the end is taken.
  double d2;
  GxVector3 b;
  GxDist2MinPtSeg(GxVector3(2 + 0.5e-11, 1, 0), O, GxVector3(2, 0, 0), d2, nullptr, &b);
  EXPECT_EQ(b[0], 2 + 0.5e-11);
  GxDist2MinPtSeg(GxVector3(2 + 1e-9, 1, 0), O, GxVector3(2, 0, 0), d2, nullptr, &b);
  EXPECT_EQ(b[0], 2);
  // Segment-segment: the second segment ends 0.5e-11 short of the crossing; both feet are kept.
  GxVector3 a;
  GxDist2MinSegSeg(GxVector3(-1, 0, 0), X, GxVector3(0, 0.5e-11, 1), GxVector3(0, 2, 1), d2, &a, &b);
  EXPECT_LT(std::fabs(a[0]), 1e-15);
  EXPECT_LT(std::fabs(b[1]), 1e-15);  // clamped, it would be 0.5e-11
  EXPECT_NEAR(d2, 1, 1e-15);
  // The second segment stops short of the lines' closest pair and is clamped to its end r1; the
  // foot of r1 on the first lies 0.5e-11 beyond s1 and is kept, 1e-9 beyond, s1 is taken.
  GxDist2MinSegSeg(O, X, GxVector3(1 + 0.5e-11, 5, 1), GxVector3(1 + 0.5e-11, 2, 1), d2, &a, &b);
  EXPECT_EQ(a[0], 1 + 0.5e-11);
  EXPECT_EQ(b, GxVector3(1 + 0.5e-11, 2, 1));
  GxDist2MinSegSeg(O, X, GxVector3(1 + 1e-9, 5, 1), GxVector3(1 + 1e-9, 2, 1), d2, &a, &b);
  EXPECT_EQ(a, X);
  EXPECT_NEAR(d2, 5, 1e-15);
  // Coincident ends stand for the midpoint; parallel segments use their ends.
  GxDist2MinSegSeg(O, GxVector3(0, 0, 1e-12), GxVector3(-1, 2, 0), GxVector3(1, 2, 0), d2, &a, &b);
  EXPECT_EQ(a, GxVector3(0, 0, 0.5e-12));
  EXPECT_NEAR(d2, 4, 1e-12);
  GxDist2MinSegSeg(O, X, GxVector3(3, 1, 0), GxVector3(5, 1, 0), d2, &a, &b);
  EXPECT_EQ(d2, 5);
  EXPECT_EQ(a, X);
  EXPECT_EQ(b, GxVector3(3, 1, 0));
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
