// Drawing context: view directions, viewport, world window fitting, projection of points and
// boxes, and the cursor's device / view / world round trips.
#include "view/d3tod2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geomclasses/boite.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kC45 = std::cos(kPi / 4), kS45 = std::sin(kPi / 4);

// A context showing the world window (x1, y1)-(x2, y2) in the viewport (0, 0)-(w, h).
void ShowWindow(CD3toD2& dc, int w, int h, double x1, double y1, double x2, double y2, int mode = 1) {
  dc.SetViewport({0, 0}, {w, h});
  dc.SetViewDirection(mode);
  dc.SetWorldWindow(x1, y1, x2, y2, 0);
}

struct DirectionCase {
  int mode;
  double ax, ay, az;  // degrees given (used by mode 0 only)
  double expectX, expectY, expectZ;
  CVect3D point;
  double viewX, viewY;
};

// Each preset on known points, and custom angles about each axis.
TEST(ViewDirection, AngleTableAndViewPlaneOfKnownPoints) {
  const double c20 = std::cos(kPi / 9), s20 = std::sin(kPi / 9), c80 = std::cos(4 * kPi / 9),
               s80 = std::sin(4 * kPi / 9);
  const DirectionCase cases[] = {
      {1, 0, 0, 0, 0, 0, 0, {1, 2, 3}, 1, 2},
      {2, 0, 0, 0, 90, 0, 0, {1, 2, 3}, 1, 3},  // world x right, z up
      {3, 0, 0, 0, 90, 0, 90, {1, 2, 3}, 2, 3},  // world y right, z up
      {4, 0, 0, 0, 45, 0, 45, {1, 0, 0}, kC45, -kS45 * kC45},
      {4, 0, 0, 0, 45, 0, 45, {0, 1, 0}, kS45, kC45 * kC45},
      {4, 0, 0, 0, 45, 0, 45, {0, 0, 1}, 0, kS45},
      {5, 0, 0, 0, 80, 0, 20, {1, 0, 0}, c20, -s20 * c80},
      {5, 0, 0, 0, 80, 0, 20, {0, 0, 1}, 0, s80},
      {0, 30, 0, 0, 30, 0, 0, {0, 1, 1}, 0, std::cos(kPi / 6) + std::sin(kPi / 6)},
      {0, 0, 90, 0, 0, 90, 0, {0, 0, 1}, -1, 0},  // about Y first
      {0, 0, 0, 90, 0, 0, 90, {1, 0, 0}, 0, -1},
      {5, 10, 10, 10, 80, 0, 20, {0, 0, 1}, 0, s80},  // a preset ignores the angles given
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " point " << c.point.x << "," << c.point.y << ","
                                    << c.point.z);
    CD3toD2 dc;
    dc.SetViewDirection(c.mode, c.ax, c.ay, c.az);
    EXPECT_EQ(dc.GetViewMode(), c.mode);
    double ax, ay, az;
    dc.GetViewAngles(ax, ay, az);
    EXPECT_DOUBLE_EQ(ax, c.expectX);
    EXPECT_DOUBLE_EQ(ay, c.expectY);
    EXPECT_DOUBLE_EQ(az, c.expectZ);
    double vx, vy;
    dc.WorldToView(c.point, vx, vy);
    EXPECT_NEAR(vx, c.viewX, 1e-12);
    EXPECT_NEAR(vy, c.viewY, 1e-12);
  }
}

TEST(ViewDirection, AnglesInTheirOwnOrderKeepTheMode) {
  CD3toD2 dc;
  dc.SetViewDirection(3);
  dc.SetViewAngles(10, 20, 30);  // about Z, Y, X
  EXPECT_EQ(dc.GetViewMode(), 3);
  double ax, ay, az;
  dc.GetViewAngles(ax, ay, az);
  EXPECT_DOUBLE_EQ(ax, 30);
  EXPECT_DOUBLE_EQ(ay, 20);
  EXPECT_DOUBLE_EQ(az, 10);
  dc.SetViewDirection(9, 1, 2, 3);  // no such mode: nothing changes
  EXPECT_EQ(dc.GetViewMode(), 3);
  dc.GetViewAngles(ax, ay, az);
  EXPECT_DOUBLE_EQ(ax, 30);
}

struct WindowCase {
  const char* what;
  int vw, vh;
  double aspect;
  int orientation;
  double in[4];
  double out[4];
};

TEST(WorldWindow, FittedToTheViewportAboutItsCentre) {
  const WindowCase cases[] = {
      {"twice as wide: height doubled", 100, 100, 1, 0, {0, 0, 2, 1}, {0, -0.5, 2, 1.5}},
      {"twice as high: width doubled", 100, 100, 1, 0, {0, 0, 1, 2}, {-0.5, 0, 1.5, 2}},
      {"already square", 100, 100, 1, 0, {-1, -1, 1, 1}, {-1, -1, 1, 1}},
      {"wide viewport", 200, 100, 1, 0, {0, 0, 1, 1}, {-0.5, 0, 1.5, 1}},
      {"aspect factor 2: twice as tall", 100, 100, 2, 0, {0, 0, 1, 1}, {0, -0.5, 1, 1.5}},
      {"reversed x, flag clear: widened outward", 100, 100, 1, 0, {1, 0, 0, 2}, {1.5, 0, -0.5, 2}},
      {"reversed y, flag clear: widened outward", 100, 100, 1, 0, {0, 1, 2, 0}, {0, 1.5, 2, -0.5}},
      {"reversed x, flag set: signed extents", 100, 100, 1, 1, {1, 0, 0, 2}, {-0.5, 0, 1.5, 2}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.what);
    CD3toD2 dc;
    dc.SetViewport({0, 0}, {c.vw, c.vh});
    dc.SetAspectRatio(c.aspect);
    dc.SetWorldWindow(c.in[0], c.in[1], c.in[2], c.in[3], c.orientation);
    double w[4];
    dc.GetWorldWindow(w[0], w[1], w[2], w[3]);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(w[i], c.out[i]) << i;
  }
}

TEST(WorldWindow, CornersMapToTheViewportAndScaleIsPerPixel) {
  CD3toD2 dc;
  ShowWindow(dc, 200, 100, 10, 20, 30, 30);  // fits exactly
  double x, y;
  dc.WorldToDeviceExact(CVect3D(10, 20, 5), x, y);  // window x1, y1: bottom-left
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 100);
  dc.WorldToDeviceExact(CVect3D(30, 30, -5), x, y);
  EXPECT_DOUBLE_EQ(x, 200);
  EXPECT_DOUBLE_EQ(y, 0);
  EXPECT_DOUBLE_EQ(dc.GetWorldPerPixel(), 0.1);
  // Depth is scaled like the larger axis: row 2 of the world-to-device matrix.
  EXPECT_DOUBLE_EQ(dc.GetWorldToDevice().Get(2, 2), 10.0);
}

TEST(WorldWindow, ViewportAloneLeavesTheMappingUntilTheNextWindow) {
  CD3toD2 dc;
  ShowWindow(dc, 100, 100, 0, 0, 10, 10);
  dc.SetViewport({0, 0}, {200, 200});
  double x, y;
  dc.WorldToDeviceExact(CVect3D(10, 10, 0), x, y);
  EXPECT_DOUBLE_EQ(x, 100);
  const RECT& clip = dc.GetClipRect();
  EXPECT_EQ(clip.left, -200);
  EXPECT_EQ(clip.right, 400);
  dc.SetWorldWindow(0, 0, 10, 10, 0);
  dc.WorldToDeviceExact(CVect3D(10, 10, 0), x, y);
  EXPECT_DOUBLE_EQ(x, 200);
}

TEST(WorldWindow, EmptyWindowOrViewportKeepsTheLastScale) {
  CD3toD2 dc;
  ShowWindow(dc, 100, 100, 0, 0, 10, 10);
  dc.SetWorldWindow(5, 5, 5, 5, 0);
  double x, y;
  dc.WorldToDeviceExact(CVect3D(10, 10, 0), x, y);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  dc.SetViewport({0, 0}, {0, 100});
  dc.SetWorldWindow(0, 0, 10, 10, 0);
  dc.WorldToDeviceExact(CVect3D(10, 10, 0), x, y);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  POINT p = {3, 4};
  CVect3D w;
  dc.DeviceToWorld(p, CVect3D(), w);
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

// A window without width and height, or not finite (NaN, or extents beyond the double range that
// fitting turns into NaN), is refused as a whole: the window, the drawing and the cursor keep the
// previous mapping instead of a window the matrices do not follow.
TEST(WorldWindow, WindowWithoutScaleKeepsThePreviousOne) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double bad[][4] = {
      {5, 5, 5, 5}, {nan, 0, 10, 10}, {0, 0, 10, nan}, {-1e308, -1e308, 1e308, 1e308}, {0, 0, inf, 10},
  };
  for (const auto& w : bad) {
    SCOPED_TRACE(testing::Message() << w[0] << ", " << w[1] << ", " << w[2] << ", " << w[3]);
    CD3toD2 dc;
    ShowWindow(dc, 100, 100, 0, 0, 10, 10);
    dc.SetWorldWindow(w[0], w[1], w[2], w[3], 0);
    double x1, y1, x2, y2;
    dc.GetWorldWindow(x1, y1, x2, y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 10);
    EXPECT_EQ(y2, 10);
    EXPECT_DOUBLE_EQ(dc.GetWorldPerPixel(), 0.1);
    double x, y;
    dc.WorldToDeviceExact(CVect3D(10, 10, 0), x, y);
    EXPECT_DOUBLE_EQ(x, 100);
    EXPECT_DOUBLE_EQ(y, 0);
    dc.SetCursorFromDevice(POINT{25, 50});
    EXPECT_DOUBLE_EQ(dc.GetCursor().world.x, 2.5);
    EXPECT_DOUBLE_EQ(dc.GetCursor().world.y, 5);
  }
}

// Custom angles that are not finite build no rotation: the view direction stays as it was.
TEST(ViewDirection, AnglesThatAreNotFiniteChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CD3toD2 dc;
  ShowWindow(dc, 100, 100, 0, 0, 100, 100, 2);
  dc.SetViewDirection(0, nan, 0, 0);
  dc.SetViewAngles(0, std::numeric_limits<double>::infinity(), 0);
  EXPECT_EQ(dc.GetViewMode(), 2);
  double ax, ay, az;
  dc.GetViewAngles(ax, ay, az);
  EXPECT_DOUBLE_EQ(ax, 90);
  EXPECT_DOUBLE_EQ(ay, 0);
  double x, y;
  dc.WorldToDeviceExact(CVect3D(10, 5, 30), x, y);  // front view: device y = 100 - z
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 70, 1e-12);
}

TEST(Viewport, ClipRectangleIsTheViewportWidenedByItsSize) {
  CD3toD2 dc;
  dc.SetViewport({10, 20}, {110, 70});
  const RECT& c = dc.GetClipRect();
  EXPECT_EQ(c.left, -90);
  EXPECT_EQ(c.top, -30);
  EXPECT_EQ(c.right, 210);
  EXPECT_EQ(c.bottom, 120);
  // Beyond what 16-bit records hold, the rectangle stops at their range.
  dc.SetViewport({0, 0}, {20000, 100});
  EXPECT_EQ(dc.GetClipRect().left, -20000);
  EXPECT_EQ(dc.GetClipRect().right, 32767);
}

TEST(Projection, WorldToDeviceIsClampedAndTruncated) {
  CD3toD2 dc;
  ShowWindow(dc, 100, 100, 0, 0, 100, 100);  // device x = world x, device y = 100 - world y
  struct {
    CVect3D p;
    int x, y;
  } cases[] = {
      {{3.7, 95.8, 0}, 3, 4},       {{-2.7, 50, 0}, -2, 50},       {{1e9, -1e9, 0}, 201, 201},
      {{-1e9, 1e9, 0}, -101, -101}, {{-100.5, 200.9, 0}, -100, -100}, {{NAN, 50, 0}, -101, -101},
  };
  for (const auto& c : cases) {
    int x, y;
    dc.WorldToDevice(c.p, x, y);
    EXPECT_EQ(x, c.x) << c.p.x;
    EXPECT_EQ(y, c.y) << c.p.y;
  }
}

// A 400 x 300 viewport on the window (-2, -1)-(6, 5) in the given mode (custom angles 25, -40, 70).
void CursorView(CD3toD2& dc, int mode) {
  dc.SetViewport({0, 0}, {400, 300});
  dc.SetViewDirection(mode, 25, -40, 70);
  dc.SetWorldWindow(-2, -1, 6, 5, 0);
}

// device -> view -> world -> device, in every view direction; views along an axis keep the
// reference's third coordinate, the others its screen depth.
TEST(Cursor, DeviceViewWorldRoundTrips) {
  for (int mode = 0; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    CD3toD2 dc;
    CursorView(dc, mode);
    const CVect3D start(1.5, -0.25, 0.75);
    dc.SetCurrentPoint(start);
    for (POINT p : {POINT{0, 0}, POINT{123, 45}, POINT{400, 300}, POINT{-50, 350}}) {
      const CVect3D before = dc.GetCursor().world;
      dc.SetCursorFromDevice(p);
      const CCursorPoint& c = dc.GetCursor();
      EXPECT_EQ(c.device.x, p.x);
      double x, y;
      dc.WorldToDeviceExact(c.world, x, y);
      EXPECT_NEAR(x, p.x, 1e-9);
      EXPECT_NEAR(y, p.y, 1e-9);
      double vx, vy;
      dc.WorldToView(c.world, vx, vy);
      EXPECT_NEAR(vx, c.viewX, 1e-9);
      EXPECT_NEAR(vy, c.viewY, 1e-9);
      const double kept[] = {0, before.z - c.world.z, before.y - c.world.y, before.x - c.world.x, 0, 0};
      EXPECT_EQ(kept[mode], 0.0);
      const CMat4x4& m = dc.GetWorldToDevice();
      const double depth = m.Transform(c.world).z, depthBefore = m.Transform(before).z;
      EXPECT_NEAR(depth, depthBefore, 1e-9);
    }
  }
}

// A current point that is not finite does not stick: the next device position gives a finite world
// point on the origin's depth, in every view direction.
TEST(Cursor, RecoversFromAPreviousPointThatIsNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int mode = 0; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    CD3toD2 dc;
    CursorView(dc, mode);
    dc.SetCurrentPoint(nan, nan, nan);
    dc.SetCursorFromDevice(POINT{123, 45});
    const CVect3D& w = dc.GetCursor().world;
    ASSERT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
    double x, y;
    dc.WorldToDeviceExact(w, x, y);
    EXPECT_NEAR(x, 123, 1e-9);
    EXPECT_NEAR(y, 45, 1e-9);
    EXPECT_NEAR(dc.GetWorldToDevice().Transform(w).z, dc.GetWorldToDevice().Transform(CVect3D()).z, 1e-9);
  }
}

TEST(Cursor, CurrentPointSetsDeviceAndViewPoints) {
  CD3toD2 dc;
  ShowWindow(dc, 100, 100, 0, 0, 100, 100, 2);  // front view: device x = x, device y = 100 - z
  dc.SetCurrentPoint(12.6, 40, 30.2);
  const CCursorPoint& c = dc.GetCursor();
  EXPECT_EQ(c.device.x, 12);
  EXPECT_EQ(c.device.y, 69);
  EXPECT_DOUBLE_EQ(c.viewX, 12.6);
  EXPECT_DOUBLE_EQ(c.viewY, 30.2);
  EXPECT_EQ(c.world.y, 40);
  dc.SetCurrentPoint(CVect3D(1e12, 0, 0));
  EXPECT_EQ(dc.GetCursor().device.x, 201);
}

TEST(Boxes, DeviceBoxRectangleProjectionAndVisibility) {
  CD3toD2 dc;
  ShowWindow(dc, 100, 100, 0, 0, 100, 100);
  const CCube3D box(10.5, 20, -1000, 30.2, 40.7, 1000);
  double x0, y0, x1, y1;
  dc.GetDeviceBox(box, x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 10.5);
  EXPECT_DOUBLE_EQ(x1, 30.2);
  EXPECT_NEAR(y0, 59.3, 1e-12);
  EXPECT_DOUBLE_EQ(y1, 80);
  RECT r;
  dc.GetDeviceRect(box, r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 31);
  EXPECT_EQ(r.top, 59);
  EXPECT_EQ(r.bottom, 81);
  dc.GetProjectedBox(box, x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(y0, 20);
  EXPECT_DOUBLE_EQ(y1, 40.7);

  // In the front view the depth of the box counts: all eight corners.
  CD3toD2 front;
  ShowWindow(front, 100, 100, 0, -100, 100, 100, 2);
  front.GetDeviceBox(CCube3D(0, 0, -10, 10, 10, 10), x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(y0, 45);
  EXPECT_DOUBLE_EQ(y1, 55);
  front.GetProjectedBox(CCube3D(0, 0, -10, 10, 10, 10), x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(y0, -10);
  EXPECT_DOUBLE_EQ(y1, 10);

  // Far outside: clamped to the clip rectangle grown by a pixel, and not visible.
  const CCube3D far(1e6, 1e6, 0, 2e6, 2e6, 0);
  dc.GetDeviceRect(far, r);
  EXPECT_EQ(r.left, 201);
  EXPECT_EQ(r.right, 202);
  EXPECT_EQ(r.top, -101);
  EXPECT_FALSE(dc.IsBoxVisible(far));
  struct {
    CCube3D box;
    bool visible;
  } sides[] = {
      {CCube3D(-1e6, 10, 0, -2e5, 20, 0), false},    // far left
      {CCube3D(10, 1e6, 0, 20, 2e6, 0), false},      // far up (device y above the top)
      {CCube3D(10, -2e6, 0, 20, -1e6, 0), false},    // far down
      {CCube3D(-100.5, 10, 0, -100.2, 20, 0), false},  // just left of the clip rectangle
      {CCube3D(-101, 10, 0, -100, 20, 0), true},     // ends on its left border
      {CCube3D(200, 10, 0, 300, 20, 0), true},       // starts on its right border
      {CCube3D(10, -101, 0, 20, -100, 0), true},     // ends on its bottom border (device y 200)
  };
  for (const auto& c : sides) {
    EXPECT_EQ(dc.IsBoxVisible(c.box) != 0, c.visible) << c.box.GetMin().x << ", " << c.box.GetMin().y;
  }
  EXPECT_TRUE(dc.IsBoxVisible(box));
  EXPECT_TRUE(dc.IsBoxVisible(CCube3D(-1e6, -1e6, 0, 1e6, 1e6, 0)));  // around the view
  EXPECT_TRUE(dc.IsBoxVisible(CCube3D(-150, 50, 0, -100, 60, 0)));    // touches the clip rectangle
  CCube3D empty;
  empty.SetEmpty();
  EXPECT_FALSE(dc.IsBoxVisible(empty));
}

TEST(Projection, ModellingMatrixUntilResetOrRebuild) {
  CD3toD2 dc;
  ShowWindow(dc, 100, 100, 0, 0, 100, 100);
  CMat4x4 t;
  t.SetTranslation(5, 7, 0);
  dc.ComposeTransform(t);
  double x, y;
  dc.WorldToDeviceExact(CVect3D(1, 1, 0), x, y);
  EXPECT_DOUBLE_EQ(x, 6);
  EXPECT_DOUBLE_EQ(y, 92);
  // The cursor and the view plane use the plain matrices.
  double vx, vy;
  dc.WorldToView(CVect3D(1, 1, 0), vx, vy);
  EXPECT_DOUBLE_EQ(vx, 1);
  dc.ResetTransform();
  dc.WorldToDeviceExact(CVect3D(1, 1, 0), x, y);
  EXPECT_DOUBLE_EQ(x, 1);
  dc.ComposeTransform(t);
  dc.SetWorldWindow(0, 0, 100, 100, 0);  // a rebuild ends the modelling matrix
  dc.WorldToDeviceExact(CVect3D(1, 1, 0), x, y);
  EXPECT_DOUBLE_EQ(x, 1);
}

}  // namespace
