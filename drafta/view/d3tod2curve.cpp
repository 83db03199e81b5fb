// Drawing context, device side: adaptive flattening of rational Bezier pieces, uniform cubic
// B-splines, arcs, B-splines with knots, and the nearest curve parameter.
//
// Subdivision runs in homogeneous device coordinates (x w, y w, w): the projection is affine, so
// halving the projected poles is halving the world poles and projecting the halves, at a third of
// the cost and without projecting again at every level.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomclasses/bsplinec.h"
#include "view/d3tod2device.h"

namespace {
constexpr double kPi = std::numbers::pi;

// Squared distance from (px, py) to the segment (ax, ay)-(bx, by) whose squared length is len2.
inline double SquaredDistToChord(double px, double py, double ax, double ay, double bx, double by, double dx,
                                 double dy, double len2) {
  const double ex = px - ax, ey = py - ay;
  if (len2 == 0.0) return ex * ex + ey * ey;
  const double s = ex * dx + ey * dy;
  if (s <= 0.0) return ex * ex + ey * ey;
  if (s >= len2) {
    const double fx = px - bx, fy = py - by;
    return fx * fx + fy * fy;
  }
  const double c = ex * dy - ey * dx;
  return c * c / len2;
}
}  // namespace

// ---- flattening

void CDevicePipeline::FlattenBezier(int n, const CVect4D* poles) {
  if (n < 1 || !poles) return;
  // Quadratics (arcs) and cubics, nearly every piece drawn, run with their degree known to the
  // compiler and their scratch on the stack; other degrees use the context's scratch buffer.
  if (n == 2) {
    double scratch[ScratchSize(2)];
    FlattenPiece<2>(2, poles, scratch);
  } else if (n == 3) {
    double scratch[ScratchSize(3)];
    FlattenPiece<3>(3, poles, scratch);
  } else {
    const size_t need = ScratchSize(n);
    if (m_scratch.size() < need) m_scratch.resize(need);
    FlattenPiece<0>(n, poles, m_scratch.data());
  }
}

template <int kDegree>
void CDevicePipeline::FlattenPiece(int degree, const CVect4D* poles, double* scratch) {
  const int n = kDegree > 0 ? kDegree : degree;
  const size_t np = static_cast<size_t>(n) + 1;
  const size_t stride = 3 * np;
  // Slots of the explicit stack (each split goes one level deeper and adds one slot), then the
  // cartesian points of the piece under test.
  double* const stack = scratch;
  double* const px = stack + stride * (kMaxDepth + 2);
  double* const py = px + np;

  for (size_t i = 0; i < np; ++i) {
    double* h = stack + 3 * i;
    ProjectHomogeneous(poles[i], h[0], h[1]);
    h[2] = poles[i].w;
  }
  const double L = m_left, T = m_top, R = m_right, B = m_bottom;
  int depth[kMaxDepth + 2];
  depth[0] = 0;
  int top = 0;
  while (top >= 0) {
    double* q = stack + stride * top;
    bool finite = true;
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
    for (size_t i = 0; i < np; ++i) {
      const double w = q[3 * i + 2];
      if (w == 1.0) {
        px[i] = q[3 * i];
        py[i] = q[3 * i + 1];
      } else {
        px[i] = q[3 * i] / w;
        py[i] = q[3 * i + 1] / w;
      }
      // A value that is not finite would survive every halving: such a piece is one edge.
      if (!std::isfinite(px[i]) || !std::isfinite(py[i])) finite = false;
      if (i == 0) {
        minx = maxx = px[0];
        miny = maxy = py[0];
      } else {
        minx = std::min(minx, px[i]);
        maxx = std::max(maxx, px[i]);
        miny = std::min(miny, py[i]);
        maxy = std::max(maxy, py[i]);
      }
    }
    bool flat = !finite || depth[top] >= kMaxDepth;
    // Outside the clip rectangle (grown by a pixel): the hull holds the curve and the chord, so
    // one edge leaves the clipper in the same state.
    if (!flat) flat = maxx + 1.0 < L || minx - 1.0 > R || maxy + 1.0 < T || miny - 1.0 > B;
    if (!flat) {
      const double dx = px[n] - px[0], dy = py[n] - py[0];
      const double len2 = dx * dx + dy * dy;
      flat = true;
      for (int j = 1; j < n; ++j) {
        // Within a pixel of the chord segment: the hull, and the curve in it, stays within a pixel
        // of the edge drawn. A chord shorter than a pixel is no exception: a loop is drawn.
        if (!(SquaredDistToChord(px[j], py[j], px[0], py[0], px[n], py[n], dx, dy, len2) < 1.0)) {
          flat = false;
          break;
        }
      }
    }
    if (flat) {
      ClipLineTo(px[n], py[n]);
      --top;
      continue;
    }
    // de Casteljau at one half: the slot keeps the right half, the next slot takes the left half,
    // which is flattened first.
    double* left = q + stride;
    left[0] = q[0];
    left[1] = q[1];
    left[2] = q[2];
    for (int k = 1; k <= n; ++k) {
      for (int i = 0; i <= n - k; ++i) {
        double* a = q + 3 * i;
        a[0] = 0.5 * a[0] + 0.5 * a[3];
        a[1] = 0.5 * a[1] + 0.5 * a[4];
        a[2] = 0.5 * a[2] + 0.5 * a[5];
      }
      left[3 * k] = q[0];
      left[3 * k + 1] = q[1];
      left[3 * k + 2] = q[2];
    }
    const int d = depth[top] + 1;
    depth[top] = d;
    depth[++top] = d;
  }
}

void UniformCubicPiece(const CVect4D& first, const CVect4D* further, int m, int i, CVect4D out[4]) {
  auto P = [&](int j) -> const CVect4D& { return j == 0 ? first : further[j - 1]; };
  const int K = 3 * m;
  // Bezier points of the whole spline (3m + 1 of them): the inner points of each piece come from
  // the control points around them, the joins are the middles of their two neighbours.
  auto side = [&](int j) -> CVect4D {
    if (j == 0) return P(0);
    if (j == K) return P(m + 2);
    if (j % 3 == 1) {
      const int s = (j - 1) / 3;
      if (s == 0) return P(1);
      if (s == m - 1) return (P(m) + P(m + 1)) / 2.0;
      return (P(s + 1) * 2.0 + P(s + 2)) / 3.0;
    }
    const int s = (j + 1) / 3;
    if (s == 1) return (P(1) + P(2)) / 2.0;
    if (s == m) return P(m + 1);
    return (P(s) + P(s + 1) * 2.0) / 3.0;
  };
  auto join = [&](int j) -> CVect4D {
    if (j == 0) return P(0);
    if (j == K) return P(m + 2);
    return (side(j - 1) + side(j + 1)) / 2.0;
  };
  out[0] = join(3 * i);
  out[1] = side(3 * i + 1);
  out[2] = side(3 * i + 2);
  out[3] = join(3 * i + 3);
}

void CDevicePipeline::BezierTo(const CVect4D* p, int count) {
  if (!p || count < 2) return;
  if (count == 2) {
    LineTo(p[1].GetPoint3D());
    return;
  }
  if (count <= 4) {
    FlattenBezier(count - 1, p);
    return;
  }
  const int m = count - 3;
  CVect4D piece[4];
  for (int i = 0; i < m; ++i) {
    UniformCubicPiece(p[0], p + 1, m, i, piece);
    FlattenBezier(3, piece);
  }
}

// ---- arcs

int ArcPieces(const CVect3D& s, const CVect3D& e, const CVect3D& c, bool ccw, CVect4D poles[7]) {
  const double r = std::hypot(e.x - c.x, e.y - c.y);
  auto angle = [&](const CVect3D& p) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    return dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy, dx);
  };
  double as, sweep;
  int n;
  if (s == e) {
    as = angle(e);
    sweep = ccw ? 2.0 * kPi : -2.0 * kPi;
    n = 3;
  } else {
    as = angle(s);
    double ae = angle(e);
    // atan2 lies in [-pi, pi]: one turn at most brings one angle past the other.
    if (ccw) {
      if (ae < as) ae += 2.0 * kPi;
    } else {
      if (as < ae) as += 2.0 * kPi;
    }
    sweep = ae - as;
    const double a = std::fabs(sweep);
    n = a < 2.0 * kPi / 3.0 ? 1 : (a >= 4.0 * kPi / 3.0 ? 3 : 2);
  }
  const double w = std::cos(std::fabs(sweep) / (2.0 * n));
  const double rm = r / w;
  const double dz = e.z - s.z;
  poles[0] = CVect4D(s);
  for (int k = 1; k <= n; ++k) {
    const double fm = (2.0 * k - 1.0) / (2.0 * n), am = as + sweep * fm;
    const double zm = s.z + dz * fm;
    poles[2 * k - 1] = CVect4D((c.x + rm * std::cos(am)) * w, (c.y + rm * std::sin(am)) * w, zm * w, w);
    if (k < n) {
      const double fe = static_cast<double>(k) / n, ae = as + sweep * fe;
      poles[2 * k] = CVect4D(c.x + r * std::cos(ae), c.y + r * std::sin(ae), s.z + dz * fe, 1.0);
    } else {
      poles[2 * k] = CVect4D(e);
    }
  }
  return n;
}

void CDevicePipeline::Arc(const CVect3D& s, const CVect3D& e, const CVect3D& c, bool ccw) {
  CVect4D poles[7];
  const int n = ArcPieces(s, e, c, ccw, poles);
  for (int k = 0; k < n; ++k) FlattenBezier(2, poles + 2 * k);
}

// ---- B-spline with knots

void CDevicePipeline::BSplineTo(int p, int n, const double* knots, const CVect4D* poles) {
  if (p < 1 || n < p + 1 || !knots || !poles) return;
  const int nk = n + p + 1;
  for (int i = 0; i < nk; ++i) {
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return;
  }
  const int s = DecomposeBezier(p, n, poles, knots, nullptr, nullptr);
  if (s < 1) return;
  const size_t np = static_cast<size_t>(s + 2) * (p + 1);
  if (m_splinePoles.size() < np) m_splinePoles.resize(np);
  const size_t nkn = static_cast<size_t>(s + 3) * (p + 1);
  if (m_splineKnots.size() < nkn) m_splineKnots.resize(nkn);
  DecomposeBezier(p, n, poles, knots, m_splinePoles.data(), m_splineKnots.data());
  for (int i = 0; i < s; ++i) {
    const CVect4D* seg = m_splinePoles.data() + static_cast<size_t>(i) * (p + 1);
    LineTo(seg[0].GetPoint3D());
    FlattenBezier(p, seg);
  }
}

// ---- nearest curve parameter

struct CDevicePipeline::NearestState {
  double qx, qy;
  double best;
  double t;
};

namespace {
struct HPoint {
  double x, y, w;
};

// Segment search of one candidate: the nearest point of the segment a-b, with parameters t0 at
// a and t0 + dt at b; it replaces the best one only when strictly nearer.
inline void SegmentCandidate(double ax, double ay, double bx, double by, double qx, double qy, double t0, double dt,
                             double& best, double& t) {
  const double ux = bx - ax, uy = by - ay, len2 = ux * ux + uy * uy;
  const double vx = qx - ax, vy = qy - ay;
  const double f = (vx * ux + vy * uy) / len2;
  double d, tc;
  if (!(f >= 0.0)) {  // before the start, or a zero-length segment
    d = vx * vx + vy * vy;
    tc = t0;
  } else if (f > 1.0) {
    const double wx = qx - bx, wy = qy - by;
    d = wx * wx + wy * wy;
    tc = t0 + dt;
  } else {
    const double c = vx * uy - vy * ux;
    d = c * c / len2;
    tc = t0 + f * dt;
  }
  if (d < best) {
    best = d;
    t = tc;
  }
}
}  // namespace

void CDevicePipeline::NearestCubic(NearestState& st, const CVect4D* cubic, double t0, double dt) const {
  struct Piece {
    HPoint h[4];
    double t0, dt;
    int depth;
  };
  Piece stack[kMaxDepth + 2];
  int top = 0;
  for (int i = 0; i < 4; ++i) {
    HPoint& h = stack[0].h[i];
    ProjectHomogeneous(cubic[i], h.x, h.y);
    h.w = cubic[i].w;
  }
  stack[0].t0 = t0;
  stack[0].dt = dt;
  stack[0].depth = 0;
  while (top >= 0) {
    Piece& pc = stack[top];
    double x[4], y[4];
    bool finite = true;
    for (int i = 0; i < 4; ++i) {
      x[i] = pc.h[i].x / pc.h[i].w;
      y[i] = pc.h[i].y / pc.h[i].w;
      if (!std::isfinite(x[i]) || !std::isfinite(y[i])) finite = false;
    }
    const double minx = std::min(std::min(x[0], x[1]), std::min(x[2], x[3]));
    const double maxx = std::max(std::max(x[0], x[1]), std::max(x[2], x[3]));
    const double miny = std::min(std::min(y[0], y[1]), std::min(y[2], y[3]));
    const double maxy = std::max(std::max(y[0], y[1]), std::max(y[2], y[3]));
    if (finite) {
      // A piece whose pole box lies farther than the best candidate cannot give a nearer one
      // (its leaf segments lie in the box): skipping it leaves the result unchanged.
      const double ex = std::max(std::max(minx - st.qx, st.qx - maxx), 0.0);
      const double ey = std::max(std::max(miny - st.qy, st.qy - maxy), 0.0);
      if (ex * ex + ey * ey > st.best) {
        --top;
        continue;
      }
    }
    if (!finite || pc.depth >= kMaxDepth || (maxx - minx <= 1.0 && maxy - miny <= 1.0)) {
      SegmentCandidate(x[0], y[0], x[3], y[3], st.qx, st.qy, pc.t0, pc.dt, st.best, st.t);
      --top;
      continue;
    }
    // Split at one half: the slot keeps the right half, the next one takes the left half.
    Piece& lf = stack[top + 1];
    HPoint* h = pc.h;
    auto mid = [](const HPoint& a, const HPoint& b) {
      return HPoint{0.5 * a.x + 0.5 * b.x, 0.5 * a.y + 0.5 * b.y, 0.5 * a.w + 0.5 * b.w};
    };
    const HPoint p01 = mid(h[0], h[1]), p12 = mid(h[1], h[2]), p23 = mid(h[2], h[3]);
    const HPoint p012 = mid(p01, p12), p123 = mid(p12, p23), m = mid(p012, p123);
    lf.h[0] = h[0];
    lf.h[1] = p01;
    lf.h[2] = p012;
    lf.h[3] = m;
    h[0] = m;
    h[1] = p123;
    h[2] = p23;
    const double half = pc.dt / 2.0;
    lf.t0 = pc.t0;
    lf.dt = half;
    pc.t0 += half;
    pc.dt = half;
    lf.depth = pc.depth = pc.depth + 1;
    ++top;
  }
}

double CDevicePipeline::NearestCurveParameter(const CVect4D& first, const CVect4D* further, int kind, double qx,
                                              double qy) const {
  NearestState st{qx, qy, 1e100, 0.0};
  if (kind < 1 || !further) return 0.0;
  if (kind == 1) {
    double ax, ay, bx, by;
    Project(first.GetPoint3D(), ax, ay);
    Project(further[0].GetPoint3D(), bx, by);
    if (std::isfinite(ax + ay + bx + by)) SegmentCandidate(ax, ay, bx, by, qx, qy, 0.0, 1.0, st.best, st.t);
    return st.t;
  }
  CVect4D cubic[4];
  if (kind == 2) {
    // Raised to a cubic with the same parameter.
    cubic[0] = first;
    cubic[1] = first + (further[0] - first) * (2.0 / 3.0);
    cubic[2] = further[0] + (further[1] - further[0]) * (1.0 / 3.0);
    cubic[3] = further[1];
    NearestCubic(st, cubic, 0.0, 1.0);
  } else if (kind == 3) {
    cubic[0] = first;
    cubic[1] = further[0];
    cubic[2] = further[1];
    cubic[3] = further[2];
    NearestCubic(st, cubic, 0.0, 1.0);
  } else {
    const int m = kind - 2;
    for (int i = 0; i < m; ++i) {
      UniformCubicPiece(first, further, m, i, cubic);
      NearestCubic(st, cubic, static_cast<double>(i) / m, 1.0 / m);
    }
  }
  return st.t;
}
