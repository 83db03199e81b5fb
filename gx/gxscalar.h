// Tolerances and scalar helpers of the maths library.
//
// Every geometric comparison of the suite goes through these functions. The tolerances are
// absolute, the bounds inclusive, and every test reads the variables at the moment of the call,
// so a caller that changes them with GxSetZero/GxSetInfini changes every later comparison.
#pragma once

#include <cmath>
#include <cstdint>

// Process-wide tolerances, read directly by other libraries.
extern double dGxZero;    // absolute tolerance of equality and ordering tests
extern double dGxZero2;   // tolerance for squared quantities: dGxZero * dGxZero
extern double dGxInfini;  // magnitude treated as infinite

// ---------------------------------------------------------------- tolerance accessors

inline double GxGetZero() { return dGxZero; }
inline void GxSetZero(double z) {
  dGxZero = z;
  dGxZero2 = z * z;
}
inline double GxGetInfini() { return dGxInfini; }
inline void GxSetInfini(double v) { dGxInfini = v; }

// ---------------------------------------------------------------- basic scalars

inline double GxAbs(double x) { return x >= 0 ? x : -x; }
inline double GxSign(double x) { return x < 0 ? -1.0 : 1.0; }
inline double GxZSign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }
inline double GxSqr(double x) { return x * x; }
inline double GxCube(double x) { return x * x * x; }
inline double GxSqrt(double x) { return std::sqrt(x); }
inline double GxPow(double x, double y) { return std::pow(x, y); }
inline double GxCbrt(double x) {
  if (x > 0) return GxPow(x, 1.0 / 3.0);
  if (x < 0) return -GxPow(-x, 1.0 / 3.0);
  return 0.0;
}
inline double GxInv(double x) { return 1.0 / x; }
inline double GxFact(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}
inline double GxLogN(int n, double x) { return std::log(x) / std::log(static_cast<double>(n)); }

inline double GxMax(double a, double b) { return a > b ? a : b; }
inline double GxMin(double a, double b) { return a < b ? a : b; }
inline int GxMax(int a, int b) { return a > b ? a : b; }
inline int GxMin(int a, int b) { return a < b ? a : b; }
inline unsigned long GxMax(unsigned int a, unsigned int b) { return a > b ? a : b; }
inline unsigned long GxMin(unsigned int a, unsigned int b) { return a < b ? a : b; }
inline double GxMax(double a, double b, double c) { return GxMax(a > b ? a : b, c); }
inline double GxMin(double a, double b, double c) { return GxMin(a < b ? a : b, c); }
inline int GxMax(int a, int b, int c) { return GxMax(a > b ? a : b, c); }
inline int GxMin(int a, int b, int c) { return GxMin(a < b ? a : b, c); }

inline void GxSwap(double& a, double& b) {
  const double t = a;
  a = b;
  b = t;
}
inline void GxSwap(int& a, int& b) {
  const int t = a;
  a = b;
  b = t;
}
inline void GxClamp(double& x, double lo, double hi) {
  if (x < lo) x = lo;
  if (x > hi) x = hi;
}

// ---------------------------------------------------------------- tolerance tests

inline double GxGetPrec(double p) { return GxMax(dGxZero, p); }
inline double GxGetPrec2(double p) { return GxSqr(GxGetPrec(p)); }

inline bool GxIsZero(double x) { return GxAbs(x) <= dGxZero; }
inline bool GxIsZero2(double x) { return GxAbs(x) <= dGxZero2; }
inline bool GxIsInfini(double x) { return GxAbs(x) >= dGxInfini; }
inline bool GxIsInfiniPlus(double x) { return x >= dGxInfini; }
inline bool GxIsInfiniMoins(double x) { return -x >= dGxInfini; }
// The bounds b +/- dGxZero are rounded to doubles before comparing; this is not |a - b| <= dGxZero.
inline bool GxIsEq(double a, double b) {
  if (a <= b) return b - dGxZero <= a;
  return a <= b + dGxZero;
}
inline bool GxIsGeq(double a, double b) { return b - dGxZero <= a; }
inline bool GxIsLeq(double a, double b) { return a <= b + dGxZero; }

// ---------------------------------------------------------------- interpolation

inline double GxSmooth(double t) { return (3 - 2 * t) * t * t; }
inline double GxLerp(double t, double a, double b) { return (b - a) * t + a; }
inline double GxSlide(double t, double a, double b) {
  if (t < 0) return a;
  if (t > 1) return b;
  return GxLerp(GxSmooth(t), a, b);
}

// ---------------------------------------------------------------- trigonometry

inline double GxCos(double a) { return std::cos(a); }
inline double GxSin(double a) { return std::sin(a); }
inline double GxTan(double a) { return std::tan(a); }
inline double GxAcos(double x) { return std::acos(x); }
inline double GxAsin(double x) { return std::asin(x); }
inline double GxAtan(double x) { return std::atan(x); }
inline double GxAtan2(double y, double x) { return std::atan2(y, x); }

// ---------------------------------------------------------------- rounding
// The integer part passes through a signed 32-bit integer (callers rely on these exact rules).
// Arguments whose truncation does not fit 32 bits (and not-a-number) are truncated in double
// precision instead, which avoids an undefined conversion.

inline double GxTrunc(double x) {
  if (x > -2147483649.0 && x < 2147483648.0) return static_cast<double>(static_cast<int32_t>(x));
  return std::trunc(x);
}
inline double GxCeil(double x) {
  const double i = GxTrunc(x);
  if (i == x) return x;
  return x > 0 ? i + 1 : i;
}
inline double GxFloor(double x) {
  const double i = GxTrunc(x);
  if (i == x) return x;
  return x > 0 ? i : i - 1;
}
inline double GxRound(double x) {
  if (x >= 0) return GxTrunc(x + 0.5);
  return -GxTrunc(0.5 - x);
}
