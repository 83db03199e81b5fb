// The photo engraving treatment: final and preview sizes, the grey levels with brightness,
// contrast, negative, smoothing and sharpening, the three halftones and the mask.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "imagelib/bmp.h"
#include "imagelib/photoengrave.h"

namespace {

// The grey level a pixel shows through its palette.
int GreyAt(const Bmp& image, int x, int y) { return image.GetPalette().GetAt(image.GetPixel(x, y)).Pack() & 0xFF; }

std::unique_ptr<Bmp32> Flat(int w, int h, int grey) {
  auto image = std::make_unique<Bmp32>(w, h, 0.001 * w, 0.001 * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->SetPixel(x, y, grey * 0x010101);
  return image;
}

PhotoEngraveSettings Settings(double width, double height) {
  PhotoEngraveSettings s;
  s.width = width;
  s.height = height;
  return s;
}

TEST(PhotoEngrave, FinalSizeIsOnePixelPerStep) {
  const struct {
    double width, height, step;
    bool made;
    int w, h;
  } cases[] = {
      {0.05, 0.03, 0.000254, true, 196, 118},  // "Fast"
      {0.05, 0.03, 0.0002, true, 250, 150},    // "Standard" (250 x 150 exactly: no pixel lost to rounding)
      {0.05, 0.03, 0.000127, true, 393, 236},  // "Thin"
      {0.0003, 0.03, 0.000254, true, 1, 118},  // a side of one dot
      {0.0002, 0.03, 0.000254, false, 0, 0},   // narrower than a dot
      {0.05, 0.03, 0.0, false, 0, 0},          // no step
      {0.05, 0.03, -0.001, false, 0, 0},
      {20.0, 0.03, 0.000254, false, 0, 0},     // wider than an image can be
  };
  for (const auto& c : cases) {
    int w = -1, h = -1;
    EXPECT_EQ(PhotoFinalSize(c.width, c.height, c.step, w, h), c.made) << c.width << " at " << c.step;
    EXPECT_EQ(w, c.w) << c.width << " at " << c.step;
    EXPECT_EQ(h, c.h) << c.width << " at " << c.step;
  }
}

TEST(PhotoEngrave, PreviewFitsThePaneToTheEngravingsProportions) {
  const struct {
    int paneW, paneH;
    double width, height;
    int w, h;
  } cases[] = {
      {278, 198, 0.1, 0.05, 278, 139},  // wide: the pane's width
      {278, 198, 0.05, 0.1, 99, 198},   // tall: the pane's height
      {200, 100, 0.04, 0.02, 200, 100}, // same proportions: both ratios equal, the height rule
      {200, 100, 0.0, 0.02, 0, 0},
      {0, 100, 0.04, 0.02, 0, 0},
  };
  for (const auto& c : cases) {
    int w = -1, h = -1;
    PhotoFitToPane(c.paneW, c.paneH, c.width, c.height, w, h);
    EXPECT_EQ(w, c.w) << c.width << " x " << c.height;
    EXPECT_EQ(h, c.h) << c.width << " x " << c.height;
  }
}

// Brightness and contrast at 0 keep the grey levels; the slider ends scale the distances from
// the mean by about 0.5 and 1.5; the negative inverts them.
TEST(PhotoEngrave, GreyLevelsFollowBrightnessContrastAndNegative) {
  auto source = std::make_unique<Bmp32>(4, 2, 0.004, 0.002);
  const int greys[4] = {64, 100, 156, 192};  // mean 128
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) source->SetPixel(x, y, greys[x] * 0x010101);
  PhotoEngraveSettings s = Settings(0.004, 0.002);
  std::unique_ptr<Bmp8> same(PhotoGreyLevels(*source, 4, 2, s));
  ASSERT_NE(same, nullptr);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GreyAt(*same, x, 1), greys[x]);

  for (auto [contrast, factor] : {std::pair{127, 1.5}, std::pair{-127, 0.5}}) {
    s.contrast = contrast;
    std::unique_ptr<Bmp8> grey(PhotoGreyLevels(*source, 4, 2, s));
    ASSERT_NE(grey, nullptr);
    const double spread = (GreyAt(*grey, 3, 0) - GreyAt(*grey, 0, 0)) / 128.0;
    EXPECT_NEAR(spread, factor, 0.02) << contrast;
    EXPECT_NEAR(GreyAt(*grey, 0, 0) + GreyAt(*grey, 3, 0), 256, 2) << "about the mean";
  }
  s.contrast = 0;
  s.brightness = 20;
  std::unique_ptr<Bmp8> brighter(PhotoGreyLevels(*source, 4, 2, s));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GreyAt(*brighter, x, 0), greys[x] + 20);
  s.brightness = 0;
  s.negative = true;
  std::unique_ptr<Bmp8> negative(PhotoGreyLevels(*source, 4, 2, s));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GreyAt(*negative, x, 0), 255 - greys[x]);
}

// Smoothing comes before sharpening: a single white dot spreads to 255 / 9 around it, and the
// sharpening of that spread is worked from the smoothed values.
TEST(PhotoEngrave, SmoothingThenSharpening) {
  auto dot = Flat(5, 5, 0);
  dot->SetPixel(2, 2, 0xFFFFFF);
  PhotoEngraveSettings s = Settings(0.005, 0.005);
  s.smoothing = true;
  std::unique_ptr<Bmp8> smooth(PhotoGreyLevels(*dot, 5, 5, s));
  ASSERT_NE(smooth, nullptr);
  EXPECT_EQ(GreyAt(*smooth, 2, 2), 28);
  EXPECT_EQ(GreyAt(*smooth, 1, 1), 28);
  EXPECT_EQ(GreyAt(*smooth, 0, 0), 0);

  s.smoothing = false;
  s.edgeEnhance = true;
  std::unique_ptr<Bmp8> sharp(PhotoGreyLevels(*dot, 5, 5, s));
  EXPECT_EQ(GreyAt(*sharp, 2, 2), 255);
  EXPECT_EQ(GreyAt(*sharp, 1, 2), 0) << "clamped below";

  s.smoothing = true;
  std::unique_ptr<Bmp8> both(PhotoGreyLevels(*dot, 5, 5, s));
  // Centre 5 x 28 - 4 x 28 = 28; its four neighbours 5 x 28 - (28 + 28 + 28 + 0) = 56.
  EXPECT_EQ(GreyAt(*both, 2, 2), 28);
  EXPECT_EQ(GreyAt(*both, 2, 1), 56);
}

// Each halftone entry is its own dithering of the grey levels; the result is black and white
// with the engraving's physical size.
TEST(PhotoEngrave, HalftoneEntriesAndResult) {
  auto ramp = std::make_unique<Bmp32>(64, 16, 0.064, 0.016);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) ramp->SetPixel(x, y, (x * 4) * 0x010101);
  PhotoEngraveSettings s = Settings(0.032, 0.008);
  std::set<std::vector<int>> distinct;
  const struct {
    int entry;
    void (*dither)(Bmp8&);
  } cases[] = {
      {kPhotoTableScreen, [](Bmp8& b) { b.DitherThresholdTable(); }},
      {kPhotoErrorDiffusion, [](Bmp8& b) { b.DitherDiffusion(2); }},
      {kPhotoOrderedPattern, [](Bmp8& b) { b.DitherOrdered(); }},
  };
  for (const auto& c : cases) {
    s.halftone = c.entry;
    std::unique_ptr<Bmp8> result(PhotoEngrave(*ramp, 32, 8, s, nullptr));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetWidth(), 32);
    EXPECT_EQ(result->GetHeight(), 8);
    EXPECT_DOUBLE_EQ(result->GetPhysicalWidth(), 0.032);
    EXPECT_DOUBLE_EQ(result->GetPhysicalHeight(), 0.008);
    std::unique_ptr<Bmp8> expected(PhotoGreyLevels(*ramp, 32, 8, s));
    c.dither(*expected);
    std::vector<int> pixels;
    int black = 0, white = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32; ++x) {
        const int g = GreyAt(*result, x, y);
        EXPECT_TRUE(g == 0 || g == 255) << g;
        black += g == 0;
        white += g == 255;
        EXPECT_EQ(result->GetPixel(x, y), expected->GetPixel(x, y)) << c.entry << " at " << x << ", " << y;
        pixels.push_back(g);
      }
    EXPECT_GT(black, 0) << c.entry;
    EXPECT_GT(white, 0) << c.entry;
    distinct.insert(pixels);
  }
  EXPECT_EQ(distinct.size(), 3u) << "three different halftones";
}

// Pixels under a set mask bit become 0, the others keep the halftone; a mask of another size is
// left out.
TEST(PhotoEngrave, MaskClearsWhatLiesOutsideTheShapes) {
  auto white = Flat(8, 4, 255);
  PhotoEngraveSettings s = Settings(0.008, 0.004);
  s.halftone = kPhotoOrderedPattern;
  std::unique_ptr<Bmp8> plain(PhotoEngrave(*white, 8, 4, s, nullptr));
  ASSERT_NE(plain, nullptr);
  Bmp1 mask(8, 4, 0.008, 0.004);
  mask.Clear();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) mask.SetPixel(x, y, 1);
  std::unique_ptr<Bmp8> masked(PhotoEngrave(*white, 8, 4, s, &mask));
  ASSERT_NE(masked, nullptr);
  int kept = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(GreyAt(*masked, x, y), x < 3 ? 0 : GreyAt(*plain, x, y)) << x << ", " << y;
      kept += x >= 3 && GreyAt(*plain, x, y) == 255;
    }
  EXPECT_GT(kept, 0);

  Bmp1 other(4, 4, 0.008, 0.004);
  other.Clear();
  other.SetPixel(0, 0, 1);
  std::unique_ptr<Bmp8> unmasked(PhotoEngrave(*white, 8, 4, s, &other));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GreyAt(*unmasked, x, y), GreyAt(*plain, x, y));
}

// Sizes the resampling cannot make, palette sources and what the treatment refuses.
TEST(PhotoEngrave, OddSizesAndSources) {
  auto source = Flat(4, 4, 255);
  PhotoEngraveSettings s = Settings(0.001, 0.003);
  std::unique_ptr<Bmp8> thin(PhotoEngrave(*source, 1, 3, s, nullptr));
  ASSERT_NE(thin, nullptr);
  EXPECT_EQ(thin->GetWidth(), 1);
  EXPECT_EQ(thin->GetHeight(), 3);
  EXPECT_EQ(GreyAt(*thin, 0, 1), 255);

  Bmp8 indexed(2, 2, 0.002, 0.002);
  indexed.SetGreyLevels();
  indexed.Fill(200);
  std::unique_ptr<Bmp8> fromIndexed(PhotoGreyLevels(indexed, 6, 6, Settings(0.002, 0.002)));
  ASSERT_NE(fromIndexed, nullptr);
  EXPECT_EQ(fromIndexed->GetWidth(), 6);
  EXPECT_EQ(GreyAt(*fromIndexed, 3, 3), 200);

  EXPECT_EQ(PhotoEngrave(*source, 0, 3, s, nullptr), nullptr);
  Bmp32 empty;
  EXPECT_EQ(PhotoEngrave(empty, 4, 4, s, nullptr), nullptr);
}

}  // namespace
