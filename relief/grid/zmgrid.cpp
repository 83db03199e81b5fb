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
  delete[] m_cells;
  m_cells = nullptr;
  m_nx = m_ny = 0;
  if (!CountsAllowed(nx, ny)) return false;
  m_nx = nx;
  m_ny = ny;
  if (nx == 0 || ny == 0) return true;
  const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  m_cells = new float[n];
  if (source)
    std::memcpy(m_cells, source, n * sizeof(float));
  else
    std::fill(m_cells, m_cells + n, kEmpty);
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
