#include "imagelib/floatgrid.h"

#include <algorithm>
#include <cstring>

ZmGrid::ZmGrid(const ZmGrid& other) { Assign(other); }

ZmGrid& ZmGrid::operator=(const ZmGrid& other) {
  Assign(other);
  return *this;
}

ZmGrid::~ZmGrid() { delete[] m_cells; }

void ZmGrid::Alloc(int nx, int ny, const float* source) {
  delete[] m_cells;
  m_cells = nullptr;
  m_nx = nx;
  m_ny = ny;
  if (nx <= 0 || ny <= 0) return;  // a negative size is as good as none
  const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  m_cells = new float[count];
  if (source)
    std::memcpy(m_cells, source, count * sizeof(float));
  else
    std::fill(m_cells, m_cells + count, kEmpty);
}

void ZmGrid::Assign(const ZmGrid& other) {
  // Copying a grid onto itself keeps it as it is.
  if (&other == this) return;
  Alloc(other.m_nx, other.m_ny, other.m_cells);
}

void ZmGridGetRange(const ZmGrid& grid, float& min, float& max) {
  min = ZmGrid::kEmpty;
  max = -ZmGrid::kEmpty;
  int nx = 0, ny = 0;
  grid.GetSize(nx, ny);
  const float* cells = grid.GetData();
  if (!cells) return;
  // Row-major walk: the order does not change the extremes and keeps the reads sequential.
  const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  for (size_t i = 0; i < count; ++i) {
    const float z = cells[i];
    if (z == ZmGrid::kEmpty) continue;
    if (z < min) min = z;
    if (z > max) max = z;
  }
}
