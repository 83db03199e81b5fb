/*
 * Checks the FFT family, the Chebyshev expansion and the quadrature against values that can be
 * worked out another way. The transforms work in place on arrays of doubles, so MatchDefinitions
 * sums the series directly from an untouched copy of the input and compares. The expansion and the
 * quadrature call the function under test through a function pointer with a data pointer; Counted
 * travels in that pointer and counts the samples. A negative err from these two marks a run that
 * had no room left before reaching the tolerance.
 */
#include <cmath>
#include <random>
#include <vector>

#include "gx_test_util.h"
#include "gxfft.h"
#include "gxnumeric.h"

namespace {
const double kPi = 3.14159265358979323846;
using Vec = std::vector<double>;

Vec RandomVec(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  Vec v(n);
  for (double& x : v) x = u(rng);
  return v;
}

// The loop follows b, the expected values, so a may be longer, as the n + 1 long work copies are.
void ExpectClose(const Vec& a, const Vec& b, double tol, const char* what, int n) {
  for (size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " n=" << n << " i=" << i;
}

struct Counted {
  int calls = 0;
  double (*fn)(double) = nullptr;
};
double CountedCall(double x, void* data) {
  auto* c = static_cast<Counted*>(data);
  ++c->calls;
  return c->fn(x);
}
double Identity(double x) { return x; }
double Exp(double x) { return std::exp(x); }
double Pow9(double x) { return std::pow(x, 9); }
double Pow10(double x) { return std::pow(x, 10); }
double Step(double x) { return x < 0.3 ? 0 : 1; }
}  // namespace

TEST(GxFft, WorkedValues) {
  double a2[2] = {3, 7};
  GxCdft(2, -1, 0, a2);
  EXPECT_EQ(a2[0], 3);
  EXPECT_EQ(a2[1], 7);
  for (double wi : {1.0, -1.0}) {
    // Two complex numbers, 1+2i and 3+4i: their sum is 4+6i and their difference -2-2i. At this
    // length both directions use the factor -1, so the sign makes no difference.
    double a[4] = {1, 2, 3, 4};
    GxCdft(4, 0, wi, a);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(a[1], 6);
    EXPECT_EQ(a[2], -2);
    EXPECT_EQ(a[3], -2);
  }
  // Forward gives 3+5 and 3-5; the way back is scaled by n/2, which is 1 here, so the input
  // returns as it was.
  double r[2] = {3, 5};
  GxRdft(2, 0, 1, r);
  EXPECT_EQ(r[0], 8);
  EXPECT_EQ(r[1], -2);
  GxRdft(2, 0, -1, r);
  EXPECT_EQ(r[0], 3);
  EXPECT_EQ(r[1], 5);
  double s[8] = {5, 1, 2, 3, 4, 5, 6, 7};
  GxDfst(8, std::cos(kPi / 8), std::sin(kPi / 8), s);
  EXPECT_EQ(s[0], 0);
  for (int n : {2, 4, 8, 16}) {
    Vec c(n + 1, 1.0);
    GxDfct(n, std::cos(kPi / n), std::sin(kPi / n), c.data());
    // Ones summed against cos(pi*j*k/n) for j from 0 to n give n+1 at k = 0, 0 at odd k and 1 at
    // the other even k.
    EXPECT_NEAR(c[0], n + 1, 1e-13);
    for (int k = 1; k <= n; ++k) EXPECT_NEAR(c[k], k % 2 ? 0 : 1, 1e-13) << n << " " << k;
  }
}

// Every transform against its definition, in both directions, for lengths 2 to 64.
TEST(GxFft, MatchDefinitions) {
  for (int n = 2; n <= 64; n *= 2) {
    // One value more than n, because GxDfct works on n + 1 points; the other transforms use the
    // first n.
    const Vec x = RandomVec(n + 1, n);
    const int nc = n / 2;
    for (int sgn : {1, -1}) {
      Vec a = x, want(n);
      for (int k = 0; k < nc; ++k)
        for (int j = 0; j < nc; ++j) {
          const double t = sgn * 2 * kPi * j * k / nc;
          want[2 * k] += x[2 * j] * std::cos(t) - x[2 * j + 1] * std::sin(t);
          want[2 * k + 1] += x[2 * j] * std::sin(t) + x[2 * j + 1] * std::cos(t);
        }
      GxCdft(n, std::cos(kPi / nc), sgn * std::sin(kPi / nc), a.data());
      ExpectClose(a, want, 1e-13, "cdft", n);
    }
    {
      Vec a = x, want(n);
      for (int k = 0; k <= nc; ++k) {
        double re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
          re += x[j] * std::cos(2 * kPi * j * k / n);
          im += x[j] * std::sin(2 * kPi * j * k / n);
        }
        // The sum at k = n/2 is real and takes slot 1, which is free because the imaginary part at
        // k = 0 is zero.
        if (k == nc) {
          want[1] = re;
        } else {
          want[2 * k] = re;
          if (k > 0) want[2 * k + 1] = im;
        }
      }
      GxRdft(n, std::cos(kPi / n), std::sin(kPi / n), a.data());
      ExpectClose(a, want, 1e-13, "rdft", n);
      GxRdft(n, std::cos(kPi / n), -std::sin(kPi / n), a.data());
      for (double& v : a) v *= 2.0 / n;
      ExpectClose(a, Vec(x.begin(), x.begin() + n), 1e-14, "rdft inverse", n);
    }
    const double wr = std::cos(kPi / (2 * n)), wi = std::sin(kPi / (2 * n));
    {
      Vec a = x, want(n, 0.0);
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j) want[k] += x[j] * std::cos(kPi * j * (k + 0.5) / n);
      GxDdct(n, wr, wi, a.data());
      ExpectClose(a, want, 1e-13, "ddct 1", n);
    }
    {
      Vec a = x, want(n, 0.0);
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j) want[k] += x[j] * std::cos(kPi * (j + 0.5) * k / n);
      GxDdct(n, wr, -wi, a.data());
      ExpectClose(a, want, 1e-13, "ddct 2", n);
      a[0] /= 2;  // the documented inverse
      GxDdct(n, wr, wi, a.data());
      for (double& v : a) v *= 2.0 / n;
      ExpectClose(a, Vec(x.begin(), x.begin() + n), 1e-15, "ddct inverse", n);
    }
    {
      Vec a = x, want(n, 0.0);
      // The sine series runs over j = 1 to n, and its term n is kept in x[0], where j = 0 would
      // contribute nothing.
      for (int k = 0; k < n; ++k)
        for (int j = 1; j <= n; ++j) want[k] += (j < n ? x[j] : x[0]) * std::sin(kPi * j * (k + 0.5) / n);
      GxDdst(n, wr, wi, a.data());
      ExpectClose(a, want, 1e-13, "ddst 1", n);
    }
    {
      Vec a = x, want(n, 0.0);
      // Likewise the output for k = n is kept in slot 0.
      for (int k = 1; k <= n; ++k)
        for (int j = 0; j < n; ++j) want[k < n ? k : 0] += x[j] * std::sin(kPi * (j + 0.5) * k / n);
      GxDdst(n, wr, -wi, a.data());
      ExpectClose(a, want, 1e-13, "ddst 2", n);
    }
    {
      Vec a = x, want(n + 1, 0.0);
      for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j) want[k] += x[j] * std::cos(kPi * j * k / n);
      GxDfct(n, std::cos(kPi / n), std::sin(kPi / n), a.data());
      ExpectClose(a, want, 1e-13, "dfct", n);
    }
    {
      Vec a = x, want(n, 0.0);
      for (int k = 1; k < n; ++k)
        for (int j = 1; j < n; ++j) want[k] += x[j] * std::sin(kPi * j * k / n);
      GxDfst(n, std::cos(kPi / n), std::sin(kPi / n), a.data());
      ExpectClose(a, want, 1e-13, "dfst", n);
    }
  }
}

#ifdef NDEBUG
// Lengths outside the contract leave the array untouched instead of writing out of bounds.
TEST(GxFft, BadLengthsDoNothing) {
  Vec a = RandomVec(16, 3);
  const Vec before = a;
  // None of these is a power of two from 2 up.
  for (int n : {0, 1, 3, 6, 12, -4}) {
    GxCdft(n, 1, 0, a.data());
    GxRdft(n, 1, 0, a.data());
    GxDdct(n, 1, 0, a.data());
    GxDdst(n, 1, 0, a.data());
    GxDfct(n, 1, 0, a.data());
    GxDfst(n, 1, 0, a.data());
  }
  EXPECT_EQ(a, before);
  // A refused length must cost no function call: 7 coefficients and a workspace of 14 are both
  // turned down.
  double c[8] = {1, 2, 3, 4, 5, 6, 7, 8}, err = 5;
  Counted f{0, Exp};
  GxChebExp(CountedCall, &f, 0, 1, 1e-6, 7, c, err);
  EXPECT_EQ(f.calls, 0);
  EXPECT_EQ(c[7], 8);
  double w[14] = {};
  GxIntccIni(14, w);
  EXPECT_EQ(GxIntcc(CountedCall, &f, 0, 1, 1e-6, 14, w, err), 0);
  EXPECT_EQ(f.calls, 0);
}
#endif

TEST(GxCheb, LinearFunction) {
  double c[33], err;
  Counted f{0, Identity};
  GxChebExp(CountedCall, &f, 2, 4, 1e-12, 32, c, err);
  // On [2, 4] the midpoint is 3. Coefficients are stored from the back: the constant term in
  // c[32], degree 1 in c[31], degrees 2 to 4 in c[30] to c[28].
  EXPECT_EQ(c[0], 32.5);
  EXPECT_EQ(c[1], 4.5);
  EXPECT_EQ(c[2], 3);
  EXPECT_EQ(c[3], 1);
  EXPECT_NEAR(c[32], 3, 1e-15);
  EXPECT_NEAR(c[31], -1, 1e-15);
  for (int k = 2; k <= 4; ++k) EXPECT_NEAR(c[32 - k], 0, 1e-15);
  EXPECT_NEAR(GxChebEval(2.5, c), 2.5, 1e-15);
}

TEST(GxCheb, Exponential) {
  const struct {
    double eps;
    int lenc;
    int degree;
    double err;    // expected err, relative check
    double accuracy;
    int calls;
  } cases[] = {
      {1e-12, 64, 12, 2.236e-12, 5e-16, 17},
      {1e-12, 16, 8, -4.15e-8, 7e-11, 9},
      {1e-6, 64, 8, 2.236e-6, 1e-9, 17},  // degree 16 sampled, trimmed to 8
  };
  for (const auto& k : cases) {
    std::vector<double> c(k.lenc + 1);
    double err;
    Counted f{0, Exp};
    GxChebExp(CountedCall, &f, 0, 1, k.eps, k.lenc, c.data(), err);
    EXPECT_EQ(static_cast<int>(c[1]), k.degree) << k.lenc;
    // The quotient checks size and sign together: the case with 16 coefficients has to stop at
    // degree 8 with a negative err.
    EXPECT_NEAR(err / k.err, 1, 1e-3) << k.lenc;
    EXPECT_EQ(f.calls, k.calls) << k.lenc;
    double worst = 0;
    for (int i = 0; i <= 200; ++i) worst = GxMax(worst, std::fabs(GxChebEval(i / 200.0, c.data()) - std::exp(i / 200.0)));
    EXPECT_LE(worst, k.accuracy) << k.lenc;
  }
}

TEST(GxCheb, DegenerateInterval) {
  double c[17], err;
  Counted f{0, Exp};
  GxChebExp(CountedCall, &f, 1, 1, 1e-10, 16, c, err);
  EXPECT_EQ(c[3], 0);
  // With a zero-width interval c[3] is 0, and the argument of the evaluation drops out.
  EXPECT_EQ(GxChebEval(-5, c), GxChebEval(7, c));
  EXPECT_NEAR(GxChebEval(0, c), std::exp(1.0), 1e-14);
}

TEST(GxIntcc, PolynomialsAndExponential) {
  double w[15], err;
  GxIntccIni(15, w);
  Counted p9{0, Pow9}, p10{0, Pow10};
  // Nine points integrate x^9 exactly; x^10 is the first power they miss, giving 0.0909090557
  // instead of 1/11 = 0.0909090909.
  EXPECT_NEAR(GxIntcc(CountedCall, &p9, 0, 1, 1e-15, 15, w, err), 0.1, 1e-16);
  EXPECT_EQ(p9.calls, 9);
  EXPECT_NEAR(GxIntcc(CountedCall, &p10, 0, 1, 1e-15, 15, w, err), 0.0909090557, 1e-10);

  Counted e{0, Exp};
  EXPECT_EQ(GxIntegrate(CountedCall, &e, 0, 1, 1e-12, 64, err), std::exp(1.0) - 1);
  EXPECT_EQ(e.calls, 17);
  EXPECT_NEAR(err / 3.507e-12, 1, 1e-3);
  e.calls = 0;
  GxIntegrate(CountedCall, &e, 0, 1, 1e-12, 16, err);
  EXPECT_EQ(e.calls, 9);
  EXPECT_NEAR(err / -6.85e-6, 1, 1e-3);
  EXPECT_EQ(GxIntegrate(CountedCall, &e, 1, 1, 1e-12, 64, err), 0);
}

TEST(GxIntcc, StepNeverConvergesAndUsesEveryPoint) {
  // The sample counts are powers of two plus one. The jump at 0.3 keeps the estimate from
  // settling, so the workspace length alone decides where sampling stops.
  const struct {
    int lenw, calls;
  } cases[] = {{16, 9}, {29, 17}, {55, 33}, {783, 513}, {4096, 2049}};
  for (const auto& c : cases) {
    Counted f{0, Step};
    double err;
    GxIntegrate(CountedCall, &f, 0, 1, 1e-15, c.lenw, err);
    EXPECT_LT(err, 0) << c.lenw;
    EXPECT_EQ(f.calls, c.calls) << c.lenw;
  }
}
