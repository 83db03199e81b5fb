// The colour edition dialog: the two groups of fields in step, the disc and the value bar, OK
// and Cancel.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <string>
#include <tuple>

#include "drafta/tests/standins/dialogdriving.h"
#include "photra/dialogs/colouredit.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;
using EditDlg = CColourEditDlg;

TEST(ColourEdit, PureRedSitsOnTheDiscsEdgeAlongX) {
  int r = 255, g = 0, b = 0;
  EditDlg dlg;
  // Setup takes the addresses of the caller's three components; they are written on OK only.
  dlg.Setup(&r, &g, &b);
  EXPECT_EQ(dlg.m_hue, 0u);
  EXPECT_EQ(dlg.m_saturation, 255u);
  EXPECT_EQ(dlg.m_value, 255u);
  int x, y;
  dlg.MarkerPoint(x, y);
  // Hue is the angle and saturation the distance from the centre, so hue 0 at saturation 255 lies
  // a full radius along x.
  EXPECT_EQ(x, EditDlg::kDiscSide / 2 + dlg.Radius());
  EXPECT_EQ(y, EditDlg::kDiscSide / 2);
  // The disc: white outside, pure hues at the rim, white at the centre (saturation 0).
  const Bmp32& disc = dlg.Disc();
  // The disc's image is a square of twice the radius: its corner is outside the circle, n / 2 is
  // the centre and n - 2 is just inside the rim.
  const int n = 2 * dlg.Radius();
  EXPECT_EQ(disc.GetWidth(), n);
  EXPECT_EQ(disc.GetPixel(0, 0), 0xFFFFFF);
  EXPECT_EQ(disc.GetPixel(n / 2, n / 2), 0xFFFFFF);
  EXPECT_EQ(disc.GetPixel(n - 2, n / 2) & 0xFF0000, 0xFF0000) << "red towards +x";
}

TEST(ColourEdit, DiscAndBarClicks) {
  int r = 200, g = 100, b = 50;
  EditDlg dlg;
  dlg.Setup(&r, &g, &b);
  // Clicks are in the control's coordinates, where the disc starts 8 pixels in.
  const int centre = dlg.Radius() + 8;
  ASSERT_TRUE(dlg.ClickDisc(centre, centre));
  EXPECT_EQ(dlg.m_saturation, 0u);
  EXPECT_EQ(dlg.m_red, dlg.m_green) << "a grey of the value";
  EXPECT_EQ(dlg.m_green, dlg.m_blue);
  // Straight up from the centre, half way out: hue 90, saturation about half.
  ASSERT_TRUE(dlg.ClickDisc(centre, centre - dlg.Radius() / 2));
  // y grows downwards, so a smaller y is up, at 90 degrees; half the radius gives half of 255.
  EXPECT_NEAR(dlg.m_hue, 90.0, 1.0);
  EXPECT_NEAR(dlg.m_saturation, 127.0, 1.0);
  // Exactly on the edge: nothing changes.
  const unsigned hue = dlg.m_hue;
  EXPECT_FALSE(dlg.ClickDisc(centre + dlg.Radius(), centre));
  EXPECT_EQ(dlg.m_hue, hue);
  // The bar keeps a margin of 4 at both ends of its 216: position 4 is value 0 and position 212 is
  // value 255.
  dlg.ClickBar(4, 216);
  EXPECT_EQ(dlg.m_value, 0u);
  EXPECT_EQ(dlg.CurrentColour(), 0);
  dlg.ClickBar(212, 216);
  EXPECT_EQ(dlg.m_value, 255u);
}

TEST(ColourEdit, FieldsStayInStepAndCancelKeepsTheColour) {
  int r = 10, g = 20, b = 30;
  EditDlg dlg;
  dlg.Setup(&r, &g, &b);
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    qv::ui::SaveWindowPicture(w, "photra-colour-edition");
    dd::Type(w, EditDlg::IDC_RED, "255");
    dd::Type(w, EditDlg::IDC_GREEN, "0");
    dd::Type(w, EditDlg::IDC_BLUE, "0");
    EXPECT_EQ(dd::Text(w, EditDlg::IDC_HUE), "0");
    EXPECT_EQ(dd::Text(w, EditDlg::IDC_SATURATION), "255");
    // Too large a hue is cut to 359, not wrapped round to 40.
    dd::Type(w, EditDlg::IDC_HUE, "400");
    EXPECT_EQ(dd::Text(w, EditDlg::IDC_HUE), "359");
    // Saturation and value are still 255 from the red typed above, so hue 120 is pure green.
    dd::Type(w, EditDlg::IDC_HUE, "120");
    EXPECT_EQ(dd::Text(w, EditDlg::IDC_GREEN), "255");
    EXPECT_EQ(dd::Text(w, EditDlg::IDC_RED), "0");
    dd::Click(w, IDCANCEL);
  });
  EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(10, 20, 30));

  int r2 = 10, g2 = 20, b2 = 30;
  EditDlg ok;
  ok.Setup(&r2, &g2, &b2);
  qv::ui::RunModal(ok, [&] {
    dd::Type(ok.GetDialog(), EditDlg::IDC_BLUE, "200");
    dd::Click(ok.GetDialog(), IDOK);
  });
  // Only blue was typed; red and green come back unchanged through the HSV fields' updates.
  EXPECT_EQ(std::make_tuple(r2, g2, b2), std::make_tuple(10, 20, 200));
}

}  // namespace
