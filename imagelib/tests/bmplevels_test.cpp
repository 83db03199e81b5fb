// Histogram analysis and the level segmentation of grey histograms, with the lines and point
// chains it is built on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "imagelib/bmphistogram.h"
#include "imagelib/bmplevels.h"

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

// A 256-slot histogram of spikes at the given bins.
BmpHistogram Spikes(const std::vector<std::pair<int, int>>& spikes) {
  BmpHistogram h(256);
  for (const auto& [bin, height] : spikes) h.SetAt(bin, height);
  return h;
}
}  // namespace

TEST(BmpLevelsTest, MinimaMaximaAndSmoothing) {
  EXPECT_EQ(Of({3, 7, 7, 1}).ArgMax(), 1);
  EXPECT_EQ(Of({5, 2, 2, 9}).ArgMin(), 1);
  EXPECT_EQ(Of({5, 2, 2, 9}).GetMin(), 2u);
  EXPECT_EQ(Of({0, 0}).ArgMax(), 0);
  // Nothing below 2^30: the starting value, and slot 0.
  EXPECT_EQ(Of({1 << 30, -1}).GetMin(), 1u << 30);
  EXPECT_EQ(Of({1 << 30, -1}).ArgMin(), 0);

  struct Case {
    std::vector<int> before, after;
  } cases[] = {{{4, 8, 4}, {4, 6, 4}}, {{8}, {4}}, {{0, 4, 0, 0}, {1, 2, 1, 0}}, {{}, {}}};
  for (const Case& c : cases) {
    BmpHistogram h = Of(c.before);
    h.Smooth();
    EXPECT_EQ(Slots(h), c.after);
  }
}

TEST(BmpLevelsTest, DerivativeSpreadOntoTheByteRange) {
  struct Case {
    std::vector<int> before, after;
  } cases[] = {
      {{1, 2, 4, 4, 1}, {153, 255, 153, 0, 153}},  // d = 0, 2, 0, -3, 0
      {{6, 6, 6, 6}, {0, 0, 0, 0}},                // no scale
      {{3, 9}, {0, 0}},
  };
  for (const Case& c : cases) {
    BmpHistogram h = Of(c.before);
    h.Derivative();
    EXPECT_EQ(Slots(h), c.after);
  }
}

TEST(BmpLevelsTest, IsolatePeaksKeepsPeaksOutsideTheConesOfHigherOnes) {
  // Smoothed, the spikes become tops 200 at bin 5, 50 at 9 and 50 at 16; with the cone slope
  // 400 x 1 / 20 = 20, bin 9 lies under the cone of bin 5 (200 - 4 x 20 > 50), bin 16 beyond it.
  BmpHistogram h(20);
  h.SetAt(5, 400);
  h.SetAt(9, 100);
  h.SetAt(16, 100);
  h.IsolatePeaks(1.0);
  std::vector<int> expected(20, 0);
  expected[5] = 200;
  expected[16] = 50;
  EXPECT_EQ(Slots(h), expected);

  // A steep cone (large ratio) reaches no neighbour: both peaks stay.
  BmpHistogram steep(20);
  steep.SetAt(5, 400);
  steep.SetAt(9, 100);
  steep.IsolatePeaks(100.0);
  EXPECT_EQ(steep.GetAt(5), 200);
  EXPECT_EQ(steep.GetAt(9), 50);
  // A flat cone (ratio 0) removes every lower peak.
  BmpHistogram flat(20);
  flat.SetAt(5, 400);
  flat.SetAt(16, 100);
  flat.IsolatePeaks(0.0);
  EXPECT_EQ(flat.GetAt(5), 200);
  EXPECT_EQ(flat.GetAt(16), 0);
}

TEST(BmpLevelsTest, PolarFormOfIntegerVectors) {
  struct Case {
    int x, y;
    float length, angle;
  } cases[] = {
      {0, 5, 5.0f, 1.5707963f},
      {0, -5, 5.0f, 6.283185308f - 1.5707963f},
      {3, 4, 5.0f, std::acos(0.6f)},
      {-2, 0, 2.0f, 3.1415927f},
      {0, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float length = -1, angle = -1;
    VectorToPolar(c.x, c.y, length, angle);
    EXPECT_FLOAT_EQ(length, c.length) << c.x << "," << c.y;
    EXPECT_NEAR(angle, c.angle, 1e-6) << c.x << "," << c.y;
  }
}

TEST(BmpLevelsTest, LineIntersections) {
  struct Case {
    BmpIntPoint a1, a2, b1, b2;
    int found;
    BmpIntPoint at;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
      {{0, 0}, {10, 10}, {0, 5}, {10, 15}, 0, {0, 0}},   // parallel
      {{0, 0}, {5, 2}, {0, 3}, {3, 0}, 1, {2, 0}},       // (2.14, 0.86) truncated toward zero
      {{3, 0}, {3, 10}, {0, 0}, {10, 10}, 1, {3, 3}},    // an upright line is met at its x
      {{3, 0}, {3, 10}, {5, 0}, {5, 10}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    int found = -1;
    const BmpIntPoint p = BmpLine(c.a1, c.a2).Intersect(BmpLine(c.b1, c.b2), found);
    EXPECT_EQ(found, c.found) << c.a1.x << "," << c.a1.y;
    EXPECT_EQ(p, c.at) << p.x << "," << p.y;
  }
  const BmpLine line({2, 1}, {6, 9});
  EXPECT_DOUBLE_EQ(line.GetSlope(), 2.0);
  EXPECT_DOUBLE_EQ(line.GetIntercept(), -3.0);
}

TEST(BmpLevelsTest, ChainsSplitWhereTheHistogramLeavesTheChord) {
  // The chord (10, 100) to (20, 0) has the height 50 at bin 15; 90 there is 40 away.
  BmpHistogram h(32);
  for (int i = 10; i <= 20; ++i) h.SetAt(i, 100 - 10 * (i - 10));
  h.SetAt(15, 90);
  BmpPointChain chain;
  chain.SetEnds({10, 100}, {20, 0});
  EXPECT_EQ(chain.FarthestPoint(h, 39), (BmpIntPoint{15, 90}));
  EXPECT_EQ(chain.FarthestPoint(h, 40), (BmpIntPoint{-1, -1}));
  const BmpPointChain same = chain.Split(h, 40);
  ASSERT_EQ(same.GetCount(), 2);
  EXPECT_EQ(same.GetAt(1), (BmpIntPoint{20, 0}));

  // A tent: zero, a rise from bin 4 to the top at 8, a fall to 12, zero to the end.
  BmpHistogram tent(17);
  for (int i = 4; i <= 12; ++i) tent.SetAt(i, 100 - 25 * std::abs(i - 8));
  BmpPointChain ends;
  ends.SetEnds({0, 0}, {16, 0});
  const BmpPointChain corners = ends.Split(tent, 5);
  std::vector<BmpIntPoint> got;
  for (int i = 0; i < corners.GetCount(); ++i) got.push_back(corners.GetAt(i));
  EXPECT_EQ(got, (std::vector<BmpIntPoint>{{0, 0}, {4, 0}, {8, 100}, {12, 0}, {16, 0}}));

  BmpPointChain ab, bc;
  ab.SetEnds({0, 1}, {2, 3});
  bc.SetEnds({2, 3}, {5, 0});
  const BmpPointChain joined = ab.Join(bc);
  ASSERT_EQ(joined.GetCount(), 3);
  EXPECT_EQ(joined.GetAt(2), (BmpIntPoint{5, 0}));
  EXPECT_EQ(ab.Head({1, 7}).GetAt(1), (BmpIntPoint{1, 7}));
  EXPECT_EQ(ab.Tail({1, 7}).GetAt(0), (BmpIntPoint{1, 7}));
}

TEST(BmpLevelsTest, SegmentationOfPeaks) {
  // One peak: every value falls to its bin.
  BmpHistogram one(256);
  for (int i = 90; i <= 110; ++i) one.SetAt(i, 1000 - 50 * std::abs(i - 100));
  one.SegmentLevels();
  EXPECT_EQ(Slots(one), std::vector<int>(256, 100));

  // Tops 600 at bin 100 and 200 at 105 (smoothed) lie closer than 8 bins: one level at their
  // weighted mean, (100 x 600 + 105 x 200) / 800 = 101.25.
  BmpHistogram close = Spikes({{100, 1200}, {105, 400}});
  close.SegmentLevels();
  EXPECT_EQ(Slots(close), std::vector<int>(256, 101));

  // 8 bins apart they stay two levels, split at the valley between them.
  BmpHistogram apart = Spikes({{100, 1200}, {108, 400}});
  apart.SegmentLevels();
  const std::vector<int> levels = Slots(apart);
  EXPECT_EQ(levels[0], 100);
  EXPECT_EQ(levels[101], 100);
  EXPECT_EQ(levels[107], 108);
  EXPECT_EQ(levels[255], 108);
  for (int i = 1; i < 256; ++i) EXPECT_LE(levels[i - 1], levels[i]) << i;

  // Three separate peaks give three levels.
  BmpHistogram three = Spikes({{30, 800}, {120, 800}, {200, 800}});
  three.SegmentLevels();
  const std::vector<int> threeLevels = Slots(three);
  EXPECT_EQ(std::set<int>(threeLevels.begin(), threeLevels.end()), (std::set<int>{30, 120, 200}));
}

TEST(BmpLevelsTest, AwkwardHistogramsStillGiveEverySlotALevel) {
  // Plateaus fall to their middle bins; the levels are listed in order.
  struct Case {
    const char* what;
    BmpHistogram h;
    std::vector<int> levels;
  };
  auto block = [](int from, int to, int height) {
    BmpHistogram h(256);
    for (int i = from; i <= to; ++i) h.SetAt(i, height);
    return h;
  };
  BmpHistogram stairs(256);
  for (int i = 0; i < 256; ++i) stairs.SetAt(i, 10 * (i / 32));
  BmpHistogram twoBlocks = block(20, 60, 300);
  for (int i = 150; i <= 180; ++i) twoBlocks.SetAt(i, 500);
  std::vector<Case> cases = {
      {"zero", BmpHistogram(256), {0}},
      {"left plateau", block(0, 40, 500), {20}},
      {"right plateau", block(200, 255, 500), {227}},
      {"middle plateau", block(100, 140, 500), {120}},
      {"everywhere", block(0, 255, 7), {127}},
      {"stairs", stairs, {}},
      {"two plateaus", twoBlocks, {40, 165}},
  };
  for (Case& c : cases) {
    c.h.SegmentLevels();
    const std::vector<int> levels = Slots(c.h);
    ASSERT_EQ(levels.size(), 256u) << c.what;
    for (int i = 0; i < 256; ++i) {
      EXPECT_GE(levels[i], 0) << c.what << " " << i;
      EXPECT_LE(levels[i], 255) << c.what << " " << i;
      if (i) {
        EXPECT_LE(levels[i - 1], levels[i]) << c.what << " " << i;
      }
    }
    if (c.levels.empty()) continue;
    std::vector<int> distinct;
    for (int v : levels)
      if (distinct.empty() || distinct.back() != v) distinct.push_back(v);
    EXPECT_EQ(distinct, c.levels) << c.what;
  }
  EXPECT_EQ(cases[6].h.GetAt(60), 40);
  EXPECT_EQ(cases[6].h.GetAt(150), 165);
  // Other sizes are left alone.
  BmpHistogram small = Of({1, 5, 1});
  small.SegmentLevels();
  EXPECT_EQ(Slots(small), (std::vector<int>{1, 5, 1}));
}
