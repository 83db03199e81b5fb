// Elementary surfaces of the NURBS library built about an axis: torus, surface of revolution,
// ellipsoid, hyperboloid and paraboloid, and the ruled surface between two curves. All are exact
// rational B-splines.
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <cmath>
#include <vector>

#include "nu/nuimpl.h"
#include "nu/nuocct.h"

namespace {
constexpr double kDeg = 0.017453292519943295;

// The profile revolved about the axis from angle 0 to angle (radians): u runs about the axis,
// v along the profile.
short Revolve(const Handle(Geom_BSplineCurve)& profile, const gp_Ax1& axis, double angle, surface* S,
              stacks* st) {
  if (profile.IsNull()) return 1;
  Handle(Geom_SurfaceOfRevolution) s = new Geom_SurfaceOfRevolution(profile, axis);
  return nu::FromEngine(s, 0, angle, profile->FirstParameter(), profile->LastParameter(), S, st);
}

// One rational quadratic segment in the xz plane: P0, P1, P2 with the middle weight w.
Handle(Geom_BSplineCurve) Conic(const gp_Pnt& p0, const gp_Pnt& p1, const gp_Pnt& p2, double w) {
  TColgp_Array1OfPnt poles(1, 3);
  poles(1) = p0;
  poles(2) = p1;
  poles(3) = p2;
  TColStd_Array1OfReal weights(1, 3);
  weights(1) = 1;
  weights(2) = w;
  weights(3) = 1;
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0;
  knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = mults(2) = 3;
  return new Geom_BSplineCurve(poles, weights, knots, mults, 2);
}

// Multiplies the cartesian coordinates of every control point by (sx, sy, sz); an affine map of
// the control points maps the surface the same way.
void Scale(surface* S, double sx, double sy, double sz) {
  for (long i = 0; i <= S->net->n; ++i)
    for (long j = 0; j <= S->net->m; ++j) {
      cpoint& c = S->net->Pw[i][j];
      c.x *= sx;
      c.y *= sy;
      c.z *= sz;
    }
}

bool SweepOk(double angle) { return std::isfinite(angle) && angle > 0 && angle <= 360; }
}  // namespace

short N_cmstor(const point* c, const point* a, const point* p, double r, double a0, double a1, double rev,
               short, short, surface* S, stacks* st) {
  if (!c || !a || !p || !S || !(r > 0) || !SweepOk(rev) || !(a0 < a1) || a1 - a0 > 360 ||
      !nu::Finite({c->x, c->y, c->z, a->x, a->y, a->z, p->x, p->y, p->z, r, a0, a1}))
    return 1;
  try {
    const gp_Vec axis(a->x - c->x, a->y - c->y, a->z - c->z);
    if (axis.Magnitude() <= 1e-300) return 1;
    const gp_Dir z(axis);
    // The tube's centre circle passes through the reference point: the torus's centre is the foot
    // of that point on the axis, and its main radius the point's distance from the axis.
    const gp_Vec cp(p->x - c->x, p->y - c->y, p->z - c->z);
    const gp_Vec along = gp_Vec(z) * cp.Dot(gp_Vec(z));
    const gp_Vec radial = cp - along;
    const double R = radial.Magnitude();
    if (!(R > 1e-12 * (cp.Magnitude() + r))) return 1;
    const gp_Pnt centre = gp_Pnt(c->x, c->y, c->z).Translated(along);
    Handle(Geom_ToroidalSurface) t = new Geom_ToroidalSurface(gp_Ax3(centre, z, gp_Dir(radial)), R, r);
    return nu::FromEngine(t, 0, rev * kDeg, a0 * kDeg, a1 * kDeg, S, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_cmsrev(const curve* C, const point* p1, const point* p2, double angle, short, surface* S, stacks* st) {
  if (!C || !p1 || !p2 || !S || !SweepOk(angle) || !nu::Finite({p1->x, p1->y, p1->z, p2->x, p2->y, p2->z}))
    return 1;
  try {
    const gp_Vec d(p2->x - p1->x, p2->y - p1->y, p2->z - p1->z);
    if (d.Magnitude() <= 1e-300) return 1;
    return Revolve(nu::CurveFromRecord(*C), gp_Ax1(gp_Pnt(p1->x, p1->y, p1->z), gp_Dir(d)), angle * kDeg, S, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_cmsell(double a, double b, double c, double a0, double a1, double rev, short option1, short option2,
               surface* S, stacks* st) {
  if (!(a > 0) || !(b > 0) || !(c > 0) || !nu::Finite({a, b, c})) return 1;
  const point o{0, 0, 0};
  if (N_cmssph(&o, 1.0, a0, a1, rev, option1, option2, S, st) != 0) return 1;
  Scale(S, a, b, c);
  return 0;
}

short N_cmshyp(double a, double b, double c, double h, double angle, short, surface* S, stacks* st) {
  if (!S || !(a > 0) || !(b > 0) || !(c > 0) || !(h > 0) || !SweepOk(angle) || !nu::Finite({a, b, c, h}))
    return 1;
  try {
    // The meridian x = a·cosh t, z = c·sinh t for |z| <= h: one conic segment whose tangents meet
    // on the waist at x = a / cosh T, with middle weight cosh T.
    const double T = std::asinh(h / c), ch = std::cosh(T);
    if (!std::isfinite(ch)) return 1;
    Handle(Geom_BSplineCurve) m =
        Conic(gp_Pnt(a * ch, 0, -h), gp_Pnt(a / ch, 0, 0), gp_Pnt(a * ch, 0, h), ch);
    if (Revolve(m, gp_Ax1(gp::Origin(), gp::DZ()), angle * kDeg, S, st) != 0) return 1;
    Scale(S, 1, b / a, 1);
    return 0;
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_cmspar(double a, double b, double h, double angle, short, surface* S, stacks* st) {
  if (!S || !(a > 0) || !(b > 0) || !(h > 0) || !SweepOk(angle) || !nu::Finite({a, b, h})) return 1;
  try {
    // The meridian z = x²/a² from the apex to height h is a quadratic Bezier segment.
    const double X = a * std::sqrt(h);
    Handle(Geom_BSplineCurve) m = Conic(gp_Pnt(0, 0, 0), gp_Pnt(X / 2, 0, 0), gp_Pnt(X, 0, h), 1.0);
    if (Revolve(m, gp_Ax1(gp::Origin(), gp::DZ()), angle * kDeg, S, st) != 0) return 1;
    Scale(S, 1, b / a, 1);
    return 0;
  } catch (const Standard_Failure&) {
    return 1;
  }
}

namespace {
short Ruled(const curve* C1, const curve* C2, surface* S, stacks* out) {
  if (!C1 || !C2 || !S) return 1;
  std::vector<Handle(Geom_BSplineCurve)> cs{nu::CurveFromRecord(*C1), nu::CurveFromRecord(*C2)};
  if (!nu::MakeCompatible(cs)) return 1;
  try {
    nu::CurveRecord r0, r1;
    r0.Fill(*cs[0]);
    r1.Fill(*cs[1]);
    const long n = r0.pol.n;
    surface* s = S_getsur(n, 1, r0.rec.p, 1, r0.kv.m, 3, out);
    if (!s) return 1;
    for (long i = 0; i <= n; ++i) {
      s->net->Pw[i][0] = r0.pts[std::size_t(i)];
      s->net->Pw[i][1] = r1.pts[std::size_t(i)];
    }
    for (long k = 0; k <= r0.kv.m; ++k) s->knu->U[k] = r0.knots[std::size_t(k)];
    s->knv->U[0] = s->knv->U[1] = 0;
    s->knv->U[2] = s->knv->U[3] = 1;
    if (!nu::SurfaceOk(s)) return 1;
    *S = *s;
    return 0;
  } catch (const Standard_Failure&) {
    return 1;
  }
}
}  // namespace

short N_cmsrul(const curve* C1, const curve* C2, short, surface* S, stacks* st) { return Ruled(C1, C2, S, st); }

short N_cmsrls(const curve* C1, const curve* C2, short, surface* S, stacks* caller, stacks*) {
  return Ruled(C1, C2, S, caller);
}

// ---- Distances and angles of plain points ----

short G_disqab(const point* Q, const point* A, const point* B, double* d) {
  if (!Q || !A || !B || !d) return 1;
  const double ex = B->x - A->x, ey = B->y - A->y, ez = B->z - A->z;
  const double qx = Q->x - A->x, qy = Q->y - A->y, qz = Q->z - A->z;
  const double ee = ex * ex + ey * ey + ez * ez;
  double t = ee > 0 ? (qx * ex + qy * ey + qz * ez) / ee : 0.0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const double dx = qx - t * ex, dy = qy - t * ey, dz = qz - t * ez;
  *d = std::sqrt(dx * dx + dy * dy + dz * dz);
  return std::isfinite(*d) ? 0 : 1;
}

short G_veccos(const point* a, const point* b, double* c) {
  if (!a || !b || !c) return 1;
  const double la = std::sqrt(a->x * a->x + a->y * a->y + a->z * a->z);
  const double lb = std::sqrt(b->x * b->x + b->y * b->y + b->z * b->z);
  if (!(la > 0) || !(lb > 0) || !std::isfinite(la * lb)) return 1;
  double v = (a->x * b->x + a->y * b->y + a->z * b->z) / (la * lb);
  *c = v < -1 ? -1 : v > 1 ? 1 : v;
  return 0;
}
