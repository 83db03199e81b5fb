// The colour machining run: every method of every colour on the objects of that colour, handed
// to the machining framework as one job (through the real CAM plug-in, the machining framework
// and the ISO G-code driver), or stored in the drawing as the layer's "Color Toolpaths".
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "alg/mxiso.h"
#include "cam/colourrun.h"
#include "colourrun_testsupport.h"
#include "machining_testsupport.h"
#include "mxpstmesh.h"
#include "objects/toolpath.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "win/tempfile.h"

namespace colourrun {
namespace {

namespace fs = std::filesystem;

class ColourRun : public ColourRunTest {
 protected:
  ProgramRootScope program_;
};

// One pass of the program: the tool it changes to and the points of its cutting moves (mm).
struct Pass {
  int tool = -1;
  std::vector<std::pair<double, double>> cuts;
};

double Field(const std::string& line, char letter) {
  const size_t at = line.find(std::string(" ") + letter);
  return at == std::string::npos ? NAN : std::atof(line.c_str() + at + 2);
}

std::vector<Pass> Passes(const std::string& program) {
  std::vector<Pass> passes;
  size_t at = 0;
  while (at < program.size()) {
    size_t end = program.find('\n', at);
    if (end == std::string::npos) end = program.size();
    const std::string line = program.substr(at, end - at);
    at = end + 1;
    if (line.find(" M6") != std::string::npos) {
      passes.emplace_back();
      passes.back().tool = static_cast<int>(Field(line, 'T'));
    } else if (line.find(" G1 ") != std::string::npos && !passes.empty()) {
      passes.back().cuts.emplace_back(Field(line, 'X'), Field(line, 'Y'));
    }
  }
  return passes;
}

// Whether the point lies on the outline of the rectangle (mm) within the tolerance.
bool OnOutline(std::pair<double, double> p, double x0, double y0, double x1, double y1) {
  const double tol = 0.01;
  const bool inX = p.first > x0 - tol && p.first < x1 + tol, inY = p.second > y0 - tol && p.second < y1 + tol;
  return (inX && (std::fabs(p.second - y0) < tol || std::fabs(p.second - y1) < tol)) ||
         (inY && (std::fabs(p.first - x0) < tol || std::fabs(p.first - x1) < tol));
}

bool ToolpathFilesLeft(const std::string& folder) {
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string ext = e.path().extension().string();
    if (ext.size() == 4 && ext[1] == '0' && std::isdigit(static_cast<unsigned char>(ext[2]))) return true;
  }
  return false;
}

TEST_F(ColourRun, TwoColoursGiveOnePassEachWithItsTool) {
  TwoColours();
  {
    MachiningUser user;
    RunColorMachining(false);
    EXPECT_EQ(user.seen.size(), 1u);  // the machining dialog only
    EXPECT_TRUE(user.strays.empty());
  }
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;
  const std::string program = root_->read("PLATE.U01");
  const std::vector<Pass> passes = Passes(program);
  ASSERT_EQ(passes.size(), 2u) << program;
  EXPECT_EQ(passes[0].tool, 1);
  EXPECT_EQ(passes[1].tool, 2);
  const double rects[2][4] = {{5, 5, 35, 25}, {50, 10, 90, 40}};
  for (int p = 0; p < 2; ++p) {
    EXPECT_GE(passes[p].cuts.size(), 4u) << program;
    for (const auto& point : passes[p].cuts)
      EXPECT_TRUE(OnOutline(point, rects[p][0], rects[p][1], rects[p][2], rects[p][3]))
          << "pass " << p << ": " << point.first << " " << point.second;
  }
  // The drawing keeps no toolpath; the computed files are gone.
  EXPECT_FALSE(ToolpathFilesLeft(root_->path()));
  EXPECT_EQ(ColourToolpaths(), nullptr);
}

// Two methods per colour: four generations, one job in colour order, then method order. A method
// whose generation fails (a kind without a computation) and a colour without objects add
// nothing, and the run goes on; no geometry file is left.
TEST_F(ColourRun, TheJobHoldsEveryMethodOfEveryColourInOrder) {
  root_->write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=Test\r\nDLL=CutraTestDriver.dll\r\n"
                                   "DIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\nSENDTO=2\r\nNUMSTART=1\r\nTyUs=2\r\n");
  TwoColours();
  Presets().Add(kRed, PlottingWith("Drill", pen_, 1));
  Presets().Add(kRed, PlottingWith("Red second", cutter_));
  Presets().Add(RGB(0, 200, 0), PlottingWith("Green", pen_));
  Presets().Add(kBlue, PlottingWith("Blue second", pen_));
  const std::set<std::string> theoBefore = TheoFiles();
  {
    MachiningUser user;
    RunColorMachining(false);
  }
  EXPECT_EQ(TheoFiles(), theoBefore);
  const std::string job = root_->read("PLATE.U01");
  std::vector<std::string> names;
  for (size_t at = 0; (at = job.find("\nP ", at)) != std::string::npos; ++at) {
    const size_t end = job.find('\n', at + 1);
    names.push_back(job.substr(at + 3, end - at - 3));
  }
  ASSERT_EQ(names.size(), 4u) << job.substr(0, 600);
  const char* wanted[] = {"Pen plot", "Red second", "Cutter plot", "Blue second"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(names[i].rfind(wanted[i], 0), 0u) << names[i];
  EXPECT_FALSE(ToolpathFilesLeft(root_->path()));
}

// CAM module: the layer's "Color Toolpaths" holds one container per colour with its toolpaths,
// made in one undo step; a second run replaces it, and undo gives the first one back.
TEST_F(ColourRun, CamModuleStoresColourToolpathsInOneUndoStep) {
  TwoColours();
  RunColorMachining(true);
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;
  CToolPathCtn* first = ColourToolpaths();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->GetChildCount(), 2);
  const BdOTool* tools[2] = {&pen_, &cutter_};
  const char* names[2] = {"Red", "Blue"};
  for (int c = 0; c < 2; ++c) {
    auto* colour = dynamic_cast<CToolPathCtn*>(first->GetChild(c));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetName(), CString(names[c]));
    // Stored as every computation stores a plain record: one toolpath of its name, its first
    // file and tool and its own copy of the record, which the list window can recompute.
    ASSERT_EQ(colour->GetChildCount(), 1);
    auto* toolpath = dynamic_cast<CToolPath*>(colour->GetChild(0));
    ASSERT_NE(toolpath, nullptr);
    EXPECT_EQ(toolpath->GetTitle().Utf8(), c == 0 ? "Pen plot" : "Cutter plot");
    ASSERT_NE(toolpath->GetParamPcr(), nullptr);
    EXPECT_NE(toolpath->GetParamPcr(), Presets().GetEntry(c)->GetAt(0));
    EXPECT_TRUE(toolpath->GetTool() == *tools[c]) << toolpath->GetTool().GetToolName().Utf8();
    EXPECT_TRUE(fs::exists(toolpath->GetFilePath().Utf8()));
  }
  CUndoStack* undo = doc_->GetUndoStack();
  CString text;
  undo->GetUndoText(text);
  EXPECT_NE(text.Utf8().find("New toolpath"), std::string::npos) << text.Utf8();

  RunColorMachining(true);
  CToolPathCtn* second = ColourToolpaths();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  int colourContainers = 0;
  CToolPathCtn* layer = dynamic_cast<CToolPathCtn*>(doc_->GetTravail()->GetToolPaths()->GetChild(0));
  for (int i = 0; i < layer->GetChildCount(); ++i)
    if (auto* c = dynamic_cast<CToolPathCtn*>(layer->GetChild(i)); c && c->GetName() == CString("Color Toolpaths"))
      ++colourContainers;
  EXPECT_EQ(colourContainers, 1);
  undo->Undo();
  EXPECT_EQ(ColourToolpaths(), first);
  undo->Undo();
  EXPECT_EQ(ColourToolpaths(), nullptr);
  // The layer's container came before the run, as a step of its own.
  undo->GetUndoText(text);
  EXPECT_NE(text.Utf8().find("Add a layer"), std::string::npos) << text.Utf8();
  undo->Redo();
  EXPECT_EQ(ColourToolpaths(), first);
}

// The quiet ends: no colour has a method; nothing selected and the question answered No (in the
// CAM module the layers' toolpath containers are made first); nothing selected and Yes: every
// layer is computed, each from its own objects.
TEST_F(ColourRun, EmptyPresetsAndNoSelection) {
  doc_->SetPathName(root_->file("PLATE.KXD").c_str());
  RunColorMachining(false);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "No toolpaths for any color !");

  CCalque* other = AddLayer("Layer 2");
  AddRectangle(layer_, 0.005, 0.005, 0.035, 0.025, kRed);
  AddRectangle(other, 0.050, 0.010, 0.090, 0.040, kBlue);
  Presets().Add(kRed, PlottingWith("Pen plot", pen_));
  Presets().Add(kBlue, PlottingWith("Cutter plot", cutter_));
  for (bool camModule : {false, true}) {
    boxes_.Answer(IDNO);
    MachiningUser user;
    RunColorMachining(camModule);
    EXPECT_EQ(boxes_.Last().text, "No selection ! Computation on all layers ? ");
    EXPECT_TRUE(user.seen.empty());
  }
  EXPECT_FALSE(fs::exists(root_->file("PLATE.U01")));
  CToolPathCtn* root = doc_->GetTravail()->GetToolPaths();
  ASSERT_EQ(root->GetChildCount(), 2);  // one per layer, made before the question
  for (int i = 0; i < 2; ++i) EXPECT_EQ(root->GetChild(i)->GetChildCount(), 0);
  {
    // Both in one step.
    CString text;
    doc_->GetUndoStack()->GetUndoText(text);
    EXPECT_NE(text.Utf8().find("Add an item in toolpath list"), std::string::npos) << text.Utf8();
    doc_->GetUndoStack()->Undo();
    EXPECT_EQ(root->GetChildCount(), 0);
    doc_->GetUndoStack()->Redo();
    ASSERT_EQ(root->GetChildCount(), 2);
  }

  boxes_.Answer(IDYES);
  RunColorMachining(true);
  for (int i = 0; i < 2; ++i) {
    CObDrafta* layerContainer = root->GetChild(i);
    ASSERT_EQ(layerContainer->GetChildCount(), 1);
    CObDrafta* colours = layerContainer->GetChild(0);
    ASSERT_EQ(colours->GetChildCount(), 2);
    // Layer 1 holds only red objects, layer 2 only blue ones.
    EXPECT_EQ(colours->GetChild(0)->GetChildCount(), i == 0 ? 1 : 0) << i;
    EXPECT_EQ(colours->GetChild(1)->GetChildCount(), i == 1 ? 1 : 0) << i;
  }
}

}  // namespace
}  // namespace colourrun
