/*
 * Builds surfaces from section curves, trajectories, curve networks, point grids and an edge
 * extension, and compares them with shapes known in closed form: planes, cylinders, a saddle, a
 * biquadratic. Curves and results live on a Stack, and some builders take a second one. Each
 * surface goes through U_inisur before a builder fills it, and a status of 0 is asserted before
 * points are evaluated. Curve and point counts are passed as last indexes, so two sections are
 * announced as 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nu/nu.h"
#include "nutest.h"

namespace {
using namespace nutest;

// An exact quarter circle from (r, 0) to (0, r). The middle weight has to be cos 45° = 0.7071:
// halfway, x is r·(0.25 + 0.5·0.7071) / (0.5 + 0.5·0.7071) = 0.7071·r, which lies on the circle.
curve* Arc(stacks* st, double z, double r = 1) {
  const double w = std::sqrt(0.5);
  return MakeCurve(st, 2, {{r, 0, z}, {r, r, z}, {0, r, z}}, {0, 0, 0, 1, 1, 1}, {1, w, 1});
}

// The samples are fractions of each knot range, so f is tested on all four borders whatever range
// the builder chose.
template <class F>
void OnSurface(const surface* s, F f, double tol) {
  for (double a : {0.0, 0.21, 0.5, 0.77, 1.0})
    for (double b : {0.0, 0.33, 0.5, 0.9, 1.0}) {
      const point p = Eval(s, At(s->knu, a), At(s->knv, b));
      EXPECT_NEAR(f(p), 0.0, tol) << a << ", " << b << ": " << p.x << " " << p.y << " " << p.z;
    }
}

TEST(NuSkin, TwoParallelLinesGiveAPlane) {
  Stack st, own;
  curve* a = MakeCurve(&st.S, 1, {{0, 0, 0}, {2, 0, 0}}, {0, 0, 1, 1});
  // The same segment length as a, but quadratic and over [5, 6]. The evenly spaced control points
  // keep x linear, so both sections reach x = 2f at the same fraction f, which the point checks
  // below rely on.
  curve* b = MakeCurve(&st.S, 2, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {5, 5, 5, 6, 6, 6});
  curve* secs[2] = {a, b};
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_ascase(secs, 1, 1, 0, 1, 1, 0, 0, 2, &s, &st.S, &own.S), 0);
  EXPECT_EQ(s.q, 1);
  OnSurface(&s, [](const point& p) { return p.z; }, 1e-12);
  for (double f : {0.0, 0.4, 1.0}) {
    EXPECT_NEAR(Dist(Eval(&s, At(s.knu, f), At(s.knv, 0)), {2 * f, 0, 0}), 0, 1e-12);
    EXPECT_NEAR(Dist(Eval(&s, At(s.knu, f), At(s.knv, 1)), {2 * f, 1, 0}), 0, 1e-12);
  }
  long tris = 0;
  EXPECT_NEAR(TessellatedArea(&s, 1e-4, &tris, &st.S), 2, 1e-9);
  // A missing section or a single one is refused.
  curve* holed[2] = {a, nullptr};
  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_ascase(holed, 1, 1, 0, 1, 1, 0, 0, 2, &bad, &st.S, &own.S), 1);
  // A last index of 0 announces one section, which leaves nothing to span.
  EXPECT_EQ(N_ascase(secs, 0, 1, 0, 1, 1, 0, 0, 2, &bad, &st.S, &own.S), 1);
}

TEST(NuSkin, EqualArcsAtThreeHeightsGiveACylinder) {
  Stack st, own;
  curve* secs[3] = {Arc(&st.S, 0), Arc(&st.S, 1), Arc(&st.S, 3)};
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_ascase(secs, 2, 1, 0, 1, 2, 0, 0, 2, &s, &st.S, &own.S), 0);
  EXPECT_EQ(s.q, 2);
  OnSurface(&s, [](const point& p) { return std::hypot(p.x, p.y) - 1; }, 1e-12);
  // The sections sit at the chord-length parameters 0, 1/3 and 1.
  for (double f : {0.0, 0.5, 1.0}) {
    const double u = At(s.knu, f);
    // The sections differ only in height, so the chords are 1 and 2 of a total of 3, which puts
    // the middle one at v = 1/3. That makes z = 3v linear across and the skin a true cylinder.
    EXPECT_NEAR(Dist(Eval(&s, u, 1.0 / 3), CurveEval(secs[1], f)), 0, 1e-12);
    EXPECT_NEAR(Eval(&s, u, 1).z, 3, 1e-12);
  }
  long tris = 0;
  EXPECT_NEAR(TessellatedArea(&s, 1e-5, &tris, &st.S), kPi / 2 * 3, 1e-3);
}

TEST(NuSkin, RailSkinningAtGivenParametersAndKnots) {
  Stack st, own;
  // Lines at the heights z = k whose offset in y follows y = k².
  std::vector<curve*> secs;
  for (int k = 0; k <= 4; ++k) secs.push_back(MakeCurve(&st.S, 1, {{0, double(k * k), double(k)}, {1, double(k * k), double(k)}}, {0, 0, 1, 1}));
  const double params[5] = {0, 1, 2, 3, 4};
  // Five sections at degree 2 need the last knot index 4 + 2 + 1 = 7, so eight knots. The inner
  // ones are averages of neighbouring parameters: (1 + 2) / 2 = 1.5 and (2 + 3) / 2 = 2.5.
  knotvector* K = S_getknt(7, &st.S);
  const double knots[8] = {0, 0, 0, 1.5, 2.5, 4, 4, 4};
  std::copy(knots, knots + 8, K->U);
  short o1 = 9, o2 = 9;
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_ascsbc(secs.data(), 4, nullptr, 0, &o1, &o2, nullptr, 2, 0, 2, params, K, &s, &st.S, &own.S), 0);
  EXPECT_EQ(s.q, 2);
  for (int k = 0; k <= 4; ++k)
    EXPECT_NEAR(Dist(Eval(&s, At(s.knu, 0.5), params[k]), {0.5, double(k * k), double(k)}), 0, 1e-12) << k;
  // A parabola across is reproduced between the sections too.
  const point mid = Eval(&s, 0, 2.5);
  // y = v² with z = v is itself a quadratic spline on these knots, and interpolation at the five
  // parameters has one solution, so v = 2.5 must give z = 2.5 and y = 6.25.
  EXPECT_NEAR(mid.y, mid.z * mid.z, 1e-12);
  // Without parameters the chord lengths decide.
  surface t;
  U_inisur(&t);
  ASSERT_EQ(N_ascsbc(secs.data(), 4, nullptr, 0, &o1, &o2, nullptr, 3, 0, 2, nullptr, nullptr, &t, &st.S, &own.S), 0);
  EXPECT_EQ(t.q, 3);
  // Knots that do not fit the parameters.
  K->U[7] = 5;
  surface bad;
  U_inisur(&bad);
  // The knots now end at 5 while the last parameter is still 4.
  EXPECT_EQ(N_ascsbc(secs.data(), 4, nullptr, 0, &o1, &o2, nullptr, 2, 0, 2, params, K, &bad, &st.S, &own.S), 1);
  // With m = 6 the altered knot drops out, but the remaining seven are one short of what five
  // sections at degree 2 need.
  K->m = 6;
  EXPECT_EQ(N_ascsbc(secs.data(), 4, nullptr, 0, &o1, &o2, nullptr, 2, 0, 2, params, K, &bad, &st.S, &own.S), 1);
}

TEST(NuSweep, SectionMovedAlongTheTrajectory) {
  Stack st;
  curve* line = MakeCurve(&st.S, 1, {{0, 0, 0}, {0, 0, 5}}, {0, 0, 1, 1});
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_asctsw(line, Arc(&st.S, 0), &s, &st.S), 0);
  OnSurface(&s, [](const point& p) { return std::hypot(p.x, p.y) - 1; }, 1e-12);
  long tris = 0;
  EXPECT_NEAR(TessellatedArea(&s, 1e-5, &tris, &st.S), kPi / 2 * 5, 1e-3);
  // Both rational: every point is the section's point plus the trajectory's way so far.
  curve* sec = Arc(&st.S, 0, 2);
  curve* traj = MakeCurve(&st.S, 2, {{5, 5, 5}, {5, 5, 6}, {5, 4, 6}}, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1});
  surface r;
  U_inisur(&r);
  ASSERT_EQ(N_asctsw(traj, sec, &r, &st.S), 0);
  for (double a : {0.0, 0.3, 1.0})
    for (double b : {0.0, 0.6, 1.0}) {
      // Subtracting the trajectory's start (5, 5, 5) leaves only its displacement, so the section
      // stays where it was drawn at b = 0.
      const point p = CurveEval(sec, a), q = CurveEval(traj, b);
      EXPECT_NEAR(Dist(Eval(&r, a, b), {p.x + q.x - 5, p.y + q.y - 5, p.z + q.z - 5}), 0, 1e-12);
    }
}

TEST(NuCoons, FourLinesOfAHyperbolicParaboloid) {
  Stack st, own;
  // z = x·y over the unit square: P(u, 0), P(u, 1), P(0, v), P(1, v).
  curve* c1 = MakeCurve(&st.S, 1, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 1, 1});
  curve* c2 = MakeCurve(&st.S, 1, {{0, 1, 0}, {1, 1, 1}}, {0, 0, 1, 1});
  curve* c3 = MakeCurve(&st.S, 1, {{0, 0, 0}, {0, 1, 0}}, {0, 0, 1, 1});
  curve* c4 = MakeCurve(&st.S, 1, {{1, 0, 0}, {1, 1, 1}}, {0, 0, 1, 1});
  curve* c12[2] = {c1, c2};
  curve* c34[2] = {c3, c4};
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_ascblc(c12, c34, &s, &st.S, &own.S), 0);
  OnSurface(&s, [](const point& p) { return p.z - p.x * p.y; }, 1e-12);
  // Both ruled surfaces and the bilinear one through the corners have z = 0.25 here, and blending
  // gives 0.25 + 0.25 − 0.25.
  EXPECT_NEAR(Dist(Eval(&s, At(s.knu, 0.5), At(s.knv, 0.5)), {0.5, 0.5, 0.25}), 0, 1e-12);
  // Sides that do not meet.
  curve* far = MakeCurve(&st.S, 1, {{5, 0, 0}, {5, 1, 1}}, {0, 0, 1, 1});
  // c1 ends at (1, 0, 0) but this side starts at (5, 0, 0), so the corner is open.
  curve* c35[2] = {c3, far};
  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_ascblc(c12, c35, &bad, &st.S, &own.S), 1);
}

// n and m are last indexes and must not be 0, since both are divisors. The grid spans [0, 1] × [0,
// 2]; for n = 9, m = 11 its last point Q[9][11] is (1, 2, 7).
point** PlaneGrid(stacks* st, long n, long m) {
  point** Q = S_getp2d(n, m, st);
  for (long i = 0; i <= n; ++i)
    for (long j = 0; j <= m; ++j) {
      const double x = double(i) / double(n), y = 2.0 * double(j) / double(m);
      Q[i][j] = {x, y, 2 * x + 3 * y - 1};
    }
  return Q;
}

TEST(NuGridFit, PointsOnAPlaneGiveThatPlane) {
  Stack st;
  point** Q = PlaneGrid(&st.S, 9, 11);
  // Checking the control points is stronger than sampling: a surface with positive weights stays
  // in any plane that holds its whole net. A_euclid divides out the weight first.
  auto onPlane = [](const surface* s) {
    for (long i = 0; i <= s->net->n; ++i)
      for (long j = 0; j <= s->net->m; ++j) {
        point p;
        A_euclid(&s->net->Pw[i][j], &p);
        EXPECT_NEAR(p.z, 2 * p.x + 3 * p.y - 1, 1e-9);
      }
  };
  surface a;
  U_inisur(&a);
  ASSERT_EQ(N_fitsae(Q, 9, 11, 1, 1, 3, 3, 1e-4, 2, 0, &a, &st.S), 0);
  onPlane(&a);
  // The corners may be off by as much as the 1e-4 given to the fit, whereas N_fitgsa below has to
  // hit them to 1e-9.
  EXPECT_NEAR(Dist(Eval(&a, At(a.knu, 0), At(a.knv, 0)), Q[0][0]), 0, 1e-4);
  EXPECT_NEAR(Dist(Eval(&a, At(a.knu, 1), At(a.knv, 1)), Q[9][11]), 0, 1e-4);

  surface g;
  U_inisur(&g);
  ASSERT_EQ(N_fitgsa(Q, 9, 11, 4, 5, 3, 3, 3, &g, &st.S), 0);
  EXPECT_EQ(g.net->n, 4);
  EXPECT_EQ(g.net->m, 5);
  onPlane(&g);
  EXPECT_NEAR(Dist(Eval(&g, 0, 0), Q[0][0]), 0, 1e-9);
  EXPECT_NEAR(Dist(Eval(&g, 1, 1), Q[9][11]), 0, 1e-9);

  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_fitgsa(Q, 9, 11, 10, 5, 3, 3, 3, &bad, &st.S), 1);  // more control points than rows
  EXPECT_EQ(N_fitgsa(Q, 9, 11, 4, 5, 5, 3, 3, &bad, &st.S), 1);   // degree above the control points
  // One bad coordinate inside the grid is enough for both fits to refuse it.
  Q[3][4].z = NAN;
  EXPECT_EQ(N_fitsae(Q, 9, 11, 1, 1, 3, 3, 1e-4, 2, 0, &bad, &st.S), 1);
  EXPECT_EQ(N_fitgsa(Q, 9, 11, 4, 5, 3, 3, 3, &bad, &st.S), 1);
  EXPECT_EQ(bad.net, nullptr);
}

TEST(NuExtend, PlanarPatchGrowsBeyondAnEdge) {
  Stack st;
  surface* s = UnitSquare(&st.S);
  surface e;
  U_inisur(&e);
  // The 1, 2 after the length pick the u direction and its end, so x grows to 1.5. The 2, 1
  // further down pick v and its start, which moves y to −0.25.
  ASSERT_EQ(N_surxsd(s, 0.5, 1, 2, 4, &e, &st.S, &st.S), 0);
  EXPECT_EQ(E_surinp(&e, "test"), 0);
  OnSurface(&e, [](const point& p) { return p.z; }, 1e-12);
  EXPECT_NEAR(Eval(&e, At(e.knu, 1), At(e.knv, 0.5)).x, 1.5, 1e-9);
  long tris = 0;
  EXPECT_NEAR(TessellatedArea(&e, 1e-4, &tris, &st.S), 1.5, 1e-9);
  surface f;
  U_inisur(&f);
  ASSERT_EQ(N_surxsd(s, 0.25, 2, 1, 4, &f, &st.S, &st.S), 0);
  EXPECT_NEAR(Eval(&f, At(f.knu, 0.5), At(f.knv, 0)).y, -0.25, 1e-9);
  EXPECT_EQ(N_surxsd(s, 0, 1, 2, 4, &f, &st.S, &st.S), 1);
  EXPECT_EQ(N_surxsd(s, 1, 3, 2, 4, &f, &st.S, &st.S), 1);
}
}  // namespace

namespace {
TEST(NuGordon, NetworkOnABiquadraticSurface) {
  // z = x²·y² over the unit square: the A curves at y = 0, 0.5, 1 run in x, the B curves at
  // x = 0, 0.3, 1 run in y; each is a quadratic over [0, 1] with its parameter equal to x or y.
  Stack st, own;
  const double ta[3] = {0, 0.5, 1}, tb[3] = {0, 0.3, 1};
  curve* A[3];
  curve* B[3];
  for (int i = 0; i < 3; ++i) {
    const double y = ta[i], x = tb[i];
    // The control values 0, 0, y² give z = t²·y², and 0, 0.5, 1 give x = t, so the curve lies on
    // the surface with its parameter equal to x.
    A[i] = MakeCurve(&st.S, 2, {{0, y, 0}, {0.5, y, 0}, {1, y, y * y}}, {0, 0, 0, 1, 1, 1});
    B[i] = MakeCurve(&st.S, 2, {{x, 0, 0}, {x, 0.5, 0}, {x, 1, x * x}}, {0, 0, 0, 1, 1, 1});
  }
  ASSERT_EQ(N_tooacc(A, 2, 0.0, &own.S), 0);
  ASSERT_EQ(N_tooacc(B, 2, 0.0, &own.S), 0);
  surface s;
  U_inisur(&s);
  // ta places the A curves in v and tb the B curves in u. A[1] and B[1] must therefore meet at
  // (0.3, 0.5), and both have z = 0.09 · 0.25 = 0.0225 there.
  ASSERT_EQ(N_ascgor(A, ta, 2, B, tb, 2, 0, 0, 0, 0, 1, &s, &own.S, &own.S), 0);
  for (double u : {0.0, 0.2, 0.3, 0.65, 1.0})
    for (double v : {0.0, 0.4, 0.5, 0.8, 1.0})
      EXPECT_NEAR(Dist(Eval(&s, u, v), {u, v, u * u * v * v}), 0, 1e-12) << u << ", " << v;
  // Parameters that do not reach the ends of the other family, or do not increase.
  const double shortB[3] = {0, 0.3, 0.9}, down[3] = {0, 0.6, 0.5};
  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_ascgor(A, ta, 2, B, shortB, 2, 0, 0, 0, 0, 1, &bad, &own.S, &own.S), 1);
  EXPECT_EQ(N_ascgor(A, down, 2, B, tb, 2, 0, 0, 0, 0, 1, &bad, &own.S, &own.S), 1);
  EXPECT_EQ(bad.net, nullptr);
}
}  // namespace

namespace {
TEST(NuSkin, EdgesFollowTheRails) {
  // Two piecewise cubic rails over [0, 1] along y at x = 0 and x = 1, waving in z; straight
  // sections between them at y = 0, 0.3, 0.6, 1.
  Stack st, own;
  const std::vector<double> rk = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  auto rail = [&](double x, double s) {
    return MakeCurve(&st.S, 3, {{x, 0, 0}, {x, 0.25, s}, {x, 0.5, -s}, {x, 0.75, s}, {x, 1, 0}}, rk);
  };
  curve* rails[2] = {rail(0, 1), rail(1, -0.5)};
  const double params[4] = {0, 0.3, 0.6, 1};
  std::vector<curve*> secs;
  for (double t : params) {
    const point a = CurveEval(rails[0], t), b = CurveEval(rails[1], t);
    secs.push_back(MakeCurve(&st.S, 1, {a, b}, {0, 0, 1, 1}));
  }
  knotvector* K = S_getknt(7, &st.S);
  // No inner knot: across, the plain skin is a single cubic, while the rails have a knot at 0.5.
  // It could match them at the four sections but not in between, so the edge checks pass only if
  // the rails really shape the edges.
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  std::copy(knots, knots + 8, K->U);
  short o1, o2;
  for (int one = 0; one < 2; ++one) {
    // The second round leaves out the second rail, so only the edge at u0 is compared with a rail.
    curve* given[2] = {rails[0], one ? nullptr : rails[1]};
    surface s;
    U_inisur(&s);
    ASSERT_EQ(N_ascsbc(secs.data(), 3, nullptr, 0, &o1, &o2, given, 3, 0, 2, params, K, &s, &st.S, &own.S), 0);
    const double u0 = At(s.knu, 0), u1 = At(s.knu, 1);
    for (double v : {0.1, 0.25, 0.45, 0.8}) {
      EXPECT_NEAR(Dist(Eval(&s, u0, v), CurveEval(rails[0], v)), 0, 1e-9) << v;
      if (!one) EXPECT_NEAR(Dist(Eval(&s, u1, v), CurveEval(rails[1], v)), 0, 1e-9) << v;
    }
    for (int k = 0; k < 4; ++k)
      for (double f : {0.0, 0.4, 1.0})
        EXPECT_NEAR(Dist(Eval(&s, At(s.knu, f), params[k]), CurveEval(secs[std::size_t(k)], f)), 0, 1e-9);
  }
  // Sections that do not start on the rail: the skin stays a skin through them.
  secs[1] = MakeCurve(&st.S, 1, {{0.2, 0.3, 0}, {1, 0.3, 0}}, {0, 0, 1, 1});
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_ascsbc(secs.data(), 3, nullptr, 0, &o1, &o2, rails, 3, 0, 2, params, K, &s, &st.S, &own.S), 0);
  // v = 0.3 is the parameter of the replaced section, which starts at x = 0.2 while the rail runs
  // at x = 0. The section wins.
  EXPECT_NEAR(Dist(Eval(&s, 0, 0.3), {0.2, 0.3, 0}), 0, 1e-9);
}
}  // namespace
