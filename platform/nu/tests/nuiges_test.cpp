#include <gtest/gtest.h>

#include <cmath>

#include "nu/nu.h"
#include "nutest.h"

namespace {
using namespace nutest;

// A line from (1, 0, 0) to (1, 0, 2) turned about the z axis from 30 to 300 degrees is a piece of
// the cylinder of radius 1; v is the angle in degrees, and equal steps of v between knots cover
// equal sectors.
TEST(NuIges, RevolutionIsParameterisedInDegreesAcross) {
  Stack st;
  curve* g = MakeCurve(&st.S, 1, {{1, 0, 0}, {1, 0, 2}}, {0, 0, 1, 1});
  const point a0{0, 0, 0}, a1{0, 0, 5};
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_igs120(&a0, &a1, g, 30, 300, &s, &st.S), 0);
  EXPECT_DOUBLE_EQ(s.knv->U[0], 30);
  EXPECT_DOUBLE_EQ(s.knv->U[s.knv->m], 300);
  EXPECT_EQ(s.q, 2);
  for (double u : {0.0, 0.5, 1.0})
    for (double f : {0.0, 0.3, 0.5, 1.0}) {
      const point p = Eval(&s, u, At(s.knv, f));
      EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12);
      EXPECT_NEAR(p.z, 2 * u, 1e-12);
    }
  // At the knots the angle is exact: three sectors of 90 degrees.
  for (long k = 2; k < s.knv->m - 2; ++k) {
    const double v = s.knv->U[k];
    const point p = Eval(&s, 0, v);
    EXPECT_NEAR(std::atan2(p.y, p.x) * 180 / kPi + (v > 180 ? 360 : 0), v, 1e-9);
  }
  // Turning about the reversed axis goes the other way round.
  surface r;
  U_inisur(&r);
  ASSERT_EQ(N_igs120(&a1, &a0, g, 0, 90, &r, &st.S), 0);
  const point q = Eval(&r, 0, 90);
  EXPECT_NEAR(q.x, 0, 1e-12);
  EXPECT_NEAR(q.y, -1, 1e-12);
}

TEST(NuIges, RefusesWhatIsNoSurface) {
  Stack st;
  curve* g = MakeCurve(&st.S, 1, {{1, 0, 0}, {1, 0, 2}}, {0, 0, 1, 1});
  const point a0{0, 0, 0}, a1{0, 0, 5}, nan{NAN, 0, 0};
  surface s;
  U_inisur(&s);
  EXPECT_EQ(N_igs120(&a0, &a0, g, 0, 90, &s, &st.S), 1);
  EXPECT_EQ(N_igs120(&a0, &a1, g, 90, 90, &s, &st.S), 1);
  EXPECT_EQ(N_igs120(&a0, &a1, g, 0, 400, &s, &st.S), 1);
  EXPECT_EQ(N_igs120(&nan, &a1, g, 0, 90, &s, &st.S), 1);
  EXPECT_EQ(N_igs122(g, &nan, &s, &st.S), 1);
  EXPECT_EQ(N_tooscx(UnitSquare(&st.S), 0.5, 3, g, &st.S), 1);
  EXPECT_EQ(N_tooscx(UnitSquare(&st.S), 1.5, 1, g, &st.S), 1);
}

TEST(NuIges, TabulatedCylinderAndRuledSurfaceRunOverTheUnitSquare) {
  Stack st;
  curve* d = MakeCurve(&st.S, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {3, 3, 3, 7, 7, 7});
  const point L{0, 0, 4};
  surface t;
  U_inisur(&t);
  ASSERT_EQ(N_igs122(d, &L, &t, &st.S), 0);
  EXPECT_DOUBLE_EQ(t.knu->U[0], 0);
  EXPECT_DOUBLE_EQ(t.knu->U[t.knu->m], 1);
  EXPECT_NEAR(Dist(Eval(&t, 0.5, 1), {1, 0.5, 4}), 0, 1e-12);
  EXPECT_NEAR(Dist(Eval(&t, 1, 0.25), {2, 0, 1}), 0, 1e-12);

  curve* e = MakeCurve(&st.S, 1, {{0, 3, 1}, {2, 3, 1}}, {-1, -1, 1, 1});
  surface r;
  U_inisur(&r);
  ASSERT_EQ(N_igs118(d, e, &r, &st.S), 0);
  EXPECT_DOUBLE_EQ(r.knu->U[0], 0);
  EXPECT_DOUBLE_EQ(r.knu->U[r.knu->m], 1);
  EXPECT_NEAR(Dist(Eval(&r, 0.5, 0), {1, 0.5, 0}), 0, 1e-12);
  EXPECT_NEAR(Dist(Eval(&r, 0.5, 1), {1, 3, 1}), 0, 1e-12);
}

// Iso curves of a rational surface (a quarter cylinder) lie on it in both directions.
TEST(NuIges, IsoCurvesFollowTheSurface) {
  Stack st;
  curve* g = MakeCurve(&st.S, 1, {{2, 0, 0}, {2, 0, 3}}, {0, 0, 1, 1});
  const point a0{0, 0, 0}, a1{0, 0, 1};
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_igs120(&a0, &a1, g, 0, 90, &s, &st.S), 0);
  curve c;
  U_inicur(&c);
  ASSERT_EQ(N_tooscx(&s, 45, 1, &c, &st.S), 0);  // along u at 45 degrees
  for (double t : {0.0, 0.4, 1.0})
    EXPECT_NEAR(Dist(CurveEval(&c, t), Eval(&s, t, 45)), 0, 1e-12);
  ASSERT_EQ(N_tooscx(&s, 0.25, 2, &c, &st.S), 0);  // along v at u = 0.25
  for (double t : {0.0, 30.0, 90.0})
    EXPECT_NEAR(Dist(CurveEval(&c, t), Eval(&s, 0.25, t)), 0, 1e-12);
}

TEST(NuIges, OffsetOfAPlanePatchMovesAlongItsNormal) {
  Stack st;
  surface* s = UnitSquare(&st.S);
  surface o;
  U_inisur(&o);
  ASSERT_EQ(N_apposs(s, 0.5, 1, 1, 1e-6, &o, &st.S), 0);
  const point p = Eval(&o, At(o.knu, 0.3), At(o.knv, 0.6));
  const point b = Eval(s, At(s->knu, 0.3), At(s->knv, 0.6));
  EXPECT_NEAR(std::fabs(p.z - b.z), 0.5, 1e-6);
}
}  // namespace
