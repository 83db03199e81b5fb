// Letter plates for the Voronoi diagram's tests and benchmarks: letters E, H, T, L and F made of
// straight strokes (20 x 30 mm, strokes 5 mm wide) on a grid of 25 x 35 mm inside one frame, each
// letter corner moved by a few micrometres drawn from a linear congruential sequence. The frame is
// the first contour (clockwise), the letters are holes (counter-clockwise). Header only, standard
// library only: the unit tests and bench/vor both include it.
#pragma once

#include <cstdint>
#include <vector>

namespace vorplate {

struct Pt {
  double x, y;
};
typedef std::vector<Pt> Contour;

// Outline of letter k (0 E, 1 H, 2 T, 3 L, 4 F), lower left corner at the origin.
inline Contour Letter(int k) {
  switch (k % 5) {
    case 0:
      return {{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 13}, {15, 13}, {15, 17}, {5, 17}, {5, 25}, {20, 25}, {20, 30}, {0, 30}};
    case 1:
      return {{0, 0}, {5, 0}, {5, 12}, {15, 12}, {15, 0}, {20, 0}, {20, 30}, {15, 30}, {15, 17}, {5, 17}, {5, 30}, {0, 30}};
    case 2:
      return {{7.5, 0}, {12.5, 0}, {12.5, 25}, {20, 25}, {20, 30}, {0, 30}, {0, 25}, {7.5, 25}};
    case 3:
      return {{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 30}, {0, 30}};
    default:
      return {{0, 0}, {5, 0}, {5, 13}, {15, 13}, {15, 17}, {5, 17}, {5, 25}, {20, 25}, {20, 30}, {0, 30}};
  }
}

struct Plate {
  int rows = 1, cols = 1;      // the whole grid of letters
  double jitterUm = 20;        // largest move of a corner in micrometres (0: the exact grid)
  uint32_t seed = 1;
  // Letters drawn (and listed) column by column instead of row by row: the pockets are then
  // joined in that order too where the index orders are used (fewer than 16 holes, a retried
  // attempt, or gVorOrdresIndex set).
  bool byColumns = false;
  // The window of letters given out (rows r0 .. r0 + nr - 1, columns c0 .. c0 + nc - 1; nr or
  // nc at 0: up to the grid's end). Letters outside it still draw their moves, so a window holds
  // exactly the letters of the whole plate; its frame lies 10 mm around the window's letters.
  int r0 = 0, c0 = 0, nr = 0, nc = 0;
};

// The letter at row r, column c is "EHTLF"[(r + c) % 5]; the letters are drawn row by row (or
// column by column), and each corner moves by ((s >> 22) % 41 - 20) micrometres in x, then in y (for jitterUm = 20),
// s advancing as s = s * 1664525 + 1013904223 before each draw (32-bit arithmetic).
inline std::vector<Contour> LetterPlate(const Plate& p) {
  const int nr = p.nr > 0 ? p.nr : p.rows - p.r0, nc = p.nc > 0 ? p.nc : p.cols - p.c0;
  const double pitchX = 25, pitchY = 35;
  const double x0 = p.c0 * pitchX - 10, y0 = p.r0 * pitchY - 10;
  const double x1 = (p.c0 + nc - 1) * pitchX + 30, y1 = (p.r0 + nr - 1) * pitchY + 40;
  std::vector<Contour> cs = {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
  uint32_t s = p.seed;
  const int span = 2 * int(p.jitterUm) + 1;
  auto draw = [&]() {
    s = s * 1664525u + 1013904223u;
    if (span <= 1) return 0.0;
    return (int((s >> 22) % uint32_t(span)) - int(p.jitterUm)) * 1e-3;
  };
  for (long i = 0; i < long(p.rows) * p.cols; ++i) {
    const int r = int(p.byColumns ? i % p.rows : i / p.cols), c = int(p.byColumns ? i / p.rows : i % p.cols);
    Contour l = Letter(r + c);
    const bool inside = r >= p.r0 && r < p.r0 + nr && c >= p.c0 && c < p.c0 + nc;
    for (Pt& q : l) {
      const double dx = draw();
      const double dy = draw();
      q.x += c * pitchX + dx;
      q.y += r * pitchY + dy;
    }
    if (inside) cs.push_back(l);
  }
  return cs;
}

// Number of contour segments of a plate.
inline long Segments(const std::vector<Contour>& cs) {
  long n = 0;
  for (const Contour& c : cs) n += long(c.size());
  return n;
}

}  // namespace vorplate
