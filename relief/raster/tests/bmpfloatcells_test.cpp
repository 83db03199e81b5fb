// Operations on the cells of the float height image: range, scaling, the kernel filter, the
// difference with border blending and the basin marking, on small worked images.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpfloat.h"
#include "imagelib/bmpkernels.h"

namespace {
constexpr float kCellsEmpty = kBmpEmptyHeight;
using CellRows = std::vector<std::vector<float>>;

// Rows from y = 0 up.
std::unique_ptr<BmpFloat> CellsImage(const CellRows& rows) {
  auto image = std::make_unique<BmpFloat>(int(rows[0].size()), int(rows.size()), 0.01, 0.01);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) image->SetValue(int(x), int(y), rows[y][x]);
  return image;
}

CellRows CellsRowsOf(const BmpFloat& image) {
  CellRows out(image.GetHeight(), std::vector<float>(image.GetWidth()));
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) out[y][x] = image.GetValue(x, y);
  return out;
}

std::vector<std::vector<int>> CellsMaskRows(const Bmp1& mask) {
  std::vector<std::vector<int>> out(mask.GetHeight(), std::vector<int>(mask.GetWidth()));
  for (int y = 0; y < mask.GetHeight(); ++y)
    for (int x = 0; x < mask.GetWidth(); ++x) out[y][x] = mask.GetPixel(x, y);
  return out;
}

TEST(BmpFloatCells, RangeAndScaleLeaveEmptyCellsOut) {
  auto image = CellsImage({{kCellsEmpty, 2, -3}, {7, kCellsEmpty, 1}});
  double lo, hi;
  image->UpdateZRange().GetZRange(lo, hi);
  EXPECT_EQ(lo, -3.0);
  EXPECT_EQ(hi, 7.0);
  image->SetXRange(1.0, 3.0);
  image->SetYRange(-2.0, 5.0);
  image->Scale(2.0);
  EXPECT_EQ(CellsRowsOf(*image), (CellRows{{kCellsEmpty, 4, -6}, {14, kCellsEmpty, 2}}));
  image->GetXRange(lo, hi);
  EXPECT_EQ(lo, 2.0);
  EXPECT_EQ(hi, 6.0);
  image->GetYRange(lo, hi);
  EXPECT_EQ(lo, -4.0);
  EXPECT_EQ(hi, 10.0);
  image->GetZRange(lo, hi);
  EXPECT_EQ(lo, -6.0);
  EXPECT_EQ(hi, 14.0);

  auto empty = CellsImage({{kCellsEmpty, kCellsEmpty}, {kCellsEmpty, kCellsEmpty}});
  empty->UpdateZRange().GetZRange(lo, hi);
  EXPECT_EQ(hi, -1e30f);
  EXPECT_EQ(lo, 1e30f);
}

TEST(BmpFloatCells, KernelSumsOnlyCellsInsideAndDefined) {
  auto image = CellsImage({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, kCellsEmpty, 12}});
  EXPECT_EQ(image->ConvolvePixel(0, 0, kernelBox), 1 + 2 + 5 + 6);  // the corner: four cells
  EXPECT_EQ(image->ConvolvePixel(2, 1, kernelBox), 2 + 3 + 4 + 6 + 7 + 8 + 10 + 12);
  EXPECT_EQ(image->ConvolvePixel(1, 1, kernelSharpen10), 60 - 2 - 5 - 7 - 10);
  // On a constant image the box mean keeps the inside and falls off along the border; the
  // filter goes through the image's kernel-filter operation.
  std::unique_ptr<Bmp> filtered(CellsImage(CellRows(4, std::vector<float>(5, 9.0f)))->FilterDivide(kernelBox, 9));
  ASSERT_TRUE(filtered);
  EXPECT_EQ(filtered->GetKind(), Bmp::kFloat);
  const CellRows f = CellsRowsOf(static_cast<BmpFloat&>(*filtered));
  EXPECT_EQ(f[1][2], 9.0f);
  EXPECT_EQ(f[0][2], 6.0f);
  EXPECT_EQ(f[0][0], 4.0f);
  // Every cell is written, an empty one too.
  std::unique_ptr<BmpFloat> holes(CellsImage({{kCellsEmpty, 3}, {3, 3}})->Convolve(kernelBox, 3));
  EXPECT_EQ(holes->GetValue(0, 0), 3.0f);
  EXPECT_EQ(CellsImage({{1}})->Convolve(kernelBox, 0), nullptr);
}

TEST(BmpFloatCells, SubtractionLeavesEmptyWhereEitherSideIsEmpty) {
  auto image = CellsImage({{5, kCellsEmpty, 4}, {kCellsEmpty, 8, 2}});
  const auto other = CellsImage({{1, 1, kCellsEmpty}, {kCellsEmpty, 3, 2}});
  image->SubtractAndBlend(*other, 0, 0);  // no flag: only the difference
  EXPECT_EQ(CellsRowsOf(*image), (CellRows{{4, kCellsEmpty, kCellsEmpty}, {kCellsEmpty, 5, 0}}));
  // Different sizes: outside the operation's reach, nothing changes.
  auto small = CellsImage({{1, 2}});
  small->SubtractAndBlend(*other, 1, 0);
  EXPECT_EQ(CellsRowsOf(*small), (CellRows{{1, 2}}));
}

TEST(BmpFloatCells, BlendWritesTheFilteredValueIntoTheInnerNeighbourOfEachZeroCell) {
  // The other image is 0 on column 0 and 1 elsewhere: every zero cell's first neighbour with a
  // non-zero other value, (x, y + 1) or (x + 1, y), takes the filtered value round the zero cell.
  CellRows ones(5, std::vector<float>(5, 1.0f));
  for (auto& row : ones) row[0] = 0.0f;
  const auto other = CellsImage(ones);
  struct Case {
    int box, cross;
    float expectedAt11;
  } cases[] = {
      // Round (0, 1), after the subtraction: column 0 holds 10, the rest 9 - 1 = 8.
      {1, 0, (10 + 10 + 10 + 8 + 8 + 8) / 9.0f},
      {0, 1, (10 * 10 - 10 - 10 - 8) / 6.0f},
      {1, 1, (10 + 10 + 10 + 8 + 8 + 8) / 15.0f},  // both: the box kernel, weight 15
      {2, 0, (10 + 10 + 10 + 8 + 8 + 8) / 9.0f},   // any other flag counts as set
  };
  for (const Case& c : cases) {
    CellRows start(5, std::vector<float>(5, 9.0f));
    for (auto& row : start) row[0] = 10.0f;
    auto image = CellsImage(start);
    image->SubtractAndBlend(*other, c.box, c.cross);
    // (0, 0): first neighbour (0, 1) is also zero; (1, 0) lies on the border: not written.
    EXPECT_EQ(image->GetValue(1, 0), 8.0f) << c.box << c.cross;
    EXPECT_FLOAT_EQ(image->GetValue(1, 1), c.expectedAt11) << c.box << c.cross;
    EXPECT_EQ(image->GetValue(2, 2), 8.0f) << c.box << c.cross;  // not next to a zero cell
  }
}

TEST(BmpFloatCells, BasinMarksTheBowlRisingFromItsBottomAndStopsWhereTheGroundFalls) {
  // A bowl rising from 0 at (3, 2), |x - 3| + 2 |y - 2|, with a drop to 0.5 beyond it on the
  // right (x = 6): the drop lies lower than its inner neighbour and is not marked.
  auto image = CellsImage({
      {7, 6, 5, 4, 5, 6, 0.5},
      {5, 4, 3, 2, 3, 4, 0.5},
      {3, 2, 1, 0, 1, 2, 0.5},
      {5, 4, 3, 2, 3, 4, 0.5},
      {7, 6, 5, 4, 5, 6, 0.5},
  });
  Bmp1 mask;
  Bmp32 trace(7, 5, 0.01, 0.01);
  trace.Fill(0);
  image->MarkBasin(2, 3, mask, &trace);  // a seed on the slope: the descent finds the bottom
  const std::vector<std::vector<int>> marked = CellsMaskRows(mask);
  EXPECT_EQ(marked, (std::vector<std::vector<int>>{
                        {1, 1, 1, 1, 1, 1, 0},
                        {1, 1, 1, 1, 1, 1, 0},
                        {1, 1, 1, 1, 1, 1, 0},
                        {1, 1, 1, 1, 1, 1, 0},
                        {1, 1, 1, 1, 1, 1, 0},
                    }));
  // The trace shows every marked cell, blue or red, and the rising rays green.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      if (marked[y][x]) EXPECT_NE(trace.GetPixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(trace.GetPixel(6, 2), 0);
  // The bottom's span: itself and its left part blue, its right part red.
  EXPECT_EQ(trace.GetPixel(3, 2), 0x0000FF);
  EXPECT_EQ(trace.GetPixel(1, 2), 0x0000FF);
  EXPECT_EQ(trace.GetPixel(5, 2), 0xFF0000);
}

TEST(BmpFloatCells, BasinLeavesEmptyCellsAndNeedsASeedInside) {
  auto image = CellsImage({{4, 4, 4, 4}, {4, 0, kCellsEmpty, 4}, {4, 1, 2, 4}, {4, 4, 4, 4}});
  Bmp1 mask(2, 2, 0.01, 0.01);  // resized to the image
  image->MarkBasin(1, 1, mask);
  EXPECT_EQ(mask.GetWidth(), 4);
  EXPECT_EQ(mask.GetPixel(1, 1), 1);
  EXPECT_EQ(mask.GetPixel(1, 2), 1);
  EXPECT_EQ(mask.GetPixel(2, 1), 0);  // empty
  image->MarkBasin(9, 1, mask);
  int marked = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) marked += mask.GetPixel(x, y);
  EXPECT_EQ(marked, 0);
  image->MarkBasin(2, 1, mask);  // from an empty cell
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) marked += mask.GetPixel(x, y);
  EXPECT_EQ(marked, 0);
}

}  // namespace
