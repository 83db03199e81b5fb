// The user's roads, end to end: the real program under a virtual X server of 1366x768 with a window
// manager, a fresh home and a private copy of the installation tree, one shipped machine model
// installed with its output sent to a file of the test, driven with the mouse and the keyboard
// alone at the positions the program lists for its widgets. Each road ends in the file a machine
// reads, read by its real consumer: HPGL by hp2xx, G-code by LinuxCNC's rs274. Screenshots go to
// build/artefacts.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;
using qv::e2e::Slurp;

class RoadsEndToEnd : public qv::e2e::DrivenProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvroad"); }

  // The shipped model POSTPRO/<model>.mac as the machine setup installs it, the only machine, its
  // port a file of the run (`output`).
  void InstallModel(const char* model, const fs::path& output) {
    std::string text = Slurp(root_ / "POSTPRO" / (std::string(model) + ".mac"));
    ASSERT_FALSE(text.empty()) << model;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\nSENDTO=2", "\nSENDTO=1"},
                                   {"\nPORT=1", "\nPORT=2"},
                                   {"\nPORTDESCR=", "\nPORTDESCR=" + output.string()}}) {
      const size_t at = text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    std::ofstream(root_ / "CONFIG" / "MAC#0.MAH", std::ios::binary) << text;
    std::ofstream(root_ / "CONFIG" / "CUTRA.INI")
        << "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n";
  }

  // The program started without a drawing, its start-up window sent away: the main window alone.
  bool StartEmpty() {
    if (!StartProgram("")) return false;
    for (int i = 0; i < 50; ++i) {
      const Probe p = Ask();
      if (p.answered && p.windows.size() == 1 && MainWindow(p)) return true;
      Key("Escape");
      Sleep(200);
    }
    return false;
  }

  // A drag with the left button, slowly enough for a busy machine to see every move.
  void SlowDrag(int x0, int y0, int x1, int y1) {
    X(MoveTo(x0, y0));
    Sleep(200);
    X("mousedown 1");
    for (int i = 1; i <= 10; ++i) {
      X(MoveTo(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10));
      Sleep(40);
    }
    Sleep(150);
    X("mouseup 1");
    Sleep(400);
  }
  // Object > <shape>, dragged from (x0, y0) to (x1, y1) on the screen.
  bool DrawShape(const char* shape, int x0, int y0, int x1, int y1) {
    if (!MenuCommand({"Object", shape})) return false;
    Sleep(500);
    SlowDrag(x0, y0, x1, y1);
    return true;
  }
  // Ctrl+S on a drawing never saved: the Save As window, the name typed.
  bool SaveAs(const fs::path& drawing) {
    Key("ctrl+s");
    if (!WaitWindow("Save As").answered) return false;
    Sleep(400);
    Key("ctrl+a");
    Type(drawing.string());
    Key("Return");
    for (int i = 0; i < 100 && !fs::exists(drawing); ++i) Sleep(100);
    Sleep(500);
    return fs::exists(drawing);
  }
  // The message box on top, if any, answered by its button `answer`; its text.
  std::string AnswerMessage(const char* answer = "OK") {
    const Probe p = Ask();
    if (p.modal < 0 || p.Window(p.modal)->cls != "QMessageBox") return std::string();
    std::string text;
    for (const ProbeItem& w : p.widgets)
      if (w.window == p.modal && w.cls == "QLabel") text += w.text + " ";
    if (const ProbeItem* b = p.Widget(p.modal, "button", answer)) Click(*b);
    Sleep(400);
    return text;
  }
  // Choose... in the toolpath sheet `sheet`: the tool `tool` picked in the tool tree by typing its
  // name, OK; the message that may follow (the depth takes the tool's) answered. False when the
  // tool is not offered.
  bool ChooseTool(const std::string& sheet, const std::string& tool) {
    if (!ClickButton(sheet, "Choose...")) return false;
    Probe p = WaitWindow("Select a tool");
    const ProbeItem* t = p.WindowTitled("Select a tool");
    if (!t) return false;
    const ProbeItem* item = p.Item(t->window, tool);
    if (!item) {
      // Out of sight in the tree: the tree's own search by typed name brings it.
      for (const ProbeItem& w : p.widgets)
        if (w.window == t->window && w.kind == "list") {
          Click(w.x + 10, w.y + 10);
          break;
        }
      Type(tool);
      Sleep(300);
      p = Ask();
      item = p.Item(t->window, tool);
      if (!item) return false;
    }
    Click(*item);
    Sleep(200);
    if (!ClickButton("Select a tool", "OK")) return false;
    Sleep(800);
    AnswerMessage();
    return WaitGone("Select a tool");
  }
  // The text of the field of window `title` right of the label `label` (the field whose top is
  // nearest the label's on its right); empty when none.
  const ProbeItem* FieldBeside(const Probe& p, int window, const std::string& label) {
    const ProbeItem* l = p.Widget(window, "", label);
    if (!l) return nullptr;
    const ProbeItem* best = nullptr;
    for (const ProbeItem& w : p.widgets)
      if (w.window == window && w.kind == "edit" && w.x >= l->x + l->w - 2 && std::abs(w.Cy() - l->Cy()) < 12 &&
          (!best || w.x < best->x))
        best = &w;
    return best;
  }
  // Types `value` into the field beside `label` of window `title`.
  bool SetField(const std::string& title, const std::string& label, const std::string& value) {
    const Probe p = WaitWindow(title);
    const ProbeItem* t = p.WindowTitled(title);
    const ProbeItem* f = t ? FieldBeside(p, t->window, label) : nullptr;
    if (!f) return false;
    Click(f->Cx(), f->Cy(), 1, 3);
    Key("ctrl+a");
    Type(value);
    Key("Tab");
    Sleep(300);
    return true;
  }

  // The machining dialog once open: output to the port (the file `output`), a picture, Run; an
  // overflow window, if one opens, is a failure. Waits for the output and the run's end, closes
  // the dialog.
  void RunToPort(const fs::path& output, const std::string& shot) {
    ASSERT_TRUE(ClickButton("Machining", "Port")) << "no machining dialog";
    Sleep(300);
    Shot(shot);
    ASSERT_TRUE(ClickButton("Machining", "Run"));
    for (int i = 0; i < 600 && !(fs::exists(output) && fs::file_size(output) > 0); ++i) {
      Sleep(100);
      if (i % 10 == 0) {
        const Probe p = Ask();
        const ProbeItem* m = p.modal >= 0 ? p.Window(p.modal) : nullptr;
        ASSERT_FALSE(m && m->text.rfind("Overflow", 0) == 0) << "the run stopped on an overflow";
        const std::string message = m && m->cls == "QMessageBox" ? AnswerMessage() : std::string();
        ASSERT_TRUE(message.empty()) << "the run said: " << message;
      }
    }
    ASSERT_TRUE(fs::exists(output)) << "no output; " << Log();
    // The run is over when the machining dialog takes the input again.
    for (int i = 0; i < 300; ++i) {
      const Probe p = Ask();
      const ProbeItem* m = p.modal >= 0 ? p.Window(p.modal) : nullptr;
      if (m && m->text == "Machining") break;
      if (m && m->cls == "QMessageBox") {
        const std::string message = AnswerMessage();
        ADD_FAILURE() << "the run said: " << message;
      }
      Sleep(100);
    }
    ASSERT_TRUE(ClickButton("Machining", "Cancel") || ClickButton("Machining", "OK"));
    ASSERT_TRUE(WaitGone("Machining"));
  }

  // File > Import... of the file `file` (its type the dialog's first).
  bool Import(const fs::path& file) {
    if (!MenuCommand({"File", "Import..."})) return false;
    const Probe p = WaitWindow("Open");
    const ProbeItem* t = p.WindowTitled("Open");
    const ProbeItem* name = t ? p.Widget(t->window, "edit", "fileNameEdit") : nullptr;
    if (!name) return false;
    Click(*name);
    Key("ctrl+a");
    Type(file.string());
    Key("Return");
    return WaitGone("Open");
  }
  // The button of the main window's bars whose tool tip is `tip`, clicked.
  bool ClickBarButton(const std::string& tip) {
    const Probe p = Ask();
    const ProbeItem* main = MainWindow(p);
    const ProbeItem* b = main ? p.Widget(main->window, "button", tip) : nullptr;
    if (!b) return false;
    Click(*b);
    return true;
  }

  // Ctrl+S, then File > Exit; the program's exit status.
  int SaveAndQuit() {
    Key("ctrl+s");
    Sleep(800);
    if (!MenuCommand({"File", "Exit"})) return -1;
    return WaitForEnd(20000);
  }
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
  {
    QImage image(120, 80, QImage::Format_RGB32);
    image.setDotsPerMeterX(2953);  // 75 pixels an inch: 40.6 by 27.1 mm
    image.setDotsPerMeterY(2953);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) {
        const int grey = (x - 60) * (x - 60) + (y - 40) * (y - 40) < 18 * 18 ? 0 : std::min(255, y * 255 / 70);
        image.setPixel(x, y, qRgb(grey, grey, grey));
      }
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "BMP"));
  }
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

}  // namespace
