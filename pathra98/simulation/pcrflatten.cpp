// Arc pieces and adaptive flattening of rational Bezier pieces to one device pixel.
#include "simulation/pcrflatten.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPcrTwoPi = 6.283185307179586;
constexpr double kPcrOnePieceBelow = 2.0943951023931953;   // 120 degrees
constexpr double kPcrTwoPiecesBelow = 4.1887902047863905;  // 240 degrees
// Halvings of one piece at most: a pixel-flat piece of any on-screen size is reached long before;
// the bound only keeps a projection that misbehaves from recursing without end.
constexpr int kPcrMaxHalvings = 40;
// Device coordinates are kept inside this range before they become integers.
constexpr double kPcrDeviceLimit = 1e9;

long long PcrWholePixel(double v) { return static_cast<long long>(std::clamp(v, -kPcrDeviceLimit, kPcrDeviceLimit)); }

void PcrFinishPiece(PcrFlattenTarget& target, const PcrHPoint& end, double dx, double dy) {
  target.PieceEnd(end.x / end.w, end.y / end.w, end.z / end.w, dx, dy);
}

void PcrFlattenPiece(PcrFlattenTarget& target, int degree, const PcrHPoint* q, int halvings) {
  double px[4], py[4];
  for (int i = 0; i <= degree; ++i) target.Project(q[i].x / q[i].w, q[i].y / q[i].w, q[i].z / q[i].w, px[i], py[i]);
  const double xn = px[degree], yn = py[degree];
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(px[i]) || !std::isfinite(py[i])) return PcrFinishPiece(target, q[degree], xn, yn);

  // The control polygon's box in whole pixels, from the first pole clamped into the view.
  const long long viewRight = static_cast<long long>(target.left) + target.width;
  const long long viewBottom = static_cast<long long>(target.top) + target.height;
  long long bx0 = std::clamp(PcrWholePixel(px[0]), static_cast<long long>(target.left), viewRight);
  long long by0 = std::clamp(PcrWholePixel(py[0]), static_cast<long long>(target.top), viewBottom);
  long long bx1 = bx0, by1 = by0;
  for (int i = 1; i <= degree; ++i) {
    const long long x = PcrWholePixel(px[i]), y = PcrWholePixel(py[i]);
    bx0 = std::min(bx0, x), bx1 = std::max(bx1, x);
    by0 = std::min(by0, y), by1 = std::max(by1, y);
  }
  if (std::max(bx0, static_cast<long long>(target.left)) >= std::min(bx1, viewRight) ||
      std::max(by0, static_cast<long long>(target.top)) >= std::min(by1, viewBottom))
    return PcrFinishPiece(target, q[degree], xn, yn);

  const double dx = px[0] - xn, dy = py[0] - yn;
  const double chord2 = dx * dx + dy * dy;
  if (chord2 < 1.0) return PcrFinishPiece(target, q[degree], xn, yn);
  double flat = 0.0;
  for (int i = 1; i < degree; ++i) {
    const double cross = (py[i] - py[0]) * dx - (px[i] - px[0]) * dy;
    flat = std::max(flat, cross * cross / chord2);
  }
  if (flat < 1.0 || halvings >= kPcrMaxHalvings) return PcrFinishPiece(target, q[degree], xn, yn);

  // De Casteljau at t = 1/2 on the homogeneous coordinates.
  PcrHPoint left[4], right[4], work[4];
  std::copy(q, q + degree + 1, work);
  for (int level = 0; level <= degree; ++level) {
    left[level] = work[0];
    right[degree - level] = work[degree - level];
    for (int i = 0; i < degree - level; ++i) {
      work[i].x = (work[i].x + work[i + 1].x) / 2.0;
      work[i].y = (work[i].y + work[i + 1].y) / 2.0;
      work[i].z = (work[i].z + work[i + 1].z) / 2.0;
      work[i].w = (work[i].w + work[i + 1].w) / 2.0;
    }
  }
  PcrFlattenPiece(target, degree, left, halvings + 1);
  PcrFlattenPiece(target, degree, right, halvings + 1);
}

}  // namespace

double PcrArcSweep(double a0, double a1, int direction) {
  if (direction == -1) {
    while (a0 < a1) a0 += kPcrTwoPi;
  } else {
    while (a1 < a0) a1 += kPcrTwoPi;
  }
  return a1 - a0;
}

int PcrArcPieceCount(double sweep) {
  const double a = std::fabs(sweep);
  if (a < kPcrOnePieceBelow) return 1;
  if (a < kPcrTwoPiecesBelow) return 2;
  return 3;
}

void PcrFlattenArc(PcrFlattenTarget& target, double sx, double sy, double ex, double ey, double ez, double cx,
                   double cy, int direction) {
  const double radius = std::hypot(ex - cx, ey - cy);
  const double a0 = (sx - cx == 0.0 && sy - cy == 0.0) ? 0.0 : std::atan2(sy - cy, sx - cx);
  const double a1 = (ex - cx == 0.0 && ey - cy == 0.0) ? 0.0 : std::atan2(ey - cy, ex - cx);
  const double sweep = PcrArcSweep(a0, a1, direction);
  // The sweep starts from a0 as it is, whatever turn was added to it: cos and sin do not care.
  const int n = PcrArcPieceCount(sweep);
  const double w = std::cos(std::fabs(sweep) / (2.0 * n));
  const double middle = radius / w;
  PcrHPoint piece[3];
  piece[0] = PcrHPoint{sx, sy, ez, 1.0};
  for (int i = 1; i <= n; ++i) {
    const double m = a0 + sweep * (2.0 * i - 1.0) / (2.0 * n);
    piece[1] = PcrHPoint{(middle * std::cos(m) + cx) * w, (middle * std::sin(m) + cy) * w, ez * w, w};
    if (i == n) {
      piece[2] = PcrHPoint{ex, ey, ez, 1.0};
    } else {
      const double a = a0 + sweep * i / n;
      piece[2] = PcrHPoint{radius * std::cos(a) + cx, radius * std::sin(a) + cy, ez, 1.0};
    }
    PcrFlattenPiece(target, 2, piece, 0);
    piece[0] = piece[2];
  }
}

void PcrFlattenBezier(PcrFlattenTarget& target, int degree, const PcrHPoint* poles) {
  if (degree < 1 || degree > 3 || !poles) return;
  PcrFlattenPiece(target, degree, poles, 0);
}
