// The panes: the scroll view's sizes, bars and wheel, and the bitmap pane's placement, mappings
// and zoom.
#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "imagelib/bmp.h"
#include "ui/app.h"
#include "photra/lumisetdoc.h"
#include "photra/views/bitmapview.h"

using photra::Point;
using photra::Rect;

namespace {

class ViewsScrollPane : public CScrollViewKx {
 public:
  using CScrollViewKx::CScrollViewKx;
  void OnDraw(QPainter&) override {}
};

// A document with a w x h true-colour image and two bitmap panes of cw x ch.
struct ViewsApplication {
  ViewsApplication() { qv::ui::EnsureApplication(); }
};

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
  EXPECT_EQ(view.GetPageSize(), (Point{5, 4}));
  EXPECT_EQ(view.GetLineSize(), (Point{0, 0})) << "a tenth of the page, integer division";
  EXPECT_FALSE(view.HasHorizontalBar());
  EXPECT_FALSE(view.HasVerticalBar());
  view.ScrollToPosition(Point{30, 30});
  EXPECT_EQ(view.GetScrollPosition(), (Point{0, 0}));
  view.SetCentre(true);
  EXPECT_EQ(view.GetScrollPosition(), (Point{-75, -55})) << "a small area is drawn in the middle";
  view.SetCentre(false);
  // Wider than the client by a little: the horizontal bar's height makes the height overflow too.
  view.SetScrollSizes(MM_TEXT, Point{210, 145});
  EXPECT_TRUE(view.HasHorizontalBar());
  EXPECT_TRUE(view.HasVerticalBar());
  view.SetScrollSizes(MM_TEXT, Point{1000, 1000}, Point{0, 0}, Point{0, 0});
  view.ScrollToPosition(Point{5000, 20});
  EXPECT_EQ(view.GetScrollPosition().y, 20);
  EXPECT_EQ(view.GetScrollPosition().x, 1000 - view.ClientSize().x);
  // Wheel: nothing with a modifier; one notch of page-wise scrolling is a page down.
  EXPECT_FALSE(view.WheelScroll(-120, 3, true));
  const int before = view.GetScrollPosition().y;
  EXPECT_TRUE(view.WheelScroll(-120, -1, false));
  EXPECT_EQ(view.GetScrollPosition().y, before + view.ClientSize().y);
  EXPECT_TRUE(view.WheelScroll(120, 3, false));
  EXPECT_EQ(view.GetScrollPosition().y, before + view.ClientSize().y - 3 * view.GetLineSize().y);
}

TEST(BitmapView, MappingsAtZoomFour) {
  ViewsFixture f(100, 100, 300, 300);
  f.first.SetZoom(4);
  f.first.Place();
  EXPECT_EQ(f.first.ClientToImage(Point{10, 10}), (Point{2, 2}));
  EXPECT_EQ(f.first.ImageToClientCentred(Point{2, 2}), (Point{10, 10}));
  EXPECT_EQ(f.first.PixelToClientRect(Point{2, 2}), (Rect{8, 8, 12, 12}));
  EXPECT_EQ(f.first.ClientToDib(Point{0, 0}), (Point{0, 99})) << "the top row is DIB row 99";
}

TEST(BitmapView, FullPagePlacement) {
  ViewsFixture f(400, 100, 300, 300);
  f.first.SetScalable(0);
  f.first.Place();
  EXPECT_EQ(f.first.GetImageRect(), (Rect{0, 112, 300, 187}));
  EXPECT_EQ(f.first.GetImageOrigin(), (Point{0, 112}));
  EXPECT_EQ(f.first.ClientToImage(Point{150, 112}), (Point{200, 0}));
}

TEST(BitmapView, ZoomCommandsAndTheZoomArea) {
  ViewsFixture f(200, 200, 150, 150);
  CLumisetView& v = f.first;
  v.Place();
  v.OnCmdMsg(photra::kCmdZoomOut1, nullptr);
  EXPECT_EQ(v.GetZoom(), 1) << "zoom 0.5 at 1 does nothing";
  for (int i = 0; i < 6; ++i) v.OnCmdMsg(photra::kCmdZoomIn1, nullptr);
  EXPECT_EQ(v.GetZoom(), 32);
  EXPECT_EQ(v.GetScrollPosition().x % 32, 0) << "the scroll position is a whole zoomed pixel";
  v.OnRButtonDown(Point{10, 10});
  EXPECT_EQ(v.GetZoom(), 1) << "a right click at 32 goes back to 1";
  // A zoom-area click without dragging zooms to 32; a selection wider than the pane keeps 1.
  f.doc.SetTool(photra::kFamilyZoom, photra::kToolZoomArea);
  v.OnLButtonDown(Point{40, 40});
  EXPECT_EQ(v.Overlay().size(), 1u);
  v.OnLButtonUp(Point{40, 40});
  EXPECT_TRUE(v.Overlay().empty());
  EXPECT_EQ(v.GetZoom(), 32);
  v.OnCmdMsg(photra::kCmdNoZoom1, nullptr);
  EXPECT_EQ(v.GetZoom(), 1);
  v.Place();
  v.OnLButtonDown(Point{0, 0});
  v.OnMouseMove(Point{149, 20});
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
  EXPECT_EQ(shot.pixelColor(45, 21), QColor(0, 0, 0));
  v.ScrollToPosition(Point{20, 8});
  shot = v.grab().toImage();
  EXPECT_EQ(shot.pixelColor(21, 13), QColor(255, 0, 0));
  // Full page: the image fitted, the margins in the window colour.
  v.SetScalable(0);
  v.Place();
  shot = v.grab().toImage();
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
  v.OnMouseMove(Point{11, 10});
  EXPECT_EQ(v.cursor().shape(), Qt::CrossCursor);
  f.doc.GetMask().SetRectangle(Point{20, 20}, Point{60, 60});
  f.doc.SetTool(photra::kFamilyMask, photra::kToolMoveMask);
  v.OnMouseMove(Point{40, 40});
  EXPECT_EQ(v.cursor().shape(), Qt::SizeAllCursor);
  EXPECT_EQ(v.MaskTrackerPartAt(Point{62, 40}), 8) << "the handle right of the middle of the right side";
  v.OnMouseMove(Point{62, 40});
  EXPECT_EQ(v.cursor().shape(), Qt::SizeHorCursor);
  v.OnMouseMove(Point{90, 90});
  EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);
}
