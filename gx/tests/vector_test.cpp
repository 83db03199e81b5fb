/*
 * Checks the fixed-size vectors, the matrix layout, the resizable GxVectorN and the bounding
 * boxes. Whole vectors are compared with their own tolerant ==, while single components are
 * compared as plain doubles, so the component checks are the stricter ones. The GxVectorN tests
 * turn on its dimension, which changes with SetDim and assignment and decides how far an operation
 * with a differing operand reaches.
 */
#include <cmath>
#include <type_traits>

#include "gx_test_util.h"

// The sizes leave no room for a stored dimension or a virtual table: a vector is its components
// alone, and an array of them is a plain run of doubles.
static_assert(sizeof(GxVector2) == 2 * sizeof(double));
static_assert(sizeof(GxVector3) == 3 * sizeof(double));
static_assert(sizeof(GxVector4) == 4 * sizeof(double));
static_assert(std::is_trivially_copyable_v<GxVector3>);
static_assert(std::is_trivially_copyable_v<GxMatrix4x4>);
static_assert(sizeof(GxMatrix4x4) == 16 * sizeof(double));

TEST(GxVector, ConstructionForms) {
  const double d[4] = {1, 2, 3, 4};
  const float f[4] = {1.5f, 2.5f, 3.5f, 4.5f};
  EXPECT_EQ(GxVector3(3, d)[2], 3);
  EXPECT_EQ(GxVector4(4, f)[3], 4.5);
  const GxVector3 v(3, 7.0, 8.0, 9.0);  // dimension first, then the components
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[2], 9);
  const GxVector2 z(0, 0);  // never taken for a null array or the variadic form
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(z[1], 0);
  GxVector3 a;
  a.Assign(3, 1.5f, 2.5f, 3.5f);
  EXPECT_EQ(a, GxVector3(1.5, 2.5, 3.5));
  // Starts at the second element, so 2, 3 and 4 are read.
  a.Assign(3, d + 1);
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(a[2], 4);
  GxVector2 w(1, 1);
  // A fixed type ignores the requested dimension, here and in Zero(0).
  w.SetDim(9);
  EXPECT_EQ(w.GetDim(), 2);
  EXPECT_EQ(GxVector4::Zero(0).GetDim(), 4);
}

TEST(GxVector, EqualityUsesTolerance) {
  EXPECT_TRUE(GxVector3(1, 2, 3) == GxVector3(1 + 1e-11, 2, 3));
  EXPECT_TRUE(GxVector3(1, 2, 3) != GxVector3(1, 2, 3 + 2e-11));
}

TEST(GxVector, Arithmetic) {
  GxVector3 a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(a + b, GxVector3(5, 7, 9));
  EXPECT_EQ(b - a, GxVector3(3, 3, 3));
  EXPECT_EQ(a * 2, GxVector3(2, 4, 6));
  EXPECT_EQ(b / 2, GxVector3(2, 2.5, 3));
  EXPECT_EQ(GxDot(a, b), 32);
  EXPECT_EQ(GxCross(GxVector3(1, 0, 0), GxVector3(0, 1, 0)), GxVector3(0, 0, 1));
  const GxVector3 n = -GxVector3(0, 0, 0);
  EXPECT_FALSE(std::signbit(n[0]));  // 0 - 0 is +0
  GxVector3 c(-5, 0.5, 9);
  c.Clamp(0, 1);
  EXPECT_EQ(c, GxVector3(0, 0.5, 1));
  EXPECT_EQ(GxVector3::UnitPlus(3), GxVector3(1, 1, 1));
  EXPECT_EQ(GxVector2::InfiniMoins(2)[1], -1e50);
  float out[3];
  a.CopyTo(out);
  EXPECT_EQ(out[2], 3.0f);
}

TEST(GxVector, Normalize) {
  GxVector2 v(3, 4);
  EXPECT_EQ(v.Length2(), 25);
  v.Normalize();
  EXPECT_EQ(v[0], 0.6);
  EXPECT_EQ(v[1], 0.8);
  GxVector2 z(0, 0);
  z.Normalize();
  // A zero vector has no direction, and its components become NaN.
  EXPECT_TRUE(std::isnan(z[0]));
}

TEST(GxVectorN, StorageAndDimensions) {
  GxVectorN d;
  EXPECT_EQ(d.GetDim(), 0);
  GxVectorN v(3, 1.0, 2.0, 3.0);
  v = d;
  EXPECT_EQ(v.GetDim(), 0);

  GxVectorN a(3, 1.0, 2.0, 3.0);
  // Growing keeps the old components and adds zeros; shrinking keeps the leading ones.
  a.SetDim(5);
  ASSERT_EQ(a.GetDim(), 5);
  EXPECT_EQ(a[2], 3);
  EXPECT_EQ(a[3], 0);
  EXPECT_EQ(a[4], 0);
  a.SetDim(2);
  ASSERT_EQ(a.GetDim(), 2);
  EXPECT_EQ(a[1], 2);

  GxVectorN u;
  u.SetDim(3);
  EXPECT_EQ(u.GetDim(), 3);

  GxVectorN b;
  b.Assign(3, 1.5f, 2.5f, 3.5f);
  EXPECT_EQ(b, GxVectorN(3, 1.5, 2.5, 3.5));
  b = b;
  EXPECT_EQ(b, GxVectorN(3, 1.5, 2.5, 3.5));

  GxVectorN c(b);  // deep copy
  c[0] = 9;
  EXPECT_EQ(b[0], 1.5);
  EXPECT_EQ(GxVectorN::Zero(4).GetDim(), 4);
  EXPECT_EQ((-b).GetDim(), 3);
  EXPECT_EQ(GxVectorN::InfiniPlus(2)[1], 1e50);
}

// Operands of other dimensions are never read or written past their storage.
TEST(GxVectorN, MixedDimensions) {
  const GxVectorN shortV(2, 1.0, 2.0), longV(3, 1.0, 2.0, 7.0);
  EXPECT_TRUE(shortV == longV);   // only the left operand's dimension is compared
  EXPECT_FALSE(longV == shortV);  // the right operand lacks a component
  GxVectorN s(shortV);
  // Two components are added and the 7 is ignored: 2 + 2 = 4.
  s += longV;
  ASSERT_EQ(s.GetDim(), 2);
  EXPECT_EQ(s[1], 4);
  GxVectorN l(longV);
  // The missing third component takes nothing away, so 7 stays.
  l -= shortV;
  ASSERT_EQ(l.GetDim(), 3);
  EXPECT_EQ(l[0], 0);
  EXPECT_EQ(l[2], 7);
  const GxVectorN sum = longV + shortV;
  EXPECT_EQ(sum.GetDim(), 3);
  EXPECT_EQ(sum[2], 7);
}

TEST(GxBBox, Boxes) {
  // The corners may come in mixed: the constructor sorts by component, so y, given as 5 and 2,
  // ends as 2 and 5.
  const GxBBox3 b(GxVector3(1, 5, 0), GxVector3(4, 2, -1));
  EXPECT_EQ(b[0], GxVector3(1, 2, -1));
  EXPECT_EQ(b[1], GxVector3(4, 5, 0));
  const GxBBox2 u = GxBBox2::Unit(7);
  EXPECT_EQ(u[0], GxVector2(-1, -1));
  EXPECT_EQ(u[1], GxVector2(1, 1));
  // An empty box has its lower corner at +1e50 and its upper at -1e50, so the first point taken in
  // by minimum and maximum becomes both corners.
  GxBBox3 e = GxBBox3::Empty(3);
  EXPECT_EQ(e[0][2], 1e50);
  EXPECT_EQ(e[1][0], -1e50);
  const GxVector3 p(2, -3, 8);
  for (int i = 0; i < 3; ++i) {
    e[0][i] = GxMin(e[0][i], p[i]);
    e[1][i] = GxMax(e[1][i], p[i]);
  }
  EXPECT_EQ(e[0], p);
  EXPECT_EQ(e[1], p);
  const GxBBox3 f = GxBBox3::Full(3);
  EXPECT_EQ(f[0][1], -1e50);
  EXPECT_EQ(GxBBox3::Zero(3)[1], GxVector3(0, 0, 0));
  {
    GxToleranceGuard guard;
    // Empty takes the infinity in force when it is called.
    GxSetInfini(1e20);
    EXPECT_EQ(GxBBox3::Empty(3)[0][0], 1e20);
  }
}

TEST(GxBBox, BoxNCopiesDeep) {
  GxBBoxN a;
  a[0] = GxVectorN(3, 1.0, 2.0, 3.0);
  a[1] = GxVectorN(3, 4.0, 5.0, 6.0);
  GxBBoxN b;
  b = a;
  EXPECT_EQ(b[0].GetDim(), 3);
  b[1][2] = 0;
  EXPECT_EQ(a[1][2], 6);
}
