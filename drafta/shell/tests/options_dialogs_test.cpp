// The grid, guide-line and material dialogs.
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "options_testsupport.h"
#include "shell/griddlg.h"
#include "shell/guidelinesdlg.h"
#include "shell/materialdlg.h"
#include "shell/optionsmaterial.h"
#include "shell/optionspages.h"

namespace {

using optionstest::Checked;
using optionstest::Click;
using optionstest::Enabled;
using optionstest::Leave;
using optionstest::TextOf;
using optionstest::Type;

class SettingDialogs : public optionstest::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    SetCurrentUnit(0);
  }
};

// A refused OnOK leaves the dialog open, so one driver can try -0.5, see the single message,
// correct the step to 0 and finish with the second OnOK.
TEST_F(SettingDialogs, GridRefusesANegativeStepAndAcceptsZero) {
  CGridDlg dlg;
  dlg.m_stepX = 0.01;
  dlg.m_stepY = 0.02;
  dlg.m_enabled = 1;
  const int r = qv::ui::RunModal(dlg, [&] {
    EXPECT_FALSE(optionstest::Visible(dlg, IDC_GRIDDLG_DEFAULT));
    EXPECT_EQ(TextOf(dlg, IDC_GRID_STEP_Y), "20.000 mm");
    EXPECT_TRUE(Checked(dlg, IDC_GRID_ENABLED));
    Type(dlg, IDC_GRID_STEP_Z, "-0.5");
    dlg.OnOK();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    EXPECT_EQ(boxes.Count(), 1u);
    Type(dlg, IDC_GRID_STEP_Z, "0");
    // A start point may be negative where a step may not: -4 mm comes back as -0.004.
    Type(dlg, IDC_GRID_START_X, "-4");
    Click(dlg, IDC_GRID_VISIBLE);
    dlg.OnOK();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(dlg.m_stepZ.GetValue(), 0.0);
  EXPECT_DOUBLE_EQ(dlg.m_originX.GetValue(), -0.004);
  EXPECT_EQ(dlg.m_visible, 1);
}

class GuideDialog : public SettingDialogs {
 protected:
  // Inserting at the current child count appends, so the order of the calls is the order in which
  // Next walks the guides. x and y give the point of an inclined guide and can be left out for the
  // others.
  void AddGuide(int kind, double value, double x = 0, double y = 0) {
    auto* g = new CRepere;
    g->SetGuide(kind, value, CVect3D(x, y, 0));
    guides.InsertChild(guides.GetChildCount(), g);
  }
  // Each guide is taken out of the container before it is deleted, so the container never holds a
  // dangling child. Index 0 is right every time because the rest move down, and an empty container
  // skips the loop.
  void TearDown() override {
    while (guides.GetChildCount() > 0) {
      CObDrafta* g = guides.GetChild(0);
      guides.RemoveChild(0);
      delete g;
    }
    SettingDialogs::TearDown();
  }
  // The dialogs are given this object's address, so it lives in the fixture and outlasts every
  // dialog local to a test.
  CPlanRepere guides;
};

TEST_F(GuideDialog, NextWrapsAndEachGuideShowsItsFields) {
  AddGuide(kGuideHorizontal, 0.01);
  AddGuide(kGuideInclined, 0.5, 0.02, 0.03);
  AddGuide(kGuideVertical, 0.04);
  CGuideLinesDlg dlg;
  dlg.m_guides = &guides;
  dlg.m_current = 0;
  qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.m_count, 3);
    EXPECT_TRUE(Checked(dlg, IDC_GUIDE_HORIZONTAL));
    EXPECT_EQ(TextOf(dlg, IDC_GUIDE_POSITION), "10.000 mm");
    // A horizontal guide has no angle of its own, and the field shows pi/4, 45 degrees. The
    // expected text comes from CAngleValue itself, so the test does not fix how angles are
    // written.
    EXPECT_EQ(TextOf(dlg, IDC_GUIDE_ANGLE), std::string(static_cast<const char*>(CAngleValue(0.7853981633974).Format())));
    EXPECT_TRUE(Enabled(dlg, IDC_GUIDE_POSITION));
    EXPECT_FALSE(Enabled(dlg, IDC_GUIDE_ANGLE));
    EXPECT_FALSE(Enabled(dlg, IDC_GUIDE_X_LABEL));
    Click(dlg, IDC_GUIDE_NEXT);
    // The inclined guide: third radio button, angle and point enabled, position disabled.
    EXPECT_TRUE(Checked(dlg, IDC_GUIDE_INCLINED));
    EXPECT_TRUE(Enabled(dlg, IDC_GUIDE_ANGLE));
    EXPECT_TRUE(Enabled(dlg, IDC_GUIDE_X));
    EXPECT_TRUE(Enabled(dlg, IDC_GUIDE_Y_LABEL));
    EXPECT_FALSE(Enabled(dlg, IDC_GUIDE_POSITION));
    EXPECT_FALSE(Enabled(dlg, IDC_GUIDE_POSITION_LABEL));
    EXPECT_EQ(TextOf(dlg, IDC_GUIDE_X), "20.000 mm");
    Click(dlg, IDC_GUIDE_NEXT);
    EXPECT_TRUE(Checked(dlg, IDC_GUIDE_VERTICAL));
    // With three guides the index has gone 0, 1, 2; this third click has to bring it back to 0
    // instead of running past the end.
    Click(dlg, IDC_GUIDE_NEXT);
    EXPECT_EQ(dlg.m_current, 0);
    EXPECT_TRUE(Checked(dlg, IDC_GUIDE_HORIZONTAL));
    dlg.OnCancel();
  });
}

// Add closes the dialog with its own button id as the result, and the caller takes the new guide
// from the members. Lengths arrive in metres and the angle in radians: 30 degrees becomes pi/6,
// about 0.5236, compared with a tolerance because the conversion may round.
TEST_F(GuideDialog, AddWithTheThirdButtonReturnsAnInclinedGuide) {
  AddGuide(kGuideHorizontal, 0.01);
  CGuideLinesDlg dlg;
  dlg.m_guides = &guides;
  const int r = qv::ui::RunModal(dlg, [&] {
    Click(dlg, IDC_GUIDE_INCLINED);
    EXPECT_TRUE(Enabled(dlg, IDC_GUIDE_ANGLE));
    EXPECT_FALSE(Enabled(dlg, IDC_GUIDE_POSITION));
    Type(dlg, IDC_GUIDE_ANGLE, "30");
    Type(dlg, IDC_GUIDE_X, "5");
    Click(dlg, IDC_GUIDE_ADD);
  });
  EXPECT_EQ(r, IDC_GUIDE_ADD);
  EXPECT_EQ(dlg.m_kind, kGuideInclined);
  EXPECT_NEAR(dlg.m_angle.GetValue(), M_PI / 6, 1e-12);
  EXPECT_DOUBLE_EQ(dlg.m_x.GetValue(), 0.005);
}

TEST_F(GuideDialog, AnEmptyContainerOffersAddAndCloseOnly) {
  CGuideLinesDlg dlg;
  dlg.m_guides = &guides;
  // An index beyond the end, here 5 with no guides at all, must be harmless: the dialog falls back
  // to the horizontal kind.
  dlg.m_current = 5;
  const int r = qv::ui::RunModal(dlg, [&] {
    for (int id : {IDC_GUIDE_CHANGE, IDC_GUIDE_NEXT, IDC_GUIDE_DELETE, IDC_GUIDE_DELETE_ALL})
      EXPECT_FALSE(Enabled(dlg, id)) << id;
    EXPECT_TRUE(Enabled(dlg, IDC_GUIDE_ADD));
    EXPECT_TRUE(Checked(dlg, IDC_GUIDE_HORIZONTAL));
    // Close reads the fields first: a bad one keeps the dialog open.
    Type(dlg, IDC_GUIDE_POSITION, "oops");
    dlg.OnCancel();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    Type(dlg, IDC_GUIDE_POSITION, "1");
    dlg.OnCancel();
  });
  EXPECT_EQ(r, IDCANCEL);
  // One box in total: the bad text was reported once and the second Close went through silently.
  EXPECT_EQ(boxes.Count(), 1u);
}

class MaterialDialog : public SettingDialogs {
 protected:
  // Sizes are in metres. The depth is 10 mm throughout, so the cases differ in width and height
  // alone.
  void Fill(CMaterialDlg& dlg, double w, double h) {
    dlg.m_material.width = w;
    dlg.m_material.height = h;
    dlg.m_material.depth = 0.01;
  }
};

TEST_F(MaterialDialog, TheMachineTableLimitsTheMaterialStrictly) {
  WriteDefaultMachine(0.3, 0.2, 0.05);
  {
    CMaterialDlg dlg;
    // Exactly the size of the machine table still fits, so OK asks nothing; half a millimetre
    // more, 0.3005 below, brings up the question.
    Fill(dlg, 0.3, 0.2);
    EXPECT_EQ(qv::ui::RunModal(dlg, [&] { dlg.OnOK(); }), IDOK);
    EXPECT_EQ(boxes.Count(), 0u);
  }
  CMaterialDlg dlg;
  Fill(dlg, 0.3005, 0.2);
  // The answer is set beforehand because the question comes up inside OnOK, where the driver
  // cannot step in.
  boxes.Answer(IDYES);
  const int r = qv::ui::RunModal(dlg, [&] {
    EXPECT_FALSE(optionstest::Visible(dlg, IDC_MATDLG_DEFAULT));
    EXPECT_FALSE(optionstest::Visible(dlg, IDC_MATDLG_UNIT));
    dlg.OnOK();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text,
              "The material definition is greater than the default machine area.\n Do you want I adjust for you the "
              "material ?");
    EXPECT_EQ(boxes.Last().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    // Fitted and still open; the depth is left as it was.
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    EXPECT_EQ(TextOf(dlg, IDC_MATF_WIDTH), "300.000 mm");
    EXPECT_EQ(TextOf(dlg, IDC_MATF_DEPTH), "10.000 mm");
    // The fitted width of 0.3 equals the table, so this second OK closes the dialog.
    dlg.OnOK();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(dlg.m_material.width.GetValue(), 0.3);
  EXPECT_EQ(dlg.m_material.depth.GetValue(), 0.01);
  // Answering No keeps the larger material.
  CMaterialDlg no;
  Fill(no, 0.5, 0.1);
  boxes.Answer(IDNO);
  EXPECT_EQ(qv::ui::RunModal(no, [&] { no.OnOK(); }), IDOK);
  EXPECT_EQ(no.m_material.width.GetValue(), 0.5);
}

TEST_F(MaterialDialog, LeavingTheSizesRecomputesTheBordersAndTheSwitchesAreStored) {
  // 0.2 differs from the default height ratio of 0.15, so the 10 mm borders expected for a height
  // of 50 prove that the profile was read; the default would give 7.5.
  Put("SUPPORT", "ratio_marge_H", "0.2");
  Put("SUPPORT", "ratio_adjustCompo", "1");
  CMaterialDlg dlg;
  Fill(dlg, 0.1, 0.1);
  const int r = qv::ui::RunModal(dlg, [&] {
    EXPECT_TRUE(Checked(dlg, IDC_MATDLG_ADJUST));
    EXPECT_FALSE(Checked(dlg, IDC_MATDLG_KEEP_RATIO));
    Type(dlg, IDC_MATF_HEIGHT, "50");
    Leave(dlg, IDC_MATF_HEIGHT);
    EXPECT_EQ(TextOf(dlg, IDC_MATF_TOP), "10.000 mm");
    EXPECT_EQ(TextOf(dlg, IDC_MATF_BOTTOM), "10.000 mm");
    Type(dlg, IDC_MATF_WIDTH, "80");
    Leave(dlg, IDC_MATF_WIDTH);
    EXPECT_EQ(TextOf(dlg, IDC_MATF_LEFT), "8.000 mm");  // the default ratio 0.10
    Click(dlg, IDC_MATDLG_ADJUST);
    Click(dlg, IDC_MATDLG_KEEP_RATIO);
    dlg.OnOK();
  });
  EXPECT_EQ(r, IDOK);
  // Both switches were clicked once, so the stored values are the opposite of how they opened:
  // adjust from on to 0, keep ratio from off to 1.
  EXPECT_EQ(Get("SUPPORT", "ratio_adjustCompo"), "0");
  EXPECT_EQ(Get("SUPPORT", "ratio_keepRatio"), "1");
  EXPECT_EQ(Get("SUPPORT", "ratio_marge_L"), "<none>");  // the ratios are never written
}

TEST_F(MaterialDialog, DamagedRatiosAndANegativeHeight) {
  Put("SUPPORT", "ratio_marge_H", "nan");
  Put("SUPPORT", "ratio_marge_L", "junk");
  CMaterialDlg dlg;
  Fill(dlg, 0.1, 0.1);
  qv::ui::RunModal(dlg, [&] {
    // The two kinds of damage end differently: "nan" is not finite and gives the default 0.15,
    // while "junk" holds no number and gives 0.
    EXPECT_EQ(dlg.m_ratioHeight, 0.15);
    EXPECT_EQ(dlg.m_ratioWidth, 0.0);
    Type(dlg, IDC_MATF_HEIGHT, "-20");
    dlg.OnOK();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    EXPECT_NE(boxes.Last().text.find("Please enter a number between"), std::string::npos);
    dlg.OnCancel();
  });
}

}  // namespace
