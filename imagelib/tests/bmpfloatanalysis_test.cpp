// Height analysis: the descent, the row minima and the basin fill of float images, and the
// volume, normals and surface area of height maps, on worked values and on the awkward inputs
// (empty and NaN heights, one-pixel images, points beyond the grid).
#include "imagelib/bmpfloatanalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gx/gx.h"
#include "imagelib/bmpfloat.h"
#include "relief/grid/zmgrid.h"
#include "relief/grid/zmvectoriel.h"

namespace {
constexpr float E = kBmpEmptyHeight;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Rows from y = 0 up.
BmpFloat Heights(const std::vector<std::vector<float>>& rows) {
  BmpFloat image(int(rows[0].size()), int(rows.size()), 0.01, 0.01);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) image.SetValue(int(x), int(y), rows[y][x]);
  return image;
}

std::vector<std::vector<float>> Rows(const BmpFloat& image) {
  std::vector<std::vector<float>> out(image.GetHeight(), std::vector<float>(image.GetWidth()));
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) out[y][x] = image.GetValue(x, y);
  return out;
}

// A map of nx x ny nodes over sizeX x sizeY, height f(col, row).
template <typename F>
void Fill(ZmVectoriel& map, int nx, int ny, double sizeX, double sizeY, F f) {
  map.Init(nx, ny, sizeX, sizeY, 0.5, -2.0, 0.0);
  float* cells = map.GetCells();
  for (int row = 0; row < ny; ++row)
    for (int col = 0; col < nx; ++col) cells[row * nx + col] = f(col, row);
}

void ExpectVector(const GxVector3& v, double x, double y, double z) {
  EXPECT_NEAR(v[0], x, 1e-12);
  EXPECT_NEAR(v[1], y, 1e-12);
  EXPECT_NEAR(v[2], z, 1e-12);
}
}  // namespace

TEST(HeightMapMeasures, FlatMapVolumeNormalAndArea) {
  ZmVectoriel map;
  Fill(map, 10, 10, 10.0, 10.0, [](int, int) { return 5.0f; });
  EXPECT_DOUBLE_EQ(ZmVolume(map), 500.0);
  ZmGrid grid;
  grid.Alloc(10, 10);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) grid.SetZ(c, r, 5.0f);
  EXPECT_DOUBLE_EQ(ZmGridVolume(grid, 10.0, 10.0), 500.0);
  for (int node : {0, 4, 9}) {
    GxVector3 n;
    if (node == 0 || node == 9) {
      EXPECT_FALSE(ZmNodeNormal(map, node, node, n));  // a corner has two neighbours
      continue;
    }
    ASSERT_TRUE(ZmNodeNormal(map, node, node, n));
    ExpectVector(n, 0, 0, 1);
  }
  EXPECT_NEAR(ZmSurfaceArea(map), 100.0, 1e-9);
}

TEST(HeightMapMeasures, EmptyAndNaNHeightsAreLeftOut) {
  ZmVectoriel map;
  Fill(map, 4, 3, 4.0, 3.0, [](int col, int row) {
    return col == 1 && row == 1 ? E : col == 2 && row == 0 ? kNaN : 2.0f;
  });
  EXPECT_DOUBLE_EQ(ZmVolume(map), 10 * 2.0);
  GxVector3 n;
  EXPECT_FALSE(ZmNodeNormal(map, 1, 1, n));  // the node itself is empty
  // Node (2, 1): east and north count, west is empty and south NaN.
  EXPECT_FALSE(ZmNodeNormal(map, 2, 1, n));
  // Node (2, 2) on the top row: east, west and south count.
  ASSERT_TRUE(ZmNodeNormal(map, 2, 2, n));
  ExpectVector(n, 0, 0, 1);
  ZmGrid grid;
  grid.Alloc(3, 1);
  grid.SetZ(0, 0, 1.0f);
  grid.SetZ(1, 0, kNaN);
  EXPECT_DOUBLE_EQ(ZmGridVolume(grid, 3.0, 1.0), 1.0);
  EXPECT_EQ(ZmGridVolume(ZmGrid(), 3.0, 1.0), 0.0);
  ZmVectoriel none;
  EXPECT_EQ(ZmVolume(none), 0.0);
  EXPECT_EQ(ZmSurfaceArea(none), 0.0);
  EXPECT_FALSE(ZmNodeNormal(none, 0, 0, n));
  EXPECT_FALSE(ZmNormalAt(none, 0.5, 0.5, n));
}

TEST(HeightMapMeasures, NodeNormalsOfASlopeAndOfEdgeNodes) {
  // z = 2 x on nodes one unit apart: the normal is (-2, 0, 1) / sqrt 5 wherever three or four
  // neighbours count, on the border too.
  ZmVectoriel map;
  Fill(map, 5, 4, 4.0, 3.0, [](int col, int) { return 2.0f * col; });
  const double s = std::sqrt(5.0);
  for (auto [col, row] : {std::pair{2, 1}, {0, 1}, {4, 2}, {2, 0}, {2, 3}}) {
    GxVector3 n;
    ASSERT_TRUE(ZmNodeNormal(map, col, row, n)) << col << "," << row;
    ExpectVector(n, -2 / s, 0, 1 / s);
  }
  GxVector3 n;
  EXPECT_FALSE(ZmNodeNormal(map, 0, 0, n));
  EXPECT_FALSE(ZmNodeNormal(map, 5, 1, n));
  EXPECT_FALSE(ZmNodeNormal(map, -1, 1, n));
}

TEST(HeightMapMeasures, NormalAtBlendsTheCellsNodesAndExtrapolatesBeyondTheLastCell) {
  // z = x^2 / 2 along x: the node normals differ from column to column.
  ZmVectoriel map;
  Fill(map, 5, 4, 4.0, 3.0, [](int col, int) { return 0.5f * col * col; });
  GxVector3 n1, n2, n3, at;
  ASSERT_TRUE(ZmNodeNormal(map, 1, 1, n1));
  ASSERT_TRUE(ZmNodeNormal(map, 2, 1, n2));
  ASSERT_TRUE(ZmNodeNormal(map, 3, 1, n3));
  // u = 0.375 is x = 1.5, halfway between columns 1 and 2; v = 0.5 halfway between rows 1 and 2,
  // whose normals are the same.
  ASSERT_TRUE(ZmNormalAt(map, 0.375, 0.5, at));
  const GxVector3 half = n1 * 0.5 + n2 * 0.5;
  ExpectVector(at, half[0], half[1], half[2]);
  EXPECT_LT(at.Length(), 1.0);  // a blend of unit vectors, not normalised again
  // Beyond the last cell the last is used: u = 1.25 (x = 5) lies at fx = 2 of cell 3.
  GxVector3 n4, beyond;
  ASSERT_TRUE(ZmNodeNormal(map, 4, 1, n4));
  ASSERT_TRUE(ZmNormalAt(map, 1.25, 0.5, beyond));
  const GxVector3 extrapolated = n3 * -1.0 + n4 * 2.0;
  ExpectVector(beyond, extrapolated[0], extrapolated[1], extrapolated[2]);
  EXPECT_FALSE(ZmNormalAt(map, std::nan(""), 0.5, at));
  EXPECT_FALSE(ZmNormalAt(map, 0.5, std::numeric_limits<double>::infinity(), at));
  EXPECT_FALSE(ZmNormalAt(map, -1.0, 0.5, at));  // column -4 is outside the grid
}

TEST(HeightMapMeasures, SurfaceAreaOfASlopeAndOfCellsWithEmptyCorners) {
  ZmVectoriel slope;
  Fill(slope, 4, 3, 3.0, 2.0, [](int col, int) { return float(col); });
  EXPECT_NEAR(ZmSurfaceArea(slope), 3.0 * std::sqrt(2.0) * 2.0, 1e-9);
  // One cell of 2 x 2 nodes, 1 x 1: an empty corner off the diagonal takes one triangle away, a
  // corner on the diagonal (col + 1, row) or (col, row + 1) both.
  struct Case {
    int emptyCol, emptyRow;
    float hole;
    double area;
  } cases[] = {{0, 0, E, 0.5}, {1, 1, E, 0.5}, {1, 0, E, 0.0}, {0, 1, E, 0.0}, {0, 0, kNaN, 0.5}, {1, 0, kNaN, 0.0}};
  for (const Case& c : cases) {
    ZmVectoriel cell;
    Fill(cell, 2, 2, 1.0, 1.0, [&](int col, int row) { return col == c.emptyCol && row == c.emptyRow ? c.hole : 3.0f; });
    EXPECT_NEAR(ZmSurfaceArea(cell), c.area, 1e-12) << c.emptyCol << "," << c.emptyRow;
  }
}

TEST(FloatHeightSearch, DescentFollowsNonRisingStepsToTheLowestCellItReaches) {
  // Row 0: the lower cell at x = 0 lies behind a rise and is not reached from x = 3.
  BmpFloat row = Heights({{0, 5, 3, 4, 6}});
  BmpIntPoint best{3, 0};
  float height = row.GetValue(3, 0);
  row.DescendFrom(3, 0, best, height);
  EXPECT_EQ(best, (BmpIntPoint{2, 0}));
  EXPECT_EQ(height, 3.0f);

  BmpFloat bowl(7, 7, 0.01, 0.01);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) bowl.SetValue(x, y, float((x - 4) * (x - 4) + (y - 2) * (y - 2)));
  best = {0, 6};
  height = bowl.GetValue(0, 6);
  bowl.DescendFrom(0, 6, best, height);
  EXPECT_EQ(best, (BmpIntPoint{4, 2}));
  EXPECT_EQ(height, 0.0f);
}

TEST(FloatHeightSearch, DescentSkipsEmptyAndNaNCellsAndSurvivesALongSlope) {
  BmpFloat holes = Heights({{1, kNaN, 9}, {E, 8, 9}, {9, 9, 9}});
  BmpIntPoint best{2, 2};
  float height = 9;
  holes.DescendFrom(2, 2, best, height);
  EXPECT_EQ(best, (BmpIntPoint{0, 0}));  // through (1, 1), around the NaN and the empty cell
  EXPECT_EQ(height, 1.0f);
  best = {0, 1};
  height = E;
  holes.DescendFrom(0, 1, best, height);  // from an empty cell: nothing
  EXPECT_EQ(best, (BmpIntPoint{0, 1}));
  EXPECT_EQ(height, E);

  // A descent as long as the widest image, one step a cell.
  BmpFloat slope(65535, 1, 1.0, 0.01);
  for (int x = 0; x < 65535; ++x) slope.SetValue(x, 0, float(x));
  best = {65534, 0};
  height = 65534;
  slope.DescendFrom(65534, 0, best, height);
  EXPECT_EQ(best, (BmpIntPoint{0, 0}));

  BmpFloat one = Heights({{4}});
  best = {0, 0};
  height = 4;
  one.DescendFrom(0, 0, best, height);
  one.DescendFrom(3, 9, best, height);
  EXPECT_EQ(best, (BmpIntPoint{0, 0}));
  EXPECT_EQ(height, 4.0f);
}

TEST(FloatHeightSearch, RowMinima) {
  struct Case {
    std::vector<float> row;
    int x1, x2;
    std::vector<int> xs;
  } cases[] = {
      {{5, 3, 4, 4, 2, 6}, 0, 5, {0, 1, 3, 4}},    // the first cell, valleys and a flat run
      {{1, 2, 3, 4}, 1, 3, {1}},                   // none found, rising: its first cell
      {{4, 3, 2, 1}, 1, 2, {}},                    // none found, falling: nothing
      {{5, 3, 4, 4, 2, 6}, -4, 40, {0, 1, 3, 4}},  // the range is kept to the row
      {{5, E, 4, 4, kNaN, 6}, 1, 5, {3}},          // empty and NaN cells are no candidates
      {{7}, 0, 0, {0}},
  };
  for (const Case& c : cases) {
    const BmpFloat image = Heights({c.row});
    BmpPolyline found;
    image.FindRowMinima(c.x1, c.x2, 0, found);
    std::vector<int> xs;
    for (const BmpIntPoint& p : found) {
      EXPECT_EQ(p.y, 0);
      xs.push_back(p.x);
    }
    EXPECT_EQ(xs, c.xs) << c.x1 << ".." << c.x2;
  }
  BmpPolyline none;
  Heights({{1, 2}}).FindRowMinima(0, 1, 1, none);
  Heights({{1, 2}}).FindRowMinima(0, 1, -1, none);
  EXPECT_TRUE(none.empty());
}

TEST(FloatHeightSearch, BasinFillTakesTheFirstUsableNeighbourOfEachCell) {
  // The cell of height 0 has (x, y + 1) of height 4 first in the neighbour order and 3 around.
  BmpFloat image = Heights({{3, 3, 3}, {3, 0, 3}, {3, 4, 3}});
  image.FillBasin(1, 1);
  EXPECT_EQ(Rows(image), (std::vector<std::vector<float>>{{3, 3, 3}, {3, 4, 3}, {3, 4, 3}}));
}

TEST(FloatHeightSearch, BasinFillRisesToItsPassAndLeavesTheNextBasin) {
  // Walls of 9; basin A of 1 at x = 1..3, a ridge of 5 at x = 4, basin B of 0 at x = 5..7.
  std::vector<std::vector<float>> rows(5, std::vector<float>(9, 9));
  for (int y = 1; y <= 3; ++y) {
    for (int x = 1; x <= 3; ++x) rows[y][x] = 1;
    rows[y][4] = 5;
    for (int x = 5; x <= 7; ++x) rows[y][x] = 0;
  }
  BmpFloat image = Heights(rows);
  Bmp1 mask;
  image.GrowBasin(2, 2, mask, nullptr);
  int marked = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) marked += mask.GetPixel(x, y);
  EXPECT_EQ(marked, 9);
  EXPECT_EQ(mask.GetPixel(3, 2), 1);
  EXPECT_EQ(mask.GetPixel(4, 2), 0);
  image.FillBasin(2, 2);
  std::vector<std::vector<float>> expected = rows;
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) expected[y][x] = 5;
  EXPECT_EQ(Rows(image), expected);
  // Started on the ridge, the descent leads into basin B first, whose pass is the same ridge.
  BmpFloat fromRidge = Heights(rows);
  fromRidge.FillBasin(4, 2);
  EXPECT_EQ(fromRidge.GetValue(6, 2), 5.0f);
  EXPECT_EQ(fromRidge.GetValue(2, 2), 1.0f);
}

TEST(FloatHeightSearch, BasinFillChangesNothingWithoutABasin) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> rows;
    int x, y;
  } cases[] = {
      {"flat", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, 1, 1},
      {"one pixel", {{6}}, 0, 0},
      {"slope to the edge", {{0, 1, 2, 3}, {0, 1, 2, 3}}, 3, 1},
      {"start outside", {{3, 3, 3}, {3, 0, 3}, {3, 4, 3}}, 5, 1},
      {"empty start", {{3, 3, 3}, {3, E, 3}, {3, 3, 3}}, 1, 1},
      {"NaN start", {{3, 3, 3}, {3, kNaN, 3}, {3, 3, 3}}, 1, 1},
      {"surrounded by empty cells", {{E, E, E}, {E, 0, E}, {E, E, E}}, 1, 1},
  };
  for (const Case& c : cases) {
    BmpFloat image = Heights(c.rows);
    image.FillBasin(c.x, c.y);
    const auto after = Rows(image);
    for (size_t y = 0; y < after.size(); ++y)
      for (size_t x = 0; x < after[y].size(); ++x) {
        const float was = c.rows[y][x];
        if (std::isnan(was))
          EXPECT_TRUE(std::isnan(after[y][x])) << c.name;
        else
          EXPECT_EQ(after[y][x], was) << c.name << " " << x << "," << y;
      }
  }
}

TEST(FloatHeightSearch, BasinNextToANaNCellSpillsThereAndKeepsIt) {
  // A NaN hole in the rim lets the water out at the level of the cell beside it.
  BmpFloat image = Heights({{9, 9, 9, 9, 9}, {9, 1, 1, 4, 9}, {9, 1, 1, 4, kNaN}, {9, 1, 1, 4, 9}, {9, 9, 9, 9, 9}});
  image.FillBasin(1, 2);
  EXPECT_TRUE(std::isnan(image.GetValue(4, 2)));
  EXPECT_EQ(image.GetValue(1, 2), 4.0f);
  EXPECT_EQ(image.GetValue(3, 2), 4.0f);
  EXPECT_EQ(image.GetValue(0, 0), 9.0f);
}
