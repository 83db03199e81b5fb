#include "imagelib/floatgridoutline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gx/gx.h"
#include "imagelib/bitmask.h"
#include "relief/grid/zmgrid.h"
#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float E = ZmGrid::kEmpty;

// Rows top to bottom (row 0 first); '.' empty, a digit its height.
ZmGrid GridOf(const std::vector<std::string>& rows) {
  ZmGrid grid;
  grid.Alloc(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] != '.') grid.SetZ(int(c), int(r), float(rows[r][c] - '0'));
  return grid;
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

TEST(ZmBoundaryMask, MarksDefinedCellsNextToEmptyOnes) {
  struct Case {
    std::vector<std::string> grid, border;
  } cases[] = {
      // A full grid has no border: the grid's edge is not an empty neighbour.
      {{"111", "111"}, {"...", "..."}},
      {{"...", ".5.", "..."}, {"...", ".#.", "..."}},
      {{"1111", "1.11", "1111", "1111"}, {"1#11", "#.#1", "1#11", "1111"}},
      // Diagonal empties do not count.
      {{".11", "111", "111"}, {".#1", "#11", "111"}},
  };
  for (const Case& c : cases) {
    const BmpBitMask mask = ZmBoundaryMask(GridOf(c.grid));
    std::vector<std::string> expected = c.border;
    for (auto& row : expected)
      for (char& ch : row)
        if (ch != '#') ch = '.';
    EXPECT_EQ(RowsOf(mask), expected) << c.grid[0];
  }
  EXPECT_EQ(ZmBoundaryMask(ZmGrid()).GetByteCount(), 0);
}

// A 4 x 4 map over (10, 20) .. (13, 23): node (c, r) at (10 + c, 20 + r), height c + 10 r.
void FillMap(ZmVectoriel& map) {
  map.Init(4, 4, 3.0, 3.0, 10.0, 20.0, 0.0);
  float* cells = map.GetCells();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) cells[c + r * 4] = float(c + 10 * r);
}

TEST(ZmTraceBoundary, ReturnsTheWalkReversedAndClearsIt) {
  ZmVectoriel map;
  FillMap(map);
  BmpBitMask mask(4, 4);
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) mask.SetBit(x, y, 1);
  mask.SetBit(3, 3, 1);  // another shape, left alone

  int count = 0;
  std::unique_ptr<GxVector3[]> points(ZmTraceBoundary(map, mask, 0, 0, count));
  ASSERT_TRUE(points);
  ASSERT_EQ(count, 5);
  // The walk goes (0,0) (1,0) (1,1) (0,1) (0,0); the points come the other way round.
  const int cells[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(points[i][0], 10.0 + cells[i][0]) << i;
    EXPECT_DOUBLE_EQ(points[i][1], 20.0 + cells[i][1]) << i;
    EXPECT_DOUBLE_EQ(points[i][2], cells[i][0] + 10.0 * cells[i][1]) << i;
  }
  EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{"....", "....", "....", "...#"}));

  // The isolated cell and the cleared cells trace nothing.
  for (auto [x, y] : {std::pair{3, 3}, {0, 0}}) {
    count = 0;
    EXPECT_EQ(ZmTraceBoundary(map, mask, x, y, count), nullptr);
    EXPECT_EQ(count, -1);
  }
  EXPECT_TRUE(mask.GetBit(3, 3));

  // A mask larger than the map would read nodes it does not have.
  BmpBitMask wide(6, 2);
  for (int x = 0; x < 6; ++x) wide.SetBit(x, 0, 1);
  EXPECT_EQ(ZmTraceBoundary(map, wide, 0, 0, count), nullptr);
  EXPECT_EQ(count, -1);
}

TEST(ZmTraceBoundary, ScanningTheBorderMaskTracesEachOutlineOnce) {
  // Two islands; every border cell of each lies on its walk, so one scan empties the mask.
  const ZmGrid grid = GridOf({"......", ".11...", ".11.2.", "....2.", "......"});
  ZmVectoriel map;
  map.Init(6, 5, 5.0, 4.0, 0.0, 0.0, 0.0);
  std::copy(grid.GetData(), grid.GetData() + 30, map.GetCells());
  BmpBitMask mask = ZmBoundaryMask(grid);
  std::vector<int> counts;
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 5; ++y) {
      if (!mask.GetBit(x, y)) continue;
      int count = 0;
      std::unique_ptr<GxVector3[]> points(ZmTraceBoundary(map, mask, x, y, count));
      ASSERT_TRUE(points);
      EXPECT_EQ(points[0][0], points[count - 1][0]);
      EXPECT_EQ(points[0][1], points[count - 1][1]);
      counts.push_back(count);
    }
  EXPECT_EQ(counts, (std::vector<int>{5, 3}));
  EXPECT_EQ(RowsOf(mask), (std::vector<std::string>(5, "......")));
}

TEST(ZmLowestGap, SmallestHeightAboveTheMapBelow) {
  // Under: flat at 1 over (0, 0) .. (6, 6), 7 x 7 nodes, reaching past over on every side.
  ZmVectoriel under;
  under.Init(7, 7, 6.0, 6.0, 0.0, 0.0, 0.0);
  std::fill(under.GetCells(), under.GetCells() + 49, 1.0f);
  under.GetCells()[2 + 2 * 7] = 3.0f;  // a bump at (2, 2)

  // Over: 3 x 3 nodes at a pitch of 2 over the same square; heights 5 everywhere but its last
  // column and row, which hold 0 (below under) and must be left out.
  ZmVectoriel over;
  over.Init(3, 3, 4.0, 4.0, 0.0, 0.0, 0.0);
  float* o = over.GetCells();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) o[c + r * 3] = (c == 2 || r == 2) ? 0.0f : 5.0f;
  o[1 + 1 * 3] = 4.5f;  // over the bump: a gap of 1.5

  float gap = 0;
  GxVector3 point;
  ASSERT_TRUE(ZmLowestGap(under, over, &point, gap));
  EXPECT_FLOAT_EQ(gap, 1.5f);
  EXPECT_DOUBLE_EQ(point[0], 2.0);
  EXPECT_DOUBLE_EQ(point[1], 2.0);
  EXPECT_DOUBLE_EQ(point[2], 3.0);

  // Without the point, and with under empty where over is defined.
  o[1 + 1 * 3] = E;
  std::fill(under.GetCells(), under.GetCells() + 49, E);
  under.GetCells()[6 + 6 * 7] = 1.0f;
  EXPECT_FALSE(ZmLowestGap(under, over, nullptr, gap));
  EXPECT_EQ(gap, E);

  ZmVectoriel none;
  EXPECT_FALSE(ZmLowestGap(none, over, &point, gap));
  EXPECT_EQ(point[0], E);
}

TEST(ZmShiftHeights, LowersDefinedHeightsOnly) {
  ZmVectoriel map;
  map.Init(3, 1, 2.0, 0.0, 0.0, 0.0, 0.0);
  float* cells = map.GetCells();
  cells[0] = 2.0f;
  cells[2] = 1.0f;
  ZmShiftHeights(&map, 0.5f);
  EXPECT_EQ(cells[0], 1.5f);
  EXPECT_EQ(cells[1], E);
  EXPECT_EQ(cells[2], 0.5f);
  ZmShiftHeights(nullptr, 0.5f);
  ZmVectoriel empty;
  ZmShiftHeights(&empty, 0.5f);
}

}  // namespace
