/*
 * Checks the curve conversion, fitting, approximation and joining routines by evaluating their
 * results and comparing the points with shapes known beforehand. A curve record that is to receive
 * a result is first emptied with U_inicur, then passed along with the stack that provides its
 * memory. Success is a return of 0, and bad input must give a non-zero code. Sizes are passed as
 * last indices, so 200 means 201 points. Where a fit chooses its own parameters, Nearest searches
 * the curve for the closest point; elsewhere both curves are evaluated at matching parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nu/nu.h"
#include "nutest.h"

namespace {
using namespace nutest;

// Distance from q to the nearest point of the curve, and the parameter there.
double Nearest(const curve* c, const point& q, double* at = nullptr) {
  // The search has two stages: 301 even samples find the right neighbourhood, then a ternary
  // search refines it. The sampling is needed because the distance can have several local minima
  // along a curve, and the second stage alone could settle in the wrong one.
  const double a = c->knt->U[0], b = c->knt->U[c->knt->m];
  const int steps = 300;
  double best = 1e300, bt = a;
  for (int i = 0; i <= steps; ++i) {
    const double t = a + (b - a) * i / steps;
    const double d = Dist(CurveEval(c, t), q);
    // The strict comparison keeps the first of equally near samples, so on a closed curve a tie
    // goes to the lower parameter.
    if (d < best) best = d, bt = t;
  }
  // The bracket reaches one sample step to either side and is clamped to the knot range. On a
  // range of 0 to 2 with the best sample at 0, it is 0 to 0.00667.
  double lo = std::max(a, bt - (b - a) / steps), hi = std::min(b, bt + (b - a) / steps);
  // Each pass keeps two thirds of the bracket, so 100 passes shrink it by about 2.5e-18, below
  // what a double can resolve.
  for (int i = 0; i < 100; ++i) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (Dist(CurveEval(c, m1), q) < Dist(CurveEval(c, m2), q))
      hi = m2;
    else
      lo = m1;
  }
  if (at) *at = (lo + hi) / 2;
  return Dist(CurveEval(c, (lo + hi) / 2), q);
}

curve* QuarterCircle(stacks* st) {
  // The middle weight is the cosine of half the 90 degree sweep, which makes the arc exact. At
  // 0.5, x is (0.25 + 0.35355) / 0.85355 = 0.7071, the point at 45 degrees.
  const double w = std::sqrt(0.5);
  return MakeCurve(st, 2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}, {1, w, 1});
}

TEST(NuCurveTools, CompatibleCurvesShareDegreeKnotsAndKeepTheirShapes) {
  Stack st;
  // Every call builds a fresh curve, so the set that N_toocco changes in place shares nothing with
  // the reference set. Degrees are 1, 3 and 2, and the second curve runs over 0 to 2 instead of 0
  // to 1.
  auto make = [&](int k) {
    if (k == 0) return MakeCurve(&st.S, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 0.4, 1, 1});
    if (k == 1) return MakeCurve(&st.S, 3, {{0, 0, 1}, {1, 2, 1}, {2, -1, 1}, {3, 0, 2}, {4, 1, 1}},
                                 {0, 0, 0, 0, 1, 2, 2, 2, 2});
    return QuarterCircle(&st.S);
  };
  curve* orig[3] = {make(0), make(1), make(2)};
  curve* cs[3] = {make(0), make(1), make(2)};
  ASSERT_EQ(N_toocco(cs, 2, &st.S), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(cs[k]->p, 3);
    ASSERT_EQ(cs[k]->pol->n, cs[0]->pol->n);
    ASSERT_EQ(cs[k]->knt->m, cs[0]->knt->m);
    // Knots are compared exactly, since knots that differ by rounding alone would still be
    // different knots to code that relies on a common vector.
    for (long i = 0; i <= cs[0]->knt->m; ++i) EXPECT_EQ(cs[k]->knt->U[i], cs[0]->knt->U[i]);
    // The range is the first curve's; each curve runs as before over it.
    EXPECT_EQ(cs[k]->knt->U[0], 0);
    EXPECT_EQ(cs[k]->knt->U[cs[k]->knt->m], 1);
    // The fractions include both ends and 0.4, the first curve's inner knot, where its corner must
    // survive the degree raising.
    for (double f : {0.0, 0.2, 0.4, 0.55, 0.9, 1.0})
      EXPECT_NEAR(Dist(CurveEval(cs[k], f), CurveEval(orig[k], At(orig[k]->knt, f))), 0, 1e-12) << k << " " << f;
  }
  // Raising the degree must not drop the weights of the circular arc.
  EXPECT_EQ(U_iscurr(cs[2]), 1);
  curve* withNull[2] = {cs[0], nullptr};
  EXPECT_EQ(N_toocco(withNull, 1, &st.S), 1);
  EXPECT_EQ(N_tooacc(cs, 2, 0.0, &st.S), 0);
}

TEST(NuCurveTools, PolynomialApproximationOfARationalCurve) {
  Stack st;
  curve* arc = QuarterCircle(&st.S);
  curve out;
  U_inicur(&out);
  ASSERT_EQ(N_appgca(arc, 1e-7, 3, 3, 1, &out, &st.S), 0);
  EXPECT_EQ(U_iscurr(&out), 0);
  EXPECT_LE(out.p, 9);
  // No polynomial curve follows a circle exactly, so the distance from the origin shows the error.
  // This alone would accept an arc that covers only part of the quarter, hence the separate checks
  // of both ends.
  for (int i = 0; i <= 400; ++i) {
    const point p = CurveEval(&out, At(out.knt, i / 400.0));
    EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-7);
  }
  EXPECT_NEAR(Dist(CurveEval(&out, At(out.knt, 0)), {1, 0, 0}), 0, 1e-7);
  EXPECT_NEAR(Dist(CurveEval(&out, At(out.knt, 1)), {0, 1, 0}), 0, 1e-7);
  // A polynomial curve comes back as it is.
  curve* line = MakeCurve(&st.S, 1, {{0, 0, 0}, {2, 1, 0}}, {0, 0, 1, 1});
  curve same;
  U_inicur(&same);
  ASSERT_EQ(N_appgca(line, 1e-7, 3, 3, 1, &same, &st.S), 0);
  EXPECT_EQ(same.p, 1);
  EXPECT_EQ(same.pol->n, 1);
  // A zero tolerance is refused here, because the rational arc has no exact polynomial form.
  EXPECT_EQ(N_appgca(arc, 0, 3, 3, 1, &same, &st.S), 1);
}

TEST(NuCurveFit, CurveThroughAndNearPoints) {
  Stack st;
  std::vector<point> pts;
  for (int i = 0; i <= 200; ++i) pts.push_back({i * 0.05, std::sin(i * 0.05), 0.1 * i * 0.05});
  const long n = long(pts.size()) - 1;
  // Through the points: every point lies on the curve.
  for (double tol : {0.0, 0.01}) {
    curve c;
    U_inicur(&c);
    ASSERT_EQ(N_fitcae(pts.data(), n, 0, 2, 2, tol, 2, &c, &st.S), 0);
    // A call of Nearest costs about 500 evaluations; a stride of 7 still tests 29 of the 201
    // points.
    for (int i = 0; i <= n; i += 7) EXPECT_LT(Nearest(&c, pts[std::size_t(i)]), 1e-9) << i;
  }
  // Near the points within the tolerance, with far fewer control points.
  curve near;
  U_inicur(&near);
  ASSERT_EQ(N_fitcae(pts.data(), n, 0, 1, 2, 1e-3, 2, &near, &st.S), 0);
  // n / 4 is 50, so at most 50 control points may stand for 201 points.
  EXPECT_LT(near.pol->n, n / 4);
  // Nearest measures to a real point of the curve, so its search error can only make the distance
  // larger. The factor 1.001 leaves room for that.
  for (int i = 0; i <= n; i += 3) EXPECT_LE(Nearest(&near, pts[std::size_t(i)]), 1e-3 * 1.001) << i;
  // The ends are held to 1e-9, far tighter than the 1e-3 allowed in between.
  EXPECT_NEAR(Dist(CurveEval(&near, At(near.knt, 0)), pts.front()), 0, 1e-9);
  EXPECT_NEAR(Dist(CurveEval(&near, At(near.knt, 1)), pts.back()), 0, 1e-9);

  // A closed run of points (the first repeated at the end) and repeated neighbours.
  std::vector<point> loop = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  curve l;
  U_inicur(&l);
  ASSERT_EQ(N_fitcae(loop.data(), 5, 0, 1, 2, 1e-4, 2, &l, &st.S), 0);
  EXPECT_EQ(U_iscurc(&l), 1);
  for (const point& q : loop) EXPECT_LT(Nearest(&l, q), 1e-4);

  // Too few distinct points, bad values.
  std::vector<point> one = {{1, 1, 1}, {1, 1, 1}};
  curve bad;
  U_inicur(&bad);
  // The two points coincide, which leaves one distinct point and no direction for a curve.
  EXPECT_EQ(N_fitcae(one.data(), 1, 0, 1, 2, 1e-3, 2, &bad, &st.S), 1);
  std::vector<point> nan = {{0, 0, 0}, {NAN, 1, 1}};
  EXPECT_EQ(N_fitcae(nan.data(), 1, 0, 1, 2, 1e-3, 2, &bad, &st.S), 1);
  // Both refusals must leave the output record empty.
  EXPECT_EQ(bad.pol, nullptr);
}

TEST(NuCurveFit, LeastSquaresWithAGivenNumberOfControlPoints) {
  Stack st;
  // Unevenly spaced points on a line: the fit is that line.
  std::vector<point> pts;
  // The parameters are uneven but the points are exactly collinear, so a least squares fit has no
  // error to spread and must return the line itself.
  for (double t : {0.0, 0.1, 0.15, 0.4, 0.45, 0.6, 0.9, 1.0}) pts.push_back({1 + 2 * t, 3 * t, -t});
  curve c;
  U_inicur(&c);
  // The last indices 7 and 3 mean eight points and four control points, the fewest that a cubic
  // can have.
  ASSERT_EQ(N_fitgca(pts.data(), 7, 3, 3, 2, &c, &st.S), 0);
  EXPECT_EQ(c.pol->n, 3);
  EXPECT_EQ(c.p, 3);
  EXPECT_EQ(U_iscurl(&c, 1e-12), 1);
  point first, last;
  // Control points are stored multiplied by their weight, so A_euclid has to turn them into plain
  // positions before the comparison.
  A_euclid(&c.pol->Pw[0], &first);
  A_euclid(&c.pol->Pw[3], &last);
  EXPECT_NEAR(Dist(first, pts.front()), 0, 1e-12);
  EXPECT_NEAR(Dist(last, pts.back()), 0, 1e-12);
  // As many control points as points: through every point.
  std::vector<point> wave;
  for (int i = 0; i <= 6; ++i) wave.push_back({double(i), std::cos(i), 0});
  curve w;
  U_inicur(&w);
  // Seven control points for seven points leave no freedom for averaging, so the fit becomes an
  // interpolation.
  ASSERT_EQ(N_fitgca(wave.data(), 6, 6, 3, 2, &w, &st.S), 0);
  for (const point& q : wave) EXPECT_LT(Nearest(&w, q), 1e-9);
  curve bad;
  U_inicur(&bad);
  EXPECT_EQ(N_fitgca(wave.data(), 6, 7, 3, 2, &bad, &st.S), 1);  // more control points than points
  EXPECT_EQ(N_fitgca(wave.data(), 6, 3, 0, 2, &bad, &st.S), 1);
}

TEST(NuCurveFit, ThroughPointsWithTangents) {
  Stack st;
  std::vector<point> pts, tan;
  // Seven points 30 degrees apart on the upper unit half circle, with unit tangents that point
  // counterclockwise.
  for (int i = 0; i <= 6; ++i) {
    const double a = i * kPi / 6;
    pts.push_back({std::cos(a), std::sin(a), 0});
    tan.push_back({-std::sin(a), std::cos(a), 0});
  }
  // A zero vector gives no tangent at the 90 degree point; the curve must still pass through it,
  // but its direction is not checked.
  tan[3] = {0, 0, 0};  // free there
  curve c;
  U_inicur(&c);
  ASSERT_EQ(N_fitcca(pts.data(), 6, tan.data(), 1, 2, 1e-6, &c, &st.S), 0);
  for (int i = 0; i <= 6; ++i) {
    double t = 0;
    EXPECT_LT(Nearest(&c, pts[std::size_t(i)], &t), 1e-9);
    if (i == 3) continue;
    const double h = 1e-6;
    // A central difference estimates the tangent. Clamping turns it into a one-sided difference at
    // the ends, where t - h or t + h would leave the knot range.
    const point a = CurveEval(&c, std::max(t - h, c.knt->U[0])), b = CurveEval(&c, std::min(t + h, c.knt->U[c.knt->m]));
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // This is the dot product of two unit vectors, so it tests the sense as well as the line: a
    // reversed tangent would give -1. A deviation of 1e-6 corresponds to about 0.0014 radians.
    EXPECT_NEAR(dx / len * tan[std::size_t(i)].x + dy / len * tan[std::size_t(i)].y, 1, 1e-6) << i;
  }
}

TEST(NuCurveTools, BezierPieces) {
  Stack st;
  curve* c = MakeCurve(&st.S, 3, {{0, 0, NU_NOZ}, {1, 2, NU_NOZ}, {2, -1, NU_NOZ}, {3, 0, NU_NOZ}, {4, 1, NU_NOZ}, {5, 0, NU_NOZ}},
                       {0, 0, 0, 0, 1, 3, 4, 4, 4, 4});
  curve** pieces = nullptr;
  long last = -1;
  ASSERT_EQ(N_toocdc(c, &pieces, &last, &st.S), 0);
  // The distinct knots 0, 1, 3 and 4 bound three spans, so the last piece has index 2.
  ASSERT_EQ(last, 2);
  const double spans[3][2] = {{0, 1}, {1, 3}, {3, 4}};
  for (int k = 0; k <= last; ++k) {
    const curve* b = pieces[k];
    ASSERT_EQ(b->p, 3);
    ASSERT_EQ(b->pol->n, 3);
    // A cubic piece has both its end knots four times. They keep the values of the source curve,
    // which lets the piece and the source be evaluated at the same t below.
    for (int j = 0; j <= 3; ++j) {
      EXPECT_EQ(b->knt->U[j], spans[k][0]);
      EXPECT_EQ(b->knt->U[4 + j], spans[k][1]);
    }
    // The source has no z, and the pieces must not gain one.
    EXPECT_EQ(U_iscur3(b), 0);
    for (double f : {0.0, 0.3, 1.0}) {
      const double t = spans[k][0] + f * (spans[k][1] - spans[k][0]);
      EXPECT_NEAR(Dist(CurveEval(b, t), CurveEval(c, t)), 0, 1e-12);
    }
  }
  // Neighbouring pieces meet.
  EXPECT_EQ(pieces[0]->pol->Pw[3].x, pieces[1]->pol->Pw[0].x);
  // The copy is shallow and shares its points and knots with c; only the degree differs. With p =
  // 2 the last knot index should be 5 + 2 + 1 = 8, but it is 9, so the record is inconsistent and
  // must be refused.
  curve broken = *c;
  broken.p = 2;
  EXPECT_NE(N_toocdc(&broken, &pieces, &last, &st.S), 0);
}

TEST(NuCurveTools, FunctionFitAndReparametrisation) {
  Stack st;
  // The rail: a cubic over [0, 1].
  curve* rail = MakeCurve(&st.S, 3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
  // A second copy serves as the reference, because rail is overwritten by its own
  // reparametrisation.
  curve* orig = MakeCurve(&st.S, 3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
  // The sections meet the rail at 0, 0.3, 1; they are to meet it at 0, 0.5, 2.
  const double at[3] = {0, 0.3, 1}, M[3] = {0, 0.5, 2};
  cfun f;
  // The sizes must agree: last coefficient 2 plus degree 1 plus 1 gives last knot 4.
  ASSERT_EQ(U_getcfn(&f, 2, 1, 4, &st.S), 0);
  // The function runs from the new parameter to the old one: at M[i] it takes the value at[i].
  // With degree 1 its coefficients are these values themselves.
  ASSERT_EQ(N_fitgfu(at, 2, 1, M, &f), 0);
  EXPECT_EQ(f.c[1], 0.3);
  ASSERT_EQ(N_gprcrp(rail, &f, rail, &st.S, &st.S), 0);
  EXPECT_EQ(rail->knt->U[0], 0);
  EXPECT_EQ(rail->knt->U[rail->knt->m], 2);
  // Pairs of new and old parameter. 1.25 lies halfway between 0.5 and 2, so it maps halfway
  // between 0.3 and 1, to 0.65.
  const double map[][2] = {{0, 0}, {0.25, 0.15}, {0.5, 0.3}, {1.25, 0.65}, {2, 1}};
  for (const auto& m : map) EXPECT_NEAR(Dist(CurveEval(rail, m[0]), CurveEval(orig, m[1])), 0, 1e-12) << m[0];

  // A quadratic function through three values.
  cfun g;
  ASSERT_EQ(U_getcfn(&g, 2, 2, 5, &st.S), 0);
  const double vals[3] = {1, 2, 5}, ts[3] = {0, 1, 2};
  ASSERT_EQ(N_fitgfu(vals, 2, 2, ts, &g), 0);
  // The function is dressed up as a curve whose x holds the coefficients, with weight 1, so that
  // CurveEval can evaluate it. The record borrows the knots of g and the local arrays.
  curve fake{};
  cpolygon pol{2, nullptr, 3};
  cpoint P[3];
  for (int i = 0; i < 3; ++i) P[i] = {g.c[i], 0, 0, 1};
  pol.Pw = P;
  fake.pol = &pol;
  fake.p = 2;
  fake.knt = g.knt;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(CurveEval(&fake, ts[i]).x, vals[i], 1e-12);

  // Refused: parameters not increasing, a function of another degree, a range beyond the curve.
  const double down[3] = {0, 2, 1};
  EXPECT_EQ(N_fitgfu(at, 2, 1, down, &f), 1);
  EXPECT_EQ(N_gprcrp(orig, &g, orig, &st.S, &st.S), 1);
  const double beyond[3] = {0, 0.5, 1.5};
  // The fit itself succeeds, as it knows nothing of a curve. Only N_gprcrp can see that 1.5 lies
  // outside the range 0 to 1 of orig.
  ASSERT_EQ(N_fitgfu(beyond, 2, 1, M, &f), 0);
  EXPECT_EQ(N_gprcrp(orig, &f, orig, &st.S, &st.S), 1);
}
}  // namespace

TEST(NuCurveTools, ExactArcsSegmentsKnotRangesAndJoins) {
  nutest::Stack st;
  const point c{1, 2, 3}, x{1, 0, 0}, y{0, 1, 0};
  struct Case { double a0, a1; long sectors; };
  // A sector spans at most 90 degrees: 200 degrees need three of about 66.7 each, and a full turn
  // needs four.
  for (const Case& k : {Case{0, 90, 1}, Case{10, 190, 2}, Case{0, 200, 3}, Case{-30, 330, 4}}) {
    curve arc;
    U_inicur(&arc);
    ASSERT_EQ(N_conell(&c, &x, &y, 2, 2, k.a0, k.a1, &arc, &st.S), 0);
    double t0, t1;
    ASSERT_EQ(U_curpar(&arc, &t0, &t1), 0);
    EXPECT_EQ(t0, 0);
    EXPECT_EQ(t1, k.sectors);
    EXPECT_EQ(arc.p, 2);
    // 0.125 is a power of two, so the sum stays exact and the loop reaches t1 itself.
    for (double t = 0; t <= t1; t += 0.125) {
      point p;
      ASSERT_EQ(N_curevn(&arc, t, 1, &p), 0);
      EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 2, 1e-12);
      EXPECT_NEAR(p.z, 3, 1e-12);
    }
    // Sector ends and middles sit at equal angles.
    const double size = (k.a1 - k.a0) / double(k.sectors);
    // Only whole and half parameters are tested, since the angle is not proportional to t
    // elsewhere within a rational sector.
    for (double t = 0; t <= t1; t += 0.5) {
      point p;
      N_curevn(&arc, t, 1, &p);
      const double expected = (k.a0 + t * size) * nutest::kPi / 180;
      // atan2 stays within half a turn of zero while the expected angle may not. For 330 degrees
      // it gives -30, and the remainder removes the full turn between them.
      EXPECT_NEAR(std::remainder(std::atan2(p.y - 2, p.x - 1) - expected, 2 * nutest::kPi), 0, 1e-12);
    }
  }
  curve bad;
  U_inicur(&bad);
  EXPECT_NE(N_conell(&c, &x, &y, 2, 2, 50, 50, &bad, &st.S), 0);
  EXPECT_NE(N_conell(&c, &x, &y, 2, 2, 0, 400, &bad, &st.S), 0);

  // A polynomial arc stays within its tolerance.
  curve poly;
  U_inicur(&poly);
  ASSERT_EQ(N_appcir(&c, &x, &y, 2, 0, 180, 1e-6, &poly, &st.S), 0);
  EXPECT_EQ(U_iscurr(&poly), 0);
  double p0, p1;
  U_curpar(&poly, &p0, &p1);
  for (int i = 0; i <= 50; ++i) {
    point p;
    N_curevn(&poly, p0 + (p1 - p0) * i / 50, 1, &p);
    EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 2, 2e-6);
    // parameterised by angle
    EXPECT_NEAR(std::atan2(p.y - 2, p.x - 1), nutest::kPi * i / 50, 2e-6);
  }
  EXPECT_NEAR(p1, nutest::kPi, 1e-12);

  // Knots onto a new range, then the piece between two parameters.
  curve half;
  U_inicur(&half);
  ASSERT_EQ(N_conell(&c, &x, &y, 1, 1, 0, 180, &half, &st.S), 0);
  // The arc's range is 0 to 2, one unit per sector; the knots are stretched so that the middle of
  // the half circle falls at half of pi.
  ASSERT_EQ(U_curkts(&half, 0, nutest::kPi), 0);
  double h0, h1;
  U_curpar(&half, &h0, &h1);
  EXPECT_EQ(h1, nutest::kPi);
  point mid;
  N_curevn(&half, nutest::kPi / 2, 1, &mid);
  EXPECT_NEAR(mid.x, 1, 1e-12);
  EXPECT_NEAR(mid.y, 3, 1e-12);
  curve piece;
  U_inicur(&piece);
  // The piece crosses the inner knot at half of pi and keeps the parameters of half, so both can
  // be compared at 1.2.
  ASSERT_EQ(N_toocsg(&half, 0.5, 2.0, &piece, &st.S, &st.S), 0);
  U_curpar(&piece, &h0, &h1);
  EXPECT_NEAR(h0, 0.5, 1e-12);
  EXPECT_NEAR(h1, 2.0, 1e-12);
  point a, b;
  N_curevn(&piece, 1.2, 1, &a);
  N_curevn(&half, 1.2, 1, &b);
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NE(N_toocsg(&half, 0.5, 4.0, &piece, &st.S, &st.S), 0);

  // Two lines joined end to start.
  const point q0{0, 0, 0}, q1{1, 0, 0}, q2{1, 1, 0};
  curve l1, l2, joined;
  U_inicur(&l1);
  U_inicur(&l2);
  U_inicur(&joined);
  ASSERT_EQ(N_igs110(&q0, &q1, &l1, &st.S), 0);
  ASSERT_EQ(N_igs110(&q1, &q2, &l2, &st.S), 0);
  curve* both[] = {&l1, &l2};
  // The array order is the joining order, and the 1 is the last index of two curves.
  ASSERT_EQ(N_igs102(both, 1, 1e-9, &joined, &st.S), 0);
  U_curpar(&joined, &h0, &h1);
  point s, e;
  N_curevn(&joined, h0, 2, &s);
  N_curevn(&joined, h1, 1, &e);
  EXPECT_NEAR(s.x, 0, 1e-12);
  EXPECT_NEAR(e.y, 1, 1e-12);
  curve* apart[] = {&l2, &l1};  // (1,1) is not where l1 starts
  EXPECT_NE(N_igs102(apart, 1, 1e-9, &joined, &st.S), 0);
}

namespace {
// The untyped pointer carries the caller's angle factor, so k must stay alive while N_apppca runs.
short Helix(void* turns, double s, point* P) {
  const double k = *static_cast<double*>(turns);
  *P = {std::cos(k * s), std::sin(k * s), s};
  return 0;
}
// Fails only past 0.5, so the approximation meets the error partway through its range.
short Nowhere(void*, double s, point* P) {
  *P = {s, 0, 0};
  return s > 0.5 ? 1 : 0;
}
}  // namespace

TEST(NuCurveTools, DerivativesAndPointFunctionApproximation) {
  nutest::Stack st;
  curve half;
  U_inicur(&half);
  const point c{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
  ASSERT_EQ(N_conell(&c, &x, &y, 1, 1, 0, 180, &half, &st.S), 0);
  point p, d;
  ASSERT_EQ(N_curder(&half, 0, 1, &p, &d), 0);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(d.x, 0, 1e-12);
  EXPECT_GT(d.y, 0);
  // At the knot between the sectors both sides give the same direction.
  point d2;
  ASSERT_EQ(N_curder(&half, 1, 1, &p, &d), 0);
  ASSERT_EQ(N_curder(&half, 1, 2, &p, &d2), 0);
  // The lengths are divided out because only the direction is compared. The knot lies at the top
  // of the circle, where the tangent is (-1, 0).
  EXPECT_NEAR(d.x / std::hypot(d.x, d.y), -1, 1e-12);
  EXPECT_NEAR(d2.x / std::hypot(d2.x, d2.y), -1, 1e-12);
  EXPECT_NE(N_curder(&half, 2.5, 1, &p, &d), 0);

  double k = 3;
  curve h;
  U_inicur(&h);
  ASSERT_EQ(N_apppca(Helix, &k, 0, 2, 1e-6, &h, &st.S), 0);
  double t0, t1;
  U_curpar(&h, &t0, &t1);
  EXPECT_DOUBLE_EQ(t0, 0);
  EXPECT_DOUBLE_EQ(t1, 2);
  for (int i = 0; i <= 40; ++i) {
    const double s = 2.0 * i / 40;
    N_curevn(&h, s, 1, &p);
    EXPECT_NEAR(p.x, std::cos(k * s), 1e-6);
    // z equals s in the helix, so an error in z is a shift of the parameter, which a check of the
    // shape alone would not reveal.
    EXPECT_NEAR(p.z, s, 1e-6);  // the parameter is kept
  }
  EXPECT_NE(N_apppca(Nowhere, nullptr, 0, 1, 1e-6, &h, &st.S), 0);
}
