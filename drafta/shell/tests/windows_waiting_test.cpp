// The waiting dialog through its free functions, as long commands use it.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <cmath>
#include <limits>
#include <memory>

#include "afx/cstring.h"
#include "kxresources.h"
#include "shell/waitingdlg.h"
#include "shell/waitingdlgwnd.h"
#include "ui/app.h"
#include "ui/dialog.h"

namespace {

// Counts the events of one kind that reach an object.
class EventCounter : public QObject {
 public:
  // The filter sees the target's events before the target does. Qt drops it by itself when the
  // counter is destroyed.
  EventCounter(QObject* target, QEvent::Type type) : m_type(type) { target->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == m_type) ++count;
    // False passes the event on, so counting a paint does not suppress it.
    return false;
  }

 private:
  QEvent::Type m_type;
};

// The open dialog is state shared by all tests and reached through GetWaitingDlg, so each test has
// to start and end without one.
class WaitingDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    parent_ = std::make_unique<QWidget>();
    parent_->resize(400, 300);
    parent_->show();
    parentWnd_ = std::make_unique<CWnd>(parent_.get());
  }
  void TearDown() override {
    // The dialog is a child of parent_, so it is closed while its parent still exists. Without an
    // open dialog the call does nothing, so it also suits tests that closed theirs.
    WaitingDlgClose();
    parentWnd_.reset();
    parent_.reset();
  }

  static QWidget* Frame() { return GetWaitingDlg()->GetDlgItemWidget(CWaitingDlg::kProgressFrameId); }
  // Renders the frame anew and reads one pixel of column x, just below the middle row; x runs from
  // 0 to width - 1. The rendering is itself a paint event, so a call between two checks of an
  // EventCounter on the frame would change its count.
  static QColor FramePixel(int x) {
    const QImage image = Frame()->grab().toImage();
    return QColor(image.pixel(x, image.height() / 2 + 3));
  }
  static QPushButton* CancelButton() {
    return qobject_cast<QPushButton*>(GetWaitingDlg()->GetDlgItemWidget(CWaitingDlg::kCancelId));
  }

  std::unique_ptr<QWidget> parent_;
  std::unique_ptr<CWnd> parentWnd_;
};

TEST_F(WaitingDialog, WithoutADialogEveryFunctionDoesNothing) {
  ASSERT_EQ(GetWaitingDlg(), nullptr);
  WaitingDlgSetTitle("Title", 1076);
  WaitingDlgSetText("Text");
  WaitingDlgSetProgress(0.5);
  WaitingDlgClose();
  EXPECT_EQ(WaitingDlgIsCancelled(), 0);
  EXPECT_EQ(GetWaitingDlg(), nullptr);
}

TEST_F(WaitingDialog, TheBarIsDrawnWithinItsFrame) {
  WaitingDlgOpen(parentWnd_.get(), TRUE);
  ASSERT_NE(GetWaitingDlg(), nullptr);
  EXPECT_EQ(GetWaitingDlg()->GetDialog()->windowTitle().toStdString(), "Waiting ...");
  // Opening draws 0, which shows 1 %.
  EXPECT_DOUBLE_EQ(GetWaitingDlg()->GetProgress(), 0.01);
  const int w = Frame()->width();
  const QColor blue(0, 0, 192);

  struct Case {
    double given, shown;
  };
  // Values below 0.01 are shown as 0.01 and values above 1 as 1. NaN has its own case because it
  // compares false with every bound, so a plain range check can let it through.
  const Case cases[] = {{0.5, 0.5},
                        {0.0, 0.01},
                        {-3.0, 0.01},
                        {std::numeric_limits<double>::quiet_NaN(), 0.01},
                        {1.0, 1.0},
                        {2.5, 1.0},  // a command that overshoots never draws past the frame
                        {std::numeric_limits<double>::infinity(), 1.0}};
  for (const Case& c : cases) {
    WaitingDlgSetProgress(c.given);
    EXPECT_DOUBLE_EQ(GetWaitingDlg()->GetProgress(), c.shown) << c.given;
    EXPECT_EQ(FramePixel(0), QColor(Qt::black)) << c.given;      // the frame itself
    EXPECT_EQ(FramePixel(w - 1), QColor(Qt::black)) << c.given;  // ... on both sides
    // Last column of the bar. For a frame 200 wide, 0.5 gives 99, 0.01 gives 1 and 1.0 gives 199.
    // The two conditions below skip the blue check when the bar is too short to reach column 2,
    // and the white check when it covers column w - 3.
    const int barEnd = static_cast<int>(w * c.shown - 1);
    if (barEnd > 2) {
      EXPECT_EQ(FramePixel(2), blue) << c.given;
    }
    if (barEnd < w - 3) {
      EXPECT_EQ(FramePixel(w - 3), QColor(Qt::white)) << c.given;
    }
  }
  // The last case left the bar full, so this also shows that a smaller value clears the part no
  // longer covered.
  WaitingDlgSetProgress(0.5);
  EXPECT_EQ(FramePixel(w / 4), blue);
  EXPECT_EQ(FramePixel(w * 3 / 4), QColor(Qt::white));
}

TEST_F(WaitingDialog, TheSameValueDrawsOnceButEveryCallLetsTheEventsThrough) {
  WaitingDlgOpen(parentWnd_.get(), TRUE);
  // Handles the paints still pending from opening, so that they are not counted below.
  QCoreApplication::processEvents();
  EventCounter paints(Frame(), QEvent::Paint);
  WaitingDlgSetProgress(0.5);
  EXPECT_EQ(paints.count, 1);

  // A click on Cancel waiting in the queue is handled by the next progress call, even when the
  // value does not change.
  QPushButton* cancel = CancelButton();
  ASSERT_TRUE(cancel && cancel->isVisible());
  const QPointF at(cancel->width() / 2, cancel->height() / 2);
  // postEvent takes ownership, so the events must be on the heap. They only wait in the queue
  // here, which is why the dialog is still not cancelled before the next progress call.
  QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonPress, at, cancel->mapToGlobal(at),
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  // The button counts as clicked only after a press and a release inside it; on release no button
  // is held any more, hence NoButton.
  QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonRelease, at, cancel->mapToGlobal(at),
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  EXPECT_EQ(WaitingDlgIsCancelled(), 0);
  WaitingDlgSetProgress(0.5);
  EXPECT_EQ(paints.count, 1);
  EXPECT_EQ(WaitingDlgIsCancelled(), 1);
  // Cancelling leaves the dialog open: the command closes it.
  EXPECT_TRUE(GetWaitingDlg()->GetDialog()->isVisible());
}

TEST_F(WaitingDialog, WithoutCancelTheButtonIsHiddenAndTheWindowShorter) {
  WaitingDlgOpen(parentWnd_.get(), TRUE);
  const int tall = GetWaitingDlg()->GetDialog()->height();
  WaitingDlgClose();
  EXPECT_EQ(GetWaitingDlg(), nullptr);

  WaitingDlgOpen(parentWnd_.get(), FALSE);
  ASSERT_NE(GetWaitingDlg(), nullptr);
  EXPECT_FALSE(CancelButton()->isVisible());
  EXPECT_LT(GetWaitingDlg()->GetDialog()->height(), tall);
  WaitingDlgSetProgress(0.7);
  EXPECT_EQ(WaitingDlgIsCancelled(), 0);

  // Enter does not close it; Escape only asks to cancel.
  QDialog* window = GetWaitingDlg()->GetDialog();
  // sendEvent delivers at once and does not take ownership, so an event on the stack will do. The
  // keys go to the window itself because a plain QDialog would act there: Return clicks its
  // default button and Escape rejects it.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  EXPECT_TRUE(window->isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window, &escape);
  EXPECT_TRUE(window->isVisible());
  // The request is recorded although this dialog shows no Cancel button, so a command opened
  // without one can still see it.
  EXPECT_EQ(WaitingDlgIsCancelled(), 1);
}

TEST_F(WaitingDialog, TitleTextAndPicture) {
  QImage picture(30, 25, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // Registered before WaitingDlgSetTitle names the id, and unregistered at the end so that later
  // tests do not find the picture.
  KxRegisterBitmapResource(1076u, picture);
  WaitingDlgOpen(parentWnd_.get(), TRUE);
  WaitingDlgSetTitle("Wrapping the surface", 1076);
  WaitingDlgSetText("Step 2 of 3");
  CWaitingDlg* dlg = GetWaitingDlg();
  EXPECT_EQ(dlg->GetDialog()->windowTitle().toStdString(), "Wrapping the surface");
  CString text;
  dlg->GetDlgItemText(CWaitingDlg::kMessageId, text);
  EXPECT_EQ(text.Utf8(), "Step 2 of 3");
  auto* label = qobject_cast<QLabel*>(dlg->GetDlgItemWidget(CWaitingDlg::kPictureId));
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->pixmap().isNull());
  KxUnregisterBitmapResource(1076u);
}

TEST_F(WaitingDialog, OpeningAgainReplacesTheOpenDialog) {
  WaitingDlgOpen(parentWnd_.get(), TRUE);
  // Sets the cancelled state first, so that the 0 read after reopening shows that the new dialog
  // does not inherit it.
  CancelButton()->click();
  ASSERT_EQ(WaitingDlgIsCancelled(), 1);
  WaitingDlgOpen(parentWnd_.get(), FALSE);
  ASSERT_NE(GetWaitingDlg(), nullptr);
  EXPECT_EQ(WaitingDlgIsCancelled(), 0);
  // The search covers the whole tree below the parent and counts hidden dialogs too, so the old
  // one must have left the parent, not just been hidden.
  EXPECT_EQ(parent_->findChildren<QDialog*>().size(), 1);
}

}  // namespace
