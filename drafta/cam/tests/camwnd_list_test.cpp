// The toolpath list window in the real main frame with the CAM plug-in and the machining framework:
// its items follow the document's undo steps, a hidden window of another document is made anew,
// the context menu follows the item and the selection, and "Machining ..." hands the chosen
// toolpaths to the machining framework, whose test driver writes what it received.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cam/camwindows.h"
#include "cam/camwndlist.h"
#include "cam/computerequest.h"
#include "cam/machininghandover.h"
#include "compute_support.h"
#include "kxvfile.h"
#include "machining_testsupport.h"
#include "objects/calque.h"
#include "objects/toolpath.h"
#include "parampcr.h"
#include "shell/undostack.h"
#include "shell/draftaapicurrent.h"
#include "shell/mainframe.h"
#include "shell/waitinginput.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/profile.h"

using namespace computetest;

namespace {

class ListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    job_ = std::make_unique<ComputeJob>();
    ASSERT_TRUE(job_->Ready());
    std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/SOUNDS", job_->root.file("SOUNDS"));
    job_->root.write("CONFIG/MAC#0.MAH",
                     "[Principal]\r\nNomMachine=Test\r\nDLL=CutraTestDriver.dll\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n"
                     "SENDTO=2\r\nNUMSTART=1\r\n");
    job_->root.write("CONFIG/CUTRA.INI",
                     "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
    SetCurrentDocument(job_->doc);
    text_ = job_->AddText(job_->layer);
    rectangle_ = job_->AddRectangle(job_->layer, 0.010, 0.008, 0.060, 0.030);
  }
  void TearDown() override {
    if (CWListToolPath* w = GetToolPathListWindow()) w->OnClose();
    QCoreApplication::sendPostedEvents();
    SetCurrentDocument(nullptr);
    job_.reset();
  }
  // The selection engraved as one toolpath group of the current layer, in one undo step.
  void Engrave(std::initializer_list<CObDrafta*> objects, const char* title) {
    job_->SelectAll(objects);
    RecordPtr record = job_->Engraving();
    CString path(job_->path.c_str()), name("PLATE"), item(title);
    ComputeToolPathRequest(*job_->doc, record.get(), nullptr, path, name, item, true, nullptr, nullptr);
    job_->doc->Select(nullptr);
  }
  // The list's items as text: "Root[...]" with children in brackets.
  static std::string Items(QTreeWidgetItem* item) {
    std::string text = item->text(0).toStdString();
    if (item->childCount()) {
      text += "[";
      for (int i = 0; i < item->childCount(); ++i) text += (i ? " " : "") + Items(item->child(i));
      text += "]";
    }
    return text;
  }
  CWListToolPath* Window() { return GetToolPathListWindow(); }
  std::string WindowItems() { return Items(Window()->TreeCtrl().RootItem()); }
  void Select(CObDrafta* object) {
    QTreeWidgetItem* item = object ? Window()->TreeCtrl().FindItem(object) : nullptr;
    Window()->TreeCtrl().Tree()->setCurrentItem(item);
    if (!item) Window()->TreeCtrl().Tree()->clearSelection();
  }
  CToolPathCtn* LayerGroup() { return dynamic_cast<CToolPathCtn*>(job_->ToolPaths()->GetChild(0)); }

  std::unique_ptr<ComputeJob> job_;
  CObDrafta* text_ = nullptr;
  CObDrafta* rectangle_ = nullptr;
  qv::ui::MessageBoxRecorder boxes_;
};

}  // namespace

// The window shows the document's toolpaths under "Root" and follows each step: computed,
// undone, redone.
TEST_F(ListWindowTest, ItemsFollowTheDocumentsSteps) {
  job_->doc->SetMode(kModeCam);
  ShowListWindow();
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(IsListWindowVisible());
  EXPECT_EQ(Window()->GetDialog()->windowTitle().toStdString(), "Toolpaths list");
  EXPECT_EQ(WindowItems(), "Root");
  EXPECT_TRUE(job_->doc->GetTravail()->IsToolPathWindowBuilt());

  Engrave({rectangle_}, "Frame");
  ASSERT_NE(LayerGroup(), nullptr);
  const std::string computed = WindowItems();
  EXPECT_EQ(computed.rfind("Root[", 0), 0u) << computed;
  EXPECT_NE(computed.find("Frame"), std::string::npos) << computed;

  job_->doc->GetUndoStack()->Undo();
  EXPECT_EQ(WindowItems().find("Frame"), std::string::npos) << WindowItems();
  job_->doc->GetUndoStack()->Redo();
  EXPECT_EQ(WindowItems(), computed);
}

// Hidden and shown again for the same document, the same window; after the document's flag is
// cleared (another document), a new one.
TEST_F(ListWindowTest, AHiddenWindowOfAnotherDocumentIsMadeAnew) {
  ShowListWindow();
  CWListToolPath* first = Window();
  ToggleListWindow();
  EXPECT_FALSE(IsListWindowVisible());
  EXPECT_EQ(Window(), first);
  ToggleListWindow();
  EXPECT_EQ(Window(), first);
  EXPECT_TRUE(IsListWindowVisible());
  HideListWindow();
  job_->doc->GetTravail()->SetToolPathWindowBuilt(false);
  ShowListWindow();
  ASSERT_NE(Window(), nullptr);
  EXPECT_NE(Window(), first);
  EXPECT_TRUE(IsListWindowVisible());
  QCoreApplication::sendPostedEvents();
}

// The menu by item and selection.
TEST_F(ListWindowTest, ContextMenuFollowsTheItemAndTheSelection) {
  Engrave({rectangle_}, "Frame");
  ShowListWindow();
  CToolPathCtn* group = LayerGroup();
  ASSERT_NE(group, nullptr);
  auto* toolpath = dynamic_cast<CToolPath*>(group->GetChild(0));
  ASSERT_NE(toolpath, nullptr);
  struct Case {
    const char* what;
    CObDrafta* item;
    bool drawingSelected;
    bool remove, info, modify, editGeometry, replacePath;
  } const cases[] = {
      {"nothing", nullptr, true, false, false, false, false, false},
      {"a layer group without record", group, true, true, false, false, false, false},
      {"a toolpath, nothing drawn selected", toolpath, false, true, true, true, true, false},
      {"a toolpath and a selection", toolpath, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.drawingSelected) job_->doc->Select(rectangle_);
    else job_->doc->Select(nullptr);
    Select(c.item);
    const CWListToolPath::MenuState s = Window()->AllowRigthForPopUp();
    EXPECT_EQ(s.remove, c.remove);
    EXPECT_EQ(s.addGroup, c.item != nullptr);
    EXPECT_EQ(s.info, c.info);
    EXPECT_EQ(s.modify, c.modify);
    EXPECT_EQ(s.editGeometry, c.editGeometry);
    EXPECT_EQ(s.replacePath, c.replacePath);
    EXPECT_EQ(s.replaceTool, c.editGeometry);
    EXPECT_TRUE(s.machining);
  }
}

// "Machining ..." on one layer's group sends its toolpaths only; with nothing selected every one.
TEST_F(ListWindowTest, MachiningSendsTheChosenToolpaths) {
  auto* second = job_->AddLayer("Layer 2");
  job_->doc->SetCurrentLayer(job_->layer);
  Engrave({rectangle_}, "Frame");
  job_->doc->SetCurrentLayer(second);
  Engrave({text_}, "Letters");
  ShowListWindow();
  ASSERT_EQ(job_->ToolPaths()->GetChildCount(), 2);
  const std::string output = job_->path.substr(0, job_->path.size() - 4) + ".U01";
  // Through the window's menu, or through the document's "Machining..." in the CAM module.
  auto machine = [&](CObDrafta* item, bool fromDocument = false) {
    std::filesystem::remove(output);
    Select(item);
    {
      MachiningUser user;
      if (fromDocument) job_->doc->OnMachining();
      else Window()->OnCommand(CWListToolPath::ID_FASTMACHINING, 0);
    }
    std::ifstream in(output, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int toolpaths = 0;
    for (size_t at = text.find("\nP "); at != std::string::npos; at = text.find("\nP ", at + 1)) ++toolpaths;
    if (text.rfind("P ", 0) == 0) ++toolpaths;
    return toolpaths;
  };
  auto count = [](CObDrafta* object) {
    int n = 0;
    for (int i = 0; i < object->GetChildCount(); ++i) n += dynamic_cast<CToolPath*>(object->GetChild(i)) ? 1 : 0;
    return n;
  };
  CObDrafta* frame = job_->ToolPaths()->GetChild(0);
  CObDrafta* letters = job_->ToolPaths()->GetChild(1);
  ASSERT_GT(count(frame), 0);
  ASSERT_GT(count(letters), 0);
  EXPECT_EQ(machine(frame), count(frame));
  EXPECT_EQ(machine(nullptr), count(frame) + count(letters));
  // "Machining..." in the CAM module machines the shown window's choice; with the window hidden,
  // every toolpath of the drawing.
  job_->doc->SetMode(kModeCam);
  EXPECT_EQ(machine(frame, true), count(frame));
  HideListWindow();
  EXPECT_EQ(machine(frame, true), count(frame) + count(letters));
}

// Placement: the stored ten numbers are applied and written back when the window closes.
TEST_F(ListWindowTest, PlacementIsReadAndWrittenBack) {
  const std::string ini = job_->root.file("CONFIG/DRAFTA.INI");
  qv::ProfileWriteString(ini.c_str(), "LISTTOOLPATH", "WindowPos", "0,1,0,0,0,0,30,40,230,340");
  ShowListWindow();
  EXPECT_EQ(Window()->GetDialog()->geometry(), QRect(30, 40, 200, 300));
  Window()->OnClose();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(GetToolPathListWindow(), nullptr);
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "LISTTOOLPATH", "WindowPos", ""), "0,1,0,0,0,0,30,40,230,340");
}

// "Modify computation ..." on a toolpath: the sheet confirmed, the toolpath is recomputed in its
// place as one step; on a layer group it is not offered (no record); a toolpath with the sheet
// cancelled stays as it was.
TEST_F(ListWindowTest, ModifyComputationReplacesTheToolpathInPlace) {
  Engrave({rectangle_}, "Frame");
  ShowListWindow();
  CToolPathCtn* group = LayerGroup();
  ASSERT_NE(group, nullptr);
  const int children = group->GetChildCount();
  CObDrafta* original = group->GetChild(0);
  job_->doc->Select(rectangle_);
  Select(original);
  const int steps = job_->doc->GetUndoStack()->GetStepCount();
  auto answer = [](const char* button) {
    return [button](QWidget* w) {
      ASSERT_NE(w, nullptr);
      QPushButton* b = qv::ui::FindButton(w, button);
      ASSERT_NE(b, nullptr);
      b->click();
    };
  };
  {
    qv::ui::NextModal sheet(answer("Cancel"));
    Window()->OnCommand(CWListToolPath::ID_MODIFYCOMPUTE, 0);
  }
  EXPECT_EQ(group->GetChild(0), original);
  EXPECT_EQ(job_->doc->GetUndoStack()->GetStepCount(), steps);
  {
    qv::ui::NextModal sheet(answer("OK"));
    Window()->OnCommand(CWListToolPath::ID_MODIFYCOMPUTE, 0);
  }
  EXPECT_EQ(job_->UndoText(), ": Modify a toolpath");
  EXPECT_EQ(group->GetChildCount(), children);
  EXPECT_NE(group->GetChild(0), original);
  auto* replaced = dynamic_cast<CToolPath*>(group->GetChild(0));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->GetTitle().Utf8(), "Frame");
  EXPECT_NE(WindowItems().find("Frame"), std::string::npos);
  EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().text;

  Select(group);
  EXPECT_FALSE(Window()->AllowRigthForPopUp().modify);
  Window()->OnCommand(CWListToolPath::ID_MODIFYCOMPUTE, 0);
  EXPECT_EQ(boxes_.Count(), 0u) << "a group without record asks nothing";
}

// A group with a record asks string 583 before its children would be destroyed; No leaves it.
TEST_F(ListWindowTest, ModifyComputationOfAGroupAsksFirst) {
  RecordPtr record = job_->Engraving();
  auto* group = new CToolPathCtn;
  group->SetParams(CString("Sequence"), true, CloneParamPcr(record.get()));
  job_->doc->InsertToolPathItem(job_->ToolPaths(), group, 0);
  ShowListWindow();
  job_->doc->Select(rectangle_);
  Select(group);
  EXPECT_TRUE(Window()->AllowRigthForPopUp().modify);
  EXPECT_FALSE(Window()->AllowRigthForPopUp().editGeometry);
  const int steps = job_->doc->GetUndoStack()->GetStepCount();
  boxes_.Answer(IDNO);
  Window()->OnCommand(CWListToolPath::ID_MODIFYCOMPUTE, 0);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Warning, all children will be destroyed !!!");
  EXPECT_EQ(job_->ToolPaths()->GetChild(0), group);
  EXPECT_EQ(job_->doc->GetUndoStack()->GetStepCount(), steps);
}

// "Edit toolpath geometry" brings the toolpath's trajectories into the current layer as one step;
// a missing file says so and changes nothing. "Replace path" asks first, then writes the selection
// into the toolpath's file.
TEST_F(ListWindowTest, ToolpathFilesToAndFromTheDrawing) {
  Engrave({rectangle_}, "Frame");
  ShowListWindow();
  auto* toolpath = dynamic_cast<CToolPath*>(LayerGroup()->GetChild(0));
  ASSERT_NE(toolpath, nullptr);
  Select(toolpath);
  const int layerChildren = job_->layer->GetChildCount();
  Window()->OnCommand(CWListToolPath::ID_EXPORTDRAFTA, 0);
  EXPECT_EQ(job_->layer->GetChildCount(), layerChildren + 1);
  EXPECT_EQ(boxes_.Count(), 0u);

  // Replace path: No changes nothing; Yes writes the selected rectangle into the file.
  const std::string file = toolpath->GetFilePath().Utf8();
  const auto size = std::filesystem::file_size(file);
  const auto stamp = std::filesystem::last_write_time(file);
  job_->doc->Select(rectangle_);
  boxes_.Answer(IDNO);
  Window()->OnCommand(CWListToolPath::ID_IMPORTDRAFTA, 0);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Are you sure you want to overwrite current toolpath ?");
  EXPECT_EQ(std::filesystem::file_size(file), size);
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
  boxes_.Answer(IDYES);
  boxes_.Answer(IDNO);  // the writer's question whether the curves go
  Window()->OnCommand(CWListToolPath::ID_IMPORTDRAFTA, 0);
  EXPECT_EQ(boxes_.Count(), 3u) << boxes_.Last().text;
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(job_->layer->GetChildCount(), layerChildren + 1);

  std::filesystem::remove(file);
  Window()->OnCommand(CWListToolPath::ID_EXPORTDRAFTA, 0);
  ASSERT_EQ(boxes_.Count(), 4u);
  EXPECT_EQ(boxes_.Last().text, "Problem during the toolpath file access !");
  EXPECT_EQ(job_->layer->GetChildCount(), layerChildren + 1);
  boxes_.Answer(IDYES);
  Window()->OnCommand(CWListToolPath::ID_IMPORTDRAFTA, 0);
  ASSERT_EQ(boxes_.Count(), 6u);
  EXPECT_EQ(boxes_.Last().text, "Problem during the toolpath file access !");
  EXPECT_FALSE(std::filesystem::exists(file)) << "no file is made for a missing one";
}

// "Replace tool ..." puts the tool chosen in the tool database into the toolpath, its record and
// its file's header; cancelled, nothing changes.
TEST_F(ListWindowTest, ReplaceToolReachesTheRecordAndTheFile) {
  Engrave({rectangle_}, "Frame");
  ShowListWindow();
  auto* toolpath = dynamic_cast<CToolPath*>(LayerGroup()->GetChild(0));
  ASSERT_NE(toolpath, nullptr);
  TOutil data{};
  BdOInitToolDefault(&data);
  data.Type = 1;
  data.Diametre = 0.002;
  BdOTool other(CString("Cutter"), &data);
  ASSERT_TRUE(BdOAddTool("Engraving", &other));
  const QString otherName = QString::fromUtf8(static_cast<const char*>(other.GetToolName()));
  Select(toolpath);
  auto choose = [&](bool ok) {
    return [=](QWidget* w) {
      ASSERT_NE(w, nullptr);
      if (ok) {
        auto* tree = w->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        const auto found = tree->findItems(otherName, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        tree->setCurrentItem(found.first());
      }
      qv::ui::FindButton(w, ok ? "OK" : "Cancel")->click();
    };
  };
  {
    qv::ui::NextModal dialog(choose(false));
    Window()->OnCommand(CWListToolPath::ID_REPLACETOOL, 0);
  }
  EXPECT_EQ(toolpath->GetTool().GetToolName().Utf8(), job_->toolName);
  {
    qv::ui::NextModal dialog(choose(true));
    Window()->OnCommand(CWListToolPath::ID_REPLACETOOL, 0);
  }
  EXPECT_EQ(toolpath->GetTool().GetToolName(), otherName.toUtf8().constData());
  BdOTool inRecord;
  toolpath->GetParamPcr()->GetTool(inRecord, 0);
  EXPECT_EQ(inRecord.GetToolData()->Type, 1);
  EXPECT_DOUBLE_EQ(inRecord.GetToolData()->Diametre, 0.002);
  // The file's header carries the new tool.
  const int fd = ::open(toolpath->GetFilePath().Utf8().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  T_stKxvHeader header{};
  EXPECT_EQ(kxv_read_header(fd, &header), 0);
  ::close(fd);
  EXPECT_DOUBLE_EQ(header.toolRadius, 0.002) << "the stamp writes the diameter first";
}

// "Information ..." shows the toolpath's record in the plug-in's viewer; nothing without a record.
TEST_F(ListWindowTest, InformationShowsTheRecord) {
  Engrave({rectangle_}, "Frame");
  ShowListWindow();
  Select(LayerGroup()->GetChild(0));
  std::string shown;
  {
    qv::ui::NextModal viewer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      shown = w->windowTitle().toStdString();
    });
    Window()->OnCommand(CWListToolPath::ID_INFO, 0);
  }
  EXPECT_FALSE(shown.empty()) << "no viewer opened";
  Select(LayerGroup());
  bool opened = false;
  {
    qv::ui::NextModal none([&](QWidget* w) { opened = w != nullptr; });
    Window()->OnCommand(CWListToolPath::ID_INFO, 0);
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(opened);
}

// Deleting a group's toolpaths one by one leaves its item without children.
TEST_F(ListWindowTest, DeletingTheLastToolpathEmptiesItsGroupsItem) {
  Engrave({rectangle_}, "Frame");
  ShowListWindow();
  CToolPathCtn* group = LayerGroup();
  ASSERT_NE(group, nullptr);
  while (group->GetChildCount()) job_->doc->DeleteToolPathItem(group, group->GetChild(0));
  QTreeWidgetItem* item = Window()->TreeCtrl().FindItem(group);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->childCount(), 0);
}


// Escape pressed while a toolpath is computed stops the computation: no toolpath is kept (the
// layer's group, made before the computation as for any, stays empty) and the drawing keeps its
// objects. The same computation without the key makes its toolpaths.
TEST_F(ListWindowTest, EscapeStopsAComputationAndLeavesTheDrawingAsItWas) {
  qv::shell::InstallKernelInput();
  const int objects = job_->layer->GetChildCount();
  {
    EscapeDuringRun escape(GetMainFrame()->GetWidget());
    Engrave({text_, rectangle_}, "Stopped");
    EXPECT_GE(escape.reads, 2);
  }
  QCoreApplication::removePostedEvents(nullptr, QEvent::User);
  QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
  EXPECT_EQ(CountToolPaths(job_->ToolPaths()), 0);
  EXPECT_EQ(job_->layer->GetChildCount(), objects);
  Engrave({text_, rectangle_}, "Made");
  EXPECT_GT(CountToolPaths(job_->ToolPaths()), 0);
}

// "Machining ..." chosen in the window's context menu over a selected toolpath machines it.
TEST_F(ListWindowTest, MachiningFromTheContextMenuMachinesTheSelectedToolpath) {
  Engrave({rectangle_}, "Frame");
  ShowListWindow();
  CObDrafta* group = job_->ToolPaths()->GetChild(0);
  ASSERT_NE(group, nullptr);
  CObDrafta* toolpath = group->GetChild(0);
  ASSERT_NE(toolpath, nullptr);
  Select(toolpath);
  const std::string output = job_->path.substr(0, job_->path.size() - 4) + ".U01";
  std::filesystem::remove(output);
  QTreeWidgetItem* item = Window()->TreeCtrl().FindItem(toolpath);
  ASSERT_NE(item, nullptr);
  std::string chosen;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (a->text() == QStringLiteral("Machining ...")) {
        chosen = a->text().toStdString();
        menu->setActiveAction(a);
      }
    // Return on the highlighted entry, as the user's click does.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &enter);
    if (menu->isVisible()) menu->close();
  });
  {
    MachiningUser user;
    Window()->OnContextMenu(QPoint(10, 10), item);
    EXPECT_EQ(user.seen, std::vector<std::string>{"Machining"});
  }
  EXPECT_EQ(chosen, "Machining ...");
  for (const auto& call : boxes_.Calls()) EXPECT_EQ(call.text.find("simulation"), std::string::npos) << call.text;
  EXPECT_TRUE(std::filesystem::exists(output));
}
