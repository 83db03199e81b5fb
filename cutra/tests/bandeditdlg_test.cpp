// The band form of "Long plate definition" offscreen, driven by mouse events on its canvas: cut
// lines moved, redrawn and set through their labels, zooms, and a job within one plate.
#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>

#include <functional>
#include <vector>

#include "bandeditdlg.h"
#include "canvas_testsupport.h"
#include "shell/unitvalues.h"
#include "tracebutton.h"
#include "ui/app.h"
#include "ui/modaltest.h"

namespace {

using canvastest::Mouse;

class BandEditor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
  }

  // A job 0.4 m wide and 1.25 m long (2.5 plate heights) on a table 1 m x 0.5 m.
  void SetUp() override {
    set.m_plateHeight = 0.5;
    set.m_jobWidth = 0.4;
    set.m_jobLength = jobLength;
  }

  // Opens the editor, fixes its canvas at 480 x 360 pixels and hands it to the check.
  int Run(const std::function<void(CLongPlateBandsDlg&, CTraceButton*)>& check) {
    CLongPlateBandsDlg dlg;
    dlg.m_bands = &set;
    const double job[4] = {0.1, 0.2, 0.5, 0.2 + jobLength};
    const double table[4] = {0, 0, 1.0, 0.5};
    std::copy(job, job + 4, dlg.m_jobBox);
    std::copy(table, table + 4, dlg.m_machineBox);
    return canvastest::RunOnCanvas(dlg, check);
  }

  // The pixel of a point given relative to the job's lower-left corner.
  static void Pixel(const CLongPlateBandsDlg& dlg, double x, double y, int& px, int& py) {
    dlg.WorldToPixel(x + dlg.m_jobBox[0], y + dlg.m_jobBox[1], px, py);
  }
  std::vector<double> Lowest() const {
    std::vector<double> y;
    for (const CCutLine* line : set.m_lines) y.push_back(line->Lowest().y);
    return y;
  }
  // One pixel of the canvas in metres, as the shown window maps it.
  static double PixelSize(const CLongPlateBandsDlg& dlg) {
    double x0, y0, x1, y1;
    dlg.PixelToWorld(0, 0, x0, y0);
    dlg.PixelToWorld(0, 100, x1, y1);
    return std::abs(y1 - y0) / 100;
  }
  static void OkButton(CLongPlateBandsDlg& dlg) { qv::ui::FindButton(dlg.GetDialog(), "OK")->click(); }

  double jobLength = 1.25;
  CBandSet set;
};

TEST_F(BandEditor, OpensWithStraightCutLinesAndTheLengthLeftAfterEachBand) {
  Run([&](CLongPlateBandsDlg& dlg, CTraceButton* canvas) {
    EXPECT_EQ(Lowest(), (std::vector<double>{0.5, 1.0}));
    ASSERT_EQ(dlg.LabelCount(), 3);
    EXPECT_DOUBLE_EQ(dlg.LabelValue(0), 0.75);
    EXPECT_DOUBLE_EQ(dlg.LabelValue(1), 0.25);
    EXPECT_DOUBLE_EQ(dlg.LabelValue(2), 0.0);
    // Labels sit between their band's lines, from the bottom upwards (pixels grow downwards).
    EXPECT_GT(dlg.LabelBaseline(0), dlg.LabelBaseline(1));
    EXPECT_GT(dlg.LabelBaseline(1), dlg.LabelBaseline(2));
    // The handle of the first cut line's first point is drawn in exclusive-or cyan over the
    // grey label strip, and the strip carries the label texts.
    int px, py;
    Pixel(dlg, 0, 0.5, px, py);
    EXPECT_EQ(canvas->Image().pixelColor(px - 2, py), QColor(128, 127, 127));
    bool text = false;
    for (int x = px - 100; x < px - 6 && !text; ++x)
      for (int y = dlg.LabelBaseline(0) - 10; y < dlg.LabelBaseline(0) && !text; ++y)
        text = canvas->Image().pixelColor(x, y) == QColor(0, 0, 0);
    EXPECT_TRUE(text);
    // Cursors over the handles and the label.
    Mouse(canvas, QEvent::MouseMove, px, py, Qt::NoButton);
    EXPECT_EQ(dlg.CursorId(), kCursorRedraw);
    int lx, ly;
    Pixel(dlg, 0.4, 0.5, lx, ly);
    Mouse(canvas, QEvent::MouseMove, lx + 1, ly - 1, Qt::NoButton);
    EXPECT_EQ(dlg.CursorId(), kCursorMove);
    Mouse(canvas, QEvent::MouseMove, px - 50, dlg.LabelBaseline(1) - 5, Qt::NoButton);
    EXPECT_EQ(dlg.CursorId(), kCursorLabel);
    Mouse(canvas, QEvent::MouseMove, px + 100, py - 40, Qt::NoButton);
    EXPECT_EQ(dlg.CursorId(), kCursorArrow);
  });
}

TEST_F(BandEditor, MovingACutLineDownPullsTheNextAndCoversTheTop) {
  Run([&](CLongPlateBandsDlg& dlg, CTraceButton* canvas) {
    int x, y;
    Pixel(dlg, 0.4, 0.5, x, y);
    canvastest::Click(canvas, x, y);
    ASSERT_EQ(dlg.GetMode(), CLongPlateBandsDlg::Mode::kMove);
    Pixel(dlg, 0.4, 0.2, x, y);
    Mouse(canvas, QEvent::MouseMove, x, y, Qt::NoButton);
    const double shown = dlg.EditLine().GetAt(1).y;
    EXPECT_NEAR(shown, 0.2, PixelSize(dlg));
    EXPECT_EQ(Lowest()[0], 0.5) << "the line moves only at the completing press";
    // Far below the previous line (the job's bottom here), the line stops at it.
    Pixel(dlg, 0.4, -0.3, x, y);
    Mouse(canvas, QEvent::MouseMove, x, y, Qt::NoButton);
    EXPECT_EQ(dlg.EditLine().GetAt(1).y, 0.0);
    Pixel(dlg, 0.4, 0.2, x, y);
    canvastest::Click(canvas, x, y);
    EXPECT_EQ(dlg.GetMode(), CLongPlateBandsDlg::Mode::kNone);
    const std::vector<double> lines = Lowest();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0], shown);
    EXPECT_DOUBLE_EQ(lines[1], shown + 0.5);
    EXPECT_DOUBLE_EQ(lines[2], shown + 1.0);
    OkButton(dlg);
  });
  EXPECT_EQ(set.m_lines.size(), 3u);
}

TEST_F(BandEditor, ALabelTypedTenMillimetresLargerMovesItsCutLineTenMillimetresDown) {
  std::string shown;
  Run([&](CLongPlateBandsDlg& dlg, CTraceButton* canvas) {
    int px, py;
    Pixel(dlg, 0, 0.5, px, py);
    qv::ui::NextModal typing([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      auto* edit = w->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      shown = edit->text().toStdString();
      edit->setText("260 mm");
      edit->setModified(true);
      qv::ui::FindButton(w, "OK")->click();
    });
    canvastest::Click(canvas, px - 50, dlg.LabelBaseline(1) - 5);
    OkButton(dlg);
  });
  EXPECT_EQ(shown.rfind("250", 0), 0u) << shown;
  const std::vector<double> lines = Lowest();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0], 0.49, 1e-12);
  EXPECT_NEAR(lines[1], 0.99, 1e-12);  // pulled down: no band longer than the plate
}

TEST_F(BandEditor, ARedrawnCutLineRunsFromTheLeftEdgeToTheRightEdge) {
  Run([&](CLongPlateBandsDlg& dlg, CTraceButton* canvas) {
    int x, y;
    Pixel(dlg, 0, 0.5, x, y);
    canvastest::Click(canvas, x, y);
    ASSERT_EQ(dlg.GetMode(), CLongPlateBandsDlg::Mode::kRedraw);
    // The first point keeps to the left edge wherever the mouse is.
    Pixel(dlg, 0.1, 0.45, x, y);
    Mouse(canvas, QEvent::MouseMove, x, y, Qt::NoButton);
    EXPECT_EQ(dlg.EditLine().GetAt(0).x, 0.0);
    canvastest::Click(canvas, x, y);
    Pixel(dlg, 0.2, 0.55, x, y);
    canvastest::Click(canvas, x, y);
    EXPECT_EQ(dlg.GetMode(), CLongPlateBandsDlg::Mode::kRedraw);
    Pixel(dlg, 0.6, 0.5, x, y);  // beyond the right edge: the line ends there
    canvastest::Click(canvas, x, y);
    EXPECT_EQ(dlg.GetMode(), CLongPlateBandsDlg::Mode::kNone);
    OkButton(dlg);
  });
  ASSERT_GE(set.m_lines.size(), 2u);
  const CCutLine& line = *set.m_lines[0];
  ASSERT_EQ(line.GetCount(), 3);
  EXPECT_EQ(line.GetAt(0).x, 0.0);
  EXPECT_NEAR(line.GetAt(0).y, 0.45, 0.01);
  EXPECT_NEAR(line.GetAt(1).x, 0.2, 0.01);
  EXPECT_EQ(line.GetAt(2).x, 0.4);
  // The next line follows the new lowest point.
  EXPECT_LE(set.m_lines[1]->Lowest().y, line.Lowest().y + 0.5);
}

TEST_F(BandEditor, AnUnfinishedRedrawLeavesTheCutLineAsItWas) {
  const int result = Run([&](CLongPlateBandsDlg& dlg, CTraceButton* canvas) {
    int x, y;
    Pixel(dlg, 0, 1.0, x, y);
    canvastest::Click(canvas, x, y);
    Pixel(dlg, 0.2, 0.9, x, y);
    canvastest::Click(canvas, x, y);
    qv::ui::FindButton(dlg.GetDialog(), "Cancel")->click();
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(set.m_lines.size(), 2u);
  EXPECT_EQ(set.m_lines[1]->GetCount(), 2);
  EXPECT_EQ(Lowest(), (std::vector<double>{0.5, 1.0}));
}

TEST_F(BandEditor, ZoomsRubberBandRightButtonAndScrollBars) {
  Run([&](CLongPlateBandsDlg& dlg, CTraceButton* canvas) {
    double l0, t0, r0, b0;
    canvas->GetWindow(l0, t0, r0, b0);
    // "Zoom All" shows the job with a margin of 10 % on every side.
    EXPECT_LE(l0, 0.1 - 0.04 + 1e-9);
    EXPECT_GE(r0, 0.5 + 0.04 - 1e-9);
    EXPECT_LE(b0, 0.2 - 0.125 + 1e-9);
    EXPECT_GE(t0, 1.45 + 0.125 - 1e-9);
    Mouse(canvas, QEvent::MouseButtonPress, 240, 180, Qt::RightButton, Qt::ControlModifier);
    double l, t, r, b;
    canvas->GetWindow(l, t, r, b);
    EXPECT_GT(r - l, r0 - l0);
    Mouse(canvas, QEvent::MouseButtonDblClick, 240, 180, Qt::RightButton);
    canvas->GetWindow(l, t, r, b);
    EXPECT_DOUBLE_EQ(r - l, r0 - l0);
    EXPECT_DOUBLE_EQ(t - b, t0 - b0);
    // "Zoom" then a rubber band.
    dlg.OnCommand(kIdcPlateZoom, 0);
    EXPECT_EQ(dlg.CursorId(), kCursorZoom);
    Mouse(canvas, QEvent::MouseButtonPress, 200, 150);
    Mouse(canvas, QEvent::MouseMove, 260, 200, Qt::NoButton);
    Mouse(canvas, QEvent::MouseButtonRelease, 280, 210);
    EXPECT_FALSE(dlg.ZoomArmed());
    canvas->GetWindow(l, t, r, b);
    EXPECT_LT(t - b, (t0 - b0) / 2);
    // A line down moves the view a tenth of its height, towards larger y as the bar shows it.
    double l2, t2, r2, b2;
    dlg.OnScroll(false, PlateScroll::LineMore, 0);
    canvas->GetWindow(l2, t2, r2, b2);
    EXPECT_NEAR(b2 - b, (t - b) / 10, 1e-12);
    // A thumb at the top of the bar centres the view on the reference box's top.
    dlg.OnScroll(false, PlateScroll::ThumbEnd, -16000);
    canvas->GetWindow(l2, t2, r2, b2);
    EXPECT_NEAR((t2 + b2) / 2, 1.45 + 0.05 * 1.25, 1e-9);
    // "Zoom All" again shows the whole job.
    dlg.OnCommand(kIdcPlateZoomAll, 0);
    canvas->GetWindow(l2, t2, r2, b2);
    EXPECT_DOUBLE_EQ(t2 - b2, t0 - b0);
  });
}

TEST_F(BandEditor, AJobWithinOnePlateHasNoLabelAndIgnoresClicks) {
  jobLength = 0.4;
  set.m_jobLength = jobLength;
  Run([&](CLongPlateBandsDlg& dlg, CTraceButton* canvas) {
    EXPECT_TRUE(set.m_lines.empty());
    EXPECT_EQ(dlg.LabelCount(), 0);
    for (int x = 0; x < 480; x += 40) {
      Mouse(canvas, QEvent::MouseMove, x, 100, Qt::NoButton);
      canvastest::Click(canvas, x, 100);
    }
    EXPECT_EQ(dlg.GetMode(), CLongPlateBandsDlg::Mode::kNone);
    OkButton(dlg);
  });
  EXPECT_TRUE(set.m_lines.empty());
}

}  // namespace
