#include "gxnumeric.h"

#include <cassert>
#include <vector>

#include "gxfft.h"
#include "gxscalar.h"

void GxChebExp(GxFunction f, void* data, double a, double b, double eps, int32_t lenc, double* c, double& err) {
  // The first pass writes five coefficients below c[lenc]; they must stay clear of the header.
  assert(lenc >= 8 && "coefficient array too short");
  if (lenc < 8) return;

  const double ba = (b - a) / 2;
  c[0] = f(a, data) / 2;
  c[2] = f(b, data) / 2;
  c[1] = f(a + ba, data);
  c[lenc - 1] = c[0] - c[2];
  c[lenc] = c[0] + c[2] + c[1];
  c[lenc - 2] = c[0] + c[2] - c[1];

  double cos2 = 0, sin2 = 1, wi = -1, h = 1;
  int l = 1, n = 2;
  double prev = 0, cur = 0, loose = 0, tight = 0;
  bool more;
  do {
    const double ss = 2 * sin2;
    cos2 = GxSqrt(2 + cos2);
    sin2 = sin2 / (2 + cos2);
    double x = ba * sin2, y = 0;
    for (int j = 0; j < l; ++j) {  // new samples, in mirrored pairs between the old ones
      x = x + y;
      y = y + (ba - x) * ss;
      c[j] = f(a + x, data);
      c[n - 1 - j] = f(b - x, data);
    }
    wi = wi / cos2;
    GxDdct(n, cos2 / 2, wi, c);
    l = n;
    n = 2 * n;
    for (int j = l - 1; j >= 0; --j) {
      const int k = lenc - j;
      const double t = c[k] - c[j];
      c[k] = c[k] + c[j];
      c[lenc - n + j] = t;
    }
    if (n == 4) {
      const double e = (GxAbs(c[lenc]) + GxAbs(c[lenc - 1]) + GxAbs(c[lenc - 2]) + GxAbs(c[lenc - 3]) +
                        GxAbs(c[lenc - 4])) /
                       4;
      loose = GxSqrt(eps) * e;
      tight = eps * e;
      cur = loose;
    }
    h = h / 2;
    prev = 10 * cur;
    cur = h * (GxAbs(c[lenc - n]) / 2 + GxAbs(c[lenc - n + 1]));
    more = cur > tight || prev > loose;
  } while (more && 2 * n + 4 <= lenc);

  c[lenc - n] /= 2;
  c[lenc] /= 2;
  for (int j = lenc - n; j <= lenc; ++j) c[j] *= h;

  if (more) {
    err = -cur;
  } else {
    // Drop the highest pairs while everything dropped stays under the tight target.
    do {
      n -= 2;
      cur += GxAbs(c[lenc - n]) + GxAbs(c[lenc - n + 1]);
    } while (cur < tight && n > 2);
    n += 2;
    err = tight;
  }
  c[3] = ba == 0 ? 0 : 1 / ba;
  c[2] = (a + b) / 2;
  c[1] = n + 0.5;
  c[0] = lenc + 0.5;
}

double GxChebEval(double x, const double* c) {
  const int lenc = static_cast<int>(c[0]);
  const int n = static_cast<int>(c[1]);
  const double t = (c[2] - x) * c[3];
  const double t2 = 2 * t;
  double p = c[lenc - n];
  double q = t2 * p + c[lenc - n + 1];
  for (int j = lenc - n + 2; j <= lenc - 2; j += 2) {
    p = t2 * q + c[j] - p;
    q = t2 * p + c[j + 1] - q;
  }
  return t * q + c[lenc] - p;
}

void GxIntccIni(int32_t lenw, double* w) {
  assert(lenw >= 15 && "weight table too short");
  if (lenw < 15) return;
  int k = lenw - 1;
  int l = 2;
  double hl = 0.5, cos2 = 0, sin1 = 1, sin2 = 1;
  while (l < k - l - 1) {
    w[0] = hl / 2;
    for (int j = 1; j <= l; ++j) w[j] = hl / (1 - 4 * j * j);
    w[l] /= 2;
    GxDfct(l, cos2 / 2, sin1, w);
    cos2 = GxSqrt(2 + cos2);
    sin1 = sin1 / cos2;
    sin2 = sin2 / (2 + cos2);
    w[k] = sin2;
    w[k - 1] = w[0];
    w[k - 2] = w[l];
    k -= 3;
    for (int m = l / 2; m >= 1; m /= 2)
      for (int j = m; j <= l - m; j += 2 * m) w[k--] = w[j];
    hl /= 2;
    l *= 2;
  }
}

double GxIntcc(GxFunction f, void* data, double a, double b, double eps, int32_t lenw, double* w, double& err) {
  assert(lenw >= 15 && "weight table too short");
  if (lenw < 15) return 0;

  const double ba = (b - a) / 2;
  const int k = lenw - 1;
  double dx = ba * w[k];
  double ss = 2 * w[k];
  const double s0 = f(a, data) / 2;
  const double s3 = f(b, data) / 2;
  const double s2 = f(a + dx, data);
  const double s4 = f(b - dx, data);
  const double s1 = f(a + ba, data);
  const double e0 = (GxAbs(s0) + GxAbs(s1) + GxAbs(s2) + GxAbs(s3) + GxAbs(s4)) / 2;
  const double loose = GxSqrt(eps) * e0;
  const double tight = eps * e0;
  w[0] = s0 + s3;
  w[1] = s1;
  w[2] = s2 + s4;
  double sum = w[0] + w[1] + w[2];
  double integral = w[0] * w[k - 1] + w[1] * w[k - 2] + w[2] * w[k - 3];
  double q = 0.25, e = 0, e2 = 0;
  int l = 2, m = k - 5;
  do {
    const double prevI = integral, prevS = sum;
    dx = ba * w[m + 1];
    double y = 0;
    integral = w[0] * w[m];
    for (int j = 1; j <= l; ++j) {
      dx = dx + y;
      y = y + (ba - dx) * ss;
      const double p = f(a + dx, data) + f(b - dx, data);
      sum = sum + p;
      integral = integral + w[j] * w[m - j] + p * w[m - j - l];
      w[j + l] = p;
    }
    ss = 2 * w[m + 1];
    q = q / 4;
    e = 10 * l * GxAbs(integral - prevI);
    e2 = q * GxAbs(sum - 2 * prevS);
    l = 2 * l;
    m = m - (l + 2);
  } while ((e > loose || e2 > tight) && m > 4 * l);

  if (e > loose || e2 > tight)
    err = -GxAbs(b - a) * e;
  else
    err = GxAbs(b - a) * tight;
  return (b - a) * integral;
}

double GxIntegrate(GxFunction f, void* data, double a, double b, double eps, int32_t lenw, double& err) {
  assert(lenw >= 15 && "weight table too short");
  if (lenw < 15) return 0;
  std::vector<double> w(static_cast<size_t>(lenw));
  GxIntccIni(lenw, w.data());
  return GxIntcc(f, data, a, b, eps, lenw, w.data(), err);
}
