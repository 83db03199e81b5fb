// ZmStamp: a small grid of float heights used as a tool footprint by the relief machining and
// simulation. Cell (col, row) is element col + row * columns; 1e30 marks a cell outside the
// tool. The grid owns its cells; copies are deep.
#pragma once

class ZmStamp {
 public:
  ZmStamp() = default;
  ZmStamp(const ZmStamp& o);
  ZmStamp& operator=(const ZmStamp& o);
  ~ZmStamp();

  // Stores the four values and drops the old cells; allocates columns x rows cells (unset)
  // when both counts are positive.
  void SetSize(int columns, int rows, double width, double height);
  // The indices are the caller's to keep within the grid.
  void SetValue(int col, int row, float value) { m_cells[col + row * m_columns] = value; }
  float GetValue(int col, int row) const { return m_cells[col + row * m_columns]; }
  // Lowest and highest cell other than 1e30; a stamp without such cells keeps 1e30 and -1e30.
  void UpdateRange();

  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  double GetWidth() const { return m_width; }
  double GetHeight() const { return m_height; }
  const float* GetCells() const { return m_cells; }
  float GetLowest() const { return m_lowest; }
  float GetHighest() const { return m_highest; }

 private:
  int m_columns = 0;
  int m_rows = 0;
  double m_width = 0.0;
  double m_height = 0.0;
  float* m_cells = nullptr;
  float m_lowest = 0.0f;
  float m_highest = -1.0f;
};
