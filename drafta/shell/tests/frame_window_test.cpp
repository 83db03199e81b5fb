// The main frame with a document window as the user meets it: clicks on its status bar, the keys
// bound in the whole frame, the title's marker of unsaved changes.
#include <gtest/gtest.h>

#include <QtGui/QScreen>
#include <QtGui/QShortcut>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStatusBar>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogdriving.h"
#include "docwindowtestsupport.h"
#include "objects/calque.h"
#include "shell/palettetoolbar.h"
#include "shell/snappalettebase.h"
#include "objects/travail.h"
#include "shell/tests/e2etestsupport.h"
#include "shell/undostack.h"
#include "undo_testsupport.h"
#include "view/draftaview.h"
#include "win/profile.h"

namespace {

// Qt's warnings while a test runs (an ambiguous key among them).
std::vector<std::string>& Warnings() {
  static std::vector<std::string> warnings;
  return warnings;
}
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) Warnings().push_back(text.toStdString());
}

class FrameWindowTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_->resize(1200, 800);
    ASSERT_TRUE(ShowMainWindow());
    view_ = dynamic_cast<CDraftaView*>(child_->GetActiveView());
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    SetAppStarted(0);
    DocumentWindowTest::TearDown();
  }
  QLabel* PaneLabel(UINT id) {
    CStatusBar& bar = frame_->GetStatusBarObject();
    const int index = bar.CommandToIndex(id);
    QStatusBar* sb = bar.GetStatusBar();
    if (index < 0 || !sb) return nullptr;
    // The pane's label: the status bar's label whose geometry the bar's hit test finds.
    for (QLabel* label : sb->findChildren<QLabel*>()) {
      const QPoint c = label->geometry().center();
      if (label->isVisible() && bar.HitTest({c.x(), c.y()}) == index) return label;
    }
    return nullptr;
  }

  CDraftaView* view_ = nullptr;
};

// A left click anywhere on the status bar, on the bar itself or on any of its panes, leaves the
// program running; the view-name pane's click opens the view's 3D view dialog.
TEST_F(FrameWindowTest, ClicksOnTheStatusBar) {
  SetAppStarted(1);
  QStatusBar* sb = frame_->GetStatusBarObject().GetStatusBar();
  ASSERT_NE(sb, nullptr);
  dialogdriving::AnswerEveryModal answer;
  QTest::mouseClick(sb, Qt::LeftButton, {}, QPoint(5, sb->height() / 2));
  EXPECT_EQ(answer.Answered(), 0);
  QLabel* viewName = PaneLabel(CMainFrame::kPaneViewName);
  int clicked = 0;
  for (QLabel* label : sb->findChildren<QLabel*>())
    if (label->isVisible() && label != viewName) {
      QTest::mouseClick(label, Qt::LeftButton);
      ++clicked;
    }
  EXPECT_GE(clicked, 3);
  EXPECT_EQ(answer.Answered(), 0);
  ASSERT_NE(viewName, nullptr);
  QTest::mouseClick(viewName, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(answer.Answered(), 1) << "the view-name pane's click opens the 3D view dialog";
}

// Every key is bound once in the whole frame (the menus' accelerators, the document window's own
// actions, shortcuts of any widget): a key bound twice reaches neither command. Ctrl+W redraws.
TEST_F(FrameWindowTest, EveryKeyIsBoundOnceAndCtrlWRedraws) {
  std::map<QString, std::vector<std::string>> bindings;
  std::set<const QObject*> seen;
  auto note = [&](const QObject* owner, const QList<QKeySequence>& keys, const QString& what) {
    if (!seen.insert(owner).second) return;
    for (const QKeySequence& key : keys)
      if (!key.isEmpty()) bindings[key.toString(QKeySequence::PortableText)].push_back(what.toStdString());
  };
  QList<QWidget*> widgets = window_->findChildren<QWidget*>();
  widgets.prepend(window_);
  for (QWidget* w : widgets)
    for (QAction* a : w->actions())
      note(a, a->shortcuts(), QString("%1 in %2").arg(a->text(), QString::fromLatin1(w->metaObject()->className())));
  for (QShortcut* s : window_->findChildren<QShortcut*>()) note(s, s->keys(), QStringLiteral("a shortcut"));
  std::vector<std::string> twice;
  for (const auto& [key, owners] : bindings)
    if (owners.size() > 1) twice.push_back(key.toStdString() + ": " + ::testing::PrintToString(owners));
  EXPECT_TRUE(twice.empty()) << ::testing::PrintToString(twice);

  // The canvas painted, then Ctrl+W: the redraw marks it for a full rebuild.
  CDrawCanvas& canvas = view_->GetCanvas();
  for (int i = 0; i < 50 && canvas.IsDirty(); ++i) {
    canvas.Invalidate();
    view_->GetWidget()->repaint();
    QApplication::processEvents();
  }
  ASSERT_EQ(canvas.IsDirty(), 0);
  Warnings().clear();
  const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
  QTest::keyClick(window_, Qt::Key_W, Qt::ControlModifier);
  qInstallMessageHandler(previous);
  EXPECT_EQ(canvas.IsDirty(), 1) << ::testing::PrintToString(Warnings());
  EXPECT_EQ(frame_->GetMdiArea()->subWindowList().size(), 1) << "the document window stays";
}

// The frames' titles show a "*" while the drawing has unsaved changes: after a change, and no
// more once it is saved.
TEST_F(FrameWindowTest, TitleMarksUnsavedChanges) {
  doc_->SetTitle("plate.kxd");
  QWidget* sub = child_->GetWidget();
  ASSERT_NE(sub, nullptr);
  for (QWidget* w : {static_cast<QWidget*>(window_), sub}) {
    EXPECT_TRUE(w->windowTitle().contains("plate.kxd[*]")) << w->windowTitle().toStdString();
    EXPECT_FALSE(w->isWindowModified());
  }
  AddLayerWithLeafStep(*doc_);
  ASSERT_TRUE(doc_->IsModified());
  EXPECT_TRUE(window_->isWindowModified());
  EXPECT_TRUE(sub->isWindowModified());
  const std::string path = root_->file("plate.kxd");
  ASSERT_TRUE(doc_->OnSaveDocument(path.c_str()));
  EXPECT_FALSE(window_->isWindowModified());
  EXPECT_FALSE(sub->isWindowModified());
}

}  // namespace

namespace {

// The pixels where two pictures of the canvas differ.
int Differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

class CanvasAfterCommandsTest : public FrameWindowTest {
 protected:
  // The canvas drawn again from the drawing, and its picture.
  QImage FreshPicture() {
    CDrawCanvas& canvas = view_->GetCanvas();
    for (int i = 0; i < 50; ++i) {
      canvas.SetDirty();
      canvas.Invalidate();
      view_->GetWidget()->repaint();
      QApplication::processEvents();
      if (!canvas.IsDirty()) break;
    }
    return canvas.GetPicture();
  }
  // The picture as the screen shows it once the events of a change are handled.
  QImage ShownPicture() {
    QApplication::processEvents();
    view_->GetWidget()->repaint();
    return view_->GetCanvas().GetPicture();
  }
};

}  // namespace

// After a command the canvas shows the drawing as a full redraw shows it: nothing of an object
// deleted over another stays, none of the other's pixels are lost, no old selection marks are
// kept; the same after the step is undone and redone.
TEST_F(CanvasAfterCommandsTest, DeleteUndoAndRedoOverAnotherObject) {
  auto* layer = new CCalque;
  layer->SetVisible(1);
  layer->SetLocked(0);
  doc_->GetTravail()->AddChild(layer);
  qv::e2e::AddGroupedRectangle(layer, 0.02, 0.02, 0.10, 0.08)->SetColor(RGB(255, 0, 255));
  CCourbe* over = qv::e2e::AddGroupedRectangle(layer, 0.02, 0.02, 0.06, 0.05);
  over->SetColor(RGB(0, 0, 255));
  doc_->GetTravail()->RefreshBox();
  view_->GetCanvas().SetCurrentLayer(layer);
  view_->GetCanvas().ZoomAll();
  FreshPicture();
  doc_->Select(over->GetParent());
  ShownPicture();
  const struct {
    const char* name;
    UINT command;
    int objects;
  } steps[] = {{"delete", 32796, 1}, {"undo", 57643, 2}, {"redo", 57644, 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    child_->SendCommand(step.command);
    ASSERT_EQ(layer->GetChildCount(), step.objects);
    const QImage shown = ShownPicture();
    const QImage fresh = FreshPicture();
    ASSERT_EQ(view_->GetCanvas().IsDirty(), 0) << "the full redraw finished";
    EXPECT_EQ(Differences(shown, fresh), 0);
  }
}

// Palettes that no stored arrangement places open over the main window where it is, each at a
// place of its own, on the screen.
TEST_F(FrameWindowTest, PalettesOpenInACascadeOverTheMainWindow) {
  qv::ProfileWriteString(root_->file("CONFIG/DRAFTA.INI").c_str(), "POSMAINFRM", "WindowPos",
                         "0,1,-1,-1,-1,-1,200,150,700,550");
  frame_->ShowFrame(SW_SHOWNORMAL);
  frame_->InitialShow(SW_SHOWNORMAL);
  const QRect main = window_->geometry();
  const QRect screen = window_->screen()->availableGeometry();
  std::set<std::pair<int, int>> places;
  int floating = 0;
  for (int p = 0; p < CMainFrame::kPaletteCount; ++p) {
    CPaletteToolBar* bar = frame_->GetPalette(static_cast<CMainFrame::Palette>(p));
    if (!bar || !bar->IsFloating()) continue;
    SCOPED_TRACE(p);
    ++floating;
    const QWidget* dock = bar->GetDockWidget();
    const QRect r(dock->pos(), dock->size());
    EXPECT_TRUE(main.contains(r.topLeft())) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_TRUE(screen.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_TRUE(places.insert({r.x(), r.y()}).second);
  }
  EXPECT_GE(floating, 10);
}

// A window without a stored place opens over the main window, the next one a step further; a
// stored place off the screen (kept from a larger one) is brought onto it.
TEST_F(FrameWindowTest, WindowsOpenNearTheMainWindowAndOnTheScreen) {
  window_->setGeometry(150, 100, 500, 400);
  QWidget first, second;
  for (QWidget* w : {&first, &second}) w->resize(120, 90);
  EXPECT_FALSE(RestoreWindowPlacement(&first, "POSNOWHERE"));
  EXPECT_FALSE(RestoreWindowPlacement(&second, "POSNOWHERE"));
  EXPECT_TRUE(window_->geometry().contains(first.geometry().topLeft()));
  EXPECT_TRUE(window_->geometry().contains(second.geometry().topLeft()));
  EXPECT_NE(first.geometry().topLeft(), second.geometry().topLeft());

  const QRect screen = window_->screen()->availableGeometry();
  const std::string ini = root_->file("CONFIG/DRAFTA.INI");
  qv::ProfileWriteString(ini.c_str(), "POSFAR", "WindowPos", "0,1,-1,-1,-1,-1,5000,4000,5200,4150");
  ASSERT_TRUE(RestoreWindowPlacement(&first, "POSFAR"));
  EXPECT_EQ(first.size(), QSize(200, 150));
  EXPECT_TRUE(screen.contains(first.geometry())) << first.x() << "," << first.y();
  qv::ProfileWriteString(ini.c_str(), "POSFAR", "WindowPos", "0,1,-1,-1,-1,-1,-900,-700,-780,-610");
  ASSERT_TRUE(RestoreWindowPlacement(&first, "POSFAR"));
  EXPECT_TRUE(screen.contains(first.geometry())) << first.x() << "," << first.y();
}
