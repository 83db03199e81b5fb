#include "simulation/simstock.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A row buffer entry that no edge wrote during the current polygon.
constexpr double kSimStockUnset = std::numeric_limits<double>::infinity();

// The plane references of the cells a polygon lowers change hands: the cells' old planes go back
// in runs (consecutive cells mostly share theirs), and the new plane's references are added
// first at the end, so that releasing a run never frees a plane in use.
class SimPlaneHandover {
 public:
  SimPlaneHandover(SimPlanePool& pool, int plane) : m_pool(pool), m_plane(plane) {}
  // The cells lowered from now on take another (fresh) plane.
  void Switch(int plane) {
    if (m_taken) m_pool.AddRef(m_plane, m_taken);
    m_plane = plane;
    m_taken = 0;
  }
  void Lower(SimCell& cell, double z) {
    if (cell.plane != m_runPlane) {
      if (m_runCount) m_pool.Release(m_runPlane, m_runCount);
      m_runPlane = cell.plane;
      m_runCount = 0;
    }
    if (m_runPlane != -1) ++m_runCount;
    cell.z = z;
    cell.plane = m_plane;
    ++m_taken;
  }
  void Finish() {
    if (m_taken) m_pool.AddRef(m_plane, m_taken);
    if (m_runCount) m_pool.Release(m_runPlane, m_runCount);
  }

 private:
  SimPlanePool& m_pool;
  int m_plane;
  int m_taken = 0;
  int m_runPlane = -1, m_runCount = 0;
};

}  // namespace

namespace {

// The plane through p0 with the unit directions u and v (the second half of PlaneFromPoints).
bool SimPlaneFromUnits(SimPlane& plane, const GxVector3& u, const GxVector3& v, const GxVector3& p0) {
  GxVector3 n = GxCross(u, v);
  const double ln = n.Length();
  if (!(ln > 0.0)) return false;
  n /= ln;
  if (std::fabs(n[2]) < 1e-9) return false;
  if (n[2] < 0.0) n = -n;
  plane.normal = n;
  plane.d = -GxDot(n, p0);
  return true;
}

}  // namespace

bool PlaneFromPoints(SimPlane& plane, const GxVector3& p0, const GxVector3& p1, const GxVector3& p2) {
  GxVector3 u = p1 - p0;
  GxVector3 v = p2 - p0;
  const double lu = u.Length(), lv = v.Length();
  if (!(lu > 0.0) || !(lv > 0.0)) return false;
  u /= lu;
  v /= lv;
  return SimPlaneFromUnits(plane, u, v, p0);
}

// ------------------------------------------------------------------------------------ plane pool

void SimPlanePool::Create(int blockSize, bool keepPacked) {
  m_recs.clear();
  if (!keepPacked) {
    m_packedPlanes.clear();
    m_packedPlanes.shrink_to_fit();
    m_packedCount = 0;
  }
  m_packed = false;
  m_blockSize = blockSize > 0 ? blockSize : 1;
  m_freeHead = -1;
  m_liveCount = 0;
  m_blocksCreated = 0;
  AddBlock();
}

void SimPlanePool::AddBlock() {
  // Every live record is referenced by a cell or by the polygon being drawn and the blocks hold
  // more records than that, so the table never fills; a pool created too small still grows.
  const int base = m_blocksCreated * m_blockSize;
  // Room for every block at once: growing never moves the records (a cut that gives most cells
  // planes of their own, a ball's run of short moves, takes most of them).
  const size_t room = static_cast<size_t>(m_blockSize) * kBlockCount;
  if (m_blocksCreated == 0 && m_recs.capacity() < room) m_recs.reserve(room);
  m_recs.resize(static_cast<size_t>(base) + static_cast<size_t>(m_blockSize));
  Rec* block = m_recs.data() + base;
  for (int s = 0; s < m_blockSize; ++s) {
    block[s].count = -1;
    block[s].prev = s == 0 ? -1 : base + s - 1;
    block[s].next = s + 1 == m_blockSize ? -1 : base + s + 1;
  }
  m_freeHead = base;
  ++m_blocksCreated;
}

int SimPlanePool::Allocate() {
  ++m_liveCount;
  if (m_freeHead == -1) AddBlock();
  const int i = m_freeHead;
  Rec& r = Record(i);
  m_freeHead = r.next;
  if (m_freeHead != -1) Record(m_freeHead).prev = -1;
  r.count = 0;
  r.prev = r.next = -1;
  return i;
}

void SimPlanePool::Free(int i, Rec& r) {
  r.count = -1;
  --m_liveCount;
  r.prev = -1;
  r.next = m_freeHead;
  if (m_freeHead != -1) Record(m_freeHead).prev = i;
  m_freeHead = i;
}

void SimPlanePool::Release(int i) {
  if (i == -1) return;
  Rec& r = Record(i);
  if (r.count < 2)
    Free(i, r);
  else
    r.count -= 1;
}

void SimPlanePool::Release(int i, int n) {
  if (i == -1 || n <= 0) return;
  Rec& r = Record(i);
  if (r.count - n <= 0)
    Free(i, r);
  else
    r.count -= n;
}

void SimPlanePool::Pack(std::vector<int32_t>& remap) {
  remap.assign(static_cast<size_t>(m_blocksCreated) * static_cast<size_t>(m_blockSize), -1);
  m_packedPlanes.clear();
  m_packedPlanes.reserve(static_cast<size_t>(m_liveCount));
  int k = 0;
  for (size_t i = 0; i < m_recs.size(); ++i) {
    const Rec& r = m_recs[i];
    if (r.count > 0) {
      m_packedPlanes.push_back(r.plane);
      remap[i] = k++;
    }
  }
  m_packedCount = k;
  m_recs.clear();
  m_recs.shrink_to_fit();
  m_freeHead = -1;
  m_packed = true;
}

void SimPlanePool::Unpack(std::vector<int32_t>& remap) {
  Create(m_blockSize, true);
  remap.assign(static_cast<size_t>(m_packedCount), -1);
  for (int k = 0; k < m_packedCount; ++k) {
    const int i = Allocate();
    Record(i).plane = m_packedPlanes[static_cast<size_t>(k)];
    remap[static_cast<size_t>(k)] = i;
  }
  m_packedPlanes.clear();
  m_packedPlanes.shrink_to_fit();
  m_packedCount = 0;
}

// ------------------------------------------------------------------------------------------ grid

void SimGrid::SetCell(int col, int row, const SimCell& candidate) {
  SimCell& cell = m_cells[static_cast<size_t>(col + row * m_nx)];
  if (!candidate.IsBelow(cell)) return;
  m_pool.Release(cell.plane);
  m_pool.AddRef(candidate.plane);
  cell.Assign(candidate);
}

[[gnu::always_inline]] inline bool SimGrid::SpanColumns(double xa, double xb, int& c0, int& c1) const {
  c0 = ColOf(xa);
  if (xa > ColumnCentre(c0)) ++c0;
  c1 = ColOf(xb);
  if (xb < ColumnCentre(c1)) --c1;
  if (c0 < 0) c0 = 0;
  if (c1 > m_nx - 1) c1 = m_nx - 1;
  return c1 >= c0;
}

void SimGrid::FillSpan(double xa, const SimCell& cellA, double xb, const SimCell& cellB, int row) {
  const SimCell* ca = &cellA;
  const SimCell* cb = &cellB;
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(ca, cb);
  }
  if (xa == xb) return;  // the interpolation is undefined: no cell changes
  int c0, c1;
  if (!SpanColumns(xa, xb, c0, c1)) return;
  for (int c = c0; c <= c1; ++c) {
    SimCell candidate;
    ca->Lerp(*cb, xa, xb, ColumnCentre(c), candidate);
    SetCell(c, row, candidate);
  }
}

// ----------------------------------------------------------------------------------------- stock

namespace {

// Every cell the height z and the plane: the grid is far larger than the caches, so the cells are
// written past them where the processor allows it.
void SimFillCells(SimCell* cells, size_t n, double z, int32_t plane) {
  size_t i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(SimCell) == 16, "a cell is two 8-byte words");
  if (reinterpret_cast<uintptr_t>(cells) % 16 == 0) {
    SimCell model;
    std::memset(static_cast<void*>(&model), 0, sizeof model);
    model.z = z;
    model.plane = plane;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&model));
    for (; i < n; ++i) _mm_stream_si128(reinterpret_cast<__m128i*>(cells + i), v);
    _mm_sfence();
  }
#endif
  for (; i < n; ++i) cells[i].z = z, cells[i].plane = plane;
}

}  // namespace

bool SimStock::CellsForBox(double sizeX, double sizeY, int precision, double& cell, int& nx, int& ny) {
  cell = 0.0;
  nx = ny = 0;
  const double divisor = precision == 1 ? 1000000.0 : precision == 3 ? 90000.0 : 250000.0;
  if (!(sizeX > 0.0) || !(sizeY > 0.0) || !std::isfinite(sizeX) || !std::isfinite(sizeY)) return false;
  cell = std::sqrt(sizeX * sizeY / divisor);
  const double fx = sizeX / cell, fy = sizeY / cell;
  if (!(fx < 1e8) || !(fy < 1e8)) return false;
  nx = static_cast<int>(fx);
  ny = static_cast<int>(fy);
  if (nx <= 0 || ny <= 0) {
    nx = ny = 0;
    return false;
  }
  return true;
}

void SimStock::Init(int nx, int ny, double x0, double y0, double sizeX, double sizeY, double topZ) {
  m_nx = nx > 0 ? nx : 0;
  m_ny = ny > 0 ? ny : 0;
  m_x0 = x0;
  m_y0 = y0;
  m_sizeX = sizeX;
  m_sizeY = sizeY;
  m_dx = m_nx ? sizeX / m_nx : 0.0;
  m_dy = m_ny ? sizeY / m_ny : 0.0;
  m_halfDx = m_dx / 2;
  m_halfDy = m_dy / 2;
  m_invDx = m_dx != 0.0 ? 1.0 / m_dx : 0.0;
  m_invDy = m_dy != 0.0 ? 1.0 / m_dy : 0.0;
  m_cells.resize(static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny));
  SimFillCells(m_cells.data(), m_cells.size(), kSimNoHeight, -1);
  m_leftX.assign(static_cast<size_t>(m_ny), kSimStockUnset);
  m_rightX.assign(static_cast<size_t>(m_ny), kSimStockUnset);
  m_leftZ.assign(static_cast<size_t>(m_ny), 0.0);
  m_rightZ.assign(static_cast<size_t>(m_ny), 0.0);
  m_topZ = topZ;
  m_extremesDirty = true;
}

void SimStock::Reset() {
  m_pool.Create((m_nx + 10) * (m_ny + 10) / SimPlanePool::kBlockCount);
  m_extremesDirty = true;
  if (m_cells.empty()) return;
  // The top face covers every cell centre: one level plane for all cells (whatever planes of an
  // earlier pool the cells held are gone with it).
  const int plane = m_pool.Allocate();
  m_pool.Plane(plane).normal = GxVector3(0.0, 0.0, 1.0);
  m_pool.Plane(plane).d = -m_topZ;
  m_pool.AddRef(plane, static_cast<int>(m_cells.size()));
  SimFillCells(m_cells.data(), m_cells.size(), m_topZ, plane);
  m_minZ = m_maxZ = m_topZ;
  m_extremesDirty = false;
}

[[gnu::always_inline]] inline bool SimStock::CellRange(const GxVector3* p, int n, int& r0, int& r1, int* cols) const {
  double xlo = p[0][0], xhi = p[0][0], ylo = p[0][1], yhi = p[0][1];
  for (int i = 1; i < n; ++i) {
    const double x = p[i][0], y = p[i][1];
    xlo = x < xlo ? x : xlo;
    xhi = x > xhi ? x : xhi;
    ylo = y < ylo ? y : ylo;
    yhi = y > yhi ? y : yhi;
  }
  if (!(xhi >= m_x0) || !(xlo <= m_x0 + m_sizeX) || !(yhi >= m_y0) || !(ylo <= m_y0 + m_sizeY)) return false;
  int c0 = ColOf(xlo), c1 = ColOf(xhi);
  if (ColumnCentre(c0) < xlo) ++c0;
  if (ColumnCentre(c1) > xhi) --c1;
  if (c1 < c0 || c1 < 0 || c0 >= m_nx) return false;
  if (cols) cols[0] = c0, cols[1] = c1;
  return GridRows(ylo, yhi, r0, r1);
}

[[gnu::always_inline]] inline bool SimStock::BelowAll(const GxVector3* p, int n, int r0, int r1, const int* cols) const {
  double zlo = p[0][2], zhi = p[0][2];
  for (int i = 1; i < n; ++i) {
    zlo = p[i][2] < zlo ? p[i][2] : zlo;
    zhi = p[i][2] > zhi ? p[i][2] : zhi;
  }
  // The polygon's heights are blends of its corners', exact but for rounding far below this
  // margin; its spans may reach one column past the box's by the rounding of their ends.
  const double bound = zlo - 1e-9 * (1.0 + std::fabs(zlo) + std::fabs(zhi));
  const int c0 = cols[0] > 0 ? cols[0] - 1 : 0, c1 = cols[1] < m_nx - 1 ? cols[1] + 1 : m_nx - 1;
  for (int r = r0; r <= r1; ++r) {
    const SimCell* row = m_cells.data() + static_cast<size_t>(r) * static_cast<size_t>(m_nx);
    for (int c = c0; c <= c1; ++c)
      if (!(row[c].z < bound)) return false;
  }
  return true;
}

[[gnu::always_inline]] inline bool SimStock::EdgeRows(double ay, double by, int& r0, int& r1) const {
  if (by - ay == 0.0) return false;
  const double ylo = ay < by ? ay : by, yhi = ay < by ? by : ay;
  return GridRows(ylo, yhi, r0, r1);
}

[[gnu::always_inline]] inline void SimStock::WalkEdge(const GxVector3& a, const GxVector3& b) {
  const double ay = a[1], by = b[1];
  int r0, r1;
  if (!EdgeRows(ay, by, r0, r1)) return;
  double* xs = ay < by ? m_leftX.data() : m_rightX.data();
  double* zs = ay < by ? m_leftZ.data() : m_rightZ.data();
  const double ax = a[0], bx = b[0], az = a[2], bz = b[2];
  const double inv = 1.0 / (by - ay);
  const double dy = m_dy;
  double yc = RowCentre(r0);
  if (az == bz) {  // exactly that height, so that a tie stays a tie
    for (int r = r0; r <= r1; ++r, yc += dy) {
      const double wa = (by - yc) * inv, wb = (yc - ay) * inv;
      xs[r] = wa * ax + wb * bx;
      zs[r] = az;
    }
    return;
  }
  for (int r = r0; r <= r1; ++r, yc += dy) {
    const double wa = (by - yc) * inv, wb = (yc - ay) * inv;
    xs[r] = wa * ax + wb * bx;
    zs[r] = wa * az + wb * bz;
  }
}

[[gnu::always_inline]] inline void SimStock::WalkLevelEdge(double ax, double ay, double bx, double by) {
  int r0, r1;
  if (!EdgeRows(ay, by, r0, r1)) return;
  double* xs = ay < by ? m_leftX.data() : m_rightX.data();
  const double inv = 1.0 / (by - ay);
  const double dy = m_dy;
  double yc = RowCentre(r0);
  for (int r = r0; r <= r1; ++r, yc += dy) {
    const double wa = (by - yc) * inv, wb = (yc - ay) * inv;
    xs[r] = wa * ax + wb * bx;
  }
}

bool SimStock::ResolvePlane() {
  // The plane is made first and takes a record only when there is one, so that a polygon without
  // a plane leaves the pool as it was.
  SimPlane plane;
  bool found = false;
  if (m_polyCount == 0) {
    plane.normal = GxVector3(0.0, 0.0, 1.0);
    plane.d = -m_polyLevel;
    found = true;
  } else if (m_polyCount == 3) {
    found = PlaneFromPoints(plane, m_poly[0], m_poly[1], m_poly[2]);
  } else {
    static constexpr int kTriples[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    const GxVector3* p = m_poly;
    for (const auto& t : kTriples) {
      GxVector3 u = p[t[1]] - p[t[0]];
      GxVector3 v = p[t[2]] - p[t[0]];
      const bool uSet = std::fabs(u[0]) > 1e-9 || std::fabs(u[1]) > 1e-9 || std::fabs(u[2]) > 1e-9;
      const bool vSet = std::fabs(v[0]) > 1e-9 || std::fabs(v[1]) > 1e-9 || std::fabs(v[2]) > 1e-9;
      if (!uSet || !vSet) continue;
      // Both have a length, so these are the unit vectors PlaneFromPoints would make of them.
      u /= u.Length();
      v /= v.Length();
      if (!(std::fabs(GxDot(u, v)) < 0.999999999)) continue;
      if (SimPlaneFromUnits(plane, u, v, p[t[0]])) {
        found = true;
        break;
      }
    }
  }
  if (!found) return false;
  m_polyPlane = m_pool.Allocate();
  m_pool.Plane(m_polyPlane) = plane;
  return true;
}

[[gnu::always_inline]] inline void SimStock::Span(double xa, double za, double xb, double zb, int row) {
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(za, zb);
  }
  if (xa == xb) return;  // the interpolation is undefined: no cell changes
  int c0, c1;
  if (!SpanColumns(xa, xb, c0, c1)) return;
  SimCell* cells = m_cells.data() + static_cast<size_t>(row) * static_cast<size_t>(m_nx);
  if (za == zb) {  // exactly that height, so that a tie stays a tie
    LevelSpan(cells, c0, c1, za);
    return;
  }
  double xc = ColumnCentre(c0);
  const double inv = 1.0 / (xb - xa);
  const double dx = m_dx;
  // The cells above the span's first lowered one are only looked at, and the polygon's plane
  // is made at that cell.
  int c = c0;
  double z = 0.0;
  for (; c <= c1; ++c, xc += dx) {
    const double t = (xc - xa) * inv;
    z = t * zb + (1.0 - t) * za;
    if (z < cells[c].z) break;
  }
  if (c > c1) return;
  if (m_polyPlane < 0 && !ResolvePlane()) {
    m_polyFailed = true;
    return;
  }
  SimPlaneHandover handover(m_pool, m_polyPlane);
  for (;;) {
    handover.Lower(cells[c], z);
    for (;;) {
      if (++c > c1) break;
      xc += dx;
      const double t = (xc - xa) * inv;
      z = t * zb + (1.0 - t) * za;
      if (z < cells[c].z) break;
    }
    if (c > c1) break;
  }
  handover.Finish();
}

[[gnu::always_inline]] inline void SimStock::LevelSpan(SimCell* cells, int c0, int c1, double z) {
  int c = c0;
  while (c <= c1 && !(z < cells[c].z)) ++c;
  if (c > c1) return;
  if (m_polyPlane < 0 && !ResolvePlane()) {
    m_polyFailed = true;
    return;
  }
  SimPlaneHandover handover(m_pool, m_polyPlane);
  for (; c <= c1; ++c)
    if (z < cells[c].z) handover.Lower(cells[c], z);
  handover.Finish();
}

[[gnu::always_inline]] inline void SimStock::FillRows(int r0, int r1) {
  for (int r = r0; r <= r1; ++r) {
    const double xl = m_leftX[static_cast<size_t>(r)], xr = m_rightX[static_cast<size_t>(r)];
    m_leftX[static_cast<size_t>(r)] = kSimStockUnset;
    m_rightX[static_cast<size_t>(r)] = kSimStockUnset;
    // A row that only one side crossed (a polygon folded onto itself) is left alone.
    if (m_polyFailed || xl == kSimStockUnset || xr == kSimStockUnset) continue;
    if (m_polyCount == 0)  // a level polygon's edges write no heights
      Span(xl, m_polyLevel, xr, m_polyLevel, r);
    else
      Span(xl, m_leftZ[static_cast<size_t>(r)], xr, m_rightZ[static_cast<size_t>(r)], r);
  }
}

void SimStock::EndPolygon() {
  if (m_polyPlane < 0) return;
  // The polygon's own hold on its plane goes: a plane no cell took is freed.
  m_extremesDirty = true;
  m_pool.AddRef(m_polyPlane);
  m_pool.Release(m_polyPlane);
}

void SimStock::DrawQuad(const GxVector3 pin[4]) {
  if (m_nx <= 0 || m_ny <= 0) return;
  GxVector3* p = m_poly;
  p[0] = pin[0];
  p[1] = pin[1];
  p[2] = pin[2];
  p[3] = pin[3];
  if (GxDot(p[1] - p[0], p[2] - p[3]) < -1e-9) std::swap(p[2], p[3]);
  int r0, r1, cols[2];
  if (!CellRange(p, 4, r0, r1, cols)) return;
  // Every cell it could reach already lies lower: it would change nothing.
  if (BelowAll(p, 4, r0, r1, cols)) return;
  m_polyCount = 4;
  m_polyPlane = -1;
  m_polyFailed = false;
  WalkEdge(p[0], p[1]);
  WalkEdge(p[1], p[2]);
  WalkEdge(p[2], p[3]);
  WalkEdge(p[3], p[0]);
  FillRows(r0, r1);
  EndPolygon();
}

void SimStock::DrawTriangle(const GxVector3 p[3]) {
  if (m_nx <= 0 || m_ny <= 0) return;
  int r0, r1;
  if (!CellRange(p, 3, r0, r1, nullptr)) return;
  m_poly[0] = p[0];
  m_poly[1] = p[1];
  m_poly[2] = p[2];
  m_polyCount = 3;
  m_polyPlane = -1;
  m_polyFailed = false;
  WalkEdge(p[0], p[1]);
  WalkEdge(p[1], p[2]);
  WalkEdge(p[2], p[0]);
  FillRows(r0, r1);
  EndPolygon();
}

void SimStock::DrawLevelPolygon(const double* x, const double* y, int n, double z) {
  if (m_nx <= 0 || m_ny <= 0 || n < 3) return;
  double xlo = x[0], xhi = x[0], ylo = y[0], yhi = y[0];
  for (int i = 1; i < n; ++i) {
    xlo = x[i] < xlo ? x[i] : xlo;
    xhi = x[i] > xhi ? x[i] : xhi;
    ylo = y[i] < ylo ? y[i] : ylo;
    yhi = y[i] > yhi ? y[i] : yhi;
  }
  const GxVector3 box[2] = {GxVector3(xlo, ylo, z), GxVector3(xhi, yhi, z)};
  int r0, r1;
  if (!CellRange(box, 2, r0, r1, nullptr)) return;
  m_polyCount = 0;
  m_polyLevel = z;
  m_polyPlane = -1;
  m_polyFailed = false;
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 == n ? 0 : i + 1;
    WalkLevelEdge(x[i], y[i], x[j], y[j]);
  }
  FillRows(r0, r1);
  EndPolygon();
}

// ----------------------------------------------------------------------------- sampled cuts

namespace {

// Points per patch and the patch's extent in cells (besides the tool's radius): bounds the
// patch buffers and keeps them in cache.
constexpr int kSimPatchPoints = 1024;
constexpr int kSimPatchCells = 512;

// The square root of a number known not to be negative (no error handling in the loops).
inline double SimSqrt(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(v)));
#else
  return std::sqrt(v);
#endif
}

// One row of a sphere's heights in single precision against the patch row: where the sphere
// at the cells k = 0..m (offsets u0 + k du from its axis, e2 the squared radius left in the row)
// lies lower, the height and the point s are taken.
inline void SimSphereRow(float* row, int32_t* who, int m, float u0, float du, float e2, float top, int32_t s) {
  int k = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps(), e2v = _mm_set1_ps(e2), topv = _mm_set1_ps(top);
  const __m128 step = _mm_set1_ps(4.0f * du);
  const __m128i sv = _mm_set1_epi32(s);
  __m128 u = _mm_add_ps(_mm_set1_ps(u0), _mm_mul_ps(_mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f), _mm_set1_ps(du)));
  for (; k + 3 <= m; k += 4, u = _mm_add_ps(u, step)) {
    const __m128 v = _mm_max_ps(_mm_sub_ps(e2v, _mm_mul_ps(u, u)), zero);
    const __m128 z = _mm_sub_ps(topv, _mm_sqrt_ps(v));
    const __m128 old = _mm_loadu_ps(row + k);
    const __m128 lower = _mm_cmplt_ps(z, old);
    _mm_storeu_ps(row + k, _mm_or_ps(_mm_and_ps(lower, z), _mm_andnot_ps(lower, old)));
    __m128i* w = reinterpret_cast<__m128i*>(who + k);
    const __m128i li = _mm_castps_si128(lower);
    _mm_storeu_si128(w, _mm_or_si128(_mm_and_si128(li, sv), _mm_andnot_si128(li, _mm_loadu_si128(w))));
  }
#endif
  for (; k <= m; ++k) {
    const float uk = u0 + static_cast<float>(k) * du;
    const float v = e2 - uk * uk;
    const float z = top - std::sqrt(v > 0.0f ? v : 0.0f);
    if (z < row[k]) row[k] = z, who[k] = s;
  }
}

// One disc's spans in rows i = 0..n-1 (at dy = y0 + i * step from its centre): the columns,
// less c0, whose centres lie within the radius (squared: rad2) of the centre at column
// position u (in columns, less the half cell); empty (first above last) where the row misses it.
inline void SimDiscSpans(int* sa, int* sb, int n, double u, double y0, double step, double rad2, double invDx,
                         int c0, int c1) {
  const double aLo = c0, aHi = c1 + 1.0, bLo = c0 - 1.0, bHi = c1;
  int i = 0;
#if defined(__SSE2__)
  const __m128d zero = _mm_setzero_pd(), r2 = _mm_set1_pd(rad2), inv = _mm_set1_pd(invDx), uv = _mm_set1_pd(u);
  const __m128d aLoV = _mm_set1_pd(aLo), aHiV = _mm_set1_pd(aHi), bLoV = _mm_set1_pd(bLo), bHiV = _mm_set1_pd(bHi);
  const __m128i c0v = _mm_set1_epi32(c0);
  for (; i + 1 < n; i += 2) {
    const __m128d dy = _mm_add_pd(_mm_set1_pd(y0), _mm_mul_pd(_mm_set_pd(i + 1.0, i), _mm_set1_pd(step)));
    const __m128d w2 = _mm_sub_pd(r2, _mm_mul_pd(dy, dy));
    const __m128d miss = _mm_cmplt_pd(w2, zero);
    const __m128d w = _mm_mul_pd(_mm_sqrt_pd(_mm_max_pd(w2, zero)), inv);
    __m128d ta = _mm_min_pd(_mm_max_pd(_mm_sub_pd(uv, w), aLoV), aHiV);
    __m128d tb = _mm_min_pd(_mm_max_pd(_mm_add_pd(uv, w), bLoV), bHiV);
    ta = _mm_or_pd(_mm_and_pd(miss, aHiV), _mm_andnot_pd(miss, ta));
    __m128i ia = _mm_cvttpd_epi32(ta), ib = _mm_cvttpd_epi32(tb);
    // Up where the truncation fell below (ta), down where it rose above (tb).
    const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(ia), ta)), _MM_SHUFFLE(2, 0, 2, 0));
    const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(ib), tb)), _MM_SHUFFLE(2, 0, 2, 0));
    ia = _mm_sub_epi32(_mm_sub_epi32(ia, up), c0v);
    ib = _mm_sub_epi32(_mm_add_epi32(ib, down), c0v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(sa + i), ia);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(sb + i), ib);
  }
#endif
  for (; i < n; ++i) {
    const double dy = y0 + i * step;
    const double w2 = rad2 - dy * dy;
    const double w = SimSqrt(w2 > 0.0 ? w2 : 0.0) * invDx;
    double ta = u - w, tb = u + w;
    ta = w2 < 0.0 ? aHi : ta < aLo ? aLo : ta > aHi ? aHi : ta;
    tb = tb < bLo ? bLo : tb > bHi ? bHi : tb;
    int ca = static_cast<int>(ta), cb = static_cast<int>(tb);
    ca += ca < ta;
    cb -= cb > tb;
    sa[i] = ca - c0;
    sb[i] = cb - c0;
  }
}

}  // namespace

void SimStock::CutSampled(const GxVector3* p, int n, double radius, bool sphere) {
  if (m_nx <= 0 || m_ny <= 0 || n <= 0 || !(radius > 0.0) || !std::isfinite(radius)) return;
  const double spanX = kSimPatchCells * m_dx, spanY = kSimPatchCells * m_dy;
  int i = 0;
  while (i < n) {
    double xlo = p[i][0], xhi = xlo, ylo = p[i][1], yhi = ylo;
    int j = i + 1;
    for (; j < n && j - i < kSimPatchPoints; ++j) {
      const double x = p[j][0], y = p[j][1];
      const double nxlo = std::min(xlo, x), nxhi = std::max(xhi, x), nylo = std::min(ylo, y), nyhi = std::max(yhi, y);
      if (!(nxhi - nxlo <= spanX) || !(nyhi - nylo <= spanY)) break;
      xlo = nxlo, xhi = nxhi, ylo = nylo, yhi = nyhi;
    }
    CutSampledPatch(p + i, j - i, radius, sphere);
    i = j;
  }
}

void SimStock::CutSampledPatch(const GxVector3* p, int n, double radius, bool sphere) {
  double xlo = p[0][0], xhi = xlo, ylo = p[0][1], yhi = ylo;
  for (int i = 1; i < n; ++i) {
    xlo = std::min(xlo, p[i][0]), xhi = std::max(xhi, p[i][0]);
    ylo = std::min(ylo, p[i][1]), yhi = std::max(yhi, p[i][1]);
  }
  // Points that are no number, or so far off that the patch is no patch, cut nothing.
  if (!(xhi - xlo <= kSimPatchCells * m_dx) || !(yhi - ylo <= kSimPatchCells * m_dy)) return;
  const GxVector3 box[2] = {GxVector3(xlo - radius, ylo - radius, 0.0), GxVector3(xhi + radius, yhi + radius, 0.0)};
  int r0, r1, cols[2];
  if (!CellRange(box, 2, r0, r1, cols)) return;
  const int c0 = std::max(cols[0], 0), c1 = std::min(cols[1], m_nx - 1);
  if (c1 < c0) return;
  const int W = c1 - c0 + 1, H = r1 - r0 + 1;
  const size_t area = static_cast<size_t>(W) * static_cast<size_t>(H);
  if (m_patchPoint.size() < area) m_patchPoint.resize(area, -1);
  if (sphere) {
    if (m_patchF.size() < area) m_patchF.resize(area, std::numeric_limits<float>::infinity());
  } else if (m_patchZ.size() < area) {
    m_patchZ.resize(area, kSimStockUnset);
  }
  m_patchLo.assign(static_cast<size_t>(H), W);
  m_patchHi.assign(static_cast<size_t>(H), -1);
  const double rad2 = radius * radius;
  const float rad2f = static_cast<float>(rad2), radf = static_cast<float>(radius);
  const float dxf = static_cast<float>(m_dx);
  // First the columns of each point's rows (their square roots independent of each other).
  // (At most the patch's rows, however large the radius.)
  const double rowsOfDisc = 2.0 * radius * m_invDy + 3.0;
  const int maxRows = rowsOfDisc < H ? static_cast<int>(rowsOfDisc) : H;
  const size_t spans = static_cast<size_t>(n) * static_cast<size_t>(maxRows);
  if (m_patchSpanA.size() < spans) m_patchSpanA.resize(spans), m_patchSpanB.resize(spans);
  m_patchRows.resize(2 * static_cast<size_t>(n));
  int* spanA = m_patchSpanA.data();
  int* spanB = m_patchSpanB.data();
  int* rows = m_patchRows.data();  // per point its first row and its row count
  for (int s = 0; s < n; ++s) {
    const double xs = p[s][0], ys = p[s][1];
    int ra, rb;
    rows[2 * s] = 0, rows[2 * s + 1] = 0;
    if (!GridRows(ys - radius, ys + radius, ra, rb)) continue;
    ra = std::max(ra, r0), rb = std::min(rb, r1);
    if (rb - ra + 1 > maxRows) rb = ra + maxRows - 1;
    if (rb < ra) continue;
    rows[2 * s] = ra, rows[2 * s + 1] = rb - ra + 1;
    int* sa = spanA + static_cast<size_t>(s) * static_cast<size_t>(maxRows);
    int* sb = spanB + static_cast<size_t>(s) * static_cast<size_t>(maxRows);
    // The columns whose centres lie in [xs - w, xs + w]: from the position in columns less the
    // half cell, rounded up and down; a row the disc misses gets an empty span.
    const double u = (xs - m_x0) * m_invDx - 0.5;
    const double y0 = RowCentre(ra) - ys;
    const int cnt = rb - ra + 1;
    SimDiscSpans(sa, sb, cnt, u, y0, m_dy, rad2, m_invDx, c0, c1);
  }
  // A disc's row leaves out the cells that a neighbouring point no higher covers: ordering the
  // points by height, the later one first among equal heights, every cell left out is written
  // by a point lower in that order, and the lowest point over a cell is never left out.
  auto precedes = [&](int t, int s) { return p[t][2] < p[s][2] || (p[t][2] == p[s][2] && t > s); };
  for (int s = 0; s < n; ++s) {
    const int ra = rows[2 * s], count = rows[2 * s + 1];
    if (!count) continue;
    const double xs = p[s][0], ys = p[s][1], zs = p[s][2];
    const int* sa = spanA + static_cast<size_t>(s) * static_cast<size_t>(maxRows);
    const int* sb = spanB + static_cast<size_t>(s) * static_cast<size_t>(maxRows);
    int* lo = m_patchLo.data() + (ra - r0);
    int* hi = m_patchHi.data() + (ra - r0);
    if (sphere) {
      double yc = RowCentre(ra);
      for (int i = 0; i < count; ++i, yc += m_dy) {
        const int a = sa[i], b = sb[i];
        if (b < a) continue;
        lo[i] = std::min(lo[i], a);
        hi[i] = std::max(hi[i], b);
        // The sphere's heights in single precision pick the point; the merge computes the
        // height again from it in full.
        const size_t base = static_cast<size_t>(ra - r0 + i) * static_cast<size_t>(W) + static_cast<size_t>(a);
        const double dy = yc - ys;
        const float e2 = rad2f - static_cast<float>(dy * dy);
        const float x0 = static_cast<float>(ColumnCentre(a + c0) - xs);
        SimSphereRow(m_patchF.data() + base, m_patchPoint.data() + base, b - a, x0, dxf, e2,
                     static_cast<float>(zs) + radf, s);
      }
      continue;
    }
    // The neighbours no higher: their spans by this point's row index.
    const int* na[2];
    const int* nbs[2];
    int shift[2], ncount[2], nbCount = 0;
    for (int t : {s - 1, s + 1}) {
      if (t < 0 || t >= n || !precedes(t, s) || !rows[2 * t + 1]) continue;
      na[nbCount] = spanA + static_cast<size_t>(t) * static_cast<size_t>(maxRows);
      nbs[nbCount] = spanB + static_cast<size_t>(t) * static_cast<size_t>(maxRows);
      shift[nbCount] = ra - rows[2 * t];
      ncount[nbCount] = rows[2 * t + 1];
      ++nbCount;
    }
    double* rowZ = m_patchZ.data() + static_cast<size_t>(ra - r0) * static_cast<size_t>(W);
    for (int i = 0; i < count; ++i, rowZ += W) {
      int a = sa[i], b = sb[i];
      for (int k = 0; k < nbCount; ++k) {
        const int j = i + shift[k];
        if (static_cast<unsigned>(j) >= static_cast<unsigned>(ncount[k])) continue;
        const int ta = na[k][j], tb = nbs[k][j];
        if (tb < ta || tb < a || ta > b) continue;
        if (ta <= a)
          a = tb + 1;
        else if (tb >= b)
          b = ta - 1;
      }
      if (b < a) continue;
      lo[i] = std::min(lo[i], a);
      hi[i] = std::max(hi[i], b);
      int32_t* who = m_patchPoint.data() + (rowZ - m_patchZ.data());
      for (int c = a; c <= b; ++c)
        if (zs < rowZ[c]) rowZ[c] = zs, who[c] = s;
    }
  }
  // The patch into the stock: strictly lower heights only, the patch back at rest. A disc's
  // cells share its level plane, made when its first cell drops; the references it takes are
  // counted per point and added after the rows (no cell referred to a plane of this patch
  // before, so no release meets one). A sphere's cells each take their tangent plane.
  if (!sphere) {
    m_patchLevelPlanes.assign(static_cast<size_t>(n), -1);
    m_patchTaken.assign(static_cast<size_t>(n), 0);
  }
  for (int h = 0; h < H; ++h) {
    const int lo = m_patchLo[static_cast<size_t>(h)], hi = m_patchHi[static_cast<size_t>(h)];
    if (hi < lo) continue;
    const int r = r0 + h;
    SimCell* cells = m_cells.data() + static_cast<size_t>(r) * static_cast<size_t>(m_nx) + c0;
    const size_t base = static_cast<size_t>(h) * static_cast<size_t>(W);
    if (!sphere) {
      double* row = m_patchZ.data() + base;
      int32_t* who = m_patchPoint.data() + base;
      int* planes = m_patchLevelPlanes.data();
      int* taken = m_patchTaken.data();
      int runPlane = -1, runCount = 0;  // old planes go back in runs
      for (int c = lo; c <= hi; ++c) {
        const int s = who[c];
        if (s < 0) continue;
        const double z = row[c];
        row[c] = kSimStockUnset;
        who[c] = -1;
        SimCell& cell = cells[c];
        if (!(z < cell.z)) continue;
        if (planes[s] < 0) {
          planes[s] = m_pool.Allocate();
          SimPlane& pl = m_pool.Plane(planes[s]);
          pl.normal = GxVector3(0.0, 0.0, 1.0);
          pl.d = -z;
        }
        if (cell.plane != runPlane) {
          if (runCount) m_pool.Release(runPlane, runCount);
          runPlane = cell.plane;
          runCount = 0;
        }
        runCount += runPlane != -1;
        cell.z = z;
        cell.plane = planes[s];
        ++taken[s];
      }
      if (runCount) m_pool.Release(runPlane, runCount);
    } else {
      SimPlaneHandover handover(m_pool, -1);
      float* row = m_patchF.data() + base;
      int32_t* who = m_patchPoint.data() + base;
      const double yc = RowCentre(r);
      for (int c = lo; c <= hi; ++c) {
        const int s = who[c];
        row[c] = std::numeric_limits<float>::infinity();
        who[c] = -1;
        if (s < 0) continue;
        const double xc = ColumnCentre(c0 + c);
        const double ux = p[s][0] - xc, uy = p[s][1] - yc;
        const double v = rad2 - ux * ux - uy * uy;
        const double uz = SimSqrt(v > 0.0 ? v : 0.0);
        const double z = p[s][2] + radius - uz;
        if (!(z < cells[c].z)) continue;
        // Its normal points from the cell's point to the sphere's centre.
        const int plane = m_pool.Allocate();
        SimPlane& pl = m_pool.Plane(plane);
        const double len = std::sqrt(ux * ux + uy * uy + uz * uz);
        pl.normal = len > 0.0 ? GxVector3(ux / len, uy / len, uz / len) : GxVector3(0.0, 0.0, 1.0);
        pl.d = -(pl.normal[0] * xc + pl.normal[1] * yc + pl.normal[2] * z);
        handover.Switch(plane);
        handover.Lower(cells[c], z);
      }
      handover.Finish();
    }
  }
  if (!sphere)
    for (int s = 0; s < n; ++s)
      if (m_patchTaken[static_cast<size_t>(s)]) m_pool.AddRef(m_patchLevelPlanes[static_cast<size_t>(s)], m_patchTaken[static_cast<size_t>(s)]);
  m_extremesDirty = true;
}

double SimStock::GetMinZ() {
  if (m_extremesDirty) {
    m_extremesDirty = false;
    double lo = kSimNoHeight, hi = -kSimNoHeight;
    for (const SimCell& c : m_cells) {
      if (c.z == kSimNoHeight) continue;
      if (c.z < lo) lo = c.z;
      if (c.z > hi) hi = c.z;
    }
    m_minZ = lo;
    m_maxZ = hi;
  }
  return m_minZ;
}

double SimStock::GetMaxZ() {
  GetMinZ();
  return m_maxZ;
}

void SimStock::PackPlanes() {
  if (m_pool.IsPacked()) return;
  std::vector<int32_t> remap;
  m_pool.Pack(remap);
  for (SimCell& c : m_cells)
    if (c.plane >= 0 && static_cast<size_t>(c.plane) < remap.size()) c.plane = remap[static_cast<size_t>(c.plane)];
}

void SimStock::UnpackPlanes() {
  if (!m_pool.IsPacked()) return;
  std::vector<int32_t> remap;
  m_pool.Unpack(remap);
  for (SimCell& c : m_cells) {
    if (c.plane < 0 || static_cast<size_t>(c.plane) >= remap.size()) continue;
    c.plane = remap[static_cast<size_t>(c.plane)];
    m_pool.AddRef(c.plane);
  }
}

const SimPlane& SimStock::CellPlane(int col, int row) const {
  static const SimPlane kFlat;
  const int i = m_cells[static_cast<size_t>(col + row * m_nx)].plane;
  if (i < 0) return kFlat;
  if (m_pool.IsPacked()) return i < m_pool.PackedCount() ? m_pool.PackedPlane(i) : kFlat;
  return m_pool.Plane(i);
}
