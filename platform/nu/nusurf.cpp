// Surfaces of the NURBS library: IGES entity 128 parameters, elementary surfaces over the
// geometry engine, and the tessellation of naturally bounded surfaces.
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <gp_Ax3.hxx>
#include <algorithm>
#include <cmath>
#include <vector>

#include "nu/nuimpl.h"
#include "nu/nuocct.h"

namespace {
constexpr double kDeg = 0.017453292519943295;

short FromEngine(const Handle(Geom_Surface)& s, double u0, double u1, double v0, double v1, surface* S,
                 stacks* st) {
  try {
    Handle(Geom_Surface) t = new Geom_RectangularTrimmedSurface(s, u0, u1, v0, v1);
    Handle(Geom_BSplineSurface) b = GeomConvert::SurfaceToBSplineSurface(t);
    if (b->IsUPeriodic()) b->SetUNotPeriodic();
    if (b->IsVPeriodic()) b->SetVNotPeriodic();
    // Clamped ends: the record's knot vectors start and end with degree + 1 equal knots.
    if (b->UMultiplicity(1) <= b->UDegree() || b->VMultiplicity(1) <= b->VDegree() ||
        b->UMultiplicity(b->NbUKnots()) <= b->UDegree() || b->VMultiplicity(b->NbVKnots()) <= b->VDegree()) {
      double a0, a1, c0, c1;
      b->Bounds(a0, a1, c0, c1);
      b->Segment(a0, a1, c0, c1);
    }
    return nu::RecordFromSurface(b, S, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

bool Finite(std::initializer_list<double> v) {
  for (double d : v)
    if (!std::isfinite(d)) return false;
  return true;
}
}  // namespace

short N_igs128(long K1, long K2, short M1, short M2, const double* knotsU, const double* knotsV,
               double** W, point** P, double, double, double, double, surface* S, stacks* st) {
  if (!knotsU || !knotsV || !W || !P || !S || K1 < M1 || K2 < M2 || M1 < 1 || M2 < 1) return 1;
  surface* r = S_getsur(K1, K2, M1, M2, K1 + M1 + 1, K2 + M2 + 1, st);
  if (!r) return 1;
  for (long i = 0; i <= K1 + M1 + 1; ++i) r->knu->U[i] = knotsU[i];
  for (long j = 0; j <= K2 + M2 + 1; ++j) r->knv->U[j] = knotsV[j];
  for (long i = 0; i <= K1; ++i)
    for (long j = 0; j <= K2; ++j) {
      const double w = W[i][j];
      const point& p = P[i][j];
      r->net->Pw[i][j] = {p.x * w, p.y * w, p.z * w, w};
    }
  if (!nu::SurfaceOk(r)) return 1;
  *S = *r;
  return 0;
}

short N_cmssph(const point* c, double r, double a0, double a1, double rev, short, short, surface* S,
               stacks* st) {
  if (!c || !S || !(r > 0) || !(rev > 0) || rev > 360 || a0 < 0 || a1 > 180 || !(a0 < a1) ||
      !Finite({c->x, c->y, c->z, r, a0, a1, rev}))
    return 1;
  Handle(Geom_SphericalSurface) s = new Geom_SphericalSurface(gp_Ax3(gp_Pnt(c->x, c->y, c->z), gp::DZ(), gp::DX()), r);
  return FromEngine(s, 0, rev * kDeg, (a0 - 90) * kDeg, (a1 - 90) * kDeg, S, st);
}

short N_cmsccp(const point* o, const point* x, const point* y, double r0, double r1, double a0,
               double a1, double h, short, short, surface* S, stacks* st) {
  if (!o || !x || !y || !S || !(a0 < a1) || a1 - a0 > 360 || h == 0 || r0 < 0 || r1 < 0 || (r0 == 0 && r1 == 0) ||
      !Finite({o->x, o->y, o->z, x->x, x->y, x->z, y->x, y->y, y->z, r0, r1, a0, a1, h}))
    return 1;
  try {
    const gp_Vec X(x->x, x->y, x->z), Y(y->x, y->y, y->z);
    gp_Vec Z = X.Crossed(Y);
    if (Z.Magnitude() <= 1e-300 || X.Magnitude() <= 1e-300) return 1;
    if (h < 0) Z.Reverse();
    const double height = std::fabs(h);
    const gp_Ax3 ax(gp_Pnt(o->x, o->y, o->z), gp_Dir(Z), gp_Dir(X));
    if (r0 == r1) {
      Handle(Geom_CylindricalSurface) s = new Geom_CylindricalSurface(ax, r0);
      return FromEngine(s, a0 * kDeg, a1 * kDeg, 0, height, S, st);
    }
    const double ang = std::atan2(r1 - r0, height);
    if (r0 > 0) {
      Handle(Geom_ConicalSurface) s = new Geom_ConicalSurface(ax, ang, r0);
      return FromEngine(s, a0 * kDeg, a1 * kDeg, 0, height / std::cos(ang), S, st);
    }
    // Apex at the base: place the cone at the top, where its radius is r1, and run v backwards.
    gp_Ax3 top = ax;
    top.Translate(gp_Vec(ax.Direction()) * height);
    Handle(Geom_ConicalSurface) s = new Geom_ConicalSurface(top, ang, r1);
    return FromEngine(s, a0 * kDeg, a1 * kDeg, -height / std::cos(ang), 0, S, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

// Tessellation.

namespace {
struct Uv {
  double u, v;
};

// True when every curve of the outer loop runs along the border of the domain and there are no
// holes: the face is its whole surface.
bool NaturalLoop(curve** outer, long last, double u0, double u1, double v0, double v1) {
  const double tu = 1e-7 * (u1 - u0 + 1), tv = 1e-7 * (v1 - v0 + 1);
  double bu0 = 1e300, bu1 = -1e300, bv0 = 1e300, bv1 = -1e300;
  for (long k = 0; k <= last; ++k) {
    const curve* c = outer[k];
    if (!nu::CurveOk(c)) return false;
    for (long i = 0; i <= c->pol->n; ++i) {
      point p;
      A_euclid(&c->pol->Pw[i], &p);
      const bool side = std::fabs(p.x - u0) <= tu || std::fabs(p.x - u1) <= tu || std::fabs(p.y - v0) <= tv ||
                        std::fabs(p.y - v1) <= tv;
      if (!side) return false;
      bu0 = std::min(bu0, p.x);
      bu1 = std::max(bu1, p.x);
      bv0 = std::min(bv0, p.y);
      bv1 = std::max(bv1, p.y);
    }
  }
  return std::fabs(bu0 - u0) <= tu && std::fabs(bu1 - u1) <= tu && std::fabs(bv0 - v0) <= tv &&
         std::fabs(bv1 - v1) <= tv;
}

// Parameters along one direction: every distinct knot, and each knot span cut so that the
// chord error estimated from second differences stays within tol.
std::vector<double> Stations(const GeomAdaptor_Surface& s, const knotvector* k, short p, bool alongU,
                             double o0, double o1, double tol) {
  std::vector<double> knots;
  for (long i = p; i <= k->m - p; ++i)
    if (knots.empty() || k->U[i] > knots.back()) knots.push_back(k->U[i]);
  std::vector<double> out;
  for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
    const double a = knots[i], b = knots[i + 1];
    const int samples = 8;
    const double h = (b - a) / samples;
    double d2 = 0;
    for (int j = 0; j <= 4; ++j) {
      const double o = o0 + (o1 - o0) * j / 4.0;
      for (int m = 1; m < samples; ++m) {
        const double t = a + m * h;
        auto at = [&](double q) { return alongU ? s.Value(q, o) : s.Value(o, q); };
        const gp_Pnt P0 = at(t - h), P1 = at(t), P2 = at(t + h);
        const gp_XYZ dd = P0.XYZ() - 2 * P1.XYZ() + P2.XYZ();
        d2 = std::max(d2, dd.Modulus() / (h * h));
      }
    }
    int cuts = 1;
    if (d2 > 0) cuts = int(std::ceil((b - a) / std::sqrt(8 * tol / d2)));
    cuts = std::clamp(cuts, 1, 4096);
    for (int m = 0; m < cuts; ++m) out.push_back(a + (b - a) * m / cuts);
  }
  if (!knots.empty()) out.push_back(knots.back());
  return out;
}
}  // namespace

short N_tessur(const surface* S, curve*** outer, curve**** holes, long which, long outerLast,
               long holeLast, const long* holeSizes, double chordTol, double, double, double** u,
               double** v, long* npts, long*** polys, long** sizes, long* polyLast, stacks* st) {
  (void)holes;
  (void)which;
  (void)holeSizes;
  if (!nu::SurfaceOk(S) || !outer || !*outer || outerLast < 0 || !u || !v || !npts || !polys || !sizes ||
      !polyLast || !(chordTol > 0))
    return 1;
  // Holes and trimmed outer loops are not tessellated by this library.
  if (holeLast >= 0) return 1;
  try {
    Handle(Geom_BSplineSurface) g = nu::SurfaceFromRecord(*S);
    if (g.IsNull()) return 1;
    double u0, u1, v0, v1;
    g->Bounds(u0, u1, v0, v1);
    if (!NaturalLoop(*outer, outerLast, u0, u1, v0, v1)) return 1;
    GeomAdaptor_Surface a(g);
    const std::vector<double> us = Stations(a, S->knu, S->p, true, v0, v1, chordTol);
    const std::vector<double> vs = Stations(a, S->knv, S->q, false, u0, u1, chordTol);
    const long nu = long(us.size()), nv = long(vs.size());
    if (nu < 2 || nv < 2 || double(nu) * double(nv) > 1e8) return 1;
    const long n = nu * nv, cells = (nu - 1) * (nv - 1);
    double* U = S_getr1d(n - 1, st);
    double* V = S_getr1d(n - 1, st);
    long** P = static_cast<long**>(nu::StackAlloc(st, sizeof(long*) * std::size_t(cells)));
    long* all = S_geti2d(4 * cells - 1, st);
    long* Z = S_geti2d(cells - 1, st);
    if (!U || !V || !P || !all || !Z) return 1;
    for (long j = 0; j < nv; ++j)
      for (long i = 0; i < nu; ++i) {
        U[j * nu + i] = us[std::size_t(i)];
        V[j * nu + i] = vs[std::size_t(j)];
      }
    long c = 0;
    for (long j = 0; j + 1 < nv; ++j)
      for (long i = 0; i + 1 < nu; ++i, ++c) {
        long* q = all + 4 * c;
        q[0] = j * nu + i;
        q[1] = j * nu + i + 1;
        q[2] = (j + 1) * nu + i + 1;
        q[3] = (j + 1) * nu + i;
        P[c] = q;
        Z[c] = 4;
      }
    *u = U;
    *v = V;
    *npts = n;
    *polys = P;
    *sizes = Z;
    *polyLast = cells - 1;
    return 0;
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_tesbat(long** polys, const long* sizes, long polyLast, long npts, long** first, long** second,
               long** third, long* last, stacks* st) {
  if (!polys || !sizes || !first || !second || !third || !last || polyLast < -1) return 1;
  long count = 0;
  for (long k = 0; k <= polyLast; ++k) {
    if (sizes[k] < 3 || !polys[k]) return 1;
    count += sizes[k] - 2;
  }
  long* A = S_geti2d(count - 1, st);
  long* B = S_geti2d(count - 1, st);
  long* C = S_geti2d(count - 1, st);
  if (!A || !B || !C) return 1;
  long t = 0;
  for (long k = 0; k <= polyLast; ++k) {
    const long* q = polys[k];
    for (long i = 0; i < sizes[k]; ++i)
      if (q[i] < 0 || q[i] >= npts) return 1;
    for (long i = 1; i + 1 < sizes[k]; ++i, ++t) {
      A[t] = q[0];
      B[t] = q[i];
      C[t] = q[i + 1];
    }
  }
  *first = A;
  *second = B;
  *third = C;
  *last = count - 1;
  return 0;
}
