// Halftones of 32-bit images: worked patterns of grey ramps, the levels of the diffusions and
// the properties of the threshold table and the random screen.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/bmp.h"

namespace {
// The same level goes into all three colour bytes by the multiplication, so level must stay within
// 0 to 255: 256 would carry into the next channel and the pixel would no longer be grey.
Bmp32 Grey(int w, int h, const std::function<int(int, int)>& level) {
  Bmp32 image(w, h, 1.0, 1.0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, level(x, y) * 0x010101);
  return image;
}

// Top row (highest y) first; '#' white, '.' black. Every pixel must be one or the other.
std::vector<std::string> Pattern(const Bmp32& image) {
  std::vector<std::string> rows;
  // Counts y down so that the text reads as the picture looks; expected patterns therefore list
  // the highest row first, while Levels starts with row 0.
  for (int y = image.GetHeight() - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int p = image.GetPixel(x, y);
      // The check does not stop the walk. A stray grey is reported with its hex value and still
      // goes into the row as '#'.
      EXPECT_TRUE(p == 0 || p == 0xFFFFFF) << std::hex << p;
      row += p ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::vector<int>> Levels(const Bmp32& image) {
  std::vector<std::vector<int>> rows(image.GetHeight());
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int p = image.GetPixel(x, y);
      // Rebuilding the pixel from its blue byte proves the three channels equal, so keeping only
      // that byte loses nothing.
      EXPECT_EQ(p, (p & 0xFF) * 0x010101) << "a grey level";
      rows[y].push_back(p & 0xFF);
    }
  return rows;
}

int WhiteCount(const Bmp32& image) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += image.GetPixel(x, y) == 0xFFFFFF;
  return n;
}

// Each column sits in the middle of its own band of 16 greys, so level >> 4 equals x. Good for
// widths up to 16; column 16 would give 264.
const auto kRamp16 = [](int x, int) { return 16 * x + 8; };
}  // namespace

TEST(BmpDitherTest, RampPatterns) {
  struct Case {
    const char* method;
    std::function<void(Bmp32&)> dither;
    std::vector<std::string> pattern;
  } cases[] = {
      {"ordered", [](Bmp32& i) { i.DitherOrdered(); },
       {".......#.#######", "..#.#.#.#.#.#.##", ".....#...#.#####", "....#.#.#.#.###."}},
      {"diffusion", [](Bmp32& i) { i.DitherDiffusion(2); },
       {".....#.#.####.##", "...#...#.#.###.#", "....##.#.##.####", "......#.#.######"}},
      {"reverse diffusion", [](Bmp32& i) { i.DitherDiffusionReverse(2); },
       {".....#..#.######", "......##.##.####", "....#...#..#####", ".....##..###.###"}},
  };
  for (const Case& c : cases) {
    // The dithers work in place, so each case needs a fresh ramp.
    Bmp32 image = Grey(16, 4, kRamp16);
    c.dither(image);
    EXPECT_EQ(Pattern(image), c.pattern) << c.method;
  }
}

TEST(BmpDitherTest, DiffusionToFourLevels) {
  Bmp32 forward = Grey(8, 2, [](int x, int) { return 32 * x + 16; });
  forward.DitherDiffusion(4);
  // Row 0 is done first and passes its error on. Its first pixel, 16, becomes 0 and hands 3/8 of
  // 16 = 6 to the pixel in row 1, where 16 + 6 = 22 reaches the boundary 21 and gives 85.
  EXPECT_EQ(Levels(forward), (std::vector<std::vector<int>>{{0, 85, 85, 170, 170, 170, 255, 255},
                                                            {85, 0, 85, 85, 170, 170, 170, 255}}));
  Bmp32 backward = Grey(8, 2, [](int x, int) { return 32 * x + 16; });
  backward.DitherDiffusionReverse(4);
  // Here row 1 is done first, from its right end. 240 becomes 255 and leaves -15; a quarter of
  // that, cut to -3, moves left, and 208 - 3 = 205 gives 255.
  EXPECT_EQ(Levels(backward), (std::vector<std::vector<int>>{{0, 85, 85, 85, 170, 170, 170, 255},
                                                             {0, 85, 85, 85, 170, 170, 255, 255}}));
  // Single pixels show the boundaries of the levels: 21, 106 and 191 for four levels, 128 for two.
  struct Case {
    int levels, in, out;
  } cases[] = {{4, 20, 0}, {4, 21, 85}, {4, 105, 85}, {4, 106, 170}, {4, 190, 170}, {4, 191, 255},
               {4, 255, 255}, {2, 127, 0}, {2, 128, 255}, {3, 255, 255}, {3, 64, 128}};
  for (const Case& c : cases) {
    // A lone pixel receives no error, so the result shows the level choice alone. For four levels
    // each boundary lies 21 above a level, not midway: 21 gives 85 although 0 is nearer.
    Bmp32 one = Grey(1, 1, [&](int, int) { return c.in; });
    one.DitherDiffusion(c.levels);
    EXPECT_EQ(one.GetPixel(0, 0), c.out * 0x010101) << c.levels << " levels, grey " << c.in;
  }
}

TEST(BmpDitherTest, ErrorSharesWithoutNeighbours) {
  // One pixel wide: only the 3/8 share reaches the pixel below.
  Bmp32 column = Grey(1, 3, [](int, int) { return 100; });
  // 100 gives 0 and passes on 37; 137 gives 255 with error -118 and passes on -44; 56 gives 0.
  column.DitherDiffusion(2);
  EXPECT_EQ(Levels(column), (std::vector<std::vector<int>>{{0}, {255}, {0}}));
  // Backward on one row: 2/8 to the left neighbour, 1/8 to the one after it.
  Bmp32 row = Grey(3, 1, [](int, int) { return 100; });
  // From the right: 100 gives 0 and sends 25 and 12 leftward; 125 gives 0 and sends 31; the last
  // pixel has 100 + 12 + 31 = 143 and turns white.
  row.DitherDiffusionReverse(2);
  EXPECT_EQ(Levels(row), (std::vector<std::vector<int>>{{255, 0, 0}}));
  // Levels that cannot be made leave the picture as it was.
  for (int levels : {0, 1, 300}) {
    Bmp32 image = Grey(2, 2, [](int x, int y) { return 40 * x + 90 * y; });
    image.DitherDiffusion(levels);
    image.DitherDiffusionReverse(levels);
    EXPECT_EQ(image.GetPixel(1, 1), 130 * 0x010101) << levels;
  }
}

TEST(BmpDitherTest, ThresholdsOfUniformPictures) {
  Bmp32 mid = Grey(8, 8, [](int, int) { return 128; });
  mid.DitherOrdered();
  // Counting in each 4x4 cell shows that the matrix repeats every 4 pixels and holds eight values
  // below 8, which is 128 >> 4.
  for (int cy = 0; cy < 8; cy += 4)
    for (int cx = 0; cx < 8; cx += 4) {
      int white = 0;
      for (int y = cy; y < cy + 4; ++y)
        for (int x = cx; x < cx + 4; ++x) {
          white += mid.GetPixel(x, y) != 0;
          EXPECT_EQ(mid.GetPixel(x, y) != 0, Bmp32::OrderedThreshold(x, y) < 8);
        }
      EXPECT_EQ(white, 8);
    }
  // All white through the table: black only where the table holds 15, 4096 of 65536.
  Bmp32 white = Grey(256, 256, [](int, int) { return 255; });
  white.DitherThresholdTable();
  EXPECT_EQ(WhiteCount(white), 65536 - 4096);
  // Below 16 is always black.
  for (auto dither : {&Bmp32::DitherOrdered, &Bmp32::DitherRandomScreen, &Bmp32::DitherThresholdTable}) {
    // These greys run from 0 to 15 and all shift down to 0, which no threshold is below.
    Bmp32 dark = Grey(40, 40, [](int x, int y) { return (x + y) % 16; });
    (dark.*dither)();
    EXPECT_EQ(WhiteCount(dark), 0);
  }
  // A colour picture is dithered on its blue channel.
  Bmp32 colour(2, 1, 1.0, 1.0);
  // Yellow is bright but has blue 0, so a dither by brightness would fail here.
  colour.SetPixel(0, 0, 0xFFFF00);
  colour.SetPixel(1, 0, 0x0000FF);
  colour.DitherOrdered();
  EXPECT_EQ(colour.GetPixel(0, 0), 0);
  EXPECT_EQ(colour.GetPixel(1, 0), 0xFFFFFF);
}

TEST(BmpDitherTest, ThresholdTableProperties) {
  const int start[4][16] = {{4, 11, 2, 11, 7, 4, 9, 6, 13, 0, 8, 1, 12, 2, 4, 7},
                            {14, 6, 13, 1, 8, 14, 0, 12, 3, 9, 13, 7, 3, 10, 13, 1},
                            {10, 2, 9, 5, 12, 3, 9, 4, 15, 5, 2, 11, 14, 0, 7, 11},
                            {5, 14, 3, 15, 2, 13, 6, 10, 1, 8, 12, 4, 8, 6, 14, 5}};
  // The array is indexed by row first, the function takes x first.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 16; ++c) EXPECT_EQ(Bmp32::TableThreshold(c, r), start[r][c]) << r << "," << c;
  std::array<int, 16> counts{};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const int t = Bmp32::TableThreshold(x, y);
      // The range checks must stop the test before t is used as an index into counts.
      ASSERT_GE(t, 0);
      ASSERT_LE(t, 15);
      ++counts[t];
    }
  for (int v = 0; v < 16; ++v) EXPECT_EQ(counts[v], 4096) << v;
  // A shift p is a period only if the whole table, wrapped at 256, matches itself. The scan ends
  // after the row in which both directions have failed; no shorter period than 256 may exist.
  for (int p = 1; p < 256; ++p) {
    bool xPeriod = true, yPeriod = true;
    for (int y = 0; y < 256 && (xPeriod || yPeriod); ++y)
      for (int x = 0; x < 256; ++x) {
        xPeriod = xPeriod && Bmp32::TableThreshold(x, y) == Bmp32::TableThreshold((x + p) % 256, y);
        yPeriod = yPeriod && Bmp32::TableThreshold(x, y) == Bmp32::TableThreshold(x, (y + p) % 256);
      }
    EXPECT_FALSE(xPeriod) << p;
    EXPECT_FALSE(yPeriod) << p;
  }
  // Both coordinates wrap at 256: 259 becomes 3 and 513 becomes 1.
  EXPECT_EQ(Bmp32::TableThreshold(256 + 3, 512 + 1), start[1][3]);
}

TEST(BmpDitherTest, RandomScreenIsTheShuffledMatrixAndStaysTheSame) {
  std::array<int, 16> counts{};
  int moved = 0;
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 300; ++y) {
      const int s = Bmp32::ScreenThreshold(x, y);
      ++counts[s];
      moved += s != Bmp32::OrderedThreshold(x, y);
    }
  // 300 is a multiple of 4, so the area holds 75 * 75 = 5625 whole matrices; shuffling moves
  // values about but must keep 5625 of each.
  for (int v = 0; v < 16; ++v) EXPECT_EQ(counts[v], 300 * 300 / 16) << v;
  EXPECT_GT(moved, 300 * 300 / 2);
  // The screen repeats every 300 pixels in both directions, so both calls read cell (1, 2).
  EXPECT_EQ(Bmp32::ScreenThreshold(301, 2), Bmp32::ScreenThreshold(1, 302));
  // Width 320 runs past the 300-pixel screen, so the last 20 columns test the wrap inside the
  // dither too.
  Bmp32 a = Grey(320, 20, [](int x, int y) { return (x * 7 + y * 13) % 256; });
  Bmp32 b = Grey(320, 20, [](int x, int y) { return (x * 7 + y * 13) % 256; });
  a.DitherRandomScreen();
  b.DitherRandomScreen();
  EXPECT_EQ(Pattern(a), Pattern(b));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(a.GetPixel(x, y) != 0, Bmp32::ScreenThreshold(x, y) < ((x * 7 + y * 13) % 256) >> 4);
}
