/*
 * Checks the 4x4 matrix on column vectors: rotations, composition, inversion, frames, axis
 * alignment and the stored form. Where results should be exact, elements or points are compared
 * with EXPECT_EQ; where rounding is unavoidable, a small tolerance applies. In products the
 * right-hand factor acts first, and the expected points depend on that order.
 */
#include "geomclasses/mat4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "archive_util.h"

namespace {
constexpr double kPi = 3.141592653589793;

// The comparison is exact, but a negative zero still passes because -0.0 == 0.0.
void ExpectRows(const CMat4x4& m, const double (&rows)[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.Get(i, j), rows[i][j]) << i << "," << j;
}

void ExpectNear(const CVect3D& a, const CVect3D& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Mat4x4, QuarterAndHalfTurnsAreExact) {
  CMat4x4 m;
  // The library cosine and sine of these angles miss zero by about 1e-16, since pi has no exact
  // double. The exact zeros expected here therefore need rounding or special handling in the
  // rotation setters.
  m.SetRotZ(kPi);
  ExpectRows(m, {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  m.SetRotX(-kPi / 2);
  EXPECT_EQ(m.Get(1, 2), -1.0);
  EXPECT_EQ(m.Get(2, 1), 1.0);
  EXPECT_EQ(m.Get(1, 1), 0.0);
  m.SetRotation(0, 0, 0);
  ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  // A positive angle turns clockwise seen from the positive half of the axis.
  m.SetRotZ(kPi / 2);
  EXPECT_EQ(m.Transform(CVect3D(1, 0, 0)), CVect3D(0, -1, 0));
  m.SetRotY(kPi / 2);
  EXPECT_EQ(m.Transform(CVect3D(1, 0, 0)), CVect3D(0, 0, 1));
}

TEST(Mat4x4, ColumnVectorsCompositionAndTransforms) {
  CMat4x4 t, r, m;
  t.SetTranslation(1, 2, 3);
  EXPECT_EQ(t.Transform(CVect3D(0, 0, 0)), CVect3D(1, 2, 3));
  t.SetTranslation(1, 0, 0);
  r.SetRotZ(kPi / 2);
  m.Mult(t, r);  // the rotation acts first
  // Traced: the quarter turn takes (1, 0, 0) to (0, -1, 0), then the translation adds 1 to x. The
  // opposite order would give (0, -2, 0).
  EXPECT_EQ(m.Transform(CVect3D(1, 0, 0)), CVect3D(1, -1, 0));
  m = t;
  m *= r;
  EXPECT_EQ(m.Transform(CVect3D(1, 0, 0)), CVect3D(1, -1, 0));
  // The result overwrites both operands, so the product must be complete before it is stored. The
  // origin first goes to (1, 0, 0), and the second pass takes that to (1, -1, 0).
  m.Mult(m, m);  // aliasing both operands
  EXPECT_EQ(m.Transform(CVect3D(0, 0, 0)), CVect3D(1, -1, 0));
  CVect2D xy;
  t.Transform(CVect3D(2, 3, 4), xy);
  EXPECT_EQ(xy.x, 3.0);
  EXPECT_EQ(xy.y, 3.0);
  const CMat4x4 id(1.0);
  const CVect4D q = id.Transform(CVect4D(2, 4, 6, 2));
  EXPECT_EQ(q.x, 2.0);
  EXPECT_EQ(q.y, 4.0);
  EXPECT_EQ(q.z, 6.0);
  EXPECT_EQ(q.w, 2.0);
  // A translation is multiplied by the weight: x becomes 2 + 1 * 2 = 4, which is the Cartesian 2
  // at weight 2.
  const CVect4D moved = t.Transform(CVect4D(2, 4, 6, 2));  // (1, 2, 3) + (1, 0, 0), weight 2
  EXPECT_EQ(moved.x, 4.0);
  EXPECT_EQ(moved.w, 2.0);
  // The scalar fills the three axis entries and leaves the corner at 1, so it scales points
  // instead of cancelling out through the weight.
  const CMat4x4 s(3.0);
  ExpectRows(s, {{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}});
}

TEST(Mat4x4, InvertExchangesRowsOnlyForZeroPivots) {
  CMat4x4 m(1.0);
  // With zeros at (0, 0) and (1, 1) the first pivot is zero, and elimination can go on only after
  // exchanging rows.
  m.Set(0, 0, 0.0);
  m.Set(0, 1, 2.0);
  m.Set(1, 0, 3.0);
  m.Set(1, 1, 0.0);
  m.Set(0, 3, 5.0);
  // Invert works in place, so a copy is kept to multiply with the result.
  const CMat4x4 original(m);
  ASSERT_TRUE(m.Invert());
  CMat4x4 p;
  p.Mult(original, m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(p.Get(i, j), i == j ? 1.0 : 0.0, 1e-15);

  CMat4x4 singular(1.0);
  // A column of zeros offers no pivot in any row, so inversion must report failure.
  for (int i = 0; i < 4; ++i) singular.Set(i, 2, 0.0);
  EXPECT_FALSE(singular.Invert());

  CMat4x4 rot;
  rot.SetRotation(0.3, -1.1, 2.0);
  CMat4x4 inv(rot);
  ASSERT_TRUE(inv.Invert());
  ExpectNear(inv.Transform(rot.Transform(CVect3D(1, 2, 3))), CVect3D(1, 2, 3));
}

TEST(Mat4x4, FramesAndAxisTransforms) {
  CMat4x4 f;
  f.SetFrame(CVect3D(0, 0, 0), CVect3D(0, 0, 2), CVect3D(0, 0, 1));  // hint parallel to Z
  // Here Y is X ^ Z, which gives (0, -1, 0) for X = (1, 0, 0) and Z = (0, 0, 1); the frame is
  // left-handed.
  ExpectRows(f, {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  f.SetFrame(CVect3D(1, 2, 3), CVect3D(0, 0, 1), CVect3D(1, 0, 0));
  EXPECT_EQ(f.Transform(CVect3D(2, 2, 3)), CVect3D(1, 0, 0));  // X . (P - O)
  f.SetFrame(CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(1, 0, 0));  // falls back to (0, 1, 0)
  ExpectNear(f.Transform(CVect3D(0, 1, 0)), CVect3D(1, 0, 0));

  double a, b;
  AxisAngles(CVect3D(0, 0, 5), a, b);
  // The length of the direction does not matter: (0, 0, 5) already lies along z, so both angles
  // are zero.
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  AxisAngles(CVect3D(1, 0, 0), a, b);
  EXPECT_EQ(a, 0.0);
  EXPECT_DOUBLE_EQ(b, kPi / 2);
  CMat4x4 ax;
  ax.SetAxisTransform(CVect3D(1, 1, 1), CVect3D(2, 0, 0));
  // RotY(b) . RotX(a) . Translation(-origin): an x axis is brought onto z.
  ExpectNear(ax.Transform(CVect3D(1, 1, 1)), CVect3D(0, 0, 0));
  ExpectNear(ax.Transform(CVect3D(3, 1, 1)), CVect3D(0, 0, 2));
}

TEST(Mat4x4, StoredFormIsTheSixteenDoublesRowByRow) {
  CMat4x4 m;
  m.SetRotation(0.1, 0.2, 0.3);
  m.Set(0, 3, -4.25);
  const std::vector<unsigned char> bytes = StoreBytes(m);
  ASSERT_EQ(bytes.size(), 128u);
  std::vector<unsigned char> golden;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) PutDouble(golden, m.Get(i, j));
  EXPECT_EQ(bytes, golden);
  CMat4x4 back;
  ASSERT_TRUE(LoadBytes(back, bytes));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(back.Get(i, j), m.Get(i, j));
  // 100 bytes hold twelve whole doubles and half of the thirteenth, so loading must fail partway
  // through the matrix.
  std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 100);
  EXPECT_FALSE(LoadBytes(back, cut));
}
