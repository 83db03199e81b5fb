// The colour machining window driven through its handlers offscreen: the colour list and its
// order, the method list, add and replace through the method menu (the CAM plug-in's real
// parameter sheet answered), rename, reorder, preset save and load, and the two send buttons.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "afx/collections.h"
#include "colourrun_testsupport.h"
#include "machining_testsupport.h"
#include "shell/undostack.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace colourrun {
namespace {

namespace fs = std::filesystem;

constexpr COLORREF kGreen = RGB(0, 200, 0);  // not a default colour

// The method menu's answer for the next popup; the popup fails the test when the menu lacks it.
UINT g_menuChoice = 0;
UINT ChooseFromMenu(QMenu* menu, QWidget*) {
  std::vector<QMenu*> menus{menu};
  for (size_t i = 0; i < menus.size(); ++i)
    for (QAction* a : menus[i]->actions()) {
      if (a->menu()) menus.push_back(a->menu());
      else if (static_cast<UINT>(a->data().toInt()) == g_menuChoice) return g_menuChoice;
    }
  ADD_FAILURE() << "no command " << g_menuChoice << " in the method menu";
  return 0;
}

std::string g_presetPath;
bool ChoosePresetFile(QWidget*, bool, CString& path) {
  path = g_presetPath.c_str();
  return !g_presetPath.empty();
}

// Closes every modal window with its Cancel button.
class CancellingUser {
 public:
  CancellingUser() {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
        if (QPushButton* cancel = qv::ui::FindButton(w, "Cancel")) {
          ++cancelled;
          cancel->click();
        }
    });
    m_timer.start();
  }
  int cancelled = 0;

 private:
  QTimer m_timer;
};

class ColourWindow : public ColourRunTest {
 protected:
  void SetUp() override {
    ColourRunTest::SetUp();
    // The parameter sheets of the kinds offered below start with the pen chosen.
    std::string profile;
    for (const char* section : {"KXREC", "PATHRA98_DRILLING", "PATHRA98_ENGRAVING2D", "PATHRA98_MILLING2D"})
      profile += std::string("[") + section + "]\r\nToolName=" + pen_.GetToolName().Utf8() + "\r\n";
    root_->write("CONFIG/PATHRA98.INI", profile);
    CCamColorWnd::TrackMethodMenu = ChooseFromMenu;
    CCamColorWnd::PromptPresetFile = ChoosePresetFile;
    window_ = new CCamColorWnd(&Presets());
    frame_->m_pCamColorWnd = window_;
    ASSERT_TRUE(window_->Create(nullptr));
  }
  void TearDown() override {
    if (frame_->m_pCamColorWnd) frame_->m_pCamColorWnd->Destroy();
    EXPECT_EQ(frame_->m_pCamColorWnd, nullptr);  // the window clears the frame's pointer
    CCamColorWnd::TrackMethodMenu = saved_menu_;
    CCamColorWnd::PromptPresetFile = saved_prompt_;
    g_presetPath.clear();
    ColourRunTest::TearDown();
  }

  void Show(std::vector<COLORREF> colours) {
    CPtrList list;
    for (COLORREF c : colours) list.AddTail(reinterpret_cast<void*>(static_cast<uintptr_t>(c)));
    window_->ShowColours(list);
  }
  void SelectColour(COLORREF colour) {
    const std::vector<COLORREF> lines = window_->GetListedColours();
    const auto at = std::find(lines.begin(), lines.end(), colour);
    ASSERT_NE(at, lines.end());
    window_->SelectColourLine(static_cast<int>(at - lines.begin()));
  }
  // Runs the method command through the menu of the add (or replace) button; the parameter
  // sheet is confirmed.
  void ChooseMethod(int button, UINT command) {
    g_menuChoice = command;
    MachiningUser user;
    window_->OnCommand(button, 0);
    EXPECT_EQ(user.seen.size(), 1u);
    EXPECT_TRUE(user.strays.empty()) << user.strays.front();
  }
  static void Mouse(QListWidget* list, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), list->viewport()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
  }
  static void PressEnter(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::processEvents();
  }
  bool Enabled(int id) { return window_->GetDlgItem(id)->IsWindowEnabled(); }

  ProgramRootScope program_;
  CCamColorWnd* window_ = nullptr;
  UINT (*saved_menu_)(QMenu*, QWidget*) = CCamColorWnd::TrackMethodMenu;
  bool (*saved_prompt_)(QWidget*, bool, CString&) = CCamColorWnd::PromptPresetFile;
};

TEST_F(ColourWindow, ColourListPutsColoursWithMethodsFirstAndEachOnce) {
  // The twelve default colours, then the selection's own.
  Show({kGreen});
  std::vector<COLORREF> lines = window_->GetListedColours();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], RGB(128, 0, 192));
  EXPECT_EQ(lines[11], RGB(192, 192, 192));
  EXPECT_EQ(lines[12], kGreen);
  EXPECT_EQ(window_->GetSelectedColourLine(), 12);  // a single colour is selected
  EXPECT_TRUE(Enabled(CCamColorWnd::kAdd));
  EXPECT_FALSE(Enabled(CCamColorWnd::kRemove));

  // A default colour with methods moves to the top; listed once though also selected.
  Presets().Add(kBlue, PlottingWith("Cutter plot", cutter_));
  Show({kBlue, kGreen});
  lines = window_->GetListedColours();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], kBlue);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kBlue), 1);
  EXPECT_EQ(window_->GetSelectedColourLine(), -1);  // two colours: none selected
  EXPECT_TRUE(window_->GetMethodTexts().empty());
  window_->SelectColourLine(0);
  EXPECT_EQ(window_->GetMethodTexts(), std::vector<std::string>{"Cutter plot (" + cutter_.GetToolName().Utf8() + ")"});
  window_->SelectMethod(0);
  EXPECT_TRUE(Enabled(CCamColorWnd::kRemove));
  EXPECT_TRUE(Enabled(CCamColorWnd::kReplace));

  // Double click: the selection takes the line's colour in one undo step.
  red_ = AddRectangle(layer_, 0.005, 0.005, 0.035, 0.025, kRed);
  doc_->Select(red_);
  window_->OnColourDoubleClick(0);
  ASSERT_EQ(layer_->GetChildCount(), 1);
  CPtrList colours;  // a recoloured copy in its place
  layer_->GetChild(0)->CollectColors(colours);
  ASSERT_EQ(colours.GetCount(), 1);
  EXPECT_EQ(static_cast<COLORREF>(reinterpret_cast<uintptr_t>(colours.GetHead())), kBlue);
  CString text;
  doc_->GetUndoStack()->GetUndoText(text);
  EXPECT_NE(text.Utf8().find("Change color"), std::string::npos) << text.Utf8();
}

TEST_F(ColourWindow, AddAndReplaceThroughTheMethodMenu) {
  Show({kGreen});
  ChooseMethod(CCamColorWnd::kAdd, 341);  // Plotting
  // The colour has its first method: it moves to the top and stays selected.
  ASSERT_NE(Presets().Find(kGreen), nullptr);
  EXPECT_EQ(window_->GetListedColours().front(), kGreen);
  EXPECT_EQ(window_->GetSelectedColourLine(), 0);
  ASSERT_EQ(window_->GetMethodTexts().size(), 1u);
  EXPECT_EQ(window_->GetMethodTexts()[0].rfind("Plotting (", 0), 0u) << window_->GetMethodTexts()[0];

  // 3D laser engraving computes: its sheet opens, with no refusal first; cancelled, nothing added.
  {
    g_menuChoice = 659;
    boxes_.Clear();
    CancellingUser user;
    window_->OnCommand(CCamColorWnd::kAdd, 0);
    EXPECT_EQ(user.cancelled, 1);
    EXPECT_EQ(boxes_.Count(), 0u);
  }
  ASSERT_EQ(Presets().Find(kGreen)->GetCount(), 1);

  ChooseMethod(CCamColorWnd::kAdd, 341);  // Plotting again, appended
  ASSERT_EQ(Presets().Find(kGreen)->GetCount(), 2);
  EXPECT_EQ(Presets().Find(kGreen)->GetAt(1)->GetType(), 0);

  // Replace needs a selected method; it takes the place of the one selected.
  window_->SelectMethod(0);
  ASSERT_EQ(window_->GetSelectedMethod(), 0);
  ASSERT_TRUE(Enabled(CCamColorWnd::kReplace));
  ChooseMethod(CCamColorWnd::kReplace, 291);  // Engraving 2D
  ASSERT_EQ(Presets().Find(kGreen)->GetCount(), 2);
  EXPECT_EQ(Presets().Find(kGreen)->GetAt(0)->GetType(), 2);
  EXPECT_EQ(Presets().Find(kGreen)->GetAt(1)->GetType(), 0);

  // A cancelled sheet changes nothing.
  {
    g_menuChoice = 291;  // Engraving 2D
    CancellingUser user;
    window_->OnCommand(CCamColorWnd::kAdd, 0);
    EXPECT_EQ(user.cancelled, 1);
  }
  EXPECT_EQ(Presets().Find(kGreen)->GetCount(), 2);

  // Removing the last methods takes the colour back among the others.
  window_->SelectMethod(1);
  window_->OnCommand(CCamColorWnd::kRemove, 0);
  EXPECT_EQ(window_->GetMethodTexts().size(), 1u);
  window_->SelectMethod(0);
  window_->OnCommand(CCamColorWnd::kRemove, 0);
  EXPECT_EQ(Presets().Find(kGreen), nullptr);
  EXPECT_EQ(window_->GetListedColours().back(), kGreen);
  EXPECT_TRUE(window_->GetMethodTexts().empty());
}

TEST_F(ColourWindow, RenameWithEnterAndReorderByDrop) {
  Presets().Add(kRed, PlottingWith("A", pen_));
  Presets().Add(kRed, PlottingWith("B", pen_));
  Presets().Add(kRed, PlottingWith("C", pen_));
  Show({kRed});
  ASSERT_EQ(window_->GetSelectedColourLine(), 0);

  // Enter without a rename does nothing and the window stays.
  PressEnter(window_->GetDlgItemWidget(CCamColorWnd::kColourList));
  EXPECT_TRUE(window_->GetWidget()->isVisible());
  auto* colours = qobject_cast<QListWidget*>(window_->GetDlgItemWidget(CCamColorWnd::kColourList));
  ASSERT_NE(colours, nullptr);
  Mouse(colours, QEvent::MouseButtonPress, Qt::RightButton, colours->visualItemRect(colours->item(0)).center());
  ASSERT_TRUE(window_->IsRenaming());
  auto* edit = qobject_cast<QLineEdit*>(window_->GetDlgItemWidget(CCamColorWnd::kRenameEdit));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->text().toStdString(), "Noname");
  edit->setText("Engraved");
  PressEnter(edit);
  EXPECT_FALSE(window_->IsRenaming());
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(Presets().Find(kRed)->GetName(), CString("Engraved"));
  EXPECT_TRUE(window_->GetWidget()->isVisible());

  // Dropped from position 0 onto the item at position 2: it ends at position 1.
  auto* methods = qobject_cast<QListWidget*>(window_->GetDlgItemWidget(CCamColorWnd::kMethodList));
  ASSERT_NE(methods, nullptr);
  Mouse(methods, QEvent::MouseButtonPress, Qt::LeftButton, methods->visualItemRect(methods->item(0)).center());
  Mouse(methods, QEvent::MouseButtonRelease, Qt::LeftButton, methods->visualItemRect(methods->item(2)).center());
  std::vector<std::string> texts = window_->GetMethodTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].rfind("B", 0), 0u);
  EXPECT_EQ(texts[1].rfind("A", 0), 0u);
  EXPECT_EQ(texts[2].rfind("C", 0), 0u);
}

TEST_F(ColourWindow, PresetsSaveLoadAndReset) {
  Presets().Add(kRed, PlottingWith("Pen plot", pen_));
  Presets().Add(kBlue, PlottingWith("Cutter plot", cutter_));
  Presets().GetEntry(0)->SetName("Red");
  Show({});
  g_presetPath = root_->file("mine.spc");
  window_->OnCommand(CCamColorWnd::kSavePresets, 0);
  ASSERT_TRUE(fs::exists(g_presetPath));

  window_->OnCommand(CCamColorWnd::kReset, 0);
  EXPECT_EQ(Presets().GetCount(), 0);
  EXPECT_EQ(window_->GetListedColours().size(), 12u);

  // Loading replaces the presets whole.
  Presets().Add(kGreen, PlottingWith("Other", pen_));
  window_->OnCommand(CCamColorWnd::kLoadPresets, 0);
  ASSERT_EQ(Presets().GetCount(), 2);
  EXPECT_EQ(Presets().GetColor(0), kRed);
  EXPECT_EQ(Presets().GetEntry(0)->GetName(), CString("Red"));
  EXPECT_EQ(Presets().GetColor(1), kBlue);
  EXPECT_EQ(window_->GetListedColours()[0], kRed);
  EXPECT_EQ(boxes_.Count(), 0u);

  // A file that is missing says nothing, a damaged one says why; neither changes the presets.
  g_presetPath = root_->file("missing.spc");
  window_->OnCommand(CCamColorWnd::kLoadPresets, 0);
  EXPECT_EQ(boxes_.Count(), 0u);
  root_->write("damaged.spc", std::string("\x01\x00\x00\x00\x05\x00\x00\x00", 8));
  g_presetPath = root_->file("damaged.spc");
  window_->OnCommand(CCamColorWnd::kLoadPresets, 0);
  EXPECT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(Presets().GetCount(), 2);
}

TEST_F(ColourWindow, BothSendButtonsRunTheColourMachining) {
  TwoColours();
  {
    MachiningUser user;
    window_->OnCommand(CCamColorWnd::kSendToMachining, 0);
    EXPECT_EQ(user.seen.size(), 1u);
  }
  EXPECT_TRUE(fs::exists(root_->file("PLATE.U01")));
  EXPECT_EQ(ColourToolpaths(), nullptr);
  window_->OnCommand(CCamColorWnd::kSendToCam, 0);
  ASSERT_NE(ColourToolpaths(), nullptr);
  EXPECT_EQ(ColourToolpaths()->GetChildCount(), 2);
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;
}

// The placement comes from the profile when all ten fields read; closing writes it back, and the
// window goes, clearing the main frame's pointer.
TEST_F(ColourWindow, PlacementIsKeptAndClosingClearsTheFramesPointer) {
  const std::string ini = root_->file("CONFIG/DRAFTA.INI");
  struct Case {
    const char* stored;
    int width;  // 0: the size is the window's own
  } cases[] = {{"0,1,-1,-1,-1,-1,10,20,710,820", 700}, {"0,1,-1,-1,-1,-1,10,20,410", 0}};
  for (const Case& c : cases) {
    window_->Destroy();
    ASSERT_EQ(frame_->m_pCamColorWnd, nullptr);
    qv::ProfileWriteString(ini.c_str(), CCamColorWnd::kPlacementSection, "WindowPos", c.stored);
    window_ = new CCamColorWnd(&Presets());
    frame_->m_pCamColorWnd = window_;
    ASSERT_TRUE(window_->Create(nullptr));
    if (c.width) {
      EXPECT_EQ(window_->GetWidget()->width(), c.width) << c.stored;
      EXPECT_EQ(window_->GetWidget()->height(), 800) << c.stored;
    } else {
      EXPECT_NE(window_->GetWidget()->width(), 0) << c.stored;
    }
  }
  window_->OnCancel();
  QApplication::processEvents();
  EXPECT_EQ(frame_->m_pCamColorWnd, nullptr);
  const std::string stored = qv::ProfileGetString(ini.c_str(), CCamColorWnd::kPlacementSection, "WindowPos", "");
  WindowPlacementRecord placement;
  EXPECT_TRUE(ParseWindowPlacement(stored.c_str(), placement)) << stored;
  EXPECT_EQ(placement.flags, 0u);
}

}  // namespace
}  // namespace colourrun
