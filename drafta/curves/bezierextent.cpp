#include "curves/bezierextent.h"

#include <cmath>

#include "geomclasses/vect.h"

namespace {

// c[0] + c[1] t + ... + c[degree] t^degree.
double Value(const double* c, int degree, double t) {
  double v = c[degree];
  for (int i = degree - 1; i >= 0; --i) v = v * t + c[i];
  return v;
}

// The roots in the open interval (0, 1) of the polynomial of the given degree (at most 4), in
// increasing order; their number. The turning points of the polynomial, found the same way one
// degree lower, cut (0, 1) into pieces on which it is monotonic: each piece holds at most one
// root, found by bisection to the last bit. Roots of even order (touching zero without a change
// of sign) are not needed by the callers and may be missed.
int RootsInUnit(const double* c, int degree, double* roots) {
  while (degree > 0 && c[degree] == 0.0) --degree;
  if (degree == 0) return 0;
  if (degree == 1) {
    const double t = -c[0] / c[1];
    if (!(t > 0.0 && t < 1.0)) return 0;
    roots[0] = t;
    return 1;
  }
  double derivative[4];
  for (int i = 1; i <= degree; ++i) derivative[i - 1] = c[i] * i;
  double cuts[6];
  cuts[0] = 0.0;
  const int turns = RootsInUnit(derivative, degree - 1, cuts + 1);
  cuts[turns + 1] = 1.0;
  int found = 0;
  for (int k = 0; k <= turns; ++k) {
    double lo = cuts[k], hi = cuts[k + 1];
    double flo = Value(c, degree, lo);
    const double fhi = Value(c, degree, hi);
    if (flo == 0.0) {
      if (lo > 0.0 && (found == 0 || roots[found - 1] != lo)) roots[found++] = lo;
      continue;
    }
    if ((flo < 0.0) == (fhi < 0.0) || fhi == 0.0) continue;
    for (;;) {
      const double mid = 0.5 * (lo + hi);
      if (mid <= lo || mid >= hi) break;
      const double f = Value(c, degree, mid);
      if (f == 0.0) {
        lo = hi = mid;
        break;
      }
      if ((f < 0.0) == (flo < 0.0)) {
        lo = mid;
        flo = f;
      } else {
        hi = mid;
      }
    }
    roots[found++] = 0.5 * (lo + hi);
  }
  return found;
}

// The power-basis coefficients of a cubic Bezier polynomial with the four values.
void PowerBasis(double p0, double p1, double p2, double p3, double a[4]) {
  a[0] = p0;
  a[1] = 3.0 * (p1 - p0);
  a[2] = 3.0 * (p2 - 2.0 * p1 + p0);
  a[3] = p3 - 3.0 * (p2 - p1) - p0;
}

}  // namespace

void WidenByBezierExtent(const CVect4D poles[4], CVect3D& lower, CVect3D& upper) {
  // Power-basis coefficients of x·w, y·w, z·w and w.
  double a[3][4], w[4];
  PowerBasis(poles[0].x, poles[1].x, poles[2].x, poles[3].x, a[0]);
  PowerBasis(poles[0].y, poles[1].y, poles[2].y, poles[3].y, a[1]);
  PowerBasis(poles[0].z, poles[1].z, poles[2].z, poles[3].z, a[2]);
  PowerBasis(poles[0].w, poles[1].w, poles[2].w, poles[3].w, w);
  const auto take = [&](const CVect3D& p) {
    lower = Min3D(lower, p);
    upper = Max3D(upper, p);
  };
  // The ends exactly as stored.
  take(poles[0].GetPoint3D());
  take(poles[3].GetPoint3D());
  for (const double* x : a) {
    // (X / W)' has the numerator X' W - X W' = sum over i != j of (i - j) x_i w_j t^(i + j - 1);
    // its t^5 terms cancel.
    double n[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 3; ++j)
        if (i != j && i + j <= 5 && i + j >= 1) n[i + j - 1] += (i - j) * x[i] * w[j];
    double roots[4];
    const int count = RootsInUnit(n, 4, roots);
    for (int k = 0; k < count; ++k) {
      const double t = roots[k], W = Value(w, 3, t);
      // Every axis at the turning point: a point of the curve never widens the box too far.
      take(CVect3D(Value(a[0], 3, t) / W, Value(a[1], 3, t) / W, Value(a[2], 3, t) / W));
    }
  }
}
