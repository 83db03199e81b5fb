// 3D laser engraving by slices: slice depths and order, the flank's inset at each slice, the
// hatching angle turning from slice to slice, slice markers, the closing header; read back from
// the file.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/modules/laserengrave.h"
#include "engine/modules/pathra98modules.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "tests/toolpath_read.h"

namespace {

using tpread::Rectangle;

// The strokes of each slice, keyed by the slice number of the marker before them.
struct EngravedSlices {
  std::vector<double> markerZ;                     // in file order
  std::vector<int> markerNumber;                   // in file order
  std::map<int, std::vector<T_stKxvRecord>> cuts;  // cutting records after each marker
};

EngravedSlices SlicesOf(const tpread::Toolpath& t) {
  EngravedSlices s;
  int current = -1;
  for (const T_stKxvRecord& r : t.records) {
    if (r.type == KXV_VERTICAL) {
      current = static_cast<int>(r.v[0]);
      s.markerNumber.push_back(current);
      s.markerZ.push_back(r.v[1]);
      EXPECT_DOUBLE_EQ(r.v[1], r.v[2]);
    } else if (r.type <= KXV_ARC_CCW) {
      s.cuts[current].push_back(r);
    }
  }
  return s;
}

class LaserEngrave : public tpread::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 10, 10)));
    laserengrave_default_block(&block);
    block.startZ = 0.0;
    // One hatching per slice at angle 0 without antialiasing, so that each slice's strokes show
    // its inset alone.
    for (LaserEngraveSlice* s : {&block.slices, &block.last}) {
      s->baseAngle = 0.0;
      s->repetitionAngle = 0.0;
      s->repetitions = 1;
      s->antialiasing = 0;
    }
    block.beamRadius = 0.1;
  }
  int Run() { return laserengrave_compute(output.c_str(), geometry.c_str(), &block); }
  LaserEngraveBlock block;
  tpread::Toolpath file;
};

TEST(LaserEngraveAngles, AddedAndBroughtIntoOneTurn) {
  const struct {
    double a, b, expected;
  } cases[] = {{350, 20, 10},   {10, 20, 30},       {-30, 0, 330},       {0, -30, 330}, {720, 0, 0},
               {-720.5, 0, 359.5}, {-360.005, 0, 0.005}, {359.99, 0.01, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
    EXPECT_NEAR(angle_add_mod360(c.a, c.b), c.expected, 1e-9);
  }
}

TEST(LaserEngraveDefaults, AsTheModuleTakesThem) {
  LaserEngraveBlock b;
  laserengrave_default_block(&b);
  EXPECT_EQ(b.toolShape, 1);
  EXPECT_EQ(b.beamRadius, 0.1);
  EXPECT_EQ(b.startZ, 1.0);
  EXPECT_EQ(b.startZOffset, 1.0);
  EXPECT_EQ(b.profileAngle, 30.0);
  EXPECT_EQ(b.sliceThickness, 0.1);
  EXPECT_EQ(b.slices.repetitions, 3);
  EXPECT_EQ(b.slices.antialiasing, 0);
  EXPECT_EQ(b.last.antialiasing, 1);
  EXPECT_EQ(b.last.antialiasingOverlapRatio, 0.05);
  EXPECT_EQ(b.sliceMarkers, 1);
  EXPECT_EQ(b.bottomUp, 1);
  EXPECT_STREQ(laserengrave_version(), "[LASERENGRAVE 1.02]");
}

// Slice count and depths: the integer part of (depth + 0.01 s) / s slices of s, ten slices of a
// tenth without a thickness; top down from top - s, bottom up from top - n s; each slice's
// strokes at its marker's height; the header says how many slices ran and how thick they are.
TEST_F(LaserEngrave, SlicesAndTheirOrder) {
  const struct {
    double depth, thickness, top;
    int bottomUp;
    std::vector<double> z;
  } cases[] = {
      {1.0, 0.3, 0.0, 0, {-0.3, -0.6, -0.9}},
      {1.0, 0.3, 0.0, 1, {-0.9, -0.6, -0.3}},
      {0.9999, 0.1, 0.0, 0, {-0.1, -0.2, -0.3, -0.4, -0.5, -0.6, -0.7, -0.8, -0.9, -1.0}},
      {0.5, 0.0, 0.0, 0, {-0.05, -0.1, -0.15, -0.2, -0.25, -0.3, -0.35, -0.4, -0.45, -0.5}},
      {-0.4, -0.2, 2.0, 0, {1.8, 1.6}},
      {0.4, 0.2, -1.0, 1, {-1.4, -1.2}},
  };
  block.profileAngle = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " / " << c.thickness << " from " << c.top << " up " << c.bottomUp);
    block.totalDepth = c.depth;
    block.sliceThickness = c.thickness;
    block.topZ = c.top;
    block.bottomUp = c.bottomUp;
    ASSERT_EQ(Run(), 1);
    ASSERT_TRUE(file.Read(output));
    const EngravedSlices s = SlicesOf(file);
    ASSERT_EQ(s.markerZ.size(), c.z.size());
    for (size_t i = 0; i < c.z.size(); ++i) {
      EXPECT_NEAR(s.markerZ[i], c.z[i], 1e-9);
      EXPECT_EQ(s.markerNumber[i], static_cast<int>(i));
      ASSERT_FALSE(s.cuts.count(static_cast<int>(i)) == 0) << "slice " << i;
      for (const T_stKxvRecord& r : s.cuts.at(static_cast<int>(i))) EXPECT_NEAR(r.v[2], c.z[i], 1e-9);
    }
    EXPECT_EQ(s.cuts.count(-1), 0u);  // nothing before the first marker
    EXPECT_EQ(file.header.machiningWord, static_cast<int>(c.z.size()));
    EXPECT_NEAR(file.header.depth, std::fabs(c.z[1] - c.z[0]), 1e-9);
    EXPECT_EQ(file.header.mode, 3);
    EXPECT_EQ(file.Title(), "[LASERENGRAVE 1.02]");
    EXPECT_GT(file.header.trajectoryCount, 0);
    EXPECT_NEAR(file.header.zmin, c.top - std::fabs(c.thickness == 0.0 ? c.depth : c.z.size() * c.thickness),
                1e-6);
  }
}

// The flank: each slice is inset by tan(angle) x its depth below the top, so the walls lean at
// the profile angle; 0, 90 and angles within a degree of them give vertical walls. The
// allowance ratio adds its multiple of the beam width.
TEST_F(LaserEngrave, SlicesAreInsetByTheFlankSlope) {
  const struct {
    double angle, allowance;
    bool sloped;
  } cases[] = {{30, 0, true}, {-45, 0, true}, {0, 0, false}, {90, 0, false}, {0.5, 0, false}, {89.5, 0, false},
               {30, 2.0, true}};
  block.totalDepth = 2.0;
  block.sliceThickness = 0.5;
  block.bottomUp = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " allowance " << c.allowance);
    block.profileAngle = c.angle;
    block.allowanceRatio = c.allowance;
    ASSERT_EQ(Run(), 1);
    ASSERT_TRUE(file.Read(output));
    const EngravedSlices s = SlicesOf(file);
    ASSERT_EQ(s.markerZ.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const double depth = 0.5 * (i + 1);
      const double inset =
          (c.sloped ? std::tan(std::fabs(c.angle) * M_PI / 180.0) * depth : 0.0) + c.allowance * 0.2;
      double xmin = 1e9, xmax = -1e9;
      for (const T_stKxvRecord& r : s.cuts.at(i)) {
        xmin = std::min(xmin, r.v[0]);
        xmax = std::max(xmax, r.v[0]);
      }
      EXPECT_NEAR(xmin, inset, 0.01) << "slice " << i;
      EXPECT_NEAR(xmax, 10.0 - inset, 0.01) << "slice " << i;
    }
    EXPECT_NEAR(file.header.radialAllowance, c.allowance, 1e-12);
  }
}

// A slice whose inset closes the shape hatches nothing; the others still run and count.
TEST_F(LaserEngrave, ASliceWithNothingLeftIsSkipped) {
  ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 4, 4)));
  block.totalDepth = 2.0;
  block.sliceThickness = 0.5;
  block.profileAngle = 60.0;  // insets 0.87, 1.73, 2.6, 3.5
  block.bottomUp = 0;
  ASSERT_EQ(Run(), 1);
  ASSERT_TRUE(file.Read(output));
  const EngravedSlices s = SlicesOf(file);
  EXPECT_EQ(s.markerZ.size(), 4u);
  EXPECT_EQ(s.cuts.count(0), 1u);
  EXPECT_EQ(s.cuts.count(1), 1u);
  EXPECT_EQ(s.cuts.count(2), 0u);
  EXPECT_EQ(s.cuts.count(3), 0u);
  EXPECT_EQ(file.header.machiningWord, 4);
}

// One hatching per slice: the base angle on the first slice, then the repetition angle added
// per slice, wrapped at 360 (the last slice turns by its own set's angle). Several hatchings
// per slice: every slice starts at its base angle.
TEST_F(LaserEngrave, TheHatchingAngleTurnsFromSliceToSlice) {
  block.profileAngle = 0.0;
  block.totalDepth = 0.5;
  block.sliceThickness = 0.1;
  block.bottomUp = 0;
  block.slices.baseAngle = 10.0;
  block.slices.repetitionAngle = 100.0;
  block.last.baseAngle = 77.0;  // not used: the last slice turns on from the one before
  block.last.repetitionAngle = 45.0;
  ASSERT_EQ(Run(), 1);
  ASSERT_TRUE(file.Read(output));
  EngravedSlices s = SlicesOf(file);
  const double expected[] = {10, 110, 210, 310, 355};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    tpread::Toolpath one;
    one.trajectories.push_back({s.cuts.at(i)});
    const std::vector<tpread::Stroke> strokes = tpread::Strokes(one, 1.0);
    ASSERT_FALSE(strokes.empty());
    EXPECT_GT(tpread::Lines(strokes, expected[i]).size(), 5u);
    // No stroke in another direction (the other angle of its pair is 90 degrees off).
    EXPECT_TRUE(tpread::Lines(strokes, expected[i] + 90.0).empty());
  }

  block.slices.repetitions = 2;
  block.last.repetitions = 2;
  block.slices.repetitionAngle = 90.0;
  block.last.repetitionAngle = 90.0;
  ASSERT_EQ(Run(), 1);
  ASSERT_TRUE(file.Read(output));
  s = SlicesOf(file);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    tpread::Toolpath one;
    one.trajectories.push_back({s.cuts.at(i)});
    const std::vector<tpread::Stroke> strokes = tpread::Strokes(one, 1.0);
    const double base = i == 4 ? 77.0 : 10.0;
    EXPECT_FALSE(tpread::Lines(strokes, base).empty());
    EXPECT_FALSE(tpread::Lines(strokes, base + 90.0).empty());
  }
}

// Without slice markers the file holds no vertical-move record; the header is the module's:
// beam radius, no angle or tip, the tool number's low 16 bits.
TEST_F(LaserEngrave, MarkersOffAndTheHeader) {
  block.sliceMarkers = 0;
  block.toolNumber = 65536 + 7;
  block.beamRadius = 0.15;
  block.totalDepth = 0.3;
  block.sliceThickness = 0.1;
  ASSERT_EQ(Run(), 1);
  ASSERT_TRUE(file.Read(output));
  for (const T_stKxvRecord& r : file.records) EXPECT_NE(r.type, KXV_VERTICAL);
  EXPECT_EQ(file.header.toolIndex, 7);
  EXPECT_DOUBLE_EQ(file.header.toolRadius, 0.15);
  EXPECT_EQ(file.header.halfAngle, 0.0);
  EXPECT_EQ(file.header.tipWidth, 0.0);
  EXPECT_EQ(file.header.tipRadius, 0.0);
  EXPECT_EQ(file.header.machiningWord, 3);
}

// The marker on its own: a new file gets the marker's tool; an existing one is appended to.
TEST_F(LaserEngrave, SliceMarkerRecords) {
  ASSERT_EQ(kxv_write_slice_marker(output.c_str(), 4, -1.25), 1);
  ASSERT_EQ(kxv_write_slice_marker(output.c_str(), 5, -1.5), 1);
  ASSERT_TRUE(file.Read(output));
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0].type, KXV_VERTICAL);
  EXPECT_EQ(file.records[0].v[0], 4.0);
  EXPECT_EQ(file.records[0].v[1], -1.25);
  EXPECT_EQ(file.records[1].v[0], 5.0);
  EXPECT_EQ(file.records[1].v[2], -1.5);
  EXPECT_EQ(file.header.toolIndex, 1);
  EXPECT_EQ(file.header.toolRadius, 0.5);
  EXPECT_EQ(file.header.tipWidth, 0.5);
  EXPECT_EQ(kxv_write_slice_marker(folder.File("missing/x.000").c_str(), 0, 0.0), 0);
}

// Nothing to hatch at any slice, an unreadable geometry, Escape: no file.
TEST_F(LaserEngrave, NoToolpathLeavesNoFile) {
  ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 10, 0.1)));
  block.allowanceRatio = 2.0;
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));

  EXPECT_EQ(laserengrave_compute(output.c_str(), folder.File("none.tmp").c_str(), &block), 0);
  EXPECT_FALSE(kxv_exists(output.c_str()));

  ASSERT_TRUE(kxtest::WriteFile(geometry, Rectangle(0, 0, 10, 10)));
  block.allowanceRatio = 0.0;
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Run(), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// Every truncation of the geometry file and byte changes in it: a result of 0 leaves no file, 1
// a file that reads back; never a crash.
TEST_F(LaserEngrave, DamagedGeometry) {
  block.totalDepth = 0.2;
  std::vector<T_stKxvRecord> rings = Rectangle(0, 0, 10, 10);
  const std::vector<T_stKxvRecord> hole = Rectangle(3, 3, 6, 6, false);
  rings.insert(rings.end(), hole.begin(), hole.end());
  ASSERT_TRUE(kxtest::WriteFile(geometry, rings));
  std::vector<unsigned char> bytes = tpread::FileBytes(geometry);
  ASSERT_GT(bytes.size(), 400u);
  auto check = [&](const std::vector<unsigned char>& b) {
    ASSERT_TRUE(tpread::WriteFileBytes(geometry, b));
    kxv_remove(output.c_str());
    const int r = Run();
    EXPECT_TRUE(r == 0 || r == 1);
    if (r == 1) {
      EXPECT_TRUE(file.Read(output));
    } else {
      EXPECT_FALSE(kxv_exists(output.c_str()));
    }
  };
  for (size_t n = 0; n < bytes.size(); n += n < 330 ? 37 : 1) check(std::vector<unsigned char>(bytes.begin(), bytes.begin() + n));
  unsigned seed = 12345;
  for (int k = 0; k < 150; ++k) {
    std::vector<unsigned char> b = bytes;
    seed = seed * 1103515245u + 12345u;
    b[324 + (seed >> 8) % (b.size() - 324)] ^= static_cast<unsigned char>(1 + (seed >> 20) % 255);
    check(b);
  }
}

}  // namespace
