// The tangential entry/exit page and the mapping pages, driven offscreen as the user would: the
// switch that opens the page, the ranges that refuse an exchange, the projection side and the
// accuracy floor.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <memory>
#include <string>

#include "pagetest_support.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records_support.h"
#include "sheet/tangentialpages.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/profile.h"

using namespace pagetest;

namespace {

// Drives the sheet's pages with no user present. A test fills a record with Prepare, builds a
// sheet on it and passes RunModal a lambda that finds a page, activates it, clicks and types by
// control id, then presses OK or Cancel. Pages write into the record the sheet was given, so
// checks read it both inside the lambda and after the modal run. The current unit is shared by the
// tests, so one that changes it has to set millimetres back.
class PageSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
  }
  // A plotting record with the tangential values of a fresh profile.
  static void Prepare(C1OPSParamPcr& r, int kind = kPcrPlotting) {
    r.SetIdent(33000, kind, "Test", false);
    r.SetTool(0, LaserTool());
    CPcrTangent& t = r.GetTangent();
    // Lengths are held in metres whatever unit is displayed: 0.0005 is 0.5 mm.
    t.RayonPercage = 0.0005;
    t.RayonRaccordement = 0.0005;
    t.RestMatiere = 0.0003;
    t.EntreeTangente = 1;
    t.AvecResteMatiere = 1;
    t.CtrlPercin = 1;
    // SortieTangente, CtrlPercout and the switch RaccordTgt are not set here; they keep the values
    // the record was constructed with.
    t.CtrlTotal = 0;
    t.DistEntreSortie = 0.0012;
    t.FiltreeLim = 0.000001;
    t.VitRecherche = 0.5;
  }
};

class TangentialPage : public PageSuite {};
class MappingPage : public PageSuite {};

// In order these ids edit DistEntreSortie, RayonPercage, RayonRaccordement, RestMatiere,
// VitRecherche and FiltreeLim.
const int kTangentialEdits[] = {1034, 1035, 1033, 1036, 1044, 1045};
const int kTangentialButtons[] = {1037, 1038, 1039, 1040, 1041, 1042, 1043};

TEST_F(TangentialPage, TheSwitchOpensThePageAndTheValuesReachTheRecord) {
  C1OPSParamPcr r;
  Prepare(r);
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  sheet.ApplyStoredExpertMode(1);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageTangential);
    // A failed ASSERT in here returns from the lambda only, not from the test.
    ASSERT_NE(page, nullptr);
    sheet.SetActivePage(page);
    EXPECT_TRUE(Enabled(page, 1026));
    for (int id : kTangentialEdits) EXPECT_FALSE(Writable(page, id)) << id;
    for (int id : kTangentialButtons) EXPECT_FALSE(Enabled(page, id)) << id;
    Click(page, 1026);
    // The click itself updates the record; OK has not been pressed yet.
    EXPECT_TRUE(r.RaccordTgt);
    for (int id : kTangentialEdits) EXPECT_TRUE(Writable(page, id)) << id;
    for (int id : kTangentialButtons) EXPECT_TRUE(Enabled(page, id)) << id;
    Type(page, 1034, "2 mm");
    Type(page, 1035, "0.8 mm");
    Type(page, 1033, "1 mm");
    // Remaining material is the one length here that may be negative.
    Type(page, 1036, "-0.1 mm");
    Type(page, 1044, "0.25");
    Type(page, 1045, "0.01 mm");
    // These four clicks flip AvecResteMatiere from 1 to 0 and bring CtrlTotal, SortieTangente and
    // CtrlPercout to 1. EntreeTangente and CtrlPercin are not clicked and must keep the 1 from
    // Prepare.
    Click(page, 1038);
    Click(page, 1040);
    Click(page, 1041);
    Click(page, 1043);
    sheet.PressButton(PSBTN_OK);
  });
  const CPcrTangent& t = r.GetTangent();
  EXPECT_TRUE(r.RaccordTgt);
  // Typed millimetres arrive as metres, 2 mm as 0.002, while the find speed typed as 0.25 is
  // stored unscaled.
  EXPECT_DOUBLE_EQ(t.DistEntreSortie, 0.002);
  EXPECT_DOUBLE_EQ(t.RayonPercage, 0.0008);
  EXPECT_DOUBLE_EQ(t.RayonRaccordement, 0.001);
  EXPECT_DOUBLE_EQ(t.RestMatiere, -0.0001);
  EXPECT_DOUBLE_EQ(t.VitRecherche, 0.25);
  EXPECT_DOUBLE_EQ(t.FiltreeLim, 0.00001);
  EXPECT_EQ(t.EntreeTangente, 1);
  EXPECT_EQ(t.SortieTangente, 1);
  EXPECT_EQ(t.CtrlPercin, 1);
  EXPECT_EQ(t.CtrlPercout, 1);
  EXPECT_EQ(t.AvecResteMatiere, 0);
  EXPECT_EQ(t.CtrlTotal, 1);
}

TEST_F(TangentialPage, ClearingTheSwitchClosesTheFieldsAgain) {
  C1OPSParamPcr r;
  Prepare(r);
  // Set before the sheet is built, so the fields must be open as soon as the page is shown,
  // without a click.
  r.RaccordTgt = true;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  sheet.ApplyStoredExpertMode(1);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageTangential);
    sheet.SetActivePage(page);
    for (int id : kTangentialEdits) EXPECT_TRUE(Writable(page, id)) << id;
    Click(page, 1026);
    EXPECT_FALSE(r.RaccordTgt);
    for (int id : kTangentialEdits) EXPECT_FALSE(Writable(page, id)) << id;
    EXPECT_TRUE(Enabled(page, 1026));
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_FALSE(r.RaccordTgt);
}

// A value outside its range refuses the exchange with the range message; nothing reaches the
// record, not even the fields that were right.
TEST_F(TangentialPage, OutOfRangeValuesRefuseTheExchange) {
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {1036, "200 mm"},   // remaining material beyond 0.1 m
      {1036, "-101 mm"},
      {1035, "-1 mm"},    // negative drilling radius
      {1033, "-0.5 mm"},
      {1034, "-1 mm"},
      {1045, "1 mm"},     // elimination filter beyond 0.1 mm
      {1045, "0.0001 mm"},
      {1044, "1"},        // find speed beyond 0.95
      {1044, "0.01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new record and sheet for each case, so one refusal cannot influence the next.
    C1OPSParamPcr r;
    Prepare(r);
    r.RaccordTgt = true;
    // A copy by value, because the sheet works on r itself.
    const CPcrTangent before = r.GetTangent();
    CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
    sheet.ApplyStoredExpertMode(1);
    qv::ui::MessageBoxRecorder boxes;
    qv::ui::RunModal(sheet, [&] {
      CPcrPage* page = sheet.FindPage(kPageTangential);
      sheet.SetActivePage(page);
      // Puts a valid 3 mm in a field other than the one under test: 1034, or 1035 when 1034 is the
      // bad one. If the exchange stored fields one by one, this value would show up in the record.
      Type(page, 1034 == c.id ? 1035 : 1034, "3 mm");
      Type(page, c.id, c.text);
      EXPECT_FALSE(page->Exchange());
      sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_GE(boxes.Count(), 1u);
    const CPcrTangent& t = r.GetTangent();
    // Exact comparison is right here: an untouched double has to be identical, not just close.
    EXPECT_EQ(t.DistEntreSortie, before.DistEntreSortie);
    EXPECT_EQ(t.RayonPercage, before.RayonPercage);
    EXPECT_EQ(t.RestMatiere, before.RestMatiere);
    EXPECT_EQ(t.FiltreeLim, before.FiltreeLim);
    EXPECT_EQ(t.VitRecherche, before.VitRecherche);
  }
}

TEST_F(TangentialPage, InspectionLeavesThePageInert) {
  C1OPSParamPcr r;
  Prepare(r);
  r.RaccordTgt = true;
  // The fourth argument is false here and true in the editing tests; it alone turns the sheet into
  // an inspection.
  CPcrPropertySheet sheet(nullptr, &r, "t", false, false, true);
  sheet.ApplyStoredExpertMode(1);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageTangential);
    sheet.SetActivePage(page);
    // The record has the switch on, which would open the fields when editing, so their being
    // closed comes from inspection.
    EXPECT_FALSE(Enabled(page, 1026));
    for (int id : kTangentialEdits) EXPECT_FALSE(Writable(page, id)) << id;
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_TRUE(r.RaccordTgt);
}

// Through the edit entry, which works on a copy: the switch ticked and Cancel leave the stored
// record as it was; OK keeps it.
TEST_F(TangentialPage, EditEntryKeepsTheSwitchOnOkOnly) {
  PathraRoot root;
  // The edit entry builds its own sheet, so the mode is set through the profile, before the entry
  // is called, instead of by ApplyStoredExpertMode.
  qv::ProfileWriteString((root.path() + "/CONFIG/PATHRA98.INI").c_str(), "GENERAL", "MODE_PRO", "1");
  std::unique_ptr<CParamPcr> stored(NewParamPcr(kPcrPlotting));
  // Borrowed pointer; `stored` keeps ownership until the test ends.
  auto* r = dynamic_cast<C1OPSParamPcr*>(stored.get());
  ASSERT_NE(r, nullptr);
  Prepare(*r);
  // Finds the switch by its label, so the text must match exactly, including the space after the
  // slash.
  const auto tick = [](QWidget* page) {
    QCheckBox* box = nullptr;
    for (QCheckBox* b : page->findChildren<QCheckBox*>())
      if (b->text() == "Tangential entry/ exit") box = b;
    ASSERT_NE(box, nullptr);
    box->click();
  };
  CString title("Plot");
  bool opened = false;
  {
    qv::ui::NextModal cancel(SheetUser("Cancel", &opened, -1, tick));
    EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, r, title, nullptr, 0, 0, false));
  }
  // Shows that the sheet really came up; otherwise an unchanged record would prove nothing.
  EXPECT_TRUE(opened);
  EXPECT_FALSE(r->RaccordTgt);
  {
    // Cleared so that the second run has to prove its own opening.
    opened = false;
    qv::ui::NextModal ok(SheetUser("OK", &opened, -1, tick));
    EXPECT_TRUE(PATHRAViewAndEditStructPcr(nullptr, r, title, nullptr, 0, 0, false));
  }
  EXPECT_TRUE(opened);
  EXPECT_TRUE(r->RaccordTgt);
}

TEST_F(MappingPage, SidePictureAndAccuracies) {
  C1OPSParamPcr r;
  Prepare(r, kPcrEngraving2D);
  r.SetMappingOn(1);
  // Mode 1 goes with kPageMapping, mode 2 with kPageCurveMapping, as the cases of the floor test
  // pair them.
  r.GetMapping().ModeProj = 1;
  r.GetMapping().Top = 1;
  r.GetMapping().PrecisionSurface = 0.0002;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    auto* page = dynamic_cast<CMappingPage*>(sheet.FindPage(kPageMapping));
    ASSERT_NE(page, nullptr);
    sheet.SetActivePage(page);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(Widget(page, 1198))->isChecked());
    EXPECT_EQ(page->ShownPicture(), 178u);
    Click(page, 1199);
    EXPECT_EQ(page->ShownPicture(), 1070u);
    EXPECT_EQ(r.GetMapping().Top, 0);
    Type(page, 1201, "0");  // below a micrometre: the previous accuracy
    // Read straight after typing: the accuracy is corrected and stored before OK.
    EXPECT_DOUBLE_EQ(r.GetMapping().PrecisionSurface, 0.0002);
    Type(page, 1200, "0.05 mm");
    Click(page, 1217);
    // Changes the unit while the page is open, so the bare 0.001 below is read as inches: 0.001 x
    // 0.0254 = 0.0000254 m.
    SetCurrentUnit(1);
    Type(page, 1201, "0.001");  // inches
    sheet.PressButton(PSBTN_OK);
  });
  // The unit outlives this test, and later ones expect millimetres.
  SetCurrentUnit(0);
  EXPECT_EQ(r.GetMapping().Top, 0);
  EXPECT_DOUBLE_EQ(r.GetMapping().PrecisionCourbeProjetee, 0.00005);
  EXPECT_NEAR(r.GetMapping().PrecisionSurface, 0.0000254, 1e-15);
  EXPECT_EQ(r.GetMapping().Stich, 1);
}

// An accuracy below a micrometre falls back to the previous one, or to a micrometre when that one
// was below too; on both mapping pages.
TEST_F(MappingPage, AccuracyFloorOnBothPages) {
  // Accuracies are in metres, so the floor is 1e-6. Typing -1 mm over a previous 1e-7 finds both
  // too small and gives 1e-6; 0.002 mm is 2e-6, above the floor, and is kept.
  const struct {
    int mode, pageId, field;
    double previous;
    const char* typed;
    double expected;
  } cases[] = {
      {1, kPageMapping, 1200, 0.0001, "0", 0.0001},
      {1, kPageMapping, 1200, 0, "0.0001 mm", 1e-6},
      {1, kPageMapping, 1201, 1e-7, "-1 mm", 1e-6},
      {2, kPageCurveMapping, 1200, 0.0003, "0", 0.0003},
      {2, kPageCurveMapping, 1200, 0, "0", 1e-6},
      {2, kPageCurveMapping, 1200, 0.0003, "0.002 mm", 2e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pageId << " " << c.field << " " << c.typed);
    C1OPSParamPcr r;
    Prepare(r, kPcrEngraving2D);
    r.SetMappingOn(1);
    // A reference into the record, so after the run it shows what the page stored.
    CPcrMapping& m = r.GetMapping();
    m.ModeProj = c.mode;
    (c.field == 1200 ? m.PrecisionCourbeProjetee : m.PrecisionSurface) = c.previous;
    CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
    qv::ui::RunModal(sheet, [&] {
      CPcrPage* page = sheet.FindPage(c.pageId);
      ASSERT_NE(page, nullptr);
      sheet.SetActivePage(page);
      Type(page, c.field, c.typed);
      sheet.PressButton(PSBTN_OK);
    });
    // The values are as small as 1e-6, so the tolerance leaves room for rounding only.
    EXPECT_NEAR(c.field == 1200 ? m.PrecisionCourbeProjetee : m.PrecisionSurface, c.expected, 1e-18);
  }
}

TEST_F(MappingPage, InspectionMakesTheFieldsReadOnly) {
  C1OPSParamPcr r;
  Prepare(r, kPcrEngraving2D);
  r.SetMappingOn(1);
  r.GetMapping().ModeProj = 1;
  CPcrPropertySheet sheet(nullptr, &r, "t", false, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageMapping);
    sheet.SetActivePage(page);
    // Edits are checked for being read-only, buttons for being disabled.
    EXPECT_FALSE(Writable(page, 1200));
    EXPECT_FALSE(Enabled(page, 1199));
    sheet.PressButton(PSBTN_OK);
  });
}

}  // namespace
