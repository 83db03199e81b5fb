/*
 * Checks CInterpSplineC through the control polygon it returns. Three of the tests pass that
 * polygon to Junctions, with knots that CentripetalKnots derives from the input points, and the
 * rebuilt junctions must land on the inner input points. This works only while the class and
 * CentripetalKnots space their knots alike, so a change of spacing in one has to be matched in the
 * other. The other tests compare polygons, Bezier points, knots and split cubics directly with
 * expected values.
 */
#include "relief/interpsplinec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Compares the raw components, w included, without dividing by w. A tolerance of 0.0 demands equal
// values and is used where a point should be handed through rather than computed.
void ExpectNear(const CVect4D& a, const CVect4D& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
  EXPECT_NEAR(a.w, b.w, tol);
}

// The junction points of the C2 cubic spline of a B-spline polygon R (R[0] and R[n + 1] the end
// points, R[1] ... R[n] the de Boor points d0 ... dL) with knots K: the point of the curve at each
// inner knot, from the Bezier points of the two legs around it.
std::vector<CVect3D> Junctions(const CVect4D* R, const std::vector<double>& K) {
  // K holds one knot per input point, so L is the number of intervals and R must hold L + 3
  // points.
  const int L = static_cast<int>(K.size()) - 1;
  // Intervals outside the knots count as zero length. In the first leg a is then 0 and legLeft[0]
  // falls on d0; in the last leg c is 0 and legRight[L - 1] falls on dL.
  auto delta = [&](int i) { return (i < 0 || i >= L) ? 0.0 : K[i + 1] - K[i]; };
  auto d = [&](int j) { return R[j + 1].GetPoint3D(); };
  std::vector<CVect3D> legLeft(L), legRight(L);
  for (int j = 0; j < L; ++j) {
    // The two inner Bezier points cut the leg from d(j) to d(j + 1) in the ratio a : b : c. With
    // intervals 1 and 2, leg 0 has a = 0, b = 1, c = 2, so legRight[0] = (2 d0 + d1) / 3.
    const double a = delta(j - 1), b = delta(j), c = delta(j + 1), s = a + b + c;
    legLeft[j] = (d(j) * (b + c) + d(j + 1) * a) / s;
    legRight[j] = (d(j) * c + d(j + 1) * (a + b)) / s;
  }
  std::vector<CVect3D> out;
  // The weights are crossed: each side is weighted by the interval of the other, so the junction
  // lies nearer the side with the shorter interval. For intervals 1 and 2 it is (2 legRight[0] +
  // legLeft[1]) / 3.
  for (int i = 1; i < L; ++i)
    out.push_back((legRight[i - 1] * delta(i) + legLeft[i] * delta(i - 1)) / (delta(i - 1) + delta(i)));
  return out;
}

// Each knot step is the square root of the chord length. Neighbouring points must differ, since
// zero steps can make the divisors in Junctions zero.
std::vector<double> CentripetalKnots(const std::vector<CVect3D>& P) {
  std::vector<double> K{0.0};
  for (size_t i = 1; i < P.size(); ++i) K.push_back(K.back() + std::sqrt(Distance3D(P[i], P[i - 1])));
  return K;
}

}  // namespace

// The inner points lie at one and two thirds of the segment: a third of (3, 6, 9) is (1, 2, 3).
TEST(InterpSplineC, TwoPointsGiveAStraightSegment) {
  const CVect3D p[2] = {CVect3D(0, 0, 0), CVect3D(3, 6, 9)};
  CInterpSplineC s;
  s.Interpolate(2, p);
  ASSERT_EQ(s.GetCount(), 4);
  const CVect4D* r = s.GetPoints();
  ExpectNear(r[0], CVect4D(0, 0, 0, 1));
  ExpectNear(r[1], CVect4D(1, 2, 3, 1));
  ExpectNear(r[2], CVect4D(2, 4, 6, 1));
  ExpectNear(r[3], CVect4D(3, 6, 9, 1));
}

TEST(InterpSplineC, ThreePointsUseTheParabolaThroughThem) {
  // Intervals of lengths 1 and 4: square-root knots 0, 1, 3; alpha = 2/3, beta = 1/3.
  const std::vector<CVect3D> P = {CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(1, 4, 0)};
  CInterpSplineC s;
  s.Interpolate(3, P.data());
  ASSERT_EQ(s.GetCount(), 5);
  const CVect4D* r = s.GetPoints();
  const double a = 2.0 / 3.0, b = 1.0 / 3.0;
  // Solves P1 = a² P0 + 2ab M + b² P2 for M, the middle control point of the parabola that reaches
  // P1 at parameter b = 1/3. Here M = (2, -1, 0).
  const CVect3D M = (P[1] - P[0] * (a * a) - P[2] * (b * b)) / (2 * a * b);
  // Splitting the parabola at b gives its first piece the control point P0 a + M b = (2/3, -1/3,
  // 0). Raising that piece to a cubic puts the second point at two thirds of the way from P0 to
  // it, (4/9, -2/9, 0).
  const CVect3D second = (P[0] * a + M * b) * (2.0 / 3.0) + P[0] / 3.0;
  const CVect3D lastButOne = (M * a + P[2] * b) * (2.0 / 3.0) + P[2] / 3.0;
  ExpectNear(r[1], CVect4D(second));
  ExpectNear(r[3], CVect4D(lastButOne));
  // r[2] is not compared by itself; the junction depends on it and so checks it together with r[1]
  // and r[3].
  const std::vector<CVect3D> j = Junctions(r, CentripetalKnots(P));
  ASSERT_EQ(j.size(), 1u);
  EXPECT_NEAR(Distance3D(j[0], P[1]), 0.0, 1e-12);
}

TEST(InterpSplineC, TheCurvePassesThroughEveryPointWithWeightOne) {
  // z takes part in the distances: the last two points differ only in z.
  const std::vector<CVect3D> P = {CVect3D(0, 0, 0),   CVect3D(2, 1, 0),   CVect3D(3, 5, 1), CVect3D(7, 4, 1),
                                  CVect3D(8, -2, 0),  CVect3D(12, 0, 3),  CVect3D(12, 0, 5)};
  CInterpSplineC s;
  s.Interpolate(static_cast<int>(P.size()), P.data());
  ASSERT_EQ(s.GetCount(), static_cast<int>(P.size()) + 2);
  const CVect4D* r = s.GetPoints();
  // Junctions blends plain 3D points and ignores weights, so its result describes the curve only
  // if the weights are equal.
  for (int i = 0; i < s.GetCount(); ++i) EXPECT_NEAR(r[i].w, 1.0, 1e-12) << i;
  ExpectNear(r[0], CVect4D(P.front()));
  ExpectNear(r[s.GetCount() - 1], CVect4D(P.back()));
  const std::vector<CVect3D> j = Junctions(r, CentripetalKnots(P));
  ASSERT_EQ(j.size(), P.size() - 2);
  for (size_t i = 0; i < j.size(); ++i) EXPECT_NEAR(Distance3D(j[i], P[i + 1]), 0.0, 1e-10) << i;
}

// Null end points must give exactly the polygon of Interpolate. Given ones must appear unchanged
// beside the first and last points, while the curve still passes through the inner points.
TEST(InterpSplineC, GivenEndPointsReplaceTheBesselPoints) {
  const std::vector<CVect3D> P = {CVect3D(0, 0, 0), CVect3D(1, 1, 0), CVect3D(2, 0, 0), CVect3D(3, 1, 0),
                                  CVect3D(4, 0, 0)};
  CInterpSplineC plain, none, ends;
  plain.Interpolate(5, P.data());
  none.InterpolateWithEnds(5, P.data(), nullptr, nullptr);
  ASSERT_EQ(none.GetCount(), plain.GetCount());
  for (int i = 0; i < plain.GetCount(); ++i) ExpectNear(none.GetPoints()[i], plain.GetPoints()[i], 0.0);

  const CVect3D second(0.5, 0, 0), lastButOne(3.5, 0, 0);
  ends.InterpolateWithEnds(5, P.data(), &second, &lastButOne);
  ASSERT_EQ(ends.GetCount(), 7);
  ExpectNear(ends.GetPoints()[1], CVect4D(second), 0.0);
  ExpectNear(ends.GetPoints()[5], CVect4D(lastButOne), 0.0);
  const std::vector<CVect3D> j = Junctions(ends.GetPoints(), CentripetalKnots(P));
  for (size_t i = 0; i < j.size(); ++i) EXPECT_NEAR(Distance3D(j[i], P[i + 1]), 0.0, 1e-10) << i;
}

// Repeated neighbours would give knot intervals of zero length and divisions by zero, hence the
// check for finite values. The same object is reused, so each call must also replace the earlier
// polygon, down to a null pointer for no points.
TEST(InterpSplineC, RepeatedPointsAreTakenOnceAndTooFewPointsGiveNoSpline) {
  const CVect3D p[5] = {CVect3D(0, 0, 0), CVect3D(0, 0, 0), CVect3D(1, 1, 0), CVect3D(1, 1, 0), CVect3D(2, 0, 0)};
  CInterpSplineC s;
  s.Interpolate(5, p);
  ASSERT_EQ(s.GetCount(), 5);  // three distinct points
  for (int i = 0; i < s.GetCount(); ++i) EXPECT_TRUE(std::isfinite(s.GetPoints()[i].x)) << i;

  s.Interpolate(2, p);  // one distinct point
  ASSERT_EQ(s.GetCount(), 1);
  ExpectNear(s.GetPoints()[0], CVect4D(0, 0, 0, 1), 0.0);
  s.Interpolate(0, p);
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(s.GetPoints(), nullptr);
}

TEST(InterpSplineC, BezierFormOfSmallAndLargePolygons) {
  CInterpSplineC s;
  CVect4D out[16];
  const CVect4D two[2] = {CVect4D(0, 0, 0, 1), CVect4D(1, 0, 0, 1)};
  s.SetPoints(two, 2);
  // A null output only asks for the number of Bezier points, so a caller can size the buffer
  // first.
  EXPECT_EQ(s.ToBezier(nullptr), 4);
  ASSERT_EQ(s.ToBezier(out), 4);
  ExpectNear(out[0], two[0], 0.0);
  ExpectNear(out[1], two[0], 0.0);
  ExpectNear(out[2], two[1], 0.0);
  ExpectNear(out[3], two[1], 0.0);

  const CVect4D four[4] = {CVect4D(0, 0, 0, 1), CVect4D(1, 1, 0, 1), CVect4D(2, 1, 0, 1), CVect4D(3, 0, 0, 1)};
  s.SetPoints(four, 4);
  ASSERT_EQ(s.ToBezier(out), 4);
  for (int i = 0; i < 4; ++i) ExpectNear(out[i], four[i], 0.0);

  // Three points are too few for a cubic and are no plain segment either; the count is 0 with or
  // without a buffer.
  const CVect4D three[3] = {four[0], four[1], four[2]};
  s.SetPoints(three, 3);
  EXPECT_EQ(s.ToBezier(nullptr), 0);
  EXPECT_EQ(s.ToBezier(out), 0);

  // An interpolant's polygon: 3 (count - 3) + 1 Bezier points from P0 to P4, every junction on
  // the segment between its two neighbours (the pieces meet with one tangent).
  const CVect3D P[5] = {CVect3D(0, 0, 0), CVect3D(1, 1, 0), CVect3D(2, 0, 0), CVect3D(3, 1, 0), CVect3D(4, 0, 0)};
  s.Interpolate(5, P);
  ASSERT_EQ(s.GetCount(), 7);
  EXPECT_EQ(s.ToBezier(nullptr), 13);
  ASSERT_EQ(s.ToBezier(out), 13);
  EXPECT_EQ(s.GetKnotCount(), 5);
  ExpectNear(out[0], CVect4D(P[0]), 0.0);
  ExpectNear(out[1], s.GetPoints()[1], 0.0);
  ExpectNear(out[11], s.GetPoints()[5], 0.0);
  ExpectNear(out[12], CVect4D(P[4]), 0.0);
  for (int i = 1; i < 4; ++i) {
    const CVect3D a = out[3 * i].GetPoint3D() - out[3 * i - 1].GetPoint3D();
    const CVect3D b = out[3 * i + 1].GetPoint3D() - out[3 * i].GetPoint3D();
    // A zero cross product only makes the two legs parallel; the positive dot product below rules
    // out a curve that turns back on itself.
    EXPECT_NEAR((a ^ b).Norm(), 0.0, 1e-12) << i;
    EXPECT_GT(a.x * b.x + a.y * b.y + a.z * b.z, 0.0) << i;
  }
}

TEST(InterpSplineC, UniformKnotsAndCubicSplit) {
  // The fill of -1 shows up any entry left unwritten: 3 intervals need 4 knots.
  double k[4] = {-1, -1, -1, -1};
  CInterpSplineC::UniformKnots(3, k);
  EXPECT_EQ(k[0], 0.0);
  EXPECT_EQ(k[1], 1.0);
  EXPECT_EQ(k[2], 2.0);
  EXPECT_EQ(k[3], 3.0);

  const CVect4D in[4] = {CVect4D(0, 0, 0, 1), CVect4D(0, 2, 0, 1), CVect4D(4, 2, 0, 1), CVect4D(4, 0, 0, 1)};
  CVect4D left[4], right[4];
  CInterpSplineC::SplitCubic(in, left, right, 0.5);
  ExpectNear(left[0], in[0], 0.0);
  ExpectNear(right[3], in[3], 0.0);
  ExpectNear(left[3], right[0], 0.0);
  ExpectNear(left[3], CVect4D(2, 1.5, 0, 1));  // (P0 + 3 P1 + 3 P2 + P3) / 8
  ExpectNear(left[1], CVect4D(0, 1, 0, 1));
  ExpectNear(right[2], CVect4D(4, 1, 0, 1));

  CVect4D same[4] = {in[0], in[1], in[2], in[3]};
  // The left half ends at the split point, which lands on the slot of in[3]. Were it stored before
  // the right half had been computed, right[3] would be lost.
  CInterpSplineC::SplitCubic(same, same, right, 0.25);  // the input may be an output
  ExpectNear(same[0], in[0], 0.0);
  ExpectNear(right[3], in[3], 0.0);
}
