// The editing commands as the program offers them: the document window's Edit menu, the scanner
// and vectoriser items, their keys and the buttons of the main tool bar and palette, each
// reaching the document's command.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "layergroups.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/palettetoolbar.h"
#include "shell/selectionlist.h"
#include "shell/tests/docwindowtestsupport.h"
#include "shell/tests/shelltestroot.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"

namespace {

using Items = std::vector<std::pair<UINT, std::string>>;

class EditMenuTest : public ::testing::Test, protected TestDocumentWindow {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDocumentWindow(root_));
    window_ = frame_->GetMainWindow();
    ASSERT_NE(window_, nullptr);
    layer_ = new CCalque;
    doc_->GetTravail()->AddChild(layer_);
    doc_->SetCurrentLayer(layer_);
  }
  void TearDown() override { CloseDocumentWindow(); }

  // The items of a menu of the menu bar by its title, a separator as (0, "-").
  Items Menu(const char* title) {
    Items items;
    for (QAction* top : window_->menuBar()->actions()) {
      if (top->text() != QString::fromUtf8(title) || !top->menu()) continue;
      for (QAction* a : top->menu()->actions())
        items.emplace_back(a->isSeparator() ? 0u : qv::ui::ActionCommandId(a),
                           a->isSeparator() ? std::string("-") : a->text().toStdString());
    }
    return items;
  }
  QAction* Item(const char* title, UINT id) {
    for (QAction* top : window_->menuBar()->actions())
      if (top->text() == QString::fromUtf8(title) && top->menu())
        for (QAction* a : top->menu()->actions())
          if (!a->isSeparator() && qv::ui::ActionCommandId(a) == id) return a;
    return nullptr;
  }
  // The window's key for a command (not a menu item).
  QAction* Key(const char* keys) {
    const QKeySequence wanted = QKeySequence::fromString(QString::fromLatin1(keys), QKeySequence::PortableText);
    for (QAction* a : window_->actions())
      if (a->shortcut() == wanted) return a;
    return nullptr;
  }
  bool OnBar(CMainFrame::Palette bar, UINT id) {
    CPaletteToolBar* palette = frame_->GetPalette(bar);
    return palette && palette->CommandToIndex(id) >= 0;
  }
  CZone* SelectedSquare() {
    CZone* square = testdrawing::AppendSquareGroup(layer_, 0.01, 0.01, 0.03, 0.02);
    doc_->Select(square);
    return square;
  }
  int Steps() { return doc_->GetUndoStack()->GetStepCount(); }

  ShellTestRoot root_;
  QMainWindow* window_ = nullptr;
  CCalque* layer_ = nullptr;
};

}  // namespace

TEST_F(EditMenuTest, EditMenuHoldsTheEditCommands) {
  const Items expected = {{57643, "&Undo %s\tCtrl+Z"}, {57644, "Redo %s\tCtrl+A"}, {0, "-"},
                          {57635, "Cut\tCtrl+X"},      {57634, "&Copy\tCtrl+C"},   {57637, "Paste\tCtrl+V"},
                          {32796, "Delete\tDel"}};
  // The edit commands open the Edit menu; the selection commands follow them.
  const Items edit = Menu("&Edit");
  ASSERT_GE(edit.size(), expected.size());
  EXPECT_EQ(Items(edit.begin(), edit.begin() + static_cast<long>(expected.size())), expected);
  const Items file = Menu("&File");
  for (const std::pair<UINT, std::string>& item :
       {std::pair<UINT, std::string>{33021, "Select scanner..."}, {33024, "Scan..."}})
    EXPECT_NE(std::find(file.begin(), file.end(), item), file.end()) << item.second;
  const Items tools = Menu("Too&ls");
  for (const std::pair<UINT, std::string>& item :
       {std::pair<UINT, std::string>{33023, "Vectorize parameters..."}, {32860, "Vectorize"}, {33094, "Photo"}})
    EXPECT_NE(std::find(tools.begin(), tools.end(), item), tools.end()) << item.second;

  for (UINT id : {57643u, 57644u, 57635u, 57634u, 57637u})
    EXPECT_TRUE(OnBar(CMainFrame::kMainToolBar, id)) << id;
}

// The items and keys run the document's commands: delete from the menu and with the Delete key,
// undo with Ctrl+Z, redo with Ctrl+A, copy and paste with Ctrl+C and Ctrl+V.
TEST_F(EditMenuTest, ItemsAndKeysRunTheDocumentsCommands) {
  CZone* square = SelectedSquare();
  QAction* remove = Item("&Edit", 32796);
  ASSERT_NE(remove, nullptr);
  const int steps = Steps();
  remove->trigger();
  EXPECT_EQ(layer_->GetChildCount(), 0);
  EXPECT_EQ(Steps(), steps + 1);

  for (const char* keys : {"Ctrl+Z", "Ctrl+A", "Del", "Ctrl+C", "Ctrl+V"}) ASSERT_NE(Key(keys), nullptr) << keys;
  Key("Ctrl+Z")->trigger();
  ASSERT_EQ(layer_->GetChildCount(), 1);
  EXPECT_EQ(layer_->GetChild(0), square);
  Key("Ctrl+A")->trigger();
  EXPECT_EQ(layer_->GetChildCount(), 0);
  Key("Ctrl+Z")->trigger();
  ASSERT_EQ(layer_->GetChildCount(), 1);

  doc_->Select(square);
  Key("Ctrl+C")->trigger();
  Key("Ctrl+V")->trigger();
  EXPECT_EQ(layer_->GetChildCount(), 2) << "the copy pasted beside the square";
  doc_->Select(square);
  Key("Del")->trigger();
  ASSERT_EQ(layer_->GetChildCount(), 1);
  EXPECT_NE(layer_->GetChild(0), square);
}

// The status bar's prompt and the tip of each editing command, as the string table gives them.
TEST_F(EditMenuTest, PromptsAndTipsOfTheEditingCommands) {
  const struct {
    UINT id;
    const char* text;
  } strings[] = {
      {33099, "Create new text\nNew text"},        {33101, "Ruller tool\nRuller"},
      {33102, "Dial tool\nDial"},                  {33024, "Scan picture\nScanner"},
      {33094, "Photo\nPhoto"},                     {32905, "Treatment of raster images\nPhoto"},
      {33098, "Selection tool\nSelection tool"},   {33110, "Point mode\nPoint mode"},
      {33092, "Dravenmark Mode\nDravenmark Mode"}, {33100, "Scrivane mode\nScrivane mode"},
      {33097, "Material definition\nMaterial definition"},
      {57635, "Cut the selection and put it on the Clipboard\nCut"},
      {57637, "Insert Clipboard contents\nPaste"}, {32796, "Erase the selection\nErase"},
  };
  for (const auto& s : strings) {
    const std::string text = s.text;
    const size_t newline = text.find('\n');
    EXPECT_EQ(qv::ui::CommandPrompt(s.id), text.substr(0, newline)) << s.id;
    EXPECT_EQ(qv::ui::CommandTip(s.id), text.substr(newline + 1)) << s.id;
  }
}
