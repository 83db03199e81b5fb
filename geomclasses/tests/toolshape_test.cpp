/*
 * Checks the height stamps built from tool dimensions. Each test rasterises one tool shape onto a
 * grid and compares cells with the height its profile has at their distance L from the axis,
 * measured upwards from the tip. Cells beyond the tool radius hold 1e30.
 */
#include "geomclasses/toolshape.h"

#include <gtest/gtest.h>

#include <cmath>

#include "relief/zmstamp.h"

namespace {
// The stamps have an odd number of cells each way, so the integer halves name the centre cell,
// which lies on the axis.
double Dist(const ZmStamp& s, int i, int j, double sx, double sy) {
  const double dx = (i - s.GetColumns() / 2) * sx, dy = (j - s.GetRows() / 2) * sy;
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

TEST(ToolShape, DefaultRecord) {
  const TToolShape t;
  EXPECT_EQ(t.m_name, "NoName");
  EXPECT_EQ(t.m_radius, 0.0);
  EXPECT_EQ(t.m_flatRadius, 0.0);
  EXPECT_EQ(t.m_halfAngle, 0.0);
  EXPECT_EQ(t.m_cornerRadius, 0.0);
}

TEST(ToolShape, FlatEndMill) {
  TToolShape t;
  t.Set("Flat", 1, 0, 0, 0);
  ZmStamp s;
  BuildToolStamp(s, t, 0.5, 0.5);
  // The radius covers 1 / 0.5 = 2 cells, one more is added as a margin, and both sides plus the
  // centre make 2 * 3 + 1 = 7.
  ASSERT_EQ(s.GetColumns(), 7);
  ASSERT_EQ(s.GetRows(), 7);
  EXPECT_EQ(s.GetWidth(), 3.5);
  EXPECT_EQ(s.GetHeight(), 3.5);
  EXPECT_EQ(s.GetZ(3, 3), 0.0f);
  // The rim itself belongs to the tool: two cells of 0.5 give exactly the radius.
  EXPECT_EQ(s.GetZ(5, 3), 0.0f);  // L = 1
  EXPECT_EQ(s.GetZ(0, 0), 1e30f);
  EXPECT_EQ(s.GetZ(6, 6), 1e30f);
  EXPECT_EQ(s.GetZMin(), 0.0f);
  // The 1e30 cells are left out of the height range, otherwise the maximum would be 1e30.
  EXPECT_EQ(s.GetZMax(), 0.0f);
}

TEST(ToolShape, BallNose) {
  for (double corner : {1.0, 1.5, -2.0}) {  // corner radius R or more (absolute value)
    ZmStamp s;
    BuildToolStampFromValues(s, 1, 0, 0, corner, 0, 0.25, 0.25);
    ASSERT_EQ(s.GetColumns(), 11);
    for (int j = 0; j < s.GetRows(); ++j)
      for (int i = 0; i < s.GetColumns(); ++i) {
        const double L = Dist(s, i, j, 0.25, 0.25);
        if (L > 1)
          EXPECT_EQ(s.GetZ(i, j), 1e30f);
        else
          EXPECT_NEAR(s.GetZ(i, j), 1 - std::sqrt(1 - L * L), 1e-6);
      }
    EXPECT_EQ(s.GetZ(9, 5), 1.0f);  // L = 1
  }
}

TEST(ToolShape, VCutterAndBullNose) {
  ZmStamp v;
  BuildToolStampFromValues(v, 3, 0, 45 * 3.141592653589793 / 180, 0, 0, 1, 1);
  ASSERT_EQ(v.GetColumns(), 9);
  ASSERT_EQ(v.GetRows(), 9);
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) {
      const double L = Dist(v, i, j, 1, 1);
      if (L > 3)
        EXPECT_EQ(v.GetZ(i, j), 1e30f);
      else
        EXPECT_EQ(v.GetZ(i, j), static_cast<float>(L / std::tan(45 * 3.141592653589793 / 180)));
    }

  ZmStamp bull;  // flat disc of radius R - r, then a quarter torus of radius r
  BuildToolStampFromValues(bull, 2, 0, 0, 0.5, 1.0, 0.5, 0.5);
  const int c = bull.GetColumns() / 2;
  EXPECT_EQ(bull.GetZ(c + 3, c), 1.0f);                                   // L = 1.5
  EXPECT_NEAR(bull.GetZ(c + 4, c), 1.5, 1e-6);                            // L = 2: tip + r
  EXPECT_NEAR(bull.GetZ(c + 3, c + 1), 1.5 - std::sqrt(0.25 - (std::sqrt(2.5) - 1.5) * (std::sqrt(2.5) - 1.5)),
              1e-6);
}

TEST(ToolShape, NoConeBeyondAQuarterTurn) {
  ZmStamp s;
  // The half angle 1.6 is just above pi / 2 = 1.5708, where the tangent turns negative and a flank
  // would run downwards. The tool is expected flat out to its radius, even past the flat radius of
  // 0.5.
  BuildToolStampFromValues(s, 1, 0.5, 1.6, 0, 0, 0.5, 0.5);
  EXPECT_EQ(s.GetZ(5, 3), 0.0f);
  EXPECT_EQ(s.GetZ(3, 1), 0.0f);
  EXPECT_EQ(s.GetZ(6, 3), 1e30f);
}

TEST(ToolShape, RoundedTipJoinsTheFlank) {
  const double half = 30 * 3.141592653589793 / 180, r = 0.5, flat = 0.2;
  ZmStamp s;
  BuildToolStampFromValues(s, 3, flat, half, r, 0, 0.01, 0.01);
  const int c = s.GetColumns() / 2;
  // This is where the arc becomes as steep as the flank: 0.2 + 0.5 * cos(30 degrees), about 0.633.
  // The arc has risen by r * (1 - sin(half)) = 0.25 there, the height at which the flank starts.
  const double u = flat + r * std::cos(half);
  // Flat up to the flat radius, the arc up to u, then the flank of slope 1 / tan(half).
  EXPECT_EQ(s.GetZ(c + 20, c), 0.0f);
  // Cells 63 and 64 lie on either side of the join, so their difference gives the slope across it;
  // a step or kink would show up there.
  const int iu = static_cast<int>(std::floor(u / 0.01));
  const float before = s.GetZ(c + iu, c), after = s.GetZ(c + iu + 1, c);
  EXPECT_NEAR((after - before) / 0.01, 1 / std::tan(half), 0.05);
  EXPECT_NEAR(s.GetZ(c + 250, c), (2.5 - u) / std::tan(half) + r * (1 - std::sin(half)), 1e-5);
}
