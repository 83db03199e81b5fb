// Features of a smoothing spline and the nodes chosen from them.
#include "lissefeatures.h"
#include "lissetest.h"

#include <gtest/gtest.h>

using namespace lissetest;

namespace {

std::vector<LisseFeature> Features(const LisseSpline& s, double epsilon = 1e-308, int window = 2147483647) {
  LisseCurvature k;
  EXPECT_TRUE(LisseCurvatureTable(s, LisseSampleCount(s), k));
  std::vector<LisseFeature> f;
  EXPECT_TRUE(LisseFindFeatures(s, k, epsilon, window, f));
  return f;
}

int CountOf(const std::vector<LisseFeature>& f, LisseFeatureClass c) {
  return static_cast<int>(std::count_if(f.begin(), f.end(), [&](const LisseFeature& x) { return x.cls == c; }));
}

}  // namespace

TEST(LisseFeatures, ConstantCurvatureOnAClosedSplineGivesExtremesOnlyAndTheDefaultNodes) {
  const LisseSpline s = Spline(Circle(16, 10));
  ASSERT_TRUE(s.closed);
  LisseCurvature k;
  k.values.assign(41, 0.1);
  for (int window : {2147483647, 0}) {  // both give the window of 2 samples
    std::vector<LisseFeature> f;
    ASSERT_TRUE(LisseFindFeatures(s, k, 1e-308, window, f));
    EXPECT_EQ(CountOf(f, LisseFeatureClass::Straight), 0);
    EXPECT_EQ(CountOf(f, LisseFeatureClass::Inflection), 0);
    ASSERT_EQ(CountOf(f, LisseFeatureClass::Extreme), 9);  // samples 0, 5, 10, ... 40
    EXPECT_DOUBLE_EQ(f[1].t0, 5.0 / 40 - 1.0 / 80);
    EXPECT_EQ(f[1].value, 0.1);
    std::vector<LisseNodeEntry> nodes;
    LisseSelectNodes(s, f, 1.0, 0.5, nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].t, 0.25);
    EXPECT_EQ(nodes[1].t, 0.75);
  }
  // A larger divisor-given window spaces the extremes further apart: 16 / 4 = 4 samples.
  std::vector<LisseFeature> f;
  ASSERT_TRUE(LisseFindFeatures(s, k, 1e-308, 4, f));
  EXPECT_EQ(CountOf(f, LisseFeatureClass::Extreme), 5);  // 0, 9, 18, 27, 36
}

TEST(LisseFeatures, OpenSplineHasInflectionsAtBothEndsSortedOutermost) {
  const auto f = Features(Spline(Circle(40, 10, 0, 0, false)));
  ASSERT_GE(f.size(), 2u);
  EXPECT_EQ(f.front().cls, LisseFeatureClass::Inflection);
  EXPECT_EQ(f.front().t0, 0.0);
  EXPECT_EQ(f.back().cls, LisseFeatureClass::Inflection);
  EXPECT_EQ(f.back().t0, 1.0);
  for (size_t i = 1; i < f.size(); ++i) EXPECT_LE(f[i - 1].t0, f[i].t0);
}

TEST(LisseFeatures, SignChangeOfCurvatureIsAnInflection) {
  // An S: a left half circle followed by a right one.
  std::vector<LisseInputPoint> p;
  for (int i = 0; i <= 30; ++i) {
    const double a = std::numbers::pi * i / 30;
    p.push_back({10 - 10 * std::cos(a), 10 * std::sin(a), 1});
  }
  for (int i = 1; i <= 30; ++i) {
    const double a = std::numbers::pi * i / 30;
    p.push_back({30 - 10 * std::cos(a), -10 * std::sin(a), 1});
  }
  const auto f = Features(Spline(p));
  int inner = 0;
  for (const LisseFeature& x : f)
    if (x.cls == LisseFeatureClass::Inflection && x.t0 > 0.0 && x.t0 < 1.0) {
      ++inner;
      EXPECT_NEAR(x.t0, 0.5, 0.05);
    }
  EXPECT_EQ(inner, 1);
}

TEST(LisseFeatures, PolylineWithACornerGivesStraightRunNodePairs) {
  const LisseSpline s = Spline(Corner(41, 40));
  const auto f = Features(s);
  ASSERT_EQ(CountOf(f, LisseFeatureClass::Straight), 2);
  std::vector<LisseNodeEntry> nodes;
  LisseSelectNodes(s, f, 1.0, 0.5, nodes);
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[0].kind, kLisseNodeStraight);
  EXPECT_EQ(nodes[0].t, 0.0);  // the straight run replaced the end inflection at 0
  EXPECT_EQ(nodes[1].kind, kLisseNodeOther);
  EXPECT_EQ(nodes[2].kind, kLisseNodeStraight);
  EXPECT_EQ(nodes[3].kind, kLisseNodeOther);
  EXPECT_EQ(nodes[3].t, 1.0);
  // The corner lies between the end of the first run and the start of the second.
  double x, y;
  ASSERT_TRUE(LisseEvaluate(s, nodes[1].t, x, y));
  EXPECT_LT(x, 40.0);
  EXPECT_NEAR(y, 0.0, 1e-9);
  ASSERT_TRUE(LisseEvaluate(s, nodes[2].t, x, y));
  EXPECT_NEAR(x, 40.0, 1e-9);
  EXPECT_GT(y, 0.0);
  EXPECT_LT(nodes[1].t, nodes[2].t);
}

TEST(LisseFeatures, StraightRunShorterThanLengthMinIsNoNodePair) {
  const LisseSpline s = Spline(Corner(41, 40));
  const auto f = Features(s);
  std::vector<LisseNodeEntry> nodes;
  LisseSelectNodes(s, f, 1.0, 100.0, nodes);  // both runs are about 40 long
  for (const LisseNodeEntry& n : nodes) EXPECT_EQ(n.kind, kLisseNodeOther);
  // Only the end inflections remain.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].t, 0.0);
  EXPECT_EQ(nodes[1].t, 1.0);
}

TEST(LisseFeatures, RunsNeedEqualCurvatureUnderTheVarianceLimit) {
  // A circle of radius 300 has |curvature| < 0.005 everywhere: a large epsilon makes it one run,
  // the smallest epsilon none (its curvature is not exactly constant).
  const LisseSpline s = Spline(Circle(60, 300, 0, 0, false));
  EXPECT_EQ(CountOf(Features(s, 1e-308), LisseFeatureClass::Straight), 0);
  EXPECT_GE(CountOf(Features(s, 1.0), LisseFeatureClass::Straight), 1);
}

TEST(LisseFeatures, RoundingNoiseOnASlantedLineIsNoCurvature) {
  const LisseSpline s = Spline(Line(30, 1, 2, 131, 73));
  LisseCurvature k;
  ASSERT_TRUE(LisseCurvatureTable(s, LisseSampleCount(s), k));
  for (double v : k.values) EXPECT_EQ(v, 0.0);
  const auto f = Features(s);
  EXPECT_EQ(CountOf(f, LisseFeatureClass::Straight), 1);
  EXPECT_EQ(CountOf(f, LisseFeatureClass::Inflection), 2);  // the two ends only
}
