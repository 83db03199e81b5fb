// The relief as the CAM kernel's relief machining reads it (T_stKxReliefGrid of
// pathra98/engine/kxrelief.h): a copy of the relief's heights and box in millimetres, made once
// for a run, so that the kernel never reads the drawing's metres.
#pragma once

#include <vector>

#include "pathra98/engine/kxrelief.h"

class CVbitmap;

class ReliefKxGrid {
 public:
  // Copies the relief: its rectangle and height range in millimetres, each defined height
  // times 1000, empty cells kept at 1e30. A relief without cells gives a grid of 0 x 0.
  explicit ReliefKxGrid(CVbitmap& relief);
  ReliefKxGrid(const ReliefKxGrid&) = delete;
  ReliefKxGrid& operator=(const ReliefKxGrid&) = delete;

  // The hook; valid while this object lives. Its cell reader answers null outside the grid.
  const T_stKxReliefGrid* Get() const { return &m_hook; }

 private:
  static int Columns(void* context);
  static int Rows(void* context);
  static void Size(void* context, double* x0, double* y0, double* z0, double* x1, double* y1, double* z1);
  static const float* Data(void* context, int column, int row);

  int m_columns = 0, m_rows = 0;
  double m_box[6] = {0, 0, 0, 0, 0, 0};
  std::vector<float> m_cells;
  T_stKxReliefGrid m_hook;
};
