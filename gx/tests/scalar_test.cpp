/*
 * Tests the scalar helpers and the global tolerances they read. The first test expects the initial
 * values, so a test that changes them needs the guard to put them back for whichever test runs
 * next. The rest fix edge behaviour that other code can depend on: inclusive comparisons, rounding
 * near halves, ties and reversed limits.
 */
#include <cmath>
#include <cstring>

#include "gx_test_util.h"

TEST(GxScalar, InitialTolerances) {
  EXPECT_EQ(dGxZero, 1e-11);
  EXPECT_EQ(dGxZero2, 9.999999999999999e-23);  // the double product, not the literal 1e-22
  EXPECT_NE(dGxZero2, 1e-22);
  EXPECT_EQ(dGxInfini, 1e50);
}

TEST(GxScalar, ToleranceTestsAreInclusiveAndAbsolute) {
  EXPECT_TRUE(GxIsZero(1e-11));
  EXPECT_TRUE(GxIsZero(-1e-11));
  EXPECT_FALSE(GxIsZero(1.1e-11));
  EXPECT_TRUE(GxIsEq(0, 1e-11));
  EXPECT_TRUE(GxIsGeq(0, 1e-11));
  EXPECT_TRUE(GxIsLeq(1e-11, 0));
  EXPECT_FALSE(GxIsEq(0, 3e-11));
  EXPECT_TRUE(GxIsZero2(9.999999999999999e-23));
  EXPECT_FALSE(GxIsZero2(1e-22));
  // The first and third pairs sit on the tolerance limit; the last is unequal and is skipped by
  // the condition.
  const double pairs[][2] = {{0, 1e-11}, {1, 1 + 5e-12}, {-3, -3 - 1e-11}, {1e6, 1e6}, {2, 2.5}};
  for (const auto& p : pairs)
    if (GxIsEq(p[0], p[1])) {
      EXPECT_TRUE(GxIsGeq(p[0], p[1]));
      EXPECT_TRUE(GxIsLeq(p[0], p[1]));
    }
}

// The bound b - dGxZero is rounded before comparing: near 70000 the spacing of doubles exceeds
// the tolerance, so the neighbour below b counts as equal although |a - b| > dGxZero.
TEST(GxScalar, BoundIsRoundedBeforeComparison) {
  // From 65536 up, doubles are 2^-36, about 1.46e-11, apart. So b - 1e-11 rounds to the neighbour
  // a itself, and a passes as equal.
  const double b = 70000;
  const double a = std::nextafter(b, 0.0);
  EXPECT_GT(b - a, 1e-11);
  EXPECT_TRUE(GxIsEq(a, b));
  EXPECT_FALSE(std::fabs(a - b) <= dGxZero);
}

TEST(GxScalar, SettersChangeEveryLaterTest) {
  GxToleranceGuard guard;
  // Setting the zero tolerance also updates its square; setting infinity leaves both alone.
  GxSetZero(1e-6);
  EXPECT_TRUE(GxIsZero(5e-7));
  EXPECT_EQ(dGxZero2, 1e-6 * 1e-6);
  EXPECT_EQ(GxGetZero(), 1e-6);
  GxSetInfini(1e10);
  EXPECT_EQ(dGxZero, 1e-6);
  EXPECT_EQ(dGxZero2, 1e-6 * 1e-6);
  EXPECT_TRUE(GxIsInfini(-1e10));
  EXPECT_EQ(GxVector2::InfiniMoins(2)[0], -1e10);
}

TEST(GxScalar, InfiniteAndPrecision) {
  EXPECT_TRUE(GxIsInfini(-1e50));
  EXPECT_TRUE(GxIsInfiniMoins(-1e50));
  EXPECT_FALSE(GxIsInfiniPlus(-1e50));
  EXPECT_TRUE(GxIsInfiniPlus(1e50));
  // A zero argument selects the global tolerance, and a nonzero one is returned as given.
  EXPECT_EQ(GxGetPrec(0), 1e-11);
  EXPECT_EQ(GxGetPrec(1e-3), 1e-3);
  EXPECT_EQ(GxGetPrec2(0), 9.999999999999999e-23);
}

TEST(GxScalar, SignsAndRounding) {
  EXPECT_EQ(GxSign(0), 1.0);
  EXPECT_EQ(GxZSign(0), 0.0);
  EXPECT_EQ(GxZSign(-4), -1.0);
  struct Case {
    double (*f)(double);
    double x, want;
  } cases[] = {
      {GxCeil, -2.5, -2},  {GxFloor, -2.5, -3}, {GxRound, 2.5, 3},  {GxRound, -2.5, -3},
      {GxTrunc, -2.7, -2}, {GxCeil, 2.1, 3},    {GxFloor, 2.9, 2},  {GxCeil, -0.5, 0},
      {GxRound, 0.49999999999999994, 1},  // x + 0.5 rounds up to 1.0 before the truncation
      {GxRound, -0.4, 0},  {GxFloor, -0.5, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.f(c.x), c.want) << c.x;
  const double three = 3.0;
  // Comparing bytes demands the identical bit pattern for a value that is already whole.
  const double f = GxFloor(three);
  EXPECT_EQ(std::memcmp(&f, &three, sizeof f), 0);
  // Beyond 32 bits the truncation falls back to double precision instead of overflowing.
  EXPECT_EQ(GxFloor(1e12 + 0.5), 1e12);
  EXPECT_EQ(GxCeil(-1e12 - 0.5), -1e12);
}

TEST(GxScalar, PowersAndFactorials) {
  EXPECT_NEAR(GxCbrt(-8), -2, 1e-15);
  EXPECT_EQ(GxCbrt(0), 0);
  EXPECT_EQ(GxFact(0), 1);
  EXPECT_EQ(GxFact(-3), 1);
  EXPECT_EQ(GxFact(5), 120);
  // The base comes first: log of 8 to base 2.
  EXPECT_NEAR(GxLogN(2, 8), 3, 1e-15);
  EXPECT_EQ(GxCube(-2), -8);
}

TEST(GxScalar, Interpolation) {
  // The parameter comes first and is not clamped here, whereas GxSlide holds it to 0..1.
  EXPECT_EQ(GxLerp(2, 0, 1), 2);
  EXPECT_EQ(GxSlide(-0.1, 3, 7), 3);
  EXPECT_EQ(GxSlide(1.5, 3, 7), 7);
  // The easing is 3t^2 - 2t^3: at 0.25 it gives 0.15625, and 16 times that is 2.5.
  EXPECT_EQ(GxSlide(0.25, 0, 16), 2.5);
  EXPECT_EQ(GxSmooth(1), 1);
}

TEST(GxScalar, MinMaxTiesReturnSecondArgument) {
  // 0.0 and -0.0 compare equal, so the sign bit is what tells which argument came back.
  EXPECT_TRUE(std::signbit(GxMax(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(GxMax(-0.0, 0.0)));
  EXPECT_TRUE(std::signbit(GxMin(0.0, -0.0)));
  EXPECT_EQ(GxMax(1, 3, 2), 3);
  EXPECT_EQ(GxMin(4.0, -1.0, 2.0), -1.0);
  // 3000000000 does not fit a signed 32-bit int, so the comparison has to stay unsigned.
  EXPECT_EQ(GxMax(3000000000u, 1u), 3000000000ul);
  double x = 5;
  // Here 5 is raised to 10 and then cut to 2.
  GxClamp(x, 10, 2);  // lo > hi: below lo, then above hi
  EXPECT_EQ(x, 2);
  double a = 1, b = 2;
  GxSwap(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}
