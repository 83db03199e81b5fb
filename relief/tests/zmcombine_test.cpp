/*
 * Checks that ZmCombine and its per-mode functions merge a second grid into the receiving one,
 * cell by cell and in place. The cases rest on one rule: the mode's arithmetic applies only where
 * both cells are defined, a single defined height is taken as it is, and two empty cells stay
 * empty. Refused calls must return false and leave the receiving grid untouched.
 */
#include "relief/grid/zmcombine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "relief/grid/zmgrid.h"

namespace {

constexpr float kCombineE = ZmGrid::kEmpty;

// Four cell pairs side by side: both defined, only the receiving one, only the other, neither.
ZmGrid CombineRow(float a, float b, float c, float d) {
  const float cells[4] = {a, b, c, d};
  ZmGrid g;
  g.Alloc(4, 1, cells);
  return g;
}

TEST(ZmCombine, EachModeOnDefinedAndEmptyCells) {
  struct Case {
    int mode;
    float expected[4];
  } const cases[] = {
      {kZmCombineCopy, {2.0f, 1.0f, 5.0f, kCombineE}},       {kZmCombineAdd, {3.0f, 1.0f, 5.0f, kCombineE}},
      {kZmCombineSubtract, {-1.0f, 1.0f, 5.0f, kCombineE}},  // an empty receiving cell takes 5, not -5
      {kZmCombineMin, {1.0f, 1.0f, 5.0f, kCombineE}},        {kZmCombineMax, {2.0f, 1.0f, 5.0f, kCombineE}},
      {kZmCombineMean, {1.5f, 1.0f, 5.0f, kCombineE}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    // Built anew for each mode, because the call overwrites it.
    ZmGrid receiving = CombineRow(1.0f, 1.0f, kCombineE, kCombineE);
    const ZmGrid other = CombineRow(2.0f, kCombineE, 5.0f, kCombineE);
    EXPECT_TRUE(ZmCombine(receiving, other, k.mode));
    for (int c = 0; c < 4; ++c) EXPECT_EQ(receiving.GetZ(c, 0), k.expected[c]) << c;
    EXPECT_EQ(other.GetZ(1, 0), kCombineE);  // the other grid is only read
  }
}

TEST(ZmCombine, MinimumAndMaximumKeepTheirOrderAndNegativeHeights) {
  // The last cell meets an empty one, whose marker must not enter the comparison as a height.
  // Zero, by contrast, is an ordinary height.
  ZmGrid lo = CombineRow(-3.0f, 4.0f, 0.0f, -0.0f), hi = lo;
  const ZmGrid other = CombineRow(-1.0f, -2.0f, 0.5f, kCombineE);
  ZmCombineMin(lo, other);
  ZmCombineMax(hi, other);
  const float minimum[4] = {-3.0f, -2.0f, 0.0f, -0.0f}, maximum[4] = {-1.0f, 4.0f, 0.5f, -0.0f};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(lo.GetZ(c, 0), minimum[c]) << c;
    EXPECT_EQ(hi.GetZ(c, 0), maximum[c]) << c;
  }
}

TEST(ZmCombine, DisjointAreasAddToTheirUnionAndAnEmptyCopyChangesNothing) {
  ZmGrid a;
  a.Alloc(3, 3);
  // Copied while a is still empty, so the two grids share no defined cell.
  ZmGrid b = a;
  a.SetZ(0, 0, 1.0f);
  a.SetZ(1, 0, 2.0f);
  b.SetZ(2, 2, 3.0f);
  b.SetZ(1, 2, 4.0f);
  ZmCombineAdd(a, b);
  const float expected[9] = {1, 2, kCombineE, kCombineE, kCombineE, kCombineE, kCombineE, 4, 3};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(a.m_cells[k], expected[k]) << k;

  ZmGrid empty;
  empty.Alloc(3, 3);
  ZmCombineCopy(a, empty);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(a.m_cells[k], expected[k]) << k;
}

TEST(ZmCombine, UnknownModesAndMismatchedGridsChangeNothing) {
  const ZmGrid before = CombineRow(1.0f, kCombineE, 3.0f, 4.0f);
  const ZmGrid other = CombineRow(9.0f, 9.0f, 9.0f, 9.0f);
  ZmGrid wide;
  wide.Alloc(5, 1);
  ZmGrid tall;
  tall.Alloc(4, 2);
  // Puts 9s into the row that tall shares with the receiving grid, so combining just the common
  // part would show, for example by filling the empty cell 1.
  for (int m = 1; m <= 6; ++m) tall.m_cells[m] = 9.0f;
  struct Case {
    const ZmGrid* other;
    // Each case has one reason for refusal: other has the right size but an unknown mode, while
    // wide and tall come with modes from the valid range and differ in columns or rows alone.
    int mode;
  } const cases[] = {{&other, 0}, {&other, 7}, {&other, -1}, {&wide, 1}, {&wide, 2}, {&tall, 1}, {&tall, 6}};
  for (const Case& k : cases) {
    ZmGrid g = before;
    EXPECT_FALSE(ZmCombine(g, *k.other, k.mode)) << k.mode;
    EXPECT_EQ(0, std::memcmp(g.m_cells, before.m_cells, sizeof(float) * 4)) << k.mode;
  }
}

}  // namespace
