// The ISO G-code machine models shipped in POSTPRO, read back by a real controller's
// interpreter (LinuxCNC's standalone rs274): every program of a small job (lines and arcs, two
// tools, depth passes) is accepted line by line, and its canonical moves trace the toolpaths
// within a micrometre at every pass depth.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "machrun.h"
#include "ui/msgbox.h"

#include "isorun.h"
#include "rs274run.h"

using namespace isotest;

namespace {

constexpr double kTolerance = 0.001;  // mm

// A piece of the job's geometry in millimetres: a segment, or an arc from a to b about c.
struct Piece {
  double ax, ay, bx, by;
  bool arc = false;
  double cx = 0, cy = 0;
  bool ccw = false;
  double Length() const {
    if (!arc) return std::hypot(bx - ax, by - ay);
    const double r = std::hypot(ax - cx, ay - cy);
    double sweep = std::atan2(by - cy, bx - cx) - std::atan2(ay - cy, ax - cx);
    if (ccw && sweep <= 1e-12) sweep += 2 * M_PI;
    if (!ccw && sweep >= -1e-12) sweep -= 2 * M_PI;
    return r * std::fabs(sweep);
  }
  double Distance(double x, double y) const {
    if (!arc) {
      const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
      t = std::fmax(0, std::fmin(1, t));
      return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
    }
    // On the circle within the arc's span, else the nearer end.
    const double r = std::hypot(ax - cx, ay - cy);
    const double a0 = std::atan2(ay - cy, ax - cx), a = std::atan2(y - cy, x - cx);
    double total = Length() / r, at = (ccw ? a - a0 : a0 - a);
    while (at < -1e-12) at += 2 * M_PI;
    while (at > 2 * M_PI + 1e-12) at -= 2 * M_PI;
    if (at <= total + 1e-9) return std::fabs(std::hypot(x - cx, y - cy) - r);
    return std::fmin(std::hypot(x - ax, y - ay), std::hypot(x - bx, y - by));
  }
};

struct PathGeometry {
  std::vector<Piece> pieces;
  std::vector<double> levels;  // the pass depths, top first
  double Length() const {
    double l = 0;
    for (const Piece& p : pieces) l += p.Length();
    return l;
  }
};

// The job: in the first layer a square and a circle of two half turns at 0.5 mm with tool 1
// (passes of 0.2 mm), in the second a letter J (lines and a clockwise hook) at 0.3 mm with tool 2
// (passes of 0.15 mm).
struct PassJob : SmallJob {
  PassJob() : SmallJob({Tool("Engraver", 0, 1, 0.0002), Tool("Cutter", 1, 2, 0.00015)}) {}
  static BdOTool Tool(const char* name, int index, int number, double pass) {
    BdOTool tool = IsoTool(name, index, number);
    tool.GetToolData()->ProfondeurPasse = pass;
    return tool;
  }
  static std::vector<PathGeometry> Geometry() {
    PathGeometry first, second;
    first.pieces = {{10, 10, 40, 10}, {40, 10, 40, 40}, {40, 40, 10, 40}, {10, 40, 10, 10}};
    first.pieces.push_back({70, 25, 50, 25, true, 60, 25, true});
    first.pieces.push_back({50, 25, 70, 25, true, 60, 25, true});
    first.levels = {-0.2, -0.4, -0.5};
    second.pieces = {{30, 80, 30, 62}, {30, 62, 20, 62, true, 25, 62, false}, {20, 62, 20, 65}};
    second.levels = {-0.15, -0.3};
    return {first, second};
  }
};

// The model's text with keys replaced (or added at the start of its section Principal), as the
// machining dialog's settings would leave it; without its section line, which the job adds.
std::string ModelWith(const std::string& model, const std::vector<std::string>& keys) {
  std::vector<std::string> lines = SplitLines(model);
  std::vector<std::string> added;
  for (const std::string& k : keys) {
    const std::string name = k.substr(0, k.find('=') + 1);
    bool replaced = false;
    for (std::string& l : lines)
      if (l.size() >= name.size() && strncasecmp(l.c_str(), name.c_str(), name.size()) == 0) {
        l = k;
        replaced = true;
      }
    if (!replaced) added.push_back(k);
  }
  std::string text;
  bool header = false;
  for (const std::string& l : lines) {
    if (!header && strcasecmp(l.c_str(), "[Principal]") == 0) {
      header = true;
      for (const std::string& a : added) text += a + "\r\n";
      continue;
    }
    text += l + "\r\n";
  }
  return text;
}

// The shipped models whose driver writes ISO G-code.
std::vector<ShippedModel> IsoModels() {
  std::vector<ShippedModel> models;
  for (ShippedModel& m : ShippedModels())
    for (const char* iso : {"drv_isocode", "drv_modelmaster", "drv_axyz"})
      if (strcasecmp(m.driver.c_str(), iso) == 0) models.push_back(m);
  return models;
}

// Every cutting move (fed, below the surface) lies on the geometry at one of the pass depths;
// every pass depth cuts the whole geometry once.
void CheckTrace(const std::vector<rs274::Move>& moves, const std::vector<PathGeometry>& paths) {
  std::map<long, double> cut;  // length cut at each depth (in µm)
  auto depthKey = [](double z) { return std::lround(z * 1000); };
  auto onGeometry = [&](double x, double y, double z, bool anyLevel) {
    double best = 1e30;
    for (const PathGeometry& g : paths) {
      bool level = anyLevel;
      for (double l : g.levels) level = level || std::fabs(l - z) <= kTolerance / 2;
      if (!level) continue;
      for (const Piece& p : g.pieces) best = std::fmin(best, p.Distance(x, y));
    }
    return best;
  };
  for (const rs274::Move& m : moves) {
    if (m.kind == rs274::Move::kTraverse) {
      // Rapid moves stay at or above the surface, or go straight down onto the geometry.
      if (m.to[2] < -1e-9) {
        EXPECT_DOUBLE_EQ(m.from[0], m.to[0]);
        EXPECT_DOUBLE_EQ(m.from[1], m.to[1]);
        EXPECT_LE(onGeometry(m.to[0], m.to[1], m.to[2], true), kTolerance) << m.to[0] << " " << m.to[1];
      }
      continue;
    }
    if (m.from[2] >= -1e-9 && m.to[2] >= -1e-9) continue;  // above the work
    const bool level = std::fabs(m.from[2] - m.to[2]) < 1e-9;
    const int samples = m.kind == rs274::Move::kArc ? 64 : 8;
    double length = 0;
    if (m.kind == rs274::Move::kArc) {
      const double r = std::hypot(m.from[0] - m.centre[0], m.from[1] - m.centre[1]);
      EXPECT_NEAR(std::hypot(m.to[0] - m.centre[0], m.to[1] - m.centre[1]), r, kTolerance);
      const double a0 = std::atan2(m.from[1] - m.centre[1], m.from[0] - m.centre[0]);
      double sweep = std::atan2(m.to[1] - m.centre[1], m.to[0] - m.centre[0]) - a0;
      if (m.rotation > 0 && sweep <= 1e-12) sweep += 2 * M_PI;
      if (m.rotation < 0 && sweep >= -1e-12) sweep -= 2 * M_PI;
      sweep += (m.rotation > 0 ? 1 : -1) * 2 * M_PI * (std::abs(m.rotation) - 1);
      length = r * std::fabs(sweep);
      for (int i = 0; i <= samples; ++i) {
        const double a = a0 + sweep * i / samples;
        const double x = m.centre[0] + r * std::cos(a), y = m.centre[1] + r * std::sin(a);
        EXPECT_LE(onGeometry(x, y, m.from[2], !level), kTolerance) << "arc at " << x << " " << y << " " << m.from[2];
      }
    } else {
      length = std::hypot(m.to[0] - m.from[0], m.to[1] - m.from[1]);
      for (int i = 0; i <= samples; ++i) {
        const double t = static_cast<double>(i) / samples;
        const double x = m.from[0] + t * (m.to[0] - m.from[0]), y = m.from[1] + t * (m.to[1] - m.from[1]);
        const double z = m.from[2] + t * (m.to[2] - m.from[2]);
        EXPECT_LE(onGeometry(x, y, z, !level), kTolerance) << "line at " << x << " " << y << " " << z;
      }
    }
    if (level) cut[depthKey(m.from[2])] += length;
  }
  std::map<long, double> expected;
  for (const PathGeometry& g : paths)
    for (double l : g.levels) expected[depthKey(l)] += g.Length();
  for (const auto& [depth, length] : expected) EXPECT_NEAR(cut[depth], length, kTolerance) << "depth " << depth << " µm";
  for (const auto& [depth, length] : cut)
    if (length > kTolerance) {
      EXPECT_TRUE(expected.count(depth)) << "a cut at " << depth << " µm";
    }
}

TEST(Rs274, ShippedIsoModelsRunOnAStandardController) {
  if (!rs274::Installed()) GTEST_SKIP() << rs274::Program() << " is not installed (Debian package linuxcnc-uspace)";
  const std::vector<ShippedModel> models = IsoModels();
  ASSERT_FALSE(models.empty());
  bool engraver = false;
  for (const ShippedModel& model : models) {
    engraver = engraver || strcasecmp(model.file.c_str(), "ISOENGRAVER.mac") == 0;
    // One program per toolpath, per layer and for the whole job: the three groupings the
    // machining dialog offers.
    for (const char* grouping : {"TyUs=0", "TyUs=1", "TyUs=2"}) {
      SCOPED_TRACE(model.file + " " + grouping);
      PassJob job;
      const RunOutput run = job.Execute(model.driver, ModelWith(model.text, {grouping, "TyZp=1"}));
      ASSERT_TRUE(run.result.Succeeded()) << run.log;
      ASSERT_FALSE(run.outputs.empty());
      std::vector<rs274::Move> moves;
      int index = 0;
      for (const std::string& program : run.outputs) {
        const rs274::Result r = rs274::Run(job.dir().path, program, {1, 2}, "P" + std::to_string(++index));
        EXPECT_EQ(r.status, 0) << r.errors << program;
        EXPECT_EQ(r.errors, "") << program;
        EXPECT_NE(r.canonical.find("PROGRAM_END()"), std::string::npos) << program;
        moves.insert(moves.end(), r.moves.begin(), r.moves.end());
        // The blocks a standard controller expects, and none it refuses.
        const std::vector<std::string> lines = SplitLines(program);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines.front(), "%");
        EXPECT_TRUE(lines.back() == "%" || (lines.back().empty() && lines[lines.size() - 2] == "%")) << program;
        for (const std::string& l : lines) {
          if (std::regex_search(l, std::regex(" M0?6( |$)"))) {
            EXPECT_TRUE(std::regex_match(l, std::regex("N[0-9]+ T[12] M6"))) << l;
          }
          if (std::regex_search(l, std::regex(" M0?3( |$)"))) {
            EXPECT_TRUE(std::regex_match(l, std::regex("N[0-9]+ S[0-9]+ M3"))) << l;
          }
        }
        EXPECT_NE(program.find(" M30\r\n"), std::string::npos) << program;
        EXPECT_EQ(program.find(" D"), std::string::npos) << program;
      }
      CheckTrace(moves, PassJob::Geometry());
      // Both tools were changed to and started.
      const std::string all = run.All();
      for (const char* word : {" T1 M6", " T2 M6", " M3", " G2 ", " G3 "}) EXPECT_NE(all.find(word), std::string::npos) << word;
    }
  }
  EXPECT_TRUE(engraver) << "the ISO engraver model is not shipped";
}

// A program split by its block numbers: each part runs on its own on a controller, so each states
// the feed of its first cutting move, whatever the part before it left in effect.
TEST(Rs274, EveryPartOfASplitProgramRunsOnItsOwn) {
  if (!rs274::Installed()) GTEST_SKIP() << rs274::Program() << " is not installed (Debian package linuxcnc-uspace)";
  bool split = false;
  for (const ShippedModel& model : IsoModels()) {
    if (strcasecmp(model.file.c_str(), "ISOENGRAVER.mac") != 0) continue;
    split = true;
    PassJob job;
    const RunOutput run = job.Execute(model.driver, ModelWith(model.text, {"TyUs=0", "TyZp=1", "Nmax=12"}));
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    ASSERT_GT(run.outputs.size(), 3u);  // more programs than the job's three toolpaths
    int index = 0;
    for (const std::string& program : run.outputs) {
      const rs274::Result r = rs274::Run(job.dir().path, program, {1, 2}, "S" + std::to_string(++index));
      EXPECT_EQ(r.status, 0) << r.errors << program;
      EXPECT_EQ(r.errors, "") << program;
    }
  }
  EXPECT_TRUE(split) << "the ISO engraver model is not shipped";
}

// A fault the interpreter must see: the ISO defaults of before (absolute arc centres, "%1",
// a D word at the tool change) are refused, so the check above would catch them.
TEST(Rs274, RefusesWhatTheOldDefaultsWrote) {
  if (!rs274::Installed()) GTEST_SKIP() << rs274::Program() << " is not installed (Debian package linuxcnc-uspace)";
  PassJob job;
  const RunOutput run = job.Execute("drv_isocode", "TyUs=2\r\nXyzVTM=1000,1000,1000\r\nIjkVTM=1000,1000,1000\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  const rs274::Result r = rs274::Run(job.dir().path, run.outputs[0], {1, 2});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.errors, "");
}

// The tool a controller has in the spindle for each cut, and each change it makes, read from the
// interpreter's canonical commands.
struct ToolUse {
  std::vector<int> changes;           // the tool of every change, in order
  std::map<long, std::set<int>> cuts;  // the tools that fed at each depth (in µm)
};

ToolUse ToolsOf(const std::string& canonical) {
  ToolUse use;
  int tool = -1;
  double z = 0;
  std::istringstream in(canonical);
  for (std::string line; std::getline(in, line);) {
    size_t at;
    if ((at = line.find("CHANGE_TOOL(")) != std::string::npos) {
      tool = std::atoi(line.c_str() + at + 12);
      use.changes.push_back(tool);
      continue;
    }
    const bool feed = line.find("STRAIGHT_FEED(") != std::string::npos || line.find("ARC_FEED(") != std::string::npos;
    if (!feed && line.find("STRAIGHT_TRAVERSE(") == std::string::npos) continue;
    const std::vector<rs274::Move> m = rs274::ParseMoves(line);
    if (m.empty()) continue;
    // A single command parses from the origin: only its end matters here.
    const double to = m[0].to[2];
    if (feed && std::fabs(to - z) < 1e-9 && to < -1e-9) use.cuts[std::lround(to * 1000)].insert(tool);
    z = to;
  }
  return use;
}

// A program that holds several toolpaths (one per layer, or one for the whole job) changes the
// tool only when the next toolpath needs another: never to the tool already in the spindle, and
// every cut is made with its toolpath's tool. The first layer's two toolpaths share tool 1, the
// second layer's has tool 2.
TEST(Rs274, GroupedProgramsChangeToEachToolOnce) {
  if (!rs274::Installed()) GTEST_SKIP() << rs274::Program() << " is not installed (Debian package linuxcnc-uspace)";
  const std::vector<ShippedModel> models = IsoModels();
  ASSERT_FALSE(models.empty());
  for (const ShippedModel& model : models) {
    struct Case {
      const char* grouping;
      std::vector<std::vector<int>> changes;  // per program
    };
    for (const Case& c : {Case{"TyUs=2", {{1, 2}}}, Case{"TyUs=1", {{1}, {2}}}, Case{"TyUs=0", {{1}, {1}, {2}}}}) {
      SCOPED_TRACE(model.file + " " + c.grouping);
      PassJob job;
      const RunOutput run = job.Execute(model.driver, ModelWith(model.text, {c.grouping, "TyZp=1"}));
      ASSERT_TRUE(run.result.Succeeded()) << run.log;
      ASSERT_EQ(run.outputs.size(), c.changes.size());
      std::map<long, std::set<int>> cuts;
      for (size_t i = 0; i < run.outputs.size(); ++i) {
        const rs274::Result r = rs274::Run(job.dir().path, run.outputs[i], {1, 2}, "P" + std::to_string(i + 1));
        ASSERT_EQ(r.status, 0) << r.errors << run.outputs[i];
        const ToolUse use = ToolsOf(r.canonical);
        EXPECT_EQ(use.changes, c.changes[i]) << run.outputs[i];
        for (const auto& [depth, tools] : use.cuts) cuts[depth].insert(tools.begin(), tools.end());
      }
      const std::map<long, std::set<int>> expected = {{-200, {1}}, {-400, {1}}, {-500, {1}}, {-150, {2}}, {-300, {2}}};
      EXPECT_EQ(cuts, expected);
    }
  }
}

// A port that is a plain file holds one program. A run that makes one per toolpath writes each
// into a file of its own, named after the port's file and the toolpath, and says which; a run
// that makes one program writes the port's file. Every program is the controller's to read.
TEST(Rs274, APortFileNeverTakesTheProgramsOfOneRunInTurn) {
  if (!rs274::Installed()) GTEST_SKIP() << rs274::Program() << " is not installed (Debian package linuxcnc-uspace)";
  const std::vector<ShippedModel> models = IsoModels();
  auto engraver = std::find_if(models.begin(), models.end(),
                               [](const ShippedModel& m) { return strcasecmp(m.file.c_str(), "ISOENGRAVER.mac") == 0; });
  ASSERT_NE(engraver, models.end());
  PassJob job;
  const std::string port = job.dir().File("plate.iso");
  struct Case {
    const char* grouping;
    std::vector<std::string> files;  // as written, in order
    const char* split = "Nnbbctrl=0";
  };
  auto numbered = [&](int n) {
    std::vector<std::string> files;
    for (int i = 1; i <= n; ++i) files.push_back(job.dir().File("plate_" + std::to_string(i) + ".iso"));
    return files;
  };
  const Case cases[] = {
      {"TyUs=0", {job.dir().File("plate_SQUARE.iso"), job.dir().File("plate_CIRCLE.iso"), job.dir().File("plate_TEXT.iso")}},
      {"TyUs=1", {job.dir().File("plate_layer1.iso"), job.dir().File("plate_layer2.iso")}},
      {"TyUs=2", {port}},
      // One program for the job, split by its line limit: the port's file gives way to the parts.
      {"TyUs=2", numbered(2), "TyMul=1\r\nNnbbctrl=1\r\nNnbbmax=40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grouping) + " " + c.split);
    for (const auto& e : std::filesystem::directory_iterator(job.dir().path))
      if (e.path().extension() == ".iso") std::filesystem::remove(e.path());
    const std::string machine = job.dir().File("PORT.MAH");
    cutratest::WriteText(machine, "[Principal]\r\n" + ModelWith(engraver->text, {c.grouping, "TyZp=1", "SENDTO=1",
                                                                                   "PORT=2", "PORTDESCR=" + port,
                                                                                   c.split}));
    MachRunSettings s;
    s.machineFile = machine;
    s.driver = engraver->driver + ".dll";
    s.machineName = "Engraver";
    s.sendTo = 1;
    s.portKind = 2;
    s.grouping = std::atoi(c.grouping + 5);
    qv::ui::MessageBoxRecorder boxes;
    ASSERT_TRUE(MachRunExecute(&job.job(), s, nullptr).Succeeded()) << job.job().GetRunLog();
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(job.dir().path))
      if (e.path().extension() == ".iso") written.push_back(e.path().string());
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected = c.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
    // (The parts of a split program are not read alone: the feed goes on from part to part.)
    if (std::string(c.split) != "Nnbbctrl=0") continue;
    std::map<long, std::set<int>> cuts;
    for (const std::string& file : c.files) {
      const rs274::Result r = rs274::Run(job.dir().path, cutratest::ReadAll(file), {1, 2});
      EXPECT_EQ(r.status, 0) << r.errors;
      for (const auto& [depth, tools] : ToolsOf(r.canonical).cuts) cuts[depth].insert(tools.begin(), tools.end());
    }
    // All three toolpaths at all their depths, whatever the grouping.
    EXPECT_EQ(cuts.size(), 5u);
    if (c.files.size() > 1) {
      ASSERT_EQ(boxes.Count(), 1u);
      std::string list = "Files written:";
      for (const std::string& file : c.files) list += "\r\n" + file;
      EXPECT_NE(boxes.Last().text.find(list), std::string::npos) << boxes.Last().text;
    } else {
      EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    }
  }
}

}  // namespace
