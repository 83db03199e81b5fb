// ZmStamp: a tool footprint, a small grid of float heights laid over a height map cell for cell
// at the map's own pitch. Cell (col, row) is element col + row * columns; 1e30 marks a cell outside
// the tool. A tool footprint holds the height of the tool surface above its lowest point (0 at
// the centre), a ball footprint the upper half of a ball (the radius at the centre). The
// footprint owns its cells; copies are deep.
#pragma once

#include "gx/gxemptyheight.h"

class ZmStamp {
 public:
  static constexpr float kEmpty = kEmptyHeight;

  ZmStamp() = default;
  ZmStamp(const ZmStamp& o) { Copy(o); }
  ZmStamp& operator=(const ZmStamp& o) {
    if (this != &o) Copy(o);
    return *this;
  }
  ~ZmStamp();

  // Sizes, width and height and a fresh copy of the other's cells (all empty when it has none);
  // the lowest and highest heights are then recomputed from the cells.
  void Copy(const ZmStamp& o);
  // Stores the four values and drops the old cells; allocates nx x ny cells (unset, for the
  // caller to fill) when both counts are positive. The height range is left as it was.
  void Init(int nx, int ny, double width, double height);
  // The upper half of a ball of radius |radius| at the pitch of a grid of that many columns and
  // rows spanning width x height from its first to its last node; odd sizes, the centre cell in
  // the middle, cells at or beyond the radius empty. A grid of fewer than two columns or rows, or
  // of no extent, or a ball larger than the largest grid, leaves the footprint as it was.
  void MakeBall(int gridColumns, int gridRows, double gridWidth, double gridHeight, double radius);
  // Lowest and highest defined cell; a footprint without one gets 1e30 and -1e30.
  void UpdateZRange();

  void GetSize(int& nx, int& ny) const {
    nx = m_nx;
    ny = m_ny;
  }
  int GetColumns() const { return m_nx; }
  int GetRows() const { return m_ny; }
  double GetWidth() const { return m_width; }
  double GetHeight() const { return m_height; }
  // The indices are the caller's to keep within the footprint.
  float GetZ(int col, int row) const { return m_cells[col + row * m_nx]; }
  void SetZ(int col, int row, float z) { m_cells[col + row * m_nx] = z; }
  const float* GetCells() const { return m_cells; }
  float GetZMin() const { return m_zmin; }
  float GetZMax() const { return m_zmax; }
  // zmax - zmin: how far the tool surface rises over the footprint.
  double GetZRange() const { return static_cast<double>(m_zmax) - static_cast<double>(m_zmin); }

 private:
  int m_nx = 0;
  int m_ny = 0;
  double m_width = 0.0;
  double m_height = 0.0;
  float* m_cells = nullptr;
  float m_zmin = 0.0f;
  float m_zmax = -1.0f;
};
