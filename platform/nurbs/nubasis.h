// The B-spline basis functions at one parameter, as both NURBS libraries evaluate them (the curve
// records of nunurbs.h and the work-stack records of nu/nu.h). Inline: it sits in their inner
// evaluation loops.
#pragma once

// The p + 1 basis functions of degree p that do not vanish in knot span `span` at t, into
// N[0] .. N[p] (N[j] belongs to control point span - p + j); U the knot vector, p at most 31. A
// zero knot difference (repeated knots) contributes nothing.
inline void NuBasisFunctions(long span, double t, int p, const double* U, double* N) {
  double left[32], right[32];
  N[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - U[span + 1 - j];
    right[j] = U[span + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      const double tmp = den != 0.0 ? N[r] / den : 0.0;
      N[r] = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    N[j] = saved;
  }
}
