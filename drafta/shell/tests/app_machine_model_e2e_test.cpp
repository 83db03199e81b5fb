// The shipped machine model, end to end: the real program under a virtual X server, on a private
// copy of the installation tree and a private home, with the "ISO engraver 3 axes" model installed
// as a new user installs it (only its output sent to a file of the test). A rectangle on the
// plate is taken in a selection frame, File > Machining... makes its toolpath and the machining
// dialog runs with the model's own placement and Z levels: no overflow, no Z message, and the
// written program cuts the rectangle below the plate's surface and makes its rapid moves above.
// On a laptop-sized screen a placement choice keeps the dialog as it is and Preview... opens at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cam/tests/machining_testsupport.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "draftacore.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::AddGroupedRectangle;
using qv::e2e::Slurp;

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// The values of `xdotool getwindowgeometry --shell`.
std::map<std::string, int> Geometry(const std::string& text) {
  std::map<std::string, int> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  }
  return values;
}

class MachineModelEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvmodel"); }
  int Run(const fs::path& drawing, const std::string& steps, const char* screen = "1280x1024x24") {
    return RunSession("'" + drawing.string() + "'", steps, screen);
  }
  // The model as the machine setup installs it (a copy in CONFIG), its output to the file
  // `program`; the CAM plug-in's plotting record; and the drawing `drawing`: a plate of 100 by
  // 50 mm, its surface at 0, and a rectangle (30, 12)-(70, 38) mm on it.
  void InstallModelAndPlate(const fs::path& program, const fs::path& drawing) {
    std::string model = Slurp(root_ / "POSTPRO" / "ISOENGRAVER.mac");
    ASSERT_NE(model.find("NomMachine=ISO engraver 3 axes"), std::string::npos);
    Replace(model, "SENDTO=2", "SENDTO=1");
    Replace(model, "PORTDESCR=", "PORTDESCR=" + program.string());
    std::ofstream(root_ / "CONFIG" / "MAC#0.MAH", std::ios::binary) << model;
    ASSERT_TRUE(InstallPlottingSetup("0.0003", 1));
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.GetTravail()->GetSupport()->SetDimensions(0, 0, 0, 0.1, 0.05, 0.005);
    auto* layer = dynamic_cast<CCalque*>(doc.GetTravail()->GetChild(0));
    ASSERT_NE(layer, nullptr);
    AddGroupedRectangle(layer, 0.030, 0.012, 0.070, 0.038);
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
};

TEST_F(MachineModelEndToEnd, TheShippedIsoEngraverCutsARectangleBelowThePlatesSurface) {
  const fs::path program = work_ / "docs" / "engraved.iso";
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  ASSERT_NO_FATAL_FAILURE(InstallModelAndPlate(program, drawing));

  // Edit > Select all (Ctrl+L) selects the rectangle; the File menu's eighth command is
  // "Machining..."; the CAM plug-in's sheet is confirmed and "Run" pressed (in the model's 2D layout Enter presses OK: going back from the first
  // control, "Machine:", Run comes third, after Cancel and OK). The run's progress window bears the
  // dialog's title too: the run is over when one such window is left. A window the run should not
  // open (an overflow, a Z message, a warning) keeps the program from ending and fails the test.
  const std::string steps =
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+l\n"
      "menu alt+f\n"
      "xdotool key --clearmodifiers Down Down Down Down Down Down Down Return\n"
      "w=$(window Plotting); [ -n \"$w\" ] && xdotool windowfocus --sync $w key --clearmodifiers Return\n"
      "w=$(window '^Machining$'); [ -n \"$w\" ] && xdotool windowfocus --sync $w key --clearmodifiers alt+m shift+Tab "
      "shift+Tab shift+Tab space\n"
      "i=0; while [ ! -s '" +
      program.string() +
      "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "i=0; while [ \"$(count '^Machining$')\" -ne 1 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "import -window root '" +
      (work_ / "after-run.png").string() +
      "'\n"
      "w=$(window '^Machining$'); [ -n \"$w\" ] && xdotool windowfocus --sync $w key --clearmodifiers Escape\n"
      "i=0; while [ \"$(count '^Machining$')\" -ne 0 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+s\n"
      "i=0; while [ ! -e '" +
      drawing.string() +
      ".bak' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  const int status = Run(drawing, steps);
  const std::string log = Slurp(work_ / "program.log");
  EXPECT_EQ(status, 0) << log;
  ASSERT_TRUE(fs::exists(program)) << "no program was written; " << log;

  const ProgramMoves moves = ReadProgramMoves(program.string());
  ASSERT_TRUE(moves.read) << Slurp(program);
  // The cut: the toolpath's depth, 0.3 mm below the surface, on the rectangle's four sides. The
  // plate's upper left corner lies on the table's (0, 300) mm: the rectangle at y 262 to 288.
  EXPECT_NEAR(moves.lowest, -0.3, 1e-6) << Slurp(program);
  const auto cuts = moves.Cuts();
  double length = 0;
  for (const auto& c : cuts) {
    length += std::hypot(c.second[0] - c.first[0], c.second[1] - c.first[1]);
    const bool vertical = std::fabs(c.first[0] - c.second[0]) < 1e-6 &&
                          (std::fabs(c.first[0] - 30) < 0.01 || std::fabs(c.first[0] - 70) < 0.01);
    const bool horizontal = std::fabs(c.first[1] - c.second[1]) < 1e-6 &&
                            (std::fabs(c.first[1] - 262) < 0.01 || std::fabs(c.first[1] - 288) < 0.01);
    EXPECT_TRUE(vertical || horizontal) << c.first[0] << ", " << c.first[1] << " to " << c.second[0] << ", "
                                        << c.second[1];
  }
  EXPECT_NEAR(length, 2 * (40 + 26), 0.5);
  // Every rapid move is above the surface.
  std::istringstream lines(Slurp(program));
  int rapids = 0;
  for (std::string line; std::getline(lines, line);) {
    const size_t z = line.find(" Z");
    if (line.find(" G0 ") == std::string::npos || z == std::string::npos) continue;
    ++rapids;
    EXPECT_GT(std::stod(line.substr(z + 2)), 0.0) << line;
  }
  EXPECT_GT(rapids, 1);
}

// The machining dialog on a laptop-sized screen (1366 x 768): a placement choice leaves its
// buttons where they are, one click on Preview... shows the preview, and the dialog keeps its
// size, whole on the screen.
TEST_F(MachineModelEndToEnd, APlacementChoiceKeepsPreviewInPlaceAndOneClickShowsIt) {
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  ASSERT_NO_FATAL_FAILURE(InstallModelAndPlate(work_ / "docs" / "engraved.iso", drawing));
  const fs::path before = work_ / "before", after = work_ / "after", previews = work_ / "previews";
  std::error_code ec;
  fs::create_directories(QV_TEST_ARTEFACTS, ec);
  const std::string shot = (fs::path(QV_TEST_ARTEFACTS) / "machining-preview.png").string();
  // Select all, File > Machining..., the CAM plug-in's sheet confirmed; in the machining dialog
  // the placement on the machine's origin (the first placement button, which has no point to
  // show), then one click on "Preview..." where it was (the right column's third button, beside
  // "Run").
  const std::string steps =
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+l\n"
      "menu alt+f\n"
      "xdotool key --clearmodifiers Down Down Down Down Down Down Down Return\n"
      "w=$(window Plotting); [ -n \"$w\" ] && xdotool windowfocus --sync $w key --clearmodifiers Return\n"
      "md=$(window '^Machining$'); sleep 1.5\n"
      "xdotool getwindowgeometry --shell $md >'" + before.string() + "'\n"
      "xdotool mousemove --sync --window $md 42 289 click 1; sleep 0.5\n"
      "xdotool mousemove --sync --window $md 558 211 click 1\n"
      "i=0; while [ \"$(count '^Machining preview$')\" -eq 0 ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done\n"
      "count '^Machining preview$' >'" + previews.string() + "'\n"
      "import -window root '" + shot + "'\n"
      "xdotool getwindowgeometry --shell $md >'" + after.string() + "'\n"
      "pv=$(xdotool search --onlyvisible --name '^Machining preview$' | head -n 1)\n"
      "[ -n \"$pv\" ] && xdotool windowfocus --sync $pv key --clearmodifiers Escape\n"
      "i=0; while [ \"$(count '^Machining preview$')\" -ne 0 ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
      "xdotool windowfocus --sync $md key --clearmodifiers Escape\n"
      "i=0; while [ \"$(count '^Machining$')\" -ne 0 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  const int status = Run(drawing, steps, "1366x768x24");
  const std::string log = Slurp(work_ / "program.log");
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(std::atoi(Slurp(previews).c_str()), 1) << "the first click shows the preview";
  const auto b = Geometry(Slurp(before)), a = Geometry(Slurp(after));
  ASSERT_TRUE(b.count("HEIGHT") && a.count("HEIGHT")) << Slurp(before) << Slurp(after);
  EXPECT_EQ(a.at("WIDTH"), b.at("WIDTH"));
  EXPECT_EQ(a.at("HEIGHT"), b.at("HEIGHT"));
  for (const auto* g : {&b, &a}) {
    EXPECT_GE(g->at("Y"), 0);
    EXPECT_LE(g->at("Y") + g->at("HEIGHT"), 768) << "the dialog's bottom is off the screen";
    EXPECT_LE(g->at("X") + g->at("WIDTH"), 1366);
  }
}

}  // namespace
