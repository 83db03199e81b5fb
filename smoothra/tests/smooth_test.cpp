// The smoothing entry: the parameter record, the point buffer, the correction loop, the output and
// every way a call fails.
#include "lissesmooth.h"
#include "lissetest.h"
#include "recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <random>

using namespace lissetest;

namespace {

int32_t Smooth(std::vector<double>& buffer, int32_t count, const LibLisseParam& p, Recorder& out,
               LisseProgressProc progress = nullptr) {
  return LisseSmooth(buffer.empty() ? nullptr : buffer.data(), count, &p, &out, Recorder::MoveTo, Recorder::LineTo,
                     Recorder::ArcCw, Recorder::ArcCcw, progress);
}

int g_progressCalls = 0;
int g_lastStep = -1;
int32_t CountProgress(int32_t, int32_t step, int32_t) {
  ++g_progressCalls;
  g_lastStep = step;
  return 0;
}
int32_t CancelAtOnce(int32_t, int32_t, int32_t) { return 1; }

}  // namespace

TEST(LibLisseParam, ByteLayoutIsFixed) {
  LibLisseParam p{};
  p.lengthMin = 0.5;
  p.radiusMin = 0.35;
  p.errorMax = 2.0;
  p.splinePrecision = 7;
  p.windowPrecision = 2147483647;
  p.epsilon = 1e-4;
  p.validation = -5;
  p.stepMax = 1000;
  unsigned char b[48];
  static_assert(sizeof p == sizeof b);
  std::memcpy(b, &p, sizeof b);
  auto dbl = [&](int at) {
    double d;
    std::memcpy(&d, b + at, 8);
    return d;
  };
  auto i32 = [&](int at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
  };
  EXPECT_EQ(dbl(0), 0.5);
  EXPECT_EQ(dbl(8), 0.35);
  EXPECT_EQ(dbl(16), 2.0);
  EXPECT_EQ(i32(24), 7);
  EXPECT_EQ(i32(28), 2147483647);
  EXPECT_EQ(dbl(32), 1e-4);
  EXPECT_EQ(i32(40), -5);
  EXPECT_EQ(i32(44), 1000);
  // 0.5 as the little-endian double 0x3FE0000000000000.
  const unsigned char half[8] = {0, 0, 0, 0, 0, 0, 0xE0, 0x3F};
  EXPECT_EQ(std::memcmp(b, half, 8), 0);
}

TEST(LisseSettings, ToleranceFollowsTheValidationSlider) {
  LibLisseParam p = DefaultParam();
  struct Case {
    int validation;
    double tolerance;
  } cases[] = {{0, 1.0}, {10, 2.0}, {-5, 0.5}};
  for (const Case& c : cases) {
    p.validation = c.validation;
    EXPECT_DOUBLE_EQ(LisseSettingsFrom(p, nullptr).tolerance, c.tolerance) << c.validation;
  }
  p.stepMax = 0;
  EXPECT_EQ(LisseSettingsFrom(p, nullptr).stepMax, 1);
  p.stepMax = 50000;
  EXPECT_EQ(LisseSettingsFrom(p, nullptr).stepMax, 1000);
}

TEST(LisseSmooth, ClosedPolylineOnACircleBecomesArcsOfThatCircle) {
  const double r = 0.03, cx = 0.1, cy = -0.05;  // metres
  std::vector<double> buffer = CircleBuffer(90, r, cx, cy);
  const std::vector<double> original = buffer;
  Recorder out;
  ASSERT_EQ(Smooth(buffer, 91, DefaultParam(), out), kLisseDone);
  ASSERT_GE(out.calls.size(), 3u);
  EXPECT_EQ(out.calls.front().kind, 'M');
  for (size_t i = 1; i < out.calls.size(); ++i) {
    const Call& c = out.calls[i];
    EXPECT_EQ(c.kind, 'C') << i;  // counter-clockwise, as the points run
    EXPECT_NEAR(std::hypot(c.x - cx, c.y - cy), r, 5e-5) << i;  // the spline lies just inside its points
    EXPECT_NEAR(std::hypot(c.cx - cx, c.cy - cy), 0.0, 5e-5) << i;
  }
  EXPECT_EQ(ExpectTangentChain(out.calls, 1e-6), static_cast<int>(out.calls.size()) - 1);
  // The chain closes where it began.
  EXPECT_NEAR(out.calls.back().x, out.calls.front().x, 1e-9);
  EXPECT_NEAR(out.calls.back().y, out.calls.front().y, 1e-9);
  // The caller's buffer is left in millimetres.
  for (size_t i = 0; i < buffer.size(); ++i) EXPECT_DOUBLE_EQ(buffer[i], original[i] * 1000.0);
}

TEST(LisseSmooth, TwoPointSubCurvesAreLinesAndSeparatorsPartSubCurves) {
  std::vector<double> buffer = {0.001, 0.002, 0.011, 0.002, kLisseSeparator, 0.011, 0.002, 0.011, 0.009,
                                kLisseSeparator, 0.5, 0.5, 0.6, 0.5};
  Recorder out;
  ASSERT_EQ(Smooth(buffer, 6, DefaultParam(), out), kLisseDone);
  ASSERT_EQ(out.calls.size(), 5u);
  const char kinds[] = {'M', 'L', 'L', 'M', 'L'};  // the second begins where the first ended
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(out.calls[i].kind, kinds[i]) << i;
  EXPECT_NEAR(out.calls[0].x, 0.001, 1e-15);
  EXPECT_NEAR(out.calls[1].x, 0.011, 1e-15);
  EXPECT_NEAR(out.calls[2].y, 0.009, 1e-15);
  EXPECT_NEAR(out.calls[3].x, 0.5, 1e-15);
  EXPECT_NEAR(out.calls[4].x, 0.6, 1e-15);
  EXPECT_EQ(buffer[4], kLisseSeparator);  // separators are left as they are
  EXPECT_EQ(buffer[0], 1.0);
}

TEST(LisseSmooth, ThreePointSubCurvesAreTwoLines) {
  // An open corner after a two-point sub-curve that ends where it begins, then a closed three
  // points (out and back) on their own.
  std::vector<double> buffer = {0.5,  0.5,  0.6, 0.5,  kLisseSeparator, 0.6,  0.5, 0.61, 0.5, 0.61,
                                0.51, kLisseSeparator, 0.0, 0.0,  0.01, 0.02, 0.0,  0.0};
  Recorder out;
  ASSERT_EQ(Smooth(buffer, 8, DefaultParam(), out), kLisseDone);
  const struct {
    char kind;
    double x, y;
  } expected[] = {{'M', 0.5, 0.5}, {'L', 0.6, 0.5}, {'L', 0.61, 0.5}, {'L', 0.61, 0.51},
                  {'M', 0.0, 0.0}, {'L', 0.01, 0.02}, {'L', 0.0, 0.0}};
  ASSERT_EQ(out.calls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out.calls[i].kind, expected[i].kind);
    EXPECT_NEAR(out.calls[i].x, expected[i].x, 1e-15);
    EXPECT_NEAR(out.calls[i].y, expected[i].y, 1e-15);
  }
}

TEST(LisseSmooth, OnePointGivesNothingAndAnOpenPolylineWithACornerIsSmoothed) {
  std::vector<double> one = {0.1, 0.1};
  Recorder out;
  EXPECT_EQ(Smooth(one, 1, DefaultParam(), out), kLisseDone);
  EXPECT_TRUE(out.calls.empty());

  // An L of two 40 mm legs: a line, a rounded corner, a line, all tangent-continuous.
  std::vector<double> buffer;
  for (const LisseInputPoint& p : Corner(41, 0.04)) {
    buffer.push_back(p.x);
    buffer.push_back(p.y);
  }
  LibLisseParam param = DefaultParam();
  ASSERT_EQ(Smooth(buffer, 81, param, out), kLisseDone);
  ASSERT_GE(out.calls.size(), 4u);
  EXPECT_EQ(out.calls[0].kind, 'M');
  EXPECT_EQ(out.calls[0].x, 0.0);
  EXPECT_EQ(out.calls[1].kind, 'L');
  EXPECT_EQ(out.calls.back().kind, 'L');
  EXPECT_NEAR(out.calls.back().x, 0.04, 1e-12);
  EXPECT_NEAR(out.calls.back().y, 0.04, 1e-12);
  for (size_t i = 2; i + 1 < out.calls.size(); ++i) EXPECT_EQ(out.calls[i].kind, 'C') << i;  // a left turn
  ExpectTangentChain(out.calls, 1e-6);
}

TEST(LisseSmooth, LinesStayLines) {
  // Slanted lines, so that their curvature is rounding noise rather than exactly 0.
  for (int n : {4, 5, 20, 200}) {
    std::vector<double> buffer;
    for (const LisseInputPoint& p : Line(n, 0.01, 0.02, 0.13, 0.07)) {
      buffer.push_back(p.x);
      buffer.push_back(p.y);
    }
    Recorder out;
    ASSERT_EQ(Smooth(buffer, n, DefaultParam(), out), kLisseDone) << n;
    ASSERT_GE(out.calls.size(), 2u) << n;
    EXPECT_EQ(out.calls.front().kind, 'M');
    EXPECT_NEAR(out.calls.front().x, 0.01, 1e-15);
    EXPECT_NEAR(out.calls.back().x, 0.13, 1e-15);
    EXPECT_NEAR(out.calls.back().y, 0.07, 1e-15);
    for (size_t i = 1; i < out.calls.size(); ++i) {
      EXPECT_EQ(out.calls[i].kind, 'L') << n << " " << i;
      // On the line through the two ends.
      EXPECT_NEAR((out.calls[i].x - 0.01) * 0.05 - (out.calls[i].y - 0.02) * 0.12, 0.0, 1e-12) << n << " " << i;
    }
    ExpectTangentChain(out.calls, 1e-9);
    if (n == 200) {
      EXPECT_EQ(out.calls.size(), 2u);  // dense points: the straight run is one segment
    }
  }
}

TEST(LisseSmooth, FailuresOutputNothing) {
  const LibLisseParam p = DefaultParam();
  struct Case {
    const char* what;
    std::vector<double> buffer;
    int32_t count;
  } cases[] = {
      {"no point", {}, 0},
      {"two separators in a row", {0, 0, 0.01, 0, kLisseSeparator, kLisseSeparator, 0.02, 0, 0.03, 0}, 4},
      {"separator first", {kLisseSeparator, 0, 0, 0.01, 0}, 2},
      {"a coordinate is not a number", {0, 0, 0.01, std::numeric_limits<double>::quiet_NaN(), 0.02, 0, 0.03, 0}, 4},
      {"an infinite coordinate", {0, 0, std::numeric_limits<double>::infinity(), 0, 0.02, 0, 0.03, 0}, 4},
      {"negative count", {0, 0, 0.01, 0}, -2},
  };
  for (const Case& c : cases) {
    std::vector<double> buffer = c.buffer;
    Recorder out;
    EXPECT_EQ(Smooth(buffer, c.count, p, out), kLisseFailed) << c.what;
    EXPECT_TRUE(out.calls.empty()) << c.what;
  }
  // Missing record or callbacks.
  std::vector<double> buffer = {0, 0, 0.01, 0};
  Recorder out;
  EXPECT_EQ(LisseSmooth(buffer.data(), 2, nullptr, &out, Recorder::MoveTo, Recorder::LineTo, Recorder::ArcCw,
                        Recorder::ArcCcw, nullptr),
            kLisseFailed);
  EXPECT_EQ(LisseSmooth(buffer.data(), 2, &p, &out, Recorder::MoveTo, nullptr, Recorder::ArcCw, Recorder::ArcCcw,
                        nullptr),
            kLisseFailed);
  EXPECT_EQ(LisseSmooth(nullptr, 2, &p, &out, Recorder::MoveTo, Recorder::LineTo, Recorder::ArcCw, Recorder::ArcCcw,
                        nullptr),
            kLisseFailed);
}

TEST(LisseSmooth, NaNLeavesTheBufferUntouchedAndCancelAtOnceLeavesItUnscaled) {
  std::vector<double> buffer = {0, 0, 0.01, std::numeric_limits<double>::quiet_NaN(), 0.02, 0, 0.03, 0};
  Recorder out;
  Smooth(buffer, 4, DefaultParam(), out);
  EXPECT_EQ(buffer[2], 0.01);
  std::vector<double> circle = CircleBuffer(40, 0.02, 0, 0);
  const std::vector<double> original = circle;
  EXPECT_EQ(Smooth(circle, 41, DefaultParam(), out, CancelAtOnce), kLisseFailed);
  EXPECT_TRUE(out.calls.empty());
  EXPECT_EQ(circle, original);
}

TEST(LisseSmooth, DuplicateAndCoincidentPointsFailCleanlyOrSmooth) {
  // Every point repeated twice: the spline stops at each point, yet the call ends with a code.
  std::vector<double> doubled;
  const std::vector<double> circle = CircleBuffer(30, 0.02, 0, 0);
  for (size_t i = 0; i < circle.size(); i += 2)
    for (int k = 0; k < 2; ++k) {
      doubled.push_back(circle[i]);
      doubled.push_back(circle[i + 1]);
    }
  Recorder out;
  const int32_t r = Smooth(doubled, static_cast<int32_t>(doubled.size() / 2), DefaultParam(), out);
  EXPECT_TRUE(r == kLisseDone || r == kLisseFailed);
  if (r == kLisseFailed) {
    EXPECT_TRUE(out.calls.empty());
  }
  for (const Call& c : out.calls) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.cx));

  // Ten times the same point: nothing to smooth, no crash, no output.
  std::vector<double> same;
  for (int i = 0; i < 10; ++i) same.insert(same.end(), {0.01, 0.02});
  Recorder none;
  EXPECT_EQ(Smooth(same, 10, DefaultParam(), none), kLisseFailed);
  EXPECT_TRUE(none.calls.empty());
}

TEST(LisseSmooth, CorrectionLoopIsBoundedByStepMax) {
  // A corner whose rounding can never reach a 50 mm radius within 40 mm legs.
  std::vector<double> buffer;
  for (const LisseInputPoint& p : Corner(41, 0.04)) {
    buffer.push_back(p.x);
    buffer.push_back(p.y);
  }
  for (int stepMax : {1, 5}) {
    std::vector<double> b = buffer;
    LibLisseParam p = DefaultParam();
    p.radiusMin = 50.0;
    p.stepMax = stepMax;
    Recorder out;
    g_progressCalls = 0;
    g_lastStep = -1;
    EXPECT_EQ(Smooth(b, 81, p, out, CountProgress), kLisseFailed) << stepMax;
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(g_lastStep, stepMax);  // the last report comes after the last step
    EXPECT_GT(g_progressCalls, 2);
  }
}

TEST(LisseSmooth, AFitThatMeetsTheLimitsRunsOneStep) {
  std::vector<double> buffer = CircleBuffer(60, 0.03, 0, 0);
  g_progressCalls = 0;
  g_lastStep = -1;
  Recorder out;
  EXPECT_EQ(Smooth(buffer, 61, DefaultParam(), out, CountProgress), kLisseDone);
  // Before anything, after the first fit, then step 0: after the spline, after the features and
  // after the refit; no report after the step since nothing is violated.
  EXPECT_EQ(g_progressCalls, 5);
  EXPECT_EQ(g_lastStep, 0);
}

TEST(LisseSmooth, RandomPolylinesGiveACodeAndOnSuccessATangentChain) {
  // Scattered points, noisy arcs, pixel staircases and zigzags, cut by random separators, with
  // the dialog's defaults, least squares, random limits and nonsense limits.
  for (unsigned seed = 1; seed <= 150; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    const int n = static_cast<int>(rng() % 80), shape = static_cast<int>(rng() % 4);
    std::vector<double> buffer;
    int points = 0;
    for (int i = 0; i < n; ++i) {
      if (rng() % 25 == 0) {
        buffer.push_back(kLisseSeparator);
        continue;
      }
      double x, y;
      switch (shape) {
        case 0: x = u(rng) * 0.1, y = u(rng) * 0.1; break;
        case 1: x = 0.05 * std::cos(i * 0.3) + u(rng) * 1e-4, y = 0.05 * std::sin(i * 0.3); break;
        case 2: x = std::round(u(rng) * 3) * 0.001, y = std::round(u(rng) * 3) * 0.001; break;
        default: x = i * 0.002, y = (i % 3) * 0.001; break;
      }
      buffer.insert(buffer.end(), {x, y});
      ++points;
    }
    LibLisseParam p = DefaultParam();
    const unsigned limits = rng() % 4;
    switch (limits) {
      case 1: p.splinePrecision = 1 + static_cast<int>(rng() % 5), p.epsilon = 1e-4, p.windowPrecision = rng() % 6; break;
      case 2: p.lengthMin = u(rng) * 5, p.radiusMin = u(rng) * 5, p.errorMax = u(rng), p.validation = rng() % 16 - 5; break;
      case 3: p.lengthMin = std::numeric_limits<double>::quiet_NaN(), p.errorMax = -1, p.stepMax = -3; break;
      default: break;
    }
    Recorder out;
    const int32_t r = Smooth(buffer, points, p, out);
    ASSERT_TRUE(r == kLisseDone || r == kLisseFailed) << seed;
    if (r == kLisseFailed) {
      EXPECT_TRUE(out.calls.empty()) << seed;
      continue;
    }
    for (const Call& c : out.calls) ASSERT_TRUE(std::isfinite(c.x + c.y + c.cx + c.cy)) << seed;
    // Smooth input gives one tangent chain per sub-curve (a move starts the next); a gap whose
    // tangents lie within 0.01 degree of its chord goes out as a line along the chord, turning
    // by up to that angle. Scattered points and staircases repeat points and turn back on
    // themselves: their spline has cusps, and so has the result; nonsense limits (a lengthMin
    // that is not a number) promise nothing but a code and finite output.
    // A sub-curve of three points goes out as its two lines, with their corner.
    bool threePoints = false;
    int run = 0;
    for (size_t i = 0; i <= buffer.size(); ++i) {
      if (i == buffer.size() || buffer[i] == kLisseSeparator) {
        threePoints = threePoints || run == 6;
        run = 0;
      } else {
        ++run;
      }
    }
    SCOPED_TRACE(seed);
    if ((shape == 1 || shape == 3) && limits != 3 && !threePoints) ExpectTangentChain(out.calls, 2e-4);
  }
}
