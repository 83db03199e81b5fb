// The main frame, its status panes, palettes and bar sets; the child frame's texts; the owning
// object list; the default machine's size.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

#include <clocale>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "afx/cstring.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "objects/obdraftafin.h"
#include "kxcontrolbarinfo.h"
#include "shell/childframe.h"
#include "shell/draftaapp.h"
#include "shell/draftalistdestr.h"
#include "shell/mainframe.h"
#include "shell/palettetoolbar.h"
#include "shell/workspaceflags.h"
#include "frametestsupport.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "ui/doctemplate.h"
#include "ui/document.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"
#include "ui/stringtable.h"
#include "win/profile.h"

namespace {

class ChangedDrawing : public CDocument {
  DECLARE_DYNCREATE(ChangedDrawing)
};
IMPLEMENT_DYNCREATE(ChangedDrawing, CDocument)

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ShellTestRoot>();
    frame_ = NewTestMainFrame(*root_);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    SetMainFrame(nullptr);
    delete frame_;
    QApplication::processEvents();
    g_nMaterialLimit = g_nOutOfMaterial = 0;
    root_.reset();
  }
  int Pane(UINT id) { return frame_->GetStatusBarObject().CommandToIndex(id); }
  CString PaneText(UINT id) { return frame_->GetStatusBarObject().GetPaneText(Pane(id)); }
  bool Visible(CMainFrame::Palette p) { return frame_->IsPaletteVisible(p) != 0; }

  std::unique_ptr<ShellTestRoot> root_;
  CMainFrame* frame_ = nullptr;
};

TEST_F(MainFrameTest, ProgressIsWrittenAtEveryHundredthStep) {
  frame_->InitProgress(500);
  frame_->GetStatusBarObject().SetPaneText(0, "prompt");
  for (int i = 0; i < 32; ++i) frame_->StepProgress(3);  // 96
  frame_->StepProgress(2);                                // 98
  frame_->StepProgress(3);                                // 101: nothing written
  EXPECT_EQ(frame_->GetStatusBarObject().GetPaneText(0), CString("prompt"));
  frame_->StepProgress(99);  // 200
  EXPECT_EQ(frame_->GetStatusBarObject().GetPaneText(0), CString("200 / 500"));
  EXPECT_EQ(frame_->IsProgressAborted(), 0);
}

// The indicator strings ("X: 8888.8888 ...", "88 888 888") only size the panes: before their first
// value the panes are blank on the screen.
TEST_F(MainFrameTest, StatusPanesAreBlankUntilTheirFirstValue) {
  for (UINT id : {CMainFrame::kPaneCoordinates, CMainFrame::kPaneViewName, CMainFrame::kPaneMemory}) {
    ASSERT_GE(Pane(id), 0) << id;
    EXPECT_EQ(PaneText(id), CString()) << id;
  }
  for (QLabel* label : frame_->GetMainWindow()->statusBar()->findChildren<QLabel*>())
    EXPECT_FALSE(label->text().contains("8888")) << label->text().toStdString();
}

TEST_F(MainFrameTest, MaterialPaneShowsTheSwitchAndTheIndicator) {
  struct Case {
    int limit, outside;
    UINT picture;
  } cases[] = {{0, 0, 817}, {0, 1, 817}, {1, 0, 218}, {1, 1, 917}};
  for (const Case& c : cases) {
    g_nMaterialLimit = c.limit;
    g_nOutOfMaterial = c.outside;
    frame_->OnIdleUpdateCmdUI();
    EXPECT_EQ(frame_->GetMaterialPicture(), c.picture) << c.limit << c.outside;
    EXPECT_EQ(PaneText(CMainFrame::kPaneMaterial), CString("   "));
  }
  // Command 263 (a click on the pane) inverts the switch.
  g_nMaterialLimit = 0;
  EXPECT_TRUE(frame_->SendCommand(CMainFrame::kPaneMaterial));
  EXPECT_EQ(g_nMaterialLimit, 1);
  frame_->SendCommand(CMainFrame::kPaneMaterial);
  EXPECT_EQ(g_nMaterialLimit, 0);
}

TEST_F(MainFrameTest, LowMemoryIsToldOnceUntilMemoryRecovers) {
  qv::ui::MessageBoxRecorder boxes;
  const unsigned long long mb = 1ULL << 20;
  frame_->UpdateMemoryPane(mb, 3 * mb, 97);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Your Ram indicator is too low!!");
  EXPECT_EQ(PaneText(CMainFrame::kPaneMemory), CString(" 97 % 1 Mo"));
  frame_->UpdateMemoryPane(mb, 3 * mb, 97);
  EXPECT_EQ(boxes.Count(), 1u);
  frame_->UpdateMemoryPane(2 * mb, 3 * mb, 96);  // exactly 2 MiB: still low
  EXPECT_EQ(boxes.Count(), 1u);
  frame_->UpdateMemoryPane(2 * mb + 1, 3 * mb, 96);  // recovered: the flag clears
  EXPECT_EQ(frame_->m_bMemoryWarning, 0);
  frame_->UpdateMemoryPane(mb, 8 * mb, 97);  // plenty of virtual memory: no message
  EXPECT_EQ(boxes.Count(), 1u);
  frame_->UpdateMemoryPane(mb, 3 * mb, 97);
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(MainFrameTest, PlacementIsReadAtShowAndWrittenAtClose) {
  frame_->InitialShow(SW_SHOWNORMAL);  // no stored placement: maximised
  EXPECT_TRUE(frame_->IsZoomed());
  EXPECT_TRUE(frame_->GetStatusBarObject().GetPaneStyle(Pane(CMainFrame::kPaneMaterial)) & SBPS_DISABLED);

  const std::string ini = root_->file("CONFIG/DRAFTA.INI");
  qv::ProfileWriteString(ini.c_str(), "POSMAINFRM", "WindowPos", "0,1,-1,-1,-1,-1,10,20,610,520");
  frame_->ShowFrame(SW_SHOWNORMAL);
  frame_->InitialShow(SW_SHOWNORMAL);
  EXPECT_FALSE(frame_->IsZoomed());
  WINDOWPLACEMENT wp;
  ASSERT_TRUE(frame_->GetWindowPlacement(&wp));
  EXPECT_EQ(wp.rcNormalPosition.right - wp.rcNormalPosition.left, 600);
  EXPECT_EQ(wp.rcNormalPosition.bottom - wp.rcNormalPosition.top, 500);

  // Fewer than ten fields: maximised again.
  qv::ProfileWriteString(ini.c_str(), "POSMAINFRM", "WindowPos", "0,1,2,3");
  frame_->InitialShow(SW_SHOWNORMAL);
  EXPECT_TRUE(frame_->IsZoomed());

  // Close: precision with 15 digits, the placement with flags 2 when maximised.
  *frame_->GetExportPrecision() = 0.25;
  frame_->OnClose();
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "PREFMAINFRM", "PrecExportKXV", ""), "0.25");
  const std::string pos = qv::ProfileGetString(ini.c_str(), "POSMAINFRM", "WindowPos", "");
  EXPECT_EQ(pos.rfind("2,", 0), 0u) << pos;
  EXPECT_EQ(frame_->GetWidget(), nullptr);  // destroyed; the object goes in TearDown
}

// Exit with a changed drawing asks once whether to save it, whatever the answer: No closes it,
// Cancel keeps the program and the drawing as they are.
TEST_F(MainFrameTest, ExitAsksOnceToSaveAChangedDrawing) {
  for (int answer : {IDCANCEL, IDNO}) {
    SCOPED_TRACE(answer);
    CWinApp app;
    auto* tmpl = new CMultiDocTemplate(4243, RUNTIME_CLASS(ChangedDrawing), nullptr, nullptr);
    app.AddDocTemplate(tmpl);
    auto* doc = new ChangedDrawing;
    tmpl->AddDocument(doc);
    doc->SetModifiedFlag(TRUE);
    app.m_pMainWnd = frame_;
    qv::ui::MessageBoxRecorder boxes;
    boxes.Answer(answer);
    boxes.Answer(answer);
    frame_->OnClose();
    EXPECT_EQ(boxes.Count(), 1u);
    if (answer == IDCANCEL) {
      EXPECT_NE(frame_->GetWidget(), nullptr);
      EXPECT_EQ(tmpl->GetDocuments().size(), 1u);
      app.CloseAllDocuments(TRUE);
      app.m_pMainWnd = nullptr;
      continue;
    }
    EXPECT_EQ(frame_->GetWidget(), nullptr);
    EXPECT_TRUE(tmpl->GetDocuments().empty());
    // The frame goes before its window's deferred deletion; the program's end that the main
    // window's close asked for is taken by a loop of the test's own, so that later tests' dialogs
    // still run.
    SetMainFrame(nullptr);
    delete frame_;
    frame_ = nullptr;
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
}

TEST_F(MainFrameTest, WorkspaceSwitchKeepsEachSetsArrangement) {
  EXPECT_EQ(CMainFrame::GetBarSet(1), 1);
  EXPECT_EQ(CMainFrame::GetBarSet(3), 1);
  EXPECT_EQ(CMainFrame::GetBarSet(4), 2);
  EXPECT_EQ(CMainFrame::GetBarSet(6), 3);
  EXPECT_EQ(CMainFrame::GetBarSet(5), -1);

  frame_->TogglePalette(CMainFrame::kShapesPalette);
  ASSERT_TRUE(Visible(CMainFrame::kShapesPalette));
  ASSERT_TRUE(Visible(CMainFrame::kMainToolPalette));
  frame_->SwitchWorkspace(1, 2);  // point editing touches nothing
  frame_->SwitchWorkspace(3, 1);  // same set
  EXPECT_TRUE(Visible(CMainFrame::kShapesPalette));
  EXPECT_EQ(frame_->GetBarSetSize(1), 0u);

  frame_->SwitchWorkspace(1, 4);
  EXPECT_FALSE(Visible(CMainFrame::kShapesPalette));
  EXPECT_FALSE(Visible(CMainFrame::kMainToolPalette));
  EXPECT_TRUE(Visible(CMainFrame::kReliefToolPalette));
  EXPECT_GT(frame_->GetBarSetSize(1), 0u);

  frame_->SwitchWorkspace(4, 1);
  EXPECT_TRUE(Visible(CMainFrame::kShapesPalette));
  EXPECT_TRUE(Visible(CMainFrame::kMainToolPalette));
  EXPECT_FALSE(Visible(CMainFrame::kReliefToolPalette));

  // A reset forgets every arrangement: entering a workspace then moves no bar.
  frame_->RebuildPalettes();
  for (int set = 1; set <= 3; ++set) EXPECT_EQ(frame_->GetBarSetSize(set), 0u);
}

// Exit with no drawing open (it was closed first) still keeps the palettes as the user left them.
TEST_F(MainFrameTest, PalettesKeepTheirPlacesWhenTheDrawingClosedBeforeExit) {
  const std::string file = frame_->GetPaletteProfile();
  CWinApp app;
  app.m_pMainWnd = frame_;
  frame_->TogglePalette(CMainFrame::kShapesPalette);
  CPaletteToolBar* shapes = frame_->GetPalette(CMainFrame::kShapesPalette);
  frame_->FloatControlBar(shapes, {300, 240});
  const POINT at = shapes->GetBarPosition();
  ASSERT_TRUE(Visible(CMainFrame::kShapesPalette));
  frame_->OnClose();
  EXPECT_GT(qv::ProfileGetInt(file.c_str(), "PaletteBarQuilvar0-Summary", "Bars", -1), 0);
  SetMainFrame(nullptr);
  delete frame_;
  frame_ = nullptr;
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  app.m_pMainWnd = nullptr;

  frame_ = NewTestMainFrame(*root_);
  ASSERT_NE(frame_, nullptr);
  EXPECT_TRUE(Visible(CMainFrame::kShapesPalette));
  shapes = frame_->GetPalette(CMainFrame::kShapesPalette);
  EXPECT_TRUE(shapes->IsFloating());
  EXPECT_EQ(shapes->GetBarPosition().x, at.x);
  EXPECT_EQ(shapes->GetBarPosition().y, at.y);
}

TEST_F(MainFrameTest, BarStateRoundTripsAndDropsBarsTheFrameLacks) {
  const std::string file = frame_->GetPaletteProfile();
  frame_->WriteDockState("Test0", nullptr);
  const int bars = qv::ProfileGetInt(file.c_str(), "Test0-Summary", "Bars", -1);
  ASSERT_GT(bars, 0);
  qv::ProfileWriteInt(file.c_str(), ("Test0-Bar" + std::to_string(bars)).c_str(), "BarID", 4242);
  qv::ProfileWriteInt(file.c_str(), "Test0-Summary", "Bars", bars + 1);
  std::list<KXControlBarInfo*> state;
  frame_->ReadDockState("Test0", &state);
  EXPECT_EQ(state.size(), static_cast<size_t>(bars));
  for (KXControlBarInfo* info : state) delete info;
  EXPECT_EQ(qv::ProfileGetInt(file.c_str(), ("Test0-Bar" + std::to_string(bars)).c_str(), "BarID", -1), -1);
  // A damaged count reads no more than there is.
  qv::ProfileWriteInt(file.c_str(), "Test0-Summary", "Bars", -5);
  frame_->ReadDockState("Test0", nullptr);
}

TEST_F(MainFrameTest, PaletteRowsFollowWhereThePaletteDocks) {
  static const UINT thirteen[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  static const UINT four[] = {1, 2, 3, 4};
  qv::ui::RegisterToolBarTemplate({9913, thirteen});
  qv::ui::RegisterToolBarTemplate({9904, four});
  struct Case {
    UINT resource;
    UINT dock;
    int rows, columns;
  } cases[] = {
      {9913, AFX_IDW_DOCKBAR_TOP, 1, 13},  // 7 rows would exceed four buttons: one row
      {9904, AFX_IDW_DOCKBAR_TOP, 2, 2},   // 2 rows kept
      {9913, AFX_IDW_DOCKBAR_LEFT, 7, 2},  // two columns stay on the side
  };
  for (const Case& c : cases) {
    CPaletteToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame_, TBSTYLE_FLAT, CBRS_ALIGN_TOP, 59600));
    ASSERT_TRUE(bar.LoadToolBar(c.resource));
    bar.SetButtonsPerRow(2);
    frame_->DockControlBar(&bar, c.dock);
    const SIZE size = bar.CalcWrappedSize();
    const SIZE button = bar.GetButtonSize();
    EXPECT_EQ((size.cy - 10) / button.cy, c.rows) << c.resource << " " << c.dock;
    EXPECT_EQ((size.cx - 10) / button.cx, c.columns) << c.resource << " " << c.dock;
  }
}

// The frame's own palettes as created: the main tool palette floated then docked on the left keeps
// two columns, a floating palette two buttons per row; each holds all its tools, a tool whose command
// is not built disabled rather than left out.
TEST_F(MainFrameTest, PalettesKeepTwoButtonsPerRowWithAllTheirTools) {
  struct Case {
    CMainFrame::Palette palette;
    int buttons;
    bool floating;
  } cases[] = {
      {CMainFrame::kMainToolPalette, 25, false},     {CMainFrame::kShapesPalette, 13, true},
      {CMainFrame::kDuplicationPalette, 6, true},     {CMainFrame::kContourPalette, 10, true},
      {CMainFrame::kAlignmentPalette, 15, true},      {CMainFrame::kTransformationPalette, 8, true},
      {CMainFrame::kSurfacePalette, 22, true},        {CMainFrame::kCamPalette, 4, true},
      {CMainFrame::kReliefEffectsPalette, 14, true},  {CMainFrame::kReliefTexturePalette, 6, true},
      {CMainFrame::kReliefDiePalette, 3, true},       {CMainFrame::kReliefToolFitPalette, 3, true},
      {CMainFrame::kReliefViewerPalette, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palette);
    CPaletteToolBar* bar = frame_->GetPalette(c.palette);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetCount(), c.buttons);
    EXPECT_EQ(bar->IsFloating() != 0, c.floating);
    const SIZE size = bar->CalcWrappedSize();
    const SIZE button = bar->GetButtonSize();
    EXPECT_EQ((size.cx - 10) / button.cx, 2);
    EXPECT_EQ((size.cy - 10) / button.cy, (c.buttons + 1) / 2);
  }
  EXPECT_EQ(frame_->GetPalette(CMainFrame::kMainToolPalette)->GetDockBarId(), UINT(AFX_IDW_DOCKBAR_LEFT));
  // The main palette ends with the relief tools; the main tool bar holds its 21 commands, the
  // zooms, measurement, variables, multi copy and machining among them, each once.
  CPaletteToolBar* palette = frame_->GetPalette(CMainFrame::kMainToolPalette);
  EXPECT_EQ(palette->GetItemID(palette->GetCount() - 1), 33067u);
  CPaletteToolBar* main = frame_->GetPalette(CMainFrame::kMainToolBar);
  std::set<UINT> commands;
  int buttons = 0;
  for (int i = 0; i < main->GetCount(); ++i)
    if (main->GetItemID(i) != ID_SEPARATOR) {
      ++buttons;
      commands.insert(main->GetItemID(i));
    }
  EXPECT_EQ(buttons, 21);
  EXPECT_EQ(commands.size(), 21u);
  for (UINT id : {32781u, 32784u, 32782u, 32783u, 32953u, 32918u, 33000u, 33043u, 572u, 33016u})
    EXPECT_TRUE(commands.count(id)) << id;
  // A hidden palette makes its buttons when it is first shown; those of commands nobody handles are
  // disabled.
  CPaletteToolBar* duplication = frame_->GetPalette(CMainFrame::kDuplicationPalette);
  EXPECT_FALSE(duplication->AreButtonsMade());
  EXPECT_TRUE(duplication->GetButtonsWidget()->findChildren<QToolButton*>().isEmpty());
  frame_->ShowControlBar(duplication, TRUE, FALSE);
  frame_->GetWidget()->show();
  QApplication::processEvents();
  EXPECT_TRUE(duplication->AreButtonsMade());
  duplication->OnUpdateCmdUI(frame_, TRUE);
  int disabled = 0;
  for (QToolButton* b : duplication->GetButtonsWidget()->findChildren<QToolButton*>()) disabled += b->isEnabled() ? 0 : 1;
  EXPECT_EQ(disabled, 6);
}

TEST_F(MainFrameTest, BarClickCommandsArePostedUnlessZeroOrFromTheMainBarsEmptyArea) {
  std::vector<UINT> posted;
  frame_->MapCommand(32802, [&] { posted.push_back(32802); });
  CPaletteToolBar* shapes = frame_->GetPalette(CMainFrame::kShapesPalette);
  CPaletteToolBar* main = frame_->GetPalette(CMainFrame::kMainToolBar);
  CPaletteToolBar* palette = frame_->GetPalette(CMainFrame::kMainToolPalette);
  ASSERT_TRUE(shapes && main && palette);
  EXPECT_EQ(shapes->GetBarClickCommand(), 32802u);
  shapes->OnLButtonDown(false);
  main->OnLButtonDown(false);  // docked main bar, empty area: ignored
  palette->OnLButtonDown(true);  // command 0: nothing
  QApplication::processEvents();
  EXPECT_EQ(posted, std::vector<UINT>{32802});
}

TEST_F(MainFrameTest, ChildFrameTextsBeforeAndAfterTheView) {
  CChildFrame child;
  CString text = child.GetCoordinatesText();
  EXPECT_EQ(text.Utf8().rfind("X: ", 0), 0u) << text.Utf8();
  EXPECT_NE(text.Utf8().find(" m"), std::string::npos) << text.Utf8();
  EXPECT_EQ(child.GetViewName(), CString("3D view"));
  child.SetViewDirection(2);
  EXPECT_EQ(child.GetViewName(), CString("XZ view"));
  child.SetViewDirection(9);  // out of range: unchanged
  EXPECT_EQ(child.GetViewName(), CString("XZ view"));
  // A format with other fields than the three texts is printed as it stands.
  std::strcpy(child.m_szFormat, "%s|%d|%s|%s|%s");
  child.SetCoordinates(0.001, 0.002, 0.003, 0);
  text = child.GetCoordinatesText();
  EXPECT_NE(text.Utf8().find("|%d|"), std::string::npos) << text.Utf8();
}

TEST(DraftaListDestr, BoxOfTheListedObjectsAndOwnership) {
  auto list_ = std::make_unique<CDraftaListDestr>();
  CDraftaListDestr& list = *list_;
  CCube3D box;
  list.GetBox(box);
  EXPECT_EQ(box.GetMin().x, 0.0);
  EXPECT_EQ(box.GetMax().z, 0.0);
  // Objects with a box of their own; each deletion is counted.
  static int deleted = 0;
  struct BoxObject : CObDraftaFin {
    explicit BoxObject(const CCube3D& box) { *GetBoxPtr() = box; }
    ~BoxObject() override { ++deleted; }
    CObDrafta* Clone() override { return nullptr; }
  };
  auto* a = new BoxObject(CCube3D(0, 0, 0, 1, 1, 1));
  auto* b = new BoxObject(CCube3D(2, -1, 5, 3, 0, 9));
  list.AddTail(a);
  list.AddTail(b);
  list.GetBox(box);
  EXPECT_EQ(box.GetMin().x, 0.0);
  EXPECT_EQ(box.GetMin().y, -1.0);
  EXPECT_EQ(box.GetMin().z, 0.0);
  EXPECT_EQ(box.GetMax().x, 3.0);
  EXPECT_EQ(box.GetMax().y, 1.0);
  EXPECT_EQ(box.GetMax().z, 1.0);
  list_.reset();  // the list deletes what it holds
  EXPECT_EQ(deleted, 2);
}

TEST(DefaultMachineSize, FromTheMachineFilesWithoutADocument) {
  ShellTestRoot root;
  CDraftaApp app;
  struct Case {
    const char* file;
    const char* dims;
    double x, y, z;
  } cases[] = {
      {"M1.MAC", "100,200,0,0,0,50", 100, 200, 50},
      {"M1.MAC", nullptr, 1, 1, 1},            // no DIMMACHINE: the default box
      {"../OUT.MAC", "5,5,5,0,0,0", 1, 1, 1},  // a name that leaves CONFIG is not read
      {"M1.MAC", "7,8", 1, 1, 1},              // fewer than six numbers: the default box
  };
  for (const Case& c : cases) {
    root.write("CONFIG/CUTRA.INI", std::string("[MACHINING]\nDefMachine=1\n[ListMachine]\nFicMachine#1=") + c.file + "\n");
    root.write("CONFIG/M1.MAC", c.dims ? std::string("[Principal]\nDIMMACHINE=") + c.dims + "\n" : "");
    root.write("OUT.MAC", "[Principal]\nDIMMACHINE=5,5,5,0,0,0\n");
    double x, y, z;
    app.GetDefaultMachineSize(x, y, z);
    EXPECT_EQ(x, c.x) << c.file << " " << (c.dims ? c.dims : "");
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(z, c.z);
  }
}

TEST(DefaultMachineSize, DecimalPointWhateverTheProcessLocale) {
  // Qt takes the user's locale at start-up, where the decimal separator may be a comma; machine
  // files always write a point.
  ShellTestRoot root;
  CDraftaApp app;
  root.write("CONFIG/CUTRA.INI", "[MACHINING]\nDefMachine=1\n[ListMachine]\nFicMachine#1=M1.MAC\n");
  root.write("CONFIG/M1.MAC", "[Principal]\nDIMMACHINE=0.5, 0.25,0,100.75,200.5,50.125\n");
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = true;
      break;
    }
  double x, y, z;
  app.GetDefaultMachineSize(x, y, z);
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(x, 100.25);
  EXPECT_EQ(y, 200.25);
  EXPECT_EQ(z, 50.125);
  if (!comma) GTEST_SKIP() << "no comma locale installed; checked in the C locale only";
}

}  // namespace
