// Reference evaluation of rational B-splines straight from the Cox-de Boor recursion of the
// basis functions, independent of the library's span search and knot insertion.
#pragma once

#include <cstdint>
#include <vector>

#include "geomclasses/vect.h"

inline double Basis(int i, int p, double t, const std::vector<double>& u, bool lastSpanClosed) {
  if (p == 0) {
    if (u[i] <= t && t < u[i + 1]) return 1.0;
    // The end of the range belongs to the last non-empty span.
    return (lastSpanClosed && t == u[i + 1] && u[i] < u[i + 1]) ? 1.0 : 0.0;
  }
  double r = 0.0;
  if (u[i + p] != u[i]) r += (t - u[i]) / (u[i + p] - u[i]) * Basis(i, p - 1, t, u, lastSpanClosed);
  if (u[i + p + 1] != u[i + 1])
    r += (u[i + p + 1] - t) / (u[i + p + 1] - u[i + 1]) * Basis(i + 1, p - 1, t, u, lastSpanClosed);
  return r;
}

// Cartesian point at t in [u[p], u[n]].
inline CVect3D ReferencePoint(int p, const std::vector<CVect4D>& poles, const std::vector<double>& u, double t) {
  const int n = static_cast<int>(poles.size());
  const bool atEnd = t >= u[n] && u[n] == u[n + p];  // the closed end of a clamped curve
  double x = 0, y = 0, z = 0, w = 0;
  for (int i = 0; i < n; ++i) {
    // At the very end only the span ending there counts.
    const double b = Basis(i, p, t, u, atEnd);
    x += b * poles[i].x;
    y += b * poles[i].y;
    z += b * poles[i].z;
    w += b * poles[i].w;
  }
  return CVect3D(x / w, y / w, z / w);
}

// Deterministic pseudo-random numbers for generated test curves.
class TestRandom {
 public:
  explicit TestRandom(uint32_t seed) : m_s(seed) {}
  double Next(double lo, double hi) {
    m_s = m_s * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((m_s >> 8) / 16777216.0);
  }

 private:
  uint32_t m_s;
};
