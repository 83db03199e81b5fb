// The parameter property sheet, its page bases, the general and pass pages, and the progress and
// view choice dialogs, driven offscreen as the user would.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogdriving.h"
#include "bdotool.h"
#include "generation/progress.h"
#include "pagetest_support.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "sheet/generalpages.h"
#include "sheet/passpage.h"
#include "sheet/pcrsheet.h"
#include "sheet/progressdlg.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using namespace pagetest;

namespace {

using pagetest::PlacePage;

class SheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
    RegisterPcrPage(kPageToolpathInfo, [] { return std::make_unique<PlacePage<kPageToolpathInfo>>(); });
    RegisterPcrPage(kPageReport, [] { return std::make_unique<PlacePage<kPageReport>>(); });
  }
  void TearDown() override { SetPcrToolChooser(nullptr); }

  // A one-operation record of `kind` with a cylindrical mill of 6 mm (standard pass width 3 mm)
  // that may go 3 mm deep, 1 mm per pass.
  static void Prepare(C1OPSParamPcr& r, int kind, bool withTool = true) {
    r.SetIdent(33000, kind, "Test", false);
    if (!withTool) return;
    TOutil data{};
    data.Type = 1;
    data.SNominal = 20000;
    data.Diametre = 0.006;
    data.ProfondeurMax = 0.003;
    data.ProfondeurPasse = 0.001;
    r.SetTool(0, BdOTool("Cyl 6", &data));
  }
};

TEST_F(SheetTest, KindsComposeTheirPagesInOrder) {
  // `complete`: every page of the kind is there (kinds whose pages come later open no sheet).
  struct Case {
    int kind;
    bool editable;
    int mappingMode;
    std::vector<int> pages;
    bool complete;
  } cases[] = {
      {kPcrEngraving2D, true, 0, {kPageGeneral, kPagePass}, true},
      {kPcrPlotting, true, 0, {kPageGeneral, kPagePass}, true},
      {kPcrIntaglio, true, 1, {kPageGeneral, kPagePass, kPageMapping}, true},
      {kPcrEngraving2D, false, 2, {kPageToolpathInfo, kPageGeneral, kPagePass, kPageCurveMapping, kPageReport}, true},
      {kPcrDrilling, true, 0, {kPageDrillingGeneral, kPagePass}, true},
      {kPcrMilling2D, true, 0, {kPageMillingGeneral, kPagePass}, true},
      {kPcrSweeping, true, 0, {kPageSweepingGeneral, kPagePass}, true},
      {kPcrStepFinishing, true, 0, {kPageGeneral, kPagePass}, true},
      {kPcrCutting2D, true, 0, {kPageCuttingGeneral, kPagePass}, true},
      {kPcrLaser, true, 0, {kPageLaserGeneral, kPageLaserOptimisation}, true},
      {kPcrVinyl, true, 0, {kPageCutterGeneral, kPageCutterAdvanced}, true},
      {kPcrSequence, true, 0, {kPageSequence}, true},  // the step pages come with the tools
      {777, true, 1, {kPageMapping}, false},
      {777, true, 0, {}, false},
  };
  for (const Case& c : cases) {
    C1OPSParamPcr r;
    Prepare(r, c.kind);
    if (c.mappingMode) {
      r.SetMappingOn(1);
      r.GetMapping().ModeProj = c.mappingMode;
    }
    CPcrPropertySheet sheet(nullptr, &r, "t", c.editable, false, true);
    EXPECT_EQ(sheet.TabDialogIds(), c.pages) << "kind " << c.kind;
    EXPECT_EQ(sheet.HasKindPages(), c.complete) << "kind " << c.kind;
  }
}

TEST_F(SheetTest, PassPageMaskFollowsTheKind) {
  struct Case {
    int kind, mask;
  } cases[] = {{kPcrPlotting, 3},  {kPcrEngraving2D, 11}, {kPcrContouring, 31}, {kPcrIntaglio, 33},
               {kPcrFinishing, 35}, {kPcrEngraving3D, 43}, {kPcrCutting3D, 3}};
  for (const Case& c : cases) {
    C1OPSParamPcr r;
    Prepare(r, c.kind);
    CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
    auto* pass = dynamic_cast<CPassPage*>(sheet.FindPage(kPagePass));
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->GetControlMask(), c.mask) << c.kind;
  }
}

TEST_F(SheetTest, ExpertModeOnlyForPlottingAndTheBoxTogglesTheTangentialPage) {
  C1OPSParamPcr r;
  Prepare(r, kPcrPlotting);
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  sheet.ApplyStoredExpertMode(1);
  EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageGeneral, kPagePass, kPageTangential}));
  const int result = qv::ui::RunModal(sheet, [&] {
    CPcrPage* general = sheet.FindPage(kPageGeneral);
    EXPECT_TRUE(Visible(general, 1013));  // kind 0 shows the expert box
    Click(general, 1013);                  // clears it
    EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageGeneral, kPagePass}));
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(sheet.GetExpertMode(), 0);

  C1OPSParamPcr other;
  Prepare(other, kPcrEngraving2D);
  CPcrPropertySheet second(nullptr, &other, "t", true, false, true);
  second.ApplyStoredExpertMode(1);
  EXPECT_EQ(second.GetExpertMode(), 0);
  EXPECT_EQ(second.TabDialogIds(), (std::vector<int>{kPageGeneral, kPagePass}));
}

TEST_F(SheetTest, GroupRespectNotAvailableHidesTheBoxAndClearsTheField) {
  C1OPSParamPcr r;
  Prepare(r, kPcrEngraving2D);
  r.RespectGroupe = 1;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, false);
  EXPECT_EQ(r.RespectGroupe, 0);
  qv::ui::RunModal(sheet, [&] {
    EXPECT_FALSE(Visible(sheet.FindPage(kPageGeneral), 1186));
    EXPECT_FALSE(Visible(sheet.FindPage(kPageGeneral), 1219));  // "New pcr" never shows
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(r.UseNewAlgo, 0);
}

TEST_F(SheetTest, AccuracySliderAndEditStayWithinTheirRange) {
  EXPECT_EQ(CPcrAccuracyPage::SliderPosition(0.001), 0);
  EXPECT_EQ(CPcrAccuracyPage::SliderPosition(0.0001), 10);
  EXPECT_NEAR(CPcrAccuracyPage::SliderAccuracy(40), 1e-7, 1e-20);
  C1OPSParamPcr r;
  Prepare(r, kPcrEngraving2D);
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageGeneral);
    auto* slider = qobject_cast<QSlider*>(Widget(page, 1009));
    ASSERT_NE(slider, nullptr);
    slider->setValue(40);
    EXPECT_NEAR(r.Precision, 1e-7, 1e-20);
    Type(page, 1000, "5 mm");  // 0.005 m: above the coarsest accuracy
    EXPECT_DOUBLE_EQ(r.Precision, 0.001);
    EXPECT_EQ(slider->value(), 0);
    sheet.PressButton(PSBTN_OK);
  });
}

TEST_F(SheetTest, DepthBeyondTheToolIsCutDownWithOneMessage) {
  // The tool goes 3 mm deep at most, 1 mm per pass: 5 mm becomes 3 mm, in three passes whatever
  // the count asked (one pass of 3 mm would be deeper than the tool cuts).
  const struct {
    int passes;
    double depth;
  } cases[] = {{3, 0.003}, {1, 0.003}};
  for (const auto& c : cases) {
    C1OPSParamPcr r;
    Prepare(r, kPcrEngraving2D);
    r.GetPasses().NbPasse = c.passes;
    CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
    qv::ui::MessageBoxRecorder boxes;
    qv::ui::RunModal(sheet, [&] {
      CPcrPage* page = sheet.FindPage(kPageGeneral);
      Type(page, 430, "5 mm");
      sheet.PressButton(PSBTN_OK);
    });
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurTotale, c.depth) << c.passes;
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurPasse, 0.001) << c.passes;
    EXPECT_EQ(r.GetPasses().NbPasse, 3);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("Engraving depth must be smaller"), std::string::npos);
  }

  // A negative depth is refused; exactly 0 gives one pass of 0.
  C1OPSParamPcr z;
  Prepare(z, kPcrEngraving2D);
  z.GetPasses().HauteurTotale = 0.002;
  CPcrPropertySheet second(nullptr, &z, "t", true, false, true);
  qv::ui::RunModal(second, [&] {
    CPcrPage* page = second.FindPage(kPageGeneral);
    Type(page, 430, "-1 mm");
    EXPECT_DOUBLE_EQ(z.GetPasses().HauteurTotale, 0.002);
    Type(page, 430, "0 mm");
    second.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(z.GetPasses().HauteurTotale, 0);
  EXPECT_EQ(z.GetPasses().HauteurPasse, 0);
  EXPECT_EQ(z.GetPasses().NbPasse, 1);
}

// The depth rule shared by the tool pages, the pass page and the sequence steps. With depth
// adjustment a total depth within the tool's greatest depth is kept and reached in as many equal
// passes as the tool's depth of cut needs; only a total beyond the greatest depth is lowered (and
// told). Without adjustment only the pass depth is held to the depth of cut.
TEST_F(SheetTest, DepthRuleKeepsAReachableDepthAndAddsPasses) {
  struct Case {
    double maxDepth, passDepth;  // the tool, mm
    double total, pass;          // the record before, mm
    int passes;
    bool adjust;
    double wantTotal, wantPass;  // after, mm
    int wantPasses;
    bool wantDepthChanged;
  } cases[] = {
      // The shipped 1 mm flat end mill (3 mm deep, 0.2 mm a pass): a cut-out through a 2 mm plate.
      {3.0, 0.2, 2.0, 2.0, 1, true, 2.0, 0.2, 10, false},
      // "8 steps" on that depth: eight passes of 0.25 mm are too deep, ten of 0.2 mm are not.
      {3.0, 0.2, 2.0, 0.25, 8, true, 2.0, 0.2, 10, false},
      // Fewer, shallower passes than the tool allows are the user's to choose.
      {3.0, 0.2, 0.2, 0.025, 8, true, 0.2, 0.025, 8, false},
      // A whole number of passes gains none from the rounding of 0.6 / 0.2.
      {3.0, 0.2, 0.6, 0.6, 1, true, 0.6, 0.2, 3, false},
      // Deeper than the tool goes: its greatest depth, in passes of its depth of cut.
      {3.0, 0.2, 3.5, 3.5, 1, true, 3.0, 0.2, 15, true},
      // A depth of cut beyond the greatest depth leaves one pass of the whole depth.
      {2.0, 3.0, 1.0, 4.0, 2, true, 1.0, 1.0, 1, false},
      // A tool without a depth of cut keeps the passes.
      {3.0, 0.0, 1.0, 0.5, 2, true, 1.0, 0.5, 2, false},
      // Without adjustment the total and the count are not the sheet's.
      {2.0, 3.0, 5.0, 4.0, 2, false, 5.0, 3.0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "total " << c.total << " passes " << c.passes << " adjust " << c.adjust);
    TOutil tool{};
    tool.ProfondeurMax = c.maxDepth / 1000;
    tool.ProfondeurPasse = c.passDepth / 1000;
    CPcrPasses p;
    p.HauteurTotale = c.total / 1000;
    p.HauteurPasse = c.pass / 1000;
    p.NbPasse = c.passes;
    const PcrDepthRuleResult r = ApplyPcrDepthRule(p, tool, c.adjust);
    EXPECT_EQ(r.depthChanged, c.wantDepthChanged);
    EXPECT_NEAR(p.HauteurTotale, c.wantTotal / 1000, 1e-12);
    EXPECT_NEAR(p.HauteurPasse, c.wantPass / 1000, 1e-12);
    EXPECT_EQ(p.NbPasse, c.wantPasses);
  }
}

// The pass page with depth adjustment on the shipped 1 mm flat end mill: a total of 2 mm is kept
// without a message and the pass count follows; 3.5 mm is lowered to 3 mm and told.
TEST_F(SheetTest, PassPageKeepsADepthTheToolReaches) {
  CCutting2DParamPcr r;
  r.SetIdent(33000, kPcrCutting2D, "Test", false);
  TOutil data{};
  data.Type = 1;
  data.SNominal = 20000;
  data.Diametre = 0.001;
  data.ProfondeurMax = 0.003;
  data.ProfondeurPasse = 0.0002;
  r.SetTool(0, BdOTool("Flat end mill 1 mm", &data));
  r.GetPasses().HauteurTotale = 0.0002;
  r.GetPasses().NbPasse = 1;
  r.GetPasses().HauteurPasse = 0.0002;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(sheet, [&] {
    sheet.SetActivePage(1);
    CPcrPage* pass = sheet.FindPage(kPagePass);
    Type(pass, 430, "2 mm");
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurTotale, 0.002);
    EXPECT_EQ(r.GetPasses().NbPasse, 10);
    EXPECT_EQ(boxes.Count(), 0u);
    Type(pass, 427, "8");
    EXPECT_EQ(r.GetPasses().NbPasse, 10);
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurTotale, 0.002);
    EXPECT_EQ(boxes.Count(), 0u);
    Type(pass, 430, "3.5 mm");
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurTotale, 0.003);
    EXPECT_EQ(r.GetPasses().NbPasse, 15);
    EXPECT_EQ(boxes.Count(), 1u);
    sheet.PressButton(PSBTN_OK);
  });
}

TEST_F(SheetTest, PassPageSplitsTheDepthIntoEqualPasses) {
  C1OPSParamPcr r;
  Prepare(r, kPcrContouring);
  r.GetPasses().HauteurTotale = 0.002;
  r.GetPasses().NbPasse = 1;
  r.GetPasses().HauteurPasse = 0.002;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(sheet, [&] {
    sheet.SetActivePage(1);
    CPcrPage* pass = sheet.FindPage(kPagePass);
    EXPECT_FALSE(Visible(pass, 1005));  // kind 6: everything but "Skip external" and the 2D mode
    EXPECT_TRUE(Visible(pass, 428));
    EXPECT_FALSE(Visible(pass, 431));
    Type(pass, 1018, "0.7 mm");
    EXPECT_EQ(r.GetPasses().NbPasse, 2);
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurPasse, 0.001);
    Type(pass, 1018, "3 mm");  // deeper than the machining depth: refused
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurPasse, 0.001);
    Type(pass, 1002, "1.5 mm");  // half the tool's standard pass width
    EXPECT_DOUBLE_EQ(r.GetPasses().Pourcent, 0.5);
    Type(pass, 1004, "0");  // a percentage of 0 is refused
    EXPECT_DOUBLE_EQ(r.GetPasses().Pourcent, 0.5);
    Type(pass, 427, "-2");  // a negative count is refused
    EXPECT_EQ(r.GetPasses().NbPasse, 2);
    Type(pass, 427, "0");  // no pass: one pass of nothing
    EXPECT_EQ(r.GetPasses().NbPasse, 1);
    EXPECT_EQ(r.GetPasses().HauteurTotale, 0);
    Type(pass, 430, "0.6 mm");
    Type(pass, 1018, "0.2 mm");  // a whole number of passes, whatever the rounding of 0.6 / 0.2
    EXPECT_EQ(r.GetPasses().NbPasse, 3);
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurPasse, 0.0002);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(boxes.Count(), 0u);
}

// The total depth and the pass count belong to the pass page only with depth adjustment: without
// it (the Relivo kinds) what their fields hold never reaches the record, while the page's other
// fields are still taken.
TEST_F(SheetTest, PassPageTakesTheDepthsOnlyWithDepthAdjustment) {
  const struct {
    int kind;
    bool adjusted;
  } cases[] = {{kPcrContouring, true}, {kPcrRelivo, false}};
  for (const auto& c : cases) {
    std::unique_ptr<C1OPSParamPcr> r;
    if (c.kind == kPcrRelivo)
      r = std::make_unique<CMRilvanParamPcr>();
    else
      r = std::make_unique<C1OPSParamPcr>();
    Prepare(*r, c.kind);
    r->GetPasses().HauteurTotale = 0.002;
    r->GetPasses().NbPasse = 2;
    r->GetPasses().HauteurPasse = 0.001;
    CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
    qv::ui::RunModal(sheet, [&] {
      sheet.SetActivePage(1);
      CPcrPage* pass = sheet.FindPage(kPagePass);
      // Typed without leaving the fields: only the exchange of OK reads them.
      const std::pair<int, const char*> typed[] = {{430, "1 mm"}, {427, "1"}, {429, "0.5 mm"}};
      for (const auto& [id, text] : typed) {
        QLineEdit* e = Edit(pass, id);
        ASSERT_NE(e, nullptr) << id;
        e->setText(text);
        e->setModified(true);
      }
      sheet.PressButton(PSBTN_OK);
    });
    EXPECT_DOUBLE_EQ(r->GetPasses().Surep, 0.0005) << c.kind;
    EXPECT_DOUBLE_EQ(r->GetPasses().HauteurTotale, c.adjusted ? 0.001 : 0.002) << c.kind;
    EXPECT_EQ(r->GetPasses().NbPasse, c.adjusted ? 1 : 2) << c.kind;
  }
}

TEST_F(SheetTest, PassPageWithoutToolHidesEveryGroup) {
  C1OPSParamPcr r;
  Prepare(r, kPcrContouring, false);
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    EXPECT_FALSE(sheet.GetDialog() && qv::ui::FindButton(sheet.GetDialog(), "OK")->isEnabled());
    sheet.SetActivePage(1);
    CPcrPage* pass = sheet.FindPage(kPagePass);
    for (int id : {1017, 1018, 430, 429, 1002, 428, 1005}) EXPECT_FALSE(Visible(pass, id)) << id;
    sheet.PressButton(PSBTN_CANCEL);
  });
}

// The depths a record comes with are the kind's defaults: a tool chosen before the user typed a
// depth holds them to its reach and says nothing. A depth typed first is held to the tool chosen
// afterwards, with the message for a tool that cuts; a pen or a laser beam is not told of a depth.
TEST_F(SheetTest, ToolChoiceSetsTheStepoverAndChecksOnlyATypedDepth) {
  struct Case {
    const char* name;
    const char* typed;  // typed before the tool is chosen; null: nothing typed
    int shape;
    double spindle;
    double total;  // the depth afterwards, metres
    size_t messages;
  } cases[] = {
      {"mill, nothing typed", nullptr, 1, 20000, 0.003, 0},
      {"mill, 5 mm typed", "5 mm", 1, 20000, 0.003, 1},
      {"V-cutter, 5 mm typed", "5 mm", 0, 20000, 0.003, 1},
      {"drag engraver, 5 mm typed", "5 mm", 0, 0, 0.003, 1},
      {"pen, 5 mm typed", "5 mm", 1, 0, 0.003, 0},
      {"laser beam, 5 mm typed", "5 mm", 6, 0, 0.003, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C1OPSParamPcr r;
    Prepare(r, kPcrEngraving2D, false);
    r.GetPasses().HauteurTotale = 0.004;
    r.GetPasses().Pourcent = 0.5;
    SetPcrToolChooser([&c](CWnd*, int, const char*, BdOTool* tool, int mask) {
      EXPECT_EQ(mask, 63);
      TOutil data{};
      data.Type = c.shape;
      data.SNominal = data.SMax = c.spindle;
      data.Diametre = 0.004;
      data.ProfondeurMax = 0.003;
      data.ProfondeurPasse = 0.003;
      tool->Assign("Tool 4", &data);
      return true;
    });
    CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
    qv::ui::MessageBoxRecorder boxes;
    qv::ui::RunModal(sheet, [&] {
      CPcrPage* page = sheet.FindPage(kPageGeneral);
      if (c.typed) Type(page, 430, c.typed);
      Click(page, 1012);
      EXPECT_TRUE(qv::ui::FindButton(sheet.GetDialog(), "OK")->isEnabled());
      sheet.PressButton(PSBTN_OK);
    });
    BdOTool tool;
    r.GetTool(tool, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(tool.GetToolName())), "Tool 4");
    EXPECT_DOUBLE_EQ(r.GetPasses().LargeurPasse, 0.001);  // 2 mm standard width x 50 %
    EXPECT_DOUBLE_EQ(r.GetPasses().HauteurTotale, c.total);
    EXPECT_EQ(boxes.Count(), c.messages);
  }
}

// The note on the depth field: the passes a depth is cut in, where the depth is typed.
TEST_F(SheetTest, TheDepthFieldSaysInHowManyPassesTheDepthIsCut) {
  SetCurrentUnit(0);
  const struct {
    double total, pass;
    const char* note;
  } cases[] = {
      {0.0002, 0.0002, "Cut in one pass"},
      {0.0002, 0.0, "Cut in one pass"},
      {0.0002, 0.0003, "Cut in one pass"},
      {0.0, 0.0001, ""},
      {0.0002, 0.0002 / 3, "Cut in 3 passes of 0.067 mm each (Pass parameters)"},
      {0.002, 0.0002, "Cut in 10 passes of 0.200 mm each (Pass parameters)"},
  };
  for (const auto& c : cases) EXPECT_EQ(PcrPassNote(c.total, c.pass), c.note) << c.total << " " << c.pass;

  // A 0.2 mm engraving with a cutter of 0.07 mm a pass: the field says it is cut in 3 passes.
  C1OPSParamPcr r;
  Prepare(r, kPcrPlotting, false);
  r.GetPasses().HauteurTotale = 0.0002;
  SetPcrToolChooser([](CWnd*, int, const char*, BdOTool* tool, int) {
    TOutil data{};
    data.Type = BdO_Conique;
    data.Diametre = 0.003;
    data.ProfondeurMax = 0.003;
    data.ProfondeurPasse = 0.00007;
    tool->Assign("V 0.07", &data);
    return true;
  });
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::MessageBoxRecorder boxes;
  std::string tip;
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* general = sheet.FindPage(kPageGeneral);
    Click(general, 1012);
    tip = Widget(general, 430)->toolTip().toStdString();
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(tip, "Cut in 3 passes of 0.067 mm each (Pass parameters)");
}

// A new installation's tool database (the shipped starter tools in the test's tree): the plotting
// kind's tool button opens the database's selection, which offers the V-cutters; taking one
// enables OK.
TEST_F(SheetTest, PlottingTakesAShippedVCutter) {
  C1OPSParamPcr r;
  Prepare(r, kPcrPlotting, false);
  r.GetPasses().HauteurTotale = 0.0003;
  r.GetPasses().HauteurPasse = 0.0003;
  r.GetPasses().NbPasse = 1;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  std::vector<std::string> vCutters;
  qv::ui::RunModal(sheet, [&] {
    EXPECT_FALSE(qv::ui::FindButton(sheet.GetDialog(), "OK")->isEnabled());
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      auto* tree = w ? w->findChild<QTreeWidget*>() : nullptr;
      QTreeWidgetItem* chosen = nullptr;
      if (tree)
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
          if ((*it)->childCount() == 0 && (*it)->parent() && (*it)->parent()->text(0) == "V-cutters") {
            vCutters.push_back((*it)->text(0).toStdString());
            if (vCutters.back().rfind("V-cutter 90", 0) == 0) chosen = *it;
          }
      if (chosen) {
        tree->setCurrentItem(chosen);
        if (QPushButton* ok = qv::ui::FindButton(w, "OK")) ok->click();
      }
      if (w && QApplication::activeModalWidget() == w) qobject_cast<QDialog*>(w)->reject();
    });
    Click(sheet.FindPage(kPageGeneral), 1012);
    EXPECT_TRUE(qv::ui::FindButton(sheet.GetDialog(), "OK")->isEnabled());
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(vCutters.size(), 4u);
  BdOTool tool;
  r.GetTool(tool, 0);
  EXPECT_EQ(std::string(static_cast<const char*>(tool.GetToolName())).rfind("V-cutter 90", 0), 0u);
  EXPECT_EQ(tool.GetToolData()->Type, BdO_Conique);
  // A plate engraved 0.3 mm deep in one pass: within the cutter's pass, the depth stays.
  EXPECT_DOUBLE_EQ(r.GetPasses().HauteurTotale, 0.0003);
}

TEST_F(SheetTest, InspectionMakesEveryControlReadOnlyAndHidesCancel) {
  C1OPSParamPcr r;
  Prepare(r, kPcrEngraving2D);
  CPcrPropertySheet sheet(nullptr, &r, "t", false, false, true);
  qv::ui::RunModal(sheet, [&] {
    sheet.SetActivePage(1);
    CPcrPage* general = sheet.FindPage(kPageGeneral);
    auto* depth = qobject_cast<QLineEdit*>(Widget(general, 430));
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(depth->isReadOnly());
    EXPECT_FALSE(Widget(general, 1013)->isEnabled());
    EXPECT_TRUE(qv::ui::FindButton(sheet.GetDialog(), "Cancel")->isHidden());
    sheet.PressButton(PSBTN_OK);
  });
}

TEST_F(SheetTest, DrillingModeDecidesThePassPageDepthFields) {
  CBoringParamPcr r;
  Prepare(r, kPcrDrilling);
  r.ModePercage = 1;
  r.Alone = 1;
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  auto* pass = dynamic_cast<CPassPage*>(sheet.FindPage(kPagePass));
  qv::ui::RunModal(sheet, [&] {
    EXPECT_EQ(pass->GetControlMask(), 3);
    CPcrPage* general = sheet.FindPage(kPageDrillingGeneral);
    Click(general, 1059);  // spot drill
    EXPECT_EQ(pass->GetControlMask(), 1);
    Click(general, 1066);  // the last filter box cannot be cleared
    EXPECT_EQ(r.Alone, 1);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(r.ModePercage, 0);
}

// A fresh drilling record ticks no class of points: the page ticks the markers, so that the
// record drills something; a sheet that only shows a toolpath changes nothing.
TEST_F(SheetTest, DrillingPageOfAFreshRecordTicksTheMarkers) {
  for (const bool editable : {true, false}) {
    SCOPED_TRACE(editable);
    CBoringParamPcr r;
    Prepare(r, kPcrDrilling);
    ASSERT_EQ(r.Alone + r.Start + r.End + r.StartEnd + r.Braille, 0);
    CPcrPropertySheet sheet(nullptr, &r, "t", editable, false, true);
    qv::ui::RunModal(sheet, [&] {
      CPcrPage* general = sheet.FindPage(kPageDrillingGeneral);
      ASSERT_NE(general, nullptr);
      sheet.SetActivePage(general);
      auto* markers = qobject_cast<QAbstractButton*>(Widget(general, 1066));
      ASSERT_NE(markers, nullptr);
      EXPECT_EQ(markers->isChecked(), editable);
      sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(r.Alone, editable ? 1 : 0);
  }
}

TEST_F(SheetTest, ProgressTimesFollowThePhases) {
  static long long now = 1000;
  CProgressDlg::SetClock([] { return now; });
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  dlg.ShowTimes(true);
  dlg.SetPhaseCount(3);
  dlg.StartPhase(0, "first");
  EXPECT_EQ(dlg.ElapsedText(), "");
  now += 10;
  dlg.StartPhase(1, "second");
  EXPECT_EQ(dlg.ElapsedText(), "00:00:10");
  EXPECT_EQ(dlg.RemainingText(), "00:00:20");
  now += 20;
  dlg.StartPhase(2, "third");
  EXPECT_EQ(dlg.ElapsedText(), "00:00:30");
  EXPECT_EQ(dlg.RemainingText(), "00:00:15");  // (30 + 60) / 2 - 30
  dlg.SetPhaseCount(0);
  EXPECT_EQ(dlg.PhaseCount(), 0);
  dlg.StartPhase(0, "outside the contract");  // ignored, no crash
  EXPECT_EQ(FormatSpanHMS(86400 + 61), "00:01:01");
  CProgressDlg::SetClock(nullptr);
}

TEST_F(SheetTest, ProgressInterfaceDrivesTheOneDialog) {
  ProgressDlgSetStep(3);  // nothing open: nothing happens
  EXPECT_EQ(ProgressDlgGet(), nullptr);
  ProgressDlgOpen(nullptr);
  CProgressDlg* first = ProgressDlgGet();
  ASSERT_NE(first, nullptr);
  ProgressDlgSetStepCount(4);
  ProgressDlgSetStep(2);
  EXPECT_EQ(first->CurrentStep(), 2);
  ProgressDlgOpen(nullptr);  // a second open replaces the first
  EXPECT_NE(ProgressDlgGet(), nullptr);
  EXPECT_FALSE(ProgressDlgIsCancelled());
  ProgressDlgClose();
  EXPECT_EQ(ProgressDlgGet(), nullptr);
}

TEST_F(SheetTest, ViewChoicePresetsAndCancel) {
  CViewChoiceDlg dlg;
  dlg.m_choice = 5;
  dlg.m_rotX = 0.1;
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_TRUE(dlg.GetDlgItemWidget(1159)->isEnabled());
    Click(&dlg, 1154);  // oblique: 80, 0, 20 degrees
    EXPECT_FALSE(dlg.GetDlgItemWidget(1159)->isEnabled());
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_choice, 3);
  EXPECT_NEAR(dlg.m_rotX, 80 * M_PI / 180, 1e-12);
  EXPECT_NEAR(dlg.m_rotZ, 20 * M_PI / 180, 1e-12);

  CViewChoiceDlg cancelled;
  cancelled.m_choice = 5;
  cancelled.m_rotX = 0.25;
  EXPECT_EQ(qv::ui::RunModal(cancelled, [&] { cancelled.OnCancel(); }), IDCANCEL);
  EXPECT_EQ(cancelled.m_choice, 5);
}

// The view choice is closed with its own buttons: OK keeps the angles typed, Cancel leaves them.
TEST_F(SheetTest, ViewChoiceClosesWithItsButtons) {
  for (const int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    CViewChoiceDlg dlg;
    dlg.m_choice = 5;
    std::string title;
    bool clicked = false;
    const int result = qv::ui::RunModal(dlg, [&] {
      title = dlg.GetDialog()->windowTitle().toStdString();
      ASSERT_TRUE(dialogdriving::TypeDegrees(dlg.GetDialog(), 1158, 30));
      clicked = dialogdriving::Click(dlg.GetDialog(), button);
      if (!clicked) dlg.OnCancel();
    });
    EXPECT_TRUE(clicked) << "no button";
    EXPECT_EQ(result, button);
    EXPECT_FALSE(title.empty());
    EXPECT_NEAR(dlg.m_rotZ, button == IDOK ? 30 * M_PI / 180 : 0.0, 1e-9);
  }
}

}  // namespace
namespace {

// The radio buttons shown together in one frame of a page, by frame: how many are checked.
std::vector<int> CheckedPerFrame(QWidget* page) {
  std::vector<int> counts;
  for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
    int checked = 0;
    for (QRadioButton* b : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) checked += b->isChecked();
    counts.push_back(checked);
  }
  return counts;
}

// Every frame of every page shows one choice: its radio buttons are one group, so that the user
// never sees two buttons of one frame checked, whatever the record holds and whatever the user
// clicks. One case a kind, for each general page of the sheet and the pass page; `variant` sets
// the record's choices so that each starting state is shown.
TEST_F(SheetTest, EveryPageShowsOneCheckedButtonPerFrame) {
  struct Case {
    int kind;
    int variants;
    void (*set)(CParamPcr*, int);
  };
  const Case cases[] = {
      {kPcrPlotting, 3, [](CParamPcr* p, int v) { dynamic_cast<C1OPSParamPcr*>(p)->GetPasses().ModeRespect = v; }},
      {kPcrDrilling, 3, [](CParamPcr* p, int v) { dynamic_cast<CBoringParamPcr*>(p)->ModePercage = v; }},
      {kPcrMilling2D, 6,
       [](CParamPcr* p, int v) {
         auto* r = dynamic_cast<CMil2dParamPcr*>(p);
         r->ModeRemplissage = v % 3;
         r->ModeUsinage = v / 3;
       }},
      {kPcrSweeping, 12,
       [](CParamPcr* p, int v) {
         auto* r = dynamic_cast<CSweepingParamPcr*>(p);
         r->ModeAvalOppos = v % 3;
         r->TypeDeBalayage = v / 3 % 2;
         r->CasseAngle = v / 6;
       }},
      {kPcrLaser, 2, [](CParamPcr* p, int v) { dynamic_cast<CLaserParamPcr*>(p)->ModeGravure = v; }},
      {kPcrRelivo, 8,
       [](CParamPcr* p, int v) {
         auto* r = dynamic_cast<CMRilvanParamPcr*>(p);
         r->ModePcr = v % 2;
         r->Eating = v / 2 % 2;
         r->FromIntToExt = v / 4;
       }},
      {kPcrRelivoLaser, 1, [](CParamPcr*, int) {}},
      {kPcrVinyl, 15,
       [](CParamPcr* p, int v) {
         auto* r = dynamic_cast<CCutterParamPcr*>(p);
         r->ModeCutter = v % 3;
         r->ModeGestionOuvert = v / 3;
       }},
      {kPcrSequence, 4,
       [](CParamPcr* p, int v) {
         auto* r = dynamic_cast<CGammeParamPcr*>(p);
         r->RoughContour = v % 2;
         r->SemiRoughContour = v / 2;
       }},
      {kPcrLaserEngrave, 4, [](CParamPcr* p, int v) { dynamic_cast<CLaserParamPcr3D*>(p)->ModeOptimisation = v; }},
  };
  for (const Case& c : cases)
    for (int v = 0; v < c.variants; ++v) {
      SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " variant " << v);
      std::unique_ptr<CParamPcr> r(NewParamPcr(c.kind));
      ASSERT_NE(r, nullptr);
      r->SetIdent(33000, c.kind, "Test", false);
      c.set(r.get(), v);
      CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
      qv::ui::RunModal(sheet, [&] {
        for (int id : sheet.TabDialogIds()) {
          SCOPED_TRACE(::testing::Message() << "page " << id);
          CPcrPage* page = sheet.FindPage(id);
          ASSERT_NE(page, nullptr);
          sheet.SetActivePage(page);
          QWidget* w = page->GetWidget();
          ASSERT_NE(w, nullptr);
          for (QGroupBox* box : w->findChildren<QGroupBox*>()) {
            const auto radios = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
            for (QRadioButton* b : radios) EXPECT_EQ(b->group(), radios.front()->group()) << box->title().toStdString();
          }
          auto expectOnePerFrame = [&] {
            for (int n : CheckedPerFrame(w)) EXPECT_LE(n, 1);
          };
          expectOnePerFrame();
          const auto radios = w->findChildren<QRadioButton*>();
          for (auto order : {0, 1})
            for (qsizetype i = 0; i < radios.size(); ++i) {
              QRadioButton* b = radios[order ? radios.size() - 1 - i : i];
              if (!b->isEnabled() || !b->isVisible()) continue;
              b->click();
              expectOnePerFrame();
            }
        }
        sheet.PressButton(PSBTN_CANCEL);
      });
    }
}

// The Milling 2D page's two choices, one a frame, still reach the record as two values.
TEST_F(SheetTest, MillingPageKeepsItsTwoChoices) {
  CMil2dParamPcr r;
  r.SetIdent(33000, kPcrMilling2D, "Test", false);
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageMillingGeneral);
    ASSERT_NE(page, nullptr);
    Click(page, 1043);
    Click(page, 1041);
    EXPECT_EQ(r.ModeRemplissage, 1);
    EXPECT_EQ(r.ModeUsinage, 1);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

// The relief page's three choices, one a frame or between frames, reach the record each on its own.
TEST_F(SheetTest, ReliefPageKeepsItsThreeChoices) {
  std::unique_ptr<CParamPcr> p(NewParamPcr(kPcrRelivo));
  auto* r = dynamic_cast<CMRilvanParamPcr*>(p.get());
  ASSERT_NE(r, nullptr);
  r->SetIdent(33000, kPcrRelivo, "Test", false);
  r->ModePcr = 1;
  CPcrPropertySheet sheet(nullptr, r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageRelivoGeneral);
    ASSERT_NE(page, nullptr);
    Click(page, 1053);
    Click(page, 1200);
    EXPECT_EQ(r->ModePcr, 1);
    EXPECT_EQ(r->Eating, 1);
    EXPECT_EQ(r->FromIntToExt, 1);
    Click(page, 1199);
    EXPECT_EQ(r->Eating, 1);
    EXPECT_EQ(r->FromIntToExt, 0);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

}  // namespace
