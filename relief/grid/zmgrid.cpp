#include "relief/grid/zmgrid.h"

#include <algorithm>
#include <cstring>

ZmGrid::ZmGrid(const ZmGrid& other) { Assign(other); }

ZmGrid::~ZmGrid() { delete[] m_cells; }

void ZmGrid::Assign(const ZmGrid& other) {
  if (this == &other) return;
  Alloc(other.m_nx, other.m_ny, other.m_cells);
}

bool ZmGrid::Alloc(int nx, int ny, const float* source) {
  if (!CountsAllowed(nx, ny)) {
    delete[] m_cells;
    m_cells = nullptr;
    m_nx = m_ny = 0;
    return false;
  }
  // The new cells are made before the old ones go: the source may be this grid's own cells (a
  // height map set again from itself).
  const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  float* cells = n ? new float[n] : nullptr;
  if (cells && source)
    std::memcpy(cells, source, n * sizeof(float));
  else if (cells)
    std::fill(cells, cells + n, kEmpty);
  delete[] m_cells;
  m_cells = cells;
  m_nx = nx;
  m_ny = ny;
  return true;
}

void ZmGrid::GetMinMax(float& zmin, float& zmax) const {
  zmin = kEmpty;
  zmax = -kEmpty;
  const size_t n = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
  for (size_t k = 0; k < n; ++k) {
    const float z = m_cells[k];
    if (z == kEmpty) continue;
    if (z < zmin) zmin = z;
    if (z > zmax) zmax = z;
  }
}
