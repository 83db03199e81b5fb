// Squared distances and closest points between primitives of 3D space.
//
// Primitives: a line is two points a, b (a + t(b - a)); a ray an origin o and a direction d of any
// length (o + t d, t >= 0); a segment two end points; a plane a normal n and a point q, in that
// order (only GxDist2MinSegPlan takes the point first), the normal used without normalisation; a
// triangle three vertices; a box a GxBBox3. The GxDist2Min members write dist2 and, when the
// pointers are not null, the closest point on the first primitive (cp1) and on the second (cp2).
#pragma once

#include "gx.h"

// ---------------------------------------------------------------- elementary constructions

// True when |a - b|^2 <= GxGetPrec2(tolerance).
bool GxIsPtEqual(const GxVector3& a, const GxVector3& b, double tolerance);
// Plane through three points: point = b, unit normal (b - a) x (c - a). False, outputs untouched,
// when two of the points coincide (collinear distinct points give true and a normal of no number).
bool GxGetPlan(const GxVector3& a, const GxVector3& b, const GxVector3& c, GxVector3& normal, GxVector3& point,
               double tolerance);
// Parameter of the foot of p on the line a-b; exactly 0 or 1 when p coincides with a or b. Not clamped.
void GxProjPtOnSeg(const GxVector3& p, const GxVector3& a, const GxVector3& b, double& t, double tolerance);
// Coordinates of the foot of p in the triangle's plane: foot = a + u(b - a) + v(c - a). Not clamped.
void GxProjPtOnTri(const GxVector3& p, const GxVector3& a, const GxVector3& b, const GxVector3& c, double& u, double& v,
                   double tolerance);
// Foot of p on the line a-b (parameter 0.5 for a null line); each output written when not null.
void GxD2MinPtLine(const GxVector3& p, const GxVector3& a, const GxVector3& b, double* dist2, GxVector3* foot,
                   double* t);
// s = (p - q).n, foot = p - s n.
void GxD2MinPtPlan(const GxVector3& p, const GxVector3& n, const GxVector3& q, double* dist2, GxVector3* foot,
                   double* s);
// Closest points of two lines; false, nothing written, when they are parallel.
bool GxD2MinLineLine(const GxVector3& a1, const GxVector3& b1, const GxVector3& a2, const GxVector3& b2, double* dist2,
                     GxVector3* p1, GxVector3* p2, double* t1, double* t2);

// ---------------------------------------------------------------- the GxDist2Min family

using GxV3 = const GxVector3&;

void GxDist2MinPtPt(GxV3 a, GxV3 b, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
void GxDist2MinPtLine(GxV3 p, GxV3 a, GxV3 b, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
void GxDist2MinPtRay(GxV3 p, GxV3 o, GxV3 d, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
// The foot of p on the segment's line; an end when the foot lies beyond it by more than dGxZero
// (a foot within dGxZero of an end counts as on the segment); the midpoint when s0 and s1 coincide.
inline void GxDist2MinPtSeg(GxV3 p, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1 = nullptr,
                            GxVector3* cp2 = nullptr);
void GxDist2MinPtPlan(GxV3 p, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
// The exact closest point of the triangle: the foot of p on its plane when the foot falls inside
// (or within dGxZero of a vertex), otherwise the closest point of the nearest edge. A triangle
// with two vertices within dGxZero of each other stands for the segment from their midpoint to the
// third vertex; three distinct collinear vertices for their three edges.
inline void GxDist2MinPtTri(GxV3 p, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                            GxVector3* cp2 = nullptr);

void GxDist2MinLineLine(GxV3 a1, GxV3 b1, GxV3 a2, GxV3 b2, double& dist2, GxVector3* cp1 = nullptr,
                        GxVector3* cp2 = nullptr);
void GxDist2MinLineRay(GxV3 a, GxV3 b, GxV3 o, GxV3 d, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinLineSeg(GxV3 a, GxV3 b, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinLinePlan(GxV3 a, GxV3 b, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1 = nullptr,
                        GxVector3* cp2 = nullptr);
void GxDist2MinLineTri(GxV3 a, GxV3 b, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);

void GxDist2MinRayRay(GxV3 o1, GxV3 d1, GxV3 o2, GxV3 d2, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);
void GxDist2MinRaySeg(GxV3 o, GxV3 d, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);
void GxDist2MinRayPlan(GxV3 o, GxV3 d, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinRayTri(GxV3 o, GxV3 d, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);

// The closest pair of the two lines, clamped to the second segment and then to the first (an end
// replaced only when the foot lies beyond it by more than dGxZero). A segment whose ends coincide
// stands for its midpoint; parallel segments compare their end points with the other line.
inline void GxDist2MinSegSeg(GxV3 s0, GxV3 s1, GxV3 r0, GxV3 r1, double& dist2, GxVector3* cp1 = nullptr,
                             GxVector3* cp2 = nullptr);
// The plane is given as point q, then normal n.
void GxDist2MinSegPlan(GxV3 s0, GxV3 s1, GxV3 q, GxV3 n, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinSegTri(GxV3 s0, GxV3 s1, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);

// These three compute nothing and write none of their outputs.
void GxDist2MinPlanPlan(GxV3 n1, GxV3 q1, GxV3 n2, GxV3 q2, double& dist2, GxVector3* cp1 = nullptr,
                        GxVector3* cp2 = nullptr);
void GxDist2MinPlanTri(GxV3 n, GxV3 q, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinTriTri(GxV3 a0, GxV3 a1, GxV3 a2, GxV3 b0, GxV3 b1, GxV3 b2, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);

// Distances between the spheres circumscribing the boxes: a lower bound for pruning, 0 when the
// spheres meet.
void GxDist2MinPtBox(GxV3 p, const GxBBox3& box, double& dist2);
void GxDist2MinBoxBox(const GxBBox3& b1, const GxBBox3& b2, double& dist2);

// ---------------------------------------------------------------- inline bodies
// Point-segment, point-triangle and segment-segment distances sit in the inner loops of the mesh
// queries, so their usual cases are written out here, with a single projection each and no call;
// the two larger ones are forced inline (the compiler's size limit would otherwise keep them out of
// line). Rare cases (coincident or collinear vertices, parallel segments) go to gxdist.cpp.

namespace GxDistDetail {
// a.b without GxDot's leading 0.0 + (which keeps a -0.0 product from staying -0.0 but costs an
// addition on the critical path); equal to GxDot except for the sign of a zero.
inline double Dot(const GxVector3& a, const GxVector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Writes the closest pair a (first primitive), b (second) and dist2 = |a - b|^2.
inline void Finish(const GxVector3& a, const GxVector3& b, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  if (cp1) *cp1 = a;
  if (cp2) *cp2 = b;
  const GxVector3 ab = a - b;
  dist2 = Dot(ab, ab);
}
inline double Clamp01(double u) { return GxMin(GxMax(u, 0.0), 1.0); }
// Closest point of the segment s0-s1 (e = s1 - s0, e2 = e.e) to a point whose offset from s0
// has the product d with e. The foot's parameter is d / e2; the ends are tested on d, without a
// division.
inline GxVector3 OnSegment(const GxVector3& s0, const GxVector3& s1, const GxVector3& e, double e2, double d) {
  const double margin = GxGetPrec2(0) * e2;  // beyond an end by more than dGxZero: (d - end)^2 > margin
  if (e2 <= dGxZero2) return s0 + e * 0.5;   // GxIsZero2 of a square
  if (d < 0.0 && d * d > margin) return s0;
  if (d > e2 && GxSqr(d - e2) > margin) return s1;
  return s0 + e * (d / e2);
}
// Triangles whose plane is ill-defined: true when the distance was written.
bool PtTriSpecial(GxV3 p, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1, GxVector3* cp2);
// The foot of p on the plane of normal n (squared length nn) through t0 lies within dGxZero of a vertex.
bool FootOnVertex(GxV3 p, GxV3 t0, GxV3 t1, GxV3 t2, GxV3 n, double nn);
// Segments with coinciding ends, or parallel.
void SegSegSpecial(GxV3 s0, GxV3 s1, GxV3 r0, GxV3 r1, double& dist2, GxVector3* cp1, GxVector3* cp2);
}  // namespace GxDistDetail

inline void GxDist2MinPtSeg(GxV3 p, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1, GxVector3* cp2) {
  using GxDistDetail::Dot;
  const GxVector3 e = s1 - s0;
  const GxVector3 b = GxDistDetail::OnSegment(s0, s1, e, Dot(e, e), Dot(p - s0, e));
  GxDistDetail::Finish(p, b, dist2, cp1, cp2);
}

[[gnu::always_inline]] inline void GxDist2MinPtTri(GxV3 p, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1,
                                                   GxVector3* cp2) {
  using GxDistDetail::Dot;
  const double tol2 = GxGetPrec2(0);
  const GxVector3 e1 = t1 - t0, e2 = t2 - t0;
  const GxVector3 n = GxCross(e1, e2);
  const double a11 = Dot(e1, e1), a22 = Dot(e2, e2), nn = Dot(n, n);
  // Two vertices within dGxZero of each other make nn <= tol2 * (a11 + a22); the margin covers rounding.
  if (!(nn > 4.0 * tol2 * (a11 + a22)) && GxDistDetail::PtTriSpecial(p, t0, t1, t2, dist2, cp1, cp2)) return;
  const GxVector3 w = p - t0;
  const double b1 = Dot(w, e1), b2 = Dot(w, e2), a12 = Dot(e1, e2);
  // Barycentric coordinates of the foot times nn: u (along e1), v (along e2), 1 - u - v.
  const double U = a22 * b1 - a12 * b2, V = a11 * b2 - a12 * b1;
  const bool outU = U < 0.0;     // beyond the edge t0-t2
  const bool outV = V < 0.0;     // beyond the edge t0-t1
  const bool outW = U + V > nn;  // beyond the edge t1-t2
  // A foot within dGxZero of a vertex counts as on the triangle. Cheap bound first: the foot is
  // within d of a vertex only if its offsets along e1 and e2 are at most d |e1| and d |e2|.
  const double k1 = 4.0 * tol2 * a11, k2 = 4.0 * tol2 * a22;
  const auto onVertex = [&] {
    return ((GxSqr(b1) <= k1 && GxSqr(b2) <= k2) || (GxSqr(b1 - a11) <= k1 && GxSqr(b2 - a12) <= k2) ||
            (GxSqr(b1 - a12) <= k1 && GxSqr(b2 - a22) <= k2)) &&
           GxDistDetail::FootOnVertex(p, t0, t1, t2, n, nn);
  };
  GxVector3 c;
  if ((outU || outV || outW) && !onVertex()) {
    // The closest point is on an edge whose line leaves the foot outside. With two such edges (a
    // corner), on the one onto which the foot projects ahead of the corner; if neither, the
    // corner itself, an end of both.
    int edge = 2;  // 0: t0-t1, 1: t0-t2, 2: t1-t2
    if (outU && outV)
      edge = b1 > 0.0 ? 0 : 1;
    else if (outU && outW)
      edge = b2 < a22 ? 1 : 2;
    else if (outV && outW)
      edge = b1 < a11 ? 0 : 2;
    else if (outU)
      edge = 1;
    else if (outV)
      edge = 0;
    if (edge == 0) {
      c = GxDistDetail::OnSegment(t0, t1, e1, a11, b1);
    } else if (edge == 1) {
      c = GxDistDetail::OnSegment(t0, t2, e2, a22, b2);
    } else {
      const GxVector3 e3 = t2 - t1;
      c = GxDistDetail::OnSegment(t1, t2, e3, Dot(e3, e3), Dot(p - t1, e3));
    }
  } else {
    c = p - n * (Dot(w, n) / nn);  // the foot
  }
  GxDistDetail::Finish(p, c, dist2, cp1, cp2);
}

[[gnu::always_inline]] inline void GxDist2MinSegSeg(GxV3 s0, GxV3 s1, GxV3 r0, GxV3 r1, double& dist2, GxVector3* cp1,
                                                    GxVector3* cp2) {
  using GxDistDetail::Dot;
  const GxVector3 r = s0 - r0, e1 = s1 - s0, e2 = r1 - r0;
  const double e1e1 = Dot(e1, e1), e2e2 = Dot(e2, e2), e2e1 = Dot(e2, e1);
  const double den = e1e1 * e2e2 - GxSqr(e2e1);
  if (e2e2 <= dGxZero2 || e1e1 <= dGxZero2 || den < GxSqr(GxSqr(GxGetZero()))) {  // squares: GxIsZero2
    GxDistDetail::SegSegSpecial(s0, s1, r0, r1, dist2, cp1, cp2);
    return;
  }
  const double tol2 = GxGetPrec2(0);
  const double re2 = Dot(r, e2), re1 = Dot(r, e1);
  // The closest pair of the two lines is unique. The first parameter is clamped, the second
  // follows as the foot of that point; when the second leaves its segment it is clamped and the
  // first follows it again, clamped. A foot is replaced by an end only when it lies beyond it by
  // more than dGxZero: (u - clamped u)^2 |e|^2 > dGxZero^2.
  // The jumps test the parameters as they come out of their divisions (inside or outside the
  // segment), which random pairs take either way; the tolerance tests inside them nearly always
  // go one way.
  const double u1 = (re2 * e2e1 - re1 * e2e2) / den;
  double c1 = u1;  // clamped, or the foot when it lies within dGxZero beyond an end
  if (!(u1 >= 0.0)) {
    if (!(GxSqr(u1) * e1e1 <= tol2)) c1 = 0.0;  // as Clamp01 for a parameter of no number
  } else if (u1 > 1.0) {
    if (GxSqr(u1 - 1.0) * e1e1 > tol2) c1 = 1.0;
  }
  const double u2 = (re2 + e2e1 * c1) / e2e2;
  // The closest point of the first segment to the point at parameter t of the second's line.
  const auto first = [&](double t) {
    const double v1 = (t * e2e1 - re1) / e1e1;
    if (!(v1 >= 0.0)) {
      if (GxSqr(v1) * e1e1 > tol2) return s0;
    } else if (v1 > 1.0) {
      if (GxSqr(v1 - 1.0) * e1e1 > tol2) return s1;
    }
    return s0 + e1 * v1;
  };
  GxVector3 pa, pb;
  if (!(u2 >= 0.0) && GxSqr(u2) * e2e2 > tol2) {
    pb = r0;
    pa = first(0.0);
  } else if (u2 > 1.0 && GxSqr(u2 - 1.0) * e2e2 > tol2) {
    pb = r1;
    pa = first(1.0);
  } else {
    pb = r0 + e2 * u2;
    if (u1 != c1 && GxSqr(u1 - c1) * e1e1 > tol2)
      pa = u1 > 1.0 ? s1 : s0;
    else
      pa = s0 + e1 * u1;
  }
  GxDistDetail::Finish(pa, pb, dist2, cp1, cp2);
}
