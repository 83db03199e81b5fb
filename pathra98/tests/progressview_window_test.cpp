// A computation in the real drawing view: its passes appear in the view's picture as the kernel
// computes them, and an Escape key that reaches the program during the run (the program's own
// input check, as installed at start) stops it before the next contour: nothing of it is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>
#include <string>

#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "engine/kxhost.h"
#include "engine/modules/pathra98modules.h"
#include "generation/progress.h"
#include "kxpasses.h"
#include "pathra98engine.h"
#include "shell/tests/docwindowtestsupport.h"
#include "shell/waitinginput.h"
#include "simulation/progressview.h"
#include "tests/kxtest.h"
#include "ui/msgbox.h"
#include "view/drawcanvas.h"

namespace {

// The module's progress view, with an Escape key posted to the view once the first line is drawn.
class EscapeAfterFirstLine final : public PcrLiveView {
 public:
  explicit EscapeAfterFirstLine(QWidget* target) : m_target(target) {}
  void Start(CWnd* view, CD3toD2* projection) override { PcrProgressView().Start(view, projection); }
  void Stop() override { PcrProgressView().Stop(); }
  void MoveTo(double x, double y, double z) override { PcrProgressView().MoveTo(x, y, z); }
  void LineTo(double x, double y, double z) override {
    PcrProgressView().LineTo(x, y, z);
    if (!m_posted) {
      m_posted = true;
      QCoreApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
  }
  void ArcTo(double ex, double ey, double ez, double cx, double cy, int direction) override {
    PcrProgressView().ArcTo(ex, ey, ez, cx, cy, direction);
  }
  void SetPen(int pen) override { PcrProgressView().SetPen(pen); }
  int GetPen() const override { return PcrProgressView().GetPen(); }

 private:
  QWidget* m_target;
  bool m_posted = false;
};

class LiveDrawingInTheView : public ::testing::Test, protected TestDocumentWindow {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_live_drawing(1);
    kx_set_keep_pen(0);  // contours in the kernel's own pens, not the white one a run starts with
    kx_set_log_folder(folder.File("log").c_str());
    root = std::make_unique<ShellTestRoot>();
    ASSERT_TRUE(OpenDocumentWindow(*root));
    QWidget* window = frame_->GetWidget();
    window->resize(900, 700);
    window->show();
    QApplication::processEvents();
    auto* view = dynamic_cast<CDraftaView*>(DocServices().activeView ? DocServices().activeView() : nullptr);
    ASSERT_NE(view, nullptr);
    canvas = &view->GetCanvas();
    ASSERT_NE(canvas->GetSurface(), nullptr);
    canvas->ZoomTo(0.0, 0.0, 0.1, 0.1);
    // The view's picture is complete before the computation starts (no input waits any more).
    for (int i = 0; i < 20 && (canvas->IsDirty() || i == 0); ++i) {
      QApplication::processEvents();
      canvas->UpdateWindow();
    }
    ASSERT_FALSE(canvas->IsDirty());
    ASSERT_FALSE(canvas->GetImage().isNull());
    WriteGeometry();
  }
  void TearDown() override {
    PcrSetLiveView(&PcrProgressView());
    kx_set_input(nullptr);
    kx_set_log_folder(nullptr);
    CloseDocumentWindow();
    root.reset();
  }

  // Three squares of 10 mm side, at x 10, 45 and 80 mm, y 40 mm, one contour each.
  void WriteGeometry() {
    CExportWriter writer(10);
    writer.SetPrecision(1e-5);
    writer.Open(geometry.c_str(), 10, 40, 0, 90, 50, 0);
    for (double x0 : {0.010, 0.045, 0.080}) {
      CCourbe square;
      square.MoveTo(CVect3D(x0, 0.040, 0));
      square.LineTo(CVect3D(x0 + 0.010, 0.040, 0), 0);
      square.LineTo(CVect3D(x0 + 0.010, 0.050, 0), 0);
      square.LineTo(CVect3D(x0, 0.050, 0), 0);
      square.LineTo(CVect3D(x0, 0.040, 0), 0);
      square.ClosePath();
      square.Export(writer);
    }
    ASSERT_EQ(writer.Close(), 1);
  }

  // Whether the picture differs from the background along the bottom side of the square at x0.
  bool Drawn(double x0) {
    const QImage& image = canvas->GetImage();
    const COLORREF bg = canvas->GetDrawContext().GetBackgroundColor();
    const QRgb background = qRgb(GetRValue(bg), GetGValue(bg), GetBValue(bg));
    int x = 0, y = 0;
    canvas->GetDrawContext().WorldToDevice(CVect3D(x0 + 0.005, 0.040, 0), x, y);
    for (int dy = -1; dy <= 1; ++dy)
      if (image.valid(x, y + dy) && (image.pixel(x, y + dy) | 0xFF000000u) != (background | 0xFF000000u)) return true;
    return false;
  }

  int Plot() {
    return trc_compute(output.c_str(), geometry.c_str(), 5, 0.5, 0, 0, 0, 0.3, 1, 0, 0, 0, 0);
  }

  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo0001.tmp");
  std::string output = folder.File("PLATE.000");
  std::unique_ptr<ShellTestRoot> root;
  CDrawCanvas* canvas = nullptr;
  qv::ui::MessageBoxRecorder recorder;
};

TEST_F(LiveDrawingInTheView, TheComputationIsDrawnIntoTheViewAsItRuns) {
  EXPECT_FALSE(Drawn(0.010));
  PcrBeginDisplay(nullptr, &canvas->GetDrawContext());
  EXPECT_EQ(Plot(), 1);
  PcrEndDisplay(nullptr);
  EXPECT_TRUE(Drawn(0.010));
  EXPECT_TRUE(Drawn(0.045));
  EXPECT_TRUE(Drawn(0.080));
  // The lines live on the screen only: the view's next full paint draws the drawing alone.
  canvas->Invalidate();
  canvas->UpdateWindow();
  EXPECT_FALSE(Drawn(0.045));
}

TEST_F(LiveDrawingInTheView, EscapePressedDuringTheRunStopsIt) {
  qv::shell::InstallKernelInput();
  EscapeAfterFirstLine live(canvas->GetSurface());
  PcrSetLiveView(&live);
  PcrBeginDisplay(nullptr, &canvas->GetDrawContext());
  EXPECT_EQ(Plot(), KX_ABORTED);
  PcrEndDisplay(nullptr);
  EXPECT_TRUE(qv::shell::KernelRunStopped());
  EXPECT_FALSE(kxv_exists(output.c_str()));
  // The first square was drawn before the key was read; the others were never computed.
  EXPECT_TRUE(Drawn(0.010));
  EXPECT_FALSE(Drawn(0.045));
  EXPECT_FALSE(Drawn(0.080));
  // The next run is not stopped by the key already answered.
  PcrSetLiveView(&PcrProgressView());
  PcrBeginDisplay(nullptr, &canvas->GetDrawContext());
  EXPECT_EQ(Plot(), 1);
  PcrEndDisplay(nullptr);
  EXPECT_TRUE(Drawn(0.080));
}

}  // namespace
