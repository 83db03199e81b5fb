// Splitting a segment at a parameter keeps the curve: lines, rational quadratics (exact arcs),
// cubic Beziers (rational too) and cubic B-spline segments.
#include "contour_geom_fixture.h"

using namespace cgeom_test;

namespace {

// Points of a contour at n + 1 parameters spread over [from, to].
std::vector<CVect3D> Sample(const CContour& c, double from, double to, int n) {
  std::vector<CVect3D> out;
  for (int i = 0; i <= n; ++i) {
    CVect4D p;
    c.GetPointAt(from + (to - from) * i / n, p);
    out.push_back(Cartesian(p));
  }
  return out;
}

void ExpectSameCurve(const std::vector<CVect3D>& a, const std::vector<CVect3D>& b, double tol) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ExpectPoint(a[i], b[i].x, b[i].y, b[i].z, tol);
}

}  // namespace

TEST(ContourSplit, LineGetsAnInterpolatedNode) {
  CContour c;
  Fill(c, {On(0, 0), On(10, 0)});
  CPtCtr4D* made = nullptr;
  ASSERT_EQ(c.SplitSegment(0.3, &made), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(c.IndexOf(made), 1);
  EXPECT_EQ(made->GetFlags(), 3);
  ExpectPoint(made->GetPoint3D(), 3, 0, 0, 1e-15);
  EXPECT_EQ(c.GetNbSegments(), 2);
  EXPECT_EQ(c.GetFlags(), 1);  // dirty
}

TEST(ContourSplit, QuarterCircleHalvesAreExactArcs) {
  CContour c;
  QuarterCircle(c, 1.0);
  CPtCtr4D* m = nullptr;
  ASSERT_EQ(c.SplitSegment(0.5, &m), 1);
  const std::vector<Pt> e = Elements(c);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(m, c.GetPointArray().GetAt(2));
  EXPECT_EQ(m->GetFlags(), 3);
  EXPECT_EQ(m->w, 1.0);
  ExpectPoint(m->GetPoint3D(), std::sqrt(0.5), std::sqrt(0.5), 0, 1e-15);
  const double c225 = std::cos(kPi / 8);
  EXPECT_NEAR(e[1].w, c225, 1e-15);
  EXPECT_NEAR(e[3].w, c225, 1e-15);
  EXPECT_EQ(e[1].flags, 0);
  EXPECT_EQ(e[3].flags, 0);
  // Every point of both halves is on the circle.
  for (const CVect3D& p : Sample(c, 0.0, 2.0, 40)) EXPECT_NEAR(p.Norm(), 1.0, 1e-14);
  EXPECT_NEAR(c.GetLength(), kPi / 2, 1e-5);
}

TEST(ContourSplit, RationalCubicHalvesReproduceTheCurve) {
  CContour c;
  Fill(c, {On(0, 0), Off(1, 3, 0, 0.5), Off(3, 3, 1, 2.0), On(4, 0)});
  const std::vector<CVect3D> before = Sample(c, 0.0, 0.3, 12), after = Sample(c, 0.3, 1.0, 12);
  CPtCtr4D* s = nullptr;
  ASSERT_EQ(c.SplitSegment(0.3, &s), 1);
  ASSERT_EQ(c.GetPointArray().GetSize(), 7);
  EXPECT_EQ(c.IndexOf(s), 3);
  ExpectSameCurve(Sample(c, 0.0, 1.0, 12), before, 1e-13);
  ExpectSameCurve(Sample(c, 1.0, 2.0, 12), after, 1e-13);
}

TEST(ContourSplit, CubicAtTheMiddleIsDeCasteljau) {
  CContour c;
  Fill(c, {On(0, 0), Off(0, 4), Off(4, 4), On(4, 0)});
  ASSERT_EQ(c.SplitSegment(0.5, nullptr), 1);
  const std::vector<Pt> e = Elements(c);
  const double expected[7][2] = {{0, 0}, {0, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 2}, {4, 0}};
  ASSERT_EQ(e.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_DOUBLE_EQ(e[i].x, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(e[i].y, expected[i][1]) << i;
  }
  EXPECT_EQ(e[3].flags, 3);
  EXPECT_EQ(e[2].flags, 0);
}

TEST(ContourSplit, EndOfASegmentIsNotTheStartOfTheNext) {
  CContour c;
  Fill(c, {On(0, 0), On(10, 0), On(10, 10)});
  CPtCtr4D* n = nullptr;
  ASSERT_EQ(c.SplitSegment(1.0, &n), 1);
  EXPECT_EQ(c.IndexOf(n), 1);  // inside segment 0, on its end point
  ExpectPoint(n->GetPoint3D(), 10, 0, 0, 0);
  EXPECT_EQ(c.GetNbSegments(), 3);
}

TEST(ContourSplit, BSplineSegmentGetsATripleKnot) {
  // Six points after the start: four spans; t = 0.6 lies in span 2 (0.5 to 0.75).
  CContour c;
  Fill(c, {On(0, 0), Off(1, 2), Off(2, -1), Off(3, 3), Off(4, -2), Off(5, 1), On(6, 0)});
  CVect4D old;
  c.GetPointAt(0.6, old);
  CPtCtr4D* s = nullptr;
  ASSERT_EQ(c.SplitSegment(0.6, &s), 1);
  EXPECT_EQ(c.GetPointArray().GetSize(), 10);  // three more points
  EXPECT_EQ(c.IndexOf(s), 5);                  // f + j + 2 with f = 1, j = 2
  EXPECT_EQ(s->GetFlags(), 3);
  ExpectPoint(s->GetPoint3D(), Cartesian(old).x, Cartesian(old).y, 0, 1e-13);  // on the old curve
  EXPECT_EQ(c.GetNbSegments(), 2);
  // The old third and fourth points (array 3 and 4) are gone, the new neighbours off-curve.
  for (int i : {3, 4, 6, 7}) EXPECT_FALSE(c.GetPointArray().GetAt(i)->IsOnCurve()) << i;
}

TEST(ContourSplit, ClosedContourAndRefusals) {
  CContour c;
  Fill(c, {On(0, 0), On(10, 0), On(10, 10), On(0, 0)}, true);
  ASSERT_EQ(c.GetNbSegments(), 3);
  CPtCtr4D* n = nullptr;
  ASSERT_EQ(c.SplitSegment(0.5, &n), 1);  // segment 0 starts at the start point, stored last
  EXPECT_EQ(c.IndexOf(n), 0);
  ExpectPoint(n->GetPoint3D(), 5, 0, 0, 1e-15);

  CContour d;
  Fill(d, {On(0, 0), On(10, 0)});
  d.SetFlags(0);
  EXPECT_EQ(d.SplitSegment(3.5, &n), 0);  // no segment 3
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(d.SplitSegment(-0.5, &n), 0);
  EXPECT_EQ(d.GetPointArray().GetSize(), 2);
  EXPECT_EQ(d.GetFlags(), 0);
  CContour empty;
  EXPECT_EQ(empty.SplitSegment(0.0, &n), 0);
}
