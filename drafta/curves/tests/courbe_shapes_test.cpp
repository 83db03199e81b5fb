// Shape builders: node order and flags of each figure, rounded corners and circles as rational
// quadratic arcs, polygons and stars, arrows and splines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "tests/courbe_testutil.h"

using namespace curve_test;

namespace {

constexpr double kPi = std::numbers::pi;
const double kW = std::cos(kPi / 4);

// Every point of every segment of the contour lies at distance r from (cx, cy): sampled at
// the middle and the quarters of each segment.
void ExpectOnCircle(const CContour& c, double cx, double cy, double r) {
  for (int s = 0; s < c.GetNbSegments(); ++s)
    for (double t : {0.25, 0.5, 0.75}) {
      CVect4D p;
      c.GetPointAt(s + t, p);
      EXPECT_NEAR(std::hypot(p.GetX() - cx, p.GetY() - cy), r, 1e-12) << s << " " << t;
    }
}

int OnCurveCount(const std::vector<Node>& nodes) {
  int n = 0;
  for (const Node& p : nodes) n += p.flags & 1;
  return n;
}

}  // namespace

TEST(CurveShapes, LineRectangleAndPolyline) {
  CCourbe c;
  c.AddLine(0, 0, 3, 4, 1);
  c.AddRectangle(0, 0, 2, 1, 0);
  ExpectNodes(Nodes(c, 0), {{0, 0, 1, 1, 13}, {3, 4, 1, 1, 13}});
  EXPECT_FALSE(c.GetContour(0)->IsClosed());
  // Along y first; the start point (0, 0) is kept last by the closed contour.
  ExpectNodes(Nodes(c, 1), {{0, 1, 0, 1, 13}, {2, 1, 0, 1, 13}, {2, 0, 0, 1, 13}, {0, 0, 0, 1, 13}});
  EXPECT_TRUE(c.GetContour(1)->IsClosed());

  const CVect3D one[1] = {CVect3D(1, 1, 1)};
  c.AddPolyline(one, 1);
  EXPECT_EQ(c.GetChildCount(), 2);
  const CVect3D open[3] = {CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(1, 1, 0)};
  c.AddPolyline(open, 3);
  EXPECT_FALSE(c.GetContour(2)->IsClosed());
  const CVect3D loop[4] = {CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(1, 1, 0), CVect3D(0, 0, 0)};
  c.AddPolyline(loop, 4);
  EXPECT_TRUE(c.GetContour(3)->IsClosed());
  EXPECT_EQ(c.GetContour(3)->GetNbPoints(), 4);
}

TEST(CurveShapes, RoundedRectangles) {
  CCourbe plain, tooLarge;
  plain.AddRectangle(0, 0, 1, 2, 0);
  tooLarge.AddRoundedRectangle(0, 0, 1, 2, 0.6, 0);
  ExpectNodes(Nodes(tooLarge, 0), Nodes(plain, 0));

  CCourbe meeting;  // the two sides along x have length 0, the corner arcs meet
  meeting.AddRoundedRectangle(0, 0, 1, 2, 0.5, 0);
  EXPECT_EQ(OnCurveCount(Nodes(meeting, 0)), 8);

  CCourbe concave;
  concave.AddRoundedRectangle(0, 0, 1, 1, -0.1, 0);
  ExpectNodes(Nodes(concave, 0), {{0, 0.9, 0, 1, 15},
                                  {0.1, 0.9, 0, kW, 12},
                                  {0.1, 1, 0, 1, 15},
                                  {0.9, 1, 0, 1, 15},
                                  {0.9, 0.9, 0, kW, 12},
                                  {1, 0.9, 0, 1, 15},
                                  {1, 0.1, 0, 1, 15},
                                  {0.9, 0.1, 0, kW, 12},
                                  {0.9, 0, 0, 1, 15},
                                  {0.1, 0, 0, 1, 15},
                                  {0.1, 0.1, 0, kW, 12},
                                  {0, 0.1, 0, 1, 15}});
  // The first corner bulges inwards: a quarter circle of radius 0.1 about the corner (0, 1).
  CVect4D p;
  concave.GetContour(0)->GetPointAt(1.5, p);
  EXPECT_NEAR(std::hypot(p.GetX() - 0, p.GetY() - 1), 0.1, 1e-12);

  CCourbe high;
  high.AddRoundedRectangle(4, 3, 0, 0, 1, 2);  // corners given the other way round
  for (const Node& n : Nodes(high, 0)) EXPECT_NEAR(n.z, 2.0, 1e-15);
  // The convex arcs are quarter circles about the points one radius inside the corners.
  const CContour& hc = *high.GetContour(0);
  for (int s : {1, 3, 5, 7}) {
    CVect4D a, b;
    hc.GetPointAt(s + 0.0, a);
    hc.GetPointAt(s + 0.5, b);
    const double cx = a.GetX() < 2 ? 1 : 3, cy = b.GetY() < 1.5 ? 1 : 2;
    EXPECT_NEAR(std::hypot(b.GetX() - cx, b.GetY() - cy), 1.0, 1e-12) << s;
  }
}

TEST(CurveShapes, ChamferedRectangleIgnoresTheSignOfTheSize) {
  CCourbe a, b;
  a.AddChamferedRectangle(0, 0, 2, 1, -0.1, 0);
  b.AddChamferedRectangle(0, 0, 2, 1, 0.1, 0);
  ExpectNodes(Nodes(a, 0), Nodes(b, 0));
  ExpectNodes(Nodes(a, 0), {{0, 0.9, 0, 1, 13},
                            {0.1, 1, 0, 1, 13},
                            {1.9, 1, 0, 1, 13},
                            {2, 0.9, 0, 1, 13},
                            {2, 0.1, 0, 1, 13},
                            {1.9, 0, 0, 1, 13},
                            {0.1, 0, 0, 1, 13},
                            {0, 0.1, 0, 1, 13}});
}

TEST(CurveShapes, EllipseOfASquareBoxIsACircle) {
  CCourbe c;
  c.AddEllipse(-1, 1, 3, 5, 0.5);
  const CContour& e = *c.GetContour(0);
  ExpectNodes(Nodes(e), {{-1, 1, 0.5, kW, 12},
                         {-1, 3, 0.5, 1, 15},
                         {-1, 5, 0.5, kW, 12},
                         {1, 5, 0.5, 1, 15},
                         {3, 5, 0.5, kW, 12},
                         {3, 3, 0.5, 1, 15},
                         {3, 1, 0.5, kW, 12},
                         {1, 1, 0.5, 1, 15}});
  ExpectOnCircle(e, 1, 3, 2);
}

TEST(CurveShapes, CircleDirectionFollowsTheStartQuadrant) {
  struct Case {
    double angle;
    int orientation;  // 1 counter-clockwise, 2 clockwise
  };
  for (const Case& k : {Case{kPi / 4, 2}, Case{3 * kPi / 4, 1}, Case{0, 2}, Case{-kPi / 4, 1}}) {
    SCOPED_TRACE(k.angle);
    CCourbe c;
    const double px = 1 + 2 * std::cos(k.angle), py = 2 + 2 * std::sin(k.angle);
    c.AddCircle(1, 2, px, py, 0);
    CContour& circle = *c.GetContour(0);
    ASSERT_TRUE(circle.IsClosed());
    ASSERT_EQ(circle.GetNbSegments(), 3);
    for (const Node& n : Nodes(circle)) {
      if (!(n.flags & 1)) {
        EXPECT_NEAR(n.w, 0.5, 1e-12);  // cos of half of 120 degrees
      }
    }
    ExpectOnCircle(circle, 1, 2, 2);
    c.RefreshBox();
    EXPECT_EQ(circle.GetOrientation(), k.orientation);
  }
}

TEST(CurveShapes, ArcsByPointAndByAngles) {
  CCourbe byAngles;
  byAngles.AddArcByAngles(0, 0, 1, 1, 0, kPi / 2, 0);  // from (0, 1) counter-clockwise to (1, 0)
  const std::vector<Node> n = Nodes(byAngles, 0);
  ASSERT_EQ(n.size(), 7u);
  ExpectNodes({n[0], n[2], n[4], n[6]}, {{0, 1, 0, 1, 13}, {-1, 0, 0, 1, 15}, {0, -1, 0, 1, 15}, {1, 0, 0, 1, 15}});

  CCourbe byPoint;
  byPoint.AddArc(1, 1, 0, 3, 1, 1, 7, 2);  // clockwise from (3, 1) to the ray towards (1, 7)
  const std::vector<Node> m = Nodes(byPoint, 0);
  ASSERT_EQ(m.size(), 7u);  // three quarters clockwise
  ExpectNodes({m[0], m[6]}, {{3, 1, 2, 1, 13}, {1, 3, 2, 1, 15}});
  EXPECT_FALSE(byPoint.GetContour(0)->IsClosed());
}

TEST(CurveShapes, PolygonAndStarVertices) {
  CCourbe six, minusSix;
  six.AddPolygon(0, 0, 2, 0, 6, 1);
  minusSix.AddPolygon(0, 0, 2, 0, -6, 1);
  const std::vector<Node> h = Nodes(six, 0);
  ExpectNodes(Nodes(minusSix, 0), h);
  ASSERT_EQ(h.size(), 6u);
  // The start (2, 0) lies where sin * cos = 0: clockwise, k = 5 down to 1.
  for (int i = 0; i < 5; ++i) {
    const double t = 2 * kPi * (5 - i) / 6;
    ExpectNodes({h[i]}, {{2 * std::cos(t), 2 * std::sin(t), 1, 1, 13}});
  }
  ExpectNodes({h[5]}, {{2, 0, 1, 1, 13}});

  CCourbe star;  // five points, vertices at radius 1 from (0, 1) on, inner vertices at 0.5
  star.AddStar(0, 0, 0.5, 0, 1, 5, 0);
  const std::vector<Node> s = Nodes(star, 0);
  ASSERT_EQ(s.size(), 10u);
  const double t0 = kPi / 2;
  const double expected[9][2] = {{0.5, t0 + 9 * kPi / 5}, {1, t0 + 8 * kPi / 5}, {0.5, t0 + 7 * kPi / 5},
                                 {1, t0 + 6 * kPi / 5},   {0.5, t0 + kPi},       {1, t0 + 4 * kPi / 5},
                                 {0.5, t0 + 3 * kPi / 5}, {1, t0 + 2 * kPi / 5}, {0.5, t0 + kPi / 5}};
  for (int i = 0; i < 9; ++i) {
    const double r = expected[i][0], t = expected[i][1];
    ExpectNodes({s[i]}, {{r * std::cos(t), r * std::sin(t), 0, 1, 13}});
  }

  CCourbe ccwStar;  // a start in the second quadrant runs counter-clockwise
  ccwStar.AddStar(0, 0, 0.5, -1, 1, 4, 0);
  const std::vector<Node> q = Nodes(ccwStar, 0);
  ASSERT_EQ(q.size(), 8u);
  const double r0 = std::sqrt(2.0), a0 = 3 * kPi / 4;
  ExpectNodes({q[0], q[1], q[6]}, {{0.5 * std::cos(a0 + kPi / 4), 0.5 * std::sin(a0 + kPi / 4), 0, 1, 13},
                                   {r0 * std::cos(a0 + kPi / 2), r0 * std::sin(a0 + kPi / 2), 0, 1, 13},
                                   {0.5 * std::cos(a0 + 7 * kPi / 4), 0.5 * std::sin(a0 + 7 * kPi / 4), 0, 1, 13}});
}

TEST(CurveShapes, Arrows) {
  CCourbe outline;
  outline.AddArrow(0, 0, 1, 0, 10, 2, 12, 3, 1, 0);  // a head longer than the arrow: both 2.5
  ExpectNodes(Nodes(outline, 0), {{7.5, 0.5, 1, 1, 13},
                                  {7.5, 1, 1, 1, 13},
                                  {10, 0, 1, 1, 13},
                                  {7.5, -1, 1, 1, 13},
                                  {7.5, -0.5, 1, 1, 13},
                                  {0, -0.5, 1, 1, 13},
                                  {0, 0.5, 1, 1, 13}},
              1e-12);

  CCourbe swept;  // neck longer than the head: barbs swept back, pointing at 90 degrees
  swept.AddArrow(1, 1, 0, kPi / 2, 4, 2, 1, 2, 0.5, 0x100);  // only the low byte marks a filar arrow
  ExpectNodes(Nodes(swept, 0), {{0.75, 3, 0, 1, 13},
                                {0, 4, 0, 1, 13},
                                {1, 5, 0, 1, 13},
                                {2, 4, 0, 1, 13},
                                {1.25, 3, 0, 1, 13},
                                {1.25, 1, 0, 1, 13},
                                {0.75, 1, 0, 1, 13}},
              1e-12);

  CCourbe filar;
  filar.AddArrow(0, 0, 0, 0, 10, 2, 3, 3, 1, 1);
  ASSERT_EQ(filar.GetChildCount(), 2);
  ExpectNodes(Nodes(filar, 0), {{0, 0, 0, 1, 13}, {10, 0, 0, 1, 13}});
  ExpectNodes(Nodes(filar, 1), {{7, 1, 0, 1, 13}, {10, 0, 0, 1, 13}, {7, -1, 0, 1, 13}}, 1e-12);
}

TEST(CurveShapes, SplinesThroughPoints) {
  const CVect3D p[4] = {CVect3D(0, 0, 0), CVect3D(1, 1, 0), CVect3D(2, 0, 0), CVect3D(3, 1, 0)};
  CCourbe c;
  c.AddSpline(4, p);  // a new curve starts a contour at the first point
  const std::vector<Node> n = Nodes(c, 0);
  ASSERT_EQ(n.size(), 6u);
  ExpectNodes({n[0], n[5]}, {{0, 0, 0, 1, 13}, {3, 1, 0, 1, 13}});
  for (int i = 1; i < 5; ++i) EXPECT_EQ(n[i].flags, 12) << i;
  EXPECT_EQ(c.GetContour(0)->GetNbSegments(), 1);  // one B-spline segment

  // Prescribed ends, appended to the current contour, which ends at the first point.
  const CVect3D q[4] = {CVect3D(3, 1, 0), CVect3D(4, 0, 0), CVect3D(5, 1, 0), CVect3D(6, 0, 0)};
  const CVect3D second(3, 2, 0), lastButOne(6, 1, 0);
  c.AddSplineWithTangents(4, q, &second, &lastButOne);
  const std::vector<Node> m = Nodes(c, 0);
  ASSERT_EQ(m.size(), 11u);
  ExpectNodes({m[6], m[9], m[10]}, {{3, 2, 0, 1, 12}, {6, 1, 0, 1, 12}, {6, 0, 0, 1, 13}});
}
