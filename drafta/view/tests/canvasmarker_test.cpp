// Canvas drawing of markers and holes: every built-in look as its point mark against the mark's
// geometry, the neutral colour, symbol looks through the installation's symbol folder, the
// records of a marker outside the window, holes in the plan and front views.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <string>
#include <vector>

#include "../../shell/tests/shelltestroot.h"
#include "canvascurvetest.h"
#include "geomclasses/mat4x4.h"
#include "objects/marker.h"
#include "objects/trou.h"
#include "win/profile.h"

namespace {

constexpr COLORREF kOwn = RGB(0, 0, 200);

// The bounds of the pixels of a colour; false when there are none.
bool Bounds(const QImage& img, COLORREF colour, QRect& out) {
  int l = img.width(), t = img.height(), r = -1, b = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (PixelAt(img, x, y) == colour) {
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
  out = QRect(QPoint(l, t), QPoint(r, b));
  return r >= 0;
}

std::unique_ptr<CMarker> Marker(double x, double y, int look) {
  auto m = std::make_unique<CMarker>();
  m->SetPosition(x, y, 0);
  m->SetLook(look);
  m->SetStyle(0, 0, int(kOwn));
  m->RefreshBox();
  return m;
}

// A hole in its own colour.
void SetHole(CTrou& hole, double x, double y, double z, double radius, double depth) {
  hole.SetPosition(x, y, z);
  hole.SetRadius(radius);
  hole.SetDepth(depth);
  hole.SetStyle(0, 0, int(kOwn));
  hole.RefreshBox();
}

// The reference of a hole seen from above: its circle and the cross (kind 40) at its centre; the
// side lines, seen end-on, are points on the circle.
QImage PlanHole(double x, double y, double r) {
  QImage ref = Reference(200, 200);
  QPainter p(&ref);
  p.setPen(ThinPen(kOwn));
  p.drawEllipse(ToPixel(x, y, 200), r, r);
  const QPointF c = ToPixel(x, y, 200);
  p.drawLine(c - QPointF(5, 0), c + QPointF(5, 0));
  p.drawLine(c - QPointF(0, 5), c + QPointF(0, 5));
  return ref;
}

}  // namespace

TEST(CanvasMarker, EveryBuiltInLookIsItsPointMark) {
  // Look, kind, full width in pixels (base width 1), and the shape: 'x' cross, 'o' outline
  // (square or circle: the centre stays white), 'f' filled.
  struct {
    int look, kind, size;
    char shape;
  } cases[] = {
      {0, 40, 11, 'x'}, {1, 42, 7, 'x'}, {2, 4, 11, 'o'}, {3, 2, 7, 'o'}, {4, 12, 7, 'o'},
      {5, 14, 11, 'o'}, {6, 20, 11, 'f'}, {7, 22, 7, 'f'}, {8, 30, 11, 'f'}, {9, 32, 7, 'f'},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(MarkerLookKind(k.look), k.kind) << k.look;
    CanvasScene s(40, 40);
    s.Immediate();
    auto m = Marker(20, 20, k.look);
    DrawMarker(s.target, m.get(), 1);
    EXPECT_EQ(s.MarkKinds(), std::vector<int>{k.kind}) << k.look;
    QRect box;
    ASSERT_TRUE(Bounds(s.img, kOwn, box)) << k.look;
    // The mark is centred on the marker's pixel (20, 20) and has the look's size.
    EXPECT_EQ(box.width(), k.size) << k.look;
    EXPECT_EQ(box.height(), k.size) << k.look;
    EXPECT_LE(std::abs(box.center().x() - 20), 1) << k.look;
    EXPECT_LE(std::abs(box.center().y() - 20), 1) << k.look;
    const bool centre = PixelAt(s.img, 20, 20) == kOwn;
    const bool corner = PixelAt(s.img, box.left() + 1, box.top() + 1) == kOwn;
    switch (k.shape) {
      case 'x': EXPECT_TRUE(centre && !corner) << k.look; break;
      case 'o': EXPECT_FALSE(centre) << k.look; break;
      case 'f': EXPECT_TRUE(centre) << k.look; break;
    }
  }
  EXPECT_EQ(MarkerLookKind(-1), -1);
  EXPECT_EQ(MarkerLookKind(10), -1);
}

TEST(CanvasMarker, OrientationColouringDrawsMarkersAndHolesNeutral) {
  CanvasScene s(60, 60);
  s.prefs.VisuSens = 1;
  s.Immediate();
  auto m = Marker(20, 20, 7);
  DrawMarker(s.target, m.get(), 1);
  CTrou hole;
  SetHole(hole, 40, 40, 0, 8, 2);
  DrawHole(s.target, &hole, 1);
  EXPECT_EQ(CountColour(s.img, kOwn), 0);
  EXPECT_EQ(PixelAt(s.img, 20, 40), COLORREF(s.prefs.CoulNeutre));
  EXPECT_EQ(PixelAt(s.img, 40, 20), COLORREF(s.prefs.CoulNeutre));  // the cross at the hole's centre
}

TEST(CanvasMarker, AMarkerOutsideTheWindowKeepsItsRecordsWithoutAMark) {
  CanvasScene s;
  auto m = Marker(5000, 5000, 3);
  s.Name(m.get(), "M");
  DrawMarker(s.target, m.get(), 1);
  EXPECT_EQ(s.Dump(), "1M 3M 2M");
}

TEST(CanvasMarker, SymbolLooksComeFromTheMarkerFolderOrTheInstallation) {
  ShellTestRoot installation;
  struct Call {
    std::string path;
    double tx, ty;
  };
  static std::vector<Call> calls;
  calls.clear();
  CanvasScene s;
  s.target.drawSymbolFile = [](CanvasDrawTarget&, const char* path, const CMat4x4& m) {
    calls.push_back({path, m.Get(0, 3), m.Get(1, 3)});
  };
  auto m = Marker(30, 40, 12);
  DrawMarker(s.target, m.get(), 1);
  auto negative = Marker(30, 40, -3);
  DrawMarker(s.target, negative.get(), 1);
  qv::ProfileWriteString((installation.path() + "/CONFIG/DRAFTA.INI").c_str(), "Path", "Marker", "/srv/marks/");
  DrawMarker(s.target, m.get(), 1);
  ASSERT_EQ(calls.size(), 3u);
  // No folder configured: the installation's symbol folder, never the root of the file system.
  EXPECT_EQ(calls[0].path, installation.path() + "\\SYMBOLS\\12.syb");
  EXPECT_EQ(calls[1].path, installation.path() + "\\SYMBOLS\\-3.syb");
  EXPECT_EQ(calls[2].path, "/srv/marks\\12.syb");
  // The symbol is placed at the marker.
  EXPECT_EQ(calls[0].tx, 30);
  EXPECT_EQ(calls[0].ty, 40);
  EXPECT_EQ(s.Count(kDlPointMark), 0);
  // Without a symbol drawer the marker keeps its records and draws nothing.
  CanvasScene t;
  t.Name(m.get(), "M");
  DrawMarker(t.target, m.get(), 1);
  EXPECT_EQ(t.Dump(), "1M 3M 2M");
}

TEST(CanvasMarker, AHoleInThePlanViewIsItsCircleWithACross) {
  CanvasScene s;
  s.Immediate();
  CTrou hole;
  SetHole(hole, 100, 100, 0, 50, 10);
  s.Name(&hole, "H");
  DrawHole(s.target, &hole, 1);
  EXPECT_EQ(s.Dump({1, 2, 3, 30, 40, 41, 50}), "1H 3H 40 30k40 50 50 50 50 50 50 50 50 50 50 41 2H");
  EXPECT_EQ(Mismatch(s.img, PlanHole(100, 100, 50), kOwn, 1), 0);
}

TEST(CanvasMarker, AHoleInTheFrontViewShowsItsRimsEdgeOnAndItsSides) {
  CanvasScene s;
  // Front view: world x to the right, z up; the window (0, -100)-(200, 100) in x and z.
  s.dc.SetViewDirection(2);
  s.dc.SetWorldWindow(0, -100, 200, 100, 0);
  s.Immediate();
  CTrou hole;
  SetHole(hole, 100, 0, 20, 40, 60);
  DrawHole(s.target, &hole, 1);
  // Rims at z 20 and z -40 from x 60 to 140; side lines at x 60, 140, 100 and 100 +- 28.28.
  auto row = [](double z) { return 100.0 - z; };
  QImage ref = Reference(200, 200);
  {
    QPainter p(&ref);
    p.setPen(ThinPen(kOwn));
    p.drawLine(QPointF(60, row(20)), QPointF(140, row(20)));
    p.drawLine(QPointF(60, row(-40)), QPointF(140, row(-40)));
    const double c = 40 * 0.7071067811865;
    for (double x : {60.0, 140.0, 100.0, 100 - c, 100 + c}) p.drawLine(QPointF(x, row(20)), QPointF(x, row(-40)));
    p.drawLine(QPointF(95, row(20)), QPointF(105, row(20)));
    p.drawLine(QPointF(100, row(20) - 5), QPointF(100, row(20) + 5));
  }
  EXPECT_EQ(Mismatch(s.img, ref, kOwn, 1), 0);
}

TEST(CanvasMarker, AHoleOfDepthZeroDrawsOneCircle) {
  CanvasScene s;
  s.Immediate();
  CTrou hole;
  SetHole(hole, 100, 100, 0, 30, 0);
  DrawHole(s.target, &hole, 1);
  EXPECT_EQ(Mismatch(s.img, PlanHole(100, 100, 30), kOwn, 1), 0);
}
