// The embossing die's section profile: the Bezier curve and its root choice, the knee of the
// two angles, the tool compensation, and the table the die computation reads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bdotool.h"
#include "generation/embossprofile.h"
#include "records/sequencerecords.h"

namespace {

const double kEmbossProfilePi = 3.141592653589793;

TEST(EmbossingProfile, QuadraticBezier) {
  const struct {
    double y0, y1, y2, x1, x2, x, expected;
  } cases[] = {
      // Linear case (x2 = 2 x1): t = x / (2 x1).
      {0, -1, -2, 1, 2, 1, -1.0},
      {0, -1, -2, 1, 2, 0.5, 2 * 0.75 * 0.25 * -1 + 0.0625 * -2},
      // Knee at (0, -2) for L 5: t = sqrt(x / 5), y = -2 (2t - t^2).
      {0, -2, -2, 0, 5, 1.25, -1.5},
      {0, -2, -2, 0, 5, 5, -2.0},
      // Outside 0..L: clamped to the ends.
      {0, -2, -2, 0, 5, -1, 0.0},
      {0, -2, -2, 0, 5, 6, -2.0},
      // The root nearer to 0.5: knee (4, -1) for L 5, x 3 gives t = 0.5 - ... within [0, 1].
      {0, -1, -3, 4, 5, 3, 0.0 /* computed below */},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2 << " at " << c.x);
    double expected = c.expected;
    if (c.x1 == 4) {
      // X(t) = 8t(1 - t) + 5t^2 = 8t - 3t^2 = 3: t = (8 - sqrt(28)) / 6, the other root beyond 1.
      const double t = (8 - std::sqrt(28.0)) / 6;
      expected = 2 * (1 - t) * t * -1 + t * t * -3;
    }
    EXPECT_NEAR(QuadBezierProfileAt(c.y0, c.y1, c.y2, c.x1, c.x2, c.x), expected, 1e-12);
  }
}

TEST(EmbossingProfile, KneeOfTheTwoAngles) {
  double x, z;
  // A vertical wall and a horizontal end meet at the foot of the wall.
  EmbossingProfileKnee(5, 2, 0, 0, &x, &z);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(z, -2, 1e-12);
  // Parallel lines (a1 + a2 = 90 degrees): the middle of the chord.
  EmbossingProfileKnee(5, 2, kEmbossProfilePi / 6, kEmbossProfilePi / 3, &x, &z);
  EXPECT_EQ(x, 2.5);
  EXPECT_EQ(z, -1.0);
  // Otherwise on both lines.
  const double a1 = 0.3, a2 = 0.4;
  EmbossingProfileKnee(5, 2, a1, a2, &x, &z);
  EXPECT_NEAR(x * std::cos(a1) + z * std::sin(a1), 0.0, 1e-12);  // on the wall line through (0, 0)
  EXPECT_NEAR((x - 5) * std::sin(a2) + (z + 2) * std::cos(a2), 0.0, 1e-12);  // through (5, -2)
}

// The compensated table: n = L / step samples; a tool thinner than a step leaves the raw curve;
// a 45-degree cone on a straight 45-degree flank fits it exactly; a flat end mill of radius 1 mm
// rides on the flank 1 mm higher up, and at the surface near the top edge.
TEST(EmbossingProfile, ToolCompensation) {
  C1OPFerParamPcr die;
  die.TotalLength = 0.005;
  die.GetPasses().HauteurTotale = 0.005;
  die.Angle1 = kEmbossProfilePi / 4;
  die.Angle2 = kEmbossProfilePi / 4;  // parallel: the straight chord
  const struct {
    double diameter, angle, tip;
  } tools[] = {{0.000005, 0, 0.000005}, {0.004, kEmbossProfilePi / 4, 0}, {0.002, 0, 0.002}};
  for (const auto& c : tools) {
    SCOPED_TRACE(c.diameter);
    TOutil t{};
    t.Diametre = c.diameter;
    t.Angle = c.angle;
    t.Troncature = c.tip;
    die.m_tool.Assign(CString("T"), &t);
    int n = 0;
    std::unique_ptr<double[]> table(BuildEmbossingProfile(die, 0.00001, &n));
    ASSERT_TRUE(table);
    ASSERT_EQ(n, 500);
    for (int i = 0; i < n; i += 7) {
      const double x = i * 5.0 / (n - 1);
      const double raw = -x;
      double expected = raw;
      if (c.diameter == 0.002) expected = x <= 1.0 ? 0.0 : -(x - 1.0);
      EXPECT_NEAR(table[i], expected, 0.011) << "x " << x;
    }
  }
  // Lengths that give no table.
  int n = 1;
  die.TotalLength = std::nan("");
  EXPECT_EQ(BuildEmbossingProfile(die, 0.00001, &n), nullptr);
  EXPECT_EQ(n, 0);
  die.TotalLength = 1e6;
  EXPECT_EQ(BuildEmbossingProfile(die, 0.00001, &n), nullptr);
}

TEST(EmbossingProfile, TableLookup) {
  EXPECT_EQ(EmbossingProfileHeightAt(1.0), 0.0);  // no table
  EmbossingProfileInstall(new double[3]{0.0, -1.0, -3.0}, 3, 0.002);
  const struct {
    double x, z;
  } cases[] = {{-1, 0}, {0, 0}, {0.5, -0.5}, {1, -1}, {1.5, -2}, {2, -3}, {7, -3}};
  for (const auto& c : cases) EXPECT_NEAR(EmbossingProfileHeightAt(c.x), c.z, 1e-12) << c.x;
  EmbossingProfileRelease();
  EXPECT_EQ(EmbossingProfileHeightAt(1.0), 0.0);
}

}  // namespace
