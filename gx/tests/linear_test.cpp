/*
 * Exercises the variable-size matrix and vector, the polynomial root finders, the Gauss solver and
 * the simplex maximiser, first on problems small enough to work by hand, then on random ones drawn
 * from fixed seeds so that a failure repeats. Vectors count as rows: matrix a times vector x gives
 * x . a, and GaussRoot solves for x in that same product. Small helpers build 2x2 matrices row by
 * row and compare sets of roots whatever order the solver wrote them in.
 */
#include <cmath>
#include <algorithm>
#include <random>
#include <vector>

#include "gx_test_util.h"
#include "gxmatrixnxm.h"
#include "gxsimplex.h"
#include "gxsolve.h"

namespace {
GxMatrixNxM Rows2(double a, double b, double c, double d) {
  const double v[4] = {a, b, c, d};
  return GxMatrixNxM(2, 2, v);
}
}  // namespace

TEST(GxMatrixNxM, StorageAndResizing) {
  GxMatrixNxM m = Rows2(1, 2, 3, 4);
  // Growing keeps each entry at its (i, j), not at its flat position: the 3 moves from index 2 to
  // index 3, and the new cells are zero.
  m.SetDimNM(3, 3);
  const double want[9] = {1, 2, 0, 3, 4, 0, 0, 0, 0};
  double out[9];
  m.CopyTo(out);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], want[i]);
  m.SetDimNM(1, 1);
  EXPECT_EQ(m.GetDimN(), 1);
  EXPECT_EQ(m[0][0], 1);
  GxMatrixNxM e;
  e.SetDimNM(2, 3);
  EXPECT_EQ(e.GetDimM(), 3);
  GxMatrixNxM c(m);
  c[0][0] = 5;
  EXPECT_EQ(m[0][0], 1);
  c = c;
  EXPECT_EQ(c[0][0], 5);
  const GxMatrixNxM f(GxMatrix4x4::Translate(1, 2, 3));
  EXPECT_EQ(f[3][1], 2);  // storage order
  const GxMatrixNxM g(GxMatrix3x3::Translate(7, 8));
  EXPECT_EQ(g[2][0], 7);
}

TEST(GxMatrixNxM, Algebra) {
  EXPECT_EQ(GxMatrixNxM::Identity(3).Determinant(), 1);
  const double eq[9] = {1, 2, 3, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(GxMatrixNxM(3, 3, eq).Determinant(), 0);
  EXPECT_TRUE(GxMatrixNxM(3, 3, eq).IsSingular());
  // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is (6, -7, -2, 4) / 10.
  const GxMatrixNxM inv = Rows2(4, 7, 2, 6).Inverse();
  EXPECT_NEAR(inv[0][0], 0.6, 1e-15);
  EXPECT_NEAR(inv[0][1], -0.7, 1e-15);
  EXPECT_NEAR(inv[1][0], -0.2, 1e-15);
  EXPECT_NEAR(inv[1][1], 0.4, 1e-15);
  // The point has one component fewer than the matrix, and a 1 stands in for the last: (1, 2)
  // picks up row 2 and becomes (1 + 5, 2 + 6).
  const double t[9] = {1, 0, 0, 0, 1, 0, 5, 6, 1};
  const GxVectorN p = GxMatrixNxM(3, 3, t).Transform(GxVectorN(2, 1.0, 2.0));
  ASSERT_EQ(p.GetDim(), 2);
  EXPECT_EQ(p[0], 6);
  EXPECT_EQ(p[1], 8);
  const GxMatrixNxM prod = GxMatrixNxM(2, 3, nullptr) * GxMatrixNxM(3, 4, nullptr);
  EXPECT_EQ(prod.GetDimN(), 2);
  EXPECT_EQ(prod.GetDimM(), 4);
  const GxVectorN r = Rows2(1, 2, 3, 4) * GxVectorN(2, 1.0, 1.0);  // row vector on the left
  EXPECT_EQ(r[0], 4);
  EXPECT_EQ(r[1], 6);
  const double d4[16] = {2, 1, 0, 3, 1, 4, 1, 0, 0, 2, 5, 1, 3, 0, 1, 6};
  const GxMatrixNxM m4(4, 4, d4);
  EXPECT_NEAR(m4.Determinant(), GxMatrix4x4(2, 1, 0, 3, 1, 4, 1, 0, 0, 2, 5, 1, 3, 0, 1, 6).Determinant(), 1e-12);
  const GxMatrixNxM id = m4 * m4.Inverse();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(id[i][j], i == j, 1e-13);
  // Dropping row 1 and column 2 leaves (2, 1, 3), (0, 2, 1), (3, 0, 6). Swapping the two indices
  // would give 0 at this place instead of 1.
  EXPECT_EQ(m4.CoMatrix(1, 2)[1][2], 1);
}

TEST(GxMatrixNxM, Jacobi) {
  GxMatrixNxM v;
  GxVectorN d;
  // A matrix that is already diagonal keeps its values in diagonal order, so callers cannot expect
  // sorted eigenvalues.
  const double diag[9] = {3, 0, 0, 0, -1, 0, 0, 0, 2};
  ASSERT_TRUE(GxMatrixNxM(3, 3, diag).Jacobi(v, d));
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(d[1], -1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(v[i][j], i == j);

  ASSERT_TRUE(Rows2(2, 1, 1, 2).Jacobi(v, d));
  EXPECT_NEAR(GxMin(d[0], d[1]), 1, 1e-15);
  EXPECT_NEAR(GxMax(d[0], d[1]), 3, 1e-15);
  EXPECT_NEAR(std::fabs(v[0][0]), std::sqrt(0.5), 1e-15);

  EXPECT_FALSE(GxMatrixNxM(2, 3, nullptr).Jacobi(v, d));

  // Random symmetric matrices: A v = lambda v for every pair, and the vectors are orthonormal.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int n : {3, 5, 8}) {
    GxMatrixNxM a(n, n, nullptr);
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j) a[i][j] = a[j][i] = u(rng);
    ASSERT_TRUE(a.Jacobi(v, d));
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i) {
        // Eigenvector k is column k of v and pairs with d[k].
        double av = 0;
        for (int j = 0; j < n; ++j) av += a[i][j] * v[j][k];
        EXPECT_NEAR(av, d[k] * v[i][k], 1e-10);
      }
    const GxMatrixNxM vtv = v.Transpose() * v;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_NEAR(vtv[i][j], i == j, 1e-12);
  }
}

namespace {
std::vector<double> Sorted(const double* s, int n) {
  std::vector<double> v(s, s + n);
  std::sort(v.begin(), v.end());
  return v;
}
// The solvers' order is not relied on, so want must be listed in ascending order. The size check
// also verifies the number of roots and guards the indexing below; when it fails it leaves this
// helper, not the calling test.
void ExpectRoots(const double* s, int n, std::vector<double> want) {
  const std::vector<double> got = Sorted(s, n);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9);
}
}  // namespace

TEST(GxSolve, Polynomials) {
  double s[4];
  // Coefficients start at the constant term, so q3 is x^2 - 4. The double root of (x - 1)^2 is
  // reported once.
  const double q1[3] = {1, -2, 1}, q2[3] = {2, 0, 1}, q3[3] = {-4, 0, 1};
  ASSERT_EQ(GxSolveQuadric(q1, s), 1);
  EXPECT_EQ(s[0], 1);
  EXPECT_EQ(GxSolveQuadric(q2, s), 0);
  ASSERT_EQ(GxSolveQuadric(q3, s), 2);
  EXPECT_EQ(s[0], 2);
  EXPECT_EQ(s[1], -2);

  // In turn (x - 1)(x - 2)(x - 3), x^3, (x - 1)^2 (x + 2) and x^3 - 1. Repeated roots again count
  // once, so c3 yields two values.
  const double c1[4] = {-6, 11, -6, 1}, c2[4] = {0, 0, 0, 1}, c3[4] = {2, -3, 0, 1}, c4[4] = {-1, 0, 0, 1};
  int n = GxSolveCubic(c1, s);
  ExpectRoots(s, n, {1, 2, 3});
  ASSERT_EQ(GxSolveCubic(c2, s), 1);
  EXPECT_EQ(s[0], 0);
  n = GxSolveCubic(c3, s);
  ExpectRoots(s, n, {-2, 1});
  n = GxSolveCubic(c4, s);
  ExpectRoots(s, n, {1});

  // In turn (x^2 - 1)(x^2 - 4), x^4 + 1 with no real root, and x(x^3 - 1).
  const double f1[5] = {4, 0, -5, 0, 1}, f2[5] = {1, 0, 0, 0, 1}, f3[5] = {0, -1, 0, 0, 1};
  n = GxSolveQuartic(f1, s);
  ExpectRoots(s, n, {-2, -1, 1, 2});
  EXPECT_EQ(GxSolveQuartic(f2, s), 0);
  n = GxSolveQuartic(f3, s);
  ExpectRoots(s, n, {0, 1});
}

TEST(GxSolve, Gauss) {
  GxVectorN x;
  ASSERT_TRUE(GaussRoot(GxMatrixNxM::Identity(2), GxVectorN(2, 3.0, 4.0), x));
  EXPECT_EQ(x[0], 3);
  EXPECT_EQ(x[1], 4);
  // With x = (1, 2) on the left, x . a = (1 * 2 + 2 * 1, 2 * 1) = (4, 2). Reading x as a column
  // would give (2, 0), so this case pins the convention.
  ASSERT_TRUE(GaussRoot(Rows2(2, 0, 1, 1), GxVectorN(2, 4.0, 2.0), x));
  EXPECT_NEAR(x[0], 1, 1e-15);
  EXPECT_NEAR(x[1], 2, 1e-15);
  EXPECT_FALSE(GaussRoot(Rows2(1, 2, 2, 4), GxVectorN(2, 1.0, 1.0), x));
  EXPECT_EQ(x.GetDim(), 2);

  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  const int n = 6;
  GxMatrixNxM a(n, n, nullptr);
  GxVectorN want(n, static_cast<const double*>(nullptr));
  for (int i = 0; i < n; ++i) {
    want[i] = u(rng);
    // The diagonal lies between 3 and 5 and the other entries within 1, which favours the good
    // conditioning that the 1e-13 bound below relies on.
    for (int j = 0; j < n; ++j) a[i][j] = u(rng) + (i == j ? 4 : 0);
  }
  ASSERT_TRUE(GaussRoot(a, a * want, x));  // row convention: b = x . a
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], want[i], 1e-13);
}

// Maximize returns 1 for an optimum, 0 when no point satisfies the constraints and -1 when the
// objective grows without bound. The variables are implicitly non-negative: the second objective,
// x - y, stops at y = 0 with no constraint saying so.
TEST(GxSimplex, WorkedProblems) {
  {
    GxSimplexMeth s;
    s.AddLeq(GxVectorN(2, 1.0, 0.0), 2);
    s.AddLeq(GxVectorN(2, 0.0, 1.0), 3);
    GxVectorN x;
    ASSERT_EQ(s.Maximize(GxVectorN(2, 1.0, 1.0), x), 1);
    EXPECT_EQ(x[0], 2);
    EXPECT_EQ(x[1], 3);
    // A second objective over the same constraints.
    ASSERT_EQ(s.Maximize(GxVectorN(2, 1.0, -1.0), x), 1);
    EXPECT_EQ(x[0], 2);
    EXPECT_EQ(x[1], 0);
  }
  {
    GxSimplexMeth s;
    s.AddGeq(GxVectorN(1, 1.0), 1);
    s.AddLeq(GxVectorN(1, 1.0), 0.5);
    GxVectorN x;
    EXPECT_EQ(s.Maximize(GxVectorN(1, 1.0), x), 0);
    EXPECT_EQ(s.Maximize(GxVectorN(1, -1.0), x), 0);  // stays infeasible
  }
  {
    GxSimplexMeth s;
    s.AddGeq(GxVectorN(1, 1.0), 1);
    GxVectorN x;
    EXPECT_EQ(s.Maximize(GxVectorN(1, 1.0), x), -1);
  }
  {
    GxSimplexMeth s;
    s.AddLeq(GxVectorN(2, 1.0, 1.0), -1);  // becomes -x - y >= 1
    GxVectorN x;
    EXPECT_EQ(s.Maximize(GxVectorN(2, 1.0, 1.0), x), 0);
  }
}

// A problem with all three kinds: the optimum satisfies every constraint and beats the vertices
// found by brute force.
TEST(GxSimplex, MixedConstraintsOptimum) {
  GxSimplexMeth s;
  const GxVectorN a1(3, 1.0, 1.0, 1.0), a2(3, 1.0, -1.0, 0.0), a3(3, 0.0, 1.0, 2.0);
  s.AddLeq(a1, 10);
  s.AddGeq(a2, 1);
  s.AddEq(a3, 6);
  const GxVectorN c(3, 2.0, 1.0, 3.0);
  GxVectorN x;
  ASSERT_EQ(s.Maximize(c, x), 1);
  auto dot = [](const GxVectorN& a, const GxVectorN& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  EXPECT_LE(dot(a1, x), 10 + 1e-9);
  EXPECT_GE(dot(a2, x), 1 - 1e-9);
  EXPECT_NEAR(dot(a3, x), 6, 1e-9);
  for (int i = 0; i < 3; ++i) EXPECT_GE(x[i], -1e-12);
  // Optimum by hand: x = 7, y = 0, z = 3 gives 14 + 9 = 23.
  EXPECT_NEAR(dot(c, x), 23, 1e-9);
  // The equality fixes z, and x takes all that the first constraint leaves. The objective is then
  // 23 - 1.5 y, and x >= y + 1 holds up to y = 4, where it is 17.
  for (double y = 0; y <= 6; y += 0.5) {
    const double z = (6 - y) / 2, xm = 10 - y - z;
    if (xm >= y + 1) {
      EXPECT_LE(2 * xm + y + 3 * z, dot(c, x) + 1e-9);
    }
  }
}
