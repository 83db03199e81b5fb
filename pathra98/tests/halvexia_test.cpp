// The 2D milling module on small geometry files read back from its toolpath: the tool values, the
// coverage of pockets by the tool's flat, the passes and their margins, engraving along lines.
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

class HalvexiaTest : public kxtest::KernelTest {
 protected:
  // A flat end mill of radius `radius` (tool 4).
  int Mill(double radius, double depth, int passes, double fraction, int filling, int contourParallel,
           double angle = 0.0, int entry = 0, int exit = 0, double topZ = 0.0) {
    return halvexia_machine(output.c_str(), geometry.c_str(), 4, radius, 0.0, 2 * radius, 0.0, depth, passes,
                            fraction, filling, angle, contourParallel, -1, entry, exit, 0, -1, topZ, 0, 0, 0);
  }
  std::vector<double> Levels() const {
    std::vector<double> z;
    for (const auto& p : tp.paths)
      if (z.empty() || z.back() != p.back().z) z.push_back(p.back().z);
    return z;
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("geometry.kxv");
  std::string output = folder.File("plate.000");
  Polylines tp;
  qv::ui::MessageBoxRecorder recorder;
};

TEST_F(HalvexiaTest, ToolValues) {
  struct Case {
    double radius, angle, tipWidth, tipRadius, fraction;
    int filling;
    double flat, offset, stepover, flatWidth, margin;
    int wide;
  };
  const Case cases[] = {
      // Flat end mill of radius 2: fraction 0.5 gives the flat radius as stepover, half of it as margin.
      {2.0, 0.0, 4.0, 0.0, 0.5, 2, 2.0, 2.0, 2.0, 4.0, 1.0, 0},
      // Fraction 1.0: stepover the diameter (wider than the flat radius), margin at its lower limit.
      {2.0, 0.0, 4.0, 0.0, 1.0, 1, 2.0, 2.0, 4.0, 4.0, 0.02, 1},
      // Ball of radius 3: no flat, the stepover from the radius, the flat width twice the stepover.
      {3.0, 0.0, 0.0, 3.0, 0.5, 2, 0.0, 0.0, 3.0, 6.0, 0.0, 1},
      // Bull nose: flat radius = radius - tip radius.
      {3.0, 0.0, 0.0, 1.0, 0.25, 2, 2.0, 2.0, 1.0, 4.0, 1.0, 0},
      // V-bit of 45 degrees with a 1 mm flat: filling 1 offsets by the radius at the depth (0.5 + 1).
      {5.0, 45.0, 1.0, 0.0, 0.5, 1, 0.5, 1.5, 0.5, 1.0, 0.25, 0},
      // Filling 0 (engraving along the lines): no offset.
      {2.0, 0.0, 4.0, 0.0, 0.5, 0, 2.0, 0.0, 2.0, 4.0, 1.0, 0},
  };
  for (const Case& c : cases) {
    T_stHalvexiaTool t;
    halvexia_tool_values(&t, 1, c.radius, c.angle, c.tipWidth, c.tipRadius, 1.0, c.fraction, c.filling);
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " tip " << c.tipRadius << " fraction " << c.fraction);
    EXPECT_NEAR(t.flatRadius, c.flat, 1e-9);
    EXPECT_NEAR(t.offset, c.offset, 1e-9);
    EXPECT_NEAR(t.stepover, c.stepover, 1e-9);
    EXPECT_NEAR(t.flatWidth, c.flatWidth, 1e-9);
    EXPECT_NEAR(t.margin, c.margin, 1e-9);
    EXPECT_EQ(t.wide, c.wide);
  }
  EXPECT_STREQ(halvexia_version(), "[Halvexia 1.03]");
}

// A disc with a square island milled with a flat end mill of radius 1, the offset the flat radius
// (filling 2): the flat's discs along the cutting moves of the pass reach every point of the
// pocket, contour-parallel at normal and at wide stepovers, and hatched.
TEST_F(HalvexiaTest, PocketsLeaveNothingUncut) {
  const Ring outer = Circle(0, 0, 10, 360);
  const Ring island = Square(-2, -3, 3, 2, false);
  tpsupport::WriteGeometry(geometry, {outer, island});
  struct Case {
    double fraction;
    int contourParallel;
  };
  for (const Case& c : {Case{0.5, 1}, Case{0.9, 1}, Case{0.5, 0}, Case{0.9, 0}}) {
    SCOPED_TRACE(testing::Message() << "fraction " << c.fraction << " contour-parallel " << c.contourParallel);
    ASSERT_EQ(Mill(1.0, 0.5, 1, c.fraction, 2, c.contourParallel, 30.0), 1);
    ASSERT_TRUE(tp.Read(output));
    EXPECT_NE(std::string(tp.header.title).find("plate[Halvexia 1.03]"), std::string::npos);
    // The walls are the tool's: the flat never enters the island nor leaves the disc.
    for (const auto& path : tp.paths)
      for (const auto& p : path) {
        EXPECT_GE(tpsupport::RingDistance(p.x, p.y, outer), 1.0 - 0.01);
        EXPECT_GE(tpsupport::RingDistance(p.x, p.y, island), 1.0 - 0.01);
        EXPECT_FALSE(tpsupport::InsideRing(p.x, p.y, island));
      }
    const tpsupport::Coverage cover = tpsupport::Cover(tp, -0.5, 1.0, outer, {island}, 0.0, 0.05);
    EXPECT_GT(cover.inside, 100000);
    EXPECT_EQ(cover.uncut, 0) << "worst gap " << cover.worstGap;
  }
}

// Three passes from a top Z of 1: the intermediate ones keep the margin from the walls, the last
// takes the exact offset; mode 3, the depth field the largest pass depth.
TEST_F(HalvexiaTest, PassesKeepAMarginUntilTheLast) {
  const Ring wall = Square(0, 0, 20, 20);
  tpsupport::WriteGeometry(geometry, {wall});
  ASSERT_EQ(Mill(1.0, 3.0, 3, 0.5, 2, 1, 0.0, 0, 0, 1.0), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(Levels(), (std::vector<double>{0.0, -1.0, -2.0}));
  EXPECT_EQ(tp.header.mode, 3);
  EXPECT_DOUBLE_EQ(tp.header.depth, 1.0);
  EXPECT_EQ(tp.header.toolIndex, 4);
  // The nearest approach to the wall per level: offset + margin (1.5), then the offset (1).
  std::vector<double> nearest(3, 1e300);
  for (const auto& path : tp.paths)
    for (const auto& p : path) {
      const int level = static_cast<int>(std::lround(-p.z));
      nearest[level] = std::min(nearest[level], tpsupport::RingDistance(p.x, p.y, wall));
    }
  EXPECT_NEAR(nearest[0], 1.5, 0.01);
  EXPECT_NEAR(nearest[1], 1.5, 0.01);
  EXPECT_NEAR(nearest[2], 1.0, 0.01);
}

// Pass count 0 counts as one pass at the total depth, with the exact offset.
TEST_F(HalvexiaTest, PassCountZeroIsOnePass) {
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 20, 20)});
  ASSERT_EQ(Mill(1.0, 2.0, 0, 0.5, 2, 1), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_EQ(Levels(), (std::vector<double>{-2.0}));
  EXPECT_EQ(tp.header.mode, 2);
}

// Filling mode 0: closed and open contours are engraved along their lines at each pass Z.
TEST_F(HalvexiaTest, FillingZeroEngravesAlongTheLines) {
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 10, 10)});
  ASSERT_EQ(Mill(1.0, 2.0, 2, 0.5, 0, 1), 1);
  ASSERT_TRUE(tp.Read(output));
  ASSERT_EQ(tp.paths.size(), 2u);
  for (const auto& path : tp.paths)
    for (size_t i = 1; i < path.size(); ++i)
      EXPECT_NEAR(tpsupport::RingDistance(path[i].x, path[i].y, Square(0, 0, 10, 10)), 0.0, 1e-9);
  EXPECT_EQ(Levels(), (std::vector<double>{-1.0, -2.0}));
  tpsupport::WriteGeometry(geometry, {{{0, 0}, {10, 0}, {10, 5}}}, false);
  ASSERT_EQ(Mill(1.0, 1.0, 1, 0.5, 1, 1), 1);
  ASSERT_TRUE(tp.Read(output));
  ASSERT_EQ(tp.paths.size(), 1u);
  EXPECT_EQ(tp.paths[0].size(), 3u);
  EXPECT_DOUBLE_EQ(tp.paths[0][2].x, 10.0);
  EXPECT_DOUBLE_EQ(tp.paths[0][2].z, -1.0);
}

// An empty geometry file and a contour too small for the tool: 0 and no file.
TEST_F(HalvexiaTest, NothingToMillLeavesNoFile) {
  tpsupport::WriteGeometry(geometry, {});
  EXPECT_EQ(Mill(1.0, 1.0, 1, 0.5, 2, 1), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 1, 1)});
  EXPECT_EQ(Mill(1.0, 1.0, 1, 0.5, 2, 1), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// Every truncation of a geometry file and random byte flips, pocketed and hatched: a clean
// result, never a crash; a failure leaves no file.
TEST_F(HalvexiaTest, DamagedGeometryFilesAreRefusedCleanly) {
  const std::string good = folder.File("good.kxv");
  tpsupport::WriteGeometry(good, {Square(0, 0, 20, 20), Circle(10, 10, 4, 12, false)});
  tpsupport::ForEachDamagedCopy(good, geometry, 300, [&](size_t n) {
    for (int parallel : {1, 0}) {
      kxv_remove(output.c_str());
      const int r = Mill(1.0, 1.0, 1, 0.5, 2, parallel, 30.0);
      ASSERT_TRUE(r == 0 || r == 1) << n;
      EXPECT_EQ(kxv_exists(output.c_str()) != 0, r == 1) << n;
    }
  });
}

TEST_F(HalvexiaTest, EscapeLeavesNoFile) {
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 20, 20)});
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Mill(1.0, 1.0, 2, 0.5, 2, 1), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

}  // namespace
