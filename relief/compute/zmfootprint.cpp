#include "relief/compute/zmfootprint.h"

#include <cstddef>
#include <vector>

#include "relief/compute/zmrowkernels.h"
#include "relief/grid/zmgrid.h"

ZmStamp ZmToolFootprint(double R, double rf, double a, double rc, double z0, double px, double py) {
  ZmStamp stamp;
  // The counts 2 floor(R / p) + 3 must stay within the largest grid.
  const double cx = R / px, cy = R / py;
  if (!(cx >= 0 && cy >= 0 && cx < ZmGrid::kMaxCount / 2 - 2 && cy < ZmGrid::kMaxCount / 2 - 2)) return stamp;
  const long long n = 2 * static_cast<long long>(cx) + 3, m = 2 * static_cast<long long>(cy) + 3;
  if (n * m > ZmGrid::kMaxCells) return stamp;
  BuildToolStampFromValues(stamp, R, rf, a, rc, z0, px, py);
  return stamp;
}

ZmStamp ZmToolFootprintOf(const CToolShape& shape, double px, double py) {
  return ZmToolFootprint(shape.m_radius, shape.m_flatRadius, shape.m_halfAngle, shape.m_cornerRadius, 0.0, px, py);
}

namespace {

constexpr float kFootLow = -1e30f;

// The source widened on every side by the footprint's reach, empty cells and the outside
// holding `fill`: -1e30 for the maximum (it never wins against a height), 1e30 for the minimum.
// A term over such a cell rounds back to the fill value, so the inner loops need neither bounds
// nor empty tests.
struct ZmFootPadded {
  int left = 0, top = 0, width = 0;
  std::vector<float> cells;

  ZmFootPadded(const ZmGrid& g, const ZmStamp& f, float fill) {
    left = f.GetColumns() / 2;
    top = f.GetRows() / 2;
    const int right = f.GetColumns() - 1 - left, bottom = f.GetRows() - 1 - top;
    width = g.m_nx + left + right;
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(g.m_ny + top + bottom), fill);
    for (int j = 0; j < g.m_ny; ++j) {
      const float* s = g.m_cells + static_cast<size_t>(j) * g.m_nx;
      float* d = Row(j + top) + left;
      for (int i = 0; i < g.m_nx; ++i) d[i] = s[i] == kEmptyHeight ? fill : s[i];
    }
  }
  // Padded row holding grid row j + r - top for footprint row r: call with j + r.
  float* Row(int paddedRow) { return cells.data() + static_cast<size_t>(paddedRow) * width; }
};

// One defined footprint cell, or two mirrored about the centre column that add the same value:
// their columns (mirror -1 when single) and row in the footprint and the value added.
struct ZmFootTerm {
  int col, mirror, row;
  float add;
};

std::vector<ZmFootTerm> ZmFootTerms(const ZmStamp& f, bool depth) {
  std::vector<ZmFootTerm> terms;
  const double zrange = f.GetZRange();
  const int hx = f.GetColumns() / 2;
  auto value = [&](int c, int r) {
    const float s = f.GetZ(c, r);
    return depth ? static_cast<float>(zrange - s) : s;
  };
  for (int r = 0; r < f.GetRows(); ++r)
    for (int c = 0; c < f.GetColumns(); ++c) {
      if (f.GetZ(c, r) == kEmptyHeight) continue;
      const int m = 2 * hx - c;
      const bool mirrored = m != c && m < f.GetColumns() && f.GetZ(m, r) != kEmptyHeight && value(m, r) == value(c, r);
      if (mirrored && m < c) continue;  // taken with its mirror
      terms.push_back({c, mirrored ? m : -1, r, value(c, r)});
    }
  return terms;
}

bool ZmFootSameSize(const ZmGrid& a, const ZmGrid& b) {
  return a.m_nx == b.m_nx && a.m_ny == b.m_ny && a.m_cells && b.m_cells && &a != &b;
}

// acc[i] = max (or min) over the terms of padded(i + c, j + r) + sign * add, for one grid row.
template <bool kMax>
void ZmFootRow(ZmFootPadded& p, const std::vector<ZmFootTerm>& terms, int j, int nx, float* acc) {
  for (int i = 0; i < nx; ++i) acc[i] = kMax ? kFootLow : kEmptyHeight;
  for (const ZmFootTerm& t : terms) {
    const float* row = p.Row(j + t.row);
    if (t.mirror >= 0) {
      if (kMax)
        ZmRowMaxAdd2(acc, row + t.col, row + t.mirror, t.add, nx);
      else
        ZmRowMinSub2(acc, row + t.col, row + t.mirror, t.add, nx);
    } else if (kMax) {
      ZmRowMaxAdd(acc, row + t.col, t.add, nx);
    } else {
      ZmRowMinSub(acc, row + t.col, t.add, nx);
    }
  }
}

}  // namespace

void ZmDilate(const ZmGrid& source, ZmGrid& destination, const ZmStamp& footprint) {
  if (!ZmFootSameSize(source, destination)) return;
  const int nx = source.m_nx, ny = source.m_ny;
  ZmFootPadded padded(source, footprint, kFootLow);
  const std::vector<ZmFootTerm> terms = ZmFootTerms(footprint, true);
  std::vector<float> acc(static_cast<size_t>(nx));
  for (int j = 0; j < ny; ++j) {
    ZmFootRow<true>(padded, terms, j, nx, acc.data());
    const float* s = source.m_cells + static_cast<size_t>(j) * nx;
    float* d = destination.m_cells + static_cast<size_t>(j) * nx;
    for (int i = 0; i < nx; ++i)
      if (s[i] != kEmptyHeight) d[i] = acc[i];
  }
}

void ZmErode(const ZmGrid& source, ZmGrid& destination, const ZmStamp& footprint) {
  if (!ZmFootSameSize(source, destination)) return;
  const int nx = source.m_nx, ny = source.m_ny;
  ZmFootPadded padded(source, footprint, kEmptyHeight);
  const std::vector<ZmFootTerm> terms = ZmFootTerms(footprint, true);
  std::vector<float> acc(static_cast<size_t>(nx));
  for (int j = 0; j < ny; ++j) {
    ZmFootRow<false>(padded, terms, j, nx, acc.data());
    const float* s = source.m_cells + static_cast<size_t>(j) * nx;
    float* d = destination.m_cells + static_cast<size_t>(j) * nx;
    for (int i = 0; i < nx; ++i)
      if (s[i] != kEmptyHeight && acc[i] != kEmptyHeight) d[i] = acc[i];
  }
}

void ZmOffset(ZmGrid& grid, double width, double height, double distance, bool onlyDefined) {
  if (!grid.m_cells) return;
  ZmStamp ball;
  ball.MakeBall(grid.m_nx, grid.m_ny, width, height, distance);
  // No ball (a grid too small to have a pitch) or a single cell (distance 0): nothing moves.
  if (ball.GetColumns() * ball.GetRows() <= 1) return;
  const bool up = distance > 0;
  const int nx = grid.m_nx, ny = grid.m_ny;
  const float none = up ? kFootLow : kEmptyHeight;
  ZmFootPadded padded(grid, ball, none);
  const std::vector<ZmFootTerm> terms = ZmFootTerms(ball, false);
  std::vector<float> acc(static_cast<size_t>(nx));
  for (int j = 0; j < ny; ++j) {
    if (up)
      ZmFootRow<true>(padded, terms, j, nx, acc.data());
    else
      ZmFootRow<false>(padded, terms, j, nx, acc.data());
    // The padded copy still holds the grid as it was: it is the pass's source.
    const float* s = padded.Row(j + padded.top) + padded.left;
    float* d = grid.m_cells + static_cast<size_t>(j) * nx;
    for (int i = 0; i < nx; ++i) {
      if (onlyDefined && s[i] == none) continue;
      if (acc[i] != none) d[i] = acc[i];
    }
  }
}

namespace {
// Visits the defined footprint cells over grid cells inside the grid: f(grid cell, s), stopping
// when f answers false.
template <typename Grid, typename Visit>
void ZmFootWalk(Grid& grid, const ZmStamp& f, int col, int row, Visit visit) {
  const int hx = f.GetColumns() / 2, hy = f.GetRows() / 2;
  for (int r = 0; r < f.GetRows(); ++r) {
    const int gy = row + r - hy;
    if (gy < 0 || gy >= grid.m_ny) continue;
    for (int c = 0; c < f.GetColumns(); ++c) {
      const int gx = col + c - hx;
      if (gx < 0 || gx >= grid.m_nx) continue;
      const float s = f.GetZ(c, r);
      if (s == kEmptyHeight) continue;
      if (!visit(grid.m_cells[gx + static_cast<size_t>(gy) * grid.m_nx], s)) return;
    }
  }
}
}  // namespace

void ZmStampImprint(ZmGrid& grid, const ZmStamp& footprint, int col, int row, float z) {
  ZmFootWalk(grid, footprint, col, row, [z](float& cell, float s) {
    const float t = z + s;
    if (cell != kEmptyHeight && cell > t) cell = t;
    return true;
  });
}

bool ZmStampFits(const ZmGrid& grid, const ZmStamp& footprint, int col, int row, float z) {
  bool fits = true;
  ZmFootWalk(grid, footprint, col, row, [z, &fits](const float& cell, float s) {
    if (cell != kEmptyHeight && cell > z + s) fits = false;
    return fits;
  });
  return fits;
}
