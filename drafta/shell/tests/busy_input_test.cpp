// The user's input while the program is busy: Escape read from the window system stops the
// kernel's runs and the frame's long operations; other input waits for the event loop and is not
// lost, and so is a command a bar posted; a paint of the drawing runs no other work; the tool
// database and machine set-up take the document's unit.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

#include "docwindowtestsupport.h"
#include "engine/kxhost.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/installservices.h"
#include "shell/waitinginput.h"
#include "shell/workspaceflags.h"
#include "view/draftaview.h"
#include "view/drawcanvas.h"

namespace {

// A widget that counts the keys it is given.
class KeyCounter : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

void PostKey(QObject* target, int key) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

class BusyInput : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    QCoreApplication::removePostedEvents(nullptr);
  }
  void TearDown() override {
    kx_set_input(nullptr);
    QCoreApplication::removePostedEvents(nullptr);
  }
};

TEST_F(BusyInput, EscapeIsTakenAndOtherKeysWaitForTheEventLoop) {
  KeyCounter widget;
  EXPECT_FALSE(qv::shell::ReadWaitingInput().any);
  // A repaint waiting is no input to answer; a mouse move is.
  QCoreApplication::postEvent(&widget, new QEvent(QEvent::UpdateRequest));
  EXPECT_FALSE(qv::shell::ReadWaitingInput().any);
  QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton,
                                                       Qt::NoButton, Qt::NoModifier));
  EXPECT_TRUE(qv::shell::ReadWaitingInput().any);
  QCoreApplication::removePostedEvents(nullptr);
  PostKey(&widget, Qt::Key_A);
  qv::shell::WaitingInput in = qv::shell::ReadWaitingInput();
  EXPECT_FALSE(in.escape);
  EXPECT_TRUE(in.any);
  EXPECT_TRUE(widget.keys.empty());  // not typed in the middle of the work
  PostKey(&widget, Qt::Key_Escape);
  in = qv::shell::ReadWaitingInput();
  EXPECT_TRUE(in.escape);
  EXPECT_FALSE(qv::shell::ReadWaitingInput().escape);  // answered once
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(widget.keys, std::vector<int>{Qt::Key_A});  // handed on, Escape not
  // After an Escape the keys typed meanwhile are dropped.
  PostKey(&widget, Qt::Key_B);
  qv::shell::ReadWaitingInput();
  qv::shell::DropWaitingKeys();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(widget.keys, std::vector<int>{Qt::Key_A});
}

TEST_F(BusyInput, TheKernelStopsAtAnEscapePressedDuringItsRun) {
  qv::shell::InstallKernelInput();
  KeyCounter widget;
  // A key pressed before the run does not stop it.
  PostKey(&widget, Qt::Key_Escape);
  kx_begin_run();
  EXPECT_EQ(kx_test_break(), 0);
  PostKey(&widget, Qt::Key_Escape);
  EXPECT_EQ(kx_test_break(), 1);
  EXPECT_EQ(kx_test_break(), 1);  // the run stays stopped
  kx_begin_run();
  EXPECT_EQ(kx_test_break(), 0);
}

class BusyFrame : public ::testing::Test, protected TestDocumentWindow {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ShellTestRoot>();
    ASSERT_TRUE(OpenDocumentWindow(*root_));
    QCoreApplication::removePostedEvents(nullptr);
  }
  void TearDown() override {
    CloseDocumentWindow();
    root_.reset();
  }
  std::unique_ptr<ShellTestRoot> root_;
};

TEST_F(BusyFrame, TheFramesAbortQueryAndInputCheckAskTheWindowSystem) {
  frame_->InitProgress(10);
  EXPECT_EQ(frame_->IsProgressAborted(), 0);
  PostKey(frame_->GetWidget(), Qt::Key_Escape);
  EXPECT_EQ(frame_->IsProgressAborted(), 1);
  EXPECT_EQ(frame_->IsProgressAborted(), 1);  // until the next operation
  frame_->InitProgress(10);
  EXPECT_EQ(frame_->IsProgressAborted(), 0);

  app_->ClearInputPending();
  EXPECT_FALSE(app_->IsInputPending());
  PostKey(frame_->GetWidget(), Qt::Key_Space);
  app_->ClearInputPending();  // a new redraw: its first check reads the window system
  EXPECT_TRUE(app_->IsInputPending());
  app_->ClearInputPending();
  QCoreApplication::removePostedEvents(nullptr);
}

// A command a palette posted (its click, its fly-by) waits while the waiting input is read, as the
// user's own input does: it could ask a question or change the drawing in the middle of a redraw.
TEST_F(BusyFrame, ACommandPostedByABarWaitsForTheEventLoop) {
  const int before = g_nMaterialLimit;
  frame_->PostCommand(CMainFrame::kPaneMaterial);  // its command toggles the material limit
  EXPECT_FALSE(qv::shell::ReadWaitingInput().any);  // no input to stop a redraw for
  EXPECT_EQ(g_nMaterialLimit, before);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(g_nMaterialLimit, before ? 0 : 1);  // handed on, once
  g_nMaterialLimit = before;
}

// The rebuild of the drawing reads the waiting input, which runs the event loop: a paint of the
// canvas must not do it inside itself (a question asked there, a command run or a nested paint
// broke the window's painting and ended the program). The rebuild follows the paint.
TEST_F(BusyFrame, APaintOfTheDrawingRunsNoOtherWorkInsideIt) {
  ASSERT_TRUE(ShowMainWindow());
  auto* view = dynamic_cast<CDraftaView*>(child_->GetActiveView());
  ASSERT_NE(view, nullptr);
  CDrawCanvas& canvas = view->GetCanvas();
  QWidget* surface = canvas.GetSurface();
  ASSERT_NE(surface, nullptr);
  QApplication::processEvents();
  bool ran = false, ranInPaint = false;
  canvas.SetDirty();
  canvas.Invalidate();
  QMetaObject::invokeMethod(
      surface,
      [&] {
        ran = true;
        ranInPaint = surface->testAttribute(Qt::WA_WState_InPaintEvent);
      },
      Qt::QueuedConnection);
  surface->repaint();
  for (int i = 0; i < 50 && (canvas.IsDirty() || !ran); ++i) QApplication::processEvents();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ranInPaint);
  EXPECT_EQ(canvas.IsDirty(), 0);  // rebuilt all the same, after the paint
}

TEST_F(BusyFrame, ToolDatabaseAndMachineSetupTakeTheDocumentsUnit) {
  const int global = GetGlobalUnit();
  CSupport* plate = doc_->GetTravail()->GetSupport();
  ASSERT_NE(plate, nullptr);
  for (int unit : {1, 0, 3}) {
    plate->SetUnit(unit);
    EXPECT_EQ(CDraftaApp::ActiveDocumentUnit(), unit);
  }
  EXPECT_EQ(GetGlobalUnit(), global);
  CloseDocumentWindow();
  EXPECT_EQ(CDraftaApp::ActiveDocumentUnit(), GetGlobalUnit());
}

}  // namespace
