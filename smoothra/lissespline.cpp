// The smoothing's clamped cubic B-spline toolkit.
#include "lissespline.h"

#include <algorithm>
#include <cmath>

namespace {

// Fits a clamped B-spline to a list of points and answers questions about it: position, tangent,
// curvature, nearest parameter and distance from a chord. LisseBuildSpline takes the points as
// control points or solves a least-squares system whose rows come from Basis, then sets the knots.
// Derivatives are splines of one degree less, so LisseEvaluate serves positions, tangents and
// curvature alike. It refuses a spline whose knot count is not controls + degree + 1, so code that
// changes the number of control points must renew the knots too. LisseSampleCache keeps a
// reference to its spline and has to be told of each moved control point before the next search.
constexpr double kKnotEps = 1e-8;
constexpr double kBasisEps = 1e-6;
constexpr double kPivotEps = 1e-8;
constexpr double kStraightCurvature = 1e-9;

// Cox-de Boor basis functions of degree p at u that can be non-zero: N[j] for the control point
// first + j, j = 0..p. Knot fractions whose denominator is below 1e-6 count as 0; the half-open
// rule leaves every function 0 at u = 1.
void Basis(const std::vector<double>& knots, int controlCount, int p, double u, double* N, int& first) {
  // The span s with knot_s <= u < knot_s+1 among p .. controlCount - 1.
  int s = -1;
  if (u >= knots[p] && u < knots[controlCount]) {
    // The last knot not above u, within p .. controlCount - 1.
    s = static_cast<int>(std::upper_bound(knots.begin() + p, knots.begin() + controlCount + 1, u) - knots.begin()) - 1;
  }
  first = s < 0 ? 0 : s - p;
  for (int j = 0; j <= p; ++j) N[j] = 0.0;
  if (s < 0) return;
  // work[j] = N_{s-p+j, q}, j = 0..p+1 (the last one stays 0 at every degree).
  double work[8] = {0};
  // Degree 0: the function of the span itself is 1 and the others are 0. With knots
  // 0,0,0,0,0.5,1,1,1,1, p = 3 and u = 0.25 the span is s = 3, and the first pass gives work[2] =
  // (0.5 - 0.25) / 0.5 = 0.5 and work[3] = 0.25 / 0.5 = 0.5.
  work[p] = 1.0;
  for (int q = 1; q <= p; ++q) {
    // j must rise: work[j + 1] is then still of degree q - 1 when work[j] is overwritten.
    for (int j = 0; j <= p; ++j) {
      const int i = s - p + j;
      if (i < 0) {
        work[j] = 0.0;
        continue;
      }
      const double da = knots[i + q] - knots[i];
      // The highest index used is s + p + 1, at most controlCount + p, which is the last knot.
      const double db = knots[i + q + 1] - knots[i + 1];
      const double a = std::fabs(da) < kBasisEps ? 0.0 : (u - knots[i]) / da;
      const double b = std::fabs(db) < kBasisEps ? 0.0 : (knots[i + q + 1] - u) / db;
      work[j] = a * work[j] + b * work[j + 1];
    }
  }
  for (int j = 0; j <= p; ++j) N[j] = work[j];
}

// Banded Gaussian elimination without pivoting (the band of a B-spline normal matrix is p wide
// on each side, so elimination never leaves it). False at a pivot below 1e-8.
bool SolveBanded(std::vector<double> band, int n, int p, std::vector<double> rhs, std::vector<double>& x) {
  const int w = 2 * p + 1;
  // Row r holds columns r - p to r + p, with the diagonal at offset p. An index further from the
  // diagonal would land in a neighbouring row.
  auto at = [&](int r, int c) -> double& { return band[static_cast<size_t>(r) * w + (c - r + p)]; };
  for (int i = 0; i < n; ++i) {
    const double pivot = at(i, i);
    // Written as a negated >= so that a NaN pivot is refused as well.
    if (!(std::fabs(pivot) >= kPivotEps)) return false;
    const int last = i + p < n - 1 ? i + p : n - 1;
    for (int j = i + 1; j <= last; ++j) {
      const double f = at(j, i) / pivot;
      if (f == 0.0) continue;
      for (int k = i; k <= last; ++k) at(j, k) -= f * at(i, k);
      rhs[j] -= f * rhs[i];
    }
  }
  x.assign(n, 0.0);
  for (int i = n - 1; i >= 0; --i) {
    double v = rhs[i];
    const int last = i + p < n - 1 ? i + p : n - 1;
    for (int k = i + 1; k <= last; ++k) v -= at(i, k) * x[k];
    x[i] = v / at(i, i);
  }
  return true;
}

void ControlsFromPoints(const std::vector<LisseInputPoint>& points, LisseSpline& out) {
  out.controls.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) out.controls[i] = {points[i].x, points[i].y, 0.0};
}

}  // namespace

// The p + 1 equal knots at each end make the curve start at the first control point and end at the
// last. Needs n > p, or the two runs overlap. Example: n = 5, p = 3 gives 0,0,0,0,0.5,1,1,1,1.
std::vector<double> LisseClampedKnots(int n, int p) {
  std::vector<double> k(static_cast<size_t>(n + p + 1));
  for (int i = 0; i <= p; ++i) k[i] = 0.0;
  for (int i = p + 1; i <= n - 1; ++i) k[i] = static_cast<double>(i - p) / (n - p);
  for (int i = n; i <= n + p; ++i) k[i] = 1.0;
  return k;
}

bool LisseBuildSpline(const std::vector<LisseInputPoint>& points, int splinePrecision, LisseSpline& out) {
  out = LisseSpline();
  const int n = static_cast<int>(points.size());
  out.inputCount = n;
  if (n == 0) return false;
  // These kinds keep their points in out.points and leave controls and knots empty, so
  // LisseEvaluate returns false for them.
  if (n <= 3) {
    out.kind = n;
    for (int i = 0; i < n; ++i) out.points[i] = {points[i].x, points[i].y, 0.0};
    return true;
  }
  const int p = out.degree;
  // Exact comparison: ends that differ by rounding alone leave the spline open.
  out.closed = points.front().x == points.back().x && points.front().y == points.back().y;
  out.changed = true;
  if (splinePrecision <= 0) {
    ControlsFromPoints(points, out);
  } else {
    int c = n / splinePrecision;
    // 40 points at precision 10 give 4, which is raised to 5. The raise can exceed the number of
    // points: with 4 points and c = 5 the matrix has rank 4 at most, the case the fallback below
    // is for.
    if (c <= p + 1) c = p + 2;
    out.knots = LisseClampedKnots(c, p);
    // Normal equations A = Nt W N and Nt W x, Nt W y, accumulated row by row of N.
    const int w = 2 * p + 1;
    std::vector<double> band(static_cast<size_t>(c) * w, 0.0), bx(c, 0.0), by(c, 0.0);
    double N[4];
    for (int j = 0; j < n; ++j) {
      // Parameters follow the point index, not the distance between points.
      const double u = static_cast<double>(j) / (n - 1);
      int first = 0;
      Basis(out.knots, c, p, u, N, first);
      if (j == 0) {
        N[0] = 1.0;
        first = 0;
      }
      if (j == n - 1) {  // the half-open rule leaves the last row empty: (0, ..., 0, 1)
        for (int k = 0; k <= p; ++k) N[k] = 0.0;
        first = c - 1 - p;
        N[p] = 1.0;
      }
      const double wt = points[j].weight;
      // A row of N touches p + 1 neighbouring control points, so ra and rb differ by at most p and
      // each product falls inside the band.
      for (int a = 0; a <= p; ++a) {
        const int ra = first + a;
        if (ra < 0 || ra >= c || N[a] == 0.0) continue;
        for (int b = 0; b <= p; ++b) {
          const int rb = first + b;
          if (rb < 0 || rb >= c) continue;
          band[static_cast<size_t>(ra) * w + (rb - ra + p)] += N[a] * wt * N[b];
        }
        bx[ra] += N[a] * wt * points[j].x;
        by[ra] += N[a] * wt * points[j].y;
      }
    }
    std::vector<double> sx, sy;
    if (SolveBanded(band, c, p, bx, sx) && SolveBanded(band, c, p, by, sy)) {
      out.controls.resize(c);
      for (int i = 0; i < c; ++i) out.controls[i] = {sx[i], sy[i], 0.0};
    } else {
      // More control points than the points can fix: the points themselves become the controls.
      ControlsFromPoints(points, out);
      // The knots were made for c control points. Clearing them makes the line after this block
      // build a set that fits the new count.
      out.knots.clear();
    }
  }
  if (out.knots.empty()) out.knots = LisseClampedKnots(out.ControlCount(), p);
  // One counter per control point; LisseRemoveControls reads both vectors with the same index.
  out.correctionCount.assign(out.controls.size(), 0);
  return true;
}

bool LisseEvaluate(const LisseSpline& s, double u, double& x, double& y) {
  const int n = s.ControlCount(), p = s.degree;
  if (n == 0 || s.KnotCount() != n + p + 1) return false;
  // Within 1e-8 of either end the end control point is returned as it is, which is exact for
  // clamped knots and avoids the span search there.
  if (std::fabs(u - s.knots.front()) < kKnotEps) {
    x = s.controls.front().x;
    y = s.controls.front().y;
    return true;
  }
  if (std::fabs(u - s.knots.back()) < kKnotEps) {
    x = s.controls.back().x;
    y = s.controls.back().y;
    return true;
  }
  // A NaN u also ends here, since both comparisons are false for it.
  if (!(u > s.knots.front() && u < s.knots.back())) return false;
  // The first knot not below u.
  int span = static_cast<int>(std::lower_bound(s.knots.begin(), s.knots.end(), u) - s.knots.begin());
  // Clamping keeps k within p .. n - 1, so that controls k - p .. k exist. An inner knot belongs
  // to the span on its left: with n = 5, p = 3 and u = 0.5, span is 4 and k is 3.
  if (span < p + 1) span = p + 1;
  if (span > n) span = n;
  const int k = span - 1;  // knot_k < u <= knot_k+1
  double dx[8], dy[8];
  for (int j = 0; j <= p; ++j) {
    dx[j] = s.controls[j + k - p].x;
    dy[j] = s.controls[j + k - p].y;
  }
  // j runs downwards so that dx[j - 1] still holds the value of the previous level. At degree 0
  // the loop does nothing and control k is the result.
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const double lo = s.knots[j + k - p];
      const double diff = s.knots[j + 1 + k - r] - lo;
      if (std::fabs(diff) < kKnotEps) return false;
      const double alpha = (u - lo) / diff;
      dx[j] = (1.0 - alpha) * dx[j - 1] + alpha * dx[j];
      dy[j] = (1.0 - alpha) * dy[j - 1] + alpha * dy[j];
    }
  x = dx[p];
  y = dy[p];
  return true;
}

// s and out must be different objects, because out is cleared before the controls of s are read.
// After a failure in the loop out is partly filled.
bool LisseDerivative(const LisseSpline& s, LisseSpline& out) {
  const int n = s.ControlCount(), p = s.degree;
  if (p == 0 || n < 2 || s.KnotCount() != n + p + 1) return false;
  out = LisseSpline();
  out.degree = p - 1;
  // Dropping one knot at each end leaves n + p - 1, just what n - 1 control points of degree p - 1
  // need.
  out.knots.assign(s.knots.begin() + 1, s.knots.end() - 1);
  out.controls.resize(n - 1);
  for (int i = 0; i < n - 1; ++i) {
    // Example: with n = 5 and p = 3 the first difference is knot 4 - knot 1 = 0.5, so the first
    // derivative control is 3 / 0.5 = 6 times the step between controls 0 and 1.
    const double d = s.knots[i + p + 1] - s.knots[i + 1];
    if (std::fabs(d) < kKnotEps) return false;
    out.controls[i] = {p * (s.controls[i + 1].x - s.controls[i].x) / d,
                       p * (s.controls[i + 1].y - s.controls[i].y) / d,
                       p * (s.controls[i + 1].z - s.controls[i].z) / d};
  }
  out.closed = s.closed;
  out.inputCount = s.inputCount;
  return true;
}

// Builds the derivative spline anew on each call; a loop over many u is cheaper with one kept
// derivative, as in LisseCurvatureTable.
bool LisseTangent(const LisseSpline& s, double u, double& dx, double& dy) {
  LisseSpline d;
  return LisseDerivative(s, d) && LisseEvaluate(d, u, dx, dy);
}

bool LisseCurvatureTable(const LisseSpline& s, int sampleCount, LisseCurvature& out) {
  out = LisseCurvature();
  // A sub-curve of 1 to 3 points counts as straight: zeros and success, even though it has no
  // derivative.
  if (!s.IsRegular()) {
    out.values.assign(sampleCount > 0 ? sampleCount : 0, 0.0);
    return true;
  }
  LisseSpline d1, d2;
  // Fewer than 2 samples would make the step 1 / (sampleCount - 1) divide by zero.
  if (sampleCount < 2 || !LisseDerivative(s, d1) || !LisseDerivative(d1, d2)) return false;
  out.values.resize(sampleCount);
  out.minimum = 999999.99;
  out.maximum = -999999.99;
  for (int i = 0; i < sampleCount; ++i) {
    const double u = static_cast<double>(i) / (sampleCount - 1);
    double x1, y1, x2, y2;
    if (!LisseEvaluate(d1, u, x1, y1) || !LisseEvaluate(d2, u, x2, y2)) return false;
    // Cross product over speed cubed, positive for a left turn: C' = (2, 0) and C'' = (0, 1) give
    // 2 / 8 = 0.25. Where the curve nearly stands still the quotient is replaced by 0.
    const double den = std::pow(x1 * x1 + y1 * y1, 1.5);
    double k = std::fabs(den) < kKnotEps ? 0.0 : (x1 * y2 - y1 * x2) / den;
    // A curvature below 1e-9 per millimetre (a radius above 1000 km) is rounding noise on a
    // straight stretch: it counts as 0, so that such a stretch forms a straight run and its
    // noise gives no inflections.
    if (std::fabs(k) < kStraightCurvature) k = 0.0;
    out.values[i] = k;
    if (k < out.minimum) out.minimum = k;
    if (k > out.maximum) out.maximum = k;
  }
  out.range = out.maximum - out.minimum;
  out.halfRange = out.range / 2.0;
  return true;
}

// On a closed spline a point at the seam gets u = 0 rather than 1, as ties keep the earlier
// sample. When an evaluation fails midway, u, px and py may already hold an earlier sample.
bool LisseNearestParameter(const LisseSpline& s, double x, double y, int inputCount, double& u, double& px,
                           double& py) {
  if (inputCount < 1) inputCount = 1;
  const long steps = 10L * inputCount;
  double best = 0.0;
  bool found = false;
  for (long i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    double ex, ey;
    if (!LisseEvaluate(s, t, ex, ey)) return false;
    const double d = (ex - x) * (ex - x) + (ey - y) * (ey - y);
    if (!found || d < best) {  // a later sample wins only when strictly nearer
      best = d;
      u = t;
      px = ex;
      py = ey;
      found = true;
    }
  }
  return found;
}

// Uses the same step count and the same division as LisseNearestParameter, so that both compare
// identical samples.
LisseSampleCache::LisseSampleCache(const LisseSpline& s, int inputCount) : m_spline(s) {
  m_steps = 10L * (inputCount < 1 ? 1 : inputCount);
  m_x.resize(m_steps + 1);
  m_y.resize(m_steps + 1);
  m_ok = Refresh(0, m_steps);
}

bool LisseSampleCache::Refresh(long first, long last) {
  for (long i = first; i <= last; ++i)
    if (!LisseEvaluate(m_spline, static_cast<double>(i) / m_steps, m_x[i], m_y[i])) return false;
  return true;
}

// Call it after the control point has its new position. The knots must be unchanged, since samples
// outside the refreshed range are kept. Once an evaluation has failed, the cache stays unusable.
bool LisseSampleCache::ControlMoved(int index) {
  if (!m_ok) return false;
  const int p = m_spline.degree;
  if (index < 0 || index + p + 1 >= m_spline.KnotCount()) return m_ok = Refresh(0, m_steps);
  // Control point i acts on [knot_i, knot_i+p+1] only.
  const long first = static_cast<long>(std::floor(m_spline.knots[index] * m_steps));
  // Rounded outwards so that samples on the border are renewed. Example: 5 control points, 40
  // steps and index 0 give knots 0 to 0.5, so samples 0 to 20.
  const long last = static_cast<long>(std::ceil(m_spline.knots[index + p + 1] * m_steps));
  return m_ok = Refresh(std::max(0L, first), std::min(m_steps, last));
}

bool LisseSampleCache::Nearest(double x, double y, double& u, double& px, double& py) const {
  if (!m_ok) return false;
  long best = 0;
  double bestD = 0.0;
  for (long i = 0; i <= m_steps; ++i) {
    const double d = (m_x[i] - x) * (m_x[i] - x) + (m_y[i] - y) * (m_y[i] - y);
    if (i == 0 || d < bestD) {  // a later sample wins only when strictly nearer
      best = i;
      bestD = d;
    }
  }
  u = static_cast<double>(best) / m_steps;
  px = m_x[best];
  py = m_y[best];
  return true;
}

int LisseNearestControl(const LisseSpline& s, double u) {
  double x, y;
  if (!LisseEvaluate(s, u, x, y)) return 0;
  int best = 0;
  double bestD = 0.0;
  for (int i = 0; i < s.ControlCount(); ++i) {
    const double dx = s.controls[i].x - x, dy = s.controls[i].y - y;
    const double d = dx * dx + dy * dy;
    if (i == 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

// Compares points at equal fractions of [t0, t1] and of the chord, not perpendicular distances. A
// spline that is at 3 on a straight chord from 0 to 10 at half the parameter deviates by 2.
// Samples that cannot be evaluated are skipped, so 0 can also mean that none could.
double LisseChordDeviation(const LisseSpline& s, double t0, double t1, double x0, double y0, double x1, double y1) {
  double worst = 0.0;
  for (int i = 0; i <= 25; ++i) {
    const double m = 0.04 * i;
    double x, y;
    if (!LisseEvaluate(s, t0 + m * (t1 - t0), x, y)) continue;
    const double cx = x0 + m * (x1 - x0), cy = y0 + m * (y1 - y0);
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    if (d > worst) worst = d;
  }
  return std::sqrt(worst);
}

// Control points beyond the end of keep are dropped.
void LisseRemoveControls(LisseSpline& s, const std::vector<char>& keep) {
  std::vector<LissePoint> kept;
  std::vector<int> counts;
  kept.reserve(s.controls.size());
  for (size_t i = 0; i < s.controls.size(); ++i)
    if (i < keep.size() && keep[i]) {
      kept.push_back(s.controls[i]);
      counts.push_back(s.correctionCount[i]);
    }
  s.controls.swap(kept);
  s.correctionCount.swap(counts);
  const int n = s.ControlCount();
  if (n <= 3) {
    s.kind = n;
    for (int i = 0; i < n; ++i) s.points[i] = {s.controls[i].x, s.controls[i].y, 0.0};
    s.controls.clear();
    s.correctionCount.clear();
    s.knots.clear();
  } else {
    // The new knots are spaced evenly again, so a parameter found before the removal no longer
    // names the same spot on the curve.
    s.knots = LisseClampedKnots(n, s.degree);
  }
  s.changed = true;
}
