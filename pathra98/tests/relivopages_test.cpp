// The Relivo sequence page and its step pages, driven offscreen as the user would: adding,
// changing and removing step tools with the automatic modes, the tool-size test, the ten-step
// limit, the overflow order that governs OK, and a step page's enabling and field rules.
#include <gtest/gtest.h>

#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "pagetest_support.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "records_support.h"
#include "sheet/relivopages.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using namespace pagetest;

namespace {

class RelivoPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
  }
  void SetUp() override {
    SetCurrentUnit(0);
    record.reset(dynamic_cast<CGammeRilvanParamPcr*>(CreateParamPcr(15, kPcrRelivoSequence, CString("Relivo"))));
    ASSERT_TRUE(record);
  }
  void TearDown() override {
    SetPcrToolChooser(nullptr);
    SetCurrentUnit(0);
  }
  // Cylinders of the diameter (standard pass width: half of it), 3 mm deep at most.
  static BdOTool Cylinder(const char* name, double diameter) { return Tool(name, 1, diameter, 0.003, 0.001); }
  static QPushButton* Ok(CPcrPropertySheet& sheet) { return qv::ui::FindButton(sheet.GetDialog(), "OK"); }
  std::vector<int> Modes() const {
    std::vector<int> m;
    for (int i = 0; i < record->NbTool; ++i) m.push_back(record->m_steps[i].Mode);
    return m;
  }

  std::unique_ptr<CGammeRilvanParamPcr> record;
};

// Adding steps sets the modes by their number, removing the middle of three gives slice and
// track then finishing; each step brings its page; OK needs a step; a tool thinner than the
// relief's resolution is refused with the message; no eleventh step can be added.
TEST_F(RelivoPages, StepsFollowTheListWithTheirModesAndPages) {
  double diameter = 0.006;
  SetPcrToolChooser([&](CWnd*, int, const char*, BdOTool* tool, int mask) {
    EXPECT_EQ(mask, 63) << "the cutting shapes, no laser or knife";
    *tool = Cylinder("Cylinder", diameter);
    return true;
  });
  CPcrPropertySheet sheet(nullptr, record.get(), "t", true, false, true);
  sheet.SetReliefResolution(0.0002);
  EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageRelivoSequence}));
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageRelivoSequence);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Ok(sheet)->isEnabled());  // no step yet
    auto* list = qobject_cast<QListWidget*>(Widget(page, 1234));
    ASSERT_NE(list, nullptr);
    const std::vector<std::vector<int>> modes = {{1}, {2, 3}, {0, 1, 3}, {0, 1, 1, 3}, {0, 1, 1, 1, 3}};
    for (size_t n = 1; n <= 5; ++n) {
      Click(page, 1105);
      EXPECT_EQ(Modes(), modes[n - 1]) << n;
    }
    EXPECT_EQ(list->count(), 5);
    EXPECT_TRUE(Ok(sheet)->isEnabled());
    EXPECT_EQ(sheet.TabDialogIds().size(), 6u);
    // Back to three, then the middle one goes.
    for (int i = 0; i < 2; ++i) {
      list->setCurrentRow(0);
      Click(page, 1016);
    }
    EXPECT_EQ(Modes(), (std::vector<int>{0, 1, 3}));
    list->setCurrentRow(1);
    Click(page, 1016);
    EXPECT_EQ(Modes(), (std::vector<int>{2, 3}));
    EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageRelivoSequence, kPageRelivoStep, kPageRelivoStep}));
    // A 0.3 mm tool passes 0.15 mm a pass: thinner than the 0.2 mm resolution.
    diameter = 0.0003;
    qv::ui::MessageBoxRecorder boxes;
    Click(page, 1105);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Your tool is smaller than your Relivo resolution, choose a bigger one !");
    EXPECT_EQ(record->NbTool, 2);
    diameter = 0.006;
    while (record->NbTool < CGammeRilvanParamPcr::kSteps) Click(page, 1105);
    EXPECT_FALSE(Enabled(page, 1105));
    EXPECT_EQ(list->count(), 10);
    // Removing every step takes OK away again.
    while (record->NbTool > 0) {
      list->setCurrentRow(0);
      Click(page, 1016);
    }
    EXPECT_FALSE(Ok(sheet)->isEnabled());
    EXPECT_TRUE(Enabled(page, 1105));
    sheet.PressButton(PSBTN_CANCEL);
  });
}

// The overflow order: a step may reach no farther past the edge than an earlier step did.
TEST_F(RelivoPages, OverflowOrder) {
  const struct {
    const char* name;
    int modes[2];
    int checks[2];  // of group 0 of each step
    double overflows[2];
    bool valid;
  } cases[] = {
      {"growing", {0, 0}, {1, 1}, {0.0005, 0.0008}, false},
      {"equal", {0, 0}, {1, 1}, {0.0005, 0.0005}, true},
      {"first off", {0, 0}, {0, 1}, {0.0005, 0.0008}, true},
      {"second only tracks", {0, 1}, {1, 1}, {0.0005, 0.0008}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record->NbTool = 2;
    for (int i = 0; i < 2; ++i) {
      C1OPRilvanParamPcr& s = record->m_steps[i];
      s.Mode = c.modes[i];
      s.CheckOverflow[0] = c.checks[i];
      s.CheckOverflow[1] = 0;
      s.Overflow[0] = c.overflows[i];
    }
    EXPECT_EQ(RelivoOverflowOrderValid(*record), c.valid);
  }
}

// A step page: with track only the group-1 controls and picture are active; with finishing
// the group-0 depth is off. An overflow of 5 mm with a 4 mm tool becomes 2 mm; 0.5 mm then 0.8
// mm over two steps disables OK, lowering the second to 0.5 mm enables it again.
TEST_F(RelivoPages, StepPageEnablingAndRules) {
  record->SetStepTool(0, Cylinder("Cyl 4", 0.004), 0.0001);
  record->SetStepTool(1, Cylinder("Cyl 4b", 0.004), 0.0001);
  for (int i = 0; i < 2; ++i) {
    record->m_steps[i].Mode = 0;
    record->m_steps[i].CheckOverflow[0] = 1;
    record->m_steps[i].Overflow[0] = 0.0005;
  }
  CPcrPropertySheet sheet(nullptr, record.get(), "t", true, false, true);
  sheet.SetReliefResolution(0.0001);
  qv::ui::RunModal(sheet, [&] {
    ASSERT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageRelivoSequence, kPageRelivoStep, kPageRelivoStep}));
    EXPECT_TRUE(Ok(sheet)->isEnabled());
    auto* first = dynamic_cast<CRelivoStepPage*>(sheet.FindPage(kPageRelivoStep, 0));
    auto* second = dynamic_cast<CRelivoStepPage*>(sheet.FindPage(kPageRelivoStep, 1));
    ASSERT_TRUE(first && second);
    sheet.SetActivePage(first);
    Click(first, 1254);  // track only
    EXPECT_EQ(record->m_steps[0].Mode, 1);
    for (int id : {1257, 1259, 1260}) EXPECT_FALSE(Enabled(first, id)) << id;
    for (int id : {1264, 1265, 1266}) EXPECT_TRUE(Enabled(first, id)) << id;
    EXPECT_TRUE(Visible(first, 1269));
    EXPECT_FALSE(Visible(first, 1268));
    Click(first, 214);  // finishing
    EXPECT_FALSE(Enabled(first, 1259));
    EXPECT_TRUE(Enabled(first, 1257));
    EXPECT_FALSE(Enabled(first, 1264));
    Click(first, 1253);  // back to slice
    Type(first, 1261, "5");
    EXPECT_NEAR(record->m_steps[0].Overflow[0], 0.002, 1e-12);
    Type(first, 1261, "0.5");
    sheet.SetActivePage(second);
    Type(second, 1261, "0.8");
    EXPECT_FALSE(Ok(sheet)->isEnabled());
    Type(second, 1261, "0.5");
    EXPECT_TRUE(Ok(sheet)->isEnabled());
    // A depth that is not at least 0 becomes 1 mm.
    Type(second, 1259, "-1");
    EXPECT_NEAR(record->m_steps[1].Prof[0], 0.001, 1e-12);
    sheet.PressButton(PSBTN_OK);
  });
}

}  // namespace
