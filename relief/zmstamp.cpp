#include "relief/zmstamp.h"

#include <cmath>
#include <cstddef>

#include "relief/grid/zmgrid.h"

ZmStamp::~ZmStamp() { delete[] m_cells; }

void ZmStamp::Copy(const ZmStamp& o) {
  Init(o.m_nx, o.m_ny, o.m_width, o.m_height);
  if (m_cells) {
    const size_t n = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
    for (size_t i = 0; i < n; ++i) m_cells[i] = o.m_cells ? o.m_cells[i] : kEmpty;
  }
  UpdateZRange();
}

void ZmStamp::Init(int nx, int ny, double width, double height) {
  m_nx = nx;
  m_ny = ny;
  m_width = width;
  m_height = height;
  delete[] m_cells;
  m_cells = nullptr;
  if (nx > 0 && ny > 0) m_cells = new float[static_cast<size_t>(nx) * static_cast<size_t>(ny)];
}

namespace {
// Cells across a ball of diameter 2r at that pitch: enough to reach the radius on both sides of
// the centre cell, made odd so that the centre is the middle cell. 0 past the largest grid.
int ZmStampBallCount(double r, double pitch) {
  const double cells = 2.0 * r / pitch;
  if (!(cells < ZmGrid::kMaxCount)) return 0;
  const int k = static_cast<int>(cells);
  int n = k + 1;
  if (2.0 * r > k * pitch) ++n;
  if (n % 2 == 0) ++n;
  return n;
}
}  // namespace

void ZmStamp::MakeBall(int gridColumns, int gridRows, double gridWidth, double gridHeight, double radius) {
  const double r = std::fabs(radius);
  if (gridColumns < 2 || gridRows < 2 || gridWidth == 0.0 || gridHeight == 0.0) return;
  const double px = gridWidth / (gridColumns - 1), py = gridHeight / (gridRows - 1);
  const int n = ZmStampBallCount(r, px), m = ZmStampBallCount(r, py);
  // A ball past the largest grid (a distance absurd for the pitch) is refused like a grid
  // without a pitch.
  if (n == 0 || m == 0 || static_cast<long long>(n) * m > ZmGrid::kMaxCells) return;
  Init(n, m, n * gridWidth / gridColumns, m * gridHeight / gridRows);
  const double r2 = r * r;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      const double x = (i - n / 2) * px, y = (j - m / 2) * py;
      const double d2 = x * x + y * y;
      SetZ(i, j, d2 < r2 ? static_cast<float>(std::sqrt(r2 - d2)) : kEmpty);
    }
  UpdateZRange();
}

void ZmStamp::UpdateZRange() {
  m_zmin = 1e30f;
  m_zmax = -1e30f;
  if (!m_cells) return;
  const size_t n = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
  for (size_t i = 0; i < n; ++i) {
    const float v = m_cells[i];
    if (v == kEmpty) continue;
    if (v < m_zmin) m_zmin = v;
    if (v > m_zmax) m_zmax = v;
  }
}
