// CBSplineEvaluator: cached evaluation of one B-spline curve.
//
// On entering a span its p + 1 poles are turned into the span's Bezier poles (blossoms at the
// span ends) and then into the power form in x = (t - middle) / (half length), x in [-1, 1]. The
// form about the middle keeps the coefficients small, so Horner's rule loses little against de
// Boor's algorithm for the usual degrees.
#include <algorithm>
#include <cmath>

#include "geomclasses/bsplinec.h"

namespace {
// Beyond this degree the power form loses too much to cancellation; de Boor's algorithm on the
// current span takes over.
constexpr int kMaxCachedDegree = 15;

double Binomial(int n, int k) {
  if (k < 0 || k > n) return 0.0;
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return std::round(r);
}
}  // namespace

CBSplineEvaluator::CBSplineEvaluator(const CBSplineC& curve)
    : m_curve(curve),
      m_p(curve.GetDegree()),
      m_rational(false),
      m_valid(false),
      m_cached(false),
      m_span(-1),
      m_lo(0.0),
      m_hi(0.0),
      m_mid(0.0),
      m_scale(0.0) {
  const int n = curve.GetNbPoles();
  for (int i = 0; i < n && !m_rational; ++i) m_rational = curve.GetPoint(i).w != 1.0;
  m_valid = m_p >= 1 && n > m_p && curve.GetNbKnots() == n + m_p + 1;
  if (!m_valid) return;
  const int p = m_p;
  m_scratch.assign(static_cast<size_t>(p + 1) * 8, 0.0);
  m_cached = p <= kMaxCachedDegree;
  if (!m_cached) return;
  m_coef.assign(static_cast<size_t>(p + 1) * 4, 0.0);
  // With u = (1 + x) / 2: B(u) = 2^-p sum_i C(p, i) P_i (1 + x)^i (1 - x)^(p - i); the x^m
  // coefficient of (1 + x)^i (1 - x)^(p - i) is a Krawtchouk number.
  m_convert.assign(static_cast<size_t>(p + 1) * (p + 1), 0.0);
  const double scale = std::ldexp(1.0, -p);
  for (int m = 0; m <= p; ++m)
    for (int i = 0; i <= p; ++i) {
      double k = 0.0;
      for (int l = std::max(0, m - (p - i)); l <= std::min(i, m); ++l)
        k += ((m - l) % 2 ? -1.0 : 1.0) * Binomial(i, l) * Binomial(p - i, m - l);
      m_convert[static_cast<size_t>(m) * (p + 1) + i] = scale * Binomial(p, i) * k;
    }
}

bool CBSplineEvaluator::Locate(double t) {
  if (!m_valid) return false;
  if (t >= m_lo && t < m_hi) return true;
  const int p = m_p, n = m_curve.GetNbPoles();
  const double* u = m_curve.GetKnots();
  int k;
  // Walking forward: the next span is the usual case.
  if (m_span >= 0 && m_span + 1 <= n - 1 && t >= u[m_span + 1] && t < u[m_span + 2]) {
    k = m_span + 1;
  } else {
    int s;
    FindSpan(t, p, m_curve.GetNbKnots(), u, &k, &s);
    if (k > n - 1) k = n - 1;
    if (k < p) k = p;  // outside the range the nearest piece extends, as in DeBoor
  }
  if (!(u[k] < u[k + 1])) return false;  // an empty span: no polynomial to keep
  if (k == m_span) return true;
  m_span = k;
  // The first and last spans also serve the parameters beyond the range.
  m_lo = k == p ? -HUGE_VAL : u[k];
  m_hi = k == n - 1 ? HUGE_VAL : u[k + 1];
  if (m_cached) BuildSpan(k);
  return true;
}

void CBSplineEvaluator::LoadSpanPoles(int k, double (*d)[4]) const {
  for (int i = 0; i <= m_p; ++i) {
    const CVect4D& q = m_curve.GetPoint(k - m_p + i);
    d[i][0] = q.x;
    d[i][1] = q.y;
    d[i][2] = q.z;
    d[i][3] = q.w;
  }
}

void CBSplineEvaluator::SpanDeBoor(double t, double* point, double* derivative) {
  // Full de Boor triangle on the current span whatever the multiplicity of t: the span is not
  // empty, so no weight divides by zero. Level p - 1 holds the blossoms f(t^(p-1), u_k) and
  // f(t^(p-1), u_(k+1)), whose difference gives the derivative of the homogeneous curve.
  const int p = m_p, k = m_span;
  const double* u = m_curve.GetKnots();
  double(*d)[4] = reinterpret_cast<double(*)[4]>(m_scratch.data());
  LoadSpanPoles(k, d);
  for (int r = 1; r < p; ++r)
    for (int i = p; i >= r; --i) {
      const double lo = u[k - p + i];
      const double alpha = (t - lo) / (u[k + i - r + 1] - lo);
      const double beta = 1.0 - alpha;
      for (int c = 0; c < 4; ++c) d[i][c] = d[i - 1][c] * beta + d[i][c] * alpha;
    }
  const double h = u[k + 1] - u[k];
  const double alpha = (t - u[k]) / h;
  for (int c = 0; c < 4; ++c) {
    point[c] = d[p - 1][c] * (1.0 - alpha) + d[p][c] * alpha;
    if (derivative) derivative[c] = (d[p][c] - d[p - 1][c]) * (p / h);
  }
}

void CBSplineEvaluator::BuildSpan(int k) {
  const int p = m_p;
  const double* u = m_curve.GetKnots();
  const double a = u[k], b = u[k + 1];
  double(*d)[4] = reinterpret_cast<double(*)[4]>(m_scratch.data());
  double(*bez)[4] = d + (p + 1);
  // Bezier pole j is the blossom at (a x (p - j), b x j), by de Boor's triangle on the span's
  // poles Q_i = P_(k - p + i).
  for (int j = 0; j <= p; ++j) {
    LoadSpanPoles(k, d);
    for (int r = 1; r <= p; ++r) {
      const double x = r <= p - j ? a : b;
      for (int i = p; i >= r; --i) {
        const double lo = u[k - p + i];
        const double alpha = (x - lo) / (u[k + i - r + 1] - lo);
        const double beta = 1.0 - alpha;
        for (int c = 0; c < 4; ++c) d[i][c] = d[i - 1][c] * beta + d[i][c] * alpha;
      }
    }
    for (int c = 0; c < 4; ++c) bez[j][c] = d[p][c];
  }
  for (int m = 0; m <= p; ++m) {
    const double* row = &m_convert[static_cast<size_t>(m) * (p + 1)];
    double acc[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i <= p; ++i)
      for (int c = 0; c < 4; ++c) acc[c] += row[i] * bez[i][c];
    for (int c = 0; c < 4; ++c) m_coef[static_cast<size_t>(m) * 4 + c] = acc[c];
  }
  m_mid = 0.5 * (a + b);
  m_scale = 2.0 / (b - a);
}

CVect3D CBSplineEvaluator::Point(double t) {
  if (!Locate(t)) {
    if (m_curve.GetNbPoles() <= 0) return CVect3D();
    CVect4D q;
    m_curve.Evaluate(t, &q);
    return q.GetPoint3D();
  }
  if (!m_cached) {
    double q[4];
    SpanDeBoor(t, q, nullptr);
    return CVect3D(q[0] / q[3], q[1] / q[3], q[2] / q[3]);
  }
  const double x = (t - m_mid) * m_scale;
  const double* c = m_coef.data() + static_cast<size_t>(m_p) * 4;
  double X = c[0], Y = c[1], Z = c[2];
  if (!m_rational) {
    for (int j = m_p; j > 0; --j) {
      c -= 4;
      X = X * x + c[0];
      Y = Y * x + c[1];
      Z = Z * x + c[2];
    }
    return CVect3D(X, Y, Z);
  }
  double W = c[3];
  for (int j = m_p; j > 0; --j) {
    c -= 4;
    X = X * x + c[0];
    Y = Y * x + c[1];
    Z = Z * x + c[2];
    W = W * x + c[3];
  }
  return CVect3D(X / W, Y / W, Z / W);
}

void CBSplineEvaluator::PointAndDerivative(double t, CVect3D* point, CVect3D* derivative) {
  if (!Locate(t)) {
    // Not a curve (fewer poles than its order, degree 0, knots missing) or an empty span of a
    // malformed knot vector: the point as Evaluate gives it, no derivative.
    if (point) *point = CVect3D();
    if (point && m_curve.GetNbPoles() > 0) {
      CVect4D q;
      m_curve.Evaluate(t, &q);
      *point = q.GetPoint3D();
    }
    if (derivative) *derivative = CVect3D();
    return;
  }
  double P[4], D[4];
  if (m_cached) {
    const double x = (t - m_mid) * m_scale;
    const double* c = m_coef.data() + static_cast<size_t>(m_p) * 4;
    for (int i = 0; i < 4; ++i) {
      P[i] = c[i];
      D[i] = 0.0;
    }
    for (int j = m_p; j > 0; --j) {
      c -= 4;
      for (int i = 0; i < 4; ++i) {
        D[i] = D[i] * x + P[i];
        P[i] = P[i] * x + c[i];
      }
    }
    for (double& v : D) v *= m_scale;
  } else {
    SpanDeBoor(t, P, D);
  }
  if (!m_rational) {
    if (point) *point = CVect3D(P[0], P[1], P[2]);
    if (derivative) *derivative = CVect3D(D[0], D[1], D[2]);
    return;
  }
  const double w = P[3];
  const CVect3D C(P[0] / w, P[1] / w, P[2] / w);
  if (point) *point = C;
  if (derivative)
    *derivative = CVect3D((D[0] - C.x * D[3]) / w, (D[1] - C.y * D[3]) / w, (D[2] - C.z * D[3]) / w);
}
