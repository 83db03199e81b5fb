#include "relief/grid/zmraster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "relief/grid/zmgrid.h"

namespace {

using ZmRasterWide = __int128;

// ---- line

int ZmRasterSign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Steps k of the walk along an axis that keep start + step * k inside 0 .. n - 1, within 0 .. last.
bool ZmRasterStepsInside(int64_t start, int step, int64_t n, int64_t last, int64_t& lo, int64_t& hi) {
  lo = 0;
  hi = last;
  if (step > 0) {
    lo = std::max<int64_t>(lo, -start);
    hi = std::min<int64_t>(hi, n - 1 - start);
  } else if (step < 0) {
    lo = std::max<int64_t>(lo, start - (n - 1));
    hi = std::min<int64_t>(hi, start);
  } else if (start < 0 || start >= n) {
    return false;
  }
  return lo <= hi;
}

// ---- triangle

// One row of an edge table: the column where an edge crosses the row and its height there.
// Columns are kept wide so that vertices far outside the grid cannot wrap.
struct ZmGouraudEntry {
  int64_t x;
  float z;
};

// The two edge tables: descending edges and the left ends of horizontal ones go to the first,
// ascending edges and the right ends to the second. They grow to the tallest grid filled and are
// kept for the next fill; a fill reads only the rows its own edges wrote.
struct ZmGouraudTables {
  std::vector<ZmGouraudEntry> first, second;
  void Fit(int ny) {
    if (static_cast<int>(first.size()) < ny) {
      first.resize(ny);
      second.resize(ny);
    }
  }
};

ZmGouraudTables& ZmGouraudWork() {
  thread_local ZmGouraudTables tables;
  return tables;
}

// Integer accumulation of the crossing column: (x0 h + floor(h / 2) + (y - y0)(x1 - x0)) / h, the
// exact crossing rounded half up, row by row over the rows of the grid the edge reaches. Acc is
// wide enough for the operands. Inside the grid the numerator is never negative; for vertices
// outside it the quotient is floored, so that a triangle's cells do not depend on where the grid
// lies.
template <class Acc>
void ZmScanEdgeRows(ZmGouraudEntry* table, int64_t x0, int64_t y0, float z0, int64_t x1, int64_t y1, float z1,
                    int64_t yFirst, int64_t yLast) {
  const int64_t h = y1 - y0;
  Acc acc = static_cast<Acc>(x0) * h + h / 2 + static_cast<Acc>(yFirst - y0) * (x1 - x0);
  const float dz = z1 - z0;
  const float fh = static_cast<float>(h);
  // The float accumulator as the whole edge would have grown it; past the grid's first row it is
  // set at once rather than grown over rows nobody sees.
  float zacc = yFirst == y0 ? fh * z0 : static_cast<float>(static_cast<double>(h) * z0 + double(yFirst - y0) * dz);
  for (int64_t y = yFirst; y <= yLast; ++y) {
    Acc q = acc / h;
    if (acc < 0 && q * h != acc) --q;
    table[y].x = static_cast<int64_t>(q);
    table[y].z = zacc / fh;
    acc += x1 - x0;
    zacc += dz;
  }
}

void ZmScanEdge(ZmGouraudTables& t, int ny, int64_t x0, int64_t y0, float z0, int64_t x1, int64_t y1, float z1,
                int64_t& ymin, int64_t& ymax) {
  ZmGouraudEntry* table = t.second.data();
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    std::swap(z0, z1);
    table = t.first.data();
  }
  ymin = std::min(ymin, y0);
  ymax = std::max(ymax, y1);
  if (y1 < 0 || y0 >= ny) return;
  if (y1 == y0) {
    if (x1 > x0) {
      t.first[y0] = {x0, z0};
      t.second[y0] = {x1, z1};
    } else {
      t.first[y0] = {x1, z1};
      t.second[y0] = {x0, z0};
    }
    return;
  }
  const int64_t yFirst = std::max<int64_t>(y0, 0), yLast = std::min<int64_t>(y1, ny - 1);
  const int64_t limit = int64_t{1} << 30;
  if (std::max({x0, -x0, x1, -x1}) <= limit && y1 - y0 <= 2 * limit)
    ZmScanEdgeRows<int64_t>(table, x0, y0, z0, x1, y1, z1, yFirst, yLast);
  else
    ZmScanEdgeRows<ZmRasterWide>(table, x0, y0, z0, x1, y1, z1, yFirst, yLast);
}

// Raises the cells of row r between columns x0 and x1 to the heights interpolated between z0 and
// z1, where they lie below; the columns outside the grid are skipped, not walked.
void ZmFillSpanMax(ZmGrid& grid, int64_t x0, int64_t x1, int r, float z0, float z1) {
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(z0, z1);
  }
  const int64_t nx = grid.m_nx;
  const int64_t xFirst = std::max<int64_t>(x0, 0), xLast = std::min<int64_t>(x1, nx - 1);
  if (xFirst > xLast) return;
  const int64_t n = x1 - x0 == 0 ? 1 : x1 - x0;
  const float fn = static_cast<float>(n);
  const float dz = z1 - z0;
  float acc = xFirst == x0 ? fn * z0 : static_cast<float>(static_cast<double>(n) * z0 + double(xFirst - x0) * dz);
  float* row = grid.m_cells + static_cast<size_t>(r) * static_cast<size_t>(nx);
  for (int64_t x = xFirst; x <= xLast; ++x) {
    const float z = acc / fn;
    if (z > row[x]) row[x] = z;
    acc += dz;
  }
}

}  // namespace

void ZmDrawLine(ZmGrid& grid, int c0, int r0, double z0, int c1, int r1, double z1) {
  const int nx = grid.m_nx, ny = grid.m_ny;
  if (!grid.m_cells || nx <= 0 || ny <= 0) return;
  const float fz0 = static_cast<float>(z0), fz1 = static_cast<float>(z1);
  const int64_t dx = int64_t{c1} - c0, dy = int64_t{r1} - r0;
  const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
  auto plot = [&](int64_t c, int64_t r) {
    if (c < 0 || r < 0 || c >= nx || r >= ny) return;
    double t = 0.0;
    if (length > 0) t = std::sqrt(double(c - c0) * (c - c0) + double(r - r0) * (r - r0)) / length;
    grid.m_cells[c + r * nx] = static_cast<float>(fz0 + (static_cast<double>(fz1) - fz0) * t);
  };
  // The walk runs along x only when x changes strictly more; a diagonal walks along y.
  const bool alongX = std::llabs(dx) > std::llabs(dy);
  const int64_t major = alongX ? dx : dy, minor = alongX ? dy : dx;
  const int64_t big = std::llabs(major), small = std::llabs(minor);
  const int sMajor = ZmRasterSign(major), sMinor = ZmRasterSign(minor);
  const int64_t aStart = alongX ? c0 : r0, bStart = alongX ? r0 : c0;
  const int64_t aCount = alongX ? nx : ny;
  if (big == 0) {
    plot(c0, r0);
    return;
  }
  // After k steps of the decision walk (d = 2m - M, +2m below zero, else +2(m - M) and a minor
  // step), the minor axis has stepped floor((2 m k + M) / 2M) times: the walk can start at the
  // first step whose cell lies inside the grid instead of walking in from far outside.
  int64_t kLo = 0, kHi = 0;
  if (!ZmRasterStepsInside(aStart, sMajor, aCount, big, kLo, kHi)) return;
  const ZmRasterWide twoM = 2 * static_cast<ZmRasterWide>(big);
  int64_t j = static_cast<int64_t>((2 * static_cast<ZmRasterWide>(small) * kLo + big) / twoM);
  ZmRasterWide dWide = 2 * static_cast<ZmRasterWide>(small) - big + 2 * static_cast<ZmRasterWide>(small) * kLo -
                       twoM * j;
  int64_t d = static_cast<int64_t>(dWide);
  const int64_t incr1 = 2 * small, incr2 = 2 * (small - big);
  for (int64_t k = kLo;; ++k) {
    const int64_t a = aStart + sMajor * k, b = bStart + sMinor * j;
    if (alongX)
      plot(a, b);
    else
      plot(b, a);
    if (k == kHi) break;
    if (d < 0) {
      d += incr1;
    } else {
      d += incr2;
      ++j;
    }
  }
}

void ZmFillTriangleGouraud(ZmGrid& grid, int c0, int r0, double z0, int c1, int r1, double z1, int c2, int r2,
                           double z2) {
  const int ny = grid.m_ny;
  if (!grid.m_cells || grid.m_nx <= 0 || ny <= 0) return;
  const float f0 = static_cast<float>(z0), f1 = static_cast<float>(z1), f2 = static_cast<float>(z2);
  ZmGouraudTables& t = ZmGouraudWork();
  t.Fit(ny);
  int64_t ymin = INT64_MAX, ymax = INT64_MIN;
  // Later edges overwrite the rows that earlier ones wrote.
  ZmScanEdge(t, ny, c0, r0, f0, c1, r1, f1, ymin, ymax);
  ZmScanEdge(t, ny, c1, r1, f1, c2, r2, f2, ymin, ymax);
  ZmScanEdge(t, ny, c2, r2, f2, c0, r0, f0, ymin, ymax);
  const int64_t yFirst = std::max<int64_t>(ymin, 0), yLast = std::min<int64_t>(ymax, ny - 1);
  for (int64_t y = yFirst; y <= yLast; ++y)
    ZmFillSpanMax(grid, t.first[y].x, t.second[y].x, static_cast<int>(y), t.first[y].z, t.second[y].z);
}

void ZmMirrorX(ZmGrid& grid) {
  const int nx = grid.m_nx, ny = grid.m_ny;
  if (!grid.m_cells) return;
  for (int r = 0; r < ny; ++r) {
    float* row = grid.m_cells + static_cast<size_t>(r) * nx;
    std::reverse(row, row + nx);
  }
}

void ZmInvertZ(ZmGrid& grid, float a) {
  const size_t n = static_cast<size_t>(grid.m_nx) * static_cast<size_t>(grid.m_ny);
  float* cells = grid.m_cells;
  if (!cells) return;
  for (size_t k = 0; k < n; ++k)
    if (cells[k] != ZmGrid::kEmpty) cells[k] = a - cells[k];
}

float ZmGetMaxZ(const ZmGrid& grid) {
  const size_t n = static_cast<size_t>(grid.m_nx) * static_cast<size_t>(grid.m_ny);
  const float* cells = grid.m_cells;
  float best = -ZmGrid::kEmpty;
  if (!cells) return best;
  for (size_t k = 0; k < n; ++k)
    if (cells[k] != ZmGrid::kEmpty && cells[k] > best) best = cells[k];
  return best;
}

void ZmShiftMaxZ(ZmGrid& grid, float a) {
  const float m = ZmGetMaxZ(grid);
  if (m == -ZmGrid::kEmpty) return;
  const size_t n = static_cast<size_t>(grid.m_nx) * static_cast<size_t>(grid.m_ny);
  float* cells = grid.m_cells;
  for (size_t k = 0; k < n; ++k)
    if (cells[k] != ZmGrid::kEmpty) cells[k] = cells[k] - m + a;
}
