// Fast point evaluation of B-spline surfaces and curves, shared by the NURBS library and the
// B-rep kernel (not part of either interface). Each knot span of a surface is turned, when first
// hit, into its polynomial patch in local parameters, kept in a table of span patches; a point
// is then the span lookup (the span of the previous point first) and a Horner scheme of the
// patch. A curve has all its spans' polynomials made at once.
// Not safe for concurrent use of one evaluator: the span table fills as points are asked for.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

namespace nu {

// The knot spans of one parameter direction: their breaks, the local parameter of each span
// (s = (t - mid) * inv runs from -1 to 1) and the power coefficients of the degree + 1 basis
// functions that do not vanish in it.
struct SpanTable {
  int degree = 0;
  long spans = 0;
  std::vector<double> breaks, mid, inv, basis;
  std::vector<long> firstPole;
  bool periodic = false;
  double first = 0, period = 0;
  mutable long last = 0;

  bool Load(int p, const double* flat, long n);
  // The span of t; t becomes its local parameter.
  long Locate(double& t) const {
    if (periodic) t = Wrap(t);
    long s = last;
    if (!(t >= breaks[std::size_t(s)] && t < breaks[std::size_t(s) + 1])) last = s = Search(t);
    t = (t - mid[std::size_t(s)]) * inv[std::size_t(s)];
    return s;
  }
  long Search(double t) const;
  double Wrap(double t) const;
};

class SurfaceEvaluator {
 public:
  SurfaceEvaluator() = default;
  SurfaceEvaluator(const SurfaceEvaluator&) = delete;
  SurfaceEvaluator& operator=(const SurfaceEvaluator&) = delete;

  // Takes a surface of degrees p and q with nu x nv control points: flat knot vectors U (nu + p
  // + 1 values) and V (nv + q + 1), the points as x, y, z triples, row i holding points (i, 0)
  // to (i, nv - 1), and their weights in the same order (null: not rational). The range of the
  // surface runs from U[p] to U[nu] and V[q] to V[nv]; outside it the end patches continue.
  // False, with nothing loaded, for a description it cannot take (counts, degrees, knots out of
  // order, an empty range, weights not positive).
  bool Load(int p, int q, const double* U, long nu, const double* V, long nv, const double* xyz,
            const double* w);
  // Makes a direction (0: u, 1: v) periodic: parameters are brought into [first, first + period)
  // before the lookup.
  void SetPeriodic(int direction, double first, double period);
  void Clear();
  bool Loaded() const { return m_eval != nullptr; }

  // The point at (u, v); the evaluator must be loaded.
  void Evaluate(double u, double v, double* xyz) const {
    const long i = m_u.Locate(u), j = m_v.Locate(v);
    const long key = i * m_v.spans + j;
    const long slot = key & m_mask;
    if (m_tags[std::size_t(slot)] != key) Build(i, j, slot);
    m_eval(m_patches.get() + slot * m_stride, u, v, m_u.degree, m_v.degree, m_dim, xyz);
  }

  using Kernel = void (*)(const double* patch, double s, double t, int p, int q, int dim, double* xyz);

 private:
  void Build(long i, long j, long slot) const;

  SpanTable m_u, m_v;
  int m_dim = 3;
  long m_nv = 0;
  std::vector<double> m_points;  // x·w, y·w, z·w (and w) per control point
  long m_stride = 0, m_mask = 0;
  std::unique_ptr<double[]> m_patches;
  mutable std::vector<long> m_tags;
  Kernel m_eval = nullptr;
};

// The same for a curve: every span's polynomial is made when the curve is loaded.
class CurveEvaluator {
 public:
  // Degree p, n control points, the flat knot vector U (n + p + 1 values), the points as x, y, z
  // triples and their weights (null: not rational). False, with nothing loaded, as above.
  bool Load(int p, const double* U, long n, const double* xyz, const double* w);
  void SetPeriodic(double first, double period);
  void Clear();
  bool Loaded() const { return !m_coef.empty(); }

  void Evaluate(double t, double* xyz) const {
    const long i = m_t.Locate(t);
    const double* c = m_coef.data() + i * m_stride;
    double r[4] = {0, 0, 0, 0};
    for (int a = m_t.degree; a >= 0; --a)
      for (int k = 0; k < m_dim; ++k) r[k] = r[k] * t + c[a * m_dim + k];
    const double iw = m_dim == 4 ? 1.0 / r[3] : 1.0;
    for (int k = 0; k < 3; ++k) xyz[k] = r[k] * iw;
  }

 private:
  SpanTable m_t;
  int m_dim = 3;
  long m_stride = 0;
  std::vector<double> m_coef;  // per span, the power coefficients of x·w, y·w, z·w (and w)
};

}  // namespace nu
