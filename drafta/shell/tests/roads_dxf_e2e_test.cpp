// The road of a drawing that comes from elsewhere: a DXF file written by ezdxf (a frame and, inside
// it, a slot with round ends, a closed spline and an ellipse, all closed outlines) imported with
// File > Import..., cut out with "Cutting 2D" and pocketed with "Milling 2D" from the CAM windows'
// list of kinds (the shipped 2 mm flat end mill), machined with the shipped ISO engraver. LinuxCNC's interpreter reads both
// programs; the cut-out runs at the tool's radius from every outline, the pocket clears the frame's
// inside about the three shapes.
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

#include "drivers/iso/tests/rs274run.h"
#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Machine;
using qv::e2e::Machined;
using qv::e2e::Slurp;

class DxfRoadEndToEnd : public qv::e2e::RoadTest {
 protected:
  void SetUp() override { SetUpProgram("qvdxfroad"); }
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
  std::ofstream(work_ / "drawing.py") << kDrawing;
  const std::string make = "/usr/bin/python3 '" + (work_ / "drawing.py").string() + "' '" + dxf.string() + "' '" +
                           points.string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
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

  InstallModel("ISOENGRAVER", output);
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(MenuCommand({"Object", "Material..."}));
  ASSERT_TRUE(SetField("Material definition", "Depth:", "3"));
  ASSERT_TRUE(ClickButton("Material definition", "OK"));
  ASSERT_TRUE(WaitGone("Material definition"));
  ASSERT_TRUE(Import(dxf)) << "no import";
  Sleep(800);
  EXPECT_EQ(AnswerMessage(), "") << "the import said something of a whole millimetre drawing";
  ASSERT_TRUE(SelectAllImported()) << "the imported drawing cannot be selected";
  Shot("imported.png");
  ASSERT_TRUE(SaveAs(drawing)) << Log();

  // Cut out through the plate along every outline.
  ASSERT_TRUE(KindFromCamWindows("Cutting 2D")) << "no Cutting 2D sheet";
  ASSERT_TRUE(ChooseTool("Cutting 2D", "Flat end mill 2 mm"));
  ASSERT_TRUE(SetField("Cutting 2D", "Depth:", "3"));
  // The part's corners as drawn, not rounded.
  ASSERT_TRUE(SetField("Cutting 2D", "Rounded angles", "0"));
  Shot("cutting-sheet.png");
  ASSERT_TRUE(ComputeFromSheet("Cutting 2D"));

  // Pocketed 1 mm deep inside the frame, about the shapes.
  LeaveCamWindows();
  ASSERT_TRUE(SelectAllImported());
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
  ASSERT_TRUE(MenuCommand({"Toolpaths", "Machining..."}));
  ASSERT_TRUE(WaitWindow("Machining").answered);
  ASSERT_TRUE(ClickButton("Machining", "Tool path sel..."));
  ASSERT_TRUE(ClickButton("Toolpath selection", "Select all"));
  ASSERT_TRUE(ClickButton("Toolpath selection", "OK"));
  ASSERT_TRUE(WaitGone("Toolpath selection"));
  ASSERT_TRUE(ClickButton("Machining", "Collate..."));
  ASSERT_TRUE(ChooseRadio("Collate", "None (by tool path)"));
  ASSERT_TRUE(ClickButton("Collate", "OK"));
  ASSERT_TRUE(WaitGone("Collate"));
  RunToPort(output, "machining.png");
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
