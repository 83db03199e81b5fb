// Machine geometry: snapping, the rotary axes, arcs, chords, levels and the working frame.
#include <cmath>

#include "coretestsupport.h"
#include "usigeom.h"

using namespace coretest;

namespace {

// UsiToMachine returns the count and also rewrites its argument to the grid value, so both are
// checked. 0.0123456 x 100000 is 1234.56: mti 1 rounds it to 1235, while mti 10 keeps tenths of a
// unit and gives 1234.6, which goes back as 0.012346.
TEST(Snapping, ValuesGoToTheMachineGrid) {
  struct Case {
    double value, vtm, mti, machine, snapped;
  };
  const Case cases[] = {
      {0.0123456, 100000, 1, 1235, 0.01235},
      {0.0123456, 100000, 10, 1234.6, 0.012346},
      {-0.0123456, 100000, 1, -1235, -0.01235},
      {0.000005, 100000, 1, 1, 0.00001},  // half a step goes up
      {-0.000005, 100000, 1, 0, 0},
  };
  for (const Case& c : cases) {
    double v = c.value;
    EXPECT_DOUBLE_EQ(UsiToMachine(&v, c.vtm, c.mti), c.machine) << c.value << " " << c.mti;
    EXPECT_DOUBLE_EQ(v, c.snapped) << c.value << " " << c.mti;
  }
}

// The grid count is floor(v * scale + 0.5) to the bit: halves on both sides of zero, values
// just off them, zeros of both signs, counts near and beyond 2^52, and values that are not numbers.
TEST(Snapping, GridCountsAreTheFloorOfTheScaledValue) {
  const double scales[] = {1e6, 1e5, 1, 1000 * 25.4, -1e6, 3e15};
  // At scale 1 the addition itself rounds: 0.49999999999999994 + 0.5 is 1.0 in double, so the
  // count is 1, and 4503599627370497 + 0.5 lands on ...498. An integer cast or a rounding function
  // in place of the formula would differ on such values.
  const double values[] = {0.0,     -0.0,     0.5e-6,  -0.5e-6, 1.5e-6,  -1.5e-6, 2.5e-6, -2.5e-6,
                           0.49999999999999994,    -0.49999999999999994,   0.5,    -0.5,    1.0,
                           -1.0,    123.4565, -123.4565, 4503599627370495.0, -4503599627370495.0,
                           4503599627370497.0, 1e300, -1e300, std::nextafter(-0.5, 0.0),
                           std::nextafter(0.5, 1.0), HUGE_VAL, -HUGE_VAL, std::nan("")};
  Settings s("");
  for (const double scale : scales) {
    s->scale[0] = scale;
    for (const double v : values) {
      const double expected = std::floor(v * scale + 0.5);
      const double got = UsiGridCount(s.get(), 0, v);
      // A NaN compares unequal to itself, so it needs its own test.
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << v << " at " << scale;
      } else {
        EXPECT_EQ(got, expected) << v << " at " << scale;
        // 0.0 == -0.0 passes EXPECT_EQ, so the sign is compared apart. For v = -0.5 at scale 1 the
        // sum is +0 and the count must be +0, where a ceiling would give -0.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << v << " at " << scale;
      }
    }
  }
}

TEST(Snapping, MovesReportOnlyTheAxesThatChanged) {
  Settings s("");
  ASSERT_EQ(UsiPrepare(s.get()), 1);
  double p[3] = {0.0123456, 0.001, 0.02};
  EXPECT_EQ(UsiMoveToMachine(s.get(), p), kUsiBitX | kUsiBitY) << "Z stays at the start position's 0.02";
  EXPECT_EQ(s->macPos[0], 1235);
  EXPECT_DOUBLE_EQ(p[0], 0.01235);
  // 0.012349 differs from the last X but also rounds to 1235. The comparison is made on grid
  // counts, so X is not reported and its delta is 0, while Y goes from 100 to 200.
  double q[3] = {0.012349, 0.002, 0.02};
  EXPECT_EQ(UsiMoveToMachine(s.get(), q), kUsiBitY);
  EXPECT_EQ(s->macDelta[0], 0);
  EXPECT_EQ(s->macChanged[0], 0);
  EXPECT_EQ(s->macDelta[1], 100);
  double centre[2] = {0.0100004, 0.002};
  double e[3] = {0.008, 0.002, 0.02};
  const int bits = UsiArcToMachine(s.get(), centre, e);
  EXPECT_EQ(bits, kUsiBitI | kUsiBitJ | kUsiBitX);
  EXPECT_EQ(s->arcMac[0], 1000);
  EXPECT_EQ(s->arcDelta[0], 1000 - 1235) << "the centre relative to the arc's start";
  EXPECT_EQ(s->arcDelta[1], 0);
  EXPECT_DOUBLE_EQ(centre[0], 0.01);
}

TEST(Snapping, CylinderWrapsTheDrawingAndKeepsTurns) {
  // A cylinder of diameter 0.2 along X (Y wrapped), modulo 360 machine units on Y (one unit =
  // one degree with Y's scale 57.29577951).
  Settings s("TypeAxe=2\r\nCylD1=0.2\r\nCylD2=0.2\r\nCylModulo=360\r\n");
  s->XyzVTM[1] = 57.29577951;
  s->IjkVTM[1] = 57.29577951;
  ASSERT_EQ(UsiPrepare(s.get()), 1) << s.Log();
  const double r = 0.1;
  // Y holds a length along the surface. Divided by the radius 0.1 it is pi radians, which the
  // scale turns into 180; the value written back to p[1] is a length again, not an angle.
  double p[3] = {0.01, r * M_PI, -0.001};  // half a turn round
  const int bits = UsiMoveToMachine(s.get(), p);
  EXPECT_TRUE(bits & kUsiBitY);
  EXPECT_EQ(s->macPos[1], 180);
  EXPECT_NEAR(p[1], r * M_PI, 1e-3);
  EXPECT_EQ(s->turnPos[1], 180);
  EXPECT_EQ(s->rotDir, 1);
  // 2.5 pi radians is 450 units. macPos keeps the full count, while turns and turnPos split it
  // into 1 x 360 + 90.
  double q[3] = {0.01, r * 2 * M_PI * 1.25, -0.001};  // one turn and a quarter
  UsiMoveToMachine(s.get(), q);
  EXPECT_EQ(s->macPos[1], 450);
  EXPECT_EQ(s->turns, 1);
  EXPECT_EQ(s->turnPos[1], 90);
  double back[3] = {0.01, 0, -0.001};  // backwards onto a whole turn
  UsiMoveToMachine(s.get(), back);
  EXPECT_EQ(s->rotDir, -1);
  EXPECT_EQ(s->turnPos[1], 1e-6) << "zero reached backwards stays apart from the start of a turn";
  // The split rounds the turn downwards, so turnPos stays positive on the negative side: -90 is -1
  // x 360 + 270.
  double neg[3] = {0.01, -r * M_PI / 2, -0.001};
  UsiMoveToMachine(s.get(), neg);
  EXPECT_EQ(s->turns, -1);
  EXPECT_EQ(s->turnPos[1], 270);
}

TEST(Snapping, ConeShiftsZAlongTheAxis) {
  Settings s("TypeAxe=2\r\nCylD1=0.1\r\nCylD2=0.05\r\nCylP1=0\r\nCylP2=0.1\r\nCylZ1=0\r\nCylZ2=0.01\r\n");
  ASSERT_EQ(UsiPrepare(s.get()), 1) << s.Log();
  double p[3] = {0.1, 0, -0.001};
  UsiMoveToMachine(s.get(), p);
  EXPECT_DOUBLE_EQ(s->localRadius, 0.025);
  EXPECT_EQ(s->macPos[2], 900) << "the Z correction of station 2 is 0.01";
  EXPECT_NEAR(p[2], -0.001, 1e-12);
}

// UsiRecordToCircular replaces Y and Z by angle and radius, the angle being measured from +Z
// towards +Y. With a last argument of 1 it takes the angle nearest the previous one: after 3.1,
// the point at -3.1 becomes 2 pi - 3.1 = 3.183, not a jump back of almost a turn. With 0 it starts
// afresh.
TEST(Circular, AnglesStayContinuousAcrossTheNegativeSide) {
  Settings s("TypeAxe=2\r\nCylDir=1\r\n");
  ASSERT_EQ(UsiPrepare(s.get()), 1) << s.Log();
  ASSERT_EQ(s->circular, 1);
  const double r = 0.05;
  double a[3] = {0, r * std::sin(3.1), r * std::cos(3.1)};
  ASSERT_EQ(UsiRecordToCircular(s.get(), a, 0), 1);
  EXPECT_NEAR(a[1], 3.1, 1e-12);
  EXPECT_NEAR(a[2], r, 1e-12);
  double b[3] = {0, r * std::sin(-3.1), r * std::cos(-3.1)};
  ASSERT_EQ(UsiRecordToCircular(s.get(), b, 1), 1);
  EXPECT_NEAR(b[1], 2 * M_PI - 3.1, 1e-12);
  double c[3] = {0, r * std::sin(3.0), r * std::cos(3.0)};
  ASSERT_EQ(UsiRecordToCircular(s.get(), c, 1), 1);
  EXPECT_NEAR(c[1], 3.0, 1e-12) << "and back again";
  double d[3] = {0, 0, -r};
  ASSERT_EQ(UsiRecordToCircular(s.get(), d, 0), 1);
  EXPECT_NEAR(d[1], M_PI, 1e-12);
  // The radius 0.0005 is a local diameter of 1 mm, under the 2 mm minimum. The call returns 0 and
  // also sets recordFailed, so the failure can still be seen after the call.
  double tooClose[3] = {0, 0.0005, 0};
  EXPECT_EQ(UsiRecordToCircular(s.get(), tooClose, 1), 0);
  EXPECT_EQ(s->recordFailed, 1);
  EXPECT_EQ(s.Log(), "\r\nMess :  [], local diameter [1.000000 mm] < mini [2.000000 mm]");
}

// Direction 2 gives negative sweeps and 3 positive ones: from angle 0 to pi/2, direction 2 goes
// the long way round, -3 pi / 2. The last case has the same start and end in XY and differs only
// in Z; it returns 1 with a sweep of 0, so a caller that means a full turn must act on the return
// value.
TEST(Arcs, SweepLengthAndStartAngle) {
  struct Case {
    double s[3], e[3], c[3];
    int dir;
    double sweep, start;
    int same;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 2, -3 * M_PI / 2, 0, 0},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 3, M_PI / 2, 0, 0},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, 2, -M_PI / 2, M_PI / 2, 0},
      {{0, -1, 0}, {-1, 0, 0}, {0, 0, 0}, 2, -M_PI / 2, 3 * M_PI / 2, 0},
      {{2, 1, 0}, {2, 1, 5}, {1, 1, 0}, 3, 0, 0, 1},
  };
  for (const Case& c : cases) {
    ArcInfo arc;
    EXPECT_EQ(ArcGeometry(c.s, c.e, c.c, c.dir, &arc), c.same);
    EXPECT_NEAR(arc.sweep, c.sweep, 1e-12);
    EXPECT_NEAR(arc.startAngle, c.start, 1e-12);
    EXPECT_NEAR(arc.length, std::fabs(c.sweep) * arc.radius, 1e-12);
  }
  ArcInfo arc;
  const double s[3] = {0.003, 0, 0}, e[3] = {0, 0.002, 0}, c[3] = {0, 0, 0};
  ArcGeometry(s, e, c, 3, &arc);
  EXPECT_DOUBLE_EQ(arc.radius, 0.002) << "the radius is measured at the end";
  EXPECT_DOUBLE_EQ(arc.startRadius, 0.003);
}

// The chord's angle comes from the sagitta, is held between the shortest and longest chord, and
// the count is rounded up. For radius 0.01 and sagitta 1e-5 the angle is 2 acos(0.999) = 0.0894,
// and 1.5708 / 0.0894 = 17.6 gives 18. With a shortest chord of 0.005 it is 3.1, hence 4, so the
// final chords can be a little shorter than that limit.
TEST(Arcs, ChordCount) {
  struct Case {
    double radius, sweep, cmin, cmax, sagitta;
    int n;
  };
  const Case cases[] = {
      {0.001, M_PI, 5e-5, 100, 0.001, 1},    // radius not above twice the sagitta
      {0.01, M_PI / 2, 5e-5, 100, 1e-5, 18},  // chord of the sagitta
      {0.01, M_PI / 2, 0.005, 100, 1e-5, 4},  // shortest chord
      {0.01, M_PI / 2, 5e-5, 0.002, 1e-3, 8}, // longest chord
      {0.01, M_PI / 2, 0.05, 100, 1e-5, 1},   // shortest chord longer than the diameter
      {0.01, 0, 5e-5, 100, 1e-5, 0},
      {0.01, -M_PI / 2, 5e-5, 100, 1e-5, 18},
      {1e5, 2 * M_PI, 0, 100, 1e-300, 2147483647},  // more chords than an int holds: held at its largest
  };
  for (const Case& c : cases) {
    int n = -1;
    const double step = ArcSteps(c.radius, c.sweep, c.cmin, c.cmax, c.sagitta, &n);
    EXPECT_EQ(n, c.n) << c.radius << " " << c.cmin << " " << c.cmax;
    // The step carries the sign of the sweep. A zero sweep gives no chords and a step of 0,
    // without dividing by n.
    EXPECT_DOUBLE_EQ(step, n > 0 ? c.sweep / n : 0);
  }
}

TEST(Geometry, LevelsAndVectors) {
  const double a[3] = {0, 0, 1}, b[3] = {4, 2, -1};
  // out[2] is an input, the level to cut at. From Z 1 to -1, level 0.5 is a quarter of the way,
  // hence X = 4 / 4 and Y = 2 / 4.
  double out[3] = {0, 0, 0.5};
  LineAtZ(a, b, out);
  EXPECT_DOUBLE_EQ(out[0], 1);
  EXPECT_DOUBLE_EQ(out[1], 0.5);
  double v[3] = {3, 0, 4};
  EXPECT_EQ(VecNormalize(v), 1);
  EXPECT_DOUBLE_EQ(v[2], 0.8);
  double z[3] = {0, 0, 0};
  EXPECT_EQ(VecNormalize(z), 0);
  double d[3];
  // The result is the second argument minus the first, the vector from a to b.
  VecSub(a, b, d);
  EXPECT_EQ(d[0], 4);
  EXPECT_EQ(d[2], -2);
  EXPECT_EQ(FMod(7.5, 2), 1.5);
  EXPECT_EQ(FMod(-7.5, 2), -1.5);
  // A zero divisor returns the value unchanged, where std::fmod would give NaN.
  EXPECT_EQ(FMod(7.5, 0), 7.5);
  EXPECT_EQ(UsiSameText("Ab", "Ab"), 1);
  EXPECT_EQ(UsiSameText("Ab", "ab"), 0);
  EXPECT_EQ(UsiSameText("Ab", "Abc"), 0);
}

// A becomes the origin, B sets the direction of one axis (X in mode 0, Y in mode 1) and C fixes
// the plane. The length A-B must survive, 0.4 in the third case, so the frame turns and shifts but
// does not scale.
TEST(Geometry, FrameAndItsInverse) {
  struct Case {
    double a[3], b[3], c[3];
    int mode;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1},
      {{0.1, 0.2, 0.3}, {0.5, 0.2, 0.3}, {0.1, 0.2, 0.9}, 0},
  };
  for (const Case& c : cases) {
    double frame[16], inverse[16];
    ASSERT_EQ(MatFrameFromPoints(c.a, c.b, c.c, c.mode, frame, inverse), 1);
    double o[3];
    MatApply(frame, c.a, o);
    for (double x : o) EXPECT_NEAR(x, 0, 1e-12);
    double ab[3];
    MatApply(frame, c.b, ab);
    EXPECT_NEAR(ab[c.mode == 0 ? 0 : 1], Len3(c.b[0] - c.a[0], c.b[1] - c.a[1], c.b[2] - c.a[2]), 1e-12)
        << "B lies on the frame's first axis";
    const double p[3] = {0.3, -0.7, 1.1};
    double q[3], back[3];
    MatApply(frame, p, q);
    MatApply(inverse, q, back);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], p[k], 1e-12);
  }
  const double a[3] = {1, 1, 1}, c[3] = {2, 2, 2};
  double f[16], i[16];
  // With A equal to B there is no axis direction, and with C on the line there is no plane; both
  // must return 0.
  EXPECT_EQ(MatFrameFromPoints(a, a, c, 0, f, i), 0);
  EXPECT_EQ(MatFrameFromPoints(a, c, c, 0, f, i), 0) << "C on the line A-B";
}

TEST(Geometry, MatrixProductAppliesTheFirstFirst) {
  double t[16], s[16], m[16];
  // The translation moves the origin to (1, 2, 3), so it subtracts these values from a point. In
  // the other order X would be 1 x 2 - 1 = 1 instead of 0.
  MatTranslation(t, 1, 2, 3);
  MatIdentity(s);
  s[0] = 2;  // doubles x
  MatMul(t, s, m);
  const double p[3] = {1, 1, 1};
  double q[3];
  MatApply(m, p, q);
  EXPECT_EQ(q[0], 0) << "(1 - 1) x 2";
  EXPECT_EQ(q[1], -1);
  EXPECT_EQ(q[2], -2);
}

}  // namespace
