/*
 * Smooths height grids by convolution, raises rounded sections inside defined regions and blends
 * two reliefs across a zone. Sections and transitions rest on two opposite sweeps in which
 * interior cells take over a neighbour's offsets when these serve better, while the outer ring is
 * read but not updated. ZmSection empties that ring, measures the distance to the empty cells,
 * picks ridge cells, then reuses the same offset grids for a second pair of sweeps that spreads
 * the ridge heights. ZmTransition takes its offsets from ZmNearestDefined and its weights from
 * ZmProfileValue. One index k addresses all grids of a call, so equal counts are checked or made
 * first.
 */
#include "relief/grid/zmfilters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "relief/grid/zmgrid.h"

namespace {

constexpr float kZmFilterEmpty = ZmGrid::kEmpty;

bool ZmFilterSameCounts(const ZmGrid& a, const ZmGrid& b) { return a.m_nx == b.m_nx && a.m_ny == b.m_ny; }

size_t ZmFilterCells(const ZmGrid& g) { return static_cast<size_t>(g.m_nx) * static_cast<size_t>(g.m_ny); }

// A cell takes the neighbour's components plus the offset when that brings it no farther from
// its source (ties included). Components still empty overflow to infinity and never win.
inline void ZmDistanceStep(float* dx, float* dy, size_t cell, size_t neighbour, float ox, float oy) {
  const float cx = dx[neighbour] + ox, cy = dy[neighbour] + oy;
  // When both sides are still empty, infinity <= infinity holds and the cell is written, but 1e30
  // plus or minus 1 rounds back to 1e30 in a float, so the exact empty value survives.
  if (cx * cx + cy * cy <= dx[cell] * dx[cell] + dy[cell] * dy[cell]) {
    dx[cell] = cx;
    dy[cell] = cy;
  }
}

// The signed form: the offsets point from the cell to its nearest defined cell.
inline void ZmNearestStep(float* dx, float* dy, size_t cell, size_t neighbour, float ox, float oy) {
  ZmDistanceStep(dx, dy, cell, neighbour, ox, oy);
}

// The work of one section: its grids and its profile.
struct ZmSectionWork {
  float* z;
  // Unsigned offsets to the ridge that reached the cell, in world units so that they can be set
  // against d.
  float* dx;
  float* dy;
  // Distance to the region's edge in world units, the empty value outside the region.
  float* d;
  // Edge distance of the ridge that reached the cell; 0 means that none has.
  float* r;
  double z0, cz, z1, cx, dm;
};

// The cell takes the height its neighbour's ridge gives it, when that is not below its own.
inline void ZmSectionStep(ZmSectionWork& w, size_t cell, size_t neighbour, float ox, float oy) {
  const float rn = w.r[neighbour];
  if (rn == 0.0f) return;
  const float ex = w.dx[neighbour] + ox, ey = w.dy[neighbour] + oy;
  const float dr = std::sqrt(ex * ex + ey * ey);
  const float z = static_cast<float>(ZmSectionHeight(w.z0, w.cz, w.z1, w.cx, w.dm, w.d[cell], rn, dr));
  // A NaN height is dropped. Since region cells start at 0, this is also what keeps negative
  // profile heights out.
  if (z != z || w.z[cell] > z) return;
  // Beyond distance max every ridge gives the same top height; among equal heights the nearer
  // ridge is kept, so that the cells further in still find the ridge straight ahead of them.
  if (w.z[cell] == z && dr * dr > w.dx[cell] * w.dx[cell] + w.dy[cell] * w.dy[cell]) return;
  w.z[cell] = z;
  w.r[cell] = rn;
  w.dx[cell] = ex;
  w.dy[cell] = ey;
}

// Parameter t of the quadratic curve x(t) = 2 (1 - t) t cx + t^2 dm at abscissa x: the root
// nearer the middle of the curve, or the linear solution when the curve's x is linear in t.
double ZmSectionParameter(double cx, double dm, double x, double linearTolerance) {
  const double a = dm - 2 * cx;
  // A vanishing a would be a divisor below, so the curve is treated as x = 2 cx t.
  if (std::fabs(a) < linearTolerance) return cx != 0.0 ? x / (2 * cx) : 1.0;
  double q = cx * cx - 2 * x * cx + x * dm;
  if (q < 0) q = 0;
  const double s = std::sqrt(q);
  const double t1 = -(cx + s) / a, t2 = (s - cx) / a;
  return std::fabs(t2 - 0.5) <= std::fabs(t1 - 0.5) ? t2 : t1;
}

}  // namespace

void ZmSetBorder(ZmGrid& grid, float value) {
  const int nx = grid.m_nx, ny = grid.m_ny;
  float* z = grid.m_cells;
  if (!z || nx <= 0 || ny <= 0) return;
  // Start of the last row; in a grid of one row it is the first row again, which is written twice
  // without harm.
  float* top = z + static_cast<size_t>(ny - 1) * nx;
  for (int c = 0; c < nx; ++c) z[c] = top[c] = value;
  for (int r = 0; r < ny; ++r) z[static_cast<size_t>(r) * nx] = z[static_cast<size_t>(r) * nx + nx - 1] = value;
}

float ZmProfileValue(int n, const float* table, float x) {
  if (!table || n < 1) return 0.0f;
  // The negated test also sends a NaN x to the first sample, before it could be cast to an index.
  if (n == 1 || !(x > 0.0f)) return table[0];
  if (x >= 1.0f) return table[n - 1];
  // With n = 5 and x = 0.6, a is 2.4, so the result is 0.6 table[2] + 0.4 table[3].
  const float a = static_cast<float>(n - 1) * x;
  int i = static_cast<int>(a);
  // Rounding can bring a up to n - 1 for an x just below 1; the limit keeps table[i + 1] inside
  // the table.
  if (i > n - 2) i = n - 2;
  const float f = a - static_cast<float>(i);
  return (1 - f) * table[i] + f * table[i + 1];
}

bool ZmConvolve(ZmGrid& grid, int passes, int n, const float* kernel, const ZmGrid* mask) {
  if (!kernel || n < 1 || n % 2 == 0 || passes < 0) return false;
  if (mask && !ZmFilterSameCounts(grid, *mask)) return false;
  const int nx = grid.m_nx, ny = grid.m_ny, h = n / 2;
  // A grid smaller than the kernel has no cell with a full window, so it counts as done, not as
  // refused.
  if (!grid.m_cells || nx < n || ny < n || passes == 0) return true;
  if (mask && !mask->m_cells) return true;
  float sum = 0.0f;
  for (int k = 0; k < n * n; ++k) sum += kernel[k];
  std::vector<float> copy(ZmFilterCells(grid));
  // Rows holding an empty cell, and one row of sums: rows whose window holds no empty cell are
  // summed a whole row at a time, tap by tap in the same order as the cell-by-cell sum below, so
  // that both give the same floats.
  std::vector<unsigned char> rowHasEmpty(static_cast<size_t>(ny));
  std::vector<float> acc(static_cast<size_t>(nx));
  float* z = grid.m_cells;
  const float* m = mask ? mask->m_cells : nullptr;
  for (int pass = 0; pass < passes; ++pass) {
    // The heights are written in place, so each pass reads from a snapshot; otherwise cells would
    // mix old and already filtered neighbours.
    std::memcpy(copy.data(), z, copy.size() * sizeof(float));
    for (int r = 0; r < ny; ++r) {
      const float* row = copy.data() + static_cast<size_t>(r) * nx;
      rowHasEmpty[r] = std::find(row, row + nx, kZmFilterEmpty) != row + nx;
    }
    for (int r = h; r < ny - h; ++r) {
      bool clean = true;
      // One empty cell anywhere in the n rows of the window sends the whole row to the slower sum
      // below.
      for (int i = 0; i < n && clean; ++i) clean = !rowHasEmpty[r + i - h];
      if (clean) {
        float* a = acc.data();
        std::fill(a + h, a + nx - h, 0.0f);
        for (int i = 0; i < n; ++i) {
          const float* row = copy.data() + static_cast<size_t>(r + i - h) * nx;
          for (int j = 0; j < n; ++j) {
            const float w = kernel[static_cast<size_t>(i) * n + j];
            // Shifted by the tap, so src[c] is the neighbour j - h columns away; c from h to nx -
            // h - 1 keeps it within the row.
            const float* src = row + (j - h);
            for (int c = h; c < nx - h; ++c) a[c] += src[c] * w;
          }
        }
        float* out = z + static_cast<size_t>(r) * nx;
        const float* mrow = m ? m + static_cast<size_t>(r) * nx : nullptr;
        for (int c = h; c < nx - h; ++c)
          if (!mrow || mrow[c] != kZmFilterEmpty) out[c] = sum != 0.0f ? a[c] / sum : a[c];
        continue;
      }
      for (int c = h; c < nx - h; ++c) {
        const size_t k = static_cast<size_t>(r) * nx + c;
        const float centre = copy[k];
        if (centre == kZmFilterEmpty || (m && m[k] == kZmFilterEmpty)) continue;
        float acc1 = 0.0f;
        for (int i = 0; i < n; ++i) {
          const float* row = copy.data() + static_cast<size_t>(r + i - h) * nx + (c - h);
          const float* weights = kernel + static_cast<size_t>(i) * n;
          for (int j = 0; j < n; ++j) {
            // Standing in with the centre keeps the full kernel sum valid as divisor: on a plain
            // of height 6 a cell beside a hole stays at 6 instead of sinking.
            const float v = row[j] == kZmFilterEmpty ? centre : row[j];
            acc1 += v * weights[j];
          }
        }
        z[k] = sum != 0.0f ? acc1 / sum : acc1;
      }
    }
  }
  return true;
}

// The caller must prepare dx and dy: 0 at the sources and the empty value in the cells to be
// reached, since nothing is initialised here. The first sweep carries offsets right and down, the
// second left and up. In a single row with sources at columns 0 and 4, the first gives 0 1 2 3 0
// and the second corrects column 3 to 1.
void ZmDistanceTransform(const ZmGrid& region, ZmGrid& dxGrid, ZmGrid& dyGrid) {
  if (!ZmFilterSameCounts(region, dxGrid) || !ZmFilterSameCounts(region, dyGrid)) return;
  const int nx = region.m_nx, ny = region.m_ny;
  const float* z = region.m_cells;
  float* dx = dxGrid.m_cells;
  float* dy = dyGrid.m_cells;
  if (!z || !dx || !dy) return;
  const size_t w = static_cast<size_t>(nx);
  for (int r = 1; r < ny - 1; ++r)
    for (int c = 1; c < nx - 1; ++c) {
      const size_t k = r * w + c;
      if (z[k] == kZmFilterEmpty) continue;
      ZmDistanceStep(dx, dy, k, k - 1, 1, 0);
      ZmDistanceStep(dx, dy, k, k - 1 - w, 1, 1);
      ZmDistanceStep(dx, dy, k, k - w, 0, 1);
      ZmDistanceStep(dx, dy, k, k + 1 - w, 1, 1);
    }
  for (int r = ny - 2; r >= 1; --r)
    for (int c = nx - 2; c >= 1; --c) {
      const size_t k = r * w + c;
      if (z[k] == kZmFilterEmpty) continue;
      ZmDistanceStep(dx, dy, k, k + 1, 1, 0);
      ZmDistanceStep(dx, dy, k, k + 1 + w, 1, 1);
      ZmDistanceStep(dx, dy, k, k + w, 0, 1);
      ZmDistanceStep(dx, dy, k, k - 1 + w, 1, 1);
    }
}

void ZmNearestDefined(const ZmGrid& source, ZmGrid& dxGrid, ZmGrid& dyGrid) {
  const int nx = source.m_nx, ny = source.m_ny;
  if (!ZmFilterSameCounts(source, dxGrid)) dxGrid.Alloc(nx, ny);
  if (!ZmFilterSameCounts(source, dyGrid)) dyGrid.Alloc(nx, ny);
  const float* z = source.m_cells;
  float* dx = dxGrid.m_cells;
  float* dy = dyGrid.m_cells;
  if (!z || !dx || !dy) return;
  const size_t n = ZmFilterCells(source);
  // The ring is initialised too, so a defined ring cell serves as a source, while an empty one
  // keeps the empty value because the sweeps skip it.
  for (size_t k = 0; k < n; ++k) dx[k] = dy[k] = z[k] != kZmFilterEmpty ? 0.0f : kZmFilterEmpty;
  const size_t w = static_cast<size_t>(nx);
  for (int r = 1; r < ny - 1; ++r)
    for (int c = 1; c < nx - 1; ++c) {
      const size_t k = r * w + c;
      // The offset is the step towards the neighbour, negative to the left and upwards, and adds
      // to the neighbour's own offset to reach the same defined cell.
      ZmNearestStep(dx, dy, k, k - 1, -1, 0);
      ZmNearestStep(dx, dy, k, k - 1 - w, -1, -1);
      ZmNearestStep(dx, dy, k, k - w, 0, -1);
      ZmNearestStep(dx, dy, k, k + 1 - w, 1, -1);
    }
  for (int r = ny - 2; r >= 1; --r)
    for (int c = nx - 2; c >= 1; --c) {
      const size_t k = r * w + c;
      ZmNearestStep(dx, dy, k, k + 1, 1, 0);
      ZmNearestStep(dx, dy, k, k + 1 + w, 1, 1);
      ZmNearestStep(dx, dy, k, k + w, 0, 1);
      ZmNearestStep(dx, dy, k, k - 1 + w, -1, 1);
    }
}

double ZmSectionHeight(double zStart, double controlHeight, double zMax, double controlDistance,
                       double distanceMax, double d0, double rn, double dr) {
  // In a narrow region the ridge distance replaces distanceMax, and the height is scaled by the
  // same ratio. For a straight profile from 0 to 10 over distance 10 (control point 5, 5) with rn
  // = 4 and d0 = dr = 2: along is 2, x is 5, t is 0.5 and the height is 4 * 5 / 10 = 2.
  const double reach = std::min(rn, distanceMax);
  if (!(reach > 0) || !(distanceMax > 0)) return zStart;
  // The cell's share of the way from edge to ridge, measured on the ridge's distance; on the ridge
  // itself dr is 0 and the share is whole.
  const double along = d0 + dr > 0 ? d0 / (d0 + dr) * rn : rn;
  // At distance max and beyond the curve's end is reached exactly (t = 1), the common case in
  // a wide region: no root to take.
  const double x = std::min(along, distanceMax) / reach * distanceMax;
  const double t =
      x >= distanceMax ? 1.0 : std::clamp(ZmSectionParameter(controlDistance, distanceMax, x, 1e-6), 0.0, 1.0);
  return zStart + reach * (2 * (1 - t) * t * (controlHeight - zStart) + t * t * (zMax - zStart)) / distanceMax;
}

double EvalSectionProfile(double zStart, double controlHeight, double zMax, double controlDistance,
                          double distanceMax, double x) {
  double t = ZmSectionParameter(controlDistance, distanceMax, x, 1e-10);
  if (t >= 1) t = 1;
  if (t <= 0) t = 0;
  // A NaN parameter fails both comparisons above and falls back to the start height.
  if (t != t) t = 0;
  return (1 - t) * (1 - t) * zStart + 2 * (1 - t) * t * controlHeight + t * t * zMax;
}

bool ZmSection(ZmGrid& grid, double zStart, double zMax, double distanceMax, double controlDistance,
               double controlHeight, double sizeX, double sizeY) {
  if (!(distanceMax > 0) || !std::isfinite(distanceMax)) return false;
  if (std::fabs(distanceMax - 2 * controlDistance) < 1e-6 && !(controlDistance > 0)) return false;
  const int nx = grid.m_nx, ny = grid.m_ny;
  if (!grid.m_cells || nx <= 0 || ny <= 0) return true;
  const size_t n = ZmFilterCells(grid), w = static_cast<size_t>(nx);
  ZmGrid dxGrid, dyGrid;
  dxGrid.Alloc(nx, ny);
  dyGrid.Alloc(nx, ny);
  std::vector<float> d(n), ridge(n, kZmFilterEmpty);
  float* z = grid.m_cells;
  float* dx = dxGrid.m_cells;
  float* dy = dyGrid.m_cells;

  // This must come first: the empty ring gives regions at the grid's border an edge to measure
  // from, and lets the loops below read all eight neighbours without bounds checks.
  ZmSetBorder(grid, kZmFilterEmpty);
  // Here the empty cells are the sources, the reverse of ZmNearestDefined.
  for (size_t k = 0; k < n; ++k) dx[k] = dy[k] = z[k] != kZmFilterEmpty ? kZmFilterEmpty : 0.0f;
  ZmDistanceTransform(grid, dxGrid, dyGrid);
  // The sweeps compare offsets in cells; the pitch enters only afterwards, so 3 columns and 4 rows
  // at pitch 2 become a distance of 10.
  const double px = sizeX / nx, py = sizeY / ny;
  for (size_t k = 0; k < n; ++k)
    d[k] = z[k] != kZmFilterEmpty
               ? static_cast<float>(std::sqrt(double(dx[k]) * dx[k] * px * px + double(dy[k]) * dy[k] * py * py))
               : kZmFilterEmpty;

  // Ridge cells: no neighbour farther from the edge (an empty one counts as farther, so a cell on
  // the region's edge is never a ridge). They are the sources of the propagation.
  float* r = ridge.data();
  // A ridge value of 0 makes ZmSectionStep ignore the ring cells when it reads them as neighbours.
  for (int c = 0; c < nx; ++c) r[c] = r[(ny - 1) * w + c] = 0.0f;
  for (int row = 0; row < ny; ++row) r[row * w] = r[row * w + nx - 1] = 0.0f;
  const std::ptrdiff_t around[8] = {-1, 1, -std::ptrdiff_t(w), std::ptrdiff_t(w), -std::ptrdiff_t(w) - 1, -std::ptrdiff_t(w) + 1,
                               std::ptrdiff_t(w) - 1, std::ptrdiff_t(w) + 1};
  for (int row = 1; row < ny - 1; ++row)
    for (int c = 1; c < nx - 1; ++c) {
      const size_t k = row * w + c;
      bool isRidge = false;
      if (d[k] != kZmFilterEmpty) {
        // Flattening inside this loop is possible because the ridge test reads d, not z.
        z[k] = 0.0f;
        isRidge = true;
        // Equal distances do not disqualify, so all cells of a level crest become ridges.
        for (std::ptrdiff_t o : around)
          if (d[k + o] > d[k]) {
            isRidge = false;
            break;
          }
      }
      if (isRidge) {
        // From here dx and dy no longer hold edge distances, already folded into d, but offsets to
        // a ridge.
        dx[k] = dy[k] = 0.0f;
        r[k] = d[k];
      } else {
        dx[k] = dy[k] = kZmFilterEmpty;
        r[k] = 0.0f;
      }
    }

  // The initialiser goes by field order: five pointers, then start, control and top height,
  // control distance and distance max. A swapped pair of the same type would still compile.
  ZmSectionWork work{z, dx, dy, d.data(), r, zStart, controlHeight, zMax, controlDistance, distanceMax};
  const float fx = static_cast<float>(px), fy = static_cast<float>(py);
  for (int row = 1; row < ny - 1; ++row)
    for (int c = 1; c < nx - 1; ++c) {
      const size_t k = row * w + c;
      if (d[k] == kZmFilterEmpty) continue;
      // A ridge cell first takes its own height; other cells without a ridge yet return at once.
      ZmSectionStep(work, k, k, 0, 0);
      ZmSectionStep(work, k, k - 1, fx, 0);
      ZmSectionStep(work, k, k - 1 - w, fx, fy);
      ZmSectionStep(work, k, k - w, 0, fy);
      ZmSectionStep(work, k, k + 1 - w, fx, fy);
    }
  // The way back brings in ridges lying to the right and below, and may raise cells the first
  // sweep has set.
  for (int row = ny - 2; row >= 1; --row)
    for (int c = nx - 2; c >= 1; --c) {
      const size_t k = row * w + c;
      if (d[k] == kZmFilterEmpty) continue;
      ZmSectionStep(work, k, k + 1, fx, 0);
      ZmSectionStep(work, k, k + 1 + w, fx, fy);
      ZmSectionStep(work, k, k + w, 0, fy);
      ZmSectionStep(work, k, k - 1 + w, fx, fy);
    }
  return true;
}

bool ZmTransition(ZmGrid& output, const ZmGrid& a, const ZmGrid& b, const ZmGrid& zone, int n, const float* table) {
  if (!ZmFilterSameCounts(output, a) || !ZmFilterSameCounts(output, b) || !ZmFilterSameCounts(output, zone))
    return false;
  if (!table || n < 2) return false;
  const int nx = output.m_nx, ny = output.m_ny;
  if (!output.m_cells || !a.m_cells || !b.m_cells || !zone.m_cells) return true;
  ZmGrid dxa, dya, dxb, dyb;
  ZmSetBorder(output, kZmFilterEmpty);
  ZmNearestDefined(a, dxa, dya);
  ZmNearestDefined(b, dxb, dyb);
  const float first = table[0], last = table[n - 1];
  const size_t w = static_cast<size_t>(nx);
  float* out = output.m_cells;
  // Real offsets are whole cell counts far below this limit, while unreached cells hold 1e30.
  auto found = [](float v) { return std::fabs(v) < 1e29f; };
  for (int r = 1; r < ny - 1; ++r)
    for (int c = 1; c < nx - 1; ++c) {
      const size_t k = r * w + c;
      if (a.m_cells[k] != kZmFilterEmpty) {
        out[k] = a.m_cells[k];
        continue;
      }
      if (b.m_cells[k] != kZmFilterEmpty) {
        out[k] = b.m_cells[k];
        continue;
      }
      if (zone.m_cells[k] == kZmFilterEmpty) continue;
      const float oxa = dxa.m_cells[k], oya = dya.m_cells[k], oxb = dxb.m_cells[k], oyb = dyb.m_cells[k];
      if (!found(oxa) || !found(oya) || !found(oxb) || !found(oyb)) continue;
      const float za = a.GetZ(c + static_cast<int>(oxa), r + static_cast<int>(oya));
      const float zb = b.GetZ(c + static_cast<int>(oxb), r + static_cast<int>(oyb));
      if (za == kZmFilterEmpty || zb == kZmFilterEmpty) continue;
      const float da = std::sqrt(oxa * oxa + oya * oya), db = std::sqrt(oxb * oxb + oyb * oyb);
      // The weight grows with the distance from A: za = 10, zb = 20, da = 1 and db = 3 under the
      // table 0, 1 give 0.25 and a height of 12.5.
      float weight = ZmProfileValue(n, table, da / (da + db));
      // A table 2, 6 read at 0.25 gives 3, normalised to 0.25 again. Equal ends would divide by 0,
      // so the sample is then used as it is.
      if (last != first) weight = (weight - first) / (last - first);
      out[k] = za + (zb - za) * weight;
    }
  return true;
}
