// The wheel zooms about the cursor and the middle button pans, sent as the window system sends
// them to the canvas's surface; the tools keep the other buttons and never see these. The
// canvas's own keys reach it before the menus' accelerators.
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>

#include <cmath>

#include <QtTest/QTest>

#include "dialogdriving.h"
#include "drawcanvastest.h"
#include "ui/modaltest.h"

namespace {

struct Window {
  double x1, y1, x2, y2;
};

Window WorldWindow(CD3toD2& context) {
  Window w{};
  context.GetWorldWindow(w.x1, w.y1, w.x2, w.y2);
  return w;
}

class CanvasWheelTest : public CanvasTest {
 protected:
  void Wheel(QPoint at, int notches, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWheelEvent e(QPointF(at), QPointF(Canvas().GetSurface()->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                  Qt::NoButton, keys, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Canvas().GetSurface(), &e);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(Canvas().GetSurface()->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(Canvas().GetSurface(), &e);
  }
  // The view point under a device point.
  void ViewAt(QPoint at, double& x, double& y) { Context().DeviceToView(POINT{at.x(), at.y()}, x, y); }
};

}  // namespace

// Forward zooms in, backward out, by 1.25 a notch, and the point under the cursor stays under it
// wherever the cursor is; the way back gives the window back.
TEST_F(CanvasWheelTest, WheelZoomsAboutThePointUnderTheCursor) {
  const struct {
    QPoint at;
    int notches;
  } cases[] = {{{40, 30}, 1}, {{200, 150}, 2}, {{10, 250}, -1}, {{300, 20}, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notches);
    const Window before = WorldWindow(Context());
    double px, py;
    ViewAt(c.at, px, py);
    Wheel(c.at, c.notches);
    const Window after = WorldWindow(Context());
    double qx, qy;
    ViewAt(c.at, qx, qy);
    const double width = before.x2 - before.x1;
    EXPECT_NEAR(qx, px, width * 1e-9);
    EXPECT_NEAR(qy, py, width * 1e-9);
    EXPECT_NEAR((after.x2 - after.x1) / width, std::pow(1.25, -c.notches), 1e-9);
    EXPECT_NEAR((after.y2 - after.y1) / (before.y2 - before.y1), std::pow(1.25, -c.notches), 1e-9);
    Wheel(c.at, -c.notches);
    const Window back = WorldWindow(Context());
    EXPECT_NEAR(back.x1, before.x1, width * 1e-9);
    EXPECT_NEAR(back.y2, before.y2, width * 1e-9);
  }
  EXPECT_TRUE(TakeLog().empty());  // no tool event
}

// A wheel that would take the window past the canvas's range does nothing; a zero delta neither.
TEST_F(CanvasWheelTest, WheelStopsAtTheCanvasRange) {
  Canvas().ZoomTo(0.0, 0.0, 2e-7, 1e-7);
  const Window narrow = WorldWindow(Context());
  EXPECT_FALSE(Canvas().OnMouseWheel(120 * 5, POINT{50, 50}));
  EXPECT_EQ(WorldWindow(Context()).x1, narrow.x1);
  EXPECT_FALSE(Canvas().OnMouseWheel(0, POINT{50, 50}));
  Canvas().ZoomTo(0.0, 0.0, 9e4, 4.5e4);
  const Window wide = WorldWindow(Context());
  EXPECT_FALSE(Canvas().OnMouseWheel(-120 * 2, POINT{50, 50}));
  EXPECT_EQ(WorldWindow(Context()).x2, wide.x2);
  EXPECT_TRUE(Canvas().OnMouseWheel(120, POINT{50, 50}));
}

// The middle button drags the drawing with the cursor: the view point under the press is under
// the cursor at every step and after the release; "Last zoom" goes back to before the drag. The
// tool saw nothing of it, and the left button still reaches the tool afterwards.
TEST_F(CanvasWheelTest, MiddleButtonPansAndLeavesTheToolsAlone) {
  doc->SetTool(2);
  TakeLog();
  const Window start = WorldWindow(Context());
  double px, py;
  ViewAt({100, 80}, px, py);
  Mouse(QEvent::MouseButtonPress, {100, 80}, Qt::MiddleButton, Qt::MiddleButton);
  EXPECT_TRUE(Canvas().IsPanning());
  for (QPoint at : {QPoint(120, 90), QPoint(180, 60), QPoint(60, 200)}) {
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::MiddleButton);
    double qx, qy;
    ViewAt(at, qx, qy);
    EXPECT_NEAR(qx, px, 1e-12);
    EXPECT_NEAR(qy, py, 1e-12);
  }
  Mouse(QEvent::MouseButtonRelease, {70, 210}, Qt::MiddleButton, Qt::NoButton);
  EXPECT_FALSE(Canvas().IsPanning());
  double qx, qy;
  ViewAt({70, 210}, qx, qy);
  EXPECT_NEAR(qx, px, 1e-12);
  EXPECT_NEAR(qy, py, 1e-12);
  const Window moved = WorldWindow(Context());
  EXPECT_NEAR(moved.x2 - moved.x1, start.x2 - start.x1, 1e-12);  // a pan, not a zoom
  EXPECT_TRUE(TakeLog().empty());

  Mouse(QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, {35, 45}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {35, 45}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"event 1 2 flags", "event 3 2 flags", "event 2 2"}));

  Canvas().ZoomPrevious();
  const Window back = WorldWindow(Context());
  EXPECT_NEAR(back.x1, start.x1, 1e-12);
  EXPECT_NEAR(back.y1, start.y1, 1e-12);
}

// F2 goes to the focused canvas's tool (key down, then event 13) even where a menu shows it as an
// application-wide accelerator; elsewhere the accelerator keeps working.
TEST_F(CanvasWheelTest, TheCanvasKeysReachTheToolBeforeTheAccelerators) {
  doc->SetTool(2);
  TakeLog();
  int triggered = 0;
  auto* accelerator = new QAction(parent.get());
  accelerator->setShortcut(QKeySequence(Qt::Key_F2));
  accelerator->setShortcutContext(Qt::ApplicationShortcut);
  QObject::connect(accelerator, &QAction::triggered, [&] { ++triggered; });
  parent->addAction(accelerator);
  parent->activateWindow();
  QApplication::setActiveWindow(parent.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(parent.get()));
  Canvas().GetSurface()->setFocus();
  {
    // The tool leaves F2 to the cursor position entry: cancelled here.
    qv::ui::NextModal cancel([](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Click(w, IDCANCEL);
    });
    QTest::keyClick(Canvas().GetSurface(), Qt::Key_F2);
  }
  EXPECT_EQ(triggered, 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"event 6 2", "event 13 2"}));
  Canvas().GetSurface()->clearFocus();
  // The closed dialog gave the activation back to no window in particular.
  parent->activateWindow();
  QApplication::setActiveWindow(parent.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(parent.get()));
  QTest::keyClick(parent.get(), Qt::Key_F2);
  EXPECT_EQ(triggered, 1);
}
