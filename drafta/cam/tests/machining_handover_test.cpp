// The toolpaths stored in a document handed to the real machining framework, whose test driver
// writes the job it receives (layers, toolpaths by name, records) into a numbered file: the
// layers of the job follow the layer groups of the toolpath list, the root's own toolpaths come
// last, tools the machines cannot take stay out, and each file's header is stamped with its tool.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cam/machininghandover.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/draftadoc.h"
#include "kxvfile.h"
#include "machining_testsupport.h"
#include "objects/support.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "shell/draftaapicurrent.h"
#include "shell/tests/shelltestroot.h"
#include "shell/undostack.h"
#include "toolra.h"
#include "ui/app.h"
#include "ui/msgbox.h"

namespace {

namespace fs = std::filesystem;

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    root_ = std::make_unique<ShellTestRoot>();
    for (const char* folder : {"bin", "LANGUAGE", "SOUNDS"})
      fs::create_directory_symlink(std::string(QV_TEST_ROOT) + "/" + folder, root_->file(folder));
    qv::ui::LoadModuleStrings(QV_TEST_ROOT, "DRAFTA", "US");
    qv::ui::SetCurrentModule("DRAFTA");
    root_->write("CONFIG/MAC#0.MAH",
                 "[Principal]\r\nNomMachine=Test\r\nDLL=CutraTestDriver.dll\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n"
                 "SENDTO=2\r\nNUMSTART=1\r\n");
    root_->write("CONFIG/CUTRA.INI",
                 "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
    doc = std::make_unique<CDraftaDoc>();
    SetCurrentDocument(doc.get());
    documentPath = root_->file("PLATE.KXD");
    doc->SetPathName(documentPath.c_str());
    SetDocumentFolders(documentPath.c_str());
    doc->GetTravail()->GetSupport()->SetDimensions(0, 0, 0, 0.1, 0.1, 0.005);
    list = doc->GetTravail()->GetToolPaths();
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    doc.reset();
    BdOSetListOfUsedTool(0, nullptr, 0);
    SetDocumentFolders("");
    root_.reset();
  }

  // A toolpath whose file holds a square at x (millimetres from the origin), with a tool of that
  // shape.
  CToolPath* Path(const char* file, double x, int shape = 0) {
    {
      CCourbe square;
      square.AddRectangle(x / 1000, 0.001, x / 1000 + 0.001, 0.002, 0);
      square.RefreshBox();
      CExportWriter writer(10);
      writer.Open(root_->file(file).c_str(), x / 1000, 0.001, 0, x / 1000 + 0.001, 0.002, 0);
      square.Export(writer);
      EXPECT_EQ(writer.Close(), 1);
    }
    TOutil data{};
    data.Type = shape;
    data.Diametre = 0.001 * (1 + shape);
    auto* toolpath = new CToolPath;
    toolpath->SetParams(CString(file), CString(file), BdOTool(CString("T") + CString(std::to_string(shape).c_str()), &data),
                        true, nullptr);
    return toolpath;
  }
  CToolPathCtn* Group(const char* name) {
    auto* group = new CToolPathCtn;
    group->SetParams(CString(name), true, nullptr);
    list->AddChild(group);
    return group;
  }
  // The drawing's file in another folder of the root.
  void MoveDocument(const std::string& folder) {
    fs::create_directories(root_->file(folder));
    documentPath = root_->file(folder + "/PLATE.KXD");
    doc->SetPathName(documentPath.c_str());
    SetDocumentFolders(documentPath.c_str());
  }
  // The lines "L..." and "P <name>" of what the driver received, and the count of its records.
  std::vector<std::string> Machine(CObject* node, int* records = nullptr) {
    return Received([&] { MachineDocumentToolPaths(*doc, node, nullptr, CString(documentPath.c_str())); },
                    records);
  }
  // The same for any hand-over that `send` makes.
  template <class Send>
  std::vector<std::string> Received(Send send, int* records = nullptr) {
    const std::string output = documentPath.substr(0, documentPath.size() - 4) + ".U01";
    fs::remove(output);
    {
      MachiningUser user;
      send();
    }
    std::vector<std::string> lines;
    std::ifstream in(output, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (records) *records = 0;
    size_t at = 0;
    while (at < text.size()) {
      const size_t eol = text.find('\n', at);
      const std::string line = text.substr(at, eol - at);
      if (line[0] == 'L') lines.push_back(line.substr(0, 2));
      if (line[0] == 'P') lines.push_back(line.substr(0, line.find(" tool ")));
      if (records && std::isdigit(static_cast<unsigned char>(line[0]))) ++*records;
      at = eol == std::string::npos ? text.size() : eol + 1;
    }
    return lines;
  }
  std::string Shown(const char* file) { return "P " + root_->file(file); }

  std::unique_ptr<ShellTestRoot> root_;
  std::unique_ptr<CDraftaDoc> doc;
  std::string documentPath;
  CToolPathCtn* list = nullptr;
  qv::ui::MessageBoxRecorder boxes;
};

TEST_F(HandOverTest, LayerGroupsBecomeLayersAndTheRootsToolpathsTheLastOne) {
  CToolPathCtn* top = Group("Top");
  top->AddChild(Path("PLATE.000", 10));
  top->AddChild(Path("PLATE.001", 20, 8));  // a shape no machine takes
  CToolPathCtn* inner = new CToolPathCtn;
  inner->SetParams(CString("Inner"), true, nullptr);
  inner->AddChild(Path("PLATE.002", 30, 1));
  top->AddChild(inner);
  Group("Bottom")->AddChild(Path("PLATE.003", 40, 2));
  list->AddChild(Path("PLATE.004", 50));

  const std::vector<std::string> expected = {"L0", Shown("PLATE.000"), Shown("PLATE.002"), "L1",
                                             Shown("PLATE.003"), "L2", Shown("PLATE.004")};
  EXPECT_EQ(Machine(list), expected);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "All toolpaths in the root you had selected  will be placed in the last layer !!!");
  // Each header carries its tool's place in the used-tool list (made from the document), and
  // the tool's dimensions.
  const struct {
    const char* file;
    int index;
    double diameter;
  } stamps[] = {{"PLATE.000", 0, 0.001}, {"PLATE.002", 2, 0.002}, {"PLATE.003", 3, 0.003}, {"PLATE.004", 0, 0.001}};
  for (const auto& s : stamps) {
    T_stKxvFile* f = kxv_open_readonly(root_->file(s.file).c_str());
    ASSERT_NE(f, nullptr) << s.file;
    EXPECT_EQ(kxv_header(f)->toolIndex, s.index) << s.file;
    EXPECT_EQ(kxv_header(f)->toolRadius, s.diameter) << s.file;
    kxv_close(f);
  }
  // The dialog changed no tool: the document took no step.
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
}

TEST_F(HandOverTest, OnlyRootToolpathsMakeOneLayerAndOneToolpathAloneToo) {
  CToolPath* a = Path("PLATE.000", 10);
  list->AddChild(a);
  list->AddChild(Path("PLATE.001", 20));
  EXPECT_EQ(Machine(list), (std::vector<std::string>{"L0", Shown("PLATE.000"), Shown("PLATE.001")}));
  EXPECT_EQ(Machine(a), (std::vector<std::string>{"L0", Shown("PLATE.000")}));
  EXPECT_EQ(boxes.Count(), 0u);
  // A file is free while no toolpath of the list names it.
  EXPECT_FALSE(IsFileUsedByToolPaths(CString(root_->file("PLATE.001").c_str()), list));
  EXPECT_TRUE(IsFileUsedByToolPaths(CString(root_->file("PLATE.009").c_str()), list));
}

// A group or toolpath chosen in the list goes with the drawing's other toolpaths, unselected: the
// dialog machines the choice, and its "All toolpaths" takes the others too.
TEST_F(HandOverTest, AChoiceGoesWithTheOthersAndAllToolpathsTakesThem) {
  Group("Top")->AddChild(Path("PLATE.000", 10));
  CToolPathCtn* bottom = Group("Bottom");
  bottom->AddChild(Path("PLATE.001", 20));
  CToolPath* last = Path("PLATE.002", 30);
  bottom->AddChild(last);
  // The driver sees the layers of the whole list, and in them the chosen toolpaths only.
  EXPECT_EQ(Machine(bottom), (std::vector<std::string>{"L0", "L1", Shown("PLATE.001"), Shown("PLATE.002")}));
  EXPECT_EQ(Machine(last), (std::vector<std::string>{"L0", "L1", Shown("PLATE.002")}));
  // The dialog's "All toolpaths", then Run: every toolpath of the drawing, in its layers.
  const std::string output = documentPath.substr(0, documentPath.size() - 4) + ".U01";
  QTimer user;
  user.setInterval(0);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || w->windowTitle() != "Machining") return;
    QPushButton* all = qv::ui::FindButton(w, "All toolpaths");
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isEnabled());
    all->click();
    qv::ui::FindButton(w, "Run")->click();
    w->close();
  });
  user.start();
  fs::remove(output);
  MachineDocumentToolPaths(*doc, last, nullptr, CString(documentPath.c_str()));
  user.stop();
  std::vector<std::string> lines;
  std::ifstream in(output, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line[0] == 'L') lines.push_back(line.substr(0, 2));
    if (line[0] == 'P') lines.push_back(line.substr(0, line.find(" tool ")));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"L0", Shown("PLATE.000"), "L1", Shown("PLATE.001"), Shown("PLATE.002")}));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(HandOverTest, NothingToMachineIsSaidAndNoDialogOpens) {
  Group("Empty");
  EXPECT_EQ(CountToolPaths(list), 0);
  EXPECT_TRUE(Machine(list).empty());
  EXPECT_FALSE(fs::exists(root_->file("PLATE.U01")));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Nothing to send to machining !");
}

// Freshly computed files go over with their tools; a file that the CAM plug-in left without a
// tool stays out of the job.
TEST_F(HandOverTest, ComputedFilesGoOverWithTheirToolsOnly) {
  CToolPath* a = Path("PLATE.000", 10);
  CToolPath* b = Path("PLATE.001", 20, 1);
  list->AddChild(a);
  list->AddChild(b);
  CStringArray files, names;
  files.Add("PLATE.000");
  files.Add("PLATE.001");
  names.Add("First");
  names.Add("Second");
  CMachiningToolArray tools;
  tools.Add(a->GetTool());
  EXPECT_EQ(Received([&] { MachineToolPaths(*doc, files, names, tools); }),
            (std::vector<std::string>{"L0", "P First"}));
  T_stKxvFile* f = kxv_open_readonly(root_->file("PLATE.001").c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(kxv_header(f)->flags, 0);  // not stamped
  kxv_close(f);
  int32_t used = -1;
  BdOGetListOfUsedToolModified(&used);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

// Paths of any length reach the machining framework whole: a cut path would name another file.
TEST_F(HandOverTest, LongPathsGoOverWhole) {
  std::string folder;
  while (root_->path().size() + folder.size() < 600) folder += std::string(folder.empty() ? "" : "/") + std::string(60, 'f');
  MoveDocument(folder);
  const std::string file = folder + "/PLATE.000";
  list->AddChild(Path(file.c_str(), 10));
  int records = 0;
  const std::vector<std::string> lines = Machine(list, &records);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_GT(records, 4);  // the file was read: the square's records
  T_stKxvFile* f = kxv_open_readonly(root_->file(file).c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(kxv_header(f)->flags, 1);  // stamped
  kxv_close(f);
  EXPECT_EQ(boxes.Count(), 0u);
}

// The machining framework finds the program's hooks by name; they keep no state.
TEST(MachiningHooks, AreExportedByNameAndReturnAtOnce) {
  using Hook = void (*)();
  auto prep = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "DraftaPrepMacFile"));
  auto end = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "DraftaEndMacFile"));
  ASSERT_NE(prep, nullptr);
  ASSERT_NE(end, nullptr);
  end();
  prep();
  prep();
  end();
  end();
}

}  // namespace
