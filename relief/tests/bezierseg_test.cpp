#include "relief/bezierseg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geomclasses/bezierc.h"
#include "geomclasses/bsplinec.h"

namespace {

const double kPi = std::acos(-1.0);

CVect4D H(double x, double y, double z, double w) { return CVect4D(x * w, y * w, z * w, w); }

void ExpectNear3(const CVect3D& a, const CVect3D& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A quarter of the unit circle from (1, 0) to (0, 1) as one rational quadratic.
std::vector<CVect4D> QuarterCircle() {
  const double c = std::cos(kPi / 4);
  return {H(1, 0, 0, 1), H(1, 1, 0, c), H(0, 1, 0, 1)};
}

}  // namespace

TEST(BezierSeg, LineRunEvaluatesMeasuresAndCentres) {
  CVect4D p[2] = {H(0, 0, 0, 1), H(10, 0, 0, 1)};
  CBezierSeg seg(p, 2);
  EXPECT_EQ(seg.GetSpanCount(), 1);

  CVect4D pt, tip;
  seg.PointAt(0.5, pt);
  ExpectNear3(pt.GetPoint3D(), CVect3D(5, 0, 0), 1e-12);
  seg.TangentAt(0.0, pt, tip);
  ExpectNear3(tip.GetPoint3D(), CVect3D(10, 0, 0), 1e-12);  // P0 + (P1 - P0)

  double param = -1;
  EXPECT_DOUBLE_EQ(seg.Measure(0, 0, 1e101, param), 10.0);
  EXPECT_DOUBLE_EQ(param, 1.0);
  // A target inside the chord: linear interpolation on it, the target returned.
  EXPECT_DOUBLE_EQ(seg.Measure(0, 0, 4.0, param), 4.0);
  EXPECT_DOUBLE_EQ(param, 0.4);
  // Running length and parameter offset carry through (the contour passes segment numbers).
  EXPECT_DOUBLE_EQ(seg.Measure(7.0, 3.0, 12.0, param), 12.0);
  EXPECT_DOUBLE_EQ(param, 3.5);

  CVect3D centre;
  double length = 0;
  seg.CentreAndLength(centre, length);
  ExpectNear3(centre, CVect3D(5, 0, 0), 1e-12);
  EXPECT_DOUBLE_EQ(length, 10.0);
}

TEST(BezierSeg, NormalTipLiesLeftOfTheDirection) {
  CVect4D p[2] = {H(0, 0, 2, 1), H(10, 0, 2, 1)};
  CBezierSeg seg(p, 2);
  CVect4D pt, tip;
  seg.NormalAt(0.0, pt, tip);
  EXPECT_DOUBLE_EQ(tip.w, 1.0);
  ExpectNear3(tip.GetPoint3D(), CVect3D(0, 10, 2), 1e-12);  // the tangent's length, turned +90°
}

TEST(BezierSeg, QuarterCircleIsExact) {
  std::vector<CVect4D> p = QuarterCircle();
  CBezierSeg seg(p.data(), 3);
  for (double t : {0.0, 0.2, 0.5, 0.77, 1.0}) {
    CVect4D pt;
    seg.PointAt(t, pt);
    EXPECT_NEAR(pt.GetPoint3D().Norm(), 1.0, 1e-14) << t;
  }
  CVect4D mid;
  seg.PointAt(0.5, mid);
  ExpectNear3(mid.GetPoint3D(), CVect3D(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-14);

  double param = 0;
  const double length = seg.Measure(0, 0, 1e101, param);
  EXPECT_NEAR(length, kPi / 2, 1e-5);
  EXPECT_DOUBLE_EQ(param, 1.0);
  EXPECT_DOUBLE_EQ(GetCurveTolerance(), 1e-6);  // measuring leaves the shared tolerance set

  // Half the length is reached at the middle by symmetry.
  EXPECT_DOUBLE_EQ(seg.Measure(0, 0, kPi / 4, param), kPi / 4);
  EXPECT_NEAR(param, 0.5, 1e-5);

  // The degree-raised span is the same curve.
  CVect4D bz[4];
  seg.GetSpanBezier(0, bz);
  CBezierC cubic(3, bz);
  for (double t : {0.1, 0.5, 0.9}) {
    CVect4D a, b;
    seg.PointAt(t, a);
    cubic.Evaluate(t, &b);
    ExpectNear3(a.GetPoint3D(), b.GetPoint3D(), 1e-14);
  }
}

TEST(BezierSeg, FourPointRunIsItsOwnSpan) {
  CVect4D p[4] = {H(0, 0, 0, 1), H(1, 2, 0, 0.5), H(3, 2, 1, 2), H(4, 0, 0, 1)};
  CBezierSeg seg(p, 4);
  EXPECT_EQ(seg.GetSpanCount(), 1);
  CVect4D bz[4];
  seg.GetSpanBezier(0, bz);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bz[i].x, p[i].x);
    EXPECT_EQ(bz[i].w, p[i].w);
  }
  CVect4D end;
  seg.PointAt(1.0, end);
  ExpectNear3(end.GetPoint3D(), CVect3D(4, 0, 0), 1e-14);
}

TEST(BezierSeg, FivePointSpansMeetAtTheQuarterBlend) {
  CVect4D p[5] = {H(0, 0, 0, 1), H(1, 3, 0, 1), H(4, 4, 0, 1), H(6, 1, 0, 1), H(8, 0, 0, 1)};
  CBezierSeg seg(p, 5);
  ASSERT_EQ(seg.GetSpanCount(), 2);
  CVect4D a[4], b[4];
  seg.GetSpanBezier(0, a);
  seg.GetSpanBezier(1, b);
  const CVect4D meet = (p[1] + p[2] * 2.0 + p[3]) / 4.0;
  ExpectNear3(a[3].GetPoint3D(), meet.GetPoint3D(), 1e-14);
  ExpectNear3(b[0].GetPoint3D(), meet.GetPoint3D(), 1e-14);
}

// Runs of 5 to 9 rational points against the geometry classes' B-spline on the clamped uniform
// knots: every span's Bezier points, the points and the derivatives must be that curve.
TEST(BezierSeg, LongRunsAreTheClampedUniformBSpline) {
  for (int n = 5; n <= 9; ++n) {
    std::vector<CVect4D> p;
    for (int i = 0; i < n; ++i) p.push_back(H(i, std::sin(1.3 * i) * 3, 0.1 * i * i, 0.6 + 0.3 * (i % 3)));
    const int s = n - 3;
    std::vector<double> knots;
    for (int i = 0; i < 4; ++i) knots.push_back(0);
    for (int i = 1; i < s; ++i) knots.push_back(i);
    for (int i = 0; i < 4; ++i) knots.push_back(s);
    CBSplineC ref(3, 0, n, p.data(), knots.data());
    CBezierSeg seg(p.data(), n);
    ASSERT_EQ(seg.GetSpanCount(), s);
    for (int j = 0; j <= 40; ++j) {
      const double t = j / 40.0;
      CVect4D a, b, tip;
      seg.TangentAt(t, a, tip);
      ref.Evaluate(t * s, &b);
      ExpectNear3(a.GetPoint3D(), b.GetPoint3D(), 1e-12);
      // Tip - point is the homogeneous derivative with respect to the span's local parameter,
      // which is d/d(s·t): compare with a central difference of the reference.
      if (j > 0 && j < 40 && (j * s) % 40 != 0) {
        const double h = 1e-6;
        CVect4D lo, hi;
        ref.Evaluate(t * s - h, &lo);
        ref.Evaluate(t * s + h, &hi);
        const CVect4D d = tip - a;
        EXPECT_NEAR(d.x, (hi.x - lo.x) / (2 * h), 1e-5) << n << " " << t;
        EXPECT_NEAR(d.w, (hi.w - lo.w) / (2 * h), 1e-5) << n << " " << t;
      }
    }
    CVect4D last;
    seg.PointAt(1.0, last);
    ExpectNear3(last.GetPoint3D(), p[n - 1].GetPoint3D(), 1e-13);
  }
}

TEST(BezierSeg, LongRunMeasuresSpanBySpan) {
  // Eight points on a line of length 7: every span is flat, so a target inside a span is found
  // by interpolation on that span's chord. The inner span 2 (x from 3 to 4) has its Bezier
  // points at thirds, so there the parameter is exact.
  std::vector<CVect4D> p;
  for (int i = 0; i < 8; ++i) p.push_back(H(i, 0, 0, 1));
  CBezierSeg seg(p.data(), 8);
  double param = 0;
  EXPECT_NEAR(seg.Measure(0, 2.0, 1e101, param), 7.0, 1e-12);
  EXPECT_NEAR(param, 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(seg.Measure(0, 2.0, 3.5, param), 3.5);
  EXPECT_NEAR(param, 2.0 + 2.5 / 5, 1e-12);
  CVect4D at;
  seg.PointAt(param - 2.0, at);
  EXPECT_NEAR(at.GetPoint3D().x, 3.5, 1e-12);
  // The walk stops in the span that holds the target: parameters grow with the target.
  double previous = 2.0;
  for (double target : {0.3, 2.0, 3.5, 6.9}) {
    EXPECT_DOUBLE_EQ(seg.Measure(0, 2.0, target, param), target);
    EXPECT_GT(param, previous);
    previous = param;
  }
  CVect3D centre;
  double length = 0;
  seg.CentreAndLength(centre, length);
  EXPECT_NEAR(length, 7.0, 1e-12);
  ExpectNear3(centre, CVect3D(3.5, 0, 0), 1e-12);
}

TEST(BezierSeg, CentreOfASymmetricArcLiesOnItsAxis) {
  // A run symmetric about the y axis has its centre on that axis and a length between its chord
  // and its control polygon.
  CVect4D p[6] = {H(-1, 0, 0, 1), H(-1, 0.6, 0, 1), H(-0.5, 1, 0, 1), H(0.5, 1, 0, 1), H(1, 0.6, 0, 1),
                  H(1, 0, 0, 1)};
  CBezierSeg seg(p, 6);
  CVect3D centre;
  double length = 0;
  seg.CentreAndLength(centre, length);
  EXPECT_NEAR(centre.x, 0.0, 1e-12);
  EXPECT_GT(centre.y, 0.0);
  EXPECT_GT(length, 2.0);
  EXPECT_LT(length, 0.6 + 1.0 + 0.6 + 2 * std::hypot(0.5, 0.4));
}

// Absurd coordinates (a damaged drawing) are measured as quickly as ordinary ones: the flatness
// tolerance grows with the piece, so the halving stays bounded; lengths of any real size are
// unaffected (the unit circle above is measured at 1e-6).
TEST(BezierSeg, HugeCoordinatesMeasureInBoundedWork) {
  for (double r : {1e9, 1e12, 1e15}) {
    const double c = std::cos(kPi / 4);
    std::vector<CVect4D> p = {H(r, 0, 0, 1), H(r, r, 0, c), H(0, r, 0, 1)};
    CBezierSeg seg(p.data(), 3);
    double param = 0;
    EXPECT_NEAR(seg.Measure(0, 0, 1e101, param) / (kPi / 2 * r), 1.0, 1e-6) << r;
  }
}

TEST(BezierSeg, DegenerateRunsDoNotFail) {
  CVect4D one[1] = {H(1, 2, 3, 1)};
  CBezierSeg single(one, 1);
  CVect4D pt, tip;
  single.TangentAt(0.3, pt, tip);
  ExpectNear3(pt.GetPoint3D(), CVect3D(1, 2, 3), 0);
  double param = -1;
  EXPECT_EQ(single.Measure(2.0, 5.0, 1e101, param), 2.0);
  EXPECT_EQ(param, 5.0);

  CBezierSeg empty;
  EXPECT_EQ(empty.GetSpanCount(), 0);
  empty.PointAt(0.5, pt);
  EXPECT_EQ(pt.w, 1.0);
  CVect3D centre(9, 9, 9);
  double length = -1;
  empty.CentreAndLength(centre, length);
  EXPECT_EQ(length, 0.0);

  // Two coinciding points: zero length, and a target ahead is not reached.
  CVect4D same[2] = {H(1, 1, 0, 1), H(1, 1, 0, 1)};
  CBezierSeg dot(same, 2);
  EXPECT_EQ(dot.Measure(0, 0, 1.0, param), 0.0);
  EXPECT_EQ(param, 1.0);
  // A target behind the running length stops at the start instead of dividing by the chord.
  EXPECT_EQ(dot.Measure(3.0, 0, 1.0, param), 1.0);
  EXPECT_EQ(param, 0.0);

  // Span indices and parameters outside their ranges stay on the nearest span.
  CVect4D p[6] = {H(0, 0, 0, 1), H(1, 1, 0, 1), H(2, 0, 0, 1), H(3, 1, 0, 1), H(4, 0, 0, 1), H(5, 1, 0, 1)};
  CBezierSeg run(p, 6);
  CVect4D a[4], b[4];
  run.GetSpanBezier(-3, a);
  run.GetSpanBezier(0, b);
  EXPECT_EQ(a[2].x, b[2].x);
  run.GetSpanBezier(99, a);
  run.GetSpanBezier(2, b);
  EXPECT_EQ(a[1].x, b[1].x);
  run.PointAt(1.5, pt);
  EXPECT_TRUE(std::isfinite(pt.x));
}

TEST(BezierSeg, PolesThatAreNotNumbersEndTheWalk) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CVect4D p[4] = {H(0, 0, 0, 1), H(nan, 1, 0, 1), H(2, 1, 0, 1), H(3, 0, 0, 1)};
  CBezierSeg seg(p, 4);
  double param = 0;
  seg.Measure(0, 0, 1e101, param);  // must return: the halving is bounded
  CVect3D centre;
  double length = 0;
  seg.CentreAndLength(centre, length);
  SUCCEED();
}

TEST(BezierSeg, FlattenGivesThePiecesMeasureWalks) {
  // A curved B-spline run and a quarter circle: the pieces follow each other without a gap, end
  // where Measure ends, and inside every piece the parameter found by interpolation is the one
  // Measure finds for the same length.
  std::vector<CVect4D> spline = {H(0, 0, 0, 1), H(1, 2, 0, 1), H(3, -1, 0, 1), H(4, 2, 1, 1), H(6, 0, 0, 1),
                                 H(7, 3, 0, 1)};
  std::vector<CVect4D> arc = QuarterCircle();
  struct Piece {
    double a, length, b, w;
  };
  for (std::vector<CVect4D>* points : {&spline, &arc}) {
    CBezierSeg seg(points->data(), static_cast<int>(points->size()));
    std::vector<Piece> pieces;
    const double end = seg.Flatten(0.5, 2.0, [](void* user, double a, double length, double b, double w) {
      static_cast<std::vector<Piece>*>(user)->push_back(Piece{a, length, b, w});
    }, &pieces);
    ASSERT_GT(pieces.size(), 4u);
    double param = 0;
    EXPECT_EQ(end, seg.Measure(0.5, 2.0, 1e101, param));
    EXPECT_EQ(pieces.front().a, 0.5);
    EXPECT_EQ(pieces.front().b, 2.0);
    EXPECT_DOUBLE_EQ(pieces.back().b + pieces.back().w, 3.0);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& k = pieces[i];
      if (i > 0) {
        EXPECT_EQ(k.a, pieces[i - 1].a + pieces[i - 1].length);
        EXPECT_DOUBLE_EQ(k.b, pieces[i - 1].b + pieces[i - 1].w);
      }
      if (i % (pieces.size() / 40 + 1) != 0) continue;  // each Measure walks from the start
      const double s = k.a + k.length / 3.0;
      seg.Measure(0.5, 2.0, s, param);
      EXPECT_EQ(param, k.b + k.w * ((s - k.a) / k.length));
    }
  }
}
