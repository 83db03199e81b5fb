// The cutting general page and the knife cutter pages, driven offscreen as the user would: values
// typed in the display unit reach the record in metres and radians, the choices enable what they
// use, and the entries open the sheets of cutting 2D and vinyl on a copy of the record.
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pagetest_support.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records_support.h"
#include "sheet/cuttingpages.h"
#include "sheet/knifepages.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using namespace pagetest;

namespace {

class PageFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    EnsurePage<kPageTangential>();
  }
  void SetUp() override { SetCurrentUnit(0); }
  void TearDown() override {
    SetPcrToolChooser(nullptr);
    SetCurrentUnit(0);
  }
  template <class Record>
  static std::unique_ptr<Record> New(int kind) {
    return std::unique_ptr<Record>(dynamic_cast<Record*>(CreateParamPcr(kind, kind, CString("Test"))));
  }
};

class CuttingPage : public PageFixture {
 protected:
  // A V-cutter of 90 degrees with a 0.2 mm tip, 10 mm deep at most in passes of 1.5 mm: its
  // radius is the depth + 0.1 mm.
  static std::unique_ptr<CCutting2DParamPcr> Record() {
    auto r = New<CCutting2DParamPcr>(kPcrCutting2D);
    TOutil data{};
    data.Type = 0;
    data.Diametre = 0.006;
    data.Angle = M_PI / 4;
    data.Troncature = 0.0002;
    data.ProfondeurMax = 0.01;
    data.ProfondeurPasse = 0.0015;
    r->SetTool(0, BdOTool("V 90", &data));
    r->GetPasses().NbPasse = 1;
    r->Tgt_IO = 1;
    return r;
  }
};

TEST_F(CuttingPage, TypedValuesReachTheRecordInTheDisplayUnit) {
  auto r = Record();
  r->NestingExternal = 1;
  SetCurrentUnit(1);  // inches
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageCuttingGeneral, kPagePass}));
  EXPECT_TRUE(sheet.HasKindPages());
  const int result = qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageCuttingGeneral);
    ASSERT_NE(page, nullptr);
    Type(page, 430, "0.05");
    Type(page, 1201, "0.5 mm");
    Type(page, 1200, "0.01");
    Click(page, 1239);
    for (int id : {1257, 1256, 1255, 1251}) EXPECT_FALSE(Enabled(page, id)) << id;
    Click(page, 1249);
    for (int id : {1257, 1256, 1255, 1251}) EXPECT_TRUE(Enabled(page, id)) << id;
    Type(page, 1257, "5 mm");
    Type(page, 1256, "0.5 mm");
    Type(page, 1255, "20 mm");
    Type(page, 1257, "-1 mm");  // refused: the previous length
    Type(page, 1256, "-1 mm");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_NEAR(r->GetPasses().HauteurTotale, 0.00127, 1e-12);
  EXPECT_NEAR(r->GetPasses().HauteurPasse, 0.00127, 1e-12);
  EXPECT_NEAR(r->AddedOffset, 0.0005, 1e-12);
  EXPECT_NEAR(r->RoundedAngles, 0.000254, 1e-12);
  EXPECT_EQ(r->Internal, 1);
  EXPECT_EQ(r->AddLinks, 1);
  EXPECT_NEAR(r->Length, 0.005, 1e-12);
  EXPECT_NEAR(r->Height, 0.0005, 1e-12);
  EXPECT_NEAR(r->DistanceLinks, 0.02, 1e-12);
  EXPECT_EQ(r->NestingExternal, 1);  // the hidden box leaves the stored value alone
}

// "Fit for tool" rounds the corners to the tool's radius at the cutting depth, after the tool's
// limits have cut the depth down, and disables the field; cleared, the field keeps the value.
TEST_F(CuttingPage, FitForToolRoundsTheCornersToTheToolAtTheDepth) {
  auto r = Record();
  r->GetPasses().HauteurTotale = 0.001;
  r->GetPasses().HauteurPasse = 0.001;
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* page = sheet.FindPage(kPageCuttingGeneral);
    EXPECT_TRUE(Enabled(page, 1200));
    Click(page, 1243);
    EXPECT_FALSE(Enabled(page, 1200));
    EXPECT_NEAR(r->RoundedAngles, 0.0011, 1e-12);
    Type(page, 430, "1.4 mm");
    EXPECT_NEAR(r->RoundedAngles, 0.0015, 1e-12);
    // Within the tool's reach but deeper than one pass of 1.5 mm: the depth stays, two passes
    // reach it, and the corners follow the depth.
    Type(page, 430, "2.5 mm");
    EXPECT_NEAR(r->GetPasses().HauteurTotale, 0.0025, 1e-12);
    EXPECT_EQ(r->GetPasses().NbPasse, 2);
    EXPECT_NEAR(r->RoundedAngles, 0.0026, 1e-12);
    EXPECT_EQ(boxes.Count(), 0u);
    Click(page, 1243);
    EXPECT_TRUE(Enabled(page, 1200));
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(r->AutomaticRA, 0);
  EXPECT_NEAR(r->RoundedAngles, 0.0026, 1e-12);
}

// The cutting module's own tangential input and output replace the sheet's tangential entry/exit
// page: the box takes the page away and clears the linking; cleared, the page comes back, also
// when the sheet opens with it clear.
TEST_F(CuttingPage, TangentialBoxTakesTheEntryExitPageAway) {
  auto r = Record();
  r->Tgt_IO = 0;
  r->RaccordTgt = true;
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageCuttingGeneral, kPagePass, kPageTangential}));
    CPcrPage* page = sheet.FindPage(kPageCuttingGeneral);
    Click(page, 1240);
    EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageCuttingGeneral, kPagePass}));
    EXPECT_FALSE(r->RaccordTgt);
    EXPECT_EQ(sheet.GetExpertMode(), 0);
    Click(page, 1240);
    EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageCuttingGeneral, kPagePass, kPageTangential}));
    EXPECT_EQ(sheet.GetExpertMode(), 1);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

class KnifePage : public PageFixture {
 protected:
  static std::unique_ptr<CCutterParamPcr> Record() {
    auto r = New<CCutterParamPcr>(kPcrVinyl);
    r->SetTool(0, Tool("Knife", 7, 0.0005, 0.001, 0.001));
    r->MinAngle = M_PI / 18;  // 10 degrees
    r->MaxAngle = M_PI / 2;
    return r;
  }
};

// The kind of cutter chosen on the general page decides what the advanced page lets the user set.
TEST_F(KnifePage, KindOfCutterDecidesTheAdvancedFields) {
  const std::vector<int> corners = {1250, 1251, 1252};
  const std::vector<int> floating = {1253, 1254, 1256, 1240, 1241, 1242, 1243, 1244};
  const struct {
    int radio, mode;
    bool corners, floating;
  } cases[] = {{1237, 0, false, false}, {1238, 1, true, false}, {1239, 2, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    auto r = Record();
    r->ModeCutter = c.mode == 0 ? 2 : 0;
    CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
    EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageCutterGeneral, kPageCutterAdvanced}));
    qv::ui::RunModal(sheet, [&] {
      CPcrPage* general = sheet.FindPage(kPageCutterGeneral);
      auto* picture = qobject_cast<QLabel*>(Widget(general, 1189));
      ASSERT_NE(picture, nullptr);
      Click(general, c.radio);
      EXPECT_EQ(r->ModeCutter, c.mode);
      EXPECT_FALSE(Enabled(general, 1257));  // rounded inner angles: shown, never changed
      CPcrPage* advanced = sheet.FindPage(kPageCutterAdvanced);
      ASSERT_TRUE(sheet.SetActivePage(advanced));
      for (int id : corners) EXPECT_EQ(Enabled(advanced, id), c.corners) << id;
      for (int id : floating) EXPECT_EQ(Enabled(advanced, id), c.floating) << id;
      sheet.PressButton(PSBTN_OK);
    });
  }
}

// Side angles typed in degrees stay within 0 to 180 degrees, the minimum never above the maximum;
// lengths and the open-contour choice reach the record.
TEST_F(KnifePage, SideAnglesStayWithinAHalfTurnAndInOrder) {
  auto r = Record();
  r->ModeCutter = 2;
  SetCurrentUnit(1);
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* advanced = sheet.FindPage(kPageCutterAdvanced);
    ASSERT_TRUE(sheet.SetActivePage(advanced));
    Type(advanced, 1251, "200");
    EXPECT_NEAR(r->MaxAngle, M_PI, 1e-12);
    Type(advanced, 1251, "5");  // below the minimum: the previous maximum
    EXPECT_NEAR(r->MaxAngle, M_PI, 1e-12);
    Type(advanced, 1250, "-3");
    EXPECT_EQ(r->MinAngle, 0);
    Type(advanced, 1251, "120");
    Type(advanced, 1250, "130");  // above the maximum: the previous minimum
    EXPECT_EQ(r->MinAngle, 0);
    Type(advanced, 1250, "20");
    Type(advanced, 1252, "0.1");
    Type(advanced, 1253, "1 mm");
    Type(advanced, 1254, "2 mm");
    Click(advanced, 1243);
    Click(advanced, 1256);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_NEAR(r->MinAngle, M_PI / 9, 1e-12);
  EXPECT_NEAR(r->MaxAngle, 2 * M_PI / 3, 1e-12);
  EXPECT_NEAR(r->MinLength, 0.00254, 1e-12);
  EXPECT_NEAR(r->TransitionRadius, 0.001, 1e-12);
  EXPECT_NEAR(r->InputOuput_Length, 0.002, 1e-12);
  EXPECT_EQ(r->ModeGestionOuvert, 3);
  EXPECT_EQ(r->CheckInter, 1);
}

// An inspected record stays read-only on the advanced page, although the floating cutter enables
// everything there.
TEST_F(KnifePage, InspectionLeavesTheAdvancedPageReadOnly) {
  auto r = Record();
  r->ModeCutter = 2;
  CPcrPropertySheet sheet(nullptr, r.get(), "t", false, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* advanced = sheet.FindPage(kPageCutterAdvanced);
    ASSERT_TRUE(sheet.SetActivePage(advanced));
    for (int id : {1240, 1244, 1256}) EXPECT_FALSE(Enabled(advanced, id)) << id;
    auto* radius = qobject_cast<QLineEdit*>(Widget(advanced, 1253));
    ASSERT_NE(radius, nullptr);
    EXPECT_TRUE(radius->isReadOnly());
    sheet.PressButton(PSBTN_OK);
  });
}

// Only knives can be chosen; a negative cutting depth is refused and 0 is accepted.
TEST_F(KnifePage, GeneralPageTakesKnivesAndRefusesANegativeDepth) {
  auto r = Record();
  r->GetPasses().HauteurTotale = 0.0002;
  SetPcrToolChooser([](CWnd*, int, const char*, BdOTool* tool, int mask) {
    EXPECT_EQ(mask, 128);
    *tool = Tool("Knife 2", 7, 0.0005, 0.001, 0.001);
    return true;
  });
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* general = sheet.FindPage(kPageCutterGeneral);
    Click(general, 1012);
    Type(general, 430, "-0.1 mm");
    EXPECT_DOUBLE_EQ(r->GetPasses().HauteurTotale, 0.0002);
    Type(general, 430, "0");
    EXPECT_EQ(r->GetPasses().HauteurTotale, 0);
    Click(general, 1255);
    sheet.PressButton(PSBTN_OK);
  });
  BdOTool tool;
  r->GetTool(tool, 0);
  EXPECT_EQ(tool.GetToolName().Utf8(), "Knife 2");
  EXPECT_EQ(r->TgtIO, 1);
}

// The entries open the sheets of cutting 2D and vinyl now that both have their pages: a new
// record comes back after OK with what was typed, none after Cancel; editing works on a copy.
TEST_F(KnifePage, EntriesOpenTheCuttingAndVinylSheetsOnACopy) {
  PathraRoot root;
  for (int kind : {kPcrCutting2D, kPcrVinyl}) {
    SCOPED_TRACE(kind);
    qv::ui::MessageBoxRecorder boxes;
    // The user takes a tool, types the accuracy and closes the sheet with `button`.
    const auto typeAccuracy = [](const char* button, const char* accuracy) {
      return [button, accuracy](QWidget* window) {
        ASSERT_NE(window, nullptr);
        if (QPushButton* choose = qv::ui::FindButton(window, "Choose...")) choose->click();
        TypeInto(FieldNamed(window, "Accuracy"), accuracy);
        if (QPushButton* b = qv::ui::FindButton(window, button)) b->click();
      };
    };
    SetPcrToolChooser([kind](CWnd*, int, const char*, BdOTool* tool, int) {
      // Deep enough for the kinds' default depths: no depth message.
      *tool = kind == kPcrVinyl ? Tool("Knife", 7, 0.0005, 0.1, 0.1) : Tool("Cyl 2", 1, 0.002, 0.1, 0.1);
      return true;
    });
    CString name("Cut");
    {
      qv::ui::NextModal answer(typeAccuracy("Cancel", "0.01 mm"));
      EXPECT_EQ(PATHRAInitStructPcr(nullptr, kind, kind, name, nullptr, 0, 0, true), nullptr);
    }
    std::unique_ptr<CParamPcr> made;
    {
      qv::ui::NextModal answer(typeAccuracy("OK", "0.01 mm"));
      made.reset(PATHRAInitStructPcr(nullptr, kind, kind, name, nullptr, 0, 0, true));
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), kind);
    EXPECT_NEAR(made->Precision, 0.00001, 1e-15);
    {
      qv::ui::NextModal answer(typeAccuracy("Cancel", "0.0001 in"));
      EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, made.get(), name, nullptr, 0, 1, true));
    }
    EXPECT_NEAR(made->Precision, 0.00001, 1e-15);
    {
      qv::ui::NextModal answer(typeAccuracy("OK", "0.0001"));
      EXPECT_TRUE(PATHRAViewAndEditStructPcr(nullptr, made.get(), name, nullptr, 0, 1, true));
    }
    EXPECT_NEAR(made->Precision, 0.00000254, 1e-15);
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

}  // namespace
