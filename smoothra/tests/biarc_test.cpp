// Biarc construction, the fitting passes and the quality table.
#include "lissebiarc.h"
#include "lissetest.h"

#include <gtest/gtest.h>

using namespace lissetest;

namespace {

// Tests biarc construction on hand-made tangents and then the fitting of whole splines. Fit runs
// the chain in its required order: curvature table, features, nodes, ring, each step taking the
// result of the one before. Its checks are non-fatal because it returns a value, so a failed step
// is reported and the later ones still run. The tests then walk the ring's elements and compare
// them and the quality table with the known shape of the input.
LisseRing Fit(const LisseSpline& s, double tolerance, double lengthMin) {
  LisseCurvature k;
  EXPECT_TRUE(LisseCurvatureTable(s, LisseSampleCount(s), k));
  std::vector<LisseFeature> f;
  EXPECT_TRUE(LisseFindFeatures(s, k, 1e-308, 2147483647, f));
  std::vector<LisseNodeEntry> nodes;
  LisseSelectNodes(s, f, tolerance, lengthMin, nodes);
  LisseRing ring;
  EXPECT_TRUE(LisseFitRing(s, nodes, tolerance, lengthMin, ring));
  return ring;
}

// The pointers lead into ring.nodes, so the ring must outlive the result and stay unchanged.
std::vector<const LisseElement*> Elements(const LisseRing& ring) {
  std::vector<const LisseElement*> out;
  LisseForEachNode(ring, [&](int i) { out.push_back(&ring.nodes[i].element); });
  return out;
}

}  // namespace

// From (0, 0) heading up to (2, 0) heading down: the circle about (1, 0) with radius 1, joined at
// its top (1, 1). Each quarter is pi / 2 long.
TEST(LisseBiarc, HalfCircleSplitsIntoTwoQuarterArcs) {
  LisseArc a1, a2;
  ASSERT_EQ(LisseBiarc(0, 0, 0, 1, 2, 0, 0, -1, a1, a2), kBiarcMade);
  EXPECT_DOUBLE_EQ(a1.radius, 1.0);
  EXPECT_DOUBLE_EQ(a2.radius, 1.0);
  EXPECT_NEAR(a1.cx, 1.0, 1e-12);
  EXPECT_NEAR(a1.cy, 0.0, 1e-12);
  EXPECT_NEAR(a2.cx, 1.0, 1e-12);
  EXPECT_NEAR(a2.cy, 0.0, 1e-12);
  EXPECT_NEAR(a1.ex, 1.0, 1e-12);
  EXPECT_NEAR(a1.ey, 1.0, 1e-12);
  // Exact equality on purpose: the arcs must share their joint to the last bit, not just nearly.
  EXPECT_EQ(a2.sx, a1.ex);
  EXPECT_EQ(a2.sy, a1.ey);
  EXPECT_NEAR(LisseShorterArcLength(a1, a2), std::numbers::pi / 2, 1e-12);
}

// kBiarcNone stands for usable input that no biarc is made for, kBiarcDegenerate for a chord or
// tangent without length; 1e-12 already counts as none. The arcs are reused from case to case, and
// each refusal must leave both not valid.
TEST(LisseBiarc, RefusedAndDegenerateInputs) {
  LisseArc a1, a2;
  struct Case {
    const char* what;
    double p0x, p0y, t0x, t0y, p1x, p1y, t1x, t1y;
    int result;
  } cases[] = {
      {"tangents along the chord", 0, 0, 1, 0, 5, 0, 1, 0, kBiarcNone},
      {"first tangent within 0.005 degree of the chord", 0, 0, 1, 1e-4, 5, 0, 0, -1, kBiarcNone},
      {"S shape", 0, 0, 1, 1, 5, 0, 1, 1, kBiarcNone},
      {"equal ends", 2, 3, 0, 1, 2, 3, 0, -1, kBiarcDegenerate},
      {"no first tangent", 0, 0, 0, 0, 5, 0, 0, -1, kBiarcDegenerate},
      {"no second tangent", 0, 0, 0, 1, 5, 0, 1e-12, 0, kBiarcDegenerate},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LisseBiarc(c.p0x, c.p0y, c.t0x, c.t0y, c.p1x, c.p1y, c.t1x, c.t1y, a1, a2), c.result) << c.what;
    if (c.result != kBiarcMade) {
      EXPECT_FALSE(a1.valid || a2.valid) << c.what;
    }
  }
}

// 3 pi / 2 less one full turn is -pi / 2. The large angle is checked against std::remainder, and
// NaN must come back as NaN.
TEST(LisseBiarc, AngleNormalisation) {
  EXPECT_DOUBLE_EQ(LisseNormaliseAngle(3 * std::numbers::pi / 2), -std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(LisseNormaliseAngle(-3 * std::numbers::pi / 2), std::numbers::pi / 2);
  EXPECT_NEAR(LisseNormaliseAngle(1e6), std::remainder(1e6, 2 * std::numbers::pi), 1e-6);  // no endless loop
  EXPECT_TRUE(std::isnan(LisseNormaliseAngle(NAN)));
}

TEST(LisseBiarc, PointsOnACircleFitArcsOfThatRadius) {
  const double r = 25.0;
  const LisseSpline s = Spline(Circle(180, r, 40, -10));
  const LisseRing ring = Fit(s, 0.05, 0.5);
  ASSERT_FALSE(ring.Empty());
  int inner = 0;
  LisseForEachNode(ring, [&](int i) {
    const LisseNode& n = ring.nodes[i];
    const LisseElement& e = n.element;
    ASSERT_EQ(e.kind, kLisseBiarc);
    ASSERT_TRUE(e.HasArcs());
    EXPECT_LE(e.deviation, 0.05);
    for (const LisseArc& a : e.arc) {
      // The circle's centre is (40, -10), hence the + 10. Both ends of each arc must lie on it
      // within the fitting tolerance.
      EXPECT_NEAR(std::hypot(a.sx - 40, a.sy + 10), r, 0.05);
      EXPECT_NEAR(std::hypot(a.ex - 40, a.ey + 10), r, 0.05);
    }
    // Away from the clamped seam the spline is the circle: one radius, one centre.
    if (n.t < 0.1 || n.t > 0.85) return;
    ++inner;
    for (const LisseArc& a : e.arc) {
      EXPECT_NEAR(a.radius, r, 0.05);
      EXPECT_NEAR(std::hypot(a.cx - 40, a.cy + 10), 0.0, 0.05);
    }
  });
  // Guards against a vacuous pass: the early return above could otherwise skip the radius and
  // centre checks for all nodes.
  EXPECT_GE(inner, 4);
  const LisseQuality q = LisseRingQuality(ring);
  EXPECT_EQ(q.elementCount, static_cast<int>(ring.nodes.size()));
  EXPECT_EQ(q.lineLengthMin, 999999.99);  // no straight element
  EXPECT_LE(q.deviationMax, 0.05);
  EXPECT_GT(q.biarcLengthMin, 0.5);
}

TEST(LisseBiarc, CornerPolylineGivesLineBiarcLineAndASkippedClosingGap) {
  const LisseSpline s = Spline(Corner(41, 40));
  const LisseRing ring = Fit(s, 1.0, 0.5);
  const auto e = Elements(ring);
  // Also keeps size() - 2 below from wrapping round, as the size is unsigned.
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e.front()->kind, kLisseLine);
  EXPECT_EQ(e.back()->kind, kLisseSkipped);
  EXPECT_EQ(e[e.size() - 2]->kind, kLisseLine);
  // Leaves out the first element and the last two, which were checked above.
  for (size_t i = 1; i + 2 < e.size(); ++i) EXPECT_EQ(e[i]->kind, kLisseBiarc);
  // Straight elements lie on the two sides.
  EXPECT_EQ(e.front()->sy, 0.0);
  EXPECT_EQ(e.front()->ey, 0.0);
  EXPECT_NEAR(e[e.size() - 2]->sx, 40.0, 1e-9);
  const LisseQuality q = LisseRingQuality(ring);
  // The two end stretches are the only straight elements, so the smaller of their lengths must be
  // the table's minimum.
  EXPECT_DOUBLE_EQ(q.lineLengthMin, std::min(e.front()->length, e[e.size() - 2]->length));
  EXPECT_GT(q.lineLengthMin, 30.0);
  EXPECT_LT(q.radiusMin, 5.0);  // the corner is tight
}

TEST(LisseBiarc, FailingBiarcIsSplitUntilItsChordIsShorterThanTwiceLengthMin) {
  // A straight spline between two nodes whose tangents run along the chord never gives a biarc.
  const LisseSpline s = Spline(Line(12, 0, 0, 55, 0));
  LisseRing ring;
  ASSERT_TRUE(LisseFitRing(s, {{0.0, kLisseNodeOther}, {1.0, kLisseNodeOther}}, 0.1, 2.0, ring));
  const auto e = Elements(ring);
  // Chords shorter than 4 need at least 14 pieces to cover the length of 55, so the loop below has
  // real elements to check.
  ASSERT_GT(e.size(), 8u);
  for (const LisseElement* x : e) {
    if (x->kind == kLisseSkipped) continue;
    EXPECT_EQ(x->kind, kLisseBiarc);
    EXPECT_FALSE(x->HasArcs());
    const double chord = std::hypot(x->ex - x->sx, x->ey - x->sy);
    // lengthMin is 2, so a chord of 4 or more must have been split again, while no piece may end
    // up shorter than 2.
    EXPECT_LT(chord, 4.0);
    EXPECT_GE(chord, 2.0);
    EXPECT_EQ(x->length, chord);  // measured as the straight segment it is output as
  }
  // With lengthMin 0 the splitting is bounded all the same.
  ASSERT_TRUE(LisseFitRing(s, {{0.0, kLisseNodeOther}, {1.0, kLisseNodeOther}}, 0.1, 0.0, ring));
  EXPECT_LE(ring.nodes.size(), 20000u);
}

// Three points give a spline without control points. The fit still succeeds, ignores the nodes
// passed in and leaves the ring empty; the table then holds zeros, not the 999999.99 seen for a
// ring without lines.
TEST(LisseBiarc, SmallSubCurvesHaveNoRingAndAZeroQuality) {
  LisseRing ring;
  ASSERT_TRUE(LisseFitRing(Spline(Line(3, 0, 0, 2, 2)), {{0.25, 3}, {0.75, 3}}, 1, 1, ring));
  EXPECT_TRUE(ring.Empty());
  const LisseQuality q = LisseRingQuality(ring);
  EXPECT_EQ(q.elementCount, 0);
  EXPECT_EQ(q.radiusMin, 0.0);
  EXPECT_EQ(q.deviationMax, 0.0);
}
