/*
 * Checks the planar polygon: inside tests, segment crossings and bounding boxes, mostly on a unit
 * square. Points exactly on an edge have a fixed answer, crossings come back with their parameter
 * along the segment, and setting new points replaces the old ones.
 */
#include "geomclasses/poly2d.h"

#include <gtest/gtest.h>

namespace {
void UnitSquare(CPoly2D& p) {
  const CVect2D v[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  p.SetPoints(4, v);
}
}  // namespace

TEST(Poly2D, InsideByQuadrantWinding) {
  CPoly2D sq;
  UnitSquare(sq);
  // The edge cases form a half-open rule: left and bottom edges belong to the square, right and
  // top edges do not. Two squares sharing an edge thus do not both claim a point on it.
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{0.5, 0.5, true}, {1.5, 0.5, false}, {0.5, 1.5, false}, {-0.5, -0.5, false},
               {0.0, 0.5, true},   // on the left edge: vertices there count as left of the point
               {1.0, 0.5, false},  // on the right edge
               {0.5, 0.0, true},   // on the bottom edge
               {0.5, 1.0, false}};
  for (const Case& c : cases) EXPECT_EQ(sq.IsInside(CVect2D(c.x, c.y)), c.inside) << c.x << "," << c.y;
  // Clockwise order and a concave shape with diagonal steps.
  const CVect2D l[] = {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}};
  CPoly2D ell;
  ell.SetPoints(6, l);
  EXPECT_TRUE(ell.IsInside(CVect2D(0.5, 2.5)));
  EXPECT_TRUE(ell.IsInside(CVect2D(2.5, 0.5)));
  // The point (2, 2) lies within the bounding box but in the notch of the L.
  EXPECT_FALSE(ell.IsInside(CVect2D(2, 2)));
  // Seen from (3, 1) or (1, 3), the edge from (0, 0) to (4, 4) jumps between opposite quadrants.
  // Quadrants alone cannot tell which way it passes, so the side of the point decides.
  const CVect2D tri[] = {{0, 0}, {4, 4}, {4, 0}};
  CPoly2D t;
  t.SetPoints(3, tri);
  EXPECT_TRUE(t.IsInside(CVect2D(3, 1)));
  EXPECT_FALSE(t.IsInside(CVect2D(1, 3)));
}

TEST(Poly2D, SegmentCrossingsSortedAlongTheSegment) {
  CPoly2D sq;
  UnitSquare(sq);
  PolyCrossing out[4];
  int found = -1;
  ASSERT_TRUE(sq.IntersectSegment(CVect2D(-1, 0.5), CVect2D(2, 0.5), 4, &found, out));
  ASSERT_EQ(found, 2);
  EXPECT_DOUBLE_EQ(out[0].t, 1.0 / 3);
  EXPECT_DOUBLE_EQ(out[1].t, 2.0 / 3);
  EXPECT_DOUBLE_EQ(out[0].point.x, 0.0);
  EXPECT_DOUBLE_EQ(out[1].point.x, 1.0);
  EXPECT_DOUBLE_EQ(out[1].point.y, 0.5);
  // With room for one crossing the search keeps the first it meets, not the nearest. The edge x =
  // 1 precedes x = 0 in vertex order, giving t = 2/3.
  ASSERT_TRUE(sq.IntersectSegment(CVect2D(-1, 0.5), CVect2D(2, 0.5), 1, &found, out));
  ASSERT_EQ(found, 1);
  EXPECT_DOUBLE_EQ(out[0].t, 2.0 / 3);  // the first met in edge order
  // Reset to a marker value to show that a miss leaves the count unwritten.
  found = -1;
  EXPECT_FALSE(sq.IntersectSegment(CVect2D(2, 2), CVect2D(3, 3), 4, &found, out));
  EXPECT_EQ(found, -1);
}

TEST(Poly2D, BoxesAndEmptyPolygons) {
  CPoly2D empty;
  double x0, y0, x1, y1;
  EXPECT_EQ(empty.GetBox(&x0, &y0, &x1, &y1), 0);
  EXPECT_EQ(x0, 1e30);
  EXPECT_EQ(y0, 1e30);
  EXPECT_EQ(x1, -1e30);
  EXPECT_EQ(y1, -1e30);
  EXPECT_FALSE(empty.IsInside(CVect2D(0, 0)));
  CPoly2D sq;
  UnitSquare(sq);
  EXPECT_EQ(sq.GetBox(&x0, &y0, &x1, &y1), 4);
  EXPECT_EQ(x1, 1.0);
  const CVect2D two[] = {{5, 5}, {6, 7}};
  sq.SetPoints(2, two);  // replaces the vertices
  sq.GetBox(&x0, &y0, &x1, &y1);
  // A minimum of 0 here would mean the square's vertices had survived.
  EXPECT_EQ(x0, 5.0);
  EXPECT_EQ(y1, 7.0);
}
