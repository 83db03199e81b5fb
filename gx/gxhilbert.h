// The place of a grid cell along a Hilbert curve, for ordering points so that neighbours in the
// order lie near each other (insertion orders of triangulations and diagrams).
#pragma once

#include <cstdint>
#include <utility>

// The index of cell (x, y) on the Hilbert curve over a 2^order x 2^order grid (order at most 31);
// x and y below 2^order.
inline uint64_t GxHilbertIndex(uint32_t x, uint32_t y, int order) {
  const uint32_t side = uint32_t(1) << order;
  uint64_t d = 0;
  for (uint32_t s = side / 2; s > 0; s /= 2) {
    const uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
    d += uint64_t(s) * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = side - 1 - x;
        y = side - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}
