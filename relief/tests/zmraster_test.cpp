/*
 * Checks drawing lines and filling triangles in a height grid, and the transforms that run over a
 * whole grid. Lines replace what a cell holds, while triangles raise cells that hold a lower
 * height, which is why the line tests mostly start from empty cells and the triangle tests from
 * preset ones. Clipping is checked against an independent result: a plain step-by-step walk for
 * lines, a larger grid that holds the whole shape for triangles.
 */
#include "relief/grid/zmraster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "relief/grid/zmgrid.h"

namespace {

constexpr float kRasterE = ZmGrid::kEmpty;

ZmGrid RasterGrid(int nx, int ny, float value) {
  ZmGrid g;
  g.Alloc(nx, ny);
  for (int k = 0; k < nx * ny; ++k) g.m_cells[k] = value;
  return g;
}

// The decision walk taken step by step from the first end to the second, with every cell
// plotted, as the line is defined; the grid under test must agree with it wherever it has cells.
struct RasterCell {
  long long c, r;
};
std::vector<RasterCell> NaiveWalk(long long c0, long long r0, long long c1, long long r1) {
  const long long dx = c1 - c0, dy = r1 - r0;
  const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  const long long m = std::min(std::llabs(dx), std::llabs(dy)), M = std::max(std::llabs(dx), std::llabs(dy));
  // From (0, 0) to (4, 2), m = 2 and M = 4, so d starts at 0: a diagonal step takes it to -4, a
  // straight one back to 0, giving (1, 1), (2, 1), (3, 2), (4, 2).
  long long d = 2 * m - M, c = c0, r = r0;
  std::vector<RasterCell> cells{{c, r}};
  if (std::llabs(dx) > std::llabs(dy)) {
    while (c != c1) {
      c += sx;
      if (d < 0) {
        d += 2 * m;
      } else {
        d += 2 * (m - M);
        r += sy;
      }
      cells.push_back({c, r});
    }
  } else {
    // Equal distances come here: d starts at M and the diagonal step adds 0, so both axes move
    // each time. A line of one cell skips the loop.
    while (r != r1) {
      r += sy;
      if (d < 0) {
        d += 2 * m;
      } else {
        d += 2 * (m - M);
        c += sx;
      }
      cells.push_back({c, r});
    }
  }
  return cells;
}

TEST(ZmDrawLine, WalksTheDecisionPathWithHeightsByDistanceFromTheStart) {
  ZmGrid g = RasterGrid(5, 3, kRasterE);
  ZmDrawLine(g, 0, 0, 0.0, 4, 2, 1.0);
  // Heights follow the straight distance, not the step count: (1, 1) gets sqrt(2 / 20) = 0.316,
  // not 1 / 4.
  const double l = std::sqrt(20.0);
  struct Expect {
    int c, r;
    double z;
  } const expected[] = {{0, 0, 0.0}, {1, 1, std::sqrt(2.0) / l}, {2, 1, std::sqrt(5.0) / l},
                        {3, 2, std::sqrt(13.0) / l}, {4, 2, 1.0}};
  int written = 0;
  for (int k = 0; k < 15; ++k) written += g.m_cells[k] != kRasterE;
  EXPECT_EQ(written, 5);
  for (const Expect& e : expected) EXPECT_EQ(g.GetZ(e.c, e.r), static_cast<float>(e.z)) << e.c << "," << e.r;
}

TEST(ZmDrawLine, DiagonalStepsBothAxesAndEveryCellIsReplaced) {
  ZmGrid g = RasterGrid(4, 4, 9.0f);
  ZmDrawLine(g, 3, 0, 2.0, 0, 3, 2.0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g.GetZ(c, r), c + r == 3 ? 2.0f : 9.0f) << c << "," << r;
  // Both ends on one cell: that cell takes the start height.
  ZmDrawLine(g, 1, 1, -0.5, 1, 1, 7.0);
  EXPECT_EQ(g.GetZ(1, 1), -0.5f);
}

TEST(ZmDrawLine, EndsOutsideTheGridWriteTheCellsInsideAtTheirTruePosition) {
  struct Case {
    int c0, r0, c1, r1;
  } const cases[] = {{-40, -13, 50, 17}, {60, 3, -70, 1}, {2, -300, 4, 280}, {-25, 40, 30, -35},
                     {-5, 2, 3, 2},      {3, 90, 3, -90}, {-100, -100, 100, 100}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.c0 << "," << k.r0 << " -> " << k.c1 << "," << k.r1);
    ZmGrid g = RasterGrid(7, 5, kRasterE);
    ZmDrawLine(g, k.c0, k.r0, 1.0, k.c1, k.r1, 3.0);
    ZmGrid expected = RasterGrid(7, 5, kRasterE);
    // Measured from the real start, even when it is outside the grid; clipping must not restart
    // the height ramp.
    const double l = std::hypot(double(k.c1 - k.c0), double(k.r1 - k.r0));
    for (const RasterCell& p : NaiveWalk(k.c0, k.r0, k.c1, k.r1))
      if (p.c >= 0 && p.r >= 0 && p.c < 7 && p.r < 5)
        expected.SetZ(int(p.c), int(p.r),
                      static_cast<float>(1.0 + 2.0 * std::hypot(double(p.c - k.c0), double(p.r - k.r0)) / l));
    // Exact equality: a clipped line that entered with a wrong decision value would put cells in
    // other rows or columns.
    for (int i = 0; i < 35; ++i) EXPECT_EQ(g.m_cells[i], expected.m_cells[i]) << i;
  }
}

TEST(ZmDrawLine, LinesFromFarAwayEndWithoutWalkingTheirWholeLength) {
  ZmGrid g = RasterGrid(6, 6, kRasterE);
  // The column difference of 4e9 does not fit a 32-bit int. The grid sits at the middle of the
  // line, and its 6 columns change the height by about 1e-9, hence 0.5 throughout.
  ZmDrawLine(g, -2000000000, 3, 0.0, 2000000000, 3, 1.0);
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(g.GetZ(c, 3), 0.5, 1e-6);
  ZmDrawLine(g, 2000000000, -2000000000, 0.0, -2000000000, 2000000000, 1.0);
  // Through the origin's anti-diagonal: cell (c, -c) only exists at c = 0.
  EXPECT_NEAR(g.GetZ(0, 0), 0.5, 1e-6);
}

TEST(ZmFillTriangleGouraud, RaisesOnlyCellsHoldingALowerHeight) {
  ZmGrid empty = RasterGrid(6, 6, kRasterE);
  // An empty cell does not count as lower, so a target has to be preset with real heights before
  // triangles show up in it.
  ZmFillTriangleGouraud(empty, 0, 0, 5.0, 5, 0, 5.0, 0, 5, 5.0);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(empty.m_cells[k], kRasterE);

  // A plane rising with the column from -2 to 6 over cells preset to 0: only the positive part.
  ZmGrid g = RasterGrid(9, 9, 0.0f);
  ZmFillTriangleGouraud(g, 0, 0, -2.0, 8, 0, 6.0, 0, 8, -2.0);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const float plane = c <= 8 - r ? static_cast<float>(c - 2) : 0.0f;
      EXPECT_EQ(g.GetZ(c, r), std::max(plane, 0.0f)) << c << "," << r;
    }
}

TEST(ZmFillTriangleGouraud, EdgesTakeTheColumnNearestTheCrossing) {
  // Crossings of (0, 0) -> (3, 4) at rows 1, 2, 3 are 0.75, 1.5, 2.25: columns 1, 2, 2.
  ZmGrid g = RasterGrid(5, 5, -1.0f);
  ZmFillTriangleGouraud(g, 0, 0, 1.0, 3, 4, 1.0, 0, 4, 1.0);
  const int lastFilled[] = {0, 1, 2, 2, 3};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(g.GetZ(c, r), c <= lastFilled[r] ? 1.0f : -1.0f) << c << "," << r;
}

TEST(ZmFillTriangleGouraud, FlatTriangleOnOneRowDrawsFromItsThirdToItsFirstVertex) {
  ZmGrid g = RasterGrid(8, 4, 0.0f);
  ZmFillTriangleGouraud(g, 1, 2, 1.0, 6, 2, 1.0, 3, 2, 1.0);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(g.GetZ(c, 2), c >= 1 && c <= 3 ? 1.0f : 0.0f) << c;
  for (int r : {0, 1, 3})
    for (int c = 0; c < 8; ++c) EXPECT_EQ(g.GetZ(c, r), 0.0f);
}

TEST(ZmFillTriangleGouraud, NeighboursSharingAnEdgeKeepTheHigherValueThere) {
  ZmGrid g = RasterGrid(6, 6, 0.0f);
  ZmFillTriangleGouraud(g, 0, 0, 1.0, 5, 0, 1.0, 0, 5, 1.0);
  ZmFillTriangleGouraud(g, 5, 0, 2.0, 5, 5, 2.0, 0, 5, 2.0);
  // Redrawing raises the inside of the first triangle from 1 to 1.5 but leaves the shared edge at
  // 2.
  ZmFillTriangleGouraud(g, 0, 0, 1.5, 5, 0, 1.5, 0, 5, 1.5);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_EQ(g.GetZ(c, r), c + r >= 5 ? 2.0f : 1.5f) << c << "," << r;
}

TEST(ZmFillTriangleGouraud, VerticesOutsideTheGridFillItsWindowOfTheSameTriangle) {
  // Each triangle drawn on a grid that holds it whole, shifted by (40, 40), gives the reference
  // for the window the small grid sees.
  struct Case {
    int c[3], r[3];
  } const cases[] = {{{-12, 9, -3}, {-7, 2, 14}}, {{-30, 35, 2}, {2, 3, -31}}, {{3, 3, 3}, {-20, 30, 4}},
                     {{-5, 20, 1}, {4, 4, 4}},     {{6, -9, 15}, {-9, 3, 12}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.c[0] << "," << k.r[0] << " " << k.c[1] << "," << k.r[1]);
    // With the shift the vertices run from 9 to 75, so the 100 x 100 grid clips nothing.
    ZmGrid small = RasterGrid(7, 6, 0.0f), big = RasterGrid(100, 100, 0.0f);
    ZmFillTriangleGouraud(small, k.c[0], k.r[0], 1.0, k.c[1], k.r[1], 5.0, k.c[2], k.r[2], 3.0);
    ZmFillTriangleGouraud(big, k.c[0] + 40, k.r[0] + 40, 1.0, k.c[1] + 40, k.r[1] + 40, 5.0, k.c[2] + 40,
                          k.r[2] + 40, 3.0);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 7; ++c) EXPECT_NEAR(small.GetZ(c, r), big.GetZ(c + 40, r + 40), 1e-5) << c << "," << r;
  }
}

TEST(ZmFillTriangleGouraud, HugeVerticesAndTallGridsStayInsideTheGrid) {
  ZmGrid g = RasterGrid(5, 3, 0.0f);
  // A difference of 4e9 is beyond a 32-bit int; with equal heights at the vertices the expected
  // value is exact.
  ZmFillTriangleGouraud(g, -2000000000, -2000000000, 1.0, 2000000000, -2000000000, 1.0, 0, 2000000000, 1.0);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(g.m_cells[k], 1.0f) << k;
  // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int and the
  // minus sign is applied afterwards.
  ZmFillTriangleGouraud(g, 2147483647, 2147483647, 4.0, -2147483647 - 1, 2147483647, 4.0, 0, -2147483647 - 1, 4.0);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(g.m_cells[k], 4.0f) << k;

  // Rows past any fixed table size are reached.
  ZmGrid tall = RasterGrid(3, 9000, 0.0f);
  ZmFillTriangleGouraud(tall, 0, 100, 2.0, 2, 8999, 2.0, 0, 8999, 2.0);
  EXPECT_EQ(tall.GetZ(0, 8999), 2.0f);
  EXPECT_EQ(tall.GetZ(0, 8500), 2.0f);
  EXPECT_EQ(tall.GetZ(0, 99), 0.0f);
}

TEST(ZmGridTransforms, MirrorInvertAndShiftLeaveEmptyCellsEmpty) {
  const float cells[] = {1, 2, 3, kRasterE, 5, 6};
  ZmGrid g;
  g.Alloc(3, 2, cells);
  // The empty cell moves with its row, from index 3 to index 5; the middle column stays in place.
  ZmMirrorX(g);
  const float mirrored[] = {3, 2, 1, 6, 5, kRasterE};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(g.m_cells[k], mirrored[k]) << k;

  ZmInvertZ(g, 0.0f);
  const float negated[] = {-3, -2, -1, -6, -5, kRasterE};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(g.m_cells[k], negated[k]) << k;
  EXPECT_EQ(ZmGetMaxZ(g), -1.0f);

  // The highest defined height, -1, becomes 10, so 11 is added to each defined cell: -6 turns into
  // 5.
  ZmShiftMaxZ(g, 10.0f);
  const float shifted[] = {8, 9, 10, 5, 6, kRasterE};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(g.m_cells[k], shifted[k]) << k;

  ZmGrid none = RasterGrid(4, 1, kRasterE);
  // With no height to compare, the maximum is minus the empty value; the shift below must not
  // apply a difference taken from it.
  EXPECT_EQ(ZmGetMaxZ(none), -kRasterE);
  ZmShiftMaxZ(none, 3.0f);
  ZmInvertZ(none, 3.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(none.m_cells[k], kRasterE);
}

TEST(ZmGridTransforms, MirrorOfAnEvenWidthExchangesEveryPair) {
  ZmGrid g = RasterGrid(4, 1, 0.0f);
  for (int c = 0; c < 4; ++c) g.SetZ(c, 0, float(c));
  // 4 columns have no middle one: 0 changes with 3 and 1 with 2, and going on past the half would
  // swap them back.
  ZmMirrorX(g);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(g.GetZ(c, 0), float(3 - c));
}

}  // namespace
