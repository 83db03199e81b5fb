// The filtering and histogram dialogs: filters chain on the working copy, the previews keep the
// image's proportions, and the histogram corrections reach the editor's image only on OK.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <tuple>
#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "photra/dialogs/histogramdlg.h"
#include "photra/dialogs/imagefilterdlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;

// A grey 8-bit image: one bright pixel in the middle of a dark field.
std::unique_ptr<Bmp8> CorrectionSpot(int w, int h, int field, int spot) {
  auto image = std::make_unique<Bmp8>(w, h, 0.001 * w, 0.001 * h);
  image->SetGreyLevels();
  image->Fill(field);
  image->SetPixel(w / 2, h / 2, spot);
  return image;
}

TEST(ImageFilterDialog, SoftenChainsAndResetReturns) {
  auto document = CorrectionSpot(9, 9, 0, 90);
  CImageFilterDlg dlg;
  dlg.Setup(document.get());
  dlg.ApplyFilter(3);
  // 90 / 9 spread over the 3 x 3 round the spot.
  EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(4, 4), 10);
  EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(3, 5), 10);
  EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(2, 4), 0);
  dlg.ApplyFilter(3);
  // Twice: the centre sums nine cells of 10, the cell two away only the three in reach.
  EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(4, 4), 10);
  EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(2, 4), 3);
  dlg.Reset();
  EXPECT_EQ(dlg.GetWorkingImage()->GetPixel(4, 4), 90);
  EXPECT_EQ(document->GetPixel(4, 4), 90);

  // Every entry gives an image of the same kind and size.
  for (int f = 0; f < CImageFilterDlg::kFilterCount; ++f) {
    CImageFilterDlg each;
    each.Setup(document.get());
    each.ApplyFilter(f);
    ASSERT_NE(each.GetWorkingImage(), nullptr);
    EXPECT_EQ(each.GetWorkingImage()->GetKind(), Bmp::kEightBit) << CImageFilterDlg::FilterName(f);
    EXPECT_EQ(each.GetWorkingImage()->GetWidth(), 9);
  }
}

TEST(ImageFilterDialog, PreviewKeepsThePhysicalProportions) {
  int l, t, w, h;
  // 100 x 100 pixels, 2 x 1 units: twice as wide as high.
  CImageFilterDlg::PreviewRect(202, 202, 2.0, 1.0, l, t, w, h);
  EXPECT_EQ(std::make_tuple(l, t, w, h), std::make_tuple(1, 51, 200, 100));
  CImageFilterDlg::PreviewRect(302, 102, 1.0, 1.0, l, t, w, h);
  EXPECT_EQ(std::make_tuple(l, t, w, h), std::make_tuple(101, 1, 100, 100));
}

TEST(ImageFilterDialog, OkWritesTheFilteredImageAndCancelDoesNot) {
  for (bool accept : {true, false}) {
    auto document = CorrectionSpot(9, 9, 0, 90);
    CImageFilterDlg dlg;
    dlg.Setup(document.get());
    qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
      if (accept) qv::ui::SaveWindowPicture(w, "photra-image-filtering");
      dd::Click(w, CImageFilterDlg::IDC_APPLY);  // the first entry, embossing
      dd::Click(w, accept ? CImageFilterDlg::IDC_OK : CImageFilterDlg::IDC_CANCEL);
    });
    if (accept)
      EXPECT_NE(document->GetPixel(4, 4), 90);
    else
      EXPECT_EQ(document->GetPixel(4, 4), 90);
  }
  // OK without Apply copies the image unchanged.
  auto document = CorrectionSpot(9, 9, 7, 90);
  CImageFilterDlg dlg;
  dlg.Setup(document.get());
  qv::ui::RunModal(dlg, [&] { dd::Click(dlg.GetDialog(), CImageFilterDlg::IDC_OK); });
  EXPECT_EQ(document->GetPixel(4, 4), 90);
  EXPECT_EQ(document->GetPixel(0, 0), 7);
}

TEST(HistogramDialog, PreviewFitsTheFrame) {
  int pw, ph;
  CHistogramDlg::FitPreview(1000, 500, 165, 190, pw, ph);
  EXPECT_EQ(std::make_pair(pw, ph), std::make_pair(165, 82));
  CHistogramDlg::FitPreview(100, 1000, 165, 190, pw, ph);
  EXPECT_EQ(std::make_pair(pw, ph), std::make_pair(19, 190));
  CHistogramDlg::FitPreview(50, 40, 165, 190, pw, ph);
  EXPECT_EQ(std::make_pair(pw, ph), std::make_pair(50, 40));
}

TEST(HistogramDialog, CorrectionsWorkOnTheCopyUntilOk) {
  // All 200: equalised to 255.
  auto flat = CorrectionSpot(10, 10, 200, 200);
  CHistogramDlg equalise;
  equalise.Setup(flat.get());
  EXPECT_EQ(equalise.Apply(0), "");
  EXPECT_EQ(equalise.GetWorkingImage().GetPixel(3, 3), 255);
  EXPECT_EQ(flat->GetPixel(3, 3), 200);

  // Stretching twice is stretching once; a uniform image is left as it is.
  auto spot = CorrectionSpot(10, 10, 100, 150);
  CHistogramDlg stretch;
  stretch.Setup(spot.get());
  stretch.Apply(2);
  EXPECT_EQ(stretch.GetWorkingImage().GetPixel(0, 0), 0);
  EXPECT_EQ(stretch.GetWorkingImage().GetPixel(5, 5), 255);
  stretch.Apply(2);
  EXPECT_EQ(stretch.GetWorkingImage().GetPixel(5, 5), 255);
  CHistogramDlg uniform;
  auto grey = CorrectionSpot(4, 4, 77, 77);
  uniform.Setup(grey.get());
  uniform.Apply(2);
  EXPECT_EQ(uniform.GetWorkingImage().GetPixel(1, 1), 77);

  // The bars: the classic view skips empty levels, the cumulated one draws every level.
  int tops[256];
  stretch.BarTops(false, 139, 140, tops);
  EXPECT_EQ(tops[1], -1);
  EXPECT_EQ(tops[0], 139 - 132 - 4) << "the largest count reaches the full height";
  EXPECT_EQ(tops[255], 139 - 132 / 99 - 4);
  stretch.BarTops(true, 139, 140, tops);
  for (int s = 0; s < 256; ++s) ASSERT_GE(tops[s], 0) << s;
  EXPECT_EQ(tops[254], 139 - 99 * 132 / 100 - 4);

  // Cancel after Apply leaves the editor's image; OK gives it the result.
  for (bool accept : {false, true}) {
    auto source = CorrectionSpot(10, 10, 100, 150);
    CHistogramDlg dlg;
    dlg.Setup(source.get());
    qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
      if (accept) qv::ui::SaveWindowPicture(w, "photra-histogram-correction");
      dd::Click(w, CHistogramDlg::IDC_STRETCHING);
      dd::Click(w, CHistogramDlg::IDC_APPLY);
      dd::Click(w, accept ? CHistogramDlg::IDC_OK : CHistogramDlg::IDC_CANCEL);
    });
    EXPECT_EQ(source->GetPixel(5, 5), accept ? 255 : 150);
  }
}

TEST(HistogramDialog, AColourReferenceIsRefused) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "photra-histogram-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "colour.bmp").string();
  {
    Bmp32 colour(4, 4, 0.004, 0.004);
    colour.Fill(0x336699);
    BmpDiskFile file(path.c_str(), "wb");
    ASSERT_TRUE(colour.WriteBmpFile(file));
    ASSERT_TRUE(file.Close());
  }
  auto source = CorrectionSpot(10, 10, 100, 150);
  CHistogramDlg dlg;
  dlg.Setup(source.get());
  EXPECT_EQ(dlg.Apply(1, path.c_str()), "The file must be a 256 gray levels Image.");
  EXPECT_EQ(dlg.GetWorkingImage().GetPixel(5, 5), 150);
  // A grey reference: the working image's levels follow its histogram.
  const std::string greyPath = (dir / "grey.bmp").string();
  {
    auto reference = CorrectionSpot(10, 10, 30, 240);
    BmpDiskFile file(greyPath.c_str(), "wb");
    ASSERT_TRUE(reference->WriteBmpFile(file));
    ASSERT_TRUE(file.Close());
  }
  EXPECT_EQ(dlg.Apply(1, greyPath.c_str()), "");
  EXPECT_NE(dlg.GetWorkingImage().GetPixel(0, 0), 100);

  // Every truncation of the reference file, and byte flips through it: a message at most, never
  // a crash, and the working image either matched to the reference or left as it was.
  qv::ui::MessageBoxRecorder boxes;
  std::string bytes;
  {
    std::FILE* f = std::fopen(greyPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  const std::string cutPath = (dir / "cut.bmp").string();
  auto attempt = [&](const std::string& content) {
    std::FILE* f = std::fopen(cutPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    auto image = CorrectionSpot(10, 10, 100, 150);
    CHistogramDlg cut;
    cut.Setup(image.get());
    cut.Apply(1, cutPath.c_str());
    EXPECT_EQ(cut.GetWorkingImage().GetWidth(), 10);
  };
  for (size_t len = 0; len < bytes.size(); ++len) attempt(bytes.substr(0, len));
  for (size_t at = 0; at < bytes.size(); at += 7) {
    std::string flipped = bytes;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    attempt(flipped);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
