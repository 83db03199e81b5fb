// The colour correction sheet: previews accumulate on the working copy, OK applies the page in
// front only, a value out of range keeps the sheet open, Cancel leaves the document alone.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <memory>
#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "photra/dialogs/colourcorrectiondlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;

// One flat colour everywhere, so the pixel at (0, 0) read by the two helpers below speaks for the
// whole image.
std::unique_ptr<Bmp32> CorrectionSolid(int w, int h, int colour) {
  auto image = std::make_unique<Bmp32>(w, h, 0.01 * w, 0.01 * h);
  image->Fill(colour);
  return image;
}

int CorrectionRed(const Bmp& image) { return (image.GetPixel(0, 0) >> 16) & 0xFF; }
int CorrectionGreen(const Bmp& image) { return (image.GetPixel(0, 0) >> 8) & 0xFF; }

QPushButton* CorrectionPreviewButton(QWidget* sheet) { return qv::ui::FindButton(sheet, "Preview"); }

TEST(ColourCorrection, PreviewSizeFollowsTheImage) {
  // The longer side becomes 300 and the other follows in proportion, rounded down: 600 x 200 gives
  // 300 x 100, and 1000 x 3 gives a height of 0.9, hence 0. Small images are enlarged, as 7 x 7
  // shows.
  struct Case {
    int w, h, pw, ph;
  } cases[] = {{300, 300, 300, 300}, {600, 200, 300, 100}, {200, 600, 100, 300}, {1000, 3, 300, 0}, {7, 7, 300, 300}};
  for (const Case& c : cases) {
    int pw = 0, ph = 0;
    CCorrecCoul::PreviewSize(c.w, c.h, pw, ph);
    EXPECT_EQ(pw, c.pw) << c.w << "x" << c.h;
    EXPECT_EQ(ph, c.ph) << c.w << "x" << c.h;
  }
}

TEST(ColourCorrection, PreviewsAccumulateAndCancelKeepsTheDocument) {
  auto document = CorrectionSolid(60, 20, 0x00C81E00);  // red 200, green 30
  CCorrecCoul sheet;
  // Setup returns an image of its own, with the document's pixels, and the caller must delete it;
  // the previews change this one.
  std::unique_ptr<Bmp> working(sheet.Setup(document.get()));
  ASSERT_NE(working.get(), document.get());
  EXPECT_EQ(working->GetPixel(5, 5), document->GetPixel(5, 5));
  const int result = qv::ui::RunModal(sheet, [&] {
    QWidget* w = sheet.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    qv::ui::SaveWindowPicture(w, "photra-colour-correction");
    ASSERT_NE(CorrectionPreviewButton(w), nullptr);
    EXPECT_FALSE(CorrectionPreviewButton(w)->isEnabled()) << "nothing typed yet";
    EXPECT_NE(dd::Control(w, CCorrecCoul::IDC_PREVIEW), nullptr);
    QWidget* page = sheet.m_rgb.GetWidget();
    dd::Type(page, CPageRGB::IDC_RED, "10");
    EXPECT_TRUE(CorrectionPreviewButton(w)->isEnabled());
    CorrectionPreviewButton(w)->click();
    // The field is a percentage to add: 200 x 110 / 100 = 220. The preview then puts the field
    // back to 0, which disables the button until something is typed again.
    EXPECT_EQ(CorrectionRed(*working), 220);
    EXPECT_EQ(dd::Text(page, CPageRGB::IDC_RED), "0");
    EXPECT_FALSE(CorrectionPreviewButton(w)->isEnabled());
    dd::Type(page, CPageRGB::IDC_RED, "10");
    CorrectionPreviewButton(w)->click();
    EXPECT_EQ(CorrectionRed(*working), 242) << "110 % of 220, after 110 % of 200";
    EXPECT_EQ(CorrectionGreen(*working), 30);
    dd::Click(w, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  // The document still has its 200 although the working copy had reached 242: Cancel passes
  // nothing on.
  EXPECT_EQ(CorrectionRed(*document), 200);
}

TEST(ColourCorrection, OkAppliesThePageInFrontOnly) {
  // HSV values typed without a Preview: OK on the HSV page applies them.
  {
    auto document = CorrectionSolid(10, 10, 0x00C80000);
    CCorrecCoul sheet;
    std::unique_ptr<Bmp> working(sheet.Setup(document.get()));
    const int result = qv::ui::RunModal(sheet, [&] {
      // Pages are numbered from 0: RGB, HSV, then brightness.
      sheet.SetActivePage(1);
      dd::Type(sheet.m_hsv.GetWidget(), CPageHSV::IDC_VALUE, "-50");
      dd::Click(sheet.GetDialog(), IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Half of 200, with one level of tolerance for the rounding on the way to HSV and back.
    EXPECT_NEAR(CorrectionRed(*working), 100, 1);
  }
  // RGB typed, then HSV typed on its page, then back to RGB and OK: only the RGB values count.
  {
    auto document = CorrectionSolid(10, 10, 0x00C80000);
    CCorrecCoul sheet;
    std::unique_ptr<Bmp> working(sheet.Setup(document.get()));
    qv::ui::RunModal(sheet, [&] {
      dd::Type(sheet.m_rgb.GetWidget(), CPageRGB::IDC_RED, "-25");
      sheet.SetActivePage(1);
      dd::Type(sheet.m_hsv.GetWidget(), CPageHSV::IDC_VALUE, "-50");
      sheet.SetActivePage(0);
      dd::Click(sheet.GetDialog(), IDOK);
    });
    // 75 % of 200. Had the HSV page's -50 been applied as well, red would be near 75.
    EXPECT_EQ(CorrectionRed(*working), 150);
  }
  // Brightness on the third page: the slider's value is applied and the slider goes back to 0.
  {
    auto document = CorrectionSolid(10, 10, 0x00640000);
    CCorrecCoul sheet;
    std::unique_ptr<Bmp> working(sheet.Setup(document.get()));
    qv::ui::RunModal(sheet, [&] {
      sheet.SetActivePage(2);
      auto* bar = qobject_cast<QSlider*>(sheet.m_lumCont.GetDlgItemWidget(CPageLumCont::IDC_BRIGHTNESS));
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->minimum(), -255);
      // Brightness is a number of levels added to each channel, not a percentage: red goes from
      // 100 to 120 and green from 0 to 20, where a percentage would leave green at 0.
      bar->setValue(20);
      CorrectionPreviewButton(sheet.GetDialog())->click();
      EXPECT_EQ(bar->value(), 0);
      dd::Click(sheet.GetDialog(), IDOK);
    });
    // Preview has already added the 20, and with the slider back at 0 the OK adds nothing more;
    // applied twice it would be 140.
    EXPECT_EQ(CorrectionRed(*working), 120);
    EXPECT_EQ(CorrectionGreen(*working), 20);
  }
}

TEST(ColourCorrection, AValueOutOfRangeKeepsTheSheetOpen) {
  auto document = CorrectionSolid(10, 10, 0x00C80000);
  CCorrecCoul sheet;
  std::unique_ptr<Bmp> working(sheet.Setup(document.get()));
  const int result = qv::ui::RunModal(sheet, [&] {
    dd::Type(sheet.m_rgb.GetWidget(), CPageRGB::IDC_RED, "150");
    // The handler that closes the message box is in place before OK is clicked, because the click
    // itself brings the box up.
    qv::ui::NextModal range([](QWidget* box) {
      if (box) box->close();
    });
    dd::Click(sheet.GetDialog(), IDOK);
    EXPECT_TRUE(dd::Open(sheet.GetDialog()));
    // The refused OK left the sheet running, so the test must end it; the result is therefore
    // IDCANCEL and red is still 200.
    dd::Click(sheet.GetDialog(), IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(CorrectionRed(*working), 200);
}

}  // namespace
