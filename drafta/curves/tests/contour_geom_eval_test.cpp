// Contour evaluation and measurement: points, tangents and normals at contour parameters,
// lengths, parameters at lengths, centroid, mean radii and side means.
#include "contour_geom_fixture.h"
#include "geomclasses/bezierc.h"
#include "geomclasses/bsplinec.h"

using namespace cgeom_test;

TEST(ContourEval, OneLine) {
  CContour c;
  Fill(c, {On(0, 0), On(10, 0)});
  CVect4D p, tip;
  c.GetPointAt(0.25, p);
  ExpectPoint(Cartesian(p), 2.5, 0, 0, 1e-12);
  EXPECT_DOUBLE_EQ(c.GetLength(), 10.0);
  EXPECT_DOUBLE_EQ(c.GetParamAtLength(4.0), 0.4);
  EXPECT_DOUBLE_EQ(c.GetParamAtLength(12.0), 1.0);  // beyond the length: the end
  EXPECT_DOUBLE_EQ(c.GetParamAtLength(0.0), 0.0);
  // The normal has the tangent's length (the derivative), turned +90°.
  c.GetNormalAt(0.0, p, tip);
  ExpectPoint(Cartesian(tip), 0, 10, 0, 1e-12);
  EXPECT_EQ(tip.w, 1.0);
  c.GetTangentAt(0.5, p, tip);
  ExpectPoint(Cartesian(tip), 15, 0, 0, 1e-12);
}

TEST(ContourEval, TwoLinesAndTheSegmentBoundary) {
  CContour c;
  Fill(c, {On(0, 0), On(10, 0), On(10, 10)});
  CVect4D p;
  c.GetPointAt(1.5, p);
  ExpectPoint(Cartesian(p), 10, 5, 0, 1e-12);
  c.GetPointAt(1.0, p);  // the end of the first line
  ExpectPoint(Cartesian(p), 10, 0, 0, 1e-12);
  c.GetPointAt(2.0, p);
  ExpectPoint(Cartesian(p), 10, 10, 0, 1e-12);
  EXPECT_DOUBLE_EQ(c.GetLength(), 20.0);
  EXPECT_DOUBLE_EQ(c.GetParamAtLength(15.0), 1.5);
  EXPECT_DOUBLE_EQ(c.GetParamAtLength(10.0), 1.0);  // reached exactly at a segment's end
  EXPECT_DOUBLE_EQ(c.GetSegmentLength(1), 10.0);
  EXPECT_DOUBLE_EQ(c.GetSegmentParamAtLength(1, 2.5), 1.25);
  EXPECT_DOUBLE_EQ(c.GetSegmentParamAtLength(0, 99.0), 1.0);
  // Parameters outside [0, segments] stay on the contour.
  c.GetPointAt(7.0, p);
  ExpectPoint(Cartesian(p), 10, 10, 0, 1e-12);
  c.GetPointAt(-1.0, p);
  ExpectPoint(Cartesian(p), 0, 0, 0, 1e-12);
}

// A quarter circle of radius r as one rational quadratic: length pi/2 r, every point on the
// circle, half the length at the middle.
TEST(ContourEval, QuarterCircleAsRationalQuadratic) {
  for (double r : {1.0, 0.0125, 250.0}) {
    SCOPED_TRACE(r);
    CContour c;
    QuarterCircle(c, r);
    EXPECT_NEAR(c.GetLength(), kPi / 2 * r, 1e-5 * r);
    for (double u : {0.0, 0.1, 0.5, 0.9, 1.0}) {
      CVect4D p;
      c.GetPointAt(u, p);
      EXPECT_NEAR(Cartesian(p).Norm(), r, 1e-12 * r);
    }
    EXPECT_NEAR(c.GetParamAtLength(kPi / 4 * r), 0.5, 1e-5);
    // The tangent tip of a rational segment is the homogeneous point plus its derivative: at the
    // start the derivative points towards the corner, straight up.
    CVect4D p, tip;
    c.GetTangentAt(0.0, p, tip);
    const CVect4D d = tip - p;
    EXPECT_NEAR(d.x - d.w * r, 0.0, 1e-12 * r);  // cartesian direction of d: (x − w r, y) ∥ +y
    EXPECT_GT(d.y, 0.0);
  }
}

TEST(ContourEval, BSplineSegmentFollowsItsPieces) {
  // One segment of six points after the start: a cubic B-spline of four pieces.
  CContour c;
  Fill(c, {On(0, 0), Off(1, 2), Off(2, -1, 0, 2.0), Off(3, 2), Off(4, -1), Off(5, 1), On(6, 0)});
  ASSERT_EQ(c.GetNbSegments(), 1);
  CVect4D pts[7];
  ASSERT_EQ(c.GetSegment(0, pts), 7);
  std::vector<double> knots = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  CBSplineC ref(3, 0, 7, pts, knots.data());
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    CVect4D a, b;
    c.GetPointAt(t, a);
    ref.Evaluate(4 * t, &b);
    ExpectPoint(Cartesian(a), b.GetPoint3D().x, b.GetPoint3D().y, 0, 1e-12);
  }
  // Lengths add up over the segment and a parameter at half the length lies inside it.
  const double L = c.GetLength();
  EXPECT_NEAR(L, c.GetSegmentLength(0), 1e-15);
  const double half = c.GetParamAtLength(L / 2);
  EXPECT_GT(half, 0.0);
  EXPECT_LT(half, 1.0);
}

TEST(ContourEval, ParameterAtLengthWalksMixedSegments) {
  // Line, quarter arc of radius 1, cubic: the running lengths at the segment ends give the
  // segment numbers, and lengths inside give points whose own length from the start matches.
  CContour c;
  const double w = std::cos(kPi / 4);
  Fill(c, {On(0, 0), On(1, 0), Off(2, 0, 0, w), On(2, 1), Off(2, 2), Off(3, 3), On(4, 3)});
  ASSERT_EQ(c.GetNbSegments(), 3);
  const double l0 = c.GetSegmentLength(0), l1 = c.GetSegmentLength(1), l2 = c.GetSegmentLength(2);
  EXPECT_DOUBLE_EQ(l0, 1.0);
  EXPECT_NEAR(l1, kPi / 2, 1e-5);
  EXPECT_NEAR(c.GetLength(), l0 + l1 + l2, 1e-12);
  EXPECT_NEAR(c.GetParamAtLength(l0 + l1), 2.0, 1e-9);
  EXPECT_NEAR(c.GetParamAtLength(l0 + l1 / 2), 1.5, 1e-5);
  EXPECT_DOUBLE_EQ(c.GetParamAtLength(1e9), 3.0);
}

TEST(ContourEval, CentroidOfAWire) {
  CContour square;
  Fill(square, {On(-1, -1), On(1, -1), On(1, 1), On(-1, 1), On(-1, -1)}, true);
  CVect3D g(9, 9, 9);
  square.GetCentroid(g);
  ExpectPoint(g, 0, 0, 0, 1e-15);

  // An L of a long and a short line: the length-weighted mean of the midpoints.
  CContour ell;
  Fill(ell, {On(0, 0), On(4, 0), On(4, 2)});
  ell.GetCentroid(g);
  ExpectPoint(g, (4 * 2 + 2 * 4) / 6.0, (4 * 0 + 2 * 1) / 6.0, 0, 1e-15);

  CContour dot;
  Fill(dot, {On(3, 3), On(3, 3)});
  dot.GetCentroid(g);
  ExpectPoint(g, 0, 0, 0, 0);
  CContour empty;
  empty.GetCentroid(g);
  ExpectPoint(g, 0, 0, 0, 0);
}

TEST(ContourEval, MeanRadiiOfARectangle) {
  CContour c;
  Fill(c, {On(-2, -1), On(2, -1), On(2, 1), On(-2, 1), On(-2, -1)}, true);
  c.RefreshBox();
  const CVect3D centre;
  EXPECT_DOUBLE_EQ(c.GetMeanRadius(centre), std::sqrt(5.0));
  double rx = 0, ry = 0;
  c.GetMeanRadii(centre, rx, ry);  // width / height = 2: y distances doubled
  EXPECT_DOUBLE_EQ(rx, std::sqrt(8.0));
  EXPECT_DOUBLE_EQ(ry, std::sqrt(8.0) / 2);
  // Off-curve points do not count.
  CContour arc;
  QuarterCircle(arc, 3.0);
  EXPECT_DOUBLE_EQ(arc.GetMeanRadius(centre), 3.0);
}

TEST(ContourEval, SideMeans) {
  // A rectangle with a point in the middle of each side, seen from its centroid: each side's
  // mean, the corners counting for both of their sides.
  CContour c;
  Fill(c, {On(-2, -1), On(0, -1), On(2, -1), On(2, 0), On(2, 1), On(0, 1), On(-2, 1), On(-2, 0), On(-2, -1)}, true);
  c.RefreshBox();
  CVect3D g;
  c.GetCentroid(g);
  double right, top, left, bottom;
  c.GetSideMeans(g, right, top, left, bottom);
  EXPECT_DOUBLE_EQ(right, 2.0);
  EXPECT_DOUBLE_EQ(top, 1.0);
  EXPECT_DOUBLE_EQ(left, -2.0);
  EXPECT_DOUBLE_EQ(bottom, -1.0);

  // A wide stored box whose right and left sectors hold no point: the box's values, as opposite
  // corners (right = min x, top = min y, left = max x, bottom = max y).
  CContour d;
  Fill(d, {On(-1, -1), On(1, -1), On(1, 1), On(-1, 1), On(-1, -1)}, true);
  *d.GetBoxPtr() = CCube3D(-10, -1, 0, 10, 1, 0);
  d.GetSideMeans(CVect3D(), right, top, left, bottom);
  EXPECT_EQ(right, -10.0);
  EXPECT_EQ(top, -1.0);
  EXPECT_EQ(left, 10.0);
  EXPECT_EQ(bottom, 1.0);
}

TEST(ContourEval, ContoursWithoutSegments) {
  CContour one;
  Fill(one, {On(1, 2, 3)});
  CVect4D p, tip;
  one.GetPointAt(0.5, p);
  ExpectPoint(Cartesian(p), 1, 2, 3, 0);
  one.GetNormalAt(0.5, p, tip);
  ExpectPoint(Cartesian(tip), 1, 2, 3, 0);
  EXPECT_EQ(one.GetLength(), 0.0);
  EXPECT_EQ(one.GetParamAtLength(1.0), 0.0);
  EXPECT_EQ(one.GetSegmentLength(0), 0.0);
  // Off-curve points after the last on-curve point belong to no segment.
  CContour tail;
  Fill(tail, {On(0, 0), On(1, 0), Off(5, 5)});
  EXPECT_EQ(tail.GetLength(), 1.0);
  CContour empty;
  empty.GetPointAt(0.0, p);
  EXPECT_EQ(p.w, 1.0);
  EXPECT_EQ(empty.GetMeanRadius(CVect3D()), 0.0);
}
