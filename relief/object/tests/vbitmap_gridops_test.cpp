// The relief object's combination, rasterising and filter members: they reach the height map's
// grid, mark the box out of date when they change it, and refuse reliefs of other counts.
#include <gtest/gtest.h>

#include <cstring>

#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

constexpr float kOpsE = CVbitmap::kEmpty;

// Extents of nx - 1 and ny - 1 give a pitch of 1, so node (i, j) lies at (i, j). Clearing the
// flags last lets bit 0 show only what the tested call did.
void OpsFill(CVbitmap& relief, int nx, int ny, float z) {
  relief.Set(0.0, 0.0, nx - 1.0, ny - 1.0, nx, ny, nullptr);
  float* cells = relief.GetZMap().GetCells();
  for (int k = 0; k < nx * ny; ++k) cells[k] = z;
  relief.SetFlags(0);
}

TEST(VbitmapGridOps, CombinationsMarkTheBoxAndRefuseOtherCounts) {
  CVbitmap a, b, wide;
  OpsFill(a, 3, 2, 1.0f);
  OpsFill(b, 3, 2, 2.0f);
  OpsFill(wide, 4, 2, 9.0f);
  *b.GetCell(1, 1) = kOpsE;
  // Expected heights where both reliefs have one (1 here, 2 in b) and where b is empty:
  // subtracting gives 1 - 2 = -1, while an empty operand leaves the 1 alone.
  struct Case {
    bool (CVbitmap::*op)(CVbitmap&);
    float both, onlyHere;
  } const cases[] = {{&CVbitmap::CombineCopy, 2, 1},     {&CVbitmap::CombineAdd, 3, 1},
                     {&CVbitmap::CombineSubtract, -1, 1}, {&CVbitmap::CombineMin, 1, 1},
                     {&CVbitmap::CombineMax, 2, 1},       {&CVbitmap::CombineMean, 1.5f, 1}};
  for (const Case& k : cases) {
    OpsFill(a, 3, 2, 1.0f);
    EXPECT_TRUE((a.*k.op)(b));
    EXPECT_EQ(*a.GetCell(0, 0), k.both);
    EXPECT_EQ(*a.GetCell(1, 1), k.onlyHere);
    EXPECT_EQ(a.GetFlags() & 1, 1);
    EXPECT_EQ(*b.GetCell(0, 0), 2.0f);

    // Refilled because the accepted call changed both the heights and the flag.
    OpsFill(a, 3, 2, 1.0f);
    EXPECT_FALSE((a.*k.op)(wide));
    EXPECT_EQ(*a.GetCell(0, 0), 1.0f);
    EXPECT_EQ(a.GetFlags() & 1, 0);
  }
}

TEST(VbitmapGridOps, TriangleAndTransformsWorkOnTheGrid) {
  CVbitmap r;
  OpsFill(r, 4, 3, 0.0f);
  // The corners lie outside the grid, but the triangle covers all 12 nodes; equal corner heights
  // make the interpolated height 2 everywhere.
  r.DrawTriangleGouraud(-10, -10, 2.0, 30, -10, 2.0, 0, 30, 2.0);
  EXPECT_EQ(r.GetFlags() & 1, 1);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*r.GetCell(i, j), 2.0f);
  *r.GetCell(0, 1) = 5.0f;
  // Column i goes to 3 - i, which takes the 5 from column 0 to column 3.
  r.MirrorColumns();
  EXPECT_EQ(*r.GetCell(3, 1), 5.0f);
  // Each height z becomes 1 - z, not 2 - z: 5 gives -4 and 2 gives -1.
  r.InvertAbout(1.0f);
  EXPECT_EQ(*r.GetCell(3, 1), -4.0f);
  EXPECT_EQ(*r.GetCell(0, 0), -1.0f);
  // The highest value is -1, so everything rises by 1.
  r.ShiftTopTo(0.0f);
  EXPECT_EQ(*r.GetCell(0, 0), 0.0f);
  EXPECT_EQ(*r.GetCell(3, 1), -3.0f);
}

TEST(VbitmapGridOps, FiltersSectionsAndTransitionsUseTheRelief) {
  CVbitmap r, mask, small;
  OpsFill(r, 5, 5, 0.0f);
  *r.GetCell(2, 2) = 9.0f;
  OpsFill(mask, 5, 5, 0.0f);
  OpsFill(small, 4, 5, 0.0f);
  const float mean[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(r.Convolve(1, 3, mean, &small));
  EXPECT_EQ(r.GetFlags() & 1, 0);
  EXPECT_TRUE(r.Convolve(1, 3, mean, &mask));
  // The 3 x 3 neighbourhood holds the single 9, and nine equal weights give 9 / 9 = 1.
  EXPECT_FLOAT_EQ(*r.GetCell(1, 1), 1.0f);
  EXPECT_EQ(r.GetFlags() & 1, 1);

  // The section takes the relief's own extent: 40 x 7 nodes over 40 x 7, rows 1 .. 5 defined.
  CVbitmap s;
  OpsFill(s, 40, 7, 1.0f);
  s.Set(0.0, 0.0, 40.0, 7.0, 40, 7, s.GetZMap().GetCells());
  ASSERT_TRUE(s.ApplySection(0.1, 1.1, 4.0, 1.0, 0.9));
  EXPECT_NEAR(*s.GetCell(20, 3), 0.85, 1e-6);
  EXPECT_EQ(*s.GetCell(20, 0), kOpsE);
  EXPECT_FALSE(s.ApplySection(0.0, 1.0, 0.0, 0.0, 0.5));

  CVbitmap out, a, b, zone;
  for (CVbitmap* g : {&out, &a, &b, &zone}) OpsFill(*g, 9, 5, kOpsE);
  for (int j = 1; j <= 3; ++j) {
    *a.GetCell(1, j) = 1.0f;
    *b.GetCell(7, j) = 3.0f;
    for (int i = 2; i <= 6; ++i) *zone.GetCell(i, j) = 0.0f;
  }
  const float straight[2] = {0.0f, 1.0f};
  EXPECT_FALSE(out.BlendSection(a, b, small, 2, straight));
  // Column 4 is halfway from column 1 to column 7, so the straight curve gives 1 + 0.5 * (3 - 1) =
  // 2.
  ASSERT_TRUE(out.BlendSection(a, b, zone, 2, straight));
  EXPECT_FLOAT_EQ(*out.GetCell(4, 2), 2.0f);
}

}  // namespace
