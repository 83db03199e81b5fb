// "Relief from grey levels": the grey range of the photograph on opening, the top and bottom rules, and the
// reliefs made through the grey-level table.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <cmath>
#include <memory>
#include <vector>

#include "drafta/tests/standins/dialogdriving.h"
#include "objects/image.h"
#include "relief/dialogs/tonavelcurvedlg.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "shell/paramblock.h"
#include "shell/unitvalues.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace tdd = dialogdriving;
using TonDlg = CTonavelCurveDlg;

// A grey photograph of w x h pixels over [0, w - 1] x [0, h - 1] mm whose pixel (x, y) has the
// grey level grey(x, y); the picture's row 0 is its top row.
template <class Grey>
std::unique_ptr<CImage> TonavelPhoto(int w, int h, Grey grey) {
  // In an indexed image setPixel stores a palette index, not a colour. With entry i set to grey i,
  // the index written is also the grey level seen.
  QImage picture(w, h, QImage::Format_Indexed8);
  QList<QRgb> ramp;
  for (int i = 0; i < 256; ++i) ramp.push_back(qRgb(i, i, i));
  picture.setColorTable(ramp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.setPixel(x, y, static_cast<uint>(grey(x, y)));
  auto image = std::make_unique<CImage>();
  // The far corner is (w - 1) and (h - 1) millimetres away, so neighbouring pixels are 1 mm apart:
  // a picture 3 pixels wide spans 2 mm.
  image->SetBitmap(picture, 0.0, 0.0, (w - 1) * 0.001, (h - 1) * 0.001, 0.0);
  return image;
}

// The current unit and the parameter block are global, so they are set anew before each test.
// Typed lengths then count as millimetres whatever ran earlier.
class TonavelDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
    g_ParameterBlock.SetDefaults();
  }
};

TEST_F(TonavelDialog, OpensOnTheGreyLevelsThePhotographHolds) {
  // The columns hold the greys 50, 100, 150 and 200, so the range differs from 0 to 255 at both
  // ends.
  auto photo = TonavelPhoto(4, 2, [](int x, int) { return 50 + 50 * x; });
  TonDlg dlg(photo.get());
  // The range is already known after construction, before the window is opened.
  EXPECT_EQ(dlg.m_lowestGrey, 50);
  EXPECT_EQ(dlg.m_highestGrey, 200);
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    EXPECT_EQ(w->windowTitle().toStdString(), "Relief from grey levels");
    EXPECT_TRUE(tdd::Checked(w, 631));
    EXPECT_DOUBLE_EQ(dlg.m_points[0][0], 50.0);
    EXPECT_DOUBLE_EQ(dlg.m_points[2][0], 200.0);
    EXPECT_DOUBLE_EQ(dlg.m_points[1][0], 50.0);  // the upper left corner
    EXPECT_DOUBLE_EQ(dlg.m_points[1][1], 0.005);
    EXPECT_TRUE(qv::ui::ScreenFitProblems(w).empty());
    qv::ui::SaveWindowPicture(w, "tonavel");
    tdd::Click(w, IDCANCEL);
  });
}

TEST_F(TonavelDialog, ATopNotAboveTheBottomIsTakenBack) {
  auto photo = TonavelPhoto(2, 2, [](int x, int) { return 100 * x; });
  TonDlg dlg(photo.get());
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    tdd::Type(w, TonDlg::IDC_BOTTOM, "2");
    // The heights are checked after the focus leaves the field, so each Type is followed by a
    // Leave.
    tdd::Leave(w, TonDlg::IDC_BOTTOM);
    tdd::Type(w, TonDlg::IDC_TOP, "2");  // equal: refused here
    tdd::Leave(w, TonDlg::IDC_TOP);
    // The bottom is now 2 mm, so a top of 2 mm is refused and the field goes back to its earlier 5
    // mm. The 3 mm typed next lies above the bottom and stays.
    EXPECT_NEAR(tdd::Metres(w, TonDlg::IDC_TOP), 0.005, 1e-9);
    tdd::Type(w, TonDlg::IDC_TOP, "3");
    tdd::Leave(w, TonDlg::IDC_TOP);
    EXPECT_NEAR(tdd::Metres(w, TonDlg::IDC_TOP), 0.003, 1e-9);
    // The points follow the new heights.
    EXPECT_LE(dlg.m_points[2][1], 0.003 + 1e-12);
    EXPECT_GE(dlg.m_points[0][1], 0.002 - 1e-12);
    tdd::Click(w, IDCANCEL);
  });
}

TEST_F(TonavelDialog, ANewReliefLiesOnThePhotographWithTheHeightsOfItsGreys) {
  auto photo = TonavelPhoto(3, 2, [](int x, int y) { return y == 0 ? 0 : 51 * (x + 2); });
  qv::ui::NextModal answer([](QWidget* w) {
    tdd::Click(w, 634);  // "Max"
    tdd::Click(w, IDOK);
  });
  // The caller owns the relief returned, hence the unique_ptr.
  std::unique_ptr<CVbitmap> relief(TonavelCreateRelief(photo.get()));
  ASSERT_TRUE(relief);
  EXPECT_EQ(relief->GetNbX(), 3);
  EXPECT_EQ(relief->GetNbY(), 2);
  EXPECT_EQ(TonavelCombinationMode(), 3);
  // Linear from black (the lowest grey present, at the bottom 0) to 204 (the top, 5 mm).
  double expect[2][3];
  // Grid row 0 is the bottom row while picture row 0 is the top one, so the rows swap. Greys 102,
  // 153 and 204 become 2.5, 3.75 and 5 mm.
  for (int x = 0; x < 3; ++x) {
    expect[0][x] = 0.005 * 51 * (x + 2) / 204.0;  // picture row 1: greys 102, 153, 204
    expect[1][x] = 0.0;                            // picture row 0: black
  }
  // One grey level is worth 0.005 / 204, about 2.45e-5 m. The tolerance of 2e-5 is smaller, so an
  // error of a whole level is noticed.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(relief->GetZ(i, j), expect[j][i], 2e-5) << i << " " << j;
}

TEST_F(TonavelDialog, APhotographOfOneGreyGivesOneHeightAndNoNumbersThatAreNotNumbers) {
  // Lowest and highest grey are both 80, so the span is zero and a plain division by it would give
  // no number.
  auto photo = TonavelPhoto(2, 2, [](int, int) { return 80; });
  TonDlg dlg(photo.get());
  EXPECT_EQ(dlg.m_lowestGrey, 80);
  EXPECT_EQ(dlg.m_highestGrey, 80);
  qv::ui::NextModal answer([](QWidget* w) { tdd::Click(w, IDOK); });
  std::unique_ptr<CVbitmap> relief(TonavelCreateRelief(photo.get()));
  ASSERT_TRUE(relief);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(std::isfinite(relief->GetZ(i, j)));
      // Compared with the first node and not with a fixed height: the test asks for one common
      // height, whichever it is.
      EXPECT_NEAR(relief->GetZ(i, j), relief->GetZ(0, 0), 1e-9);
    }
}

TEST_F(TonavelDialog, FillingAReliefKeepsItsGridAndTheMaskEmptiesTheRest) {
  auto photo = TonavelPhoto(3, 3, [](int, int) { return 255; });
  CVbitmap relief, mask;
  std::vector<float> cells(9, 0.1f);
  relief.Set(0.0, 0.0, 0.002, 0.002, 3, 3, cells.data());
  std::vector<float> inside(9, ZmGrid::kEmpty);
  // Index 4 is the centre node (1, 1) of the 3 x 3 grid. Its mask height is 0, which still counts
  // as inside: what matters is being defined, not the value.
  inside[4] = 0.0f;
  mask.Set(0.0, 0.0, 0.002, 0.002, 3, 3, inside.data());
  {
    // The inner block ends this answer's life before the next one is set up for the OK run.
    qv::ui::NextModal cancel([](QWidget* w) { tdd::Click(w, IDCANCEL); });
    EXPECT_EQ(TonavelFillRelief(&relief, photo.get(), &mask), nullptr);
  }
  qv::ui::NextModal answer([](QWidget* w) { tdd::Click(w, IDOK); });
  std::unique_ptr<CVbitmap> filled(TonavelFillRelief(&relief, photo.get(), &mask));
  ASSERT_TRUE(filled);
  for (int k = 0; k < 9; ++k) {
    const float z = filled->GetZ(k % 3, k / 3);
    if (k == 4)
      EXPECT_NEAR(z, 0.005, 1e-6);
    else
      EXPECT_EQ(z, ZmGrid::kEmpty) << k;
  }
  // The filled relief is a new object; the one passed in keeps its 0.1 m.
  EXPECT_FLOAT_EQ(relief.GetZ(1, 1), 0.1f);
}

}  // namespace
