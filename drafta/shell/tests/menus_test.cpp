// The menu bar of the main frame with a document window: its menus, every command the program
// handles reachable from one of them, accelerators that are unique and reach their command.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "docwindowtestsupport.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/undostack.h"
#include "ui/frame.h"
#include "undo_testsupport.h"

namespace {

struct MenuItem {
  std::string path;  // "File > Machining..."
  UINT id;
  QString keys;  // the accelerator the item shows, in portable form
  QString shown;  // the accelerator as the item shows it
};

std::string Plain(const QString& title) { return title.section('\t', 0, 0).remove('&').toStdString(); }

void Walk(QMenu* menu, const std::string& path, std::vector<MenuItem>& items, std::vector<std::string>& clashes) {
  std::map<QString, std::string> keys;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    const std::string here = path + " > " + Plain(a->text());
    if (a->menu()) {
      Walk(a->menu(), here, items, clashes);
      continue;
    }
    const QString shown = a->text().section('\t', 1);
    const QKeySequence seq = QKeySequence::fromString(shown, QKeySequence::PortableText);
    const QString portable = seq.toString(QKeySequence::PortableText);
    items.push_back({here, qv::ui::ActionCommandId(a), portable, shown});
    if (!portable.isEmpty() && !keys.emplace(portable, here).second)
      clashes.push_back(here + " and " + keys[portable] + ": " + portable.toStdString());
  }
}

class MenusTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    if (HasFatalFailure()) return;
    for (QAction* a : window_->menuBar()->actions()) {
      titles_.push_back(a->text().toStdString());
      if (a->menu()) Walk(a->menu(), Plain(a->text()), items_, clashes_);
    }
  }
  bool Reachable(UINT id) const {
    for (const MenuItem& item : items_)
      if (item.id == id) return true;
    return false;
  }

  std::vector<std::string> titles_;
  std::vector<MenuItem> items_;
  std::vector<std::string> clashes_;
};

// Commands that are not menu commands: status panes and their clicks, the palettes' bar-click
// commands, buttons that only show a tool's state, the node tools without an entry, commands
// kept for other workspaces under a second id, and empty handlers.
const std::set<UINT> kNotMenuCommands = {
    263,          // the material pane's click
    1196, 1197, 1198, 1199, 1200, 1201,  // the font edition bar's buttons (Text > Font edition shows it)
    32800, 32802, 32803, 32813,  // bar clicks of the palettes
    32999,        // nothing
    33009, 33010, 33011,  // the second handlers of the point drag, never enabled
    33019,        // the text bar's own refresh
    33059, 33083,  // empty surface placeholders
    33063,        // the "Bravo" sound
    33097,        // "Material definition" of the engraving workspace: the Material... command
    32905,        // the photo treatment's second id: the Photo command
    ID_HELP_INDEX, ID_CONTEXT_HELP, ID_HELP,  // the help contents' other ids: Contents (F1)
    33101, 33102,  // the ruler and dial buttons: the tools start from the canvas
    ID_VIEW_ENTER, ID_VIEW_APPLYPREFS, ID_VIEW_NOTHING,  // Enter key, preferences, nothing
    32888,        // a document from the crash copy (offered at start-up)
};

}  // namespace

TEST_F(MenusTest, TheMenuBarHoldsTheTwelveMenus) {
  EXPECT_EQ(titles_, (std::vector<std::string>{"&File", "&Edit", "&View", "&Object", "&Arrange", "&Curves", "Te&xt",
                                               "&Surfaces", "Tool&paths", "Too&ls", "&Window", "&Help"}));
  // Each menu's mnemonic letter is its own.
  std::set<QChar> letters;
  for (const std::string& t : titles_) {
    const QString title = QString::fromStdString(t);
    const qsizetype amp = title.indexOf('&');
    ASSERT_GE(amp, 0) << t;
    EXPECT_TRUE(letters.insert(title.at(amp + 1).toLower()).second) << t;
  }
  // The end-to-end tests reach "Machining..." as the File menu's eighth command.
  std::vector<std::string> file;
  for (const MenuItem& item : items_)
    if (item.path.rfind("File > ", 0) == 0) file.push_back(item.path);
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(file[7], "File > Machining...");
}

// Every command the document, its view, the child frame, the main frame or the application maps
// has an item, whether or not its module is built yet; an item nobody handles is disabled.
TEST_F(MenusTest, EveryHandledCommandIsReachable) {
  CView* view = child_->GetActiveView();
  ASSERT_NE(view, nullptr);
  const CCmdTarget* targets[] = {doc_, view, child_, frame_, app_.get()};
  std::vector<UINT> missing;
  for (UINT id = 1; id < 0x10000; ++id) {
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) continue;  // the recent files
    if (kNotMenuCommands.count(id)) continue;
    for (const CCmdTarget* t : targets)
      if (t->HasCommandHandler(id)) {
        if (!Reachable(id)) missing.push_back(id);
        break;
      }
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  // The commands that are being built stay in their menus.
  for (UINT id : {33161u, 33160u, 33162u, 32962u, 32963u, 33076u, 34001u, 34002u, 32950u, 32949u, 33058u, 32941u,
                  33057u, 32948u, 34003u, 33201u, 32930u, 32934u, 32932u, 32985u})
    EXPECT_TRUE(Reachable(id)) << id;

  // A menu's items are updated as it opens: one nobody handles is disabled.
  for (QAction* a : window_->menuBar()->actions()) {
    if (Plain(a->text()) != "Surfaces" || !a->menu()) continue;
    emit a->menu()->aboutToShow();
    for (QAction* item : a->menu()->actions()) {
      const UINT id = qv::ui::ActionCommandId(item);
      if (!id) continue;
      bool handled = false;
      for (const CCmdTarget* t : targets) handled = handled || t->HasCommandHandler(id);
      if (!handled) EXPECT_FALSE(item->isEnabled()) << id;
    }
  }
}

// No key is shown by two items of one menu, and every key an item shows reaches that item's
// command (a key taken by two menus would reach only one of them).
TEST_F(MenusTest, AcceleratorsAreUniqueAndBoundToTheirItems) {
  EXPECT_TRUE(clashes_.empty()) << ::testing::PrintToString(clashes_);
  std::map<QString, UINT> bound;
  for (QAction* a : window_->actions())
    for (const QKeySequence& key : a->shortcuts()) {
      const QString portable = key.toString(QKeySequence::PortableText);
      EXPECT_TRUE(bound.emplace(portable, qv::ui::ActionCommandId(a)).second) << portable.toStdString();
    }
  for (const MenuItem& item : items_) {
    // A key an item shows is one a user can type (a word of another keyboard is no key).
    EXPECT_TRUE(item.shown.isEmpty() || !item.keys.isEmpty()) << item.path << ": " << item.shown.toStdString();
    if (item.keys.isEmpty()) continue;
    const auto it = bound.find(item.keys);
    ASSERT_NE(it, bound.end()) << item.path;
    EXPECT_EQ(it->second, item.id) << item.path;
  }
  for (const char* redo : {"Ctrl+A", "Ctrl+Y", "Ctrl+Shift+Z"}) EXPECT_EQ(bound[redo], 57644u) << redo;
  EXPECT_EQ(bound["Ctrl+Z"], 57643u);
  EXPECT_EQ(bound["Del"], 32796u);
}

// The keys typed on the window: Ctrl+Z undoes; Ctrl+A, Ctrl+Y and Ctrl+Shift+Z each redo.
TEST_F(MenusTest, UndoAndTheThreeRedoKeysWork) {
  ASSERT_TRUE(ShowMainWindow());
  CCalque* layer = AddLayerWithLeafStep(*doc_);
  CUndoStack* undo = doc_->GetUndoStack();
  ASSERT_EQ(layer->GetChildCount(), 1);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } redoKeys[] = {{Qt::Key_A, Qt::ControlModifier},
                  {Qt::Key_Y, Qt::ControlModifier},
                  {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}};
  for (const auto& redo : redoKeys) {
    SCOPED_TRACE(redo.key);
    QTest::keyClick(window_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(layer->GetChildCount(), 0);
    EXPECT_TRUE(undo->CanRedo());
    QTest::keyClick(window_, redo.key, redo.modifiers);
    EXPECT_EQ(layer->GetChildCount(), 1);
    EXPECT_FALSE(undo->CanRedo());
  }
}
