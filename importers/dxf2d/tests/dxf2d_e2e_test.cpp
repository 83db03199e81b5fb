// The 2D DXF import in the real program: under a virtual X server, File > Import... with the
// "DXF files" entry takes a drawing that ezdxf wrote (every entity kind the module takes, nested
// block references, three layers); the drawing saved afterwards holds the geometry ezdxf reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "document/draftadoc.h"
#include "drawnpoints.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

class Dxf2dEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvdxf2d"); }
};

}  // namespace

TEST_F(Dxf2dEndToEnd, ImportMenuTakesAnEzdxfDrawing) {
  if (!qv::e2e::Installed("/usr/bin/python3")) GTEST_SKIP() << "no Python";
  InstallMachineList();
  const fs::path dxf = work_ / "docs" / "plate.dxf", expected = work_ / "docs" / "plate.txt";
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  const std::string make =
      "/usr/bin/python3 " QV_DXF2D_DATA "/ezdxf_drawing.py '" + dxf.string() + "' '" + expected.string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  const fs::path shot = work_ / "import-dialog.png";
  // File > Import... (its mnemonic), the "DXF files" entry (the third of the types), the path;
  // then Save as the drawing and quit.
  const std::string steps =
      "xdotool windowfocus --sync $win key --clearmodifiers alt+f; sleep 0.7; xdotool key m\n"
      "d=$(window '^(Open|Import)$'); sleep 1\n"
      // The types' list (window coordinates of the 1366 x 768 screen's dialog), two down.
      "xdotool mousemove --sync --window $d 303 388 click 1; sleep 0.5; xdotool key Down Down Return; sleep 0.3\n"
      "xdotool mousemove --sync --window $d 303 358 click 1; xdotool key ctrl+a\n"
      "xdotool type '" + dxf.string() + "'; sleep 0.3\n"
      "import -window root '" + shot.string() + "'\n"
      "xdotool key Return; sleep 3\n"
      "import -window root '" + (work_ / "imported.png").string() + "'\n"
      "xdotool windowfocus --sync $win key ctrl+s; w=$(window '^Save As$'); sleep 1\n"
      "xdotool type '" + drawing.string() + "'; xdotool key Return; sleep 1\n"
      "xdotool windowfocus --sync $win key ctrl+q\n";
  const int status = RunSession("", steps, "1366x768x24");
  const std::string log = qv::e2e::Slurp(work_ / "program.log");
  EXPECT_EQ(status, 0) << log;
  ASSERT_TRUE(fs::exists(drawing)) << log;

  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  DrawnPoints drawn;
  drawn.Add(back.GetTravail());
  EXPECT_GT(drawn.conics, 0);
  std::ifstream in(expected);
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string layer, kind;
    DrawnPoint p{};
    words >> layer >> kind >> p.x >> p.y;
    if (layer == "count" || kind == "TEXT" || kind == "MTEXT") continue;
    if (kind == "ARCMID" || kind == "CURVEPT")
      EXPECT_LT(DistanceToCurves(drawn.curves, p), 1e-6) << line;
    else
      EXPECT_TRUE(HasDrawnPoint(kind == "POINT" ? drawn.markers : drawn.onCurve, p)) << line;
    ++checked;
  }
  EXPECT_GT(checked, 60);
  // The empty first layer of the build goes into the current one; the file's three layers are new.
  EXPECT_EQ(back.GetTravail()->GetChildCount(), 4);
}
