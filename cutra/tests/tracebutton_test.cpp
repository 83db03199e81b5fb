// The drawing canvas: window and aspect, matrices, zooms, drawing in world coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "tracebutton.h"
#include "ui/app.h"

namespace {

struct Canvas {
  Canvas(int w, int h) {
    qv::ui::EnsureApplication();
    c.SetDeviceSize(w, h);
  }
  CTraceButton c;
  // Both getters fill the array in the order left, top, right, bottom.
  void shown(double* s) const { c.GetShownWindow(s[0], s[1], s[2], s[3]); }
  void window(double* s) const { c.GetWindow(s[0], s[1], s[2], s[3]); }
};

TEST(TraceButton, TheShownWindowFollowsTheControlsAspect) {
  // The control is a quarter as high as it is wide, so a height of 50 needs a width of 200. The
  // extra 100 is shared by both sides: -50 to 150.
  Canvas wide(400, 100);
  wide.c.SetWindow(0, 50, 100, 0);
  double s[4];
  wide.shown(s);
  EXPECT_DOUBLE_EQ(s[0], -50);
  EXPECT_DOUBLE_EQ(s[2], 150);
  EXPECT_DOUBLE_EQ(s[1], 50);
  EXPECT_DOUBLE_EQ(s[3], 0);

  // Here the height must grow to four times the width of 100. The missing 300 is split evenly,
  // which puts the top at 250 and the bottom at -150.
  Canvas tall(100, 400);
  tall.c.SetWindow(0, 100, 100, 0);
  tall.shown(s);
  EXPECT_DOUBLE_EQ(s[2] - s[0], 100);
  EXPECT_DOUBLE_EQ(s[1] - s[3], 400);
  EXPECT_DOUBLE_EQ(s[1], 250);
}

TEST(TraceButton, WindowsNormaliseAndZoomBack) {
  Canvas k(200, 200);
  // The corners come in mixed order and must be sorted to left 0, top 5, right 10, bottom 0.
  k.c.SetWindow(10, 0, 0, 5);
  double w[4];
  k.window(w);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[1], 5);
  EXPECT_EQ(w[2], 10);
  EXPECT_EQ(w[3], 0);
  k.c.SetWindow(0, 0, 40, 40);
  k.c.ZoomPrevious();
  k.window(w);
  EXPECT_EQ(w[2], 10);
  // The second call returns to the 40 wide window: there is one remembered window that changes
  // places with the current one, not a history.
  k.c.ZoomPrevious();
  k.window(w);
  EXPECT_EQ(w[2], 40);

  // The middle of the control is world (20, 20). Zooming in halves the 40 wide window around it,
  // and zooming out doubles it again.
  k.c.ZoomInAt(100, 100);
  k.window(w);
  EXPECT_DOUBLE_EQ(w[2] - w[0], 20);
  EXPECT_DOUBLE_EQ(w[1] - w[3], 20);
  EXPECT_DOUBLE_EQ((w[0] + w[2]) / 2, 20);
  k.c.ZoomOutAt(100, 100);
  k.window(w);
  EXPECT_DOUBLE_EQ(w[2] - w[0], 40);

  // A band drawn either way zooms to the same rectangle.
  k.c.SetWindow(0, 0, 200, 200);
  k.c.ZoomRect(50, 50, 150, 100);
  double a[4];
  k.window(a);
  k.c.SetWindow(0, 0, 200, 200);
  k.c.ZoomRect(150, 100, 50, 50);
  k.window(w);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(a[i], w[i]);
  EXPECT_DOUBLE_EQ(a[0], 50);
  EXPECT_DOUBLE_EQ(a[1], 150);  // device y 50 is world y 150
}

TEST(TraceButton, WorldAndDeviceCoordinates) {
  Canvas k(200, 100);
  // Ten pixels per unit, with world y pointing up, so the top left pixel is world (0, 10).
  k.c.SetWindow(0, 0, 20, 10);
  int x, y;
  k.c.WorldToDevice(CVect3D(0, 10, 0), x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  k.c.WorldToDevice(CVect3D(20, 0, 0), x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  // Far points stop at 16000 either way; a large negative y ends at the positive limit because
  // device y points down.
  k.c.WorldToDevice(CVect3D(1e9, -1e9, 0), x, y);
  EXPECT_EQ(x, 16000);
  EXPECT_EQ(y, 16000);
  k.c.WorldToDevice(CVect3D(-1e9, 1e9, 0), x, y);
  EXPECT_EQ(x, -16000);
  EXPECT_EQ(y, -16000);
  CVect3D back;
  // x is 50 / 10 and y is 10 - 25 / 10. The depth cannot come from a pixel, so it is taken from
  // the reference point.
  k.c.DeviceToWorld(50, 25, CVect3D(0, 0, 3), back);
  EXPECT_NEAR(back.x, 5, 1e-12);
  EXPECT_NEAR(back.y, 7.5, 1e-12);
  EXPECT_NEAR(back.z, 3, 1e-12);

  k.c.SetViewAngles(0, 0, 90);  // a quarter turn about Z, then fitted to the box
  k.c.SetBox(CVect3D(0, 0, 0), CVect3D(20, 10, 0));
  double w[4];
  // GetWindow gives the window as fitted, 10 by 20, and not the wider one shown in this 200 by 100
  // control.
  k.c.GetWindow(w[0], w[1], w[2], w[3]);
  EXPECT_NEAR(w[2] - w[0], 10, 1e-9);
  EXPECT_NEAR(w[1] - w[3], 20, 1e-9);
}

struct Drawn {
  int calls = 0;
};

void DrawCross(CTraceButton* c, void* user) {
  ++static_cast<Drawn*>(user)->calls;
  CDC* dc = c->GetDrawDC();
  CPen pen(PS_SOLID, 0, RGB(255, 0, 0));
  CBrush brush(RGB(255, 0, 0));
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  // This also sets the current point from which the following LineTo starts.
  c->MoveTo(dc, CVect3D(10, 10, 0), true);
  c->LineTo(dc, CVect3D(90, 10, 0));
  // A half circle of radius 40 around (50, 50), counter-clockwise from (90, 50) to (10, 50).
  c->MoveTo(dc, CVect3D(90, 50, 0), false);
  c->ArcTo(dc, CVect3D(10, 50, 0), 50, 50, 0);
}

TEST(TraceButton, PaintFillsWhiteAndDrawsThroughTheCallback) {
  Canvas k(100, 100);
  // One pixel per unit, so device y is 100 minus world y.
  k.c.SetWindow(0, 100, 100, 0);
  Drawn drawn;
  k.c.SetDrawCallback(DrawCross, &drawn);
  k.c.DrawItem();
  ASSERT_EQ(drawn.calls, 1);
  const QImage& img = k.c.Image();
  ASSERT_EQ(img.width(), 100);
  auto red = [&](int x, int y) { return img.pixelColor(x, y) == QColor(255, 0, 0); };
  EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 255, 255));
  // The marker: a 3 by 3 square centred on (10, 90).
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) EXPECT_TRUE(red(10 + dx, 90 + dy)) << dx << " " << dy;
  EXPECT_FALSE(red(8, 88));
  EXPECT_TRUE(red(50, 90));
  // The top of the arc (50, 90 world) is device (50, 10); its middle side points lie on the circle.
  bool top = false;
  // A tolerance of two rows allows for truncation and for the arc being drawn as short lines.
  for (int y = 8; y <= 12; ++y) top = top || red(50, y);
  EXPECT_TRUE(top);
  bool side = false;
  // The point at 45 degrees falls on pixel (78, 21), and its direct neighbours are accepted too.
  const int sx = static_cast<int>(50 + 40 * std::cos(M_PI / 4)), sy = static_cast<int>(100 - (50 + 40 * std::sin(M_PI / 4)));
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) side = side || red(sx + dx, sy + dy);
  EXPECT_TRUE(side);
  EXPECT_FALSE(red(50, 88));  // nothing below the centre: the arc ran over the top
}

TEST(TraceButton, NoPaintWhileAWindowHoldsTheMouse) {
  Canvas k(50, 50);
  k.c.SetWindow(0, 50, 50, 0);
  Drawn drawn;
  k.c.SetDrawCallback(DrawCross, &drawn);
  // Qt lets only a visible widget grab the mouse.
  k.c.show();
  k.c.grabMouse();
  k.c.DrawItem();
  // Whether the grab succeeds depends on the platform, so the counts below cover both outcomes:
  // one call if the first DrawItem was held back, two if it was not.
  const bool grabbed = QWidget::mouseGrabber() != nullptr;
  k.c.releaseMouse();
  if (grabbed) {
    EXPECT_EQ(drawn.calls, 0);
  }
  k.c.DrawItem();
  EXPECT_EQ(drawn.calls, grabbed ? 1 : 2);
}

}  // namespace
