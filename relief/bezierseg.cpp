#include "relief/bezierseg.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geomclasses/bezierc.h"

namespace {

// Flatness tolerance of a cubic piece while measuring: its inner poles within this of its chord.
constexpr double kMeasureTolerance = 1e-6;
// Below 2^-48 of a span a piece counts as flat whatever its poles say: poles that are not
// finite numbers would otherwise be halved for ever.
constexpr int kMaxHalvings = 48;

using Pole = double[4];

inline void Load(const CVect4D& p, double* q) {
  q[0] = p.x;
  q[1] = p.y;
  q[2] = p.z;
  q[3] = p.w;
}

inline void Mid(const double* a, const double* b, double* m) {
  for (int c = 0; c < 4; ++c) m[c] = (a[c] + b[c]) / 2.0;
}

inline double Distance(const double* p, const double* q) {
  const double dx = q[0] / q[3] - p[0] / p[3];
  const double dy = q[1] / q[3] - p[1] / p[3];
  const double dz = q[2] / q[3] - p[2] / p[3];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Line step of the walk over the chord p-q: a running length, b start parameter, w parameter
// width, c target. A target below the running length stops at the piece's start.
double LineStep(const double* p, const double* q, double a, double b, double w, double c, double& r) {
  const double L = Distance(p, q);
  if (a + L > c) {
    const double f = c > a ? (c - a) / L : 0.0;
    r = b + w * f;
    return c;
  }
  r = b + w;
  return a + L;
}

// The flatness tolerance of a piece: the measuring tolerance, or a billionth of the piece's extent
// when that is larger. The two agree for anything smaller than a kilometre; the floor keeps the
// number of halvings bounded (about the square root of 1e9) for the absurd coordinates a damaged
// file can hold, which would otherwise take minutes to measure.
double PieceTolerance(const Pole* bz) {
  double extent = 0.0;
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) extent = std::max(extent, std::fabs(bz[i][c] / bz[i][3]));
  return std::max(kMeasureTolerance, extent * 1e-9);
}

// The halving walk over one cubic piece, from running length a and parameter b over the
// parameter width w: each flat piece goes to step(p, q, a, b, w), which answers the running length
// it reaches; the walk ends once that reaches c.
template <class Step>
double CubicWalk(const Pole* bz, double a, double b, double w, double c, int depth, double tol, Step& step) {
  if (depth >= kMaxHalvings || BezierPolesFlat(bz, 3, tol)) return step(bz[0], bz[3], a, b, w);
  Pole left[4], right[4];
  Pole m12;
  std::copy(bz[0], bz[0] + 4, left[0]);
  Mid(bz[0], bz[1], left[1]);
  Mid(bz[1], bz[2], m12);
  Mid(bz[2], bz[3], right[2]);
  Mid(left[1], m12, left[2]);
  Mid(m12, right[2], right[1]);
  Mid(left[2], right[1], left[3]);
  std::copy(left[3], left[3] + 4, right[0]);
  std::copy(bz[3], bz[3] + 4, right[3]);
  const double half = w / 2.0;
  const double reached = CubicWalk(left, a, b, half, c, depth + 1, tol, step);
  if (reached >= c) return reached;
  return CubicWalk(right, reached, b + half, half, c, depth + 1, tol, step);
}

// The measuring walk of a whole run, span after span, from running length a and run parameter b,
// until the running length reaches c.
template <class Step>
double RunWalk(const CBezierSeg& seg, double a, double b, double c, Step& step) {
  const int n = seg.GetCount();
  const CVect4D* points = seg.GetPoints();
  if (n < 2 || !points) return a;
  Pole p[4];
  if (n == 2) {
    Load(points[0], p[0]);
    Load(points[1], p[1]);
    return step(p[0], p[1], a, b, 1.0);
  }
  CVect4D bz[4];
  if (n <= 4) {
    seg.GetSpanBezier(0, bz);
    for (int i = 0; i < 4; ++i) Load(bz[i], p[i]);
    return CubicWalk(p, a, b, 1.0, c, 0, PieceTolerance(p), step);
  }
  const int s = n - 3;
  for (int k = 0; k < s; ++k) {
    seg.GetSpanBezier(k, bz);
    for (int i = 0; i < 4; ++i) Load(bz[i], p[i]);
    a = CubicWalk(p, a, static_cast<double>(k) / s + b, 1.0 / s, c, 0, PieceTolerance(p), step);
    if (a >= c) break;
  }
  return a;
}

// Bernstein combination of a cubic and its derivative at u, on all four components.
void Cubic(const CVect4D* bz, double u, CVect4D* point, CVect4D* derivative) {
  const double v = 1.0 - u;
  if (point) {
    const double c0 = v * v * v, c1 = 3.0 * u * v * v, c2 = 3.0 * u * u * v, c3 = u * u * u;
    point->x = c0 * bz[0].x + c1 * bz[1].x + c2 * bz[2].x + c3 * bz[3].x;
    point->y = c0 * bz[0].y + c1 * bz[1].y + c2 * bz[2].y + c3 * bz[3].y;
    point->z = c0 * bz[0].z + c1 * bz[1].z + c2 * bz[2].z + c3 * bz[3].z;
    point->w = c0 * bz[0].w + c1 * bz[1].w + c2 * bz[2].w + c3 * bz[3].w;
  }
  if (derivative) {
    const double d0 = 3.0 * v * v, d1 = 6.0 * u * v, d2 = 3.0 * u * u;
    derivative->x = d0 * (bz[1].x - bz[0].x) + d1 * (bz[2].x - bz[1].x) + d2 * (bz[3].x - bz[2].x);
    derivative->y = d0 * (bz[1].y - bz[0].y) + d1 * (bz[2].y - bz[1].y) + d2 * (bz[3].y - bz[2].y);
    derivative->z = d0 * (bz[1].z - bz[0].z) + d1 * (bz[2].z - bz[1].z) + d2 * (bz[3].z - bz[2].z);
    derivative->w = d0 * (bz[1].w - bz[0].w) + d1 * (bz[2].w - bz[1].w) + d2 * (bz[3].w - bz[2].w);
  }
}

CVect3D Mean4(const CVect4D* bz) {
  return (bz[0].GetPoint3D() + bz[1].GetPoint3D() + bz[2].GetPoint3D() + bz[3].GetPoint3D()) / 4.0;
}

}  // namespace

int CBezierSeg::GetSpanCount() const {
  if (m_count >= 4) return m_count - 3;
  return m_count >= 1 ? 1 : 0;
}

void CBezierSeg::Locate(double t, int& k, double& u) const {
  const int s = m_count - 3;
  const double st = s * t;
  const double f = std::floor(st);
  k = f >= s ? s - 1 : (f < 0.0 ? 0 : static_cast<int>(f));  // NaN falls to span 0
  u = st - k;
}

void CBezierSeg::GetSpanBezier(int k, CVect4D out[4]) const {
  const CVect4D* P = m_points;
  const int n = m_count;
  if (n <= 0 || !P) {
    for (int i = 0; i < 4; ++i) out[i] = CVect4D();
    return;
  }
  if (n == 1) {
    for (int i = 0; i < 4; ++i) out[i] = P[0];
    return;
  }
  if (n == 2) {
    out[0] = P[0];
    out[1] = (P[0] * 2.0 + P[1]) / 3.0;
    out[2] = (P[0] + P[1] * 2.0) / 3.0;
    out[3] = P[1];
    return;
  }
  if (n == 3) {
    out[0] = P[0];
    out[1] = P[0] + (P[1] - P[0]) * (2.0 / 3.0);
    out[2] = P[1] + (P[2] - P[1]) * (1.0 / 3.0);
    out[3] = P[2];
    return;
  }
  if (n == 4) {
    for (int i = 0; i < 4; ++i) out[i] = P[i];
    return;
  }
  const int s = n - 3;
  if (k < 0) k = 0;
  if (k > s - 1) k = s - 1;
  if (k == 0) {
    out[0] = P[0];
    out[1] = P[1];
    out[2] = (P[1] + P[2]) / 2.0;
    const CVect4D c = s == 2 ? (P[2] + P[3]) / 2.0 : (P[2] * 2.0 + P[3]) / 3.0;
    out[3] = (out[2] + c) / 2.0;
  } else if (k == s - 1) {
    out[1] = (P[n - 3] + P[n - 2]) / 2.0;
    out[2] = P[n - 2];
    out[3] = P[n - 1];
    const CVect4D c = s == 2 ? (P[1] + P[2]) / 2.0 : (P[n - 4] + P[n - 3] * 2.0) / 3.0;
    out[0] = (c + out[1]) / 2.0;
  } else {
    out[1] = (P[k + 1] * 2.0 + P[k + 2]) / 3.0;
    out[2] = (P[k + 1] + P[k + 2] * 2.0) / 3.0;
    const CVect4D e = k == 1 ? (P[1] + P[2]) / 2.0 : (P[k] + P[k + 1] * 2.0) / 3.0;
    out[0] = (e + out[1]) / 2.0;
    const CVect4D f = k == s - 2 ? (P[n - 3] + P[n - 2]) / 2.0 : (P[k + 2] * 2.0 + P[k + 3]) / 3.0;
    out[3] = (out[2] + f) / 2.0;
  }
}

void CBezierSeg::PointAt(double t, CVect4D& out) const {
  CVect4D tip;
  TangentAt(t, out, tip);
}

void CBezierSeg::TangentAt(double t, CVect4D& point, CVect4D& tip) const {
  const CVect4D* P = m_points;
  const int n = m_count;
  if (n <= 0 || !P) {
    point = CVect4D();
    tip = point;
    return;
  }
  if (n == 1) {
    point = P[0];
    tip = P[0];
    return;
  }
  if (n == 2) {
    point = P[0] * (1.0 - t) + P[1] * t;
    tip = point + (P[1] - P[0]);
    return;
  }
  if (n == 3) {
    const double v = 1.0 - t;
    point = P[0] * (v * v) + P[1] * (2.0 * t * v) + P[2] * (t * t);
    tip = point + ((P[1] - P[0]) * v + (P[2] - P[1]) * t) * 2.0;
    return;
  }
  CVect4D bz[4];
  double u = t;
  int k = 0;
  if (n == 4) {
    Cubic(P, u, &point, &tip);
  } else {
    Locate(t, k, u);
    GetSpanBezier(k, bz);
    Cubic(bz, u, &point, &tip);
  }
  tip += point;
}

void CBezierSeg::NormalAt(double t, CVect4D& point, CVect4D& tip) const {
  CVect4D q;
  TangentAt(t, point, q);
  const CVect3D p3 = point.GetPoint3D();
  const CVect3D q3 = q.GetPoint3D();
  tip = CVect4D(p3.x - (q3.y - p3.y), p3.y + (q3.x - p3.x), p3.z, 1.0);
}

double CBezierSeg::Measure(double startLength, double startParam, double target, double& param) const {
  // The shared curve tolerance is left at the measuring value, as every measuring call of the
  // contour code leaves it; the flatness test itself takes the value explicitly.
  SetCurveTolerance(kMeasureTolerance);
  param = startParam;
  auto step = [&](const double* p, const double* q, double a, double b, double w) {
    return LineStep(p, q, a, b, w, target, param);
  };
  return RunWalk(*this, startLength, startParam, target, step);
}

double CBezierSeg::Flatten(double startLength, double startParam, FlatPiece piece, void* user) const {
  SetCurveTolerance(kMeasureTolerance);
  auto step = [&](const double* p, const double* q, double a, double b, double w) {
    const double length = Distance(p, q);
    piece(user, a, length, b, w);
    return a + length;
  };
  return RunWalk(*this, startLength, startParam, std::numeric_limits<double>::infinity(), step);
}

void CBezierSeg::CentreAndLength(CVect3D& centre, double& length) const {
  SetCurveTolerance(kMeasureTolerance);
  centre = CVect3D();
  length = 0.0;
  const int n = m_count;
  if (n < 1 || !m_points) return;
  double param;
  if (n == 1) {
    centre = m_points[0].GetPoint3D();
    return;
  }
  if (n == 2) {
    centre = (m_points[0].GetPoint3D() + m_points[1].GetPoint3D()) / 2.0;
    length = Measure(0.0, 0.0, 1e101, param);
    return;
  }
  if (n == 3) {
    centre = (m_points[0].GetPoint3D() + m_points[1].GetPoint3D() + m_points[2].GetPoint3D()) / 3.0;
    length = Measure(0.0, 0.0, 1e101, param);
    return;
  }
  const int s = n - 3;
  CVect4D bz[4];
  Pole p[4];
  auto step = [&param](const double* a0, const double* a1, double a, double b, double w) {
    return LineStep(a0, a1, a, b, w, 1e101, param);
  };
  for (int k = 0; k < s; ++k) {
    GetSpanBezier(k, bz);
    for (int i = 0; i < 4; ++i) Load(bz[i], p[i]);
    const double L = CubicWalk(p, 0.0, 0.0, 1.0, 1e101, 0, PieceTolerance(p), step);
    centre = centre + Mean4(bz) * L;
    length += L;
  }
  if (length != 0.0) centre = centre / length;
}
