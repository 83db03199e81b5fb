// The transfer curve of the look-up-table editors: point constraints and the two tables.
#include "relief/dialogs/lutcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "relief/compute/zmgeometry.h"
#include "relief/grid/zmvectoriel.h"

namespace {

TEST(LutCurve, ConstraintsKeepTheXInOrderAndInsideTheRanges) {
  const struct {
    int dragged;
    bool linear;
    GxVector2 moved;
    double x, y;
  } cases[] = {
      {1, false, {5.0, 0.5}, 3.0, 0.5},   // P1 right of P2 stops at P2
      {0, false, {2.5, 0.2}, 2.0, 0.2},   // P0 beyond P1 stops at P1
      {2, false, {1.0, 9.0}, 2.0, 1.0},   // P2 left of P1 stops at it; y to the top
      {0, true, {2.5, -1.0}, 2.5, 0.0},   // linear: P0 only meets P2; y to the bottom
      {2, true, {-4.0, 0.5}, 1.0, 0.5},   // below the input range, then not left of P0
      {0, false, {-3.0, 0.5}, 0.0, 0.5},  // into the input range
  };
  for (const auto& k : cases) {
    GxVector2 pts[3] = {{1.0, 0.0}, {2.0, 1.0}, {3.0, 1.0}};
    pts[k.dragged] = k.moved;
    LutConstrainPoint(pts, k.dragged, k.linear, 0.0, 4.0, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(pts[k.dragged][0], k.x) << k.dragged << " " << k.linear;
    EXPECT_DOUBLE_EQ(pts[k.dragged][1], k.y) << k.dragged << " " << k.linear;
    if (k.linear) {
      EXPECT_GE(pts[1][0], pts[0][0]);
      EXPECT_LE(pts[1][0], pts[2][0]);
    }
  }
}

TEST(LutCurve, TheLinearDepthTableMapsTheInputRangeOntoBottomToTop) {
  const GxVector2 pts[3] = {{0.002, 0.001}, {0.002, 0.004}, {0.006, 0.004}};
  std::unique_ptr<double[]> table(LutDepthTable(pts, true, 0.002, 0.006, 0.001, 0.004));
  EXPECT_DOUBLE_EQ(table[0], 0.001);
  EXPECT_DOUBLE_EQ(table[kLutDepthSteps], 0.004);
  EXPECT_NEAR(table[kLutDepthSteps / 2], 0.0025, 1e-7);
  // Through the relief's table: heights 2 .. 6 mm become 1 .. 4 mm.
  const float cells[] = {0.002f, 0.003f, 0.004f, 0.006f};
  ZmVectoriel map;
  map.Init(2, 2, 1.0, 1.0, 0.0, 0.0, 0.0, cells);
  ZmApplyLookUpTable(&map, kLutDepthSteps, table.get());
  const double expect[] = {0.001, 0.00175, 0.0025, 0.004};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(map.GetCells()[i], expect[i], 1e-7) << i;
}

TEST(LutCurve, TheCurvedDepthTableWritesItsLastEntries) {
  // The default control point at the upper left corner: steep first, flat towards P2.
  const GxVector2 pts[3] = {{0.0, 0.0}, {0.0, 0.005}, {1.0, 0.005}};
  std::unique_ptr<double[]> table(LutDepthTable(pts, false, 0.0, 1.0, 0.0, 0.005));
  EXPECT_DOUBLE_EQ(table[kLutDepthSteps], 0.005);
  EXPECT_NEAR(table[kLutDepthSteps - 1], 0.005, 1e-8);
  EXPECT_NEAR(table[0], 0.0, 1e-12);
  // Above the straight line everywhere inside.
  for (int j = 1000; j < kLutDepthSteps; j += 7919) {
    EXPECT_GT(table[j], 0.005 * j / kLutDepthSteps) << j;
    EXPECT_LE(table[j], 0.005 + 1e-12) << j;
  }
  for (int j = 0; j <= kLutDepthSteps; ++j) ASSERT_TRUE(std::isfinite(table[j])) << j;
}

TEST(LutCurve, GreyTablesReachBothEndsAndSurviveASingleGreyLevel) {
  // Curve: black takes P0.y when P0 lies at level 0, white the last sample, close to P2.y.
  const GxVector2 curve[3] = {{0.0, 0.001}, {0.0, 0.005}, {255.0, 0.005}};
  std::unique_ptr<float[]> t(LutGreyTable(curve, false, 0.001, 0.005));
  EXPECT_FLOAT_EQ(t[0], 0.001f);
  EXPECT_NEAR(t[255], 0.005, 1e-6);
  // Linear from level 50 to 150.
  const GxVector2 line[3] = {{50.0, 0.0}, {100.0, 0.0}, {150.0, 0.002}};
  std::unique_ptr<float[]> l(LutGreyTable(line, true, 0.0, 0.002));
  EXPECT_FLOAT_EQ(l[10], 0.0f);
  EXPECT_NEAR(l[100], 0.001, 1e-9);
  EXPECT_FLOAT_EQ(l[150], 0.002f);
  EXPECT_FLOAT_EQ(l[255], 0.002f);
  // One grey level for both ends: no division by zero, bottom below it and top from it.
  const GxVector2 single[3] = {{80.0, 0.0}, {80.0, 0.0}, {80.0, 0.002}};
  for (bool linear : {true, false}) {
    std::unique_ptr<float[]> s(LutGreyTable(single, linear, 0.0, 0.002));
    for (int d = 0; d < 256; ++d) ASSERT_TRUE(std::isfinite(s[d])) << d;
    EXPECT_FLOAT_EQ(s[79], 0.0f);
    if (linear) {
      EXPECT_FLOAT_EQ(s[80], 0.002f);
    }
  }
}

}  // namespace
