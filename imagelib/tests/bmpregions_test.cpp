// Clean-up filters and region fusion of true-colour pictures: noise, isolated pixels,
// antialiasing blends, busyness, the two region fusions, contour erasing and the one-point call.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpcolorcount.h"

namespace {
constexpr int kDone = 0x2000000;

// An image drawn as text, one string a row, the first string row y = 0; each letter a colour.
Bmp32 Drawn(const std::vector<std::string>& rows, const std::map<char, int>& colours) {
  Bmp32 image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 1.0, 1.0);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) image.SetPixel(static_cast<int>(x), static_cast<int>(y), colours.at(rows[y][x]));
  return image;
}

// The image read back as text through the same legend ('?' for a word the legend lacks).
std::vector<std::string> Read(const Bmp32& image, const std::map<char, int>& colours) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < image.GetWidth(); ++x) {
      char letter = '?';
      for (const auto& [c, word] : colours)
        if (word == image.GetPixel(x, y)) letter = c;
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}
}  // namespace

TEST(BmpRegionsTest, NoiseGoesToTheNearestNeighbourWorkingInPlace) {
  // P is isolated and nearest to Q, so it becomes Q; Q, scanned next, then has an equal
  // neighbour and stays (read from an unchanged copy it would have become P). The marked G
  // inside keeps its colour, its mark cleared, since one neighbour equals it.
  const int g = 0x000000, p = 0x100000, q = 0x120000, x = 0x500000;
  const std::map<char, int> legend{{'G', g}, {'P', p}, {'Q', q}, {'X', x}, {'m', g | 0x4000000}};
  Bmp32 image = Drawn({"GGGGG", "GPGmG", "GQGGG", "GGGXG", "GGGGG"}, legend);
  image.SuppressNoise(0);
  EXPECT_EQ(Read(image, legend), (std::vector<std::string>{"GGGGG", "GQGGG", "GQGGG", "GGGGG", "GGGGG"}));

  // Beyond the threshold only: X at distance 6400 stays under a threshold of 6400.
  Bmp32 kept = Drawn({"GGG", "GXG", "GGG"}, legend);
  kept.SuppressNoise(6400);
  EXPECT_EQ(kept.GetPixel(1, 1), x);
}

TEST(BmpRegionsTest, IsolatedPixelsReadTheUnchangedImage) {
  // A checkerboard: every inside pixel has four equal neighbours of the other colour and takes
  // it; the border keeps its words, marks included.
  const std::map<char, int> legend{{'a', 0x111111}, {'b', 0x222222}, {'M', 0x111111 | 0x2000000}};
  Bmp32 image = Drawn({"Mbab", "baba", "abab", "baba"}, legend);
  image.RemoveIsolated();
  EXPECT_EQ(Read(image, legend), (std::vector<std::string>{"Mbab", "bbaa", "aabb", "baba"}));
}

TEST(BmpRegionsTest, AnAntialiasingBlendTakesTheSecondColourOnATie) {
  // C is exactly the mean of A and B: both are as near, and the tie goes to B.
  const std::map<char, int> legend{{'A', 0x200000}, {'B', 0x000040}, {'C', 0x100020}};
  Bmp32 image = Drawn({"AAACBB", "AAACBB", "AAACBB", "AAACBB"}, legend);
  image.SuppressAntialiasing(80);
  EXPECT_EQ(Read(image, legend), (std::vector<std::string>{"AAACBB", "AAABBB", "AAABBB", "AAACBB"}));

  // A pixel far from the mean of its two sides is no blend.
  const std::map<char, int> far{{'A', 0x200000}, {'B', 0x000040}, {'D', 0xFFFFFF}};
  Bmp32 sharp = Drawn({"AADBB", "AADBB", "AADBB"}, far);
  sharp.SuppressAntialiasing(80);
  EXPECT_EQ(sharp.GetPixel(2, 1), 0xFFFFFF);
}

TEST(BmpRegionsTest, BusynessAveragesPairsOfColumns) {
  Bmp32 image(5, 1, 1.0, 1.0);  // the fifth column has no partner
  const int pixels[5] = {0x0A0000, 0x000500, 0x010101, 0x010101, 0xFFFFFF};
  for (int x = 0; x < 5; ++x) image.SetPixel(x, 0, pixels[x]);
  EXPECT_DOUBLE_EQ(image.MeanPairDifference(), 7.5);
  Bmp32 narrow(1, 3, 1.0, 1.0);
  narrow.Fill(0x123456);
  EXPECT_DOUBLE_EQ(narrow.MeanPairDifference(), 0.0);  // no pair: no division by zero
}

TEST(BmpRegionsTest, FusionOfAUniformImageCoversIt) {
  Bmp32 image(7, 4, 1.0, 1.0);
  image.Fill(0x336699);
  int w = 0, h = 0;
  const BmpRegionInfo region = image.FuseRegion(3, 2, 5, w, h);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(region.GetCount(), 28);
  EXPECT_EQ(region.GetColor().Pack(), 0x336699);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(image.GetPixel(x, y), 0x336699 + kDone);

  // A second fill on the marked image takes nothing and divides by nothing.
  const BmpRegionInfo again = image.FuseRegion(0, 0, 5, w, h);
  EXPECT_EQ(again.GetCount(), 0);
  EXPECT_EQ(image.GetPixel(0, 0), 0x336699 + kDone);
}

TEST(BmpRegionsTest, FusionAtThresholdZeroTakesTheFourConnectedArea) {
  // The U of S is 4-connected; the s at (5, 0) touches it only at a corner, the one at (0, 4)
  // not at all; marked pixels (m) are never joined even in S's colour.
  const int s = 0x40A040;
  const std::map<char, int> legend{{'.', 0x000000}, {'S', s}, {'F', s + kDone}, {'m', s | 0x4000000}};
  Bmp32 image = Drawn({"S...S.", "S...S.", "SSSSS.", "....mS", "S....."}, legend);
  int w = 0, h = 0;
  const BmpRegionInfo region = image.FuseRegion(0, 0, 0, w, h);
  EXPECT_EQ(Read(image, legend), (std::vector<std::string>{"F...F.", "F...F.", "FFFFF.", "....mS", "S....."}));
  EXPECT_EQ(region.GetCount(), 9);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(region.GetSeed(), (BmpIntPoint{0, 0}));
}

TEST(BmpRegionsTest, SpanMeansChainWhereTheRegionMeanStops) {
  // Rows of red 0, 18 and 36 under a threshold of 400 (20 per channel): each row is near the one
  // before, so span means walk up the ramp; the mean of the whole region lags and stops at 18.
  for (const bool global : {false, true}) {
    Bmp32 image(8, 3, 1.0, 1.0);
    for (int y = 0; y < 3; ++y) image.HLine(0, 7, y, (18 * y) << 16);
    int w = 0, h = 0;
    const BmpRegionInfo region =
        global ? image.FuseRegionGlobalMean(7, 0, 400, w, h) : image.FuseRegion(7, 0, 400, w, h);
    EXPECT_EQ(h, global ? 2 : 3) << global;
    EXPECT_EQ(w, 8);
    EXPECT_EQ(region.GetCount(), global ? 16 : 24);
    EXPECT_EQ(region.GetColor().Pack(), (global ? 9 : 18) << 16);
    EXPECT_EQ(image.GetPixel(0, 2), global ? 36 << 16 : (18 << 16) + kDone);
  }
}

TEST(BmpRegionsTest, ContourErasingAbsorbsRingPixelsThatTouchTheRegionOnAnEdge) {
  // S outlined by R (close to S) on a far background G; N, nearer to R than S is, guards the
  // ring's right side. Edge-touching ring pixels join S's region; the ring's corners touch
  // it only diagonally and the guarded ones are nearer to N.
  const int s = 0x808080;
  const std::map<char, int> legend{{'G', 0x0000FF}, {'S', s}, {'R', 0x848484}, {'N', 0x858585}, {'F', s + kDone}};
  Bmp32 image = Drawn({"GGGGGGGG",
                       "GRRRRRGG",
                       "GRSSSRNG",
                       "GRSSSRNG",
                       "GRSSSRNG",
                       "GRRRRRGG",
                       "GGGGGGGG"},
                      legend);
  int absorbed = 0;
  const BmpRegionInfo region = image.EraseContours(3, 3, 75, absorbed);
  EXPECT_EQ(absorbed, 1);
  EXPECT_EQ(region.GetCount(), 9);  // the absorbed ring is not counted
  EXPECT_EQ(region.GetColor().Pack(), s);
  EXPECT_EQ(Read(image, legend), (std::vector<std::string>{"GGGGGGGG",
                                                           "GRFFFRGG",
                                                           "GFFFFRNG",
                                                           "GFFFFRNG",
                                                           "GFFFFRNG",
                                                           "GRFFFRGG",
                                                           "GGGGGGGG"}));

  // Under a threshold the ring does not reach (48 is its distance), nothing is absorbed.
  Bmp32 strict = Drawn({"GGGGG", "GRRRG", "GRSRG", "GRRRG", "GGGGG"}, legend);
  const BmpRegionInfo alone = strict.EraseContours(2, 2, 48, absorbed);
  EXPECT_EQ(absorbed, 0);
  EXPECT_EQ(alone.GetCount(), 1);
  EXPECT_EQ(strict.GetPixel(2, 1), 0x848484);
}

TEST(BmpRegionsTest, OnePointFusionCleansFirstWhenAsked) {
  // A takes the left half, B (30 away in blue) the right; X is a noisy pixel inside A. The
  // sensitivity is one byte: 266 acts as 10, a threshold of 300. At 0 X, with no equal
  // neighbour, still goes to A, and the fusion then takes exactly A's area.
  const int a = 0x646464, b = 0x646482, noisy = 0x6464A0;
  const std::map<char, int> legend{{'A', a}, {'B', b}, {'X', noisy}, {'a', a + kDone}, {'x', noisy + kDone}};
  struct Case {
    int sensitivity, noise;
    std::vector<std::string> result;
  };
  for (const Case& c : {Case{10, 1, {"aaaBBB", "aaaBBB", "aaaBBB", "aaaBBB"}},
                        Case{266, 1, {"aaaBBB", "aaaBBB", "aaaBBB", "aaaBBB"}},
                        Case{10, 0, {"aaaBBB", "aaaBBB", "aXaBBB", "aaaBBB"}},
                        Case{0, 1, {"aaaBBB", "aaaBBB", "aaaBBB", "aaaBBB"}}}) {
    Bmp32 image = Drawn({"AAABBB", "AAABBB", "AXABBB", "AAABBB"}, legend);
    image.FuseRegionAt(0, 0, c.sensitivity, c.noise, 0, 0);
    EXPECT_EQ(Read(image, legend), c.result) << c.sensitivity << " " << c.noise;
  }
}
