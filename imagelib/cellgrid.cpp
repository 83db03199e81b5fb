/*
 * Owns and copies the cell arrays of the byte and integer grids. Both classes pass their pointer
 * and sizes by reference to two shared templates, which replace all three together, so that a grid
 * without cells has a null pointer and a 0 x 0 size. Copies are deep, and each grid frees its own
 * array.
 */
#include "imagelib/cellgrid.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Both grids share one life: a zero (or negative) size means no cells at all.
template <class T>
void ResizeCells(T*& cells, int& width, int& height, int newWidth, int newHeight) {
  delete[] cells;
  cells = nullptr;
  if (newWidth <= 0 || newHeight <= 0) {
    width = height = 0;
    return;
  }
  width = newWidth;
  height = newHeight;
  // The product is formed in size_t, as 50000 x 50000 would overflow an int. The trailing
  // parentheses set the new cells to 0.
  cells = new T[static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight)]();
}

template <class T>
void AssignCells(T*& cells, int& width, int& height, const T* otherCells, int otherWidth, int otherHeight) {
  // Without this test, assigning a grid to itself would free the cells it is about to copy.
  if (cells == otherCells && cells) return;  // the grid itself
  delete[] cells;
  cells = nullptr;
  if (!otherCells || otherWidth <= 0 || otherHeight <= 0) {
    width = height = 0;
    return;
  }
  const size_t count = static_cast<size_t>(otherWidth) * static_cast<size_t>(otherHeight);
  width = otherWidth;
  height = otherHeight;
  cells = new T[count];
  std::memcpy(cells, otherCells, count * sizeof(T));
}

}  // namespace

BmpByteGrid::BmpByteGrid(int width, int height) {
  if (width != 0 && height != 0) Resize(width, height);
}
// The members' default values matter here: Assign deletes the old pointer first, so it must
// already be null.
BmpByteGrid::BmpByteGrid(const BmpByteGrid& other) { Assign(other); }
BmpByteGrid& BmpByteGrid::operator=(const BmpByteGrid& other) {
  Assign(other);
  return *this;
}
BmpByteGrid::~BmpByteGrid() { delete[] m_cells; }

void BmpByteGrid::Resize(int width, int height) { ResizeCells(m_cells, m_width, m_height, width, height); }

void BmpByteGrid::Assign(const BmpByteGrid& other) {
  AssignCells(m_cells, m_width, m_height, other.m_cells, other.m_width, other.m_height);
}

void BmpByteGrid::Clear() {
  if (m_cells) std::memset(m_cells, 0, static_cast<size_t>(m_width) * m_height);
}

// An x2 beyond the row's end would run on into the next row.
void BmpByteGrid::HLine(int x1, int x2, int y, unsigned char value) {
  if (x2 < x1) return;
  unsigned char* row = m_cells + static_cast<ptrdiff_t>(y) * m_width;
  // The end of the fill is exclusive, hence + 1: x1 = 2 and x2 = 4 set three cells.
  std::fill(row + x1, row + x2 + 1, value);
}

void BmpByteGrid::VLine(int x, int y1, int y2, unsigned char value) {
  for (int y = y1; y <= y2; ++y) m_cells[x + static_cast<ptrdiff_t>(y) * m_width] = value;
}

BmpIntGrid::BmpIntGrid(int width, int height) {
  if (width != 0 && height != 0) Resize(width, height);
}
BmpIntGrid::BmpIntGrid(const BmpIntGrid& other) { Assign(other); }
BmpIntGrid& BmpIntGrid::operator=(const BmpIntGrid& other) {
  Assign(other);
  return *this;
}
BmpIntGrid::~BmpIntGrid() { delete[] m_cells; }

void BmpIntGrid::Resize(int width, int height) { ResizeCells(m_cells, m_width, m_height, width, height); }

void BmpIntGrid::Assign(const BmpIntGrid& other) {
  AssignCells(m_cells, m_width, m_height, other.m_cells, other.m_width, other.m_height);
}

void BmpIntGrid::Fill(int32_t value) {
  // Filled cell by cell because memset could only repeat one byte.
  if (m_cells) std::fill(m_cells, m_cells + static_cast<size_t>(m_width) * m_height, value);
}
