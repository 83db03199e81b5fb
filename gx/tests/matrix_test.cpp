/*
 * Pins down the conventions of the 3x3 and 4x4 matrices: which side a vector stands on, which way
 * rotations turn, how arrays are laid out and how comparisons tolerate rounding. Transform takes
 * points as rows, so in a product the left factor acts first, and a 4x4 translation is stored in
 * row 3. Later tests build on these rules for boxes, frames, spline bases and the decomposition by
 * Unmatrix, which is checked by multiplying its parts back together.
 */
#include <cmath>
#include <random>

#include "gx_test_util.h"

namespace {
const double kPi = 3.14159265358979323846;

// Entries within 1 are added to three times the identity, so the diagonal stays between 2 and 4.
// The generator comes by reference so that successive calls give different matrices.
GxMatrix4x4 RandomWellConditioned(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1, 1);
  GxMatrix4x4 m = GxMatrix4x4::Identity() * 3;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] += u(rng);
  return m;
}
}  // namespace

TEST(GxMatrix3x3, BuildersAndConventions) {
  GxMatrix3x3 zero;
  // A default matrix is all zeros, whereas Scale(0, 0) still holds the homogeneous 1 at [2][2];
  // that is the one place where the two differ.
  const GxMatrix3x3 s = GxMatrix3x3::Scale(0, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(zero[i][j] == s[i][j], !(i == 2 && j == 2));

  const GxMatrix3x3 r = GxMatrix3x3::Rotate(kPi / 2);
  EXPECT_TRUE(r.Transform(GxVector2(1, 0)) == GxVector2(0, 1));
  // Here the product takes the vector as a column, unlike Transform, so the same matrix turns (1,
  // 0) to (0, -1) instead of (0, 1). The 4x4 product with a GxVector4 takes it as a row.
  const GxVector3 col = r * GxVector3(1, 0, 1);
  ExpectNear3(col, GxVector3(0, -1, 1));

  EXPECT_EQ(GxMatrix3x3::Translate(3, 4).Transform(GxVector2(1, 1)), GxVector2(4, 5));
  // Points are rows on the left: in T . R the translation acts first.
  const GxVector2 p = (GxMatrix3x3::Translate(1, 0) * r).Transform(GxVector2(0, 0));
  EXPECT_TRUE(p == GxVector2(0, 1));
}

TEST(GxMatrix3x3, AlgebraAndTolerances) {
  GxMatrix3x3 a(2, 0, 0, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(a.Determinant(), 2);
  EXPECT_EQ(a.Inverse() * a, GxMatrix3x3::Identity());
  // The determinant is -24 + 40 - 15 = 1, so the adjoint below is also the inverse and has
  // whole-number entries.
  const GxMatrix3x3 m(1, 2, 3, 0, 1, 4, 5, 6, 0);
  EXPECT_EQ(m.Determinant(), 1);
  EXPECT_EQ(m * m.Inverse(), GxMatrix3x3::Identity());
  EXPECT_EQ(m.Adjoint(), GxMatrix3x3(-24, 18, 5, 20, -15, -4, -5, 4, 1));
  // The determinant is compared with the absolute tolerance 1e-11, whatever the size of the
  // entries: 1e-12 counts as singular, 1e-10 does not.
  EXPECT_TRUE(GxMatrix3x3(1e-12, 0, 0, 0, 1, 0, 0, 0, 1).IsSingular());
  EXPECT_FALSE(GxMatrix3x3(1e-10, 0, 0, 0, 1, 0, 0, 0, 1).IsSingular());
  // Equality is tolerant and therefore not transitive: one step of 1e-11 still compares equal, two
  // steps do not.
  GxMatrix3x3 b = m;
  b[1][2] += 1e-11;
  EXPECT_TRUE(b == m);
  b[1][2] += 1e-11;
  EXPECT_TRUE(b != m);
  double out[9];
  m.CopyTo(out);
  EXPECT_EQ(GxMatrix3x3(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8]), m);
  GxMatrix3x3 c = m;
  c *= m;  // in place, from the old values
  EXPECT_EQ(c, m * m);
  EXPECT_EQ(m.Transpose()[0][2], 5);
}

TEST(GxMatrix3x3, BoxTransform) {
  const GxBBox2 b(GxVector2(0, 0), GxVector2(2, 1));
  // A quarter turn sends (x, y) to (-y, x). The second corner becomes (-1, 2), so the minimum and
  // maximum have to be found again rather than copied from the turned corners.
  const GxBBox2 r = GxMatrix3x3::Rotate(kPi / 2).Transform(b);
  EXPECT_TRUE(r[0] == GxVector2(-1, 0));
  EXPECT_TRUE(r[1] == GxVector2(0, 2));
}

TEST(GxMatrix4x4, PointAndVectorTransforms) {
  const GxMatrix4x4 t = GxMatrix4x4::Translate(1, 2, 3);
  EXPECT_EQ(t.Transform(GxVector3(0, 0, 0)), GxVector3(1, 2, 3));
  EXPECT_EQ(t * GxVector4(0, 0, 0, 1), GxVector4(1, 2, 3, 1));
  EXPECT_EQ(t * GxVector4(1, 0, 0, 0), GxVector4(1, 0, 0, 0));
  // The point would get w = 3 from this matrix, and a perspective divide would return (1/3, 2/3,
  // 1).
  GxMatrix4x4 persp = GxMatrix4x4::Identity();
  persp[2][3] = 1;
  persp[3][3] = 0;
  EXPECT_EQ(persp.Transform(GxVector3(1, 2, 3)), GxVector3(1, 2, 3));  // column 3 not read

  // About +z the 4x4 rotation turns x towards -y, the opposite sense to GxMatrix3x3::Rotate. The
  // axis need not have unit length, as the next check shows.
  const GxMatrix4x4 r = GxMatrix4x4::Rotate(kPi / 2, GxVector3(0, 0, 1));
  ExpectNear3(r.Transform(GxVector3(1, 0, 0)), GxVector3(0, -1, 0));
  EXPECT_EQ(GxMatrix4x4::Rotate(kPi / 2, GxVector3(0, 0, 5)), r);
  // The origin moves to 1 and is then doubled to 2; in the other order it would end at 1.
  const GxVector3 o = (GxMatrix4x4::Translate(1, 0, 0) * GxMatrix4x4::Scale(2, 2, 2)).Transform(GxVector3(0, 0, 0));
  EXPECT_EQ(o, GxVector3(2, 0, 0));
}

TEST(GxMatrix4x4, ArrayOrders) {
  double in[16], out[16];
  for (int i = 0; i < 16; ++i) in[i] = i + 1;
  GxMatrix4x4 m;
  // Assign and CopyTo both transpose relative to storage, so together they return the input.
  // AssignGl and CopyToGL keep storage order, which puts a translation at 12 to 14 instead of 3, 7
  // and 11.
  m.Assign(in);
  m.CopyTo(out);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], in[i]);
  m.AssignGl(in);
  m.CopyTo(out);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[4 * i + j], in[4 * j + i]);
  float gl[16];
  GxMatrix4x4::Translate(1, 2, 3).CopyToGL(gl);
  EXPECT_EQ(gl[12], 1.0f);
  EXPECT_EQ(gl[14], 3.0f);
  GxMatrix4x4::Translate(1, 2, 3).CopyTo(out);
  EXPECT_EQ(out[3], 1);
  EXPECT_EQ(out[7], 2);
  EXPECT_EQ(out[11], 3);
  const GxMatrix4x4 s(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_EQ(s[1][0], 5);  // the sixteen-value form is in storage order
}

TEST(GxMatrix4x4, Frames) {
  GxVector3 z(0, 0, 2), y(0, 3, 0);
  EXPECT_EQ(GxMatrix4x4::RotationForZY(z, y), GxMatrix4x4::Identity());
  EXPECT_EQ(z, GxVector3(0, 0, 2));  // arguments unchanged
  GxVector3 z1(0, 0, 1), y1(0, 0, 4), x1(1, 0, 0);
  EXPECT_EQ(GxMatrix4x4::RotationForZY(z1, y1), GxMatrix4x4::Identity());
  // The middle row is x cross z, that is (0, -1, 0), so this frame is left-handed with determinant
  // -1, while RotationForZY gives the identity for the matching axes.
  const GxMatrix4x4 zx = GxMatrix4x4::RotationForZX(z1, x1);
  EXPECT_EQ(zx, GxMatrix4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
  EXPECT_EQ(zx.Determinant(), -1);
  // A zero direction cannot be normalised; the result falls back to the identity.
  GxVector3 zz(0, 0, 0);
  EXPECT_EQ(GxMatrix4x4::RotationForZY(zz, y), GxMatrix4x4::Identity());
  // These two directions are not perpendicular. The z axis must still map exactly onto the
  // normalised first argument.
  GxVector3 a(1, 1, 0), b(0, 1, 1);
  const GxMatrix4x4 f = GxMatrix4x4::RotationForZY(a, b);
  GxVector3 mapped = f.Transform(GxVector3(0, 0, 1));
  ExpectNear3(mapped, a / a.Length());
}

TEST(GxMatrix4x4, InverseOfRandomWellConditioned) {
  std::mt19937 rng(7);
  for (int k = 0; k < 50; ++k) {
    const GxMatrix4x4 m = RandomWellConditioned(rng);
    ASSERT_FALSE(m.IsSingular());
    const GxMatrix4x4 p = m.Inverse() * m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(p[i][j], i == j ? 1 : 0, 1e-12);
  }
}

TEST(GxMatrix4x4, BoxTransform) {
  const GxBBox3 b(GxVector3(0, 0, 0), GxVector3(1, 2, 3));
  // The x range 0..1 is mirrored to -1..0 and then moved to 4..5, so its ends swap roles.
  const GxBBox3 r = (GxMatrix4x4::Scale(-1, 1, 1) * GxMatrix4x4::Translate(5, 0, 0)).Transform(b);
  EXPECT_EQ(r[0], GxVector3(4, 0, 0));
  EXPECT_EQ(r[1], GxVector3(5, 2, 3));
}

TEST(GxMatrix4x4, Unmatrix) {
  struct Case {
    GxMatrix4x4 m;
    double want[16];
  };
  GxMatrix4x4 halfT = GxMatrix4x4::Translate(2, 4, 6);
  halfT[3][3] = 2;
  GxMatrix4x4 persp = GxMatrix4x4::Identity();
  persp[0][3] = 0.5;
  const Case cases[] = {
      {GxMatrix4x4::Identity(), {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {GxMatrix4x4::Scale(2, 3, 4) * GxMatrix4x4::Translate(5, 6, 7), {2, 3, 4, 0, 0, 0, 0, 0, 0, 5, 6, 7, 0, 0, 0, 0}},
      {halfT, {0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0}},
      {persp, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    GxMatrix4x4 m = c.m;
    double out[16];
    ASSERT_TRUE(m.Unmatrix(out));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], c.want[i], 1e-15) << i;
  }
  // A mirrored matrix has all three scales negated, which leaves diag(1, -1, -1), a half turn
  // about x. Its angle may come out as pi or -pi, hence the fabs.
  GxMatrix4x4 flip = GxMatrix4x4::Scale(-1, 1, 1);
  double out[16];
  ASSERT_TRUE(flip.Unmatrix(out));
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(out[1], -1);
  EXPECT_EQ(out[2], -1);
  EXPECT_NEAR(std::fabs(out[6]), kPi, 1e-15);
  EXPECT_EQ(out[7], 0);
  EXPECT_EQ(out[8], 0);

  // The value 42 shows that a failed call writes nothing to the output array.
  double untouched[16];
  for (double& v : untouched) v = 42;
  GxMatrix4x4 singular = GxMatrix4x4::Scale(1, 0, 1);
  EXPECT_FALSE(singular.Unmatrix(untouched));
  GxMatrix4x4 noW = GxMatrix4x4::Identity();
  noW[3][3] = 0;
  EXPECT_FALSE(noW.Unmatrix(untouched));
  for (double v : untouched) EXPECT_EQ(v, 42);

  // Recomposition S . H . Rx . Ry . Rz . T of a general placement.
  GxMatrix4x4 g = GxMatrix4x4::Scale(2, 3, 0.5) * GxMatrix4x4::Rotate(0.3, GxVector3(1, 2, 3)) *
                  GxMatrix4x4::Translate(4, -5, 6);
  g[1][0] += 0.2;  // a shear
  const GxMatrix4x4 orig = g;
  ASSERT_TRUE(g.Unmatrix(out));
  EXPECT_EQ(g, orig);
  const double c6 = std::cos(out[6]), s6 = std::sin(out[6]), c7 = std::cos(out[7]), s7 = std::sin(out[7]),
               c8 = std::cos(out[8]), s8 = std::sin(out[8]);
  // The factors are spelled out because the angles turn the other way from GxMatrix4x4::Rotate: Rz
  // takes x towards +y. Shears 3, 4 and 5 belong at [1][0], [2][0] and [2][1].
  const GxMatrix4x4 S = GxMatrix4x4::Scale(out[0], out[1], out[2]);
  const GxMatrix4x4 H(1, 0, 0, 0, out[3], 1, 0, 0, out[4], out[5], 1, 0, 0, 0, 0, 1);
  const GxMatrix4x4 Rx(1, 0, 0, 0, 0, c6, s6, 0, 0, -s6, c6, 0, 0, 0, 0, 1);
  const GxMatrix4x4 Ry(c7, 0, -s7, 0, 0, 1, 0, 0, s7, 0, c7, 0, 0, 0, 0, 1);
  const GxMatrix4x4 Rz(c8, s8, 0, 0, -s8, c8, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  const GxMatrix4x4 back = S * H * Rx * Ry * Rz * GxMatrix4x4::Translate(out[9], out[10], out[11]);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(back[i][j], orig[i][j], 1e-12);
}

TEST(GxMatrix4x4, SplineBases) {
  // The powers of t multiply as a row, so c holds the weight of each control value: matrix rows go
  // with powers, columns with control values.
  auto eval = [](const GxMatrix4x4& m, double t, const double g[4]) {
    const GxVector4 c = m * GxVector4(t * t * t, t * t, t, 1);
    return c[0] * g[0] + c[1] * g[1] + c[2] * g[2] + c[3] * g[3];
  };
  const double g[4] = {1, 5, -2, 7};
  EXPECT_NEAR(eval(GxMatrix4x4::BezierBasis(), 0, g), 1, 1e-15);
  EXPECT_NEAR(eval(GxMatrix4x4::BezierBasis(), 1, g), 7, 1e-15);
  EXPECT_NEAR(eval(GxMatrix4x4::HermiteBasis(), 0, g), 1, 1e-15);
  // The Hermite end points sit in slots 0 and 2, so the curve ends at g[2] = -2. The cardinal
  // curves below run from g[1] to g[2] instead.
  EXPECT_NEAR(eval(GxMatrix4x4::HermiteBasis(), 1, g), -2, 1e-15);
  EXPECT_NEAR(eval(GxMatrix4x4::BsplineBasis(), 0, g), (1 + 4 * 5 - 2) / 6.0, 1e-15);
  for (double a : {0.1, 0.5, 0.9}) {
    EXPECT_NEAR(eval(GxMatrix4x4::CardinalBasis(a), 0, g), 5, 1e-15);
    EXPECT_NEAR(eval(GxMatrix4x4::CardinalBasis(a), 1, g), -2, 1e-15);
  }
  EXPECT_EQ(GxMatrix4x4::CatmullromBasis(), GxMatrix4x4::CardinalBasis(0.5));
  EXPECT_EQ(GxMatrix4x4::TensedBSplineBasis(1), GxMatrix4x4::BsplineBasis());
  EXPECT_EQ(GxMatrix4x4::BetaSplineBasis(1, 0), GxMatrix4x4::BsplineBasis());
  EXPECT_EQ(GxMatrix4x4::TauBasis(0.5, 0.8), GxMatrix4x4::CardinalBasis(0.4));
  // Rows 0-2 sum to 0 and row 3 to 1: translating the points translates the curve.
  const GxMatrix4x4 bases[] = {GxMatrix4x4::BezierBasis(), GxMatrix4x4::BsplineBasis(),
                               GxMatrix4x4::CatmullromBasis(), GxMatrix4x4::TensedBSplineBasis(0.7),
                               GxMatrix4x4::CardinalBasis(0.3), GxMatrix4x4::TauBasis(0.2, 0.6),
                               GxMatrix4x4::BetaSplineBasis(1.3, 0.4)};
  // The Hermite basis is not in the list because two of its inputs are tangents, which a
  // translation does not move.
  for (const GxMatrix4x4& m : bases)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(m[i][0] + m[i][1] + m[i][2] + m[i][3], i == 3 ? 1 : 0, 1e-15);
}
