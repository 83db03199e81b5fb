// Distance from a point to the nearest segment of closed polygons: the local half-width that the
// V-carving and medial-axis tests measure depths against.
#pragma once
#include <cmath>
#include <utility>
#include <vector>

namespace vcarvetest {

typedef std::vector<std::pair<double, double>> Pts;

inline double Clearance(const std::vector<Pts>& polygons, double x, double y) {
  double best = 1e300;
  for (const Pts& p : polygons)
    for (size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
      double t = l2 > 0 ? ((x - a.first) * dx + (y - a.second) * dy) / l2 : 0;
      t = std::fmax(0.0, std::fmin(1.0, t));
      best = std::fmin(best, std::hypot(x - a.first - t * dx, y - a.second - t * dy));
    }
  return best;
}

}  // namespace vcarvetest
