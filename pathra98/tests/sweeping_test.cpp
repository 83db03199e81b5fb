// The sweeping module: regions cleared by parallel strokes at the stepover inside the offset by
// the tool radius and the allowance, in depth steps turning by the angle step, with the contour
// pass before or after; read back from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/modules/pathra98modules.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "tests/toolpath_read.h"

namespace {

using kxtest::Rec;
using tpread::Lines;
using tpread::Rectangle;

// Direction of a stroke in degrees, 0 to 180.
double Direction(const tpread::Stroke& s) {
  double a = std::atan2(s.y1 - s.y0, s.x1 - s.x0) * 180.0 / M_PI;
  if (a < 0) a += 180.0;
  if (a >= 179.999) a -= 180.0;
  return a;
}

class Sweeping : public tpread::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 20, 10)));
  }
  // A flat tool of radius 1, allowance 0.5: the strokes lie inside the rectangle shrunk by 1.5.
  int Sweep(double angle, int mode = 0, int type = 0, int breaking = 0, double depth = 2.0, int passes = 1,
            double stepover = 1.0, double surface = 0.0) {
    return bal_sweep_file(output.c_str(), geometry.c_str(), 4, 1.0, 0.0, 2.0, 0.0, depth, passes, 0.5, stepover,
                          angle, mode, type, breaking, surface, 0.0, 0.0, 0.0, 0.0);
  }
  bool Read() { return file.Read(output); }
  tpread::Toolpath file;
};

// Horizontal strokes one stepover apart cover the offset region from side to side and edge to
// edge, at the depth; none leaves it.
TEST_F(Sweeping, StrokesCoverTheRegionAtTheStepover) {
  for (int mode = 0; mode < 3; ++mode)
    for (int type = 0; type < 2; ++type) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " type " << type);
      ASSERT_EQ(Sweep(0.0, mode, type), 1);
      ASSERT_TRUE(Read());
      const std::vector<tpread::Stroke> strokes = tpread::Strokes(file, 15.0);
      ASSERT_FALSE(strokes.empty());
      for (const tpread::Stroke& s : strokes) {
        EXPECT_NEAR(s.y0, s.y1, 1e-9);
        EXPECT_NEAR(std::min(s.x0, s.x1), 1.5, 0.01);
        EXPECT_NEAR(std::max(s.x0, s.x1), 18.5, 0.01);
        EXPECT_DOUBLE_EQ(s.z, -2.0);
      }
      const std::vector<double> y = Lines(strokes, 0.0);
      EXPECT_LE(y.front() - 1.5, 1.0 + 1e-6);
      EXPECT_LE(8.5 - y.back(), 1.0 + 1e-6);
      for (size_t i = 1; i < y.size(); ++i) EXPECT_NEAR(y[i] - y[i - 1], 1.0, 0.01);
      for (const T_stKxvRecord& r : file.records) {
        if (r.type > KXV_ARC_CCW) continue;
        EXPECT_GE(r.v[0], 1.5 - 1e-6);
        EXPECT_LE(r.v[0], 18.5 + 1e-6);
        EXPECT_GE(r.v[1], 1.5 - 1e-6);
        EXPECT_LE(r.v[1], 8.5 + 1e-6);
      }
    }
}

// The header of one step: tool, mode 1, allowance, stepover, angle and the stroke flags word;
// the title ends with the tag.
TEST_F(Sweeping, HeaderOfOneStep) {
  struct Case {
    int mode, type, breaking, word;
  } cases[] = {{0, 0, 0, 0x1 | 0x2}, {1, 0, 0, 0x10 | 0x2}, {2, 1, 0, 0}, {0, 1, 1, 0x1 | 0x4},
               {2, 0, 2, 0x2 | 0x4 | 0x8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ASSERT_EQ(Sweep(30.0, c.mode, c.type, c.breaking), 1);
    ASSERT_TRUE(Read());
    EXPECT_EQ(file.header.machiningWord, c.word);
    EXPECT_EQ(file.header.mode, 1);
    EXPECT_EQ(file.header.toolIndex, 4);
    EXPECT_DOUBLE_EQ(file.header.radialAllowance, 0.5);
    EXPECT_DOUBLE_EQ(file.header.secondValue, 1.0);
    EXPECT_DOUBLE_EQ(file.header.angle, 30.0);
    EXPECT_DOUBLE_EQ(file.header.depth, 2.0);
    const std::string title = file.Title();
    EXPECT_EQ(title.substr(title.size() - 10), "[Bal 2.09]");
  }
}

// Angles: 90 and within half a degree of it (or of 270) sweep vertically, -30 as 330.
TEST_F(Sweeping, StrokeDirections) {
  const struct {
    double angle, direction;
  } cases[] = {{0, 0}, {30, 30}, {90, 90}, {89.6, 90}, {270.4, 90}, {-30, 150}, {135, 135}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    ASSERT_EQ(Sweep(c.angle), 1);
    ASSERT_TRUE(Read());
    const std::vector<tpread::Stroke> strokes = tpread::Strokes(file, 4.0);
    ASSERT_FALSE(strokes.empty());
    for (const tpread::Stroke& s : strokes)
      if (std::fabs(Direction(s) - c.direction) > 1e-6)
        ADD_FAILURE() << Direction(s);  // contour links along the border are shorter
    const std::vector<double> lines = Lines(strokes, c.direction);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(lines[i] - lines[i - 1], 1.0, 0.01);
  }
}

// Three depth steps (the multi-pass switch on) at a, a + 60, a + 120: mode 3, the step depth
// and the number of steps in the header.
TEST_F(Sweeping, DepthStepsTurnByTheAngleStep) {
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  ASSERT_EQ(Sweep(10.0, 0, 0, 0, 3.0, 3), 1);
  ASSERT_TRUE(Read());
  EXPECT_EQ(file.header.mode, 3);
  EXPECT_DOUBLE_EQ(file.header.depth, 1.0);
  EXPECT_EQ(file.header.machiningWord, 3);
  const double want[3][2] = {{-1.0, 10.0}, {-2.0, 70.0}, {-3.0, 130.0}};
  for (const auto& w : want) {
    SCOPED_TRACE(w[0]);
    std::vector<tpread::Stroke> level;
    for (const tpread::Stroke& s : tpread::Strokes(file, 6.5))  // links along the border are shorter
      if (std::fabs(s.z - w[0]) < 1e-9) level.push_back(s);
    ASSERT_FALSE(level.empty());
    for (const tpread::Stroke& s : level) EXPECT_NEAR(Direction(s), w[1], 1e-6);
  }
  // Without the switch one step at the whole depth.
  g_kxCalc.op0 &= ~KX_OP0_MULTIPASS;
  ASSERT_EQ(Sweep(10.0, 0, 0, 0, 3.0, 3), 1);
  ASSERT_TRUE(Read());
  EXPECT_EQ(file.header.mode, 1);
  EXPECT_DOUBLE_EQ(file.header.depth, 3.0);
}

// Angle breaking 1: each region's offset contour comes before its strokes; 2: after them.
TEST_F(Sweeping, ContourPassBeforeOrAfterTheStrokes) {
  for (int breaking : {1, 2}) {
    SCOPED_TRACE(breaking);
    ASSERT_EQ(Sweep(0.0, 0, 0, breaking), 1);
    ASSERT_TRUE(Read());
    ASSERT_GE(file.trajectories.size(), 2u);
    const tpread::Trajectory& t = breaking == 1 ? file.trajectories.front() : file.trajectories.back();
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (const T_stKxvRecord& r : t.records) {
      xmin = std::min(xmin, r.v[0]);
      xmax = std::max(xmax, r.v[0]);
      ymin = std::min(ymin, r.v[1]);
      ymax = std::max(ymax, r.v[1]);
    }
    EXPECT_NEAR(xmin, 1.5, 1e-6);
    EXPECT_NEAR(xmax, 18.5, 1e-6);
    EXPECT_NEAR(ymin, 1.5, 1e-6);
    EXPECT_NEAR(ymax, 8.5, 1e-6);
    EXPECT_EQ(t.records.front().v[0], t.records.back().v[0]);  // closed
    EXPECT_EQ(t.records.front().v[1], t.records.back().v[1]);
  }
}

// An island is swept round at the same offset: no stroke comes nearer to it than the tool radius
// and the allowance (within the chord tolerance of the offset's rounded corners), and strokes run
// on both sides of it.
TEST_F(Sweeping, IslandsAreLeftStanding) {
  std::vector<T_stKxvRecord> g = Rectangle(0, 0, 20, 10);
  const std::vector<T_stKxvRecord> island = Rectangle(8, 4, 12, 6, false);
  g.insert(g.end(), island.begin(), island.end());
  ASSERT_TRUE(kxtest::WriteFile(geometry, g));
  for (int type = 0; type < 2; ++type) {
    SCOPED_TRACE(type);
    ASSERT_EQ(Sweep(0.0, 0, type), 1);
    ASSERT_TRUE(Read());
    bool left = false, right = false;
    for (const tpread::Stroke& s : tpread::Strokes(file, 0.5)) {
      if (std::fabs(s.y0 - s.y1) > 1e-9) continue;
      const double lo = std::min(s.x0, s.x1), hi = std::max(s.x0, s.x1);
      const double dy = std::max({0.0, 4.0 - s.y0, s.y0 - 6.0});
      const double dx = std::max({0.0, 8.0 - hi, lo - 12.0});
      EXPECT_GE(std::hypot(dx, dy), 1.5 - 0.06) << s.y0 << " " << lo << " " << hi;
      if (s.y0 > 4 && s.y0 < 6 && hi <= 6.5 + 1e-6) left = true;
      if (s.y0 > 4 && s.y0 < 6 && lo >= 13.5 - 1e-6) right = true;
    }
    EXPECT_TRUE(left && right);
  }
}

// A region narrower than twice the offset: nothing to sweep, message 18, no file.
TEST_F(Sweeping, NothingToSweepLeavesNoFile) {
  ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 20, 2.5)));
  EXPECT_EQ(Sweep(0.0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_NE(std::string(kx_messages()).find("Nothing to do"), std::string::npos);
}

// A region no plate holds (damaged geometry: a corner 1e30 mm away) is refused at once, never
// swept for ever.
TEST_F(Sweeping, RegionsBeyondAnyPlateAreRefused) {
  ASSERT_TRUE(kxtest::WriteFile(geometry, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 20, 0, 0), Rec(KXV_LINE, 20, 1e30, 0),
                                           Rec(KXV_LINE, 0, 10, 0), Rec(KXV_LINE, 0, 0, 0)}));
  EXPECT_EQ(Sweep(30.0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_NE(std::string(kx_messages()).find("Hatching refused"), std::string::npos) << kx_messages();
}

// The surface Z shifts the finished strokes.
TEST_F(Sweeping, SurfaceShift) {
  ASSERT_EQ(Sweep(0.0, 0, 0, 0, 2.0, 1, 1.0, 5.0), 1);
  ASSERT_TRUE(Read());
  for (const tpread::Stroke& s : tpread::Strokes(file, 15.0)) EXPECT_DOUBLE_EQ(s.z, 3.0);
}

// Escape before the first step: stopped, no file.
TEST_F(Sweeping, EscapeLeavesNoFile) {
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Sweep(0.0), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

}  // namespace
