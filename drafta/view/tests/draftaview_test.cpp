// The drawing view: the layout of its children, its commands, document updates and printing.
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <cmath>

#include "document/dochints.h"
#include "drawcanvastest.h"
#include "geomclasses/boite.h"
#include "curves/courbe.h"
#include "objects/zone.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/layerbar.h"
#include "shell/ruler.h"

namespace {
QRect Geometry(QWidget* w) { return w ? w->geometry() : QRect(); }
}  // namespace

// Rulers in the top and left strips, the canvas in the rest; the bottom strip is the layer bar's
// third and the scroll bar's two thirds, and the canvas ends one pixel into the strip's top row.
TEST_F(CanvasTest, TheChildrenShareTheViewsClientArea) {
  const int h = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  struct Case {
    int rulers, w, hgt;
  } cases[] = {{1, 440, 340}, {0, 301, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rulers);
    view->GetPreferences().RegleVisible = c.rulers;
    view->ApplyPreferences();
    view->OnSize(c.w, c.hgt);
    const int l = c.rulers ? 20 : 0, t = l;
    const int s = (c.w - l) * 2 / 3;
    EXPECT_EQ(Geometry(Canvas().GetWindow()), QRect(l, t, c.w - l, c.hgt - t - h + 1));
    EXPECT_EQ(Geometry(view->GetHScrollBar()), QRect(c.w - s, c.hgt - h, s, h));
    EXPECT_EQ(Geometry(view->GetLayerBar()), QRect(l, c.hgt - h, c.w - l - s, h));
    EXPECT_EQ(view->GetHRuler()->isVisibleTo(parent.get()), c.rulers != 0);
    EXPECT_EQ(view->GetZeroButton()->isVisibleTo(parent.get()), c.rulers != 0);
    if (c.rulers) {
      EXPECT_EQ(Geometry(view->GetVRuler()), QRect(0, 20, 20, c.hgt - 20));
      EXPECT_EQ(Geometry(view->GetHRuler()), QRect(20, 0, c.w - 20, 20));
      EXPECT_EQ(Geometry(view->GetZeroButton()), QRect(0, 0, 20, 20));
    }
  }
}

TEST_F(CanvasTest, ScrollBarsOfTheView) {
  int min = 1, max = 1;
  view->GetScrollRangeOf(0, min, max);
  EXPECT_EQ(min, -16000);
  EXPECT_EQ(max, 16000);
  view->SetScrollPosOf(0, 1234, TRUE);
  EXPECT_EQ(view->GetScrollPosOf(0), 1234);
  view->GetScrollRangeOf(1, min, max);
  EXPECT_EQ(max, 16000);
  view->GetScrollRangeOf(7, min, max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0);
  EXPECT_EQ(view->GetScrollPosOf(7), -1);
  // A view without windows has no bars.
  CDraftaView bare;
  EXPECT_EQ(bare.GetScrollPosOf(0), -1);
  EXPECT_EQ(bare.GetScrollPosOf(1), -1);
}

// Updates before the initial update are ignored; afterwards an unknown hint redraws everything.
TEST_F(CanvasTest, UpdatesWaitForTheInitialUpdate) {
  Paint();
  ASSERT_EQ(view->IsInitialised(), 0);
  view->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(Canvas().IsDirty(), 0);
  view->OnInitialUpdate();
  EXPECT_EQ(view->IsInitialised(), 1);
  EXPECT_EQ(Canvas().GetViewDirection(), 1);
  EXPECT_EQ(static_cast<CObDrafta*>(Canvas().GetCurrentLayer()), doc->GetTravail()->GetChild(0));
  Paint();
  view->OnUpdate(nullptr, 99, nullptr);
  EXPECT_EQ(Canvas().IsDirty(), 1);
}

// What an import added is brought into view when it lies outside the window, and left where it
// is when it is in view already; either way the view is drawn again whole.
TEST_F(CanvasTest, AnImportIsShownWhole) {
  view->OnInitialUpdate();
  AddDrawing();
  CTravail* root = doc->GetTravail();
  CObDrafta* layer = root->GetChild(root->GetChildCount() - 1);
  ASSERT_NE(layer, nullptr);
  Canvas().ZoomTo(0.0, 0.0, 0.4, 0.3);
  double before[4];
  Context().GetWorldWindow(before[0], before[1], before[2], before[3]);
  Paint();
  view->OnUpdate(nullptr, kHintShowImported, layer);
  EXPECT_EQ(Canvas().IsDirty(), 1);
  double after[4];
  Context().GetWorldWindow(after[0], after[1], after[2], after[3]);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]) << i;

  Canvas().ZoomTo(1.0, 1.0, 1.2, 1.15);
  Paint();
  view->OnUpdate(nullptr, kHintShowImported, layer);
  EXPECT_EQ(Canvas().IsDirty(), 1);
  double x0, y0, x1, y1;
  Context().GetWorldWindow(x0, y0, x1, y1);
  EXPECT_LE(std::min(x0, x1), 0.01);
  EXPECT_GE(std::max(x0, x1), 0.3);
  EXPECT_LE(std::min(y0, y1), 0.02);
  EXPECT_GE(std::max(y0, y1), 0.25);
}

TEST_F(CanvasTest, ViewCommands) {
  view->OnInitialUpdate();
  TakeLog();
  view->OnCmdMsg(ID_VIEW_ISO, nullptr);
  EXPECT_EQ(Canvas().GetViewDirection(), 4);
  CCmdUI ui;
  ui.m_nID = ID_VIEW_ISO;
  ui.DoUpdate(view, TRUE);
  EXPECT_EQ(ui.m_nCheck, 1);
  view->OnCmdMsg(ID_VIEW_XY, nullptr);
  EXPECT_EQ(Canvas().GetViewDirection(), 1);
  // The display modes: the fill colour does not touch the profile.
  view->OnCmdMsg(ID_VIEW_FILLCOLOR, nullptr);
  EXPECT_EQ(Canvas().GetDisplayMode(), 2);
  EXPECT_EQ(view->GetPreferences().VisuSens, 0);
  view->OnCmdMsg(ID_VIEW_WIRESENS, nullptr);
  EXPECT_EQ(Canvas().GetDisplayMode(), 1);
  EXPECT_EQ(view->GetPreferences().VisuSens, 1);
  // The zoom-window command checks its item while the mode is on.
  view->OnCmdMsg(ID_VIEW_ZOOMWINDOW, nullptr);
  CCmdUI zoom;
  zoom.m_nID = ID_VIEW_ZOOMWINDOW;
  zoom.DoUpdate(view, TRUE);
  EXPECT_EQ(zoom.m_nCheck, 1);
  // Zoom selection is disabled without a selection.
  CCmdUI sel;
  sel.m_nID = ID_VIEW_ZOOMSELECTION;
  sel.DoUpdate(view, TRUE);
  EXPECT_FALSE(sel.m_bEnabled);
  // Preview: the flag flips and the tool hears event 3; Enter is event 12.
  view->OnCmdMsg(ID_VIEW_PREVIEW, nullptr);
  EXPECT_EQ(doc->IsPreview(), 1);
  view->OnCmdMsg(ID_VIEW_ENTER, nullptr);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"event 3 2", "event 12 2"}));
}

// The page's world window: fitted to the page, or at the scale; centred on the extent, or with
// the world origin at the page's bottom-left corner. A degenerate extent prints at 100 %.
TEST(DraftaViewPrint, ThePagesWorldWindow) {
  struct Case {
    int useScale, centre;
    double scale, x0, y0, x1, y1;
    double expectScale, w[4];
  } cases[] = {
      // A4 portrait, 0.21 x 0.297 m.
      {1, 0, 1.0, 0.0, 0.0, 0.1, 0.1, 1.0, {0.0, 0.0, 0.21, 0.297}},          // 1 m of drawing is 1 m of paper
      {1, 1, 0.5, 0.0, 0.0, 0.1, 0.1, 0.5, {0.05 - 0.21, 0.05 - 0.297, 0.05 + 0.21, 0.05 + 0.297}},
      {0, 1, 1.0, 0.0, 0.0, 0.42, 0.1, 0.5, {0.21 - 0.21, 0.05 - 0.297, 0.21 + 0.21, 0.05 + 0.297}},  // width fits
      {0, 0, 1.0, 0.0, 0.0, 0.1, 0.594, 0.5, {0.0, 0.0, 0.42, 0.594}},       // height fits
      {0, 1, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, {-0.105, -0.1485, 0.105, 0.1485}},  // no extent
      {0, 0, 1.0, 0.0, 0.0, 0.0, 0.297, 1.0, {0.0, 0.0, 0.21, 0.297}},       // a vertical line
      {1, 0, -3.0, 0.0, 0.0, 1.0, 1.0, 1.0, {0.0, 0.0, 0.21, 0.297}},        // a bad scale
  };
  for (const Case& c : cases) {
    DraftaPrintPage page;
    page.useScale = c.useScale;
    page.centre = c.centre;
    page.scale = c.scale;
    page.widthMm = 210;
    page.heightMm = 297;
    double w[4], s = 0;
    ComputePrintWindow(page, c.x0, c.y0, c.x1, c.y1, w, s);
    EXPECT_DOUBLE_EQ(s, c.expectScale);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], c.w[i], 1e-12) << i;
  }
}

// Printing draws with a copy of the preferences: whatever the drawing does to them, the view's
// stay as they were; the page shows the drawing with the information line at the bottom.
TEST_F(CanvasTest, PrintingLeavesTheViewsPreferencesAlone) {
  view->GetPreferences().VisuSens = 1;
  QImage page(300, 400, QImage::Format_RGB32);
  DraftaPrintPage p;
  p.printable = RECT{10, 10, 290, 390};
  p.info = 1;
  view->PrintPage(page, p);
  EXPECT_EQ(view->GetPreferences().VisuSens, 1);
  // The work plate's material is drawn (its corner at the page's centre at 100 %), the rest is white.
  EXPECT_EQ(PixelAt(page, 50, 300), kWhite);
  int drawn = 0;
  for (int y = 10; y < 200; ++y) drawn += PixelAt(page, 150, y) != kWhite;
  EXPECT_GT(drawn, 100);
  // The percentage is written at the bottom right.
  int ink = 0;
  for (int y = 360; y < 390; ++y)
    for (int x = 200; x < 290; ++x) ink += PixelAt(page, x, y) != kWhite;
  EXPECT_GT(ink, 0);
}

// The printed page is the view's drawing: a curve of two nested contours, each with straight
// sides and arcs, and a curve inside it show on paper as in the view (both contours, whole arcs,
// every side), and a hidden layer no more than in the view; the two pictures made for the same
// part of the drawing.
TEST_F(CanvasTest, ThePrintedPageShowsWhatTheViewShows) {
  auto* layer = new CCalque;
  doc->GetTravail()->AddChild(layer);
  auto* group = new CZone;
  layer->AddChild(group);
  // A slot from (x0, y0) to (x1, y1): two straight sides and two half circles.
  auto slot = [](CCourbe* c, double x0, double y0, double x1, double y1) {
    const double r = (y1 - y0) / 2;
    CourbeMoveTo(c, x0 + r, y0, 0);
    CourbeLineTo(c, x1 - r, y0, 0);
    CourbeArcTTo(c, x1 - r, y1, 0, x1 - r, y0 + r, 0);
    CourbeLineTo(c, x0 + r, y1, 0);
    CourbeArcTTo(c, x0 + r, y0, 0, x0 + r, y0 + r, 0);
    CourbeClosePath(c);
  };
  auto* curve = new CCourbe;
  // A slot, then a circle inside it.
  slot(curve, 0.03, 0.03, 0.17, 0.07);
  curve->AddCircle(0.10, 0.05, 0.115, 0.05, 0);
  curve->RefreshBox();
  group->AddChild(curve);
  group->RefreshBox();
  // A second curve inside the first, a group of its own: a smaller slot.
  auto* inner = new CCourbe;
  slot(inner, 0.04, 0.04, 0.08, 0.06);
  inner->RefreshBox();
  auto* second = new CZone;
  second->AddChild(inner);
  second->RefreshBox();
  layer->AddChild(second);
  // A hidden layer, which the view does not show: a line across the page.
  auto* hidden = new CCalque;
  doc->GetTravail()->AddChild(hidden);
  auto* across = new CCourbe;
  CourbeMoveTo(across, 0.04, 0.09, 0);
  CourbeLineTo(across, 0.16, 0.09, 0);
  across->RefreshBox();
  hidden->AddChild(across);
  hidden->SetVisible(0);
  doc->GetTravail()->RefreshBox();
  view->OnInitialUpdate();
  // The layer with the slot is the current one.
  Canvas().SetCurrentLayer(layer);

  // The wire in the objects' colours with their directions, the wire in their colours, the
  // filled colours.
  for (UINT mode : {UINT(ID_VIEW_WIRESENS), UINT(ID_VIEW_WIRECOLOR), UINT(ID_VIEW_FILLCOLOR)}) {
    SCOPED_TRACE(mode);
    view->OnCmdMsg(mode, nullptr);
    const int w = ClientW(), h = ClientH();
    DraftaPrintPage p;
    p.printable = RECT{0, 0, w, h};
    p.widthMm = w * 0.25;
    p.heightMm = h * 0.25;
    p.useScale = 1;
    p.scale = 0.5;
    p.centre = 1;
    p.info = 0;
    p.dpiX = p.dpiY = 96;
    QImage printed(w, h, QImage::Format_RGB32);
    view->PrintPage(printed, p);

    CCube3D box;
    doc->GetTravail()->GetLayersBox(box);
    double window[4], scale = 0;
    ComputePrintWindow(p, box.GetMin().x, box.GetMin().y, box.GetMax().x, box.GetMax().y, window, scale);
    Canvas().ZoomTo(window[0], window[1], window[2], window[3]);
    Canvas().SetDirty();
    const QImage shown = Paint();
    ASSERT_EQ(shown.width(), w);
    ASSERT_EQ(shown.height(), h);
    if (getenv("H5DBG")) { printed.save(QString("/tmp/h5printed%1.png").arg(mode)); shown.save(QString("/tmp/h5shown%1.png").arg(mode)); }

    // Ink: what differs from the picture's own background.
    const QRgb viewPaper = shown.pixel(w - 2, 2), paper = printed.pixel(w - 2, 2);
    auto ink = [](const QImage& img, QRgb background, int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < img.width() && v < img.height() && img.pixel(u, v) != background) return true;
        }
      return false;
    };
    int viewInk = 0, missing = 0, extra = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inView = shown.pixel(x, y) != viewPaper, onPaper = printed.pixel(x, y) != paper;
        viewInk += inView;
        if (inView && !ink(printed, paper, x, y)) ++missing;
        if (onPaper && !ink(shown, viewPaper, x, y)) ++extra;
      }
    ASSERT_GT(viewInk, 200);
    EXPECT_LT(missing, viewInk / 50) << viewInk;
    EXPECT_LT(extra, viewInk / 50) << viewInk;
    // The places the faulty page left out: the inner contour, a straight side, an arc's top.
    for (const CVect3D& at : {CVect3D(0.115, 0.05, 0), CVect3D(0.085, 0.05, 0), CVect3D(0.10, 0.03, 0),
                              CVect3D(0.10, 0.07, 0), CVect3D(0.17, 0.05, 0), CVect3D(0.03, 0.05, 0)}) {
      double x = 0, y = 0;
      Device(at, x, y);
      EXPECT_TRUE(ink(printed, paper, int(std::lround(x)), int(std::lround(y)))) << at.x << " " << at.y;
    }
    double hx = 0, hy = 0;
    Device(CVect3D(0.10, 0.09, 0), hx, hy);
    EXPECT_FALSE(ink(printed, paper, int(std::lround(hx)), int(std::lround(hy))));
  }
}
