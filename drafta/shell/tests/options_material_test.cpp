// The material pages of the options sheet: what they show of the stored default material, how
// the margin switches work, and what OK stores.
#include "objects/support.h"
#include "options_testsupport.h"
#include "shell/optionsmaterial.h"

namespace {

using optionstest::Checked;
using optionstest::Click;
using optionstest::Enabled;
using optionstest::Leave;
using optionstest::TextOf;
using optionstest::Type;

// Checks the two material pages against the default material kept in the profile. A test usually
// stores a material through CSupport, runs a page on a sheet of its own, and then reads the
// profile back through a new CSupport or by key. Unit 0 makes the fields millimetres while the
// stored sizes are metres. The simplified page works out from the stored margins which margin
// switch to show as on; the full page has no such tests here and is checked for its ranges and its
// round trip.
class MaterialPages : public optionstest::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    SetCurrentUnit(0);
  }
  // Returns the sheet's modal result, such as IDOK. The page belongs to the caller and is taken
  // off before the local sheet is destroyed, so it can still be used afterwards.
  int RunPage(CPropertyPage& page, const std::function<void(CPropertySheet&)>& driver) {
    CPropertySheet sheet("Options");
    sheet.AddPage(&page);
    const int r = qv::ui::RunModal(sheet, [&] { driver(sheet); });
    sheet.RemovePage(&page);
    return r;
  }
  // Metres, with the origin at 0 and a thickness of 5 mm. The margins come as left, right, bottom,
  // top, whereas kMargins lists top before bottom.
  void StoreMaterial(double w, double h, double left, double right, double bottom, double top) {
    CSupport m;
    m.SetDimensions(0, 0, 0, w, h, 0.005);
    m.SetMarginsX(left, right);
    m.SetMarginsY(bottom, top);
    m.SaveDefaults();
  }
  // A newly built CSupport carries the stored defaults, so the comparison is with what OK saved
  // and not with the page's members. The tolerance absorbs rounding from millimetres to metres.
  // The origin is read but not compared, so tests that care check it themselves.
  static void ExpectMaterial(double w, double h, double t, double left, double right, double bottom, double top) {
    CSupport m;
    double x0, y0, z0, width, height, thickness, a, b;
    m.GetDimensions(&x0, &y0, &z0, &width, &height, &thickness);
    EXPECT_NEAR(width, w, 1e-12);
    EXPECT_NEAR(height, h, 1e-12);
    EXPECT_NEAR(thickness, t, 1e-12);
    m.GetMarginsX(&a, &b);
    EXPECT_NEAR(a, left, 1e-12);
    EXPECT_NEAR(b, right, 1e-12);
    m.GetMarginsY(&a, &b);
    EXPECT_NEAR(a, bottom, 1e-12);
    EXPECT_NEAR(b, top, 1e-12);
  }
  const int kMargins[4] = {IDC_MAT_LEFT, IDC_MAT_RIGHT, IDC_MAT_TOP, IDC_MAT_BOTTOM};
};

TEST_F(MaterialPages, SimplifiedPageRecognisesAutomaticMargins) {
  // Automatic margins are 10% of the width and 15% of the height: 0.2 gives 0.02 and 0.1 gives
  // 0.015, so these stored values are recognised as automatic.
  StoreMaterial(0.2, 0.1, 0.02, 0.02, 0.015, 0.015);
  CWOptions98Material page;
  RunPage(page, [&](CPropertySheet& sheet) {
    EXPECT_TRUE(Checked(page, IDC_MAT_AUTO_MARGINS));
    EXPECT_FALSE(Checked(page, IDC_MAT_SAME_MARGINS));
    for (int id : kMargins) EXPECT_FALSE(Enabled(page, id)) << id;
    // With auto-correction on, leaving the width or height recomputes the margins.
    Type(page, IDC_MAT_WIDTH, "300");
    Leave(page, IDC_MAT_WIDTH);
    EXPECT_EQ(TextOf(page, IDC_MAT_LEFT), "30.000 mm");
    EXPECT_EQ(TextOf(page, IDC_MAT_RIGHT), "30.000 mm");
    Type(page, IDC_MAT_HEIGHT, "200");
    Leave(page, IDC_MAT_HEIGHT);
    // The same 30 mm as on the left, but from the other ratio: 15% of 200 instead of 10% of 300.
    EXPECT_EQ(TextOf(page, IDC_MAT_TOP), "30.000 mm");
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(MaterialPages, SimplifiedPageRecognisesSameMarginsAndTheSwitchesExcludeEachOther) {
  // Four equal margins of 10 mm; automatic ones would be 20 and 15 for this size, so the two cases
  // cannot be confused.
  StoreMaterial(0.2, 0.1, 0.01, 0.01, 0.01, 0.01);
  CWOptions98Material page;
  RunPage(page, [&](CPropertySheet& sheet) {
    EXPECT_TRUE(Checked(page, IDC_MAT_SAME_MARGINS));
    EXPECT_FALSE(Checked(page, IDC_MAT_AUTO_MARGINS));
    EXPECT_TRUE(Enabled(page, IDC_MAT_LEFT));
    // The left field stays open because it is the source that the three others copy.
    for (int id : {IDC_MAT_RIGHT, IDC_MAT_TOP, IDC_MAT_BOTTOM}) EXPECT_FALSE(Enabled(page, id)) << id;
    // Leaving the left field copies it to the three others.
    Type(page, IDC_MAT_LEFT, "7");
    Leave(page, IDC_MAT_LEFT);
    EXPECT_EQ(TextOf(page, IDC_MAT_BOTTOM), "7.000 mm");
    // Auto-correction clears same margins and locks all four.
    Click(page, IDC_MAT_AUTO_MARGINS);
    EXPECT_FALSE(Checked(page, IDC_MAT_SAME_MARGINS));
    for (int id : kMargins) EXPECT_FALSE(Enabled(page, id)) << id;
    // Switching on recomputes at once and discards the 7 mm typed before: 10% of 200 and 15% of
    // 100.
    EXPECT_EQ(TextOf(page, IDC_MAT_LEFT), "20.000 mm");
    EXPECT_EQ(TextOf(page, IDC_MAT_TOP), "15.000 mm");
    // Same margins clears auto-correction.
    Click(page, IDC_MAT_SAME_MARGINS);
    EXPECT_FALSE(Checked(page, IDC_MAT_AUTO_MARGINS));
    EXPECT_TRUE(Enabled(page, IDC_MAT_LEFT));
    // The top takes the left margin's 20 as soon as the switch goes on, without waiting for the
    // left field to be left.
    EXPECT_EQ(TextOf(page, IDC_MAT_TOP), "20.000 mm");
    // Off again: every field is free.
    Click(page, IDC_MAT_SAME_MARGINS);
    for (int id : kMargins) EXPECT_TRUE(Enabled(page, id)) << id;
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(MaterialPages, SimplifiedPageOKStoresTheMaterialAtTheOriginAndForgetsTheDefaultModel) {
  // Four different margins match neither switch, so they must survive the new width unchanged, and
  // a mix-up between two sides would show.
  StoreMaterial(0.2, 0.1, 0.01, 0.012, 0.013, 0.014);
  Put("Options", "DefaultModel", "plate.kxm");
  // Put in after StoreMaterial, so that the "0." found at the end comes from the page's OK and not
  // from that first save.
  Put("Support", "X", "0.05");
  Put("Support", "MPmin", "0.001");
  CWOptions98Material page;
  RunPage(page, [&](CPropertySheet& sheet) {
    Type(page, IDC_MAT_WIDTH, "250");
    Type(page, IDC_MAT_THICKNESS, "3");
    sheet.PressButton(PSBTN_OK);
  });
  ExpectMaterial(0.25, 0.1, 0.003, 0.01, 0.012, 0.013, 0.014);
  EXPECT_EQ(Get("Support", "X"), "0.");
  EXPECT_EQ(Get("Support", "MPmin"), "0.");
  EXPECT_EQ(Get("Support", "MPmax"), "0.");
  EXPECT_EQ(Get("Options", "DefaultModel"), "");
}

TEST_F(MaterialPages, FullPageRoundTripAndRanges) {
  CWOptions98MaterialFull page;
  RunPage(page, [&](CPropertySheet& sheet) {
    // A missing profile shows the default material.
    EXPECT_EQ(TextOf(page, IDC_MATF_WIDTH), "210.000 mm");
    EXPECT_EQ(TextOf(page, IDC_MATF_HEIGHT), "297.000 mm");
    struct Case {
      int id;
      const char* text;
    };
    const Case refused[] = {
        {IDC_MATF_WIDTH, "0"}, {IDC_MATF_DEPTH, "-1"}, {IDC_MATF_HEIGHT, "-10"}, {IDC_MATF_LEFT, "-1"}};
    // All four fields are set to good values before one bad value goes in, so every refusal can be
    // traced to that field. A left margin of 0 is accepted, a width of 0 is not.
    for (const Case& c : refused) {
      Type(page, IDC_MATF_WIDTH, "210");
      Type(page, IDC_MATF_DEPTH, "5");
      Type(page, IDC_MATF_HEIGHT, "297");
      Type(page, IDC_MATF_LEFT, "0");
      Type(page, c.id, c.text);
      EXPECT_FALSE(sheet.PressButton(PSBTN_OK)) << c.id;
      EXPECT_NE(boxes.Last().text.find("Please enter a number between"), std::string::npos);
    }
    Type(page, IDC_MATF_LEFT, "0");
    Type(page, IDC_MATF_WIDTH, "100");
    Type(page, IDC_MATF_HEIGHT, "50");
    Type(page, IDC_MATF_DEPTH, "4");
    Type(page, IDC_MATF_RIGHT, "2");
    Type(page, IDC_MATF_BOTTOM, "3");
    Type(page, IDC_MATF_TOP, "6");
    Type(page, IDC_MATF_DEPTH_TOP, "1");
    Type(page, IDC_MATF_DEPTH_BOTTOM, "0.5");
    Type(page, IDC_MATF_ZERO_X, "10");
    // The zero point may lie below 0, unlike the sizes and margins.
    Type(page, IDC_MATF_ZERO_Z, "-2");
    sheet.PressButton(PSBTN_OK);
  });
  ExpectMaterial(0.1, 0.05, 0.004, 0.0, 0.002, 0.003, 0.006);
  CSupport m;
  double x0, y0, z0, w, h, t, a, b;
  m.GetDimensions(&x0, &y0, &z0, &w, &h, &t);
  EXPECT_NEAR(x0, 0.01, 1e-12);
  EXPECT_NEAR(z0, -0.002, 1e-12);
  // The depth margins come back top first, then bottom, the reverse of GetMarginsY.
  m.GetMarginsZ(&a, &b);
  EXPECT_NEAR(a, 0.001, 1e-12);
  EXPECT_NEAR(b, 0.0005, 1e-12);
  EXPECT_EQ(Get("Options", "DefaultModel"), "<none>");  // the full page leaves it alone

  // Shown again, the page reads what it stored.
  CWOptions98MaterialFull again;
  // A second page object is used, so the values shown cannot be left over in the first one.
  RunPage(again, [&](CPropertySheet& sheet) {
    EXPECT_EQ(TextOf(again, IDC_MATF_WIDTH), "100.000 mm");
    EXPECT_EQ(TextOf(again, IDC_MATF_DEPTH_BOTTOM), "0.500 mm");
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(MaterialPages, ADamagedStoredMaterialIsShownAndMustBeMendedBeforeOK) {
  Put("Support", "L", "abc");  // no number: a width of 0
  CWOptions98MaterialFull page;
  const int r = RunPage(page, [&](CPropertySheet& sheet) {
    EXPECT_EQ(TextOf(page, IDC_MATF_WIDTH), "0.000 mm");
    // OK checks the fields even though nothing was typed: the damaged width reads as 0, which is
    // out of range, and is not written back.
    EXPECT_FALSE(sheet.PressButton(PSBTN_OK));
    Type(page, IDC_MATF_WIDTH, "120");
    EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(Get("Support", "L"), "0.12");
}

}  // namespace
