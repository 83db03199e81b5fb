// The colour reduction dialog: the palette grid's shape and hit tests, the three palette
// buttons on small hand-made images, and a whole reduction accepted into the document.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <memory>
#include <random>
#include <set>
#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "photra/dialogs/colourreductiondlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;
using RedDlg = CColourReductionDlg;

// Pixels row by row (x fastest) from the list; the image is len x 1 when no width is given.
std::unique_ptr<Bmp32> ReductionImageOf(const std::vector<int>& pixels, int width) {
  const int height = static_cast<int>(pixels.size()) / width;
  auto image = std::make_unique<Bmp32>(width, height, 0.001 * width, 0.001 * height);
  for (int i = 0; i < width * height; ++i) image->SetPixel(i % width, i / width, pixels[static_cast<size_t>(i)]);
  return image;
}

std::set<int> ReductionColoursOf(const Bmp32& image) {
  std::set<int> out;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) out.insert(image.GetPixel(x, y));
  return out;
}

int ReductionIndexOf(const RedDlg& dlg, int colour) {
  const BmpIntArray& c = dlg.GetColours();
  auto at = std::find(c.begin(), c.end(), colour);
  return at == c.end() ? -1 : static_cast<int>(at - c.begin());
}

TEST(ColourReductionDialog, PaletteGridShapeCellsAndHits) {
  struct Case {
    int n, columns, rows;
  } cases[] = {{8, 3, 6}, {2, 2, 4}, {1, 1, 2}, {32, 5, 10}, {256, 12, 24}};
  for (const Case& c : cases) {
    int columns = 0, rows = 0;
    RedDlg::GridShape(c.n, columns, rows);
    EXPECT_EQ(columns, c.columns) << c.n;
    EXPECT_EQ(rows, c.rows) << c.n;
    // The centre of every cell hits its own index; the cells are filled column by column.
    for (int i = 0; i < c.n; ++i) {
      int l, t, r, b;
      RedDlg::CellRect(i, c.n, 150, 300, l, t, r, b);
      EXPECT_EQ(RedDlg::PaletteIndexAt((l + r) / 2, (t + b) / 2, 150, 300, c.n), i) << c.n << " cell " << i;
      if (i == 1) {
        EXPECT_GT(t, 1) << "the second colour lies below the first";
      }
    }
  }
  // Cells past the last colour, and points outside the control, hit nothing.
  EXPECT_EQ(RedDlg::PaletteIndexAt(149, 299, 150, 300, 8), -1);
  EXPECT_EQ(RedDlg::PaletteIndexAt(-1, 10, 150, 300, 8), -1);
  EXPECT_EQ(RedDlg::PaletteIndexAt(10, 10, 150, 300, 0), -1);
}

TEST(ColourReductionDialog, TooManyColoursLeaveThePaletteButtonsIdle) {
  std::vector<int> pixels;
  for (int i = 0; i < 257; ++i) pixels.push_back(i * 3);
  auto document = ReductionImageOf(pixels, 257);
  RedDlg dlg;
  dlg.Setup(document.get());
  EXPECT_FALSE(dlg.IsPaletteValid());
  dlg.Select(0, false);
  EXPECT_FALSE(dlg.Fusion());
  EXPECT_FALSE(dlg.Suppression());
  EXPECT_FALSE(dlg.AutomaticReduction());
  EXPECT_EQ(ReductionColoursOf(dlg.GetWorkingImage()).size(), 257u);
}

TEST(ColourReductionDialog, FusionMergesTheSelectedColoursByArea) {
  // Three pixels of (30, 0, 90), one of (90, 60, 10), four of white.
  const int a = 0x1E005A, b = 0x5A3C0A, white = 0xFFFFFF;
  auto document = ReductionImageOf({a, a, a, b, white, white, white, white}, 4);
  RedDlg dlg;
  dlg.Setup(document.get());
  ASSERT_TRUE(dlg.IsPaletteValid());
  dlg.Select(ReductionIndexOf(dlg, a), false);
  EXPECT_FALSE(dlg.Fusion()) << "one colour alone";
  dlg.Select(ReductionIndexOf(dlg, b), true);
  ASSERT_TRUE(dlg.Fusion());
  // (3 x 30 + 90) / 4 = 45, (0 + 60) / 4 = 15, (3 x 90 + 10) / 4 = 70.
  const int fused = (45 << 16) | (15 << 8) | 70;
  EXPECT_EQ(ReductionColoursOf(dlg.GetWorkingImage()), (std::set<int>{fused, white}));
  EXPECT_TRUE(dlg.GetSelection().empty());
  EXPECT_EQ(dlg.GetColours().size(), 2u);
  EXPECT_EQ(document->GetPixel(0, 0), a) << "the document waits for OK";
}

TEST(ColourReductionDialog, SuppressionSendsColoursToTheirNearestUnselected) {
  const int red = 0xFF0000, darkRed = 0x800000, blue = 0x0000FF, pink = 0xFF8080;
  auto document = ReductionImageOf({red, darkRed, blue, pink, red, blue}, 3);
  RedDlg dlg;
  dlg.Setup(document.get());
  // Every colour selected: nothing changes.
  for (int c : {red, darkRed, blue, pink}) dlg.Select(ReductionIndexOf(dlg, c), true);
  EXPECT_FALSE(dlg.Suppression());
  EXPECT_EQ(ReductionColoursOf(dlg.GetWorkingImage()).size(), 4u);
  // Dark red and pink go; both are nearest to red, not to each other.
  dlg.Select(ReductionIndexOf(dlg, darkRed), false);
  dlg.Select(ReductionIndexOf(dlg, pink), true);
  ASSERT_TRUE(dlg.Suppression());
  EXPECT_EQ(ReductionColoursOf(dlg.GetWorkingImage()), (std::set<int>{red, blue}));
}

TEST(ColourReductionDialog, AutomaticReductionDropsColoursUnderOnePercent) {
  // 200 pixels: 196 grey, exactly 1 % green (kept), one near-black and one near-white pixel.
  const int grey = 0x808080, green = 0x00C000, nearBlack = 0x101010, nearWhite = 0xF0F0F0;
  std::vector<int> pixels(200, grey);
  pixels[3] = pixels[50] = green;
  pixels[7] = nearBlack;
  pixels[9] = nearWhite;
  auto document = ReductionImageOf(pixels, 20);
  RedDlg dlg;
  dlg.Setup(document.get());
  ASSERT_TRUE(dlg.AutomaticReduction());
  EXPECT_EQ(ReductionColoursOf(dlg.GetWorkingImage()), (std::set<int>{grey, green}));
  EXPECT_FALSE(dlg.AutomaticReduction()) << "no small colour left";

  // Every colour small: nothing can be mapped, the image stays.
  std::vector<int> many;
  for (int i = 0; i < 200; ++i) many.push_back(i * 0x010101);
  auto spread = ReductionImageOf(many, 200);
  RedDlg all;
  all.Setup(spread.get());
  ASSERT_TRUE(all.IsPaletteValid());
  EXPECT_FALSE(all.AutomaticReduction());
  EXPECT_EQ(ReductionColoursOf(all.GetWorkingImage()).size(), 200u);
}

TEST(ColourReductionDialog, PreviewClicksFindThePixelsColour) {
  // 2 x 2: the bottom row (stored first) red and green, the top row blue and white.
  const int red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
  auto document = ReductionImageOf({red, green, blue, white}, 2);
  RedDlg dlg;
  dlg.Setup(document.get());
  EXPECT_EQ(dlg.PreviewIndexAt(10, 10, 100, 100), ReductionIndexOf(dlg, blue)) << "top left of the control";
  EXPECT_EQ(dlg.PreviewIndexAt(90, 90, 100, 100), ReductionIndexOf(dlg, green));
  EXPECT_EQ(dlg.PreviewIndexAt(100, 50, 100, 100), -1);
}

TEST(ColourReductionDialog, ReductionAcceptedIntoTheDocument) {
  // Two flat halves with noise of a few levels: they come back as a few flat colours.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-3, 3);
  std::vector<int> pixels;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const int base = x < 20 ? 0xC01E1E : 0x1E1EC0;
      const int r = ((base >> 16) & 0xFF) + noise(random), g = ((base >> 8) & 0xFF) + noise(random);
      const int b = (base & 0xFF) + noise(random);
      pixels.push_back((r << 16) | (g << 8) | b);
    }
  auto document = ReductionImageOf(pixels, 40);
  const size_t before = ReductionColoursOf(*document).size();
  ASSERT_GT(before, 256u);
  RedDlg dlg;
  dlg.Setup(document.get());
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    dd::Click(w, RedDlg::IDC_REDUCE);
    EXPECT_TRUE(dlg.IsPaletteValid());
    qv::ui::SaveWindowPicture(w, "photra-colour-reduction");
    EXPECT_FALSE(dd::Shown(w, RedDlg::IDC_PROGRESS));
    dd::Click(w, RedDlg::IDC_OK);
  });
  EXPECT_EQ(result, IDOK);
  const std::set<int> after = ReductionColoursOf(*document);
  EXPECT_LE(after.size(), 4u);
  EXPECT_EQ(after.size(), dlg.GetColours().size());

  // Cancel after a reduction leaves the document as it was.
  auto again = ReductionImageOf(pixels, 40);
  RedDlg cancelled;
  cancelled.Setup(again.get());
  qv::ui::RunModal(cancelled, [&] {
    dd::Click(cancelled.GetDialog(), RedDlg::IDC_REDUCE);
    dd::Click(cancelled.GetDialog(), RedDlg::IDC_CANCEL);
  });
  EXPECT_EQ(ReductionColoursOf(*again).size(), before);
}

TEST(ColourReductionDialog, ABusyImageComesBackAtHalfSize) {
  // Neighbouring pixels alternate black and white: a mean pair difference of 765.
  std::vector<int> pixels;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) pixels.push_back(((x + y) % 2) ? 0xFFFFFF : 0);
  auto document = ReductionImageOf(pixels, 40);
  RedDlg dlg;
  dlg.Setup(document.get());
  qv::ui::RunModal(dlg, [&] {
    dd::Click(dlg.GetDialog(), RedDlg::IDC_REDUCE);
    dd::Click(dlg.GetDialog(), RedDlg::IDC_OK);
  });
  EXPECT_EQ(document->GetWidth(), 20);
  EXPECT_EQ(document->GetHeight(), 15);
}

// The contour pass belongs to every reduction of the editor: "Contour erasing" unticked is kept
// with the settings and changes nothing. A picture with a thin line of a colour near one side's
// between two flat halves, which the contour pass gives to its neighbours, comes out the same
// either way.
TEST(ColourReductionDialog, TheContourPassRunsWhateverTheSwitchSays) {
  std::vector<int> pixels;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) pixels.push_back(x == 20 ? 0x90401E : x < 20 ? 0xC01E1E : 0x1E1EC0);
  auto reduced = [&](int contourErasing) {
    auto document = ReductionImageOf(pixels, 40);
    RedDlg dlg;
    dlg.m_settings.contourErasing = contourErasing;
    dlg.Setup(document.get());
    qv::ui::RunModal(dlg, [&] {
      dd::Click(dlg.GetDialog(), RedDlg::IDC_REDUCE);
      dd::Click(dlg.GetDialog(), RedDlg::IDC_OK);
    });
    return document;
  };
  const auto ticked = reduced(1), unticked = reduced(0);
  ASSERT_EQ(ticked->GetWidth(), unticked->GetWidth());
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) differing += ticked->GetPixel(x, y) != unticked->GetPixel(x, y);
  EXPECT_EQ(differing, 0);
  // Without the pass the line would stay: the pass did something here.
  auto skipped = ReductionImageOf(pixels, 40);
  ReductionSettings without = RedDlg().m_settings;
  without.contourErasing = 0;
  BmpIntArray colours, counts;
  ReduceColours(*skipped, without, 0, colours, counts, nullptr);
  EXPECT_EQ(ReductionColoursOf(*skipped).size(), 3u);
  EXPECT_EQ(ReductionColoursOf(*ticked).size(), 2u);
}

}  // namespace
