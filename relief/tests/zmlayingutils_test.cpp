/*
 * Checks the free functions on positioned height maps: reading heights and points, averaging,
 * footprint overlap, extremes, splitting, cropping, and the cosine between vectors. Most inputs
 * come from UtilMap, whose heights spell out column and row, so a value read from a result tells
 * which source node it came from: 23 is column 3, row 2. Outputs are often reused from one call to
 * the next, so the order of the calls inside a test matters.
 */
#include "relief/grid/zmlayingutils.h"

#include <gtest/gtest.h>

#include <cstring>

#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float kUtilE = ZmGrid::kEmpty;
// 1e30 rounded to float and widened back to double. Points are compared exactly as doubles, so a
// plain 1e30 would not match.
constexpr double kUtilEWide = 1.0000000150474662e30;

// nx x ny nodes one unit apart from (x0, y0), heights c + 10 r.
ZmVectoriel UtilMap(int nx, int ny, double x0 = 0.0, double y0 = 0.0) {
  ZmVectoriel m;
  m.Init(nx, ny, nx - 1.0, ny - 1.0, x0, y0, 0.0);
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) m.m_grid.SetZ(c, r, float(c + 10 * r));
  return m;
}

void ExpectPoint(const GxVector3& p, double x, double y, double z) {
  EXPECT_EQ(p[0], x);
  EXPECT_EQ(p[1], y);
  EXPECT_EQ(p[2], z);
}

TEST(ZmInterpolateZ, CellsAfterTheNodeAndTheirCorners) {
  const ZmVectoriel m = UtilMap(4, 3, 1.0, 2.0);
  float z = -1;
  ASSERT_TRUE(ZmInterpolateZ(&m, 2.0, 3.0, z));  // node (1, 1): u = v = 0
  EXPECT_EQ(z, 11.0f);
  // u = 0.5 and v = 0.25 in the cell with corners 0, 1, 10, 11: half a column adds 0.5, a quarter
  // of a row 2.5.
  ASSERT_TRUE(ZmInterpolateZ(&m, 1.5, 2.25, z));
  EXPECT_FLOAT_EQ(z, 0.5f + 2.5f);
  // The last node column and row have no cell after them.
  EXPECT_FALSE(ZmInterpolateZ(&m, 4.0, 2.0, z));
  EXPECT_EQ(z, kUtilE);
  EXPECT_FALSE(ZmInterpolateZ(&m, 1.0, 4.0, z));
  // A fraction of a pitch before the origin truncates to column 0 and fails on u.
  EXPECT_FALSE(ZmInterpolateZ(&m, 0.7, 2.5, z));
  EXPECT_TRUE(ZmInterpolateZ(&m, 1.0 - 1e-12, 2.5, z));

  // One empty corner fails even on a defined node.
  ZmVectoriel holed = UtilMap(4, 3);
  holed.m_grid.SetZ(2, 1, kUtilE);
  // The point sits on node (1, 0), where the empty corner (2, 1) would have weight 0.
  EXPECT_FALSE(ZmInterpolateZ(&holed, 1.0, 0.0, z));
  EXPECT_EQ(z, kUtilE);

  z = 5.0f;
  // Without a map the output is left alone, unlike the failures above, which set it to empty.
  EXPECT_FALSE(ZmInterpolateZ(nullptr, 0.0, 0.0, z));
  EXPECT_EQ(z, 5.0f);
}

TEST(ZmLayingUtils, PointsNodesEmptinessAndCentroid) {
  ZmVectoriel m = UtilMap(3, 2);
  m.m_grid.SetZ(2, 1, kUtilE);
  GxVector3 p;
  // Indices are truncated, 2.4 to 2 and 1.9 to 1, while the point keeps the x and y asked for.
  ASSERT_TRUE(ZmGetPointAt(m, 2.4, 1.9, p));  // node (2, 1), empty: its height is given as it is
  ExpectPoint(p, 2.4, 1.9, kUtilE);
  EXPECT_FALSE(ZmGetPointAt(m, -1.5, 0.5, p));
  ExpectPoint(p, kUtilEWide, kUtilEWide, kUtilEWide);
  ASSERT_TRUE(ZmGetNodePoint(m, 1, 1, p));
  ExpectPoint(p, 1.0, 1.0, 11.0);
  EXPECT_FALSE(ZmGetNodePoint(m, 3, 0, p));

  ASSERT_TRUE(ZmGetCentroid(m, p));  // (0,0,0) (1,0,1) (2,0,2) (0,1,10) (1,1,11)
  ExpectPoint(p, 4.0 / 5, 2.0 / 5, 24.0 / 5);

  EXPECT_FALSE(ZmIsEmpty(m));
  m.Clear();
  EXPECT_TRUE(ZmIsEmpty(m));
  // With no defined node the centroid comes back as (0, 0, 0), not as the empty marker, so the
  // return value has to be tested.
  EXPECT_FALSE(ZmGetCentroid(m, p));
  ExpectPoint(p, 0, 0, 0);
  ZmVectoriel none;
  none.Init(0, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(ZmIsEmpty(none));
}

TEST(ZmLayingUtils, FootprintsOverlapOrTouch) {
  const ZmVectoriel a = UtilMap(3, 3);  // [0, 2] x [0, 2]
  struct Case {
    double x0, y0;
    bool overlap;
  } const cases[] = {{1.0, 1.0, true}, {2.0, 0.0, true}, {2.0, 2.0, true}, {2.0 + 1e-12, 0.5, true},
                     {2.001, 0.0, false}, {-2.5, 0.0, false}, {0.0, -2.0, true}};
  // Both argument orders are tried. Touching edges count, with a tolerance: 1e-12 past the edge
  // still overlaps, 0.001 does not.
  for (const Case& k : cases) {
    const ZmVectoriel b = UtilMap(3, 3, k.x0, k.y0);
    EXPECT_EQ(ZmFootprintsOverlap(a, b), k.overlap) << k.x0 << "," << k.y0;
    EXPECT_EQ(ZmFootprintsOverlap(b, a), k.overlap) << k.x0 << "," << k.y0;
  }
}

TEST(ZmLayingUtils, HighestAndLowestOverAnotherMap) {
  ZmVectoriel a = UtilMap(5, 5);
  a.m_grid.SetZ(2, 2, 100.0f);
  const ZmVectoriel b = UtilMap(3, 3, 1.0, 1.0);  // nodes (1..3, 1..3), the last ones not sampled
  GxVector3 p;
  // The sampled nodes are (1, 1), (2, 1), (1, 2) and (2, 2), with heights 11, 12, 21 and 100 in a.
  ASSERT_TRUE(ZmGetHighestOver(a, b, p));
  ExpectPoint(p, 2.0, 2.0, 100.0);
  ASSERT_TRUE(ZmGetLowestOver(a, b, p));
  ExpectPoint(p, 1.0, 1.0, 11.0);

  // One column or one row: nothing sampled.
  const ZmVectoriel column = UtilMap(1, 4, 1.0, 0.0), row = UtilMap(4, 1);
  EXPECT_FALSE(ZmGetHighestOver(a, column, p));
  ExpectPoint(p, -kUtilEWide, -kUtilEWide, -kUtilEWide);
  EXPECT_FALSE(ZmGetLowestOver(a, row, p));
  ExpectPoint(p, kUtilEWide, kUtilEWide, kUtilEWide);
  // Beside a: no height to take.
  EXPECT_FALSE(ZmGetHighestOver(a, UtilMap(3, 3, 10.0, 0.0), p));
}

TEST(ZmLayingUtils, LowestAndHighestNodesNeedBothOutputs) {
  ZmVectoriel m = UtilMap(3, 3);
  m.m_grid.SetZ(1, 1, -4.0f);
  m.m_grid.SetZ(0, 1, 22.0f);  // ties the top (2, 2): the first found in column order wins
  GxVector3 low(7, 7, 7), high(7, 7, 7);
  ZmGetLowestAndHighest(m, &low, nullptr);
  ExpectPoint(low, 7, 7, 7);
  ZmGetLowestAndHighest(m, &low, &high);
  ExpectPoint(low, 1, 1, -4);
  ExpectPoint(high, 0, 1, 22);
  m.Clear();
  ZmGetLowestAndHighest(m, &low, &high);
  ExpectPoint(low, kUtilEWide, kUtilEWide, kUtilEWide);
  ExpectPoint(high, -kUtilEWide, -kUtilEWide, -kUtilEWide);
}

TEST(ZmSplit, ByRowsAndColumnsFromTheSplitPoint) {
  const ZmVectoriel m = UtilMap(5, 4);
  ZmVectoriel first, second;
  // Direction 0 cuts between rows: y = 2.4 truncates to 2, so rows 0 and 1 go to first, 2 and 3 to
  // second. Sizes are checked as nx * 10 + ny, 52 being 5 columns by 2 rows.
  ASSERT_TRUE(ZmSplit(m, GxVector2(1.3, 2.4), 0, first, second));
  int nx = 0, ny = 0;
  first.GetSize(nx, ny);
  EXPECT_EQ(nx * 10 + ny, 52);
  second.GetSize(nx, ny);
  EXPECT_EQ(nx * 10 + ny, 52);
  EXPECT_EQ(second.GetOriginY(), 2.4);  // the point's own y, not the first row it receives
  EXPECT_EQ(second.GetExtentY(), 1.0);
  EXPECT_EQ(first.m_grid.GetZ(4, 1), 14.0f);
  EXPECT_EQ(second.m_grid.GetZ(3, 0), 23.0f);
  EXPECT_EQ(second.m_grid.GetZ(4, 1), 34.0f);

  ASSERT_TRUE(ZmSplit(m, GxVector2(1.3, 2.4), 1, first, second));
  first.GetSize(nx, ny);
  EXPECT_EQ(nx * 10 + ny, 14);
  second.GetSize(nx, ny);
  EXPECT_EQ(nx * 10 + ny, 44);
  EXPECT_EQ(second.GetOriginX(), 1.3);
  EXPECT_EQ(second.m_grid.GetZ(0, 3), 31.0f);
  EXPECT_EQ(first.m_grid.GetZ(0, 3), 30.0f);

  // A part split off into the map itself.
  ZmVectoriel self = UtilMap(5, 4), rest;
  // The source is also the first output, so row 3 must have been read before the map shrinks.
  ASSERT_TRUE(ZmSplit(self, GxVector2(0.0, 3.0), 0, self, rest));
  self.GetSize(nx, ny);
  EXPECT_EQ(ny, 3);
  EXPECT_EQ(rest.m_grid.GetZ(2, 0), 32.0f);
}

TEST(ZmSplit, PointsGivingAnEmptyPartAreRefused) {
  const ZmVectoriel m = UtilMap(5, 4);
  struct Case {
    double x, y;
    int direction;
  } const cases[] = {{1, 0.5, 0}, {1, 4.5, 0}, {1, -2.0, 0}, {1, 9.0, 0}, {0.2, 1, 1},
                     {5.2, 1, 1}, {-3, 1, 1},  {2, 2, 2},    {2, 2, -1}};
  for (const Case& k : cases) {
    ZmVectoriel first = UtilMap(2, 2), second = UtilMap(2, 2);
    EXPECT_FALSE(ZmSplit(m, GxVector2(k.x, k.y), k.direction, first, second)) << k.x << "," << k.y;
    int nx = 0, ny = 0;
    first.GetSize(nx, ny);
    EXPECT_EQ(nx + ny, 4);
  }
}

TEST(ZmCrop, CornersInsideCutTheirSides) {
  ZmVectoriel m = UtilMap(6, 5);
  ZmVectoriel out;
  GxVector2 lo(0, 0), hi(5, 4);
  ASSERT_TRUE(ZmCrop(m, out, &lo, &hi));
  int nx = 0, ny = 0;
  out.GetSize(nx, ny);
  ASSERT_EQ(nx * 10 + ny, 65);
  EXPECT_EQ(0, std::memcmp(out.GetCells(), m.GetCells(), 30 * sizeof(float)));

  lo = GxVector2(2.5, 1.2);
  hi = GxVector2(9, 9);
  ASSERT_TRUE(ZmCrop(m, out, &lo, &hi));  // only the low side is cut
  out.GetSize(nx, ny);
  EXPECT_EQ(nx * 10 + ny, 44);
  EXPECT_EQ(out.GetOriginX(), 2.5);
  EXPECT_EQ(out.GetOriginY(), 1.2);
  EXPECT_EQ(out.m_grid.GetZ(0, 0), 12.0f);
  EXPECT_EQ(out.m_grid.GetZ(3, 3), 45.0f);

  lo = GxVector2(1.5, 0.5);
  hi = GxVector2(3.5, 3.7);
  // Columns 1 to 2 and rows 0 to 2 are kept: the high corner's truncated indices, 3 and 3, are the
  // first ones left out.
  ASSERT_TRUE(ZmCrop(m, out, &lo, &hi));
  out.GetSize(nx, ny);
  EXPECT_EQ(nx * 10 + ny, 23);
  EXPECT_EQ(out.m_grid.GetZ(1, 2), 22.0f);

  lo = GxVector2(1.2, 1.0);
  hi = GxVector2(1.8, 2.0);  // one node column: none is left
  // Still a success: 1.2 and 1.8 both truncate to column 1, so a caller needs to check the size
  // too.
  ASSERT_TRUE(ZmCrop(m, out, &lo, &hi));
  out.GetSize(nx, ny);
  EXPECT_EQ(nx, 0);

  EXPECT_FALSE(ZmCrop(m, out, nullptr, &hi));
  lo = GxVector2(2, 1);
  hi = GxVector2(2, 3);
  EXPECT_FALSE(ZmCrop(m, out, &lo, &hi));
}

TEST(ZmCosAngle, PerpendicularAndZeroVectorsGiveZero) {
  EXPECT_EQ(ZmCosAngle(GxVector3(1, 0, 0), GxVector3(0, 2, 0)), 0.0);
  EXPECT_EQ(ZmCosAngle(GxVector3(0, 0, 0), GxVector3(1, 1, 1)), 0.0);
  EXPECT_DOUBLE_EQ(ZmCosAngle(GxVector3(1, 0, 0), GxVector3(1, 1, 0)), 1 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(ZmCosAngle(GxVector3(0, 0, 3), GxVector3(0, 0, -0.5)), -1.0);
}

}  // namespace
