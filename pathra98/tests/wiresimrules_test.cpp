// The wire simulation window's control rules: accuracy and depth sliders against their fields,
// the preset views, the boxes of the files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kxvfile.h"
#include "records_support.h"
#include "simulation/wiresimrules.h"
#include "teststandins.h"

// Positions 0 to 4 stand for the steps 0.1, 0.01, 0.001, 0.0001 and 0.00001, and converting a step
// back must give its own position in spite of rounding.
TEST(WireSimRules, AccuracySliderAndStep) {
  for (int position = 0; position <= 4; ++position) {
    EXPECT_DOUBLE_EQ(WireSimStepOf(position), 0.1 / std::pow(10.0, position));
    EXPECT_EQ(WireSimPositionOfStep(WireSimStepOf(position)), position) << position;
  }
  // A step between two stops is kept as typed, while the slider takes the coarser stop: 0.0002
  // lies between 0.001 (position 2) and 0.0001 (position 3) and gives 2. Too large a value ends at
  // 0.1; tiny, negative and NaN ones end at 0.00001.
  struct Case {
    double typed, step;
    int position;
  } const cases[] = {{0.005, 0.005, 1}, {1, 0.1, 0}, {0.1, 0.1, 0}, {0.0000001, 0.00001, 4},
                     {0.0002, 0.0002, 2}, {-3, 0.00001, 4}, {NAN, 0.00001, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_DOUBLE_EQ(WireSimClampStep(c.typed), c.step);
    // The unclamped value goes in, so the position must come out right without a clamp beforehand.
    EXPECT_EQ(WireSimPositionOfStep(c.typed), c.position);
  }
}

TEST(WireSimRules, DepthSliderAndDepth) {
  const double zmin = -3, zmax = 1;
  EXPECT_DOUBLE_EQ(WireSimDepthOf(0, zmin, zmax), zmax);
  EXPECT_DOUBLE_EQ(WireSimDepthOf(100, zmin, zmax), zmin);
  EXPECT_DOUBLE_EQ(WireSimDepthOf(50, zmin, zmax), (zmin + zmax) / 2);
  // The way back has to round: position 73 is depth 1 - 4 * 0.73 = -1.92, and an inexact quotient
  // cut down could land on 72.
  for (int position : {0, 20, 50, 73, 100}) EXPECT_EQ(WireSimPositionOfDepth(WireSimDepthOf(position, zmin, zmax), zmin, zmax), position);
  // Depths beyond the range put the slider at its ends; one height only keeps it at the top.
  EXPECT_EQ(WireSimPositionOfDepth(5, zmin, zmax), 0);
  EXPECT_EQ(WireSimPositionOfDepth(-10, zmin, zmax), 100);
  EXPECT_EQ(WireSimPositionOfDepth(NAN, zmin, zmax), 0);
  EXPECT_EQ(WireSimPositionOfDepth(-1, -1, -1), 0);
}

TEST(WireSimRules, PresetViews) {
  const double want[5][3] = {{0, 0, 0}, {90, 0, 90}, {90, 0, 0}, {80, 0, 20}, {45, 0, 45}};
  for (int view = 0; view < 5; ++view) {
    // The 7s show up an angle that the call leaves unwritten, which zeros would hide.
    double a[3] = {7, 7, 7};
    ASSERT_TRUE(WireSimPresetView(view, a));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], want[view][k]);
  }
  double freeView[3] = {7, 8, 9};
  EXPECT_FALSE(WireSimPresetView(5, freeView));
  EXPECT_EQ(freeView[2], 9);
}

// The files' box, and the zoom box a twentieth wider on each side; unreadable files add nothing.
TEST(WireSimRules, BoxesOfTheFiles) {
  PathraRoot root;
  KxvFileDesc a, b;
  a.records = {::Rec(KXV_START, {0, 0, -1}), ::Rec(KXV_LINE, {20, 10, -1})};
  b.records = {::Rec(KXV_START, {10, -10, 1}), ::Rec(KXV_LINE, {40, 0, -3})};
  const std::string pa = root.path() + "/a.000", pb = root.path() + "/b.000";
  ASSERT_TRUE(WriteToolpathFile(pa, a));
  ASSERT_TRUE(WriteToolpathFile(pb, b));
  CStringArray files;
  files.Add(CString(pa.c_str()));
  // The missing file stands between the readable ones, so stopping at it would lose the second box
  // and leave 20 as the largest x.
  files.Add(CString((root.path() + "/missing.000").c_str()));
  files.Add(CString(pb.c_str()));
  double min[3], max[3], zmin[3], zmax[3];
  ASSERT_TRUE(WireSimBoxes(files, min, max, zmin, zmax));
  const double wantMin[3] = {0, -10, -3}, wantMax[3] = {40, 10, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(min[k], wantMin[k]);
    EXPECT_EQ(max[k], wantMax[k]);
    // The x range 0 to 40 gains 40 / 20 = 2 on each side, giving -2 to 42; z gains 0.2.
    EXPECT_DOUBLE_EQ(zmin[k], wantMin[k] - (wantMax[k] - wantMin[k]) / 20);
    EXPECT_DOUBLE_EQ(zmax[k], wantMax[k] + (wantMax[k] - wantMin[k]) / 20);
  }
  CStringArray none;
  none.Add(CString((root.path() + "/missing.000").c_str()));
  EXPECT_FALSE(WireSimBoxes(none, min, max, zmin, zmax));
  // With nothing read the box is inverted, min above max, so the result has to be looked at before
  // the box is used.
  EXPECT_EQ(min[0], 1e31);
  EXPECT_EQ(max[0], -1e31);
}
