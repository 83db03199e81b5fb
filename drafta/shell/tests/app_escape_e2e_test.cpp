// Escape in the real program, end to end: under a virtual X server, on a private copy of the
// installation tree and a private home, a drawing of many objects is opened, the CAM module's
// "Create toolpath" window computes a plotting toolpath on all layers, and Escape is pressed while
// it runs. The program answers again (a save asked for after the key is written) and the drawing
// it saves is the drawing as it was: its objects, and no toolpath.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cam/machininghandover.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Slurp;

class EscapeEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvescape"); }
};

// A grid of `columns` by `rows` closed squares of 2 mm, 3 mm apart, each in its own group.
void AddSquares(CCalque* layer, int columns, int rows) {
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) {
      const double x = 0.005 + 0.003 * i, y = 0.005 + 0.003 * j;
      auto* curve = new CCourbe;
      CourbeMoveTo(curve, x, y, 0);
      CourbeLineTo(curve, x, y + 0.002, 0);
      CourbeLineTo(curve, x + 0.002, y + 0.002, 0);
      CourbeLineTo(curve, x + 0.002, y, 0);
      CourbeLineTo(curve, x, y, 0);
      curve->RefreshBox();
      auto* group = new CZone;
      group->AddChild(curve);
      group->RefreshBox();
      layer->AddChild(group);
    }
}

TEST_F(EscapeEndToEnd, EscapeStopsAToolpathComputationAndTheDrawingStaysAsItWas) {
  ASSERT_TRUE(InstallPlottingSetup("0.003", 100));

  constexpr int kColumns = 30, kRows = 30;
  const fs::path drawing = work_ / "docs" / "grid.kxd";
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto* layer = dynamic_cast<CCalque*>(doc.GetTravail()->GetChild(0));
    ASSERT_NE(layer, nullptr);
    AddSquares(layer, kColumns, kRows);
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  const std::string bak = drawing.string() + ".bak";
  // The toolpath file the computation writes beside the drawing while it runs.
  const fs::path output = work_ / "docs" / "grid.000";

  // The CAM module's button on the main tool bar shows the "Create toolpath" window; its tree's
  // "Available" branch, opened, lists "Plotting" fourth; "Compute ..." at the window's foot asks
  // whether to compute on all layers (nothing is selected: Return says yes) and shows the
  // plotting sheet, whose Return starts the computation. Escape goes to the main window once the
  // computation writes its toolpath file (100 passes on each square: seconds of writing). Keys
  // typed during a computation wait for its end or are dropped with the Escape: Ctrl+S is asked
  // for until the save's backup shows that the program answers again (a bounded wait).
  const std::string steps =
      "xdotool mousemove --sync --window $win 277 47 click 1\n"
      "c=$(window '^Create toolpath$')\n"
      "if [ -n \"$c\" ]; then\n"
      "  xdotool mousemove --sync --window $c 100 10 click 1\n"
      "  xdotool windowfocus --sync $c key --clearmodifiers Down Right Down Down Down Down\n"
      "  eval \"$(xdotool getwindowgeometry --shell $c)\"\n"
      "  xdotool mousemove --sync --window $c $((WIDTH / 2)) $((HEIGHT - 13)) click 1\n"
      "  i=0; while [ \"$(count '^Plotting$')\" -eq 0 ] && [ $i -lt 100 ]; do xdotool key --clearmodifiers Return; "
      "sleep 0.3; i=$((i+1)); done\n"
      "  p=$(window '^Plotting$'); [ -n \"$p\" ] && xdotool windowfocus --sync $p key --clearmodifiers Return\n"
      "  i=0; while [ ! -e '" + output.string() + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
      "  [ -e '" + output.string() + "' ] && echo computing >>'" + (work_ / "driver.log").string() + "'\n"
      "  xdotool windowfocus $win; xdotool key --clearmodifiers Escape\n"
      "  i=0; while [ ! -e '" + bak + "' ] && [ $i -lt 120 ]; do xdotool windowfocus $win; "
      "xdotool key --clearmodifiers ctrl+s; sleep 0.5; i=$((i+1)); done\n"
      "fi\n"
      "import -window root '" + (work_ / "after.png").string() + "'\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  const int status = RunSession("'" + drawing.string() + "'", steps);
  const std::string log = Slurp(work_ / "program.log") + Slurp(work_ / "driver.log");
  ASSERT_NE(Slurp(work_ / "driver.log").find("computing"), std::string::npos) << "no computation ran; " << log;
  ASSERT_TRUE(fs::exists(bak)) << "the program did not answer after Escape; " << log;
  EXPECT_EQ(status, 0) << log;

  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetChildCount(), kColumns * kRows);
  EXPECT_EQ(CountToolPaths(back.GetTravail()->GetToolPaths()), 0) << log;
  // Nothing the stopped run wrote is left beside the drawing.
  for (const auto& entry : fs::directory_iterator(work_ / "docs"))
    EXPECT_TRUE(entry.path() == drawing || entry.path().string() == bak) << entry.path();
}

}  // namespace
