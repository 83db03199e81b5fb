// The main road from the drawing to a machine file, in one process: a text in a shipped
// engraving font and a rectangle, selected, go through "Machining..." (33016); the real CAM
// plug-in computes their plotting toolpath, the real machining framework shows its dialog, which
// is answered as a user would (the parameters confirmed, "Run", then the window closed), and the
// ISO G-code driver writes a numbered file. The program is read back with the mesh library's
// G-code reader: its cutting moves lie on the text's strokes and on the rectangle, at the
// toolpath's depth as far as the machine's end of milling allows.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "machining_testsupport.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/childframe.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/tests/docwindowtestsupport.h"
#include "shell/tests/shelltestroot.h"
#include "shell/waitinginput.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "toolra.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"
#include "win/tempfile.h"

namespace {

namespace fs = std::filesystem;

class MachiningRoad : public MachiningWindowTest {
 protected:
  // The plotting tool in the tool database, the CAM plug-in's plotting parameters naming it
  // (`depth_` deep), and one ISO G-code machine writing numbered files, milling down to
  // `endOfMilling_` at most.
  void InstallTools(bool respectGroups = false, const char* driver = "drv_isocode.dll") {
    const std::string pen = AddPlottingPen();
    ASSERT_FALSE(pen.empty());
    root_->write("CONFIG/PATHRA98.INI", "[KXREC]\r\nToolName=" + pen + "\r\nRespectGroupe=" +
                                            (respectGroups ? "1" : "0") + "\r\nHauteurTotale=" +
                                            std::to_string(depth_) + "\r\n");
    root_->write("CONFIG/MAC#0.MAH",
                 "[Principal]\r\nNomMachine=Iso\r\nDLL=" + std::string(driver) + "\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n"
                 "SENDTO=2\r\nNUMSTART=1\r\nTyUs=2\r\nVTA=1\r\nZf=" + std::to_string(endOfMilling_) + "\r\n");
    root_->write("CONFIG/CUTRA.INI",
                 "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
  }

  // "QV" 10 mm tall at (20, 12) mm and a rectangle (5, 5)-(85, 35) mm on the layer, selected.
  void Draw() {
    CTravail* plate = doc_->GetTravail();
    plate->GetSupport()->SetDimensions(0, 0, 0, 0.1, 0.05, 0.005);
    layer_ = new CCalque;
    plate->AddChild(layer_);
    doc_->SetCurrentLayer(layer_);
    CParagraphe* text = NewEngravedText(0.020, 0.012);
    ASSERT_NE(text, nullptr);
    auto* rectangle = new CCourbe;
    rectangle->AddRectangle(0.005, 0.005, 0.085, 0.035, 0);
    rectangle->RefreshBox();
    layer_->AddChild(text);
    layer_->AddChild(rectangle);
    CObList both;
    both.AddTail(text);
    both.AddTail(rectangle);
    doc_->SelectList(both);
    // The drawing as straight pieces in millimetres, as the export writer flattens it.
    pieces_ = FlattenedPieces({text, rectangle}, root_->file("flat.kxv"));
    ASSERT_GT(pieces_.size(), 20u);
  }

  // The text and rectangle of Draw and a third rectangle, all selected.
  void DrawThreeAndSelectThem() {
    Draw();
    auto* third = new CCourbe;
    third->AddRectangle(0.090, 0.005, 0.095, 0.010, 0);
    third->RefreshBox();
    layer_->AddChild(third);
    CObList all;
    for (int i = 0; i < layer_->GetChildCount(); ++i) all.AddTail(layer_->GetChild(i));
    doc_->SelectList(all);
  }

  CCalque* layer_ = nullptr;
  std::vector<DrawnPiece> pieces_;
  qv::ui::MessageBoxRecorder boxes_;
  double depth_ = 0.0003;         // metres below the surface
  double endOfMilling_ = -0.001;  // the machine's lowest cutting level, metres
};

TEST_F(MachiningRoad, TextAndRectangleBecomeGCodeOnTheirStrokes) {
  InstallTools();
  Draw();
  const std::string job = root_->file("PLATE.KXD");
  doc_->SetPathName(job.c_str());
  doc_->SetMode(kModeObjects);
  const std::set<std::string> theoBefore = TheoFiles();
  {
    MachiningUser user;
    ASSERT_TRUE(frame_->SendCommand(33016));
    EXPECT_EQ(user.seen.size(), 2u);
    EXPECT_TRUE(user.strays.empty()) << user.strays.front();
  }
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;

  // One numbered program beside the drawing; no toolpath file nor geometry file left.
  const std::string program = root_->file("PLATE.U01");
  ASSERT_TRUE(fs::exists(program));
  for (const auto& e : fs::directory_iterator(root_->path())) {
    const std::string ext = e.path().extension().string();
    EXPECT_FALSE(ext.size() == 4 && std::isdigit(static_cast<unsigned char>(ext[1])) &&
                 std::isdigit(static_cast<unsigned char>(ext[3])) && ext[1] == '0')
        << e.path();
  }
  EXPECT_EQ(TheoFiles(), theoBefore);

  const ProgramMoves read = ReadProgramMoves(program);
  ASSERT_TRUE(read.read);
  EXPECT_NEAR(read.lowest, -0.3, 1e-6);
  const CutSummary cuts = ExpectCutsOnPieces(read, pieces_, 0.011);
  EXPECT_GT(cuts.count, 20);
  // The rectangle's perimeter at least, and the strokes of the two letters.
  EXPECT_GT(cuts.length, 2 * (80 + 30) + 10);
}

// The program cuts at the toolpath's depth, but never below the machine's end of milling ("Zf",
// saved by the machining dialog into the machine file, where the driver reads it as its final
// depth): whatever lies lower is raised to that level, so that a machine whose end of milling is
// the surface cuts nothing below it (the dialog warns of such a run first).
struct DepthCase {
  double depth, endOfMilling, lowest;  // metres, metres, millimetres
};

class MachiningDepth : public MachiningRoad, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(MachiningDepth, IsTheToolpathsDepthDownToTheEndOfMilling) {
  depth_ = GetParam().depth;
  endOfMilling_ = GetParam().endOfMilling;
  InstallTools();
  Draw();
  doc_->SetPathName(root_->file("PLATE.KXD").c_str());
  doc_->SetMode(kModeObjects);
  // An end of milling above the toolpath's depth is warned of before the run; the user goes on.
  const bool raised = GetParam().endOfMilling > -GetParam().depth;
  if (raised) boxes_.Answer(IDYES);
  {
    MachiningUser user;
    doc_->OnMachining();
  }
  ASSERT_EQ(boxes_.Count(), raised ? 1u : 0u) << boxes_.Last().text;
  if (raised) {
    EXPECT_EQ(boxes_.Last().text.rfind("The final depth", 0), 0u) << boxes_.Last().text;
  }
  const ProgramMoves read = ReadProgramMoves(root_->file("PLATE.U01"));
  ASSERT_TRUE(read.read);
  EXPECT_NEAR(read.lowest, GetParam().lowest, 1e-6);
  EXPECT_GT(ExpectCutsOnPieces(read, pieces_, 0.011).count, 20);
}

INSTANTIATE_TEST_SUITE_P(Levels, MachiningDepth,
                         ::testing::Values(DepthCase{0.002, -0.001, -1.0}, DepthCase{0.002, -0.005, -2.0},
                                           DepthCase{0.0003, 0, 0}));

// Escape pressed while "Machining..." computes stops it: nothing reaches the machine, no program is
// written and no toolpath file is left beside the drawing, though the objects machined on their own
// are computed one run each (each run starts with its stop cleared). The same command without the
// key machines.
TEST_F(MachiningRoad, EscapeDuringTheComputationMachinesNothing) {
  qv::shell::InstallKernelInput();
  InstallTools(true, "CutraTestDriver.dll");
  DrawThreeAndSelectThem();
  doc_->SetPathName(root_->file("PLATE.KXD").c_str());
  doc_->SetMode(kModeObjects);
  const std::set<std::string> theoBefore = TheoFiles();
  {
    MachiningUser user;
    EscapeDuringRun escape(GetMainFrame()->GetWidget(), true);
    doc_->OnMachining();
    EXPECT_GE(escape.reads, 2);
    // The toolpath sheet only: the machining dialog never opens.
    EXPECT_EQ(user.seen, std::vector<std::string>{"Plotting"});
  }
  QCoreApplication::removePostedEvents(nullptr, QEvent::User);
  QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
  EXPECT_FALSE(fs::exists(root_->file("PLATE.U01")));
  for (const auto& e : fs::directory_iterator(root_->path())) {
    const std::string ext = e.path().extension().string();
    EXPECT_FALSE(ext.size() == 4 && ext[1] == '0' && std::isdigit(static_cast<unsigned char>(ext[3]))) << e.path();
  }
  EXPECT_EQ(TheoFiles(), theoBefore);
  {
    MachiningUser user;
    doc_->OnMachining();
  }
  EXPECT_TRUE(fs::exists(root_->file("PLATE.U01")));
}

// The command's quiet ends: a selection without a contour (a picture), a drawing never saved whose save is
// cancelled, and the CAM module with no toolpath; none computes or opens the machining dialog.
TEST_F(MachiningRoad, WithoutContourSaveOrToolpathNothingIsMachined) {
  InstallTools();
  layer_ = new CCalque;
  doc_->GetTravail()->AddChild(layer_);
  doc_->SetCurrentLayer(layer_);
  auto* picture = new CImage;
  layer_->AddChild(picture);
  doc_->Select(picture);
  doc_->SetMode(kModeObjects);
  static int asked = 0;
  asked = 0;
  DocServices().promptSaveName = [](CString&, const char*, const char*, const char*, BOOL) -> BOOL {
    ++asked;
    return FALSE;
  };
  MachiningUser user;
  doc_->OnMachining();
  EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().text;

  auto* rectangle = new CCourbe;
  rectangle->AddRectangle(0.005, 0.005, 0.085, 0.035, 0);
  rectangle->RefreshBox();
  layer_->AddChild(rectangle);
  doc_->Select(rectangle);
  // Cancel on the request to save: no save dialog.
  boxes_.Answer(IDCANCEL);
  doc_->OnMachining();
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(asked, 0);
  // OK opens the save dialog, which the user cancels too.
  doc_->OnMachining();
  ASSERT_EQ(boxes_.Count(), 2u);
  EXPECT_EQ(boxes_.Last().text.rfind("Please save your document before creating toolpaths !!!", 0), 0u);
  EXPECT_EQ(asked, 1);
  boxes_.Clear();

  doc_->SetPathName(root_->file("PLATE.KXD").c_str());
  doc_->SetMode(kModeCam);
  doc_->OnMachining();
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Nothing to send to machining !");
  EXPECT_TRUE(user.seen.empty());
  EXPECT_FALSE(fs::exists(root_->file("PLATE.U01")));
}

// A drawing never saved: message 602, then the save dialog; once saved, the command goes on with
// the new path, and the program comes out beside the drawing's new file.
TEST_F(MachiningRoad, ANeverSavedDrawingIsSavedFirstThenMachined) {
  InstallTools(false, "CutraTestDriver.dll");
  Draw();
  doc_->SetMode(kModeObjects);
  ASSERT_TRUE(doc_->GetPathName().IsEmpty());
  static std::string chosen;
  chosen = root_->file("SAVED.KXD");
  DocServices().promptSaveName = [](CString& path, const char*, const char*, const char*, BOOL) -> BOOL {
    path = chosen.c_str();
    return TRUE;
  };
  {
    MachiningUser user;
    doc_->OnMachining();
    EXPECT_EQ(user.seen.size(), 2u);
  }
  // The request says that OK saves and goes on, and offers Cancel.
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text.rfind("Please save your document before creating toolpaths !!!", 0), 0u);
  EXPECT_NE(boxes_.Last().text.find("OK opens Save As"), std::string::npos) << boxes_.Last().text;
  EXPECT_EQ(boxes_.Last().type & MB_TYPEMASK, MB_OKCANCEL);
  EXPECT_EQ(doc_->GetPathName().Utf8(), chosen);
  EXPECT_TRUE(fs::exists(chosen));
  EXPECT_NE(root_->read("SAVED.U01").find("P Plotting "), std::string::npos);
  EXPECT_FALSE(fs::exists(root_->file("SAVED.000")));
}

// Computed group by group: one geometry file and one generation per selected object, and the
// job holds the three toolpaths, all named after the record.
TEST_F(MachiningRoad, RespectingGroupsMachinesEachObjectOnItsOwn) {
  InstallTools(true, "CutraTestDriver.dll");
  DrawThreeAndSelectThem();
  doc_->SetPathName(root_->file("PLATE.KXD").c_str());
  doc_->SetMode(kModeObjects);
  const std::set<std::string> theoBefore = TheoFiles();
  {
    MachiningUser user;
    doc_->OnMachining();
    EXPECT_EQ(user.seen.size(), 2u);
  }
  const std::string job = root_->read("PLATE.U01");
  size_t toolpaths = 0, layers = 0;
  for (size_t at = 0; (at = job.find('\n', at)) != std::string::npos; ++at) {
    if (job.compare(at + 1, 11, "P Plotting ") == 0) ++toolpaths;
    if (job.compare(at + 1, 1, "L") == 0) ++layers;
  }
  EXPECT_EQ(toolpaths, 3u) << job.substr(0, 400);
  EXPECT_EQ(layers, 1u);
  EXPECT_EQ(TheoFiles(), theoBefore);
  EXPECT_FALSE(fs::exists(root_->file("PLATE.000")));
  EXPECT_FALSE(fs::exists(root_->file("PLATE.002")));
  EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().text;
}

// A run leaves the application as it found it: once the window is closed and the machining
// framework's module unloaded with the program object, the application's events (a new window
// being made, a key, an idle pass) still go through its filters, none of which lives in the
// module that is gone.
TEST_F(MachiningRoad, TheApplicationGoesOnAfterTheMachiningModuleIsUnloaded) {
  InstallTools(false, "CutraTestDriver.dll");
  Draw();
  doc_->SetPathName(root_->file("PLATE.KXD").c_str());
  doc_->SetMode(kModeObjects);
  {
    MachiningUser user;
    doc_->OnMachining();
    EXPECT_EQ(user.seen.size(), 2u);
  }
  ASSERT_TRUE(fs::exists(root_->file("PLATE.U01")));
  CloseDocumentWindow();

  QWidget window;
  window.show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &escape);
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
