/*
 * Checks quaternions against the matrix rotations and the oriented box against point clouds with
 * known extents. Quaternions store the scalar part last and turn points in the same sense as
 * GxMatrix4x4::Rotate, so the two forms can be mixed. The box is built from points, projects them
 * on its three axes and keeps a minimum and maximum per axis; corners, planes and the disjointness
 * test are checked on unit cubes.
 */
#include <cmath>

#include "gx_test_util.h"
#include "gxbboxna3.h"
#include "gxquat.h"

namespace {
const double kPi = 3.14159265358979323846;
}

TEST(GxQuat, Construction) {
  const GxQuat id;
  EXPECT_EQ(id[0], 0);
  EXPECT_EQ(id[1], 0);
  EXPECT_EQ(id[2], 0);
  EXPECT_EQ(id[3], 1);
  for (double a : {0.0, 1.0, -2.5}) EXPECT_EQ(GxQuat(a, GxVector3(0, 0, 0)), id);
  // From two unit vectors the result is (cross, dot) = ((0, 0, 1), 0). That is a half turn, twice
  // the 90 degrees between them.
  EXPECT_EQ(GxQuat(GxVector3(1, 0, 0), GxVector3(0, 1, 0)), GxQuat(0, 0, 1, 0));
  const double d[4] = {1, 2, 3, 4};
  EXPECT_EQ(GxQuat(d), GxQuat(1, 2, 3, 4));
}

TEST(GxQuat, ProductAndTransform) {
  const GxQuat q(0.7, GxVector3(1, 2, 2));
  EXPECT_EQ(q * GxQuat(), q);
  EXPECT_EQ(GxQuat() * q, q);
  ExpectNear3(GxQuat(kPi / 2, GxVector3(0, 0, 1)).Transform(GxVector3(1, 0, 0)), GxVector3(0, -1, 0));
  // Row-vector convention: in the product q1 x q2, q1 acts first.
  const GxQuat q1(0.4, GxVector3(0, 1, 0)), q2(1.1, GxVector3(1, 0, 1));
  const GxVector3 v(0.3, -2, 5);
  ExpectNear3((q1 * q2).Transform(v), q2.Transform(q1.Transform(v)));
  GxQuat s = q;
  EXPECT_EQ(s.Scale(0.5), q);
}

TEST(GxQuat, AngleAndAxis) {
  double angle;
  GxVector3 axis;
  // The identity has no axis of its own, so a fixed (0, 0, 1) is returned with angle 0.
  GxQuat().GetAngleVector(angle, axis);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(axis, GxVector3(0, 0, 1));
  GxQuat(2.0, GxVector3(0, 3, 4)).GetAngleVector(angle, axis);
  EXPECT_NEAR(angle, 2.0, 1e-14);
  ExpectNear3(axis, GxVector3(0, 0.6, 0.8), 1e-14);
  // The angle comes back positive; a turn of -1 about x is reported as 1 about -x.
  GxQuat(-1.0, GxVector3(1, 0, 0)).GetAngleVector(angle, axis);
  EXPECT_NEAR(angle, 1.0, 1e-14);
  ExpectNear3(axis, GxVector3(-1, 0, 0), 1e-14);
}

// The matrix form converts to the quaternion that turns points exactly as the matrix does.
TEST(GxQuat, FromRotationMatrix) {
  // Near a half turn the scalar part almost vanishes: cos(3.1 / 2) is about 0.02. The cases at 3.0
  // and 3.1 make x, y and z in turn the dominant component, where dividing by the scalar part
  // would lose precision.
  const struct {
    double a;
    GxVector3 n;
  } cases[] = {{0.3, GxVector3(1, 2, 3)}, {kPi / 2, GxVector3(0, 0, 1)}, {3.0, GxVector3(1, 0, 0)},
               {3.1, GxVector3(0, 1, 0)},  {3.1, GxVector3(0, 0, 1)},     {0, GxVector3(1, 1, 1)}};
  const GxVector3 v(0.5, -1, 2);
  for (const auto& c : cases) {
    const GxMatrix4x4 m = GxMatrix4x4::Rotate(c.a, c.n);
    const GxQuat q(m);
    ExpectNear3(q.Transform(v), m.Transform(v), 1e-14);
    const GxQuat r(c.a, c.n);
    // q and -q are the same rotation, so the sign of their dot product picks the one to compare
    // with.
    const double sign = q[3] * r[3] + q[0] * r[0] + q[1] * r[1] + q[2] * r[2] < 0 ? -1 : 1;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], sign * r[i], 1e-14);
  }
}

namespace {
// Writes eight corners with x changing fastest, so c must have room for them. CalcCorners uses
// another order, going round the z = 0 face and then the z = 1 face.
void UnitCube(GxVector3* c, double dx = 0) {
  int k = 0;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) c[k++] = GxVector3(x + dx, y, z);
}
}  // namespace

TEST(GxBBoxNa3, CubeFromCorners) {
  GxVector3 pts[8];
  UnitCube(pts);
  GxBBoxNa3 b(8, pts);
  EXPECT_EQ(b.GetAxe(0), GxVector3(1, 0, 0));
  EXPECT_EQ(b.GetAxe(1), GxVector3(0, 1, 0));
  EXPECT_EQ(b.GetAxe(2), GxVector3(0, 0, 1));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(b.GetMin(k), 0);
    EXPECT_EQ(b.GetMax(k), 1);
  }
  GxVector3 c[8];
  b.CalcCorners(c);
  const GxVector3 want[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c[i], want[i]) << i;
  const GxBBox3 aa = b.GetBBox3();
  EXPECT_EQ(aa[0], GxVector3(0, 0, 0));
  EXPECT_EQ(aa[1], GxVector3(1, 1, 1));
  GxVector3 p[6], n[6];
  b.CalcPlanes(p, n);
  EXPECT_EQ(n[2], GxVector3(0, -1, 0));
  EXPECT_EQ(p[5], GxVector3(0, 0, 1));
  EXPECT_EQ(b.WidthMax(), 1);
}

// The axes come from the moment matrix with negated products (and are read as rows), so they are
// orthonormal and enclose the points but need not be the cloud's principal axes.
TEST(GxBBoxNa3, AxesAreOrthonormalAndEnclose) {
  GxVector3 pts[20];
  for (int i = 0; i < 20; ++i) pts[i] = GxVector3(i, i + 0.1 * (i % 2), 0.05 * (i % 3));
  GxBBoxNa3 b(20, pts);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.GetAxe(k).Length(), 1, 1e-12);
  EXPECT_NEAR(GxDot(b.GetAxe(0), b.GetAxe(1)), 0, 1e-12);
  EXPECT_NEAR(GxDot(b.GetAxe(1), b.GetAxe(2)), 0, 1e-12);
  for (const GxVector3& p : pts)
    for (int k = 0; k < 3; ++k) {
      // These bounds carry no tolerance, so the stored extents must agree with GxDot to the last
      // bit.
      EXPECT_GE(GxDot(b.GetAxe(k), p), b.GetMin(k));
      EXPECT_LE(GxDot(b.GetAxe(k), p), b.GetMax(k));
    }
}

TEST(GxBBoxNa3, SinglePointAndWidths) {
  const GxVector3 p(1, 2, 3);
  GxBBoxNa3 b(1, &p);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(b.GetMin(k), b.GetMax(k));
  EXPECT_EQ(b.WidthMax(), 0);
}

TEST(GxBBoxNa3, Disjointness) {
  GxVector3 a[8], b[8], c[8], d[8];
  UnitCube(a);
  // The gap of 2e-11 is twice the default dGxZero; cubes that merely touch do not count as
  // disjoint.
  UnitCube(b, 1 + 2e-11);
  UnitCube(c, 1);
  UnitCube(d, 0.5);
  const GxBBoxNa3 ba(8, a), bb(8, b), bc(8, c), bd(8, d);
  EXPECT_TRUE(ba.AreDisjoint(bb));
  EXPECT_TRUE(bb.AreDisjoint(ba));
  EXPECT_FALSE(ba.AreDisjoint(bc));  // touching faces
  EXPECT_FALSE(ba.AreDisjoint(bd));  // overlapping
}
