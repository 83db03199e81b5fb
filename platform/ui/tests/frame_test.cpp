// The application, frame and document template bridge: command routing and updates, the status
// bar's panes, tool bar wrapping, documents opened and closed through a template, the command
// line and the recent files.
#include <gtest/gtest.h>

#include <QtGui/QScreen>

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "ui/app.h"
#include "ui/bars.h"
#include "ui/doctemplate.h"
#include "ui/document.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "ui/winapp.h"

namespace {

std::vector<std::string> g_log;

class TestDoc : public CDocument {
  DECLARE_DYNCREATE(TestDoc)

 public:
  TestDoc() {
    MapCommand(100, [] { g_log.push_back("doc 100"); });
    MapUpdate(101, [](CCmdUI* ui) { ui->SetCheck(1); });
  }
  ~TestDoc() override { g_log.push_back("doc deleted"); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_value;
    } else {
      ar >> m_value;
    }
  }
  int m_value = 0;
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)

class TestView : public CView {
  DECLARE_DYNCREATE(TestView)

 public:
  TestView() {
    MapCommand(200, [] { g_log.push_back("view 200"); });
    // The view takes command 100 first only when asked to.
    MapCommand(102, [] { g_log.push_back("view 102"); });
  }
  void OnInitialUpdate() override { g_log.push_back("initial update"); }
};
IMPLEMENT_DYNCREATE(TestView, CView)

// Child activations, by child: "+" activated, "-" deactivated.
std::vector<std::pair<const CWnd*, char>> g_activations;

class TestChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(TestChild)

 public:
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override {
    g_activations.emplace_back(this, activate ? '+' : '-');
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  }
};
IMPLEMENT_DYNCREATE(TestChild, CMDIChildWnd)

class TestApp : public CWinApp {
 public:
  TestApp() {
    MapCommand(102, [] { g_log.push_back("app 102"); });
    MapCommand(300, [] { g_log.push_back("app 300"); });
  }
};

// The help that the update of command 410 gives its items.
std::string g_tip;

class TestMain : public CMDIFrameWnd {
 public:
  TestMain() {
    MapCommand(400, [] { g_log.push_back("frame 400"); });
    MapCommand(410, [] {});
    MapUpdate(410, [](CCmdUI* ui) { ui->SetTip(g_tip.c_str()); });
  }
};

const UINT kToolButtons[] = {400, 0, 300, 102, 555};
const qv::ui::MenuItemSpec kMenu[] = {
    {0, "&File", qv::ui::kPopup}, {ID_FILE_NEW, "&New\tCtrl+N"}, {0, nullptr}, {555, "Nobody"}, {410, "Advised"},
    {0, nullptr, qv::ui::kEndPopup},
};
const UINT kAdvisedButtons[] = {410};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    g_log.clear();
    dir_ = std::filesystem::temp_directory_path() / ("qvframe" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    previousModule_ = qv::ui::CurrentModule();
    qv::ui::StringTable table;
    table.Set(129, "Test App\nDrawing\nDrawing\nDrawings (*.tst)\n.tst\nTest.Document\nTest Document");
    table.Set(145, "X: 8888.8888  Y: 8888.8888  Z: 8888.8888 mm");
    table.Set(146, "3D view");
    table.Set(410, "Its own prompt\nIts own tip");
    qv::ui::RegisterModuleStrings("FRAMETEST", table, {});
    qv::ui::SetCurrentModule("FRAMETEST");
    qv::ui::RegisterToolBarTemplate({900, kToolButtons});
    qv::ui::RegisterMenuTemplate({901, kMenu});
    app_ = std::make_unique<TestApp>();
    app_->SetProfileFile((dir_ / "app.ini").string());
    app_->LoadStdProfileSettings(4);
    tmpl_ = new CMultiDocTemplate(129, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChild), RUNTIME_CLASS(TestView));
    app_->AddDocTemplate(tmpl_);
    main_ = new TestMain;
    ASSERT_TRUE(main_->LoadFrame(901));
    app_->m_pMainWnd = main_;
  }
  void TearDown() override {
    if (app_->m_pMainWnd) {
      app_->CloseAllDocuments(TRUE);
      app_->m_pMainWnd->DestroyWindow();
    }
    app_.reset();
    QApplication::processEvents();
    // A destroyed main frame ends the application's loop; with no loop running, that leaves every
    // later modal loop returning at once. Running the loop for a moment starts it afresh.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    qv::ui::UnregisterModuleStrings("FRAMETEST");
    // The tests after these find their strings and templates in the module they left current.
    qv::ui::SetCurrentModule(previousModule_.c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  std::string previousModule_;
  std::unique_ptr<TestApp> app_;
  CMultiDocTemplate* tmpl_ = nullptr;  // owned by the application
  TestMain* main_ = nullptr;           // deletes itself
};

TEST_F(FrameTest, CommandsRunAlongTheRouteAndUpdatesDisableWhatNobodyHandles) {
  // Without a document: the frame, then the application.
  EXPECT_TRUE(main_->SendCommand(400));
  EXPECT_TRUE(main_->SendCommand(102));
  EXPECT_FALSE(main_->SendCommand(100));
  EXPECT_EQ(g_log, (std::vector<std::string>{"frame 400", "app 102"}));

  app_->OnFileNew();
  ASSERT_EQ(tmpl_->GetDocuments().size(), 1u);
  g_log.clear();
  // With a document: the view, the document, the frames, the application; the view wins 102.
  for (UINT id : {200u, 100u, 102u, 400u, 300u}) EXPECT_TRUE(main_->SendCommand(id)) << id;
  EXPECT_EQ(g_log, (std::vector<std::string>{"view 200", "doc 100", "view 102", "frame 400", "app 300"}));

  struct Case {
    UINT id;
    BOOL enabled;
    int check;
  } cases[] = {{100, TRUE, 0}, {101, TRUE, 1}, {555, FALSE, 0}, {ID_FILE_SAVE, TRUE, 0}};
  for (const Case& c : cases) {
    CCmdUI ui;
    ui.m_nID = c.id;
    ui.DoUpdate(main_, TRUE);
    EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.id;
    EXPECT_EQ(ui.m_nCheck, c.check) << c.id;
  }
}

TEST_F(FrameTest, ToolBarButtonsFollowTheirUpdatesAndWrapInRows) {
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(main_, TBSTYLE_FLAT, CBRS_ALIGN_TOP, 59500));
  EXPECT_FALSE(bar.LoadToolBar(12345));
  ASSERT_TRUE(bar.LoadToolBar(900));
  EXPECT_EQ(bar.GetCount(), 5);
  EXPECT_EQ(bar.GetButtonStyle(1) & TBBS_SEPARATOR, static_cast<UINT>(TBBS_SEPARATOR));
  main_->EnableDocking(CBRS_ALIGN_ANY);
  main_->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(bar.GetDockBarId(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  // Docked at the top: one row.
  const SIZE row = bar.CalcWrappedSize();
  EXPECT_EQ(row.cy, bar.GetButtonSize().cy);
  main_->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(bar.CalcWrappedSize().cx, bar.GetButtonSize().cx);
  main_->FloatControlBar(&bar, {100, 100});
  EXPECT_TRUE(bar.IsFloating());

  main_->OnIdleUpdateCmdUI();
  QWidget* buttons = bar.GetButtonsWidget();
  ASSERT_NE(buttons, nullptr);
  std::vector<bool> enabled;
  for (QAction* a : buttons->findChildren<QAction*>())
    if (qv::ui::ActionCommandId(a) == 555) enabled.push_back(a->isEnabled());
  EXPECT_EQ(enabled, std::vector<bool>{false});
  // A bar deleted before its frame leaves it.
}

// The help an update gives reaches the menu item's status prompt and the button's tool tip; an
// empty one gives both the command's own back.
TEST_F(FrameTest, AnUpdateGivesItsItemsTheHelpOfTheirState) {
  qv::ui::RegisterToolBarTemplate({902, kAdvisedButtons});
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(main_, TBSTYLE_FLAT, CBRS_ALIGN_TOP, 59501));
  ASSERT_TRUE(bar.LoadToolBar(902));
  main_->EnableDocking(CBRS_ALIGN_ANY);
  main_->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  const auto items = [&] {
    std::vector<QAction*> found;
    for (QAction* a : bar.GetButtonsWidget()->findChildren<QAction*>())
      if (qv::ui::ActionCommandId(a) == 410) found.push_back(a);
    for (QMenu* m : main_->GetMainWindow()->menuBar()->findChildren<QMenu*>())
      for (QAction* a : m->actions())
        if (qv::ui::ActionCommandId(a) == 410) found.push_back(a);
    return found;
  };
  for (const std::string& tip : {std::string("Select something first"), std::string()}) {
    g_tip = tip;
    main_->OnIdleUpdateCmdUI();
    const std::vector<QAction*> found = items();
    ASSERT_EQ(found.size(), 2u) << "a button and a menu item";
    for (QAction* a : found) {
      EXPECT_EQ(a->statusTip().toStdString(), tip.empty() ? "Its own prompt" : tip);
      EXPECT_EQ(a->toolTip().toStdString(), tip.empty() ? "Its own tip" : tip);
    }
  }
}

// The indicator strings size the panes ("8888.8888" is a width, not a value): a pane is blank
// until its first value.
TEST_F(FrameTest, StatusPanesTakeTheWidthOfTheirTextAndShowNothingWhenDisabled) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(main_));
  const UINT ids[] = {ID_SEPARATOR, 145, 146};
  EXPECT_TRUE(status.SetIndicators(ids, 3));
  EXPECT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.CommandToIndex(146), 2);
  UINT id, style;
  int wide, narrow;
  status.GetPaneInfo(1, id, style, wide);
  status.GetPaneInfo(2, id, style, narrow);
  EXPECT_GT(wide, 3 * narrow);
  EXPECT_EQ(status.GetPaneText(1), CString());
  EXPECT_EQ(status.GetPaneText(2), CString());
  for (QLabel* label : status.GetStatusBar()->findChildren<QLabel*>()) EXPECT_EQ(label->text(), QString());
  status.SetPaneText(1, "X: 1.0000");
  EXPECT_EQ(status.GetPaneText(1), CString("X: 1.0000"));
  // Nobody updates 145 and 146: at idle they are disabled and lose their text on screen.
  main_->OnIdleUpdateCmdUI();
  EXPECT_TRUE(status.GetPaneStyle(2) & SBPS_DISABLED);
  main_->MapUpdate(146, [](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText("XZ view");
  });
  main_->OnIdleUpdateCmdUI();
  EXPECT_FALSE(status.GetPaneStyle(2) & SBPS_DISABLED);
  EXPECT_EQ(status.GetPaneText(2), CString("XZ view"));
  const UINT missing[] = {ID_SEPARATOR, 7777};
  EXPECT_FALSE(status.SetIndicators(missing, 2));
}

// Whatever makes the main window larger than the screen's free area or moves it past its edge,
// it comes back onto the screen, as large as the area lets it be.
TEST_F(FrameTest, TheMainWindowStaysOnTheScreen) {
  QWidget* window = main_->GetWidget();
  window->showNormal();
  QCoreApplication::processEvents();
  ASSERT_NE(window->screen(), nullptr);
  const QRect area = window->screen()->availableGeometry();
  struct Case {
    const char* what;
    QRect asked;
  };
  for (const Case& c : {Case{"wider than the screen", QRect(area.left(), area.top(), area.width() + 58, 300)},
                        Case{"moved down, its bottom below the edge", QRect(area.left(), area.top() + 20, 400,
                                                                            area.height())},
                        Case{"past the right edge", QRect(area.right() - 100, area.top() + 10, 400, 300)}}) {
    SCOPED_TRACE(c.what);
    window->setGeometry(c.asked);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " " << window->frameGeometry().width()
        << "x" << window->frameGeometry().height();
  }
  // A window inside the screen is left where it is.
  const QRect inside(area.left() + 30, area.top() + 40, 300, 200);
  window->setGeometry(inside);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(window->geometry(), inside);
}

TEST_F(FrameTest, DocumentsOpenInChildFramesAndGoWithTheirLastFrame) {
  // A file written by the document class, opened twice: one document.
  {
    TestDoc writer;
    writer.m_value = 42;
    ASSERT_TRUE(writer.OnSaveDocument(Path("a.tst").c_str()));
  }
  g_log.clear();
  CDocument* doc = app_->OpenDocumentFile(Path("a.tst").c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(static_cast<TestDoc*>(doc)->m_value, 42);
  EXPECT_EQ(doc->GetTitle(), CString("a.tst"));
  EXPECT_EQ(app_->OpenDocumentFile(Path("a.tst").c_str()), doc);
  EXPECT_EQ(tmpl_->GetDocuments().size(), 1u);
  EXPECT_EQ(g_log, std::vector<std::string>{"initial update"});
  ASSERT_EQ(app_->GetRecentFiles().size(), 1u);
  EXPECT_EQ(main_->GetActiveDocument(), doc);
  ASSERT_EQ(main_->GetMdiArea()->subWindowList().size(), 1);

  // Closing the child frame closes the document.
  CMDIChildWnd* child = main_->MDIGetActive();
  ASSERT_NE(child, nullptr);
  child->OnClose();
  EXPECT_TRUE(tmpl_->GetDocuments().empty());
  EXPECT_EQ(g_log.back(), "doc deleted");
  QApplication::processEvents();
  EXPECT_TRUE(main_->GetMdiArea()->subWindowList().isEmpty());

  // A file that cannot be read leaves neither document nor frame.
  qv::ui::MessageBoxRecorder boxes;
  { std::ofstream(Path("bad.tst")) << "x"; }
  EXPECT_EQ(app_->OpenDocumentFile(Path("bad.tst").c_str()), nullptr);
  EXPECT_TRUE(tmpl_->GetDocuments().empty());
  QApplication::processEvents();
  EXPECT_TRUE(main_->GetMdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(boxes.Calls().size(), 1u);

  // Untitled documents are numbered after the document name.
  app_->OnFileNew();
  app_->OnFileNew();
  ASSERT_EQ(tmpl_->GetDocuments().size(), 2u);
  EXPECT_EQ(tmpl_->GetDocuments()[0]->GetTitle(), CString("Drawing1"));
  EXPECT_EQ(tmpl_->GetDocuments()[1]->GetTitle(), CString("Drawing2"));
  // The main frame's close asks each modified document; Cancel keeps everything.
  tmpl_->GetDocuments()[0]->SetModifiedFlag(TRUE);
  boxes.Answer(IDCANCEL);
  main_->OnClose();
  EXPECT_EQ(tmpl_->GetDocuments().size(), 2u);
  EXPECT_EQ(app_->m_pMainWnd, main_);
}

TEST_F(FrameTest, EachMainFrameActivatesOnlyItsOwnChildren) {
  // A child in this frame and one in a second frame.
  app_->OnFileNew();
  CMDIChildWnd* first = main_->MDIGetActive();
  ASSERT_NE(first, nullptr);
  auto* other = new TestMain;  // deletes itself
  ASSERT_TRUE(other->LoadFrame(901));
  app_->m_pMainWnd = other;
  app_->OnFileNew();
  app_->m_pMainWnd = main_;
  CMDIChildWnd* second = other->MDIGetActive();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);

  emit main_->GetMdiArea()->subWindowActivated(static_cast<QMdiSubWindow*>(first->GetWidget()));
  g_activations.clear();
  // Activating the second frame's child says nothing to the first frame's.
  emit other->GetMdiArea()->subWindowActivated(static_cast<QMdiSubWindow*>(second->GetWidget()));
  for (const auto& [child, what] : g_activations) EXPECT_NE(child, first) << what;
  emit main_->GetMdiArea()->subWindowActivated(nullptr);
  ASSERT_FALSE(g_activations.empty());
  EXPECT_EQ(g_activations.back(), std::make_pair(static_cast<const CWnd*>(first), '-'));

  app_->CloseAllDocuments(TRUE);
  other->DestroyWindow();
  QApplication::processEvents();
}

// The last child closed before the area says so (no child before, none now): the frame still
// gives up the child's title for its own.
TEST_F(FrameTest, TheLastChildClosedGivesTheFrameItsOwnTitleBack) {
  app_->OnFileNew();
  CMDIChildWnd* child = main_->MDIGetActive();
  ASSERT_NE(child, nullptr);
  auto* sub = static_cast<QMdiSubWindow*>(child->GetWidget());
  emit main_->GetMdiArea()->subWindowActivated(sub);
  const QString shown = main_->GetWidget()->windowTitle();
  EXPECT_TRUE(shown.contains("Drawing")) << shown.toStdString();
  // The child's window gone first, then the area's word that nothing is active.
  {
    const QSignalBlocker quiet(main_->GetMdiArea());
    app_->CloseAllDocuments(TRUE);
    QApplication::processEvents();
  }
  emit main_->GetMdiArea()->subWindowActivated(nullptr);
  const QString after = main_->GetWidget()->windowTitle();
  EXPECT_FALSE(after.contains("Drawing")) << after.toStdString();
}

TEST_F(FrameTest, DocumentStringsAreSplitAtLineBreaks) {
  CString s;
  EXPECT_TRUE(tmpl_->GetDocString(s, CDocTemplate::filterName));
  EXPECT_EQ(s, CString("Drawings (*.tst)"));
  EXPECT_TRUE(tmpl_->GetDocString(s, CDocTemplate::regFileTypeName));
  EXPECT_EQ(s, CString("Test Document"));
  CMultiDocTemplate bare(4242, RUNTIME_CLASS(TestDoc), nullptr, nullptr);
  bare.SetDocStrings("\nOnly\n");
  EXPECT_FALSE(bare.GetDocString(s, CDocTemplate::windowTitle));
  EXPECT_TRUE(bare.GetDocString(s, CDocTemplate::docName));
  EXPECT_FALSE(bare.GetDocString(s, CDocTemplate::filterExt));
  EXPECT_TRUE(s.IsEmpty());
  // No frame class: the document made for it goes again.
  qv::ui::MessageBoxRecorder boxes;
  EXPECT_EQ(bare.OpenDocumentFile(nullptr), nullptr);
  EXPECT_TRUE(bare.GetDocuments().empty());
}

TEST_F(FrameTest, CommandLineAndRecentFiles) {
  struct Case {
    std::vector<const char*> args;
    int command;
    const char* file;
  } cases[] = {
      {{"prog"}, CCommandLineInfo::FileNew, ""},
      {{"prog", "/home/u/a.kxd"}, CCommandLineInfo::FileOpen, "/home/u/a.kxd"},
      {{"prog", "-p", "b.kxd"}, CCommandLineInfo::FilePrint, "b.kxd"},
      {{"prog", "-nologo"}, CCommandLineInfo::FileNew, ""},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    app_->SetArguments(static_cast<int>(argv.size()), argv.data());
    CCommandLineInfo info;
    app_->ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.size();
    EXPECT_EQ(info.m_strFileName, CString(c.file));
  }

  app_->LoadStdProfileSettings(4);
  for (const char* p : {"/a", "/b", "/c", "/d", "/e", "/b"}) app_->AddToRecentFileList(p);
  EXPECT_EQ(app_->GetRecentFiles(), (std::vector<std::string>{"/b", "/e", "/d", "/c"}));
  app_->SaveStdProfileSettings();
  TestApp other;  // a second application object reads the same profile
  other.SetProfileFile(app_->GetProfileFile());
  other.LoadStdProfileSettings(2);
  EXPECT_EQ(other.GetRecentFiles(), (std::vector<std::string>{"/b", "/e"}));
}

TEST_F(FrameTest, PlacementRoundTripsThroughTheWindow) {
  WINDOWPLACEMENT p;
  p.showCmd = SW_SHOWNORMAL;
  p.rcNormalPosition = {10, 20, 410, 320};
  ASSERT_TRUE(main_->SetWindowPlacement(&p));
  WINDOWPLACEMENT back;
  ASSERT_TRUE(main_->GetWindowPlacement(&back));
  EXPECT_EQ(back.rcNormalPosition.right - back.rcNormalPosition.left, 400);
  EXPECT_EQ(back.rcNormalPosition.bottom - back.rcNormalPosition.top, 300);
  EXPECT_EQ(back.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

}  // namespace
