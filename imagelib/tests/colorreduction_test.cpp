// The colour-list stages of the colour reduction, on worked lists: threshold fusion, fusion down
// to a number of colours, minor colours sent to their nearest major one, and the fusion of
// chosen swatches.
#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
