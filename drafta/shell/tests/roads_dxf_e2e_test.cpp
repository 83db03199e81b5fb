// The road of a drawing that comes from elsewhere: a DXF file written by ezdxf (a frame and, inside
// it, a slot with round ends, a closed spline and an ellipse, all closed outlines) imported with
// File > Import..., cut out with "Cutting 2D" and pocketed with "Milling 2D" from the CAM windows'
// list of kinds (the shipped 2 mm flat end mill), machined with the shipped ISO engraver. LinuxCNC's interpreter reads both
// programs; the cut-out runs at the tool's radius from every outline, the pocket clears the frame's
// inside about the three shapes. A second drawing, as most programs write one (a plate outline of
// lines and arcs, a hole of one line and one arc, a text, a 3D face), comes in with nothing else
// clicked in view, selected, closed where it closes, its text drawn and the face said, and is cut
// out the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QtGui/QImage>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "drivers/iso/tests/rs274run.h"
#include "geomclasses/boite.h"
#include "importers/dxf2d/tests/drawntext.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/tests/roadtestsupport.h"
#include "text/paragraphe.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Machine;
using qv::e2e::Machined;
using qv::e2e::Slurp;

class DxfRoadEndToEnd : public qv::e2e::RoadTest {
 protected:
  void SetUp() override { SetUpProgram("qvdxfroad"); }

  // The drawing and the points along its outlines, written by the Python script `script`.
  ::testing::AssertionResult MakeDrawing(const char* script, const fs::path& dxf, const fs::path& points) {
    const fs::path file = work_ / "drawing.py";
    std::ofstream(file) << script;
    const std::string make = "/usr/bin/python3 '" + file.string() + "' '" + dxf.string() + "' '" + points.string() + "'";
    if (std::system(make.c_str()) != 0) return ::testing::AssertionFailure() << make;
    return ::testing::AssertionSuccess();
  }
  // The shipped ISO engraver writing into `output`, the program started empty, the material 3 mm
  // deep.
  bool StartOnPlate(const fs::path& output) {
    InstallModel("ISOENGRAVER", output);
    if (!StartEmpty()) return false;
    return MenuCommand({"Object", "Material..."}) && SetField("Material definition", "Depth:", "3") &&
           ClickButton("Material definition", "OK") && WaitGone("Material definition");
  }
  // "Cutting 2D" of the selection through the plate, with the shipped 2 mm flat end mill.
  bool CutOut() {
    if (!KindFromCamWindows("Cutting 2D") || !ChooseTool("Cutting 2D", "Flat end mill 2 mm") ||
        !SetField("Cutting 2D", "Depth:", "3"))
      return false;
    // The part's corners as drawn, not rounded.
    if (!SetField("Cutting 2D", "Rounded angles", "0")) return false;
    Shot("cutting-sheet.png");
    return ComputeFromSheet("Cutting 2D");
  }
  // Toolpaths > Machining... of every toolpath, one program a toolpath, to the port.
  bool MachineAll(const fs::path& output) {
    if (!MenuCommand({"Toolpaths", "Machining..."}) || !WaitWindow("Machining").answered ||
        !ClickButton("Machining", "Tool path sel...") || !ClickButton("Toolpath selection", "Select all") ||
        !ClickButton("Toolpath selection", "OK") || !WaitGone("Toolpath selection") ||
        !ClickButton("Machining", "Collate...") || !ChooseRadio("Collate", "None (by tool path)") ||
        !ClickButton("Collate", "OK") || !WaitGone("Collate"))
      return false;
    RunToPort(output, "machining.png");
    return true;
  }
  // File > Import... of `file` under the dialog's first type, and the message the import shows
  // (captioned "Import" as the dialog is) answered: its text, empty when there is none.
  std::string ImportAnswering(const fs::path& file, bool& imported) {
    imported = false;
    if (!MenuCommand({"File", "Import..."})) return {};
    const qv::e2e::Probe p = WaitWindow("Import");
    const qv::e2e::ProbeItem* t = p.WindowTitled("Import");
    const qv::e2e::ProbeItem* name = t ? p.Widget(t->window, "edit", "fileNameEdit") : nullptr;
    if (!name) return {};
    Click(*name);
    Key("ctrl+a");
    Type(file.string());
    Key("Return");
    for (int i = 0; i < 150; ++i) {
      Sleep(200);
      const qv::e2e::Probe q = Ask();
      if (!MessageText(q).empty()) {
        imported = true;
        return AnswerMessage();
      }
      if (!q.WindowTitled("Import")) {
        imported = true;
        return {};
      }
    }
    return {};
  }
  // Something is selected: the status bar describes it, with a size.
  bool Selected() {
    const std::string status = StatusMessage();
    return !status.empty() && status != "Empty selection." && status.find(" (W ") != std::string::npos;
  }
  // Edit > Select all by its keys (Ctrl+L): the current layer's objects.
  bool SelectAll() {
    ActivateMain();
    Key("ctrl+l");
    Sleep(500);
    return Selected();
  }
  // The pixels of the view that differ between two pictures of the screen.
  int ViewChanged(const std::string& before, const std::string& after) {
    const QImage a(QString::fromStdString((work_ / before).string())), b(QString::fromStdString((work_ / after).string()));
    if (a.isNull() || a.size() != b.size()) return -1;
    int changed = 0;
    for (int y = 125; y < std::min(725, a.height()); ++y)
      for (int x = 330; x < std::min(1130, a.width()); ++x) changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
  }
};

// The drawing, in millimetres, and points along each of its outlines (within a micrometre of the
// curve) into a text file: "<name> x y x y ...".
const char kDrawing[] = R"(
import sys
import ezdxf
from ezdxf import path

doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
shapes = {
    "frame": msp.add_lwpolyline([(10, 10), (110, 10), (110, 70), (10, 70)], close=True),
    "slot": msp.add_lwpolyline([(25, 20, 0, 0, 0), (45, 20, 0, 0, 1), (45, 30, 0, 0, 0), (25, 30, 0, 0, 1)],
                               format="xyseb", close=True),
    "ellipse": msp.add_ellipse((40, 52), major_axis=(14, 0), ratio=0.5),
}
spline = msp.add_spline()
spline.set_closed([(70, 30, 0), (95, 30, 0), (95, 60, 0), (70, 60, 0)], degree=3)
shapes["spline"] = spline
doc.saveas(sys.argv[1])



def along(e):
    if e.dxftype() != "SPLINE":
        return list(path.make_path(e).flattening(0.001, segments=64))
    # A periodic spline runs over the knots its degree leaves it (ezdxf's path takes them all).
    curve = ezdxf.math.BSpline(e.control_points, order=e.dxf.degree + 1, knots=e.knots)
    knots, p = list(e.knots), e.dxf.degree
    t0, t1 = knots[p], knots[len(knots) - 1 - p]
    return [curve.point(t0 + (t1 - t0) * i / 4000) for i in range(4001)]


with open(sys.argv[2], "w") as out:
    for name, e in shapes.items():
        out.write(name + " " + " ".join("%.6f %.6f" % (q[0], q[1]) for q in along(e)) + "\n")
)";

struct Pt {
  double x, y;
};
using Outline = std::vector<Pt>;

double SegmentDistance(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
  const double t = l > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
// Distance from p to a polyline.
double Distance(Pt p, const std::vector<Pt>& line) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, SegmentDistance(p, line[i], line[i + 1]));
  return best;
}
bool Inside(Pt p, const Outline& o) {
  bool in = false;
  for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
    if ((o[i].y > p.y) != (o[j].y > p.y) && p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x)
      in = !in;
  return in;
}

// The cuts of a program at the depth `z` (within a micrometre), each a polyline (arcs in steps).
std::vector<std::vector<Pt>> CutsAt(const Machined& m, double z) {
  std::vector<std::vector<Pt>> cuts;
  for (const rs274::Move& c : m.cuts) {
    if (std::fabs(c.from[2] - z) > 1e-3 || std::fabs(c.to[2] - z) > 1e-3) continue;
    std::vector<Pt> line{{c.from[0], c.from[1]}};
    if (c.kind == rs274::Move::kArc) {
      const double r = std::hypot(c.from[0] - c.centre[0], c.from[1] - c.centre[1]);
      const double a0 = std::atan2(c.from[1] - c.centre[1], c.from[0] - c.centre[0]);
      double a1 = std::atan2(c.to[1] - c.centre[1], c.to[0] - c.centre[0]);
      const int turns = std::abs(c.rotation) - 1;
      if (c.rotation > 0)
        while (a1 <= a0) a1 += 2 * M_PI;
      else
        while (a1 >= a0) a1 -= 2 * M_PI;
      a1 += (c.rotation > 0 ? 2 : -2) * M_PI * turns;
      for (int k = 1; k < 64; ++k) {
        const double a = a0 + (a1 - a0) * k / 64;
        line.push_back({c.centre[0] + r * std::cos(a), c.centre[1] + r * std::sin(a)});
      }
    }
    line.push_back({c.to[0], c.to[1]});
    cuts.push_back(line);
  }
  return cuts;
}
double Distance(Pt p, const std::vector<std::vector<Pt>>& cuts) {
  double best = 1e300;
  for (const std::vector<Pt>& line : cuts) best = std::min(best, Distance(p, line));
  return best;
}

}  // namespace

TEST_F(DxfRoadEndToEnd, ADxfOfClosedOutlinesIsCutOutAndPocketedAlongThem) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  if (!qv::e2e::Installed("/usr/bin/python3")) GTEST_SKIP() << "no Python";
  const fs::path out = work_ / "out";
  fs::create_directories(out);
  const fs::path output = out / "outlines.iso";
  const fs::path dxf = work_ / "docs" / "outlines.dxf", points = work_ / "docs" / "outlines.txt";
  const fs::path drawing = work_ / "docs" / "outlines.kxd";
  ASSERT_TRUE(MakeDrawing(kDrawing, dxf, points));
  std::map<std::string, Outline> outlines;
  {
    std::ifstream in(points);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string name;
      words >> name;
      // Straight runs get points every 0.2 mm too.
      Outline& o = outlines[name];
      for (Pt p; words >> p.x >> p.y;) {
        if (!o.empty()) {
          const Pt a = o.back();
          const int steps = int(std::hypot(p.x - a.x, p.y - a.y) / 0.2);
          for (int k = 1; k < steps; ++k)
            o.push_back({a.x + (p.x - a.x) * k / steps, a.y + (p.y - a.y) * k / steps});
        }
        o.push_back(p);
      }
    }
  }
  ASSERT_EQ(outlines.size(), 4u);

  ASSERT_TRUE(StartOnPlate(output)) << Log();
  ASSERT_TRUE(Import(dxf)) << "no import";
  Sleep(800);
  EXPECT_EQ(AnswerMessage(), "") << "the import said something of a whole millimetre drawing";
  ASSERT_TRUE(Selected()) << "the import is not selected: " << StatusMessage();
  Shot("imported.png");
  ASSERT_TRUE(SaveAs(drawing)) << Log();

  // Cut out through the plate along every outline.
  ASSERT_TRUE(CutOut()) << "no Cutting 2D toolpath";

  // Pocketed 1 mm deep inside the frame, about the shapes.
  LeaveCamWindows();
  ASSERT_TRUE(SelectAll());
  ASSERT_TRUE(KindFromCamWindows("Milling 2D")) << "no Milling 2D sheet";
  ASSERT_TRUE(ChooseTool("Milling 2D", "Flat end mill 2 mm"));
  // A pocket: the area milled down, its islands kept.
  ASSERT_TRUE(ChooseRadio("Milling 2D", "2D on surface")) << "no pocketing mode";
  ASSERT_TRUE(SetField("Milling 2D", "Depth:", "1"));
  Shot("milling-sheet.png");
  ASSERT_TRUE(ComputeFromSheet("Milling 2D", 60000));
  Shot("toolpaths.png");
  Key("ctrl+s");
  Sleep(800);

  // Machined one program a toolpath.
  ASSERT_TRUE(MachineAll(output));
  KeepShot("imported.png", "roads-dxf-imported.png");
  KeepShot("toolpaths.png", "roads-dxf-toolpaths.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  std::vector<fs::path> programs;
  for (const auto& e : fs::directory_iterator(out)) programs.push_back(e.path());
  ASSERT_EQ(programs.size(), 2u) << "one program a toolpath";
  const double radius = 1.0;
  const Outline& frame = outlines["frame"];
  std::vector<std::vector<Pt>> cutOut, pocket;
  for (const fs::path& program : programs) {
    SCOPED_TRACE(program.filename().string());
    const Machined m = Machine(work_, program);
    EXPECT_EQ(m.run.status, 0) << m.run.errors;
    EXPECT_TRUE(m.run.errors.empty()) << m.run.errors;
    if (m.lowest < -2.5)
      cutOut = CutsAt(m, m.lowest);
    else
      pocket = CutsAt(m, m.lowest);
  }
  ASSERT_FALSE(cutOut.empty()) << "no cut through the plate";
  ASSERT_FALSE(pocket.empty()) << "no pocket";

  // The program's place of the drawing: the frame's cut-out runs a radius outside it.
  double x0 = 1e300, y0 = 1e300;
  for (const auto& line : cutOut)
    for (const Pt& p : line) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
  const double dx = x0 + radius - 10, dy = y0 + radius - 10;
  for (auto& [name, outline] : outlines)
    for (Pt& p : outline) p.x += dx, p.y += dy;

  // The cut-out follows every outline at the tool's radius (about a corner of the frame it may go
  // out to the corner's diagonal), and runs nowhere else.
  const auto along = [&](double d) { return d > radius - 0.05 && d < radius * std::sqrt(2.0) + 0.05; };
  for (const auto& [name, outline] : outlines) {
    SCOPED_TRACE(name);
    int off = 0;
    for (const Pt& p : outline) off += !along(Distance(p, cutOut));
    EXPECT_EQ(off, 0) << "the cut-out does not follow the " << name;
  }
  int stray = 0;
  for (const auto& line : cutOut)
    for (const Pt& p : line) {
      double nearest = 1e300;
      for (const auto& [name, outline] : outlines) nearest = std::min(nearest, Distance(p, outline));
      stray += !along(nearest);
    }
  EXPECT_EQ(stray, 0) << "cuts away from the outlines";

  // The pocket: the tool stays inside the frame and outside the shapes, a radius from each, and
  // its flat sweeps every point it can reach there.
  int outside = 0;
  for (const auto& line : pocket)
    for (const Pt& p : line) {
      bool bad = !Inside(p, frame);
      for (const auto& [name, outline] : outlines) {
        if (name != "frame" && Inside(p, outline)) bad = true;
        if (Distance(p, outline) < radius - 0.05) bad = true;
      }
      outside += bad;
    }
  EXPECT_EQ(outside, 0) << "the pocket leaves the frame's inside about the shapes";
  int missed = 0, reachable = 0;
  for (double x = 10 + dx; x <= 110 + dx; x += 1)
    for (double y = 10 + dy; y <= 70 + dy; y += 1) {
      const Pt p{x, y};
      bool reach = Inside(p, frame);
      for (const auto& [name, outline] : outlines) {
        if (name != "frame" && Inside(p, outline)) reach = false;
        if (Distance(p, outline) < 2 * radius + 0.1) reach = false;
      }
      if (!reach) continue;
      ++reachable;
      missed += Distance(p, pocket) > radius + 0.01;
    }
  EXPECT_GT(reachable, 2000);
  EXPECT_EQ(missed, 0) << "the pocket leaves material it can reach";
}

namespace {

// A plate as most programs write one, in millimetres: on layer "Plate" an outline of lines and
// arcs (80 x 50 mm at (10, 10), rounded corners, its bottom edge in two lines, some lines drawn
// backwards, out of order) and a hole of one line and one arc (a "D"), then a 3D face; on layer
// "Notes" a text. Points along each outline's pieces into the text file: "<name> x y x y ...".
const char kPieces[] = R"(
import math
import sys
import ezdxf

doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
doc.layers.add("Plate")
doc.layers.add("Notes")
msp = doc.modelspace()
plate = {"layer": "Plate"}
pieces = []  # (name, points)


def line(name, a, b):
    msp.add_line(a, b, dxfattribs=plate)
    pieces.append((name, [(a[0] + (b[0] - a[0]) * i / 200, a[1] + (b[1] - a[1]) * i / 200) for i in range(201)]))


def arc(name, c, r, a0, a1):
    msp.add_arc(c, r, a0, a1, dxfattribs=plate)
    pieces.append((name, [(c[0] + r * math.cos(math.radians(a0 + (a1 - a0) * i / 100)),
                           c[1] + r * math.sin(math.radians(a0 + (a1 - a0) * i / 100))) for i in range(101)]))


line("outline", (15, 10), (50, 10))
arc("outline", (85, 55), 5, 0, 90)
line("outline", (85, 10), (50, 10))
line("hole", (30, 25), (30, 45))
arc("outline", (15, 15), 5, 180, 270)
line("outline", (90, 15), (90, 55))
arc("outline", (85, 15), 5, 270, 360)
line("outline", (15, 60), (85, 60))
arc("hole", (30, 35), 10, -90, 90)
arc("outline", (15, 55), 5, 90, 180)
line("outline", (10, 55), (10, 15))
msp.add_3dface([(60, 40, 0), (70, 40, 0), (70, 50, 5), (60, 50, 5)], dxfattribs=plate)
msp.add_text("PLATE 7", dxfattribs={"layer": "Notes", "height": 6, "insert": (50, 30)})
doc.saveas(sys.argv[1])
with open(sys.argv[2], "w") as out:
    for name, points in pieces:
        out.write(name + " " + " ".join("%.6f %.6f" % p for p in points) + "\n")
)";

}  // namespace

TEST_F(DxfRoadEndToEnd, ADrawingInPiecesComesInInViewSelectedAndClosedAndIsCutOut) {
  if (!rs274::Installed()) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  if (!qv::e2e::Installed("/usr/bin/python3")) GTEST_SKIP() << "no Python";
  const fs::path out = work_ / "out";
  fs::create_directories(out);
  const fs::path output = out / "plate.iso";
  const fs::path dxf = work_ / "docs" / "plate.dxf", points = work_ / "docs" / "plate.txt";
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  ASSERT_TRUE(MakeDrawing(kPieces, dxf, points));
  // The pieces, each a polyline, by outline.
  std::map<std::string, std::vector<std::vector<Pt>>> outlines;
  {
    std::ifstream in(points);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string name;
      words >> name;
      std::vector<Pt> piece;
      for (Pt p; words >> p.x >> p.y;) piece.push_back(p);
      outlines[name].push_back(piece);
    }
  }
  ASSERT_EQ(outlines.size(), 2u);

  ASSERT_TRUE(StartOnPlate(output)) << Log();
  Shot("before.png");
  // File > Import... under "All importable files", and nothing else: the 2D drawing comes in, and
  // the message names the face it leaves out and the report.
  bool imported = false;
  const std::string message = ImportAnswering(dxf, imported);
  ASSERT_TRUE(imported) << "no import";
  EXPECT_NE(message.find("1 3DFACE"), std::string::npos) << message;
  const size_t named = message.find("The import report is ");
  ASSERT_NE(named, std::string::npos) << message;
  std::string report = message.substr(named + 21);
  report = report.substr(0, report.find(".txt") + 4);
  const std::string reported = Slurp(report);
  EXPECT_NE(reported.find("Left out: 1 3DFACE"), std::string::npos) << reported;
  EXPECT_NE(reported.find("Outlines drawn in pieces: 11 joined into 2; closed: 2"), std::string::npos) << reported;
  // In view and selected at once; the keyboard works at once (Ctrl+S).
  Shot("imported.png");
  EXPECT_GT(ViewChanged("before.png", "imported.png"), 1000) << "the import is not drawn";
  EXPECT_TRUE(Selected()) << "the import is not selected: " << StatusMessage();
  EXPECT_NE(StatusMessage().find("W 80"), std::string::npos) << StatusMessage();
  ASSERT_TRUE(SaveAs(drawing)) << "Ctrl+S does nothing after the import";

  // Cut out through the plate along the outline and the hole.
  ASSERT_TRUE(CutOut()) << "no Cutting 2D toolpath (the outlines are open?)";
  ASSERT_TRUE(MachineAll(output));
  KeepShot("imported.png", "roads-dxf-pieces-imported.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  // The drawing saved: the plate's two outlines closed, the text drawn (its box the size of six
  // millimetre capitals, where the file puts it).
  {
    CDraftaDoc back;
    ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
    int closed = 0, open = 0, texts = 0;
    CTravail* root = back.GetTravail();
    for (int l = 0; l < root->GetChildCount(); ++l) {
      auto* layer = dynamic_cast<CCalque*>(root->GetChild(l));
      if (!layer) continue;
      const std::string name = layer->GetName()->Utf8();
      for (int g = 0; g < layer->GetChildCount(); ++g)
        for (int i = 0; i < layer->GetChild(g)->GetChildCount(); ++i) {
          CObDrafta* object = layer->GetChild(g)->GetChild(i);
          if (auto* curve = dynamic_cast<CCourbe*>(object); curve && name == "Plate")
            for (int k = 0; CContour* c = curve->GetContour(k); ++k) (c->IsClosed() ? closed : open)++;
          if (auto* text = dynamic_cast<CParagraphe*>(object); text && name == "Notes") {
            ++texts;
            ExpectDrawnText(*text, 50, 30, 6, 20);
          }
        }
    }
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(texts, 1);
  }

  // rs274 reads the program: at the plate's depth the tool runs a radius from the outline and the
  // hole, all along them, and nowhere else.
  std::vector<fs::path> programs;
  for (const auto& e : fs::directory_iterator(out)) programs.push_back(e.path());
  ASSERT_EQ(programs.size(), 1u);
  const Machined m = Machine(work_, programs[0]);
  EXPECT_EQ(m.run.status, 0) << m.run.errors;
  EXPECT_TRUE(m.run.errors.empty()) << m.run.errors;
  ASSERT_LT(m.lowest, -2.5) << "no cut through the plate";
  const std::vector<std::vector<Pt>> cuts = CutsAt(m, m.lowest);
  ASSERT_FALSE(cuts.empty());
  const double radius = 1.0;
  double x0 = 1e300, y0 = 1e300;
  for (const auto& line : cuts)
    for (const Pt& p : line) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
  const double dx = x0 + radius - 10, dy = y0 + radius - 10;
  for (auto& [name, pieces] : outlines)
    for (auto& piece : pieces)
      for (Pt& p : piece) p.x += dx, p.y += dy;
  // About the hole's corners the tool may stand out to the corner's diagonal.
  const auto along = [&](double d) { return d > radius - 0.05 && d < radius * std::sqrt(2.0) + 0.05; };
  for (const auto& [name, pieces] : outlines) {
    SCOPED_TRACE(name);
    int off = 0;
    for (const auto& piece : pieces)
      for (const Pt& p : piece) off += !along(Distance(p, cuts));
    EXPECT_EQ(off, 0) << "the cut does not follow the " << name;
  }
  int stray = 0;
  for (const auto& line : cuts)
    for (const Pt& p : line) {
      double nearest = 1e300;
      for (const auto& [name, pieces] : outlines) nearest = std::min(nearest, Distance(p, pieces));
      stray += !along(nearest);
    }
  EXPECT_EQ(stray, 0) << "cuts away from the outlines";
}
