// Height analysis: the descent, row minima and basin fill of float images, and the volume,
// normals and surface area of height maps.
#include "imagelib/bmpfloatanalysis.h"

#include <cmath>
#include <queue>
#include <vector>

#include "gx/gx.h"
#include "imagelib/bmpfloat.h"
#include "relief/grid/zmgrid.h"
#include "relief/grid/zmvectoriel.h"

namespace {
constexpr int kHeightNeighbours[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// A height that takes part in a measure: not the empty marker, not NaN, not infinite.
inline bool IsMeasurableHeight(double h) { return std::isfinite(h) && h != static_cast<double>(kBmpEmptyHeight); }
}  // namespace

void BmpFloat::DescendFrom(int x, int y, BmpIntPoint& bestPoint, float& bestHeight) const {
  if (!IsInside(x, y) || !IsMeasurableHeight(GetValue(x, y))) return;
  // A frame is a cell of the descent and the next neighbour it looks at; a deeper frame runs
  // to its end before the one below it goes on, as the recursion would.
  struct Frame {
    int x, y;
    float h;
    int next;
  };
  std::vector<Frame> stack{{x, y, GetValue(x, y), 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == 8) {
      stack.pop_back();
      continue;
    }
    const int nx = f.x + kHeightNeighbours[f.next][0], ny = f.y + kHeightNeighbours[f.next][1];
    ++f.next;
    if (!IsInside(nx, ny)) continue;
    const float v = GetValue(nx, ny);
    if (v <= f.h && v < bestHeight && IsMeasurableHeight(v)) {
      bestHeight = v;
      bestPoint = {nx, ny};
      stack.push_back({nx, ny, v, 0});
    }
  }
}

void BmpFloat::FindRowMinima(int x1, int x2, int y, BmpPolyline& list) const {
  if (y < 0 || y >= m_height || m_width == 0) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_width - 1);
  if (x1 > x2) return;
  bool added = false;
  for (int x = x1; x <= x2; ++x) {
    const float h = GetValue(x, y);
    if (!IsMeasurableHeight(h)) continue;
    const bool leftInside = x > 0, rightInside = x + 1 < m_width;
    const bool valley = !leftInside || (GetValue(x - 1, y) > h && (!rightInside || GetValue(x + 1, y) > h));
    const bool flat = leftInside && GetValue(x - 1, y) == h;
    if (valley || flat) {
      list.push_back({x, y});
      added = true;
    }
  }
  if (!added && GetValue(x2, y) > GetValue(x1, y) && IsMeasurableHeight(GetValue(x1, y))) list.push_back({x1, y});
}

void BmpFloat::GrowBasin(int x, int y, Bmp1& mask, Bmp*) const {
  mask.ReInit(m_width, m_height, m_physWidth, m_physHeight);
  mask.Clear();
  if (!IsInside(x, y) || !IsMeasurableHeight(GetValue(x, y))) return;
  BmpIntPoint low{x, y};
  float lowHeight = GetValue(x, y);
  DescendFrom(x, y, low, lowHeight);

  // Priority flood from the lowest point: the water rises to each cell taken, lowest first,
  // and stops at the first cell that lies lower than the water (it drains elsewhere) or that
  // touches the image's edge or an empty cell (the water runs off there). Cells taken stay in
  // the basin only when they lie below the final level, so the spill cells are its neighbours.
  struct Cell {
    float h;
    int x, y;
    bool operator>(const Cell& o) const { return h > o.h; }
  };
  std::priority_queue<Cell, std::vector<Cell>, std::greater<Cell>> front;
  std::vector<BmpIntPoint> taken;
  std::vector<char> seen(static_cast<size_t>(m_width) * m_height, 0);
  auto seenAt = [&](int cx, int cy) -> char& { return seen[static_cast<size_t>(cy) * m_width + cx]; };
  front.push({lowHeight, low.x, low.y});
  seenAt(low.x, low.y) = 1;
  float level = lowHeight;
  while (!front.empty()) {
    const Cell c = front.top();
    front.pop();
    if (c.h < level) break;
    level = c.h;
    taken.push_back({c.x, c.y});
    bool spills = c.x == 0 || c.y == 0 || c.x == m_width - 1 || c.y == m_height - 1;
    for (const auto& d : kHeightNeighbours) {
      const int nx = c.x + d[0], ny = c.y + d[1];
      if (!IsInside(nx, ny) || seenAt(nx, ny)) continue;
      const float v = GetValue(nx, ny);
      if (!IsMeasurableHeight(v)) {
        spills = true;
        continue;
      }
      seenAt(nx, ny) = 1;
      front.push({v, nx, ny});
    }
    if (spills) break;
  }
  for (const BmpIntPoint& p : taken)
    if (GetValue(p.x, p.y) < level) mask.SetPixel(p.x, p.y, 1);
}

void BmpFloat::FillBasin(int x, int y, Bmp* displayImage) {
  if (!IsInside(x, y)) return;
  Bmp1 mask;
  GrowBasin(x, y, mask, displayImage);
  float spill = kBmpEmptyHeight;
  for (int cy = 0; cy < m_height; ++cy)
    for (int cx = 0; cx < m_width; ++cx) {
      if (!mask.GetPixel(cx, cy)) continue;
      for (const auto& d : kHeightNeighbours) {
        const int nx = cx + d[0], ny = cy + d[1];
        if (!IsInside(nx, ny) || mask.GetPixel(nx, ny)) continue;
        const float v = GetValue(nx, ny);
        if (v == kBmpEmptyHeight || std::isnan(v)) continue;
        if (v < spill) spill = v;
        break;
      }
    }
  // Without a spill point there is no level to fill to (raising to the marker would erase the
  // basin's heights).
  if (spill == kBmpEmptyHeight) return;
  for (int cy = 0; cy < m_height; ++cy)
    for (int cx = 0; cx < m_width; ++cx)
      if (mask.GetPixel(cx, cy) && GetValue(cx, cy) <= spill) SetValue(cx, cy, spill);
}

namespace {
// The defined-height sum of nx x ny cells times the cell area.
double HeightVolume(const float* cells, int nx, int ny, double sizeX, double sizeY) {
  if (!cells || nx <= 0 || ny <= 0) return 0.0;
  double sum = 0.0;
  const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  for (size_t i = 0; i < count; ++i)
    if (IsMeasurableHeight(cells[i])) sum += cells[i];
  return sum * (sizeX / nx) * (sizeY / ny);
}

// What the measures read of a map: its grid and geometry. GetCells is not const in the map's
// interface; it is only read here.
struct HeightMapView {
  const float* cells = nullptr;
  int nx = 0, ny = 0;
  double sizeX = 0, sizeY = 0, originX = 0, originY = 0, dx = 0, dy = 0;

  explicit HeightMapView(const ZmVectoriel& map) {
    map.GetSize(nx, ny);
    sizeX = map.GetExtentX();
    sizeY = map.GetExtentY();
    originX = map.GetOriginX();
    originY = map.GetOriginY();
    cells = const_cast<ZmVectoriel&>(map).GetCells();
    if (!cells || nx <= 0 || ny <= 0) nx = ny = 0;
    dx = nx > 1 ? sizeX / (nx - 1) : 0.0;
    dy = ny > 1 ? sizeY / (ny - 1) : 0.0;
  }
  float Z(int col, int row) const { return cells[static_cast<size_t>(row) * nx + col]; }
  bool Defined(int col, int row) const {
    return col >= 0 && row >= 0 && col < nx && row < ny && IsMeasurableHeight(Z(col, row));
  }
  GxVector3 Point(int col, int row) const { return GxVector3(originX + col * dx, originY + row * dy, Z(col, row)); }
};

bool HeightNodeNormal(const HeightMapView& m, int col, int row, GxVector3& normal) {
  if (!m.Defined(col, row) || m.nx < 2 || m.ny < 2) return false;
  const double h0 = m.Z(col, row);
  // East, north, west, south.
  const int dc[4] = {1, 0, -1, 0}, dr[4] = {0, 1, 0, -1};
  double d[4];
  bool valid[4];
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    valid[k] = m.Defined(col + dc[k], row + dr[k]);
    if (valid[k]) d[k] = m.Z(col + dc[k], row + dr[k]) - h0, ++count;
  }
  if (count < 3) return false;
  const double dx = m.dx, dy = m.dy;
  GxVector3 sum(0, 0, 0);
  for (int e : {0, 2})
    for (int n : {1, 3}) {
      if (!valid[e] || !valid[n]) continue;
      const double sx = e == 0 ? -dy * d[0] : dy * d[2];
      const double sy = n == 1 ? -dx * d[1] : dx * d[3];
      sum += GxVector3(sx, sy, dx * dy);
    }
  const double length = sum.Length();
  if (!(length > 0.0)) return false;
  normal = sum / length;
  return true;
}
}  // namespace

double ZmVolume(const ZmVectoriel& heightMap) {
  const HeightMapView m(heightMap);
  return HeightVolume(m.cells, m.nx, m.ny, m.sizeX, m.sizeY);
}

double ZmGridVolume(const ZmGrid& grid, double sizeX, double sizeY) {
  int nx = 0, ny = 0;
  grid.GetSize(nx, ny);
  return HeightVolume(grid.GetData(), nx, ny, sizeX, sizeY);
}

bool ZmNodeNormal(const ZmVectoriel& heightMap, int col, int row, GxVector3& normal) {
  return HeightNodeNormal(HeightMapView(heightMap), col, row, normal);
}

bool ZmNormalAt(const ZmVectoriel& heightMap, double u, double v, GxVector3& normal) {
  const HeightMapView m(heightMap);
  if (m.nx < 2 || m.ny < 2 || !std::isfinite(u) || !std::isfinite(v)) return false;
  const double X = u * m.sizeX + m.originX, Y = v * m.sizeY + m.originY;
  const double fc = (X - m.originX) / m.dx, fr = (Y - m.originY) / m.dy;
  if (!(std::fabs(fc) < 2e9 && std::fabs(fr) < 2e9)) return false;
  const int c = std::min(static_cast<int>(fc), m.nx - 2), r = std::min(static_cast<int>(fr), m.ny - 2);
  const double fx = (X - (c * m.dx + m.originX)) / m.dx, fy = (Y - (r * m.dy + m.originY)) / m.dy;
  GxVector3 a, b, cc, d;
  if (!HeightNodeNormal(m, c, r, a) || !HeightNodeNormal(m, c + 1, r, b) || !HeightNodeNormal(m, c, r + 1, cc) ||
      !HeightNodeNormal(m, c + 1, r + 1, d))
    return false;
  normal = (a * (1 - fx) + b * fx) * (1 - fy) + (cc * (1 - fx) + d * fx) * fy;
  return true;
}

double ZmSurfaceArea(const ZmVectoriel& heightMap) {
  const HeightMapView m(heightMap);
  double twice = 0.0;
  for (int row = 0; row + 1 < m.ny; ++row)
    for (int col = 0; col + 1 < m.nx; ++col) {
      const bool d00 = m.Defined(col, row), d10 = m.Defined(col + 1, row);
      const bool d01 = m.Defined(col, row + 1), d11 = m.Defined(col + 1, row + 1);
      if (!d10 || !d01) continue;  // both triangles share this diagonal
      const GxVector3 p10 = m.Point(col + 1, row), p01 = m.Point(col, row + 1);
      if (d00) {
        const GxVector3 p00 = m.Point(col, row);
        twice += GxCross(p10 - p00, p01 - p00).Length();
      }
      if (d11) {
        const GxVector3 p11 = m.Point(col + 1, row + 1);
        twice += GxCross(p11 - p10, p01 - p10).Length();
      }
    }
  return twice / 2.0;
}
