// Small helpers of the NURBS library's tests: a scoped work stack, brute-force evaluation of
// records and the area of a tessellated surface.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "nu/nu.h"

namespace nutest {
inline constexpr double kPi = 3.141592653589793;

struct Stack {
  stacks S;
  Stack() { N_inurbs(&S); }
  ~Stack() { N_enurbs(&S); }
};

// The de Boor point of a non-rational or rational surface record at (u, v), by brute force.
inline double Basis(const knotvector* k, short p, long i, double t) {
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

inline point Eval(const surface* s, double u, double v) {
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
inline curve** Border(const surface* s, stacks* st) {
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
inline double TessellatedArea(const surface* s, double tol, long* triangles, stacks* st) {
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

// The de Boor point of a curve record at t, by brute force.
inline point CurveEval(const curve* c, double t) {
  double x = 0, y = 0, z = 0, w = 0;
  for (long i = 0; i <= c->pol->n; ++i) {
    const double b = Basis(c->knt, c->p, i, t);
    if (b == 0) continue;
    const cpoint& q = c->pol->Pw[i];
    const double qw = q.w == NU_NOW ? 1.0 : q.w;
    x += b * q.x;
    y += b * q.y;
    z += b * (q.z == NU_NOZ ? 0.0 : q.z);
    w += b * qw;
  }
  return {x / w, y / w, z / w};
}

// The parameter at fraction f of a knot vector's range.
inline double At(const knotvector* k, double f) { return k->U[0] + f * (k->U[k->m] - k->U[0]); }

inline double Dist(const point& a, const point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// A curve record of degree p on the stack from cartesian points, knots and (optional) weights.
inline curve* MakeCurve(stacks* st, short p, const std::vector<point>& pts, const std::vector<double>& knots,
                        const std::vector<double>& weights = {}) {
  const long n = long(pts.size()) - 1;
  curve* c = S_getcur(n, p, long(knots.size()) - 1, st);
  for (long i = 0; i <= n; ++i) {
    const double w = weights.empty() ? 1.0 : weights[std::size_t(i)];
    const point& q = pts[std::size_t(i)];
    c->pol->Pw[i] = {q.x * w, q.y * w, q.z == NU_NOZ ? NU_NOZ : q.z * w, w};
  }
  for (std::size_t k = 0; k < knots.size(); ++k) c->knt->U[k] = knots[k];
  return c;
}
// The plane patch z = 0 over the unit square, bilinear.
inline surface* UnitSquare(stacks* st) {
  surface* s = S_getsur(1, 1, 1, 1, 3, 3, st);
  s->net->Pw[0][0] = {0, 0, 0, 1};
  s->net->Pw[1][0] = {1, 0, 0, 1};
  s->net->Pw[0][1] = {0, 1, 0, 1};
  s->net->Pw[1][1] = {1, 1, 0, 1};
  const double k[4] = {0, 0, 1, 1};
  std::copy(k, k + 4, s->knu->U);
  std::copy(k, k + 4, s->knv->U);
  return s;
}
}  // namespace nutest
