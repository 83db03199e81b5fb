// Knots averaged from the parameters at which a curve passes through given points.
#include <cmath>

#include "nu/nu.h"
#include "objects/modelbrep/surffromcurves.h"

int BuildAveragedKnots(const double* t, long n, int p, double* knots) {
  if (!t || !knots || p < 1 || n < p) return 0;
  for (int i = 0; i <= p; ++i) {
    knots[i] = t[0];
    knots[n + 1 + i] = t[n];
  }
  for (long j = 1; j <= n - p; ++j) {
    double u = 0;
    for (long i = j; i < j + p; ++i) u += t[i];
    u /= p;
    long s = 1;
    while (s <= n && !(u < t[s])) ++s;
    double knot = u;
    if (s <= n) {
      const double lo = t[s - 1], hi = t[s];
      const double third = (hi - lo) / 3;
      if (third > u - lo)
        knot = lo;
      else if (third > hi - u)
        knot = hi;
      // A knot that would make three equal knots in a row goes to the middle of its interval.
      const double near = (std::fabs(knot) + 1) * 1e-12;
      if (std::fabs(knot - knots[j + p - 1]) < near && std::fabs(knot - knots[j + p - 2]) < near)
        knot = (lo + hi) / 2;
    }
    knots[j + p] = knot;
  }
  return 1;
}

int BuildAveragedKnots(const double* t, long n, short p, knotvector* knots) {
  if (!knots || !knots->U || p < 1 || n < p) return 0;
  const long last = n + p + 1;
  if (knots->room < last + 1) return 0;
  if (!BuildAveragedKnots(t, n, static_cast<int>(p), knots->U)) return 0;
  knots->m = last;
  return 1;
}
