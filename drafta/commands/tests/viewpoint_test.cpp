// The 3D view command: the "View point" dialog turns the view's canvas while it is open, its
// bars and edits show the same angles, and Cancel puts the direction and the visible window back.
#include <gtest/gtest.h>

#include <QtWidgets/QScrollBar>

#include <string>

#include "commands/viewpointdlg.h"
#include "dialogdriving.h"
#include "text_fixture.h"
#include "ui/modaltest.h"
#include "view/draftaview.h"
#include "view/drawcanvas.h"

namespace {

constexpr unsigned kView3D = 32790;
enum : int { kXY = 152, kYZ = 153, kXZ = 154, kIso = 155, kBarX = 156, kEditX = 159 };

class ViewPoint : public TextCommandsTest {
 protected:
  CDrawCanvas& Canvas() { return view.GetCanvas(); }
  QScrollBar* Bar(QWidget* w, int axis) { return qobject_cast<QScrollBar*>(dialogdriving::Control(w, kBarX + axis)); }
  double Angle(QWidget* w, int axis) { return std::stod(dialogdriving::Text(w, kEditX + axis)); }
};

TEST_F(ViewPoint, DirectionButtonsTurnTheCanvasAndCancelPutsItBack) {
  AddText(u"PLATE", hershey);
  Canvas().SetViewDirection(1, 0, 0, 0);
  double x0, y0, x1, y1;
  Canvas().GetZoomRect(x0, y0, x1, y1);
  const struct {
    int button, mode;
  } cases[] = {{kXY, 1}, {kYZ, 3}, {kXZ, 2}, {kIso, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    int seen = -1;
    double shown[3] = {}, canvas[3] = {};
    for (int answer : {IDCANCEL, IDOK}) {
      qv::ui::NextModal drive([&](QWidget* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), "View point");
        dialogdriving::Click(w, c.button);
        seen = Canvas().GetViewDirection();
        Canvas().GetViewAngles(canvas[0], canvas[1], canvas[2]);
        for (int axis = 0; axis < 3; ++axis) {
          shown[axis] = Angle(w, axis);
          // The bar follows the edit.
          EXPECT_EQ(Bar(w, axis)->value(), static_cast<int>(std::lround(shown[axis])));
        }
        dialogdriving::Click(w, answer);
      });
      view.OnCmdMsg(kView3D, nullptr);
      EXPECT_EQ(seen, c.mode);
      for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(shown[axis], canvas[axis], 1e-3);
      if (answer == IDCANCEL) {
        // Back to the XY plane and the window it showed.
        EXPECT_EQ(Canvas().GetViewDirection(), 1);
        double a0, b0, a1, b1;
        Canvas().GetZoomRect(a0, b0, a1, b1);
        EXPECT_NEAR(a0, x0, 1e-12);
        EXPECT_NEAR(b1, y1, 1e-12);
      } else {
        EXPECT_EQ(Canvas().GetViewDirection(), c.mode);
      }
    }
    Canvas().SetViewDirection(1, 0, 0, 0);
    Canvas().ZoomTo(x0, y0, x1, y1);
  }
}

TEST_F(ViewPoint, BarsAndEditsSetFreeAnglesAndAnAnglePastTheEndIsRefused) {
  Canvas().SetViewDirection(0, 10, 20, 180);
  qv::ui::MessageBoxRecorder boxes;
  double canvas[3] = {};
  std::string x, z;
  bool stayed = false;
  qv::ui::NextModal drive([&](QWidget* w) {
    ASSERT_NE(w, nullptr);
    // Each step of a bar turns the canvas to the free angles at once.
    Bar(w, 0)->triggerAction(QAbstractSlider::SliderPageStepAdd);  // 10 + 15
    Bar(w, 1)->triggerAction(QAbstractSlider::SliderSingleStepSub);  // 20 - 1
    EXPECT_EQ(Canvas().GetViewDirection(), 0);
    Canvas().GetViewAngles(canvas[0], canvas[1], canvas[2]);
    x = dialogdriving::Text(w, kEditX);
    // An angle typed in an edit turns it when the edit is left.
    dialogdriving::Enter(w, kEditX + 2, "-45");
    double turned[3];
    Canvas().GetViewAngles(turned[0], turned[1], turned[2]);
    EXPECT_NEAR(turned[2], -45, 1e-9);
    // One step right of 180 shows 181, which OK refuses.
    Bar(w, 2)->triggerAction(QAbstractSlider::SliderToMaximum);
    Bar(w, 2)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    z = dialogdriving::Text(w, kEditX + 2);
    const size_t said = boxes.Count();
    dialogdriving::Click(w, IDOK);
    stayed = w->isVisible() && boxes.Count() == said + 1;
    dialogdriving::Type(w, kEditX + 2, "90");
    dialogdriving::Click(w, IDOK);
  });
  CViewPointDlg dlg;
  dlg.m_canvas = &Canvas();
  dlg.m_angleX = 10;
  dlg.m_angleY = 20;
  dlg.m_angleZ = 180;
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_NEAR(canvas[0], 25, 1e-9);
  EXPECT_NEAR(canvas[1], 19, 1e-9);
  EXPECT_NEAR(std::stod(x), 25, 1e-9);
  EXPECT_NEAR(std::stod(z), 181, 1e-9);
  EXPECT_TRUE(stayed);
  EXPECT_NEAR(dlg.m_angleX, 25, 1e-9);
  EXPECT_NEAR(dlg.m_angleY, 19, 1e-9);
  EXPECT_NEAR(dlg.m_angleZ, 90, 1e-9);
}

}  // namespace
