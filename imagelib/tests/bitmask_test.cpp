#include "imagelib/bitmask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Rows top to bottom, '#' set.
BmpBitMask MaskOf(const std::vector<std::string>& rows) {
  BmpBitMask mask(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) mask.SetBit(int(x), int(y), rows[y][x] == '#');
  return mask;
}

std::vector<std::string> RowsOf(const BmpBitMask& mask) {
  int w = 0, h = 0;
  mask.GetSize(w, h);
  std::vector<std::string> rows(h, std::string(w, '.'));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask.GetBit(x, y)) rows[y][x] = '#';
  return rows;
}

TEST(BmpBitMask, PacksCellsWithoutRowFill) {
  struct Case {
    int w, h, bytes;
  } cases[] = {{3, 3, 2}, {8, 1, 1}, {9, 1, 2}, {4, 4, 2}, {1, 1, 1}, {0, 5, 0}, {5, 0, 0}, {-2, 3, 0},
               {1 << 20, 1 << 20, 0}};  // past a 32-bit byte count: no cells
  for (const Case& c : cases) {
    BmpBitMask mask;
    mask.Resize(7, 7);  // replaced, whatever it was
    mask.Resize(c.w, c.h);
    int w = -1, h = -1;
    mask.GetSize(w, h);
    EXPECT_EQ(mask.GetByteCount(), c.bytes) << c.w << "x" << c.h;
    if (c.bytes == 0) {
      EXPECT_EQ(w + h, 0);
      EXPECT_EQ(mask.GetBits(), nullptr);
    } else {
      EXPECT_EQ(w, c.w);
      for (int i = 0; i < c.bytes; ++i) EXPECT_EQ(mask.GetBits()[i], 0);
    }
  }

  // Cell (x, y) is bit x + 3y, least significant bit first, rows running on across bytes.
  BmpBitMask mask(3, 3);
  mask.SetBit(1, 1, 1);  // bit 4
  mask.SetBit(2, 2, 1);  // bit 8: the second byte
  EXPECT_EQ(mask.GetBits()[0], 0x10);
  EXPECT_EQ(mask.GetBits()[1], 0x01);
  mask.SetBit(1, 1, 0);
  EXPECT_EQ(mask.GetBits()[0], 0x00);
  EXPECT_TRUE(mask.GetBit(2, 2));

  // Invert reaches the seven spare bits of the last byte too.
  mask.Clear();
  mask.Invert();
  EXPECT_EQ(mask.GetBits()[0], 0xFF);
  EXPECT_EQ(mask.GetBits()[1], 0xFF);

  EXPECT_TRUE(mask.IsInside(0, 0));
  EXPECT_TRUE(mask.IsInside(2, 2));
  EXPECT_FALSE(mask.IsInside(3, 0));
  EXPECT_FALSE(mask.IsInside(0, -1));
}

TEST(BmpBitMask, CopiesAreDeep) {
  BmpBitMask a = MaskOf({"#..", ".#.", "..#"});
  BmpBitMask b(a);
  BmpBitMask c(5, 5);
  c = a;
  a.SetBit(0, 0, 0);
  EXPECT_EQ(RowsOf(b), (std::vector<std::string>{"#..", ".#.", "..#"}));
  EXPECT_EQ(RowsOf(c), RowsOf(b));
  c = c;
  EXPECT_EQ(RowsOf(c), RowsOf(b));
  c.Assign(BmpBitMask());
  EXPECT_EQ(c.GetByteCount(), 0);
  EXPECT_EQ(c.GetBits(), nullptr);
}

TEST(BmpBitMask, Dilate4GrowsOneCellAlongTheAxes) {
  struct Case {
    std::vector<std::string> before, after;
  } cases[] = {
      {{".....", ".....", "..#..", ".....", "....."}, {".....", "..#..", ".###.", "..#..", "....."}},
      {{"###", "###"}, {"###", "###"}},
      {{"#...", "....", "...."}, {"##..", "#...", "...."}},
      // Cells set by the step do not spread again within it.
      {{"#......"}, {"##....."}},
  };
  for (const Case& c : cases) {
    BmpBitMask mask = MaskOf(c.before);
    mask.Dilate4();
    EXPECT_EQ(RowsOf(mask), c.after);
  }
}

TEST(BmpBitMask, ErodeDiscWithTheBallFootprint) {
  // 7 x 7 cells over 6 x 6 units: a pitch of 1.
  const std::vector<std::string> holed = {"#######", "#######", "#######", "###.###",
                                          "#######", "#######", "#######"};
  struct Case {
    double radius;
    std::vector<std::string> after;
  } cases[] = {
      // Below half a cell: a one-cell element, nothing changes.
      {0.4, holed},
      // A radius of one pitch still holds the centre only (the side cells are at distance 1).
      {1.0, holed},
      // 1.5: the 3 x 3 square around the centre, as the ball stamp samples it.
      {1.5, {"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"}},
      {-1.5, {"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"}},
      // Far larger than the mask: every set cell sees the hole.
      {1000.0, {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
  };
  for (const Case& c : cases) {
    BmpBitMask mask = MaskOf(holed);
    mask.ErodeDisc(6.0, 6.0, c.radius);
    EXPECT_EQ(RowsOf(mask), c.after) << "radius " << c.radius;
  }

  // The missing outside does not erode the cells along the mask's edge.
  BmpBitMask full = MaskOf({"#####", "#####", "#####", "#####", "#####"});
  full.ErodeDisc(4.0, 4.0, 1.5);
  EXPECT_EQ(RowsOf(full), (std::vector<std::string>{"#####", "#####", "#####", "#####", "#####"}));

  // A mask of one row has no pitch to sample the disc at: unchanged.
  BmpBitMask row = MaskOf({"##.##"});
  row.ErodeDisc(4.0, 0.0, 2.0);
  EXPECT_EQ(RowsOf(row), (std::vector<std::string>{"##.##"}));
}

// Erosion as the ball stamp defines it, cell by cell over the footprint: the reference for the
// distance-based erosion of the mask.
BmpBitMask ErodeByFootprint(const BmpBitMask& mask, double physWidth, double physHeight, double radius) {
  int w = 0, h = 0;
  mask.GetSize(w, h);
  BmpBitMask out(mask);
  if (w < 2 || h < 2 || physWidth == 0 || physHeight == 0) return out;
  const double r = std::fabs(radius), px = physWidth / (w - 1), py = physHeight / (h - 1);
  auto span = [r](double pitch) {
    const int q = int(std::trunc(2 * r / pitch));
    return q + 1 + (2 * r > q * pitch ? 1 : 0);
  };
  const int t = span(std::fabs(px)), u = span(std::fabs(py));
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      if (!mask.GetBit(x, y)) continue;
      for (int i = 0; i < t; ++i)
        for (int j = 0; j < u; ++j) {
          const double dx = (i - t / 2) * px, dy = (j - u / 2) * py;
          const int tx = x + i - t / 2, ty = y + j - u / 2;
          if (dx * dx + dy * dy < r * r && mask.IsInside(tx, ty) && !mask.GetBit(tx, ty)) out.SetBit(x, y, 0);
        }
    }
  return out;
}

TEST(BmpBitMask, ErodeDiscMatchesTheFootprintOnRandomMasks) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    const int w = 2 + int(random() % 14), h = 2 + int(random() % 14);
    BmpBitMask mask(w, h);
    const int density = 2 + int(random() % 30);  // from mostly clear to nearly full
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) mask.SetBit(x, y, int(random() % density) != 0);
    // Pitches of either sign and of different sizes across and along; radii on and off the
    // grid's distances.
    const double physW = (random() % 2 ? 1 : -1) * (0.5 + random() % 40) * 0.25;
    const double physH = (0.5 + random() % 40) * 0.25;
    const double radius = (random() % 50) * 0.1 * std::fabs(physW) / (w - 1) + (random() % 3) * 0.5;
    BmpBitMask eroded(mask);
    eroded.ErodeDisc(physW, physH, radius);
    ASSERT_EQ(RowsOf(eroded), RowsOf(ErodeByFootprint(mask, physW, physH, radius)))
        << w << "x" << h << " over " << physW << " x " << physH << ", radius " << radius;
  }
}

TEST(BmpBitMask, ContourLengthWalksTheClosedBoundary) {
  struct Case {
    std::vector<std::string> rows;
    int x, y, steps;
  } cases[] = {
      {{"....", ".##.", ".##.", "...."}, 1, 1, 4},  // 2 x 2 block from its smallest corner
      {{"###"}, 0, 0, 4},                           // a thin bar walks there and back
      {{"...", ".#.", "..."}, 1, 1, -1},            // isolated
      {{"#..", "...", "..#"}, 1, 1, -1},            // clear start
      {{"##", "##"}, 5, 0, -1},                     // outside
      {{"###", "#.#", "###"}, 0, 0, 8},             // a ring around a hole
  };
  for (const Case& c : cases) {
    const BmpBitMask mask = MaskOf(c.rows);
    EXPECT_EQ(mask.ContourLength(c.x, c.y), c.steps) << c.rows[0] << " at " << c.x << "," << c.y;
  }
}

TEST(BmpBitMask, ContourLengthEndsOnAnyMask) {
  // Random shapes with spurs, holes and diagonal bridges: every walk ends, and a walk that
  // returns counts at least the cell's two-way trip.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    BmpBitMask mask(9, 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) mask.SetBit(x, y, random() % 3 != 0);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        const int n = mask.ContourLength(x, y);
        if (!mask.GetBit(x, y))
          EXPECT_EQ(n, -1);
        else
          EXPECT_TRUE(n == -1 || (n >= 2 && n <= 8 * 9 * 7));
      }
  }
}

}  // namespace
