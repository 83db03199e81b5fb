// The Dravenmark workspace mode, driven through the real main frame with a document window: the
// enter and leave commands of the document, the palettes, the bar sets, the close, the panes.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <vector>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/grille.h"
#include "objects/travail.h"
#include "shell/childframe.h"
#include "shell/colorpalette.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/palettetoolbar.h"
#include "shell/snappalette.h"
#include "shell/workspaceflags.h"
#include "docwindowtestsupport.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "ui/cmdui.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"
#include "win/profile.h"

namespace {

std::vector<std::string>& Trace() {
  static std::vector<std::string> lines;
  return lines;
}
void TraceLine(const char* line) { Trace().push_back(line); }

bool Contains(const std::vector<std::string>& lines, const std::string& what) {
  for (const std::string& l : lines)
    if (l == what) return true;
  return false;
}

// The real main frame with one document window (document, child frame, drawing view), the
// program's document services for the mode flag, and the started flag set.
class DravenmarkTest : public ::testing::Test, protected TestDocumentWindow {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ShellTestRoot>();
    ASSERT_TRUE(OpenDocumentWindow(*root_));
    SetAppStarted(1);
    Trace().clear();
    SetShellTrace(&TraceLine);
  }
  void TearDown() override {
    SetShellTrace(nullptr);
    SetAppStarted(0);
    if (CColorPalette* palette = GetColorPalette()) palette->Destroy();
    CloseDocumentWindow();
    g_nDravenmarkMode = g_nMaterialLimit = g_nOutOfMaterial = 0;
    root_.reset();
  }

  BOOL Command(UINT id) { return frame_->SendCommand(id); }
  bool Visible(CMainFrame::Palette p) { return frame_->IsPaletteVisible(p) != 0; }
  UINT DockOf(CMainFrame::Palette p) { return frame_->GetPalette(p)->GetDockBarId(); }
  std::vector<UINT> MainBarButtons() {
    std::vector<UINT> ids;
    CPaletteToolBar* bar = frame_->GetPalette(CMainFrame::kMainToolBar);
    for (int i = 0; bar && i < bar->GetCount(); ++i) ids.push_back(bar->GetItemID(i));
    return ids;
  }
  std::vector<UINT> ButtonsOf(UINT resource) {
    CPaletteToolBar bar;
    std::vector<UINT> ids;
    if (!bar.CreateEx(frame_, TBSTYLE_FLAT, CBRS_ALIGN_TOP, 59650) || !bar.LoadToolBar(resource)) return ids;
    for (int i = 0; i < bar.GetCount(); ++i) ids.push_back(bar.GetItemID(i));
    return ids;
  }
  std::vector<CPaletteToolBar*> Bars() {
    std::vector<CPaletteToolBar*> bars;
    for (int p = 0; p < CMainFrame::kPaletteCount; ++p) bars.push_back(frame_->GetPalette(CMainFrame::Palette(p)));
    return bars;
  }
  size_t StoredRecords() {
    size_t n = 0;
    for (int set = 1; set <= CMainFrame::kBarSets; ++set) n += frame_->GetBarSetSize(set);
    return n;
  }

  std::unique_ptr<ShellTestRoot> root_;
};

TEST_F(DravenmarkTest, EnteringFromReliefSwitchesToTheObjectsSetThenTurnsTheModeOn) {
  // Relief workspace, colour palette open, a stored arrangement of the objects set.
  OpenColorPalette(ColorPaletteSlot(), doc_);
  ASSERT_NE(GetColorPalette(), nullptr);
  doc_->SetMode(kModeRelief);
  ASSERT_TRUE(Visible(CMainFrame::kReliefToolPalette));
  ASSERT_FALSE(Visible(CMainFrame::kMainToolPalette));
  ASSERT_GT(frame_->GetBarSetSize(1), 0u);
  const std::vector<CPaletteToolBar*> bars = Bars();
  const std::vector<UINT> objectsBar = MainBarButtons();
  Trace().clear();

  EXPECT_TRUE(Command(33092));
  EXPECT_EQ(GetColorPalette(), nullptr);
  EXPECT_EQ(doc_->GetMode(), 1);
  EXPECT_EQ(doc_->GetTool(), 2);
  EXPECT_TRUE(Contains(Trace(), "frame switch 4 1"));  // before the flag was set
  EXPECT_TRUE(Visible(CMainFrame::kMainToolPalette));
  EXPECT_FALSE(Visible(CMainFrame::kReliefToolPalette));
  EXPECT_EQ(g_nDravenmarkMode, 1);
  EXPECT_EQ(g_nMaterialLimit, 1);
  EXPECT_EQ(MainBarButtons(), ButtonsOf(175));
  EXPECT_NE(MainBarButtons(), objectsBar);
  EXPECT_EQ(Bars(), bars);  // no bar made anew

  // Both commands are always enabled and never checked.
  for (UINT id : {33092u, 33100u}) {
    CCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(ui.DoUpdate(frame_, TRUE)) << id;
    EXPECT_TRUE(ui.m_bEnabled) << id;
    EXPECT_FALSE(ui.m_bCheckCalled) << id;
  }
}

TEST_F(DravenmarkTest, InTheModeTheWorkspaceStaysAndPalettesDockAtTheTop) {
  ASSERT_TRUE(Command(33092));
  // A document mode change shows and hides no bar.
  std::vector<bool> shown;
  for (CPaletteToolBar* bar : Bars()) shown.push_back(bar->IsVisible());
  Trace().clear();
  doc_->SetMode(kModeRelief);
  doc_->SetMode(kModeObjects);
  for (const std::string& line : Trace()) EXPECT_NE(line.rfind("frame switch", 0), 0u) << line;
  std::vector<bool> after;
  for (CPaletteToolBar* bar : Bars()) after.push_back(bar->IsVisible());
  EXPECT_EQ(after, shown);

  // The shapes command shows and docks at the top, twice over, and goes back to objects mode.
  doc_->SetMode(kModeText);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Command(33105));
    EXPECT_TRUE(Visible(CMainFrame::kShapesPalette)) << i;
    EXPECT_EQ(DockOf(CMainFrame::kShapesPalette), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP)) << i;
    EXPECT_EQ(doc_->GetMode(), 1);
  }
  const POINT shapesAt = frame_->GetPalette(CMainFrame::kShapesPalette)->GetBarPosition();
  // The point and alignment palettes the same way; the shapes palette does not move.
  frame_->TogglePointBar();
  frame_->TogglePointBar();
  EXPECT_TRUE(Visible(CMainFrame::kPointPalette));
  EXPECT_EQ(DockOf(CMainFrame::kPointPalette), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  EXPECT_TRUE(Command(33106));
  EXPECT_TRUE(Command(33106));
  EXPECT_TRUE(Visible(CMainFrame::kAlignmentPalette));
  EXPECT_EQ(DockOf(CMainFrame::kAlignmentPalette), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  const POINT shapesNow = frame_->GetPalette(CMainFrame::kShapesPalette)->GetBarPosition();
  EXPECT_EQ(DockOf(CMainFrame::kShapesPalette), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(shapesNow.x == shapesAt.x && shapesNow.y == shapesAt.y, true);

  // A tool bar reset forgets the stored arrangements and keeps every bar.
  doc_->SetMode(kModeObjects);
  frame_->StoreBarSet(1, nullptr);
  ASSERT_GT(StoredRecords(), 0u);
  const std::vector<CPaletteToolBar*> bars = Bars();
  frame_->RebuildPalettes();
  EXPECT_EQ(Bars(), bars);
  EXPECT_EQ(StoredRecords(), 0u);
}

TEST_F(DravenmarkTest, LeavingMakesTheBarsAnewOnceAndTheSwitchFollows) {
  // Outside the mode the leave command only sets objects mode and the selection tool.
  doc_->SetMode(kModeText);
  std::vector<CPaletteToolBar*> bars = Bars();
  frame_->StoreBarSet(1, nullptr);
  ASSERT_TRUE(Command(33100));
  EXPECT_EQ(doc_->GetMode(), 1);
  EXPECT_EQ(doc_->GetTool(), 2);
  EXPECT_EQ(Bars(), bars);
  EXPECT_GT(StoredRecords(), 0u);

  ASSERT_TRUE(Command(33092));
  // The user turns the switch off in the mode; entering again turns it on.
  ASSERT_TRUE(Command(CMainFrame::kPaneMaterial));
  EXPECT_EQ(g_nMaterialLimit, 0);
  ASSERT_TRUE(Command(33092));
  EXPECT_EQ(g_nMaterialLimit, 1);
  frame_->ShowControlBar(frame_->GetPalette(CMainFrame::kMainToolPalette), FALSE, FALSE);

  g_nOutOfMaterial = 1;
  bars = Bars();
  ASSERT_TRUE(Command(33100));
  EXPECT_EQ(g_nDravenmarkMode, 0);
  EXPECT_EQ(g_nMaterialLimit, 0);
  EXPECT_EQ(g_nOutOfMaterial, 1);  // the indicator keeps its value
  for (CPaletteToolBar* bar : Bars()) EXPECT_NE(bar, nullptr);
  EXPECT_NE(Bars(), bars);
  EXPECT_EQ(StoredRecords(), 0u);
  EXPECT_EQ(MainBarButtons(), ButtonsOf(128));
  EXPECT_TRUE(Visible(CMainFrame::kMainToolPalette));
  EXPECT_NE(frame_->GetTextBar(), nullptr);
  EXPECT_EQ(GetDraftaApp() ? GetDraftaApp()->m_pTextBar : frame_->GetTextBar(), frame_->GetTextBar());
  // Pane 263 shows the switch off whatever the indicator holds.
  frame_->OnIdleUpdateCmdUI();
  EXPECT_EQ(frame_->GetMaterialPicture(), 817u);
  // Leaving twice makes nothing anew.
  bars = Bars();
  ASSERT_TRUE(Command(33100));
  EXPECT_EQ(Bars(), bars);
}

TEST_F(DravenmarkTest, MaterialPaneRightAfterEnteringWithTheIndicatorClear) {
  g_nOutOfMaterial = 0;
  ASSERT_TRUE(Command(33092));
  frame_->OnIdleUpdateCmdUI();
  EXPECT_EQ(frame_->GetMaterialPicture(), 218u);
}

TEST_F(DravenmarkTest, CloseInTheModeStoresUnderItsOwnNameOnly) {
  const std::string palettes = frame_->GetPaletteProfile();
  ASSERT_TRUE(Command(33092));
  frame_->OnClose();
  EXPECT_GT(qv::ProfileGetInt(palettes.c_str(), "PaletteBarFendral0-Summary", "Bars", -1), 0);
  for (const char* section : {"PaletteBarFendral1-Summary", "PaletteBarFendral2-Summary"})
    EXPECT_GE(qv::ProfileGetInt(palettes.c_str(), section, "Bars", -1), 0) << section;
  for (const char* section : {"PaletteBarQuilvar0-Summary", "PaletteBarQuilvar1-Summary", "PaletteBarQuilvar2-Summary"})
    EXPECT_EQ(qv::ProfileGetInt(palettes.c_str(), section, "Bars", -1), -1) << section;
}

TEST_F(DravenmarkTest, LayerPaneKeepsItsTextInTheMode) {
  child_->SetLayerName("Layer 7");
  struct Case {
    int mode;
    bool enabled;
    const char* text;
  } cases[] = {{0, true, "Layer 7"}, {1, false, ""}};
  for (const Case& c : cases) {
    g_nDravenmarkMode = c.mode;
    CCmdUI ui;
    ui.m_nID = CMainFrame::kPaneLayer;
    ui.DoUpdate(frame_, FALSE);
    EXPECT_EQ(ui.m_bEnableCalled != 0, c.enabled) << c.mode;
    EXPECT_EQ(ui.m_bTextCalled != 0, c.enabled) << c.mode;
    EXPECT_EQ(ui.m_strText, CString(c.text)) << c.mode;
  }
}

TEST_F(DravenmarkTest, NewDocumentWindowInTheModeEntersItAgain) {
  ASSERT_TRUE(Command(33092));
  frame_->StoreBarSet(1, nullptr);
  const size_t records = StoredRecords();
  const std::vector<CPaletteToolBar*> bars = Bars();
  OpenColorPalette(ColorPaletteSlot(), doc_);
  std::vector<UINT> posted;
  frame_->MapCommand(422, [&] { posted.push_back(422); });
  frame_->MapCommand(32793, [&] { posted.push_back(32793); });

  auto* second = new CDraftaDoc;
  CChildFrame child;
  child.m_bAutoDelete = FALSE;
  CCreateContext context;
  context.m_pCurrentDoc = second;
  context.m_pNewViewClass = RUNTIME_CLASS(CDraftaView);
  ASSERT_TRUE(child.LoadFrame(129, WS_OVERLAPPEDWINDOW, frame_, &context));
  second->SetMode(kModeRelief);
  child.InitialUpdateFrame(second, TRUE);
  QApplication::processEvents();
  EXPECT_EQ(GetColorPalette(), nullptr);
  EXPECT_EQ(second->GetMode(), 1);
  EXPECT_EQ(second->GetTool(), 2);
  EXPECT_EQ(MainBarButtons(), ButtonsOf(175));
  EXPECT_EQ(Bars(), bars);
  EXPECT_EQ(StoredRecords(), records);
  // The redraw command 32793 sent to the frame is handled by the new drawing view on its route;
  // only the posted 422 reaches the frame's own handlers.
  EXPECT_EQ(posted, (std::vector<UINT>{422}));
  child.DestroyWindow();
  delete second;
}

TEST_F(DravenmarkTest, SnapAndColourPaletteCommandsReachTheirWindows) {
  // 33187 makes the frame's snap palette, then hides and shows it.
  ASSERT_TRUE(Command(33187));
  CSnapPalette* snap = frame_->m_pSnapPalette;
  ASSERT_NE(snap, nullptr);
  EXPECT_TRUE(snap->GetWidget()->isVisible());
  EXPECT_EQ(snap->GetDocument(), doc_);
  Command(33187);
  EXPECT_FALSE(snap->GetWidget()->isVisible());
  Command(33187);
  EXPECT_TRUE(snap->GetWidget()->isVisible());
  // 33189 and 33188 step through the modes.
  const int first = snap->GetSelected();
  Command(33189);
  EXPECT_EQ(snap->GetSelected(), (first + 1) % 12);
  Command(33188);
  EXPECT_EQ(snap->GetSelected(), first);
  // 33190 switches the grid and the palette shows it.
  ASSERT_NE(doc_->GetTravail()->GetGrid(), nullptr);
  const int grid = snap->IsGridEnabled();
  ASSERT_TRUE(Command(33190));
  EXPECT_NE(snap->IsGridEnabled(), grid);
  EXPECT_EQ(doc_->GetTravail()->GetGrid()->IsActive(), snap->IsGridEnabled());
  // The document's closing of its state windows destroys it and clears the frame's pointer.
  QPointer<QWidget> window = snap->GetWidget();
  DocServices().closeStateWindows();
  EXPECT_EQ(frame_->m_pSnapPalette, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(window.isNull());
  // So does the frame's close.
  ASSERT_TRUE(Command(33187));
  ASSERT_NE(frame_->m_pSnapPalette, nullptr);
  window = frame_->m_pSnapPalette->GetWidget();
  frame_->OnClose();
  EXPECT_EQ(frame_->m_pSnapPalette, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(window.isNull());
}

TEST_F(DravenmarkTest, ColourPaletteCommandAndTheDocumentsClosingOfIt) {
  // 33047 opens the colour palette into the application's slot; the document's destruction of
  // its colour dialog closes it.
  ASSERT_TRUE(Command(33047));
  ASSERT_NE(GetColorPalette(), nullptr);
  DocServices().destroyColorDialog();
  EXPECT_EQ(GetColorPalette(), nullptr);
  // In curve point mode the colour command opens nothing.
  doc_->SetMode(kModePoints);
  Command(33047);
  EXPECT_EQ(GetColorPalette(), nullptr);
}

}  // namespace
