// The arrow tool's measuring, the double line's 45-degree rule and joint test.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/toolcurves.h"

namespace {

// Feeds literal coordinates straight to the measuring and rule functions behind the arrow and
// double-line tools, with no canvas or document involved. Most tests walk a table of cases and
// compare what the function returns, or writes into its output argument, with values worked out by
// hand. The remembered arrow is the one piece of state here that outlives a test, so the test that
// changes it also puts it back.
struct ArrowCase {
  const char* name;
  double p[8];  // start, tip, head point, shaft point (x, y each)
  int filar, orthogonal;
  // Filled by position: angle, length, head width, head length, neck length, shaft width.
  ArrowMeasures expected;
};

TEST(CurvesMeasure, ArrowMeasuresFromTheFourPoints) {
  const double pi = std::numbers::pi;
  // In the plain case the head point (7, 2) lies 2 off the shaft and 3 behind the tip, giving head
  // width 4 and length 3; (8, -0.5) gives neck 2 and shaft width 1. The down-left case does the
  // same along direction (-0.6, -0.8): its head point is 2 back and 3 aside, hence width 6 and
  // length 2.
  const ArrowCase cases[] = {
      {"plain", {0, 0, 10, 0, 7, 2, 8, -0.5}, 0, 0, {0, 10, 4, 3, 2, 1}},
      // The farther point from the shaft gives the head, whichever was clicked first.
      {"plain, head and shaft points exchanged", {0, 0, 10, 0, 8, -0.5, 7, 2}, 0, 0, {0, 10, 4, 3, 2, 1}},
      {"orthogonal: the neck is the head length", {0, 0, 10, 0, 7, 2, 8, -0.5}, 0, 1, {0, 10, 4, 3, 3, 1}},
      // Only distances count: points beyond the tip and on either side.
      {"head point beyond the tip", {0, 0, 10, 0, 12, -2, 9, 0.5}, 0, 0, {0, 10, 4, 2, 1, 1}},
      {"pointing down-left", {0, 0, -6, -8, -6 + 1.2 - 0.8 * 3, -8 + 1.6 + 0.6 * 3, -3, -4}, 0, 0,
       {-(pi - std::acos(0.6)), 10, 6, 2, 5, 0}},
      // Equal offsets: the first point (E) gives the head.
      {"equal offsets", {0, 0, 10, 0, 9, 1, 6, -1}, 0, 0, {0, 10, 2, 1, 4, 2}},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArrowMeasures m;
    MeasureArrow(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], c.filar, c.orthogonal, m);
    EXPECT_NEAR(m.angle, c.expected.angle, 1e-12);
    EXPECT_NEAR(m.length, c.expected.length, 1e-12);
    EXPECT_NEAR(m.headWidth, c.expected.headWidth, 1e-12);
    EXPECT_NEAR(m.headLength, c.expected.headLength, 1e-12);
    EXPECT_NEAR(m.neckLength, c.expected.neckLength, 1e-12);
    EXPECT_NEAR(m.shaftWidth, c.expected.shaftWidth, 1e-12);
  }
}

TEST(CurvesMeasure, FilarArrowMeasuresTheHeadAndLeavesNeckAndShaft) {
  ArrowMeasures m;
  // Marker values: a filar arrow must leave these two fields as it found them, so the caller sets
  // them beforehand.
  m.neckLength = 7;
  m.shaftWidth = 9;
  // The shaft point (100, 100) is far off the axis, so the head would come out much larger if it
  // were considered.
  MeasureArrow(0, 0, 0, 5, 1, 3, 100, 100, 1, 0, m);
  EXPECT_NEAR(m.angle, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(m.length, 5, 1e-12);
  EXPECT_NEAR(m.headWidth, 2, 1e-12);
  EXPECT_NEAR(m.headLength, 2, 1e-12);
  EXPECT_EQ(m.neckLength, 7);
  EXPECT_EQ(m.shaftWidth, 9);
}

TEST(CurvesMeasure, ArrowWithoutLengthMeasuresFinitely) {
  ArrowMeasures m;
  // Start and tip coincide, so there is no direction to project on. The head width is still twice
  // the distance from that point to (6, 8), 2 * 5 = 10.
  MeasureArrow(3, 4, 3, 4, 6, 8, 3, 5, 0, 0, m);
  EXPECT_EQ(m.length, 0);
  EXPECT_EQ(m.angle, 0);
  EXPECT_TRUE(std::isfinite(m.headWidth) && std::isfinite(m.headLength));
  EXPECT_TRUE(std::isfinite(m.neckLength) && std::isfinite(m.shaftWidth));
  EXPECT_NEAR(m.headWidth, 10, 1e-12);
}

TEST(CurvesMeasure, RememberedArrowValidityByKind) {
  // A filar arrow needs only a non-zero head width and length; the other kind needs neck length
  // and shaft width as well.
  struct Case {
    ArrowMeasures remembered;
    int filar, expected;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0}, 1, 0},   {{0, 0, 0, 0, 0, 0}, 0, 0},   {{0, 1, 2, 3, 0, 0}, 1, 1},
      {{0, 1, 2, 3, 0, 0}, 0, 0},   {{0, 1, 2, 3, 1, 0}, 0, 0},   {{0, 1, 2, 3, 1, 1}, 0, 1},
      {{0, 1, 0, 3, 1, 1}, 0, 0},   {{0, 1, 2, 0, 1, 1}, 1, 0},
  };
  // The remembered arrow is shared with the tools, so it is restored after the loop.
  const ArrowMemory saved = RememberedArrow();
  for (const Case& c : cases) {
    SetRememberedArrow({CVect3D(), c.remembered});
    EXPECT_EQ(ArrowDimensionsValid(c.filar), c.expected)
        << "head " << c.remembered.headWidth << "x" << c.remembered.headLength << " neck " << c.remembered.neckLength
        << " shaft " << c.remembered.shaftWidth << " filar " << c.filar;
  }
  SetRememberedArrow(saved);
}

TEST(CurvesMeasure, FortyFiveDegreeRule) {
  // From (0, 0), the cursor (10, 6) is under 2:1 and goes to the diagonal with the shorter side,
  // (6, 6); (10, 4) drops to the axis. Offsets count from the last point, while z stays the
  // cursor's.
  struct Case {
    CVect3D last, cursor, expected;
  } cases[] = {
      {{0, 0, 0}, {10, 4, 0}, {10, 0, 0}},    {{0, 0, 0}, {10, 6, 0}, {6, 6, 0}},
      {{0, 0, 0}, {-3, 10, 0}, {0, 10, 0}},   {{0, 0, 0}, {-10, -6, 0}, {-6, -6, 0}},
      {{0, 0, 0}, {6, -10, 0}, {6, -6, 0}},   {{0, 0, 0}, {10, 5, 0}, {10, 0, 0}},  // exactly 2:1: axis
      {{1, 2, 0}, {11, 8, 3}, {7, 8, 3}},     {{1, 2, 0}, {1, 2, 0}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    CVect3D p = c.cursor;
    SnapTo45Degrees(c.last, p);
    EXPECT_EQ(p, c.expected) << "cursor " << c.cursor.x << ", " << c.cursor.y << " -> " << p.x << ", " << p.y;
  }
}

TEST(CurvesMeasure, DoubleLineJointRefusesOnlyTurnsThatCrossTheSides) {
  CDoubleLineParams wide;
  wide.left = wide.right = 1;
  // Copied after the widths are set, so the two differ only in the simple flag.
  CDoubleLineParams simple = wide;
  simple.simple = 1;
  struct Case {
    const char* name;
    CVect3D third;
    const CDoubleLineParams* params;
    int expected;
  } cases[] = {
      {"turn back", {5, 0.5, 0}, &wide, 0},
      {"right angle", {10, 10, 0}, &wide, 1},
      {"obtuse turn with long legs", {9, 5, 0}, &wide, 1},
      {"forward turn", {15, 3, 0}, &wide, 1},
      {"turn back on a simple line", {5, 0.5, 0}, &simple, 1},
      {"straight back along the first segment", {5, 0, 0}, &wide, 0},
  };
  for (const Case& c : cases) {
    const CVect3D points[] = {{0, 0, 0}, {10, 0, 0}, c.third};
    EXPECT_EQ(DoubleLineJointValid(points, 3, *c.params), c.expected) << c.name;
  }
  // Two points form a single segment with no joint to refuse.
  const CVect3D two[] = {{0, 0, 0}, {10, 0, 0}};
  EXPECT_EQ(DoubleLineJointValid(two, 2, wide), 1);
}

}  // namespace
