// Plane geometry of the 2D DXF import.
#include "dxf2dgeometry.h"

#include <algorithm>
#include <cmath>

namespace dxf2d {

// Works out the plane maps and rational splines from which curves are built. An Affine takes (x,
// y) to (a x + b y + e, c x + d y + f). Ellipse arcs go through such a map pole by pole, while fit
// points become cubics in the coordinates they arrive in. Clamping rewrites a spline in place on
// weighted poles, treating its end as the start of the reversed curve.
bool Affine::Similar(double& scale) const {
  const double sx = std::hypot(a, c), sy = std::hypot(b, d);
  scale = sx;
  if (!(sx > 0) || !(sy > 0)) return false;
  // Relative to the longer column, so the answer does not depend on the drawing's size: a = 2, d =
  // -2, b = c = 0 passes as mirrored, a = 2, d = 3 fails.
  const double tolerance = 1e-12 * std::max(sx, sy);
  const bool rotation = std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance;
  const bool mirrored = std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance;
  return rotation || mirrored;
}

// The result applies i first and o second, so i's offset also passes through o's linear part;
// swapping the arguments gives another map.
Affine Compose(const Affine& o, const Affine& i) {
  Affine r;
  r.a = o.a * i.a + o.b * i.c;
  r.b = o.a * i.b + o.b * i.d;
  r.c = o.c * i.a + o.d * i.c;
  r.d = o.c * i.b + o.d * i.d;
  r.e = o.a * i.e + o.b * i.f + o.e;
  r.f = o.c * i.e + o.d * i.f + o.f;
  return r;
}

Affine ObjectSystem(const double n[3], double elevation) {
  double nx = n[0], ny = n[1], nz = n[2];
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  Affine m;
  // The negated comparison also catches a NaN length; such a normal gets the default map, and the
  // elevation is ignored.
  if (!(length > 1e-12) || !std::isfinite(length)) return m;
  nx /= length;
  ny /= length;
  nz /= length;
  if (nx == 0 && ny == 0 && nz > 0) {
    m.e = 0;
    m.f = 0;
    return m;  // the world's own system
  }
  // The arbitrary axis rule: Ax = Wy x N near the poles, else Wz x N; Ay = N x Ax.
  double ax, ay, az;
  if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64) {
    ax = nz;  // (0, 1, 0) x N
    ay = 0;
    az = -nx;
  } else {
    ax = -ny;  // (0, 0, 1) x N
    ay = nx;
    az = 0;
  }
  const double al = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= al;
  ay /= al;
  az /= al;
  // Only the plan components of Ay are kept, but they need az. For N = (0, 0, -1), Ax is (-1, 0,
  // 0) and Ay is (0, 1, 0): x is mirrored, y is not.
  const double bx = ny * az - nz * ay, by = nz * ax - nx * az;
  m.a = ax;
  m.c = ay;
  m.b = bx;
  m.d = by;
  m.e = elevation * nx;
  m.f = elevation * ny;
  return m;
}

PlaneSpline EllipseSpline(P2 centre, P2 major, P2 minor, double t0, double t1, const Affine& m) {
  PlaneSpline s;
  s.degree = 2;
  const double sweep = t1 - t0;
  // Pieces span at most a quarter turn for sweeps up to a full one, keeping w well above zero. The
  // 1e-9 stops rounding from adding a piece: a sweep a hair over pi still gives 2.
  const int n = std::clamp(static_cast<int>(std::ceil(sweep / (M_PI / 2) - 1e-9)), 1, 4);
  const double step = sweep / n;
  auto at = [&](double t, double k) {
    const double c = std::cos(t) * k, si = std::sin(t) * k;
    return m(P2{centre.x + c * major.x + si * minor.x, centre.y + c * major.y + si * minor.y});
  };
  const double w = std::cos(step / 2);
  s.knots = {0, 0, 0};
  for (int k = 0; k < n; ++k) {
    const double a = t0 + k * step;
    if (k == 0) {
      s.poles.push_back(at(a, 1));
      s.weights.push_back(1);
    }
    // The middle pole is where the end tangents meet, 1 / w out from the centre: for a quarter
    // circle w is 0.7071 and the pole lies at 1.4142 radii.
    s.poles.push_back(at(a + step / 2, 1 / w));
    s.weights.push_back(w);
    s.poles.push_back(at(a + step, 1));
    s.weights.push_back(1);
    if (k + 1 < n) {
      s.knots.push_back(k + 1);
      s.knots.push_back(k + 1);
    }
  }
  s.knots.insert(s.knots.end(), {double(n), double(n), double(n)});
  return s;
}

PlaneSpline FitSpline(const std::vector<P2>& q, P2 startTangent, P2 endTangent) {
  PlaneSpline s;
  s.degree = 3;
  // Points repeated one after the other give no direction: they are taken once.
  std::vector<P2> p;
  for (const P2& v : q)
    if (p.empty() || std::hypot(v.x - p.back().x, v.y - p.back().y) > 0) p.push_back(v);
  const size_t n = p.size();
  // Fewer than two distinct points leave a spline without poles or knots, which the caller has to
  // expect.
  if (n < 2) return s;
  std::vector<double> h(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) h[i] = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
  std::vector<P2> d(n);
  // Leaves out untouched and returns false for a zero vector, which is how a missing end tangent
  // selects the estimates below.
  auto unit = [](P2 v, P2& out) {
    const double l = std::hypot(v.x, v.y);
    if (!(l > 0)) return false;
    out = {v.x / l, v.y / l};
    return true;
  };
  // The parameter is chord length, so derivatives have a length near 1 and unit end tangents fit
  // the same scale.
  for (size_t i = 1; i + 1 < n; ++i)
    d[i] = {(p[i + 1].x - p[i - 1].x) / (h[i - 1] + h[i]), (p[i + 1].y - p[i - 1].y) / (h[i - 1] + h[i])};
  if (!unit(startTangent, d[0])) {
    if (n == 2)
      d[0] = {(p[1].x - p[0].x) / h[0], (p[1].y - p[0].y) / h[0]};
    else
      d[0] = {2 * (p[1].x - p[0].x) / h[0] - d[1].x, 2 * (p[1].y - p[0].y) / h[0] - d[1].y};
  }
  if (!unit(endTangent, d[n - 1])) {
    // Two points without an end tangent reuse the start's, so d[0] must be settled first.
    if (n == 2)
      d[1] = d[0];
    else
      d[n - 1] = {2 * (p[n - 1].x - p[n - 2].x) / h[n - 2] - d[n - 2].x,
                  2 * (p[n - 1].y - p[n - 2].y) / h[n - 2] - d[n - 2].y};
  }
  double u = 0;
  s.knots = {0, 0, 0, 0};
  s.poles.push_back(p[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    const double k = h[i] / 3;
    s.poles.push_back({p[i].x + d[i].x * k, p[i].y + d[i].y * k});
    s.poles.push_back({p[i + 1].x - d[i + 1].x * k, p[i + 1].y - d[i + 1].y * k});
    s.poles.push_back(p[i + 1]);
    u += h[i];
    // Tripled inner knots make each fit point a pole on the curve, and the fourth copy clamps the
    // end: 3 points give 7 poles and 4 + 3 + 4 = 11 knots, which is 7 + 3 + 1.
    const int copies = i + 2 < n ? 3 : 4;
    for (int c = 0; c < copies; ++c) s.knots.push_back(u);
  }
  s.weights.assign(s.poles.size(), 1.0);
  return s;
}

namespace {

// A pole stored as (x w, y w, w), so that knot insertion can blend rational poles linearly.
struct H3 {
  double x, y, w;
};

// Inserts u once (Boehm), the poles homogeneous.
void InsertKnot(std::vector<H3>& poles, std::vector<double>& knots, int p, double u) {
  int k = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), u) - knots.begin()) - 1;
  k = std::min(k, static_cast<int>(poles.size()) - 1);
  std::vector<H3> q(poles.size() + 1);
  for (int i = 0; i < static_cast<int>(q.size()); ++i) {
    if (i <= k - p) {
      q[i] = poles[i];
    } else if (i > k) {
      q[i] = poles[i - 1];
    } else {
      // Only the p poles whose spans contain u are blended; those before are copied and those
      // after move up one place.
      const double span = knots[i + p] - knots[i];
      const double alpha = span > 0 ? (u - knots[i]) / span : 0;
      q[i] = {(1 - alpha) * poles[i - 1].x + alpha * poles[i].x, (1 - alpha) * poles[i - 1].y + alpha * poles[i].y,
              (1 - alpha) * poles[i - 1].w + alpha * poles[i].w};
    }
  }
  knots.insert(knots.begin() + k + 1, u);
  poles.swap(q);
}

// Clamps the start of the curve's range.
void ClampStart(std::vector<H3>& poles, std::vector<double>& knots, int p) {
  const double u = knots[p];
  if (knots[0] == u) return;
  // With p copies of u in the knots, a pole lies on the curve at the start of the range, and
  // whatever precedes it can be cut off.
  int s = static_cast<int>(std::count(knots.begin(), knots.end(), u));
  for (; s < p; ++s) InsertKnot(poles, knots, p, u);
  const int last = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), u) - knots.begin()) - 1;
  const int j = last - p + 1;  // knots j .. j + p - 1 are u, and knots[j - 1] < u
  // Knots and poles lose the same number, keeping their counts in step. For p = 2 and knots 0 1 2
  // 3 4 5, u is 2: one insertion gives 0 1 2 2 3 4 5, j is 2, and the result is 2 2 2 3 4 5.
  knots.erase(knots.begin(), knots.begin() + (j - 1));
  knots[0] = u;
  poles.erase(poles.begin(), poles.begin() + (j - 1));
}

void Reverse(std::vector<H3>& poles, std::vector<double>& knots) {
  std::reverse(poles.begin(), poles.end());
  std::reverse(knots.begin(), knots.end());
  // Negating makes the reversed knots ascend again; a second call restores the direction and the
  // values.
  for (double& k : knots) k = -k;
}

}  // namespace

bool ClampSpline(PlaneSpline& s) {
  const int p = s.degree;
  const size_t n = s.poles.size();
  if (p < 1 || n < static_cast<size_t>(p) + 1 || s.weights.size() != n || s.knots.size() != n + p + 1) return false;
  // Written as a negation so that a NaN knot is refused too.
  for (size_t i = 1; i < s.knots.size(); ++i)
    if (!(s.knots[i] >= s.knots[i - 1])) return false;
  if (!(s.knots[p] < s.knots[n])) return false;
  bool clamped = true;
  for (int i = 1; i <= p; ++i)
    clamped = clamped && s.knots[i] == s.knots[0] && s.knots[n + p - i] == s.knots[n + p];
  if (clamped) return true;
  std::vector<H3> poles(n);
  for (size_t i = 0; i < n; ++i) poles[i] = {s.poles[i].x * s.weights[i], s.poles[i].y * s.weights[i], s.weights[i]};
  ClampStart(poles, s.knots, p);
  Reverse(poles, s.knots);
  ClampStart(poles, s.knots, p);
  Reverse(poles, s.knots);
  s.poles.resize(poles.size());
  s.weights.resize(poles.size());
  for (size_t i = 0; i < poles.size(); ++i) {
    // By this point the knots and some poles are already rewritten, so s must not be used after
    // this false; the refusals above leave it unchanged.
    if (!(poles[i].w > 0)) return false;
    s.poles[i] = {poles[i].x / poles[i].w, poles[i].y / poles[i].w};
    s.weights[i] = poles[i].w;
  }
  return s.knots.size() == s.poles.size() + p + 1;
}

}  // namespace dxf2d
