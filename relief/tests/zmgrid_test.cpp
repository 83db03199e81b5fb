/*
 * Pins down the storage rules of the height grid: the exact empty marker, row-major cells, copies
 * with buffers of their own, and a range that ignores empty cells. Each test builds its own grids,
 * so their order does not matter. Heights are compared exactly because they are stored and copied,
 * never computed.
 */
#include "relief/grid/zmgrid.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copying the bytes avoids reading a float through an integer pointer, which the aliasing rules
// forbid.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST(ZmGrid, NewCellsHoldTheEmptyMarkerInRowMajorOrder) {
  EXPECT_EQ(Bits(ZmGrid::kEmpty), 0x7149F2CAu);
  ZmGrid grid;
  grid.Alloc(3, 2);
  int nx = 0, ny = 0;
  grid.GetSize(nx, ny);
  EXPECT_EQ(nx, 3);
  EXPECT_EQ(ny, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grid.GetData()[i], ZmGrid::kEmpty);
  grid.SetZ(2, 1, 7.0f);
  grid.SetZ(1, 0, 3.0f);
  EXPECT_EQ(grid.GetData()[5], 7.0f);  // (2, 1) is the sixth cell
  EXPECT_EQ(grid.GetData()[1], 3.0f);
  EXPECT_EQ(grid.GetZ(2, 1), 7.0f);
}

TEST(ZmGrid, AllocCopiesTheSourceAndAZeroSizeKeepsNoCells) {
  const float source[6] = {1, 2, 3, 4, 5, 6};
  ZmGrid grid;
  grid.Alloc(2, 3, source);
  // Column 1, row 2 of a grid two wide is index 1 + 2 * 2 = 5, the last source value.
  EXPECT_EQ(grid.GetZ(1, 2), 6.0f);
  EXPECT_EQ(grid.GetZ(0, 1), 3.0f);

  // The grid already holds six cells here, so they must go even though a source is passed.
  grid.Alloc(0, 5, source);
  int nx = -1, ny = -1;
  grid.GetSize(nx, ny);
  EXPECT_EQ(nx, 0);
  EXPECT_EQ(ny, 5);
  EXPECT_EQ(grid.GetData(), nullptr);
}

TEST(ZmGrid, CopiesOwnTheirCells) {
  ZmGrid a;
  a.Alloc(4, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) a.SetZ(c, r, static_cast<float>(c * 10 + r));
  ZmGrid b;
  // Starting at another size makes Assign replace existing cells.
  b.Alloc(1, 1);
  b.Assign(a);
  ZmGrid c(a);
  ZmGrid d;
  d = a;
  for (const ZmGrid* g : {&b, &c, &d}) {
    ASSERT_NE(g->GetData(), a.GetData());
    EXPECT_EQ(0, std::memcmp(g->GetData(), a.GetData(), 12 * sizeof(float)));
  }
  a.SetZ(0, 0, -1.0f);
  EXPECT_EQ(b.GetZ(0, 0), 0.0f);

  // Onto itself: nothing changes and nothing is freed under the copy.
  const float* cells = a.GetData();
  a.Assign(a);
  EXPECT_EQ(a.GetData(), cells);
  EXPECT_EQ(a.GetZ(3, 2), 32.0f);

  // From a grid without cells.
  ZmGrid empty;
  b.Assign(empty);
  int nx = -1, ny = -1;
  b.GetSize(nx, ny);
  EXPECT_EQ(nx, 0);
  EXPECT_EQ(ny, 0);
  EXPECT_EQ(b.GetData(), nullptr);
}

TEST(ZmGrid, RangeSkipsEmptyCells) {
  ZmGrid grid;
  float lo = 0, hi = 0;
  // An inverted range, low above high, marks the absence of heights.
  grid.GetMinMax(lo, hi);  // no cells at all
  EXPECT_EQ(lo, 1e30f);
  EXPECT_EQ(hi, -1e30f);

  grid.Alloc(3, 3);
  grid.GetMinMax(lo, hi);  // only empty markers
  EXPECT_EQ(lo, 1e30f);
  EXPECT_EQ(hi, -1e30f);

  grid.SetZ(1, 0, 2.5f);
  grid.GetMinMax(lo, hi);
  EXPECT_EQ(lo, 2.5f);
  EXPECT_EQ(hi, 2.5f);

  grid.SetZ(2, 2, -4.0f);
  grid.SetZ(0, 1, 9.0f);
  grid.SetZ(2, 1, 9.99e29f);  // close to the marker but a height
  grid.GetMinMax(lo, hi);
  EXPECT_EQ(lo, -4.0f);
  EXPECT_EQ(hi, 9.99e29f);
}

}  // namespace
