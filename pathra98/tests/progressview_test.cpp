// The live drawing of a computation: arcs cut into pieces and flattened to a pixel, the pen table,
// the kernel's millimetres drawn over the drawing's metres, the device context given back as it
// was, and, in the real drawing view, a computation drawn as it runs and stopped by the Escape
// key the user presses meanwhile.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/kxhost.h"
#include "generation/progress.h"
#include "simulation/pcrflatten.h"
#include "simulation/progressview.h"
#include "ui/app.h"
#include "ui/dc.h"
#include "view/d3tod2.h"

namespace {

constexpr double kPvPi = 3.141592653589793;

// A projection of one device pixel per unit, y downward, recording every finished piece.
struct RecordingTarget final : PcrFlattenTarget {
  struct End {
    double x, y, z;
  };
  std::vector<End> ends;
  double scale = 1.0;
  void Project(double x, double y, double z, double& dx, double& dy) const override {
    (void)z;
    dx = x * scale;
    dy = y * scale;
  }
  void PieceEnd(double x, double y, double z, double, double) override { ends.push_back({x, y, z}); }
};

double Deg(double d) { return d * kPvPi / 180.0; }

TEST(ProgressArcs, SweepAndPieceCountByDirection) {
  const struct {
    double from, to;  // degrees
    int direction;
    double sweep;  // degrees
    int pieces;
  } cases[] = {
      {0, 90, -1, -270, 3},   // clockwise the long way
      {0, 90, 1, 90, 1},      // counter-clockwise the short way
      {0, 90, 0, 90, 1},      // any direction but -1 is counter-clockwise
      {0, 120, 1, 120, 2},    // exactly 120 degrees: two pieces
      {0, 240, 1, 240, 3},    // exactly 240 degrees: three
      {0, 119, 1, 119, 1},
      {30, 30, 1, 0, 1},      // the same angle: no sweep
      {30, 30, -1, 0, 1},
      {90, 0, -1, -90, 1},
      {170, -170, 1, 20, 1},  // across the negative axis
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " dir " << c.direction);
    const double sweep = PcrArcSweep(Deg(c.from), Deg(c.to), c.direction);
    EXPECT_NEAR(sweep, Deg(c.sweep), 1e-12);
    EXPECT_EQ(PcrArcPieceCount(sweep), c.pieces);
  }
}

// The chords of a flattened arc stay within a pixel of the circle and end exactly at its end.
TEST(ProgressArcs, FlattenedArcFollowsTheCircle) {
  RecordingTarget t;
  t.left = 0, t.top = 0, t.width = 1000, t.height = 1000;
  const double cx = 500, cy = 500, r = 300;
  // Clockwise from angle 0 to 90 degrees: three quarters of the circle.
  t.ends.clear();
  PcrFlattenArc(t, cx + r, cy, cx, cy + r, 7.0, cx, cy, -1);
  ASSERT_GT(t.ends.size(), 8u);
  double lastAngle = 0;
  for (size_t i = 0; i < t.ends.size(); ++i) {
    EXPECT_NEAR(std::hypot(t.ends[i].x - cx, t.ends[i].y - cy), r, 1e-6) << i;
    EXPECT_NEAR(t.ends[i].z, 7.0, 1e-12);
    const double a = std::atan2(t.ends[i].y - cy, t.ends[i].x - cx);
    if (i > 0) EXPECT_LT(std::remainder(a - lastAngle, 2 * kPvPi), 0.0) << i;  // always clockwise
    lastAngle = a;
  }
  EXPECT_EQ(t.ends.back().x, cx);
  EXPECT_EQ(t.ends.back().y, cy + r);
  // Each chord's middle is within a pixel of the circle.
  double px = cx + r, py = cy;
  for (const auto& e : t.ends) {
    EXPECT_GT(std::hypot((px + e.x) / 2 - cx, (py + e.y) / 2 - cy), r - 1.0);
    px = e.x, py = e.y;
  }
}

TEST(ProgressArcs, DegenerateAndCulledArcsEndInSingleLines) {
  RecordingTarget t;
  t.left = 0, t.top = 0, t.width = 100, t.height = 100;
  // Same start and end angle: one straight line to the end.
  PcrFlattenArc(t, 60, 50, 60, 50, 0, 50, 50, 1);
  ASSERT_EQ(t.ends.size(), 1u);
  EXPECT_EQ(t.ends[0].x, 60);
  // A start on the centre starts at angle 0: a counter-clockwise arc to angle 180 sweeps half a
  // circle in two pieces, the first ending at angle 90 (each piece below a pixel: one line).
  t.ends.clear();
  PcrFlattenArc(t, 0.05, 0.05, 0.04, 0.05, 0, 0.05, 0.05, 1);
  ASSERT_EQ(t.ends.size(), 2u);
  EXPECT_NEAR(t.ends[0].x, 0.05, 1e-12);
  EXPECT_NEAR(t.ends[0].y, 0.06, 1e-12);
  EXPECT_EQ(t.ends[1].x, 0.04);
  // An arc of three pieces wholly outside the view: one line per piece, no subdivision.
  t.ends.clear();
  PcrFlattenArc(t, 1300, 1000, 1000, 1300, 0, 1000, 1000, -1);
  EXPECT_EQ(t.ends.size(), 3u);
  // A projection gone wrong ends the piece at once instead of subdividing without end.
  struct Broken final : PcrFlattenTarget {
    int ends = 0;
    void Project(double, double, double, double& dx, double& dy) const override { dx = dy = std::nan(""); }
    void PieceEnd(double, double, double, double, double) override { ++ends; }
  } broken;
  broken.width = broken.height = 100;
  PcrFlattenArc(broken, 10, 0, 0, 10, 0, 0, 0, 1);
  EXPECT_EQ(broken.ends, 1);
}

// A picture of 200 x 100 pixels showing the drawing's (0, 0)-(0.1, 0.05) metres.
class ProgressPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    image.fill(Qt::black);
    projection.SetViewport(POINT{0, 0}, POINT{200, 100});
    projection.SetWorldWindow(0.0, 0.0, 0.1, 0.05, 1);
    view.SetDC(&dc);
    view.SetProjection(&projection);
  }
  COLORREF Pixel(double xm, double ym) {
    int x = 0, y = 0;
    projection.WorldToDevice(CVect3D(xm, ym, 0), x, y);
    dc.Flush();
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  QImage image{200, 100, QImage::Format_RGB32};
  CDC dc{&image};
  CD3toD2 projection;
  CPcrProgressView view;
};

// Every pen of the kernel's table, and the white one a run starts with.
TEST_F(ProgressPicture, PenTableColoursAndStyles) {
  const struct {
    int index;
    COLORREF colour;
    int style;
  } pens[] = {
      {0, RGB(255, 0, 0), PS_SOLID},     {1, RGB(255, 255, 128), PS_SOLID}, {3, RGB(255, 255, 128), PS_SOLID},
      {4, RGB(128, 128, 128), PS_SOLID}, {6, RGB(128, 128, 128), PS_SOLID}, {7, RGB(0, 255, 0), PS_SOLID},
      {8, RGB(255, 0, 255), PS_SOLID},   {9, RGB(255, 255, 255), PS_SOLID}, {10, RGB(128, 128, 128), PS_SOLID},
      {11, RGB(128, 128, 128), PS_SOLID}, {12, RGB(255, 128, 0), PS_DOT},   {13, RGB(128, 255, 0), PS_SOLID},
  };
  for (const auto& p : pens) {
    EXPECT_EQ(CPcrProgressView::PenColour(p.index), p.colour) << p.index;
    EXPECT_EQ(CPcrProgressView::PenStyle(p.index), p.style) << p.index;
  }
  view.BeginDraw(RECT{0, 0, 200, 100});
  view.MoveTo(10, 10, 0);  // millimetres
  view.LineTo(90, 10, 0);
  EXPECT_EQ(Pixel(0.05, 0.01), RGB(255, 255, 255));
  view.SetPen(12);
  EXPECT_EQ(view.GetPen(), 12);
  view.MoveTo(10, 30, 0);
  view.LineTo(90, 30, 0);
  // Dotted orange: orange pixels with gaps between them along the line.
  int orange = 0, black = 0;
  for (double x = 0.012; x < 0.088; x += 0.0005) {
    const COLORREF c = Pixel(x, 0.03);
    orange += c == RGB(255, 128, 0);
    black += c == RGB(0, 0, 0);
  }
  EXPECT_GT(orange, 10);
  EXPECT_GT(black, 10);
  view.EndDraw();
}

// The kernel's millimetres land on the drawing's metres: a toolpath line over its source.
TEST_F(ProgressPicture, KernelMillimetresDrawOverTheDrawingsMetres) {
  dc.MoveTo(150, 50);  // where an earlier drawing left the device position
  view.BeginDraw(RECT{0, 0, 200, 100});
  // A line before any move starts at the device origin.
  view.SetPen(13);
  view.LineTo(20, 20, 0);
  dc.Flush();
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x80FF00u);
  EXPECT_EQ(image.pixel(150, 50) & 0xFFFFFF, 0x000000u);
  view.SetPen(0);
  view.MoveTo(10, 10, 0);
  view.LineTo(40, 10, 0);
  view.LineTo(40, 40, -0.5);
  EXPECT_EQ(Pixel(0.025, 0.010), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(0.040, 0.025), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(0.060, 0.025), RGB(0, 0, 0));
  EXPECT_DOUBLE_EQ(view.CurrentX(), 0.040);
  EXPECT_DOUBLE_EQ(view.CurrentZ(), -0.0005);
  // A counter-clockwise half circle about (50, 25) mm of radius 10 mm, from (60, 25) to (40, 25).
  view.SetPen(7);
  view.MoveTo(60, 25, 0);
  view.ArcTo(40, 25, 0, 50, 25, 1);
  EXPECT_EQ(Pixel(0.050, 0.035), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(0.050, 0.015), RGB(0, 0, 0));
  // The clockwise one between the same points goes the other side.
  view.MoveTo(60, 25, 0);
  view.ArcTo(40, 25, 0, 50, 25, -1);
  EXPECT_EQ(Pixel(0.050, 0.015), RGB(0, 255, 0));
  view.EndDraw();
}

// The device context comes back as it was: its pen, drawing mode and clip; the lines stay inside
// the client rectangle given.
TEST_F(ProgressPicture, TheDeviceContextIsGivenBack) {
  CPen own(PS_SOLID, 0, RGB(0, 0, 255));
  dc.SelectObject(&own);
  dc.SetROP2(R2_XORPEN);
  view.BeginDraw(RECT{0, 0, 100, 100});
  view.SetPen(0);
  view.MoveTo(10, 10, 0);
  view.LineTo(90, 10, 0);  // half of it outside the client rectangle
  EXPECT_EQ(Pixel(0.030, 0.010), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(0.080, 0.010), RGB(0, 0, 0));
  view.EndDraw();
  EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
  EXPECT_EQ(dc.GetClipRgn(nullptr), 0);
  dc.SetROP2(R2_COPYPEN);
  dc.MoveTo(0, 50);
  dc.LineTo(200, 50);  // with the caller's own pen again, unclipped
  dc.Flush();
  EXPECT_EQ(image.pixel(150, 50) & 0xFFFFFF, 0x0000FFu);
  // Outside a run nothing is drawn, but the current point follows.
  view.MoveTo(10, 40, 0);
  view.LineTo(90, 40, 0);
  EXPECT_EQ(Pixel(0.05, 0.04), RGB(0, 0, 0));
  EXPECT_DOUBLE_EQ(view.CurrentX(), 0.09);
}

// Every computation displays through the module's progress view; without a drawing view it
// draws nothing and the kernel's hooks are withdrawn at the end.
TEST(ProgressDisplay, TheModulesViewIsTheLiveViewAndTheHooksGoAtTheEnd) {
  kx_set_live_drawing(1);
  CD3toD2 unrelated;
  PcrBeginDisplay(nullptr, &unrelated);
  kx_draw_set_pen(12);
  EXPECT_EQ(PcrProgressView().GetPen(), 12);
  kx_draw_move_to(1000, 2000, 0);
  EXPECT_DOUBLE_EQ(PcrProgressView().CurrentY(), 2.0);
  PcrEndDisplay(nullptr);
  // After the run the kernel's hooks reach nothing.
  kx_draw_move_to(5000, 5000, 0);
  EXPECT_DOUBLE_EQ(PcrProgressView().CurrentY(), 2.0);
  kx_draw_set_pen(3);
  EXPECT_EQ(PcrProgressView().GetPen(), 12);
  kx_set_live_drawing(0);
}

}  // namespace
