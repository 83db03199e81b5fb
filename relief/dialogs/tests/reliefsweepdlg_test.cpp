// The sweeping dialog: the remembered tube corner shown as "none", what each sweeping type
// enables, the coupling of the two "none" corner kinds, the order of selection it writes, and the
// members read back on OK.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "relief/dialogs/reliefsweepdlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;
using SweepDlg = CReliefSweepDlg;

// Reads the text from the open window's control rather than from OrderText, so a comparison shows
// what the user would see. The callers use it inside the RunModal callback, while the window
// exists.
std::string SweepDlgOrder(SweepDlg& dlg) {
  CString text;
  dlg.GetDlgItemText(SweepDlg::IDC_ORDER, text);
  return text.Utf8();
}

TEST(ReliefSweepDialog, TheTubesCornerKindIsShownAsNone) {
  SweepDlg dlg;
  dlg.m_nSweepType = SweepDlg::kTube;
  // Both kinds start at 4, past the last choice. The window shows them as button 1187 outside and
  // 1192 inside, the two "none" buttons, which stand for kind 3.
  dlg.m_nExteriorKind = 4;
  dlg.m_nInnerKind = 4;
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    EXPECT_EQ(w->windowTitle().toStdString(), "Sweeping Relivo");
    EXPECT_TRUE(dd::Checked(w, 1187));
    EXPECT_TRUE(dd::Checked(w, 1192));
    EXPECT_TRUE(dd::Checked(w, SweepDlg::IDC_TUBE));
    EXPECT_TRUE(qv::ui::ScreenFitProblems(w).empty());
    qv::ui::SaveWindowPicture(w, "relief_sweeping");
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // OK reads the kinds back from the checked buttons, so the 4 that went in comes out as 3 even
  // though the user touched nothing.
  EXPECT_EQ(dlg.m_nExteriorKind, 3);
  EXPECT_EQ(dlg.m_nInnerKind, 3);
}

TEST(ReliefSweepDialog, EachTypeEnablesItsOwnChoicesAndWritesItsOrder) {
  const struct {
    int button;
    bool compression, thin, corners;
    const char* order;  // with compression and one profile
  } cases[] = {
      {SweepDlg::IDC_BASIC, true, false, true,
       "*) Extrusion path\r\n*)Profile\r\n*) Curve for height variation of profile\r\n*) Optional mask"},
      {SweepDlg::IDC_INTERPOLATED, true, true, false,
       "*) First extrusion path\r\n*)Second extrusion path\r\n*)Profile\r\n"
       "*) Curve for height variation of profile\r\n*) Optional mask"},
      {SweepDlg::IDC_TUBE, true, true, false,
       "*) Extrusion path\r\n*)Profile\r\n*) Curve for height variation of profile\r\n*) Optional mask"},
      // Fit takes no compression curve, even with the box ticked.
      {SweepDlg::IDC_FIT, false, false, false, "*) Top view\r\n*) Lateral view\r\n*) Section\r\n A marker\r\n*) Optional mask"},
  };
  // A new dialog for each type, so that no enabling or ticking carries over from the previous
  // case.
  for (const auto& k : cases) {
    SweepDlg dlg;
    // Ticked beforehand so that the types which accept a compression curve list its line in the
    // order text; for Fit the same tick must change nothing.
    dlg.m_bCompression = 1;
    dlg.m_nExteriorKind = 0;
    dlg.m_nInnerKind = 0;
    qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      dd::Click(w, k.button);
      EXPECT_EQ(dd::Enabled(w, SweepDlg::IDC_COMPRESSION), k.compression) << k.button;
      EXPECT_EQ(dd::Enabled(w, SweepDlg::IDC_THIN), k.thin) << k.button;
      for (int id : SweepDlg::kExteriorButtons) EXPECT_EQ(dd::Enabled(w, id), k.corners) << k.button;
      for (int id : SweepDlg::kInnerButtons) EXPECT_EQ(dd::Enabled(w, id), k.corners) << k.button;
      // Control 1199 is enabled and disabled together with the corner buttons.
      EXPECT_EQ(dd::Enabled(w, 1199), k.corners);
      EXPECT_EQ(SweepDlgOrder(dlg), k.order);
      dd::Click(w, IDCANCEL);
    });
  }
}

TEST(ReliefSweepDialog, OrderTextFollowsTheOptions) {
  // Tube, two profiles and compression: four lines.
  EXPECT_EQ(std::string(SweepDlg::OrderText(SweepDlg::kTube, true, true)),
            "*) Extrusion path\r\n*)Profile 1 and 2\r\n*) Curve for height variation of profile\r\n*) Optional mask");
  // The second argument is compression and the third is two profiles: here the height curve line
  // is missing and the profile line names both. The comparison is exact, down to spaces and line
  // ends.
  EXPECT_EQ(std::string(SweepDlg::OrderText(SweepDlg::kInterpolated, false, true)),
            "*) First extrusion path\r\n*)Second extrusion path\r\n*)Profile1 and 2\r\n*) Optional mask");
  EXPECT_EQ(std::string(SweepDlg::OrderText(SweepDlg::kFit, true, true)),
            "*) Top view\r\n*) Lateral view\r\n*) Section 1 and 2\r\n A marker\r\n*) Optional mask");
  // Ticking the options in the window rewrites the text.
  SweepDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    EXPECT_EQ(SweepDlgOrder(dlg), "*) Extrusion path\r\n*)Profile\r\n*) Optional mask");
    // Each click rewrites the text at once, without OK. After both clicks it must equal what
    // OrderText gives for the basic type with both options on.
    dd::Click(w, SweepDlg::IDC_TWO_PROFILES);
    dd::Click(w, SweepDlg::IDC_COMPRESSION);
    EXPECT_EQ(SweepDlgOrder(dlg), std::string(SweepDlg::OrderText(SweepDlg::kBasic, true, true)));
    dd::Click(w, IDCANCEL);
  });
}

// The coupling works in one direction only: choosing "none" on one side forces "none" on the
// other, but choosing a real kind leaves the other side alone.
TEST(ReliefSweepDialog, NoneOnOneSideSelectsNoneOnTheOther) {
  SweepDlg dlg;
  // Traced as exterior/inner, the kinds go from 1/2 to 3/3, then 0/3, 3/3 and finally 3/1.
  dlg.m_nExteriorKind = 1;
  dlg.m_nInnerKind = 2;
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    dd::Click(w, 1192);  // inner: none
    EXPECT_TRUE(dd::Checked(w, 1187));
    dd::Click(w, 1184);  // exterior: sharp; the inner kind stays none
    EXPECT_TRUE(dd::Checked(w, 1192));
    dd::Click(w, 1187);  // exterior: none
    dd::Click(w, 1190);  // inner: bevelled; the exterior kind stays none
    EXPECT_TRUE(dd::Checked(w, 1187));
    // The type has to change before the thin box is clicked, because the basic type keeps that box
    // disabled.
    dd::Click(w, SweepDlg::IDC_INTERPOLATED);
    dd::Click(w, SweepDlg::IDC_THIN);
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // The interpolated type disables the corner buttons, yet OK still reads back the kinds last
  // checked in them, 3 and 1.
  EXPECT_EQ(dlg.m_nExteriorKind, 3);
  EXPECT_EQ(dlg.m_nInnerKind, 1);
  EXPECT_EQ(dlg.m_bThinSegmentation, 1);
  EXPECT_EQ(dlg.m_nSweepType, SweepDlg::kInterpolated);
}

}  // namespace
