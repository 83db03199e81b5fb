// Basis matrices of cubic segments: row i holds the coefficients of t^(3-i), column j belongs to
// geometry value j.
#include "gx.h"

// The curve runs from value 0 at t = 0 to value 3 at t = 1.
GxMatrix4x4 GxMatrix4x4::BezierBasis() {
  return GxMatrix4x4(-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0);
}

// The curve generally misses its control values: at t = 0 it is (1, 4, 1, 0) / 6 of them.
GxMatrix4x4 GxMatrix4x4::BsplineBasis() {
  return GxMatrix4x4(-1, 3, -3, 1, 3, -6, 3, 0, -3, 0, 3, 0, 1, 4, 1, 0) / 6;
}

// Passes through value 1 at t = 0 and value 2 at t = 1.
GxMatrix4x4 GxMatrix4x4::CatmullromBasis() {
  return GxMatrix4x4(-1, 3, -3, 1, 2, -5, 4, -1, -1, 0, 1, 0, 0, 2, 0, 0) / 2;
}

// The geometry order is start point, start tangent, end point, end tangent.
GxMatrix4x4 GxMatrix4x4::HermiteBasis() {
  return GxMatrix4x4(2, 1, -2, 1, -3, -2, 3, -1, 0, 1, 0, 0, 1, 0, 0, 0);
}

// a = 1 gives BsplineBasis; a = 0 leaves a blend of values 1 and 2 alone.
GxMatrix4x4 GxMatrix4x4::TensedBSplineBasis(double a) {
  const double k = 1.0 / 6.0;
  return GxMatrix4x4(-a * k, (12 - 9 * a) * k, (9 * a - 12) * k, a * k,      //
                     3 * a * k, (12 * a - 18) * k, (18 - 15 * a) * k, 0 * k,  //
                     -3 * a * k, 0 * k, 3 * a * k, 0 * k,                     //
                     a * k, (6 - 2 * a) * k, a * k, 0 * k);
}

// a = 0.5 gives CatmullromBasis.
GxMatrix4x4 GxMatrix4x4::CardinalBasis(double a) {
  return GxMatrix4x4(-a, 2 - a, a - 2, a,      //
                     2 * a, a - 3, 3 - 2 * a, -a,  //
                     -a, 0, a, 0,                  //
                     0, 1, 0, 0);
}

// The start tangent is t times the blend of the two neighbouring differences, weighted 1 - b and
// b; b = 0.5 equals CardinalBasis(t / 2).
GxMatrix4x4 GxMatrix4x4::TauBasis(double b, double t) {
  return GxMatrix4x4((b - 1) * t, 2 - t * b, (1 - b) * t - 2, t * b,           //
                     2 * t * (1 - b), (3 * b - 1) * t - 3, 3 - t, -t * b,      //
                     (b - 1) * t, (1 - 2 * b) * t, t * b, 0,                   //
                     0, 1, 0, 0);
}

// b1 = 1, b2 = 0 makes d = 1/12 and gives BsplineBasis. The divisor must not be zero, as it is for
// b1 = -1, b2 = 0.
GxMatrix4x4 GxMatrix4x4::BetaSplineBasis(double b1, double b2) {
  const double b12 = b1 * b1, b13 = b12 * b1;
  const double d = 1 / (2 * b13 + b2 + 4 * b12 + 4 * b1 + 2);
  return GxMatrix4x4(-2 * d * b13, 2 * d * (b2 + b13 + b12 + b1), -2 * d * (b2 + b12 + b1 + 1), 2 * d,  //
                     6 * d * b13, -3 * d * (2 * b13 + b2 + 2 * b12), 3 * d * (2 * b12 + b2), 0,          //
                     -6 * d * b13, 6 * d * (b13 - b1), 6 * d * b1, 0,                                    //
                     2 * d * b13, d * (4 * (b12 + b1) + b2), 2 * d, 0);
}
