// The parts of a correction step: weight ramps from marks, moving control points, thinning.
#include "lissesmooth.h"
#include "lissetest.h"

#include <gtest/gtest.h>

using namespace lissetest;

namespace {

// A wavy open polyline: its control points lie off the spline, so moving them changes it.
LisseSpline Wavy(int n) {
  std::vector<LisseInputPoint> p;
  for (int i = 0; i < n; ++i) p.push_back({2.0 * i, (i % 2) ? 1.0 : -1.0, 1.0});
  return Spline(p);
}

}  // namespace

TEST(LisseCorrect, MarkRampsRiseToTheMiddleAndFallToTheEnd) {
  const LisseSpline s = Wavy(12);
  std::vector<double> w;
  LisseWeightsFromMarks(s, {{2, 4, 8, 1.0}}, w);
  const double expected[] = {0, 0, 0.25, 0.5, 1.0, 0.75, 0.5, 0.25, 0.125, 0, 0, 0};
  ASSERT_EQ(w.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(w[i], expected[i]) << i;
  // No mark: every weight 0.
  LisseWeightsFromMarks(s, {}, w);
  for (double x : w) EXPECT_EQ(x, 0.0);
  // A mark whose middle is one of its ends marks the middle for removal.
  LisseWeightsFromMarks(s, {{3, 3, 6, 1.0}}, w);
  EXPECT_EQ(w[3], kLisseRemoveWeight);
  EXPECT_DOUBLE_EQ(w[4], 2.0 / 3.0);
}

TEST(LisseCorrect, OverlappingMarksMergeIntoOneRamp) {
  const LisseSpline s = Wavy(14);
  std::vector<double> w;
  // [1, 3, 5] and [4, 7, 10] overlap: one mark [1, 5, 10].
  LisseWeightsFromMarks(s, {{1, 3, 5, 1.0}, {4, 7, 10, 1.0}}, w);
  std::vector<double> one;
  LisseWeightsFromMarks(s, {{1, 5, 10, 1.0}}, one);
  EXPECT_EQ(w, one);
  EXPECT_DOUBLE_EQ(w[5], 1.0);
  EXPECT_DOUBLE_EQ(w[3], 0.5);
}

TEST(LisseCorrect, ClosedSplineMarksWrapAcrossTheSeam) {
  const LisseSpline s = Spline(Circle(12, 10));  // 13 control points
  ASSERT_TRUE(s.closed);
  std::vector<double> w;
  LisseWeightsFromMarks(s, {{11, 0, 2, 1.0}}, w);  // middle 0 is 13 after 11
  EXPECT_DOUBLE_EQ(w[0], 1.0);
  EXPECT_DOUBLE_EQ(w[12], 0.5);
  EXPECT_DOUBLE_EQ(w[1], 0.5);
}

TEST(LisseCorrect, OpenSplineKeepsItsEndControlPointsInPlace) {
  LisseSpline s = Wavy(10);
  const LisseSpline before = s;
  std::vector<double> w(10, 1.0);
  ASSERT_TRUE(LisseMoveControls(s, w));
  for (int i : {0, 1, 9}) {
    EXPECT_EQ(s.controls[i].x, before.controls[i].x) << i;
    EXPECT_EQ(s.controls[i].y, before.controls[i].y) << i;
  }
  for (int i = 2; i <= 8; ++i) EXPECT_LT(std::fabs(s.controls[i].y), std::fabs(before.controls[i].y)) << i;
  EXPECT_TRUE(s.changed);
  // ... though control point 1 can still go in the thinning: it crowds point 2.
  LisseSettings settings;
  settings.thinningSet = true;
  settings.thinning = 1e9;
  std::vector<double> thin(10, 0.0);
  thin[2] = 0.5;
  const LissePoint second = s.controls[2];
  LisseThin(s, thin, settings);
  EXPECT_EQ(s.ControlCount(), 9);
  EXPECT_EQ(s.controls[1].x, second.x);
}

TEST(LisseCorrect, ElevenFullWeightMovesRemoveAPoint) {
  LisseSpline s = Wavy(10);
  LisseSettings settings;
  for (int step = 1; step <= 11; ++step) {
    std::vector<double> w(10, 0.0);
    w[5] = 1.0;
    ASSERT_TRUE(LisseMoveControls(s, w));
    EXPECT_EQ(s.correctionCount[5], step);
    LisseThin(s, w, settings);
    EXPECT_EQ(s.ControlCount(), step < 11 ? 10 : 9) << step;
  }
  // A move with less than full weight starts the count again.
  LisseSpline t = Wavy(10);
  std::vector<double> w(10, 0.0);
  w[5] = 1.0;
  ASSERT_TRUE(LisseMoveControls(t, w));
  w[5] = 0.5;
  ASSERT_TRUE(LisseMoveControls(t, w));
  EXPECT_EQ(t.correctionCount[5], 0);
}
