// Colour counting: the cell order of the lists, chains that spill into further blocks, index
// lookups, the 256-colour limit, pixels turned into indices, and the region records.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "imagelib/bmp.h"
#include "imagelib/bmpcolorcount.h"

namespace {
Bmp32 FromColumns(int w, int h, const std::vector<int>& pixels) {  // pixels listed column by column
  Bmp32 image(w, h, 1.0, 1.0);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) image.SetPixel(x, y, pixels[static_cast<size_t>(x * h + y)]);
  return image;
}
}  // namespace

TEST(BmpColorCountTest, OneColourGivesOneEntryHoldingEveryPixel) {
  Bmp32 image(7, 5, 1.0, 1.0);
  image.Fill(0x123456 | 0x2000000);  // a mark byte is not part of the colour
  BmpIntArray colours{99}, counts{99};
  image.CountColors(colours, counts);
  EXPECT_EQ(colours, BmpIntArray{0x123456});
  EXPECT_EQ(counts, BmpIntArray{35});
}

TEST(BmpColorCountTest, ListsRunByCellThenByFirstAppearance) {
  // 0x070707 and 0x000000 share cell 0; 0x080000 (red's fifth bit) lies in cell 1024 and
  // 0x000008 in cell 1, so it comes before it although met later.
  Bmp32 image = FromColumns(3, 2, {0x080000, 0x070707, 0x000000, 0x000008, 0x070707, 0x080000});
  BmpIntArray colours, counts;
  image.CountColors(colours, counts);
  EXPECT_EQ(colours, (BmpIntArray{0x070707, 0x000000, 0x000008, 0x080000}));
  EXPECT_EQ(counts, (BmpIntArray{2, 1, 1, 2}));
  EXPECT_EQ(BmpColorCounter::CellOf(0xFFFFFF), 32767);
  EXPECT_EQ(BmpColorCounter::CellOf(0x08F810), 1024 + 31 * 32 + 2);
}

TEST(BmpColorCountTest, AFullCellSpillsIntoABlockWhoseIndicesRunOn) {
  BmpColorCounter counter;
  // 65 colours of cell 0 (channels below 8), a colour of another cell between them, repeats.
  std::vector<int> cellZero;
  for (int i = 0; i < 65; ++i) cellZero.push_back((i / 49) << 16 | (i / 7 % 7) << 8 | i % 7);
  for (int c : cellZero) counter.Add(c);
  counter.Add(0x000010);
  counter.Add(cellZero[64]);
  counter.Add(cellZero[3]);
  EXPECT_EQ(counter.GetDistinct(), 66);
  BmpIntArray colours, counts;
  counter.BuildLists(colours, counts);
  ASSERT_EQ(colours.size(), 66u);
  for (int i = 0; i < 65; ++i) {
    EXPECT_EQ(colours[i], cellZero[i]);
    EXPECT_EQ(counter.IndexOf(cellZero[i]), i);
  }
  EXPECT_EQ(counts[3], 2);
  EXPECT_EQ(counts[64], 2);
  EXPECT_EQ(colours[65], 0x000010);
  EXPECT_EQ(counter.IndexOf(0x000010), 65);
  EXPECT_EQ(counter.IndexOf(0x000010), 65);  // the cached answer
  EXPECT_EQ(counter.IndexOf(0x000011), -1);
  EXPECT_EQ(counter.IndexOf(0x000009), -1);  // a cell that holds nothing
}

TEST(BmpColorCountTest, ManyColoursGrowThePoolAndCountExactly) {
  // Colours spread over most cells: more than 2000 blocks, so the pool grows while chains are
  // walked; a small palette of repeats runs through long chains too.
  BmpColorCounter counter;
  std::mt19937 random(7);
  std::map<int, int> expected;
  for (int i = 0; i < 60000; ++i) {
    const int c = i % 3 ? static_cast<int>(random() & 0xFFFFFF) : static_cast<int>(random() % 200) & 0x070707;
    counter.Add(c);
    ++expected[c];
  }
  EXPECT_GT(counter.GetCapacity(), 2000);
  EXPECT_EQ(counter.GetDistinct(), static_cast<int>(expected.size()));
  BmpIntArray colours, counts;
  counter.BuildLists(colours, counts);
  ASSERT_EQ(colours.size(), expected.size());
  for (size_t i = 0; i < colours.size(); ++i) {
    ASSERT_EQ(counts[i], expected[colours[i]]);
    if (i) ASSERT_LE(BmpColorCounter::CellOf(colours[i - 1]), BmpColorCounter::CellOf(colours[i]));
    ASSERT_EQ(counter.IndexOf(colours[i]), static_cast<int>(i));
  }
  counter.Reset();
  EXPECT_EQ(counter.GetDistinct(), 0);
  EXPECT_EQ(counter.IndexOf(colours[0]), -1);
}

TEST(BmpColorCountTest, TheLimitOf256ColoursIsExact) {
  for (int n : {256, 257}) {
    Bmp32 image(n, 1, 1.0, 1.0);
    for (int x = 0; x < n; ++x) image.SetPixel(x, 0, x * 0x010001);
    BmpIntArray colours, counts;
    EXPECT_EQ(image.CountColorsUpTo256(colours, counts), n == 256 ? 1 : 0);
    EXPECT_EQ(colours.size(), n == 256 ? 256u : 0u);
  }
}

TEST(BmpColorCountTest, IndexingReplacesPixelsByListIndices) {
  Bmp32 image = FromColumns(2, 3, {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF, 0x00FF00, 0xFF0000});
  const Bmp32 original(image);
  BmpIntArray colours, counts;
  image.CountColorsAndIndex(colours, counts);
  ASSERT_EQ(colours.size(), 3u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) {
      const int index = image.GetPixel(x, y);
      ASSERT_GE(index, 0);
      ASSERT_LT(index, 3);
      EXPECT_EQ(colours[index], original.GetPixel(x, y));
    }
}

TEST(BmpColorCountTest, RegionRecordsWeighTheirColoursByCount) {
  const BmpRegionInfo a({1, 2}, BmpColor(uint8_t{100}, uint8_t{0}, uint8_t{255}), 3);
  const BmpRegionInfo b({5, 6}, BmpColor(uint8_t{0}, uint8_t{10}, uint8_t{0}), 1);
  EXPECT_EQ(a.Mix(b), BmpColor(uint8_t{75}, uint8_t{2}, uint8_t{191}));
  EXPECT_EQ(a.Distance2(b), 100 * 100 + 10 * 10 + 255 * 255);
  EXPECT_EQ(BmpRegionInfo().Mix(BmpRegionInfo()), BmpColor());  // no pixels: no division

  BmpRegionGroup group;
  group.AddRegion(a);
  EXPECT_EQ(group.GetColor(), a.GetColor());  // the first region's colour, not a blend with black
  group.AddRegion(b);
  EXPECT_EQ(group.GetCount(), 4);
  EXPECT_EQ(group.GetColor(), a.Mix(b));
  EXPECT_EQ(group.GetSeeds(), (std::vector<BmpIntPoint>{{1, 2}, {5, 6}}));
}
