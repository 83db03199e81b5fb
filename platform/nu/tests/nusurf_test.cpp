#include <gtest/gtest.h>

#include <cmath>

#include "nu/nu.h"

namespace {
constexpr double kPi = 3.141592653589793;

struct Stack {
  stacks S;
  Stack() { N_inurbs(&S); }
  ~Stack() { N_enurbs(&S); }
};

// The de Boor point of a non-rational or rational surface record at (u, v), by brute force.
point Eval(const surface* s, double u, double v);

double Basis(const knotvector* k, short p, long i, double t) {
  // Cox–de Boor, with the last span closed on the right.
  const double* U = k->U;
  if (p == 0) {
    if (t == U[k->m] && U[i] < U[i + 1] && U[i + 1] == U[k->m]) return 1;
    return (U[i] <= t && t < U[i + 1]) ? 1 : 0;
  }
  double a = 0, b = 0;
  if (U[i + p] > U[i]) a = (t - U[i]) / (U[i + p] - U[i]) * Basis(k, short(p - 1), i, t);
  if (U[i + p + 1] > U[i + 1]) b = (U[i + p + 1] - t) / (U[i + p + 1] - U[i + 1]) * Basis(k, short(p - 1), i + 1, t);
  return a + b;
}

point Eval(const surface* s, double u, double v) {
  double x = 0, y = 0, z = 0, w = 0;
  for (long i = 0; i <= s->net->n; ++i) {
    const double bu = Basis(s->knu, s->p, i, u);
    if (bu == 0) continue;
    for (long j = 0; j <= s->net->m; ++j) {
      const double b = bu * Basis(s->knv, s->q, j, v);
      const cpoint& c = s->net->Pw[i][j];
      x += b * c.x;
      y += b * c.y;
      z += b * c.z;
      w += b * c.w;
    }
  }
  return {x / w, y / w, z / w};
}

// The four sides of the parameter rectangle as straight curves.
curve** Border(const surface* s, stacks* st) {
  const double u0 = s->knu->U[0], u1 = s->knu->U[s->knu->m], v0 = s->knv->U[0], v1 = s->knv->U[s->knv->m];
  const double c[5][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
  curve** loop = S_getcua(3, st);
  for (int k = 0; k < 4; ++k) {
    curve* l = S_getcur(1, 1, 3, st);
    l->pol->Pw[0] = {c[k][0], c[k][1], NU_NOZ, 1};
    l->pol->Pw[1] = {c[k + 1][0], c[k + 1][1], NU_NOZ, 1};
    l->knt->U[0] = l->knt->U[1] = 0;
    l->knt->U[2] = l->knt->U[3] = 1;
    loop[k] = l;
  }
  return loop;
}

// Area of the tessellation of the whole surface at the tolerance.
double TessellatedArea(const surface* s, double tol, long* triangles, stacks* st) {
  curve** outer = Border(s, st);
  curve*** holder = S_getcub(0, st);
  holder[0] = outer;
  curve**** holes = S_getcuc(0, st);
  holes[0] = S_getcub(-1, st);
  long* holeSizes = S_geti2d(-1, st);
  double *u, *v;
  long n, polyLast;
  long** polys;
  long* sizes;
  EXPECT_EQ(N_tessur(s, holder, holes, 0, 3, -1, holeSizes, tol, tol, 1e-6, &u, &v, &n, &polys, &sizes,
                     &polyLast, st),
            0);
  long *a, *b, *c, last;
  EXPECT_EQ(N_tesbat(polys, sizes, polyLast, n, &a, &b, &c, &last, st), 0);
  double area = 0;
  for (long t = 0; t <= last; ++t) {
    const point p = Eval(s, u[a[t]], v[a[t]]), q = Eval(s, u[b[t]], v[b[t]]), r = Eval(s, u[c[t]], v[c[t]]);
    const double ex = q.x - p.x, ey = q.y - p.y, ez = q.z - p.z, fx = r.x - p.x, fy = r.y - p.y, fz = r.z - p.z;
    area += 0.5 * std::sqrt(std::pow(ey * fz - ez * fy, 2) + std::pow(ez * fx - ex * fz, 2) + std::pow(ex * fy - ey * fx, 2));
  }
  *triangles = last + 1;
  return area;
}

TEST(NuElementary, SpherePointsAndTessellatedArea) {
  Stack st;
  point c;
  G_vecmak(1, 2, 3, &c);
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_cmssph(&c, 2.0, 0, 180, 360, 2, 2, &s, &st.S), 0);
  for (double u : {0.0, 0.3, 0.77, 1.0})
    for (double v : {0.1, 0.5, 0.9}) {
      const double uu = s.knu->U[0] + u * (s.knu->U[s.knu->m] - s.knu->U[0]);
      const double vv = s.knv->U[0] + v * (s.knv->U[s.knv->m] - s.knv->U[0]);
      const point p = Eval(&s, uu, vv);
      EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2, p.z - 3), 2.0, 1e-9);
    }
  long coarse = 0, fine = 0;
  const double exact = 4 * kPi * 4;
  const double a1 = TessellatedArea(&s, 1e-2, &coarse, &st.S);
  const double a2 = TessellatedArea(&s, 1e-4, &fine, &st.S);
  EXPECT_LT(a1, exact);
  EXPECT_NEAR(a1, exact, exact * 0.02);
  EXPECT_NEAR(a2, exact, exact * 2e-4);
  EXPECT_GT(fine, coarse);
}

TEST(NuElementary, CylinderAndConePieces) {
  Stack st;
  point o, x, y;
  G_vecmak(0, 0, 0, &o);
  G_vecmak(1, 0, 0, &x);
  G_vecmak(0, 1, 0, &y);
  surface cyl;
  U_inisur(&cyl);
  ASSERT_EQ(N_cmsccp(&o, &x, &y, 3, 3, 0, 90, 5, 2, 1, &cyl, &st.S), 0);
  const point p = Eval(&cyl, cyl.knu->U[0], cyl.knv->U[cyl.knv->m]);
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.z, 5, 1e-12);
  long tris = 0;
  EXPECT_NEAR(TessellatedArea(&cyl, 1e-5, &tris, &st.S), kPi / 2 * 3 * 5, 1e-3);
  // A cone from radius 2 to 0 over height 4: the top is the apex.
  surface cone;
  U_inisur(&cone);
  ASSERT_EQ(N_cmsccp(&o, &x, &y, 2, 0, 0, 360, 4, 2, 1, &cone, &st.S), 0);
  for (double f : {0.0, 0.5, 1.0}) {
    const double vv = cone.knv->U[0] + f * (cone.knv->U[cone.knv->m] - cone.knv->U[0]);
    const point q = Eval(&cone, cone.knu->U[0] + 0.3 * (cone.knu->U[cone.knu->m] - cone.knu->U[0]), vv);
    EXPECT_NEAR(std::hypot(q.x, q.y), 2 * (1 - q.z / 4), 1e-9);
  }
  // Refused shapes.
  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_cmsccp(&o, &x, &x, 2, 2, 0, 90, 4, 2, 1, &bad, &st.S), 1);  // parallel directions
  EXPECT_EQ(N_cmssph(&o, 1, 0, 181, 360, 2, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmssph(&o, 1, 30, 30, 360, 2, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmssph(&o, 1, 0, 180, 0, 2, 2, &bad, &st.S), 1);
}

TEST(NuTessellation, RefusesWhatItCannotDo) {
  Stack st;
  point c;
  G_vecmak(0, 0, 0, &c);
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_cmssph(&c, 1, 0, 180, 360, 2, 2, &s, &st.S), 0);
  curve** outer = Border(&s, &st.S);
  // An outer loop shrunk inside the domain is a trimmed face.
  outer[0]->pol->Pw[0].x += 1.0;
  outer[0]->pol->Pw[0].y += 0.1;
  curve*** holder = S_getcub(0, &st.S);
  holder[0] = outer;
  double *u, *v;
  long n, last;
  long** polys;
  long* sizes;
  EXPECT_EQ(N_tessur(&s, holder, nullptr, 0, 3, -1, nullptr, 1e-3, 1e-3, 1e-6, &u, &v, &n, &polys, &sizes, &last,
                     &st.S),
            1);
  long bad[3] = {0, 1, 99};
  long* pb = bad;
  long three = 3;
  long *a, *b, *cc, tl;
  EXPECT_EQ(N_tesbat(&pb, &three, 0, 10, &a, &b, &cc, &tl, &st.S), 1);  // index beyond the points
}
}  // namespace
