// Page setup: the fitting and placement rules the printing shares, the linked lengths and the
// two placement boxes.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "photra/dialogs/pagesetupdlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;
using P = CPageSetupDlg;

TEST(PageSetup, FitAndPlacement) {
  struct Case {
    PhotraRect a, b, want;
  } cases[] = {
      {{0, 0, 200, 100}, {0, 0, 50, 50}, {50, 0, 150, 100}},      // height limits: centred across
      {{10, 20, 110, 220}, {0, 0, 400, 200}, {10, 95, 110, 145}},  // width limits: centred down
      {{0, 0, 100, 100}, {0, 0, 7, 7}, {0, 0, 100, 100}},
      {{0, 0, 100, 100}, {0, 0, 0, 5}, {0, 0, 100, 100}},          // an empty content
  };
  for (const Case& c : cases) EXPECT_EQ(FitRectKeepingAspect(c.a, c.b), c.want) << c.b.right;
  const PhotraRect page{0, 0, 1000, 1400};
  EXPECT_EQ(PlaceImageOnPage(page, 300, 100, true, false), (PhotraRect{0, 533, 1000, 866}));
  EXPECT_EQ(PlaceImageOnPage(page, 500, 100, false, true), (PhotraRect{250, 650, 750, 750}));
  EXPECT_EQ(PlaceImageOnPage(page, 500, 100, false, false), (PhotraRect{0, 0, 500, 100}));
}

TEST(PageSetup, PreviewOfTheImageOnThePage) {
  Bmp32 image(200, 100, 0.105, 0.05);
  P dlg;
  dlg.m_image = &image;
  PhotraRect page, shown;
  EXPECT_FALSE(dlg.PreviewRects(240, 240, page, shown)) << "no printer";
  // An A4 page of 2100 x 2970 pixels; the image is printed half the page's width.
  dlg.m_printer = PhotraPrinterPage{210, 297, 2100, 2970};
  dlg.m_width = 0.105;
  dlg.m_height = 0.05;
  dlg.m_centre = 1;
  ASSERT_TRUE(dlg.PreviewRects(297, 297, page, shown));
  EXPECT_EQ(page.Height(), 297);
  EXPECT_EQ(page.Width(), 210);
  EXPECT_EQ(shown.Width(), 105);
  EXPECT_NEAR(shown.left - page.left, page.right - shown.right, 1);
  dlg.m_fullSize = 1;
  dlg.PreviewRects(297, 297, page, shown);
  EXPECT_EQ(shown.Width(), page.Width());
}

TEST(PageSetup, LinkedLengthsAndPlacementBoxes) {
  Bmp32 image(200, 100, 0.3, 0.3);
  P dlg;
  dlg.m_image = &image;
  dlg.m_width = 0.9;  // what was printed last: every opening starts from the image's own size
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    qv::ui::SaveWindowPicture(w, "photra-page-setup");
    EXPECT_NEAR(dd::Metres(w, P::IDC_WIDTH), 0.3, 1e-9);
    EXPECT_TRUE(dd::Checked(w, P::IDC_KEEP_RATIO));
    dd::Enter(w, P::IDC_WIDTH, "50");
    EXPECT_NEAR(dd::Metres(w, P::IDC_HEIGHT), 0.025, 1e-9);
    dd::Click(w, P::IDC_FULL_SIZE);
    EXPECT_TRUE(dd::Checked(w, P::IDC_CENTRE));
    dd::Click(w, P::IDC_FULL_SIZE);
    EXPECT_TRUE(dd::Checked(w, P::IDC_CENTRE)) << "unticking full size leaves the centring";
    dd::Click(w, IDOK);
  });
  EXPECT_NEAR(dlg.m_width.GetValue(), 0.05, 1e-9);
  EXPECT_NEAR(dlg.m_height.GetValue(), 0.025, 1e-9);
  EXPECT_EQ(dlg.m_fullSize, 0);
  EXPECT_EQ(dlg.m_centre, 1);
}

}  // namespace
