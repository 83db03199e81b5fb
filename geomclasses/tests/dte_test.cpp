/*
 * Pins down the conventions of the 2D and 3D line, segment, plane and box helpers: which side
 * counts as positive, whether touching counts, and what degenerate input returns. The tests share
 * no state and can run in any order. Several outputs are preset to odd values such as -7 or 99, so
 * that a check can tell an untouched output from a computed one.
 */
#include "geomclasses/dte.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geomclasses/boite.h"
#include "gx.h"

// Collinear points are told apart by position: beyond the second point gives 1, on the segment 0,
// before the first -1. So 0 means "on the segment", not merely "collinear", and 1 alone does not
// prove a left turn.
TEST(Dte, OrientationOfCollinearAndTurningPoints) {
  struct Case {
    CVect2D b;
    int expected;
  } cases[] = {{{2, 0}, 1}, {{0.5, 0}, 0}, {{-1, 0}, -1}, {{1, 1}, 1}, {{1, -1}, -1}};
  for (const Case& c : cases) EXPECT_EQ(Orientation2D(CVect2D(0, 0), CVect2D(1, 0), c.b), c.expected) << c.b.x;
}

TEST(Dte, SegmentCrossings) {
  EXPECT_TRUE(SegmentsCross2D(CVect2D(0, 0), CVect2D(2, 0), CVect2D(1, 0), CVect2D(1, 5)));  // touching
  EXPECT_FALSE(SegmentsCross2D(CVect2D(0, 0), CVect2D(2, 0), CVect2D(3, -1), CVect2D(3, 1)));
  double s = -7, t = -7;
  EXPECT_TRUE(SegmentIntersection2D(CVect2D(0, 0), CVect2D(2, 0), CVect2D(1, -1), CVect2D(1, 1), s, t));
  // Both outputs are fractions of their own segment: the crossing (1, 0) is halfway along each.
  EXPECT_EQ(s, 0.5);
  EXPECT_EQ(t, 0.5);
  s = t = -7;
  EXPECT_FALSE(SegmentIntersection2D(CVect2D(0, 0), CVect2D(2, 0), CVect2D(0, 1), CVect2D(2, 1), s, t));
  EXPECT_EQ(s, -7);  // parallel: outputs untouched
  EXPECT_EQ(t, -7);
}

TEST(Dte, RayCrossings) {
  // The ray runs from the point towards +x, so the segment at x = 1 is hit from x = 0 but not from
  // x = 2.
  EXPECT_TRUE(RayCrossesSegment2D(CVect2D(0, 0), CVect2D(1, -1), CVect2D(1, 1)));
  EXPECT_TRUE(RayCrossesSegment2D(CVect2D(0, 0), CVect2D(1, 0), CVect2D(1, 1)));  // through an end
  EXPECT_FALSE(RayCrossesSegment2D(CVect2D(2, 0), CVect2D(1, -1), CVect2D(1, 1)));
  EXPECT_FALSE(RayCrossesSegment2D(CVect2D(0, 5), CVect2D(1, -1), CVect2D(1, 1)));
  // Unlike the ray test, this one leaves out the end heights, as the next check shows at y = 1.
  EXPECT_TRUE(StrictlyBetweenY2D(CVect2D(0, 0.5), CVect2D(0, 1), CVect2D(0, 0)));
  EXPECT_FALSE(StrictlyBetweenY2D(CVect2D(0, 1), CVect2D(0, 1), CVect2D(0, 0)));
}

// Drawing lengths are metres: a segment shorter than 1 must still be measured as a segment.
TEST(Dte, SquaredDistanceToShortSegmentsIsTheDistanceToTheSegment) {
  const CVect2D a(0, 0), b(0.5, 0);
  EXPECT_DOUBLE_EQ(SquaredDistToSegment(CVect2D(0, 5), a, b), 25.0);
  // Measuring to A would give 0.0625 + 1 = 1.0625.
  EXPECT_DOUBLE_EQ(SquaredDistToSegment(CVect2D(0.25, 1), a, b), 1.0);  // foot inside, not |P - A|^2
  EXPECT_DOUBLE_EQ(SquaredDistToSegment(CVect2D(1.5, 0), a, b), 1.0);   // beyond B
  EXPECT_DOUBLE_EQ(SquaredDistToSegment(CVect2D(-2, 0), a, b), 4.0);    // before A
  EXPECT_DOUBLE_EQ(SquaredDistToSegment(CVect2D(3, 4), CVect2D(1, 1), CVect2D(1, 1)), 13.0);  // degenerate
  // A length of dGxZero still counts as a point, so the distance to A is returned.
  EXPECT_DOUBLE_EQ(SquaredDistToSegment(CVect2D(3, 4), CVect2D(0, 0), CVect2D(dGxZero, 0)), 25.0);
}

TEST(Dte, PixelDistanceKeepsTheShortSegmentRule) {
  EXPECT_EQ(SquaredDistToSegment(0, 5, 0, 0, 1, 0), 25);  // squared length 1: distance to A
  EXPECT_EQ(SquaredDistToSegment(5, 3, 0, 0, 10, 0), 9);
  EXPECT_EQ(SquaredDistToSegment(13, 4, 0, 0, 10, 0), 25);
  // The squared length is 60000^2 = 3.6e9, beyond a signed 32-bit integer, while the result is
  // just 300^2.
  EXPECT_EQ(SquaredDistToSegment(500, 300, -30000, 0, 30000, 0), 90000);  // no overflow
}

TEST(Dte, LineCrossingsAndNormals) {
  // Without the third argument the second vector is another point on the line, and the direction
  // is scaled to unit length, so parameters are distances. With true the second vector is the
  // direction itself.
  CDte2D l(CVect2D(0, 0), CVect2D(2, 0));
  EXPECT_EQ(l.GetDirection().x, 1.0);
  CDte2D m(CVect2D(3, -1), CVect2D(0, 1), true);
  EXPECT_DOUBLE_EQ(l.IntersectParam(m), 3.0);
  // Parallel lines give 1e20 as "no crossing", so callers must test for it before using the
  // parameter.
  EXPECT_EQ(l.IntersectParam(CDte2D(CVect2D(0, 1), CVect2D(1, 0), true)), 1e20);
  double tL = -1, tM = -1;
  ASSERT_TRUE(IntersectDte2D(l, m, tL, tM));
  EXPECT_DOUBLE_EQ(tL, 3.0);
  EXPECT_DOUBLE_EQ(tM, 1.0);
  double t = 0;
  EXPECT_TRUE(IntersectDte2DSegment(l, CVect2D(3, -1), CVect2D(3, 1), t));
  EXPECT_DOUBLE_EQ(t, 3.0);
  EXPECT_FALSE(IntersectDte2DSegment(l, CVect2D(3, 1), CVect2D(3, 2), t));
  // The normal bisects the corner on the left of the path: the edge normals (0, 1) and (-1, 0) add
  // up to (-1, 1), then scaled to length 1.
  const CVect2D n = VertexNormal2D(CVect2D(0, 0), CVect2D(1, 0), CVect2D(1, 1));
  EXPECT_DOUBLE_EQ(n.x, -std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(n.y, std::sqrt(0.5));
  // Here the two edge normals cancel out, and the result points back along the incoming edge
  // instead of being a zero vector.
  const CVect2D back = VertexNormal2D(CVect2D(0, 0), CVect2D(1, 0), CVect2D(0, 0));  // folds back
  EXPECT_EQ(back.x, -1.0);
  EXPECT_EQ(back.y, 0.0);
  CDte2D same;
  same.Set(CVect2D(1, 1), CVect2D(1, 1));
  // Equal points leave a zero direction rather than a division by zero.
  EXPECT_EQ(same.GetDirection().SquaredNorm(), 0.0);
}

TEST(Dte, QuadraticRoots) {
  double r1 = 0, r2 = 0;
  EXPECT_EQ(SolveQuadratic(1, -3, 2, r1, r2), 2);
  EXPECT_EQ(r1, 1.0);
  EXPECT_EQ(r2, 2.0);
  // Dividing by a negative 2a would swap the two roots, so the order has to be restored.
  EXPECT_EQ(SolveQuadratic(-1, 3, -2, r1, r2), 2);  // a < 0 still orders the roots
  EXPECT_EQ(r1, 1.0);
  EXPECT_EQ(r2, 2.0);
  // A double root counts as one, yet both outputs are written; the linear case below writes only
  // r1.
  EXPECT_EQ(SolveQuadratic(1, 2, 1, r1, r2), 1);
  EXPECT_EQ(r1, -1.0);
  EXPECT_EQ(r2, -1.0);
  r2 = 99;
  EXPECT_EQ(SolveQuadratic(0, 2, -4, r1, r2), 1);
  EXPECT_EQ(r1, 2.0);
  EXPECT_EQ(r2, 99.0);
  EXPECT_EQ(SolveQuadratic(1, 0, 1, r1, r2), 0);
  EXPECT_EQ(SolveQuadratic(0, 0, 1, r1, r2), 0);
}

TEST(Dte, QuadParameters) {
  const CVect3D p0(0, 0, 0), p1(1, 0, 0), p2(1, 1, 0), p3(0, 1, 0);
  double u, v;
  // The quad is handled as two triangles split by the P1-P3 diagonal; here u + v = 0.75 is on the
  // P0 side, while 0.75 + 0.875 is past the diagonal.
  QuadParameters(p0, p1, p2, p3, CVect3D(0.25, 0.5, 0), u, v);
  EXPECT_DOUBLE_EQ(u, 0.25);
  EXPECT_DOUBLE_EQ(v, 0.5);
  QuadParameters(p0, p1, p2, p3, CVect3D(0.75, 0.875, 0), u, v);  // the P2 side of the diagonal
  EXPECT_DOUBLE_EQ(u, 0.75);
  EXPECT_DOUBLE_EQ(v, 0.875);
  // A quad collapsed to a point gives the middle, 0.5 for both, wherever the query point lies.
  QuadParameters(p0, p0, p0, p0, CVect3D(3, 3, 0), u, v);
  EXPECT_EQ(u, 0.5);
  EXPECT_EQ(v, 0.5);
}

TEST(Dte, PlanesAndLineCrossings) {
  const CPlan3D tri(CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(0, 1, 0));
  EXPECT_EQ(tri.GetNormal(), CVect3D(0, 0, 1));
  EXPECT_EQ(tri.GetD(), 0.0);
  const CVect3D square[4] = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  const CPlan3D newell(square, 4);
  EXPECT_EQ(newell.GetNormal(), CVect3D(0, 0, 1));
  EXPECT_EQ(newell.GetD(), 2.0);
  // The distance is unsigned: the point is 3 below the plane, on the side away from the normal.
  EXPECT_EQ(newell.Distance(CVect3D(5, 5, -1)), 3.0);

  CDte3D up;
  up.Set(CVect3D(0, 0, 0), CVect3D(0, 0, 1));
  int flag = -1;
  EXPECT_EQ(IntersectDte3DPlan3D(newell, up, &flag), 2.0);
  EXPECT_EQ(flag, 0);
  CDte3D across;
  across.Set(CVect3D(0, 0, 5), CVect3D(1, 0, 5));
  EXPECT_EQ(IntersectDte3DPlan3D(newell, across, &flag), 1e20);
  EXPECT_EQ(flag, 1);
  CDte3D inside;
  inside.Set(CVect3D(0, 0, 2), CVect3D(1, 0, 2));
  // A line lying in the plane returns 0 like a crossing at its origin; only the flag, 1 for any
  // parallel line, tells them apart.
  EXPECT_EQ(IntersectDte3DPlan3D(newell, inside, &flag), 0.0);
  EXPECT_EQ(flag, 1);
  EXPECT_DOUBLE_EQ(up.SquaredDistance(CVect3D(3, 4, 9)), 25.0);
}

TEST(Boxes, CubeStatesAndOperations) {
  CCube3D empty;
  empty.SetEmpty();
  const CCube3D unit(0, 0, 0, 1, 1, 1);
  CCube3D u;
  // Union and Intersection return whether the result is empty, not whether they succeeded: false
  // here, with u set to the unit cube.
  EXPECT_FALSE(u.Union(empty, unit));
  EXPECT_EQ(u, unit);
  const CCube3D flat(0, 0, 0, 1, 1, 0);
  // One zero extent makes the cube empty as a volume, though its XY area is still usable.
  EXPECT_TRUE(flat.IsEmpty());
  EXPECT_FALSE(flat.IsEmptyXY());
  EXPECT_TRUE(flat.IsFlatZ());
  // The corners may come in any order; the constructor sorts each axis, so x from 5 and 1 becomes
  // 1 to 5.
  const CCube3D set(5, 0, 3, 1, 2, 3);
  EXPECT_EQ(set.GetMin(), CVect3D(1, 0, 3));
  EXPECT_EQ(set.GetMax(), CVect3D(5, 2, 3));
  CCube3D inter;
  EXPECT_TRUE(inter.Intersection(unit, CCube3D(2, 2, 2, 3, 3, 3)));
  EXPECT_FALSE(inter.Intersection(unit, CCube3D(0.5, 0.5, 0.5, 3, 3, 3)));
  EXPECT_EQ(inter, CCube3D(0.5, 0.5, 0.5, 1, 1, 1));
  EXPECT_TRUE(unit.Contains(CVect3D(1, 0, 0.5)));
  EXPECT_FALSE(unit.Contains(CVect3D(1.01, 0, 0.5)));
  CCube3D inf;
  inf.SetInfinite();
  EXPECT_TRUE(inf.Contains(CVect3D(1e100, -1e100, 0)));
  EXPECT_NE(inf, unit);

  CBoite2D b;
  // The second argument is a half size: the box runs from -1 to 3 on both axes, edges included.
  b.SetAround(CVect2D(1, 1), 2);
  EXPECT_TRUE(b.Contains(CVect2D(3, -1)));
  EXPECT_FALSE(b.Contains(CVect2D(3.1, 0)));
  CBoite3D box;
  box.m_min = CVect3D(0, 0, 5);
  box.m_max = CVect3D(1, 1, 6);
  CBoite2D touching;
  touching.Set(CVect2D(1, 1), CVect2D(2, 2));
  // Only x and y are compared, so the z range 5 to 6 plays no part, and sharing the single corner
  // (1, 1) is enough.
  EXPECT_TRUE(box.OverlapsXY(touching));
  // A negative amount shrinks the box, here to the single point (1.5, 1.5), which lies outside.
  touching.Inflate(CVect2D(-0.5, -0.5));
  EXPECT_FALSE(box.OverlapsXY(touching));
}
