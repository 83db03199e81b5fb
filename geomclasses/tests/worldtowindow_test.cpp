/*
 * Checks the mapping from world points through a rotated view rectangle to window pixels and back.
 * Window y runs downwards while view y runs upwards, so the vertical axis is flipped. Tests set a
 * view by limits, zoom or box, then read the rectangle or convert points; a new view shows 0 to
 * 100 in a 500 pixel window.
 */
#include "geomclasses/worldtowindow.h"

#include <gtest/gtest.h>

#include "archive_util.h"

namespace {
TWindowPoint Pixel(const CWorldToWindow& w, double x, double y) {
  TWindowPoint p;
  w.ToWindow(CVect3D(x, y, 0), p);
  return p;
}
void ExpectRect(const CWorldToWindow& w, double x1, double y1, double x2, double y2) {
  double a, b, c, d;
  w.GetViewRect(a, b, c, d);
  EXPECT_DOUBLE_EQ(a, x1);
  EXPECT_DOUBLE_EQ(b, y1);
  EXPECT_DOUBLE_EQ(c, x2);
  EXPECT_DOUBLE_EQ(d, y2);
}
}  // namespace

TEST(WorldToWindow, NewViewMapsTheUnitSquareOfHundredOntoTheWindow) {
  const CWorldToWindow w;
  EXPECT_EQ(Pixel(w, 0, 0).x, 0);
  EXPECT_EQ(Pixel(w, 0, 0).y, 500);
  EXPECT_EQ(Pixel(w, 100, 100).x, 500);
  EXPECT_EQ(Pixel(w, 100, 100).y, 0);
  double x, y;
  // The inverse mapping at 5 pixels per unit gives x = 250 / 5 = 50 and y = (500 - 100) / 5 = 80.
  w.WindowToWorld(TWindowPoint{250, 100}, x, y);
  EXPECT_DOUBLE_EQ(x, 50.0);
  EXPECT_DOUBLE_EQ(y, 80.0);
}

TEST(WorldToWindow, AspectFitWidensTheShortSide) {
  CWorldToWindow w;
  // The height of 100 is widened about its centre 50 to match the width of 200, giving -50 to 150.
  w.Compute(0, 0, 0, 0, 0, 200, 100);
  ExpectRect(w, 0, -50, 200, 150);
  w.Compute(0, 0, 0, 0, 0, 100, 300);
  ExpectRect(w, -100, 0, 200, 300);
}

TEST(WorldToWindow, PixelsAreTruncatedAndClamped) {
  CWorldToWindow w;  // 5 pixels per unit: pixel x = 5 X
  EXPECT_EQ(Pixel(w, 8000, 0).x, 32000);
  EXPECT_EQ(Pixel(w, 8001, 0).x, 32000);  // 40005
  // Truncation goes towards zero, so -31999.5 gives -31999; rounding down would give -32000.
  EXPECT_EQ(Pixel(w, -31999.5 / 5, 0).x, -31999);
  EXPECT_EQ(Pixel(w, -32000.2 / 5, 0).x, -32000);
  // The limit has to be applied before converting to an integer, since converting a double that is
  // out of range is undefined.
  EXPECT_EQ(Pixel(w, 1e300, 0).x, 32000);
  const CVect3D pts[2] = {{10, 10, 0}, {20, 0, 0}};
  TWindowPoint out[2];
  w.ToWindow(pts, 2, out);
  EXPECT_EQ(out[0].x, 50);
  EXPECT_EQ(out[0].y, 450);
  EXPECT_EQ(out[1].x, 100);
  EXPECT_EQ(out[1].y, 500);
}

TEST(WorldToWindow, PreviousViewTogglesAroundAZoom) {
  CWorldToWindow w;
  w.ZoomAbout(TWindowPoint{250, 250}, 2.0);
  ExpectRect(w, 25, 25, 75, 75);
  // Going back exchanges the current and the previous view, so a second call returns to the zoomed
  // one.
  w.PreviousView();
  ExpectRect(w, 0, 0, 100, 100);
  w.PreviousView();
  ExpectRect(w, 25, 25, 75, 75);
  w.ZoomWindow(TWindowPoint{0, 500}, TWindowPoint{250, 250});  // lower-left quarter of the view
  ExpectRect(w, 25, 25, 50, 50);
}

TEST(WorldToWindow, ZoomToBoxAndAngles) {
  CWorldToWindow w;
  // The box is 4 by 4 in plan, the window's proportions, so fitting adds no margin.
  w.SetBox(CVect3D(-1, -2, 0), CVect3D(3, 2, 5));
  w.ZoomToBox();
  ExpectRect(w, -1, -2, 3, 2);
  w.SetAngles(0, 0, 3.141592653589793 / 2);  // the view turns: world (0, 1) shows at view (1, 0)
  double x, y;
  w.ToView(CVect3D(0, 1, 0), x, y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 0.0);
  double ax, ay, az;
  w.GetAngles(ax, ay, az);
  EXPECT_DOUBLE_EQ(az, 3.141592653589793 / 2);
  double xmin, ymin, xmax, ymax;
  // After this turn view x is world y and view y is minus world x, so the 1 by 2 box spans 0 to 2
  // across and -1 to 0 upwards.
  w.ViewBox(CVect3D(0, 0, 0), CVect3D(1, 2, 3), xmin, ymin, xmax, ymax);
  EXPECT_DOUBLE_EQ(xmin, 0.0);
  EXPECT_DOUBLE_EQ(xmax, 2.0);
  EXPECT_DOUBLE_EQ(ymin, -1.0);
  EXPECT_DOUBLE_EQ(ymax, 0.0);
}

TEST(WorldToWindow, StoresNothing) {
  CWorldToWindow w;
  // The view is moved away from its defaults first, so the empty output cannot be due to an
  // unchanged view.
  w.Compute(0.2, 0, 0, 5, 5, 6, 6);
  EXPECT_TRUE(StoreBytes(w).empty());
}
