// The ISO G-code drivers run through the framework's loader on toolpath files written here; the
// programs they write are compared line by line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>

#include "isorun.h"

using namespace isotest;

namespace {

std::vector<Rec> LinesApart(const std::vector<Rec>& records);

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One toolpath: a start at (10, 20, -0.5) mm, a line to (30, 20), a counter-clockwise quarter to
// (40, 30) about (30, 30).
RunOutput Square(const char* driver, const std::vector<std::string>& machine) {
  IsoJob job;
  job.AddPath("ENGRAVE", {Start(10, 20, -0.5), Line(30, 20, -0.5), Arc(3, 40, 30, -0.5, 30, 30, -0.5), End()});
  return job.Run(driver, machine);
}

// Nine (or more) short cuts in a zigzag at one depth.
std::vector<Rec> Zigzag(int cuts) {
  std::vector<Rec> records = {Start(0, 0, -0.5)};
  for (int k = 1; k <= cuts; ++k) records.push_back(Line(k, (k & 1) ? 1 : 0, -0.5));
  records.push_back(End());
  return records;
}

RunOutput Zigzag(int cuts, const std::vector<std::string>& machine) {
  IsoJob job;
  job.AddPath("ZIGZAG", Zigzag(cuts));
  return job.Run("drv_isocode", machine);
}

// A machine file without the Z levels, or with them empty, cuts with the drivers' own levels:
// from the surface down to the toolpath's depth, with clearance moves above the surface.
TEST(IsoDriver, MissingZLevelsTakeTheDriversDefaults) {
  const RunOutput plain = Square("drv_isocode", {"DIMMACHINE=0.0,0.0,-0.05,0.4,0.3,0.05", "TYPEAXE=1"});
  ASSERT_TRUE(plain.result.Succeeded()) << plain.log;
  const std::vector<std::string> lines = SplitLines(plain.outputs.at(0));
  EXPECT_TRUE(Has(lines, "N6 G1 X10.000 Y20.000 Z-0.500 F300")) << plain.outputs[0];
  EXPECT_TRUE(Has(lines, "N5 G0 X10.000 Y20.000 Z1.000")) << "the approach starts ZG above the surface";
  for (const std::string& line : lines) {
    const size_t z = line.find(" Z");
    if (line.find(" G0 ") != std::string::npos && z != std::string::npos)
      EXPECT_GT(std::atof(line.c_str() + z + 2), 0) << "a rapid move at or below the surface: " << line;
  }
  const std::vector<std::vector<std::string>> absent = {
      {"Zd=", "Zf=", "Zp=", "Zi="}, {"ZD=COUCOU", "ZF=coucou", "ZP=Coucou"}};
  for (const std::vector<std::string>& keys : absent) {
    std::vector<std::string> machine = keys;
    machine.insert(machine.end(), {"DIMMACHINE=0.0,0.0,-0.05,0.4,0.3,0.05", "TYPEAXE=1"});
    const RunOutput run = Square("drv_isocode", machine);
    ASSERT_TRUE(run.result.Succeeded()) << keys[0] << run.log;
    EXPECT_EQ(run.outputs.at(0), plain.outputs[0]) << keys[0];
  }
}

TEST(IsoDriver, ToolpathFileWithTheIsoDefaults) {
  // Every deliverable of the family writes the same program.
  for (const char* driver : {"drv_isocode", "drv_modelmaster", "drv_axyz"}) {
    const RunOutput run = Square(driver, {});
    ASSERT_TRUE(run.result.Succeeded()) << driver << run.log;
    ASSERT_EQ(run.outputs.size(), 1u) << driver;
    EXPECT_EQ(run.outputs[0], Lines({
                                "%1",
                                "N1 T1 D1 M6",
                                "N2 S12000",
                                "N3 M8",
                                "N4 G0 X10.000 Y20.000 Z20.000",  // across at the start height
                                "N5 G0 X10.000 Y20.000 Z1.000",   // down to ZG above the pass top
                                "N6 G1 X10.000 Y20.000 Z-0.500 F300",
                                "N7 G1 X30.000 Y20.000 Z-0.500 F1200",
                                "N8 G3 X40.000 Y30.000 I30.000 J30.000",
                                "N9 G0 X40.000 Y30.000 Z20.000",
                                "N10 G0 X0.000 Y0.000 Z20.000",
                                "N11 M5",
                                "N12 M9",
                                "%1",
                            }))
        << driver;
  }
}

// One setting against the default program: the lines that must be there and those that must not.
struct SettingCase {
  const char* what;
  std::vector<std::string> machine;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

TEST(IsoDriver, SettingsChangeTheirWordsOnly) {
  const SettingCase cases[] = {
      {"modal G word", {"Gmodal=1"},
       {"N7 X30.000 Y20.000 Z-0.500 F1200", "N6 G1 X10.000 Y20.000 Z-0.500 F300"}, {}},
      {"modal axes", {"XyzTm=1"}, {"N6 G1 Z-0.500 F300", "N7 G1 X30.000 F1200", "N8 G3 X40.000 Y30.000 I30.000 J30.000"},
       {}},
      {"incremental work moves", {"XyzTi=1"}, {"N7 G1 X20.000 Y0.000 Z0.000 F1200"}, {}},
      {"combined Z on X", {"TechnoZaxe=1"},
       // The plunge over X is a descent with a horizontal part (ramp feed, still the current
       // 600), the way back a horizontal work move; retracts alike.
       {"N5 G0 X10.200 Y20.000 Z1.000", "N6 G0 X10.000 Y20.000 Z1.000", "N7 G1 X10.200 Y20.000 Z-0.500",
        "N8 G1 X10.000 Y20.000 Z-0.500 F1200", "N9 G1 X30.000 Y20.000 Z-0.500", "N11 G0 X40.200 Y30.000 Z20.000",
        "N12 G0 X40.000 Y30.000 Z20.000"},
       {}},
      {"arc radius word", {"AER=1", "AEC=0"}, {"N8 G3 X40.000 Y30.000 R10.000"}, {}},
      {"centre from the start", {"Ijki=1"}, {"N8 G3 X40.000 Y30.000 I0.000 J10.000"}, {}},
      {"arcs as chords", {"VTA=1"}, {}, {"N8 G3 X40.000 Y30.000 I30.000 J30.000"}},
      // 1.2 m/min x R / (R + r) for a counter-clockwise arc of 10 mm and a tool of 1 mm radius.
      {"constant feed at the tool centre", {"FtangCst=1"}, {"N8 G3 X40.000 Y30.000 I30.000 J30.000 F1091"}, {}},
      {"rapid feeds", {"Favr=1"}, {"N4 G0 X10.000 Y20.000 Z20.000 F6000", "N5 G0 X10.000 Y20.000 Z1.000"}, {}},
      {"no feed words", {"Fwith=0"}, {"N6 G1 X10.000 Y20.000 Z-0.500", "N7 G1 X30.000 Y20.000 Z-0.500"}, {}},
      {"unnumbered", {"NwithBl=0"}, {"T1 D1 M6", "G1 X30.000 Y20.000 Z-0.500 F1200"}, {"N1 T1 D1 M6"}},
      {"no default blocks", {"BppFuzzy=1"}, {"N1 G0 X10.000 Y20.000 Z20.000"}, {"%1", "N1 T1 D1 M6"}},
      {"a given header", {"HeadPcrNb=1", "HeadPcrSz0=n G90"}, {"N1 G90", "N2 G0 X10.000 Y20.000 Z20.000"},
       {"N1 T1 D1 M6"}},
      {"one-block approach", {"DepOne=1"}, {"N4G0  X10.000  Y20.000  Z-0.500  T1", "N5 G1 X30.000 Y20.000 Z-0.500 F1200"},
       {}},
      {"no end moves", {"StayXyzAtEnd=1"}, {"N9 M5"}, {"N9 G0 X40.000 Y30.000 Z20.000"}},
      {"stay above the last point", {"StayXyAtEnd=1"}, {"N9 G0 X40.000 Y30.000 Z20.000", "N10 M5"}, {}},
      {"own G words", {"Gsz1=\" G00\",\" G01\",\" G02\",\" G03\","}, {"N6 G01 X10.000 Y20.000 Z-0.500 F300", "N8 G03 X40.000 Y30.000 I30.000 J30.000"}, {}},
      {"corrected first approach", {"WithLzCorr=1", "GcorrSz1=\\032G0 G43 H01"}, {"N5 G0 G43 H01 X10.000 Y20.000 Z1.000"},
       {}},
      {"correction only when asked", {"GcorrSz1=\\032G0 G43"}, {"N5 G0 X10.000 Y20.000 Z1.000"}, {}},
  };
  for (const SettingCase& c : cases) {
    const RunOutput run = Square("drv_isocode", c.machine);
    ASSERT_TRUE(run.result.Succeeded()) << c.what << run.log;
    const std::vector<std::string> lines = SplitLines(run.All());
    for (const std::string& l : c.present) EXPECT_TRUE(Has(lines, l)) << c.what << ": no line " << l << "\n" << run.All();
    for (const std::string& l : c.absent) EXPECT_FALSE(Has(lines, l)) << c.what << ": line " << l << "\n" << run.All();
  }
}

// Schemes naming the G or the feed word twice, with literal text between their words: the
// second word sees the state the first left.
TEST(IsoDriver, SchemesWithRepeatedWords) {
  const SettingCase cases[] = {
      {"G and feed twice", {"ShemeTrav=gx;gyzf;f"},
       {"N5 G1 X0.000; G1 Y0.000 Z-0.500 F300;", "N6 G1 X1.000; G1 Y1.000 Z-0.500 F1200;",
        "N7 G1 X2.000; G1 Y0.000 Z-0.500;"},
       {}},
      {"modal G twice", {"ShemeTrav=gx;gyzf;f", "Gmodal=1"},
       {"N5 G1 X0.000; Y0.000 Z-0.500 F300;", "N6 X1.000; Y1.000 Z-0.500 F1200;", "N19 X0.000 Y0.000 Z20.000"},
       {}},
      {"feed not modal, twice", {"ShemeTrav=gx;gyzf;f", "Ftmodal=0"},
       {"N5 G1 X0.000; G1 Y0.000 Z-0.500 F300; F300", "N7 G1 X2.000; G1 Y0.000 Z-0.500 F1200; F1200"},
       {}},
      {"text before the G word", {"ShemeRap=Rg xyf"},
       {"N4R G0  X0.000 Y0.000", "N5 G1 X0.000 Y0.000 Z-0.500 F300", "N18R G0  X12.000 Y0.000"},
       {}},
  };
  for (const SettingCase& c : cases) {
    const RunOutput run = Zigzag(12, c.machine);
    ASSERT_TRUE(run.result.Succeeded()) << c.what << run.log;
    const std::vector<std::string> lines = SplitLines(run.All());
    for (const std::string& l : c.present) EXPECT_TRUE(Has(lines, l)) << c.what << ": no line " << l << "\n" << run.All();
  }
}

TEST(IsoDriver, MachineDialectWithoutIsoDefaults) {
  // TyDri -1: the machine file spells the words out; what it leaves empty writes nothing.
  const RunOutput run = Square("drv_isocode", {"TyDri=-1", "Gsz1=\" G0\",\" G1\",\" G2\",\" G3\","});
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  // No default blocks; axis and centre words without letters or digits (only the point that
  // Xyzavp and Ijkavp keep).
  EXPECT_EQ(run.All(),
            Lines({"N1 G0...", "N2 G0...", "N3 G1... F300", "N4 G1... F1200", "N5 G3....", "N6 G0...", "N7 G0..."}));
  // TyDri 3 is read as the ISO dialect.
  const RunOutput iso = Square("drv_isocode", {"TyDri=3"});
  ASSERT_TRUE(iso.result.Succeeded());
  EXPECT_EQ(iso.All(), Square("drv_isocode", {}).All());
}

TEST(IsoDriver, LongArcsBecomeStraightMoves) {
  struct Case {
    double endAngleDeg;
    bool warned;
  };
  for (const Case c : {Case{300, true}, Case{356, false}}) {
    IsoJob job;
    // Counter-clockwise from angle 0 on a circle of 10 mm about (50, 50).
    const double a = c.endAngleDeg / 57.29577951;
    const double ex = 50 + 10 * std::cos(a), ey = 50 + 10 * std::sin(a);
    job.AddPath("ARC", {Start(60, 50, -0.5), Arc(3, ex, ey, -0.5, 50, 50, -0.5), End()});
    const RunOutput run = job.Run("drv_isocode", {"WithMessage=1"});
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    char end[64];
    std::snprintf(end, sizeof end, "N7 G1 X%.3f Y%.3f Z-0.500 F1200", ex, ey);
    EXPECT_TRUE(Has(SplitLines(run.All()), end)) << run.All();
    EXPECT_EQ(run.log.find(" Alpha  [") != std::string::npos, c.warned) << run.log;
  }
}

TEST(IsoDriver, BlockNumbersWrapOrSplitTheProgram) {
  {
    const RunOutput run = Zigzag(9, {"Nmax=-8"});
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    ASSERT_EQ(run.outputs.size(), 1u);
    const std::vector<std::string> lines = SplitLines(run.outputs[0]);
    // The numbering starts again at N1 once a record has passed N8.
    int restarts = 0;
    for (size_t k = 1; k < lines.size(); ++k)
      if (lines[k].rfind("N1 ", 0) == 0) ++restarts;
    EXPECT_GE(restarts, 2) << run.outputs[0];
    EXPECT_EQ(lines.back(), "%1");
  }
  {
    const RunOutput run = Zigzag(9, {"Nmax=8"});
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    ASSERT_GE(run.outputs.size(), 2u);
    // Each program is framed with its own number and starts at N1 again; the second one goes on
    // from the point reached with an approach.
    for (size_t k = 0; k < run.outputs.size(); ++k) {
      const std::vector<std::string> lines = SplitLines(run.outputs[k]);
      const std::string number = "%" + std::to_string(k + 1);
      EXPECT_EQ(lines.front(), number) << run.outputs[k];
      EXPECT_EQ(lines.back(), number) << run.outputs[k];
      EXPECT_EQ(lines[1], "N1 T1 D1 M6");
    }
    // The first program ends after the record that passed N8 (the third cut), with its trailer;
    // the second approaches the point reached.
    const std::vector<std::string> first = SplitLines(run.outputs[0]);
    EXPECT_EQ(first[8], "N8 G1 X3.000 Y1.000 Z-0.500") << run.outputs[0];
    EXPECT_EQ(first[9], "N9 G0 X3.000 Y1.000 Z20.000") << run.outputs[0];
    const std::vector<std::string> second = SplitLines(run.outputs[1]);
    EXPECT_EQ(second[4], "N4 G0 X3.000 Y1.000 Z20.000") << run.outputs[1];
    EXPECT_EQ(second[6], "N6 G1 X3.000 Y1.000 Z-0.500 F300") << run.outputs[1];
  }
  {
    // Nmax not above Nmin: numbering is not limited.
    const RunOutput run = Zigzag(9, {"Nmax=1"});
    ASSERT_TRUE(run.result.Succeeded());
    EXPECT_EQ(run.outputs.size(), 1u);
    EXPECT_NE(run.All().find("N18 M9"), std::string::npos) << run.All();
  }
}

TEST(IsoDriver, LineLimitSplitsAtThePointReached) {
  const RunOutput run = Zigzag(30, {"Nnbbctrl=1", "Nnbbmax=12"});
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_GE(run.outputs.size(), 3u);
  for (const std::string& program : run.outputs) {
    const std::vector<std::string> lines = SplitLines(program);
    EXPECT_LE(lines.size(), 12u + 8u) << program;  // the limit, then the trailer of the split
  }
}

}  // namespace

namespace {

// A tool with two turret slots of 15 mm life each (correctors 1 and 2).
BdOTool WearingTool() {
  BdOTool tool = IsoTool("Engraver", 0, 1);
  TOutil* t = tool.GetToolData();
  t->TableNumero[1] = 1;
  t->TableCorrecteur[0] = 1;
  t->TableCorrecteur[1] = 2;
  t->TableLMax[0] = t->TableLMax[1] = 0.015;
  return tool;
}

TEST(IsoDriver, WornToolChangesTurretSlot) {
  const std::vector<Rec> records = {Start(0, 0, -0.5), Line(10, 0, -0.5), Line(20, 0, -0.5), Line(30, 0, -0.5),
                                    End()};
  {
    // In the same program: the tool-change blocks around the fresh slot, then the approach again.
    IsoJob job({WearingTool()});
    job.AddPath("P", records);
    const RunOutput run = job.Run("drv_isocode", {"Lusictrl=1"});
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    ASSERT_EQ(run.outputs.size(), 1u);
    EXPECT_NE(run.outputs[0].find(Lines({
                  "N7 G1 X20.000 Y0.000 Z-0.500",  // 21.5 mm cut with the plunge: worn
                  "N8 G0 X20.000 Y0.000 Z20.000",
                  "N9 G0 X0.000 Y0.000 Z20.000",
                  "N10 M5",
                  "N11 M9",
                  "N12 T1 D2 M6",
                  "N13 S12000",
                  "N14 M8",
                  "N15 G0 X20.000 Y0.000 Z20.000",
                  "N16 G0 X20.000 Y0.000 Z1.000",
                  "N17 G1 X20.000 Y0.000 Z-0.500 F300",
                  "N18 G1 X30.000 Y0.000 Z-0.500 F1200",
              })),
              std::string::npos)
        << run.outputs[0];
  }
  {
    // TyCut: a new program for the fresh slot.
    IsoJob job({WearingTool()});
    job.AddPath("P", records);
    const RunOutput run = job.Run("drv_isocode", {"Lusictrl=1", "TyCut=1"});
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    ASSERT_EQ(run.outputs.size(), 2u);
    EXPECT_EQ(run.outputs[1].rfind(Lines({"%2", "N1 T1 D2 M6"}), 0), 0u) << run.outputs[1];
    EXPECT_NE(run.outputs[0].find(Lines({"N7 G1 X20.000 Y0.000 Z-0.500", "N8 G0 X20.000 Y0.000 Z20.000",
                                         "N9 G0 X0.000 Y0.000 Z20.000", "N10 M5", "N11 M9", "%1"})),
              std::string::npos)
        << run.outputs[0];
  }
  {
    // No fresh slot left: the run stops with the turret message.
    BdOTool tool = WearingTool();
    tool.GetToolData()->TableNumero[1] = -1;
    IsoJob job({tool});
    job.AddPath("P", records);
    const RunOutput run = job.Run("drv_isocode", {"Lusictrl=1"});
    EXPECT_FALSE(run.result.Succeeded());
    EXPECT_NE(run.log.find("has no free place in the turret"), std::string::npos) << run.log;
  }
}

}  // namespace

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(IsoDriver, LayerFilesCorrectEveryFirstApproach) {
  IsoJob job({IsoTool("Engraver", 0, 1), IsoTool("Cutter", 1, 2)});
  job.AddPath("A", {Start(10, 20, -0.5), Line(30, 20, -0.5), End()});
  job.AddPath("B", {Start(10, 30, -0.5), Line(30, 30, -0.5), End()}, 1);
  job.AddLayer();
  job.AddPath("C", {Start(10, 40, -0.5), Line(30, 40, -0.5), End()});
  const RunOutput run = job.Run("drv_isocode", {"TyUs=1", "WithLzCorr=1", "GcorrSz1=\\032G0 G43"});
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 2u);
  const std::vector<std::string> first = SplitLines(run.outputs[0]);
  EXPECT_EQ(first.front(), "%1");
  EXPECT_EQ(first.back(), "%1");
  EXPECT_TRUE(Has(first, "N1 T1 D1 M6")) << run.outputs[0];
  // The second toolpath of the layer: after the trailer of the first, the tool change and a
  // corrected approach again.
  EXPECT_NE(run.outputs[0].find(Lines({"N8 G0 X30.000 Y20.000 Z20.000", "N9 G0 X0.000 Y0.000 Z20.000", "N10 M5",
                                       "N11 M9", "N12 T2 D2 M6", "N13 S12000", "N14 M8",
                                       "N15 G0 X10.000 Y30.000 Z20.000", "N16 G0 G43 X10.000 Y30.000 Z1.000"})),
            std::string::npos)
      << run.outputs[0];
  EXPECT_EQ(Count(run.outputs[0], " G0 G43 "), 2u) << run.outputs[0];
  EXPECT_EQ(SplitLines(run.outputs[1]).front(), "%2");
  EXPECT_EQ(Count(run.outputs[1], " G0 G43 "), 1u) << run.outputs[1];
}

}  // namespace

namespace {

// A run keeps the last two quotients of each axis: an axis cycling through three values, one going
// back and forth between a negative value and one rounding to zero, a depth whose inputs differ
// within one increment, a rounding at the half; in a run and line by line. Under the number rules
// that drop trailing zeros, with and without the bare point, a run writes what the lines written
// one by one write.
TEST(IsoDriver, AxisWordsKeptAcrossLines) {
  const double xs[] = {1, -1.0005, 2.0005};
  const double ys[] = {-1.2345, 0.0004};
  const double zs[] = {-0.5, -0.5004, -0.5, -0.5006};
  std::vector<Rec> records = {Start(0, 0, -0.5)};
  for (int i = 0; i < 8; ++i) records.push_back(Line(xs[i % 3], ys[i % 2], zs[(i / 2) % 4]));
  records.push_back(End());
  const std::vector<std::string> expected = {
      "N6 G1 X1.000 Y-1.234 Z-0.500 F1200", "N7 G1 X-1.000 Y0.000 Z-0.500",     "N8 G1 X2.001 Y-1.234 Z-0.500",
      "N9 G1 X1.000 Y0.000 Z-0.500",        "N10 G1 X-1.000 Y-1.234 Z-0.500", "N11 G1 X2.001 Y0.000 Z-0.500",
      "N12 G1 X1.000 Y-1.234 Z-0.501 F600", "N13 G1 X-1.000 Y0.000 Z-0.501 F1200",
  };
  for (int apart = 0; apart < 2; ++apart) {
    IsoJob job;
    job.AddPath("KEPT", apart ? LinesApart(records) : records);
    const RunOutput run = job.Run("drv_isocode", {});
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    ASSERT_EQ(run.outputs.size(), 1u);
    const std::vector<std::string> lines = SplitLines(run.outputs[0]);
    ASSERT_GT(lines.size(), 14u) << run.outputs[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 14), expected) << run.outputs[0];
  }
  struct Rules {
    const char* keys;
    const char* line;  // a line of the program under these rules
  };
  for (const Rules& rules : {Rules{"Xyzav0=0,0,0", "N9 G1 X1. Y0. Z-0.5"}, Rules{"Xyzav0=0,0,0\r\nXyzavp=0,0,0", "N9 G1 X1 Y0 Z-0.5"}}) {
    std::string outputs[2];
    for (int apart = 0; apart < 2; ++apart) {
      IsoJob job;
      job.AddPath("KEPT", apart ? LinesApart(records) : records);
      const RunOutput run = job.Run("drv_isocode", {rules.keys});
      ASSERT_TRUE(run.result.Succeeded()) << run.log;
      ASSERT_EQ(run.outputs.size(), 1u);
      outputs[apart] = run.outputs[0];
    }
    EXPECT_TRUE(Has(SplitLines(outputs[0]), rules.line)) << rules.keys << "\n" << outputs[0];
    EXPECT_EQ(outputs[0], outputs[1]) << rules.keys;
  }
}

TEST(IsoDriver, SmallJobInOneProgram) {
  SmallJob job;
  const RunOutput run = job.Run("drv_isocode", {"TyUs=2"});
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  EXPECT_EQ(run.outputs[0], Lines({
                                "%1",
                                "N1 T1 D1 M6",
                                "N2 S12000",
                                "N3 M8",
                                "N4 G0 X10.000 Y10.000 Z20.000",
                                "N5 G0 X10.000 Y10.000 Z1.000",
                                "N6 G1 X10.000 Y10.000 Z-0.500 F300",
                                "N7 G1 X40.000 Y10.000 Z-0.500 F1200",
                                "N8 G1 X40.000 Y40.000 Z-0.500",
                                "N9 G1 X10.000 Y40.000 Z-0.500",
                                "N10 G1 X10.000 Y10.000 Z-0.500",
                                "N11 G0 X10.000 Y10.000 Z20.000",  // to the tool-change position
                                "N12 G0 X0.000 Y0.000 Z20.000",
                                "N13 M5",
                                "N14 M9",
                                // the second toolpath has the same tool: no change to it
                                "N15 S12000",
                                "N16 M8",
                                "N17 G0 X70.000 Y25.000 Z20.000",
                                "N18 G0 X70.000 Y25.000 Z1.000",
                                "N19 G1 X70.000 Y25.000 Z-0.500 F300",
                                "N20 G3 X50.000 Y25.000 I60.000 J25.000 F1200",
                                "N21 G3 X70.000 Y25.000 I60.000 J25.000",
                                "N22 G0 X70.000 Y25.000 Z20.000",
                                "N23 G0 X0.000 Y0.000 Z20.000",
                                "N24 M5",
                                "N25 M9",
                                "N26 T2 D2 M6",
                                "N27 S12000",
                                "N28 M8",
                                "N29 G0 X30.000 Y80.000 Z20.000",
                                "N30 G0 X30.000 Y80.000 Z1.000",
                                "N31 G1 X30.000 Y80.000 Z-0.300 F300",
                                "N32 G1 X30.000 Y62.000 Z-0.300 F900",
                                "N33 G2 X20.000 Y62.000 I25.000 J62.000",
                                "N34 G1 X20.000 Y65.000 Z-0.300",
                                "N35 G0 X20.000 Y65.000 Z20.000",  // to the end position
                                "N36 G0 X0.000 Y0.000 Z20.000",
                                "N37 M5",
                                "N38 M9",
                                "%1",
                            }));
}

}  // namespace

namespace {

// A path of many cuts for the runs of lines: negative positions, positions on the half of an
// increment and within one, cuts that stay put, descents alone and with a move (plunge and ramp
// feeds), a rise, arcs both ways among the lines, a second trajectory.
std::vector<Rec> ManyCuts() {
  std::vector<Rec> r = {Start(-20, 2, -0.5)};
  for (int i = 1; i <= 70; ++i) {
    const double x = i * 0.7 - 20.0005;
    const double y = (i % 2 ? -1.2345 : 2.0005) + (i % 3) * 0.0005;
    r.push_back(Line(x, y, -0.5));
    if (i % 17 == 0) r.push_back(Line(x, y, -0.5));           // the same point again
    if (i % 19 == 0) r.push_back(Line(x + 0.0004, y, -0.5));  // within one increment
  }
  r.push_back(Line(29, 2, -0.8));  // down alone
  r.push_back(Line(30, 2, -1.0));  // down along the way
  for (int i = 0; i < 12; ++i) r.push_back(Line(30 + i, i % 2 ? 3 : 2, -1.0));
  r.push_back(Arc(2, 45, 2, -1.0, 43, 2, -1.0));
  for (int i = 0; i < 8; ++i) r.push_back(Line(45 + i * 0.25, 2 - i * 0.125, -1.0));
  r.push_back(Arc(3, 50, 5, -1.0, 48.5, 3.5, -1.0));
  r.push_back(Line(52, 5, -0.3));  // up
  for (int i = 0; i < 10; ++i) r.push_back(Line(52 + i, 5 + i * 0.0015, -0.3 - i * 0.05));
  r.push_back(End());
  r.push_back(Start(-5, -5, -0.4));
  for (int i = 0; i < 40; ++i) r.push_back(Line(-5 - i * 0.3333, -5 + (i % 4) * 1.0005, -0.4));
  r.push_back(End());
  return r;
}

// The same records with a carried value after every line: each line comes alone.
std::vector<Rec> LinesApart(const std::vector<Rec>& records) {
  std::vector<Rec> apart;
  for (const Rec& r : records) {
    apart.push_back(r);
    if (r.type == KXV_LINE) apart.push_back(Value(0));
  }
  return apart;
}

// Tool 1 worn after 30 mm, with a second turret slot of tool number 2; 0.2 mm a pass.
BdOTool ShallowWearingTool() {
  BdOTool tool = MakeTool("Engraver", 0, 1, 0.0002);
  TOutil* t = tool.GetToolData();
  t->FNominal = 1.2;
  t->FDes = 0.6;
  t->FPlg = 0.3;
  t->TableNumero[1] = 2;
  t->TableCorrecteur[0] = 1;
  t->TableCorrecteur[1] = 2;
  t->TableLMax[0] = 0.03;
  return tool;
}

// Lines in runs are written as each line alone is, whatever the machine file asks: numbering that
// wraps or splits the program, counts in steps or repeats its numbers, goes below zero or past
// another digit (into a zero of its padding, into a space of it, with its digits past the eighth
// byte, from nines in the seventh), a suffix after the number, no numbers but a line start, a program split by its
// bytes, modal and incremental words, no feed words or feeds told apart coarsely, a scheme naming
// a word twice or with long texts between its words, the combined Z axis, other machine grids, an offset, passes (lines cut at the
// bottom level), and a worn tool changed within a run (with the length correction of the new tool
// number).
TEST(IsoDriver, RunsOfLinesAsEachLineAlone) {
  const std::vector<std::vector<std::string>> machines = {
      {},
      {"Nmax=-7"},
      {"Nnbbctrl=1", "Nnbbmax=15"},
      {"Nnboctrl=1", "Nnbomax=2500"},
      {"Nnboctrl=1", "Nnbomax=1300"},
      {"Nmax=40"},
      {"Nmax=25", "Nincr=2"},
      {"Nmin=95", "Nmax=-1003", "Nincr=7", "Nrep=2"},
      {"Nmin=5", "Nmax=-12", "Nincr=3"},
      {"NwithBl=0", "Nsz0=\"* \""},
      {"Nszf=\"N%d:\"", "Nmin=-3"},
      {"Nszf=\"N%04d\"", "Nmin=990"},
      {"Nszf=\"N%5d\"", "Nmin=95"},
      {"Nszf=\"BLOCK%d\"", "Nmin=9990"},
      {"Nmin=1099990", "Nmax=-1100090"},
      {"Gmodal=1", "XyzTm=1"},
      {"Fwith=0"},
      {"Fegal=700"},
      {"XyzTi=1"},
      {"ShemeTrav=gxygzf"},
      {"ShemeTrav=gx;;;;;;;;;;;;;;;;;;;;y;;;;;;;;z f"},
      {"TechnoZaxe=1"},
      {"XyzVTM=1000,1000,1000", "XyzMTI=100,100,100"},
      {"XyzVTM=100000,100000,100000", "XyzMTI=1,1,1", "Xyzszf=\"%.4f\",\"%.4f\",\"%.4f\""},
      {"XyzOff=1.5,-2,0"},
      {"TyZp=1"},
      {"Lusictrl=1", "ToolLz2=0.00025"},
  };
  for (const std::vector<std::string>& machine : machines) {
    std::string outputs[2];
    for (int apart = 0; apart < 2; ++apart) {
      IsoJob job({ShallowWearingTool()});
      job.AddPath("RUNS", apart ? LinesApart(ManyCuts()) : ManyCuts());
      const RunOutput run = job.Run("drv_isocode", machine);
      ASSERT_TRUE(run.result.Succeeded()) << run.log;
      for (const std::string& o : run.outputs) outputs[apart] += o + "\f";
    }
    const std::string keys = machine.empty() ? "(defaults)" : machine[0];
    EXPECT_GT(SplitLines(outputs[0]).size(), 150u) << keys;
    EXPECT_EQ(outputs[0], outputs[1]) << keys;
  }
}

}  // namespace
