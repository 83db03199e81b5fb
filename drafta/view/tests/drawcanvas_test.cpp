// The canvas: zooms, scrolling and the mapping from world to window they keep exact, the mouse
// and key messages, incremental redraws.
#include <QtWidgets/QScrollBar>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "dialogdriving.h"
#include "drawcanvastest.h"
#include "geomclasses/boite.h"
#include "objects/travail.h"
#include "tools/elastic.h"
#include "draftacore.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {
bool IsRedNear(const QImage& img, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (PixelAt(img, x + dx, y + dy) == kRed) return true;
  return false;
}

struct Window {
  double x1, y1, x2, y2;
};
Window WorldWindow(CD3toD2& c) {
  Window w;
  c.GetWorldWindow(w.x1, w.y1, w.x2, w.y2);
  return w;
}

// A leaf that counts its deletions.
class CountedLeaf : public NamedLeaf {
 public:
  explicit CountedLeaf(int* deleted) : NamedLeaf("band"), m_deleted(deleted) {}
  ~CountedLeaf() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

}  // namespace

// The program closed in the middle of a gesture: the band the canvas holds, and the object it
// shows, go with the view.
TEST_F(CanvasTest, ABandHeldWhenTheViewGoesIsDeletedWithItsObject) {
  int deleted = 0;
  auto* band = new CElasticObject(doc.get());
  band->Begin(Canvas().GetCurrentPoint(), new CountedLeaf(&deleted));
  Canvas().SetRubberBand(band);
  delete view;
  view = nullptr;
  EXPECT_EQ(deleted, 1);
}

// The world window is the zoom rectangle widened to the client's proportions about its centre,
// and a world point lands on the pixel the window's linear map gives, y upwards.
TEST_F(CanvasTest, ZoomMapsTheWorldWindowOntoTheClientArea) {
  struct Case {
    double x1, y1, x2, y2;
  } cases[] = {{0.0, 0.0, 0.2, 0.1}, {-1.0, -3.0, 1.0, 3.0}, {0.05, 0.05, 0.0500001, 0.0500002}, {2, 1, 1, 0}};
  const int w = ClientW(), h = ClientH();
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 100);
  for (const Case& c : cases) {
    Canvas().ZoomTo(c.x1, c.y1, c.x2, c.y2);
    const Window win = WorldWindow(Context());
    const double cx = (c.x1 + c.x2) / 2, cy = (c.y1 + c.y2) / 2;
    EXPECT_NEAR((win.x1 + win.x2) / 2, cx, 1e-12 + std::abs(cx) * 1e-12);
    EXPECT_NEAR((win.y1 + win.y2) / 2, cy, 1e-12 + std::abs(cy) * 1e-12);
    // Same scale on both axes, the zoom rectangle inside, one side exactly.
    EXPECT_NEAR((win.x2 - win.x1) / w, (win.y2 - win.y1) / h, (win.x2 - win.x1) / w * 1e-9);
    const bool widthFits = std::abs(win.x2 - win.x1 - std::abs(c.x2 - c.x1)) < std::abs(c.x2 - c.x1) * 1e-9;
    const bool heightFits = std::abs(win.y2 - win.y1 - std::abs(c.y2 - c.y1)) < std::abs(c.y2 - c.y1) * 1e-9;
    EXPECT_TRUE(widthFits || heightFits);
    for (double fx : {0.0, 0.25, 1.0})
      for (double fy : {0.0, 0.5, 1.0}) {
        const CVect3D p(win.x1 + fx * (win.x2 - win.x1), win.y1 + fy * (win.y2 - win.y1), 0);
        double x, y;
        Device(p, x, y);
        EXPECT_NEAR(x, fx * w, 1e-6);
        EXPECT_NEAR(y, (1 - fy) * h, 1e-6);
      }
  }
}

// A recorded line shows on the pixels its world points map to, before and after zooms.
TEST_F(CanvasTest, ARecordedLineLandsOnItsPixelsBeforeAndAfterZoom) {
  NamedLeaf key("line");
  const std::vector<CVect3D> line = {CVect3D(0.05, 0.02, 0), CVect3D(0.05, 0.08, 0)};
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    RecordPolyline(&key, line);
    const QImage img = Canvas().GetPicture();
    double x, y0, y1;
    Device(line[0], x, y0);
    Device(line[1], x, y1);
    const int col = int(std::lround(x));
    for (double f : {0.1, 0.5, 0.9}) EXPECT_TRUE(IsRedNear(img, col, int(y0 + f * (y1 - y0))));
    // Nothing red far from the line.
    EXPECT_FALSE(IsRedNear(img, col + 10, int((y0 + y1) / 2)));
    EXPECT_FALSE(IsRedNear(img, col - 10, int((y0 + y1) / 2)));
  };
  check("first zoom");
  Canvas().ZoomTo(0.0, 0.0, 0.1, 0.1);
  Paint();  // the rebuild empties the list
  check("zoomed in");
  Canvas().ZoomPrevious();
  Paint();
  check("previous zoom");
}

TEST_F(CanvasTest, ZoomEdgeCasesLeaveTheViewAsItWas) {
  Canvas().ZoomTo(0.0, 0.0, 0.2, 0.1);
  Canvas().ZoomTo(1.0, 1.0, 2.0, 3.0);
  double z[4], p[4];
  Canvas().GetZoomRect(z[0], z[1], z[2], z[3]);
  Canvas().GetPreviousZoomRect(p[0], p[1], p[2], p[3]);
  // Spans of at most 1e-14 change nothing, not even the previous rectangle.
  Canvas().ZoomTo(5.0, 5.0, 5.0 + 1e-14, 6.0);
  Canvas().ZoomTo(5.0, 6.0, 6.0, 6.0);
  // A box of zero width or height, or an absurd one, does not zoom either.
  Canvas().ZoomToBox(CCube3D(0, 0, 0, 0, 1, 0));
  Canvas().ZoomToBox(CCube3D(0, 0, 0, 1e-7, 1, 0));
  Canvas().ZoomToBox(CCube3D(0, 0, 0, 1e101, 1, 0));
  double z2[4], p2[4];
  Canvas().GetZoomRect(z2[0], z2[1], z2[2], z2[3]);
  Canvas().GetPreviousZoomRect(p2[0], p2[1], p2[2], p2[3]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(z[i], z2[i]);
    EXPECT_EQ(p[i], p2[i]);
  }
  // Two previous zooms return to the zoom before the first.
  Canvas().ZoomPrevious();
  Canvas().GetZoomRect(z2[0], z2[1], z2[2], z2[3]);
  EXPECT_EQ(z2[2], 0.2);
  Canvas().ZoomPrevious();
  Canvas().GetZoomRect(z2[0], z2[1], z2[2], z2[3]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(z[i], z2[i]);
}

TEST_F(CanvasTest, ZoomAllAndZoomToBoxAddFivePercentMargins) {
  Canvas().ZoomToBox(CCube3D(1.0, 2.0, 0.0, 3.0, 6.0, 0.5));
  double z[4];
  Canvas().GetZoomRect(z[0], z[1], z[2], z[3]);
  EXPECT_DOUBLE_EQ(z[0], 1.0 - 0.1);
  EXPECT_DOUBLE_EQ(z[1], 2.0 - 0.2);
  EXPECT_DOUBLE_EQ(z[2], 3.0 + 0.1);
  EXPECT_DOUBLE_EQ(z[3], 6.0 + 0.2);

  // An empty drawing has nothing to zoom on.
  Canvas().ZoomAll();
  Canvas().GetZoomRect(z[0], z[1], z[2], z[3]);
  EXPECT_DOUBLE_EQ(z[0], 1.0 - 0.1);
  AddDrawing();
  CCube3D box;
  doc->GetTravail()->GetBox(box);
  ASSERT_LT(box.GetMin().x, box.GetMax().x);
  Canvas().ZoomAll();
  Canvas().GetZoomRect(z[0], z[1], z[2], z[3]);
  const double w = box.GetMax().x - box.GetMin().x, h = box.GetMax().y - box.GetMin().y;
  EXPECT_DOUBLE_EQ(z[0], box.GetMin().x - w * 0.05);
  EXPECT_DOUBLE_EQ(z[3], box.GetMax().y + h * 0.05);
}

// Right release: zoom in by two about the point, or out by two with Shift or Ctrl; a right
// double click zooms all and locks the input until the next release.
TEST_F(CanvasTest, RightClicksZoomByTwoAboutThePoint) {
  const POINT at{ClientW() / 4, ClientH() / 3};
  double px, py;
  Context().DeviceToView(at, px, py);
  const Window before = WorldWindow(Context());
  Canvas().OnRButtonUp(0, at);
  Window after = WorldWindow(Context());
  EXPECT_NEAR(after.x2 - after.x1, (before.x2 - before.x1) / 2, 1e-12);
  EXPECT_NEAR((after.x1 + after.x2) / 2, px, 1e-12);
  EXPECT_NEAR((after.y1 + after.y2) / 2, py, 1e-12);
  const Window in = after;
  Context().DeviceToView(at, px, py);
  Canvas().OnRButtonUp(MK_SHIFT, at);
  after = WorldWindow(Context());
  EXPECT_NEAR(after.x2 - after.x1, (in.x2 - in.x1) * 2, 1e-12);
  EXPECT_NEAR((after.x1 + after.x2) / 2, px, 1e-9);

  Canvas().OnRButtonDblClk(0, at);
  EXPECT_EQ(Canvas().IsInputLocked(), 1);
  const Window all = WorldWindow(Context());
  Canvas().OnRButtonUp(0, at);  // the release of the double click: no second zoom
  after = WorldWindow(Context());
  EXPECT_EQ(after.x1, all.x1);
  EXPECT_EQ(Canvas().IsInputLocked(), 0);
  // A left press while locked does nothing; the next release only unlocks.
  Canvas().LockInput();
  Canvas().OnLButtonDown(0, at);
  Canvas().OnLButtonUp(0, at);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Canvas().IsInputLocked(), 0);
  Canvas().OnLButtonDown(0, at);
  Canvas().OnLButtonUp(0, at);
  EXPECT_EQ(TakeLog().size(), 2u);
}

// The zoom window: press, drag, release zooms to the rectangle; the XOR frame leaves no trace;
// Escape during the drag removes the frame and keeps the zoom.
TEST_F(CanvasTest, ZoomWindowDragsAnXorFrameAndZoomsToIt) {
  const QImage clean = Paint();
  Canvas().BeginZoomWindow();
  EXPECT_EQ(Canvas().IsZoomWindowActive(), 1);
  Canvas().OnLButtonDown(0, POINT{20, 30});
  Canvas().OnMouseMove(MK_LBUTTON, POINT{60, 70});
  EXPECT_GT(CountDifferent(Canvas().GetPicture(), clean), 0);
  Canvas().OnMouseMove(MK_LBUTTON, POINT{120, 90});
  double v[4];
  Context().DeviceToView(POINT{20, 30}, v[0], v[1]);
  Context().DeviceToView(POINT{120, 90}, v[2], v[3]);
  Canvas().OnLButtonUp(0, POINT{120, 90});
  EXPECT_EQ(Canvas().IsZoomWindowActive(), 0);
  EXPECT_TRUE(TakeLog().empty());  // no tool event in zoom-window mode
  double z[4];
  Canvas().GetZoomRect(z[0], z[1], z[2], z[3]);
  EXPECT_NEAR(z[0], v[0], 1e-12);
  EXPECT_NEAR(z[3], v[1], 1e-12);
  EXPECT_NEAR(z[2], v[2], 1e-12);
  EXPECT_NEAR(z[1], v[3], 1e-12);
  EXPECT_EQ(CountDifferent(Canvas().GetPicture(), Canvas().GetImage()), 0);  // no frame left

  const QImage zoomed = Paint();
  Canvas().GetZoomRect(v[0], v[1], v[2], v[3]);
  Canvas().BeginZoomWindow();
  Canvas().OnLButtonDown(0, POINT{10, 10});
  Canvas().OnMouseMove(MK_LBUTTON, POINT{50, 40});
  Canvas().OnKeyDown(VK_ESCAPE, 1, 0);
  EXPECT_EQ(Canvas().IsZoomWindowActive(), 0);
  EXPECT_EQ(CountDifferent(Canvas().GetPicture(), zoomed), 0);
  Canvas().GetZoomRect(z[0], z[1], z[2], z[3]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(z[i], v[i]);
  // Event 6 went to the tool; Escape did not reach the view (no event 10).
  const auto log = TakeLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("event 6", 0), 0u);
}

TEST_F(CanvasTest, KeysAndButtonsBecomeToolEvents) {
  doc->SetTool(2);
  TakeLog();
  {
    // F2 that no tool claims opens the cursor position entry: cancelled here.
    qv::ui::NextModal cancel([](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Click(w, IDCANCEL);
    });
    Canvas().OnKeyDown(VK_F2, 1, 0);
  }
  Canvas().OnChar('a', 1, 0);
  Canvas().OnLButtonDown(MK_LBUTTON, POINT{10, 12});
  Canvas().OnMouseMove(MK_LBUTTON, POINT{11, 13});
  Canvas().OnLButtonUp(0, POINT{11, 13});
  Canvas().OnLButtonDblClk(MK_LBUTTON, POINT{11, 13});
  Canvas().OnKeyDown(VK_RETURN, 1, 0);
  Canvas().OnKeyDown(VK_ESCAPE, 1, 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"event 6 2", "event 13 2", "event 5 2", "event 1 2 flags",
                                                 "event 3 2 flags", "event 2 2", "event 4 2 flags", "event 6 2",
                                                 "event 12 2", "event 6 2", "event 10 2", "drop"}));
  EXPECT_EQ(Canvas().GetLastKey(), UINT(VK_ESCAPE));
  // The cursor record follows the last mouse message.
  EXPECT_EQ(Canvas().GetCurrentPoint().device.x, 11);
  EXPECT_EQ(Canvas().GetCurrentPoint().device.y, 13);
}

// Line scrolling moves the picture by a tenth of the client size and the world window by the
// same number of pixels: recorded points stay on their world positions. After ten net steps
// one way the eleventh rebuilds the picture instead.
TEST_F(CanvasTest, LineScrollingMovesPixelsAndKeepsTheMappingExact) {
  NamedLeaf key("line");
  const std::vector<CVect3D> line = {CVect3D(0.05, 0.01, 0), CVect3D(0.05, 0.09, 0)};
  RecordPolyline(&key, line);
  ASSERT_EQ(Canvas().IsDirty(), 0);
  QScrollBar* vbar = Canvas().GetVScrollBar();
  QScrollBar* hbar = view->GetHScrollBar();
  vbar->setValue(0);
  hbar->setValue(0);
  const int stepY = ClientH() / 10, stepX = ClientW() / 10;
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    double x0, y0;
    Device(line[0], x0, y0);
    vbar->setValue(0);  // keep the bar off its ends
    Canvas().OnVScroll(SB_LINEUP, 0, vbar);
    double x1, y1;
    Device(line[0], x1, y1);
    EXPECT_NEAR(y1 - y0, stepY, 1e-6);  // the world moved down by one step
    EXPECT_NEAR(x1, x0, 1e-9);
    EXPECT_EQ(Canvas().GetVLineCount(), -i);
    EXPECT_EQ(Canvas().IsDirty(), 0);
    const QImage img = Canvas().GetPicture();
    double xa, ya, xb, yb;
    Device(line[0], xa, ya);
    Device(line[1], xb, yb);
    // Where the moved line is still in the window, it is on its pixels.
    const int mid = int(std::max(yb, 0.0) + std::min(ya, double(ClientH() - 1))) / 2;
    if (yb < ClientH() - 2) EXPECT_TRUE(IsRedNear(img, int(std::lround(xa)), mid));
  }
  vbar->setValue(0);
  Canvas().OnVScroll(SB_LINEUP, 0, vbar);
  EXPECT_EQ(Canvas().IsDirty(), 1);
  Paint();
  EXPECT_EQ(Canvas().GetVLineCount(), 0);

  // Horizontally the same: right moves the world left by one step.
  Canvas().ZoomTo(0.0, 0.0, 0.2, 0.1);
  Paint();
  RecordPolyline(&key, line);
  double x0, y0;
  Device(line[0], x0, y0);
  Canvas().OnHScroll(SB_LINERIGHT, 0, hbar);
  double x1, y1;
  Device(line[0], x1, y1);
  EXPECT_NEAR(x1 - x0, -stepX, 1e-6);
  EXPECT_TRUE(IsRedNear(Canvas().GetPicture(), int(std::lround(x1)), int(y1) - 5));

  // At the end of its range a bar does not scroll.
  const Window before = WorldWindow(Context());
  vbar->setValue(vbar->minimum());
  Canvas().OnVScroll(SB_LINEUP, 0, vbar);
  hbar->setValue(hbar->maximum());
  Canvas().OnHScroll(SB_LINERIGHT, 0, hbar);
  const Window after = WorldWindow(Context());
  EXPECT_EQ(before.x1, after.x1);
  EXPECT_EQ(before.y1, after.y1);
}

TEST_F(CanvasTest, PageScrollingMovesTheWindowByItsSize) {
  QScrollBar* vbar = Canvas().GetVScrollBar();
  vbar->setValue(0);
  const Window w0 = WorldWindow(Context());
  Canvas().OnVScroll(SB_PAGEUP, 0, vbar);
  const Window w1 = WorldWindow(Context());
  EXPECT_NEAR(w1.y1, w0.y2, 1e-12);
  EXPECT_NEAR(w1.y2 - w1.y1, w0.y2 - w0.y1, 1e-12);
  EXPECT_EQ(Canvas().IsDirty(), 1);
  vbar->setValue(0);
  Canvas().OnVScroll(SB_PAGEDOWN, 0, vbar);
  const Window w2 = WorldWindow(Context());
  EXPECT_NEAR(w2.y1, w0.y1, 1e-12);
}

// Resizing keeps the zoom rectangle in view; a size of zero changes nothing.
TEST_F(CanvasTest, ResizeKeepsTheZoomRectangle) {
  const Window before = WorldWindow(Context());
  Canvas().OnSize(0, 50);
  const Window same = WorldWindow(Context());
  EXPECT_EQ(before.x1, same.x1);
  EXPECT_EQ(before.y2, same.y2);
  Canvas().OnSize(100, 300);
  const Window after = WorldWindow(Context());
  EXPECT_LE(after.x1, 0.0 + 1e-12);
  EXPECT_GE(after.x2, 0.2 - 1e-12);
  EXPECT_NEAR((after.y1 + after.y2) / 2, 0.05, 1e-12);
  EXPECT_EQ(Canvas().GetImage().width(), 100);
}

// A bar shown or put away below the view changes only its height: the drawing stays where it is
// on the screen, at its scale, whether the zoom rectangle filled the view's height or its width.
TEST_F(CanvasTest, AHeightChangeKeepsTheDrawingWhereItIs) {
  const int w = ClientW(), h = ClientH();
  const CVect3D points[] = {CVect3D(0.02, 0.09, 0), CVect3D(0.1, 0.05, 0), CVect3D(0.19, 0.01, 0)};
  for (const double zoomHeight : {0.1, 0.4}) {
    SCOPED_TRACE(zoomHeight);
    Canvas().OnSize(w, h);
    Canvas().ZoomTo(0.0, 0.0, 0.2, zoomHeight);
    double before[3][2];
    for (int i = 0; i < 3; ++i) Device(points[i], before[i][0], before[i][1]);
    for (const int bar : {38, 0, 60, 0}) {
      Canvas().OnSize(w, h - bar);
      for (int i = 0; i < 3; ++i) {
        double x, y;
        Device(points[i], x, y);
        EXPECT_NEAR(x, before[i][0], 1e-6) << "bar " << bar;
        EXPECT_NEAR(y, before[i][1], 1e-6) << "bar " << bar;
      }
    }
  }
}

TEST_F(CanvasTest, ViewDirectionIsRememberedAndLooksSetTheBackground) {
  char path[] = "/tmp/qvcanvasXXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  DraftaSetProfileFile(path);
  doc->SetMode(kModeObjects);
  Canvas().SetViewDirection(4, 0, 0, 0);
  EXPECT_EQ(Canvas().GetViewDirection(), 4);
  EXPECT_EQ(qv::ProfileGetInt(path, "VIEWSECTION", "LAST_DRAFTA_MODE", -1), 4);
  Canvas().SetLook(5);
  EXPECT_EQ(Context().GetBackgroundColor(), RGB(0, 160, 160));
  Canvas().SetLook(7);
  EXPECT_EQ(Context().GetBackgroundColor(), RGB(64, 0, 192));
  EXPECT_EQ(view->GetPreferences().CoulLevo, int(RGB(255, 255, 0)));
  Canvas().SetLook(3);  // not a look: nothing happens
  EXPECT_EQ(Context().GetBackgroundColor(), RGB(64, 0, 192));
  // A remembered direction comes back with a look.
  qv::ProfileWriteInt(path, "VIEWSECTION", "LAST_DRAFTA_MODE", 2);
  Canvas().SetLook(2);
  EXPECT_EQ(Context().GetBackgroundColor(), RGB(255, 255, 255));
  EXPECT_EQ(Canvas().GetViewDirection(), 2);
  EXPECT_EQ(view->GetPreferences().CoulLevo, 32768);
  DraftaSetProfileFile("");
  ::unlink(path);
}

// Painting replays the list unless the canvas is dirty; the user's input during a rebuild leaves
// it dirty for a later paint (no waiting, no spinning).
TEST_F(CanvasTest, PaintReplaysUnlessDirty) {
  NamedLeaf key("line");
  RecordPolyline(&key, {CVect3D(0.02, 0.02, 0), CVect3D(0.15, 0.08, 0)});
  const QImage first = Canvas().GetPicture();
  ASSERT_GT(CountColour(first, kRed), 10);
  Canvas().Invalidate();
  EXPECT_EQ(CountDifferent(Paint(), first), 0);  // replayed, same picture
  Canvas().SetDirty();
  Canvas().Invalidate();
  const QImage rebuilt = Paint();
  EXPECT_EQ(Canvas().IsDirty(), 0);
  EXPECT_EQ(CountColour(rebuilt, kRed), 0);  // the list was rebuilt from the (empty) document
}
