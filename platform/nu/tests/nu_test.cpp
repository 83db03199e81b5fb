#include <gtest/gtest.h>

#include <cmath>

#include "nu/nu.h"

namespace {
struct Stack {
  stacks S;
  Stack() { N_inurbs(&S); }
  ~Stack() { N_enurbs(&S); }
};

// The straight line (0,0,0)–(2,0,0) as a degree-1 curve on the stack.
curve* Line(stacks* S) {
  curve* c = S_getcur(1, 1, 3, S);
  c->pol->Pw[0] = {0, 0, 0, 1};
  c->pol->Pw[1] = {2, 0, 0, 1};
  const double U[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) c->knt->U[i] = U[i];
  return c;
}

TEST(NuStacks, AllocationsAndEmptyArrays) {
  Stack st;
  EXPECT_NE(S_geti2d(-1, &st.S), nullptr);  // an empty hole list is valid
  EXPECT_NE(S_getcub(-1, &st.S), nullptr);
  EXPECT_EQ(S_getr1d(-2, &st.S), nullptr);
  EXPECT_EQ(S_getr1d(1L << 40, &st.S), nullptr);
  point** g = S_getp2d(2, 3, &st.S);
  ASSERT_NE(g, nullptr);
  g[2][3] = {1, 2, 3};
  EXPECT_EQ(g[2][3].z, 3);
  stacks closed;
  EXPECT_EQ(S_getr1d(3, &closed), nullptr);  // no stack opened
}

TEST(NuRecords, CopyIntoRoomOrOntoTheStack) {
  Stack st;
  curve* a = Line(&st.S);
  curve* room = S_getcur(5, 3, 9, &st.S);  // more room than needed
  cpoint* kept = room->pol->Pw;
  ASSERT_EQ(U_curcop(a, room, nullptr), 0);
  EXPECT_EQ(room->pol->Pw, kept);
  EXPECT_EQ(room->pol->n, 1);
  EXPECT_EQ(room->knt->m, 3);
  EXPECT_EQ(room->p, 1);
  curve empty;
  U_inicur(&empty);
  ASSERT_EQ(U_curcop(a, &empty, &st.S), 0);
  EXPECT_EQ(empty.pol->Pw[1].x, 2);
  curve none;
  U_inicur(&none);
  EXPECT_EQ(U_curcop(a, &none, nullptr), 1);  // no room and no stack
  EXPECT_EQ(U_curcop(&none, &empty, &st.S), 1);  // an empty source
  // Knots that run backwards make no curve.
  a->knt->U[1] = 2;
  EXPECT_EQ(U_curcop(a, room, nullptr), 1);
}

TEST(NuRecords, Predicates) {
  Stack st;
  curve* c = Line(&st.S);
  EXPECT_EQ(U_iscurc(c), 0);
  EXPECT_EQ(U_iscurl(c, 1e-9), 1);
  EXPECT_EQ(U_iscurr(c), 0);
  EXPECT_EQ(U_iscur3(c), 1);
  U_cur3t2(c);
  EXPECT_EQ(U_iscur3(c), 0);
  c->pol->Pw[1].w = NU_NOW;  // no weight counts as 1
  EXPECT_EQ(U_iscurr(c), 0);
  c->pol->Pw[1] = {1, 1, 0, 0.5};
  EXPECT_EQ(U_iscurr(c), 1);
  point p;
  A_euclid(&c->pol->Pw[1], &p);
  EXPECT_DOUBLE_EQ(p.x, 2);
  EXPECT_DOUBLE_EQ(p.y, 2);
}

TEST(NuGeometry, FrameToFrameAndScale) {
  Stack st;
  curve* c = Line(&st.S);
  point o1, x1, y1, z1, o2, x2, y2, z2;
  G_vecmak(0, 0, 0, &o1);
  G_vecmak(1, 0, 0, &x1);
  G_vecmak(0, 1, 0, &y1);
  G_vecmak(0, 0, 1, &z1);
  G_vecmak(5, 5, 5, &o2);
  G_vecmak(0, 1, 0, &x2);
  G_vecmak(0, 0, 1, &y2);
  G_vecmak(1, 0, 0, &z2);
  rmatrix T;
  ASSERT_EQ(G_traort(&o1, &x1, &y1, &z1, &o2, &x2, &y2, &z2, &T), 0);
  ASSERT_EQ(N_cursca(c, &o1, 2.5, 1, 1), 0);
  ASSERT_EQ(N_curtra(c, &T), 0);
  // (5, 0, 0) → along the new x axis (0, 1, 0) from (5, 5, 5).
  EXPECT_DOUBLE_EQ(c->pol->Pw[1].x, 5);
  EXPECT_DOUBLE_EQ(c->pol->Pw[1].y, 10);
  EXPECT_DOUBLE_EQ(c->pol->Pw[1].z, 5);
  minmaxbox b;
  ASSERT_EQ(N_curbox(c, &b), 0);
  EXPECT_DOUBLE_EQ(b.ymin, 5);
  EXPECT_DOUBLE_EQ(b.ymax, 10);
}
}  // namespace

namespace {
// Two rational quadratic quarter circles of radius 1 (0 to 180 degrees) on knots 2..4.
curve* HalfCircle(stacks* S) {
  curve* c = S_getcur(4, 2, 7, S);
  const double w = std::sqrt(0.5);
  const cpoint P[] = {{1, 0, 0, 1}, {w, w, 0, w}, {0, 1, 0, 1}, {-w, w, 0, w}, {-1, 0, 0, 1}};
  const double U[] = {2, 2, 2, 3, 3, 4, 4, 4};
  for (int i = 0; i < 5; ++i) c->pol->Pw[i] = P[i];
  for (int i = 0; i < 8; ++i) c->knt->U[i] = U[i];
  return c;
}
}  // namespace

TEST(NuCurves, RangeEvaluationAndReversal) {
  Stack st;
  curve* c = HalfCircle(&st.S);
  double t0 = 0, t1 = 0;
  ASSERT_EQ(U_curpar(c, &t0, &t1), 0);
  EXPECT_EQ(t0, 2);
  EXPECT_EQ(t1, 4);
  struct Case { double t; double x, y; };
  const double h = std::sqrt(0.5);
  const Case cases[] = {{2, 1, 0}, {3, 0, 1}, {4, -1, 0}};
  for (const Case& k : cases) {
    for (short side : {1, 2}) {
      point p;
      ASSERT_EQ(N_curevn(c, k.t, side, &p), 0);
      EXPECT_NEAR(p.x, k.x, 1e-14);
      EXPECT_NEAR(p.y, k.y, 1e-14);
    }
  }
  point mid;  // the rational middle of a quarter is on the circle, off the chord
  ASSERT_EQ(N_curevn(c, 2.5, 1, &mid), 0);
  EXPECT_NEAR(std::hypot(mid.x, mid.y), 1, 1e-14);
  EXPECT_GT(mid.x, h - 0.2);
  point out;
  EXPECT_NE(N_curevn(c, 4.5, 1, &out), 0);

  curve* r = S_getcur(4, 2, 7, &st.S);
  ASSERT_EQ(N_currev(c, r, &st.S), 0);
  ASSERT_EQ(U_curpar(r, &t0, &t1), 0);
  EXPECT_EQ(t0, 2);
  EXPECT_EQ(t1, 4);
  for (double t : {2.0, 2.3, 2.5, 3.0, 3.7, 4.0}) {
    point a, b;
    ASSERT_EQ(N_curevn(c, t, 1, &a), 0);
    ASSERT_EQ(N_curevn(r, 6 - t, 1, &b), 0);
    EXPECT_NEAR(a.x, b.x, 1e-13);
    EXPECT_NEAR(a.y, b.y, 1e-13);
  }
  curve none;
  U_inicur(&none);
  EXPECT_NE(N_currev(&none, r, &st.S), 0);
}

TEST(NuMatrices, ProductAppliesTheRightFactorFirst) {
  rmatrix scale, move, both;
  M_inirma(&scale);
  M_inirma(&move);
  scale.a[0][0] = scale.a[1][1] = scale.a[2][2] = 2;
  move.a[0][3] = 1;
  M_rmamul(&move, &scale, &both);  // scale, then move
  point p{1, 1, 1}, q;
  A_trapoi(&p, &both, &q);
  EXPECT_EQ(q.x, 3);
  EXPECT_EQ(q.y, 2);
  M_rmamul(&scale, &move, &scale);  // in place: move, then scale
  A_trapoi(&p, &scale, &p);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.z, 2);
}

// A curve lifted back to space keeps the heights it has and gets 0 where it had none.
TEST(NuRecords, CurveWithoutZGetsZeroZ) {
  Stack st;
  curve* c = Line(&st.S);
  U_cur3t2(c);
  c->pol->Pw[c->pol->n].z = 5;
  U_cur2t3(c);
  EXPECT_EQ(c->pol->Pw[0].z, 0);
  EXPECT_EQ(c->pol->Pw[c->pol->n].z, 5);
  EXPECT_EQ(U_iscur3(c), 1);
  U_cur2t3(nullptr);  // nothing to do, no crash
}
