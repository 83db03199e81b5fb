// ZmGrid: the plain array of float heights behind a height map. Cell (col, row) is
// cells[col + row * nx], x varying fastest; a cell without a height holds the empty marker 1e30.
// The grid knows nothing of world positions: its owner maps columns and rows to them.
//
// Cell access does no index check: rasterisers and relief computations touch every cell many
// times, and the callers keep 0 <= col < nx and 0 <= row < ny.
#pragma once

class ZmGrid {
 public:
  // The empty marker (bits 0x7149F2CA); every test against it is exact equality.
  static constexpr float kEmpty = 1e30f;

  ZmGrid() = default;
  ZmGrid(const ZmGrid& other);
  ZmGrid& operator=(const ZmGrid& other);
  ~ZmGrid();

  // Drops the cells and stores the sizes; with both non-zero, nx * ny new cells are copied from
  // `source` when it is given and hold the empty marker otherwise.
  void Alloc(int nx, int ny, const float* source = nullptr);
  // Takes the other's sizes and a copy of its cells (empty markers when it has none).
  void Assign(const ZmGrid& other);

  void GetSize(int& nx, int& ny) const {
    nx = m_nx;
    ny = m_ny;
  }
  float GetZ(int col, int row) const { return m_cells[col + row * m_nx]; }
  void SetZ(int col, int row, float value) { m_cells[col + row * m_nx] = value; }
  // The cells in bulk (null when there are none).
  float* GetData() { return m_cells; }
  const float* GetData() const { return m_cells; }

 private:
  int m_nx = 0;
  int m_ny = 0;
  float* m_cells = nullptr;
};

// Lowest and highest heights other than the empty marker; a grid without any gives
// (1e30, -1e30), which the callers test for.
void ZmGridGetRange(const ZmGrid& grid, float& min, float& max);
