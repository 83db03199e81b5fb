// The machining dialog's arithmetic: placement of the job, Z checks, overflows, output file name
// and the colour record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "machdlgcalc.h"

using namespace machdlg;

namespace {

const double kMaterial[6] = {10, 20, 5, 100, 50, 3};  // origin (10, 20), top 5, size 100 x 50, 3 thick

// Compares all six limits within 1e-9, since placed boxes come out of matrix arithmetic.
void ExpectBox(const Box& b, double x0, double y0, double z0, double x1, double y1, double z1) {
  EXPECT_NEAR(b.min[0], x0, 1e-9);
  EXPECT_NEAR(b.min[1], y0, 1e-9);
  EXPECT_NEAR(b.min[2], z0, 1e-9);
  EXPECT_NEAR(b.max[0], x1, 1e-9);
  EXPECT_NEAR(b.max[1], y1, 1e-9);
  EXPECT_NEAR(b.max[2], z1, 1e-9);
}

// Choice 4 brings the box's upper left corner (10, 70) at its top, z 5, onto the point: the shifts
// are 0 - 10, 300 - 70 = 230 and 0 - 5. They sit at indices 3, 7 and 11 of a row-major matrix.
TEST(MachDlgPlacement, UpperLeftCornerOntoStandardPoint) {
  const Box material = MaterialBox(kMaterial);
  ExpectBox(material, 10, 20, 2, 110, 70, 5);
  const double point[3] = {0, 300, 0};
  int choice = 4;
  const Matrix m = ComputePlacement(material, 0, choice, point);
  EXPECT_DOUBLE_EQ(m[3], -10);
  EXPECT_DOUBLE_EQ(m[7], 230);
  EXPECT_DOUBLE_EQ(m[11], -5);
  ExpectBox(TransformBox(m, material), 0, 250, -3, 100, 300, 0);
}

// About the centre (60, 45) the 100 x 50 box becomes 50 x 100. The turn has to precede the choice
// of corner, because the corner that goes to the point is that of the turned box.
TEST(MachDlgPlacement, QuarterTurnTurnsTheBoxAboutItsCentreFirst) {
  const Box material = MaterialBox(kMaterial);
  const double point[3] = {0, 300, 0};
  int choice = 4;
  const Matrix m = ComputePlacement(material, 4, choice, point);
  // The turned box runs x 35..85, y -5..95; its upper left corner (35, 95) goes to (0, 300).
  int none = 0;
  // Choice 0 gives the turn without any shift. Subtracting its translation from the full matrix
  // leaves the shift alone: 0 - 35 and 300 - 95 = 205.
  const Matrix r = ComputePlacement(material, 4, none, point);
  const double c1[3] = {10, 20, 0}, c2[3] = {110, 70, 0};
  double t1[3], t2[3];
  Apply(r, c1, t1);
  Apply(r, c2, t2);
  // Opposite corners are enough to span a box after a quarter turn, but which one ends up lower
  // depends on the direction, hence min and max.
  EXPECT_DOUBLE_EQ(std::min(t1[0], t2[0]), 35);
  EXPECT_DOUBLE_EQ(std::max(t1[0], t2[0]), 85);
  EXPECT_DOUBLE_EQ(std::min(t1[1], t2[1]), -5);
  EXPECT_DOUBLE_EQ(std::max(t1[1], t2[1]), 95);
  EXPECT_DOUBLE_EQ(m[3] - r[3], -35);
  EXPECT_DOUBLE_EQ(m[7] - r[7], 205);
  EXPECT_DOUBLE_EQ(m[11], -5);
}

// Mirroring is about the box centre (60, 45), so the box maps onto itself while points inside
// move: x 20 goes to 120 - 20 = 100 and y 30 to 90 - 30 = 60. Orientation 1 mirrors x, 2 mirrors y
// and 3 both.
TEST(MachDlgPlacement, MirrorsKeepTheMaterialBoxAndMirrorThePointsInside) {
  const Box material = MaterialBox(kMaterial);
  const double origin[3] = {0, 0, 0};
  struct Case {
    int orientation;
    double x, y;  // where (20, 30) goes
  } cases[] = {{0, 20, 30}, {1, 100, 30}, {2, 20, 60}, {3, 100, 60}};
  for (const Case& c : cases) {
    // Declared anew for each case because ComputePlacement takes the choice by reference and may
    // change it.
    int choice = 0;
    const Matrix m = ComputePlacement(material, c.orientation, choice, origin);
    ExpectBox(TransformBox(m, material), 10, 20, 2, 110, 70, 5);
    const double p[3] = {20, 30, 1};
    double q[3];
    Apply(m, p, q);
    EXPECT_DOUBLE_EQ(q[0], c.x) << c.orientation;
    EXPECT_DOUBLE_EQ(q[1], c.y) << c.orientation;
    EXPECT_DOUBLE_EQ(q[2], 1) << c.orientation;
  }
}

TEST(MachDlgPlacement, ChoicesOutOfRangeBecomeNoPlacementAndFreePlacementDoesNotMove) {
  const Box material = MaterialBox(kMaterial);
  const double point[3] = {7, 8, 9};
  // Valid choices are 0 to 11. Anything else is written back as 0, so the caller's variable
  // changes along with the result.
  for (int bad : {-1, 12, 1000}) {
    int choice = bad;
    const Matrix m = ComputePlacement(material, 0, choice, point);
    EXPECT_EQ(choice, 0);
    EXPECT_EQ(m, Identity());
  }
  int six = 6;
  // Choice 6 also gives the identity, but it is a valid choice and isn't reset to 0.
  EXPECT_EQ(ComputePlacement(material, 0, six, point), Identity());
  EXPECT_EQ(six, 6);
  // Centre (choice 5) and user point 1 (choice 7, which takes the lower left corner).
  int five = 5;
  Matrix m = ComputePlacement(material, 0, five, point);
  // The box centre is (60, 45) and its lower left corner (10, 20). In z the top, 5, is what meets
  // the point.
  EXPECT_DOUBLE_EQ(m[3], 7 - 60);
  EXPECT_DOUBLE_EQ(m[7], 8 - 45);
  int seven = 7;
  m = ComputePlacement(material, 0, seven, point);
  EXPECT_DOUBLE_EQ(m[3], 7 - 10);
  EXPECT_DOUBLE_EQ(m[7], 8 - 20);
  EXPECT_DOUBLE_EQ(m[11], 9 - 5);
}

// Standard points hold their own index in x and user points 10 plus theirs, so the result tells
// which table was read: choice 3 gives std[3], choice 11 gives user[11 - 6] = 15. For choice 6 a 0
// shows that user[0], which holds 10, wasn't taken.
TEST(MachDlgPlacement, ReferencePointByChoice) {
  double std[6][3] = {}, user[6][3] = {};
  for (int k = 0; k < 6; ++k) {
    std[k][0] = k;
    user[k][0] = 10 + k;
  }
  double p[3];
  for (int choice : {0, 6, 12, -3}) {
    ReferencePoint(choice, std, user, p);
    EXPECT_EQ(p[0], 0) << choice;
  }
  ReferencePoint(3, std, user, p);
  EXPECT_EQ(p[0], 3);
  ReferencePoint(11, std, user, p);
  EXPECT_EQ(p[0], 15);
}

TEST(MachDlgChecks, ZLevelsFirstFailingTestPicksTheMessage) {
  // The braces fill ZLevels by position: Zd, Zf and Zp, then the approach, initial, end and tool
  // change values. Reordering its members would silently change what these rows test. Each failing
  // row breaks one rule; for instance 2 in the fifth place puts the initial position below Zp = 3.
  struct Case {
    ZLevels z;
    unsigned ids;
  } cases[] = {
      {{1, 2, 3, 0, 5, 5, 5}, kIdsZStart},        // Zf above Zd
      {{2, 1, 1, 0, 5, 5, 5}, kIdsZBetween},      // Zd above Zp
      {{1, 1, 3, 0, 2, 5, 5}, kIdsZInitial},
      {{1, 1, 3, 0, 5, 2, 5}, kIdsZEnd},
      {{1, 1, 3, 0, 5, 5, 2}, kIdsZToolChange},
      {{1, 1, 3, -0.1, 5, 5, 5}, kIdsZApproach},
      {{1, 1, 1, 0, 1, 1, 1}, 0},                 // equal values pass
  };
  for (const Case& c : cases) EXPECT_EQ(CheckZLevels(c.z), c.ids);
}

TEST(MachDlgChecks, ZBetweenContoursRaisesPositionsBelowTheMillingLevels) {
  // The initial position 0.0005 is raised to Zd = 0.002. That makes it the upper limit too, and as
  // the lower limit is also 0.002 no room is left, so the check fails.
  ZLevels z{0.002, 0.001, 0.003, 0, 0.0005, 0.01, 0.02};  // initial position below Zf
  double low, high;
  EXPECT_TRUE(CheckZBetweenContours(z, low, high) == false);
  EXPECT_DOUBLE_EQ(low, 0.002);
  EXPECT_DOUBLE_EQ(high, 0.002);
  EXPECT_DOUBLE_EQ(z.ini, 0.002);  // raised even though the check fails
  EXPECT_DOUBLE_EQ(z.up, 0.01);
  ZLevels ok{0.002, 0.001, 0.005, 0, 0.01, 0.02, 0.03};
  EXPECT_TRUE(CheckZBetweenContours(ok, low, high));
  // The upper limit is the initial position, 0.01, although Zp is lower at 0.005.
  EXPECT_DOUBLE_EQ(high, 0.01);
}

// The last argument tells whether Z is looked at: the same box gives two sides without it and
// three with it. X comes before Y and Y before Z, and the order matters to whoever reads the first
// entries.
TEST(MachDlgChecks, OverflowsWithinToleranceAndInReportingOrder) {
  Box table;
  table.min[0] = table.min[1] = table.min[2] = 0;
  table.max[0] = table.max[1] = table.max[2] = 1;
  Box inside = table;
  inside.max[0] = 1.0000005;  // within 1e-6
  EXPECT_TRUE(FindOverflows(inside, table, true).empty());
  Box out = table;
  out.max[0] = 1.002;
  out.min[1] = -0.001;
  out.max[2] = 2;
  auto sides = FindOverflows(out, table, false);
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[0].side, kXPlus);
  EXPECT_NEAR(sides[0].amount, 0.002, 1e-12);  // how far it passes, on either side
  EXPECT_EQ(sides[1].side, kYMinus);
  EXPECT_NEAR(sides[1].amount, 0.001, 1e-12);
  sides = FindOverflows(out, table, true);
  ASSERT_EQ(sides.size(), 3u);
  EXPECT_STREQ(SideName(sides[2].side), "Z+");
}

// The side around the cylinder becomes its circumference, pi * 0.05 = 0.15708, instead of the
// table's 1. The sign of the diameter doesn't affect that length, and the last argument picks the
// side: 0 for y, 1 for x.
TEST(MachDlgChecks, CylinderWidensOneSideOfTheTable) {
  Box table;
  table.min[0] = table.min[1] = 0;
  table.max[0] = table.max[1] = 1;
  Box y = table;
  WidenForCylinder(y, -0.05, 0);
  EXPECT_NEAR(y.max[1] - y.min[1], 0.15707963267948966, 1e-15);
  EXPECT_EQ(y.max[0], 1);
  Box x = table;
  WidenForCylinder(x, 0.05, 1);
  EXPECT_NEAR(x.max[0], 0.15707963267948966, 1e-15);
  EXPECT_EQ(x.min[1], 0);
}

// Builds a colour record of 584 fixed bytes and 24 for each slice, so two slices make 632.
std::vector<unsigned char> Record(int slices, int kind = 1) {
  std::vector<unsigned char> r(584 + 24 * slices);
  // The pattern leaves nonzero bytes in the places that aren't set below, so a byte that is
  // dropped, cleared or copied along by mistake differs from the expected one.
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<unsigned char>(i % 251);  // the kept bytes show
  PutI32(&r[0], 1);
  PutI32(&r[4], kind);
  PutI32(&r[16], 1);
  PutI32(&r[20], 2);
  std::strcpy(reinterpret_cast<char*>(&r[48]), "V-bit 30");
  PutI32(&r[472], 1);
  PutI32(&r[476], slices);
  const double xy[3] = {0.6, 0.9, 1.2};
  for (int i = 0; i < 3; ++i) PutF64(&r[480 + 8 * i], xy[i]);
  for (int i = 0; i < 3; ++i) PutF64(&r[504 + 8 * i], 0.06 * (i + 1));
  for (int i = 0; i < 4; ++i) PutF64(&r[528 + 8 * i], i * 0.5);
  PutF64(&r[560], 0);
  for (int i = 0; i < 4; ++i) PutI32(&r[568 + 4 * i], i & 1);
  for (int s = 0; s < slices; ++s) {
    unsigned char* p = &r[584 + 24 * s];
    PutF64(p, 0.0005 * (s + 1));
    // The choices run out of step with each other so that two swapped fields wouldn't compare
    // equal.
    PutI32(p + 8, s % 3);
    PutI32(p + 12, (s + 1) % 3);
    PutI32(p + 16, s % 4);
    PutI32(p + 20, 0);
  }
  return r;
}

TEST(MachDlgColour, ReadThenBuildGivesTheRecordBack) {
  const auto r = Record(2);
  ColourValues v;
  ColourParams params;
  // Defaults for the XY feed, Z feed and dwell choices of slices the record doesn't hold.
  const int defaults[3] = {1, 2, -1};
  ASSERT_TRUE(ReadColourRecord(r.data(), r.size(), defaults, v, params));
  EXPECT_EQ(v.kind, 1);
  EXPECT_EQ(v.sliceCount, 2);
  EXPECT_DOUBLE_EQ(v.xyFeed[0], 0.01);  // 0.6 m/min
  EXPECT_DOUBLE_EQ(v.xyFeed[2], 0.02);
  EXPECT_EQ(v.coolant, 1);
  // Slices 3 and 4 get the profile's choices and depth 0.
  EXPECT_EQ(v.depth[2], 0);
  EXPECT_EQ(v.xyChoice[3], 1);
  EXPECT_EQ(v.zChoice[3], 2);
  EXPECT_EQ(v.dwellChoice[2], -1);
  // The kept parameters leave out the 16-byte head, so the name at record byte 48 is found at 32.
  EXPECT_STREQ(reinterpret_cast<const char*>(params.data() + 32), "V-bit 30");

  const auto back = BuildColourRecord(v, params);
  ASSERT_EQ(back.size(), 632u);
  // The length field counts what follows the 16-byte head: 632 - 16 = 616.
  EXPECT_EQ(GetI32(&back[8]), 568 + 48);
  EXPECT_EQ(GetI32(&back[12]), 0);
  // The head, the kept values and everything the dialog shows come back; other bytes are zero.
  for (size_t i = 0; i < back.size(); ++i) {
    const bool kept = i < 8 || (i >= 16 && i < 28) || (i >= 32 && i < 48) || (i >= 304 && i < 344) ||
                      (i >= 472 && i < 560) || (i >= 568 && i < 584) || (i >= 584 && (i - 584) % 24 < 20);
    const bool name = i >= 48 && i < 304;
    // Kept bytes must match exactly. The name area is left out because pattern bytes follow its
    // terminator in the input, and bytes 8 and 9 because they hold the length 616. In each slice
    // the first 20 of 24 bytes are compared with the input and the last 4 must be zero.
    if (kept) {
      EXPECT_EQ(back[i], r[i]) << i;
    } else if (!name && i != 8 && i != 9) {
      EXPECT_EQ(back[i], 0) << i;
    }
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(&back[48]), "V-bit 30");
  EXPECT_NEAR(GetF64(&back[480]), 0.6, 1e-15);
}

TEST(MachDlgColour, UnusableOrDamagedRecordsAreRefused) {
  const int defaults[3] = {0, 0, -1};
  ColourValues v;
  // A marker value: it must survive all the refused reads below.
  v.xyFeed[0] = 42;
  ColourParams params{};
  const auto good = Record(1);
  for (int kind : {0, 2, 4}) {
    auto r = Record(1, kind);
    EXPECT_FALSE(ReadColourRecord(r.data(), r.size(), defaults, v, params)) << kind;
  }
  // Anything shorter than the 584 fixed bytes is refused, whatever its contents.
  for (size_t n = 0; n < 584; n += 7) EXPECT_FALSE(ReadColourRecord(good.data(), n, defaults, v, params)) << n;
  EXPECT_EQ(v.xyFeed[0], 42);  // nothing changed
  // A kind-3 general part forces the record kind to 3.
  auto r3 = Record(1);
  PutI32(&r3[20], 3);
  ASSERT_TRUE(ReadColourRecord(r3.data(), r3.size(), defaults, v, params));
  EXPECT_EQ(v.kind, 3);
  // Slice counts out of range, and slices the stored length lacks.
  for (int count : {-5, 0, 9, 1 << 30}) {
    auto r = Record(4);
    PutI32(&r[476], count);
    ASSERT_TRUE(ReadColourRecord(r.data(), r.size(), defaults, v, params));
    EXPECT_GE(v.sliceCount, 1);
    EXPECT_LE(v.sliceCount, 4);
  }
  auto shortRecord = Record(4);
  // The length covers slice 1 and only 10 bytes of slice 2. A slice counts when it is stored
  // whole: the depth of slice 2 lies within those 10 bytes and is still not taken, while the slice
  // count stays 4.
  ASSERT_TRUE(ReadColourRecord(shortRecord.data(), 584 + 24 + 10, defaults, v, params));
  EXPECT_EQ(v.sliceCount, 4);
  EXPECT_DOUBLE_EQ(v.depth[0], 0.0005);
  EXPECT_EQ(v.depth[1], 0);  // not stored: the default
  // Random byte flips never read past the record.
  std::srand(7);
  for (int round = 0; round < 300; ++round) {
    auto r = Record(3);
    // The XOR value runs from 1 to 255, never 0, so each step really alters a byte.
    for (int k = 0; k < 4; ++k) r[std::rand() % r.size()] ^= static_cast<unsigned char>(1 + std::rand() % 255);
    ColourValues w;
    if (ReadColourRecord(r.data(), r.size(), defaults, w, params)) {
      EXPECT_GE(w.sliceCount, 1);
      EXPECT_LE(w.sliceCount, 4);
      // The name field is 256 bytes, and its last one must be zero in each accepted record, even
      // when a flip has removed the earlier terminator; the name is read as a C string.
      EXPECT_EQ(params[32 + 255], 0);
    }
  }
}

}  // namespace
