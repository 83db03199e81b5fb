// The embossing kind end to end through the generation entry: the die step's metres and radians
// reach the die module in millimetres and degrees with the step's compensated profile, the die
// file read back point by point; with the automatic sequence its three files come first and the
// die takes the next name; a die step without a tool is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/drivers_embossing.h"
#include "generation/embossprofile.h"
#include "generation/pathragenerate.h"
#include "pathra98engine.h"
#include "records/pcrkinds.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "tests/kxtest.h"
#include "tests/toolpath_read.h"
#include "tests/toolpath_support.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

const double kEmbossingTestPi = 3.141592653589793;

TOutil EmbossingTool(int index, double diameter, double angle, double tip) {
  TOutil t{};
  t.Index = index;
  t.Type = 0;
  t.Diametre = diameter;
  t.Angle = angle;
  t.Troncature = tip;
  t.AngleLimite = kEmbossingTestPi / 2;
  return t;
}

class EmbossingDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_log_folder(folder.File("log").c_str());
    // A 30 x 20 mm plate outline and a stray open stroke beside it.
    tpsupport::WriteGeometry(geometry, {tpsupport::Square(0, 0, 30, 20)});
    record.reset(dynamic_cast<CFerGaufParamPcr*>(CreateParamPcr(kPcrEmbossing, kPcrEmbossing, CString("Die"))));
    ASSERT_TRUE(record);
    C1OPFerParamPcr& die = record->m_embossing;
    const TOutil cone = EmbossingTool(65536 + 9, 0.006, kEmbossingTestPi / 4, 0.0);
    die.m_tool.Assign(CString("V90"), &cone);
    die.TotalLength = 0.003;
    die.Angle1 = 0.3;
    die.Angle2 = 0.2;
    die.BorderWidth = 0.0005;
    die.EvideCtr = 1;
    die.Intaglio = 0;
    die.CheckGammeAuto = 0;
    CPcrPasses& p = die.GetPasses();
    p.HauteurTotale = 0.002;
    p.LargeurPasse = 0.0003;
    p.NbMaxCtr = 0;
    p.NbPasse = 1;
    p.ZSurf = 0.001;
  }
  void TearDown() override {
    kx_set_input(nullptr);
    kx_set_log_folder(nullptr);
  }
  bool Generate() {
    CString g(geometry.c_str()), b((folder.File("PLATE") + ".kxd").c_str());
    return PathraGeneratePcr(record.get(), nullptr, g, b, produced, tools, results, nullptr, nullptr, nullptr);
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo1.tmp");
  std::unique_ptr<CFerGaufParamPcr> record;
  CStringArray produced;
  CPcrToolArray tools;
  int results[4] = {-1, -1, -1, -1};
  qv::ui::MessageBoxRecorder recorder;
};

// Every point of the die lies at the surface plus the compensated profile at its distance from
// the border line; the header names the die's tool in millimetres and degrees.
TEST_F(EmbossingDriver, TheDieFollowsItsProfile) {
  EXPECT_TRUE(PcrKindComputes(kPcrEmbossing));
  ASSERT_TRUE(Generate()) << kx_messages();
  EXPECT_EQ(results[3], 1);
  EXPECT_EQ(results[0], -1);  // no sequence: its marks stay the caller's
  ASSERT_EQ(produced.GetSize(), 1);
  EXPECT_STREQ(produced[0], "PLATE.000");
  ASSERT_EQ(tools.GetSize(), 1);
  EXPECT_EQ(tools[0].GetIndex(), 65536 + 9);
  // The table lived for the computation only.
  EXPECT_EQ(EmbossingProfileHeightAt(1.0), 0.0);

  tpread::Toolpath t;
  ASSERT_TRUE(t.Read(folder.File("PLATE.000")));
  EXPECT_NE(t.Title().find("[FG 1.00]"), std::string::npos);
  EXPECT_EQ(t.header.toolIndex, 9);
  EXPECT_NEAR(t.header.toolRadius, 3.0, 1e-12);
  EXPECT_NEAR(t.header.halfAngle, 45.0, 1e-12);
  EXPECT_NEAR(t.header.secondValue, 0.3, 1e-12);

  int n = 0;
  double* table = BuildEmbossingProfile(record->m_embossing, 0.00001, &n);
  ASSERT_NE(table, nullptr);
  EmbossingProfileInstall(table, n, 0.003);
  tpsupport::Polylines p;
  ASSERT_TRUE(p.Read(folder.File("PLATE.000")));
  ASSERT_FALSE(p.paths.empty());
  double worst = 0.0, lowest = 1e9;
  size_t points = 0;
  for (const auto& path : p.paths)
    for (const tpsupport::P3& q : path) {
      const double clearance = tpsupport::RingDistance(q.x, q.y, tpsupport::Square(0, 0, 30, 20));
      worst = std::max(worst, std::fabs(q.z - (1.0 + EmbossingProfileHeightAt(clearance - 0.5))));
      lowest = std::min(lowest, q.z);
      ++points;
    }
  EmbossingProfileRelease();
  EXPECT_GT(points, 20u);
  EXPECT_LT(worst, 1e-6);
  EXPECT_NEAR(lowest, 1.0 - 2.0, 0.05);  // the die's floor, 2 mm below the surface at 1 mm
}

// The automatic sequence first: its three files take the first names, the die the next one, and
// the die is made from the closed contours.
TEST_F(EmbossingDriver, AfterTheAutomaticSequence) {
  C1OPFerParamPcr& die = record->m_embossing;
  die.CheckGammeAuto = 1;
  record->NbTool = 3;
  const TOutil mills[3] = {EmbossingTool(1, 0.006, 0.0, 0.006), EmbossingTool(2, 0.002, 0.0, 0.002),
                           EmbossingTool(3, 0.006, kEmbossingTestPi / 6, 0.0001)};
  for (int i = 0; i < 3; ++i) {
    record->SetTool(i, BdOTool(CString("T"), &mills[i]));
    CPcrPasses& p = record->m_steps[i].GetPasses();
    p.HauteurTotale = 0.001;
    p.HauteurPasse = 0.001;
    p.LargeurPasse = i == 0 ? 0.003 : 0.001;
  }
  ASSERT_TRUE(Generate()) << kx_messages();
  EXPECT_EQ(results[3], 1);
  const int listed = results[0] + results[1] + results[2];
  EXPECT_GE(listed, 1);
  ASSERT_EQ(produced.GetSize(), listed + 1);
  EXPECT_EQ(std::string(produced[produced.GetSize() - 1]), "PLATE.00" + std::to_string(listed));
  tpread::Toolpath t;
  ASSERT_TRUE(t.Read(folder.File(produced[produced.GetSize() - 1])));
  EXPECT_NE(t.Title().find("[FG 1.00]"), std::string::npos);
  EXPECT_EQ(tools[tools.GetSize() - 1].GetIndex(), 65536 + 9);
}

// Escape during the automatic sequence stops the whole computation: the die is not started and
// nothing is listed.
TEST_F(EmbossingDriver, EscapeDuringTheSequenceLeavesTheDieUncomputed) {
  record->m_embossing.CheckGammeAuto = 1;
  record->NbTool = 3;
  const TOutil mill = EmbossingTool(1, 0.002, 0.0, 0.002);
  for (int i = 0; i < 3; ++i) {
    record->SetTool(i, BdOTool(CString("T"), &mill));
    record->m_steps[i].GetPasses().HauteurTotale = 0.001;
    record->m_steps[i].GetPasses().LargeurPasse = 0.001;
  }
  // Escape is pressed once, while the roughing runs (the first look is the drain of earlier
  // presses when a computation starts); the die would start afresh after it.
  static int presses;
  presses = 0;
  T_stKxInput input = {nullptr, [](void*) { return presses++ == 1 ? 1 : 0; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_FALSE(Generate());
  EXPECT_GE(presses, 2);
  kx_set_input(nullptr);
  EXPECT_EQ(results[3], 0);
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_FALSE(kxv_exists(folder.File("PLATE.000").c_str()));
}

// A die step without a tool: refused with a message, nothing named or listed.
TEST_F(EmbossingDriver, ADieWithoutAToolIsRefused) {
  record->m_embossing.m_tool = BdOTool();
  const size_t boxes = recorder.Count();
  EXPECT_FALSE(Generate());
  EXPECT_EQ(recorder.Count(), boxes + 1);
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(results[3], 0);
  EXPECT_FALSE(kxv_exists(folder.File("PLATE.000").c_str()));
}

// A die step whose tool gives no section profile (a damaged tool record a kilometre or an
// infinity across): refused with the reason in the log the user is shown, nothing listed.
TEST_F(EmbossingDriver, ADieWhoseToolGivesNoProfileIsRefused) {
  for (double diameter : {1000.0, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(diameter);
    const TOutil wide = EmbossingTool(65536 + 9, diameter, 0.0, diameter);
    record->m_embossing.m_tool.Assign(CString("Wide"), &wide);
    const size_t boxes = recorder.Count();
    EXPECT_FALSE(Generate());
    ASSERT_EQ(recorder.Count(), boxes + 1);
    EXPECT_NE(recorder.Last().text.find("Embossing die refused"), std::string::npos) << recorder.Last().text;
    EXPECT_EQ(produced.GetSize(), 0);
    EXPECT_EQ(results[3], 0);
    EXPECT_FALSE(kxv_exists(folder.File("PLATE.000").c_str()));
  }
}

}  // namespace
