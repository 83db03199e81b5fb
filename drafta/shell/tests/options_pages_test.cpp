// The Display, Colors, Grid and computation parameter pages on a sheet of their own.
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "objects/grille.h"
#include "options_testsupport.h"
#include "shell/calcparampages.h"
#include "shell/optionspages.h"

namespace {

using optionstest::Choose;
using optionstest::Click;
using optionstest::TextOf;
using optionstest::Type;

// Runs option pages one at a time on a sheet and checks where an accepted entry ends up, which
// differs by page. Display and Colors leave it in their own m_pref, the grid page saves the
// default that a new CGrille picks up, the calculation page updates the shared computation
// parameters and the profile, and the allowances page updates the shared parameters alone. The
// tests of the last two call LoadComputationParameters first, because the pages show that shared
// block. The colour combos are also painted into an image without any sheet, to check single
// pixels.
class OptionsPages : public optionstest::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    SetCurrentUnit(0);
  }
  // Runs a sheet holding only `page`.
  int RunPage(CPropertyPage& page, const std::function<void(CPropertySheet&)>& driver) {
    CPropertySheet sheet("Options");
    // Removes the Apply button; the flag has to be set before the sheet is shown.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&page);
    const int r = qv::ui::RunModal(sheet, [&] { driver(sheet); });
    // Taking the page off lets a test run the same page object again on another sheet, as the
    // colour test does.
    sheet.RemovePage(&page);
    return r;
  }
};

TEST_F(OptionsPages, DisplayRangesAndTheToolBarReset) {
  // The reset rebuilds the main frame's palettes, which forgets every stored arrangement.
  optionstest::ScopedMainFrame main(root);
  ASSERT_NE(main.frame, nullptr);
  main.frame->StoreBarSet(1, nullptr);
  // Makes sure there is an arrangement to forget; otherwise the 0 expected after the reset would
  // prove nothing.
  ASSERT_GT(main.frame->GetBarSetSize(1), 0u);
  CWOptions98Display page;
  RunPage(page, [&](CPropertySheet& sheet) {
    struct Case {
      int id;
      const char* text;
      const char* message;
    };
    const Case refused[] = {
        {IDC_DISP_SNAP, "1", "Please enter an integer between 2 and 100."},
        {IDC_DISP_SNAP, "101", "Please enter an integer between 2 and 100."},
        {IDC_DISP_SURFACE_STEP, "1", "Please enter an integer between 2 and 1000."},
        {IDC_DISP_SURFACE_STEP, "1001", "Please enter an integer between 2 and 1000."},
    };
    // Both fields go back to valid values first, so the message can only concern the one under
    // test.
    for (const Case& c : refused) {
      Type(page, IDC_DISP_SNAP, "8");
      Type(page, IDC_DISP_SURFACE_STEP, "5");
      Type(page, c.id, c.text);
      EXPECT_FALSE(sheet.PressButton(PSBTN_OK)) << c.text;
      EXPECT_EQ(boxes.Last().text, c.message);
    }
    // The ends of the ranges are allowed: 100 here and 2 for the surface step, while 101 and 1
    // were refused above.
    Type(page, IDC_DISP_SNAP, "100");
    Type(page, IDC_DISP_SURFACE_STEP, "2");
    Click(page, IDC_DISP_RESET_BARS);
    // The reset acts on the click itself, before OK is pressed.
    EXPECT_EQ(main.frame->GetBarSetSize(1), 0u);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(page.m_pref.DistanceProximite, 100);
  EXPECT_EQ(page.m_pref.PasSurface, 2);
  // The snap distance is kept twice, in the preference and in this unsigned member, and OK must
  // set both.
  EXPECT_EQ(page.m_snapDistance, 100u);
  // The page writes no profile itself.
  EXPECT_EQ(Get("PREFERENCEVIEW", "DistanceProximite"), "<none>");
}

TEST_F(OptionsPages, ColorsSelectionSetsBothSelectionColoursAndBackgroundRecoloursTheSamples) {
  CWOptions98Colors page;
  page.m_pref.CoulNeutre = 0x123456;  // not one of the sixteen
  RunPage(page, [&](CPropertySheet& sheet) {
    EXPECT_EQ(page.m_background.GetCount(), 16);
    for (CColorLineCombo& line : page.m_lines) {
      EXPECT_EQ(line.GetCount(), 16);
      EXPECT_EQ(line.GetBackground(), 0xFFFFFFu);  // the preference's background
    }
    EXPECT_EQ(page.m_lines[0].GetCurSel(), -1);  // a colour outside the sixteen shows no selection
    Choose(page, IDC_COL_SELECTION, 9);          // 0xFF0000
    Choose(page, IDC_COL_BACKGROUND, 0);         // black
    // The samples follow the background as soon as it is chosen, while the sheet is still open.
    for (CColorLineCombo& line : page.m_lines) EXPECT_EQ(line.GetBackground(), 0u);
    sheet.PressButton(PSBTN_OK);
  });
  // Colours are stored as 0xBBGGRR, so 0xFF0000 is blue. One choice in the selection field sets
  // both selection colours.
  EXPECT_EQ(page.m_pref.CouleurSel, 0xFF0000);
  EXPECT_EQ(page.m_pref.CouleurSelRect, 0xFF0000);
  EXPECT_EQ(page.m_pref.CouleurFond, 0);
  EXPECT_EQ(page.m_pref.CoulNeutre, 0x123456);  // kept when nothing was shown selected

  // Reopened, the page shows the colour chosen.
  RunPage(page, [&](CPropertySheet& sheet) {
    DWORD c = 0;
    ASSERT_TRUE(page.m_lines[7].GetSelectedColor(&c));
    EXPECT_EQ(c, 0xFF0000u);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST(OptionsColourCombos, ItemsArePaintedAsSwatchesOrBandsAndFramedWhenSelected) {
  // There is no fixture here, and Qt needs its application object before any widget is built.
  qv::ui::EnsureApplication();
  CColorSwatchCombo swatch;
  CColorLineCombo line;
  QWidget host;
  swatch.Create(&host);
  line.Create(&host);
  line.SetBackground(0xFFFFFF);
  swatch.AddColor(0x0000FF);  // red
  line.AddColor(0x0000FF);
  EXPECT_EQ(swatch.MeasureItem(), 20);
  // As high as MeasureItem reports, so the pixel rows checked below are those of a real item.
  QImage image(10, 20, QImage::Format_RGB32);
  {
    // The inner block ends the painter before the pixels are read; Qt also allows just one active
    // painter on an image at a time.
    QPainter p(&image);
    swatch.DrawItem(&p, image.rect(), 0, true);
  }
  EXPECT_EQ(image.pixel(5, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 255));  // the inverse colour frames it
  {
    QPainter p(&image);
    // Painted over the swatch without clearing the image. The white corner expected below
    // therefore shows that the item fills its whole background, as the cyan frame would still be
    // there otherwise.
    line.DrawItem(&p, image.rect(), 0, false);
  }
  EXPECT_EQ(image.pixel(5, 2), qRgb(255, 255, 255));
  // The colour is a band two pixels high in the middle of the item: rows 9 and 10 of 20, with
  // background in rows 2 and 11.
  EXPECT_EQ(image.pixel(5, 9), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(5, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(5, 11), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));  // not selected: no frame
  line.SelectColor(0x00FF00);  // not listed: the selection stays
  EXPECT_EQ(line.GetCurSel(), 0);
}

TEST_F(OptionsPages, GridPageStoresTheDefaultOfNewDocuments) {
  CWOptions98Grid page;
  RunPage(page, [&](CPropertySheet& sheet) {
    Type(page, IDC_GRID_STEP_X, "-1");
    EXPECT_FALSE(sheet.PressButton(PSBTN_OK));
    EXPECT_NE(boxes.Last().text.find("Please enter"), std::string::npos);
    Type(page, IDC_GRID_STEP_X, "2.5");
    Type(page, IDC_GRID_STEP_Y, "4");
    Type(page, IDC_GRID_START_X, "-3");
    // Click toggles, so the current state is looked at first; the grid ends up enabled and hidden
    // whatever the page opened with.
    if (!optionstest::Checked(page, IDC_GRID_ENABLED)) Click(page, IDC_GRID_ENABLED);
    if (optionstest::Checked(page, IDC_GRID_VISIBLE)) Click(page, IDC_GRID_VISIBLE);
    sheet.PressButton(PSBTN_OK);
  });
  // A new grid starts from the stored default, which makes it the way to read back what OK saved,
  // in metres: 2.5 mm is 0.0025.
  CGrille stored;
  double x, y, z;
  stored.GetSteps(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.0025);
  EXPECT_DOUBLE_EQ(y, 0.004);
  stored.GetOrigin(x, y, z);
  EXPECT_DOUBLE_EQ(x, -0.003);
  EXPECT_EQ(stored.IsActive(), 1);
  EXPECT_EQ(stored.IsVisible(), 0);
  // The page opens with the stored default.
  CWOptions98Grid again;
  RunPage(again, [&](CPropertySheet& sheet) {
    EXPECT_EQ(TextOf(again, IDC_GRID_STEP_X), "2.500 mm");
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(OptionsPages, GridPageWithADamagedDefaultShowsNoStepAndStoresWhatIsEntered) {
  Put("Grille", "PX", "abc");
  Put("Grille", "Actif", "1");
  CWOptions98Grid page;
  RunPage(page, [&](CPropertySheet& sheet) {
    EXPECT_EQ(TextOf(page, IDC_GRID_STEP_X), "0.000 mm");
    EXPECT_FALSE(optionstest::Checked(page, IDC_GRID_ENABLED));  // a grid without a step is off
    Type(page, IDC_GRID_STEP_X, "3");
    // The box was clear despite the stored "Actif", so one click turns the grid on, and with a
    // step of 3 mm it stays on.
    Click(page, IDC_GRID_ENABLED);
    sheet.PressButton(PSBTN_OK);
  });
  CGrille stored;
  double x, y, z;
  stored.GetSteps(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.003);
  EXPECT_EQ(stored.IsActive(), 1);
}

TEST_F(OptionsPages, CalculParametersShowTheBlockAndStoreWhatIsEntered) {
  LoadComputationParameters();
  CWOptions98Calcul page;
  RunPage(page, [&](CPropertySheet& sheet) {
    // Without FullMenu and EXTENDED neither the check box nor the button is there.
    EXPECT_FALSE(optionstest::Visible(page, IDC_CALC_KIKOUYOU));
    EXPECT_FALSE(optionstest::Visible(page, IDC_CALC_EXTENDED));
    EXPECT_FALSE(optionstest::Visible(page, IDC_CALC_ACC));
    EXPECT_EQ(TextOf(page, IDC_CALC_PPS), "0.100 mm");
    // The sort buttons have consecutive ids, and the offset from the first is the value of Triage:
    // 1 on opening, 3 after the click below.
    EXPECT_TRUE(optionstest::Checked(page, IDC_CALC_SORT_MANUAL + 1));
    EXPECT_FALSE(optionstest::Enabled(page, IDC_CALC_SORT_MANUAL + 4));
    // op0 has 16 bits. 65536 is one too many, while 65535 fits and is kept as the signed value -1,
    // in the block and in the profile alike.
    Type(page, IDC_CALC_OP0, "65536");
    EXPECT_FALSE(sheet.PressButton(PSBTN_OK));
    Type(page, IDC_CALC_OP0, "65535");
    Type(page, IDC_CALC_PPS, "0.2");
    Click(page, IDC_CALC_SORT_MANUAL + 3);
    sheet.PressButton(PSBTN_OK);
  });
  const ComputationParameters& p = GetComputationParameters();
  // This length stays in millimetres in the block, unlike the grid steps, which are turned into
  // metres.
  EXPECT_DOUBLE_EQ(p.calc.pps, 0.2);
  EXPECT_EQ(p.calc.op0, -1);
  EXPECT_EQ(p.Triage, 3);
  EXPECT_EQ(Get("PATHRA98_Parametre_Calcul", "op0"), "-1");
  EXPECT_EQ(Get("PATHRA98_Parametre_Calcul", "pps"), "0.2");
  EXPECT_EQ(Get("PATHRA98_Parametre_Calcul", "Triage"), "3");
  // CosTapMin is stored as it was, not derived from the angle.
  EXPECT_EQ(p.calc.CosTapMin, -0.92387953);

  Put("PATHRA98_Parametre_Calcul", "FullMenu", "1");
  Put("PATHRA98_Parametre_Calcul", "EXTENDED", "1");
  // The two switches are taken from the profile by the load, so it has to run again before a page
  // can show the extra controls.
  LoadComputationParameters();
  CWOptions98Calcul shown;
  RunPage(shown, [&](CPropertySheet& sheet) {
    EXPECT_TRUE(optionstest::Visible(shown, IDC_CALC_KIKOUYOU));
    EXPECT_TRUE(optionstest::Visible(shown, IDC_CALC_EXTENDED));
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(OptionsPages, AllowanceFieldNEditsToleranceN) {
  LoadComputationParameters();
  CWOptions98Allowances page;
  RunPage(page, [&](CPropertySheet& sheet) {
    // Field n has the id IDC_ALLOWANCE_FIRST + n and the label "n:". The expected text is
    // formatted from the block with 15 digits, so very small tolerances such as 1e-10 are not
    // lost.
    for (int n : {0, 2, 3, 12, 23, 29}) {
      EXPECT_EQ(optionstest::LabelOf(page, IDC_ALLOWANCE_FIRST + n), std::to_string(n) + ":");
      EXPECT_EQ(TextOf(page, IDC_ALLOWANCE_FIRST + n), qv::ui::FormatDouble(GetComputationParameters().Eps(n), 15));
    }
    Type(page, IDC_ALLOWANCE_FIRST + 2, "0.5");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(GetComputationParameters().Eps(2), 0.5);
  // Tolerance 12 keeps its 0, so the entry for field 2 did not reach another field.
  EXPECT_EQ(GetComputationParameters().Eps(12), 0.0);
  // The page stores nothing itself: the options command does, once the sheet is closed.
  EXPECT_EQ(Get("PATHRA98_Parametre_Calcul", "Eps2"), "<none>");
}

}  // namespace
