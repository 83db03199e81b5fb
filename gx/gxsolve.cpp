/*
 * Divides a polynomial by its leading coefficient, shifts x to remove the second-highest term for
 * degrees 3 and 4, and solves what remains. The quartic goes through the cubic solver and, unless
 * its reduced constant term is zero, two quadratics whose roots are appended one after the other.
 * The linear solver eliminates in a copy, so its inputs stay as they were.
 */
#include "gxsolve.h"

int GxSolveQuadric(const double c[3], double s[2]) {
  const double p = c[1] / (2 * c[2]);
  const double q = c[0] / c[2];
  const double d = p * p - q;
  if (GxIsZero(d)) {
    s[0] = -p;
    return 1;
  }
  if (d < 0) return 0;
  const double r = GxSqrt(d);
  // The larger root comes first: x^2 - 3x + 2 has p = -1.5 and r = 0.5, giving 2, then 1.
  s[0] = r - p;
  s[1] = -r - p;
  return 2;
}

int GxSolveCubic(const double c[4], double s[3]) {
  const double a = c[2] / c[3], b = c[1] / c[3], cc = c[0] / c[3];
  const double sqA = a * a;
  const double p = (-sqA / 3 + b) / 3;
  const double q = (2.0 / 27 * a * sqA - a * b / 3 + cc) / 2;
  const double cbP = p * p * p;
  const double d = q * q + cbP;
  int num;
  if (GxIsZero(d)) {
    if (GxIsZero(q)) {
      s[0] = 0;
      num = 1;
    } else {
      const double u = GxCbrt(-q);
      s[0] = 2 * u;
      s[1] = -u;
      num = 2;
    }
  } else if (d < 0) {
    // Three real roots: x^3 - 6x^2 + 11x - 6 has p = -1/3 and q = 0, so phi = pi/6, s = 1, 0, -1,
    // and subtracting a/3 = -2 gives 3, 2, 1.
    const double phi = GxAcos(-q / GxSqrt(-cbP)) / 3;
    const double t = 2 * GxSqrt(-p);
    s[0] = t * GxCos(phi);
    s[1] = -t * GxCos(phi + M_PI / 3);
    s[2] = -t * GxCos(phi - M_PI / 3);
    num = 3;
  } else {
    const double r = GxSqrt(d);
    s[0] = GxCbrt(r - q) - GxCbrt(r + q);
    num = 1;
  }
  const double sub = a / 3;
  for (int i = 0; i < num; ++i) s[i] -= sub;
  return num;
}

int GxSolveQuartic(const double c[5], double s[4]) {
  const double a = c[3] / c[4], b = c[2] / c[4], cc = c[1] / c[4], d = c[0] / c[4];
  const double sqA = a * a;
  const double p = -3.0 / 8 * sqA + b;
  const double q = 1.0 / 8 * sqA * a - 1.0 / 2 * a * b + cc;
  const double r = -3.0 / 256 * sqA * sqA + 1.0 / 16 * sqA * b - 1.0 / 4 * a * cc + d;
  int num;
  if (GxIsZero(r)) {
    const double k[4] = {q, p, 0, 1};
    num = GxSolveCubic(k, s);
    // The factored-out root 0 is added without a check for repeats, so x^4 yields two zeros.
    s[num++] = 0;
  } else {
    const double k[4] = {1.0 / 2 * r * p - 1.0 / 8 * q * q, -r, -1.0 / 2 * p, 1};
    double z3[3];
    GxSolveCubic(k, z3);
    const double z = z3[0];
    double u = z * z - r;
    double v = 2 * z - p;
    if (GxIsZero(u))
      u = 0;
    else if (u > 0)
      u = GxSqrt(u);
    else
      return 0;
    if (GxIsZero(v))
      v = 0;
    else if (v > 0)
      v = GxSqrt(v);
    else
      return 0;
    // The factors multiply back to the quartic only if 2uv equals q, so v takes the sign of q.
    const double k1[3] = {z - u, q < 0 ? -v : v, 1};
    num = GxSolveQuadric(k1, s);
    const double k2[3] = {z + u, q < 0 ? v : -v, 1};
    num += GxSolveQuadric(k2, s + num);
  }
  const double sub = a / 4;
  for (int i = 0; i < num; ++i) s[i] -= sub;
  return num;
}

bool GaussRoot(const GxMatrixNxM& src, GxVectorN& x) {
  GxMatrixNxM m(src);
  const int n = m.GetDimM();
  x.SetDim(n);
  for (int i = 0; i < n; ++i) {
    int p = i;
    for (int j = i + 1; j < n; ++j)
      if (GxAbs(m[i][j]) > GxAbs(m[i][p])) p = j;
    if (GxIsZero(m[i][p])) return false;
    // Swapping columns reorders equations, not unknowns, so x needs no reordering afterwards.
    if (p != i)
      for (int r = i; r <= n; ++r) GxSwap(m[r][i], m[r][p]);
    // Row i goes last because it clears m[i][k], the factor the other rows still need.
    for (int k = i + 1; k < n; ++k)
      for (int r = n; r >= i; --r) m[r][k] -= m[r][i] * m[i][k] / m[i][i];
  }
  for (int i = n - 1; i >= 0; --i) {
    double s = 0;
    for (int k = i + 1; k < n; ++k) s += m[k][i] * x[k];
    if (GxIsZero(m[i][i])) return false;
    x[i] = (m[n][i] - s) / m[i][i];
  }
  return true;
}

bool GaussRoot(const GxMatrixNxM& a, const GxVectorN& b, GxVectorN& x) {
  const int n = a.GetDimN();
  GxMatrixNxM m(n + 1, n, nullptr);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m[i][j] = a[i][j];
  for (int j = 0; j < n; ++j) m[n][j] = b[j];
  return GaussRoot(m, x);
}
