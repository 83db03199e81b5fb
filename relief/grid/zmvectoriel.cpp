/*
 * Places a grid of heights in world coordinates, draws filled triangles and quads into it and
 * reads heights back from it. Init sets the grid, the pitches and four work arrays with one entry
 * per row. A fill sends its edges through ScanEdge, which stores crossings in those arrays, and
 * then FillRows hands each row's pair to DrawSpan, which raises the cells. The arrays are shared
 * by all fills of a map, so one fill must finish before the next begins. The static functions read
 * heights by triangle or position, or measure and rescale them, treating kEmpty as no height.
 */
#include "relief/grid/zmvectoriel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

ZmVectoriel::~ZmVectoriel() { ReleaseWork(); }

void ZmVectoriel::ReleaseWork() {
  delete[] m_leftX;
  delete[] m_rightX;
  delete[] m_leftZ;
  delete[] m_rightZ;
  // Cleared because Init and the destructor both come through here; a second delete[] then meets
  // null pointers.
  m_leftX = m_rightX = nullptr;
  m_leftZ = m_rightZ = nullptr;
}

bool ZmVectoriel::Init(int nx, int ny, double sizeX, double sizeY, double x0, double y0, double z0,
                       const float* cells) {
  // The cells may be this map's own (a copy onto itself): keep them until the new grid holds them.
  const bool ok = m_grid.Alloc(nx, ny, cells);
  m_origin = GxVector3(x0, y0, z0);
  m_sizeX = sizeX;
  m_sizeY = sizeY;
  // Read back from the grid, so that pitches and work arrays follow the size it really holds.
  m_grid.GetSize(nx, ny);
  // n nodes span n - 1 pitches: a size of 10 over 5 nodes gives 2.5. A single node gets pitch 0,
  // and its inverse is then 0 too instead of infinite.
  m_pitchX = nx > 1 ? sizeX / (nx - 1) : 0.0;
  m_pitchY = ny > 1 ? sizeY / (ny - 1) : 0.0;
  m_halfPitchX = m_pitchX / 2;
  m_halfPitchY = m_pitchY / 2;
  m_invPitchX = m_pitchX != 0.0 ? 1.0 / m_pitchX : 0.0;
  m_invPitchY = m_pitchY != 0.0 ? 1.0 / m_pitchY : 0.0;
  ReleaseWork();
  // The fills' row rules give every row they span a crossing of each direction; the arrays start
  // as empty spans all the same, so that no fill ever reads an unset crossing.
  if (ny > 0) {
    // The parentheses zero the arrays, so each row starts with both crossings at 0.
    m_leftX = new double[ny]();
    m_rightX = new double[ny]();
    m_leftZ = new float[ny]();
    m_rightZ = new float[ny]();
  }
  return ok;
}

bool ZmVectoriel::Copy(const ZmVectoriel& other) {
  if (this == &other) return true;
  // Going through Init gives this map its own work arrays and recomputes the pitches from the
  // sizes.
  return Init(other.m_grid.m_nx, other.m_grid.m_ny, other.m_sizeX, other.m_sizeY, other.m_origin[0],
              other.m_origin[1], other.m_origin[2], other.m_grid.m_cells);
}

void ZmVectoriel::Clear() {
  const size_t n = static_cast<size_t>(m_grid.m_nx) * static_cast<size_t>(m_grid.m_ny);
  // Only the heights go; size, position and pitches stay.
  if (m_grid.m_cells) std::fill(m_grid.m_cells, m_grid.m_cells + n, kEmpty);
}

// Rows of the fills: the first node row on or above the bottom, the last one the top reaches
// (a top within the tolerance below the next row line still reaches it).
void ZmVectoriel::ScanEdge(double px, double py, float pz, double qx, double qy, float qz) {
  const int ny = m_grid.m_ny;
  if (ny <= 0) return;
  const double eps = GxGetZero();
  const double ymin = std::min(py, qy), ymax = std::max(py, qy);
  if (ymax < m_origin[1] || m_origin[1] + m_sizeY < ymin) return;
  int r0 = GetRow(ymin), r1 = GetRow(ymax);
  if (r1 < 0 || r0 >= ny) return;
  // With origin 0 and pitch 1, an edge from y = 1.3 to 3.6 starts in row 1, moves up to row 2 and
  // ends at row 3. FillRows rounds in the same way, and the two must be changed together, or it
  // would read rows that no edge has written.
  if (ymin - GetY(r0) > eps) ++r0;
  if (ymax - GetY(r1) > m_pitchY - eps) ++r1;
  // The side follows the edge's direction in y, not its position: rising edges fill the left
  // arrays and the others the right. DrawSpan swaps the ends where needed, so either winding
  // works.
  const bool left = py < qy;
  double* xs = left ? m_leftX : m_rightX;
  float* zs = left ? m_leftZ : m_rightZ;
  const double d = qy - py;
  // A horizontal edge has no single crossing and would divide by zero; the edges that meet its
  // ends supply that row.
  if (std::fabs(d) < eps) return;
  r0 = std::max(r0, 0);
  r1 = std::min(r1, ny - 1);
  for (int r = r0; r <= r1; ++r) {
    const double y = GetY(r);
    // Weighted by the distance to the opposite end: from (0, 0) to (10, 4), the row at y = 1 is
    // crossed at (3 * 0 + 1 * 10) / 4 = 2.5.
    xs[r] = ((qy - y) * px + (y - py) * qx) / d;
    zs[r] = static_cast<float>(((qy - y) * pz + (y - py) * qz) / d);
  }
}

// Runs after all edges of the figure are scanned, with the y range of the whole figure; earlier,
// it would pick up crossings of a previous fill.
void ZmVectoriel::FillRows(double ymin, double ymax) {
  const int ny = m_grid.m_ny;
  const double eps = GxGetZero();
  int r0 = GetRow(ymin), r1 = GetRow(ymax);
  if (ymin - GetY(r0) > eps) ++r0;
  if (ymax - GetY(r1) > m_pitchY - eps) ++r1;
  if (r1 < r0) return;
  r0 = std::max(r0, 0);
  r1 = std::min(r1, ny - 1);
  if (r1 < 0 || r0 >= ny) return;
  for (int r = r0; r <= r1; ++r) DrawSpan(m_leftX[r], m_leftZ[r], m_rightX[r], m_rightZ[r], r);
}

void ZmVectoriel::FillTriangle(double x1, double y1, float z1, double x2, double y2, float z2, double x3,
                               double y3, float z3) {
  // With fewer than two nodes along an axis there is no pitch to convert positions with.
  if (!m_grid.m_cells || m_grid.m_ny < 2 || m_grid.m_nx < 2) return;
  const double ymin = std::min({y1, y2, y3}), ymax = std::max({y1, y2, y3});
  ScanEdge(x1, y1, z1, x2, y2, z2);
  ScanEdge(x2, y2, z2, x3, y3, z3);
  ScanEdge(x3, y3, z3, x1, y1, z1);
  FillRows(ymin, ymax);
}

// The corners go round the outline in order. Each row has room for one rising and one falling
// crossing, a later edge overwriting an earlier one, so the outline must not cross a row more than
// twice.
void ZmVectoriel::FillQuad(double x1, double y1, float z1, double x2, double y2, float z2, double x3, double y3,
                           float z3, double x4, double y4, float z4) {
  if (!m_grid.m_cells || m_grid.m_ny < 2 || m_grid.m_nx < 2) return;
  const double ymin = std::min({y1, y2, y3, y4}), ymax = std::max({y1, y2, y3, y4});
  ScanEdge(x1, y1, z1, x2, y2, z2);
  ScanEdge(x2, y2, z2, x3, y3, z3);
  ScanEdge(x3, y3, z3, x4, y4, z4);
  ScanEdge(x4, y4, z4, x1, y1, z1);
  FillRows(ymin, ymax);
}

void ZmVectoriel::DrawSpan(double xa, float za, double xb, float zb, int row) {
  const int nx = m_grid.m_nx;
  if (row < 0 || row >= m_grid.m_ny || nx < 2) return;
  // Crossings of edges with absurd coordinates come out infinite or undefined: no span.
  if (!std::isfinite(xa) || !std::isfinite(xb) || !std::isfinite(za) || !std::isfinite(zb)) return;
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(za, zb);
  }
  if (xb < m_origin[0] || m_origin[0] + m_sizeX < xa) return;
  const double eps = GxGetZero();
  const int c1 = GetCol(xa), c2 = GetCol(xb);
  int first = c1, last = c2;
  // Columns are rounded like the rows in ScanEdge: first is the first node on or after xa, last
  // the last node not beyond xb, within the tolerance.
  if (xa - GetX(c1) > eps) ++first;
  if (xb - GetX(c2) > m_pitchX - eps) ++last;
  first = std::max(first, 0);
  last = std::min(last, nx - 1);
  if (first >= nx || last < 0) return;
  const double w = xb - xa;
  // Too narrow a span would make the slope's division meaningless, so it draws nothing.
  if (w < eps) return;
  float* cells = m_grid.m_cells + static_cast<size_t>(row) * nx;
  const double slope = (static_cast<double>(zb) - za) / w;
  for (int c = first; c <= last; ++c) {
    // From x = 0, height 10, to x = 4, height 18, the slope is 2 and the node at x = 3 gets 16.
    const float z = static_cast<float>(za + slope * (GetX(c) - xa));
    float& cell = cells[c];
    // The empty test is needed as well: kEmpty is larger than real heights, so the comparison
    // alone would never fill an empty cell. Unlike ZmFillTriangleGouraud, this fill does write to
    // empty cells.
    if (cell == kEmpty || cell < z) cell = z;
  }
}

int ZmVectoriel::GetTriangleCount(const ZmVectoriel& map) {
  const int nx = map.m_grid.m_nx, ny = map.m_grid.m_ny;
  if (nx < 2 || ny < 2) return 0;
  // Two triangles per cell: 4 by 3 nodes make 3 * 2 cells and 12 triangles.
  return 2 * (nx - 1) * (ny - 1);
}

bool ZmVectoriel::GetTriangle(const ZmVectoriel& map, int index, GxVector3& p1, GxVector3& p2, GxVector3& p3) {
  if (index < 0 || index >= GetTriangleCount(map)) return false;
  const int nx = map.m_grid.m_nx;
  // Cells are numbered along the rows, an even and an odd index sharing each cell. With nx = 4,
  // index 9 gives k = 4, column 1, row 1 and the corners (1, 1), (2, 1), (1, 2); index 8 is the
  // other half of that cell. Both halves run round in the same direction.
  const int k = index / 2, col = k % (nx - 1), row = k / (nx - 1);
  int c[3], r[3];
  if (index % 2) {
    c[0] = col, r[0] = row, c[1] = col + 1, r[1] = row, c[2] = col, r[2] = row + 1;
  } else {
    c[0] = col + 1, r[0] = row, c[1] = col + 1, r[1] = row + 1, c[2] = col, r[2] = row + 1;
  }
  GxVector3* p[3] = {&p1, &p2, &p3};
  bool defined = true;
  for (int v = 0; v < 3; ++v) {
    const float z = map.m_grid.GetZ(c[v], r[v]);
    // The loop goes on, so all three points are written even when the result is false; only an
    // index out of range leaves them untouched.
    if (z == kEmpty) defined = false;
    *p[v] = GxVector3(map.GetX(c[v]), map.GetY(r[v]), z);
  }
  return defined;
}

namespace {
// Bilinear blend of cell (i, j) at fractions (fu, fv); empty as soon as one corner is.
double ZmBlendCell(const ZmGrid& g, int i, int j, double fu, double fv) {
  // Reads columns i and i + 1 of rows j and j + 1, so callers must keep i <= nx - 2 and j <= ny -
  // 2.
  const float* row0 = g.m_cells + static_cast<size_t>(j) * g.m_nx + i;
  const float* row1 = row0 + g.m_nx;
  const float z00 = row0[0], z10 = row0[1], z01 = row1[0], z11 = row1[1];
  if (z00 == ZmGrid::kEmpty || z10 == ZmGrid::kEmpty || z01 == ZmGrid::kEmpty || z11 == ZmGrid::kEmpty)
    return ZmGrid::kEmpty;
  return (z00 * (1 - fu) + z10 * fu) * (1 - fv) + (z01 * (1 - fu) + z11 * fu) * fv;
}
}  // namespace

double ZmVectoriel::GetZAtNormalized(const ZmVectoriel& map, double u, double v) {
  const int nx = map.m_grid.m_nx, ny = map.m_grid.m_ny;
  // u == u fails only for NaN, which clamp would let through to the int conversion.
  if (nx < 2 || ny < 2 || !map.m_grid.m_cells || !(u == u) || !(v == v)) return kEmpty;
  u = std::clamp(u, 0.0, 1.0);
  v = std::clamp(v, 0.0, 1.0);
  int i = static_cast<int>((nx - 1) * u), j = static_cast<int>((ny - 1) * v);
  // The far edge belongs to the last cell: with nx = 5 and u = 1, i goes from 4 to 3 and the
  // fraction becomes 1, which gives the last node's height. GetZAt differs and returns empty
  // there.
  if (i >= nx - 1) i = nx - 2;
  if (j >= ny - 1) j = ny - 2;
  return ZmBlendCell(map.m_grid, i, j, (nx - 1) * u - i, (ny - 1) * v - j);
}

double ZmVectoriel::GetZAt(const ZmVectoriel& map, double x, double y) {
  const int nx = map.m_grid.m_nx, ny = map.m_grid.m_ny;
  if (nx < 2 || ny < 2 || !map.m_grid.m_cells) return kEmpty;
  // Far outside, the truncation to int would overflow: compare in the map's own units first.
  const double gx = (x - map.m_origin[0]) * map.m_invPitchX, gy = (y - map.m_origin[1]) * map.m_invPitchY;
  // Stated as a negated range so that NaN is refused too.
  if (!(gx > -1.0 && gx < nx) || !(gy > -1.0 && gy < ny)) return kEmpty;
  const int i = static_cast<int>(gx), j = static_cast<int>(gy);
  if (i < 0 || i >= nx - 1 || j < 0 || j >= ny - 1) return kEmpty;
  const double eps = GxGetZero();
  const double fu = (x - map.GetX(i)) * map.m_invPitchX, fv = (y - map.GetY(j)) * map.m_invPitchY;
  // Positions less than one pitch before the origin also truncate to 0; their negative fraction is
  // caught here.
  if (fu < -eps || fu > 1 + eps || fv < -eps || fv > 1 + eps) return kEmpty;
  return ZmBlendCell(map.m_grid, i, j, fu, fv);
}

void ZmVectoriel::GetBoundingBox(ZmVectoriel& map, GxVector3& low, GxVector3& high) {
  float zmin = kEmpty, zmax = -kEmpty;
  bool found = false;
  const size_t n = static_cast<size_t>(map.m_grid.m_nx) * static_cast<size_t>(map.m_grid.m_ny);
  float* cells = map.m_grid.m_cells;
  for (size_t k = 0; k < n; ++k) {
    float& z = cells[k];
    // Changes the map while measuring it: NaN and values beyond 1e30 on either side become empty,
    // so later exact comparisons with kEmpty recognise them.
    if (z < -kEmpty || z > kEmpty || z != z) {
      z = kEmpty;
      continue;
    }
    if (z == kEmpty) continue;
    found = true;
    zmin = std::min(zmin, z);
    zmax = std::max(zmax, z);
  }
  // Without heights the box is flat at 0, while x and y still cover the whole rectangle.
  if (!found) zmin = zmax = 0.0f;
  low = GxVector3(map.m_origin[0], map.m_origin[1], zmin);
  high = GxVector3(map.m_origin[0] + map.m_sizeX, map.m_origin[1] + map.m_sizeY, zmax);
}

void ZmVectoriel::RescaleZ(ZmVectoriel& map, double newLow, double newHigh) {
  GxVector3 low, high;
  // Comes first also because it turns NaN cells into empty ones, which the loop below then skips.
  GetBoundingBox(map, low, high);
  const double zmin = low[2];
  double span = high[2] - zmin;
  // A flat map would divide by zero; with a span of 1 its heights all land on newLow.
  if (span < GxGetZero()) span = 1.0;
  // Heights from 2 to 6 rescaled to 0 and 100 give k = 25, so a height of 3 becomes 25.
  const double k = (newHigh - newLow) / span;
  const size_t n = static_cast<size_t>(map.m_grid.m_nx) * static_cast<size_t>(map.m_grid.m_ny);
  float* cells = map.m_grid.m_cells;
  for (size_t i = 0; i < n; ++i)
    if (cells[i] != kEmpty) cells[i] = static_cast<float>((cells[i] - zmin) * k + newLow);
}
