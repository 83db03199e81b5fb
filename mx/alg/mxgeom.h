// Private geometric helpers of the mesh library that the maths library does not provide.
#pragma once

#include "mxgx.h"

// Squared minimum distance between two filled triangles and the closest point on each: the
// nearest of the six edge-against-triangle distances (an edge crossing the other triangle gives 0).
void mxDist2TriTri(const GxVector3& a0, const GxVector3& a1, const GxVector3& a2, const GxVector3& b0,
                   const GxVector3& b1, const GxVector3& b2, double& dist2, GxVector3* cpA, GxVector3* cpB);

// Exact crossing of a ray (o + t d, t >= 0) with a filled triangle, sides included: the parameter
// and point of the crossing. A ray in the triangle's plane does not cross.
bool mxRayCrossTri(const GxVector3& o, const GxVector3& d, const GxVector3& t0, const GxVector3& t1,
                   const GxVector3& t2, double& t, GxVector3& p);

// Slab test of the ray against the box grown by max(tolerance, dGxZero); entry parameter 0 when
// the origin lies inside. Same contract as the maths library's ray-box test, inline for the hot
// loops of ray casting.
inline bool mxRayBox(const GxVector3& o, const GxVector3& d, const GxBBox3& box, double tolerance, double& tEntry) {
  const double prec = tolerance > dGxZero ? tolerance : dGxZero;
  double tin = -1.0;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const double lo = box[0][i] - prec, hi = box[1][i] + prec;
    if (o[i] < lo) {
      if (d[i] <= dGxZero) return false;
      const double t = (lo + prec - o[i]) / d[i];
      if (t > tin) tin = t;
      inside = false;
    } else if (o[i] > hi) {
      if (d[i] >= -dGxZero) return false;
      const double t = (hi - prec - o[i]) / d[i];
      if (t > tin) tin = t;
      inside = false;
    }
  }
  if (inside) {
    tEntry = 0;
    return true;
  }
  if (tin < -dGxZero) return false;
  for (int i = 0; i < 3; ++i) {
    const double c = tin * d[i] + o[i];
    if (c < box[0][i] - prec || c > box[1][i] + prec) return false;
  }
  tEntry = tin;
  return true;
}
