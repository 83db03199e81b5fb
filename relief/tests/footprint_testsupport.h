// Grids and reference computations shared by the footprint and morphology tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "relief/grid/zmgrid.h"
#include "relief/zmstamp.h"

namespace footprint_test {

constexpr float kEmpty = kEmptyHeight;

// A grid of smooth hills with random bumps, heights in millimetres (metres as stored), and a
// share of empty cells scattered singly and in blobs.
inline ZmGrid RandomRelief(int nx, int ny, unsigned seed, double holes = 0.1) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  ZmGrid g;
  g.Alloc(nx, ny);
  const double fx = 1 + 5 * u(rng), fy = 1 + 5 * u(rng);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      g.SetZ(i, j, static_cast<float>(0.002 * std::sin(fx * i / nx * 6.28) * std::cos(fy * j / ny * 6.28) +
                                      0.0005 * u(rng)));
  const int blobs = static_cast<int>(holes * nx * ny / 20) + 1;
  for (int b = 0; b < blobs; ++b) {
    const int ci = static_cast<int>(u(rng) * nx), cj = static_cast<int>(u(rng) * ny);
    const int r = static_cast<int>(u(rng) * 3);
    for (int j = cj - r; j <= cj + r; ++j)
      for (int i = ci - r; i <= ci + r; ++i) g.SetZ(i, j, kEmpty);
  }
  return g;
}

inline ZmGrid Filled(int nx, int ny, float z) {
  ZmGrid g;
  g.Alloc(nx, ny);
  for (int k = 0; k < nx * ny; ++k) g.m_cells[k] = z;
  return g;
}

// The dilation and erosion straight from their definition, for every cell defined in the source;
// the other cells are left as they are.
inline void ReferenceMorphology(const ZmGrid& src, ZmGrid& dst, const ZmStamp& f, bool dilate) {
  const int hx = f.GetColumns() / 2, hy = f.GetRows() / 2;
  const double zrange = f.GetZRange();
  for (int j = 0; j < src.m_ny; ++j)
    for (int i = 0; i < src.m_nx; ++i) {
      if (src.GetZ(i, j) == kEmpty) continue;
      float best = dilate ? -1e30f : 1e30f;
      bool any = false;
      for (int r = 0; r < f.GetRows(); ++r)
        for (int c = 0; c < f.GetColumns(); ++c) {
          const float s = f.GetZ(c, r);
          const int gi = i + c - hx, gj = j + r - hy;
          if (s == kEmpty || !src.Contains(gi, gj) || src.GetZ(gi, gj) == kEmpty) continue;
          const float t = static_cast<float>(zrange - s);
          const float v = dilate ? src.GetZ(gi, gj) + t : src.GetZ(gi, gj) - t;
          best = dilate ? std::fmax(best, v) : std::fmin(best, v);
          any = true;
        }
      if (dilate || any) dst.SetZ(i, j, best);
    }
}

// Bit for bit, the first differing cell named.
inline ::testing::AssertionResult SameGrid(const ZmGrid& got, const ZmGrid& want) {
  if (got.m_nx != want.m_nx || got.m_ny != want.m_ny) return ::testing::AssertionFailure() << "sizes differ";
  for (int j = 0; j < want.m_ny; ++j)
    for (int i = 0; i < want.m_nx; ++i)
      if (std::memcmp(&got.m_cells[i + j * want.m_nx], &want.m_cells[i + j * want.m_nx], sizeof(float)) != 0)
        return ::testing::AssertionFailure() << "cell " << i << ", " << j << ": " << got.GetZ(i, j) << " instead of "
                                             << want.GetZ(i, j);
  return ::testing::AssertionSuccess();
}

}  // namespace footprint_test
