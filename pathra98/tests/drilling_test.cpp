// The drilling module: holes at the points of the classes asked for, each with the cycle asked
// for, read back from the file (pecks counted and their depths measured per hole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/modules/pathra98modules.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "tests/toolpath_read.h"

namespace {

using kxtest::Rec;

// One hole of a drilling file: its position and the heights its cycle goes through.
struct Hole {
  double x, y;
  std::vector<double> z;      // every height in order, the approach first
  std::vector<int> types;     // record types
  // The descents that reach new depth (the pecks), in order.
  std::vector<double> Pecks() const {
    std::vector<double> out;
    double deepest = z.empty() ? 0.0 : z[0];
    for (size_t i = 1; i < z.size(); ++i)
      if (z[i] < z[i - 1] && z[i] < deepest - 1e-9) {
        out.push_back(z[i]);
        deepest = z[i];
      }
    return out;
  }
};

// The holes of a file, in order (a hole goes on across the moves of a cycle that stays down).
std::vector<Hole> Holes(const tpread::Toolpath& t) {
  std::vector<Hole> holes;
  for (const T_stKxvRecord& r : t.records) {
    if (r.type > KXV_ARC_CCW) continue;
    if (holes.empty() || std::fabs(holes.back().x - r.v[0]) > 1e-9 || std::fabs(holes.back().y - r.v[1]) > 1e-9)
      holes.push_back({r.v[0], r.v[1], {}, {}});
    holes.back().z.push_back(r.v[2]);
    holes.back().types.push_back(r.type);
  }
  return holes;
}

class Drilling : public tpread::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // A lone point at (2, 3); an open line from (10, 0) to (15, 5), at z -1; a closed square
    // (20..24, 0..6); a circle of radius 2 round (40, 10) from its right end, at z 0.5.
    ASSERT_TRUE(kxtest::WriteFile(geometry, {Rec(KXV_START, 2, 3, 0),                                       //
                                             Rec(KXV_START, 10, 0, -1), Rec(KXV_LINE, 15, 5, -1),           //
                                             Rec(KXV_START, 20, 0, 0), Rec(KXV_LINE, 24, 0, 0),             //
                                             Rec(KXV_LINE, 24, 6, 0), Rec(KXV_LINE, 20, 6, 0),              //
                                             Rec(KXV_LINE, 20, 0, 0),                                       //
                                             Rec(KXV_START, 42, 10, 0.5),                                   //
                                             Rec(KXV_ARC_CCW, 38, 10, 0.5, 40, 10, 0.5),                    //
                                             Rec(KXV_ARC_CCW, 42, 10, 0.5, 40, 10, 0.5)}));
  }
  int Drill(int cycle, int selection, int stayDown, double depth, double peck, double surface = 0.0) {
    return prc_drill_file(output.c_str(), geometry.c_str(), 3, 1.5, 59.0, 0.0, 0.0, cycle, selection, stayDown,
                          surface, depth, 1.0, peck, 0.0, 0.0, 0.0, 0.0);
  }
  std::vector<Hole> Read() {
    tpread::Toolpath t;
    EXPECT_TRUE(t.Read(output));
    header = t.header;
    return Holes(t);
  }
  T_stKxvHeader header{};
};

// Each class bit drills its own points: the lone point, the open contour's ends, the closed
// contours' starts and the centres of their boxes (the circle's centre, at its start's z).
TEST_F(Drilling, EachPointClassDrillsItsPoints) {
  struct Case {
    int selection;
    std::vector<std::vector<double>> holes;  // x, y, top z
  } cases[] = {
      {1, {{2, 3, 0}}},
      {2, {{10, 0, -1}}},
      {4, {{15, 5, -1}}},
      {8, {{20, 0, 0}, {42, 10, 0.5}}},
      {16, {{22, 3, 0}, {40, 10, 0.5}}},
      {1 + 2 + 16, {{2, 3, 0}, {10, 0, -1}, {22, 3, 0}, {40, 10, 0.5}}},
      {2 + 4, {{10, 0, -1}, {15, 5, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    ASSERT_EQ(Drill(1, c.selection, 0, 2.0, 0.0), 1);
    const std::vector<Hole> holes = Read();
    ASSERT_EQ(holes.size(), c.holes.size());
    std::vector<std::vector<double>> got;
    for (const Hole& h : holes) {
      ASSERT_EQ(h.z.size(), 3u);
      got.push_back({h.x, h.y, h.z[0] - 1.0});  // the approach is 1 above the top
      EXPECT_NEAR(h.z[1], h.z[0] - 3.0, 1e-9);  // 2 below the top
    }
    std::sort(got.begin(), got.end());
    std::vector<std::vector<double>> want = c.holes;
    std::sort(want.begin(), want.end());
    for (size_t i = 0; i < want.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << i << " " << k;
  }
}

// Pecks per hole and their depths for the three cycles, with and without staying down; the last
// peck ends exactly at the depth, also when the depth is a multiple of the peck.
TEST_F(Drilling, CyclesPeckToTheDepth) {
  struct Case {
    int cycle, stayDown;
    double depth, peck;
    std::vector<double> pecks;  // below the top
    std::vector<double> heights;  // the whole cycle, the approach first
  } cases[] = {
      {1, 0, 5, 2, {-5}, {1, -5, 1}},
      {1, 1, 5, 2, {-5}, {1, -5}},
      {2, 0, 5, 2, {-2, -4, -5}, {1, -2, 1, -1, -4, 1, -3, -5, 1}},
      {2, 1, 5, 2, {-2, -4, -5}, {1, -2, -1, -4, -3, -5}},
      {2, 0, 4, 2, {-2, -4}, {1, -2, 1, -1, -4, 1}},
      {2, 0, 3, 7, {-3}, {1, -3, 1}},
      {2, 0, 3, 0, {-3}, {1, -3, 1}},  // a peck of nothing would never reach the bottom: one pass
      {3, 0, 3, 0, {-3}, {1, -3, 1}},
      {3, 0, 5, 2, {-2, -4, -5}, {1, -2, -1, -4, -3, -5, 1}},
      {3, 1, 5, 2, {-2, -4, -5}, {1, -2, -1, -4, -3, -5}},
      {7, 0, 5, 2, {-5}, {1, -5, 1}},  // any other cycle type: a single plunge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cycle << " " << c.stayDown << " " << c.depth << " " << c.peck);
    ASSERT_EQ(Drill(c.cycle, 1 + 16, c.stayDown, c.depth, c.peck), 1);
    const std::vector<Hole> holes = Read();
    ASSERT_EQ(holes.size(), 3u);  // the lone point, the square's centre, the circle's centre
    for (const Hole& h : holes) {
      const double top = h.z[0] - 1.0;
      std::vector<double> pecks, heights;
      for (double z : h.Pecks()) pecks.push_back(z - top);
      for (double z : h.z) heights.push_back(z - top);
      ASSERT_EQ(pecks.size(), c.pecks.size());
      for (size_t i = 0; i < pecks.size(); ++i) EXPECT_NEAR(pecks[i], c.pecks[i], 1e-9);
      ASSERT_EQ(heights.size(), c.heights.size());
      for (size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(heights[i], c.heights[i], 1e-9) << i;
      EXPECT_EQ(h.types[0], KXV_START);  // each cycle begins with a move
    }
  }
}

// Staying down, the peck cycle goes back above the last peck at speed (a move), not cutting.
TEST_F(Drilling, StayingDownPecksReturnByMoves) {
  ASSERT_EQ(Drill(2, 1, 1, 5, 2), 1);
  const std::vector<Hole> holes = Read();
  ASSERT_EQ(holes.size(), 1u);
  const std::vector<int> want = {KXV_START, KXV_LINE, KXV_START, KXV_LINE, KXV_START, KXV_LINE};
  EXPECT_EQ(holes[0].types, want);
}

// The header: tool, mode 3, the depth, the box of the holes; the surface Z shifts everything.
TEST_F(Drilling, HeaderAndSurfaceShift) {
  ASSERT_EQ(Drill(1, 16, 0, 2.0, 0.0), 1);
  Read();
  EXPECT_EQ(header.flags, 1);
  EXPECT_EQ(header.toolIndex, 3);
  EXPECT_DOUBLE_EQ(header.toolRadius, 1.5);
  EXPECT_DOUBLE_EQ(header.halfAngle, 59.0);
  EXPECT_EQ(header.mode, 3);
  EXPECT_DOUBLE_EQ(header.depth, 2.0);
  EXPECT_NEAR(header.xmin, 22, 1e-9);
  EXPECT_NEAR(header.xmax, 40, 1e-9);
  EXPECT_NEAR(header.zmin, -2, 1e-9);
  EXPECT_NEAR(header.zmax, 1.5, 1e-9);
  ASSERT_EQ(Drill(1, 16, 0, 2.0, 0.0, -3.0), 1);
  const std::vector<Hole> holes = Read();
  ASSERT_EQ(holes.size(), 2u);
  EXPECT_NEAR(holes[0].z[1], -5.0, 1e-9);
  EXPECT_NEAR(header.zmin, -5, 1e-9);
  EXPECT_NEAR(header.zmax, -1.5, 1e-9);
}

// Nothing to drill: no file, result 0.
TEST_F(Drilling, NoSelectedPointLeavesNoFile) {
  ASSERT_TRUE(kxtest::WriteFile(geometry, {Rec(KXV_START, 0, 0, 0), Rec(KXV_LINE, 5, 0, 0), Rec(KXV_LINE, 5, 5, 0)}));
  EXPECT_EQ(Drill(1, 8 + 16, 0, 2.0, 0.0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  ASSERT_TRUE(kxtest::WriteFile(geometry, {}));
  EXPECT_EQ(Drill(1, 31, 0, 2.0, 0.0), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_NE(std::string(kx_messages()).find("<046>"), std::string::npos);
}

}  // namespace

namespace {

// Drilling (module 0: peck cycles at every point class), sweeping (1: by area at 30 degrees with
// the contour pass before) or laser hatching (2: at 45 degrees with shaving and tangential
// leads, the beam position, its gap ratio and the grouping given) of the geometry file.
int RunModule(int module, const std::string& output, const std::string& geometry, int beamPosition,
              double positionGap, int grouping) {
  if (module == 0)
    return prc_drill_file(output.c_str(), geometry.c_str(), 1, 1.0, 0.0, 0.0, 0.0, 2, 31, 0, 0.0, 2.0, 1.0, 0.5,
                          0.0, 0.0, 0.0, 0.0);
  if (module == 1)
    return bal_sweep_file(output.c_str(), geometry.c_str(), 1, 0.5, 0.0, 1.0, 0.0, 1.0, 1, 0.0, 0.5, 30.0, 0, 0, 1,
                          0.0, 0.0, 0.0, 0.0, 0.0);
  return laser_compute_file(output.c_str(), geometry.c_str(), 1, 0.2, 1.0, 1, 45.0, beamPosition, positionGap, 1, 1,
                            grouping, 1.0, 1.0, 0, 1.0, 0.0, 0.0, 0.0, 0.0);
}

// The geometry file is outside input to the three modules: every truncation of a fixture and
// random byte changes give a clean answer, never a crash or a hang; a failure leaves no file, a
// success a file that reads back whole.
class DrillingSweepingLaserInput : public tpread::ModuleTest {
 protected:
  void Check(const std::vector<unsigned char>& bytes, const char* what) {
    for (int module = 0; module < 3; ++module) {
      // The loaders may rewrite the geometry (sorted): each module reads the same bytes.
      FILE* f = std::fopen(geometry.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
      }
      std::fclose(f);
      const int r = RunModule(module, output, geometry, 2, 1.0, 3);
      SCOPED_TRACE(testing::Message() << what << " module " << module);
      ASSERT_TRUE(r == 0 || r == 1) << r;
      if (r == 1) {
        tpread::Toolpath t;
        EXPECT_TRUE(t.Read(output));
      } else {
        EXPECT_FALSE(kxv_exists(output.c_str()));
      }
      kxv_remove(output.c_str());
    }
  }
};

TEST_F(DrillingSweepingLaserInput, TruncationsAndByteChanges) {
  std::vector<T_stKxvRecord> g = tpread::Rectangle(0, 0, 20, 10);
  const std::vector<T_stKxvRecord> island = tpread::Rectangle(8, 4, 12, 6, false);
  g.insert(g.end(), island.begin(), island.end());
  g.push_back(Rec(KXV_START, 25, 5, 0));
  g.push_back(Rec(KXV_START, 30, 0, 0));
  g.push_back(Rec(KXV_LINE, 35, 4, 0));
  g.push_back(Rec(KXV_START, 42, 10, 0));
  g.push_back(Rec(KXV_ARC_CCW, 38, 10, 0, 40, 10, 0));
  g.push_back(Rec(KXV_ARC_CCW, 42, 10, 0, 40, 10, 0));
  ASSERT_TRUE(kxtest::WriteFile(geometry, g));
  std::vector<unsigned char> bytes;
  {
    FILE* f = std::fopen(geometry.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  ASSERT_GT(bytes.size(), 324u);
  // Every truncation inside the records, and a few of the header.
  for (size_t n = 0; n < bytes.size(); n += n < 330 ? 37 : 1) {
    Check(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)),
          ("truncated at " + std::to_string(n)).c_str());
    if (HasFatalFailure()) return;
  }
  std::mt19937 random(20261219);
  for (int k = 0; k < 150; ++k) {
    std::vector<unsigned char> changed = bytes;
    const int count = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i)
      changed[324 + random() % (changed.size() - 324)] = static_cast<unsigned char>(random());
    Check(changed, ("change " + std::to_string(k)).c_str());
    if (HasFatalFailure()) return;
  }
}

}  // namespace

namespace {

// With the live drawing on, the three modules draw into the progress view as they compute, and
// compute the same files.
class DrillingSweepingLaserLive : public tpread::ModuleTest {
 protected:
  static int& Count() {
    static int n = 0;
    return n;
  }
  void SetUp() override {
    ModuleTest::SetUp();
    view.setPen = [](void*, int) {};
    view.getPen = [](void*) { return 0; };
    view.moveTo = [](void*, double, double, double) { ++Count(); };
    view.lineTo = [](void*, double, double, double) { ++Count(); };
    view.arcTo = [](void*, double, double, double, double, double, int) { ++Count(); };
  }
  void TearDown() override {
    kx_set_live_drawing(0);
    kx_set_progress_view(nullptr);
    ModuleTest::TearDown();
  }
  T_stKxProgressView view{};
};

TEST_F(DrillingSweepingLaserLive, ModulesDrawAsTheyCompute) {
  std::vector<T_stKxvRecord> g = tpread::Rectangle(0, 0, 20, 10);
  g.push_back(Rec(KXV_START, 30, 0, 0));
  g.push_back(Rec(KXV_LINE, 35, 4, 0));
  for (int module = 0; module < 3; ++module) {
    SCOPED_TRACE(module);
    std::vector<T_stKxvRecord> plain[2];
    for (int live = 0; live < 2; ++live) {
      ASSERT_TRUE(kxtest::WriteFile(geometry, g));
      kx_set_progress_view(live ? &view : nullptr);
      kx_set_live_drawing(live);
      Count() = 0;
      const int r = RunModule(module, output, geometry, 0, 0.0, 0);
      ASSERT_EQ(r, 1);
      if (live) {
        EXPECT_GT(Count(), module == 0 ? 0 : 10);
      }
      tpread::Toolpath t;
      ASSERT_TRUE(t.Read(output));
      plain[live] = t.records;
    }
    ASSERT_EQ(plain[0].size(), plain[1].size());
    for (size_t i = 0; i < plain[0].size(); ++i) {
      EXPECT_EQ(plain[0][i].type, plain[1][i].type);
      EXPECT_EQ(std::memcmp(plain[0][i].v, plain[1][i].v, 3 * sizeof(double)), 0);
    }
  }
}

}  // namespace
