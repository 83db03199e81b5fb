#include <gtest/gtest.h>

#include <cmath>

#include "nu/nu.h"
#include "nutest.h"

namespace {
using namespace nutest;

// Every sampled point of the surface satisfies f(p) = 0 within tol.
template <class F>
void OnSurface(const surface* s, F f, double tol) {
  for (double a : {0.0, 0.13, 0.5, 0.71, 1.0})
    for (double b : {0.0, 0.29, 0.5, 0.88, 1.0}) {
      const point p = Eval(s, At(s->knu, a), At(s->knv, b));
      EXPECT_NEAR(f(p), 0.0, tol) << "at " << a << ", " << b << ": " << p.x << " " << p.y << " " << p.z;
    }
}

TEST(NuElementary, TorusAreaPointsAndPlacement) {
  Stack st;
  point c{1, 1, 0}, a{1, 1, 5}, p{4, 1, 0};
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_cmstor(&c, &a, &p, 1.0, 0, 360, 360, 2, 2, &s, &st.S), 0);
  OnSurface(&s, [](const point& q) { return std::pow(std::hypot(q.x - 1, q.y - 1) - 3, 2) + q.z * q.z - 1; }, 1e-9);
  // Angle 0 on the tube and about the axis is the outer point beyond the reference point.
  const point start = Eval(&s, At(s.knu, 0), At(s.knv, 0));
  EXPECT_NEAR(Dist(start, {5, 1, 0}), 0, 1e-12);
  long tris = 0;
  const double exact = 4 * kPi * kPi * 3 * 1;
  EXPECT_NEAR(TessellatedArea(&s, 1e-4, &tris, &st.S), exact, exact * 1e-3);

  // A quarter of the tube's upper half over half a turn; the reference point above the centre's
  // plane lifts the tube's centre circle to it.
  point high{1, 4, 2};
  surface q;
  U_inisur(&q);
  ASSERT_EQ(N_cmstor(&c, &a, &high, 0.5, 0, 90, 180, 2, 2, &q, &st.S), 0);
  EXPECT_NEAR(Dist(Eval(&q, At(q.knu, 0), At(q.knv, 0)), {1, 4.5, 2}), 0, 1e-12);
  EXPECT_NEAR(Dist(Eval(&q, At(q.knu, 0), At(q.knv, 1)), {1, 4, 2.5}), 0, 1e-12);
  EXPECT_NEAR(Dist(Eval(&q, At(q.knu, 1), At(q.knv, 0)), {1, -2.5, 2}), 0, 1e-12);
  // Area: the integral of (R + r·cos v)·r over u in [0, pi], v in [0, pi/2].
  EXPECT_NEAR(TessellatedArea(&q, 1e-5, &tris, &st.S), 0.5 * kPi * (3 * kPi / 2 + 0.5), 1e-3);

  surface bad;
  U_inisur(&bad);
  point onAxis{1, 1, 3};
  EXPECT_EQ(N_cmstor(&c, &a, &p, 1.0, 0, 360, 0, 2, 2, &bad, &st.S), 1);       // no revolution
  EXPECT_EQ(N_cmstor(&c, &a, &p, 0.0, 0, 360, 360, 2, 2, &bad, &st.S), 1);     // no tube
  EXPECT_EQ(N_cmstor(&c, &c, &p, 1.0, 0, 360, 360, 2, 2, &bad, &st.S), 1);     // no axis
  EXPECT_EQ(N_cmstor(&c, &a, &onAxis, 1.0, 0, 360, 360, 2, 2, &bad, &st.S), 1);  // no main radius
  EXPECT_EQ(bad.net, nullptr);
}

TEST(NuElementary, RevolutionOfLinesGivesCylinders) {
  Stack st;
  // A segment parallel to the z axis at distance 2, turned once about the z axis.
  curve* line = MakeCurve(&st.S, 1, {{2, 0, 0}, {2, 0, 3}}, {0, 0, 1, 1});
  point p1{0, 0, 0}, p2{0, 0, 7};
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_cmsrev(line, &p1, &p2, 360, 2, &s, &st.S), 0);
  OnSurface(&s, [](const point& q) { return std::hypot(q.x, q.y) - 2; }, 1e-9);
  long tris = 0;
  EXPECT_NEAR(TessellatedArea(&s, 1e-5, &tris, &st.S), 2 * kPi * 2 * 3, 1e-3);

  // A curve without z in the plane, a quarter turn about the y axis: the turn is right-handed
  // about p1 → p2, so x goes to −z.
  curve* flat = MakeCurve(&st.S, 1, {{2, 0, NU_NOZ}, {2, 1, NU_NOZ}}, {0, 0, 1, 1});
  point q2{0, 1, 0};
  surface t;
  U_inisur(&t);
  ASSERT_EQ(N_cmsrev(flat, &p1, &q2, 90, 2, &t, &st.S), 0);
  OnSurface(&t, [](const point& q) { return std::hypot(q.x, q.z) - 2; }, 1e-9);
  EXPECT_NEAR(Dist(Eval(&t, At(t.knu, 1), At(t.knv, 0)), {0, 0, -2}), 0, 1e-12);
  EXPECT_NEAR(TessellatedArea(&t, 1e-5, &tris, &st.S), kPi, 1e-3);

  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_cmsrev(line, &p1, &p2, 0, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmsrev(line, &p1, &p1, 90, 2, &bad, &st.S), 1);
  curve broken = *line;
  broken.p = 3;  // counts no longer agree
  EXPECT_EQ(N_cmsrev(&broken, &p1, &p2, 90, 2, &bad, &st.S), 1);
}

TEST(NuElementary, QuadricsAboutTheOrigin) {
  Stack st;
  surface e;
  U_inisur(&e);
  ASSERT_EQ(N_cmsell(3, 2, 1, 0, 180, 360, 2, 2, &e, &st.S), 0);
  OnSurface(&e, [](const point& q) { return q.x * q.x / 9 + q.y * q.y / 4 + q.z * q.z - 1; }, 1e-9);
  EXPECT_NEAR(Eval(&e, At(e.knu, 0.3), At(e.knv, 1)).z, 1, 1e-12);
  EXPECT_NEAR(Eval(&e, At(e.knu, 0.3), At(e.knv, 0)).z, -1, 1e-12);

  surface h;
  U_inisur(&h);
  ASSERT_EQ(N_cmshyp(1, 2, 3, 2, 360, 2, &h, &st.S), 0);
  OnSurface(&h, [](const point& q) { return q.x * q.x + q.y * q.y / 4 - q.z * q.z / 9 - 1; }, 1e-9);
  EXPECT_NEAR(Eval(&h, At(h.knu, 0.6), At(h.knv, 0)).z, -2, 1e-12);
  EXPECT_NEAR(Eval(&h, At(h.knu, 0.6), At(h.knv, 1)).z, 2, 1e-12);
  EXPECT_NEAR(Dist(Eval(&h, At(h.knu, 0), At(h.knv, 0.5)), {1, 0, 0}), 0, 1e-12);  // the waist

  surface p;
  U_inisur(&p);
  ASSERT_EQ(N_cmspar(1, 2, 4, 180, 2, &p, &st.S), 0);
  OnSurface(&p, [](const point& q) { return q.x * q.x + q.y * q.y / 4 - q.z; }, 1e-9);
  EXPECT_NEAR(Dist(Eval(&p, At(p.knu, 0.4), At(p.knv, 0)), {0, 0, 0}), 0, 1e-12);
  EXPECT_NEAR(Dist(Eval(&p, At(p.knu, 1), At(p.knv, 1)), {-2, 0, 4}), 0, 1e-12);

  // Centred elsewhere by a translation, as the builders do.
  point d{5, -1, 2};
  ASSERT_EQ(N_surtrl(&e, &d), 0);
  OnSurface(&e, [](const point& q) { return (q.x - 5) * (q.x - 5) / 9 + (q.y + 1) * (q.y + 1) / 4 + (q.z - 2) * (q.z - 2) - 1; },
            1e-9);

  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_cmsell(0, 2, 1, 0, 180, 360, 2, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmsell(1, 2, 1, 0, 190, 360, 2, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmshyp(1, 2, 3, 0, 360, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmshyp(1, 2, 3, 1, 400, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmspar(1, -2, 4, 180, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmspar(1, 2, NAN, 180, 2, &bad, &st.S), 1);
  EXPECT_EQ(bad.net, nullptr);
}

TEST(NuElementary, RuledSurfaceJoinsCurvesOfDifferentDegreeAndRange) {
  Stack st;
  curve* c1 = MakeCurve(&st.S, 1, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 1, 1});
  // A rational quarter circle of radius 1 about (0, 1, 0) in the plane y = 1, over [2, 5].
  const double w = std::sqrt(0.5);
  curve* c2 = MakeCurve(&st.S, 2, {{1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, {2, 2, 2, 5, 5, 5}, {1, w, 1});
  for (int own = 0; own < 2; ++own) {
    Stack mine;
    surface s;
    U_inisur(&s);
    ASSERT_EQ(own ? N_cmsrls(c1, c2, 2, &s, &st.S, &mine.S) : N_cmsrul(c1, c2, 2, &s, &st.S), 0);
    EXPECT_EQ(s.q, 1);
    EXPECT_EQ(s.p, 2);
    for (double f : {0.0, 0.25, 0.6, 1.0}) {
      const double u = At(s.knu, f);
      EXPECT_NEAR(Dist(Eval(&s, u, 0), CurveEval(c1, f)), 0, 1e-12);
      const point top = Eval(&s, u, 1);
      EXPECT_NEAR(std::hypot(top.x, top.z), 1, 1e-12);
      EXPECT_NEAR(top.y, 1, 1e-12);
      // Straight between the two: the middle point lies on the chord.
      const point a = Eval(&s, u, 0), m = Eval(&s, u, 0.5);
      const double t = (m.y - a.y) / (top.y - a.y);
      EXPECT_NEAR(Dist(m, {a.x + t * (top.x - a.x), m.y, a.z + t * (top.z - a.z)}), 0, 1e-12);
    }
  }
  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_cmsrul(c1, nullptr, 2, &bad, &st.S), 1);
}
}  // namespace

TEST(NuPointDistances, SegmentDistanceAndCosine) {
  const point a{0, 0, 0}, b{2, 0, 0};
  struct Case {
    point q;
    double d;
  };
  const Case cases[] = {{{1, 1, 0}, 1}, {{-3, 4, 0}, 5}, {{3, 0, 0}, 1}, {{1, 0, 0}, 0}};
  for (const Case& c : cases) {
    double d = -1;
    EXPECT_EQ(G_disqab(&c.q, &a, &b, &d), 0);
    EXPECT_NEAR(d, c.d, 1e-15);
  }
  double d = -1;
  const point q{0, 3, 4};
  EXPECT_EQ(G_disqab(&q, &a, &a, &d), 0);  // a segment of no length: the distance to its point
  EXPECT_NEAR(d, 5, 1e-15);

  double c = 0;
  const point x{1, 0, 0}, y{0, 2, 0}, xy{1, 1, 0}, zero{0, 0, 0};
  EXPECT_EQ(G_veccos(&x, &y, &c), 0);
  EXPECT_NEAR(c, 0, 1e-15);
  EXPECT_EQ(G_veccos(&x, &xy, &c), 0);
  EXPECT_NEAR(c, std::sqrt(0.5), 1e-15);
  EXPECT_EQ(G_veccos(&x, &zero, &c), 1);
}
