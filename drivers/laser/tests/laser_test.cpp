// The laser drivers through the framework's real loader: a square, a circle, a drilled-point
// pattern and two tools, in HPGL text, five-byte records and their dump, compared byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "laserdialect.h"
#include "templaterun.h"

using cutratest::Arc;
using cutratest::End;
using cutratest::Line;
using cutratest::Start;
using templatetest::MakeTool;
using templatetest::RunOutput;
using templatetest::TemplateJob;

namespace {

// Tools whose scale table gives the pen parameters: Z values 2 and 7, R values as given.
BdOTool LaserTool(const char* name, int index, int number, double r0 = 0, double r1 = 0) {
  // The scale table is patched into the tool data after MakeTool has built the tool, so tests that
  // need no delays can leave r0 and r1 at zero. The two Z values reappear in the expected text:
  // number 3 gives "SP 3,2,7;".
  BdOTool tool = MakeTool(name, index, number);
  TOutil* t = tool.GetToolData();
  t->Type = BdO_Laser;
  t->NbValEchelle = 2;
  t->Echelle[0] = {2, r0};
  t->Echelle[1] = {7, r1};
  return tool;
}

// Joins lines with the engine's CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  // The last line gets its CR LF too, so an exact comparison also pins how the output ends and
  // that nothing follows.
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

std::string Bytes(const std::vector<int>& v) {
  std::string s;
  // Appending one char at a time keeps zero bytes, which the records are full of; a C string would
  // end at the first one. Values above 127, such as 0xE8, are narrowed to the same bit pattern.
  for (int b : v) s += static_cast<char>(b);
  return s;
}

// A 10 mm square from (10, 10), pen 3, at 100000 units a metre.
class LaserSquare : public ::testing::Test {
 protected:
  void SetUp() override {
    // The square is added without a tool argument and is marked with pen 3. The second tool
    // matters when a test adds a path for index 1.
    job.SetTools({LaserTool("Marker", 0, 3), LaserTool("Fine", 1, 5)});
    job.AddPath("SQUARE", {Start(10, 10, 0), Line(20, 10, 0), Line(20, 20, 0), Line(10, 20, 0), Line(10, 10, 0),
                           End()});
  }
  // A 10 mm side is 0.01 m, so it becomes 1000 units. No output mode is set here: with these keys
  // alone drv_genscan2d writes binary records.
  static constexpr const char* kScale = "XyzVTM=100000,100000,100000\r\nIjkVTM=100000,100000,100000\r\n";
  TemplateJob job;
};

TEST_F(LaserSquare, HpglText) {
  const RunOutput run = job.Execute("drv_genscan2d", std::string(kScale) + "HPGLmode=1\r\nHeadPcrNb=1\r\nHeadPcrSz0=;START\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  // The header block comes before the driver's own start. The first position is absolute (PA) and
  // the sides are relative (PR), so the four steps add up to zero and close the square.
  EXPECT_EQ(run.outputs[0], Lines({";START", "IN;PA;", "SP 3,2,7;", "PA 1000,1000;", "PD;", "PR 1000,0;", "PR 0,1000;",
                                   "PR -1000,0;", "PR 0,-1000;", "PU;", "SP;"}));
}

TEST_F(LaserSquare, BinaryRecordsAndTheirDump) {
  const RunOutput binary = job.Execute("drv_genscan2d", kScale);
  ASSERT_TRUE(binary.result.Succeeded()) << binary.log;
  // Seven records, each a code byte and two signed sixteen-bit numbers, low byte first. E8 03 is
  // 0x03E8 = 1000, and 18 FC is 0xFC18 = 64536, which as a signed value is 64536 - 65536 = -1000.
  EXPECT_EQ(binary.All(), Bytes({0x20, 0x03, 0x00, 0x00, 0x00, 0x01, 0xE8, 0x03, 0xE8, 0x03, 0x04, 0xE8, 0x03,
                                 0x00, 0x00, 0x04, 0x00, 0x00, 0xE8, 0x03, 0x04, 0x18, 0xFC, 0x00, 0x00, 0x04,
                                 0x00, 0x00, 0x18, 0xFC, 0x4C, 0x00, 0x00, 0x00, 0x00}));
  // The same job runs again with one more key, so the seven dump lines can be matched one to one
  // with the seven records above.
  const RunOutput dump = job.Execute("drv_genscan2d", std::string(kScale) + "VarAv09=1\r\n");
  ASSERT_TRUE(dump.result.Succeeded()) << dump.log;
  EXPECT_EQ(dump.All(), Lines({"SP (20) 3 0", "JA (01) 1000 1000", "MR (04) 1000 0", "MR (04) 0 1000",
                               "MR (04) -1000 0", "MR (04) 0 -1000", "EL (4C) 0 0"}));
}

TEST_F(LaserSquare, TheLaserPlotterAlwaysWritesHpglText) {
  // Both keys ask for something other than HPGL text. The expected lines are those of the HpglText
  // test without its header line.
  const RunOutput run = job.Execute("drv_laserplot", std::string(kScale) + "HPGLmode=0\r\nVarAv09=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(), Lines({"IN;PA;", "SP 3,2,7;", "PA 1000,1000;", "PD;", "PR 1000,0;", "PR 0,1000;",
                              "PR -1000,0;", "PR 0,-1000;", "PU;", "SP;"}));
}

TEST_F(LaserSquare, DelaysPenSelectionAndTwoToolsInOneOutput) {
  // 12.7 is written as "!NR 12;" after the pen goes down, so the fraction is dropped, and a zero
  // value writes no command at all. The first "!NR 30;" stands before "SP 5,2,7;": the second
  // tool's value is already in force before its pen is selected.
  job.SetTools({LaserTool("Marker", 0, 3, 12.7, 0), LaserTool("Fine", 1, 5, 0, 30)});
  // The last argument assigns the path to tool index 1. The square ends at (10, 10), so the jump
  // to (30, 30) is the relative step 2000,2000: the position carries over the tool change.
  job.AddPath("DOT", {Start(30, 30, 0), Line(30, 31, 0), End()}, 1);
  const RunOutput run = job.Execute("drv_genscan2d", std::string(kScale) + "HPGLmode=1\r\nTyUs=2\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(), Lines({"IN;PA;", "SP 3,2,7;", "PA 1000,1000;", "PD;", "!NR 12;", "PR 1000,0;", "PR 0,1000;",
                              "PR -1000,0;", "PR 0,-1000;", "PU;", "!NR 30;", "SP 5,2,7;", "PR 2000,2000;", "PD;",
                              "PR 0,100;", "PU;", "!NR 30;", "SP;"}));
  // Searching for the bare letters covers both the selection "SP 3,2,7;" and the closing "SP;".
  const RunOutput quiet = job.Execute("drv_genscan2d", std::string(kScale) + "HPGLmode=1\r\nTyUs=2\r\nUseSelectionOfLaser=0\r\n");
  EXPECT_EQ(quiet.All().find("SP"), std::string::npos) << quiet.All();
}

// Jumps beyond the sixteen-bit range: an absolute start at 0, 0 and relative steps.
TEST(LaserRange, LongJumpsAreSplit) {
  TemplateJob job;
  job.SetTools({LaserTool("Marker", 0, 1)});
  // 400 mm is 40000 units, split into two steps of 20000. The next jump of 70000 gives 23333,
  // 23333 and 23334, the last step taking the remainder. The way back is -77235, -32965 in three
  // steps; -32965 / 3 is not whole, so Y goes -10988, -10988, -10989. Losing that remainder would
  // shift everything marked afterwards.
  job.AddPath("FAR", {Start(400, 0, 0), Line(400, 1, 0), Start(1100, 1, 0), Line(1100, 2, 0), Start(327.65, -327.65, 0),
                      Line(327.65, -327.64, 0), End()});
  const RunOutput run = job.Execute("drv_genscan2d", "HPGLmode=1\r\nXyzVTM=100000,100000,100000\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(), Lines({"IN;PA;", "SP 1,2,7;", "PA 0,0;", "PR 20000,0;", "PR 20000,0;", "PD;", "PR 0,100;",
                              "PU;", "PR 23333,0;", "PR 23333,0;", "PR 23334,0;", "PD;", "PR 0,100;", "PU;",
                              "PR -25745,-10988;", "PR -25745,-10988;", "PR -25745,-10989;", "PD;", "PR 0,1;", "PU;", "SP;"}));
}

TEST(LaserRange, AJumpToTheRangeEdgeIsOneAbsoluteJump) {
  TemplateJob job;
  job.SetTools({LaserTool("Marker", 0, 1)});
  // 327.65 mm is exactly 32765 units, the largest step the wide arc test accepts. An off-by-one in
  // the limit would show up here as an extra "PA 0,0;" and split steps.
  job.AddPath("EDGE", {Start(327.65, -327.65, 0), Line(327.65, -327.64, 0), End()});
  const RunOutput run = job.Execute("drv_genscan2d", "HPGLmode=1\r\nXyzVTM=100000,100000,100000\r\n");
  EXPECT_EQ(run.All(), Lines({"IN;PA;", "SP 1,2,7;", "PA 32765,-32765;", "PD;", "PR 0,1;", "PU;", "SP;"}));
}

// Arcs: a quarter circle natively, a wide arc as a straight mark with a note, a tiny sweep and a
// tiny radius as chords, and an arc too wide for sixteen bits as chords in binary records.
TEST(LaserArcs, NativeWideAndChords) {
  TemplateJob job;
  job.SetTools({LaserTool("Marker", 0, 1)});
  // The first arc turns clockwise by 90 degrees, written as -9000.000 in hundredths of a degree,
  // with its centre given relative to the start (0, -1000). The second sweeps 5.24 radians, about
  // 300.2 degrees, which is the number looked for in the log.
  job.AddPath("ARCS", {Start(0, 10, 0), Arc(KXV_ARC_CW, 10, 0, 0, 0, 0, 0),
                       Arc(KXV_ARC_CCW, 10 * std::cos(5.24), 10 * std::sin(5.24), 0, 0, 0, 0), End()});
  const RunOutput run = job.Execute("drv_genscan2d", "HPGLmode=1\r\nWithMessage=1\r\nXyzVTM=100000,100000,100000\r\n"
                                               "IjkVTM=100000,100000,100000\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  // The absolute end is rounded first and the start at 1000, 0 subtracted afterwards, giving about
  // 503 - 1000 = -497 and -864. Rounding the difference in another order could be one unit off.
  const long ex = std::lround(10 * std::cos(5.24) * 100), ey = std::lround(10 * std::sin(5.24) * 100);
  EXPECT_EQ(run.All(), Lines({"IN;PA;", "SP 1,2,7;", "PA 0,1000;", "PD;", "AR 0,-1000,-9000.000;",
                              "PR " + std::to_string(ex - 1000) + "," + std::to_string(ey) + ";", "PU;", "SP;"}));
  EXPECT_NE(run.log.find(" Alpha  [300.2"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("absent or incorrect"), std::string::npos) << run.log;

  // Chords: every mark ends on the circle; the last one on the arc's end.
  TemplateJob small;
  small.SetTools({LaserTool("Marker", 0, 1)});
  // The first arc has a radius of 0.05 mm, or 5 units. The second has an ordinary 10 mm radius but
  // sweeps 0.005 radians, so it too is about 5 units long.
  small.AddPath("TINY", {Start(0.05, 0, 0), Arc(KXV_ARC_CCW, 0, 0.05, 0, 0, 0, 0), Start(10, 0, 0),
                         Arc(KXV_ARC_CCW, 10 * std::cos(0.005), 10 * std::sin(0.005), 0, 0, 0, 0), End()});
  const RunOutput chords = small.Execute("drv_genscan2d", "VarAv09=1\r\nXyzVTM=100000,100000,100000\r\n"
                                                    "IjkVTM=100000,100000,100000\r\n");
  ASSERT_TRUE(chords.result.Succeeded()) << chords.log;
  // An arc record would show as CENTER in the dump, so its absence together with an MR mark means
  // the arcs were written as chords.
  EXPECT_EQ(chords.All().find("CENTER"), std::string::npos) << chords.All();
  EXPECT_NE(chords.All().find("MR (04)"), std::string::npos);

  TemplateJob wide;
  wide.SetTools({LaserTool("Marker", 0, 1)});
  wide.AddPath("WIDE", {Start(500, 0, 0), Arc(KXV_ARC_CCW, 0, 500, 0, 0, 0, 0), End()});
  const RunOutput big = wide.Execute("drv_genscan2d", "VarAv09=1\r\nXyzVTM=100000,100000,100000\r\nIjkVTM=100000,100000,100000\r\n");
  ASSERT_TRUE(big.result.Succeeded()) << big.log;
  EXPECT_EQ(big.All().find("CENTER"), std::string::npos) << big.All();
  // The chords, split into steps within range, still end on the arc's end (0, 500 mm).
  long x = 0, y = 0;
  const std::string text = big.All();
  // Searching for "(0" picks the jump and mark lines, such as "(01)" and "(04)", and passes over
  // "(20)" and "(4C)", whose numbers are not coordinates.
  for (size_t at = text.find("(0"); at != std::string::npos; at = text.find("(0", at + 1)) {
    int code = 0, a = 0, b = 0;
    std::sscanf(text.c_str() + at, "(%x) %d %d", &code, &a, &b);
    EXPECT_LE(std::abs(a), 32765);
    EXPECT_LE(std::abs(b), 32765);
    // JA sets the position, while JR and MR add to it. Replaying them this way makes any rounding
    // error left in the chords visible in the final sum.
    if (code == kLaserJA) x = a, y = b;
    if (code == kLaserJR || code == kLaserMR) x += a, y += b;
  }
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 50000);
}

TEST(LaserPattern, DrilledPointsGetTheDashAndCutsDoNot) {
  TemplateJob job;
  job.SetTools({LaserTool("Marker", 0, 1)});
  // A start followed by another start or by the end of the path is a drilled point; one followed
  // by a line begins a cut.
  job.AddPath("HOLES", {Start(10, 10, 0), Start(20, 10, 0), Start(30, 10, 0), Line(31, 10, 0), Start(40, 10, 0),
                        End()});
  // The pattern runs from -0.0005 m to 0.0005 m, 50 units either side of the point. The dash at X
  // 1000 thus starts at 950 and ends at 1050, and the next one, starting at 1950, is a jump of
  // 900.
  const std::string pattern = "HPGLmode=1\r\nXyzVTM=100000,100000,100000\r\nPointNbElem=2\r\nPointTypeElem0=0\r\n"
                              "PointCote0=-0.0005,0,0\r\nPointCote1=0.0005,0,0\r\n";
  const RunOutput run = job.Execute("drv_genscan2d", pattern);
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(), Lines({"IN;PA;", "SP 1,2,7;",
                              "PA 950,1000;", "PD;", "PR 100,0;",             // dash at (10, 10)
                              "PU;", "PR 900,0;", "PD;", "PR 100,0;",         // dash at (20, 10)
                              "PU;", "PR 950,0;", "PD;", "PR 100,0;",         // (30, 10) starts a cut: no dash
                              "PU;", "PR 850,0;", "PD;", "PR 100,0;",         // the last rapid gets its dash
                              "PU;", "SP;"}));
  // A negative element count acts as no pattern: each drilled point becomes a bare PD and PU at
  // its own position.
  const RunOutput none = job.Execute("drv_genscan2d", "HPGLmode=1\r\nXyzVTM=100000,100000,100000\r\nPointNbElem=-3\r\n");
  EXPECT_EQ(none.All(), Lines({"IN;PA;", "SP 1,2,7;", "PA 1000,1000;", "PD;", "PU;", "PR 1000,0;", "PD;", "PU;",
                               "PR 1000,0;", "PD;", "PR 100,0;", "PU;", "PR 900,0;", "PD;", "PU;", "SP;"}));
}

// Automatic plate size: the material's 200 mm width maps onto a field of 60000 units.
TEST(LaserPlate, TheMaterialFillsTheField) {
  TemplateJob job;
  job.SetTools({LaserTool("Marker", 0, 1)});
  // These sizes are in metres while path coordinates are in millimetres. In X, 60000 units over
  // 200 mm is 300 units a millimetre, so 100 mm gives 30000. Y has a field of 0 and does not
  // follow that scale: 50 mm gives 2000, or 40 units a millimetre.
  const double material[6] = {0, 0, 0, 0.2, 0.1, 0.001};  // origin and sizes
  job.job().SetMaterial(material);
  job.AddPath("P", {Start(100, 50, 0), Line(200, 50, 0), End()});
  const RunOutput run = job.Execute("drv_genscan2d", "HPGLmode=1\r\nFieldArray=60000,0,0\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(), Lines({"IN;PA;", "SP 1,2,7;", "PA 30000,2000;", "PD;", "PR 30000,0;", "PU;", "SP;"}));
}

}  // namespace
