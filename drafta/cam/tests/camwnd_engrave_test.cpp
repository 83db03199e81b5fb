// The engraving job end to end through the toolpath windows, in the real main frame with the CAM
// plug-in and the machining framework: a text in a shipped engraving font and a rectangle,
// selected, are computed with the creation window's "Engraving 2D" type (its parameter sheet
// confirmed through the modal test driver); the list window machines the computed toolpaths
// through the real machining framework with an ISO G-code machine writing numbered files; the
// program, read back, cuts on the drawing at the engraving depth.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <filesystem>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cam/camwindows.h"
#include "cam/camwndcreate.h"
#include "cam/camwndlist.h"
#include "compute_support.h"
#include "machining_testsupport.h"
#include "records/pcrkinds.h"
#include "shell/draftaapicurrent.h"
#include "shell/draftaapi.h"
#include "shell/mainframe.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using namespace computetest;

namespace {

class EngravingJob : public ::testing::Test {
 protected:
  void SetUp() override {
    job_ = std::make_unique<ComputeJob>();
    ASSERT_TRUE(job_->Ready());
    std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/SOUNDS", job_->root.file("SOUNDS"));
    SetCurrentDocument(job_->doc);
    text_ = job_->AddText(job_->layer);
    rectangle_ = job_->AddRectangle(job_->layer, 0.005, 0.005, 0.085, 0.035);
    pieces_ = FlattenedPieces({text_, rectangle_}, job_->root.file("flat.kxv"));
    ASSERT_GT(pieces_.size(), 20u);
  }
  void TearDown() override {
    if (CWCreateToolPath* w = CreateWindow()) w->OnClose();
    if (CWListToolPath* w = GetToolPathListWindow()) w->OnClose();
    QCoreApplication::sendPostedEvents();
    SetCurrentDocument(nullptr);
    job_.reset();
  }

  // The engraving parameters `depth` metres deep with the job's engraving tool, and one ISO
  // G-code machine writing numbered files, milling down to `endOfMilling` metres at most.
  void InstallMachine(double depth, double endOfMilling) {
    job_->root.write("CONFIG/PATHRA98.INI", "[PATHRA98_ENGRAVING2D]\r\nToolName=" + job_->toolName +
                                                "\r\nHauteurTotale=" + std::to_string(depth) + "\r\n");
    job_->root.write("CONFIG/MAC#0.MAH",
                     "[Principal]\r\nNomMachine=Iso\r\nDLL=drv_isocode.dll\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n"
                     "SENDTO=2\r\nNUMSTART=1\r\nTyUs=2\r\nVTA=1\r\nZf=" +
                         std::to_string(endOfMilling) + "\r\n");
    job_->root.write("CONFIG/CUTRA.INI",
                     "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
  }

  CWCreateToolPath* CreateWindow() { return dynamic_cast<CWCreateToolPath*>(GetMainFrame()->m_pToolpathTypeWnd); }

  // The selection computed with the creation window's "Engraving 2D" type of the user's branch,
  // its parameter sheet confirmed.
  void ComputeEngraving() {
    job_->SelectAll({text_, rectangle_});
    ShowCreateWindow();
    CWCreateToolPath* window = CreateWindow();
    ASSERT_NE(window, nullptr);
    ComputeOnType(*window, UserType(*window, kPcrEngraving2D), "OK");
    window->OnClose();
    QCoreApplication::sendPostedEvents();
  }

  // Every computed toolpath machined from the list window, nothing selected in it; the name of
  // the numbered program beside the drawing.
  std::string MachineFromTheList() {
    job_->doc->Select(nullptr);
    ShowListWindow();
    CWListToolPath* window = GetToolPathListWindow();
    if (!window) return {};
    window->TreeCtrl().Tree()->setCurrentItem(nullptr);
    window->TreeCtrl().Tree()->clearSelection();
    {
      MachiningUser user;
      window->OnCommand(CWListToolPath::ID_FASTMACHINING, 0);
      EXPECT_TRUE(user.strays.empty()) << user.strays.front();
    }
    return job_->path.substr(0, job_->path.size() - 4) + ".U01";
  }

  std::unique_ptr<ComputeJob> job_;
  CObDrafta* text_ = nullptr;
  CObDrafta* rectangle_ = nullptr;
  std::vector<DrawnPiece> pieces_;
  qv::ui::MessageBoxRecorder boxes_;
};

}  // namespace

// The engraving clears the inside of the closed contours with passes one stepover apart, the
// outermost at the tool's radius from the contour: the program's cutting moves stay inside the
// rectangle, never nearer its sides than the tool's radius, its outermost pass runs on the
// rectangle at that radius all around, and passes run along the text's strokes at that radius;
// they cut at the engraving depth as far as the machine's end of milling allows.
struct DepthCase {
  double depth, endOfMilling, lowest;  // metres, metres, millimetres
};

class EngravingDepth : public EngravingJob, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(EngravingDepth, TextAndRectangleBecomeGCodeOnTheirStrokes) {
  InstallMachine(GetParam().depth, GetParam().endOfMilling);
  // The drawing was made before the machine was installed: it names the installed one.
  MacSetMacName(CString("Iso"));
  ComputeEngraving();
  ASSERT_GT(ToolPathCount(job_->ToolPaths()), 0) << "no toolpath computed";
  const std::set<std::string> theoBefore = TheoFiles();
  // An end of milling above the engraving depth is warned of before the run; the user goes on.
  const bool raised = GetParam().endOfMilling > -GetParam().depth;
  if (raised) boxes_.Answer(IDYES);
  const std::string program = MachineFromTheList();
  for (const auto& box : boxes_.Calls())
    if (!raised || box.text.rfind("The final depth", 0) != 0) ADD_FAILURE() << box.text;
  EXPECT_EQ(boxes_.Count(), raised ? 1u : 0u);
  ASSERT_TRUE(std::filesystem::exists(program));
  EXPECT_EQ(TheoFiles(), theoBefore);

  const ProgramMoves read = ReadProgramMoves(program);
  ASSERT_TRUE(read.read);
  EXPECT_NEAR(read.lowest, GetParam().lowest, 1e-6);
  const std::vector<DrawnPiece> frame = FlattenedPieces({rectangle_}, job_->root.file("frame.kxv"));
  const std::vector<DrawnPiece> strokes = FlattenedPieces({text_}, job_->root.file("strokes.kxv"));
  ASSERT_EQ(frame.size(), 4u);
  const double radius = 0.25, tolerance = 0.011;  // millimetres
  double onFrame = 0, onStrokes = 0;
  int count = 0;
  for (const auto& [a, b] : read.Cuts()) {
    ++count;
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    bool alongFrame = true, alongStrokes = true;
    for (const double t : {0.0, 0.5, 1.0}) {
      const double x = a[0] + t * (b[0] - a[0]), y = a[1] + t * (b[1] - a[1]);
      EXPECT_TRUE(x > 5 && x < 85 && y > 5 && y < 35) << x << " " << y;
      const double fromFrame = DistanceToPieces(frame, x, y);
      EXPECT_GT(fromFrame, radius - tolerance) << x << " " << y;
      alongFrame = alongFrame && fromFrame < radius + tolerance;
      alongStrokes = alongStrokes && std::fabs(DistanceToPieces(strokes, x, y) - radius) < tolerance;
    }
    if (alongFrame) onFrame += length;
    if (alongStrokes) onStrokes += length;
  }
  EXPECT_GT(count, 20);
  // The rectangle's perimeter less the tool's radius on each side.
  EXPECT_NEAR(onFrame, 2 * (80 + 30) - 8 * radius, 0.1);
  EXPECT_GT(onStrokes, 20) << "no pass along the letters";
}

INSTANTIATE_TEST_SUITE_P(Levels, EngravingDepth,
                         ::testing::Values(DepthCase{0.0005, -0.002, -0.5}, DepthCase{0.0005, -0.0002, -0.2}));
