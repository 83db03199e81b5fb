// The panel form of "Long plate definition" offscreen, driven by mouse events on its canvas:
// outlines drawn, snapped to corners, bounded by the panel size, deleted by their handles.
#include <gtest/gtest.h>

#include <functional>

#include "canvas_testsupport.h"
#include "paneleditdlg.h"
#include "tracebutton.h"
#include "ui/app.h"
#include "ui/modaltest.h"

namespace {

using canvastest::Mouse;

CPanelOutline* Rect(double x0, double y0, double x1, double y1) {
  auto* o = new CPanelOutline;
  o->AddPoint(CVect2D(x0, y0));
  o->AddPoint(CVect2D(x1, y0));
  o->AddPoint(CVect2D(x1, y1));
  o->AddPoint(CVect2D(x0, y1));
  return o;
}

class PanelEditor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qv::ui::EnsureApplication(); }

  // Material 0.6 x 0.3 m, panels at most 0.2 x 0.15 m.
  int Run(const std::function<void(CLongPlatePanelsDlg&, CTraceButton*)>& check) {
    CLongPlatePanelsDlg dlg;
    dlg.m_panels = &set;
    dlg.m_winX = 0.2;
    dlg.m_winY = 0.15;
    const double job[4] = {0, 0, 0.6, 0.3};
    const double table[4] = {0, 0, 0.25, 0.2};
    std::copy(job, job + 4, dlg.m_jobBox);
    std::copy(table, table + 4, dlg.m_machineBox);
    return canvastest::RunOnCanvas(dlg, check);
  }
  static void At(const CLongPlatePanelsDlg& dlg, double x, double y, int& px, int& py) { dlg.WorldToPixel(x, y, px, py); }
  // The mouse comes over the point first, as a hand does.
  static void Click(QWidget* canvas, int x, int y) {
    Mouse(canvas, QEvent::MouseMove, x, y);
    canvastest::Click(canvas, x, y);
  }
  static void DoubleClick(QWidget* canvas, int x, int y) {
    Mouse(canvas, QEvent::MouseMove, x, y);
    canvastest::DoubleClick(canvas, x, y);
  }

  CPanelSet set;
};

TEST_F(PanelEditor, FourCornersAndADoubleClickMakeAnOutlineOfFourPoints) {
  const int result = Run([&](CLongPlatePanelsDlg& dlg, CTraceButton* canvas) {
    const double corners[4][2] = {{0.05, 0.05}, {0.2, 0.05}, {0.2, 0.15}, {0.05, 0.15}};
    int x, y;
    for (int i = 0; i < 3; ++i) {
      At(dlg, corners[i][0], corners[i][1], x, y);
      Click(canvas, x, y);
      EXPECT_TRUE(dlg.IsDrawing());
      EXPECT_EQ(dlg.CursorId(), kCursorRedraw);
    }
    At(dlg, corners[3][0], corners[3][1], x, y);
    DoubleClick(canvas, x, y);
    EXPECT_FALSE(dlg.IsDrawing());
    ASSERT_EQ(set.m_outlines.size(), 1u);
    // The new outline is drawn in red, hatched.
    const CVect2D c = set.m_outlines[0]->Centre();
    At(dlg, c.x, c.y, x, y);
    EXPECT_EQ(canvas->Image().pixelColor(x, y), QColor(255, 0, 0));
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(set.m_outlines.size(), 1u);
  const CPanelOutline& o = *set.m_outlines[0];
  ASSERT_EQ(o.GetCount(), 4);
  const double tolerance = 0.6 * 1.2 / 480 * 2;  // two pixels
  EXPECT_NEAR(o.GetAt(0).x, 0.05, tolerance);
  EXPECT_NEAR(o.GetAt(1).x, 0.2, tolerance);
  EXPECT_NEAR(o.GetAt(2).y, 0.15, tolerance);
  EXPECT_NEAR(o.GetAt(3).x, 0.05, tolerance);
}

TEST_F(PanelEditor, ADoubleClickWithTooFewPointsKeepsDrawing) {
  Run([&](CLongPlatePanelsDlg& dlg, CTraceButton* canvas) {
    int x, y;
    At(dlg, 0.05, 0.05, x, y);
    Click(canvas, x, y);
    At(dlg, 0.15, 0.1, x, y);
    DoubleClick(canvas, x, y);
    EXPECT_TRUE(dlg.IsDrawing());
    EXPECT_TRUE(set.m_outlines.empty());
  });
  EXPECT_TRUE(set.m_outlines.empty()) << "Cancel drops the unfinished outline";
}

TEST_F(PanelEditor, PointsSnapToCornersAndStayWithinThePanelSize) {
  set.m_outlines.push_back(Rect(0.3, 0.05, 0.45, 0.15));
  Run([&](CLongPlatePanelsDlg& dlg, CTraceButton* canvas) {
    int x, y;
    At(dlg, 0.3, 0.05, x, y);
    Click(canvas, x + 3, y - 2);  // within 4 pixels of the corner
    ASSERT_TRUE(dlg.IsDrawing());
    EXPECT_EQ(dlg.EditOutline().GetAt(0).x, 0.3);
    EXPECT_EQ(dlg.EditOutline().GetAt(0).y, 0.05);
    // Far away, the floating point stops at the panel size from the fixed one.
    At(dlg, 0.58, 0.29, x, y);
    Mouse(canvas, QEvent::MouseMove, x, y);
    const CPanelOutline& edit = dlg.EditOutline();
    ASSERT_EQ(edit.GetCount(), 2);
    EXPECT_EQ(edit.GetAt(1).x, 0.3 + 0.2);
    EXPECT_EQ(edit.GetAt(1).y, 0.05 + 0.15);
    At(dlg, -0.3, -0.3, x, y);
    Mouse(canvas, QEvent::MouseMove, x, y);
    EXPECT_EQ(edit.GetAt(1).x, 0.3 - 0.2);
    EXPECT_EQ(edit.GetAt(1).y, 0.05 - 0.15);
    // A point just over 5 pixels away does not snap.
    At(dlg, 0.45, 0.15, x, y);
    Mouse(canvas, QEvent::MouseMove, x + 6, y);
    EXPECT_NE(edit.GetAt(1).x, 0.45);
  });
}

TEST_F(PanelEditor, OutlinesLargerThanAPanelGoAtOpeningAndAHandleDeletesOne) {
  set.m_outlines.push_back(Rect(0.0, 0.0, 0.25, 0.1));  // wider than 0.2
  set.m_outlines.push_back(Rect(0.3, 0.05, 0.45, 0.15));
  set.m_outlines.push_back(Rect(0.05, 0.15, 0.2, 0.25));
  Run([&](CLongPlatePanelsDlg& dlg, CTraceButton* canvas) {
    ASSERT_EQ(set.m_outlines.size(), 2u);
    EXPECT_EQ(set.m_outlines[0]->GetAt(0).x, 0.3);
    int x, y;
    At(dlg, 0.375, 0.1, x, y);
    Mouse(canvas, QEvent::MouseMove, x + 5, y - 5);
    EXPECT_EQ(dlg.CursorId(), kCursorLabel);
    Click(canvas, x + 5, y - 5);
    EXPECT_FALSE(dlg.IsDrawing());
    ASSERT_EQ(set.m_outlines.size(), 1u);
    EXPECT_EQ(set.m_outlines[0]->GetAt(0).x, 0.05);
    // The deleted outline's handle is white until the next paint.
    EXPECT_EQ(canvas->Image().pixelColor(x, y), QColor(255, 255, 255));
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
  });
  EXPECT_EQ(set.m_outlines.size(), 1u);
}

}  // namespace
