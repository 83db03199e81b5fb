// Point tools of the image library.
#include "imagelib/bmppoints.h"

#include <cmath>
#include <cstdlib>

int IsNeighbour(const BmpIntPoint& a, const BmpIntPoint& b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 ? 1 : 0;
}

int Equals(const BmpIntPoint& a, const BmpIntPoint& b) { return a.x == b.x && a.y == b.y ? 1 : 0; }

double Distance(const BmpIntPoint& a, const BmpIntPoint& b) {
  const long long dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

namespace {
// Truncation toward zero, except that a value a rounding error away from a whole number is that
// number: cos(pi / 2) is 6e-17, not 0, and would turn a quarter turn's 3 into 2.9999999 and 2.
int Truncate(double v) {
  const double whole = std::round(v);
  return static_cast<int>(std::fabs(v - whole) < 1e-9 ? whole : v);
}
}  // namespace

BmpIntPoint RotatePoint(const BmpIntPoint& point, double angle, const BmpIntPoint& centre) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = point.x - centre.x, dy = point.y - centre.y;
  return {Truncate(centre.x + dx * c - dy * s), Truncate(centre.y + dx * s + dy * c)};
}

int IsClockwiseTurn(int x1, int y1, int x2, int y2, int x3, int y3) {
  const long long cross = static_cast<long long>(x2 - x1) * (y3 - y1) - static_cast<long long>(y2 - y1) * (x3 - x1);
  return cross < 1 ? 1 : 0;
}
