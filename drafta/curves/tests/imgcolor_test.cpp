// The float colour of the renderer: construction from integers and pixels, packing by
// truncation with limits, the zero-guarded divisions and clamping.
#include "curves/imgcolor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace {

// Red lands in bits 16 to 23, green in 8 to 15, blue in 0 to 7. Arguments must lie in 0 to 255:
// nothing is masked, so a larger value would spill into the next channel.
uint32_t Channels(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

TEST(ImgColorValue, LayoutIsThreeFloats) {
  static_assert(sizeof(ImgColor) == 3 * sizeof(float));
  static_assert(std::is_trivially_copyable_v<ImgColor>);
  static_assert(offsetof(ImgColor, red) == 0 && offsetof(ImgColor, green) == 4 && offsetof(ImgColor, blue) == 8);
}

TEST(ImgColorValue, Packing) {
  // The largest float under one: times 255 it stays just below 255, so truncation gives 254, and
  // only a full 1.0 reaches 255.
  const float belowOne = std::nextafter(1.0f, 0.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    ImgColor colour;
    uint32_t pixel;
  } cases[] = {
      {ImgColor(), 0},
      {ImgColor(1.0f, 1.0f, 1.0f), Channels(255, 255, 255)},
      {ImgColor(0.5f, 0.5f, 0.5f), Channels(0x7F, 0x7F, 0x7F)},  // truncated, not rounded
      {ImgColor(-0.2f, 1.7f, 0.25f), Channels(0, 0xFF, 0x3F)},
      {ImgColor(belowOne, 0.0f, 0.0f), Channels(254, 0, 0)},
      {ImgColor(nan, 1e30f, -1e30f), Channels(0, 255, 0)},
  };
  // The limits must act before the conversion to an integer, which C++ leaves undefined for NaN
  // and for values like 1e30.
  for (const Case& c : cases) EXPECT_EQ(c.colour.ToPixel(), c.pixel) << c.colour.red << " " << c.colour.green;
  // Packing leaves the colour as it was.
  const ImgColor out(-0.2f, 1.7f, 0.25f);
  (void)out.ToPixel();
  EXPECT_EQ(out.red, -0.2f);
  EXPECT_EQ(out.green, 1.7f);
}

TEST(ImgColorValue, EveryPixelComesBack) {
  // The step is 21938, so about 765 values spread over the 24-bit range are tried, with differing
  // bytes in the channels.
  for (uint32_t v = 0; v < (1u << 24); v += 0x010101 / 3 + 7) {
    EXPECT_EQ(ImgColor(v).ToPixel(), v);
    EXPECT_EQ(ImgColor(v | 0xAB000000u).ToPixel(), v);  // the top byte is ignored
  }
  // Truncation makes this worth checking in full: if k / 255 * 255 came out a hair under k, the
  // pixel would hold k - 1.
  for (int k = 0; k < 256; ++k) {  // every byte of every channel
    EXPECT_EQ(ImgColor(Channels(k, 0, 0)).ToPixel(), Channels(k, 0, 0));
    EXPECT_EQ(ImgColor(Channels(0, k, 0)).ToPixel(), Channels(0, k, 0));
    EXPECT_EQ(ImgColor(Channels(0, 0, k)).ToPixel(), Channels(0, 0, k));
  }
}

TEST(ImgColorValue, IntegerConstructionAndColourReference) {
  const ImgColor a(255, 0, 128);
  EXPECT_EQ(a.red, 1.0f);
  EXPECT_EQ(a.green, 0.0f);
  EXPECT_NEAR(a.blue, 0.50196, 1e-5);
  // Integers are scaled by 1/255 without limits: 510 gives 2 and -255 gives -1.
  const ImgColor b(510, -255, 0);
  EXPECT_EQ(b.red, 2.0f);
  EXPECT_EQ(b.green, -1.0f);
  // A colour reference (red in the low byte) taken apart byte by byte.
  const uint32_t reference = 0x563412;
  const ImgColor c(int32_t(reference & 0xFF), int32_t((reference >> 8) & 0xFF), int32_t((reference >> 16) & 0xFF));
  EXPECT_EQ(c.ToPixel(), 0x123456u);
}

TEST(ImgColorValue, ArithmeticAndZeroDivisors) {
  const ImgColor base(0.5f, 0.25f, 1.0f);
  for (float zero : {0.0f, 1e-12f, -1e-12f}) {
    const ImgColor q = base / zero;
    EXPECT_EQ(q.ToPixel(), 0u) << zero;
    // The packed value alone would not prove the guard for -1e-12: a real division gives about
    // -5e11, which also packs to 0.
    EXPECT_EQ(q.red, 0.0f);
    ImgColor d = base;
    // Unlike the binary operator, which yields black, the compound one leaves the colour unchanged
    // on a near-zero divisor.
    d /= zero;
    EXPECT_EQ(d.red, 0.5f);
    EXPECT_EQ(d.green, 0.25f);
    EXPECT_EQ(d.blue, 1.0f);
  }
  ImgColor half = base;
  half /= 2.0f;
  const ImgColor half2 = base / 2.0f;
  EXPECT_EQ(half.red, 0.25f);
  EXPECT_EQ(half2.green, 0.125f);
  EXPECT_EQ(half.blue, 0.5f);
  ImgColor m(0.5f, 2.0f, -1.0f);
  ImgColor& same = (m *= ImgColor(0.5f, 0.5f, 3.0f));
  EXPECT_EQ(&same, &m);
  EXPECT_EQ(m.red, 0.25f);
  EXPECT_EQ(m.green, 1.0f);
  EXPECT_EQ(m.blue, -3.0f);
  const ImgColor neg = base * -2.0f;  // stays negative until clamped or packed
  EXPECT_EQ(neg.red, -1.0f);
  // Intermediate results are not limited either: green goes 0.25 - 0.5 - 0.25 = -0.5.
  const ImgColor sum = base + neg - base;
  EXPECT_EQ(sum.green, -0.5f);
  ImgColor acc;
  acc += base;
  acc -= ImgColor(0.5f, 0.0f, 0.0f);
  acc *= 2.0f;
  EXPECT_EQ(acc.red, 0.0f);
  EXPECT_EQ(acc.green, 0.5f);
  EXPECT_EQ(acc.blue, 2.0f);
}

TEST(ImgColorValue, Clamp) {
  // NaN fails every ordered comparison, so it needs a test that sends it to 0 rather than letting
  // it through.
  ImgColor c(-0.5f, std::numeric_limits<float>::quiet_NaN(), 1.5f);
  c.Clamp();
  EXPECT_EQ(c.red, 0.0f);
  EXPECT_EQ(c.green, 0.0f);
  EXPECT_EQ(c.blue, 1.0f);
  ImgColor inRange(0.0f, 1.0f, 0.3f);
  inRange.Clamp();
  EXPECT_EQ(inRange.red, 0.0f);
  EXPECT_EQ(inRange.green, 1.0f);
  EXPECT_EQ(inRange.blue, 0.3f);
}

}  // namespace
