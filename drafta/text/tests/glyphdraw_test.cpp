// The device drawing the font engines share: coordinates held in the device range, conic pieces
// drawn from the pen position with the inner control points the weight gives, and the rectangle
// of a missing glyph.
#include "text/glyphdraw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "curves/courbe.h"
#include "text/tests/enginetestutil.h"
#include "ui/dc.h"

namespace {

TEST(GlyphDraw, DeviceCoordinatesAreTruncatedAndHeldInRange) {
  const struct {
    double value;
    int device;
  } cases[] = {{3.9, 3},
               {-3.9, -3},
               {0.0, 0},
               {1e300, 1 << 30},
               {-1e300, -(1 << 30)},
               {std::numeric_limits<double>::infinity(), 1 << 30},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(GlyphDeviceCoord(c.value), c.device) << c.value;
  const POINT p = GlyphDevicePoint(CGlyphTransform(10, 0, 0.5, 0, -10, 100), 1.27, 2.0);
  EXPECT_EQ(p.x, 13);
  EXPECT_EQ(p.y, 80);
}

TEST(GlyphDraw, ConicPieceBendsByItsWeight) {
  // A symmetric conic from (0, 40) over the control (30, 10) to (60, 40): the cubic's middle lies
  // 3/4 of the way from the chord to the inner control points, which stand at the fraction
  // (2/3)·sin(w·pi/2) toward the control point: 25 for weight 1, 26.6 for weight cos 45.
  const struct {
    double weight;
    int top;
  } cases[] = {{1.0, 25}, {std::sqrt(0.5), 27}};
  CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
  for (const auto& c : cases) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    {
      CDC dc(&image);
      dc.SelectObject(&pen);
      dc.MoveTo(0, 40);
      GlyphConicTo(&dc, POINT{30, 10}, c.weight, POINT{60, 40});
      const POINT end = GetDCCurrentPosition(&dc);
      EXPECT_EQ(end.x, 60);
      EXPECT_EQ(end.y, 40);
      dc.Flush();
    }
    int top = -1;
    for (int y = 0; y < 48 && top < 0; ++y)
      if ((image.pixel(30, y) & 0xFFFFFFu) == 0) top = y;
    EXPECT_EQ(top, c.top) << c.weight;
  }
}

TEST(GlyphDraw, PlaceholderGoesToTheCurveAndTheDevice) {
  const CGlyphTransform t(50, 0, 50, 0, -50, 80);
  CCourbe curve;
  GlyphPlaceholder(t, &curve, nullptr);
  enginetest::ExpectPlaceholder(curve, t);

  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(0xFFFFFFFFu);
  CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
  {
    CDC dc(&image);
    dc.SelectObject(&pen);
    GlyphPlaceholder(t, nullptr, &dc);
    const POINT end = GetDCCurrentPosition(&dc);
    EXPECT_EQ(end.x, 30);
    EXPECT_EQ(end.y, 80);
    dc.Flush();
  }
  auto ink = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFFu) == 0; };
  // The rectangle (30, 80) .. (70, 40) in device pixels.
  EXPECT_TRUE(ink(30, 60));
  EXPECT_TRUE(ink(50, 40));
  EXPECT_TRUE(ink(70, 60));
  EXPECT_TRUE(ink(50, 80));
  EXPECT_FALSE(ink(50, 60));
}

}  // namespace
