// Histograms and tone curves: worked tables of equalisation, matching and stretching, and
// their use on grey 8-bit images and on the channels of 32-bit images.
#include <gtest/gtest.h>

#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmphistogram.h"

namespace {
BmpHistogram Of(const std::vector<int>& values) {
  BmpHistogram h(static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) h.SetAt(static_cast<int>(i), values[i]);
  return h;
}

std::vector<int> Slots(const BmpHistogram& h) {
  std::vector<int> out;
  for (int i = 0; i < h.GetCount(); ++i) out.push_back(h.GetAt(i));
  return out;
}

Bmp8 Grey(int w, int h, const std::vector<int>& pixels) {
  Bmp8 image(w, h, 0.001 * w, 0.001 * h);
  image.SetGreyLevels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, pixels[static_cast<size_t>(y * w + x)]);
  return image;
}

std::vector<int> Pixels(const Bmp& image) {
  std::vector<int> out;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) out.push_back(image.GetPixel(x, y));
  return out;
}
}  // namespace

TEST(BmpHistogramTest, SlotsSumAndMaximum) {
  BmpHistogram empty;
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetSum(), 0u);
  EXPECT_EQ(empty.GetMax(), 0u);
  BmpHistogram zeros(5);
  EXPECT_EQ(zeros.GetMax(), 0u);
  BmpHistogram h = Of({3, 0, 9, 1});
  EXPECT_EQ(h.Add(1, 4), 4);
  EXPECT_EQ(h.GetSum(), 17u);
  EXPECT_EQ(h.GetMax(), 9u);
  BmpHistogram copy(h);
  h.Clear();
  EXPECT_EQ(Slots(h), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Slots(copy), (std::vector<int>{3, 4, 9, 1}));
  copy.Resize(2);
  EXPECT_EQ(Slots(copy), (std::vector<int>{0, 0}));
  // Compared as unsigned: a slot past 2^31 is the largest.
  EXPECT_EQ(Of({5, -2}).GetMax(), 0xFFFFFFFEu);
}

TEST(BmpHistogramTest, ToneCurveTables) {
  struct Case {
    const char* what;
    std::vector<int> values;
    std::vector<int> equalised, stretched;
  } cases[] = {
      {"even", {1, 1, 1, 1}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"ends", {2, 0, 0, 2}, {1, 1, 1, 3}, {0, 1, 2, 3}},
      {"middle", {0, 3, 1, 0}, {0, 2, 3, 3}, {0, 0, 3, 3}},
      // One used value has no range to spread, nor has an empty histogram: nothing moves.
      {"single", {0, 0, 5, 0}, {0, 0, 3, 3}, {0, 1, 2, 3}},
      {"empty", {0, 0, 0, 0}, {0, 1, 2, 3}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    const BmpHistogram h = Of(c.values);
    EXPECT_EQ(Slots(h.Equalize()), c.equalised) << c.what;
    EXPECT_EQ(Slots(h.Stretch()), c.stretched) << c.what;
  }
}

TEST(BmpHistogramTest, MatchComposesTheEqualisationWithTheTargetsRoundedCurve) {
  struct Case {
    std::vector<int> values, target, table;
  } cases[] = {
      {{1, 1, 1, 1}, {0, 0, 0, 4}, {0, 0, 0, 3}},
      {{1, 1, 1, 1}, {4, 0, 0, 0}, {3, 3, 3, 3}},
      // The target's curve 0.75, 1.5, 2.25, 3 rounds to 1, 1 (the lower of two), 2, 3.
      {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 2, 3}},
      // An empty target has nothing to match: every value stays.
      {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 1, 2, 3}},
      // A shorter target counts 0 in the values it lacks.
      {{1, 1, 1, 1}, {2, 2}, {1, 3, 3, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Slots(Of(c.values).Match(Of(c.target))), c.table);
}

TEST(BmpHistogramTest, EqualisationOfALargePictureDoesNotWrap) {
  // 40 million pixels, half black and half white: 255 x 20 million passes 32 bits.
  BmpHistogram h(256);
  h.SetAt(0, 20000000);
  h.SetAt(255, 20000000);
  const BmpLookupTable table = h.Equalize();
  EXPECT_EQ(table.GetAt(0), 127);
  EXPECT_EQ(table.GetAt(128), 127);
  EXPECT_EQ(table.GetAt(255), 255);
}

TEST(Bmp8ToneTest, HistogramAndCurvesOnGreyImages) {
  Bmp8 halves = Grey(3, 2, {0, 0, 0, 255, 255, 255});
  const BmpHistogram h = halves.GetHistogram();
  EXPECT_EQ(h.GetCount(), 256);
  EXPECT_EQ(h.GetAt(0), 3);
  EXPECT_EQ(h.GetAt(255), 3);
  EXPECT_EQ(h.GetSum(), 6u);
  halves.Equalize();
  EXPECT_EQ(Pixels(halves), (std::vector<int>{127, 127, 127, 255, 255, 255}));

  Bmp8 range = Grey(3, 1, {50, 75, 100});
  range.Stretch();
  EXPECT_EQ(Pixels(range), (std::vector<int>{0, 127, 255}));
  EXPECT_EQ(range.GetPalette().IsGreyRamp(), 1);  // the palette is not touched

  Bmp8 flat = Grey(2, 2, {80, 80, 80, 80});
  flat.Stretch();
  EXPECT_EQ(Pixels(flat), std::vector<int>(4, 80));

  // Matched to its own histogram, a value v goes to the rounded curve at its equalised value:
  // 0 -> E = 127 -> 127.5 rounds down to 127; 255 stays.
  Bmp8 self = Grey(3, 2, {0, 0, 0, 255, 255, 255});
  self.MatchHistogram(self.GetHistogram());
  EXPECT_EQ(Pixels(self), (std::vector<int>{127, 127, 127, 255, 255, 255}));
}

TEST(Bmp32ToneTest, ChannelHistograms) {
  Bmp32 image(2, 2, 1.0, 1.0);
  const int colours[] = {0x102030, 0x102040, 0xFF2030, 0x000000};
  for (int i = 0; i < 4; ++i) image.SetPixel(i % 2, i / 2, colours[i]);
  BmpHistogram red(3), green, blue = Of({7, 7});
  image.ComputeHistograms(red, green, blue);
  for (const BmpHistogram* h : {&red, &green, &blue}) {
    EXPECT_EQ(h->GetCount(), 256);
    EXPECT_EQ(h->GetSum(), 4u);
  }
  EXPECT_EQ(red.GetAt(0x10), 2);
  EXPECT_EQ(red.GetAt(0xFF), 1);
  EXPECT_EQ(green.GetAt(0x20), 3);
  EXPECT_EQ(blue.GetAt(0x30), 2);
  EXPECT_EQ(blue.GetAt(0x40), 1);
  EXPECT_EQ(blue.GetAt(0), 1);
}
