// Distances between primitives. The composite members compute a closest pair (A on the first
// primitive, B on the second), possibly replace it by a fallback, and finish by writing A, B and
// dist2 = |A - B|^2. Whether a fallback applies is decided by GxProjPtOnSeg with tolerance 0 of the
// closest point against the clamped primitive's defining points (the inline members of gxdist.h
// test the same from the foot's parameter), so a point within dGxZero of an end counts as exactly
// on it.
#include "gxdist.h"

namespace {

inline void Finish(const GxVector3& a, const GxVector3& b, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  if (cp1) *cp1 = a;
  if (cp2) *cp2 = b;
  dist2 = (a - b).Length2();
}

inline double ParamOn(const GxVector3& p, const GxVector3& a, const GxVector3& b) {
  double t;
  GxProjPtOnSeg(p, a, b, t, 0);
  return t;
}

// A triangle with two coincident vertices stands for the segment from their midpoint to the
// third vertex. False when the three vertices are distinct.
bool DegenerateTriangle(GxV3 t0, GxV3 t1, GxV3 t2, GxVector3& s0, GxVector3& s1) {
  if (GxIsPtEqual(t0, t1, 0)) {
    s0 = (t0 + t1) / 2;
    s1 = t2;
  } else if (GxIsPtEqual(t1, t2, 0)) {
    s0 = (t1 + t2) / 2;
    s1 = t0;
  } else if (GxIsPtEqual(t0, t2, 0)) {
    s0 = (t0 + t2) / 2;
    s1 = t1;
  } else {
    return false;
  }
  return true;
}

// A line whose two points coincide stands for their midpoint (parameter 0.5); the closest point
// of the other line is its foot.
bool PointAndLine(GxV3 a, GxV3 b, GxV3 la, GxV3 lb, double* dist2, GxVector3* pOwn, GxVector3* pOther, double* tOwn,
                  double* tOther) {
  const GxVector3 m = (a + b) / 2;
  if (pOwn) *pOwn = m;
  if (tOwn) *tOwn = 0.5;
  GxD2MinPtLine(m, la, lb, dist2, pOther, tOther);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- elementary constructions

bool GxIsPtEqual(const GxVector3& a, const GxVector3& b, double tolerance) {
  return (a - b).Length2() <= GxGetPrec2(tolerance);
}

bool GxGetPlan(const GxVector3& a, const GxVector3& b, const GxVector3& c, GxVector3& normal, GxVector3& point,
               double tolerance) {
  if (GxIsPtEqual(a, b, tolerance) || GxIsPtEqual(a, c, tolerance) || GxIsPtEqual(b, c, tolerance)) return false;
  point = b;
  normal = GxCross(b - a, c - a);
  normal.Normalize();
  return true;
}

void GxProjPtOnSeg(const GxVector3& p, const GxVector3& a, const GxVector3& b, double& t, double tolerance) {
  if (GxIsPtEqual(p, a, tolerance)) {
    t = 0;
  } else if (GxIsPtEqual(p, b, tolerance)) {
    t = 1;
  } else {
    const GxVector3 e = b - a;
    t = GxDot(p - a, e) / e.Length2();
  }
}

void GxProjPtOnTri(const GxVector3& p, const GxVector3& a, const GxVector3& b, const GxVector3& c, double& u,
                   double& v, double tolerance) {
  if (GxIsPtEqual(p, a, tolerance)) {
    u = 0;
    v = 0;
  } else if (GxIsPtEqual(p, b, tolerance)) {
    u = 1;
    v = 0;
  } else if (GxIsPtEqual(p, c, tolerance)) {
    u = 0;
    v = 1;
  } else {
    const GxVector3 e1 = b - a, e2 = c - a, w = p - a;
    const GxVector3 n = GxCross(e1, e2);
    const double nn = GxDot(n, n);
    u = GxDot(GxCross(w, e2), n) / nn;
    v = -GxDot(GxCross(w, e1), n) / nn;
  }
}

void GxD2MinPtLine(const GxVector3& p, const GxVector3& a, const GxVector3& b, double* dist2, GxVector3* foot,
                   double* t) {
  const GxVector3 e = b - a;
  const double e2 = e.Length2();
  const double u = GxIsZero2(e2) ? 0.5 : GxDot(p - a, e) / e2;
  const GxVector3 f = a + e * u;
  if (t) *t = u;
  if (foot) *foot = f;
  if (dist2) *dist2 = (f - p).Length2();
}

void GxD2MinPtPlan(const GxVector3& p, const GxVector3& n, const GxVector3& q, double* dist2, GxVector3* foot,
                   double* s) {
  const double d = GxDot(p - q, n);
  const GxVector3 f = p - n * d;
  if (s) *s = d;
  if (foot) *foot = f;
  if (dist2) *dist2 = (f - p).Length2();
}

bool GxD2MinLineLine(const GxVector3& a1, const GxVector3& b1, const GxVector3& a2, const GxVector3& b2,
                     double* dist2, GxVector3* p1, GxVector3* p2, double* t1, double* t2) {
  const GxVector3 r = a1 - a2;
  const GxVector3 e2 = b2 - a2;
  if (GxIsZero2(e2.Length2())) return PointAndLine(a2, b2, a1, b1, dist2, p2, p1, t2, t1);
  const GxVector3 e1 = b1 - a1;
  if (GxIsZero2(e1.Length2())) return PointAndLine(a1, b1, a2, b2, dist2, p1, p2, t1, t2);
  const double re2 = GxDot(r, e2), e2e1 = GxDot(e2, e1), re1 = GxDot(r, e1);
  const double e2e2 = GxDot(e2, e2), e1e1 = GxDot(e1, e1);
  const double den = e1e1 * e2e2 - GxSqr(e2e1);
  if (den < GxSqr(GxSqr(GxGetZero()))) return false;  // parallel (a negative den from rounding too)
  const double u1 = (re2 * e2e1 - re1 * e2e2) / den;
  const double u2 = (re2 + e2e1 * u1) / e2e2;
  const GxVector3 q1 = a1 + e1 * u1, q2 = a2 + e2 * u2;
  if (t1) *t1 = u1;
  if (t2) *t2 = u2;
  if (p1) *p1 = q1;
  if (p2) *p2 = q2;
  if (dist2) *dist2 = (q1 - q2).Length2();
  return true;
}

// ---------------------------------------------------------------- point against

void GxDist2MinPtPt(GxV3 a, GxV3 b, double& dist2, GxVector3* cp1, GxVector3* cp2) { Finish(a, b, dist2, cp1, cp2); }

void GxDist2MinPtLine(GxV3 p, GxV3 a, GxV3 b, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  if (cp1) *cp1 = p;
  GxD2MinPtLine(p, a, b, &dist2, cp2, nullptr);
}

void GxDist2MinPtRay(GxV3 p, GxV3 o, GxV3 d, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  const GxVector3 od = o + d;
  GxVector3 b;
  GxD2MinPtLine(p, o, od, nullptr, &b, nullptr);
  if (ParamOn(b, o, od) < 0.0) b = o;
  Finish(p, b, dist2, cp1, cp2);
}

void GxDist2MinPtPlan(GxV3 p, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  if (cp1) *cp1 = p;
  GxD2MinPtPlan(p, n, q, &dist2, cp2, nullptr);
}

// ---------------------------------------------------------------- line against

void GxDist2MinLineLine(GxV3 a1, GxV3 b1, GxV3 a2, GxV3 b2, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  GxVector3 a, b;
  if (GxD2MinLineLine(a1, b1, a2, b2, nullptr, &a, &b, nullptr, nullptr)) {
    Finish(a, b, dist2, cp1, cp2);
    return;
  }
  // Parallel: the best of the four end points against the other line; the first of equals wins.
  double best = GxGetInfini(), d2;
  GxVector3 p, f;
  GxDist2MinPtLine(a1, a2, b2, d2, &p, &f);
  if (d2 < best) best = d2, a = p, b = f;
  GxDist2MinPtLine(b1, a2, b2, d2, &p, &f);
  if (d2 < best) best = d2, a = p, b = f;
  GxDist2MinPtLine(a2, a1, b1, d2, &p, &f);
  if (d2 < best) best = d2, a = f, b = p;
  GxDist2MinPtLine(b2, a1, b1, d2, &p, &f);
  if (d2 < best) best = d2, a = f, b = p;
  if (cp1) *cp1 = a;
  if (cp2) *cp2 = b;
  dist2 = best;
}

void GxDist2MinLineRay(GxV3 a, GxV3 b, GxV3 o, GxV3 d, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  const GxVector3 od = o + d;
  GxVector3 pa, pb;
  double d2;
  GxDist2MinLineLine(a, b, o, od, d2, &pa, &pb);
  if (ParamOn(pb, o, od) < 0.0) {
    pb = o;
    GxD2MinPtLine(o, a, b, nullptr, &pa, nullptr);
  }
  Finish(pa, pb, dist2, cp1, cp2);
}

void GxDist2MinLineSeg(GxV3 a, GxV3 b, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  GxVector3 pa, pb;
  double d2;
  GxDist2MinLineLine(a, b, s0, s1, d2, &pa, &pb);
  const double t = ParamOn(pb, s0, s1);
  if (t < 0.0) {
    pb = s0;
    GxD2MinPtLine(s0, a, b, nullptr, &pa, nullptr);
  } else if (t > 1.0) {
    pb = s1;
    GxD2MinPtLine(s1, a, b, nullptr, &pa, nullptr);
  }
  Finish(pa, pb, dist2, cp1, cp2);
}

void GxDist2MinLinePlan(GxV3 a, GxV3 b, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  const double d0 = GxDot(a - q, n), d1 = GxDot(b - q, n);
  if (GxIsZero(d1 - d0)) {  // parallel: the nearer of the two defining points
    double best = GxGetInfini(), d2;
    GxVector3 pa, pb, p, f;
    GxDist2MinPtPlan(a, n, q, d2, &p, &f);
    if (d2 < best) best = d2, pa = p, pb = f;
    GxDist2MinPtPlan(b, n, q, d2, &p, &f);
    if (d2 < best) best = d2, pa = p, pb = f;
    if (cp1) *cp1 = pa;
    if (cp2) *cp2 = pb;
    dist2 = best;
    return;
  }
  const GxVector3 x = (a * d1 - b * d0) / (d1 - d0);
  if (cp1) *cp1 = x;
  if (cp2) *cp2 = x;
  dist2 = 0;
}

void GxDist2MinLineTri(GxV3 a, GxV3 b, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  GxVector3 n, q;
  if (!GxGetPlan(t0, t1, t2, n, q, 0)) {
    GxVector3 s0, s1;
    DegenerateTriangle(t0, t1, t2, s0, s1);
    GxDist2MinLineSeg(a, b, s0, s1, dist2, cp1, cp2);
    return;
  }
  GxVector3 pa, pb;
  double u, v, d2;
  GxDist2MinLinePlan(a, b, n, q, d2, &pa, &pb);
  GxProjPtOnTri(pb, t0, t1, t2, u, v, 0);
  if (u < 0 || v < 0 || u + v > 1) {
    // The line meets the plane outside (or runs beside it): the nearest of the three edges. The
    // edge facing the crossing point is not always the nearest, as the line may be oblique.
    const GxVector3* edges[3][2] = {{&t0, &t2}, {&t0, &t1}, {&t1, &t2}};
    double best = GxGetInfini();
    for (const auto& e : edges) {
      GxVector3 x, y;
      GxDist2MinLineSeg(a, b, *e[0], *e[1], d2, &x, &y);
      if (d2 < best) best = d2, pa = x, pb = y;
    }
  }
  Finish(pa, pb, dist2, cp1, cp2);
}

// ---------------------------------------------------------------- ray and segment against

namespace {
// The first primitive is the line (p0, p1) clamped at p0 (rays) or at both ends (segments): the
// line's closest pair, replaced by the point distance from the end it passed.
template <class LineFn, class PointFn>
void ClampFirst(GxV3 p0, GxV3 p1, bool segment, LineFn line, PointFn point, double& dist2, GxVector3* cp1,
                GxVector3* cp2) {
  GxVector3 pa, pb;
  double e2;
  line(p0, p1, e2, &pa, &pb);
  const double t = ParamOn(pa, p0, p1);
  if (t < 0.0)
    point(p0, e2, &pa, &pb);
  else if (segment && t > 1.0)
    point(p1, e2, &pa, &pb);
  Finish(pa, pb, dist2, cp1, cp2);
}
}  // namespace

void GxDist2MinRayRay(GxV3 o1, GxV3 d1, GxV3 o2, GxV3 d2, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  ClampFirst(
      o1, o1 + d1, false,
      [&](GxV3 a, GxV3 b, double& e, GxVector3* x, GxVector3* y) { GxDist2MinLineRay(a, b, o2, d2, e, x, y); },
      [&](GxV3 p, double& e, GxVector3* x, GxVector3* y) { GxDist2MinPtRay(p, o2, d2, e, x, y); }, dist2, cp1, cp2);
}

void GxDist2MinRaySeg(GxV3 o, GxV3 d, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  ClampFirst(
      o, o + d, false,
      [&](GxV3 a, GxV3 b, double& e, GxVector3* x, GxVector3* y) { GxDist2MinLineSeg(a, b, s0, s1, e, x, y); },
      [&](GxV3 p, double& e, GxVector3* x, GxVector3* y) { GxDist2MinPtSeg(p, s0, s1, e, x, y); }, dist2, cp1, cp2);
}

void GxDist2MinRayPlan(GxV3 o, GxV3 d, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  ClampFirst(
      o, o + d, false,
      [&](GxV3 a, GxV3 b, double& e, GxVector3* x, GxVector3* y) { GxDist2MinLinePlan(a, b, n, q, e, x, y); },
      [&](GxV3 p, double& e, GxVector3* x, GxVector3* y) { GxDist2MinPtPlan(p, n, q, e, x, y); }, dist2, cp1, cp2);
}

void GxDist2MinRayTri(GxV3 o, GxV3 d, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  ClampFirst(
      o, o + d, false,
      [&](GxV3 a, GxV3 b, double& e, GxVector3* x, GxVector3* y) { GxDist2MinLineTri(a, b, t0, t1, t2, e, x, y); },
      [&](GxV3 p, double& e, GxVector3* x, GxVector3* y) { GxDist2MinPtTri(p, t0, t1, t2, e, x, y); }, dist2, cp1,
      cp2);
}

void GxDist2MinSegPlan(GxV3 s0, GxV3 s1, GxV3 q, GxV3 n, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  ClampFirst(
      s0, s1, true,
      [&](GxV3 a, GxV3 b, double& e, GxVector3* x, GxVector3* y) { GxDist2MinLinePlan(a, b, n, q, e, x, y); },
      [&](GxV3 p, double& e, GxVector3* x, GxVector3* y) { GxDist2MinPtPlan(p, n, q, e, x, y); }, dist2, cp1, cp2);
}

void GxDist2MinSegTri(GxV3 s0, GxV3 s1, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  ClampFirst(
      s0, s1, true,
      [&](GxV3 a, GxV3 b, double& e, GxVector3* x, GxVector3* y) { GxDist2MinLineTri(a, b, t0, t1, t2, e, x, y); },
      [&](GxV3 p, double& e, GxVector3* x, GxVector3* y) { GxDist2MinPtTri(p, t0, t1, t2, e, x, y); }, dist2, cp1,
      cp2);
}

// ---------------------------------------------------------------- rare cases of the inline members

bool GxDistDetail::PtTriSpecial(GxV3 p, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  GxVector3 s0, s1;
  if (DegenerateTriangle(t0, t1, t2, s0, s1)) {
    GxDist2MinPtSeg(p, s0, s1, dist2, cp1, cp2);
    return true;
  }
  const double nn = GxCross(t1 - t0, t2 - t0).Length2();
  if (nn > 0.0 && nn < GxGetInfini()) return false;  // a thin triangle, still a plane
  // Collinear vertices: the triangle is its longest edge; the first of equal distances wins.
  const GxVector3* edges[3][2] = {{&t0, &t1}, {&t1, &t2}, {&t2, &t0}};
  GxVector3 a, b;
  double best = 0.0;
  for (int i = 0; i < 3; ++i) {
    double d2;
    GxVector3 x, y;
    GxDist2MinPtSeg(p, *edges[i][0], *edges[i][1], d2, &x, &y);
    if (i == 0 || d2 < best) best = d2, a = x, b = y;
  }
  if (cp1) *cp1 = a;
  if (cp2) *cp2 = b;
  dist2 = best;
  return true;
}

bool GxDistDetail::FootOnVertex(GxV3 p, GxV3 t0, GxV3 t1, GxV3 t2, GxV3 n, double nn) {
  const GxVector3 foot = p - n * (GxDot(p - t0, n) / nn);
  return GxIsPtEqual(foot, t0, 0) || GxIsPtEqual(foot, t1, 0) || GxIsPtEqual(foot, t2, 0);
}

void GxDistDetail::SegSegSpecial(GxV3 s0, GxV3 s1, GxV3 r0, GxV3 r1, double& dist2, GxVector3* cp1,
                                 GxVector3* cp2) {
  ClampFirst(
      s0, s1, true,
      [&](GxV3 a, GxV3 b, double& e, GxVector3* x, GxVector3* y) { GxDist2MinLineSeg(a, b, r0, r1, e, x, y); },
      [&](GxV3 p, double& e, GxVector3* x, GxVector3* y) { GxDist2MinPtSeg(p, r0, r1, e, x, y); }, dist2, cp1, cp2);
}

// ---------------------------------------------------------------- not computed

void GxDist2MinPlanPlan(GxV3, GxV3, GxV3, GxV3, double&, GxVector3*, GxVector3*) {}
void GxDist2MinPlanTri(GxV3, GxV3, GxV3, GxV3, GxV3, double&, GxVector3*, GxVector3*) {}
void GxDist2MinTriTri(GxV3, GxV3, GxV3, GxV3, GxV3, GxV3, double&, GxVector3*, GxVector3*) {}

// ---------------------------------------------------------------- boxes (circumscribed spheres)

namespace {
void Sphere(const GxBBox3& b, GxVector3& centre, double& radius) {
  centre = (b[0] + b[1]) / 2;
  double s = 0.0;
  for (int i = 0; i < 3; ++i) s += GxSqr((b[1][i] - b[0][i]) / 2);
  radius = GxSqrt(s);
}
}  // namespace

void GxDist2MinPtBox(GxV3 p, const GxBBox3& box, double& dist2) {
  GxVector3 c;
  double r;
  Sphere(box, c, r);
  dist2 = GxSqr(GxMax(0.0, (p - c).Length() - r));
}

// The operations of two Sphere calls and of the centres' distance, in the same order, written out
// in one pass: the nearest-pair searches ask it for every pair of tree nodes they weigh.
void GxDist2MinBoxBox(const GxBBox3& b1, const GxBBox3& b2, double& dist2) {
  double s1 = 0.0, s2 = 0.0, d = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double c1 = (b1[0][i] + b1[1][i]) / 2, c2 = (b2[0][i] + b2[1][i]) / 2;
    s1 += GxSqr((b1[1][i] - b1[0][i]) / 2);
    s2 += GxSqr((b2[1][i] - b2[0][i]) / 2);
    d += GxSqr(c2 - c1);
  }
  dist2 = GxSqr(GxMax(0.0, GxSqrt(d) - GxSqrt(s1) - GxSqrt(s2)));
}
