// Device side of the drawing context: flattening of rational Bezier pieces against the exact
// curve, uniform cubic B-splines, arcs, B-splines with knots and the nearest curve parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "d3tod2test.h"
#include "geomclasses/bsplinec.h"

namespace {

// Each case feeds poles or arc points to a RecordingPipeline, which collects the vertices it would
// draw in pts, and compares them with a reference computed separately: EvalBezier, CBSplineC or
// plain trigonometry. A polyline has to be opened before a curve operation, and the Bezier and arc
// cases also move to the curve's first point, because those operations add only what follows it.
// ArcPieces and UniformCubicPiece are also checked directly, as the Bezier pieces they return.
// Poles are homogeneous, so x and y are divided by w before they are compared with device points.
// Random cases use fixed seeds.
constexpr double kPi = 3.14159265358979323846;

// Builds degree + 1 poles whose projected positions lie between 0 and extent. Coordinates are
// multiplied by the weight, since the poles are homogeneous: a point at 200 with weight 0.5 is
// stored as 100.
std::vector<CVect4D> RandomPiece(std::mt19937& rng, int degree, bool rational, double extent) {
  std::uniform_real_distribution<double> c(0, extent), w(0.3, 3.0);
  std::vector<CVect4D> p(degree + 1);
  for (int i = 0; i <= degree; ++i) {
    // End weights stay 1, so the first and last poles are the end points themselves; only interior
    // poles of a rational piece get a weight between 0.3 and 3.
    const double wi = rational && i > 0 && i < degree ? w(rng) : 1.0;
    p[i] = CVect4D(c(rng) * wi, c(rng) * wi, 0.0, wi);
  }
  return p;
}

// Starts a polyline at the piece's first point and forgets that point, so that pts holds what
// the curve operation adds.
void StartAt(RecordingPipeline& pipe, const CVect4D& p0) {
  pipe.BeginPolyline();
  pipe.ClipLineTo(p0.x / p0.w, p0.y / p0.w);
  // Clearing comes last: the pipeline must already have its current point when the curve is added,
  // yet the tests count only the vertices added after it.
  pipe.pts.clear();
}

// Every point of the exact curve lies within a pixel of the edges drawn, and every vertex drawn
// lies on the curve.
void ExpectFlattenedWithinAPixel(const std::vector<CVect4D>& p, const RecordingPipeline& pipe) {
  // pts no longer holds the first point after StartAt, so it is handed to PolylineDist separately;
  // without it the first edge would be missing from the distance.
  const DPoint start = {p[0].x / p[0].w, p[0].y / p[0].w};
  // A failed ASSERT here leaves only this helper, not the calling test; it guards the calls to
  // back() below.
  ASSERT_FALSE(pipe.pts.empty());
  const DPoint end = {p.back().x / p.back().w, p.back().y / p.back().w};
  EXPECT_NEAR(pipe.pts.back().x, end.x, 1e-9);
  EXPECT_NEAR(pipe.pts.back().y, end.y, 1e-9);
  double worst = 0;
  const int samples = 2000;
  std::vector<DPoint> curve(samples + 1);
  for (int i = 0; i <= samples; ++i) {
    curve[i] = EvalBezier(p, static_cast<double>(i) / samples);
    worst = std::max(worst, PolylineDist(curve[i], start, pipe.pts));
  }
  EXPECT_LT(worst, 1.0);
  // The reverse direction is needed too: a polyline with a spike away from the curve and back
  // could still pass within a pixel of every sample. The reference here is the chain of 2000
  // chords, so the 0.05 tolerance leaves room for their own deviation from the curve.
  for (const DPoint& v : pipe.pts) {
    double d = 1e100;
    for (size_t i = 0; i + 1 < curve.size(); ++i) d = std::min(d, SegDist(v, curve[i], curve[i + 1]));
    EXPECT_LT(d, 0.05) << v.x << ", " << v.y;
  }
}

TEST(Flattening, RandomPiecesStayWithinAPixelOfTheCurve) {
  std::mt19937 rng(11);
  // Five degrees against an alternating rational flag: as 5 and 2 share no factor, each degree is
  // met both ways. Degree 2, for instance, is polynomial in round 0 and rational in round 5.
  const int degrees[] = {2, 3, 3, 5, 7};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const int degree = degrees[round % 5];
    const auto p = RandomPiece(rng, degree, round % 2 == 1, 600.0);
    RecordingPipeline pipe;
    StartAt(pipe, p[0]);
    pipe.FlattenBezier(degree, p.data());
    ExpectFlattenedWithinAPixel(p, pipe);
  }
}

TEST(Flattening, DegreeAboveTheOldFixedArraysIsFlattened) {
  std::mt19937 rng(5);
  for (int degree : {29, 30, 45}) {
    SCOPED_TRACE(degree);
    const auto p = RandomPiece(rng, degree, true, 800.0);
    const auto copy = p;
    RecordingPipeline pipe;
    StartAt(pipe, p[0]);
    pipe.FlattenBezier(degree, p.data());
    ExpectFlattenedWithinAPixel(p, pipe);
    for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i].x, copy[i].x);  // poles left as given
  }
}

TEST(Flattening, StraightCubicIsOneEdge) {
  RecordingPipeline pipe;
  // The poles lie on y = x / 2 in increasing order, unevenly spaced. That changes the speed along
  // the curve but not its shape, so the chord covers it completely.
  const std::vector<CVect4D> p = {CVect4D(0, 0, 0, 1), CVect4D(30, 15, 0, 1), CVect4D(70, 35, 0, 1),
                                  CVect4D(100, 50, 0, 1)};
  StartAt(pipe, CVect4D(0, 0, 0, 1));
  pipe.FlattenBezier(3, p.data());
  ASSERT_EQ(pipe.pts.size(), 1u);
  EXPECT_EQ(pipe.pts[0].x, 100);
}

// Control points on the chord line but past its ends: the curve runs beyond the chord, so the
// chord alone would draw it too short.
TEST(Flattening, CollinearOvershootIsFollowed) {
  // The curve reaches about x = 301 near t = 0.22 and, by symmetry, about x = -201 near t = 0.78,
  // while the chord spans only 0 to 100. Distance of the poles from the chord's infinite line is
  // zero here, so a flatness test on that alone would accept the chord.
  const std::vector<CVect4D> p = {CVect4D(0, 0, 0, 1), CVect4D(1000, 0, 0, 1), CVect4D(-900, 0, 0, 1),
                                  CVect4D(100, 0, 0, 1)};
  RecordingPipeline pipe;
  StartAt(pipe, CVect4D(0, 0, 0, 1));
  pipe.FlattenBezier(3, p.data());
  double maxx = 0, minx = 0;
  for (const DPoint& v : pipe.pts) maxx = std::max(maxx, v.x), minx = std::min(minx, v.x);
  double cmax = 0, cmin = 0;
  for (int i = 0; i <= 1000; ++i) {
    const DPoint c = EvalBezier(p, i / 1000.0);
    cmax = std::max(cmax, c.x), cmin = std::min(cmin, c.x);
  }
  // One-sided on purpose: these bounds check that the extremes are reached to within a pixel, not
  // that the polyline stays inside them.
  EXPECT_GT(maxx, cmax - 1.0);
  EXPECT_LT(minx, cmin + 1.0);
}

// A single piece whose ends meet (a loop) is drawn, not reduced to its zero-length chord.
TEST(Flattening, ClosedLoopPieceIsDrawn) {
  // At t = 0.5 the curve is at (250, 100), 150 away from the point where it both starts and ends.
  const std::vector<CVect4D> p = {CVect4D(100, 100, 0, 1), CVect4D(300, 0, 0, 1), CVect4D(300, 200, 0, 1),
                                  CVect4D(100, 100, 0, 1)};
  RecordingPipeline pipe;
  StartAt(pipe, CVect4D(100, 100, 0, 1));
  pipe.FlattenBezier(3, p.data());
  ExpectFlattenedWithinAPixel(p, pipe);
  EXPECT_GT(pipe.pts.size(), 8u);
}

TEST(Flattening, QuarterCircleOfRadius100Pixels) {
  // Room for the largest result: three quadratic pieces sharing their end poles take 2 * 3 + 1 =
  // 7. Piece k occupies q[2k] to q[2k + 2], so the single piece expected here is the first three.
  CVect4D q[7];
  ASSERT_EQ(ArcPieces(CVect3D(100, 0, 0), CVect3D(0, 100, 0), CVect3D(0, 0, 0), true, q), 1);
  const std::vector<CVect4D> p(q, q + 3);
  RecordingPipeline pipe;
  StartAt(pipe, CVect4D(100, 0, 0, 1));
  pipe.FlattenBezier(2, p.data());
  ExpectFlattenedWithinAPixel(p, pipe);
  // Chords deviate by r (1 - cos(a / 2)) < 1 pixel from at least 6 pieces; halving gives 8 or 16.
  EXPECT_GE(pipe.pts.size(), 6u);
  EXPECT_LE(pipe.pts.size(), 16u);
  for (const DPoint& v : pipe.pts) EXPECT_NEAR(std::hypot(v.x, v.y), 100.0, 1e-9);
}

TEST(Flattening, PieceOutsideTheClipRectangleCostsOneEdge) {
  // Around the top-right corner region, outside: one edge, which records that corner.
  const std::vector<CVect4D> p = {CVect4D(50, -200, 0, 1), CVect4D(400, -300, 0, 1), CVect4D(500, 50, 0, 1)};
  RecordingPipeline pipe(0, 0, 100, 100);
  pipe.BeginPolyline();
  pipe.ClipLineTo(50, -200);
  pipe.FlattenBezier(2, p.data());
  // pts is not cleared in this test, so the count of one also shows that the start outside the
  // rectangle recorded nothing.
  ASSERT_EQ(pipe.pts.size(), 1u);
  EXPECT_EQ(pipe.pts[0].x, 100);
  EXPECT_EQ(pipe.pts[0].y, 0);
}

TEST(Flattening, HugeAndNonFinitePolesEndAndStayInTheClipRectangle) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In order: poles whose squares overflow a double (1e200 squared is 1e400), a NaN control point,
  // a control point of weight 0, and a NaN end point.
  const std::vector<std::vector<CVect4D>> pieces = {
      {CVect4D(50, 50, 0, 1), CVect4D(1e200, -1e200, 0, 1), CVect4D(-1e200, 1e200, 0, 1), CVect4D(60, 50, 0, 1)},
      {CVect4D(50, 50, 0, 1), CVect4D(nan, 10, 0, 1), CVect4D(60, 50, 0, 1)},
      {CVect4D(50, 50, 0, 1), CVect4D(70, 10, 0, 0), CVect4D(60, 50, 0, 1)},
      {CVect4D(50, 50, 0, 1), CVect4D(70, 10, 0, 1), CVect4D(nan, nan, 0, 1)},
  };
  for (size_t k = 0; k < pieces.size(); ++k) {
    SCOPED_TRACE(k);
    RecordingPipeline pipe(0, 0, 100, 100);
    pipe.BeginPolyline();
    pipe.ClipLineTo(50, 50);
    pipe.FlattenBezier(static_cast<int>(pieces[k].size()) - 1, pieces[k].data());
    // A bound on the work: comparisons with NaN are false, so a subdivision relying only on a
    // distance test might never see its pieces as flat.
    EXPECT_LT(pipe.pts.size(), 100000u);
    for (const DPoint& v : pipe.pts) {
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
      EXPECT_GE(v.x, 0);
      EXPECT_LE(v.x, 100);
      EXPECT_GE(v.y, 0);
      EXPECT_LE(v.y, 100);
    }
  }
}

// Arcs, B-splines and the nearest-parameter search given values that are not finite end, record
// nothing that is not finite, and answer within [0, 1].
TEST(Flattening, NonFiniteInputsOfEveryOperation) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  RecordingPipeline pipe;
  pipe.BeginPolyline();
  pipe.ClipLineTo(10, 10);
  pipe.Arc(CVect3D(10, 10, 0), CVect3D(30, 10, 0), CVect3D(nan, 10, 0), true);
  pipe.Arc(CVect3D(10, 10, 0), CVect3D(inf, 10, 0), CVect3D(20, 10, 0), false);
  pipe.Arc(CVect3D(10, 10, 0), CVect3D(10, 10, 0), CVect3D(10, 10, 0), true);  // radius 0
  const CVect4D poles[4] = {CVect4D(0, 0, 0, 1), CVect4D(nan, 1, 0, 1), CVect4D(2, inf, 0, 1), CVect4D(3, 1, 0, 1)};
  // A valid clamped knot vector with one span, so that only the poles are bad in the call below.
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  pipe.BSplineTo(3, 4, knots, poles);
  pipe.BezierTo(poles, 4);
  for (const DPoint& v : pipe.pts) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  // The kind is also the number of poles read after the first: 1 uses the NaN pole, 2 adds the
  // infinite one and 3 adds the finite end.
  for (int kind = 1; kind <= 3; ++kind) {
    const double t = pipe.NearestCurveParameter(poles[0], poles + 1, kind, 5, 5);
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
  }
  EXPECT_EQ(pipe.NearestCurveParameter(poles[0], poles + 1, 2, nan, 5), 0.0);
}

// ---- uniform cubic B-splines

TEST(UniformCubic, FivePointsGiveTwoPiecesMeetingAtTheMiddleOfTheMiddles) {
  // Worked through: the middles of the second and third legs are (30, 50) and (70, 40), and the
  // middle of those is the join, (50, 45).
  const CVect4D P[5] = {CVect4D(0, 0, 0, 1), CVect4D(10, 40, 0, 1), CVect4D(50, 60, 0, 1), CVect4D(90, 20, 0, 1),
                        CVect4D(100, 0, 0, 1)};
  CVect4D a[4], b[4];
  UniformCubicPiece(P[0], P + 1, 2, 0, a);
  UniformCubicPiece(P[0], P + 1, 2, 1, b);
  const CVect4D join = ((P[1] + P[2]) / 2.0 + (P[2] + P[3]) / 2.0) / 2.0;
  EXPECT_DOUBLE_EQ(a[3].x, join.x);
  EXPECT_DOUBLE_EQ(a[3].y, join.y);
  EXPECT_DOUBLE_EQ(b[0].x, join.x);
  EXPECT_DOUBLE_EQ(a[0].x, 0);
  EXPECT_DOUBLE_EQ(a[1].y, 40);  // tangent to the first leg
  EXPECT_DOUBLE_EQ(b[2].x, 90);  // and to the last
  EXPECT_DOUBLE_EQ(b[3].x, 100);
}

// The pieces are the clamped uniform cubic B-spline (knots 0, 0, 0, 0, 1, ..., m, m, m, m).
TEST(UniformCubic, PiecesMatchTheClampedUniformSpline) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> c(-100, 100);
  // m pieces need m + 3 poles and m + 7 knots; for m = 2 the knots are 0, 0, 0, 0, 1, 2, 2, 2, 2.
  // With unit spacing, piece i covers the knot range from i to i + 1, which is why the spline is
  // evaluated at i + t. Taking t at both 0 and 1 checks each join from both sides.
  for (int m = 2; m <= 7; ++m) {
    SCOPED_TRACE(m);
    std::vector<CVect4D> P(m + 3);
    for (CVect4D& q : P) q = CVect4D(c(rng), c(rng), c(rng), 1.0);
    std::vector<double> knots;
    for (int i = 0; i < 4; ++i) knots.push_back(0);
    for (int i = 1; i < m; ++i) knots.push_back(i);
    for (int i = 0; i < 4; ++i) knots.push_back(m);
    const CBSplineC spline(3, 0, m + 3, P.data(), knots.data());
    for (int i = 0; i < m; ++i) {
      CVect4D piece[4];
      UniformCubicPiece(P[0], P.data() + 1, m, i, piece);
      for (double t : {0.0, 0.3, 0.5, 0.9, 1.0}) {
        const DPoint got = EvalBezier(std::vector<CVect4D>(piece, piece + 4), t);
        CVect4D ref;
        spline.Evaluate(i + t, &ref);
        EXPECT_NEAR(got.x, ref.x / ref.w, 1e-9);
        EXPECT_NEAR(got.y, ref.y / ref.w, 1e-9);
      }
    }
  }
}

TEST(UniformCubic, BezierToDrawsLinesCurvesAndSplines) {
  const CVect4D P[6] = {CVect4D(0, 0, 0, 1),    CVect4D(100, 300, 0, 1), CVect4D(300, 300, 0, 1),
                        CVect4D(400, 0, 0, 1),  CVect4D(600, 100, 0, 1), CVect4D(700, 400, 0, 1)};
  // The count includes the current point: 2 is a line, 3 a quadratic, 4 a cubic, and 5 and 6 are
  // uniform splines of two and three pieces.
  for (int count = 2; count <= 6; ++count) {
    SCOPED_TRACE(count);
    RecordingPipeline pipe;
    StartAt(pipe, CVect4D(0, 0, 0, 1));
    pipe.BezierTo(P, count);
    ASSERT_FALSE(pipe.pts.empty());
    EXPECT_DOUBLE_EQ(pipe.pts.back().x, P[count - 1].x);
    EXPECT_DOUBLE_EQ(pipe.pts.back().y, P[count - 1].y);
    if (count == 2) {
      EXPECT_EQ(pipe.pts.size(), 1u);
    }
    // Only up to four points are the poles themselves those of one Bezier piece; for the splines
    // just the end point is checked here.
    if (count <= 4) ExpectFlattenedWithinAPixel(std::vector<CVect4D>(P, P + count), pipe);
  }
}

// ---- arcs

struct ArcCase {
  double startDeg, endDeg;
  bool ccw;
  int pieces;
  double sweepDeg;
};

TEST(Arcs, PieceCountsWeightsAndPointsOnTheCircle) {
  // A piece spans at most about 120 degrees, so the cases sit one degree either side of 120 and
  // 240, where rounding of the sines and cosines cannot change the count. Equal angles mean a full
  // turn, not an empty arc.
  const ArcCase cases[] = {
      {0, 100, true, 1, 100},   {0, 200, true, 2, 200},    {0, 300, true, 3, 300},  {0, 119, true, 1, 119},
      {0, 121, true, 2, 121},   {0, 239, true, 2, 239},    {0, 241, true, 3, 241},  {100, 0, false, 1, -100},
      {200, 0, false, 2, -200}, {300, 0, false, 3, -300},  {0, 90, false, 3, -270}, {90, 0, true, 3, 270},
      {45, 45, true, 3, 360},   {45, 45, false, 3, -360},
  };
  const CVect3D c(5, -3, 2);
  const double r = 40;
  for (const ArcCase& a : cases) {
    SCOPED_TRACE(testing::Message() << a.startDeg << " -> " << a.endDeg << (a.ccw ? " ccw" : " cw"));
    const double as = a.startDeg * kPi / 180, ae = a.endDeg * kPi / 180;
    const CVect3D s(c.x + r * std::cos(as), c.y + r * std::sin(as), 2);
    // For a full turn the end is the very same point as the start, since coinciding ends are what
    // denotes the whole circle.
    const CVect3D e = a.startDeg == a.endDeg ? s : CVect3D(c.x + r * std::cos(ae), c.y + r * std::sin(ae), 2);
    CVect4D q[7];
    const int n = ArcPieces(s, e, c, a.ccw, q);
    ASSERT_EQ(n, a.pieces);
    const double sweep = a.sweepDeg * kPi / 180;
    for (int k = 0; k < n; ++k) {
      // The middle pole's weight is the cosine of half the piece's angle. A 200 degree sweep in
      // two pieces gives 100 degrees each, hence cos 50, about 0.643.
      EXPECT_NEAR(q[2 * k + 1].w, std::cos(std::fabs(sweep) / (2 * n)), 1e-12);
      const std::vector<CVect4D> piece(q + 2 * k, q + 2 * k + 3);
      for (int i = 0; i <= 10; ++i) {
        const DPoint p = EvalBezier(piece, i / 10.0);
        EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), r, 1e-9);
        // The point's angle advances monotonically in the arc's direction.
        const double ang = std::atan2(p.y - c.y, p.x - c.x);
        // Only t = 0.5 has a simple expected angle: the piece is symmetric, so it is halfway
        // there. atan2 answers within half a turn of zero, so whole turns are removed from the
        // difference: in the 300 degree arc the last piece's middle is expected at 250 and
        // measured as -110.
        const double expectedAng = as + sweep * (k + 0.5) / n;
        if (i == 5) {
          EXPECT_NEAR(std::remainder(ang - expectedAng, 2 * kPi), 0.0, 1e-9);
        }
      }
    }
    // Compared exactly: the last pole is the given end point, not one recomputed from an angle, so
    // whatever is drawn next joins without a gap.
    EXPECT_EQ(q[2 * n].x, e.x);
    EXPECT_EQ(q[2 * n].y, e.y);
  }
}

// The heights run from the start's to the end's whatever the direction, so an arc drawn one way
// and the same arc drawn back the other way are the same curve.
TEST(Arcs, HeightsAreTheSameInBothDirections) {
  // The centre's height of 7 differs from both ends to show that it has no influence; the middle
  // pole's height is halfway between 0 and 4.
  const CVect3D c(0, 0, 7), s(10, 0, 0), e(0, 10, 4);
  CVect4D fwd[7], back[7];
  const int n1 = ArcPieces(s, e, c, true, fwd);
  const int n2 = ArcPieces(e, s, c, false, back);
  ASSERT_EQ(n1, 1);
  ASSERT_EQ(n2, 1);
  EXPECT_NEAR(fwd[1].z / fwd[1].w, 2.0, 1e-12);
  EXPECT_NEAR(back[1].z / back[1].w, 2.0, 1e-12);
  EXPECT_NEAR(fwd[1].x / fwd[1].w, back[1].x / back[1].w, 1e-12);
}

TEST(Arcs, DrawnArcStaysOnTheCircleAndGoesTheRightWay) {
  // Clockwise from angle 0 to angle 90 degrees goes round through -90 degrees.
  RecordingPipeline pipe;
  StartAt(pipe, CVect4D(300, 200, 0, 1));
  pipe.Arc(CVect3D(300, 200, 0), CVect3D(200, 300, 0), CVect3D(200, 200, 0), false);
  bool passedBelow = false, passedRight = false;
  for (const DPoint& v : pipe.pts) {
    EXPECT_NEAR(std::hypot(v.x - 200, v.y - 200), 100.0, 1e-9);
    // The long way round passes (200, 100). The short way would pass about (271, 271), which the
    // next flag would catch.
    passedBelow |= v.y < 110;
    passedRight |= v.x > 250 && v.y > 250;
  }
  EXPECT_TRUE(passedBelow);
  EXPECT_FALSE(passedRight);
  EXPECT_NEAR(pipe.pts.back().x, 200, 1e-9);
  EXPECT_NEAR(pipe.pts.back().y, 300, 1e-9);
}

// ---- B-splines with knots

TEST(BSplines, FlattenedAlongTheCurveWithInteriorKnots) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> c(0, 500);
  for (int p : {2, 3, 5}) {
    SCOPED_TRACE(p);
    // n - p - 1 is 5, so the interior knots are 1, 2, 2, 3.5 and 4. The double knot at 2 leaves
    // the degree 2 curve with a possible corner there, which the polyline has to follow.
    const int n = p + 6;
    std::vector<CVect4D> poles(n);
    for (CVect4D& q : poles) q = CVect4D(c(rng), c(rng), 0, 1);
    std::vector<double> knots;
    for (int i = 0; i <= p; ++i) knots.push_back(0);
    const double inner[] = {1, 2, 2, 3.5, 4, 5};
    for (int i = 0; i < n - p - 1; ++i) knots.push_back(inner[i]);
    for (int i = 0; i <= p; ++i) knots.push_back(6);
    const CBSplineC spline(p, 0, n, poles.data(), knots.data());
    RecordingPipeline pipe;
    // No starting point is given: BSplineTo records the curve's first point itself, so pts[0]
    // serves as the start below.
    pipe.BeginPolyline();
    pipe.BSplineTo(p, n, knots.data(), poles.data());
    ASSERT_GT(pipe.pts.size(), 4u);
    double worst = 0;
    for (int i = 0; i <= 3000; ++i) {
      CVect4D q;
      spline.Evaluate(6.0 * i / 3000, &q);
      worst = std::max(worst, PolylineDist({q.x / q.w, q.y / q.w}, pipe.pts[0], pipe.pts));
    }
    EXPECT_LT(worst, 1.0);
  }
}

TEST(BSplines, HighDegreeIsDrawn) {
  // With as many poles as degree + 1 there are no interior knots: 34 zeros and 34 ones. The spline
  // is then the Bezier curve on the same poles, so EvalBezier can serve as the reference, and the
  // last pole is at x = 20 * 33 = 660.
  const int p = 33, n = 34;
  std::vector<CVect4D> poles(n);
  std::vector<double> knots(n + p + 1);
  for (int i = 0; i < n; ++i) poles[i] = CVect4D(20.0 * i, (i % 2) * 300.0, 0, 1);
  for (int i = 0; i < n + p + 1; ++i) knots[i] = i < n ? 0.0 : 1.0;
  RecordingPipeline pipe;
  pipe.BeginPolyline();
  pipe.BSplineTo(p, n, knots.data(), poles.data());
  ASSERT_GT(pipe.pts.size(), 2u);
  EXPECT_NEAR(pipe.pts.back().x, 660, 1e-9);
  const std::vector<CVect4D> bez(poles);
  for (int i = 0; i <= 200; ++i)
    EXPECT_LT(PolylineDist(EvalBezier(bez, i / 200.0), pipe.pts[0], pipe.pts), 1.0);
}

TEST(BSplines, BadInputDrawsNothing) {
  const CVect4D poles[4] = {CVect4D(0, 0, 0, 1), CVect4D(1, 1, 0, 1), CVect4D(2, 0, 0, 1), CVect4D(3, 1, 0, 1)};
  const double decreasing[8] = {0, 0, 0, 0, 1, 1, 0.5, 1};
  const double good[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double notFinite[8] = {0, 0, 0, 0, nan, 1, 1, 1};
  struct {
    int p, n;
    const double* knots;
  } cases[] = {{3, 4, decreasing}, {3, 4, notFinite}, {0, 4, good}, {4, 4, good}, {3, 4, nullptr}};
  for (const auto& c : cases) {
    RecordingPipeline pipe;
    pipe.BeginPolyline();
    pipe.BSplineTo(c.p, c.n, c.knots, poles);
    EXPECT_TRUE(pipe.pts.empty());
  }
}

// ---- nearest curve parameter

TEST(NearestParameter, LineEndsAndMiddle) {
  RecordingPipeline pipe;
  const CVect4D a(10, 10, 0, 1), b[1] = {CVect4D(110, 10, 0, 1)};
  EXPECT_EQ(pipe.NearestCurveParameter(a, b, 1, 200, 50), 1.0);
  EXPECT_EQ(pipe.NearestCurveParameter(a, b, 1, -50, 0), 0.0);
  // The foot of the perpendicular is at x = 35, giving (35 - 10) / 100 = 0.25. Points beyond an
  // end are held to exactly 0 or 1, and a curve with no further poles answers 0.
  EXPECT_DOUBLE_EQ(pipe.NearestCurveParameter(a, b, 1, 35, 80), 0.25);
  EXPECT_EQ(pipe.NearestCurveParameter(a, b, 0, 35, 80), 0.0);
}

TEST(NearestParameter, FivePointSplineGivesHalfOfTheRangeToEachPiece) {
  RecordingPipeline pipe;
  const CVect4D P0(0, 0, 0, 1);
  const CVect4D P[4] = {CVect4D(100, 300, 0, 1), CVect4D(300, 300, 0, 1), CVect4D(500, 300, 0, 1),
                        CVect4D(600, 0, 0, 1)};
  CVect4D piece[4];
  UniformCubicPiece(P0, P, 2, 0, piece);
  // Four poles after the first make two pieces, each mapped to half of the range, so the join at
  // (300, 300) belongs at 0.5. The tolerance is there because the search stops at about a pixel,
  // not at an exact parameter.
  const double tJoin = pipe.NearestCurveParameter(P0, P, 4, piece[3].x, piece[3].y);
  EXPECT_NEAR(tJoin, 0.5, 0.01);
  EXPECT_LT(pipe.NearestCurveParameter(P0, P, 4, 50, 100), 0.5);
  EXPECT_GT(pipe.NearestCurveParameter(P0, P, 4, 560, 120), 0.5);
  EXPECT_EQ(pipe.NearestCurveParameter(P0, P, 4, 600, -50), 1.0);
}

// Against dense sampling: the point at the parameter found is as near as the best sample, within
// the pixel the search stops at.
TEST(NearestParameter, AgreesWithDenseSampling) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> c(0, 800);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const int kind = 2 + round % 2;  // quadratic or cubic
    std::vector<CVect4D> p(kind + 1);
    for (CVect4D& q : p) q = CVect4D(c(rng), c(rng), 0, 1);
    RecordingPipeline pipe;
    const double qx = c(rng), qy = c(rng);
    const double t = pipe.NearestCurveParameter(p[0], p.data() + 1, kind, qx, qy);
    ASSERT_GE(t, 0.0);
    ASSERT_LE(t, 1.0);
    // Distances are compared rather than parameters, because two distant parts of a curve can be
    // almost equally near the point and either is a valid answer.
    double best = 1e100;
    for (int i = 0; i <= 20000; ++i) {
      const DPoint s = EvalBezier(p, i / 20000.0);
      best = std::min(best, std::hypot(s.x - qx, s.y - qy));
    }
    const DPoint at = EvalBezier(p, t);
    EXPECT_LT(std::hypot(at.x - qx, at.y - qy), best + 1.0);
  }
}

}  // namespace
