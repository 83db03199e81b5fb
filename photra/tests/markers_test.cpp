// The light sphere and arrow, the light set from a press, and the altitude read-out text.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "photra/views/markers.h"
#include "imagelib/bmpfloat.h"
#include "photra/views/reliefview.h"

namespace {

using photra::Point;

TEST(LightMarkers, SphereOfThePictureRectangle) {
  const int r = LightSphereRadius(401, 301);
  EXPECT_EQ(r, 149);
  EXPECT_EQ(LightSphereHalfAxes(r), (std::vector<int>{149, 137, 105, 57}));
}

TEST(LightMarkers, ArrowAlongTheLightAndNoneForAVerticalLight) {
  const Point c{200, 150};
  const int r = 149, d = r / 5;
  const std::vector<Point> arrow = LightArrow(c, r, 1.0, 0.0);
  ASSERT_EQ(arrow.size(), 7u);
  EXPECT_EQ(arrow[0], (Point{c.x + r / 3, c.y})) << "the tip, towards the centre";
  // e = 0, d = trunc(R / 5): the offsets run across the axis, (e, d) scaled.
  EXPECT_EQ(arrow[3], (Point{c.x + r, c.y + d / 4}));
  EXPECT_EQ(arrow[4], (Point{c.x + r, c.y - d / 4}));
  EXPECT_EQ(arrow[1].y - c.y, c.y - arrow[6].y) << "symmetric about the diameter";
  EXPECT_EQ(LightArrowArea(c, r, 1.0, 0.0).size(), 8u);
  EXPECT_TRUE(LightArrow(c, r, 0.0, 0.0).empty());
  EXPECT_TRUE(LightArrowArea(c, r, 0.0, 0.0).empty());
}

TEST(LightMarkers, LightFromAPressKeptInsideTheSphere) {
  const Point c{100, 100};
  struct Case {
    Point p;
    double x, y, z;
  } cases[] = {
      {{100, 100}, 0, 0, -1},    // at the centre: straight down
      {{150, 100}, 0.5, 0, -std::sqrt(0.75)},
      {{100, 50}, 0, 0.5, -std::sqrt(0.75)},  // screen y down is the relief's y up
      {{400, 100}, 1, 0, 0},     // beyond the rim: on it
      // Just inside the rim by the truncated length, but 0.71² + 0.71² > 1: kept on the sphere,
      // with a real z.
      {{171, 171}, 1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0},
      {{310, 310}, 0.7, -0.7, -std::sqrt(1 - 0.98)},  // brought back onto the rim, truncated
  };
  for (const Case& k : cases) {
    const CVect3D l = LightFromPoint(k.p, c, 100);
    EXPECT_NEAR(l.x, k.x, 0.01) << k.p.x << "," << k.p.y;
    EXPECT_NEAR(l.y, k.y, 0.01) << k.p.x << "," << k.p.y;
    EXPECT_NEAR(l.z, k.z, 0.02) << k.p.x << "," << k.p.y;
    EXPECT_FALSE(std::isnan(l.z));
  }
}

TEST(ReliefPane, AltitudeText) {
  EXPECT_EQ(CVozevOdoView::AltitudeText(kBmpEmptyHeight), "Z : ---" + std::string(45, ' '));
  const std::string t = CVozevOdoView::AltitudeText(0.0125f);
  EXPECT_EQ(t.rfind("Z : 12.5", 0), 0u) << t;
  EXPECT_EQ(t.substr(t.size() - 45), std::string(45, ' '));
}

}  // namespace
