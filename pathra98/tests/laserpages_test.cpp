// The laser optimisation page and the laser engraving pages, driven offscreen as the user would:
// what each choice leaves to set, the values typed reaching the record in the record's units, and
// the values refused.
#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <cmath>
#include <memory>
#include <string>

#include "generation/pathragenerate.h"
#include "pagetest_support.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records_support.h"
#include "sheet/laserpages.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using namespace pagetest;

namespace {

constexpr double kDeg = M_PI / 180;

class LaserPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
  }
  void SetUp() override { SetCurrentUnit(0); }  // millimetres
  void TearDown() override {
    SetPcrToolChooser(nullptr);
    SetCurrentUnit(0);
  }
  template <class Record>
  static void Prepare(Record& r, int kind, bool withTool = true) {
    r.SetIdent(33000, kind, "Test", false);
    if (withTool) r.SetTool(0, LaserTool());
  }
};

TEST_F(LaserPage, LaserKindsHaveTheirWholeSheet) {
  CLaserParamPcr laser;
  Prepare(laser, kPcrLaser);
  CPcrPropertySheet first(nullptr, &laser, "t", true, false, true);
  EXPECT_EQ(first.TabDialogIds(), (std::vector<int>{kPageLaserGeneral, kPageLaserOptimisation}));
  EXPECT_TRUE(first.HasKindPages());
  CLaserParamPcr3D engrave;
  Prepare(engrave, kPcrLaserEngrave);
  CPcrPropertySheet second(nullptr, &engrave, "t", true, false, true);
  EXPECT_EQ(second.TabDialogIds(), (std::vector<int>{kPageLaserEngraveGeneral, kPageLaserEngraveAdvanced}));
  EXPECT_TRUE(second.HasKindPages());
}

// What the optimisation page leaves to set follows the processing mode of the general page, the
// area choice and the frontier choice; the frontier choice is always open.
TEST_F(LaserPage, OptimisationFollowsTheProcessingModeAndTheChoices) {
  struct Case {
    int mode, area, axe;
    bool delta, gap, areaOpen;
    UINT picture;
  } cases[] = {
      {0, 2, 1, false, false, false, 998},  // plotting: only the frontier choice
      {1, 1, 0, false, false, true, 149},   // by pocket, beam centre: no delta, no gap
      {1, 2, 1, true, true, true, 998},     // by area, enlarged
      {1, 3, 2, true, true, true, 999},     // by inclusion, reduced
      {1, 0, 0, false, false, true, 149},
      {2, 3, 2, false, false, false, 999},  // an unknown mode opens nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " area " << c.area << " axe " << c.axe);
    CLaserParamPcr r;
    Prepare(r, kPcrLaser);
    r.ModeGravure = c.mode;
    r.AreaOptimization = c.area;
    r.OnTheAxe = c.axe;
    CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
    qv::ui::RunModal(sheet, [&] {
      auto* page = dynamic_cast<CLaserOptimisationPage*>(sheet.FindPage(kPageLaserOptimisation));
      ASSERT_NE(page, nullptr);
      sheet.SetActivePage(page);
      for (int id : {1091, 1092, 1099, 1062}) EXPECT_EQ(Enabled(page, id), c.delta) << id;
      for (int id : {1084, 1063}) EXPECT_EQ(Enabled(page, id), c.gap) << id;
      for (int id : {1088, 1089, 1057, 1059, 1094, 1095}) EXPECT_EQ(Enabled(page, id), c.areaOpen) << id;
      for (int id : {1090, 1093, 1058}) EXPECT_TRUE(Enabled(page, id)) << id;
      EXPECT_EQ(page->ShownPicture(), c.picture);
      sheet.PressButton(PSBTN_CANCEL);
    });
  }
}

TEST_F(LaserPage, OptimisationFollowsClicksAndTheGeneralPage) {
  CLaserParamPcr r;
  Prepare(r, kPcrLaser);
  r.ModeGravure = 1;
  r.AreaOptimization = 1;
  r.OnTheAxe = 0;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    auto* page = dynamic_cast<CLaserOptimisationPage*>(sheet.FindPage(kPageLaserOptimisation));
    ASSERT_NE(page, nullptr);
    sheet.SetActivePage(page);
    EXPECT_FALSE(Enabled(page, 1099));
    Click(page, 1057);  // by area
    EXPECT_TRUE(Enabled(page, 1099));
    EXPECT_EQ(r.AreaOptimization, 2);
    Click(page, 1089);  // by pocket
    EXPECT_FALSE(Enabled(page, 1062));
    Click(page, 1093);  // enlarge
    EXPECT_TRUE(Enabled(page, 1063));
    EXPECT_EQ(page->ShownPicture(), 998u);
    EXPECT_EQ(r.OnTheAxe, 1);
    Click(page, 1090);  // beam centre on the curve
    EXPECT_FALSE(Enabled(page, 1063));
    EXPECT_EQ(page->ShownPicture(), 149u);
    Click(page, 1095);
    EXPECT_EQ(r.SwitchOnOff, 1);

    // Plotting chosen on the general page closes the area choice when the page comes back.
    CPcrPage* general = sheet.FindPage(kPageLaserGeneral);
    sheet.SetActivePage(general);
    Click(general, 1078);
    EXPECT_EQ(r.ModeGravure, 0);
    sheet.SetActivePage(page);
    for (int id : {1088, 1089, 1057, 1059, 1094, 1095, 1099, 1063}) EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_TRUE(Enabled(page, 1093));
    sheet.PressButton(PSBTN_OK);
  });
}

// Deltas and gap are lengths and a percentage in the display unit; a negative one is refused: the
// previous value comes back, or 0 when that was negative too.
TEST_F(LaserPage, OptimisationValuesInDisplayUnitsAndNegativesRefused) {
  CLaserParamPcr r;
  Prepare(r, kPcrLaser);
  r.ModeGravure = 1;
  r.AreaOptimization = 3;
  r.OnTheAxe = 2;
  r.Dx = 0.002;
  r.Dy = -0.001;
  r.Gap_Optimi = 0.1;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageLaserOptimisation);
    sheet.SetActivePage(page);
    Type(page, 1099, "-1 mm");
    EXPECT_DOUBLE_EQ(r.Dx, 0.002);
    Type(page, 1062, "-2 mm");
    EXPECT_EQ(r.Dy, 0);
    Type(page, 1063, "-5");
    EXPECT_DOUBLE_EQ(r.Gap_Optimi, 0.1);
    SetCurrentUnit(1);  // inches
    Type(page, 1099, "0.5");
    Type(page, 1062, "3 mm");
    Type(page, 1063, "25");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_NEAR(r.Dx, 0.0127, 1e-12);
  EXPECT_NEAR(r.Dy, 0.003, 1e-12);
  EXPECT_NEAR(r.Gap_Optimi, 0.25, 1e-12);
  EXPECT_EQ(r.AreaOptimization, 3);
  EXPECT_EQ(r.OnTheAxe, 2);
}

// Inspecting a stored laser toolpath: no choice opens again at activation.
TEST_F(LaserPage, InspectionKeepsTheOptimisationInert) {
  CLaserParamPcr r;
  Prepare(r, kPcrLaser);
  r.ModeGravure = 1;
  r.AreaOptimization = 2;
  r.OnTheAxe = 1;
  CPcrPropertySheet sheet(nullptr, &r, "t", false, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageLaserOptimisation);
    sheet.SetActivePage(page);
    for (int id : {1088, 1093, 1094}) EXPECT_FALSE(Enabled(page, id)) << id;
    for (int id : {1099, 1063}) EXPECT_FALSE(Writable(page, id)) << id;
    sheet.PressButton(PSBTN_OK);
  });
}

TEST_F(LaserPage, EngraveDepthsWaitForATool) {
  CLaserParamPcr3D r;
  Prepare(r, kPcrLaserEngrave, false);
  r.GetPasses().Pourcent = 0.5;
  int mask = 0;
  SetPcrToolChooser([&](CWnd*, int, const char*, BdOTool* tool, int m) {
    mask = m;
    *tool = LaserTool();
    return true;
  });
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageLaserEngraveGeneral);
    sheet.SetActivePage(page);
    EXPECT_FALSE(Enabled(page, 1253));
    EXPECT_FALSE(Enabled(page, 1245));
    EXPECT_TRUE(Enabled(page, 1246));
    EXPECT_FALSE(Visible(page, 1094));
    EXPECT_FALSE(Visible(page, 1095));
    Click(page, 1012);
    EXPECT_EQ(mask, 64);
    EXPECT_TRUE(Writable(page, 1253));
    EXPECT_TRUE(Writable(page, 1245));
    EXPECT_FALSE(Visible(page, 1094));
    sheet.PressButton(PSBTN_OK);
  });
  BdOTool tool;
  r.GetTool(tool, 0);
  EXPECT_STREQ(tool.GetToolName(), "Laser 0.1");
  EXPECT_DOUBLE_EQ(r.GetPasses().LargeurPasse, OutilGetEpPasseStd(LaserTool().GetToolData()) * 0.5);
}

// The depth per pass splits the machining depth into whole passes; one deeper than the machining
// depth is refused; 0 gives one pass of nothing.
TEST_F(LaserPage, EngraveDepthPerPassSplitsTheDepth) {
  struct Case {
    double depth;
    const char* typed;
    int passes;
    double passDepth, total;
  } cases[] = {
      {0.001, "0.3 mm", 3, 0.001 / 3, 0.001},
      {0.0006, "0.2 mm", 3, 0.0002, 0.0006},   // a whole number of passes keeps them all
      {0.0012, "0.4 mm", 3, 0.0004, 0.0012},
      {0.001, "1.5 mm", 1, 0.0005, 0.001},      // deeper than the depth: the previous value
      {0.001, "0", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CLaserParamPcr3D r;
    Prepare(r, kPcrLaserEngrave);
    r.GetPasses().HauteurTotale = c.depth;
    r.GetPasses().HauteurPasse = 0.0005;
    r.GetPasses().NbPasse = 1;
    CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
    qv::ui::RunModal(sheet, [&] {
      CPcrPage* page = sheet.FindPage(kPageLaserEngraveGeneral);
      sheet.SetActivePage(page);
      Type(page, 1245, c.typed);
      sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(r.GetPasses().NbPasse, c.passes);
    EXPECT_NEAR(r.GetPasses().HauteurPasse, c.passDepth, 1e-15);
    EXPECT_NEAR(r.GetPasses().HauteurTotale, c.total, 1e-15);
  }
}

TEST_F(LaserPage, EngraveGeneralKeepsItsFields) {
  CLaserParamPcr3D r;
  Prepare(r, kPcrLaserEngrave);
  r.GetPasses().NbPasse = 4;
  r.GetPasses().ZSurf = 0.001;
  qv::ui::MessageBoxRecorder boxes;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageLaserEngraveGeneral);
    sheet.SetActivePage(page);
    Type(page, 1253, "2 mm");  // four passes of 0.5 mm
    Type(page, 1246, "-1 mm");
    EXPECT_DOUBLE_EQ(r.GetPasses().ZSurf, 0.001);
    Type(page, 1246, "0.5 mm");
    Type(page, 1244, "40");
    Type(page, 1251, "120");
    Click(page, 1239);
    Click(page, 1269);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_DOUBLE_EQ(r.GetPasses().HauteurTotale, 0.002);
  EXPECT_DOUBLE_EQ(r.GetPasses().HauteurPasse, 0.0005);
  EXPECT_EQ(r.GetPasses().NbPasse, 4);
  EXPECT_DOUBLE_EQ(r.GetPasses().ZSurf, 0.0005);
  EXPECT_NEAR(r.SurepRatio, 0.4, 1e-12);
  EXPECT_NEAR(r.AngleProfil, 120 * kDeg, 1e-12);
  EXPECT_EQ(r.Haut_Bas, 1);
  EXPECT_EQ(r.Marker, 1);
  EXPECT_EQ(boxes.Count(), 0u);
}

// Both slice columns reach their own fields; a stepover of 0 % becomes 1 % as the field is left;
// the deltas follow the optimisation choice and refuse negatives.
TEST_F(LaserPage, AdvancedSlicesStepoverFloorAndDeltas) {
  CLaserParamPcr3D r;
  Prepare(r, kPcrLaserEngrave);
  r.ModeOptimisation = 1;
  r.DistX = 0.001;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageLaserEngraveAdvanced);
    sheet.SetActivePage(page);
    for (int id : {1091, 1092, 1099, 1062}) EXPECT_FALSE(Enabled(page, id)) << id;
    Click(page, 1058);  // by inclusion
    for (int id : {1091, 1092, 1099, 1062}) EXPECT_TRUE(Enabled(page, id)) << id;
    Type(page, 1099, "-3 mm");
    EXPECT_DOUBLE_EQ(r.DistX, 0.001);
    Type(page, 1062, "2 mm");
    Type(page, 1203, "0");
    EXPECT_DOUBLE_EQ(r.N0_Stepover, 0.01);
    Type(page, 1208, "-4");
    EXPECT_DOUBLE_EQ(r.L_Stepover, 0.01);
    Type(page, 1208, "60");
    Type(page, 1200, "15");
    Type(page, 1201, "45");
    Type(page, 1202, "5");
    Type(page, 1204, "20");
    Type(page, 1205, "30");
    Type(page, 1206, "90");
    Type(page, 1207, "2");
    Type(page, 1209, "5");
    Click(page, 1236);
    Click(page, 1089);
    EXPECT_FALSE(Enabled(page, 1099));
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(r.ModeOptimisation, 1);
  EXPECT_DOUBLE_EQ(r.DistY, 0.002);
  EXPECT_DOUBLE_EQ(r.N0_Stepover, 0.01);
  EXPECT_NEAR(r.L_Stepover, 0.6, 1e-12);
  EXPECT_NEAR(r.N0_BaseAngle, 15 * kDeg, 1e-12);
  EXPECT_NEAR(r.N0_RepAngle, 45 * kDeg, 1e-12);
  EXPECT_EQ(r.N0_NbRep, 5);
  EXPECT_NEAR(r.N0_Orantialias, 0.2, 1e-12);
  EXPECT_NEAR(r.L_BaseAngle, 30 * kDeg, 1e-12);
  EXPECT_NEAR(r.L_RepAngle, 90 * kDeg, 1e-12);
  EXPECT_EQ(r.L_NbRep, 2);
  EXPECT_NEAR(r.L_Orantialias, 0.05, 1e-12);
  EXPECT_EQ(r.N0_Antialias, 0);  // was 1
  EXPECT_EQ(r.L_Antialias, 1);
}

// Through the edit entry, which works on a copy: OK keeps what was typed, Cancel leaves the
// stored record as it was. Without the laser computation in the program the entry refuses the kind
// before any sheet opens.
TEST_F(LaserPage, EditEntryKeepsTheValuesOnOkOnly) {
  PathraRoot root;
  qv::ui::MessageBoxRecorder boxes;
  std::unique_ptr<CParamPcr> stored(NewParamPcr(kPcrLaser));
  auto* r = dynamic_cast<CLaserParamPcr*>(stored.get());
  ASSERT_NE(r, nullptr);
  Prepare(*r, kPcrLaser);
  r->ModeGravure = 1;
  r->AreaOptimization = 2;
  r->Dx = 0.001;
  // The user types 4 mm into the delta x of the optimisation page.
  const auto typeDx = [](QWidget* page) {
    QLineEdit* dx = nullptr;
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
      if (e->isEnabled() && !dx) dx = e;
    ASSERT_NE(dx, nullptr);
    dx->setText("4 mm");
    dx->setModified(true);
  };
  CString title("Laser");
  bool opened = false;
  {
    qv::ui::NextModal cancel(SheetUser("Cancel", &opened, 1, typeDx));
    EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, r, title, nullptr, 0, 0, false));
  }
  EXPECT_DOUBLE_EQ(r->Dx, 0.001);
  if (!PcrKindComputes(kPcrLaser)) {
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.Count(), 1u);
    return;
  }
  EXPECT_TRUE(opened);
  {
    qv::ui::NextModal ok(SheetUser("OK", &opened, 1, typeDx));
    EXPECT_TRUE(PATHRAViewAndEditStructPcr(nullptr, r, title, nullptr, 0, 0, false));
  }
  EXPECT_DOUBLE_EQ(r->Dx, 0.004);
}

}  // namespace
