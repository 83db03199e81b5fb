// The maths types and functions the mesh library is written against, and the few vector helpers
// it needs on top of them.
#pragma once

#include "gx.h"
#include "gxdist.h"
#include "gxintersect.h"

inline double mxDot(const GxVector3& a, const GxVector3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline double mxLength2(const GxVector3& a) { return a[0] * a[0] + a[1] * a[1] + a[2] * a[2]; }
inline double mxDist2(const GxVector3& a, const GxVector3& b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}
