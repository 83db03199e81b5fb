// The 8-bit palette image: grey conversions, exact colour indexing, corrections on the
// palette, halftones through a 32-bit copy and the 3 x 3 filters.
#include <gtest/gtest.h>

#include <memory>

#include "imagelib/bmp.h"

namespace {
// Gives image data whose palette is the grey ramp, so a pixel's index is also its grey level. The
// level callback is a plain function pointer, so the lambdas passed to it cannot capture anything.
Bmp8 GreyImage(int w, int h, int (*level)(int, int)) {
  Bmp8 image(w, h, 0.001 * w, 0.001 * h);
  image.SetGreyLevels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, level(x, y));
  return image;
}
}  // namespace

TEST(Bmp8Test, InvertPixelTogglesZeroAndOne) {
  Bmp8 image(3, 1, 1.0, 1.0);
  // The 200 shows that a value other than 0 turns into 0, so inverting twice does not bring such a
  // pixel back.
  const int before[] = {0, 1, 200}, after[] = {1, 0, 0};
  for (int x = 0; x < 3; ++x) image.SetPixel(x, 0, before[x]);
  for (int x = 0; x < 3; ++x) image.InvertPixel(x, 0);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(image.GetPixel(x, 0), after[x]) << before[x];
  image.SetPixel(0, 0, 0x1FF);  // the low byte
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF);
}

// The equal channels of entry 7 come out as 9 again, which shows that the weights add up to one.
// Full red gives 76 and full blue 130.
TEST(Bmp8Test, ToGreyWeighsRedLowAndBlueHigh) {
  Bmp8 image(2, 2, 1.0, 1.0);
  BmpPalette palette(256);
  palette.SetAt(5, BmpColor(uint8_t{255}, uint8_t{0}, uint8_t{0}));
  palette.SetAt(6, BmpColor(uint8_t{0}, uint8_t{0}, uint8_t{255}));
  palette.SetAt(7, BmpColor(uint8_t{9}, uint8_t{9}, uint8_t{9}));
  image.SetPalette(palette);
  image.SetPixel(0, 0, 5);
  image.SetPixel(1, 0, 6);
  image.SetPixel(0, 1, 7);
  image.SetPixel(1, 1, 5);
  EXPECT_EQ(image.IsGrey(), 0);
  image.ToGrey();
  EXPECT_EQ(image.GetPixel(0, 0), 76);
  EXPECT_EQ(image.GetPixel(1, 0), 130);
  EXPECT_EQ(image.GetPixel(0, 1), 9);
  EXPECT_EQ(image.GetPixel(1, 1), 76);
  EXPECT_EQ(image.IsGrey(), 1);
}

// The grey is worked out from the packed pixel words: 0xFF0000 gives 130, 0x0000FF gives 76, and
// 0x404040 stays at 64. The target starts empty and takes over the pixel count and the physical
// size of the source.
TEST(Bmp8Test, SetFromGreyReadsTheSourcePixels) {
  Bmp32 colours(3, 1, 0.03, 0.01);
  colours.SetPixel(0, 0, 0xFF0000);
  colours.SetPixel(1, 0, 0x0000FF);
  colours.SetPixel(2, 0, 0x404040);
  Bmp8 grey;
  grey.SetFromGrey(colours);
  EXPECT_EQ(grey.GetWidth(), 3);
  EXPECT_DOUBLE_EQ(grey.GetPhysicalWidth(), 0.03);
  EXPECT_EQ(grey.IsGrey(), 1);
  EXPECT_EQ(grey.GetPixel(0, 0), 130);
  EXPECT_EQ(grey.GetPixel(1, 0), 76);
  EXPECT_EQ(grey.GetPixel(2, 0), 64);
}

// Two colours fill entries 0 and 1 in the order they are first met, and repeated colours share
// their entry. The palette still has 256 entries, the unused ones being 0.
TEST(Bmp8Test, SetFromColorsIndexesColumnByColumn) {
  const int a = 0x112233, b = 0x445566;
  Bmp32 source(2, 2, 1.0, 1.0);
  source.SetPixel(0, 0, a);
  source.SetPixel(0, 1, b);
  source.SetPixel(1, 0, a);
  source.SetPixel(1, 1, a);
  Bmp8 indexed;
  indexed.SetFromColors(source);
  EXPECT_EQ(indexed.GetPixel(0, 0), 0);
  EXPECT_EQ(indexed.GetPixel(0, 1), 1);
  EXPECT_EQ(indexed.GetPixel(1, 0), 0);
  EXPECT_EQ(indexed.GetPixel(1, 1), 0);
  ASSERT_EQ(indexed.GetPalette().GetCount(), 256);
  EXPECT_EQ(indexed.GetPalette().GetAt(0).Pack(), a);
  EXPECT_EQ(indexed.GetPalette().GetAt(1).Pack(), b);
  for (int i = 2; i < 256; ++i) ASSERT_EQ(indexed.GetPalette().GetAt(i).Pack(), 0) << i;
  // More colours than a palette holds: the rest take the nearest indexed one, never an index
  // past the palette.
  Bmp32 many(300, 1, 1.0, 1.0);
  // The values rise with every x, so all 300 colours differ and the palette runs out after 256 of
  // them.
  for (int x = 0; x < 300; ++x) many.SetPixel(x, 0, x * 0x010101 / 2 + (x & 1));
  indexed.SetFromColors(many);
  // Column 299 comes after the palette is full, so its index must be the one that FindNearest
  // gives for the same colour.
  EXPECT_EQ(indexed.GetPixel(299, 0), indexed.GetPalette().FindNearest(BmpColor(299 * 0x010101 / 2 + 1)));
}

// A grey image is inverted in its pixels (200 becomes 55), which keeps the ramp palette intact.
// With another palette the index stays and the entry is inverted channel by channel, as 0x102030
// to 0xEFDFCF.
TEST(Bmp8Test, NegativeAndCorrectionsActOnThePalette) {
  Bmp8 grey = GreyImage(2, 1, [](int x, int) { return 200 * x; });
  grey.Negative();
  EXPECT_EQ(grey.GetPixel(0, 0), 255);
  EXPECT_EQ(grey.GetPixel(1, 0), 55);
  EXPECT_EQ(grey.IsGrey(), 1);
  Bmp8 coloured = GreyImage(2, 1, [](int x, int) { return x; });
  BmpPalette palette(256);
  palette.SetAt(1, BmpColor(0x102030));
  coloured.SetPalette(palette);
  coloured.Negative();
  EXPECT_EQ(coloured.GetPixel(1, 0), 1);
  EXPECT_EQ(coloured.GetPalette().GetAt(1).Pack(), 0xEFDFCF);

  Bmp8 image = GreyImage(2, 2, [](int x, int y) { return 100 + 20 * x + 40 * y; });
  EXPECT_EQ(image.GetMeanColor(), 0x828282);  // (100 + 120 + 140 + 160) / 4
  image.Contrast(0, 0);
  EXPECT_EQ(image.IsGrey(), 1);
  // Entry 100 moves to 110, while entry 250 would pass 255 and is held there. The ramp is lost by
  // this, but the indices stay as they were.
  image.Contrast(10, 0);
  EXPECT_EQ(image.GetPalette().GetAt(100).Pack(), 110 * 0x010101);
  EXPECT_EQ(image.GetPalette().GetAt(250).Pack(), 255 * 0x010101);
  EXPECT_EQ(image.GetPixel(0, 0), 100);  // pixels untouched
  image.AdjustRGB(-100, 0, 0);
  EXPECT_EQ(image.GetPalette().GetAt(100).Pack() >> 16, 0);
}

TEST(Bmp8Test, HalftonesGoThroughTheGreyLevels) {
  // A palette image whose entries are not grey: baked to grey first, then dithered.
  Bmp8 image(16, 4, 0.016, 0.004);
  BmpPalette palette(256);
  // The channels of an entry are equal, but entry i holds 16 i + 8 and not i, so an index cannot
  // stand for its grey level. Each level lies in the middle of a step of 16, which lets the check
  // below compare the threshold with x alone.
  for (int i = 0; i < 16; ++i) palette.SetAt(i, BmpColor(static_cast<uint8_t>(16 * i + 8), static_cast<uint8_t>(16 * i + 8),
                                                          static_cast<uint8_t>(16 * i + 8)));
  image.SetPalette(palette);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) image.SetPixel(x, y, x);
  // The copy must be taken first, because dithering changes the image in place.
  Bmp8 copy = image;
  image.DitherOrdered();
  EXPECT_EQ(image.IsGrey(), 1);
  EXPECT_DOUBLE_EQ(image.GetPhysicalWidth(), 0.016);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(image.GetPixel(x, y), Bmp32::OrderedThreshold(x, y) < x ? 255 : 0) << x << "," << y;
  // Four levels spread evenly over 0 to 255 lie 85 apart, hence the four values accepted.
  copy.DitherDiffusion(4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      const int p = copy.GetPixel(x, y);
      ASSERT_TRUE(p == 0 || p == 85 || p == 170 || p == 255) << p;
    }
}

TEST(Bmp8Test, ThreeByThreeFilters) {
  const BmpKernel box(1, 1, 1, 1, 1, 1, 1, 1, 1);
  // The levels run from 0 to 72 and add up to 324, the sum the box kernel sees at the centre.
  Bmp8 image = GreyImage(3, 3, [](int x, int y) { return 9 * (x + 3 * y); });
  // The filters return a new image that the caller owns, so each result goes straight into a
  // unique_ptr.
  std::unique_ptr<Bmp> mean(image.FilterDivide(box, 9));
  ASSERT_NE(mean, nullptr);
  EXPECT_EQ(mean->GetKind(), Bmp::kEightBit);
  EXPECT_EQ(mean->GetPixel(1, 1), 36);  // the centre averages all nine
  EXPECT_EQ(mean->GetPixel(0, 0), (0 + 9 + 27 + 36) / 9);  // a corner sums four, still over 9
  EXPECT_EQ(image.GetPixel(1, 1), 36);  // the source is unchanged
  EXPECT_EQ(mean->GetPalette().IsGreyRamp(), 1);

  const BmpKernel minus(0, 0, 0, 0, -1, 0, 0, 0, 0);
  Bmp8 flat = GreyImage(2, 2, [](int, int) { return 20; });
  std::unique_ptr<Bmp> clamped(flat.FilterClamp(minus));
  EXPECT_EQ(clamped->GetPixel(0, 0), 0);  // -20
  std::unique_ptr<Bmp> wrapped(flat.FilterDivide(minus, 1));
  EXPECT_EQ(wrapped->GetPixel(0, 0), 236);  // the low byte, no clamping
  std::unique_ptr<Bmp> half(image.FilterDivideClamp(box, 2));
  EXPECT_EQ(half->GetPixel(1, 1), 162);  // 324 / 2
  std::unique_ptr<Bmp> whole(image.FilterDivideClamp(box, 1));
  EXPECT_EQ(whole->GetPixel(1, 1), 255);  // 324, clamped
  // Without clamping only the low byte of 324 is kept, which is 68.
  std::unique_ptr<Bmp> sum(image.FilterDivide(box, 1));
  EXPECT_EQ(sum->GetPixel(1, 1), 324 & 255);
  // A divisor of zero gives no image at all, so callers have to test the result for null.
  EXPECT_EQ(image.FilterDivide(box, 0), nullptr);

  // Normalised: spread over 0 to 255; a flat result gives 0 everywhere.
  const BmpKernel identity(0, 0, 0, 0, 1, 0, 0, 0, 0);
  // The range 0 to 72 is stretched to 0 to 255; the centre gives 36 x 255 / 72 = 127.5, cut to
  // 127.
  std::unique_ptr<Bmp> spread(image.FilterNormalise(identity));
  EXPECT_EQ(spread->GetPixel(0, 0), 0);
  EXPECT_EQ(spread->GetPixel(2, 2), 255);
  EXPECT_EQ(spread->GetPixel(1, 1), 127);
  // Here the smallest and largest results are equal, so there is no range to divide by.
  std::unique_ptr<Bmp> none(flat.FilterNormalise(identity));
  EXPECT_EQ(none->GetPixel(1, 1), 0);
  // Gradient of a horizontal ramp: the x kernel sees the slope, the y kernel nothing.
  const BmpKernel gx(-1, 0, 1, -2, 0, 2, -1, 0, 1), gy(-1, -2, -1, 0, 0, 0, 1, 2, 1);
  Bmp8 ramp = GreyImage(5, 5, [](int x, int) { return 10 * x; });
  // At an inner pixel gx gives (1 + 2 + 1) x 20 = 80, and in gy the rows above and below cancel.
  // The pixels compared all lie off the border, where missing neighbours would change the sums.
  std::unique_ptr<Bmp> edges(ramp.FilterGradient(gx, gy, 1));
  EXPECT_EQ(edges->GetPixel(2, 2), edges->GetPixel(2, 1));
  EXPECT_EQ(edges->GetPixel(2, 2), edges->GetPixel(1, 2));
}
