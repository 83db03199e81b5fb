/*
 * Checks the byte and int grids by writing cells and reading them back, mostly through the data
 * pointer, which runs row by row from row 0. Copies of filled grids must hold equal values in
 * storage of their own. A grid without cells has size 0 x 0 and a null pointer, and copying it
 * empties the target.
 */
#include "imagelib/cellgrid.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BmpByteGrid, SizesLinesAndCopies) {
  // One zero side empties both: the height reads 0, not the 4 passed.
  BmpByteGrid none(0, 4);
  int w = -1, h = -1;
  none.GetSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(none.GetData(), nullptr);

  BmpByteGrid grid(4, 3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(grid.GetData()[i], 0);
  // Both ends are included: this sets columns 1 and 2 of row 1, which are bytes 5 and 6.
  grid.HLine(1, 2, 1, 7);
  grid.VLine(3, 0, 2, 9);
  grid.HLine(3, 2, 0, 5);  // reversed ends draw nothing
  grid.VLine(0, 2, 1, 5);
  const unsigned char expected[12] = {0, 0, 0, 9,  //
                                      0, 7, 7, 9,  //
                                      0, 0, 0, 9};
  EXPECT_EQ(0, std::memcmp(grid.GetData(), expected, 12));

  // Whatever the size before, the copy takes the other's size and bytes.
  BmpByteGrid copy(7, 9);
  copy.Assign(grid);
  copy.GetSize(w, h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  ASSERT_NE(copy.GetData(), grid.GetData());
  EXPECT_EQ(0, std::memcmp(copy.GetData(), expected, 12));
  // Self-assignment must not drop the bytes before they are copied.
  copy.Assign(copy);
  EXPECT_EQ(0, std::memcmp(copy.GetData(), expected, 12));

  copy.Assign(none);
  copy.GetSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(copy.GetData(), nullptr);

  grid.Clear();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(grid.GetData()[i], 0);
}

TEST(BmpIntGrid, StartsAtZeroFillsAndCopies) {
  BmpIntGrid grid(3, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grid.GetData()[i], 0);
  grid.Fill(-5);
  // A cell narrower than an int would lose this value.
  grid.Set(2, 1, 1 << 30);
  BmpIntGrid copy(grid);
  EXPECT_EQ(copy.Get(0, 0), -5);
  EXPECT_EQ(copy.Get(2, 1), 1 << 30);
  ASSERT_NE(copy.GetData(), grid.GetData());
  grid.Resize(0, 0);
  int w = -1, h = -1;
  grid.GetSize(w, h);
  EXPECT_EQ(w + h, 0);
  EXPECT_EQ(grid.GetData(), nullptr);
  grid.Fill(3);  // no cells: nothing to fill
  copy = grid;
  EXPECT_EQ(copy.GetData(), nullptr);
}

}  // namespace
