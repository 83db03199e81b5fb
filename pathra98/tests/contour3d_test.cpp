// The 3D contour module on small geometry files read back from its toolpath: the cone touches the
// wall's top edge at every point, rises into the corners, levels below the 3D start height, the
// refusal of tools without slope.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/modules/pathra98modules.h"
#include "tests/kxtest.h"
#include "tests/toolpath_support.h"
#include "ui/msgbox.h"

namespace {

using tpsupport::Polylines;
using tpsupport::Square;

class Contour3dTest : public kxtest::KernelTest {
 protected:
  int Finish(double radius, double angle, double tipWidth, double depth, int passes) {
    return contour3d_machine(output.c_str(), geometry.c_str(), 5, radius, angle, tipWidth, 0.0, depth, passes, 0.0,
                             0.0, 0, 0, 0, 0, 0);
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("geometry.kxv");
  std::string output = folder.File("plate.000");
  Polylines tp;
  qv::ui::MessageBoxRecorder recorder;
};

// A 90 degree V-cutter 1 mm deep inside a square: at every point of the path the cone's radius
// at its height (|z| for 45 degrees) is its distance to the nearest wall, so the cone touches the
// wall's top edge; in the corners the tool rises towards them.
TEST_F(Contour3dTest, TheConeTouchesTheWallsAndRisesIntoTheCorners) {
  const tpsupport::Ring wall = Square(0, 0, 20, 20);
  tpsupport::WriteGeometry(geometry, {wall});
  ASSERT_EQ(Finish(5.0, 45.0, 0.0, 1.0, 1), 1);
  ASSERT_TRUE(tp.Read(output));
  EXPECT_NE(std::string(tp.header.title).find("plate[3DC 2.08]"), std::string::npos);
  EXPECT_EQ(tp.header.mode, 3);
  EXPECT_EQ(tp.header.toolIndex, 5);
  double highest = -1e300, lowest = 1e300;
  int points = 0;
  for (const auto& path : tp.paths)
    for (size_t i = 1; i < path.size(); ++i) {
      const auto& p = path[i];
      EXPECT_NEAR(tpsupport::RingDistance(p.x, p.y, wall), -p.z, 0.01) << p.x << "," << p.y << "," << p.z;
      highest = std::max(highest, p.z);
      lowest = std::min(lowest, p.z);
      ++points;
    }
  EXPECT_GT(points, 4);
  EXPECT_NEAR(lowest, -1.0, 1e-9);
  EXPECT_GT(highest, -0.5);  // up into the corners
  EXPECT_LE(highest, 0.0);
}

// A 3D start height of -0.5 with passes of 0.2: the levels above it are skipped, the first level
// computed is 0.6 deep and its corners rise no higher than its top, -0.4.
TEST_F(Contour3dTest, LevelsAboveTheStartHeightAreSkipped) {
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  g_kxCalc.z3c = -0.5;
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 20, 20)});
  ASSERT_EQ(Finish(5.0, 45.0, 0.0, 1.0, 5), 1);
  ASSERT_TRUE(tp.Read(output));
  std::set<long> bottoms;
  double highest = -1e300;
  for (const auto& path : tp.paths) {
    double low = 1e300;
    for (size_t i = 1; i < path.size(); ++i) {
      low = std::min(low, path[i].z);
      highest = std::max(highest, path[i].z);
    }
    bottoms.insert(std::lround(low * 10));
  }
  EXPECT_EQ(bottoms, (std::set<long>{-10, -8, -6}));
  EXPECT_LE(highest, -0.4 + 1e-9);
  EXPECT_EQ(tp.header.machiningWord, 3);
  EXPECT_DOUBLE_EQ(tp.header.depth, 0.2);
}

// A tool without slope cannot finish in 3D: error 45, no file.
TEST_F(Contour3dTest, AToolWithoutSlopeIsRefused) {
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 20, 20)});
  kx_clear_messages();
  EXPECT_EQ(Finish(2.0, 0.0, 4.0, 1.0, 1), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_NE(std::string(kx_messages()).find("[Tool N°5] not allowed for 3D computation"), std::string::npos);
  EXPECT_STREQ(contour3d_version(), "[3DC 2.08]");
}

TEST_F(Contour3dTest, DamagedGeometryFilesAreRefusedCleanly) {
  const std::string good = folder.File("good.kxv");
  tpsupport::WriteGeometry(good, {Square(0, 0, 20, 20), tpsupport::Circle(10, 10, 4, 12, false)});
  tpsupport::ForEachDamagedCopy(good, geometry, 300, [&](size_t n) {
    kxv_remove(output.c_str());
    const int r = Finish(5.0, 45.0, 0.0, 1.0, 1);
    ASSERT_TRUE(r == 0 || r == 1) << n;
    EXPECT_EQ(kxv_exists(output.c_str()) != 0, r == 1) << n;
  });
}

TEST_F(Contour3dTest, EscapeLeavesNoFile) {
  tpsupport::WriteGeometry(geometry, {Square(0, 0, 20, 20)});
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Finish(5.0, 45.0, 0.0, 1.0, 1), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

}  // namespace
