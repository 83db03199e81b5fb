// Span-patch evaluation of B-spline surfaces.
#include "nu/nueval.h"

#include <algorithm>

namespace nu {
namespace {

// Values of the span table at most (doubles): 512 KB, touched only as spans are used.
constexpr long kPatchBudget = 1L << 16;

// The point of the patch at local (s, t): a Horner scheme in t along each row of coefficients,
// then in s over the rows; dim 4 carries the weight, divided out at the end.
template <int P, int Q, int D>
void Patch(const double* c, double s, double t, int, int, int, double* xyz) {
  // Row a holds the coefficients of s^a as Q + 1 ascending powers of t, D doubles each: for P = Q
  // = 3 and D = 4, row a starts at c + 16a. Starting r at zero makes the first outer step just
  // copy the highest row.
  double r[D] = {};
  for (int a = P; a >= 0; --a) {
    const double* row = c + a * (Q + 1) * D;
    double x[D];
    for (int k = 0; k < D; ++k) x[k] = row[Q * D + k];
    for (int b = Q - 1; b >= 0; --b)
      for (int k = 0; k < D; ++k) x[k] = x[k] * t + row[b * D + k];
    for (int k = 0; k < D; ++k) r[k] = r[k] * s + x[k];
  }
  if (D == 4) {
    // Load admits only positive weights, so the interpolated weight stays positive within the
    // surface's range.
    const double iw = 1.0 / r[D - 1];
    xyz[0] = r[0] * iw;
    xyz[1] = r[1] * iw;
    xyz[2] = r[2] * iw;
  } else {
    xyz[0] = r[0];
    xyz[1] = r[1];
    xyz[2] = r[2];
  }
}

// The same for any degrees.
template <int D>
void PatchAny(const double* c, double s, double t, int p, int q, int, double* xyz) {
  double r[D] = {};
  for (int a = p; a >= 0; --a) {
    const double* row = c + a * (q + 1) * D;
    double x[D] = {};
    for (int b = q; b >= 0; --b)
      for (int k = 0; k < D; ++k) x[k] = x[k] * t + row[b * D + k];
    for (int k = 0; k < D; ++k) r[k] = r[k] * s + x[k];
  }
  const double iw = D == 4 ? 1.0 / r[D - 1] : 1.0;
  for (int k = 0; k < 3; ++k) xyz[k] = r[k] * iw;
}

template <int P, int Q>
SurfaceEvaluator::Kernel Fixed(int dim) {
  return dim == 4 ? &Patch<P, Q, 4> : &Patch<P, Q, 3>;
}

// Turns the run-time degree q into a template argument. A null result for q outside 1 to 3 sends
// Load to PatchAny.
template <int P>
SurfaceEvaluator::Kernel FixedU(int q, int dim) {
  switch (q) {
    case 1: return Fixed<P, 1>(dim);
    case 2: return Fixed<P, 2>(dim);
    case 3: return Fixed<P, 3>(dim);
    default: return nullptr;
  }
}

// Derivatives 0..p of the p + 1 basis functions that do not vanish in flat span k at t:
// ders[a * (p + 1) + j] is the a-th derivative of basis function k - p + j.
void BasisDerivatives(long k, double t, int p, const double* U, std::vector<double>& ders) {
  // The span must not be empty: each knot difference divided by below covers [U[k], U[k + 1]], so
  // U[k] < U[k + 1] keeps them all positive. Entry (j, r) below the diagonal is U[k + r + 1] - U[k
  // + 1 - j + r].
  const std::size_t w = std::size_t(p) + 1;
  std::vector<double> ndu(w * w), left(w), right(w), a(2 * w);
  ders.assign(w * w, 0.0);
  ndu[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[std::size_t(j)] = t - U[k + 1 - j];
    right[std::size_t(j)] = U[k + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      // Lower triangle: knot differences; upper: basis values.
      ndu[std::size_t(j) * w + std::size_t(r)] = right[std::size_t(r) + 1] + left[std::size_t(j - r)];
      const double temp = ndu[std::size_t(r) * w + std::size_t(j) - 1] / ndu[std::size_t(j) * w + std::size_t(r)];
      ndu[std::size_t(r) * w + std::size_t(j)] = saved + right[std::size_t(r) + 1] * temp;
      saved = left[std::size_t(j - r)] * temp;
    }
    ndu[std::size_t(j) * w + std::size_t(j)] = saved;
  }
  // The last column holds the values of full degree p, which are the derivatives of order 0.
  for (int j = 0; j <= p; ++j) ders[std::size_t(j)] = ndu[std::size_t(j) * w + std::size_t(p)];
  for (int r = 0; r <= p; ++r) {
    // Coefficients of order kk depend only on those of order kk - 1, so two rows, swapped after
    // each order, are enough.
    double* a0 = a.data();
    double* a1 = a.data() + w;
    a0[0] = 1.0;
    for (int kk = 1; kk <= p; ++kk) {
      double d = 0.0;
      const int rk = r - kk, pk = p - kk;
      if (r >= kk) {
        a1[0] = a0[0] / ndu[std::size_t(pk + 1) * w + std::size_t(rk)];
        d = a1[0] * ndu[std::size_t(rk) * w + std::size_t(pk)];
      }
      // The limits keep rk + j within 0..pk, the functions that exist at degree p - kk; the terms
      // j = 0 and j = kk have only one neighbour and are handled apart.
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? kk - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a1[j] = (a0[j] - a0[j - 1]) / ndu[std::size_t(pk + 1) * w + std::size_t(rk + j)];
        d += a1[j] * ndu[std::size_t(rk + j) * w + std::size_t(pk)];
      }
      if (r <= pk) {
        a1[kk] = -a0[kk - 1] / ndu[std::size_t(pk + 1) * w + std::size_t(r)];
        d += a1[kk] * ndu[std::size_t(r) * w + std::size_t(pk)];
      }
      ders[std::size_t(kk) * w + std::size_t(r)] = d;
      std::swap(a0, a1);
    }
  }
  // Order kk still lacks the factor p! / (p - kk)!; for p = 3 the rows are multiplied by 3, 6 and
  // 6.
  double f = p;
  for (int kk = 1; kk <= p; ++kk) {
    for (int j = 0; j <= p; ++j) ders[std::size_t(kk) * w + std::size_t(j)] *= f;
    f *= p - kk;
  }
}

}  // namespace

bool SpanTable::Load(int p, const double* flat, long n) {
  if (p < 1 || n < p + 1) return false;
  // The negated comparison also rejects NaN knots, which a plain test for descending order would
  // let through.
  for (long i = 0; i < n + p; ++i)
    if (!(flat[i] <= flat[i + 1]) || !std::isfinite(flat[i]) || !std::isfinite(flat[i + 1])) return false;
  // A range of positive length guarantees at least one span, which Search and Locate rely on.
  if (!(flat[p] < flat[n])) return false;
  degree = p;
  breaks.clear();
  mid.clear();
  inv.clear();
  basis.clear();
  firstPole.clear();
  const std::size_t w = std::size_t(p) + 1;
  std::vector<double> ders;
  for (long k = p; k < n; ++k) {
    // Repeated knots give empty spans, which are skipped, so span numbers differ from knot indices
    // and firstPole keeps the link. Degree 2 with knots 0 0 0 1 1 2 2 2 gives two spans, with
    // first points 0 and 2.
    if (!(flat[k] < flat[k + 1])) continue;
    const double a = flat[k], b = flat[k + 1], m = 0.5 * (a + b), h = 0.5 * (b - a);
    breaks.push_back(a);
    mid.push_back(m);
    inv.push_back(1.0 / h);
    firstPole.push_back(k - p);
    BasisDerivatives(k, m, p, flat, ders);
    // Taylor coefficients at the middle in the local parameter: N^(a)(m) h^a / a!.
    const std::size_t at = basis.size();
    basis.resize(at + w * w);
    for (std::size_t j = 0; j < w; ++j) {
      // scale runs through h^e / e!. The order of indices changes here from derivative first to
      // function first. For degree 1 on [0, 2], m = 1 and h = 1, and the first function becomes
      // 0.5 - 0.5 s, which is 1 at s = -1.
      double scale = 1.0;
      for (std::size_t e = 0; e < w; ++e) {
        basis[at + j * w + e] = ders[e * w + j] * scale;
        scale *= h / double(e + 1);
      }
    }
  }
  // The closing break makes breaks one longer than mid, so Locate can read breaks[s + 1] for the
  // last span too.
  breaks.push_back(flat[n]);
  spans = long(mid.size());
  last = 0;
  // Loading turns periodicity off, so SetPeriodic has to come after Load.
  periodic = false;
  return true;
}

long SpanTable::Search(double t) const {
  // Only inner breaks are searched, so parameters beyond either end fall to the end spans. With
  // breaks 0, 1, 3, t = 1 gives span 1, and so does t = 3, the closed end of the range.
  const auto inner0 = breaks.begin() + 1, inner1 = breaks.end() - 1;
  const long s = long(std::upper_bound(inner0, inner1, t) - inner0);
  return std::clamp(s, 0L, spans - 1);
}

double SpanTable::Wrap(double t) const {
  if (t >= first && t < first + period) return t;
  const double r = t - period * std::floor((t - first) / period);
  // Rounding can lift a parameter just below first up to first + period: with first 0 and period
  // 2, t = -1e-20 yields 2 and is returned as 0. An ordinary t = -0.5 gives 1.5.
  return r >= first + period ? first : r;
}

bool SurfaceEvaluator::Load(int p, int q, const double* U, long nu, const double* V, long nv, const double* xyz,
                            const double* w) {
  Clear();
  if (!U || !V || !xyz || !m_u.Load(p, U, nu) || !m_v.Load(q, V, nv)) {
    Clear();
    return false;
  }
  m_dim = w ? 4 : 3;
  m_nv = nv;
  m_points.resize(std::size_t(nu * nv * m_dim));
  for (long i = 0; i < nu * nv; ++i) {
    const double wt = w ? w[i] : 1.0;
    if (!(wt > 0.0) || !std::isfinite(wt)) {
      Clear();
      return false;
    }
    double* d = m_points.data() + i * m_dim;
    // Coordinates are stored multiplied by the weight, so that all components are plain
    // polynomials and one division at the end suffices.
    for (int k = 0; k < 3; ++k) d[k] = xyz[3 * i + k] * wt;
    if (w) d[3] = wt;
  }
  m_stride = long(p + 1) * long(q + 1) * m_dim;
  const long spans = m_u.spans * m_v.spans;
  // A power of two lets Evaluate pick the slot with a mask; spans whose keys share the low bits
  // replace each other. A bicubic patch without weights takes 48 doubles, so 10 spans get 16 slots
  // and large surfaces at most 1024. One slot remains even if a patch exceeds the budget.
  long slots = 1;
  while (slots < spans && (slots * 2) * m_stride <= kPatchBudget) slots *= 2;
  m_mask = slots - 1;
  m_patches.reset(new double[std::size_t(slots * m_stride)]);
  // Keys are never negative, so -1 forces a Build before the uninitialised patch memory is read.
  m_tags.assign(std::size_t(slots), -1);
  if (p <= 3 && q <= 3) {
    switch (p) {
      case 1: m_eval = FixedU<1>(q, m_dim); break;
      case 2: m_eval = FixedU<2>(q, m_dim); break;
      default: m_eval = FixedU<3>(q, m_dim); break;
    }
  } else {
    m_eval = nullptr;
  }
  if (!m_eval) m_eval = m_dim == 4 ? &PatchAny<4> : &PatchAny<3>;
  return true;
}

// A period that is not positive and finite turns wrapping off. Patches already built stay valid,
// as they depend on the span alone.
void SurfaceEvaluator::SetPeriodic(int direction, double first, double period) {
  SpanTable& d = direction == 0 ? m_u : m_v;
  d.periodic = period > 0 && std::isfinite(first) && std::isfinite(period);
  d.first = first;
  d.period = period;
}

void SurfaceEvaluator::Clear() {
  m_eval = nullptr;
  m_points.clear();
  m_patches.reset();
  m_tags.clear();
  m_u = SpanTable();
  m_v = SpanTable();
}

// Const because it only fills the cache on behalf of Evaluate, overwriting whatever patch held the
// slot.
void SurfaceEvaluator::Build(long i, long j, long slot) const {
  const int p = m_u.degree, q = m_v.degree, dim = m_dim;
  const std::size_t wu = std::size_t(p) + 1, wv = std::size_t(q) + 1;
  const double* bu = m_u.basis.data() + std::size_t(i) * wu * wu;
  const double* bv = m_v.basis.data() + std::size_t(j) * wv * wv;
  const long fu = m_u.firstPole[std::size_t(i)], fv = m_v.firstPole[std::size_t(j)];
  double* c = m_patches.get() + slot * m_stride;
  std::fill(c, c + m_stride, 0.0);
  // c[a][b] = sum over the span's points (r, s) of Bu[r][a] Bv[s][b] P[fu + r][fv + s].
  for (std::size_t r = 0; r < wu; ++r)
    for (std::size_t s = 0; s < wv; ++s) {
      const double* P = m_points.data() + ((fu + long(r)) * m_nv + fv + long(s)) * dim;
      for (std::size_t a = 0; a < wu; ++a) {
        const double ba = bu[r * wu + a];
        if (ba == 0.0) continue;
        for (std::size_t b = 0; b < wv; ++b) {
          const double f = ba * bv[s * wv + b];
          double* out = c + (a * wv + b) * std::size_t(dim);
          for (int k = 0; k < dim; ++k) out[k] += f * P[k];
        }
      }
    }
  // The tag must be formed exactly as the key in Evaluate, or the patch would be rebuilt or
  // mistaken for another.
  m_tags[std::size_t(slot)] = i * m_v.spans + j;
}

bool CurveEvaluator::Load(int p, const double* U, long n, const double* xyz, const double* w) {
  Clear();
  if (!U || !xyz || !m_t.Load(p, U, n)) return false;
  m_dim = w ? 4 : 3;
  const std::size_t width = std::size_t(p) + 1;
  m_stride = long(width) * m_dim;
  std::vector<double> pts(std::size_t(n * m_dim));
  for (long i = 0; i < n; ++i) {
    const double wt = w ? w[i] : 1.0;
    if (!(wt > 0.0) || !std::isfinite(wt)) return false;
    for (int k = 0; k < 3; ++k) pts[std::size_t(i * m_dim + k)] = xyz[3 * i + k] * wt;
    if (w) pts[std::size_t(i * m_dim + 3)] = wt;
  }
  // All spans are converted here, so Evaluate has no table to fill; memory grows as spans times (p
  // + 1) times m_dim.
  std::vector<double> coef(std::size_t(m_t.spans * m_stride), 0.0);
  for (long s = 0; s < m_t.spans; ++s) {
    const double* B = m_t.basis.data() + std::size_t(s) * width * width;
    double* c = coef.data() + s * m_stride;
    for (std::size_t r = 0; r < width; ++r) {
      const double* P = pts.data() + (m_t.firstPole[std::size_t(s)] + long(r)) * m_dim;
      for (std::size_t a = 0; a < width; ++a)
        for (int k = 0; k < m_dim; ++k) c[a * std::size_t(m_dim) + std::size_t(k)] += B[r * width + a] * P[k];
    }
  }
  // Loaded() looks at m_coef, which is filled only now, so an earlier return on a bad weight
  // leaves the curve unloaded.
  m_coef.swap(coef);
  return true;
}

void CurveEvaluator::SetPeriodic(double first, double period) {
  m_t.periodic = period > 0 && std::isfinite(first) && std::isfinite(period);
  m_t.first = first;
  m_t.period = period;
}

void CurveEvaluator::Clear() {
  m_coef.clear();
  m_t = SpanTable();
}

}  // namespace nu
