// The drawing view: the layout of its children, its commands, document updates and printing.
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <cmath>

#include "drawcanvastest.h"
#include "geomclasses/boite.h"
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
