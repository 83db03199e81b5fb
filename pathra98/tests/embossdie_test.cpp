// The embossing die module: every point of the hollowing and of the intaglio flank lies at the
// profile's height for its distance from the border line; the offsets chained into one path per
// ring family, their levels, the depth limit, the surface shift; closed contours apart; failures
// and stops leave no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/modules/embossdie.h"
#include "engine/modules/pathra98modules.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "tests/toolpath_read.h"
#include "tests/toolpath_support.h"

namespace {

using tpsupport::Ring;

// A profile falling at 45 degrees to 2 mm below the surface, then flat.
double FgTestSlope(double d) { return -std::min(std::max(d, 0.0), 2.0); }

class EmbossDie : public tpread::ModuleTest {
 protected:
  struct Args {
    double depth = 2.0;
    int passes = 1;
    double border = 1.0, step = 0.5;
    int maxContours = 0;
    double length = 2.0, surfaceZ = 0.0;
    int hollow = 1, intaglio = 0;
  };
  int Run(const Args& a, const std::string& out) {
    return fg_compute(out.c_str(), geometry.c_str(), 4, 0.5, 30.0, 0.1, 0.0, a.depth, a.passes, a.border, a.step,
                      a.maxContours, a.length, a.surfaceZ, a.hollow, a.intaglio, FgTestSlope);
  }
  int Run(const Args& a) { return Run(a, output); }
  // Distance of a point inside the shape to its outline and holes.
  double Clearance(double x, double y) const {
    double d = 1e300;
    for (const Ring& r : rings) d = std::min(d, tpsupport::RingDistance(x, y, r));
    return d;
  }
  void Shape(const std::vector<Ring>& r) {
    rings = r;
    tpsupport::WriteGeometry(geometry, rings);
  }
  // The largest departure of a point's height from the profile at its clearance less the border,
  // over the records' end points (the links between rings run straight between two such points).
  double WorstDeparture(const tpsupport::Polylines& p, double border, double shift = 0.0) const {
    double worst = 0.0;
    for (const auto& path : p.paths)
      for (const tpsupport::P3& q : path)
        worst = std::max(worst, std::fabs(q.z - shift - FgTestSlope(Clearance(q.x, q.y) - border)));
    return worst;
  }
  std::vector<Ring> rings;
};

TEST_F(EmbossDie, HollowingFollowsTheProfileInOnePath) {
  Shape({tpsupport::Square(0, 0, 20, 10)});
  ASSERT_EQ(Run(Args()), 1) << kx_messages();
  tpsupport::Polylines p;
  ASSERT_TRUE(p.Read(output));
  // Rings at 1.5, 2, ... 4.5 from the outline (the next would close): chained into one path.
  ASSERT_EQ(p.paths.size(), 1u);
  EXPECT_LT(WorstDeparture(p, 1.0), 1e-6);
  std::vector<double> heights;
  for (const tpsupport::P3& q : p.paths[0])
    if (heights.empty() || std::fabs(q.z - heights.back()) > 1e-9) heights.push_back(q.z);
  // The outermost ring first, from the top down to the profile's floor.
  EXPECT_EQ(heights.front(), -0.5);
  EXPECT_EQ(heights.back(), -2.0);
  for (size_t i = 1; i < heights.size(); ++i) EXPECT_LE(heights[i], heights[i - 1] + 1e-9);
  // The header: the tool, mode 3, the depth, the border and the stepover, the level limit.
  tpread::Toolpath t;
  ASSERT_TRUE(t.Read(output));
  EXPECT_EQ(t.Title().find("[FG 1.00]") != std::string::npos, true);
  EXPECT_EQ(t.header.toolIndex, 4);
  EXPECT_EQ(t.header.mode, 3);
  EXPECT_EQ(t.header.depth, 2.0);
  EXPECT_EQ(t.header.radialAllowance, 1.0);
  EXPECT_EQ(t.header.secondValue, 0.5);
  EXPECT_EQ(t.header.zmin, -2.0);
  EXPECT_EQ(t.header.zmax, 0.0);
  EXPECT_NEAR(t.header.xmin, 1.5, 1e-9);
  EXPECT_NEAR(t.header.xmax, 18.5, 1e-9);
  EXPECT_EQ(t.header.trajectoryCount, 1);
}

// A square with a square hole and a disc: rings round the hole and round the disc's inside,
// every point on the profile; the rings chained family by family.
TEST_F(EmbossDie, HolesAndSeveralShapes) {
  Shape({tpsupport::Square(0, 0, 20, 20), tpsupport::Square(7, 7, 13, 13, false), tpsupport::Circle(40, 10, 6, 72)});
  ASSERT_EQ(Run(Args()), 1) << kx_messages();
  tpsupport::Polylines p;
  ASSERT_TRUE(p.Read(output));
  EXPECT_LT(WorstDeparture(p, 1.0), 0.01);
  bool nearHole = false, inDisc = false;
  for (const auto& path : p.paths)
    for (const tpsupport::P3& q : path) {
      if (q.x > 5.0 && q.x < 15.0 && q.y > 5.0 && q.y < 15.0) nearHole = true;
      if (q.x > 30.0) inDisc = true;
      EXPECT_FALSE(q.x > 7.0 && q.x < 13.0 && q.y > 7.0 && q.y < 13.0) << "in the hole";
    }
  EXPECT_TRUE(nearHole);
  EXPECT_TRUE(inDisc);
  // The disc's rings make one path. Round the hole the band closes along the sides first: the
  // rings left in the four corners make a path each, beside the one of the hole's side and the
  // one from the outline into the first corner.
  int discPaths = 0;
  for (const auto& path : p.paths) discPaths += path.front().x > 30.0;
  EXPECT_EQ(discPaths, 1);
  EXPECT_EQ(p.paths.size(), 6u);
}

// The level limit, the depth limit (passes above 1 only switch it on), the surface shift.
TEST_F(EmbossDie, LevelsDepthLimitAndSurface) {
  Shape({tpsupport::Square(0, 0, 20, 10)});
  Args a;
  a.maxContours = 1;
  ASSERT_EQ(Run(a), 1);
  tpsupport::Polylines p;
  ASSERT_TRUE(p.Read(output));
  ASSERT_EQ(p.paths.size(), 1u);
  for (const tpsupport::P3& q : p.paths[0]) {
    EXPECT_NEAR(q.z, -0.5, 1e-12);
    EXPECT_NEAR(std::min({q.x, 20 - q.x, q.y, 10 - q.y}), 1.5, 1e-6);
  }

  a = Args();
  a.depth = 1.2;
  a.passes = 2;
  ASSERT_EQ(Run(a), 1);
  a.passes = 10;
  const std::string other = folder.File("PLATE.001");
  ASSERT_EQ(Run(a, other), 1);
  std::vector<T_stKxvRecord> r2, r10;
  ASSERT_EQ(kxtest::ReadAll(output, &r2), 0);
  ASSERT_EQ(kxtest::ReadAll(other, &r10), 0);
  ASSERT_FALSE(r2.empty());
  ASSERT_EQ(r2.size(), r10.size());
  double lowest = 0.0;
  for (size_t i = 0; i < r2.size(); ++i) {
    EXPECT_EQ(r2[i].type, r10[i].type);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r2[i].v[k], r10[i].v[k]);
    lowest = std::min(lowest, r2[i].v[2]);
  }
  EXPECT_EQ(lowest, -1.2);

  a = Args();
  a.surfaceZ = 3.0;
  ASSERT_EQ(Run(a), 1);
  ASSERT_TRUE(p.Read(output));
  EXPECT_LT(WorstDeparture(p, 1.0, 3.0), 1e-6);
}

// The intaglio flank of a band narrower than twice border + stepover (no offset fits): the
// V-carve along its middle, cut at the border's depth, each point at the profile's height for
// its clearance less the border.
TEST_F(EmbossDie, IntaglioFlank) {
  Shape({tpsupport::Square(0, 0, 30, 2.8)});
  Args a;
  a.border = 0.5;
  a.step = 1.0;
  EXPECT_EQ(Run(a), 0);  // hollowing alone: nothing fits
  EXPECT_FALSE(kxv_exists(output.c_str()));
  a.intaglio = 1;
  ASSERT_EQ(Run(a), 1) << kx_messages();
  tpsupport::Polylines p;
  ASSERT_TRUE(p.Read(output));
  ASSERT_FALSE(p.paths.empty());
  EXPECT_LT(WorstDeparture(p, 0.5), 0.02);
  double lowest = 0.0;
  for (const auto& path : p.paths)
    for (const tpsupport::P3& q : path) {
      lowest = std::min(lowest, q.z);
      EXPECT_GE(Clearance(q.x, q.y), 0.5 - 1e-6);  // nothing in the border
    }
  EXPECT_NEAR(lowest, FgTestSlope(1.4 - 0.5), 0.01);  // the middle line
}

// The closed contours of a geometry, without the open ones; none gives 0.
TEST_F(EmbossDie, ClosedContoursApart) {
  std::vector<T_stKxvRecord> g = tpread::Rectangle(0, 0, 10, 10);
  const std::vector<T_stKxvRecord> hole = tpread::Rectangle(3, 3, 6, 6, false);
  g.insert(g.end(), hole.begin(), hole.end());
  g.push_back(kxtest::Rec(KXV_START, 20, 0, 0));
  g.push_back(kxtest::Rec(KXV_LINE, 25, 5, 0));
  ASSERT_TRUE(kxtest::WriteFile(geometry, g));
  ASSERT_EQ(fg_prepare_closed(output.c_str(), geometry.c_str()), 1);
  tpsupport::Polylines p;
  ASSERT_TRUE(p.Read(output));
  ASSERT_EQ(p.paths.size(), 2u);
  for (const auto& path : p.paths) {
    EXPECT_NEAR(path.front().x, path.back().x, 1e-9);
    EXPECT_NEAR(path.front().y, path.back().y, 1e-9);
    for (const tpsupport::P3& q : path) EXPECT_LE(q.x, 10.0 + 1e-9);
  }
  ASSERT_TRUE(kxtest::WriteFile(geometry, {kxtest::Rec(KXV_START, 20, 0, 0), kxtest::Rec(KXV_LINE, 25, 5, 0)}));
  EXPECT_EQ(fg_prepare_closed(folder.File("closed.tmp").c_str(), geometry.c_str()), 0);
}

// Unreadable geometry, Escape: no file.
TEST_F(EmbossDie, FailuresAndStopsLeaveNoFile) {
  EXPECT_EQ(fg_compute(output.c_str(), folder.File("none.tmp").c_str(), 1, 0.5, 30.0, 0.0, 0.0, 2.0, 1, 1.0, 0.5, 0,
                       2.0, 0.0, 1, 1, FgTestSlope),
            0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  Shape({tpsupport::Square(0, 0, 20, 10)});
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  Args a;
  a.intaglio = 1;
  EXPECT_EQ(Run(a), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// Every truncation of the geometry and byte changes in it: 0 without a file or 1 with a file
// that reads back, for the die and for the closed contours apart; never a crash.
TEST_F(EmbossDie, DamagedGeometry) {
  Shape({tpsupport::Square(0, 0, 12, 8), tpsupport::Square(4, 3, 7, 5, false)});
  const std::vector<unsigned char> bytes = tpread::FileBytes(geometry);
  ASSERT_GT(bytes.size(), 330u);
  Args a;
  a.maxContours = 20;  // a changed coordinate can make a shape a kilometre wide
  auto check = [&](const std::vector<unsigned char>& b) {
    ASSERT_TRUE(tpread::WriteFileBytes(geometry, b));
    kxv_remove(output.c_str());
    const int r = Run(a);
    ASSERT_TRUE(r == 0 || r == 1) << r;
    tpread::Toolpath t;
    if (r == 1) EXPECT_TRUE(t.Read(output));
    else EXPECT_FALSE(kxv_exists(output.c_str()));
    // The closed contours apart, as the driver takes them after a sequence.
    const std::string closed = folder.File("closed.tmp");
    kxv_remove(closed.c_str());
    if (fg_prepare_closed(closed.c_str(), geometry.c_str()) == 1) {
      EXPECT_TRUE(t.Read(closed));
    }
  };
  for (size_t n = 0; n < bytes.size(); n += n < 330 ? 37 : 3) {
    check(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    if (HasFatalFailure()) return;
  }
  unsigned seed = 20261220;
  for (int k = 0; k < 100; ++k) {
    std::vector<unsigned char> b = bytes;
    seed = seed * 1103515245u + 12345u;
    b[324 + (seed >> 8) % (b.size() - 324)] = static_cast<unsigned char>(seed >> 24);
    check(b);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
