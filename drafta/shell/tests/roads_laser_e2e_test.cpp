// A laser marking job the way a new user takes it: the shipped laser marker model (a table of
// 300 by 300 mm) with its port a file, the shop's plate of 600 by 900 mm, a photo of 50 mm made a
// halftone, its Laser toolpath from the CAM windows with the shipped beam, File > Machining...,
// the port, the plate's centre on the table's centre, Run. The plate is larger than
// the table but the marks fit it: the job is machined and the run says that only the plate
// overflows; the program read back holds the marks, every one on the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;
using qv::e2e::SaveGreyPicture;
using qv::e2e::Slurp;

class LaserRoad : public qv::e2e::RoadTest {
 protected:
  void SetUp() override { SetUpProgram("qvlaser"); }

  static std::string Titles(const Probe& p) {
    std::string titles;
    for (const ProbeItem& w : p.windows) titles += "\"" + w.text + "\" ";
    return titles;
  }
  // The modal window on top, by its title; null when none.
  static const ProbeItem* Modal(const Probe& p) { return p.modal >= 0 ? p.Window(p.modal) : nullptr; }
};

// The marks of a laser program in the marker's binary records (five bytes: the code, then two
// little-endian 16-bit values): 1 jumps to a place, 2 jumps by a step, 4 marks a line by a step; a
// mark's two ends, in the program's units. The records start after the program's head, at the
// first offset from which every record is one the marker knows.
std::vector<std::pair<long, long>> Marks(const std::string& program) {
  static const std::set<int> known = {1, 2, 3, 4, 17, 18, 19, 32, 76};
  auto value = [&](size_t at) {
    return static_cast<long>(static_cast<int16_t>(static_cast<uint8_t>(program[at]) | static_cast<uint8_t>(program[at + 1]) << 8));
  };
  size_t start = 0;
  for (; start < 5; ++start) {
    bool all = true;
    for (size_t at = start; at + 5 <= program.size() && all; at += 5) all = known.count(static_cast<uint8_t>(program[at])) > 0;
    if (all) break;
  }
  std::vector<std::pair<long, long>> marks;
  long x = 0, y = 0;
  for (size_t at = start; at + 5 <= program.size(); at += 5) {
    const int code = static_cast<uint8_t>(program[at]);
    const long a = value(at + 1), b = value(at + 3);
    if (code == 1) x = a, y = b;
    else if (code == 2) x += a, y += b;
    else if (code == 4) {
      marks.push_back({x, y});
      x += a, y += b;
      marks.push_back({x, y});
    }
  }
  return marks;
}

TEST_F(LaserRoad, APhotoHalftoneIsMarkedOnTheTableOfTheLaserMarker) {
  const fs::path output = work_ / "docs" / "photo.bia";
  const fs::path drawing = work_ / "docs" / "photo.kxd";
  const fs::path picture = work_ / "docs" / "photo.bmp";
  // 100 by 100 pixels at 2000 an metre: 50 by 50 mm; a grey ramp with a black disc.
  ASSERT_TRUE(SaveGreyPicture(
      picture,
      [](int x, int y) { return (x - 50) * (x - 50) + (y - 50) * (y - 50) < 20 * 20 ? 0 : std::min(255, y * 255 / 90); },
      100, 100, 2000));
  InstallModel("FOBALASER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  // The shop's plate: 600 by 900 mm, larger than the marker's table.
  ASSERT_TRUE(MenuCommand({"Object", "Material..."}));
  ASSERT_TRUE(SetField("Material definition", "Width:", "600"));
  ASSERT_TRUE(SetField("Material definition", "Height:", "900"));
  ASSERT_TRUE(ClickButton("Material definition", "OK"));
  Sleep(500);
  // Larger than the default machine area: kept as typed.
  AnswerMessage("No");
  ASSERT_TRUE(WaitGone("Material definition", 5000));
  ASSERT_TRUE(Import(picture)) << "no import";
  Sleep(500);
  ASSERT_TRUE(ClickBarButton("Photo"));
  ASSERT_TRUE(WaitWindow("Photo").answered) << "no Photo dialog";
  Sleep(500);
  ASSERT_TRUE(ClickButton("Photo", "OK"));
  ASSERT_TRUE(WaitGone("Photo", 60000));
  ASSERT_TRUE(SaveAs(drawing)) << Log();

  // Its Laser toolpath, from the CAM windows' list of kinds, with the shipped beam.
  ASSERT_TRUE(KindFromCamWindows("Laser")) << "no Laser sheet";
  Shot("laser-sheet.png");
  KeepShot("laser-sheet.png", "roads-laser-sheet.png");
  ASSERT_TRUE(ChooseTool("Laser", "Laser beam 0.1 mm")) << "the laser beam is not offered";
  ASSERT_TRUE(ClickButton("Laser", "OK"));
  ASSERT_TRUE(WaitGone("Laser", 60000));
  Sleep(500);
  {
    const std::string said = AnswerMessage();
    EXPECT_TRUE(said.empty()) << "the Laser sheet said: " << said;
  }
  Key("ctrl+s");
  Sleep(800);
  // Machined from the File menu: in the CAM module the command machines the drawing's toolpaths.
  ASSERT_TRUE(MenuCommand({"File", "Machining..."}));
  Probe p = WaitWindow("Machining", 60000);
  ASSERT_TRUE(p.WindowTitled("Machining")) << "no machining dialog; windows: " << Titles(p) << AnswerMessage();
  const ProbeItem* dialog = p.WindowTitled("Machining");
  // The machining dialog names the file it will write once the port is chosen.
  ASSERT_TRUE(ClickButton("Machining", "Port"));
  Sleep(400);
  p = Ask();
  dialog = p.WindowTitled("Machining");
  ASSERT_TRUE(dialog);
  {
    const ProbeItem* named = FieldBeside(p, dialog->window, "Output file:");
    ASSERT_TRUE(named) << "the dialog does not name the file it writes";
    EXPECT_EQ(named->text, output.string());
  }
  // The job's centre onto the table's centre.
  const ProbeItem* centre =
      p.Widget(dialog->window, "button", "Reference point: centre of the material on the machine's point 5");
  ASSERT_TRUE(centre) << "no centre placement";
  Click(*centre);
  Sleep(400);
  Shot("laser-machining.png");
  ASSERT_TRUE(ClickButton("Machining", "Run"));
  // No overflow stops the job; the run tells at its end that only the plate overflows the table.
  std::string said;
  for (int i = 0; i < 600 && !(fs::exists(output) && fs::file_size(output) > 0); ++i) {
    Sleep(100);
    if (i % 10) continue;
    p = Ask();
    const ProbeItem* m = Modal(p);
    if (m && m->text.rfind("Overflow", 0) == 0) {
      std::string text;
      for (const ProbeItem& w : p.widgets)
        if (w.window == p.modal) text += w.kind + ":" + w.text + " | ";
      Shot("overflow.png");
      KeepShot("overflow.png", "roads-laser-overflow.png");
      FAIL() << "the run stopped on an overflow: " << text;
    }
    if (m && m->cls == "QMessageBox") said += AnswerMessage() + "\n";
  }
  ASSERT_TRUE(fs::exists(output)) << "no laser program; the run said: " << said << Log();
  for (int i = 0; i < 600; ++i) {
    p = Ask();
    const ProbeItem* m = Modal(p);
    if (m && m->text == "Machining" && !p.Widget(-1, "", "Machining in progress...")) break;
    if (m && m->cls == "QMessageBox") said += AnswerMessage() + "\n";
    Sleep(100);
  }
  KeepShot("laser-machining.png", "roads-laser-machining.png");
  EXPECT_EQ(said.find("Axe"), std::string::npos) << said;
  EXPECT_NE(said.find("Only the plate overflows"), std::string::npos) << "the run does not say that only the plate overflows: " << said;
  ASSERT_TRUE(ClickButton("Machining", "Cancel") || ClickButton("Machining", "OK"));
  ASSERT_TRUE(WaitGone("Machining"));
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  // The marks: many, spread over the picture's 50 mm, all on the 300 mm table.
  const std::vector<std::pair<long, long>> marks = Marks(Slurp(output));
  ASSERT_GT(marks.size(), 300u) << "too few marks";
  long x0 = 1L << 40, y0 = 1L << 40, x1 = -(1L << 40), y1 = -(1L << 40);
  for (const auto& [x, y] : marks) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  // The program's unit from the picture's 50 mm width (its light bottom rows are marked edge to
  // edge; its dark top is not).
  const double perMm = double(x1 - x0) / 50.0;
  ASSERT_GT(perMm, 0);
  EXPECT_LE(double(y1 - y0) / perMm, 50.5);
  EXPECT_GE(double(y1 - y0) / perMm, 35.0);
  EXPECT_GE(x0 / perMm, -0.01);
  EXPECT_GE(y0 / perMm, -0.01);
  EXPECT_LE(x1 / perMm, 300.01);
  EXPECT_LE(y1 / perMm, 300.01);
  // Centred on the table's centre.
  EXPECT_NEAR((x0 + x1) / 2.0 / perMm, 150.0, 5.0);
}

}  // namespace
