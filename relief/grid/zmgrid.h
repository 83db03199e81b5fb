// ZmGrid: the bare cell array behind every height map, nx x ny float heights stored row by row,
// column index fastest: node (col, row) is cells[col + row * nx]. A node without a height holds
// 1e30 (bits 0x7149F2CA); every test for it is exact equality. The grid knows nothing of world
// positions: its owner (ZmVectoriel) places it.
#pragma once

#include "gx/gxemptyheight.h"

class ZmGrid {
 public:
  static constexpr float kEmpty = kEmptyHeight;
  // Largest grid accepted: counts beyond these are refused, never wrapped or truncated.
  static constexpr int kMaxCount = 65536;
  static constexpr long long kMaxCells = 1LL << 28;

  // Whether a grid of these counts may be made: none negative, within kMaxCount a side and
  // kMaxCells in all. Every reader of counts from outside asks this before allocating.
  static bool CountsAllowed(long long nx, long long ny) {
    return nx >= 0 && ny >= 0 && nx <= kMaxCount && ny <= kMaxCount && nx * ny <= kMaxCells;
  }

  ZmGrid() = default;
  ZmGrid(const ZmGrid& other);
  ZmGrid& operator=(const ZmGrid& other) {
    Assign(other);
    return *this;
  }
  ~ZmGrid();

  // Takes the other's counts and a copy of its cells (all empty when it has none).
  void Assign(const ZmGrid& other);
  // Drops the present cells and stores the counts; with both counts non-zero allocates nx * ny
  // cells copied from source, or all empty when source is null. Negative counts or a grid past
  // kMaxCount / kMaxCells are refused: the grid is left without nodes and the answer is false.
  bool Alloc(int nx, int ny, const float* source = nullptr);
  void GetSize(int& nx, int& ny) const {
    nx = m_nx;
    ny = m_ny;
  }
  float* GetData() { return m_cells; }
  const float* GetData() const { return m_cells; }
  bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < m_nx && row < m_ny; }
  // One cell. Outside the grid GetZ answers the empty value and SetZ writes nothing.
  float GetZ(int col, int row) const { return Contains(col, row) ? m_cells[col + row * m_nx] : kEmpty; }
  void SetZ(int col, int row, float z) {
    if (Contains(col, row)) m_cells[col + row * m_nx] = z;
  }
  // Lowest and highest non-empty cell; 1e30 and -1e30 when every cell is empty.
  void GetMinMax(float& zmin, float& zmax) const;

  int m_nx = 0;
  int m_ny = 0;
  float* m_cells = nullptr;
};
