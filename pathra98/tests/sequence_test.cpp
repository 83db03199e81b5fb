// The sequence kind end to end through the generation entry: one 40 mm square pocket machined
// in three steps with three tools, one file per step, each read back (tool, depth, what it
// machines); the depth rule, a step that fails, Escape, a missing tool; and the two tool
// formulas of the automatic allowance.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/drivers_sequence.h"
#include "pathra98engine.h"
#include "pathrainit.h"
#include "records/sequencerecords.h"
#include "records_support.h"
#include "tests/kxtest.h"
#include "tests/toolpath_support.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

const double kPi = 3.141592653589793;

TEST(SequenceTools, RadiusAtDepthAndAutomaticAllowance) {
  struct Case {
    double R, A, t, d, radius;
  } cases[] = {
      {3.0, kPi / 6, 0.1, 1.0, 0.1 + std::tan(kPi / 6)},  // on the flank
      {3.0, kPi / 6, 0.1, 10.0, 3.0},                     // above the flank: the tool's radius
      {3.0, 0.017, 0.1, 1.0, 3.0},                        // no real flank
      {3.0, 1.571, 0.1, 1.0, 3.0},
      {3.0, kPi / 6, 4.0, 1.0, 4.0},                      // a tip wider than the tool
      {3.0, 0.0, 3.0, 1.0, 3.0},                          // end mill
  };
  for (const Case& c : cases) EXPECT_NEAR(ToolRadiusAtDepth(c.R, c.A, c.t, c.d), c.radius, 1e-12) << c.A;
  PATHRAKxInitParamGamme(1.0, 0.5, 2.0);
  // A V-cutter reaching 0.45 beyond its tip at depth 1, an end mill reaching 0.1 with k = 2.
  EXPECT_NEAR(AutoRoughOverlap(0.5, kPi / 6, 0.05, 3.0, 0.0, 3.0, 1.0), 2.0 * 0.05 + (0.45 - 0.1), 1e-12);
  // The roughing tool reaches farther: the margin alone.
  EXPECT_NEAR(AutoRoughOverlap(0.5, 0.0, 0.05, 3.0, 0.0, 2.0, 1.0), 2.0 * 0.05, 1e-12);
  PATHRAKxInitParamGamme(0.0, 0.0, 0.0);
}

TOutil Tool(int index, double diameter, double angle, double tip) {
  TOutil t{};
  t.Index = index;
  t.Diametre = diameter;
  t.Angle = angle;
  t.Troncature = tip;
  return t;
}

class Sequence : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_log_folder(folder.File("log").c_str());
    tpsupport::WriteGeometry(geometry, {tpsupport::Square(0, 0, 40, 40)});
    record.m_type = kPcrSequence;
    record.m_name = CString("Seq");
    record.NbTool = 3;
    const int kinds[3] = {kPcrStepRoughing, kPcrStepSemiRoughing, kPcrStepFinishing};
    for (int i = 0; i < 3; ++i) record.SetStep(i, kinds[i], CString("step"));
    SetTool(0, Tool(65537, 0.016, 0.0, 0.016));      // a 16 mm end mill, tool number 1
    SetTool(1, Tool(2, 0.002, 0.0, 0.002));          // a 2 mm end mill
    SetTool(2, Tool(3, 0.006, kPi / 6, 0.0001));     // a 30-degree V-cutter
    Passes(0, 0.002, 0.001, 0.008);
    Passes(1, 0.002, 0.001, 0.001);
    Passes(2, 0.001, 0.001, 0.0);
  }
  void TearDown() override {
    PcrRegisterSequenceDriver(true);  // as the library loads it
    kx_set_input(nullptr);
    kx_set_log_folder(nullptr);
  }
  void SetTool(int step, TOutil t) { record.SetTool(step, BdOTool(CString("T"), &t)); }
  void Passes(int step, double depth, double pass, double stepover) {
    CPcrPasses& p = record.m_steps[step].GetPasses();
    p.HauteurTotale = depth;
    p.HauteurPasse = pass;
    p.LargeurPasse = stepover;
  }
  bool Generate() {
    CString g(geometry.c_str()), b((folder.File("PLATE") + ".kxd").c_str());
    return PathraGeneratePcr(&record, nullptr, g, b, produced, tools, results, nullptr, nullptr, nullptr);
  }
  std::string Produced(int i) const { return folder.File(produced[i]); }
  int Files() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      n += e.path().filename().string().rfind("PLATE.", 0) == 0;
    return n;
  }

  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo1.tmp");
  CGammeParamPcr record;
  CStringArray produced;
  CPcrToolArray tools;
  int results[3] = {-1, -1, -1};
  qv::ui::MessageBoxRecorder recorder;
};

double ToCorner(double x, double y) {
  double d = 1e300;
  for (double cx : {0.0, 40.0})
    for (double cy : {0.0, 40.0}) d = std::fmin(d, std::hypot(x - cx, y - cy));
  return d;
}

// Roughing, semi-roughing and finishing, each into its own numbered file with its own tool: the
// roughing pocket at its depth with the 16 mm tool, the semi-roughing in the corners the
// roughing left and nowhere else, the finishing with the V-cutter at its depth.
TEST_F(Sequence, ThreeStepsThreeFilesThreeTools) {
  ASSERT_TRUE(Generate()) << kx_messages();
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 1);
  ASSERT_GE(produced.GetSize(), 2);
  ASSERT_EQ(tools.GetSize(), produced.GetSize());
  EXPECT_STREQ(produced[0], "PLATE.000");
  EXPECT_STREQ(produced[1], "PLATE.001");
  EXPECT_EQ(tools[0].GetIndex(), 65537);
  EXPECT_EQ(tools[1].GetIndex(), 2);

  tpsupport::Polylines rough;
  ASSERT_TRUE(rough.Read(Produced(0)));
  EXPECT_EQ(rough.header.toolIndex, 1);  // the low 16 bits of the index
  EXPECT_DOUBLE_EQ(rough.header.toolRadius, 8.0);
  EXPECT_NEAR(rough.header.zmin, -2.0, 1e-9);
  // Contour-parallel down from the tool radius: its outermost ring keeps 8 mm from the walls.
  for (const auto& path : rough.paths)
    for (const auto& p : path) {
      EXPECT_GE(p.x, 8.0 - 1e-6);
      EXPECT_LE(p.x, 32.0 + 1e-6);
    }

  tpsupport::Polylines semi;
  ASSERT_TRUE(semi.Read(Produced(1)));
  EXPECT_EQ(semi.header.toolIndex, 2);
  EXPECT_DOUBLE_EQ(semi.header.toolRadius, 1.0);
  EXPECT_NEAR(semi.header.zmin, -2.0, 1e-9);
  int corners[4] = {0, 0, 0, 0};
  for (const auto& path : semi.paths)
    for (size_t i = 0; i < path.size(); ++i) {
      EXPECT_LT(ToCorner(path[i].x, path[i].y), 8.0) << path[i].x << " " << path[i].y;
      if (i) {
        EXPECT_LT(ToCorner((path[i - 1].x + path[i].x) / 2, (path[i - 1].y + path[i].y) / 2), 8.0);
      }
      corners[(path[i].x > 20 ? 1 : 0) + (path[i].y > 20 ? 2 : 0)]++;
    }
  for (int k = 0; k < 4; ++k) EXPECT_GT(corners[k], 0) << "corner " << k;

  EXPECT_EQ(results[2], 1) << kx_messages();
  ASSERT_EQ(produced.GetSize(), 3);
  EXPECT_STREQ(produced[2], "PLATE.002");
  EXPECT_EQ(tools[2].GetIndex(), 3);
  tpsupport::Polylines finish;
  ASSERT_TRUE(finish.Read(Produced(2)));
  EXPECT_EQ(finish.header.toolIndex, 3);
  EXPECT_DOUBLE_EQ(finish.header.halfAngle, 30.0);
  EXPECT_NEAR(finish.header.zmin, -1.0, 1e-9);
  // The walls only: no move farther from them than the cutter's radius at the full depth.
  ASSERT_FALSE(finish.paths.empty());
  const double reach = 0.05 + std::tan(kPi / 6) * 1.0 + 1e-6;
  for (const auto& path : finish.paths)
    for (const auto& p : path) EXPECT_LE(std::fmin(std::fmin(p.x, 40 - p.x), std::fmin(p.y, 40 - p.y)), reach);
}

// Both patterns swept instead: the roughing by strokes at its angle, the semi-roughing's rest by
// strokes too, still only in the corners.
TEST_F(Sequence, SweptRoughingAndSemiRoughing) {
  record.RoughContour = 1;
  record.AngleRough = kPi / 4;
  record.SemiRoughContour = 1;
  record.AngleSemiRough = 0.0;
  ASSERT_TRUE(Generate()) << kx_messages();
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 1);
  ASSERT_GE(produced.GetSize(), 2);
  tpsupport::Polylines rough, semi;
  ASSERT_TRUE(rough.Read(Produced(0)));
  EXPECT_NE(std::string(rough.header.title).find("[Bal 2.09]"), std::string::npos) << rough.header.title;
  ASSERT_TRUE(semi.Read(Produced(1)));
  EXPECT_EQ(semi.header.toolIndex, 2);
  EXPECT_FALSE(semi.paths.empty());
  for (const auto& path : semi.paths)
    for (const auto& p : path) EXPECT_LT(ToCorner(p.x, p.y), 8.0) << p.x << " " << p.y;
}

// The finishing allowance keeps the semi-roughing that much farther from the walls; with
// "Automatic stepover" it is 0 whatever the record holds. (A 30 mm roughing tool, so that its
// corners leave room for the allowance.)
TEST_F(Sequence, TheAutomaticAllowanceLeavesNoFinishingAllowance) {
  SetTool(0, Tool(1, 0.030, 0.0, 0.030));
  record.OverlapFinish = 0.001;
  for (int automatic : {0, 1}) {
    SCOPED_TRACE(automatic);
    record.CalculAuto = automatic;
    produced.RemoveAll();
    tools.RemoveAll();
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      if (e.path().filename().string().rfind("PLATE.", 0) == 0) std::filesystem::remove(e.path());
    ASSERT_TRUE(Generate()) << kx_messages();
    ASSERT_EQ(results[1], 1);
    tpsupport::Polylines semi;
    ASSERT_TRUE(semi.Read(Produced(1)));
    double nearest = 1e300;
    for (const auto& path : semi.paths)
      for (const auto& p : path) nearest = std::fmin(nearest, std::fmin(p.x, p.y));
    // The V-cutter's flank at the semi-roughing depth, the allowance, the tool's half width.
    EXPECT_NEAR(nearest, 2.0 * std::tan(kPi / 6) + (automatic ? 0.0 : 1.0) + 1.0, 1e-6);
  }
}

// Asked for by the record and the expert mode, the tangential linking runs on every file the
// sequence produced, each rewritten under its own name.
TEST_F(Sequence, TheProducedFilesAreLinkedWhenAsked) {
  PathraRoot root;  // the expert mode lives in the plug-in's profile
  SetModePro(1);
  record.RaccordTgt = true;
  record.m_tangent.ProfileIO(false, CString("PATHRA98_SEQUENCE"), CString(""));  // the defaults
  ASSERT_TRUE(Generate()) << kx_messages();
  ASSERT_GE(produced.GetSize(), 2);
  for (int i = 0; i < produced.GetSize(); ++i) {
    tpsupport::Polylines tp;
    ASSERT_TRUE(tp.Read(Produced(i)));
    EXPECT_NE(std::string(tp.header.title).find("[RAC_TGT 1.02]"), std::string::npos) << i << tp.header.title;
  }
}

// Depths that rise from roughing to finishing are made to descend for the computation; the record
// keeps the depths the user typed.
TEST_F(Sequence, DepthsDescendFromRoughingToFinishing) {
  Passes(0, 0.001, 0.001, 0.008);
  Passes(1, 0.002, 0.001, 0.001);
  Passes(2, 0.003, 0.001, 0.0);
  Generate();
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(record.m_steps[i].GetPasses().HauteurTotale, 0.001 * (i + 1)) << i;
  tpsupport::Polylines rough;
  ASSERT_TRUE(rough.Read(Produced(0)));
  EXPECT_NEAR(rough.header.zmin, -3.0, 1e-9);
}

// A roughing deeper than the semi-roughing is cut in two parts, down to the semi-roughing depth
// and then to its own, in passes: its file reaches its own depth.
TEST_F(Sequence, ARoughingDeeperThanTheSemiRoughing) {
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  Passes(0, 0.003, 0.001, 0.008);
  ASSERT_TRUE(Generate()) << kx_messages();
  EXPECT_EQ(results[0], 1);
  tpsupport::Polylines rough;
  ASSERT_TRUE(rough.Read(Produced(0)));
  EXPECT_NEAR(rough.header.zmin, -3.0, 1e-9);
  bool upper = false;
  for (const auto& path : rough.paths)
    for (const auto& p : path) upper = upper || std::fabs(p.z + 2.0) < 1e-9;
  EXPECT_TRUE(upper);  // a pass ends at the semi-roughing depth
  EXPECT_DOUBLE_EQ(record.m_steps[1].GetPasses().HauteurTotale, 0.002);  // the others keep theirs
  EXPECT_EQ(recorder.Count(), 0u);
}

// The same by sweeping: the area down to the semi-roughing depth, then the band down to the
// roughing's own depth, with a tool that widens with depth.
TEST_F(Sequence, ASweptRoughingDeeperThanTheSemiRoughing) {
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  SetTool(0, Tool(65537, 0.016, kPi / 6, 0.004));
  record.RoughContour = 1;
  record.AngleRough = kPi / 4;
  Passes(0, 0.003, 0.001, 0.004);
  ASSERT_TRUE(Generate()) << kx_messages();
  EXPECT_EQ(results[0], 1) << kx_messages();
  tpsupport::Polylines rough;
  ASSERT_TRUE(rough.Read(Produced(0)));
  EXPECT_NE(std::string(rough.header.title).find("[Bal 2.09]"), std::string::npos) << rough.header.title;
  EXPECT_NEAR(rough.header.zmin, -3.0, 1e-9);
  bool upper = false;
  for (const auto& path : rough.paths)
    for (const auto& p : path) upper = upper || std::fabs(p.z + 2.0) < 1e-9;
  EXPECT_TRUE(upper);
  g_kxCalc.op0 &= ~KX_OP0_MULTIPASS;
}

// A roughing tool that fits nowhere: the step beeps and lists nothing, the semi-roughing takes
// the first name and machines the whole pocket, its middle included.
TEST_F(Sequence, AFailedRoughingDoesNotStopTheSequence) {
  SetTool(0, Tool(1, 0.050, 0.0, 0.050));
  const int beeps = qv::ui::BeepCount();
  ASSERT_TRUE(Generate()) << kx_messages();
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 1);
  EXPECT_GE(qv::ui::BeepCount(), beeps + 1);
  ASSERT_GE(produced.GetSize(), 1);
  EXPECT_STREQ(produced[0], "PLATE.000");
  EXPECT_EQ(tools[0].GetIndex(), 2);
  tpsupport::Polylines semi;
  ASSERT_TRUE(semi.Read(Produced(0)));
  double middle = 1e300;
  for (const auto& path : semi.paths)
    for (const auto& p : path) middle = std::fmin(middle, std::hypot(p.x - 20, p.y - 20));
  EXPECT_LT(middle, 2.0);
  EXPECT_EQ(Files(), produced.GetSize());  // a step that failed leaves no file behind
  // The user is told which step is missing, not only by a beep.
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Last().text,
            "Seq: the sequence is incomplete: the roughing step made no toolpath (see the computation's messages). "
            "The other steps were kept.");
}

// No step produced anything (tools that fit nowhere, a finishing tool without slope): the
// sequence is no success.
TEST_F(Sequence, NoStepProducedIsAFailure) {
  SetTool(0, Tool(1, 0.050, 0.0, 0.050));
  SetTool(1, Tool(2, 0.045, 0.0, 0.045));
  SetTool(2, Tool(3, 0.006, 0.0, 0.006));
  EXPECT_FALSE(Generate());
  for (int r : results) EXPECT_EQ(r, 0);
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(Files(), 0);
}

// The names run out after the roughing: the user is told, the roughing keeps its file and its
// mark, the later steps are not run.
TEST_F(Sequence, NoFreeNameStopsTheSequence) {
  for (int i = 1; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "PLATE.%03d", i);
    FILE* f = std::fopen(folder.File(name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_FALSE(Generate());
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Last().text, "Impossible to create a new file !!!");
  ASSERT_EQ(produced.GetSize(), 1);
  EXPECT_STREQ(produced[0], "PLATE.000");
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 0);
  EXPECT_EQ(results[2], 0);
}

// Escape stops the whole sequence: nothing listed, no file, no later step run.
TEST_F(Sequence, EscapeStopsTheSequence) {
  T_stKxInput escape = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&escape);
  EXPECT_FALSE(Generate());
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(tools.GetSize(), 0);
  for (int r : results) EXPECT_EQ(r, 0);
  EXPECT_EQ(Files(), 0);
  EXPECT_TRUE(kx_test_break());  // the stop is still there for the caller to see
}

// A step without a tool: the user is told, nothing is computed.
TEST_F(Sequence, AStepWithoutToolIsRefused) {
  record.SetTool(1, BdOTool());
  const int beeps = qv::ui::BeepCount();
  EXPECT_FALSE(Generate());
  EXPECT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(Files(), 0);
  EXPECT_EQ(qv::ui::BeepCount(), beeps);
}

// A named tool of no diameter is no tool either, at whichever step: the sequence would cut with
// a radius of zero. Refused before anything runs, as the other generation drivers refuse it.
TEST_F(Sequence, AStepWithAToolOfNoDiameterIsRefused) {
  for (int step = 0; step < 3; ++step)
    for (double diameter : {0.0, -0.002}) {
      BdOTool kept;
      record.GetTool(kept, step);
      SetTool(step, Tool(7, diameter, 0.0, 0.0));
      const size_t messages = recorder.Count();
      EXPECT_FALSE(Generate()) << step << " " << diameter;
      EXPECT_EQ(recorder.Count(), messages + 1) << step << " " << diameter;
      EXPECT_EQ(produced.GetSize(), 0) << step << " " << diameter;
      EXPECT_EQ(Files(), 0) << step << " " << diameter;
      record.SetTool(step, kept);
    }
  // The same record with its three tools back computes.
  EXPECT_TRUE(Generate());
  EXPECT_EQ(produced.GetSize(), 3);
}

// The kind is installed when the library loads; without its driver the entry refuses it at once.
TEST_F(Sequence, TheKindIsInstalled) {
  EXPECT_TRUE(PcrKindComputes(kPcrSequence));
  PcrRegisterSequenceDriver(false);
  EXPECT_FALSE(Generate());
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Last().text, "Seq: This kind of toolpath is not available in this version of the program.");
  EXPECT_EQ(Files(), 0);
}

}  // namespace
