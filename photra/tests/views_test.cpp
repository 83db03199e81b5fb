// The panes: the scroll view's sizes, bars and wheel, and the bitmap pane's placement, mappings
// and zoom.
#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include "imagelib/bmp.h"
#include "ui/app.h"
#include "photra/lumisetdoc.h"
#include "photra/views/bitmapview.h"
#include "splitterkx.h"
#include "ui/cmdui.h"

using photra::Point;
using photra::Rect;

namespace {

// Draws nothing, so the tests using it look only at sizes, bars, positions and commands.
class ViewsScrollPane : public CScrollViewKx {
 public:
  using CScrollViewKx::CScrollViewKx;
  void OnDraw(QPainter&) override {}
};

// A document with a w x h true-colour image and two bitmap panes of cw x ch.
struct ViewsApplication {
  ViewsApplication() { qv::ui::EnsureApplication(); }
};

// Both panes get the same size before they see the document, and the document learns of them last.
struct ViewsFixture {
  ViewsFixture(int w, int h, int cw, int ch) {
    photra::NewImageSettings s;
    s.width = w;
    s.height = h;
    s.kind = 2;
    doc.NewImage(s);
    for (CLumisetView* v : {&first, &second}) {
      v->resize(cw, ch);
      v->SetDocument(&doc);
    }
    doc.SetPanes(&first, &second, nullptr);
  }
  // The order of the members matters. The application must exist before any widget, and the panes,
  // declared last, are destroyed first and so leave their parent before it would delete its
  // remaining children.
  ViewsApplication application;
  QWidget parent;
  CLumisetDoc doc;
  CLumisetView first{&parent};
  CLumisetView second{&parent};
};

}  // namespace

TEST(ScrollView, PageAndLineSizesAndBars) {
  ViewsApplication application;
  QWidget parent;
  ViewsScrollPane view(&parent);
  view.resize(200, 150);
  view.SetScrollSizes(MM_TEXT, Point{50, 40});
  // With no page size given it is a tenth of the area: 50 / 10 = 5 and 40 / 10 = 4.
  EXPECT_EQ(view.GetPageSize(), (Point{5, 4}));
  EXPECT_EQ(view.GetLineSize(), (Point{0, 0})) << "a tenth of the page, integer division";
  EXPECT_FALSE(view.HasHorizontalBar());
  EXPECT_FALSE(view.HasVerticalBar());
  // The whole area fits in the pane, so there is nowhere to scroll to.
  view.ScrollToPosition(Point{30, 30});
  EXPECT_EQ(view.GetScrollPosition(), (Point{0, 0}));
  view.SetCentre(true);
  // Half of the difference between area and client: (50 - 200) / 2 = -75 and (40 - 150) / 2 = -55.
  // A centred position is therefore negative.
  EXPECT_EQ(view.GetScrollPosition(), (Point{-75, -55})) << "a small area is drawn in the middle";
  view.SetCentre(false);
  // Wider than the client by a little: the horizontal bar's height makes the height overflow too.
  view.SetScrollSizes(MM_TEXT, Point{210, 145});
  // 210 is past the client width of 200, while 145 fits in 150 only until the bar takes more than
  // 5 pixels.
  EXPECT_TRUE(view.HasHorizontalBar());
  EXPECT_TRUE(view.HasVerticalBar());
  view.SetScrollSizes(MM_TEXT, Point{1000, 1000}, Point{0, 0}, Point{0, 0});
  view.ScrollToPosition(Point{5000, 20});
  EXPECT_EQ(view.GetScrollPosition().y, 20);
  // 5000 is cut to the last position that still fills the client width; 20 is in range and is
  // kept.
  EXPECT_EQ(view.GetScrollPosition().x, 1000 - view.ClientSize().x);
  // Wheel: nothing with a modifier; one notch of page-wise scrolling is a page down.
  EXPECT_FALSE(view.WheelScroll(-120, 3, true));
  const int before = view.GetScrollPosition().y;
  // A line count of -1 stands for a whole page, and a negative delta scrolls down.
  EXPECT_TRUE(view.WheelScroll(-120, -1, false));
  EXPECT_EQ(view.GetScrollPosition().y, before + view.ClientSize().y);
  EXPECT_TRUE(view.WheelScroll(120, 3, false));
  EXPECT_EQ(view.GetScrollPosition().y, before + view.ClientSize().y - 3 * view.GetLineSize().y);
}

TEST(BitmapView, MappingsAtZoomFour) {
  ViewsFixture f(100, 100, 300, 300);
  f.first.SetZoom(4);
  f.first.Place();
  // Client pixel 10 falls in image pixel 10 / 4 = 2. The way back gives the middle of that pixel,
  // 2 * 4 + 2 = 10, and its rectangle runs from 8 up to 12.
  EXPECT_EQ(f.first.ClientToImage(Point{10, 10}), (Point{2, 2}));
  EXPECT_EQ(f.first.ImageToClientCentred(Point{2, 2}), (Point{10, 10}));
  EXPECT_EQ(f.first.PixelToClientRect(Point{2, 2}), (Rect{8, 8, 12, 12}));
  EXPECT_EQ(f.first.ClientToDib(Point{0, 0}), (Point{0, 99})) << "the top row is DIB row 99";
}

TEST(BitmapView, FullPagePlacement) {
  ViewsFixture f(400, 100, 300, 300);
  f.first.SetScalable(0);
  f.first.Place();
  // The width decides the scale, 300 / 400 = 0.75. The height becomes 75 and the margin above it
  // (300 - 75) / 2 = 112, so the image ends at 187.
  EXPECT_EQ(f.first.GetImageRect(), (Rect{0, 112, 300, 187}));
  EXPECT_EQ(f.first.GetImageOrigin(), (Point{0, 112}));
  // 150 / 0.75 = 200 across, and client row 112 is the first row of the image.
  EXPECT_EQ(f.first.ClientToImage(Point{150, 112}), (Point{200, 0}));
}

TEST(BitmapView, ZoomCommandsAndTheZoomArea) {
  ViewsFixture f(200, 200, 150, 150);
  CLumisetView& v = f.first;
  v.Place();
  // A null second argument carries the command out; a CCmdUI there asks for its state, as in
  // ViewsSplitFixture::Enabled.
  v.OnCmdMsg(photra::kCmdZoomOut1, nullptr);
  EXPECT_EQ(v.GetZoom(), 1) << "zoom 0.5 at 1 does nothing";
  // Five doublings lead from 1 to 32, so the sixth command has to leave the zoom at its limit.
  for (int i = 0; i < 6; ++i) v.OnCmdMsg(photra::kCmdZoomIn1, nullptr);
  EXPECT_EQ(v.GetZoom(), 32);
  EXPECT_EQ(v.GetScrollPosition().x % 32, 0) << "the scroll position is a whole zoomed pixel";
  v.OnRButtonDown(Point{10, 10});
  EXPECT_EQ(v.GetZoom(), 1) << "a right click at 32 goes back to 1";
  // A zoom-area click without dragging zooms to 32; a selection wider than the pane keeps 1.
  f.doc.SetTool(photra::kFamilyZoom, photra::kToolZoomArea);
  v.OnLButtonDown(Point{40, 40});
  // The zoom rectangle is an overlay that exists only between button down and button up.
  EXPECT_EQ(v.Overlay().size(), 1u);
  v.OnLButtonUp(Point{40, 40});
  EXPECT_TRUE(v.Overlay().empty());
  EXPECT_EQ(v.GetZoom(), 32);
  v.OnCmdMsg(photra::kCmdNoZoom1, nullptr);
  EXPECT_EQ(v.GetZoom(), 1);
  v.Place();
  v.OnLButtonDown(Point{0, 0});
  v.OnMouseMove(Point{149, 20});
  // The drag spans nearly the whole pane width of 150, so even at zoom 2 the selection would not
  // fit.
  v.OnLButtonUp(Point{149, 20});
  EXPECT_EQ(v.GetZoom(), 1);
  // The second bar's commands act on the second pane.
  f.second.Place();
  f.first.OnCmdMsg(photra::kCmdZoomIn2, nullptr);
  EXPECT_EQ(f.second.GetZoom(), 2);
}

TEST(BitmapView, APaintShowsTheImagePixelsWhereverThePaneIsScrolled) {
  ViewsFixture f(50, 40, 120, 100);
  Bmp* image = f.doc.GetImage();
  image->SetPixel(10, 40 - 1 - 5, 0xFF0000);  // image pixel (10, 5)
  CLumisetView& v = f.first;
  v.SetZoom(4);
  v.Place();
  QImage shot = v.grab().toImage();
  EXPECT_EQ(shot.pixelColor(41, 21), QColor(255, 0, 0)) << "zoom 4: pixel (10, 5) covers (40..43, 20..23)";
  // Client column 45 belongs to image pixel 45 / 4 = 11, the unpainted neighbour.
  EXPECT_EQ(shot.pixelColor(45, 21), QColor(0, 0, 0));
  v.ScrollToPosition(Point{20, 8});
  shot = v.grab().toImage();
  // The pixel moves against the scroll position: 41 - 20 = 21 and 21 - 8 = 13.
  EXPECT_EQ(shot.pixelColor(21, 13), QColor(255, 0, 0));
  // Full page: the image fitted, the margins in the window colour.
  v.SetScalable(0);
  v.Place();
  shot = v.grab().toImage();
  // 50 x 40 fits 120 x 100 at a scale of 2.4, giving 120 x 96 and a margin of 2 rows at the top.
  const Rect r = v.GetImageRect();
  const Point red = v.ImageToClientCentred(Point{10, 5});
  EXPECT_EQ(shot.pixelColor(red.x, red.y), QColor(255, 0, 0));
  if (r.top > 0) {
    EXPECT_NE(shot.pixelColor(5, r.top - 1), QColor(0, 0, 0));
  }
}

TEST(BitmapView, TheCursorFollowsTheToolAndTheMoveRectangle) {
  ViewsFixture f(100, 100, 200, 200);
  CLumisetView& v = f.first;
  v.Place();
  v.OnMouseMove(Point{10, 10});
  EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);
  f.doc.SetTool(photra::kFamilyPaint, photra::kToolPencil);
  // The pane chooses its cursor on a mouse move, so each change of tool is followed by one.
  v.OnMouseMove(Point{11, 10});
  EXPECT_EQ(v.cursor().shape(), Qt::CrossCursor);
  f.doc.GetMask().SetRectangle(Point{20, 20}, Point{60, 60});
  f.doc.SetTool(photra::kFamilyMask, photra::kToolMoveMask);
  v.OnMouseMove(Point{40, 40});
  EXPECT_EQ(v.cursor().shape(), Qt::SizeAllCursor);
  // The mask spans 20 to 60, so the middle of its right side is (60, 40) and the handle lies just
  // outside it.
  EXPECT_EQ(v.MaskTrackerPartAt(Point{62, 40}), 8) << "the handle right of the middle of the right side";
  v.OnMouseMove(Point{62, 40});
  EXPECT_EQ(v.cursor().shape(), Qt::SizeHorCursor);
  v.OnMouseMove(Point{90, 90});
  EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);
}

namespace {

// A 1 x 2 split window whose panes are children of its own window, with the shared bars of the
// first row: horizontal ones per column, one vertical bar for the row.
struct ViewsSplitFixture {
  // Panes and shared bars are all created before RecalcLayout, so that it finds everything it has
  // to place.
  ViewsSplitFixture() {
    top.resize(600, 400);
    splitter.CreateStatic(&top, 1, 2);
    splitter.Window()->setGeometry(0, 0, 600, 400);
    for (int c = 0; c < 2; ++c) {
      panes[c] = new ViewsScrollPane(splitter.Window());
      panes[c]->SetSplitter(&splitter);
      // The id made from row and column ties the pane to its shared bars; an id outside that range
      // gives the pane its own bars.
      panes[c]->SetDlgCtrlID(splitter.IdFromRowCol(0, c));
      splitter.AttachWin(0, c, QSize(300, 380), panes[c]);
    }
    for (const int id : {0xEA00, 0xEA01, 0xEA10}) {
      auto* bar = new QScrollBar(id < 0xEA10 ? Qt::Horizontal : Qt::Vertical, splitter.Window());
      // The name is the id in decimal, and SharedBar finds the bar by exactly this text.
      bar->setObjectName(QString::number(id));
    }
    splitter.RecalcLayout();
    top.show();
  }
  QScrollBar* SharedBar(int id) const { return splitter.Window()->findChild<QScrollBar*>(QString::number(id)); }
  // Asks for the state of a command without carrying it out. The return value of OnCmdMsg is
  // ignored; only the flag counts.
  static bool Enabled(CViewKx& view, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    view.OnCmdMsg(id, &ui);
    return ui.m_bEnabled;
  }
  ViewsApplication application;
  QWidget top;
  CSplitterKX splitter;
  // Plain pointers, because the splitter's window is the parent of the panes and deletes them.
  ViewsScrollPane* panes[2] = {nullptr, nullptr};
};

}  // namespace

TEST(ScrollView, SplitAndPaneCommandsOnlyInsideASplitter) {
  struct Case {
    const char* name;
    bool inSplitter;
    bool minimised;
    bool expectEnabled;
  };
  for (const Case& c : {Case{"pane of the split window", true, false, true},
                        Case{"pane beside the split window", false, false, false},
                        Case{"split window in a minimised window", true, true, false}}) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, since changing the parent or minimising the window would carry
    // over into the next one.
    ViewsSplitFixture f;
    ViewsScrollPane& pane = *f.panes[0];
    if (!c.inSplitter) pane.setParent(&f.top);  // told its splitter, but no longer its child
    if (c.minimised) f.top.setWindowState(Qt::WindowMinimized);
    for (const UINT id : {UINT{ID_WINDOW_SPLIT}, UINT{ID_NEXT_PANE}, UINT{ID_PREV_PANE}})
      EXPECT_EQ(ViewsSplitFixture::Enabled(pane, id), c.expectEnabled) << id;
    if (!c.expectEnabled) {
      // Left to the next target of the route.
      EXPECT_FALSE(pane.OnCmdMsg(ID_NEXT_PANE, nullptr));
      EXPECT_FALSE(pane.OnCmdMsg(ID_WINDOW_SPLIT, nullptr));
      EXPECT_FALSE(f.splitter.IsTracking());
    }
  }
}

TEST(ScrollView, PaneCommandsWalkThePanesAndTheSplitTracksTheBar) {
  ViewsSplitFixture f;
  ASSERT_TRUE(f.panes[0]->OnCmdMsg(ID_NEXT_PANE, nullptr));
  // focusWidget() of the top window names the child that last took the focus within it, so the
  // test does not depend on the window being active.
  EXPECT_EQ(f.top.focusWidget(), f.panes[1]);
  ASSERT_TRUE(f.panes[1]->OnCmdMsg(ID_NEXT_PANE, nullptr));
  EXPECT_EQ(f.top.focusWidget(), f.panes[0]) << "the walk wraps round";
  ASSERT_TRUE(f.panes[0]->OnCmdMsg(ID_PREV_PANE, nullptr));
  EXPECT_EQ(f.top.focusWidget(), f.panes[1]);

  ASSERT_TRUE(f.panes[0]->OnCmdMsg(ID_WINDOW_SPLIT, nullptr));
  // The command only starts the drag and returns, so the tracking state can be looked at and ended
  // from here.
  EXPECT_TRUE(f.splitter.IsTracking());
  EXPECT_FALSE(ViewsSplitFixture::Enabled(*f.panes[1], ID_WINDOW_SPLIT)) << "no second split during a drag";
  f.splitter.StopTracking(FALSE);
  EXPECT_TRUE(ViewsSplitFixture::Enabled(*f.panes[1], ID_WINDOW_SPLIT));

  // A hidden pane is not walked to: with one pane left the commands are disabled.
  f.panes[1]->hide();
  EXPECT_FALSE(ViewsSplitFixture::Enabled(*f.panes[0], ID_NEXT_PANE));
  EXPECT_FALSE(ViewsSplitFixture::Enabled(*f.panes[0], ID_PREV_PANE));
}

TEST(ScrollView, APaneOfASplitterScrollsWithTheSharedBars) {
  ViewsSplitFixture f;
  ViewsScrollPane& first = *f.panes[0];
  ViewsScrollPane& second = *f.panes[1];
  EXPECT_EQ(first.GetScrollBarCtrl(true), f.SharedBar(0xEA00));
  EXPECT_EQ(second.GetScrollBarCtrl(true), f.SharedBar(0xEA01));
  EXPECT_EQ(second.GetScrollBarCtrl(false), f.SharedBar(0xEA10)) << "one vertical bar for the row";

  const Point size{first.width(), first.height()};
  first.SetScrollSizes(MM_TEXT, Point{size.x * 3, size.y * 2});
  EXPECT_EQ(first.ClientSize(), size) << "shared bars take no room in the pane";
  // A bar's maximum is the area less the visible part: 3 - 1 = 2 widths, and 2 - 1 = 1 height for
  // the vertical bar.
  EXPECT_EQ(f.SharedBar(0xEA00)->maximum(), size.x * 2);
  EXPECT_EQ(f.SharedBar(0xEA10)->maximum(), size.y);
  first.ScrollToPosition(Point{40, 30});
  EXPECT_EQ(f.SharedBar(0xEA00)->value(), 40);
  EXPECT_EQ(f.SharedBar(0xEA10)->value(), 30);
  EXPECT_EQ(first.GetScrollPosition(), (Point{40, 30}));
  EXPECT_FALSE(first.WheelScroll(-120, 3, false)) << "the splitter scrolls its panes";
  EXPECT_EQ(first.GetScrollPosition(), (Point{40, 30}));

  // A pane id outside the pane range: the pane's own bars, which take room and follow the wheel.
  first.SetDlgCtrlID(101);
  EXPECT_EQ(first.GetScrollBarCtrl(true), nullptr);
  // The sizes are set again after the id has changed, so that the pane works out its bars anew.
  first.SetScrollSizes(MM_TEXT, Point{size.x * 3, size.y * 2});
  EXPECT_TRUE(first.HasHorizontalBar());
  EXPECT_LT(first.ClientSize().x, size.x);
  first.setParent(&f.top);
  EXPECT_TRUE(first.WheelScroll(-120, 3, false)) << "outside the split window the pane scrolls itself";
}
