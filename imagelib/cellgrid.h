// BmpByteGrid and BmpIntGrid: plain row-major grids of bytes and of 32-bit integers (cell
// (x, y) at x + y * width) for the relief machining. A grid with a zero size has no cells.
// Line and cell access do no bounds check: the callers stay inside.
#pragma once

#include <cstdint>

class BmpByteGrid {
 public:
  BmpByteGrid() = default;
  BmpByteGrid(int width, int height);
  BmpByteGrid(const BmpByteGrid& other);
  BmpByteGrid& operator=(const BmpByteGrid& other);
  ~BmpByteGrid();

  // Drops the cells; with both sizes non-zero, width * height cells set to 0, else 0 x 0.
  void Resize(int width, int height);
  void Assign(const BmpByteGrid& other);
  void Clear();
  // Cells x1..x2 of row y (nothing when x2 < x1).
  void HLine(int x1, int x2, int y, unsigned char value);
  // Cells y1..y2 of column x (nothing when y2 < y1).
  void VLine(int x, int y1, int y2, unsigned char value);

  void GetSize(int& width, int& height) const {
    width = m_width;
    height = m_height;
  }
  unsigned char Get(int x, int y) const { return m_cells[x + y * m_width]; }
  void Set(int x, int y, unsigned char value) { m_cells[x + y * m_width] = value; }
  const unsigned char* GetData() const { return m_cells; }

 private:
  int m_width = 0;
  int m_height = 0;
  unsigned char* m_cells = nullptr;
};

class BmpIntGrid {
 public:
  BmpIntGrid() = default;
  BmpIntGrid(int width, int height);
  BmpIntGrid(const BmpIntGrid& other);
  BmpIntGrid& operator=(const BmpIntGrid& other);
  ~BmpIntGrid();

  // Drops the cells; with both sizes non-zero, width * height cells set to 0, else 0 x 0.
  void Resize(int width, int height);
  void Assign(const BmpIntGrid& other);
  void Fill(int32_t value);

  void GetSize(int& width, int& height) const {
    width = m_width;
    height = m_height;
  }
  int32_t Get(int x, int y) const { return m_cells[x + y * m_width]; }
  void Set(int x, int y, int32_t value) { m_cells[x + y * m_width] = value; }
  const int32_t* GetData() const { return m_cells; }

 private:
  int m_width = 0;
  int m_height = 0;
  int32_t* m_cells = nullptr;
};
