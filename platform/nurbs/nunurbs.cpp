/*
 * Fits a NURBS curve of bounded degree to a list of points, evaluates it and cuts it into Bezier
 * segments. The approximation gives the points chord-length parameters, tries least-squares fits
 * with a growing number of control points, and falls back to a degree-raised polyline when none
 * meets the bound. Both routes, like the straight line, leave a clamped knot vector over 0 to 1 in
 * U and the control points in P, which evaluation and decomposition then read. Span search and
 * basis functions are shared by the fit and the evaluation, so the error is checked on the curve
 * that callers will evaluate.
 */
#include "nunurbs.h"

#include <algorithm>
#include <cmath>

#include "nubasis.h"

NuNurbsCurveArray::~NuNurbsCurveArray() { clear(); }

// Deletes the curves as well as dropping their pointers, so references taken from the array end
// here; decompose calls this on its output before filling it.
void NuNurbsCurveArray::clear() {
  for (NuNurbsCurve* c : curves) delete c;
  curves.clear();
}

namespace {
// Binary search for the knot span holding u, n being the last control point index. Parameters at
// or beyond either end are clamped first, which keeps the result within p..n and lets the search
// end. With p = 3, n = 4 and knots 0,0,0,0,0.5,1,1,1,1, u = 0.5 gives span 4, and so does u = 1,
// where no half-open span would match.
int findSpan(int n, int p, double u, const NuDoubleVector& U) {
  if (u >= U[size_t(n) + 1]) return n;
  if (u <= U[size_t(p)]) return p;
  int lo = p, hi = n + 1, mid = (lo + hi) / 2;
  while (u < U[size_t(mid)] || u >= U[size_t(mid) + 1]) {
    if (u < U[size_t(mid)])
      hi = mid;
    else
      lo = mid;
    mid = (lo + hi) / 2;
  }
  return mid;
}

double dist(const NuPoint& a, const NuPoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
}  // namespace

NuPoint NuNurbsCurve::eval(double u) const {
  const int n = int(P.size()) - 1;
  if (n < 0) return NuPoint();
  const int span = findSpan(n, deg, u, U);
  double N[8];
  NuBasisFunctions(span, u, deg, U.data(), N);
  // The weight starts at 0, not at the default 1, because it is summed like the coordinates and
  // divides them at the end.
  NuPoint c(0, 0, 0, 0);
  for (int j = 0; j <= deg; ++j) {
    const NuPoint& q = P[size_t(span - deg + j)];
    c.x += N[j] * q.x;
    c.y += N[j] * q.y;
    c.z += N[j] * q.z;
    c.w += N[j] * q.w;
  }
  return NuPoint(c.x / c.w, c.y / c.w, c.z / c.w, 1);
}

void NuNurbsCurve::makeLine(const NuPoint& p0, const NuPoint& p1, int degree) {
  // Evaluation keeps the basis functions of one span on the stack (eight of them), so the degree
  // stays within 7, as for the fit.
  deg = std::max(1, std::min(degree, 7));
  P.clear();
  U.clear();
  const NuPoint a(p0.x / p0.w, p0.y / p0.w, p0.z / p0.w), b(p1.x / p1.w, p1.y / p1.w, p1.z / p1.w);
  for (int i = 0; i <= deg; ++i) {
    const double t = double(i) / deg;
    P.emplace_back(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  }
  U.assign(size_t(deg) + 1, 0.0);
  U.insert(U.end(), size_t(deg) + 1, 1.0);
}

// The polyline through the points raised to the degree: every piece a straight Bezier segment.
void NuNurbsCurve::polyline(const NuPointVector& q, const NuDoubleVector& ub, int p) {
  // Neighbouring pieces share a control point, and an inner knot repeated p times keeps the corner
  // there. Three points at degree 3 give 1 + 2 * 3 = 7 control points and 4 + 3 + 4 = 11 knots,
  // matching control points + degree + 1.
  deg = p;
  P.clear();
  U.assign(size_t(p) + 1, 0.0);
  P.push_back(q[0]);
  for (size_t k = 1; k < q.size(); ++k) {
    for (int i = 1; i <= p; ++i) {
      const double t = double(i) / p;
      P.emplace_back(q[k - 1].x + (q[k].x - q[k - 1].x) * t, q[k - 1].y + (q[k].y - q[k - 1].y) * t,
                     q[k - 1].z + (q[k].z - q[k - 1].z) * t);
    }
    if (k + 1 < q.size()) U.insert(U.end(), size_t(p), ub[k]);
  }
  U.insert(U.end(), size_t(p) + 1, 1.0);
}

// Least-squares fit with m control points, the end points interpolated, knots by averaging the
// parameters; true when every point lies within error of the curve.
bool NuNurbsCurve::fit(const NuPointVector& q, const NuDoubleVector& ub, int m, double error) {
  const int n = int(q.size()) - 1;  // points 0..n
  const int p = deg;
  const int h = m - 1;  // control points 0..h
  NuDoubleVector knots(size_t(h + p + 2), 0.0);
  for (int i = h + 1; i <= h + p + 1; ++i) knots[size_t(i)] = 1.0;
  // Spreads the inner knots so that the spans hold about equally many parameters. With 61 points,
  // p = 3 and m = 6, d = 61 / 3 = 20.33, so the first inner knot lies a third of the way from
  // ub[19] to ub[20]. At m = p + 1 there are no inner knots.
  const double d = double(n + 1) / double(h - p + 1);
  for (int j = 1; j <= h - p; ++j) {
    const int i = int(j * d);
    const double a = j * d - i;
    knots[size_t(p + j)] = (1.0 - a) * ub[size_t(i - 1)] + a * ub[size_t(i)];
  }
  // Normal equations for the inner control points 1..h-1: banded, half-bandwidth p.
  const int unknowns = h - 1;
  std::vector<double> A(size_t(unknowns) * size_t(p + 1), 0.0);  // lower band: A[r*(p+1)+(r-c)]
  std::vector<double> rhs(size_t(unknowns) * 3, 0.0);
  double N[8];
  for (int k = 1; k < n; ++k) {
    const int span = findSpan(h, p, ub[size_t(k)], knots);
    NuBasisFunctions(span, ub[size_t(k)], p, knots.data(), N);
    // The end control points are known, so their share of the point moves to the right-hand side
    // and only the inner ones are solved for.
    double Rk[3] = {q[size_t(k)].x, q[size_t(k)].y, q[size_t(k)].z};
    for (int j = 0; j <= p; ++j) {
      const int idx = span - p + j;
      if (idx == 0) {
        Rk[0] -= N[j] * q[0].x;
        Rk[1] -= N[j] * q[0].y;
        Rk[2] -= N[j] * q[0].z;
      } else if (idx == h) {
        Rk[0] -= N[j] * q[size_t(n)].x;
        Rk[1] -= N[j] * q[size_t(n)].y;
        Rk[2] -= N[j] * q[size_t(n)].z;
      }
    }
    for (int a = 0; a <= p; ++a) {
      const int ra = span - p + a - 1;
      if (ra < 0 || ra >= unknowns) continue;
      for (int c = 0; c < 3; ++c) rhs[size_t(ra) * 3 + size_t(c)] += N[a] * Rk[c];
      for (int b = 0; b <= a; ++b) {
        const int rb = span - p + b - 1;
        if (rb < 0 || rb >= unknowns) continue;
        A[size_t(ra) * size_t(p + 1) + size_t(ra - rb)] += N[a] * N[b];
      }
    }
  }
  // Banded Cholesky: L L^T, stored in the same band.
  auto at = [&](int r, int c) -> double& { return A[size_t(r) * size_t(p + 1) + size_t(r - c)]; };
  for (int r = 0; r < unknowns; ++r) {
    for (int c = std::max(0, r - p); c <= r; ++c) {
      double s = at(r, c);
      for (int k = std::max(0, r - p); k < c; ++k) s -= at(r, k) * at(c, k);
      if (c == r) {
        // A vanishing or NaN pivot means the parameters do not determine the control points; the
        // fit gives up before touching P and U, and the caller tries a larger m.
        if (!(s > 1e-300)) return false;
        at(r, r) = std::sqrt(s);
      } else {
        at(r, c) = s / at(c, c);
      }
    }
  }
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < unknowns; ++r) {  // forward
      double s = rhs[size_t(r) * 3 + size_t(c)];
      for (int k = std::max(0, r - p); k < r; ++k) s -= at(r, k) * rhs[size_t(k) * 3 + size_t(c)];
      rhs[size_t(r) * 3 + size_t(c)] = s / at(r, r);
    }
    // The upper factor is the transpose of the stored lower one, hence at(k, r) with the indices
    // swapped.
    for (int r = unknowns - 1; r >= 0; --r) {  // backward
      double s = rhs[size_t(r) * 3 + size_t(c)];
      for (int k = r + 1; k <= std::min(unknowns - 1, r + p); ++k) s -= at(k, r) * rhs[size_t(k) * 3 + size_t(c)];
      rhs[size_t(r) * 3 + size_t(c)] = s / at(r, r);
    }
  }
  // The result is stored before it is checked because eval reads P and U. A rejected fit therefore
  // stays in the curve until the next fit or the polyline replaces it.
  P.assign(size_t(h) + 1, NuPoint());
  P[0] = q[0];
  P[size_t(h)] = q[size_t(n)];
  for (int r = 0; r < unknowns; ++r)
    P[size_t(r) + 1] = NuPoint(rhs[size_t(r) * 3], rhs[size_t(r) * 3 + 1], rhs[size_t(r) * 3 + 2]);
  U = knots;
  for (int k = 0; k <= n; ++k) {
    const NuPoint c = eval(ub[size_t(k)]);
    // Measured at the point's own parameter, so it is never less than the distance to the nearest
    // place on the curve. The negated test also rejects NaN.
    if (!(dist(c, q[size_t(k)]) <= error)) return false;
  }
  return true;
}

void NuNurbsCurve::globalApproxErrBnd3(const NuPointVector& points, int degree, double error) {
  deg = std::max(1, std::min(degree, 7));
  P.clear();
  U.clear();
  if (points.empty()) return;
  NuPointVector q;
  for (const NuPoint& x : points) q.emplace_back(x.x / x.w, x.y / x.w, x.z / x.w);
  // A single point is doubled, so that there is a last parameter to divide by and a piece to draw.
  if (q.size() == 1) q.push_back(q[0]);
  // Chord-length parameters (uniform when the points all coincide).
  const size_t n = q.size() - 1;
  NuDoubleVector ub(n + 1, 0.0);
  double total = 0;
  for (size_t k = 1; k <= n; ++k) total += dist(q[k], q[k - 1]);
  for (size_t k = 1; k <= n; ++k) ub[k] = total > 0 ? ub[k - 1] + dist(q[k], q[k - 1]) / total : double(k) / double(n);
  // Removes the rounding left by the running sum, so the last point sits exactly on the end knot.
  ub[n] = 1.0;
  const double bound = std::fabs(error);
  const int most = int(n) + 1;
  // With no more points than degree + 1 the fit is skipped and the polyline used directly: two
  // points at degree 3 become a straight cubic.
  if (most > deg + 1) {
    int m = deg + 1;
    for (;;) {
      if (fit(q, ub, m, bound)) return;
      if (m >= most) break;
      // Grows by half, so few fits are needed: 61 points at degree 3 try 4, 6, 9, 13, 19, 28, 42
      // and 61 control points.
      m = std::min(most, m + std::max(1, m / 2));
    }
  }
  polyline(q, ub, deg);
}

// Bezier decomposition by knot insertion, one segment at a time (the classic DecomposeCurve
// algorithm): linear in the number of control points.
int NuNurbsCurve::decompose(NuNurbsCurveArray& out) const {
  out.clear();
  if (P.empty()) return 0;
  const int p = deg;
  const int m = int(U.size()) - 1;  // last knot index
  auto lerp = [](const NuPoint& a, const NuPoint& b, double t) {  // a * t + b * (1 - t)
    return NuPoint(a.x * t + b.x * (1 - t), a.y * t + b.y * (1 - t), a.z * t + b.z * (1 - t), a.w * t + b.w * (1 - t));
  };
  std::vector<double> alphas(size_t(p) + 1);
  NuPointVector cur(P.begin(), P.begin() + p + 1), next(size_t(p) + 1);
  // a and b are the knot indices bounding the current segment; b moves on to the last copy of a
  // repeated knot.
  int a = p, b = p + 1;
  while (b < m) {
    const int i = b;
    while (b < m && U[size_t(b) + 1] == U[size_t(b)]) ++b;
    const int mult = b - i + 1;
    if (mult < p) {
      const double numer = U[size_t(b)] - U[size_t(a)];
      // Ratios for inserting the knot at b until it has multiplicity p. With p = 3 and knots
      // 0,0,0,0,0.25,0.5,1,1,1,1, the first pass has mult = 1 and gives alphas 0.25 / 0.5 = 0.5
      // and 0.25 / 1 = 0.25.
      for (int j = p; j > mult; --j) alphas[size_t(j - mult - 1)] = numer / (U[size_t(a + j)] - U[size_t(a)]);
      const int r = p - mult;
      for (int j = 1; j <= r; ++j) {
        const int save = r - j, s = mult + j;
        // Runs downwards because each step needs cur[k - 1] from before this insertion.
        for (int k = p; k >= s; --k) cur[size_t(k)] = lerp(cur[size_t(k)], cur[size_t(k - 1)], alphas[size_t(k - s)]);
        // The last point after each insertion is also a control point of the following segment,
        // stored from the right so that next[0] equals this segment's end.
        if (b < m) next[size_t(save)] = cur[size_t(p)];
      }
    }
    auto* seg = new NuNurbsCurve();
    seg->deg = p;
    seg->P = cur;
    seg->U.assign(size_t(p) + 1, 0.0);
    seg->U.insert(seg->U.end(), size_t(p) + 1, 1.0);
    out.add(seg);
    if (b < m) {
      // Insertion filled the first p - mult entries of next; the others are original control
      // points, so nothing stale survives the swap.
      for (int k = p - mult; k <= p; ++k) next[size_t(k)] = P[size_t(b - p + k)];
      cur.swap(next);
      a = b;
      ++b;
    }
  }
  return out.n();
}
