// The colour-list stages of the colour reduction, on worked lists: threshold fusion, fusion down
// to a number of colours, minor colours sent to their nearest major one, and the fusion of
// chosen swatches.
#include <gtest/gtest.h>

#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/colorreduction.h"

namespace {

int ThreeV2(int v) { return 3 * v * v; }  // the squared distance of a grey step v

TEST(ColourReduction, ThresholdFusionMergesCloseMajorsAndSendsMinorsToTheNearest) {
  // A million pixels at a 2 % share: colours of 200 pixels or fewer are minor.
  BmpIntArray colours = {0x000000, 0x0A0000, 0xFFFFFF, 0x050505, 0xF0F0F0, 0x808080};
  const BmpIntArray counts = {5000, 5000, 10000, 100, 200, 201};
  BmpIntArray mapping;
  std::vector<int> positions;
  static std::vector<int>* seen;
  seen = &positions;
  MapReducedColours(colours, counts, 1000000, 0.02, ThreeV2(32), 0, mapping, [](int p) { seen->push_back(p); });
  // Black and dark red (distance 100) become their mean; grey 0x808080 is major, far from both.
  const BmpIntArray expected = {0x050000, 0x050000, 0xFFFFFF, 0x050000, 0xFFFFFF, 0x808080};
  EXPECT_EQ(mapping, expected);
  EXPECT_EQ(colours, expected) << "the list colours follow the mapping";
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.front(), 40);
  EXPECT_EQ(positions.back(), 75);
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_LE(positions[i - 1], positions[i]);
}

TEST(ColourReduction, FusionToACountMergesTheClosestPairsWithTheirWeights) {
  BmpIntArray colours = {0x000000, 0x000010, 0x0000FF, 0xFFFFFF};
  const BmpIntArray counts = {300, 300, 300, 300};
  BmpIntArray mapping;
  MapReducedColours(colours, counts, 1000000, 0.005, 0, 2, mapping);
  // First black and 0x10 (mean 8), then that pair, weighing 600, with pure blue: (8·600 + 255·300) / 900 = 90.
  EXPECT_EQ(mapping, (BmpIntArray{0x00005A, 0x00005A, 0x00005A, 0xFFFFFF}));

  // Asking for more colours than there are leaves them; asking for one merges all.
  BmpIntArray two = {0x000000, 0x0000FF};
  MapReducedColours(two, {10, 10}, 1000, 0.005, 0, 5, mapping);
  EXPECT_EQ(mapping, (BmpIntArray{0x000000, 0x0000FF}));
  MapReducedColours(two, {10, 30}, 1000, 0.005, 0, 1, mapping);
  EXPECT_EQ(mapping, (BmpIntArray{0x0000BF, 0x0000BF}));
}

TEST(ColourReduction, DegenerateListsEndAndKeepTheirColours) {
  BmpIntArray mapping = {7};
  BmpIntArray none;
  MapReducedColours(none, {}, 100, 0.02, 10, 0, mapping);
  EXPECT_TRUE(mapping.empty());

  // Equal colours cannot be merged further: the count is not reached, and the loop ends.
  BmpIntArray same = {0x101010, 0x101010, 0x101010};
  MapReducedColours(same, {50, 50, 50}, 1000, 0.005, 0, 1, mapping);
  EXPECT_EQ(mapping, (BmpIntArray{0x101010, 0x101010, 0x101010}));

  // No major colour at all: the minor ones keep their own.
  BmpIntArray faint = {0x112233, 0x445566};
  MapReducedColours(faint, {1, 1}, 1000000, 0.02, 10, 0, mapping);
  EXPECT_EQ(mapping, (BmpIntArray{0x112233, 0x445566}));
}

TEST(ColourReduction, FusedColourIsTheCountWeightedMean) {
  const BmpIntArray colours = {0xFF0000, 0x0000FF, 0x00FF00};
  const BmpIntArray counts = {1, 3, 0};
  EXPECT_EQ(FusedColour(colours, counts, {0, 1}), 0x3F00BF);
  EXPECT_EQ(FusedColour(colours, counts, {0, 1, 2}), 0x3F00BF) << "a colour without pixels weighs nothing";
  EXPECT_EQ(FusedColour(colours, counts, {1, 9, -1}), 0x0000FF) << "indices past the lists are left out";
  EXPECT_EQ(FusedColour(colours, counts, {}), -1);
  EXPECT_EQ(FusedColour(colours, counts, {2}), -1);
}

TEST(ColourReduction, TheResultIndexesThePictureAndTheChosenColours) {
  constexpr int kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
  Bmp32 working(4, 2, 0.004, 0.002);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) working.SetPixel(x, y, x == 0 ? kBlue : x == 1 ? kWhite : kRed);
  const BmpIntArray colours = {kRed, kBlue, kWhite};  // the reduction's list order

  ReductionResult all = MakeReductionResult(working, true, colours, {});
  ASSERT_NE(all.picture, nullptr);
  EXPECT_EQ(all.picture->GetWidth(), 4);
  EXPECT_EQ(all.chosen, (std::vector<int>{0, 1, 2})) << "no selection: every colour";
  ReductionResult some = MakeReductionResult(working, true, colours, {2, 0});
  ASSERT_NE(some.picture, nullptr);
  const BmpPalette& palette = some.picture->GetPalette();
  ASSERT_EQ(some.chosen.size(), 2u);
  EXPECT_EQ(palette.GetAt(some.chosen[0]).Pack(), kWhite);
  EXPECT_EQ(palette.GetAt(some.chosen[1]).Pack(), kRed);

  EXPECT_EQ(MakeReductionResult(working, false, colours, {}).picture, nullptr) << "not reduced yet";
  const BmpIntArray tooMany(257, 0);
  ReductionResult none = MakeReductionResult(working, true, tooMany, {});
  EXPECT_EQ(none.picture, nullptr);
  EXPECT_TRUE(none.chosen.empty());
  // All 256 colours chosen are 256, not 0.
  Bmp32 ramp(256, 1, 0.256, 0.001);
  BmpIntArray greys;
  for (int i = 0; i < 256; ++i) {
    ramp.SetPixel(i, 0, i * 0x010101);
    greys.push_back(i * 0x010101);
  }
  EXPECT_EQ(MakeReductionResult(ramp, true, greys, {}).chosen.size(), 256u);
}

TEST(ColourReduction, PictureFitsItsRectangleAndClicksFindItsPixels) {
  struct Fit {
    int imageWidth, imageHeight;
    int left, top, width, height;
  };
  // The resource's rectangle is 228 x 243 at (122, 5).
  const Fit fits[] = {{200, 100, 122, 69, 228, 114}, {100, 400, 206, 5, 60, 243}, {228, 243, 122, 5, 228, 243}};
  for (const Fit& f : fits) {
    int l = 122, t = 5, w = 228, h = 243;
    FitPictureRect(l, t, w, h, f.imageWidth, f.imageHeight);
    EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{f.left, f.top, f.width, f.height}))
        << f.imageWidth << " x " << f.imageHeight;
  }
  int l = 1, t = 2, w = 30, h = 40;
  FitPictureRect(l, t, w, h, 0, 10);  // an empty picture leaves the rectangle
  EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{1, 2, 30, 40}));

  int px = -1, py = -1;
  ASSERT_TRUE(PicturePixelAt(0, 0, 100, 50, 10, 5, px, py));
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 4) << "the top of the control is the last row";
  ASSERT_TRUE(PicturePixelAt(99, 49, 100, 50, 10, 5, px, py));
  EXPECT_EQ(px, 9);
  EXPECT_EQ(py, 0);
  EXPECT_FALSE(PicturePixelAt(100, 0, 100, 50, 10, 5, px, py));
  EXPECT_FALSE(PicturePixelAt(5, 5, 100, 50, 0, 5, px, py));
}

}  // namespace
