// The toolpath list window's report and simulations in the real main frame with the CAM plug-in:
// the menu's enabling, what "Simulation ..." and "NC simulation ..." hand to the plug-in's windows
// (the chosen toolpaths by tool shape and kind, the selected drawing as a stock file that is gone
// afterwards), the relief the rendering adds in one step, their refusals, and the report the
// plug-in shows.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>

#include <array>
#include <filesystem>

#include "cam/camwindows.h"
#include "cam/camwndlist.h"
#include "compute_support.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "parampcr.h"
#include "records/pcrkinds.h"
#include "shell/undostack.h"
#include "dialogdriving.h"
#include "teststandins.h"
#include "ui/msgbox.h"
#include "relief/object/vbitmap.h"

using namespace computetest;

namespace {

constexpr const char* kNothingToSimulate = "No toolpaths to send to simulation  !";

class ListWindowLaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    job_ = std::make_unique<ComputeJob>();
    ASSERT_TRUE(job_->Ready());
    rectangle_ = job_->AddRectangle(job_->layer, 0.010, 0.008, 0.060, 0.030);
    // Root / Layer 1 [ A (ball, engraving), B (shape 5), C (shape 7), V (vinyl) ] / Empty [ K (shape 7) ]
    group_ = Group("Layer 1");
    group_->AddChild(Path("A", "PLATE.000", 0, true, Record(kPcrEngraving2D, "A")));
    group_->AddChild(Path("B", "PLATE.001", 5, true, Record(kPcrEngraving2D, "B")));
    group_->AddChild(Path("C", "PLATE.002", 7, true, Record(kPcrEngraving2D, "C")));
    group_->AddChild(Path("V", "PLATE.003", 0, true, Record(kPcrVinyl, "V")));
    knives_ = Group("Knives");
    knives_->AddChild(Path("K", "PLATE.004", 7, true, Record(kPcrEngraving2D, "K")));
    job_->ToolPaths()->AddChild(group_);
    job_->ToolPaths()->AddChild(knives_);
    ShowListWindow();
    ASSERT_NE(Window(), nullptr);
  }
  void TearDown() override {
    if (CWListToolPath* w = Window()) w->OnClose();
    QCoreApplication::sendPostedEvents();
    job_.reset();
  }
  CParamPcr* Record(int32_t kind, const char* name) {
    CString title(name);
    CParamPcr* record = PATHRAGetDefaultStruct(kind, kind, title);
    EXPECT_NE(record, nullptr);
    return record;
  }
  CWListToolPath* Window() { return GetToolPathListWindow(); }
  void Select(CObDrafta* object) {
    QTreeWidgetItem* item = object ? Window()->TreeCtrl().FindItem(object) : nullptr;
    Window()->TreeCtrl().Tree()->setCurrentItem(item);
    if (!item) Window()->TreeCtrl().Tree()->clearSelection();
  }
  std::string FileOf(CObDrafta* toolpath) { return dynamic_cast<CToolPath*>(toolpath)->GetFilePath().Utf8(); }
  // The toolpath's file: one trajectory through the points (millimetres).
  void WriteFileOf(CObDrafta* toolpath, std::initializer_list<std::array<double, 3>> points) {
    KxvFileDesc file;
    unsigned char type = 0;
    for (const auto& p : points) {
      file.records.push_back(Rec(type, {p[0], p[1], p[2]}));
      type = 1;
    }
    ASSERT_TRUE(WriteToolpathFile(FileOf(toolpath), file));
  }
  int LayerChildren() { return job_->layer->GetChildCount(); }
  static size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
      ++n;
    return n;
  }
  // What the wire simulation window showed when it opened, closed by "Exit".
  struct WireWindow {
    int opened = 0;
    size_t stockFiles = 0;  // files in the temporary folder while it was open
    bool theoretical = false;  // "Theoretical" offered
    double depth = 0;  // metres: the top of the toolpaths' box
  };
  // Runs the command, answering the wire simulation window (the one with "Theoretical").
  WireWindow RunWireSimulation() {
    WireWindow seen;
    const std::string temp = job_->root.file("TEMP");
    dialogdriving::AnswerEveryModal answer([&](QWidget* w) {
      if (w->windowTitle() != "Simulation" || !dialogdriving::Control(w, 1220)) return;
      ++seen.opened;
      seen.stockFiles = FilesIn(temp);
      seen.theoretical = dialogdriving::Enabled(w, 1220);
      seen.depth = dialogdriving::Length(w, 1140);
      dialogdriving::Click(w, 1048);
    });
    Window()->OnCommand(CWListToolPath::ID_SIMUL, 0);
    return seen;
  }

  std::unique_ptr<ComputeJob> job_;
  CObDrafta* rectangle_ = nullptr;
  CToolPathCtn* group_ = nullptr;
  CToolPathCtn* knives_ = nullptr;
  qv::ui::MessageBoxRecorder boxes_;
};

}  // namespace

// The report needs an item; the two simulations are always offered.
TEST_F(ListWindowLaterTest, MenuOffersTheReportForAnItem) {
  Select(nullptr);
  CWListToolPath::MenuState s = Window()->AllowRigthForPopUp();
  EXPECT_FALSE(s.report);
  EXPECT_TRUE(s.simulation);
  EXPECT_TRUE(s.ncSimulation);
  for (CObDrafta* item : {static_cast<CObDrafta*>(group_), group_->GetChild(0)}) {
    Select(item);
    s = Window()->AllowRigthForPopUp();
    EXPECT_TRUE(s.report);
    EXPECT_TRUE(s.simulation);
    EXPECT_TRUE(s.ncSimulation);
  }
}

// "Simulation ..." takes tool shapes 0 to 6 without the vinyl toolpaths (A and B, whose file is
// missing), over the selected drawing written as a stock file that exists while the window is open
// and is removed after it; the window fits A's file.
TEST_F(ListWindowLaterTest, SimulationsHandOverTheItemsToolpaths) {
  WriteFileOf(group_->GetChild(0), {{10, 8, -0.1}, {60, 8, -0.1}, {60, 30, -0.1}, {10, 30, -0.1}});
  job_->doc->Select(rectangle_);
  Select(group_);
  const WireWindow seen = RunWireSimulation();
  EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().text;
  EXPECT_EQ(seen.opened, 1);
  EXPECT_GE(seen.stockFiles, 1u);
  EXPECT_TRUE(seen.theoretical);
  EXPECT_NEAR(seen.depth, -0.0001, 1e-9);
  EXPECT_EQ(FilesIn(job_->root.file("TEMP")), 0u);
}

// "NC simulation ..." runs the CAM plug-in's simulation on A's file (not on B, of shape 5): the
// block asked, the run, the machined block returned becomes one relief in a new group of the
// current layer, in one step; the stock file exists during the call only.
TEST_F(ListWindowLaterTest, NcSimulationAddsTheMachinedBlock) {
  WriteFileOf(group_->GetChild(0), {{10, 8, -0.1}, {60, 8, -0.1}, {60, 30, -0.1}, {10, 30, -0.1}});
  job_->doc->Select(rectangle_);
  Select(group_);
  const int before = LayerChildren();
  const std::string temp = job_->root.file("TEMP");
  size_t stockFiles = 0;
  int windows = 0;
  boxes_.Answer(IDYES);
  dialogdriving::AnswerEveryModal answer([&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
      return;
    }
    if (w->windowTitle() == "Material definition") {
      stockFiles = FilesIn(temp);
      dialogdriving::Click(w, IDOK);
      return;
    }
    if (w->windowTitle() != "Simulation") return;
    ++windows;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != w && top->isVisible() && dialogdriving::Control(top, 1223)) {
        dialogdriving::Click(top, 1209);  // fast run
        dialogdriving::Click(top, 1223);  // the relief
        break;
      }
  });
  Window()->OnCommand(CWListToolPath::ID_SIMULVOL, 0);
  EXPECT_EQ(windows, 1);
  EXPECT_GE(stockFiles, 1u);
  EXPECT_EQ(FilesIn(temp), 0u);
  ASSERT_EQ(LayerChildren(), before + 1);
  auto* added = dynamic_cast<CZone*>(job_->layer->GetChild(before));
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(added->GetChildCount(), 1);
  auto* relief = dynamic_cast<CVbitmap*>(added->GetChild(0));
  ASSERT_NE(relief, nullptr);
  // The block is the toolpath's box widened by its 1 mm tool, in metres; its top at 0.
  EXPECT_NEAR(relief->GetNodeX(0), 0.009, 1e-9);
  EXPECT_NEAR(relief->GetNodeY(0), 0.007, 1e-9);
  EXPECT_NEAR(relief->GetNodeX(relief->GetNbX() - 1), 0.061, 1e-9);
  EXPECT_NEAR(relief->GetNodeY(relief->GetNbY() - 1), 0.031, 1e-9);
  float lowest = 1, highest = -1;
  for (int j = 0; j < relief->GetNbY(); ++j)
    for (int i = 0; i < relief->GetNbX(); ++i) {
      lowest = std::min(lowest, *relief->GetCell(i, j));
      highest = std::max(highest, *relief->GetCell(i, j));
    }
  EXPECT_FLOAT_EQ(highest, 0.0f);
  EXPECT_GE(lowest, -0.0001f - 1e-9f);
  EXPECT_EQ(job_->UndoText(), ": Export from NC Simulation");
  job_->doc->GetUndoStack()->Undo();
  EXPECT_EQ(LayerChildren(), before);
}

// Without a selected drawing there is no stock file: "Theoretical" is not offered.
TEST_F(ListWindowLaterTest, SimulationWithoutSelectionHasNoStock) {
  job_->doc->Select(nullptr);
  WriteFileOf(group_->GetChild(1), {{0, 0, -0.5}, {20, 10, -0.5}});
  Select(group_->GetChild(1));
  const WireWindow seen = RunWireSimulation();
  EXPECT_EQ(seen.opened, 1);
  EXPECT_EQ(seen.stockFiles, 0u);
  EXPECT_FALSE(seen.theoretical);
  EXPECT_NEAR(seen.depth, -0.0005, 1e-9);
}

// Nothing the simulations can take, toolpaths without width, or no item: the message (or
// nothing), no rendering, nothing added, no stock file left behind.
TEST_F(ListWindowLaterTest, SimulationsRefuseWhatCannotBeSimulated) {
  job_->doc->Select(rectangle_);
  // A's file as the case gives it (millimetres): a rectangle's outline, or a line along one axis.
  using Points = std::vector<std::array<double, 3>>;
  const Points outline = {{10, 8, 0}, {60, 8, 0}, {60, 30, 0}};
  struct Case {
    const char* what;
    CObDrafta* item;
    UINT command;
    Points fileOfA;
    bool message;
  } const cases[] = {
      {"knives only, simulation", knives_, CWListToolPath::ID_SIMUL, outline, true},
      {"knives only, NC simulation", knives_, CWListToolPath::ID_SIMULVOL, outline, true},
      {"shape 5 only, NC simulation", group_->GetChild(1), CWListToolPath::ID_SIMULVOL, outline, true},
      {"vinyl only", group_->GetChild(3), CWListToolPath::ID_SIMUL, outline, true},
      {"on a vertical line", group_, CWListToolPath::ID_SIMULVOL, {{20, 0, 0}, {20, 30, 0}}, true},
      {"on a horizontal line", group_, CWListToolPath::ID_SIMULVOL, {{0, 10, 0}, {50, 10, 0}}, true},
      {"no trajectory", group_, CWListToolPath::ID_SIMULVOL, {}, true},
      {"no item, simulation", nullptr, CWListToolPath::ID_SIMUL, outline, false},
      {"no item, NC simulation", nullptr, CWListToolPath::ID_SIMULVOL, outline, false},
  };
  const int before = LayerChildren();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxvFileDesc file;
    for (size_t i = 0; i < c.fileOfA.size(); ++i)
      file.records.push_back(Rec(i ? 1 : 0, {c.fileOfA[i][0], c.fileOfA[i][1], c.fileOfA[i][2]}));
    ASSERT_TRUE(WriteToolpathFile(FileOf(group_->GetChild(0)), file));
    boxes_.Clear();
    Select(c.item);
    int windows = 0;
    dialogdriving::AnswerEveryModal answer([&](QWidget*) { ++windows; });
    Window()->OnCommand(c.command, 0);
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(boxes_.Count(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(boxes_.Last().text, kNothingToSimulate);
    }
    EXPECT_EQ(LayerChildren(), before);
  }
}

// The material dialog cancelled, or the window closed without asking for the relief: nothing is
// added.
TEST_F(ListWindowLaterTest, NoMachinedBlockAddsNothing) {
  WriteFileOf(group_->GetChild(0), {{10, 8, 0}, {60, 30, 0}});
  Select(group_);
  const int before = LayerChildren();
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    int windows = 0;
    dialogdriving::AnswerEveryModal answer([&](QWidget* w) {
      if (w->windowTitle() == "Material definition") dialogdriving::Click(w, cancel ? IDCANCEL : IDOK);
      if (w->windowTitle() == "Simulation") ++windows;  // closed as it is
    });
    Window()->OnCommand(CWListToolPath::ID_SIMULVOL, 0);
    EXPECT_EQ(windows, cancel ? 0 : 1);
    EXPECT_EQ(LayerChildren(), before);
    EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().text;
  }
}

// The report goes through the CAM plug-in: one dialog with a section for each toolpath of the
// selection, titled with the groups' path and its name; nothing changes; without an item nothing
// happens.
TEST_F(ListWindowLaterTest, ReportShowsTheSelectedToolpaths) {
  Select(nullptr);
  Window()->OnCommand(CWListToolPath::ID_REPORT, 0);
  EXPECT_EQ(boxes_.Count(), 0u);
  const std::string step = job_->UndoText();
  Select(group_);
  QString shown;
  int dialogs = 0;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible() || dialog->windowTitle() != "Toolpaths report ...") continue;
      ++dialogs;
      if (auto* edit = dialog->findChild<QTextEdit*>()) shown = edit->toPlainText();
      dialog->reject();
    }
  });
  Window()->OnCommand(CWListToolPath::ID_REPORT, 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(boxes_.Count(), 0u);
  for (const char* name : {"A", "B", "C", "V"})
    EXPECT_TRUE(shown.contains(QString("\\Layer 1\\") + name)) << name << "\n" << shown.toStdString();
  EXPECT_TRUE(shown.contains("Engraving 2D"));
  EXPECT_TRUE(shown.contains("Vinyl"));
  EXPECT_FALSE(shown.contains("Knives"));
  EXPECT_EQ(job_->UndoText(), step);
}
