// Whole-image geometry: resampling maps, mirrors, shear offsets, rotation, cropping and the mask.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <numbers>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpfloat.h"

namespace {
// An 8-bit image whose pixel (x, y) is 16 y + x + 1, so every pixel tells where it came from.
Bmp8 Numbered(int w, int h) {
  Bmp8 image(w, h, 0.01 * w, 0.02 * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, 16 * y + x + 1);
  return image;
}

int SourceX(int pixel) { return (pixel - 1) % 16; }
int SourceY(int pixel) { return (pixel - 1) / 16; }

// The column each pixel of row y of a sheared image came from, -1 where nothing landed.
std::vector<int> RowSources(const Bmp& image, int y) {
  std::vector<int> out;
  for (int x = 0; x < image.GetWidth(); ++x) out.push_back(image.GetPixel(x, y) ? SourceX(image.GetPixel(x, y)) : -1);
  return out;
}
}  // namespace

TEST(BmpGeometryTest, ResizeMapsEndsOntoEndsAndKeepsPixelSize) {
  Bmp8 image = Numbered(3, 2);
  image.Resize(5, 2);
  ASSERT_EQ(image.GetWidth(), 5);
  ASSERT_EQ(image.GetHeight(), 2);
  for (int y = 0; y < 2; ++y) {
    std::vector<int> columns;
    for (int x = 0; x < 5; ++x) {
      columns.push_back(SourceX(image.GetPixel(x, y)));
      EXPECT_EQ(SourceY(image.GetPixel(x, y)), y);
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 0, 1, 1, 2}));
  }
  EXPECT_DOUBLE_EQ(image.GetPhysicalWidth(), 0.05);
  EXPECT_DOUBLE_EQ(image.GetPhysicalHeight(), 0.04);

  // Shrinking keeps the corners.
  Bmp8 big = Numbered(9, 7);
  big.Resize(3, 2);
  EXPECT_EQ(big.GetPixel(0, 0), 1);
  EXPECT_EQ(big.GetPixel(2, 1), 16 * 6 + 8 + 1);
}

TEST(BmpGeometryTest, FloatImagesMoveTheirHeights) {
  BmpFloat heights(2, 2, 1.0, 1.0);
  heights.SetValue(0, 0, 1.5f);
  heights.SetValue(1, 0, 2.5f);
  heights.SetValue(0, 1, 3.5f);
  heights.SetValue(1, 1, kBmpEmptyHeight);
  heights.Resize(3, 3);
  EXPECT_FLOAT_EQ(heights.GetValue(0, 0), 1.5f);
  EXPECT_FLOAT_EQ(heights.GetValue(2, 0), 2.5f);
  EXPECT_FLOAT_EQ(heights.GetValue(2, 2), kBmpEmptyHeight);
  heights.MirrorX();
  EXPECT_FLOAT_EQ(heights.GetValue(0, 0), 2.5f);
  heights.MirrorY();
  EXPECT_FLOAT_EQ(heights.GetValue(2, 0), 3.5f);
  std::unique_ptr<Bmp> part(heights.Crop(0, 0, 0, 0));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetKind(), Bmp::kFloat);
  EXPECT_FLOAT_EQ(part->GetValue(0, 0), kBmpEmptyHeight);
}

TEST(BmpGeometryTest, MirrorsExchangeColumnsAndRowsAndKeepTheMiddle) {
  Bmp8 image = Numbered(5, 3);
  image.MirrorX();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(SourceX(image.GetPixel(x, y)), 4 - x);
  image.MirrorY();
  for (int y = 0; y < 3; ++y) EXPECT_EQ(SourceY(image.GetPixel(0, y)), 2 - y);

  Bmp1 bits(9, 1, 1.0, 1.0);
  bits.Clear();
  bits.SetPixel(0, 0, 1);
  bits.SetPixel(4, 0, 1);
  bits.MirrorX();
  EXPECT_EQ(bits.GetPixel(8, 0), 1);
  EXPECT_EQ(bits.GetPixel(4, 0), 1);
  EXPECT_EQ(bits.GetPixel(0, 0), 0);
}

TEST(BmpGeometryTest, ShearOffsetsFollowTheHalfLineRounding) {
  struct Case {
    int s;
    std::vector<int> offsets;
  };
  for (const Case& c : {Case{4, {0, 1, 2, 3, 4}}, Case{-4, {4, 4, 3, 2, 1}}, Case{0, {0, 0, 0, 0, 0}}}) {
    Bmp8 image = Numbered(10, 5);
    image.ShearX(c.s);
    ASSERT_EQ(image.GetWidth(), 10 + std::abs(c.s)) << c.s;
    ASSERT_EQ(image.GetHeight(), 5);
    for (int y = 0; y < 5; ++y) {
      std::vector<int> expected(image.GetWidth(), -1);
      for (int x = 0; x < 10; ++x) expected[x + c.offsets[y]] = x;
      EXPECT_EQ(RowSources(image, y), expected) << "s " << c.s << " row " << y;
    }
  }

  // The same along columns.
  Bmp8 image = Numbered(5, 10);
  image.ShearY(-4);
  ASSERT_EQ(image.GetHeight(), 14);
  const int offsets[5] = {4, 4, 3, 2, 1};
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 14; ++y) {
      const int source = y - offsets[x];
      EXPECT_EQ(image.GetPixel(x, y), source >= 0 && source < 10 ? 16 * source + x + 1 : 0) << x << "," << y;
    }
}

TEST(BmpGeometryTest, DegenerateSizesNeitherDivideByZeroNorOverrun) {
  Bmp8 row = Numbered(4, 1);
  row.ShearX(3);  // one row: no slope to spread, the row moves by the start offset
  EXPECT_EQ(row.GetWidth(), 7);
  EXPECT_EQ(RowSources(row, 0), (std::vector<int>{0, 1, 2, 3, -1, -1, -1}));
  Bmp8 column = Numbered(1, 4);
  column.ShearY(-2);
  EXPECT_EQ(column.GetHeight(), 6);
  EXPECT_EQ(column.GetPixel(0, 2), 1);

  Bmp8 image = Numbered(4, 4);
  image.Resize(1, 5);  // the column map would divide by zero: unchanged
  EXPECT_EQ(image.GetWidth(), 4);
  EXPECT_EQ(image.GetHeight(), 4);
  for (int s : {70000, -70000, INT_MIN}) {  // wider than an image can be: unchanged
    image.ShearX(s);
    image.ShearY(s);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 4);
  }
  EXPECT_EQ(image.Crop(4, 0, 9, 3), nullptr);
  EXPECT_EQ(image.Crop(0, 9, 3, 5), nullptr);
}

TEST(BmpGeometryTest, RotateByZeroKeepsTheImageAndQuarterTurnsMovePixels) {
  for (BmpKind kind : {Bmp::kEightBit, Bmp::kTrueColour}) {
    std::unique_ptr<Bmp> image;
    if (kind == Bmp::kEightBit)
      image = std::make_unique<Bmp8>(Numbered(6, 4));
    else {
      image = std::make_unique<Bmp32>(6, 4, 1.0, 1.0);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) image->SetPixel(x, y, 0x010000 * (x + 1) + 0x0100 * (y + 1));
    }
    std::unique_ptr<Bmp> before(image->Crop(0, 0, 5, 3));
    image->Rotate(0.0);
    ASSERT_EQ(image->GetWidth(), 6);
    ASSERT_EQ(image->GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(image->GetPixel(x, y), before->GetPixel(x, y)) << kind << ":" << x << "," << y;
  }

  // A quarter turn counter-clockwise of a 5 x 3 image about (2, 1): size 3 x 5, the first row of
  // the source becomes the right-hand column, running upward.
  Bmp8 image = Numbered(5, 3);
  image.Rotate(std::numbers::pi / 2);
  ASSERT_EQ(image.GetWidth(), 3);
  ASSERT_EQ(image.GetHeight(), 5);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixel(2, x), 16 * 0 + x + 1) << x;
  for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixel(0, x), 16 * 2 + x + 1) << x;

  // cos and sin of these turns are a rounding error away from 0: the corners must not fall a
  // pixel short, which would shrink the image and tear its rows.
  Bmp8 half = Numbered(5, 3);
  half.Rotate(std::numbers::pi);
  ASSERT_EQ(half.GetWidth(), 5);
  ASSERT_EQ(half.GetHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(half.GetPixel(x, y), 16 * (2 - y) + (4 - x) + 1) << x << "," << y;
  Bmp8 back = Numbered(5, 3);
  back.Rotate(-std::numbers::pi / 2);
  ASSERT_EQ(back.GetWidth(), 3);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(back.GetPixel(0, y), 5 - y) << y;
}

TEST(BmpGeometryTest, CropClampsAndLeavesTheSourceAlone) {
  Bmp8 image = Numbered(6, 5);
  std::unique_ptr<Bmp> part(image.Crop(6, 4, 3, -2));  // corners reversed, x2 equal to the width
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetWidth(), 3);
  EXPECT_EQ(part->GetHeight(), 5);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(part->GetPixel(i, j), image.GetPixel(3 + i, j));
  EXPECT_EQ(part->GetPixel(2, 4), image.GetPixel(5, 4));
  EXPECT_DOUBLE_EQ(part->GetPhysicalWidth(), 0.03);
  EXPECT_EQ(image.GetWidth(), 6);
}

TEST(BmpGeometryTest, MaskClearsWhereItIsZeroAndOnlyInsideBothImages) {
  Bmp8 image(5, 4, 1.0, 1.0);
  image.Fill(7);
  Bmp1 mask(3, 3, 1.0, 1.0);
  mask.Clear();
  mask.SetPixel(1, 1, 1);
  mask.SetPixel(2, 2, 1);
  image.ClearWhereMaskZero(3, -1, mask);  // the mask hangs over the right and bottom edges
  std::vector<BmpIntPoint> cleared;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      if (image.GetPixel(x, y) == 0) cleared.push_back({x, y});
  // Mask pixels (0..2, 1..2) land on image (3..4, 0..1); mask (1, 1) and (2, 2) are set, and
  // mask (2, 2) falls on (5, 1), outside.
  EXPECT_EQ(cleared, (std::vector<BmpIntPoint>{{3, 0}, {3, 1}, {4, 1}}));
  image.ClearWhereMaskZero(5, 0, mask);  // nothing when the mask starts right of the image
  EXPECT_EQ(image.GetPixel(4, 0), 7);
}
