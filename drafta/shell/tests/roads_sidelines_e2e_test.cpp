// The roads beside the main one, each the way a new user takes it, to an output its peer reads:
// a model from an STL file machined with Relivo (rs274 reads the cuts), a vinyl text cut with the
// shipped drag knife on the shipped HPGL plotter (hp2xx draws the file), and a series of five
// numbered plates laid out by Multi copy (five programs, rs274 reads each).
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;
using qv::e2e::Slurp;

class SidelineRoad : public qv::e2e::RoadTest {
 protected:
  void SetUp() override { SetUpProgram("qvsidelines"); }

  // Waits up to `ms` for a message box; its text, answered with OK (empty when none came).
  // In the machining dialog, the placement by the drawing's own coordinates: the program's are
  // the drawing's.
  void PlaceByTheDrawingsCoordinates() {
    const Probe p = Ask();
    const ProbeItem* dialog = p.WindowTitled("Machining");
    ASSERT_NE(dialog, nullptr);
    const ProbeItem* corner =
        p.Widget(dialog->window, "button", "Reference point: the drawing's own coordinates");
    std::string buttons;
    for (const ProbeItem& w : p.widgets)
      if (w.window == dialog->window && w.kind == "button") buttons += "\"" + w.text + "\" ";
    ASSERT_NE(corner, nullptr) << "no placement by the drawing's coordinates: " << buttons;
    Click(*corner);
    Sleep(400);
  }
  // Text > Free text, a click on the plate's middle, `down` a fraction of its height from its top
  // (a centred text): the cursor waits for the characters. False when the plate is not shown.
  bool StartTextOnThePlate(int down) {
    if (!MenuCommand({"Text", "Free text"})) return false;
    Sleep(1000);
    const QRect plate = PlateOnScreen();
    if (plate.width() <= 200) return false;
    Click(plate.left() + plate.width() / 2, plate.top() + plate.height() / down);
    Sleep(700);
    return true;
  }
  std::string NextMessage(int ms, const char* answer = "OK") {
    std::string said;
    for (int i = 0; i < ms / 200 && said.empty(); ++i) {
      Sleep(200);
      said = AnswerMessage(answer);
    }
    return said;
  }
};

// A square pyramid in a text STL file: its base 40 x 40 mm from (30, 30), 0.1 mm above the
// plate's surface, its apex 14.8 mm up, as a modeller exports a model standing on the plate.
void WritePyramid(const fs::path& file) {
  const double a[3] = {30, 30, 0.1}, b[3] = {70, 30, 0.1}, c[3] = {70, 70, 0.1}, d[3] = {30, 70, 0.1};
  const double top[3] = {50, 50, 14.8};
  const double* faces[6][3] = {{a, b, top}, {b, c, top}, {c, d, top}, {d, a, top}, {a, c, b}, {a, d, c}};
  std::ofstream out(file);
  out << "solid pyramid\n";
  for (const auto& f : faces) {
    out << "  facet normal 0 0 0\n    outer loop\n";
    for (const double* v : f) out << "      vertex " << v[0] << " " << v[1] << " " << v[2] << "\n";
    out << "    endloop\n  endfacet\n";
  }
  out << "endsolid pyramid\n";
}

// File > Import... of the STL, the projection window's OK; Relivo with the shipped ball-nose mill
// says that the toolpath cuts nothing and how to bring the model into the plate: the toolpath is
// undone, Surfaces > Relief > Z positioning... puts the top of the model on the surface, Relivo
// again, File > Machining... to the ISO engraver. rs274 reads the program: its cuts lie inside the
// pyramid's box and below the surface.
TEST_F(SidelineRoad, AnSTLModelIsMachinedInsideItsBoxBelowTheSurface) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  const fs::path model = work_ / "docs" / "pyramid.stl";
  const fs::path drawing = work_ / "docs" / "pyramid.kxd";
  const fs::path output = work_ / "docs" / "pyramid.iso";
  WritePyramid(model);
  InstallModel("ISOENGRAVER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  // File > Import... of the file: the projection window follows the file dialog (its title
  // begins as the file dialog's does).
  ASSERT_TRUE(MenuCommand({"File", "Import..."}));
  {
    const Probe p = WaitWindow("Import");
    const ProbeItem* t = p.WindowTitled("Import");
    const ProbeItem* name = t ? p.Widget(t->window, "edit", "fileNameEdit") : nullptr;
    ASSERT_NE(name, nullptr) << "no file dialog";
    Click(*name);
    Key("ctrl+a");
    Type(model.string());
    Key("Return");
  }
  ASSERT_TRUE(WaitWindow("Importation of").answered) << "no projection window";
  Sleep(300);
  ASSERT_TRUE(ClickButton("Importation of", "OK"));
  ASSERT_TRUE(WaitGone("Importation of", 30000));
  Sleep(1000);
  EXPECT_EQ(AnswerMessage(), "");
  ActivateMain();
  ASSERT_TRUE(MenuCommand({"File", "Save as..."}));
  ASSERT_TRUE(NameInSaveAs(drawing)) << Log();
  Key("ctrl+l");
  Sleep(500);

  ASSERT_TRUE(KindFromCamWindows("Relivo")) << "no Relivo sheet";
  ASSERT_TRUE(ChooseTool("Relivo", "Ball-nose mill 1 mm")) << "the ball-nose mill is refused";
  ASSERT_TRUE(ClickButton("Relivo", "OK"));
  {
    const std::string said = NextMessage(120000);
    Shot("stl-cuts-nothing.png");
    EXPECT_NE(said.find("cuts nothing"), std::string::npos) << "the computation said: " << said;
    EXPECT_NE(said.find("Z positioning"), std::string::npos) << "the computation said: " << said;
  }
  ASSERT_TRUE(WaitGone("Relivo", 120000));
  LeaveCamWindows();
  ActivateMain();
  Key("ctrl+z");
  Sleep(500);
  ASSERT_TRUE(ClickBarButton("Selection tool"));
  Sleep(300);
  Key("ctrl+l");
  Sleep(500);
  ASSERT_TRUE(MenuCommand({"Surfaces", "Relief", "Z positioning..."}));
  ASSERT_TRUE(WaitWindow("Z alignement").answered) << "no Z positioning window";
  ASSERT_TRUE(ChooseRadio("Z alignement", "Top"));
  ASSERT_TRUE(SetField("Z alignement", "Move to", "0"));
  Shot("stl-z-positioning.png");
  ASSERT_TRUE(ClickButton("Z alignement", "OK"));
  ASSERT_TRUE(WaitGone("Z alignement"));
  Sleep(500);
  Key("ctrl+l");
  Sleep(500);

  ASSERT_TRUE(KindFromCamWindows("Relivo")) << "no Relivo sheet";
  ASSERT_TRUE(ChooseTool("Relivo", "Ball-nose mill 1 mm"));
  ASSERT_TRUE(ComputeFromSheet("Relivo", 300000));
  ASSERT_TRUE(MenuCommand({"File", "Machining..."}));
  ASSERT_TRUE(WaitWindow("Machining").answered);
  PlaceByTheDrawingsCoordinates();
  RunToPort(output, "stl-machining.png");
  KeepShot("stl-cuts-nothing.png", "roads-stl-cuts-nothing.png");
  KeepShot("stl-z-positioning.png", "roads-stl-z-positioning.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  const qv::e2e::Machined m = qv::e2e::Machine(work_, output);
  EXPECT_EQ(m.run.status, 0) << m.run.errors;
  ASSERT_GT(m.cuts.size(), 20u) << "the program cuts nothing";
  int outside = 0;
  for (const rs274::Move& c : m.cuts) {
    for (const double* p : {c.from, c.to})
      if (p[0] < 30 - 0.6 || p[0] > 70 + 0.6 || p[1] < 30 - 0.6 || p[1] > 70 + 0.6) ++outside;
    EXPECT_GE(std::min(c.from[2], c.to[2]), -14.8 - 0.1);
  }
  EXPECT_EQ(outside, 0) << "the cut leaves the pyramid's box";
  // Into the plate as deep as the model stands: its base 14.7 mm down, its apex on the surface.
  EXPECT_LT(m.lowest, -10.0) << "the cut does not go into the model";
}

// The cutting moves of a plotter file: the PA moves made with the pen (the knife) down.
int MovesDown(const std::string& hpgl) {
  int moves = 0;
  bool down = false;
  size_t at = 0;
  while (at < hpgl.size()) {
    size_t end = hpgl.find(';', at);
    if (end == std::string::npos) end = hpgl.size();
    std::string command = hpgl.substr(at, end - at);
    command.erase(0, command.find_first_not_of(" \r\n"));
    if (command.rfind("PD", 0) == 0) down = true;
    else if (command.rfind("PU", 0) == 0) down = false;
    else if (command.rfind("PA", 0) == 0 && command.size() > 2 && down) ++moves;
    at = end + 1;
  }
  return moves;
}

// A text typed on the plate, the CAM windows' Vinyl with the shipped drag knife, File >
// Machining... to the shipped HPGL plotter: the run takes the knife and writes the file, which
// hp2xx draws without a pen it does not know.
TEST_F(SidelineRoad, AVinylTextIsCutWithTheShippedKnifeOnTheShippedPlotter) {
  const fs::path drawing = work_ / "docs" / "vinyl.kxd";
  const fs::path output = work_ / "docs" / "vinyl.plt";
  InstallModel("HPGLPLOTTER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(StartTextOnThePlate(3));
  Type("VINYL");
  Sleep(700);
  ASSERT_TRUE(ClickBarButton("Selection tool"));
  Sleep(800);
  ASSERT_TRUE(SaveAs(drawing)) << Log();
  Key("ctrl+l");
  Sleep(500);

  ASSERT_TRUE(KindFromCamWindows("Vinyl")) << "no Vinyl sheet";
  ASSERT_TRUE(ChooseTool("Vinyl", "Drag knife 45°")) << "the drag knife is not offered";
  Shot("vinyl-sheet.png");
  ASSERT_TRUE(ComputeFromSheet("Vinyl", 60000));
  ASSERT_TRUE(MenuCommand({"File", "Machining..."}));
  ASSERT_TRUE(WaitWindow("Machining").answered);
  RunToPort(output, "vinyl-machining.png");
  KeepShot("vinyl-sheet.png", "roads-vinyl-sheet.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  const std::string hpgl = Slurp(output);
  EXPECT_GT(MovesDown(hpgl), 20) << hpgl.substr(0, 400);
  if (std::system("command -v hp2xx > /dev/null 2>&1") != 0) GTEST_SKIP() << "hp2xx is not installed";
  const fs::path picture = work_ / "vinyl.png";
  const fs::path said = work_ / "hp2xx.txt";
  const std::string command = "hp2xx -m png -f '" + picture.string() + "' '" + output.string() + "' > '" +
                              said.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << Slurp(said);
  const std::string report = Slurp(said);
  EXPECT_EQ(report.find("Illegal pen"), std::string::npos) << report;
  const QImage drawn(QString::fromStdString(picture.string()));
  ASSERT_FALSE(drawn.isNull()) << report;
  int ink = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) ink += qGray(drawn.pixel(x, y)) < 128;
  EXPECT_GT(ink, 100) << "hp2xx drew nothing";
}

// A plate's text "No. " and a variable field put in by Text > Insert > Variable text...; its five
// values counted by Object > Variables... > Series...; Arrange > Duplicate > Multi copy... with one
// cell a plate and no limit: five plates. Plotting with the shipped V-cutter on every layer, File >
// Machining... to the ISO engraver: five programs, each cutting on the material and below its
// surface, each a number of its own.
TEST_F(SidelineRoad, FiveNumberedPlatesByMultiCopyGiveFiveProgramsOnTheMaterial) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  const fs::path drawing = work_ / "docs" / "plates.kxd";
  const fs::path output = work_ / "docs" / "plates.iso";
  InstallModel("ISOENGRAVER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(StartTextOnThePlate(2));
  Type("No. ");
  Sleep(500);
  ASSERT_TRUE(MenuCommand({"Text", "Insert", "Variable text..."}));
  ASSERT_TRUE(WaitWindow("Select variable").answered) << "Variable text... opens nothing";
  ASSERT_TRUE(ClickButton("Select variable", "OK"));
  ASSERT_TRUE(WaitGone("Select variable"));
  Sleep(500);
  ASSERT_TRUE(ClickBarButton("Selection tool"));
  Sleep(800);
  ASSERT_TRUE(SaveAs(drawing)) << Log();

  ASSERT_TRUE(MenuCommand({"Object", "Variables..."}));
  ASSERT_TRUE(WaitWindow("Variables").answered) << "no variables window";
  Sleep(500);
  ASSERT_TRUE(ClickButton("Variables", "Series..."));
  ASSERT_TRUE(WaitWindow("Series").answered) << "no Series window";
  ASSERT_TRUE(ChooseRadio("Series", "A number of values"));
  ASSERT_TRUE(SetField("Series", "Start:", "1"));
  ASSERT_TRUE(SetField("Series", "Step:", "1"));
  ASSERT_TRUE(SetField("Series", "Number:", "5"));
  Shot("series.png");
  ASSERT_TRUE(ClickButton("Series", "OK"));
  ASSERT_TRUE(WaitGone("Series"));
  Sleep(500);
  Shot("variables.png");
  ASSERT_TRUE(ClickButton("Variables", "End"));
  ASSERT_TRUE(WaitGone("Variables"));
  Sleep(500);

  ActivateMain();
  Key("ctrl+l");
  Sleep(500);
  ASSERT_TRUE(MenuCommand({"Arrange", "Duplicate", "Multi copy..."}));
  ASSERT_TRUE(WaitWindow("Matrix").answered) << "no Matrix window";
  ASSERT_TRUE(SetField("Matrix", "Repetition on X", "1"));
  ASSERT_TRUE(SetField("Matrix", "Repetition on Y", "1"));
  ASSERT_TRUE(ChooseRadio("Matrix", "Limit number of duplications"));
  Sleep(500);
  Shot("matrix.png");
  ASSERT_TRUE(ClickButton("Matrix", "OK"));
  ASSERT_TRUE(WaitGone("Matrix"));
  Sleep(1000);
  EXPECT_EQ(AnswerMessage(), "");
  Key("ctrl+s");
  Sleep(800);

  // Nothing selected: the toolpaths of every layer, each plate's under its own layer.
  ASSERT_TRUE(KindFromCamWindows("Plotting", false)) << "no Plotting in the CAM windows";
  {
    const std::string asked = NextMessage(10000, "Yes");
    EXPECT_NE(asked.find("all layers"), std::string::npos) << asked;
  }
  ASSERT_TRUE(WaitWindow("Plotting").answered) << "no Plotting sheet";
  ASSERT_TRUE(ChooseTool("Plotting", "V-cutter 90° tip 0.2"));
  ASSERT_TRUE(ComputeFromSheet("Plotting", 120000));
  // In the CAM module the command machines the drawing's toolpaths.
  ASSERT_TRUE(MenuCommand({"File", "Machining..."}));
  ASSERT_TRUE(WaitWindow("Machining").answered);
  PlaceByTheDrawingsCoordinates();
  RunToPort(output, "plates-machining.png");
  KeepShot("matrix.png", "roads-plates-matrix.png");
  KeepShot("variables.png", "roads-plates-variables.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  std::vector<fs::path> programs;
  for (const auto& e : fs::directory_iterator(work_ / "docs"))
    if (e.path().filename().string().rfind("plates", 0) == 0 && e.path().extension() == ".iso")
      programs.push_back(e.path());
  std::sort(programs.begin(), programs.end());
  std::string names;
  for (const fs::path& p : programs) names += p.filename().string() + " ";
  ASSERT_EQ(programs.size(), 5u) << names;
  std::set<long> numbers;
  for (const fs::path& program : programs) {
    SCOPED_TRACE(program.filename().string());
    const qv::e2e::Machined m = qv::e2e::Machine(work_, program);
    EXPECT_EQ(m.run.status, 0) << m.run.errors;
    ASSERT_GT(m.cuts.size(), 10u) << "the program cuts nothing";
    double sum = 0;
    int off = 0;
    for (const rs274::Move& c : m.cuts)
      for (const double* p : {c.from, c.to}) {
        if (p[0] < -1e-6 || p[1] < -1e-6) ++off;
        sum += p[0] * 7 + p[1] * 13;
      }
    EXPECT_EQ(off, 0) << "the plate's cut leaves the material on its left or bottom";
    EXPECT_LT(m.lowest, 0.0);
    // Its own number: no two programs cut the same strokes.
    EXPECT_TRUE(numbers.insert(std::lround(sum)).second) << "two programs cut the same plate";
  }
}

}  // namespace
