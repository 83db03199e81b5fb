// The cylinder-engraving ISO driver run through the framework's loader; its programs compared line
// by line.
#include <gtest/gtest.h>

#include "isorun.h"

using namespace isotest;

namespace {

// A plain cylinder of 50 mm, the words spelt out (the driver has no ISO defaults), positions above
// the clearance plane once Z is measured from the axis.
std::vector<std::string> Cylinder(std::vector<std::string> more = {}) {
  // Lengths here are in metres, while the toolpaths are in millimetres: CylD1=0.05 times
  // VarMul0=1000 prints as 50, and the 0.1 of XyzUp appears as Z100.000. Tmin1 and Tmax1 bound the
  // second tool range, so of HeadPcrSz1 and HeadPcrSz2 a program gets just one.
  std::vector<std::string> lines = {
      "TypeAxe=2",
      "CylD1=0.05",
      "CylD2=0.05",
      "CylP2=0",
      "XyzIni=0,0,0.1",
      "XyzUp=0,0,0.1",
      "XyzTch=0,0,0.1",
      "Tmin1=30",
      "Tmax1=40",
      "Gsz0=\"G0\",\"G1\",\"G2\",\"G3\",",
      "Gsz1=\" G0\",\" G1\",\" G2\",\" G3\",",
      "Xyzsz0=\"X\",\"Y\",\"Z\",",
      "Xyzsz1=\" X\",\" Y\",\" Z\",",
      "Xyzszf=\"%.3f\",\"%.3f\",\"%.3f\",",
      "Ijksz0=\"I\",\"J\",\"K\",",
      "Ijksz1=\" I\",\" J\",\" K\",",
      "Ijkszf=\"%.3f\",\"%.3f\",\"%.3f\",",
      "HeadPcrNb=3",
      "HeadPcrSz0=@0",
      "HeadPcrSz1=0ntd M6",
      "HeadPcrSz2=1ntd M7",
      "EndPcrNb=1",
      "EndPcrSz0=n M30",
      "VarMul0=1000",
  };
  // A key given again replaces the base's line.
  for (const std::string& m : more) {
    // The '=' stays in the key so that a name matches whole: "Gsz1=" cannot hit a line that merely
    // starts with "Gsz1". Every entry of more therefore needs an '='; without one, npos + 1 is 0
    // and the empty key would match all lines.
    const std::string key = m.substr(0, m.find('=') + 1);
    bool replaced = false;
    for (std::string& l : lines)
      if (l.rfind(key, 0) == 0) {
        l = m;
        replaced = true;
      }
    if (!replaced) lines.push_back(m);
  }
  return lines;
}

// Runs one toolpath at depth 0.5: a line from (10,20) to (30,20), then a quarter turn
// counterclockwise about (30,30) to (40,30). The tool argument ends up as the T and D numbers,
// which lets a test pick the tool range.
RunOutput Square(const std::vector<std::string>& machine, int tool = 1) {
  IsoJob job({IsoTool("Engraver", 0, tool)});
  job.AddPath("ENGRAVE", {Start(10, 20, -0.5), Line(30, 20, -0.5), Arc(3, 40, 30, -0.5, 30, 30, -0.5), End()});
  return job.Run("drv_zariduzada", machine);
}

TEST(Zariduzada, UnrolledProgramMeasuredFromTheAxis) {
  const RunOutput run = Square(Cylinder());
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  // The count is asserted, not just expected, because the next check indexes outputs[0].
  ASSERT_EQ(run.outputs.size(), 1u);
  EXPECT_EQ(run.outputs[0], Lines({
                              "50.",          // the diameter, variable 0
                              "N1 T1 D1 M6",  // first tool range only
                              "N2 G0 X10.000 Y20.000 Z100.000 R",
                              "N3 G0 X10.000 Y20.000 Z26.000 R",  // ZG above ZD, which lies at the radius
                              "N4 G1 X10.000 Y20.000 Z24.500 F300",
                              "N5 G1 X30.000 Y20.000 Z24.500 F1200",
                              "N6 G3 X40.000 Y30.000 I30.000 J30.000",
                              "N7 G0 X40.000 Y30.000 Z100.000 R",
                              "N8 G0 X0.000 Y0.000 Z100.000 R",
                              "N9 M30",
                          }));
}

// Each row changes a few keys of the base machine and names lines that must, or must not, turn up
// in the program.
TEST(Zariduzada, WordsAndFrames) {
  struct Case {
    const char* what;
    std::vector<std::string> machine;
    int tool;
    std::vector<std::string> present, absent;
  };
  // With XyzRm=1 a rapid leaves out the axes that have not moved. Tool 31 lies within 30 to 40 and
  // so takes the M7 line. In the alternative frame N8M2 follows the retract N7 directly, so the
  // move to X0 Y0 is gone along with the HeadPcr and EndPcr lines.
  const Case cases[] = {
      {"modal rapid axes", {"XyzRm=1"}, 1, {"N3 G0 Z26.000 R", "N7 G0 Z100.000 R"}, {}},
      {"second tool range", {}, 31, {"N1 T31 D31 M7"}, {"N1 T31 D31 M6"}},
      {"alternative frame",
       {"BostoRep=1", "HeadRepNb=1", "HeadRepSz0=nG90", "EndRepNb=1", "EndRepSz0=nM2"},
       1,
       {"N1G90", "N7 G0 X40.000 Y30.000 Z27.000 R", "N8M2"},
       {"N1 T1 D1 M6", "N9 M30"}},
      {"no G words given", {"Gsz0=", "Gsz1="}, 1, {"N5 X30.000 Y20.000 Z24.500 F1200"}, {}},
  };
  for (const Case& c : cases) {
    const RunOutput run = Square(Cylinder(c.machine), c.tool);
    ASSERT_TRUE(run.result.Succeeded()) << c.what << run.log;
    const std::string out = run.All();
    // The line break ties the match to the end of a line, so a line with further words after the
    // expected ones does not count.
    for (const std::string& l : c.present) EXPECT_NE(out.find(l + "\r\n"), std::string::npos) << c.what << ": " << l << "\n" << out;
    for (const std::string& l : c.absent) EXPECT_EQ(out.find(l + "\r\n"), std::string::npos) << c.what << ": " << l << "\n" << out;
  }
}

TEST(Zariduzada, OneProgramPerToolpathWhateverTheGrouping) {
  IsoJob job;
  job.AddPath("A", {Start(10, 20, -0.5), Line(30, 20, -0.5), End()});
  job.AddPath("B", {Start(10, 30, -0.5), Line(30, 30, -0.5), End()});
  // TyUs is set to show that it does not merge the two toolpaths into one program.
  const RunOutput run = job.Run("drv_zariduzada", Cylinder({"TyUs=2"}));
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.outputs.size(), 2u);
}

TEST(Zariduzada, OnlyAPlainCylinderIsWritten) {
  struct Case {
    std::vector<std::string> machine;
    std::vector<const char*> messages;
  };
  // CylinderCheck reports each failed condition before it gives up, so one changed key can raise
  // two messages, as CylDir=1 does. Unequal CylP1 and CylP2 are reported as "CylD1=CylD2".
  const Case cases[] = {
      {{"TypeAxe=0"}, {"TypeAxe=2"}},
      {{"CylDir=1"}, {"TypeAxe=2", "CylDir=0"}},
      {{"CylP2=0.1"}, {"CylD1=CylD2"}},
  };
  for (const Case& c : cases) {
    const RunOutput run = Square(Cylinder(c.machine));
    EXPECT_FALSE(run.result.Succeeded());
    // A refused job must leave no program behind, not even an empty one.
    EXPECT_TRUE(run.outputs.empty());
    for (const char* m : c.messages)
      EXPECT_NE(run.log.find(std::string(" [") + m + "] for ZARIDUZADA CYLINDER "), std::string::npos) << run.log;
  }
}

}  // namespace

namespace {

TEST(Zariduzada, SmallJobOneProgramPerToolpath) {
  SmallJob job;
  const RunOutput run = job.Run("drv_zariduzada", Cylinder());
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  // Each program starts afresh: the diameter line is repeated and the numbering returns to N1.
  ASSERT_EQ(run.outputs.size(), 3u);
  // Z from the cylinder's axis (radius 25 mm): the depths 0.5 and 0.3 mm lie at 24.5 and 24.7.
  EXPECT_EQ(run.outputs[0], Lines({"50.", "N1 T1 D1 M6", "N2 G0 X10.000 Y10.000 Z100.000 R",
                                   "N3 G0 X10.000 Y10.000 Z26.000 R", "N4 G1 X10.000 Y10.000 Z24.500 F300",
                                   "N5 G1 X40.000 Y10.000 Z24.500 F1200", "N6 G1 X40.000 Y40.000 Z24.500",
                                   "N7 G1 X10.000 Y40.000 Z24.500", "N8 G1 X10.000 Y10.000 Z24.500",
                                   "N9 G0 X10.000 Y10.000 Z100.000 R", "N10 G0 X0.000 Y0.000 Z100.000 R", "N11 M30"}));
  // The full circle about (60,25) is written as two half turns, since a single arc would end where
  // it starts. Only the first one carries the feed.
  EXPECT_EQ(run.outputs[1], Lines({"50.", "N1 T1 D1 M6", "N2 G0 X70.000 Y25.000 Z100.000 R",
                                   "N3 G0 X70.000 Y25.000 Z26.000 R", "N4 G1 X70.000 Y25.000 Z24.500 F300",
                                   "N5 G3 X50.000 Y25.000 I60.000 J25.000 F1200",
                                   "N6 G3 X70.000 Y25.000 I60.000 J25.000", "N7 G0 X70.000 Y25.000 Z100.000 R",
                                   "N8 G0 X0.000 Y0.000 Z100.000 R", "N9 M30"}));
  // The third toolpath uses tool 2, still in the first range, and has a clockwise half turn of
  // radius 5 about (25,62).
  EXPECT_EQ(run.outputs[2], Lines({"50.", "N1 T2 D2 M6", "N2 G0 X30.000 Y80.000 Z100.000 R",
                                   "N3 G0 X30.000 Y80.000 Z26.000 R", "N4 G1 X30.000 Y80.000 Z24.700 F300",
                                   "N5 G1 X30.000 Y62.000 Z24.700 F900", "N6 G2 X20.000 Y62.000 I25.000 J62.000",
                                   "N7 G1 X20.000 Y65.000 Z24.700", "N8 G0 X20.000 Y65.000 Z100.000 R",
                                   "N9 G0 X0.000 Y0.000 Z100.000 R", "N10 M30"}));
}

}  // namespace
