// The deformation dialog: operations accumulate on the working copy, OK applies the operation
// only when nothing was previewed, the size fields follow one another against the present size.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <memory>
#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "photra/dialogs/imagedeformationdlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;
using DeformDlg = CImageDeformationDlg;

// w x h, every pixel its own value: (x, y) holds y * 256 + x.
std::unique_ptr<Bmp32> DeformationNumbered(int w, int h) {
  // At 0.001 per pixel the physical size follows directly from the pixel count: 10 pixels measure
  // 0.01. The pixel values stay distinct only while w is at most 256.
  auto image = std::make_unique<Bmp32>(w, h, 0.001 * w, 0.001 * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->SetPixel(x, y, y * 256 + x);
  return image;
}

// A quarter turn makes 10 x 20 into 20 x 10. Were OK to turn a previewed image again, the width
// would be back at 10, so the size alone tells one application from two.
TEST(ImageDeformation, RotationIsAppliedOnceWhateverThePreviews) {
  for (bool preview : {false, true}) {
    auto document = DeformationNumbered(10, 20);
    DeformDlg dlg;
    dlg.Setup(document.get());
    qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
      if (preview) qv::ui::SaveWindowPicture(w, "photra-image-deformation");
      dd::Click(w, DeformDlg::IDC_ROTATION);
      // The chosen operation decides which fields accept input, so the radio button is clicked
      // before the angle is typed.
      EXPECT_TRUE(dd::Enabled(w, DeformDlg::IDC_ANGLE));
      EXPECT_FALSE(dd::Enabled(w, DeformDlg::IDC_PIXELS_X));
      EXPECT_TRUE(dd::Shown(w, DeformDlg::IDC_PREVIEW));
      dd::TypeDegrees(w, DeformDlg::IDC_ANGLE, 90);
      if (preview) dd::Click(w, DeformDlg::IDC_PREVIEW);
      dd::Click(w, DeformDlg::IDC_OK);
    });
    EXPECT_EQ(document->GetWidth(), 20) << (preview ? "previewed" : "not previewed");
    EXPECT_EQ(document->GetHeight(), 10);
  }
}

TEST(ImageDeformation, FlipTwiceChangesNothingAndAZeroAngleDoesNothing) {
  auto document = DeformationNumbered(6, 4);
  DeformDlg dlg;
  dlg.Setup(document.get());
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    dd::Click(w, 1011);  // Flip
    // Flipping reverses the rows: the top left pixel now holds what was at (0, 3), which is 3 *
    // 256 + 0 = 768.
    EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(0, 0), 3 * 256);
    dd::Click(w, 1011);
    EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(0, 0), 0);
    dd::Click(w, 1012);  // Mirror
    // Mirroring reverses the columns, so the value comes from (5, 0), which is 5.
    EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(0, 0), 5);
    dd::Click(w, 1012);
    dd::Click(w, DeformDlg::IDC_ROTATION);
    // No angle has been typed, so this previews a rotation by zero. A quarter turn would have
    // changed the width from 6 to 4.
    dd::Click(w, DeformDlg::IDC_PREVIEW);
    EXPECT_EQ(dlg.GetWorkingImage()->GetWidth(), 6);
    dd::Click(w, DeformDlg::IDC_OK);
  });
  // Comparing every pixel also catches a shift or a resampling that would keep the size and the
  // corner value.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(document->GetPixel(x, y), y * 256 + x);
}

TEST(ImageDeformation, SizeFieldsFollowThePresentSize) {
  auto document = DeformationNumbered(10, 8);
  DeformDlg dlg;
  dlg.Setup(document.get());
  int after = 0;
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    EXPECT_EQ(dd::Text(w, DeformDlg::IDC_PIXELS_X), "10");
    dd::Enter(w, DeformDlg::IDC_PIXELS_X, "20");
    // 20 pixels against the present 10 is a factor of 2.0, and 20 * 0.001 gives the physical width
    // 0.02.
    EXPECT_NEAR(dlg.m_evolutionX.GetValue(), 2.0, 1e-12);
    EXPECT_NEAR(dlg.m_sizeX.GetValue(), 0.02, 1e-12);
    // Resize is the first operation: the preview control applies it.
    dlg.ApplyOperation();
    EXPECT_EQ(dlg.GetWorkingImage()->GetWidth(), 20);
    // 100 % now means the resized width.
    dlg.m_evolutionX = 1.0;
    // Assigning the member does not update the related fields; Convert does, starting from the
    // field it is given. A factor of 1.0 must yield 20 pixels here, where the document's own width
    // would yield 10.
    dlg.Convert(DeformDlg::IDC_EVOLUTION_X);
    after = dlg.m_pixelsX;
    // The skew percentage of the new width.
    dlg.m_offsetX = 5;
    dlg.Convert(DeformDlg::IDC_OFFSET_X);
    // 5 / 20 = 0.25; measured against the original width of 10 it would be 0.5.
    EXPECT_NEAR(dlg.m_offsetXPercent.GetValue(), 0.25, 1e-12);
    dd::Click(w, DeformDlg::IDC_CANCEL);
  });
  EXPECT_EQ(after, 20);
  EXPECT_EQ(document->GetWidth(), 10) << "Cancel";
}

// A result larger than a picture holds leaves the working image as it was, with a message, for
// every operation that makes a new size; OK then hands the unchanged image back.
TEST(ImageDeformation, ResultsTooLargeForAPictureAreRefusedWithAMessage) {
  // The skew radio buttons are addressed as IDC_RESIZE plus the operation's index, so their ids
  // must stay consecutive in that order.
  struct Case {
    const char* what;
    int radio;
    int field;
    const char* typed;
  } cases[] = {
      {"resize 70000 across", DeformDlg::IDC_RESIZE, DeformDlg::IDC_PIXELS_X, "70000"},
      {"resize past the memory", DeformDlg::IDC_RESIZE, DeformDlg::IDC_PIXELS_X, "60000"},
      {"resample 65536 across", DeformDlg::IDC_RESAMPLE, DeformDlg::IDC_PIXELS_X, "65536"},
      {"skew 70000 across", DeformDlg::IDC_RESIZE + DeformDlg::kSkewX, DeformDlg::IDC_OFFSET_X, "70000"},
      {"skew 70000 down", DeformDlg::IDC_RESIZE + DeformDlg::kSkewY, DeformDlg::IDC_OFFSET_Y, "70000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The great height makes the 60000 case fail on total size: 60000 x 40000 is 2.4 billion
    // pixels.
    auto document = DeformationNumbered(10, 40000);
    DeformDlg dlg;
    dlg.Setup(document.get());
    // Created afresh for each case and before the dialog runs, so the count of one covers this
    // case's message alone.
    qv::ui::MessageBoxRecorder boxes;
    const int result = qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      dd::Click(w, c.radio);
      dd::Type(w, c.field, c.typed);
      dd::Click(w, DeformDlg::IDC_OK);
    });
    // The refusal does not keep the dialog open: it still ends with IDOK, and the caller has to
    // find the image unchanged.
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, Bmp::kTooLargeMessage);
    EXPECT_EQ(document->GetWidth(), 10);
    EXPECT_EQ(document->GetHeight(), 40000);
    // The last pixel of the last row shows that the whole image came back, not just its
    // dimensions.
    EXPECT_EQ(document->GetPixel(9, 39999), 39999 * 256 + 9);
  }
}

// The kind of image passed to Setup decides whether resampling is offered, so an 8-bit and a
// 32-bit image each get a dialog of their own.
TEST(ImageDeformation, ResampleOnlyForTrueColour) {
  auto grey = std::make_unique<Bmp8>(8, 8, 0.008, 0.008);
  grey->Fill(9);
  DeformDlg dlg;
  dlg.Setup(grey.get());
  qv::ui::RunModal(dlg, [&] {
    EXPECT_FALSE(dd::Enabled(dlg.GetDialog(), DeformDlg::IDC_RESAMPLE));
    dd::Click(dlg.GetDialog(), DeformDlg::IDC_CANCEL);
  });
  auto colour = DeformationNumbered(8, 8);
  DeformDlg more;
  more.Setup(colour.get());
  qv::ui::RunModal(more, [&] {
    EXPECT_TRUE(dd::Enabled(more.GetDialog(), DeformDlg::IDC_RESAMPLE));
    dd::Click(more.GetDialog(), DeformDlg::IDC_CANCEL);
  });
}

}  // namespace
