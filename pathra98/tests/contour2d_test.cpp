// The 2D contour module on small geometry files read back from its toolpath: offsets at the tool
// radius on both sides of the walls, pockets one stepover apart, levels, header, failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/modules/pathra98modules.h"
#include "tests/kxtest.h"
#include "tests/toolpath_support.h"
#include "ui/msgbox.h"

namespace {

using tpsupport::Circle;
using tpsupport::Polylines;
using tpsupport::Ring;
using tpsupport::Square;

class Contour2dTest : public kxtest::KernelTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    kxtest::KernelTest::SetUp();
    g_kxCalc.KiKouYou = GetParam();
  }
  int Machine(double radius, double depth, int passes, double allowance, double stepover, int maxCount,
              double zShift = 0.0) {
    return contour2d_machine(output.c_str(), geometry.c_str(), 3, radius, 0.0, 2 * radius, 0.0, depth, passes,
                             allowance, stepover, maxCount, -1.0, -1.0, zShift, 0, 0, 0);
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("geometry.kxv");
  std::string output = folder.File("plate.000");
  Polylines tp;
  qv::ui::MessageBoxRecorder recorder;
};

// A frame with a square and a round island: the single offset lies at the tool's radius plus the
// allowance inside the frame and outside each island, everywhere along it. (The alternative
// algorithm takes its corners at the radius plus half the allowance: without allowance both
// agree.)
TEST_P(Contour2dTest, OneOffsetAtTheToolRadiusOnBothSidesOfTheWalls) {
  const std::vector<Ring> walls = {Square(0, 0, 60, 40), Square(10, 10, 25, 25, false), Circle(42, 20, 8, 360, false)};
  tpsupport::WriteGeometry(geometry, walls);
  const double allowance = GetParam() ? 0.0 : 0.25;
  ASSERT_EQ(Machine(1.5, 1.0, 1, allowance, 0.5, 1), 1);
  ASSERT_TRUE(tp.Read(output));
  ASSERT_EQ(tp.paths.size(), 3u);
  std::vector<int> seen(3, 0);
  for (const auto& path : tp.paths) {
    // The wall a ring follows is the one nearest its first point.
    int wall = 0;
    double nearest = 1e300;
    for (int w = 0; w < 3; ++w) {
      const double d = tpsupport::RingDistance(path[0].x, path[0].y, walls[w]);
      if (d < nearest) nearest = d, wall = w;
    }
    ++seen[wall];
    for (const auto& p : path) {
      EXPECT_NEAR(tpsupport::RingDistance(p.x, p.y, walls[wall]), 1.5 + allowance, 0.01) << "wall " << wall;
      EXPECT_DOUBLE_EQ(p.z, -1.0);
      // Inside the frame, outside the islands.
      EXPECT_EQ(tpsupport::InsideRing(p.x, p.y, walls[wall]), wall == 0) << "wall " << wall;
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(std::string(tp.header.title).substr(0, 5), "plate");
  EXPECT_NE(std::string(tp.header.title).find("[2DC 2.05]"), std::string::npos);
  EXPECT_EQ(tp.header.toolIndex, 3);
}

// All offsets of a disc of radius 10 with a tool of radius 1 and stepover 0.8: rings at 1, 1.8,
// 2.6 ... from the wall (the last one, of radius 0.2, falls below the engine's smallest
// contour), and the tool's discs leave nothing of the disc uncut.
TEST_P(Contour2dTest, APocketIsOffsetOneStepoverAtATimeAndLeavesNothingUncut) {
  g_kxCalc.r2d = 0;  // each ring its own trajectory
  const Ring wall = Circle(0, 0, 10, 360);
  tpsupport::WriteGeometry(geometry, {wall});
  ASSERT_EQ(Machine(1.0, 0.5, 1, 0.0, 0.8, 0), 1);
  ASSERT_TRUE(tp.Read(output));
  std::vector<int> levels;
  for (const auto& path : tp.paths) {
    const double d = tpsupport::RingDistance(path[0].x, path[0].y, wall);
    const double k = (d - 1.0) / 0.8;
    EXPECT_NEAR(k, std::round(k), 0.0125) << d;
    for (const auto& p : path) EXPECT_NEAR(tpsupport::RingDistance(p.x, p.y, wall), d, 0.01);
    levels.push_back(static_cast<int>(std::round(k)));
  }
  ASSERT_FALSE(levels.empty());
  EXPECT_GE(*std::max_element(levels.begin(), levels.end()), 10);
  if (!GetParam()) {
    // Cut from the inside out.
    EXPECT_EQ(levels.front(), 10);
    EXPECT_EQ(levels.back(), 0);
  }
  const tpsupport::Coverage c = tpsupport::Cover(tp, -0.5, 1.0, wall, {}, 0.0, 0.05);
  EXPECT_GT(c.inside, 100000);
  EXPECT_EQ(c.uncut, 0) << c.worstGap;
}

// The maximum count: 3 offsets of a large square, no more; 1 (contouring) only the first.
TEST_P(Contour2dTest, TheMaximumCountLimitsTheOffsets) {
  g_kxCalc.r2d = 0;
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 40, 40)});
  ASSERT_EQ(Machine(1.0, 0.5, 1, 0.0, 1.0, 3), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.paths.size(), 3u);
  ASSERT_EQ(Machine(1.0, 0.5, 1, 0.0, 1.0, 1), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(tp.paths.size(), 1u);
}

// Two passes: levels at half and full depth, machining mode 3, the pass count in the machining
// word, the depth of one pass in the header; a Z shift moves the whole file.
TEST_P(Contour2dTest, TwoPassesAndAZShift) {
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 20, 20)});
  ASSERT_EQ(Machine(1.0, 2.0, 2, 0.0, 1.0, 1, 0.5), 1);
  ASSERT_TRUE(tp.Read(output));
  ASSERT_EQ(tp.paths.size(), 2u);
  EXPECT_DOUBLE_EQ(tp.paths[0].back().z, -0.5);
  EXPECT_DOUBLE_EQ(tp.paths[1].back().z, -1.5);
  EXPECT_EQ(tp.header.mode, 3);
  EXPECT_DOUBLE_EQ(tp.header.depth, 1.0);
  if (!GetParam()) EXPECT_EQ(tp.header.machiningWord, 2);
}

// With multi-pass off a pass count of 5 is one level at the full depth.
TEST_P(Contour2dTest, WithoutMultiPassOneLevelAtTheFullDepth) {
  g_kxCalc.op0 &= ~KX_OP0_MULTIPASS;
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 20, 20)});
  ASSERT_EQ(Machine(1.0, 2.0, 5, 0.0, 1.0, 1), 1);
  ASSERT_TRUE(tp.Read(output));
  ASSERT_EQ(tp.paths.size(), 1u);
  EXPECT_DOUBLE_EQ(tp.paths[0].back().z, -2.0);
  EXPECT_EQ(tp.header.mode, 2);
}

// Nothing to offset: open contours only, or a contour smaller than the tool. No file, result 0.
TEST_P(Contour2dTest, NothingToMachineLeavesNoFile) {
  tpsupport::WriteGeometry(geometry, {{{0, 0}, {10, 0}, {10, 10}}}, false);
  EXPECT_EQ(Machine(1.0, 1.0, 1, 0.0, 1.0, 0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 1, 1)});
  kx_clear_messages();
  EXPECT_EQ(Machine(1.0, 1.0, 1, 0.0, 1.0, 0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

TEST_P(Contour2dTest, EscapeLeavesNoFile) {
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 20, 20)});
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Machine(1.0, 1.0, 1, 0.0, 1.0, 0), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// Every truncation of a geometry file and random byte flips: a clean result, never a crash; a
// failure leaves no file, a success a file that reads back.
TEST_P(Contour2dTest, DamagedGeometryFilesAreRefusedCleanly) {
  const std::string good = folder.File("good.kxv");
  tpsupport::WriteGeometry(good, {Square(0, 0, 20, 20), Circle(10, 10, 4, 12, false)});
  tpsupport::ForEachDamagedCopy(good, geometry, 300, [&](size_t n) {
    kxv_remove(output.c_str());
    const int r = Machine(1.0, 1.0, 1, 0.0, 1.0, 0);
    ASSERT_TRUE(r == 0 || r == 1) << n;
    EXPECT_EQ(kxv_exists(output.c_str()) != 0, r == 1) << n;
    if (r == 1) EXPECT_TRUE(tp.Read(output)) << n;
  });
}

INSTANTIATE_TEST_SUITE_P(ClassicAndAlternative, Contour2dTest, ::testing::Values(0, 1));

class Contour2d : public kxtest::KernelTest {};

TEST_F(Contour2d, DefaultStepoverAndPassCount) {
  struct Case {
    int alternative;
    double stepover, tipWidth, expected;
  };
  for (const Case& c : {Case{0, 0.0, 0.4, 0.2}, Case{1, 0.0, 0.4, 0.392}, Case{0, 0.0, 0.0, 0.1},
                        Case{1, -1.0, 0.0, 0.1}, Case{0, 0.7, 0.4, 0.7}, Case{0, 0.0, -0.4, 0.2}}) {
    g_kxCalc.KiKouYou = c.alternative;
    EXPECT_DOUBLE_EQ(contour2d_default_stepover(c.stepover, c.tipWidth), c.expected) << c.stepover << " " << c.tipWidth;
  }
  EXPECT_EQ(contour2d_pass_count(1.0, 0.2), 5);  // exactly five, not six by rounding
  EXPECT_EQ(contour2d_pass_count(1.0, 0.3), 4);
  EXPECT_EQ(contour2d_pass_count(1.0, 0.0), 1);
  EXPECT_EQ(contour2d_pass_count(1.0, 2.0), 1);
  EXPECT_EQ(contour2d_pass_count(0.0, 0.2), 1);
  EXPECT_STREQ(contour2d_version(), "[2DC 2.05]");
}

// A header without the extension or of another machining mode is refused (error 43).
TEST_F(Contour2d, ALevelRefusesAHeaderOfAnotherKind) {
  kxtest::ScratchFolder folder;
  const std::string path = folder.File("level.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_header(f)->flags = 1;
  kxv_header(f)->mode = 3;
  kxtest::Polygon(&root, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  double box[6];
  int count = 0;
  kx_clear_messages();
  EXPECT_EQ(contour2d_level(f, &root, box, &count), 0);
  EXPECT_NE(std::string(kx_messages()).find("incorrect header"), std::string::npos);
  EXPECT_EQ(root.child, nullptr);
  kxv_close(f);
}

// The tool's wider upper part: a V tool cuts to the upper depth first, then to the total depth;
// the file ends at the total depth and says so.
TEST_F(Contour2d, TwoDepthsReachTheTotalDepth) {
  kxtest::ScratchFolder folder;
  const std::string geometry = folder.File("g.kxv"), output = folder.File("o.000");
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 30, 30)});
  ASSERT_EQ(contour2d_machine_two_depths(output.c_str(), geometry.c_str(), 1, 3.0, 30.0, 0.2, 0.0, 2.0, 1.0, 0.0,
                                         0.0, 0.5, 0, -1.0, -1.0, 0.0, 0, 0, 0),
            1);
  Polylines tp;
  ASSERT_TRUE(tp.Read(output));
  double low = 0.0, high = -1e300;
  for (const auto& path : tp.paths)
    for (const auto& p : path) low = std::min(low, p.z), high = std::max(high, p.z);
  EXPECT_DOUBLE_EQ(low, -2.0);
  EXPECT_DOUBLE_EQ(tp.header.depth, 2.0);
  bool upper = false;
  for (const auto& path : tp.paths) upper |= path.back().z == -1.0;
  EXPECT_TRUE(upper);
  // In passes of 0.5 with multi-pass on: the upper part in two levels, the lower part in two more,
  // moved down below the upper depth.
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  ASSERT_EQ(contour2d_machine_two_depths(output.c_str(), geometry.c_str(), 1, 3.0, 30.0, 0.2, 0.0, 2.0, 1.0, 0.5,
                                         0.0, 0.5, 1, -1.0, -1.0, 0.0, 0, 0, 0),
            1);
  ASSERT_TRUE(tp.Read(output));
  std::vector<double> bottoms;
  for (const auto& path : tp.paths)
    if (bottoms.empty() || bottoms.back() != path.back().z) bottoms.push_back(path.back().z);
  EXPECT_EQ(bottoms, (std::vector<double>{-0.5, -1.0, -1.5, -2.0}));
  EXPECT_DOUBLE_EQ(tp.header.depth, 2.0);
  g_kxCalc.op0 &= ~KX_OP0_MULTIPASS;
  // A flat end mill goes down in one run.
  ASSERT_EQ(contour2d_machine_two_depths(output.c_str(), geometry.c_str(), 1, 1.0, 0.0, 2.0, 0.0, 2.0, 1.0, 0.0,
                                         0.0, 0.5, 1, -1.0, -1.0, 0.0, 0, 0, 0),
            1);
  ASSERT_TRUE(tp.Read(output));
  ASSERT_EQ(tp.paths.size(), 1u);
  EXPECT_DOUBLE_EQ(tp.paths[0].back().z, -2.0);
}

// Roughing by sweeping between two depths: a V tool sweeps the area down to the upper depth, then
// the band down to the total depth; the file ends at the total depth and every stroke stays on the
// square. A flat end mill sweeps the total depth at once.
TEST_F(Contour2d, SweepingBetweenTwoDepthsReachesTheTotalDepth) {
  kxtest::ScratchFolder folder;
  const std::string geometry = folder.File("g.kxv"), output = folder.File("o.000");
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 30, 30)});
  const struct {
    double radius, angle, tip;
    bool upperLevel;
  } tools[] = {{3.0, 30.0, 0.2, true}, {1.0, 0.0, 2.0, false}};
  for (const auto& t : tools) {
    ASSERT_EQ(contour2d_void_entry(output.c_str(), geometry.c_str(), 1, t.radius, t.angle, t.tip, 0.0, 2.0, 1.0, 0.0,
                                   0.0, 0.5, 0, -1.0, -1.0, 0.0, 0, 0, 0, 45.0, 1, 0, 0),
              1)
        << kx_messages();
    Polylines tp;
    ASSERT_TRUE(tp.Read(output));
    ASSERT_FALSE(tp.paths.empty());
    double low = 0.0;
    bool upper = false;
    for (const auto& path : tp.paths)
      for (const auto& p : path) {
        low = std::min(low, p.z);
        upper |= p.z == -1.0;
        EXPECT_GE(p.x, -1e-9);
        EXPECT_LE(p.x, 30 + 1e-9);
        EXPECT_GE(p.y, -1e-9);
        EXPECT_LE(p.y, 30 + 1e-9);
      }
    EXPECT_DOUBLE_EQ(low, -2.0) << t.radius;
    EXPECT_EQ(upper, t.upperLevel) << t.radius;
    EXPECT_DOUBLE_EQ(tp.header.depth, 2.0) << t.radius;
  }
}

}  // namespace
