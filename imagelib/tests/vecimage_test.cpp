#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/vectorise.h"

namespace {

// Rows from the top down, '#' set; the bottom string is pixel row 0.
VecImage ImageOf(const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  VecImage image(w, h);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x)
      if (rows[r][x] == '#') image.Set(x, h - 1 - r, true);
  return image;
}

std::vector<std::string> RowsOf(const VecImage& image) {
  std::vector<std::string> rows(image.Height(), std::string(image.Width(), '.'));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.Get(x, y)) rows[image.Height() - 1 - y][x] = '#';
  return rows;
}

struct Chain {
  std::vector<std::pair<int, int>> points;
  std::vector<int> codes;
};

std::vector<Chain> Trace(VecImage& image, bool outlines) {
  std::vector<Chain> chains;
  image.BeginTrace();
  while (outlines ? image.NextOutline() : image.NextPath()) {
    Chain c;
    for (int i = 0; i < image.Count(); ++i) {
      c.points.emplace_back(int(image.Points()[i].x), int(image.Points()[i].y));
      c.codes.push_back(image.Codes()[i]);
    }
    chains.push_back(c);
  }
  image.EndTrace();
  return chains;
}

// Every code is the step from the point before (cyclically for outlines).
void ExpectStepsMatchCodes(const Chain& c, bool closed) {
  const size_t n = c.points.size();
  for (size_t i = closed ? 0 : 1; i < n; ++i) {
    const auto& a = c.points[(i + n - 1) % n];
    const auto& b = c.points[i];
    EXPECT_EQ(b.first - a.first, kVecDirX[c.codes[i]]) << "step " << i;
    EXPECT_EQ(b.second - a.second, kVecDirY[c.codes[i]]) << "step " << i;
  }
}

TEST(VecImage, PacksMostSignificantBitFirstAndClearsItsFrame) {
  const uint8_t bytes[] = {0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0};  // 10 x 3, all set
  VecImage image(10, 3, bytes);
  EXPECT_EQ(image.Stride(), 2);
  EXPECT_TRUE(image.Get(9, 1));
  image.Set(1, 1, false);
  EXPECT_EQ(image.Bits()[2], 0xBF);
  image.ClearBorder();
  EXPECT_EQ(RowsOf(image), (std::vector<std::string>{"..........", "..#######.", ".........."}));
}

TEST(VecImage, ThinningTableHasTheDeletableCodes) {
  const unsigned char* t = VecThinTable();
  int ones = 0;
  for (int c = 0; c < 512; ++c) ones += t[c];
  EXPECT_EQ(ones, 124);
  EXPECT_EQ(t[0020], 0);          // isolated pixel stays
  EXPECT_EQ(t[0020 | 0200], 0);   // end of a line: one neighbour
  EXPECT_EQ(t[0020 | 0300], 1);   // two touching neighbours
  EXPECT_EQ(t[0020 | 0202], 0);   // above and below: a bridge
  EXPECT_EQ(t[0020 | 0210], 1);   // below and right touch at a corner
  EXPECT_EQ(t[0777], 1);          // inside a region: one group; the sub-iteration's mask keeps it
  EXPECT_EQ(t[0020 | 0505], 0);   // opposite corners: two groups
}

TEST(VecImage, MajorityFilterDropsSpursAndFillsPits) {
  VecImage image = ImageOf({".......",
                            ".#####.",
                            ".##.##.",
                            ".#####.",
                            "......#",
                            "...#...",
                            "......."});
  image.MajorityFilter();
  EXPECT_EQ(RowsOf(image), (std::vector<std::string>{".......", ".#####.", ".#####.", ".#####.", "......#",
                                                     ".......", "......."}));
}

TEST(VecImage, OutlinesOfSmallShapes) {
  {  // an isolated pixel starts nothing
    VecImage image = ImageOf({".....", "..#..", "....."});
    EXPECT_TRUE(Trace(image, true).empty());
  }
  {  // a two-pixel stroke: codes 0 then 4
    VecImage image = ImageOf({"....", ".##.", "...."});
    const auto chains = Trace(image, true);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].codes, (std::vector<int>{0, 4}));
    EXPECT_EQ(chains[0].points.back(), (std::pair<int, int>{1, 1}));
  }
  {  // a 2 x 2 block
    VecImage image = ImageOf({"....", ".##.", ".##.", "...."});
    const auto chains = Trace(image, true);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].codes, (std::vector<int>{0, 2, 4, 6}));
  }
}

TEST(VecImage, RingGivesOuterThenInnerBoundary) {
  VecImage image = ImageOf({"..........",
                            ".########.",
                            ".########.",
                            ".##....##.",
                            ".##....##.",
                            ".########.",
                            ".########.",
                            ".........."});
  const auto chains = Trace(image, true);
  ASSERT_EQ(chains.size(), 2u);
  // The outer boundary walks the 8 x 6 block's frame, the inner one the hole's.
  EXPECT_EQ(chains[0].points.size(), 24u);
  EXPECT_EQ(chains[1].points.size(), 12u);  // 8-neighbour steps cut the hole's corners
  EXPECT_EQ(chains[0].points.back(), (std::pair<int, int>{1, 1}));
  for (const auto& c : chains) ExpectStepsMatchCodes(c, true);
  for (const auto& p : chains[1].points) {
    const bool nextToHole = p.first >= 2 && p.first <= 7 && p.second >= 2 && p.second <= 5;
    EXPECT_TRUE(nextToHole) << p.first << "," << p.second;
  }
}

TEST(VecImage, OutlinePassingThroughItsStartTwice) {
  // Two blocks meeting at one corner pixel: the walk crosses the start before it is done.
  VecImage image = ImageOf({"........",
                            ".....##.",
                            ".....##.",
                            "....#...",
                            ".###....",
                            ".###....",
                            "........"});
  const auto chains = Trace(image, true);
  ASSERT_EQ(chains.size(), 1u);
  ExpectStepsMatchCodes(chains[0], true);
  int set = 0;
  for (const auto& r : RowsOf(image))
    for (char ch : r) set += ch == '#';
  std::set<std::pair<int, int>> seen(chains[0].points.begin(), chains[0].points.end());
  EXPECT_EQ(int(seen.size()), set);  // every pixel of this thin shape is on its boundary
}

TEST(VecImage, ChainBuffersGrowPastTheirFirstSize) {
  // A long serpentine stroke traces to many times the buffers' first size.
  const int w = 1002, h = 202;
  VecImage image(w, h);
  for (int y = 1; y < h - 1; y += 2)
    for (int x = 1; x < w - 1; ++x) image.Set(x, y, true);
  for (int y = 1; y < h - 2; y += 2) image.Set(y % 4 == 1 ? w - 2 : 1, y + 1, true);
  const auto chains = Trace(image, true);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_GT(chains[0].points.size(), 160000u);
  ExpectStepsMatchCodes(chains[0], true);
}

TEST(VecImage, StartsAreFoundAcrossWordAndRowEnds) {
  // Rows are searched many pixels at a time: two-pixel blobs whose left pixel sits on either side
  // of a byte or word boundary, and one ending at the last scanned column of a width that is not a
  // multiple of 8, are each traced once, from their left pixel, in scan order.
  const int w = 203, h = 9;
  const std::vector<int> columns = {1, 6, 7, 8, 62, 63, 64, 65, 126, 127, 128, 191, 192, w - 3};
  VecImage image(w, h);
  std::vector<std::pair<int, int>> expected;
  int row = 1;
  for (int x : columns) {
    image.Set(x, row, true);
    image.Set(x + 1, row, true);
    expected.emplace_back(x, row);
    row = row == 7 ? 1 : row + 3;  // rows in turn, so that neighbouring columns stay apart
  }
  std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  for (bool outlines : {true, false}) {
    VecImage work(image);
    const auto chains = Trace(work, outlines);
    ASSERT_EQ(chains.size(), expected.size()) << outlines;
    for (size_t i = 0; i < chains.size(); ++i) {
      // An outline ends back at its start; a path's walk ends at the blob's other pixel.
      std::set<std::pair<int, int>> pixels(chains[i].points.begin(), chains[i].points.end());
      EXPECT_TRUE(pixels.count(expected[i])) << outlines << " " << expected[i].first;
      EXPECT_TRUE(pixels.count({expected[i].first + 1, expected[i].second})) << outlines << " " << expected[i].first;
    }
  }
}

TEST(VecImage, ThinningReducesBarsToCentreLines) {
  VecImage image = ImageOf({"..............",
                            ".############.",
                            ".############.",
                            ".############.",
                            ".............."});
  image.Thin(10);
  int set = 0;
  for (int x = 0; x < image.Width(); ++x)
    for (int y = 0; y < image.Height(); ++y) {
      if (!image.Get(x, y)) continue;
      ++set;
      EXPECT_EQ(y, 2) << x;  // only the middle row is left
    }
  EXPECT_GE(set, 8);
  // No pass: nothing changes; thinning a one-pixel line changes nothing either.
  VecImage bar = ImageOf({".......", ".#####.", ".#####.", "......."});
  VecImage same(bar);
  same.Thin(0);
  EXPECT_EQ(RowsOf(same), RowsOf(bar));
  VecImage line = ImageOf({".......", ".#####.", "......."});
  line.Thin(5);
  EXPECT_EQ(RowsOf(line), (std::vector<std::string>{".......", ".#####.", "......."}));
}

TEST(VecImage, PathsOfASkeleton) {
  {  // a straight line: one path from end to end
    VecImage image = ImageOf({"........", ".######.", "........"});
    const auto paths = Trace(image, false);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].points.size(), 6u);
    ExpectStepsMatchCodes(paths[0], false);
  }
  {  // a T: paths end at the junction, whose pixel both record
    VecImage image = ImageOf({".........",
                              ".#######.",
                              "....#....",
                              "....#....",
                              "....#....",
                              "........."});
    const auto paths = Trace(image, false);
    ASSERT_GE(paths.size(), 2u);
    size_t total = 0;
    for (const auto& p : paths) {
      ExpectStepsMatchCodes(p, false);
      total += p.points.size();
    }
    EXPECT_GT(total, 10u);  // 10 pixels, the shared one recorded more than once
    std::set<std::pair<int, int>> all;
    for (const auto& p : paths) all.insert(p.points.begin(), p.points.end());
    EXPECT_EQ(all.size(), 10u);
  }
}

TEST(VecImage, ThickRegionsMoveOutOfTheSkeleton) {
  VecImage source = ImageOf({"............",
                             ".#####......",
                             ".#####......",
                             ".#####......",
                             ".#####......",
                             "........###.",
                             "............"});
  VecImage skeleton(source);  // unthinned: the block is thick, the bar is not
  VecImage thick(source.Width(), source.Height());
  int flag = -1;
  VecSeparateThick(source, skeleton, thick, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(RowsOf(thick), (std::vector<std::string>{"............", ".#####......", ".#####......",
                                                     ".#####......", ".#####......", "............",
                                                     "............"}));
  EXPECT_EQ(RowsOf(skeleton)[5], "........###.");
  VecImage none = ImageOf({".....", ".###.", "....."});
  VecImage skel2(none), thick2(5, 3);
  VecSeparateThick(none, skel2, thick2, flag);
  EXPECT_EQ(flag, 0);
}

TEST(VecImage, MoveRegionFillsLargeRegionsWithoutRecursion) {
  const int n = 1500;
  VecImage source(n, n);
  for (int y = 1; y < n - 1; ++y)
    for (int x = 1; x < n - 1; ++x) source.Set(x, y, ((x / 3 + y) % 5) != 0 || x % 7 == 0);
  VecImage skeleton(source), thick(n, n), mark(n, n);
  VecMoveRegion(source, skeleton, thick, mark, 1, 2);
  long moved = 0, left = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      moved += thick.Get(x, y);
      left += skeleton.Get(x, y);
    }
  EXPECT_GT(moved, long(n) * n / 2);
  EXPECT_EQ(left, 0);
}

TEST(Vectorize, DerivedPassesAndSpotSizes) {
  struct Case {
    double thinning, spot;
    int passes, spotSize;
  } cases[] = {
      {-3, -12, 7, 12},     // a negative value counts directly, passes at least 7
      {-9.7, -4.9, 9, 4},   // truncated
      {0, 0, 0, 0},         // no thinning: the skeleton is the filtered picture
      {0.005, 0.005, 2, 5}, // 1000 pixels a unit: 5 pixels, 2 passes
      {0.0031, 0.0001, 2, 1},
  };
  for (const Case& c : cases) {
    VectorizeSetParameters(1, 0, c.thinning, c.spot, 1.0, 0.5, -1.0, 0);
    // 200 x 100 pixels on 0.2 x 0.1 units: 1000 pixels a unit.
    VecRun run = VectorizeMakeRun(0, 0.1, 0.2, 0, 200, 100, nullptr);
    EXPECT_EQ(run.thinPasses, c.passes) << c.thinning;
    EXPECT_EQ(run.spotSize, c.spotSize) << c.spot;
  }
  VectorizeSetParameters(1, 0, 0.005, 0.005, 1.0, 0.5, -1.0, 0);
}

}  // namespace
