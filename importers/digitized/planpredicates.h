// Exact-sign plan predicates for the triangulation: the orientation of three places and the
// in-circle test of four. Each is computed in doubles first and, when the value lies within the
// rounding error bound of that computation, again in exact (expansion) arithmetic, so that the
// sign returned, zero included, is the true sign for the given coordinates.
#pragma once

#include <cmath>

namespace digitized {

double OrientExact(double ax, double ay, double bx, double by, double cx, double cy);
double InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

// Positive when a, b, c turn counter-clockwise, negative clockwise, zero on one line.
inline double PlanOrient(double ax, double ay, double bx, double by, double cx, double cy) {
  const double left = (ax - cx) * (by - cy), right = (ay - cy) * (bx - cx);
  const double det = left - right;
  // The bound of the rounding of the computation above (eps = 2^-53).
  constexpr double kBound = (3.0 + 16.0 * 0x1p-53) * 0x1p-53;
  const double bound = kBound * (std::fabs(left) + std::fabs(right));
  if (det > bound || -det > bound) return det;
  return OrientExact(ax, ay, bx, by, cx, cy);
}

// With a, b, c counter-clockwise: positive when d lies inside their circle, negative outside,
// zero on it.
inline double PlanInCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const double adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy, clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  // The rounding bound of the computation above, relative to its permanent.
  constexpr double kBound = (10.0 + 96.0 * 0x1p-53) * 0x1p-53;
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double bound = kBound * permanent;
  if (det > bound || -det > bound) return det;
  return InCircleExact(ax, ay, bx, by, cx, cy, dx, dy);
}

}  // namespace digitized
