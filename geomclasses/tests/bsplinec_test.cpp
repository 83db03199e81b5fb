/*
 * Checks CBSplineC and the knot routines under it in two ways. Generate builds rational curves
 * from fixed seeds, and their results are compared with ReferencePoint, which works from the same
 * poles and knots; small curves placed by hand cover ends, repeated knots and broken input with
 * exact numbers. Several calls run twice: first with null arrays to learn a count, then with
 * buffers sized from it. FindSpan supplies the span and multiplicity that each KnotInsertion
 * record needs before InsertKnots or RemoveKnots can use it.
 */
#include "geomclasses/bsplinec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomclasses/listpt3d.h"
#include "spline_reference.h"

namespace {
constexpr double kPi = 3.141592653589793;

void ExpectNear(const CVect3D& a, const CVect3D& b, double tol, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

CVect3D At(const CBSplineC& c, double t) {
  CVect4D p;
  c.Evaluate(t, &p);
  return p.GetPoint3D();
}

// Generated rational curves: clamped or not at each end, simple and repeated interior knots.
struct Generated {
  // The degree. There are poles.size() + p + 1 knots, and the curve's range runs from knots[p] to
  // knots[poles.size()].
  int p;
  std::vector<CVect4D> poles;
  std::vector<double> knots;
  CBSplineC Curve() const {
    return CBSplineC(p, 0, static_cast<int>(poles.size()), poles.data(), knots.data());
  }
};

// Needs n >= p + 1. A clamped end holds its value at least p + 1 times; an unclamped one has knots
// that go on beyond the curve's range.
Generated Generate(uint32_t seed, int p, int n, bool clampStart, bool clampEnd) {
  TestRandom r(seed);
  Generated g;
  g.p = p;
  for (int i = 0; i < n; ++i) {
    const double w = r.Next(0.5, 2.0);
    // Coordinates are stored multiplied by the weight. Weights stay positive, so the denominator
    // cannot vanish inside the range.
    g.poles.push_back(CVect4D(r.Next(-5, 5) * w, r.Next(-5, 5) * w, r.Next(-1, 1) * w, w));
  }
  double t = 0;
  // Counts how often the current knot value has been stored so far.
  int run = 1;
  for (int i = 0; i < n + p + 1; ++i) {
    // With p = 3 and n = 7, a clamped start puts knots 0 to 3 on one value, and a clamped end
    // makes knots 8 to 10 repeat knot 7.
    const bool startRun = clampStart && i <= p, endRun = clampEnd && i > n;
    // Interior knots repeat now and then, never beyond multiplicity p.
    const bool repeat = r.Next(0, 1) < 0.25 && i > p + 1 && run < p;
    // Knot p + 1 can be neither in a clamped run nor a repeat, so it lies above knot p and the
    // curve's range is never empty.
    if (i > 0 && !startRun && !endRun && !repeat) {
      t += r.Next(0.2, 1.5);
      run = 1;
    } else if (i > 0) {
      ++run;
    }
    g.knots.push_back(t);
  }
  return g;
}

std::vector<Generated> Family() {
  std::vector<Generated> all;
  uint32_t seed = 1;
  // Five degrees, three sizes and four end types give 60 curves. The size p + 1 is a single span;
  // bit 1 of ends clamps the start and bit 2 the end.
  for (int p = 1; p <= 5; ++p)
    for (int n : {p + 1, p + 3, p + 8})
      for (int ends = 0; ends < 4; ++ends) all.push_back(Generate(seed++, p, n, ends & 1, ends & 2));
  return all;
}

// Parameters across the range, knots included, the end excluded.
std::vector<double> Params(const Generated& g, int count) {
  const int n = static_cast<int>(g.poles.size());
  const double a = g.knots[g.p], b = g.knots[n];
  std::vector<double> ts;
  // The even steps come first and the knots after them, so the list is not sorted and may hold a
  // value twice.
  for (int i = 0; i < count; ++i) ts.push_back(a + (b - a) * i / count);
  for (int i = g.p; i < n; ++i) ts.push_back(g.knots[i]);
  return ts;
}

// Two spans, [0, 1] and [1, 2], joined at a simple knot; the clamped ends lie on the first and
// last poles.
CBSplineC ClampedCubic() {
  std::vector<CVect4D> poles = {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, -1, 0, 1}, {3, 3, 0, 1}, {4, 0, 0, 1}};
  const double knots[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  return CBSplineC(3, 0, 5, poles.data(), knots);
}
}  // namespace

TEST(BSplineC, FindSpanAndMultiplicity) {
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};  // p = 3, n = 7
  int span, mult;
  // The value 1 fills knots 4 to 6, so its span is the last of them, 6, with multiplicity 3. At
  // the end value 2, and outside the range on either side, the answer is the last span with
  // multiplicity 0, although 2 is stored four times.
  struct Case {
    double t;
    int span, mult;
  } cases[] = {{0, 3, 4}, {0.5, 3, 0}, {1, 6, 3}, {1.5, 6, 0}, {2, 6, 0}, {-1, 6, 0}, {5, 6, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(FindSpan(c.t, 3, 11, knots, &span, &mult), 1);
    EXPECT_EQ(span, c.span) << c.t;
    EXPECT_EQ(mult, c.mult) << c.t;
  }
}

TEST(BSplineC, EvaluationMatchesTheBasisFunctions) {
  for (const Generated& g : Family()) {
    const CBSplineC c = g.Curve();
    for (double t : Params(g, 37)) ExpectNear(At(c, t), ReferencePoint(g.p, g.poles, g.knots, t), 1e-9, "eval");
  }
}

TEST(BSplineC, EndsAndKnotsOfMultiplicityP) {
  const CBSplineC c = ClampedCubic();
  // A tolerance of 0 asks for equality: at a clamped end the result must be the end pole itself,
  // without rounding.
  ExpectNear(At(c, 2), CVect3D(4, 0, 0), 0);
  ExpectNear(At(c, 0), CVect3D(0, 0, 0), 0);
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
  std::vector<CVect4D> poles;
  // Pole i is (i, i * i), so a wrong index shows up at once: pole 3 is (3, 9) and the step from it
  // to pole 4 is (1, 7).
  for (int i = 0; i < 7; ++i) poles.push_back(CVect4D(i, i * i, 0, 1));
  const CBSplineC m(3, 0, 7, poles.data(), knots);
  CVect4D p;
  CVect3D tangent;
  m.Evaluate(1.0, &p, &tangent);
  EXPECT_EQ(p.GetPoint3D(), CVect3D(3, 9, 0));      // P(k - p)
  // This is the bare difference of the poles. The derivative itself would be p / (2 - 1) = 3 times
  // as long.
  EXPECT_EQ(tangent, CVect3D(1, 7, 0));             // towards the next pole
  CVect3D normal;
  m.NormalXY(1.0, &p, &normal);
  EXPECT_NEAR(normal.Norm(), 1.0, 1e-15);
}

// The evaluator keeps a span's polynomial: walks forward, jumps back, lands on knots and goes
// beyond the range; degrees up to 15 use the power form, higher ones de Boor's algorithm.
TEST(BSplineC, EvaluatorAgreesWithEvaluate) {
  std::vector<Generated> curves = Family();
  curves.push_back(Generate(901, 9, 14, true, true));
  curves.push_back(Generate(902, 15, 20, true, true));
  curves.push_back(Generate(903, 18, 22, true, false));
  for (const Generated& g : curves) {
    SCOPED_TRACE(::testing::Message() << "p " << g.p << " n " << g.poles.size());
    const CBSplineC c = g.Curve();
    CBSplineEvaluator e(c);
    const int n = static_cast<int>(g.poles.size());
    const double a = g.knots[g.p], b = g.knots[n];
    std::vector<double> walk = Params(g, 53);
    // Sorted, the parameters move through the spans in order; the unsorted ones added next force
    // the evaluator to change span backwards.
    std::sort(walk.begin(), walk.end());
    std::vector<double> ts = walk;
    for (double t : Params(g, 11)) ts.push_back(t);  // back to the start and across again
    // One value before the range, its end, one value beyond it, and a return to the start.
    for (double t : {a - 0.3 * (b - a), b, b + 0.2 * (b - a), a}) ts.push_back(t);
    for (double t : ts) {
      CVect4D q;
      c.Evaluate(t, &q);
      const CVect3D expected = q.GetPoint3D();
      if (!std::isfinite(expected.Norm())) continue;  // far beyond the range the weight may vanish
      // The tolerance grows with the size of the point, because values far outside the range can
      // be large.
      const double tol = 1e-11 * (1.0 + expected.Norm());
      ExpectNear(e.Point(t), expected, tol, "point");
      CVect3D p, d;
      e.PointAndDerivative(t, &p, &d);
      ExpectNear(p, expected, tol, "point with derivative");
      if (t < a || t >= b) continue;
      // One-sided difference: at a knot the evaluator takes the span on the right.
      const double h = 1e-7 * (b - a);
      const CVect3D fd = (At(c, t + h) - At(c, t)) / h;
      // A forward difference is off by roughly h / 2 times the second derivative, so this bound is
      // much looser than the one for points.
      ExpectNear(d, fd, 1e-4 * (1.0 + d.Norm()), "derivative");
    }
  }
}

TEST(BSplineC, EvaluatorDerivativesAndDegenerateCurves) {
  const CVect4D line[] = {{0, 0, 0, 1}, {2, 4, 0, 1}};
  // The chord (2, 4) is covered over a parameter length of 2, so the derivative is (1, 2); t = 0.5
  // is a quarter of the way, at (0.5, 1).
  const double lk[] = {0, 0, 2, 2};
  const CBSplineC segment(1, 0, 2, line, lk);
  CBSplineEvaluator es(segment);
  CVect3D p, d;
  es.PointAndDerivative(0.5, &p, &d);
  ExpectNear(p, CVect3D(0.5, 1, 0), 1e-15);
  ExpectNear(d, CVect3D(1, 2, 0), 1e-15);

  CBSplineC arc;
  arc.SetArc(CVect3D(0, 0, 0), 1, 0, kPi);  // rational: the derivative is tangent to the circle
  CBSplineEvaluator ea(arc);
  // Steps of 0.125 are exact in binary, so t hits the inner knot 1 and the end 2 exactly.
  for (double t = 0; t <= 2; t += 0.125) {
    ea.PointAndDerivative(t, &p, &d);
    EXPECT_NEAR(p.Norm(), 1.0, 1e-14);
    // The centre is the origin, so p is also the radius vector and the derivative must be
    // perpendicular to it.
    EXPECT_NEAR(Dot3D(p, d), 0.0, 1e-13);
    // A zero derivative would pass the perpendicular check too, so its length is checked as well.
    EXPECT_GT(d.Norm(), 0.5);
  }

  const CBSplineC empty;
  CBSplineEvaluator ee(empty);
  // A curve without poles evaluates to the zero point.
  EXPECT_EQ(ee.Point(0.5), CVect3D());
  const CVect4D two[] = {{1, 2, 3, 1}, {4, 5, 6, 1}};
  const double tk[] = {0, 0, 0, 1, 1, 1};
  const CBSplineC shortCurve(3, 0, 2, two, tk);  // fewer poles than the order: the first pole
  CBSplineEvaluator eshort(shortCurve);
  eshort.PointAndDerivative(0.5, &p, &d);
  EXPECT_EQ(p, CVect3D(1, 2, 3));
  EXPECT_EQ(d, CVect3D());
}

TEST(BSplineC, KnotInsertionKeepsTheCurve) {
  for (const Generated& g : Family()) {
    const int n = static_cast<int>(g.poles.size());
    const double a = g.knots[g.p], b = g.knots[n];
    // Three insertions from the largest value down: a new value, an existing knot, a repeat.
    std::vector<KnotInsertion> recs;
    for (double t : {a + 0.8 * (b - a), g.knots[(g.p + n) / 2], a + 0.3 * (b - a)}) {
      int k, s;
      FindSpan(t, g.p, n + g.p + 1, g.knots.data(), &k, &s);
      // Asks for two copies but never takes the knot beyond multiplicity p: with p = 3 and s = 2
      // only one is added.
      const int r = std::max(1, std::min(2, g.p - s));
      // A knot that already has multiplicity p has no room for another copy.
      if (s >= g.p) continue;
      // The middle knot can fall above the value before it or equal to it; such a record is
      // dropped so that the batch stays strictly descending.
      if (!recs.empty() && t >= recs.back().t) continue;
      recs.push_back(KnotInsertion{t, r, s, k});
    }
    // With null arrays InsertKnots only returns how many poles and knots the batch would add.
    const int added = InsertKnots(static_cast<int>(recs.size()), recs.data(), g.p, n, nullptr, nullptr);
    std::vector<CVect4D> P(g.poles);
    std::vector<double> U(g.knots);
    // The insertion works in place, so both arrays need their final size beforehand, with the
    // original values at the front.
    P.resize(n + added);
    U.resize(U.size() + added);
    EXPECT_EQ(InsertKnots(static_cast<int>(recs.size()), recs.data(), g.p, n, P.data(), U.data()), added);
    for (size_t i = 1; i < U.size(); ++i) EXPECT_LE(U[i - 1], U[i]);
    // Both sides go through the reference evaluation, so a difference can only come from the
    // inserted poles and knots.
    for (double t : Params(g, 29)) ExpectNear(ReferencePoint(g.p, P, U, t), ReferencePoint(g.p, g.poles, g.knots, t), 1e-9, "insert");
  }
}

// A batch from the largest value down gives, bit for bit, what the same records give one at a
// time (the batch moves each pole once instead of shifting the tail at every record).
TEST(BSplineC, KnotBatchEqualsOneByOne) {
  std::vector<Generated> family = Family();
  // A long cubic with distinct interior knots too: the case a decomposition into many pieces runs.
  Generated longCurve;
  longCurve.p = 3;
  // The remainder modulo 13 scatters the heights and i % 3 varies the weights, so neighbouring
  // poles differ without a random source.
  for (int i = 0; i < 400; ++i) longCurve.poles.push_back(CVect4D(i, (i * 7919 % 13) * 0.1, 0, 1 + (i % 3) * 0.25));
  // Four zeros, the values 1 to 396 and four times 397 make 404 knots, which is 400 poles + 3 + 1.
  for (int i = 0; i < 4; ++i) longCurve.knots.push_back(0);
  for (int i = 1; i < 400 - 3; ++i) longCurve.knots.push_back(i);
  for (int i = 0; i < 4; ++i) longCurve.knots.push_back(400 - 3);
  family.push_back(longCurve);
  for (const Generated& g : family) {
    const int n = static_cast<int>(g.poles.size());
    std::vector<KnotInsertion> recs;
    for (int k = g.p; k < n; ++k) {
      // Between equal knots there is no span to insert into. Passing this test also means that k
      // is the last index of its value.
      if (g.knots[k + 1] == g.knots[k]) continue;
      int span, s;
      const double t = 0.5 * (g.knots[k] + g.knots[k + 1]);
      FindSpan(t, g.p, n + g.p + 1, g.knots.data(), &span, &s);
      // Each non-empty span gets its midpoint p times, which is enough to cut the curve there.
      recs.push_back(KnotInsertion{t, g.p, s, span});
      int s2;
      FindSpan(g.knots[k], g.p, n + g.p + 1, g.knots.data(), &span, &s2);
      // Raises an inner knot to multiplicity p + 1, so a knot present twice in a cubic gets two
      // more copies. The start of the range, k = p, is left alone.
      if (k > g.p && s2 < g.p + 1) recs.push_back(KnotInsertion{g.knots[k], g.p + 1 - s2, s2, span});
    }
    // The records were collected from low to high, while the batch has to run from the largest
    // value down.
    std::sort(recs.begin(), recs.end(), [](const KnotInsertion& a, const KnotInsertion& b) { return a.t > b.t; });
    const int added = InsertKnots(static_cast<int>(recs.size()), recs.data(), g.p, n, nullptr, nullptr);
    std::vector<CVect4D> P(g.poles), Q(g.poles);
    std::vector<double> U(g.knots), V(g.knots);
    P.resize(n + added);
    Q.resize(n + added);
    U.resize(U.size() + added);
    V.resize(V.size() + added);
    InsertKnots(static_cast<int>(recs.size()), recs.data(), g.p, n, P.data(), U.data());
    int m = n;
    // Working downwards keeps the later records valid: an insertion shifts only what lies to its
    // right, so the spans found on the original knots still hold for smaller values. Only the pole
    // count m has to follow.
    for (const KnotInsertion& r : recs) {
      InsertKnots(1, &r, g.p, m, Q.data(), V.data());
      m += r.count;
    }
    for (size_t i = 0; i < P.size(); ++i) {
      // Compared without tolerance, because both ways have to do the same arithmetic on the same
      // poles.
      EXPECT_EQ(P[i].x, Q[i].x) << i;
      EXPECT_EQ(P[i].y, Q[i].y) << i;
      EXPECT_EQ(P[i].w, Q[i].w) << i;
    }
    for (size_t i = 0; i < U.size(); ++i) EXPECT_EQ(U[i], V[i]) << i;
  }
}

TEST(BSplineC, DecompositionPiecesFollowTheCurve) {
  for (const Generated& g : Family()) {
    SCOPED_TRACE(::testing::Message() << "p " << g.p << " n " << g.poles.size() << " start " << g.knots[0] << " "
                                      << g.knots[g.p] << " end " << g.knots[g.poles.size()] << " "
                                      << g.knots.back());
    const CBSplineC c = g.Curve();
    const int count = c.Decompose(nullptr, nullptr);
    std::vector<CVect4D> P(static_cast<size_t>(count + 2) * (g.p + 1));
    std::vector<double> U(static_cast<size_t>(count + 3) * (g.p + 1));
    ASSERT_EQ(c.Decompose(P.data(), U.data()), count);
    for (int i = 0; i < count; ++i) {
      // Break i starts at index i * (p + 1), so adding p gives its last copy. Piece i runs from
      // break i to break i + 1.
      const double b0 = U[i * (g.p + 1) + g.p], b1 = U[(i + 1) * (g.p + 1) + g.p];
      for (int j = 0; j <= g.p; ++j) EXPECT_EQ(U[i * (g.p + 1) + j], b0);  // every break p + 1 times
      // Pieces do not share poles in this array: each has its own p + 1, and the joint is stored
      // in both neighbours.
      const CBezierC piece(static_cast<unsigned char>(g.p), &P[static_cast<size_t>(i) * (g.p + 1)]);
      for (double s : {0.0, 0.2, 0.5, 0.77}) {
        CVect4D q;
        piece.Evaluate(s, &q);
        ExpectNear(q.GetPoint3D(), ReferencePoint(g.p, g.poles, g.knots, b0 + s * (b1 - b0)), 1e-9, "piece");
      }
    }
    int pieces = 0;
    // With a null output ToBezier only sets the number of pieces.
    c.ToBezier(pieces, nullptr);
    EXPECT_EQ(pieces, count);
  }
}

TEST(BSplineC, DecomposingTheClampedCubic) {
  const CBSplineC c = ClampedCubic();
  std::vector<CVect4D> P(4 * 4);
  std::vector<double> U(5 * 4);
  ASSERT_EQ(c.Decompose(P.data(), U.data()), 2);
  const double expected[12] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(U[i], expected[i]);
  EXPECT_EQ(P[0].GetPoint3D(), CVect3D(0, 0, 0));
  EXPECT_EQ(P[7].GetPoint3D(), CVect3D(4, 0, 0));
  // Poles 0 to 3 form the first piece and 4 to 7 the second, so P[3] and P[4] are both the curve
  // point at knot 1.
  ExpectNear(P[3].GetPoint3D(), At(c, 1), 1e-15);
  ExpectNear(P[4].GetPoint3D(), At(c, 1), 1e-15);
}

TEST(BSplineC, UnclampedStartKeepsOnlyTheRange) {
  Generated g = Generate(77, 3, 6, false, true);
  const CBSplineC c = g.Curve();
  const int count = c.Decompose(nullptr, nullptr);
  // The knots before u_p shape the first span but belong to no piece, so the buffers are sized
  // from the returned count and not from the knots.
  std::vector<CVect4D> P(static_cast<size_t>(count + 2) * 4);
  std::vector<double> U(static_cast<size_t>(count + 3) * 4);
  c.Decompose(P.data(), U.data());
  EXPECT_EQ(U[0], g.knots[3]);  // the range starts at u_p
  ExpectNear(P[0].GetPoint3D(), ReferencePoint(3, g.poles, g.knots, g.knots[3]), 1e-9);
}

TEST(BSplineC, UnclampedEndWithARepeatedEndKnot) {
  // u_n = 1 occurs twice, its run ending after n: the last piece must still be a Bezier piece.
  const CVect4D poles[] = {{0, 0, 0, 1}, {1, 3, 0, 1}, {2, -1, 0, 2}, {3, 2, 0, 1}};
  const double knots[] = {0, 0, 0, 0, 1, 1, 2, 2};
  const CBSplineC c(3, 0, 4, poles, knots);
  int count = 0;
  c.ToBezier(count, nullptr);
  ASSERT_EQ(count, 1);
  CBezierC piece;
  c.ToBezier(count, &piece);
  const std::vector<CVect4D> pv(poles, poles + 4);
  const std::vector<double> kv(knots, knots + 8);
  // The only piece covers [0, 1], so s is also the parameter of the curve itself.
  for (double s : {0.0, 0.3, 0.6, 0.9}) {
    CVect4D q;
    piece.Evaluate(s, &q);
    ExpectNear(q.GetPoint3D(), ReferencePoint(3, pv, kv, s), 1e-12);
  }
}

TEST(BSplineC, SplitHalvesKeepTheParameters) {
  const CBSplineC c = ClampedCubic();
  CBSplineC a, b;
  c.Split(1.0, &a, &b);
  ASSERT_EQ(a.GetNbPoles(), 4);
  ASSERT_EQ(b.GetNbPoles(), 4);
  // The second half keeps its range of 1 to 2 and is not moved back to 0; callers can go on using
  // the parameters of the whole curve.
  const double ka[] = {0, 0, 0, 0, 1, 1, 1, 1}, kb[] = {1, 1, 1, 1, 2, 2, 2, 2};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(*a.GetKnot(i), ka[i]);
    EXPECT_EQ(*b.GetKnot(i), kb[i]);
  }
  // A cut inside the first span leaves one piece on the left. The right part still holds the
  // simple knot 1 inside it and so needs 4 + 1 poles.
  c.Split(0.5, &a, &b);
  EXPECT_EQ(a.GetNbPoles(), 4);
  EXPECT_EQ(b.GetNbPoles(), 5);
  for (double t : {0.0, 0.1, 0.3, 0.49}) ExpectNear(At(a, t), At(c, t), 1e-12);
  for (double t : {0.5, 0.7, 1.0, 1.5, 2.0}) ExpectNear(At(b, t), At(c, t), 1e-12);

  for (const Generated& g : Family()) {
    const CBSplineC whole = g.Curve();
    const int n = static_cast<int>(g.poles.size());
    const double lo = g.knots[g.p], hi = g.knots[n];
    const double t = lo + 0.4 * (hi - lo);
    CBSplineC first, second;
    whole.Split(t, &first, &second);
    // Fractions below 0.4 belong to the first part; the cut itself and what follows belong to the
    // second.
    for (double s : {0.0, 0.13, 0.39}) ExpectNear(At(first, lo + s * (hi - lo)), At(whole, lo + s * (hi - lo)), 1e-9);
    for (double s : {0.4, 0.61, 0.97}) ExpectNear(At(second, lo + s * (hi - lo)), At(whole, lo + s * (hi - lo)), 1e-9);
  }
  // The output is also the source, and a null second output means that half is not wanted.
  CBSplineC self = ClampedCubic();
  self.Split(1.0, &self, nullptr);  // into itself
  EXPECT_EQ(self.GetNbPoles(), 4);
}

TEST(BSplineC, RemovingInsertedKnotsRestoresTheCurve) {
  for (int mult : {1, 2, 3}) {
    const Generated g = Generate(5, 3, 7, true, true);
    const int n = 7;
    // Knots 4 and 5 are either equal or at least 0.2 apart, so with the extra 0.01 t is a new
    // value in both cases.
    const double t = 0.5 * (g.knots[4] + g.knots[5]) + 0.01;
    int k, s;
    FindSpan(t, 3, n + 4, g.knots.data(), &k, &s);
    const KnotInsertion ins{t, mult, s, k};
    std::vector<CVect4D> P(g.poles);
    std::vector<double> U(g.knots);
    P.resize(static_cast<size_t>(n + mult));
    U.resize(static_cast<size_t>(n + 4 + mult));
    InsertKnots(1, &ins, 3, n, P.data(), U.data());
    // The insertion changed both the span and the multiplicity, so they have to be looked up again
    // in the longer knot array.
    int k2, s2;
    FindSpan(t, 3, n + mult + 4, U.data(), &k2, &s2);
    // A negative count stands for removal, and the returned change in size is negative too.
    const KnotInsertion rem{t, -mult, s2, k2};
    EXPECT_EQ(RemoveKnots(1, &rem, 3, n + mult, P.data(), U.data()), -mult);
    for (int i = 0; i < n; ++i) {
      ExpectNear(P[i].GetPoint3D(), g.poles[i].GetPoint3D(), 1e-9, "pole");
      EXPECT_NEAR(P[i].w, g.poles[i].w, 1e-9);
    }
    // The knots must come back exactly, while the poles are computed back and may differ by
    // rounding.
    for (int i = 0; i < n + 4; ++i) EXPECT_EQ(U[i], g.knots[i]);
  }
}

TEST(BSplineC, PolylineSegments) {
  const CVect4D poles[] = {{0, 0, 0, 1}, {1, 0, 0, 1}};
  const double knots[] = {0, 0, 1, 1};
  CBSplineC line(1, 0, 2, poles, knots);
  line.ToPolyline(0.01, 1e100);
  EXPECT_EQ(line.GetDegree(), 1);
  EXPECT_EQ(line.GetNbPoles(), 2);
  // No length limit (0, negative or infinite) keeps one segment per flat piece too.
  for (double none : {0.0, -1.0, HUGE_VAL}) {
    CBSplineC copy(1, 0, 2, poles, knots);
    copy.ToPolyline(0.01, none);
    EXPECT_EQ(copy.GetNbPoles(), 2) << none;
  }
  // The line has length 1, so a limit of 0.25 gives four segments: 5 poles, and 5 + 2 = 7 knots
  // with each end stored twice.
  line.ToPolyline(0.01, 0.25);
  ASSERT_EQ(line.GetNbPoles(), 5);
  ASSERT_EQ(line.GetNbKnots(), 7);
  const double expected[] = {0, 0, 0.25, 0.5, 0.75, 1, 1};
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(*line.GetKnot(i), expected[i]);
  EXPECT_DOUBLE_EQ(line.GetPoint(2).x, 0.5);

  CBSplineC arc;
  arc.SetArc(CVect3D(0, 0, 0), 1, 0, kPi);
  arc.ToPolyline(1e-4, 1e100);
  // Vertices are points of the arc, so they lie on the circle whatever the chord tolerance is.
  for (int i = 0; i < arc.GetNbPoles(); ++i) EXPECT_NEAR(arc.GetPoint(i).GetPoint3D().Norm(), 1.0, 1e-12);
  for (int i = 1; i < arc.GetNbKnots(); ++i) EXPECT_LE(*arc.GetKnot(i - 1), *arc.GetKnot(i));
  EXPECT_EQ(*arc.GetKnot(arc.GetNbKnots() - 1), 2.0);
}

// The flattening this one replaced: each Bezier piece halved until its poles lie within tol of
// the chord; the point count it gave is the yardstick.
int HalvingCount(const double (*q)[4], int p, double tol) {
  // The result is the number of segments: a flat piece counts as one, and a bent one as the sum of
  // its halves.
  if (BezierPolesFlat(q, p, tol)) return 1;
  // Every level has its own arrays, because the right half must outlive the recursion into the
  // left one.
  std::vector<double> l(static_cast<size_t>(p + 1) * 4), r(l.size());
  double (*lp)[4] = reinterpret_cast<double (*)[4]>(l.data());
  double (*rp)[4] = reinterpret_cast<double (*)[4]>(r.data());
  BezierPolesSplit(q, p, 0.5, lp, rp);
  return HalvingCount(lp, p, tol) + HalvingCount(rp, p, tol);
}

int HalvingPointCount(const CBSplineC& c, double tol) {
  const int p = c.GetDegree(), count = c.Decompose(nullptr, nullptr);
  std::vector<CVect4D> P(static_cast<size_t>(count + 2) * (p + 1));
  c.Decompose(P.data(), nullptr);
  // Starts at 1 for the first point of the curve; each segment then adds its end point.
  int total = 1;
  for (int i = 0; i < count; ++i) {
    std::vector<double> raw;
    for (int j = 0; j <= p; ++j) {
      const CVect4D& v = P[static_cast<size_t>(i) * (p + 1) + j];
      raw.insert(raw.end(), {v.x, v.y, v.z, v.w});
    }
    total += HalvingCount(reinterpret_cast<const double (*)[4]>(raw.data()), p, tol);
  }
  return total;
}

double DistanceToSegment(const CVect3D& x, const CVect3D& a, const CVect3D& b) {
  const CVect3D v = b - a;
  const double l2 = Dot3D(v, v);
  // Clamping keeps the foot of the perpendicular on the segment, so beyond an end the distance is
  // to that end. A segment of zero length is treated as the point a.
  const double s = l2 > 0 ? std::clamp(Dot3D(x - a, v) / l2, 0.0, 1.0) : 0.0;
  return (x - (a + v * s)).Norm();
}

// Largest distance of the curve from the chord between consecutive vertices, the curve sampled
// densely between their parameters.
double ChordError(const CBSplineC& curve, const CBSplineC& poly, int stride = 1) {
  double worst = 0;
  for (int i = 0; i + 1 < poly.GetNbPoles(); i += stride) {
    // The knot array of a degree 1 curve repeats its first value, so pole i sits at knot i + 1 and
    // the segment ends at knot i + 2.
    const double a = *poly.GetKnot(i + 1), b = *poly.GetKnot(i + 2);
    const CVect3D pa = poly.GetPoint(i).GetPoint3D(), pb = poly.GetPoint(i + 1).GetPoint3D();
    for (int k = 0; k <= 200; ++k) worst = std::max(worst, DistanceToSegment(At(curve, a + (b - a) * k / 200), pa, pb));
  }
  return worst;
}

// Random curves of degrees 1 to 5 and 9, rational, clamped or not, 2D and 3D, long ones with
// chords across many knots, at three tolerances: the chord error stays within the tolerance and no more points come out than
// the halving gave.
TEST(BSplineC, PolylineMeetsTheToleranceWithFewerPoints) {
  std::vector<Generated> curves = Family();
  for (uint32_t seed = 500; seed < 510; ++seed) curves.push_back(Generate(seed, 9, 14, true, true));
  // Degree 2 for even seeds and 3 for odd ones, with 40 poles each.
  for (uint32_t seed = 600; seed < 620; ++seed) curves.push_back(Generate(seed, 2 + seed % 2, 40, true, true));
  int ours = 0, before = 0;
  for (const Generated& g : curves) {
    const CBSplineC c = g.Curve();
    const int n = static_cast<int>(g.poles.size());
    for (double tol : {1e-1, 1e-3, 1e-5}) {
      SCOPED_TRACE(::testing::Message() << "p " << g.p << " n " << n << " tol " << tol);
      CBSplineC poly(c);
      poly.ToPolyline(tol, 1e100);
      ASSERT_EQ(poly.GetNbKnots(), poly.GetNbPoles() + 2);
      EXPECT_EQ(*poly.GetKnot(0), g.knots[g.p]);
      EXPECT_EQ(*poly.GetKnot(poly.GetNbKnots() - 1), g.knots[n]);
      const int K = poly.GetNbKnots();
      // The first and last pairs of knots are equal by design and are left out; between them every
      // vertex needs a larger parameter than the one before.
      for (int i = 2; i < K - 1; ++i) EXPECT_LT(*poly.GetKnot(i - 1), *poly.GetKnot(i));
      for (int i = 0; i < poly.GetNbPoles(); ++i)  // vertices are points of the curve at their knots
        ExpectNear(poly.GetPoint(i).GetPoint3D(), At(c, *poly.GetKnot(i + 1)), 1e-9);
      // The small factor allows only for rounding; the tolerance itself is a hard limit.
      EXPECT_LE(ChordError(c, poly), tol * (1 + 1e-9));
      const int old = HalvingPointCount(c, tol);
      EXPECT_LE(poly.GetNbPoles(), old);
      CListListPt3D lists;  // one list per piece: the same search, no chord across a knot
      c.ToPointLists(&lists, tol, 1e100);
      int listed = 0;
      for (int i = 0; i < lists.GetSize(); ++i) listed += static_cast<CListPt3D*>(lists.GetAt(i))->GetSize();
      EXPECT_LE(listed, old);
      ours += poly.GetNbPoles();
      before += old;
    }
  }
  // A single curve may tie with the halving count, but the total over all curves and tolerances
  // has to be more than a tenth lower.
  EXPECT_LT(ours, 0.9 * before);
}

TEST(BSplineC, PolylineCornersOvershootsAndBadTolerances) {
  // A knot of multiplicity p is a corner: it stays a vertex.
  const CVect4D vee[] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}};
  const double vk[] = {0, 0, 0, 1, 1, 2, 2, 2};
  const CBSplineC v(2, 0, 5, vee, vk);
  CBSplineC poly(v);
  // Each arch rises to 0.5, so one chord from (0, 0) to (4, 0) would meet this tolerance too. Only
  // the rule for corners keeps (2, 0).
  poly.ToPolyline(0.5, 1e100);
  bool corner = false;
  for (int i = 0; i < poly.GetNbPoles(); ++i) corner = corner || poly.GetPoint(i).GetPoint3D() == CVect3D(2, 0, 0);
  EXPECT_TRUE(corner);
  EXPECT_LE(ChordError(v, poly), 0.5);

  // Poles on one line, the curve running back beyond its end: every pole is near the chord's
  // line, yet the curve leaves the chord segment.
  const CVect4D hook[] = {{0, 0, 0, 1}, {4, 0, 0, 1}, {4, 0, 0, 1}, {1, 0, 0, 1}};  // reaches x = 3.125
  const double hk[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const CBSplineC h(3, 0, 4, hook, hk);
  poly = h;
  poly.ToPolyline(0.01, 1e100);
  EXPECT_LE(ChordError(h, poly), 0.01);
  // At t = 0.5 the curve is at x = 3.125, more than 2 beyond the end of the chord at x = 1, so two
  // vertices cannot be enough.
  EXPECT_GT(poly.GetNbPoles(), 2);

  // A tolerance of zero or NaN is raised to a trace of the curve's size instead of never ending.
  CBSplineC arc;
  arc.SetArc(CVect3D(0, 0, 0), 1, 0, 0.2);
  for (double bad : {0.0, -1.0, std::nan("")}) {
    poly = arc;
    poly.ToPolyline(bad, 1e100);
    // The count must be large, as the raised tolerance is still tiny, and yet bounded.
    EXPECT_GT(poly.GetNbPoles(), 1000);
    EXPECT_LT(poly.GetNbPoles(), 10000000);
    // With thousands of segments and 201 samples on each, only every 97th segment is measured.
    EXPECT_LE(ChordError(arc, poly, 97), 1e-9);
  }
  // Poles that are not finite: the piece ends only.
  const CVect4D broken[] = {{0, 0, 0, 1}, {HUGE_VAL, 1, 0, 1}, {2, 0, 0, 1}};
  const double bk[] = {0, 0, 0, 1, 1, 1};
  poly = CBSplineC(2, 0, 3, broken, bk);
  poly.ToPolyline(0.01, 1e100);
  EXPECT_EQ(poly.GetNbPoles(), 2);
  CListListPt3D lists;
  CBSplineC(2, 0, 3, broken, bk).ToPointLists(&lists, 0.01, 0.0);
  EXPECT_EQ(lists.GetSize(), 1);
}

TEST(BSplineC, ParamAtDistance) {
  const CVect4D poles[] = {{0, 0, 0, 1}, {2, 0, 0, 1}, {2, 3, 0, 1}};
  const double knots[] = {0, 0, 1, 2, 2};
  // The first segment has length 2 over [0, 1] and the second length 3 over [1, 2], so the same
  // parameter step covers different distances.
  const CBSplineC c(1, 0, 3, poles, knots);
  EXPECT_EQ(c.ParamAtDistance(0.01, 0.7, 0.0), 0.7);
  EXPECT_DOUBLE_EQ(c.ParamAtDistance(0.01, 0.5, 0.5), 0.75);
  // From x = 1 it is 1 to the corner, and the remaining 1.5 is half of the second segment: 1 + 1.5
  // / 3 = 1.5.
  EXPECT_DOUBLE_EQ(c.ParamAtDistance(0.01, 0.5, 2.5), 1.0 + 1.5 / 3.0);
  // A distance longer than what is left of the curve stops at its end, and backwards at its start.
  EXPECT_EQ(c.ParamAtDistance(0.01, 0.5, 100), 2.0);
  // Backwards from the middle of the second segment, 1.5 leads to the corner and 0.5 more to x =
  // 1.5, which is t = 0.75.
  EXPECT_DOUBLE_EQ(c.ParamAtDistance(0.01, 1.5, -2.0), 0.75);
  EXPECT_EQ(c.ParamAtDistance(0.01, 1.5, -100), 0.0);
  EXPECT_EQ(c.ParamAtDistance(0.01, 2.0, -0.5), 2.0);  // from the end: the end
}

TEST(BSplineC, ArcsChainsAndReversal) {
  CBSplineC half;
  half.SetArc(CVect3D(1, 2, 3), 2, 0, kPi);
  // Two quarter arcs of three poles each share the pole between them, which gives 5.
  ASSERT_EQ(half.GetNbPoles(), 5);
  const double k[] = {0, 0, 0, 1, 1, 2, 2, 2};
  ASSERT_EQ(half.GetNbKnots(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(*half.GetKnot(i), k[i]);
  // The middle weight is the cosine of half the angle of one piece, here half of 90 degrees.
  EXPECT_DOUBLE_EQ(half.GetPoint(1).w, std::cos(kPi / 4));
  EXPECT_DOUBLE_EQ(half.GetPoint(3).w, std::cos(kPi / 4));
  for (double t = 0; t <= 2; t += 0.125) {
    const CVect3D p = At(half, t);
    EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 2.0, 1e-12);
    EXPECT_NEAR(p.z, 3.0, 1e-12);
    EXPECT_GE(p.y, 2.0 - 1e-12);
  }
  CBSplineC whole;
  whole.SetArc(CVect3D(0, 0, 0), 1, 0, 2 * kPi);
  // Seven poles are three pieces of 120 degrees: 3 * 2 + 1.
  EXPECT_EQ(whole.GetNbPoles(), 7);

  std::vector<CBezierC> pieces;
  for (int i = 0; i < 3; ++i) {
    // Every arch starts where the one before ended, so the chain can keep a single pole at each
    // joint: 3 * 2 + 1 = 7.
    const CVect4D p[] = {{double(i), 0, 0, 1}, {i + 0.5, 1, 0, 1}, {i + 1.0, 0, 0, 1}};
    pieces.emplace_back(2, p);
  }
  CBSplineC chain;
  chain.SetFromBezierChain(2, 0, 3, pieces.data());
  ASSERT_EQ(chain.GetNbPoles(), 7);
  const double ck[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(*chain.GetKnot(i), ck[i]);
  ExpectNear(At(chain, 1.5), CVect3D(1.5, 0.5, 0), 1e-15);

  const CVect4D lp[] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}};
  const double lk[] = {0, 0, 0, 0.3, 1, 1, 1};
  CBSplineC r(2, 0, 4, lp, lk);
  const CBSplineC original(r);
  r.Reverse();
  // Each knot u becomes 0 + 1 - u, so 0.3 turns into 0.7 and the range stays [0, 1].
  const double rk[] = {0, 0, 0, 0.7, 1, 1, 1};
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(*r.GetKnot(i), rk[i]);
  for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) ExpectNear(At(r, t), At(original, 1 - t), 1e-12);
}

TEST(BSplineC, BoxesAndCrossings) {
  const CBSplineC c = ClampedCubic();
  CVect3D lo, hi, blo, bhi;
  EXPECT_EQ(c.GetPoleBox(lo, hi), 5);
  EXPECT_EQ(lo, CVect3D(0, -1, 0));
  EXPECT_EQ(hi, CVect3D(4, 3, 0));
  const CVect4D zig[] = {{0, 0, 0, 1},  {1, 0, 0, 1},  {2, 3, 0, 1}, {3, -3, 0, 1},
                         {4, 3, 0, 1}, {5, -3, 0, 1}, {6, 0, 0, 1}, {7, 0, 0, 1}};
  const double zk[] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5};
  const CBSplineC z(3, 0, 8, zig, zk);
  z.GetPoleBox(lo, hi);
  z.GetBox(blo, bhi);
  // A clamped curve passes through its end poles, so in x the box must reach 0 and 7 exactly.
  EXPECT_EQ(blo.x, 0.0);
  EXPECT_EQ(bhi.x, 7.0);
  EXPECT_GT(blo.y, lo.y);  // tighter than the pole box
  EXPECT_LT(bhi.y, hi.y);
  for (double t = 0; t <= 5; t += 0.01) {
    const CVect3D p = At(z, t);
    EXPECT_GE(p.y, blo.y);
    EXPECT_LE(p.y, bhi.y);
  }
  CBSplineC().GetBox(blo, bhi);
  // Without poles nothing narrows the box, and its low corner keeps the huge starting value.
  EXPECT_EQ(blo, CVect3D(1e30, 1e30, 1e30));

  CBSplineC circle;
  circle.SetArc(CVect3D(0, 0, 0), 1, 0, 2 * kPi);
  EXPECT_EQ(circle.CountCrossings(CVect4D(0, 0, 0, 1)), 1);
  // The ray runs towards +x: from outside on the left it enters and leaves the circle, while from
  // the centre it only leaves.
  EXPECT_EQ(circle.CountCrossings(CVect4D(-2, 0.5, 0, 1)), 2);
  EXPECT_EQ(circle.CountCrossings(CVect4D(0, 5, 0, 1)), 0);  // misses the control polygon
}

TEST(BSplineC, PointListsOnePerPiece) {
  CBSplineC half;
  half.SetArc(CVect3D(0, 0, 0), 1, 0, kPi);
  CListListPt3D lists;
  half.ToPointLists(&lists, 1e-3, 0.2);
  ASSERT_EQ(lists.GetSize(), 2);
  CListPt3D* first = static_cast<CListPt3D*>(lists.GetAt(0));
  CListPt3D* second = static_cast<CListPt3D*>(lists.GetAt(1));
  CVect3D p;
  ASSERT_TRUE(first->GetPoint(0, p));
  ExpectNear(p, CVect3D(1, 0, 0), 1e-15);  // an open curve's start is in the first list
  ASSERT_TRUE(first->GetPoint(first->GetSize() - 1, p));
  ExpectNear(p, CVect3D(0, 1, 0), 1e-12);  // the seam is held by the earlier list only
  ASSERT_TRUE(second->GetPoint(0, p));
  // The second list must begin past the seam; a list that repeated it would make the joint appear
  // twice.
  EXPECT_GT(Distance3D(p, CVect3D(0, 1, 0)), 1e-6);
  for (int i = 1; i < second->GetSize(); ++i) {
    CVect3D a, b;
    second->GetPoint(i - 1, a);
    second->GetPoint(i, b);
    EXPECT_LE(Distance3D(a, b), 0.2);
    EXPECT_NEAR(a.Norm(), 1.0, 1e-12);  // points of the circle
    EXPECT_LE(1.0 - ((a + b) / 2.0).Norm(), 1e-3);  // the sagitta of a circle's chord
  }
  EXPECT_FALSE(lists.IsClosed());
  // The leftmost point of the upper half circle is its end at x = -1.
  EXPECT_NEAR(lists.GetBox().m_min.x, -1, 1e-12);

  CBSplineC circle;
  circle.SetArc(CVect3D(0, 0, 0), 1, 0, 2 * kPi);
  circle.SetClosed(true);
  CListListPt3D ring;
  circle.ToPointLists(&ring, 1e-3, 1.0);
  EXPECT_TRUE(ring.IsClosed());
  CListPt3D* last = static_cast<CListPt3D*>(ring.GetAt(ring.GetSize() - 1));
  ASSERT_TRUE(last->GetPoint(last->GetSize() - 1, p));
  ExpectNear(p, CVect3D(1, 0, 0), 1e-12);  // a closed curve's start is its last point
}

TEST(BSplineC, ArrayGrowthAndCopies) {
  CBSplineC c;
  c.AddPoles(3, 0);
  EXPECT_EQ(c.GetNbPoles(), 3);
  c.GetPoint(2) = CVect4D(7, 7, 7, 1);
  // Growing one pole at a time may move the array, and pole 2 must still hold its value
  // afterwards.
  for (int i = 0; i < 10; ++i) c.AddPoles(1, 0);
  EXPECT_EQ(c.GetNbPoles(), 13);
  EXPECT_EQ(c.GetPoint(2).x, 7.0);
  // The copy needs its own poles, or the change to the source on the next line would show in it.
  const CBSplineC copy(c);
  c.GetPoint(2).x = 1;
  EXPECT_EQ(copy.GetPoint(2).x, 7.0);
  c.FreePoles();
  EXPECT_EQ(c.GetNbPoles(), 0);
  double v[] = {3, 1, 2};
  qsort(v, 3, sizeof(double), CompareDoubleAscending);
  EXPECT_EQ(v[0], 1.0);
  qsort(v, 3, sizeof(double), CompareDoubleDescending);
  EXPECT_EQ(v[0], 3.0);
  CVect4D out[2];
  double outKnots[3];
  const CVect4D src[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}};
  const double srcKnots[] = {0, 1, 2, 3, 4};
  // Copies the tail of both arrays: out starts at source pole 1 and outKnots at source knot 2,
  // which gives the three knots 2, 3 and 4.
  ExtractPoles(2, 2, src, srcKnots, out, outKnots);
  EXPECT_EQ(out[0].x, 1.0);
  EXPECT_EQ(outKnots[0], 2.0);
  EXPECT_EQ(outKnots[2], 4.0);
}
