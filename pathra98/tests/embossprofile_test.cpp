// The embossing die's section profile: the Bezier curve and its root choice, the knee of the
// two angles, the tool compensation, and the table the die computation reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "bdotool.h"
#include "generation/embossprofile.h"
#include "pathra98engine.h"
#include "records/sequencerecords.h"

namespace {

const double kEmbossProfilePi = 3.141592653589793;

// Gives the die step a tool of that diameter, half angle, tip width and fillet radius.
void EpSetTool(C1OPFerParamPcr& die, double diameter, double angle, double tip, double fillet = 0.0) {
  TOutil t{};
  t.Diametre = diameter;
  t.Angle = angle;
  t.Troncature = tip;
  t.RayonConge = fillet;
  die.m_tool.Assign(CString("T"), &t);
}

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
    EpSetTool(die, c.diameter, c.angle, c.tip);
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

// The compensation by its definition: every column of the tool's footprint row against every
// sample, the curve 0 before the first sample and the last sample's height after the last.
std::vector<double> EpCompensatedByDefinition(const C1OPFerParamPcr& die, double step) {
  const double L = die.TotalLength, H = die.GetPasses().HauteurTotale;
  const int count = std::max(2, static_cast<int>(L / step * (1.0 + 1e-12)));
  double mx, mz;
  EmbossingProfileKnee(L, H, die.Angle1, die.Angle2, &mx, &mz);
  std::vector<double> raw(count);
  for (int i = 0; i < count; ++i) raw[i] = 1000.0 * QuadBezierProfileAt(0.0, mz, -H, mx, L, i * L / (count - 1));
  BdOTool tool;
  die.GetTool(tool, 0);
  const TOutil& t = *tool.GetToolData();
  const double pitch = step * 1000.0, radius = t.Diametre / 2.0 * 1000.0;
  T_stToolProfile profile;
  tool_profile_init(&profile, 0, radius, t.Angle * 180.0 / kEmbossProfilePi, t.Troncature * 1000.0,
                    t.RayonConge * 1000.0);
  const int columns = 2 * static_cast<int>(radius / pitch) + 3, centre = columns / 2;
  std::vector<double> out(count);
  for (int i = 0; i < count; ++i) {
    double best = -1e30;
    for (int j = 0; j < columns; ++j) {
      const double rho = std::fabs(static_cast<double>(j - centre)) * pitch;
      if (j != centre && rho >= radius) continue;
      const double h = tool_profile_height_at(&profile, rho);
      if (!(h < KX_PROFILE_BEYOND)) continue;
      const double s = h > 0.0 ? h : 0.0;
      const int k = i + j - centre;
      const double p = k < 0 ? 0.0 : (k >= count ? raw[count - 1] : raw[k]);
      if (p - s > best) best = p - s;
    }
    out[i] = best;
  }
  return out;
}

// Real tools over real profiles give the table of the definition bit for bit, whether the
// footprint is narrower than the profile or far wider (most of its columns beyond either end);
// so do angles that are not numbers, where only the columns before the first sample count.
TEST(EmbossingProfile, CompensationMatchesItsDefinition) {
  const struct {
    const char* name;
    double diameter, angle, tip, fillet;
  } tools[] = {{"flat 2", 0.002, 0, 0.002, 0},
               {"ball 6", 0.006, 0, 0, 0.003},
               {"V 90 with a 0.2 tip", 0.010, kEmbossProfilePi / 4, 0.0002, 0},
               {"V 60", 0.003, kEmbossProfilePi / 6, 0, 0},
               {"bull 4 r1", 0.004, 0, 0.002, 0.001},
               {"flat 500", 0.5, 0, 0.5, 0},
               {"thinner than a step", 0.000005, 0, 0.000005, 0}};
  const struct {
    double length, height, a1, a2;
  } dies[] = {{0.003, 0.002, 0.3, 0.2},
              {0.005, 0.005, kEmbossProfilePi / 4, kEmbossProfilePi / 4},
              {0.012, 0.004, 0.0, 0.9},
              {0.003, 0.002, std::nan(""), 0.2}};
  for (const auto& d : dies)
    for (const auto& c : tools) {
      SCOPED_TRACE(testing::Message() << c.name << " over " << d.length << " by " << d.height << " at " << d.a1);
      C1OPFerParamPcr die;
      die.TotalLength = d.length;
      die.GetPasses().HauteurTotale = d.height;
      die.Angle1 = d.a1;
      die.Angle2 = d.a2;
      EpSetTool(die, c.diameter, c.angle, c.tip, c.fillet);
      int n = 0;
      std::unique_ptr<double[]> table(BuildEmbossingProfile(die, 0.00001, &n));
      ASSERT_TRUE(table);
      const std::vector<double> expected = EpCompensatedByDefinition(die, 0.00001);
      ASSERT_EQ(n, static_cast<int>(expected.size()));
      for (int i = 0; i < n; ++i)
        if (std::memcmp(&table[i], &expected[i], sizeof(double)) != 0) {
          ADD_FAILURE() << "sample " << i << ": " << table[i] << " for " << expected[i];
          break;
        }
    }
}

// A tool record that is no tool, or a profile whose samples times the tool's columns no die
// needs, gives no table at once (the footprint of such a tool used to be swept in full over
// every sample, or not made at all for a negative diameter).
TEST(EmbossingProfile, UnusableToolGivesNoTable) {
  const struct {
    const char* what;
    double length, diameter;
  } cases[] = {{"a kilometre across", 0.003, 1000.0},
               {"infinite", 0.003, std::numeric_limits<double>::infinity()},
               {"not a number", 0.003, std::nan("")},
               {"negative", 0.003, -0.004},
               {"ten million samples under a 10 mm tool", 99.0, 0.010}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    C1OPFerParamPcr die;
    die.TotalLength = c.length;
    die.GetPasses().HauteurTotale = 0.002;
    die.Angle1 = 0.3;
    die.Angle2 = 0.2;
    EpSetTool(die, c.diameter, 0.0, c.diameter);
    int n = 1;
    EXPECT_EQ(BuildEmbossingProfile(die, 0.00001, &n), nullptr);
    EXPECT_EQ(n, 0);
  }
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
