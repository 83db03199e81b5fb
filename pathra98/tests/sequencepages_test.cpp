// The sequence page and its step pages, driven offscreen as the user would: choosing the three
// tools, the sequence's options in the display unit, and the depth rules of each step.
#include <gtest/gtest.h>

#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "generation/pathragenerate.h"
#include "pagetest_support.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "records_support.h"
#include "sheet/sequencepages.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using namespace pagetest;

namespace {

class SequencePage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
  }
  void SetUp() override { SetCurrentUnit(0); }
  void TearDown() override {
    SetPcrToolChooser(nullptr);
    SetCurrentUnit(0);
  }

  static std::unique_ptr<CGammeParamPcr> NewSequence() {
    std::unique_ptr<CGammeParamPcr> r(dynamic_cast<CGammeParamPcr*>(CreateParamPcr(11, kPcrSequence, CString("Seq"))));
    return r;
  }
  // The three steps with a tool each: 6, 3 and 1 mm cylinders (standard pass width: half the
  // diameter), 3 mm deep at most, 1 mm a pass.
  static void GiveTools(CGammeParamPcr& r) {
    const char* names[3] = {"Cylindrical 6 mm", "Cyl 3", "Cyl 1"};
    const double diameters[3] = {0.006, 0.003, 0.001};
    for (int i = 0; i < 3; ++i) r.SetTool(i, Tool(names[i], 1, diameters[i], 0.003, 0.001));
    r.NbTool = 3;
  }
  static QPushButton* Ok(CPcrPropertySheet& sheet) { return qv::ui::FindButton(sheet.GetDialog(), "OK"); }
  static std::vector<std::string> TabTitles(CPcrPropertySheet& sheet) {
    std::vector<std::string> titles;
    auto* tabs = sheet.GetDialog() ? sheet.GetDialog()->findChild<QTabWidget*>() : nullptr;
    if (tabs)
      for (int i = 0; i < tabs->count(); ++i) titles.push_back(tabs->tabText(i).toStdString());
    return titles;
  }
};

// A sequence opens without step pages and with OK disabled; each tool chosen brings its step's
// page, titled with the tool, and OK comes once all three steps have one.
TEST_F(SequencePage, ToolsOfTheThreeStepsBringTheirPagesAndOk) {
  std::unique_ptr<CGammeParamPcr> r = NewSequence();
  ASSERT_NE(r, nullptr);
  int calls = 0;
  bool cancel = false;
  std::vector<int> masks;
  SetPcrToolChooser([&](CWnd*, int, const char* start, BdOTool* tool, int mask) {
    masks.push_back(mask);
    EXPECT_STREQ(start, "");
    if (cancel) return false;
    const char* names[3] = {"Cylindrical 6 mm", "Cyl 3", "Cyl 1"};
    const double diameters[3] = {0.006, 0.003, 0.001};
    *tool = Tool(names[calls % 3], 1, diameters[calls % 3], 0.003, 0.001);
    ++calls;
    return true;
  });
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageSequence}));
  const int result = qv::ui::RunModal(sheet, [&] {
    auto* page = dynamic_cast<CSequencePage*>(sheet.FindPage(kPageSequence));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Ok(sheet)->isEnabled());
    auto* list = qobject_cast<QListWidget*>(Widget(page, 1234));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text().toStdString(), "Semi-roughing");
    EXPECT_TRUE(list->item(1)->icon().isNull());  // a step without a tool shows no picture

    Click(page, 1106);  // nothing focused: nothing chosen
    EXPECT_EQ(calls, 0);
    cancel = true;  // the tool dialog cancelled: nothing changes
    list->setCurrentRow(0);
    Click(page, 1106);
    EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageSequence}));
    EXPECT_FALSE(Ok(sheet)->isEnabled());
    cancel = false;
    for (int step : {0, 2}) {
      list->setCurrentRow(step);
      Click(page, 1106);
    }
    EXPECT_EQ(r->NbTool, 0);
    EXPECT_FALSE(Ok(sheet)->isEnabled());
    EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageSequence, kPageSequenceStep, kPageSequenceStep}));
    list->setCurrentRow(1);
    Click(page, 1106);
    EXPECT_EQ(r->NbTool, 3);
    EXPECT_TRUE(Ok(sheet)->isEnabled());
    EXPECT_EQ(list->item(0)->text().toStdString(), "Roughing : Cylindrical 6 mm");
    EXPECT_EQ(TabTitles(sheet), (std::vector<std::string>{"Sequence", "Cylindrica", "Cyl 1", "Cyl 3"}));
    // The finishing step shows the depths and "Skip external", the others the depths and stepover.
    for (int step = 0; step < 3; ++step) {
      auto* stepPage = dynamic_cast<CSequenceStepPage*>(sheet.FindPage(kPageSequenceStep, step));
      ASSERT_NE(stepPage, nullptr);
      EXPECT_EQ(stepPage->GetStepIndex(), step);
      EXPECT_EQ(stepPage->GetControlMask(), step == 2 ? 34 : 10);
    }
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(result, IDOK);
  // Rows 0 (cancelled, then chosen), 2 and 1: the finishing step offers the cones only.
  EXPECT_EQ(masks, (std::vector<int>{255, 255, 17, 255}));
  BdOTool tool;
  r->GetTool(tool, 2);
  EXPECT_EQ(tool.GetToolName().Utf8(), "Cyl 3");  // the third choice went to the finishing step
  // Each step's stepover follows its tool's standard pass width.
  EXPECT_DOUBLE_EQ(r->m_steps[0].GetPasses().LargeurPasse,
                   OutilGetEpPasseStd(r->m_steps[0].m_tool.GetToolData()) * r->m_steps[0].GetPasses().Pourcent);
}

// The sequence's own options, typed in inches and degrees, reach the record in metres and
// radians; the angles follow their radio buttons and "Automatic stepover" disables the allowances.
TEST_F(SequencePage, OptionsFollowTheUnitsAndTheirChoices) {
  std::unique_ptr<CGammeParamPcr> r = NewSequence();
  GiveTools(*r);
  SetCurrentUnit(1);  // inches
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  EXPECT_EQ(sheet.TabDialogIds(),
            (std::vector<int>{kPageSequence, kPageSequenceStep, kPageSequenceStep, kPageSequenceStep}));
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageSequence);
    EXPECT_TRUE(Ok(sheet)->isEnabled());
    EXPECT_FALSE(Enabled(page, 1116));  // roughing by contouring: no angle
    Type(page, 1107, "0.1");
    Type(page, 1108, "0.5 mm");
    Click(page, 1134);  // roughing by sweeping
    EXPECT_TRUE(Enabled(page, 1116));
    Type(page, 1116, "30");
    Click(page, 1139);
    Type(page, 1136, "45");
    Click(page, 1247);
    for (int id : {1107, 1108, 1109, 1110}) EXPECT_FALSE(Enabled(page, id)) << id;
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_NEAR(r->OverlapRough, 0.00254, 1e-12);
  EXPECT_NEAR(r->OverlapFinish, 0.0005, 1e-12);
  EXPECT_EQ(r->RoughContour, 1);
  EXPECT_EQ(r->SemiRoughContour, 1);
  EXPECT_NEAR(r->AngleRough, M_PI / 6, 1e-12);
  EXPECT_NEAR(r->AngleSemiRough, M_PI / 4, 1e-12);
  EXPECT_EQ(r->CalculAuto, 1);
}

// The rules of a step page's fields, on the roughing step (H 2 mm in 3 passes, tool 3 mm deep at
// most, 1 mm a pass, standard pass width 3 mm).
TEST_F(SequencePage, StepFieldsEvenThePassesAndRefuseWhatCannotBe) {
  std::unique_ptr<CGammeParamPcr> r = NewSequence();
  GiveTools(*r);
  CPcrPasses& p = r->m_steps[0].GetPasses();
  p.HauteurTotale = 0.002;
  p.NbPasse = 3;
  p.Pourcent = 0.5;
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* rough = sheet.FindPage(kPageSequenceStep, 0);
    ASSERT_TRUE(sheet.SetActivePage(rough));
    EXPECT_FALSE(Enabled(rough, 1017));  // a step's surface height is never edited
    EXPECT_TRUE(Enabled(rough, 1002));
    EXPECT_FALSE(Enabled(rough, 1005));
    EXPECT_NEAR(p.HauteurPasse, 0.002 / 3, 1e-15);
    Type(rough, 1018, "0.7 mm");
    EXPECT_EQ(p.NbPasse, 2);
    EXPECT_DOUBLE_EQ(p.HauteurPasse, 0.001);
    Type(rough, 1018, "3 mm");  // deeper than the step: refused
    EXPECT_DOUBLE_EQ(p.HauteurPasse, 0.001);
    Type(rough, 430, "-1 mm");
    EXPECT_DOUBLE_EQ(p.HauteurTotale, 0.002);
    Type(rough, 1002, "1.5 mm");
    EXPECT_DOUBLE_EQ(p.Pourcent, 0.5);
    Type(rough, 1004, "0");
    EXPECT_DOUBLE_EQ(p.Pourcent, 0.5);
    Type(rough, 427, "-2");
    EXPECT_EQ(p.NbPasse, 2);
    EXPECT_EQ(boxes.Count(), 0u);
    Type(rough, 430, "5 mm");  // beyond the tool: 3 mm in passes of 1 mm, one message
    EXPECT_DOUBLE_EQ(p.HauteurTotale, 0.003);
    EXPECT_EQ(p.NbPasse, 3);
    EXPECT_EQ(boxes.Count(), 1u);
    Type(rough, 427, "0");
    EXPECT_EQ(p.NbPasse, 1);
    EXPECT_EQ(p.HauteurPasse, 0);
    EXPECT_EQ(p.HauteurTotale, 0);

    CPcrPage* finishing = sheet.FindPage(kPageSequenceStep, 2);
    ASSERT_TRUE(sheet.SetActivePage(finishing));
    EXPECT_EQ(static_cast<CSequenceStepPage*>(finishing)->GetStepName().Utf8(), "Finishing");
    EXPECT_FALSE(Enabled(finishing, 1002));
    EXPECT_TRUE(Enabled(finishing, 1005));
    Click(finishing, 1005);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(r->m_steps[2].GetPasses().SkipExternal, 1);
}

// The entries: a sequence is refused while no driver computes it, and opens once one does; the
// sheet then edits a copy, so Cancel leaves the record and OK keeps what was typed.
TEST_F(SequencePage, TheEntryOpensTheSheetOnceADriverComputesTheKind) {
  PathraRoot root;
  const PcrDriverFn existing = PcrFindDriver(kPcrSequence, false);
  struct Restore {
    PcrDriverFn driver;
    ~Restore() { PcrRegisterDriver(kPcrSequence, driver); }
  } restore{existing};
  std::unique_ptr<CGammeParamPcr> r = NewSequence();
  GiveTools(*r);
  CString title("Seq");
  const auto typeAllowance = [](const char* button, bool* opened) {
    return [button, opened](QWidget* window) {
      *opened = window != nullptr;
      if (!window) return;
      TypeInto(FieldNamed(window, "Allowance on roughing"), "0.25 mm");
      if (QPushButton* b = qv::ui::FindButton(window, button)) b->click();
    };
  };
  bool opened = false;
  {
    qv::ui::MessageBoxRecorder boxes;
    PcrRegisterDriver(kPcrSequence, nullptr);
    qv::ui::NextModal answer(typeAllowance("OK", &opened));
    EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, r.get(), title, nullptr, 0, 0, true));
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Seq: This kind of toolpath is not available in this version of the program.");
  }
  PcrRegisterDriver(kPcrSequence, [](PcrDriverCall&) { return false; });
  {
    qv::ui::NextModal answer(typeAllowance("Cancel", &opened));
    EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, r.get(), title, nullptr, 0, 0, true));
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(r->OverlapRough, 0);
  opened = false;
  {
    qv::ui::NextModal answer(typeAllowance("OK", &opened));
    EXPECT_TRUE(PATHRAViewAndEditStructPcr(nullptr, r.get(), title, nullptr, 0, 0, true));
  }
  EXPECT_TRUE(opened);
  EXPECT_NEAR(r->OverlapRough, 0.00025, 1e-15);
}

}  // namespace
