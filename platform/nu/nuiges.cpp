// Surfaces of the IGES entities built from curves (ruled surface, surface of revolution,
// tabulated cylinder), iso-parametric curves of a surface and the offset of a surface.
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <algorithm>
#include <cmath>
#include <vector>

#include "nu/nuimpl.h"
#include "nu/nuocct.h"

namespace {
double NuIgesWeight(const cpoint& q) { return q.w == NU_NOW ? 1.0 : q.w; }
double NuIgesZ(const cpoint& q) { return q.z == NU_NOZ ? 0.0 : q.z; }

// Maps the knots of one direction linearly onto [a, b].
void NuIgesRescale(knotvector* k, short p, long n, double a, double b) {
  double* U = k->U;
  const double u0 = U[p], u1 = U[n + 1];
  const double f = (b - a) / (u1 - u0);
  for (long i = 0; i <= k->m; ++i) U[i] = a + (U[i] - u0) * f;
  U[p] = a;
  U[n + 1] = b;
  for (long i = 0; i < p; ++i) U[i] = std::min(U[i], a);
  for (long i = n + 2; i <= k->m; ++i) U[i] = std::max(U[i], b);
}
}  // namespace

short N_igs118(const curve* C1, const curve* C2, surface* S, stacks* st) {
  if (!nu::CurveOk(C1) || !nu::CurveOk(C2) || !S) return 1;
  if (N_cmsrul(C1, C2, 0, S, st) != 0) return 1;
  NuIgesRescale(S->knu, S->p, S->net->n, 0, 1);
  return 0;
}

short N_igs120(const point* a0, const point* a1, const curve* G, double sa, double ta, surface* S, stacks* st) {
  if (!a0 || !a1 || !nu::CurveOk(G) || !S || !nu::Finite({a0->x, a0->y, a0->z, a1->x, a1->y, a1->z, sa, ta}) ||
      !(ta > sa) || ta - sa > 360 + 1e-9)
    return 1;
  double ax = a1->x - a0->x, ay = a1->y - a0->y, az = a1->z - a0->z;
  const double al = std::sqrt(ax * ax + ay * ay + az * az);
  if (!(al > 1e-300)) return 1;
  ax /= al;
  ay /= al;
  az /= al;
  // The unit arc from sa to ta gives the sectors, weights and knots across; every control point of
  // the generatrix turns about the axis on such an arc.
  curve arc;
  U_inicur(&arc);
  const point o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
  if (N_conell(&o, &x, &y, 1, 1, sa, ta, &arc, st) != 0) return 1;
  const long n = G->pol->n, m = arc.pol->n;
  surface* s = S_getsur(n, m, G->p, arc.p, G->knt->m, arc.knt->m, st);
  if (!s) return 1;
  for (long i = 0; i <= n; ++i) {
    const cpoint& q = G->pol->Pw[i];
    const double wq = NuIgesWeight(q);
    if (!(wq > 0)) return 1;
    const double px = q.x / wq, py = q.y / wq, pz = NuIgesZ(q) / wq;
    const double h = (px - a0->x) * ax + (py - a0->y) * ay + (pz - a0->z) * az;
    const double cx = a0->x + h * ax, cy = a0->y + h * ay, cz = a0->z + h * az;
    const double rx = px - cx, ry = py - cy, rz = pz - cz;
    // Angle 0 is the generatrix itself; the turn is right-handed about the axis.
    const double sx = ay * rz - az * ry, sy = az * rx - ax * rz, sz = ax * ry - ay * rx;
    // The arc starts at sa: rotate its points back so that angle 0 lies on the generatrix.
    for (long j = 0; j <= m; ++j) {
      const cpoint& c = arc.pol->Pw[j];
      const double wc = NuIgesWeight(c);
      const double u = c.x / wc, v = c.y / wc;
      const double w = wq * wc;
      s->net->Pw[i][j] = {w * (cx + u * rx + v * sx), w * (cy + u * ry + v * sy), w * (cz + u * rz + v * sz), w};
    }
  }
  for (long k = 0; k <= G->knt->m; ++k) s->knu->U[k] = G->knt->U[k];
  for (long k = 0; k <= arc.knt->m; ++k) s->knv->U[k] = arc.knt->U[k];
  NuIgesRescale(s->knv, s->q, m, sa, ta);
  if (!nu::SurfaceOk(s)) return 1;
  *S = *s;
  return 0;
}

short N_igs122(const curve* D, const point* L, surface* S, stacks* st) {
  if (!nu::CurveOk(D) || !L || !S || !nu::Finite({L->x, L->y, L->z})) return 1;
  const double t0 = D->knt->U[D->p];
  point start;
  if (N_curevn(D, t0, 1, &start) != 0) return 1;
  curve line;
  U_inicur(&line);
  if (N_igs110(&start, L, &line, st) != 0) return 1;
  if (N_asctsw(&line, D, S, st) != 0) return 1;
  NuIgesRescale(S->knu, S->p, S->net->n, 0, 1);
  return 0;
}

short N_tooscx(const surface* S, double t, short dir, curve* C, stacks* st) {
  if (!nu::SurfaceOk(S) || !C || (dir != 1 && dir != 2) || !std::isfinite(t)) return 1;
  // dir 1: the curve along u at v = t (rows combined across v); dir 2: along v at u = t.
  const bool alongU = dir == 1;
  const knotvector* across = alongU ? S->knv : S->knu;
  const knotvector* along = alongU ? S->knu : S->knv;
  const short pa = alongU ? S->q : S->p, pl = alongU ? S->p : S->q;
  const long na = alongU ? S->net->m : S->net->n, nl = alongU ? S->net->n : S->net->m;
  if (t < across->U[pa] - 1e-12 || t > across->U[na + 1] + 1e-12) return 1;
  const double tt = std::clamp(t, across->U[pa], across->U[na + 1]);
  std::vector<double> N(std::size_t(pa) + 1);
  const long span = nu::FindSpan(na, pa, tt, across->U);
  nu::BasisFuns(span, tt, pa, across->U, N.data());
  curve* c = S_getcur(nl, pl, along->m, st);
  if (!c) return 1;
  for (long i = 0; i <= nl; ++i) {
    double x = 0, y = 0, z = 0, w = 0;
    for (long k = 0; k <= pa; ++k) {
      const long j = span - pa + k;
      const cpoint& q = alongU ? S->net->Pw[i][j] : S->net->Pw[j][i];
      const double b = N[std::size_t(k)];
      const double qw = NuIgesWeight(q);
      x += b * q.x;
      y += b * q.y;
      z += b * NuIgesZ(q);
      w += b * qw;
    }
    c->pol->Pw[i] = {x, y, z, w};
  }
  for (long k = 0; k <= along->m; ++k) c->knt->U[k] = along->U[k];
  if (!nu::CurveOk(c)) return 1;
  *C = *c;
  return 0;
}

short U_surdeg(const surface* S, short* p, short* q) {
  if (!S || !p || !q) return 1;
  *p = S->p;
  *q = S->q;
  return 0;
}

short N_apposs(const surface* S, double d, short p, short q, double tol, surface* out, stacks* st) {
  if (!nu::SurfaceOk(S) || !out || !std::isfinite(d) || !(tol > 0)) return 1;
  try {
    Handle(Geom_BSplineSurface) base = nu::SurfaceFromRecord(*S);
    if (base.IsNull()) return 1;
    Handle(Geom_OffsetSurface) off = new Geom_OffsetSurface(base, d);
    // Low degrees may not reach the tolerance within the segment limit: higher ones are tried next.
    for (int degree = std::clamp<int>(std::max(p, q), 2, 8); degree <= 8; degree += 2) {
      GeomConvert_ApproxSurface approx(off, tol, GeomAbs_C1, GeomAbs_C1, degree, degree, 64, 0);
      if (approx.IsDone() && approx.HasResult()) return nu::RecordFromSurface(approx.Surface(), out, st);
    }
    return 1;
  } catch (const Standard_Failure&) {
    return 1;
  }
}

// ---- Copious data and parametric splines --------------------------------------------------------

namespace {
// Bezier control values of the cubic a0 + a1 s + a2 s^2 + a3 s^3 for s in [0, h].
void NuIgesPowerToBezier(const double a[4], double h, double b[4]) {
  const double c[4] = {a[0], a[1] * h, a[2] * h * h, a[3] * h * h * h};
  b[0] = c[0];
  b[1] = c[0] + c[1] / 3;
  b[2] = c[0] + 2 * c[1] / 3 + c[2] / 3;
  b[3] = c[0] + c[1] + c[2] + c[3];
}

// Cubic knots over the break points, each inner one of multiplicity 3.
void NuIgesSplineKnots(const double* T, long N, double* U) {
  long k = 0;
  for (int r = 0; r < 4; ++r) U[k++] = T[0];
  for (long i = 1; i < N; ++i)
    for (int r = 0; r < 3; ++r) U[k++] = T[i];
  for (int r = 0; r < 4; ++r) U[k++] = T[N];
}

bool NuIgesBreaksOk(const double* T, long N) {
  for (long i = 0; i <= N; ++i)
    if (!std::isfinite(T[i]) || (i > 0 && !(T[i] > T[i - 1]))) return false;
  return true;
}
}  // namespace

short N_igs106(long n, const point* P, curve* C, stacks* st) {
  if (!P || !C || n < 1) return 1;
  // Repeated points are one point; the knots run by the lengths of the legs.
  std::vector<point> q;
  for (long i = 0; i <= n; ++i) {
    if (!nu::Finite({P[i].x, P[i].y, P[i].z})) return 1;
    if (q.empty() || std::hypot(P[i].x - q.back().x, P[i].y - q.back().y, P[i].z - q.back().z) > 0)
      q.push_back(P[i]);
  }
  const long last = long(q.size()) - 1;
  if (last < 1) return 1;
  curve* c = S_getcur(last, 1, last + 2, st);
  if (!c) return 1;
  double t = 0;
  c->knt->U[0] = 0;
  for (long i = 0; i <= last; ++i) {
    if (i > 0) t += std::hypot(q[std::size_t(i)].x - q[std::size_t(i - 1)].x, q[std::size_t(i)].y - q[std::size_t(i - 1)].y,
                               q[std::size_t(i)].z - q[std::size_t(i - 1)].z);
    c->knt->U[i + 1] = t;
    c->pol->Pw[i] = {q[std::size_t(i)].x, q[std::size_t(i)].y, q[std::size_t(i)].z, 1};
  }
  c->knt->U[last + 2] = t;
  if (!nu::CurveOk(c)) return 1;
  *C = *c;
  return 0;
}

short N_igs112(long N, const double* T, const double* coefficients, curve* C, stacks* st) {
  if (N < 1 || !T || !coefficients || !C || !NuIgesBreaksOk(T, N)) return 1;
  curve* c = S_getcur(3 * N, 3, 3 * N + 4, st);
  if (!c) return 1;
  for (long i = 0; i < N; ++i) {
    const double h = T[i + 1] - T[i];
    double b[3][4];
    for (int d = 0; d < 3; ++d) {
      const double* a = coefficients + 12 * i + 4 * d;
      if (!nu::Finite({a[0], a[1], a[2], a[3]})) return 1;
      NuIgesPowerToBezier(a, h, b[d]);
    }
    for (int k = i == 0 ? 0 : 1; k < 4; ++k) c->pol->Pw[3 * i + k] = {b[0][k], b[1][k], b[2][k], 1};
  }
  NuIgesSplineKnots(T, N, c->knt->U);
  if (!nu::CurveOk(c)) return 1;
  *C = *c;
  return 0;
}

short N_igs114(long M, long N, const double* TU, const double* TV, const double* coefficients, surface* S,
               stacks* st) {
  if (M < 1 || N < 1 || !TU || !TV || !coefficients || !S || !NuIgesBreaksOk(TU, M) || !NuIgesBreaksOk(TV, N))
    return 1;
  surface* s = S_getsur(3 * M, 3 * N, 3, 3, 3 * M + 4, 3 * N + 4, st);
  if (!s) return 1;
  for (long i = 0; i < M; ++i)
    for (long j = 0; j < N; ++j) {
      const double hu = TU[i + 1] - TU[i], hv = TV[j + 1] - TV[j];
      const double* patch = coefficients + 48 * (i * N + j);
      double b[3][4][4];
      for (int d = 0; d < 3; ++d) {
        // Coefficient k + 4 l multiplies s^k t^l: convert along s for each power of t, then along t.
        double along[4][4];
        for (int l = 0; l < 4; ++l) {
          const double a[4] = {patch[16 * d + 4 * l], patch[16 * d + 4 * l + 1], patch[16 * d + 4 * l + 2],
                               patch[16 * d + 4 * l + 3]};
          if (!nu::Finite({a[0], a[1], a[2], a[3]})) return 1;
          NuIgesPowerToBezier(a, hu, along[l]);
        }
        for (int k = 0; k < 4; ++k) {
          const double a[4] = {along[0][k], along[1][k], along[2][k], along[3][k]};
          NuIgesPowerToBezier(a, hv, b[d][k]);
        }
      }
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l)
          s->net->Pw[3 * i + k][3 * j + l] = {b[0][k][l], b[1][k][l], b[2][k][l], 1};
    }
  NuIgesSplineKnots(TU, M, s->knu->U);
  NuIgesSplineKnots(TV, N, s->knv->U);
  if (!nu::SurfaceOk(s)) return 1;
  *S = *s;
  return 0;
}

short N_toocra(const curve* C, double tol, curve* out, stacks* st) {
  if (!nu::CurveOk(C) || !out || !(tol > 0)) return 1;
  try {
    Handle(Geom_BSplineCurve) g = nu::CurveFromRecord(*C);
    if (g.IsNull()) return 1;
    // Inner knots go where the curve stays within the tolerance without them.
    for (int i = g->NbKnots() - 1; i >= 2; --i) g->RemoveKnot(i, 0, tol);
    return nu::RecordFromCurve(g, out, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_toosra(const surface* S, double tol, surface* out, stacks* st) {
  if (!nu::SurfaceOk(S) || !out || !(tol > 0)) return 1;
  try {
    Handle(Geom_BSplineSurface) g = nu::SurfaceFromRecord(*S);
    if (g.IsNull()) return 1;
    for (int i = g->NbUKnots() - 1; i >= 2; --i) g->RemoveUKnot(i, 0, tol);
    for (int j = g->NbVKnots() - 1; j >= 2; --j) g->RemoveVKnot(j, 0, tol);
    return nu::RecordFromSurface(g, out, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}
