/*
 * Answers yes-or-no proximity questions between simple shapes. The distance-based tests fetch a
 * squared distance from gxdist.h and compare it with GxGetPrec2, while the box overlap and ray-box
 * tests work axis by axis on plain lengths with GxGetPrec. The line and plane tests compute their
 * own projection.
 */
#include "gxintersect.h"

#include "gxdist.h"

bool GxIsIntersectPtSeg(const GxVector3& p, const GxVector3& s0, const GxVector3& s1, double tolerance) {
  double d2;
  GxDist2MinPtSeg(p, s0, s1, d2, nullptr, nullptr);
  return d2 <= GxGetPrec2(tolerance);
}

bool GxIsIntersectPtRay(const GxVector3& p, const GxVector3& o, const GxVector3& d, double tolerance) {
  double d2;
  GxDist2MinPtRay(p, o, d, d2, nullptr, nullptr);
  return d2 <= GxGetPrec2(tolerance);
}

bool GxIsIntersectPtTri(const GxVector3& p, const GxVector3& t0, const GxVector3& t1, const GxVector3& t2,
                        double tolerance) {
  double d2;
  GxDist2MinPtTri(p, t0, t1, t2, d2, nullptr, nullptr);
  return d2 <= GxGetPrec2(tolerance);
}

bool GxIsIntersectRaySeg(const GxVector3& o, const GxVector3& d, const GxVector3& s0, const GxVector3& s1,
                         double tolerance) {
  double d2;
  GxDist2MinRaySeg(o, d, s0, s1, d2, nullptr, nullptr);
  return d2 <= GxGetPrec2(tolerance);
}

bool GxIsIntersectRayTri(const GxVector3& o, const GxVector3& d, const GxVector3& t0, const GxVector3& t1,
                         const GxVector3& t2, double tolerance) {
  double d2;
  GxDist2MinRayTri(o, d, t0, t1, t2, d2, nullptr, nullptr);
  return d2 <= GxGetPrec2(tolerance);
}

bool GxIsIntersectPtBox(const GxVector3& p, const GxBBox3& box, double tolerance) {
  double d2;
  GxDist2MinPtBox(p, box, d2);
  return d2 <= GxGetPrec2(tolerance);
}

bool GxIsIntersectBoxBox(const GxBBox3& b1, const GxBBox3& b2, double tolerance) {
  const double prec = GxGetPrec(tolerance);
  for (int i = 0; i < 3; ++i) {
    // A negative overlap is a gap: [0, 1] and [1.5, 2] give 1 - 1.5 = -0.5, which passes only with
    // a tolerance of at least 0.5. The negated comparison also rejects a NaN.
    const double overlap = GxMin(b1[1][i], b2[1][i]) - GxMax(b1[0][i], b2[0][i]);
    if (!(overlap >= -prec)) return false;
  }
  return true;
}

bool GxIsIntersectRayBox(const GxVector3& o, const GxVector3& d, const GxBBox3& box, double tolerance, double* t,
                         GxVector3* entry, GxVector3* exit) {
  const double prec = GxGetPrec(tolerance);
  const GxVector3& lo = box[0];
  const GxVector3& hi = box[1];
  double tin = -1.0;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (o[i] < lo[i] - prec) {
      if (GxIsLeq(d[i], 0)) return false;
      // The ray is inside every slab it started outside of only after the last near face is
      // crossed, hence the largest parameter.
      tin = GxMax(tin, (lo[i] - o[i]) / d[i]);
      inside = false;
    } else if (o[i] > hi[i] + prec) {
      if (GxIsGeq(d[i], 0)) return false;
      tin = GxMax(tin, (hi[i] - o[i]) / d[i]);
      inside = false;
    }
  }
  if (inside) {
    if (t) *t = 0;
    if (entry) *entry = o;
  } else {
    if (!GxIsGeq(tin, 0)) return false;
    for (int i = 0; i < 3; ++i) {
      const double c = tin * d[i] + o[i];
      // tin comes from one axis, so the point reached must still be checked against the other
      // slabs.
      if (c < lo[i] - prec || c > hi[i] + prec) return false;
      if (entry) (*entry)[i] = c;
    }
    if (t) *t = tin;
  }
  if (!exit) return true;
  // The exit is the nearest far face of the enlarged box. Components within dGxZero of zero are
  // skipped, as dividing by them would give huge or infinite parameters.
  double tout = 1e30;
  for (int i = 0; i < 3; ++i) {
    if (d[i] > dGxZero)
      tout = GxMin(tout, (hi[i] + prec - o[i]) / d[i]);
    else if (d[i] < -dGxZero)
      tout = GxMin(tout, (lo[i] - prec - o[i]) / d[i]);
  }
  *exit = o + d * tout;
  return true;
}

bool GxIsPtOnLine(const GxVector3& p, const GxVector3& a, const GxVector3& b, double tolerance) {
  const GxVector3 e = b - a;
  // The parameter is not clamped, so the line runs on beyond a and b. The two must differ: equal
  // points give 0 / 0, and the NaN fails the comparison below.
  const GxVector3 foot = a + e * (GxDot(p - a, e) / e.Length2());
  return (foot - p).Length2() <= GxGetPrec2(tolerance);
}

bool GxIsPtOnPlan(const GxVector3& p, const GxVector3& n, const GxVector3& q, double tolerance) {
  return GxAbs(GxDot(p - q, n)) <= GxGetPrec(tolerance);
}
