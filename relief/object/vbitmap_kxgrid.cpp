/*
 * Takes a snapshot of a relief in millimetres and serves it through four static callbacks. The
 * hook carries `this` as its context, and each callback casts it back to reach the members, so the
 * hook depends on this object's address. Later changes to the relief do not reach the copy.
 */
#include "relief/object/vbitmap_kxgrid.h"

#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

ReliefKxGrid::ReliefKxGrid(CVbitmap& relief) : m_hook{this, Columns, Rows, Size, Data} {
  constexpr double kMm = 1000.0;
  // Must come before GetBoxPtr, so that the box copied below matches the current heights.
  relief.RefreshBox();
  const CCube3D* box = relief.GetBoxPtr();
  m_box[0] = box->GetMin().x * kMm;
  m_box[1] = box->GetMin().y * kMm;
  m_box[2] = box->GetMin().z * kMm;
  m_box[3] = box->GetMax().x * kMm;
  m_box[4] = box->GetMax().y * kMm;
  m_box[5] = box->GetMax().z * kMm;
  const int nx = relief.GetNbX(), ny = relief.GetNbY();
  if (nx <= 0 || ny <= 0) return;
  m_columns = nx;
  m_rows = ny;
  const float* from = relief.GetZMap().GetCells();
  m_cells.assign(from, from + static_cast<size_t>(nx) * static_cast<size_t>(ny));
  // Empty cells are skipped because a scaled marker would no longer compare equal to kEmpty.
  for (float& z : m_cells)
    if (z != CVbitmap::kEmpty) z = static_cast<float>(z * kMm);
}

int ReliefKxGrid::Columns(void* context) { return static_cast<ReliefKxGrid*>(context)->m_columns; }

int ReliefKxGrid::Rows(void* context) { return static_cast<ReliefKxGrid*>(context)->m_rows; }

void ReliefKxGrid::Size(void* context, double* x0, double* y0, double* z0, double* x1, double* y1, double* z1) {
  const double* b = static_cast<ReliefKxGrid*>(context)->m_box;
  *x0 = b[0];
  *y0 = b[1];
  *z0 = b[2];
  *x1 = b[3];
  *y1 = b[4];
  *z1 = b[5];
}

// Cells lie row by row: with 4 columns, column 1 of row 2 is index 1 + 2 * 4 = 9.
const float* ReliefKxGrid::Data(void* context, int column, int row) {
  const auto* grid = static_cast<ReliefKxGrid*>(context);
  if (column < 0 || row < 0 || column >= grid->m_columns || row >= grid->m_rows) return nullptr;
  return &grid->m_cells[static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(grid->m_columns)];
}
