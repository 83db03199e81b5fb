// The road of a run that stops: the port's file holds a good program from an earlier job; a new
// user's frame, drawn larger than the plate and the shipped ISO engraver's table, is cut out with
// "Cutting 2D" from the CAM windows' list of kinds (the shipped 2 mm flat end mill) and run to the
// port. The machining dialog says the toolpath passes the table and the plate, the user continues
// anyway, and the driver stops on the table's limits: the port's file is still the good program byte for
// byte, nothing else is left beside it, and the run says that no program was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;
using qv::e2e::Slurp;

class StopRoad : public qv::e2e::RoadTest {
 protected:
  void SetUp() override { SetUpProgram("qvstoproad"); }
};

// A frame of 580 by 380 mm, in millimetres: it passes the plate of 380 by 280 mm, which fits the
// engraver's table of 400 by 300 mm, and the table.
const char kFrame[] = R"(
import sys
import ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
doc.modelspace().add_lwpolyline([(10, 10), (590, 10), (590, 390), (10, 390)], close=True)
doc.saveas(sys.argv[1])
)";

// The program a good run wrote to the port before.
const char kGoodProgram[] =
    "%\r\nN1 G17 G21 G40 G49 G80 G90 G94\r\nN2 T3 M6\r\nN3 S12000 M3\r\nN4 G0 X10.000 Y10.000 Z5.000\r\n"
    "N5 G1 Z-1.000 F300\r\nN6 G1 X90.000 Y10.000 F1200\r\nN7 G0 Z5.000\r\nN8 M5\r\nN9 M30\r\n%\r\n";

TEST_F(StopRoad, ARunThatStopsOnTheTableKeepsThePortsGoodProgram) {
  if (!qv::e2e::Installed("/usr/bin/python3")) GTEST_SKIP() << "no Python";
  const fs::path out = work_ / "port";
  fs::create_directories(out);
  const fs::path output = out / "plate.iso";
  const fs::path dxf = work_ / "docs" / "frame.dxf", drawing = work_ / "docs" / "frame.kxd";
  std::ofstream(work_ / "frame.py") << kFrame;
  const std::string make = "/usr/bin/python3 '" + (work_ / "frame.py").string() + "' '" + dxf.string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  std::ofstream(output, std::ios::binary) << kGoodProgram;

  InstallModel("ISOENGRAVER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(MenuCommand({"Object", "Material..."}));
  ASSERT_TRUE(SetField("Material definition", "Width:", "380"));
  ASSERT_TRUE(SetField("Material definition", "Height:", "280"));
  ASSERT_TRUE(SetField("Material definition", "Depth:", "3"));
  ASSERT_TRUE(ClickButton("Material definition", "OK"));
  Sleep(500);
  ASSERT_TRUE(WaitGone("Material definition", 5000));
  ASSERT_TRUE(Import(dxf)) << "no import";
  Sleep(800);
  EXPECT_EQ(AnswerMessage(), "") << "the import said something of a millimetre drawing";
  // The import comes in selected, as it is shown.
  const std::string status = StatusMessage();
  ASSERT_TRUE(!status.empty() && status != "Empty selection.") << "the imported frame is not selected: " << status;
  ASSERT_TRUE(SaveAs(drawing)) << Log();
  ASSERT_TRUE(KindFromCamWindows("Cutting 2D")) << "no Cutting 2D sheet";
  ASSERT_TRUE(ChooseTool("Cutting 2D", "Flat end mill 2 mm"));
  ASSERT_TRUE(SetField("Cutting 2D", "Depth:", "3"));
  ASSERT_TRUE(ComputeFromSheet("Cutting 2D"));
  Key("ctrl+s");
  Sleep(800);

  ASSERT_TRUE(MenuCommand({"Toolpaths", "Machining..."}));
  // A job larger than the table is offered to be cut into bands first: the user wants none.
  for (int i = 0; i < 300 && !Ask().WindowTitled("Machining"); ++i) {
    if (Ask().WindowTitled("Long plate definition")) ClickButton("Long plate definition", "Cancel");
    Sleep(200);
  }
  {
    const Probe p = Ask();
    Shot("no-machining.png");
    ASSERT_TRUE(p.WindowTitled("Machining")) << "no machining dialog: " << AnswerMessage();
  }
  // One program of the whole job: its start is written before the toolpath is looked at.
  ASSERT_TRUE(ClickButton("Machining", "Collate..."));
  ASSERT_TRUE(ChooseRadio("Collate", "All"));
  ASSERT_TRUE(ClickButton("Collate", "OK"));
  ASSERT_TRUE(WaitGone("Collate"));
  ASSERT_TRUE(ClickButton("Machining", "Port"));
  Sleep(300);
  ASSERT_TRUE(ClickButton("Machining", "Run"));
  // Each overflow the dialog finds is continued; the run's message is read once it ends.
  int continued = 0;
  std::vector<std::string> said;
  for (int i = 0; i < 600; ++i) {
    Sleep(100);
    const Probe p = Ask();
    const ProbeItem* m = p.modal >= 0 ? p.Window(p.modal) : nullptr;
    if (!m) continue;
    if (m->text.rfind("Overflow", 0) == 0) {
      if (const ProbeItem* b = p.Widget(p.modal, "button", "Continue anyway")) {
        Click(*b);
        ++continued;
        Sleep(400);
      }
      continue;
    }
    if (m->cls == "QMessageBox") {
      said.push_back(AnswerMessage());
      continue;
    }
    if (m->text == "Machining" && !p.Widget(-1, "", "Machining in progress...") && !said.empty()) break;
  }
  Shot("stopped-run.png");
  EXPECT_GE(continued, 1) << "the dialog never said the toolpath passes the table";
  ASSERT_FALSE(said.empty()) << "the run said nothing";
  const std::string& last = said.back();
  EXPECT_NE(last.find("passes the machine's table"), std::string::npos) << last;
  EXPECT_NE(last.find("No program was written"), std::string::npos) << last;
  EXPECT_NE(last.find("keeps its previous program"), std::string::npos) << last;
  EXPECT_EQ(Slurp(output), kGoodProgram) << "the port's file is not the good program any more";
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(out)) beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"plate.iso"}) << "files left beside the port's";
  KeepShot("stopped-run.png", "roads-stopped-run.png");
  ASSERT_TRUE(ClickButton("Machining", "Cancel") || ClickButton("Machining", "OK"));
  ASSERT_TRUE(WaitGone("Machining"));
  EXPECT_EQ(SaveAndQuit(), 0) << Log();
}

}  // namespace
