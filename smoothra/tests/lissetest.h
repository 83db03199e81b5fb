// Shared fixtures of the smoothing tests: polylines in millimetres and metres.
#pragma once
#include "lissespline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lissetest {

// n points on a circle of radius r about (cx, cy), counter-clockwise from angle 0; closed adds
// the first point again at the end.
inline std::vector<LisseInputPoint> Circle(int n, double r, double cx = 0.0, double cy = 0.0, bool closed = true) {
  std::vector<LisseInputPoint> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 1.0});
  }
  if (closed) p.push_back(p.front());
  return p;
}

// n evenly spaced points from (x0, y0) to (x1, y1).
inline std::vector<LisseInputPoint> Line(int n, double x0, double y0, double x1, double y1) {
  std::vector<LisseInputPoint> p;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    p.push_back({x0 + t * (x1 - x0), y0 + t * (y1 - y0), 1.0});
  }
  return p;
}

inline LisseSpline Spline(const std::vector<LisseInputPoint>& p, int precision = 0) {
  LisseSpline s;
  LisseBuildSpline(p, precision, s);
  return s;
}

}  // namespace lissetest

namespace lissetest {

// An open L: n points from (0, 0) to (side, 0), then n - 1 more up to (side, side).
inline std::vector<LisseInputPoint> Corner(int n, double side) {
  std::vector<LisseInputPoint> p = Line(n, 0, 0, side, 0);
  const auto up = Line(n, side, 0, side, side);
  p.insert(p.end(), up.begin() + 1, up.end());
  return p;
}

}  // namespace lissetest
