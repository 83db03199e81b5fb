// The image kinds: row layout, copies, the per-pixel operations of each kind, the 32-bit
// conversions and resampling, and the float image with its height file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpfloat.h"

// The stride counts bytes for the one-bit and 8-bit kinds, whose rows are padded to 4 bytes, but
// whole pixels for the other two. Nine one-bit pixels need 2 bytes, so the pad is 2 and the stride
// 4; five 32-bit pixels have stride 5 and take 5 x 4 x 3 = 60 bytes.
TEST(BmpLayoutTest, StridePadAndLengthByKind) {
  struct Case {
    BmpKind kind;
    int width, stride, pad, len;  // height 3
  } cases[] = {{Bmp::kOneBit, 9, 4, 2, 12},      {Bmp::kOneBit, 32, 4, 0, 12},   {Bmp::kOneBit, 33, 8, 3, 24},
               {Bmp::kEightBit, 5, 8, 3, 24},    {Bmp::kEightBit, 8, 8, 0, 24},  {Bmp::kTrueColour, 5, 5, 0, 60},
               {Bmp::kFloat, 5, 5, 0, 60}};
  for (const Case& c : cases) {
    std::unique_ptr<Bmp> image;
    switch (c.kind) {
      case Bmp::kOneBit: image = std::make_unique<Bmp1>(c.width, 3, 1.0, 1.0); break;
      case Bmp::kEightBit: image = std::make_unique<Bmp8>(c.width, 3, 1.0, 1.0); break;
      case Bmp::kTrueColour: image = std::make_unique<Bmp32>(c.width, 3, 1.0, 1.0); break;
      default: image = std::make_unique<BmpFloat>(c.width, 3, 1.0, 1.0);
    }
    EXPECT_EQ(image->GetKind(), c.kind);
    EXPECT_EQ(image->GetStride(), c.stride) << c.kind << " " << c.width;
    EXPECT_EQ(image->GetPad(), c.pad) << c.kind << " " << c.width;
    EXPECT_EQ(image->GetLen(), c.len) << c.kind << " " << c.width;
  }
  // An image built without a size holds no buffer, so GetBits may be null and the length has to be
  // looked at first.
  Bmp32 empty;
  EXPECT_EQ(empty.GetLen(), 0);
  EXPECT_EQ(empty.GetBits(), nullptr);
}

TEST(BmpLayoutTest, MakeLikeKeepsThePixelSizeAndPalette) {
  Bmp8 image(100, 40, 0.1, 0.04);
  image.SetGreyLevels();
  // The physical size follows the pixel count: 100 columns over 0.1 are 0.001 each, so 50 columns
  // cover 0.05. The new image belongs to the caller.
  std::unique_ptr<Bmp> half(image.MakeLike(50, 40));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->GetKind(), Bmp::kEightBit);
  EXPECT_DOUBLE_EQ(half->GetPhysicalWidth(), 0.05);
  EXPECT_DOUBLE_EQ(half->GetPhysicalHeight(), 0.04);
  EXPECT_EQ(half->GetPalette().IsGreyRamp(), 1);
}

TEST(BmpLayoutTest, AssignCopiesPixelsAndKeepsPaletteWhenTheOtherHasNone) {
  Bmp8 target(2, 2, 1.0, 1.0);
  target.SetGreyLevels();
  Bmp32 source(3, 1, 0.3, 0.1);
  for (int x = 0; x < 3; ++x) source.SetPixel(x, 0, 0x010203 * (x + 1));
  // The kind belongs to the contents and not to the C++ class: after this call an object declared
  // as Bmp8 reports true colour and holds 4 bytes per pixel. Code that goes by the declared class
  // would misread the buffer.
  target.Assign(source);
  EXPECT_EQ(target.GetKind(), Bmp::kTrueColour);
  EXPECT_EQ(target.GetWidth(), 3);
  EXPECT_EQ(target.GetLen(), 12);
  uint32_t last;
  // Byte 8 is where the third pixel starts, holding 3 x 0x010203. Copying the bytes avoids reading
  // them through a pointer of another type.
  std::memcpy(&last, target.GetBits() + 8, 4);
  EXPECT_EQ(last, 0x030609u);
  EXPECT_EQ(target.GetPalette().IsGreyRamp(), 1);
  EXPECT_DOUBLE_EQ(target.GetPhysicalWidth(), 0.3);
}

TEST(Bmp1Test, BitsAreMostSignificantFirst) {
  Bmp1 image(10, 2, 1.0, 1.0);
  image.Clear();
  // Pixel 9 is the second pixel of byte 1, counted from the top bit down, hence bit 6. Row 1
  // begins at byte 4, since 10 pixels take 2 bytes and the row is padded to 4.
  image.SetPixel(9, 0, 1);
  EXPECT_EQ(image.GetBits()[1], 0x40);  // bit 6 of byte 1
  image.SetPixel(0, 1, 1);
  EXPECT_EQ(image.GetBits()[4], 0x80);
  // A value other than 0 or 1 touches no neighbour.
  image.SetPixel(3, 0, 3);
  EXPECT_EQ(image.GetBits()[0], 0x10);
  // Only the lowest bit of the value counts: 3 set the pixel, and 2 clears it again.
  image.SetPixel(3, 0, 2);
  EXPECT_EQ(image.GetBits()[0], 0x00);
  image.InvertPixel(2, 0);
  EXPECT_EQ(image.GetPixel(2, 0), 1);
}

// Pixels 3 to 12 cover the last five bits of byte 0 (0x1F) and the first five of byte 1 (0xF8).
// Both ends belong to the span and may come in either order. Clearing 2 to 5 takes 0x3C out of
// 0xFF and leaves 0xC3.
TEST(Bmp1Test, SpansWriteByteMasks) {
  struct Case {
    int x1, x2, value;
    uint8_t start0, start1, byte0, byte1;
  } cases[] = {{3, 12, 1, 0x00, 0x00, 0x1F, 0xF8},
               {12, 3, 1, 0x00, 0x00, 0x1F, 0xF8},
               {2, 5, 0, 0xFF, 0xFF, 0xC3, 0xFF},
               {0, 15, 1, 0x00, 0x00, 0xFF, 0xFF},
               {9, 9, 1, 0x00, 0x00, 0x00, 0x40},
               {-5, 40, 1, 0x00, 0x00, 0xFF, 0xFF}};  // clipped to the row
  for (const Case& c : cases) {
    Bmp1 image(16, 2, 1.0, 1.0);
    image.Clear();
    image.GetBits()[0] = c.start0;
    image.GetBits()[1] = c.start1;
    image.HLine(c.x1, c.x2, 0, c.value);
    EXPECT_EQ(image.GetBits()[0], c.byte0) << c.x1 << ".." << c.x2;
    EXPECT_EQ(image.GetBits()[1], c.byte1) << c.x1 << ".." << c.x2;
    // Sixteen pixels fill bytes 0 and 1, so byte 2 is padding and byte 4 starts the next row. The
    // span up to 40 would reach both if it were not cut.
    EXPECT_EQ(image.GetBits()[2], 0) << "pad";
    EXPECT_EQ(image.GetBits()[4], 0) << "next row";
  }
  Bmp1 image(16, 1, 1.0, 1.0);
  image.Clear();
  image.InvertSpan(3, 12, 0);
  // The spans overlap in pixels 3 to 5, which are inverted twice and end clear: 0x1F xor 0x3C is
  // 0x23.
  image.InvertSpan(2, 5, 0);
  EXPECT_EQ(image.GetBits()[0], 0x23);
  EXPECT_EQ(image.GetBits()[1], 0xF8);
}

// Whatever palette a one-bit image held, it ends with black then white and its pixels as they were.
TEST(Bmp1Test, BlackAndWhitePaletteReplacesAnyPalette) {
  Bmp1 image(9, 3, 1.0, 1.0);
  image.Clear();
  image.HLine(2, 6, 1, 1);
  const std::vector<unsigned char> bits(image.GetBits(), image.GetBits() + image.GetLen());
  for (int count : {0, 1, 2, 5}) {
    BmpPalette odd;
    odd.Resize(count);
    for (int i = 0; i < count; ++i) odd.SetAt(i, BmpColor(uint8_t(200), uint8_t(10 * i), uint8_t(7)));
    image.SetPalette(odd);
    // The second call meets a palette that is already black and white and must leave it so.
    for (int call = 0; call < 2; ++call) {
      image.SetBlackWhitePalette();
      const BmpPalette& p = image.GetPalette();
      ASSERT_EQ(p.GetCount(), 2) << count;
      // The or of the channels is 0 only when each is 0, and the and below is 255 only when each
      // is 255.
      EXPECT_EQ(p.GetAt(0).GetRed() | p.GetAt(0).GetGreen() | p.GetAt(0).GetBlue(), 0) << count;
      EXPECT_EQ(p.GetAt(1).GetRed() & p.GetAt(1).GetGreen() & p.GetAt(1).GetBlue(), 255) << count;
    }
    EXPECT_EQ(std::vector<unsigned char>(image.GetBits(), image.GetBits() + image.GetLen()), bits) << count;
  }
}

TEST(Bmp1Test, MeanColourNegativeAndStamps) {
  Bmp1 image(4, 2, 1.0, 1.0);
  image.SetBlackWhitePalette();
  image.Clear();
  image.HLine(0, 3, 1, 1);
  // Half of the eight pixels are white, so each channel averages 127.5, cut to 0x7F.
  EXPECT_EQ(image.GetMeanColor(), 0x7F7F7F);
  std::vector<unsigned char> before(image.GetBits(), image.GetBits() + image.GetLen());
  image.Negative();
  EXPECT_EQ(image.GetPixel(0, 0), 1);
  EXPECT_EQ(image.GetPixel(0, 1), 0);
  // Inverting twice must give back the whole buffer, padding bytes included.
  image.Negative();
  EXPECT_EQ(std::vector<unsigned char>(image.GetBits(), image.GetBits() + image.GetLen()), before);

  Bmp8 target(6, 4, 1.0, 1.0);
  target.Clear();
  // With the offset (2, 1) the ones of mask row 1 land in target row 2, columns 2 to 5. The two
  // calls after it take no offset and work from the target's corner.
  image.StampOnto(target, {2, 1});
  image.DrawOnto(target, true, 7);
  for (int x = 0; x < 6; ++x)
    EXPECT_EQ(target.GetPixel(x, 2), x >= 2 ? 1 : 0) << x;
  EXPECT_EQ(target.GetPixel(3, 0), 7);  // a zero of the mask
  EXPECT_EQ(target.GetPixel(3, 1), 0);  // a one: left alone
  image.InvertOnto(target);             // the ones of row 1
  EXPECT_EQ(target.GetPixel(0, 1), 1);
}

TEST(Bmp32Test, PixelWordsSpansAndMarks) {
  Bmp32 image(5, 2, 1.0, 1.0);
  image.Clear();
  image.SetPixel(1, 1, 0x123456);
  // Inverting marks the pixel above the 24 colour bits, so the colour can be recovered by
  // inverting again. Until then the word is not a plain colour, and ClearMarks is the way to drop
  // such bits from the whole image.
  image.InvertPixel(1, 1);
  EXPECT_GE(static_cast<unsigned>(image.GetPixel(1, 1)), 0x1000000u);  // marked
  image.InvertPixel(1, 1);
  EXPECT_EQ(image.GetPixel(1, 1), 0x123456);
  image.HLine(3, 1, 0, 0xABCDEF);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixel(x, 0), x >= 1 && x <= 3 ? 0xABCDEF : 0) << x;
  // Spans outside the image are cut, never written past the buffer.
  image.HLine(-3, 9, 1, 0x111111);
  // Rows 2 and -1 lie just after and just before the image, so these calls must write nothing.
  image.HLine(0, 4, 2, 0x222222);
  image.HLine(0, 4, -1, 0x222222);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixel(x, 1), 0x111111);
  image.SetPixel(0, 0, 0x3123456);
  image.ClearMarks();
  EXPECT_EQ(image.GetPixel(0, 0), 0x123456);
  EXPECT_EQ(image.IsGrey(), 0);
  image.ToGrey();
  EXPECT_EQ(image.IsGrey(), 1);
  EXPECT_EQ(image.GetPixel(2, 0), GreyOfColor(0xABCDEF));
}

TEST(Bmp32Test, MeanColourAndInterior) {
  Bmp32 image(3, 3, 1.0, 1.0);
  image.Fill(0x0A141E);
  image.SetPixel(1, 1, 0x142832);
  EXPECT_EQ(image.GetMeanColor(), 0x0B1620);  // 100 / 9, 200 / 9, 290 / 9, each truncated
  // In a 3 x 3 image only the centre has neighbours on all sides; the border keeps its colour.
  image.ClearInterior();
  EXPECT_EQ(image.GetPixel(1, 1), 0);
  EXPECT_EQ(image.GetPixel(0, 1), 0x0A141E);
}

// The same indexed image is read in two ways. FromPaletteImage looks each index up, so 3 becomes
// 0x102030 and the unset entry 200 gives 0. FromGrey ignores the palette and repeats the index in
// all three channels, so 200 becomes 0xC8C8C8.
TEST(Bmp32Test, ConversionsFromGreyAndPaletteImages) {
  Bmp8 indexed(2, 1, 0.02, 0.01);
  BmpPalette palette(256);
  palette.SetAt(3, BmpColor(0x102030));
  indexed.SetPalette(palette);
  indexed.SetPixel(0, 0, 3);
  indexed.SetPixel(1, 0, 200);
  Bmp32 colours;
  colours.FromPaletteImage(indexed);
  EXPECT_EQ(colours.GetPixel(0, 0), 0x102030);
  EXPECT_EQ(colours.GetPixel(1, 0), 0);
  EXPECT_DOUBLE_EQ(colours.GetPhysicalWidth(), 0.02);
  Bmp32 grey;
  grey.FromGrey(indexed);
  EXPECT_EQ(grey.GetPixel(0, 0), 0x030303);
  EXPECT_EQ(grey.GetPixel(1, 0), 0xC8C8C8);
}

TEST(Bmp32Test, CopyPixelsResizesOnlyWhenTheSizeDiffers) {
  Bmp32 source(3, 2, 0.3, 0.2);
  source.Fill(0x445566);
  Bmp32 target(3, 2, 9.0, 9.0);
  target.CopyPixels(source);
  EXPECT_DOUBLE_EQ(target.GetPhysicalWidth(), 9.0);  // same size: pixels only
  EXPECT_EQ(target.GetPixel(2, 1), 0x445566);
  Bmp32 other(7, 7, 1.0, 1.0);
  // When the pixel counts differ, the target takes the physical size along with the new buffer.
  other.CopyPixels(source);
  EXPECT_EQ(other.GetWidth(), 3);
  EXPECT_DOUBLE_EQ(other.GetPhysicalWidth(), 0.3);
  EXPECT_EQ(other.GetPixel(0, 0), 0x445566);
}

TEST(Bmp32Test, ResampleWeighsFractionalAreas) {
  // Blue channel of a 4 x 4 picture: column x holds 40 x.
  Bmp32 image(4, 4, 0.004, 0.004);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) image.SetPixel(x, y, 40 * x);
  // The step is (old size - 1) / (new size - 1), here 3, and the last interval is cut at the
  // image's edge: 3 to 6 becomes 3 to 4. Column 0 is then (0 + 40 + 80) / 3 = 40. The size of a
  // pixel stays, so half the columns cover half the width.
  image.Resample(2, 2);
  ASSERT_EQ(image.GetWidth(), 2);
  EXPECT_DOUBLE_EQ(image.GetPhysicalWidth(), 0.002);
  // Target column 0 covers source 0 to 3 (columns 0, 1, 2 at full weight), column 1 covers 3 to
  // 4: not the 2 x 2 block averages (20 and 100).
  EXPECT_EQ(image.GetPixel(0, 0), 40);
  EXPECT_EQ(image.GetPixel(1, 0), 120);
  Bmp32 ramp(5, 2, 1.0, 1.0);
  // Both rows get the same values, so averaging down the columns cannot affect the result.
  for (int x = 0; x < 5; ++x) ramp.HLine(x, x, 0, 10 * x), ramp.HLine(x, x, 1, 10 * x);
  ramp.Resample(3, 2);
  // Fractional ends: 4 columns into 3 give the intervals 0..1.5, 1.5..3 and 3..4.
  Bmp32 four(4, 2, 1.0, 1.0);
  for (int x = 0; x < 4; ++x) four.HLine(x, x, 0, 40 * x), four.HLine(x, x, 1, 40 * x);
  four.Resample(3, 2);
  EXPECT_EQ(four.GetPixel(0, 0), 13);   // (0 + 0.5 x 40) / 1.5
  // 100 / 1.5 is 66.67, so the mean is rounded to the nearest value, not cut.
  EXPECT_EQ(four.GetPixel(1, 0), 67);   // (0.5 x 40 + 80) / 1.5
  EXPECT_EQ(four.GetPixel(2, 0), 120);
  // Column intervals 0..2, 2..4, 4..5.
  EXPECT_EQ(ramp.GetPixel(0, 0), 5);
  EXPECT_EQ(ramp.GetPixel(1, 0), 25);
  EXPECT_EQ(ramp.GetPixel(2, 0), 40);
  // A size below 2 has no intervals: nothing changes.
  ramp.Resample(1, 2);
  EXPECT_EQ(ramp.GetWidth(), 3);
}

// An axis's scale is the smaller of the two pixel densities divided by its own, so the coarser
// axis has 1. With 100 columns and 50 rows over 0.1 each, the densities are 1000 and 500, which
// gives 0.5 across and 1 down.
TEST(BmpFloatTest, ScalesFollowThePixelDensities) {
  struct Case {
    int w, h;
    double pw, ph, sx, sy;
  } cases[] = {{100, 50, 0.1, 0.1, 0.5, 1.0}, {100, 100, 0.1, 0.1, 1.0, 1.0}, {50, 100, 0.1, 0.1, 1.0, 0.5}};
  for (const Case& c : cases) {
    BmpFloat image(c.w, c.h, c.pw, c.ph);
    EXPECT_DOUBLE_EQ(image.GetScaleX(), c.sx);
    EXPECT_DOUBLE_EQ(image.GetScaleY(), c.sy);
  }
  BmpFloat image(2, 2, 1.0, 1.0);
  image.SetValue(1, 1, 2.5f);
  EXPECT_FLOAT_EQ(image.GetValue(1, 1), 2.5f);
  // The integer access does nothing on a float image: the write is dropped and the read gives 0.
  // Heights go through SetValue and GetValue.
  image.SetPixel(1, 1, 7);
  EXPECT_EQ(image.GetPixel(1, 1), 0);
  EXPECT_FLOAT_EQ(image.GetValue(1, 1), 2.5f);
}

namespace {
// A failed write is recorded as a test failure, yet the bytes gathered so far are still returned.
std::vector<unsigned char> HeightFileOf(const BmpFloat& image) {
  BmpMemFile file;
  EXPECT_TRUE(image.WriteBmpFile(file));
  return file.GetBytes();
}
}  // namespace

TEST(BmpFloatTest, HeightFileRoundTrip) {
  // The physical size is left at zero because the file carries ranges instead; the reader gets its
  // width from them, 0.02 - (-0.01) = 0.03.
  BmpFloat image(3, 2, 0.0, 0.0);
  image.SetXRange(-0.01, 0.02);
  image.SetYRange(0.0, 0.02);
  image.SetZRange(-0.001, 0.0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.SetValue(x, y, x + 10.0f * y);
  image.SetValue(2, 1, kBmpEmptyHeight);
  const std::vector<unsigned char> bytes = HeightFileOf(image);
  // The header takes 60 bytes: a 4-byte marker, six doubles from byte 4, and the width and height
  // as 4-byte integers at 52 and 56. Six 4-byte heights follow.
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), (std::vector<unsigned char>{0x37, 0x86, 0x03, 0x00}));
  double xMin;
  std::memcpy(&xMin, &bytes[4], 8);
  EXPECT_DOUBLE_EQ(xMin, -0.01);
  EXPECT_EQ(bytes[52], 3);
  EXPECT_EQ(bytes[56], 2);
  BmpMemFile in(bytes.data(), bytes.size());
  std::unique_ptr<Bmp> read(Bmp::ReadHeightFile(in));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetKind(), Bmp::kFloat);
  EXPECT_DOUBLE_EQ(read->GetPhysicalWidth(), 0.03);
  EXPECT_DOUBLE_EQ(read->GetPhysicalHeight(), 0.02);
  double zMin, zMax;
  // The cast relies on the kind having been asserted above.
  static_cast<BmpFloat&>(*read).GetZRange(zMin, zMax);
  EXPECT_DOUBLE_EQ(zMin, -0.001);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(read->GetValue(x, y), image.GetValue(x, y));
}

TEST(BmpFloatTest, HeightFileReaderRefusesWhatItCannotHold) {
  BmpFloat image(3, 2, 0.0, 0.0);
  image.Clear();
  const std::vector<unsigned char> good = HeightFileOf(image);
  // Every truncation: no image.
  for (size_t n = 0; n < good.size(); ++n) {
    BmpMemFile in(good.data(), n);
    std::unique_ptr<Bmp> read(Bmp::ReadHeightFile(in));
    EXPECT_EQ(read, nullptr) << n;
  }
  struct Case {
    int offset, value;
  } cases[] = {{0, 230968}, {52, 0}, {52, -3}, {52, 70000}, {56, 65536}, {52, 4}};
  for (const Case& c : cases) {
    std::vector<unsigned char> bad = good;
    std::memcpy(&bad[c.offset], &c.value, 4);
    BmpMemFile in(bad.data(), bad.size());
    std::unique_ptr<Bmp> read(Bmp::ReadHeightFile(in));
    EXPECT_EQ(read, nullptr) << c.offset << " " << c.value;
  }
}

TEST(BmpFloatTest, AttachedGridIsBorrowed) {
  std::vector<float> heights = {1, 2, 3, 4, 5, 6};
  BmpHeightGrid grid{0.3, 0.2, 1.0, 0.0, 0.0, -1.0, 3, 2, heights.data()};
  {
    BmpFloat image(5, 5, 1.0, 1.0);
    // The image gives up its own 5 x 5 buffer and works on the caller's floats, taking its size
    // from the grid. The vector must therefore outlive the attachment and must not reallocate
    // during it.
    image.AttachGrid(grid);
    EXPECT_TRUE(image.IsBorrowed());
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_DOUBLE_EQ(image.GetPhysicalWidth(), 0.3);
    EXPECT_FLOAT_EQ(image.GetValue(2, 1), 6.0f);
    image.SetValue(0, 0, 9.0f);
  }
  EXPECT_FLOAT_EQ(heights[0], 9.0f);  // a view, and left alone when the image goes
  EXPECT_FLOAT_EQ(heights[5], 6.0f);
  BmpFloat image;
  image.AttachGrid(grid);
  image.ReInit(2, 2, 1.0, 1.0);  // lets the grid go, owns a new buffer
  EXPECT_FALSE(image.IsBorrowed());
  // This write goes to the new buffer, so the vector still holds the 9 written through the earlier
  // view.
  image.SetValue(0, 0, 1.0f);
  EXPECT_FLOAT_EQ(heights[0], 9.0f);
}

TEST(BmpFloatTest, RampFillInterpolatesAlongEdgesAndRows) {
  BmpFloat image(8, 6, 1.0, 1.0);
  // A background of -1, a height the shapes do not produce, shows which pixels the fill has
  // touched.
  for (int y = 0; y < 6; ++y) image.HLineValue(0, 7, y, -1.0f);
  // A quadrilateral from x 1 to 5 whose height grows with x: 0 at x 1, 4 at x 5.
  image.FillPolygonRamp({{1, 1, 0.0f}, {5, 1, 4.0f}, {5, 4, 4.0f}, {1, 4, 0.0f}});
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 5; ++x) EXPECT_FLOAT_EQ(image.GetValue(x, y), x - 1.0f) << x << "," << y;
  EXPECT_FLOAT_EQ(image.GetValue(0, 2), -1.0f);
  EXPECT_FLOAT_EQ(image.GetValue(6, 2), -1.0f);
  EXPECT_FLOAT_EQ(image.GetValue(3, 5), -1.0f);
  // A ring reaching outside the image is clipped, the heights cut where the edges leave.
  image.FillPolygonRamp({{-4, 0, 0.0f}, {12, 0, 16.0f}, {12, 5, 16.0f}, {-4, 5, 0.0f}});
  EXPECT_FLOAT_EQ(image.GetValue(0, 3), 4.0f);
  EXPECT_FLOAT_EQ(image.GetValue(7, 3), 11.0f);
}
