// A new user's first plate, end to end: the real program on a fresh home folder and a fresh copy of
// the installation tree, on a laptop-sized screen, driven by mouse and keyboard alone, with no file
// made by the test. The first start's machine setup adds the shipped ISO engraver, writing to a
// file; Free text types "QUILVAR 2026" in a shipped single-stroke font chosen in the text bar; the
// rectangle tool draws a frame; Select all, Save, File > Machining... with the shipped 90-degree
// V-cutter 0.2 mm deep; the machining dialog runs to the file. The program is read back: every
// stroke of the text and every side of the frame is cut, at the depth asked, and LinuxCNC's
// interpreter accepts it, its moves on the program's. Then a pocket made from the CAM windows' list
// of kinds. Screenshots are kept in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cam/tests/machining_testsupport.h"
#include "document/draftadoc.h"
#include "drivers/iso/tests/rs274run.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/tests/e2etestsupport.h"
#include "text/fontengine.h"
#include "text/kxffont.h"

namespace fs = std::filesystem;

namespace {

class NewUserEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvnewuser"); }

  // The first start's machine setup: Add machine... > Engraver machines... > ISO engraver 3 axes,
  // Add..., its port on the file `program`, OK, Exit; then the main window is $win.
  static std::string FirstStartSetup(const fs::path& program) {
    return "w=$(window '^Setup machine$'); sleep 1\n"
           "xdotool windowfocus --sync $w key Right Down Down Down Down Right Down Down Down\n"
           "xdotool key Tab space\n"
           "p=$(window '^Setup port$')\n"
           "xdotool mousemove --sync --window $p 154 297 click 1 type '" + program.string() + "'\n"
           "xdotool key Return; sleep 1; xdotool key Return; sleep 1\n"
           "w=$(window '^Setup machine$'); xdotool windowfocus --sync $w key Escape; sleep 2\n"
           "win=$(window '^Quilvar -')\n";
  }

  // The machining dialog once open: output to the port (the file `program`), a screenshot to `shot`
  // unless empty, Run; it waits for the program and the dialog's return, closes it, saves, quits.
  static std::string MachiningRun(const fs::path& program, const fs::path& shot) {
    return "md=$(window '^Machining$'); sleep 1\n"
           "xdotool mousemove --sync --window $md 30 184 click 1; sleep 0.3\n" +
           (shot.empty() ? std::string() : "import -window root '" + shot.string() + "'\n") +
           "xdotool mousemove --sync --window $md 678 211 click 1\n"
           "i=0; while [ ! -s '" + program.string() + "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
           "i=0; while [ \"$(count '^Machining$')\" -ne 1 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
           "md=$(window '^Machining$'); xdotool windowfocus --sync $md key Escape\n"
           "i=0; while [ \"$(count '^Machining$')\" -ne 0 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
           "xdotool windowfocus --sync $win key ctrl+s; sleep 1; xdotool windowfocus --sync $win key ctrl+q\n";
  }

  // The run's screenshots are its artefacts, kept whatever its outcome.
  static void KeepShots(const fs::path& shots, std::initializer_list<const char*> names) {
    std::error_code ec;
    fs::create_directories(QV_TEST_ARTEFACTS, ec);
    for (const char* shot : names)
      fs::copy_file(shots / shot, fs::path(QV_TEST_ARTEFACTS) / (std::string("newuser-") + shot),
                    fs::copy_options::overwrite_existing, ec);
  }
};

TEST_F(NewUserEndToEnd, AFirstPlateFromTheProgramAloneIsEngravedByAStandardController) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  // Nothing of the user's: no machine, no drawing; the tree as the build installs it.
  fs::remove_all(root_ / "CONFIG" / "CUTRA.INI");
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  const fs::path program = work_ / "docs" / "plate.iso";
  const fs::path shots = work_ / "shots";
  fs::create_directories(shots);
  const std::string steps =
      FirstStartSetup(program) +
      // Text > Free text; the text bar's font list (twelve lines above the bar, TrueType fonts
      // first): Tarvelin fonts > Hershey Complex; a click on the canvas gives it the focus, the
      // next one places the text.
      "menu alt+x; xdotool key Down Return; sleep 1.5\n"
      "xdotool mousemove --sync --window $win 200 720 click 1; sleep 0.5\n"
      "xdotool mousemove --sync 70 393 click 1; sleep 0.5\n"
      "xdotool mousemove --sync 150 422 click 1; sleep 0.5\n"
      "xdotool mousemove --sync --window $win 600 400 click 1; sleep 1; xdotool click 1; sleep 1\n"
      "xdotool type --delay 40 'QUILVAR 2026'; sleep 0.5\n"
      // The selection tool, then Object > Rectangle dragged around the text.
      "xdotool mousemove --sync --window $win 19 121 click 1; sleep 0.5\n"
      "menu alt+o; xdotool key Down Down Return; sleep 0.5\n"
      "xdotool mousemove --sync --window $win 420 290 mousedown 1\n"
      "for s in 1 2 3 4 5 6 7 8; do xdotool mousemove --sync --window $win $((420 + 60 * s)) $((290 + 27 * s)); done\n"
      "xdotool mouseup 1; sleep 0.5\n"
      // Select all, save under a name.
      "xdotool windowfocus --sync $win key ctrl+l; sleep 0.5\n"
      "import -window root '" + (shots / "main-window.png").string() + "'\n"
      "xdotool windowfocus --sync $win key ctrl+s; w=$(window '^Save As$'); sleep 1\n"
      "xdotool type '" + drawing.string() + "'; xdotool key Return\n"
      "i=0; while [ ! -e '" + drawing.string() + "' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; sleep 1\n"
      // File > Machining... (its eighth command): the Plotting sheet, Choose... (the tool list
      // opens at its top, the record having no tool yet) the 90 degree V-cutter, the message
      // that the depth takes the tool's pass depth, should it come, the depth 0.2 mm, OK.
      "menu alt+f; xdotool key Down Down Down Down Down Down Down Return\n"
      "sh=$(window '^Plotting$'); sleep 1\n"
      "xdotool mousemove --sync --window $sh 63 107 click 1\n"
      "ts=$(window '^Select a tool$'); sleep 0.5\n"
      "xdotool mousemove --sync --window $ts 154 129 click 1; sleep 0.5\n"
      "xdotool mousemove --sync --window $ts 184 376 click 1; sleep 1\n"
      "mb=$(xdotool search --onlyvisible --name '^Quilvar$' | tail -1); [ -n \"$mb\" ] && "
      "xdotool windowfocus --sync $mb key Return; sleep 0.5\n"
      "xdotool mousemove --sync --window $sh 143 185 click --repeat 3 1; sleep 0.3\n"
      "xdotool key ctrl+a; xdotool type '0.2'; xdotool key Tab; sleep 0.5\n"
      "import -window root '" + (shots / "toolpath-sheet.png").string() + "'\n"
      "xdotool mousemove --sync --window $sh 108 343 click 1\n"
      // The machining dialog: output to the port (the file), Run.
      + MachiningRun(program, shots / "machining-dialog.png");
  const int status = RunSession("", steps, "1366x768x24", "^Setup machine$");
  KeepShots(shots, {"main-window.png", "toolpath-sheet.png", "machining-dialog.png"});
  const std::string log = qv::e2e::Slurp(work_ / "program.log");
  EXPECT_EQ(status, 0) << log;
  ASSERT_TRUE(fs::exists(drawing)) << log;
  ASSERT_TRUE(fs::exists(program)) << log;

  // The drawing as saved: one text in a single-stroke font and the frame, flattened as the CAM
  // plug-in gets them.
  FontsExit();
  ASSERT_GT(FontsInitKxf((root_ / "FONTS" / "KXF").c_str()), 0);
  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetChildCount(), 2);
  std::vector<CObDrafta*> objects;
  for (int i = 0; i < layer->GetChildCount(); ++i) objects.push_back(layer->GetChild(i));
  const std::vector<DrawnPiece> pieces = FlattenedPieces(objects, (work_ / "flat.kxv").string());
  FontsExit();
  ASSERT_GT(pieces.size(), 40u);

  // Every cut lies on a stroke, at 0.2 mm below the surface, and the cuts run the strokes' length
  // once: the text's strokes and the frame's four sides.
  const ProgramMoves moves = ReadProgramMoves(program.string());
  ASSERT_TRUE(moves.read);
  EXPECT_NEAR(moves.lowest, -0.2, 1e-6);
  const CutSummary cuts = ExpectCutsOnPieces(moves, pieces, 0.011);
  double strokes = 0;
  for (const DrawnPiece& p : pieces) strokes += std::hypot(p.bx - p.ax, p.by - p.ay);
  EXPECT_NEAR(cuts.length, strokes, 0.02 * strokes);

  // A standard controller's interpreter takes every line; its feed moves at the cutting depth
  // are the program's cuts, within 1 micrometre.
  const rs274::Result r = rs274::Run(work_.string(), qv::e2e::Slurp(program), {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.errors.empty()) << r.errors;
  double fed = 0;
  int deep = 0;
  for (const rs274::Move& m : r.moves) {
    if (m.kind != rs274::Move::kFeed || std::fabs(m.from[2] + 0.2) > 1e-6 || std::fabs(m.to[2] + 0.2) > 1e-6) continue;
    ++deep;
    fed += std::hypot(m.to[0] - m.from[0], m.to[1] - m.from[1]);
  }
  EXPECT_EQ(deep, cuts.count);
  EXPECT_NEAR(fed, cuts.length, 1e-3 * deep);
}

// The same new user's second plate: a rectangle pocketed with the CAM windows' kind list (Toolpaths >
// CAM module, "Milling 2D", the shipped 6 mm flat end mill, the pocket's bottom at the kind's depth of
// 2 mm, which the tool reaches in passes of its depth of cut). The program is read back: the tool's centre stays a radius inside the rectangle,
// its flat sweeps every point the tool can reach, at the depth asked, and LinuxCNC's interpreter
// accepts every line.
TEST_F(NewUserEndToEnd, APocketFromTheCamWindowsKindListIsMilledWhole) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  fs::remove_all(root_ / "CONFIG" / "CUTRA.INI");
  const fs::path drawing = work_ / "docs" / "pocket.kxd";
  const fs::path program = work_ / "docs" / "pocket.iso";
  const fs::path shots = work_ / "shots";
  fs::create_directories(shots);
  const std::string steps =
      FirstStartSetup(program) +
      // Object > Rectangle, dragged slowly enough for a busy machine to see every move.
      "menu alt+o; xdotool key Down Down Return; sleep 0.8\n"
      "xdotool mousemove --sync --window $win 420 290; sleep 0.3; xdotool mousedown 1; sleep 0.3\n"
      "for s in 1 2 3 4 5 6 7 8; do xdotool mousemove --sync --window $win $((420 + 60 * s)) $((290 + 27 * s));"
      " sleep 0.1; done\n"
      "sleep 0.2; xdotool mouseup 1; sleep 0.8\n"
      // Toolpaths are made for a saved drawing.
      "xdotool windowfocus --sync $win key ctrl+l; sleep 0.5\n"
      "xdotool windowfocus --sync $win key ctrl+s; w=$(window '^Save As$'); sleep 1\n"
      "xdotool type '" + drawing.string() + "'; xdotool key Return\n"
      "i=0; while [ ! -e '" + drawing.string() + "' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; sleep 1\n"
      // Toolpaths > CAM module; the kinds the drawing allows, "Milling 2D".
      "xdotool mousemove --sync 446 8 click 1; sleep 0.8; xdotool mousemove --sync 480 163 click 1; sleep 1.5\n"
      "xdotool mousemove --sync 115 122 click 1; sleep 0.8\n"
      "xdotool mousemove --sync 199 284 click --repeat 2 1\n"
      "sh=$(window '^Milling 2D$'); sleep 1\n"
      // Choose... the 6 mm flat end mill; the depth stays, the passes follow the tool's depth of
      // cut (a message, should one come, is answered); the pocket's bottom; OK.
      "xdotool mousemove --sync 618 120 click 1\n"
      "ts=$(window '^Select a tool$'); sleep 0.5\n"
      "xdotool mousemove --sync 655 332 click 1; sleep 0.3; xdotool mousemove --sync 686 480 click 1; sleep 1\n"
      "mb=$(xdotool search --onlyvisible --name '^Quilvar$' | tail -1); [ -n \"$mb\" ] && "
      "xdotool windowfocus --sync $mb key Return; sleep 0.5\n"
      "xdotool mousemove --sync 597 249 click 1; sleep 0.3\n"
      "import -window root '" + (shots / "milling-sheet.png").string() + "'\n"
      "xdotool mousemove --sync 653 649 click 1\n"
      "i=0; while [ \"$(count '^Milling 2D$')\" -ne 0 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done; sleep 1\n"
      "import -window root '" + (shots / "pocket-computed.png").string() + "'\n"
      // Toolpaths > Machining...: the port (the file), Run.
      "xdotool mousemove --sync 446 8 click 1; sleep 0.8; xdotool mousemove --sync 478 73 click 1\n" +
      MachiningRun(program, "");
  const int status = RunSession("", steps, "1366x768x24", "^Setup machine$");
  KeepShots(shots, {"milling-sheet.png", "pocket-computed.png"});
  const std::string log = qv::e2e::Slurp(work_ / "program.log");
  EXPECT_EQ(status, 0) << log;
  ASSERT_TRUE(fs::exists(drawing)) << log;
  ASSERT_TRUE(fs::exists(program)) << log;

  // The rectangle as saved.
  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetChildCount(), 1);
  const std::vector<DrawnPiece> sides = FlattenedPieces({layer->GetChild(0)}, (work_ / "flat.kxv").string());
  ASSERT_EQ(sides.size(), 4u);
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (const DrawnPiece& p : sides) {
    x0 = std::fmin(x0, std::fmin(p.ax, p.bx)), x1 = std::fmax(x1, std::fmax(p.ax, p.bx));
    y0 = std::fmin(y0, std::fmin(p.ay, p.by)), y1 = std::fmax(y1, std::fmax(p.ay, p.by));
  }
  ASSERT_GT(x1 - x0, 100.0);
  ASSERT_GT(y1 - y0, 50.0);

  // The cuts: at the depth asked (2 mm, deeper than one pass of the tool's 1.5 mm), the tool's
  // centre a radius inside the sides, and the tool's flat over every point its centre may reach.
  const double radius = 3.0;
  const ProgramMoves moves = ReadProgramMoves(program.string());
  ASSERT_TRUE(moves.read);
  EXPECT_NEAR(moves.lowest, -2.0, 1e-6);
  std::vector<DrawnPiece> cuts;
  for (const auto& [a, b] : moves.Cuts()) {
    cuts.push_back({a[0], a[1], b[0], b[1]});
    for (const GxVector3* e : {&a, &b}) {
      EXPECT_GE((*e)[0], x0 + radius - 0.01);
      EXPECT_LE((*e)[0], x1 - radius + 0.01);
      EXPECT_GE((*e)[1], y0 + radius - 0.01);
      EXPECT_LE((*e)[1], y1 - radius + 0.01);
    }
  }
  ASSERT_GT(cuts.size(), 10u);
  int missed = 0;
  for (double x = x0 + radius; x <= x1 - radius; x += 0.5)
    for (double y = y0 + radius; y <= y1 - radius; y += 0.5)
      if (DistanceToPieces(cuts, x, y) > radius + 1e-6) ++missed;
  EXPECT_EQ(missed, 0);

  const rs274::Result r = rs274::Run(work_.string(), qv::e2e::Slurp(program), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.errors.empty()) << r.errors;
}

}  // namespace
