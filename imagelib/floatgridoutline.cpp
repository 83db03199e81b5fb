#include "imagelib/floatgridoutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gx/gx.h"
#include "imagelib/bitmask.h"
#include "relief/grid/zmgrid.h"
#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float kEmpty = ZmGrid::kEmpty;

// The node geometry of a height map, read once per call: node (c, r) lies at
// (x0 + c * dx, y0 + r * dy) and its height is cells[c + r * nx].
struct MapNodes {
  int nx = 0, ny = 0;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  const float* cells = nullptr;

  explicit MapNodes(ZmVectoriel& map) {
    map.GetSize(nx, ny);
    cells = map.GetCells();
    if (!cells || nx <= 0 || ny <= 0) {
      nx = ny = 0;
      cells = nullptr;
      return;
    }
    x0 = map.GetOriginX();
    y0 = map.GetOriginY();
    dx = nx > 1 ? map.GetExtentX() / (nx - 1) : 0.0;
    dy = ny > 1 ? map.GetExtentY() / (ny - 1) : 0.0;
  }
  double X(int c) const { return c * dx + x0; }
  double Y(int r) const { return r * dy + y0; }
  float Z(int c, int r) const { return cells[c + r * nx]; }

  // The bilinear height at a world point, as the height map's own lookup gives it: false when
  // the point's cell is not one of columns 0..nx-2 and rows 0..ny-2, when a corner of the cell
  // is empty, or when the position inside the cell is outside 0..1.
  bool HeightAt(double x, double y, float& height) const {
    height = kEmpty;
    if (!cells || dx == 0 || dy == 0) return false;
    const double fc = (x - x0) / dx, fr = (y - y0) / dy;
    // floor(fc) in 0..nx-2 and floor(fr) in 0..ny-2; written so that a NaN fails too.
    if (!(fc >= 0 && fr >= 0 && fc < nx - 1 && fr < ny - 1)) return false;
    const int c = static_cast<int>(fc), r = static_cast<int>(fr);
    const float z00 = Z(c, r), z10 = Z(c + 1, r), z01 = Z(c, r + 1), z11 = Z(c + 1, r + 1);
    if (z00 == kEmpty || z10 == kEmpty || z01 == kEmpty || z11 == kEmpty) return false;
    const double u = (x - X(c)) / dx, v = (y - Y(r)) / dy;
    if (u < 0 || u > 1 || v < 0 || v > 1) return false;
    height = static_cast<float>((1 - u) * (1 - v) * z00 + u * (1 - v) * z10 + (1 - u) * v * z01 + u * v * z11);
    return true;
  }
};

}  // namespace

BmpBitMask ZmBoundaryMask(const ZmGrid& grid) {
  int nx = 0, ny = 0;
  grid.GetSize(nx, ny);
  BmpBitMask mask(nx, ny);
  if (!grid.GetData() || !mask.GetBits()) return mask;
  auto emptyInside = [&](int x, int y) { return mask.IsInside(x, y) && grid.GetZ(x, y) == kEmpty; };
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
      if (grid.GetZ(x, y) != kEmpty &&
          (emptyInside(x, y + 1) || emptyInside(x + 1, y) || emptyInside(x, y - 1) || emptyInside(x - 1, y)))
        mask.SetBit(x, y, 1);
  return mask;
}

GxVector3* ZmTraceBoundary(ZmVectoriel& map, BmpBitMask& mask, int x, int y, int& count) {
  count = -1;
  const int n = mask.ContourLength(x, y);
  if (n < 0) return nullptr;
  const MapNodes nodes(map);
  int width = 0, height = 0;
  mask.GetSize(width, height);
  // The points read the map's nodes at the mask's cells: a map smaller than the mask has no
  // node for some of them, and nothing is traced rather than read outside it.
  if (nodes.nx < width || nodes.ny < height) return nullptr;

  const size_t capacity = static_cast<size_t>(n) + 10;
  auto* points = new GxVector3[capacity];
  std::vector<int> cellX(capacity), cellY(capacity);
  auto store = [&](int i, int c, int r) {
    points[i] = GxVector3(nodes.X(c), nodes.Y(r), nodes.Z(c, r));
    cellX[i] = c;
    cellY[i] = r;
  };
  int stored = 0;
  store(stored++, x, y);
  int cx = x, cy = y, direction = 2;
  do {
    if (!BmpBitMaskWalkStep(mask, cx, cy, direction) || stored > n) {
      delete[] points;
      return nullptr;
    }
    store(stored++, cx, cy);
  } while (cx != x || cy != y);

  for (int i = 0; i < stored; ++i) mask.SetBit(cellX[i], cellY[i], 0);
  std::reverse(points, points + stored);
  count = stored;
  return points;
}

bool ZmLowestGap(ZmVectoriel& under, ZmVectoriel& over, GxVector3* point, float& gap) {
  gap = kEmpty;
  GxVector3 best(kEmpty, kEmpty, kEmpty);
  const MapNodes top(over), bottom(under);
  for (int i = 0; i < top.nx - 1; ++i) {
    for (int j = 0; j < top.ny - 1; ++j) {
      const float z = top.Z(i, j);
      if (z == kEmpty) continue;
      const double x = top.X(i), y = top.Y(j);
      float zu = kEmpty;
      if (!bottom.HeightAt(x, y, zu)) continue;
      const float g = z - zu;
      if (g < gap) {
        gap = g;
        best = GxVector3(x, y, zu);
      }
    }
  }
  if (point) *point = best;
  return gap != kEmpty;
}

void ZmShiftHeights(ZmVectoriel* map, float dz) {
  if (!map) return;
  int nx = 0, ny = 0;
  map->GetSize(nx, ny);
  float* cells = map->GetCells();
  if (!cells || nx <= 0 || ny <= 0) return;
  const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  for (size_t k = 0; k < count; ++k)
    if (cells[k] != kEmpty) cells[k] -= dz;
}
