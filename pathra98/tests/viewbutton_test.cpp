// The toolpath preview control: fitting, aspect, zoom and its undo, the projection's clamp, the
// footprints along a path (where, which colour, which depth), and the paint deferred while a
// window holds the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <memory>

#include "bdotool.h"
#include "simulation/viewbutton.h"
#include "ui/app.h"
#include "ui/dc.h"

namespace {

// A control of 200 x 100 pixels fitted to a box of 100 x 50 mm: 2 pixels per millimetre.
class ViewButton : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    image.fill(Qt::black);
    control.SetBox(CVect3D(0, 0, -10), CVect3D(100, 50, 0));
    ASSERT_TRUE(control.DrawItem(RECT{0, 0, 200, 100}, &dc));
  }
  void Window(double (&w)[4]) { control.GetWindow(w[0], w[1], w[2], w[3]); }
  // The window shown is (x1, y1, x2, y2).
  void ExpectWindow(double x1, double y1, double x2, double y2) {
    double w[4];
    Window(w);
    EXPECT_DOUBLE_EQ(w[0], x1);
    EXPECT_DOUBLE_EQ(w[1], y1);
    EXPECT_DOUBLE_EQ(w[2], x2);
    EXPECT_DOUBLE_EQ(w[3], y2);
  }
  COLORREF Pixel(int x, int y) {
    dc.Flush();
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  static TOutil Tool(int type, double diameter, double halfAngle, double tip) {
    TOutil t;
    std::memset(&t, 0, sizeof t);
    t.Type = type;
    t.Diametre = diameter;
    t.Angle = halfAngle;
    t.Troncature = tip;
    t.AngleLimite = 3.141592653589793 / 2;
    return t;
  }
  QImage image{200, 100, QImage::Format_RGB32};
  CDC dc{&image};
  CPcrViewButton control;
};

TEST_F(ViewButton, FitsTheBoxAndPaintsWhite) {
  ExpectWindow(0, 50, 100, 0);
  EXPECT_EQ(Pixel(100, 50), RGB(255, 255, 255));
  double x, y;
  control.WorldToDevice(CVect3D(0, 0, 0), x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 100);
  control.WorldToDevice(CVect3D(100, 50, -3), x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 0);
  // Far points are clamped before they reach the device.
  control.WorldToDevice(CVect3D(1e9, -1e9, 0), x, y);
  EXPECT_EQ(x, 16000);
  EXPECT_EQ(y, 16000);
}

TEST_F(ViewButton, WindowsOfAnotherShapeAreWidenedEquallyOnBothSides) {
  const struct {
    double x1, y1, x2, y2;        // window
    double fx1, fy1, fx2, fy2;    // fitted to 200 x 100
  } cases[] = {
      {0, 10, 100, 0, 0, 30, 100, -20},      // wider: height added above and below
      {0, 100, 10, 0, -95, 100, 105, 0},     // taller: width added left and right
      {-10, 5, 10, -5, -10, 5, 10, -5},      // the control's own shape
  };
  for (const auto& c : cases) {
    control.SetWindow(c.x1, c.y1, c.x2, c.y2);
    ASSERT_TRUE(control.DrawItem(RECT{0, 0, 200, 100}, &dc));
    double f[4];
    control.GetFittedWindow(f[0], f[1], f[2], f[3]);
    EXPECT_NEAR(f[0], c.fx1, 1e-12);
    EXPECT_NEAR(f[1], c.fy1, 1e-12);
    EXPECT_NEAR(f[2], c.fx2, 1e-12);
    EXPECT_NEAR(f[3], c.fy2, 1e-12);
  }
}

TEST_F(ViewButton, ZoomAndItsUndo) {
  // Twice the magnification about the centre of the control.
  control.ZoomAt(100, 50);
  ExpectWindow(25, 37.5, 75, 12.5);
  // New angles refit the box; the zoom comes back with ZoomPrevious, and two of them return.
  control.SetViewAngles(0, 0, 0);
  ExpectWindow(0, 50, 100, 0);
  control.ZoomPrevious();
  ExpectWindow(25, 37.5, 75, 12.5);
  control.ZoomPrevious();
  ExpectWindow(0, 50, 100, 0);
  // A dragged rectangle through the fitted window.
  ASSERT_TRUE(control.DrawItem(RECT{0, 0, 200, 100}, &dc));
  control.ZoomRect(150, 0, 50, 100);
  ExpectWindow(25, 50, 75, 0);
  // A side view turns the box's height into the window's height.
  control.SetViewAngles(90, 0, 0);
  double w[4];
  Window(w);
  EXPECT_NEAR(w[1] - w[3], 10, 1e-9);
}

// Footprints every step along a line, none at its start; the colour by the file's position; the
// cut width at the surface follows the depth.
TEST_F(ViewButton, FootprintsAlongALine) {
  const TOutil flat = Tool(1, 0.008, 0, 0.008);  // 8 mm across: 8 pixels of radius
  control.SetTool(&flat);
  control.SetStep(10);
  control.SetColourIndex(7);  // the eighth file: yellow again
  EXPECT_EQ(control.GetColourIndex(), 0);
  control.MarkMoveTo(&dc, 10, 25, -1);
  control.MarkLineTo(&dc, 90, 25, -1);
  for (int mm = 20; mm <= 90; mm += 10) EXPECT_EQ(Pixel(2 * (mm + 4), 50), RGB(255, 255, 0)) << mm;
  EXPECT_NE(Pixel(2 * (10 - 4), 50), RGB(255, 255, 0));  // no footprint at the start
  EXPECT_DOUBLE_EQ(control.GetCurrentPoint().x, 90);
  EXPECT_EQ(CPcrViewButton::FootprintColour(3), RGB(255, 0, 255));
  EXPECT_EQ(CPcrViewButton::FootprintColour(9), RGB(0, 255, 255));
}

TEST_F(ViewButton, FootprintsAboveTheSurfaceAndOfPointedTools) {
  const double pi = 3.141592653589793;
  const TOutil vee = Tool(0, 0.010, pi / 4, 0);  // 90 degree V, sharp: 1 mm wide per 0.5 mm deep
  control.SetTool(&vee);
  control.SetSurfaceZ(0);
  control.SetShowTip(true);
  // 0.5 mm above the surface: nothing at all.
  control.MarkMoveTo(&dc, 50, 25, 0.5);
  control.MarkLineTo(&dc, 50, 25, 0.5);
  EXPECT_EQ(Pixel(100, 50), RGB(255, 255, 255));
  // Just above it (within 1e-8): depth 0, the sharp tip's red pixel and a zero-width cut.
  control.MarkLineTo(&dc, 50, 25, 5e-9);
  EXPECT_EQ(Pixel(100, 50), RGB(255, 255, 0));  // the cut's pixel at the surface, drawn last
  control.SetShowTip(true);
  control.MarkMoveTo(&dc, 20, 10, -4);
  control.MarkLineTo(&dc, 20, 10, -4);  // a zero-length line: one footprint, at its end
  EXPECT_EQ(Pixel(40, 80), RGB(255, 0, 0));  // the tip
  // 4 mm deep: 4 mm of radius at the surface.
  EXPECT_EQ(Pixel(2 * (20 + 4), 80), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(2 * (20 + 5), 80), RGB(255, 255, 255));
}

// Footprints in pieces: the hook is asked after every kMarksPerPiece of them, counted across
// moves; once it says no, nothing more is drawn (the rest of that move, a later arc) until
// ResetPieces, while the current point still follows the moves.
TEST_F(ViewButton, FootprintsStopWithTheirPiece) {
  const TOutil flat = Tool(1, 0.004, 0, 0.004);  // 4 pixels of radius
  control.SetTool(&flat);
  const int n = CPcrViewButton::kMarksPerPiece;
  control.SetStep(40.0 / (n + n / 2));  // a line of 40 mm: a piece and a half
  int asked = 0;
  bool goOn = true;
  control.SetMarkPiece([&] {
    ++asked;
    return goOn;
  });
  control.MarkMoveTo(&dc, 10, 40, -1);
  control.MarkLineTo(&dc, 50, 40, -1);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(control.PiecesStopped());
  EXPECT_EQ(Pixel(2 * 45, 20), RGB(255, 255, 0));  // past the piece's end: drawn on
  goOn = false;
  control.MarkMoveTo(&dc, 10, 10, -1);
  control.MarkLineTo(&dc, 50, 10, -1);  // stops a third of the way, at the next piece
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(control.PiecesStopped());
  EXPECT_EQ(Pixel(2 * 15, 80), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(2 * 40, 80), RGB(255, 255, 255));
  control.MarkArcTo(&dc, 90, 10, -1, 70, 10, -1);  // over the top, through (70, 30)
  EXPECT_EQ(Pixel(2 * 70, 40), RGB(255, 255, 255));
  EXPECT_DOUBLE_EQ(control.GetCurrentPoint().x, 90);
  EXPECT_EQ(asked, 2);
  control.ResetPieces();
  goOn = true;
  control.MarkMoveTo(&dc, 10, 25, -1);
  control.MarkLineTo(&dc, 50, 25, -1);
  EXPECT_EQ(Pixel(2 * 40, 50), RGB(255, 255, 0));
  EXPECT_EQ(asked, 3);
}

// Wire mode: a line and a half circle in the control's pixels.
TEST_F(ViewButton, WireModeDrawsLinesAndArcs) {
  CPen pen(PS_SOLID, 0, RGB(0, 0, 255));
  dc.SelectObject(&pen);
  control.MoveTo(&dc, 10, 40, 0);
  control.LineTo(&dc, 40, 40, 0);
  EXPECT_EQ(Pixel(50, 20), RGB(0, 0, 255));
  control.MoveTo(&dc, 60, 25, 0);
  control.ArcTo(&dc, 40, 25, -2, 50, 25, 0);  // counter-clockwise: above the centre
  EXPECT_EQ(Pixel(100, 30), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(100, 70), RGB(255, 255, 255));
  EXPECT_DOUBLE_EQ(control.GetCurrentPoint().z, -2);
}

TEST_F(ViewButton, APaintWaitsWhileAWindowHoldsTheMouse) {
  QWidget holder;
  holder.resize(50, 50);
  holder.show();
  holder.grabMouse();
  if (QWidget::mouseGrabber() != &holder) GTEST_SKIP() << "no mouse grab on this platform";
  image.fill(Qt::black);
  EXPECT_FALSE(control.DrawItem(RECT{0, 0, 200, 100}, &dc));
  EXPECT_TRUE(control.IsInvalid());
  EXPECT_EQ(Pixel(100, 50), RGB(0, 0, 0));
  holder.releaseMouse();
  EXPECT_TRUE(control.DrawItem(RECT{0, 0, 200, 100}, &dc));
  EXPECT_EQ(Pixel(100, 50), RGB(255, 255, 255));
}

// On screen: the owner draws after each paint of an invalid control.
TEST_F(ViewButton, TheOwnerDrawsOnThePaintedPicture) {
  QWidget dialog;
  QWidget* w = control.Create(&dialog);
  ASSERT_NE(w, nullptr);
  w->resize(200, 100);
  int draws = 0;
  control.SetOwnerDraw([&](CPcrViewButton& c, CDC& owner) {
    ++draws;
    CPen pen(PS_SOLID, 0, RGB(255, 0, 0));
    owner.SelectObject(&pen);
    c.MoveTo(&owner, 0, 25, 0);
    c.LineTo(&owner, 100, 25, 0);
    owner.SelectObject(static_cast<CPen*>(nullptr));
  });
  control.Invalidate();
  control.PaintNow();
  ASSERT_NE(control.Picture(), nullptr);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(control.Picture()->pixel(100, 50) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(control.Picture()->pixel(100, 20) & 0xFFFFFF, 0xFFFFFFu);
  control.PaintNow();  // valid: not drawn again
  EXPECT_EQ(draws, 1);
}

}  // namespace
