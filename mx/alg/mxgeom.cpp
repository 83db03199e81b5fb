/*
 * Measures the distance between two triangles and intersects a ray with one. Edges are enough for
 * the distance: the closest points of separate triangles can be chosen with one on an edge, and
 * triangles that meet have an edge touching the other.
 */
#include "alg/mxgeom.h"

#include <cmath>

void mxDist2TriTri(const GxVector3& a0, const GxVector3& a1, const GxVector3& a2, const GxVector3& b0,
                   const GxVector3& b1, const GxVector3& b2, double& dist2, GxVector3* cpA, GxVector3* cpB) {
  const GxVector3* A[3] = {&a0, &a1, &a2};
  const GxVector3* B[3] = {&b0, &b1, &b2};
  double best = 0;
  GxVector3 pa, pb;
  bool first = true;
  for (int i = 0; i < 3; ++i) {
    double d;
    GxVector3 q1, q2;
    GxDist2MinSegTri(*A[i], *A[(i + 1) % 3], b0, b1, b2, d, &q1, &q2);
    if (first || d < best) {
      best = d;
      pa = q1;
      pb = q2;
      first = false;
    }
    // The point outputs are swapped here, so q1 stays on triangle A and q2 on B.
    GxDist2MinSegTri(*B[i], *B[(i + 1) % 3], a0, a1, a2, d, &q2, &q1);
    if (d < best) {
      best = d;
      pa = q1;
      pb = q2;
    }
  }
  dist2 = best;
  if (cpA) *cpA = pa;
  if (cpB) *cpB = pb;
}

bool mxRayCrossTri(const GxVector3& o, const GxVector3& d, const GxVector3& t0, const GxVector3& t1,
                   const GxVector3& t2, double& t, GxVector3& p) {
  const GxVector3 e1 = t1 - t0, e2 = t2 - t0;
  const GxVector3 h = GxCross(d, e2);
  const double det = mxDot(e1, h);
  // Zero when the ray is parallel to the plane or the triangle has no area. On failure t and p
  // stay untouched.
  if (det == 0.0 || !std::isfinite(det)) return false;
  const double inv = 1.0 / det;
  const GxVector3 s = o - t0;
  // Barycentric bounds widened by the library zero, so that a ray through a side or corner
  // shared by two triangles is never lost between them to rounding.
  const double slack = dGxZero;
  const double u = mxDot(s, h) * inv;
  if (u < -slack || u > 1.0 + slack) return false;
  const GxVector3 q = GxCross(s, e1);
  const double v = mxDot(d, q) * inv;
  if (v < -slack || u + v > 1.0 + slack) return false;
  // Counted in lengths of d, which need not be a unit vector.
  const double tt = mxDot(e2, q) * inv;
  if (tt < 0.0) return false;
  t = tt;
  p = o + d * tt;
  return true;
}

