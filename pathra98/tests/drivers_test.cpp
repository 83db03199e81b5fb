// The generation drivers: record and tool into the modules' units, the lists of produced files
// and tools, the refusals (no free name, no tool) and the failures that list nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/drivers.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "tests/kxtest.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

const double kPi = 3.141592653589793;

class Drivers : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_log_folder(folder.File("log").c_str());  // a saved log stays out of the user's home
    // A 20 x 10 mm rectangle.
    T_stKxvFile* f = kxv_create(geometry.c_str());
    kxv_header(f)->flags = 0;
    kxv_save_header(f);
    const double pts[5][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
      T_stKxvRecord r = kxtest::Rec(i ? KXV_LINE : KXV_START, pts[i][0], pts[i][1], 0);
      kxv_write_record(f, &r);
    }
    kxv_close(f);
    std::memset(&tool, 0, sizeof tool);
    tool.Index = 65537;
    tool.Type = 0;
    tool.Diametre = 0.006;
    tool.Angle = kPi / 6;
    tool.Troncature = 0.0005;
    tool.AngleLimite = kPi / 2;
    record.m_tool.Assign(CString("V30"), &tool);
    record.m_passes.HauteurTotale = 0.002;
    record.m_passes.NbPasse = 1;
    record.m_passes.LargeurPasse = 0.001;
  }
  void TearDown() override {
    kx_set_input(nullptr);
    kx_set_log_folder(nullptr);
  }
  bool Plot() {
    return GeneratePlotting(&record, CString(geometry.c_str()), CString(base.c_str()), produced, tools, nullptr,
                            nullptr);
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo1.tmp");
  std::string base = folder.File("PLATE");
  TOutil tool;
  C1OPSParamPcr record;
  CStringArray produced;
  CPcrToolArray tools;
  qv::ui::MessageBoxRecorder recorder;
};

// Diametre 0.006 and Angle pi/6 reach the module as radius 3 and angle 30; a depth of 0.002 as 2;
// the tool index 65537 as the 16-bit tool number 1.
TEST_F(Drivers, RecordAndToolReachTheModuleInMillimetresAndDegrees) {
  ASSERT_TRUE(Plot());
  ASSERT_EQ(produced.GetSize(), 1);
  ASSERT_EQ(tools.GetSize(), 1);
  EXPECT_EQ(std::string(produced[0]), base + ".000");
  EXPECT_EQ(tools[0].GetIndex(), 65537);
  T_stKxvFile* f = kxv_open((base + ".000").c_str());
  ASSERT_NE(f, nullptr);
  const T_stKxvHeader h = *kxv_header(f);
  kxv_close(f);
  EXPECT_NEAR(h.toolRadius, 3.0, 1e-12);
  EXPECT_NEAR(h.halfAngle, 30.0, 1e-12);
  EXPECT_NEAR(h.tipWidth, 0.5, 1e-12);
  EXPECT_NEAR(h.zmin, -2.0, 1e-12);
  EXPECT_EQ(h.toolIndex, 1);
  // A second run takes the next name; the i-th tool belongs to the i-th file.
  ASSERT_TRUE(Plot());
  EXPECT_EQ(std::string(produced[1]), base + ".001");
  EXPECT_EQ(tools.GetSize(), 2);
}

TEST_F(Drivers, EveryKindProducesItsFile) {
  CCutting2DParamPcr cut;
  cut.m_tool.Assign(CString("F3"), &tool);
  cut.m_passes.HauteurTotale = 0.001;
  cut.RoundedAngles = 0;
  CCutterParamPcr vinyl;
  vinyl.m_tool.Assign(CString("K"), &tool);
  vinyl.m_passes.HauteurTotale = 0.0002;
  vinyl.m_passes.NbPasse = 3;  // the vinyl driver always asks for one pass
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  const CString g(geometry.c_str()), b(base.c_str());
  EXPECT_TRUE(GenerateEngraving2D(&record, g, b, produced, tools, nullptr, nullptr));
  EXPECT_TRUE(GenerateEngraving3D(&record, g, b, produced, tools, nullptr, nullptr));
  EXPECT_TRUE(GenerateCutting2D(&cut, g, b, produced, tools, nullptr, nullptr));
  EXPECT_TRUE(GenerateCutting3D(&record, g, b, produced, tools, nullptr, nullptr));
  EXPECT_TRUE(GenerateVinyl(&vinyl, g, b, produced, tools, nullptr, nullptr));
  EXPECT_TRUE(GenerateIntaglio(&record, g, b, produced, tools, nullptr, nullptr));
  ASSERT_EQ(produced.GetSize(), 6);
  EXPECT_EQ(tools.GetSize(), 6);
  T_stKxvFile* f = kxv_open(produced[4]);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(kxv_header(f)->mode, 2);  // one pass
  kxv_close(f);
}

TEST_F(Drivers, NoToolIsRefused) {
  record.m_tool = BdOTool();
  EXPECT_FALSE(Plot());
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(recorder.Count(), 1u);
  EXPECT_FALSE(kxv_exists((base + ".000").c_str()));
}

TEST_F(Drivers, AllNamesTakenShowsTheMessage) {
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, ".%03d", i);
    FILE* f = std::fopen((base + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  const int beeps = qv::ui::BeepCount();
  EXPECT_FALSE(Plot());
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Calls()[0].text, "Impossible to create a new file !!!");
  EXPECT_EQ(qv::ui::BeepCount(), beeps);
}

TEST_F(Drivers, AFailedModuleBeepsAndListsNothing) {
  const int beeps = qv::ui::BeepCount();
  const CString missing(folder.File("none.tmp").c_str());
  EXPECT_FALSE(GeneratePlotting(&record, missing, CString(base.c_str()), produced, tools, nullptr, nullptr));
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(tools.GetSize(), 0);
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  EXPECT_FALSE(kxv_exists((base + ".000").c_str()));  // the reserved name is not left behind
}

TEST_F(Drivers, AStoppedModuleListsNothingAndDoesNotBeep) {
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  const int beeps = qv::ui::BeepCount();
  EXPECT_FALSE(Plot());
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(qv::ui::BeepCount(), beeps);
  EXPECT_FALSE(kxv_exists((base + ".000").c_str()));
}

}  // namespace
