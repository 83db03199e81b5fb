// Pocket rest machining: the region difference on its own (cases of overlap, containment,
// shared edges, arcs, ring directions), then the module on square pockets: what the semi-roughing
// tool machines is what the roughing tool left in the corners, and nothing when the roughing
// tool reached everything the semi-roughing tool could.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <filesystem>

#include "engine/modules/pathra98modules.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "tests/toolpath_support.h"
#include "win/tempfile.h"

namespace {

using tpsupport::Polylines;
using tpsupport::Ring;
using tpsupport::Square;

// Area enclosed by the trajectories of a file, each counted with its sign.
double SignedArea(const Polylines& tp) {
  double a = 0.0;
  for (const auto& path : tp.paths)
    for (size_t i = 1; i < path.size(); ++i) a += (path[i - 1].x * path[i].y - path[i].x * path[i - 1].y) / 2.0;
  return a;
}

class RegionSubtract : public kxtest::KernelTest {
 protected:
  std::string File(const char* name, const std::vector<Ring>& rings) {
    const std::string path = folder.File(name);
    tpsupport::WriteGeometry(path, rings);
    return path;
  }
  kxtest::ScratchFolder folder;
  std::string out = folder.File("POK");
};

// The difference of A and B: its area, and that no ring of it passes inside B.
TEST_F(RegionSubtract, Cases) {
  const Ring a = Square(0, 0, 10, 10);
  struct Case {
    const char* name;
    std::vector<Ring> a, b;
    double area;
    size_t rings;
  } cases[] = {
      {"overlapping corner", {a}, {Square(5, 5, 15, 15)}, 75.0, 1},
      {"disjoint", {a}, {Square(20, 20, 30, 30)}, 100.0, 1},
      {"inside: a hole", {a}, {Square(3, 3, 6, 6)}, 91.0, 2},
      {"shared edges", {a}, {Square(5, 0, 10, 10)}, 50.0, 1},
      {"clockwise rings count the same", {Square(0, 0, 10, 10, false)}, {Square(5, 5, 15, 15, false)}, 75.0, 1},
      {"cut in two", {a}, {Square(4, -1, 6, 11)}, 80.0, 2},
      {"touching along an edge", {a}, {Square(10, 0, 20, 10)}, 100.0, 1},
      {"touching along part of an edge", {a}, {Square(10, 2, 20, 8)}, 100.0, 1},
      {"touching at a corner", {a}, {Square(10, 10, 20, 20)}, 100.0, 1},
      {"a notch from a shared edge", {a}, {Square(4, 8, 6, 10)}, 96.0, 1},
      // B's corner on A's: the boundary passes there from B's edge to A's.
      {"a bite from a shared corner", {a}, {{{10, 10}, {6, 6}, {12, 4}}}, 100.0 - 0.5 * (10.0 - 14.0 / 3) * 4, 1},
      // The left half of the frame: 5 x 10 minus the hole's 3 x 6.
      {"A's hole and B's region", {a, Square(2, 2, 8, 8, false)}, {Square(5, -1, 11, 11)}, 50.0 - 18.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pa = File("A", c.a), pb = File("B", c.b);
    ASSERT_EQ(region_subtract_files(out.c_str(), pa.c_str(), pb.c_str()), 1);
    Polylines tp;
    ASSERT_TRUE(tp.Read(out));
    EXPECT_NEAR(SignedArea(tp), c.area, 1e-6);
    EXPECT_EQ(tp.paths.size(), c.rings);
    for (const auto& path : tp.paths)
      for (const auto& p : path)
        for (const Ring& r : c.b) {
          EXPECT_FALSE(tpsupport::RingDistance(p.x, p.y, r) > 1e-9 && tpsupport::InsideRing(p.x, p.y, r));
        }
  }
}

// B covering A leaves nothing and writes no file; an unreadable B leaves A whole; an unreadable
// A gives nothing.
TEST_F(RegionSubtract, NothingLeftOrNothingToSubtract) {
  const std::string pa = File("A", {Square(0, 0, 10, 10)}), pb = File("B", {Square(-1, -1, 11, 11)});
  EXPECT_EQ(region_subtract_files(out.c_str(), pa.c_str(), pb.c_str()), 0);
  EXPECT_FALSE(kxv_exists(out.c_str()));
  EXPECT_EQ(region_subtract_files(out.c_str(), pa.c_str(), folder.File("none").c_str()), 1);
  Polylines tp;
  ASSERT_TRUE(tp.Read(out));
  EXPECT_NEAR(SignedArea(tp), 100.0, 1e-9);
  EXPECT_EQ(region_subtract_files(out.c_str(), folder.File("none").c_str(), pb.c_str()), 0);
}

// Arcs are followed within the chord tolerance: a disc of radius 5 minus its upper half.
TEST_F(RegionSubtract, ArcsBecomeChordsOnTheCircle) {
  const std::string pa = folder.File("A");
  std::vector<T_stKxvRecord> disc = {kxtest::Rec(KXV_START, 5, 0, 0), kxtest::Rec(KXV_ARC_CCW, -5, 0, 0, 0, 0),
                                     kxtest::Rec(KXV_ARC_CCW, 5, 0, 0, 0, 0)};
  ASSERT_TRUE(kxtest::WriteFile(pa, disc));
  const std::string pb = File("B", {Square(-6, 0, 6, 6)});
  ASSERT_EQ(region_subtract_files(out.c_str(), pa.c_str(), pb.c_str()), 1);
  Polylines tp;
  ASSERT_TRUE(tp.Read(out));
  EXPECT_NEAR(SignedArea(tp), M_PI * 25 / 2, 0.05);
  for (const auto& path : tp.paths)
    for (const auto& p : path) {
      EXPECT_LE(p.y, 1e-9);
      EXPECT_LE(std::hypot(p.x, p.y), 5.0 + 1e-9);
    }
}

// Damaged files, every truncation and random byte flips of both: a result of 0 or 1, a file only
// with 1, never a crash or a hang.
TEST_F(RegionSubtract, DamagedFilesGiveACleanAnswer) {
  const std::string pa = folder.File("A");
  std::vector<T_stKxvRecord> disc = {kxtest::Rec(KXV_START, 5, 0, 0), kxtest::Rec(KXV_ARC_CCW, -5, 0, 0, 0, 0),
                                     kxtest::Rec(KXV_ARC_CCW, 5, 0, 0, 0, 0), kxtest::Rec(KXV_START, 1, 1, 0),
                                     kxtest::Rec(KXV_LINE, 1, 2, 0), kxtest::Rec(KXV_LINE, 2, 2, 0),
                                     kxtest::Rec(KXV_LINE, 1, 1, 0)};
  ASSERT_TRUE(kxtest::WriteFile(pa, disc, 1, 2));
  const std::string pb = File("B", {Square(-6, 0, 6, 6)});
  std::string bytes[2];
  for (int k = 0; k < 2; ++k) {
    FILE* f = std::fopen((k ? pb : pa).c_str(), "rb");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes[k].append(buffer, n);
    std::fclose(f);
  }
  const std::string damaged = folder.File("D");
  auto check = [&](const std::string& content, bool asA) {
    FILE* f = std::fopen(damaged.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    kxv_remove(out.c_str());
    const int r = asA ? region_subtract_files(out.c_str(), damaged.c_str(), pb.c_str())
                      : region_subtract_files(out.c_str(), pa.c_str(), damaged.c_str());
    EXPECT_TRUE(r == 0 || r == 1);
    EXPECT_EQ(kxv_exists(out.c_str()) != 0, r == 1);
  };
  for (int k = 0; k < 2; ++k)
    for (size_t n = 0; n < bytes[k].size(); ++n) check(bytes[k].substr(0, n), k == 0);
  unsigned seed = 12345;
  for (int i = 0; i < 400; ++i) {
    const int k = i % 2;
    std::string b = bytes[k];
    for (int flips = 0; flips < 3; ++flips) {
      seed = seed * 1103515245u + 12345u;
      b[(seed >> 8) % b.size()] ^= static_cast<char>(1u << ((seed >> 4) % 8));
    }
    check(b, k == 0);
  }
}

// The module on square pockets, 40 mm wide, 1 mm deep: roughing with a 16 mm flat end mill,
// finishing with a 30-degree V-cutter, semi-roughing with a 2 mm end mill.
class PocketRest : public kxtest::KernelTest {
 protected:
  void SetUp() override {
    kxtest::KernelTest::SetUp();
    kx_set_log_folder(folder.File("log").c_str());
  }
  void TearDown() override {
    // Every work file of a run is gone, whatever the run gave.
    for (const auto& entry : std::filesystem::directory_iterator(qv::TempFolder())) {
      const std::string name = entry.path().filename().string();
      for (const char* prefix : {"FPO", "PPO", "PF0", "PF1", "PE0", "POK", "OFF"})
        EXPECT_NE(name.rfind(prefix, 0), 0u) << name;
    }
    kx_set_log_folder(nullptr);
    kxtest::KernelTest::TearDown();
  }
  int Run(const std::vector<Ring>& pockets, double roughRadius, double roughTip, double semiRadius = 1.0,
          double finishAngle = 30.0, int contouring = 1, double stepover = 0.0) {
    tpsupport::WriteGeometry(input, pockets);
    return pok_rest_machining(out.c_str(), input.c_str(), 3, 0.5, finishAngle, 0.1, 0.0, 0.0, 1, 0.0,  // finishing
                              1, roughRadius, 0.0, roughTip, 0.0, 0.0, 1, 0.0,                 // roughing
                              2, semiRadius, 0.0, 2 * semiRadius, 0.0, 1, contouring, 0.0, stepover, 0.0, 0, 0, 2,
                              depth, 0.0, 0.0, 0.0, 0.0);
  }
  // Every point of the produced file.
  std::vector<tpsupport::P3> Points() {
    Polylines tp;
    EXPECT_TRUE(tp.Read(out));
    std::vector<tpsupport::P3> v;
    for (const auto& path : tp.paths) v.insert(v.end(), path.begin(), path.end());
    return v;
  }
  kxtest::ScratchFolder folder;
  std::string input = folder.File("Theo1.tmp"), out = folder.File("PLATE.001");
  double depth = 1.0;
};

const double kRough = 8.0;  // roughing tool radius

// Distance of a point to the nearest corner of the 40 mm square at (x0, 0).
double ToCorner(const tpsupport::P3& p, double x0 = 0) {
  double d = 1e300;
  for (double cx : {x0, x0 + 40})
    for (double cy : {0.0, 40.0}) d = std::fmin(d, std::hypot(p.x - cx, p.y - cy));
  return d;
}

// The roughing end mill leaves the corners; the semi-roughing tool machines them and nothing
// else: every move lies within the roughing radius of a corner, each corner gets some, at the
// depth; the header names the semi-roughing tool.
TEST_F(PocketRest, TheSemiRoughingMachinesWhatTheRoughingLeft) {
  ASSERT_EQ(Run({Square(0, 0, 40, 40)}, kRough, 2 * kRough), 1) << kx_messages();
  Polylines tp;
  ASSERT_TRUE(tp.Read(out));
  EXPECT_EQ(tp.header.toolIndex, 2);
  EXPECT_DOUBLE_EQ(tp.header.toolRadius, 1.0);
  EXPECT_DOUBLE_EQ(tp.header.tipWidth, 2.0);
  int corners[4] = {0, 0, 0, 0};
  for (const auto& path : tp.paths)
    for (size_t i = 0; i < path.size(); ++i) {
      const auto& p = path[i];
      // The material a tool of radius R leaves in a right-angled corner lies within R of it; so
      // does every cutting move, its middle included.
      EXPECT_LT(ToCorner(p), kRough) << p.x << " " << p.y;
      EXPECT_GT(p.x, 0.0);
      EXPECT_LT(p.x, 40.0);
      corners[(p.x > 20 ? 1 : 0) + (p.y > 20 ? 2 : 0)]++;
      if (i) {
        EXPECT_NEAR(p.z, -depth, 1e-9);
        EXPECT_LT(ToCorner({(path[i - 1].x + p.x) / 2, (path[i - 1].y + p.y) / 2, 0}), kRough);
      }
    }
  for (int k = 0; k < 4; ++k) EXPECT_GT(corners[k], 0) << "corner " << k;
}

// The semi-roughing keeps off the walls by what the finishing V-cutter's flank will cut at the
// depth (tan 30 x 1) plus its own half width; with a flank of 0.5 degrees or less, or of 89.5 or
// more, by its half width only.
TEST_F(PocketRest, TheFinishingFlankDecidesTheDistanceFromTheWalls) {
  for (double angle : {30.0, 0.5, 89.5}) {
    SCOPED_TRACE(angle);
    ASSERT_EQ(Run({Square(0, 0, 40, 40)}, kRough, 2 * kRough, 1.0, angle), 1) << kx_messages();
    double nearest = 1e300;
    for (const auto& p : Points()) nearest = std::fmin(nearest, std::fmin(p.x, p.y));
    EXPECT_NEAR(nearest, (angle == 30.0 ? std::tan(M_PI / 6) : 0.0) + 1.0, 1e-6);
  }
}

// A roughing tool no larger than the semi-roughing one left nothing the latter could reach: no
// file, a result of 0 and no error.
TEST_F(PocketRest, NothingLeftForTheSemiRoughingTool) {
  EXPECT_EQ(Run({Square(0, 0, 40, 40)}, 1.0, 2.0, 1.5), 0);
  EXPECT_FALSE(kxv_exists(out.c_str()));
  EXPECT_EQ(kx_error_count(), 0) << kx_messages();
}

// A roughing tool that fits nowhere cleared nothing: the semi-roughing machines the whole
// pocket, its middle included. So does one without a tip width: it cleared no more than its own
// centre's path, and the rest reaches the middle of the pocket's sides.
TEST_F(PocketRest, ARoughingToolThatClearedNothingLeavesMore) {
  ASSERT_EQ(Run({Square(0, 0, 40, 40)}, 25.0, 50.0), 1) << kx_messages();
  double middle = 1e300;
  for (const auto& p : Points()) middle = std::fmin(middle, std::hypot(p.x - 20, p.y - 20));
  EXPECT_LT(middle, 2.0);
  ASSERT_EQ(Run({Square(0, 0, 40, 40)}, kRough, 0.0), 1) << kx_messages();
  // The middle of some cutting move lies far from every corner.
  Polylines tp;
  ASSERT_TRUE(tp.Read(out));
  double farthest = 0.0;
  for (const auto& path : tp.paths)
    for (size_t i = 1; i < path.size(); ++i)
      farthest = std::fmax(farthest, ToCorner({(path[i - 1].x + path[i].x) / 2, (path[i - 1].y + path[i].y) / 2, 0}));
  EXPECT_GT(farthest, 15.0);
}

// Two pockets are machined each on its own, one after the other in the same file.
TEST_F(PocketRest, TwoPockets) {
  ASSERT_EQ(Run({Square(0, 0, 40, 40), Square(60, 0, 100, 40)}, kRough, 2 * kRough), 1) << kx_messages();
  bool left = false, right = false;
  for (const auto& p : Points()) {
    left = left || p.x < 40;
    right = right || p.x > 60;
    EXPECT_LT(std::fmin(ToCorner(p), ToCorner(p, 60)), kRough);
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
}

// A pocket whose machining fails fails the file, whichever pocket comes last: here the sweep of a
// 1.1 m tall pocket at a 0.1 micrometre stepover is refused (over 1e7 lines) while a
// small pocket beside it sweeps.
TEST_F(PocketRest, APocketThatFailsFailsTheFile) {
  for (bool bigFirst : {true, false}) {
    SCOPED_TRACE(bigFirst);
    std::vector<Ring> pockets = {Square(0, 0, 40, 1100), Square(60, 0, 100, 4)};
    if (!bigFirst) std::swap(pockets[0], pockets[1]);
    EXPECT_EQ(Run(pockets, 25.0, 50.0, 1.0, 30.0, 0, 1e-4), 0);
    EXPECT_FALSE(kxv_exists(out.c_str()));
    EXPECT_NE(std::string(kx_messages()).find("Hatching refused"), std::string::npos) << kx_messages();
  }
}

// Escape stops the computation: no file.
TEST_F(PocketRest, EscapeLeavesNoFile) {
  T_stKxInput escape = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&escape);
  EXPECT_EQ(Run({Square(0, 0, 40, 40)}, kRough, 2 * kRough), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(out.c_str()));
}

}  // namespace
