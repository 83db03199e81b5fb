// The user's roads, end to end: the real program under a virtual X server of 1366x768 with a window
// manager, a fresh home and a private copy of the installation tree, one shipped machine model
// installed with its output sent to a file of the test, driven with the mouse and the keyboard
// alone at the positions the program lists for its widgets. Each road ends in the file a machine
// reads, read by its real consumer: HPGL by hp2xx, G-code by LinuxCNC's rs274. Screenshots go to
// build/artefacts.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "drivers/iso/tests/rs274run.h"
#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Machine;
using qv::e2e::Machined;
using qv::e2e::Probe;
using qv::e2e::SaveGreyPicture;
using qv::e2e::ProbeItem;
using qv::e2e::Slurp;

class RoadsEndToEnd : public qv::e2e::RoadTest {
 protected:
  void SetUp() override { SetUpProgram("qvroad"); }
};

// The pixels of a picture in another colour than its corner's (the paper): their count and the box
// they fill.
struct Ink {
  int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  QRgb paper = 0;
  bool At(const QImage& image, int x, int y) const { return image.pixel(x, y) != paper; }
};
Ink InkOf(const QImage& image) {
  Ink ink;
  ink.paper = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!ink.At(image, x, y)) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// A drawing plotted with the shipped HPGL plotter model and its shipped pen: a rectangle and an
// ellipse inside it drawn with the mouse, saved, File > Machining... with the Plotting sheet and
// the plotter pen, run to the port. hp2xx reads the file without a complaint and draws the
// rectangle with the proportions it was dragged with, the ellipse inside it.
TEST_F(RoadsEndToEnd, ADrawingPlottedWithTheHpglPlotterIsDrawnByHp2xx) {
  if (!qv::e2e::Installed("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
  const fs::path output = work_ / "docs" / "plot.hpgl";
  const fs::path drawing = work_ / "docs" / "plot.kxd";
  InstallModel("HPGLPLOTTER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  // The new drawing's plate fills the middle of the view (x 527 to 918, y 151 to 705).
  const int rect[4] = {570, 330, 870, 530};  // 300 by 200 pixels
  ASSERT_TRUE(DrawShape("Rectangle", rect[0], rect[1], rect[2], rect[3]));
  ASSERT_TRUE(DrawShape("Ellipse", 620, 370, 820, 490));
  Key("ctrl+l");
  Sleep(300);
  ASSERT_TRUE(SaveAs(drawing)) << Log();
  ASSERT_TRUE(MenuCommand({"File", "Machining..."}));
  ASSERT_TRUE(WaitWindow("Plotting").answered) << "no Plotting sheet";
  ASSERT_TRUE(ChooseTool("Plotting", "Plotter pen 0.5 mm")) << "the plotter pen is not offered";
  Shot("plotting-sheet.png");
  ASSERT_TRUE(ClickButton("Plotting", "OK"));
  ASSERT_TRUE(WaitWindow("Machining").answered);
  RunToPort(output, "plotting-machining.png");
  KeepShot("plotting-sheet.png", "roads-plotting-sheet.png");
  KeepShot("plotting-machining.png", "roads-plotting-machining.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  const std::string hpgl = Slurp(output);
  ASSERT_NE(hpgl.find("PD"), std::string::npos) << hpgl;
  const fs::path png = work_ / "plot.png";
  const std::string command = "hp2xx -q -m png -f '" + png.string() + "' '" + output.string() + "' >'" +
                              (work_ / "hp2xx.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(work_ / "hp2xx.log");
  const std::string complaints = Slurp(work_ / "hp2xx.log");
  EXPECT_EQ(complaints.find("rror"), std::string::npos) << complaints;
  EXPECT_EQ(complaints.find("nknown"), std::string::npos) << complaints;
  QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull()) << "hp2xx drew nothing";
  const Ink ink = InkOf(image);
  ASSERT_GT(ink.count, 200) << "hp2xx drew nothing";
  // The picture's drawing is the rectangle (the ellipse lies inside): its proportions are the drag's.
  const double w = ink.right - ink.left, h = ink.bottom - ink.top;
  ASSERT_GT(h, 0);
  EXPECT_NEAR(w / h, 300.0 / 200.0, 0.05) << w << " by " << h;
  // The ellipse: ink inside the rectangle, apart from its sides.
  int inside = 0;
  for (int y = ink.top + int(h / 10); y < ink.bottom - int(h / 10); ++y)
    for (int x = ink.left + int(w / 10); x < ink.right - int(w / 10); ++x)
      if (ink.At(image, x, y)) ++inside;
  EXPECT_GT(inside, 50) << "no ellipse inside the rectangle";
}

// A photo engraved with the shipped laser plotter model: a picture (a grey ramp, black at the top,
// white at the bottom, with a black disc in the middle) imported, made a halftone by the Photo
// command, saved, File > Machining... with the Plotting sheet and the shipped laser beam, run to
// the port. The program, read back (the laser dialect of HPGL: one dot a PD at the place the
// relative moves reach), fires a dot for each white pixel of the halftone, as a two-colour picture
// is machined: none in the black disc, few on the dark top, many on the light bottom.
TEST_F(RoadsEndToEnd, APhotoEngravedWithTheLaserPlotterFiresItsDotsOnTheHalftonesWhitePixels) {
  const fs::path output = work_ / "docs" / "photo.plt";
  const fs::path drawing = work_ / "docs" / "photo.kxd";
  const fs::path picture = work_ / "docs" / "photo.bmp";
  ASSERT_TRUE(SaveGreyPicture(picture, [](int x, int y) {
    return (x - 60) * (x - 60) + (y - 40) * (y - 40) < 18 * 18 ? 0 : std::min(255, y * 255 / 70);
  }));
  InstallModel("LASERPLOT", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(Import(picture)) << "no import";
  Sleep(500);
  ASSERT_TRUE(ClickBarButton("Photo"));
  ASSERT_TRUE(WaitWindow("Photo").answered) << "no Photo dialog";
  Sleep(500);
  Shot("photo-dialog.png");
  ASSERT_TRUE(ClickButton("Photo", "OK"));
  ASSERT_TRUE(WaitGone("Photo", 60000));
  ASSERT_TRUE(SaveAs(drawing)) << Log();
  ASSERT_TRUE(MenuCommand({"File", "Machining..."}));
  ASSERT_TRUE(WaitWindow("Plotting").answered) << "no Plotting sheet";
  ASSERT_TRUE(ChooseTool("Plotting", "Laser beam 0.1 mm")) << "the laser beam is not offered";
  ASSERT_TRUE(ClickButton("Plotting", "OK"));
  ASSERT_TRUE(WaitWindow("Machining").answered);
  RunToPort(output, "photo-machining.png");
  KeepShot("photo-dialog.png", "roads-photo-dialog.png");
  KeepShot("photo-machining.png", "roads-photo-machining.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  // The dots: PA sets the place, PR moves it, each PD fires one dot there.
  std::vector<std::pair<long, long>> dots;
  {
    const std::string program = Slurp(output);
    long x = 0, y = 0;
    size_t at = 0;
    while (at < program.size()) {
      const size_t end = std::min(program.find(';', at), program.size());
      std::string word = program.substr(at, end - at);
      at = end + 1;
      word.erase(0, word.find_first_not_of(" \r\n"));
      long a = 0, b = 0;
      if (std::sscanf(word.c_str(), "PA %ld,%ld", &a, &b) == 2) x = a, y = b;
      else if (std::sscanf(word.c_str(), "PR %ld,%ld", &a, &b) == 2) x += a, y += b;
      else if (word.rfind("PD", 0) == 0) dots.push_back({x, y});
    }
  }
  ASSERT_GT(dots.size(), 500u) << "too few dots";
  long x0 = 1L << 40, y0 = 1L << 40, x1 = -(1L << 40), y1 = -(1L << 40);
  for (const auto& [x, y] : dots) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  ASSERT_GT(y1 - y0, 0);
  ASSERT_GT(x1 - x0, 0);
  // Dots per band of a fifth of the height, from the plotter's top (the picture's top: y up).
  const auto fraction = [&](double fx0, double fx1, double fy0, double fy1) {
    long in = 0;
    for (const auto& [x, y] : dots) {
      const double u = double(x - x0) / double(x1 - x0), v = double(y1 - y) / double(y1 - y0);
      if (u >= fx0 && u < fx1 && v >= fy0 && v < fy1) ++in;
    }
    return double(in) / double(dots.size());
  };
  const double top = fraction(0, 1, 0, 0.2), bottom = fraction(0, 1, 0.8, 1.01);
  const double disc = fraction(0.45, 0.55, 0.4, 0.6), corner = fraction(0.9, 1.01, 0.8, 1.01);
  EXPECT_GT(bottom, 3 * top) << "top " << top << ", bottom " << bottom;
  EXPECT_LT(disc, 0.002) << "dots in the black disc";
  EXPECT_GT(corner, 0.01) << "no dots in the light corner";
}

// A plate of the user's: a TrueType text V-carved (Engraving 3D) with the shipped 90-degree V-cutter,
// a single-stroke text engraved (Plotting) with the same cutter 0.2 mm deep, a frame cut out
// through the 3 mm plate (Cutting 2D) with the shipped 2 mm flat end mill in passes of its depth of
// cut; all drawn with the mouse and made from the CAM windows' list of kinds. Machined twice with
// the shipped ISO engraver: Collate None makes one program a toolpath, Collate All one program of
// all three with a tool change at each change of tool. LinuxCNC's interpreter accepts every
// program; the V-carving's depths follow the strokes' width up to the depth limit, which the
// computation says caps part of the carving; the engraving cuts at 0.2 mm; the frame goes down in
// several passes to the plate's back.
TEST_F(RoadsEndToEnd, APlateWithTwoTextsAndAFrameIsMachinedCollatedByToolpathAndAsOneProgram) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  const fs::path out = work_ / "out";
  fs::create_directories(out);
  const fs::path output = out / "plate.iso";
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  InstallModel("ISOENGRAVER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  // The plate: 3 mm thick.
  ASSERT_TRUE(MenuCommand({"Object", "Material..."}));
  ASSERT_TRUE(SetField("Material definition", "Depth:", "3"));
  ASSERT_TRUE(ClickButton("Material definition", "OK"));
  ASSERT_TRUE(WaitGone("Material definition"));

  // The TrueType text, 20 mm high, in the text bar's first font.
  ASSERT_TRUE(MenuCommand({"Text", "Free text"}));
  Sleep(1000);
  {
    const Probe p = Ask();
    const ProbeItem* height = p.Widget(MainWindow(p)->window, "edit", "10.000 mm");
    ASSERT_NE(height, nullptr) << "no text height field";
    Click(height->Cx(), height->Cy(), 1, 3);
    Key("ctrl+a");
    Type("20");
    Key("Return");
  }
  QRect plate = PlateOnScreen();
  ASSERT_GT(plate.width(), 200) << "the plate is not on the screen";
  const int tx = plate.left() + plate.width() / 4, ty = plate.top() + plate.height() / 5;
  Click(tx, ty);
  Sleep(700);
  Click(tx, ty);
  Sleep(700);
  Type("QV");
  Sleep(500);
  ASSERT_TRUE(ClickBarButton("Selection tool"));
  Sleep(500);
  ASSERT_TRUE(SaveAs(drawing)) << Log();
  ASSERT_TRUE(KindFromCamWindows("Engraving 3D")) << "no Engraving 3D sheet";
  ASSERT_TRUE(ChooseTool("Engraving 3D", "V-cutter 90° tip 0.2"));
  // A limit of 0.5 mm: the widest strokes reach it, the others follow their width.
  ASSERT_TRUE(SetField("Engraving 3D", "Depth:", "0.5"));
  Shot("vcarve-sheet.png");
  ASSERT_TRUE(ClickButton("Engraving 3D", "OK"));
  // Every letter is wider somewhere than the cutter reaches at the limit: the computation says
  // how much of the carving the limit caps (some of its points, not all: the ends and corners of
  // the strokes stay above it) and the depth the carving needs, beyond the limit.
  std::string said;
  for (int i = 0; i < 300 && said.empty(); ++i) {
    Sleep(100);
    said = AnswerMessage();
  }
  {
    long capped = 0, points = 0;
    const size_t caps = said.find(" caps ");
    ASSERT_NE(caps, std::string::npos) << "the Engraving 3D sheet said: " << said;
    ASSERT_EQ(std::sscanf(said.c_str() + caps, " caps %ld of the carving's %ld points", &capped, &points), 2) << said;
    EXPECT_GT(capped, 0) << said;
    EXPECT_LT(capped, points) << said;
    const size_t needs = said.find("needs ");
    ASSERT_NE(needs, std::string::npos) << said;
    EXPECT_GT(std::atof(said.c_str() + needs + 6), 0.5) << said;
  }
  ASSERT_TRUE(WaitGone("Engraving 3D"));

  // The single-stroke text, in a shipped engraving font chosen in the text bar's font list.
  LeaveCamWindows();
  ActivateMain();
  Key("Escape");
  ASSERT_TRUE(MenuCommand({"Text", "Free text"}));
  Sleep(1000);
  {
    Probe p = Ask();
    const ProbeItem* fonts = nullptr;
    for (const ProbeItem& w : p.widgets)
      if (w.window == MainWindow(p)->window && w.kind == "combo" && w.y > 600) fonts = &w;
    ASSERT_NE(fonts, nullptr) << "no font list";
    Click(*fonts);
    Sleep(600);
    p = Ask();
    const ProbeItem* family = p.Item(-1, "Tarvelin fonts");
    ASSERT_NE(family, nullptr);
    Click(*family);
    Sleep(600);
    p = Ask();
    const ProbeItem* font = p.Item(-1, "Hershey");
    ASSERT_NE(font, nullptr) << "no shipped engraving font";
    Click(*font);
    Sleep(500);
  }
  plate = PlateOnScreen();
  const int sx = plate.left() + plate.width() / 4, sy = plate.top() + plate.height() / 2;
  Click(sx, sy);
  Sleep(700);
  Click(sx, sy);
  Sleep(700);
  Type("QV");
  Sleep(500);
  ASSERT_TRUE(ClickBarButton("Selection tool"));
  Sleep(500);
  ASSERT_TRUE(KindFromCamWindows("Plotting")) << "no Plotting sheet";
  ASSERT_TRUE(ChooseTool("Plotting", "V-cutter 90° tip 0.2"));
  ASSERT_TRUE(SetField("Plotting", "Depth:", "0.2"));
  ASSERT_TRUE(ClickButton("Plotting", "OK"));
  ASSERT_TRUE(WaitGone("Plotting"));
  Sleep(500);
  {
    const std::string said = AnswerMessage();
    EXPECT_TRUE(said.empty()) << "the Plotting sheet said: " << said;
  }
  Shot("engraved.png");

  // The frame round both, cut out through the plate.
  LeaveCamWindows();
  plate = PlateOnScreen();
  // Started off the margins' dotted lines, which a press there would drag.
  ASSERT_TRUE(DrawShape("Rectangle", plate.left() + plate.width() / 25, plate.top() + plate.height() / 16,
                        plate.right() - plate.width() / 25, plate.top() + plate.height() * 3 / 4));
  Shot("frame.png");
  ASSERT_TRUE(KindFromCamWindows("Cutting 2D")) << "no Cutting 2D sheet";
  ASSERT_TRUE(ChooseTool("Cutting 2D", "Flat end mill 2 mm"));
  ASSERT_TRUE(SetField("Cutting 2D", "Depth:", "3"));
  Shot("cutting-sheet.png");
  ASSERT_TRUE(ComputeFromSheet("Cutting 2D")) << "the Cutting 2D sheet refuses the depth";
  Key("ctrl+s");
  Sleep(800);

  // Machined twice: collated by toolpath, then as one program.
  std::vector<fs::path> byToolpath;
  for (const char* collate : {"None (by tool path)", "All"}) {
    SCOPED_TRACE(collate);
    for (const auto& e : fs::directory_iterator(out)) fs::rename(e.path(), work_ / (std::string(collate).substr(0, 3) + e.path().filename().string()));
    ASSERT_TRUE(MenuCommand({"Toolpaths", "Machining..."}));
    ASSERT_TRUE(WaitWindow("Machining").answered);
    // Every toolpath of the drawing.
    ASSERT_TRUE(ClickButton("Machining", "Tool path sel..."));
    ASSERT_TRUE(ClickButton("Toolpath selection", "Select all"));
    {
      const Probe p = Ask();
      int listed = 0;
      for (const ProbeItem& i : p.items) listed += i.window == p.WindowTitled("Toolpath selection")->window;
      EXPECT_EQ(listed, 3) << "the three toolpaths";
    }
    ASSERT_TRUE(ClickButton("Toolpath selection", "OK"));
    ASSERT_TRUE(WaitGone("Toolpath selection"));
    ASSERT_TRUE(ClickButton("Machining", "Collate..."));
    ASSERT_TRUE(ChooseRadio("Collate", collate)) << collate;
    ASSERT_TRUE(ClickButton("Collate", "OK"));
    ASSERT_TRUE(WaitGone("Collate"));
    RunToPort(output, std::string("machining-") + (collate[0] == 'N' ? "none" : "all") + ".png");
    if (HasFatalFailure()) return;
    std::vector<fs::path> programs;
    for (const auto& e : fs::directory_iterator(out)) programs.push_back(e.path());
    std::sort(programs.begin(), programs.end());
    if (collate[0] == 'N') {
      EXPECT_EQ(programs.size(), 3u) << "one program a toolpath";
      byToolpath = programs;
    } else {
      ASSERT_EQ(programs.size(), 1u) << "one program";
    }
    // Every program runs in LinuxCNC's interpreter; together they cut the three toolpaths.
    bool carved = false, engraved = false, cutOut = false;
    for (const fs::path& program : programs) {
      SCOPED_TRACE(program.filename().string());
      const Machined m = Machine(work_, program);
      EXPECT_EQ(m.run.status, 0) << m.run.errors;
      EXPECT_TRUE(m.run.errors.empty()) << m.run.errors;
      // A tool is changed to only when it is not the one in the spindle.
      for (size_t i = 1; i < m.tools.size(); ++i) EXPECT_NE(m.tools[i], m.tools[i - 1]) << Slurp(program);
      int between = 0;
      for (long d : m.depths) between += d > -500 && d < -1;
      // A program of one toolpath is known by its lowest point; the program of all three holds
      // the carving's and the engraving's depths beside the cut-out's.
      const bool one = collate[0] == 'N';
      if (between > 5 && m.depths.count(-500) && (!one || m.lowest > -0.5 - 1e-6)) carved = true;
      if (m.depths.count(-200) && (!one || m.lowest > -0.2 - 1e-6)) engraved = true;
      if (m.lowest < -3.0 + 1e-3 && m.depths.size() >= 4) cutOut = true;
      if (collate[0] == 'N') EXPECT_LE(m.tools.size(), 1u) << "one toolpath, one tool";
      if (collate[0] == 'A') {
        EXPECT_TRUE(carved && engraved && cutOut) << carved << engraved << cutOut;
        EXPECT_EQ(m.tools.size(), 2u) << "the V-cutter, then the end mill";
      }
    }
    EXPECT_TRUE(carved) << "no V-carving whose depth follows the strokes";
    EXPECT_TRUE(engraved) << "no engraving at 0.2 mm";
    EXPECT_TRUE(cutOut) << "no frame cut through the plate in passes";
  }
  KeepShot("vcarve-sheet.png", "roads-vcarve-sheet.png");
  KeepShot("cutting-sheet.png", "roads-cutting-sheet.png");
  KeepShot("machining-all.png", "roads-plate-machining.png");
  EXPECT_EQ(SaveAndQuit(), 0) << Log();
}

// A relief of the user's: a picture imported, Surfaces > Relief from image, the picture put away,
// the relief finished from the CAM windows' kinds (Relivo, the relief's finishing) with the shipped 1 mm ball-nose
// mill and machined with the shipped ISO engraver. The relief is made in the plate, its black
// pixels 10 mm below the surface. LinuxCNC's interpreter accepts the program, and its cut stays on
// the relief: within the relief's width and height (the mill's radius aside), down to the
// relief's depth and never below it, at many depths.
TEST_F(RoadsEndToEnd, AReliefFromAPictureIsFinishedWithABallNoseMillOnTheRelief) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  const fs::path output = work_ / "docs" / "relief.iso";
  const fs::path drawing = work_ / "docs" / "relief.kxd";
  const fs::path picture = work_ / "docs" / "relief.bmp";
  // A dome: light in the middle, dark at the edges; its black corners make the relief.
  const auto dome = [](int x, int y) {
    return int(255 * std::max(0.0, 1.0 - std::hypot((x - 60) / 60.0, (y - 40) / 40.0)));
  };
  ASSERT_TRUE(SaveGreyPicture(picture, dome));
  InstallModel("ISOENGRAVER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(Import(picture)) << "no import";
  Sleep(500);
  ASSERT_TRUE(MenuCommand({"Surfaces", "Relief from image"}));
  Sleep(1500);
  AnswerMessage();
  // The picture, still selected, put away: the relief alone.
  ActivateMain();
  Key("Delete");
  Sleep(500);
  Key("ctrl+l");
  Sleep(500);
  {
    const std::string status = StatusMessage();
    EXPECT_EQ(status.find("Bitmap"), std::string::npos) << status;
  }
  ASSERT_TRUE(SaveAs(drawing)) << Log();
  ASSERT_TRUE(KindFromCamWindows("Relivo")) << "no Relivo sheet for the relief";
  ASSERT_TRUE(ChooseTool("Relivo", "Ball-nose mill 1 mm")) << "the ball-nose mill is refused";
  Shot("finishing-sheet.png");
  ASSERT_TRUE(ComputeFromSheet("Relivo", 60000));
  // Machined from the CAM windows, where the drawing's toolpaths are.
  ASSERT_TRUE(MenuCommand({"Toolpaths", "Machining..."}));
  ASSERT_TRUE(WaitWindow("Machining").answered);
  RunToPort(output, "relief-machining.png");
  KeepShot("finishing-sheet.png", "roads-finishing-sheet.png");
  KeepShot("relief-machining.png", "roads-relief-machining.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  const Machined m = Machine(work_, output);
  EXPECT_EQ(m.run.status, 0) << m.run.errors;
  EXPECT_TRUE(m.run.errors.empty()) << m.run.errors;
  ASSERT_GT(m.cuts.size(), 100u);
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (const rs274::Move& c : m.cuts)
    for (const double* p : {c.from, c.to}) {
      x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
    }
  EXPECT_LE(x1 - x0, 40.64 + 0.1) << "the cut leaves the relief";
  EXPECT_LE(y1 - y0, 27.09 + 0.1) << "the cut leaves the relief";
  EXPECT_GE(x1 - x0, 30.0) << "the cut does not cover the relief";
  EXPECT_GE(y1 - y0, 20.0) << "the cut does not cover the relief";
  // The relief lies 10 mm into the plate: the cut reaches it (the machine's Zf does not stop it
  // short) and goes no deeper.
  EXPECT_GE(m.lowest, -10.0 - 1e-3) << "below the relief's depth";
  EXPECT_LE(m.lowest, -9.0) << "the cut stops short of the relief's depth";
  EXPECT_GT(m.depths.size(), 20u) << "the cut does not follow the relief";
  // The deep cut lies on the picture's black pixels: each of its ends within the mill's radius
  // (1.5 pixels) and a pixel of one, the cut's extent being the picture's (the dome is symmetric,
  // so the picture's row order does not matter).
  const auto nearBlack = [&](double px, double py) {
    for (int y = int(py) - 3; y <= int(py) + 3; ++y)
      for (int x = int(px) - 3; x <= int(px) + 3; ++x)
        if (x >= 0 && x < 120 && y >= 0 && y < 80 && std::hypot(x - px, y - py) <= 2.5 && dome(x, y) == 0)
          return true;
    return false;
  };
  int off = 0;
  for (const rs274::Move& c : m.cuts)
    if (c.to[2] < -1.0 && !nearBlack((c.to[0] - x0) / (x1 - x0) * 119, (c.to[1] - y0) / (y1 - y0) * 79)) ++off;
  EXPECT_EQ(off, 0) << "cuts below 1 mm off the relief's pixels";
}

// An 8-bit PCX of `width` x `height` at `dpi`: a grey ramp, rows run-length coded, the 256-colour
// palette after the 0x0C mark.
bool SavePcx(const fs::path& file, int width, int height, int dpi) {
  std::string out(128, '\0');
  auto put16 = [&](size_t at, int v) {
    out[at] = char(v & 0xff);
    out[at + 1] = char((v >> 8) & 0xff);
  };
  out[0] = 10, out[1] = 5, out[2] = 1, out[3] = 8;
  put16(8, width - 1), put16(10, height - 1), put16(12, dpi), put16(14, dpi);
  out[65] = 1;
  put16(66, width + (width & 1)), put16(68, 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width + (width & 1); ++x) {
      const unsigned char v = static_cast<unsigned char>((x + y) & 0xff);
      if (v >= 0xc0) out += char(0xc1);
      out += char(v);
    }
  out += char(0x0c);
  for (int i = 0; i < 256; ++i) out += std::string(3, char(i));
  std::ofstream f(file, std::ios::binary);
  f << out;
  return bool(f);
}

// A PNG and a JPEG (the toolkit's formats) and a PCX, each 120 x 80 pixels at 75 dots per inch,
// imported one after the other: each lands as a BMP does, the selected picture at the size its
// resolution gives (40.64 x 27.09 mm), and nothing is said.
TEST_F(RoadsEndToEnd, PicturesOfTheToolkitsFormatsAndPcxImportAtTheirSize) {
  const fs::path drawing = work_ / "docs" / "pictures.kxd";
  QImage ramp(120, 80, QImage::Format_RGB32);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) ramp.setPixel(x, y, qRgb(x * 2, y * 3, 128));
  ramp.setDotsPerMeterX(2953);
  ramp.setDotsPerMeterY(2953);
  const fs::path png = work_ / "docs" / "ramp.png", jpeg = work_ / "docs" / "ramp.jpg",
                 pcx = work_ / "docs" / "ramp.pcx";
  ASSERT_TRUE(ramp.save(QString::fromStdString(png.string()), "PNG"));
  ASSERT_TRUE(ramp.save(QString::fromStdString(jpeg.string()), "JPG"));
  ASSERT_TRUE(SavePcx(pcx, 120, 80, 75));
  InstallModel("ISOENGRAVER", work_ / "docs" / "unused.iso");
  ASSERT_TRUE(StartEmpty()) << Log();
  for (const fs::path& file : {png, jpeg, pcx}) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(Import(file)) << "no import";
    Sleep(800);
    EXPECT_EQ(AnswerMessage(), "");
    ActivateMain();
    Sleep(300);
    const std::string status = StatusMessage();
    double width = 0, height = 0;
    const size_t at = status.find("(W ");
    ASSERT_NE(at, std::string::npos) << "status: " << status;
    ASSERT_EQ(std::sscanf(status.c_str() + at, "(W %lf mm, H %lf mm", &width, &height), 2) << status;
    EXPECT_NEAR(width, 40.64, 0.05) << status;
    EXPECT_NEAR(height, 27.09, 0.05) << status;
  }
  ASSERT_TRUE(SaveAs(drawing)) << Log();
  EXPECT_EQ(SaveAndQuit(), 0) << Log();
}

}  // namespace
