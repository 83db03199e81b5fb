// Colour reduction: the configuration dialog over its six settings, and the swatch grid's cells
// and hit test.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QSlider>

#include <set>
#include <string>
#include <utility>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/dialogs/colorreductiondlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;
using C = CColorReductionConfigDlg;

// The dialog is given pointers to these fields. Apart from noise, the starting values differ from
// those set by the default values button, so a store that should or should not happen is visible.
struct Settings {
  int sensitivity = 20, contour = 100, fusion = 7, erasing = 0, antialiasing = 0, noise = 1;
};

// The cast gives null when the control is no slider, and the callers dereference the result at
// once, so the id must be a trackbar's.
QSlider* Track(C& dlg, int id) { return qobject_cast<QSlider*>(dlg.GetDlgItemWidget(id)); }

TEST(ColorReductionConfig, ShowsTheSettingsAndCancelKeepsThem) {
  Settings s;
  C dlg(&s.sensitivity, &s.contour, &s.fusion, &s.erasing, &s.antialiasing, &s.noise);
  // The callback drives the dialog while it is up; its last click is the one that closes it and
  // decides the result.
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    EXPECT_EQ(Track(dlg, C::IDC_SENSITIVITY)->value(), 20);
    EXPECT_EQ(Track(dlg, C::IDC_SENSITIVITY)->maximum(), 63);
    EXPECT_EQ(Track(dlg, C::IDC_CONTOUR_SENSITIVITY)->value(), 100);
    EXPECT_EQ(Track(dlg, C::IDC_CONTOUR_SENSITIVITY)->maximum(), 128);
    EXPECT_EQ(Track(dlg, C::IDC_FUSION_SENSITIVITY)->value(), 7);
    EXPECT_FALSE(dd::Checked(w, C::IDC_CONTOUR_ERASING));
    EXPECT_FALSE(dd::Enabled(w, C::IDC_CONTOUR_SENSITIVITY)) << "no contour erasing";
    EXPECT_TRUE(dd::Checked(w, C::IDC_NOISE));
    // Ticking the box must enable its trackbar at once, before anything is stored.
    dd::Click(w, C::IDC_CONTOUR_ERASING);
    EXPECT_TRUE(dd::Enabled(w, C::IDC_CONTOUR_SENSITIVITY));
    Track(dlg, C::IDC_SENSITIVITY)->setValue(40);
    // By now the box, a trackbar and the defaults have all changed the controls, so Cancel has
    // real edits to discard.
    dd::Click(w, C::IDC_DEFAULT_VALUES);
    dd::Click(w, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  const Settings unchanged;
  EXPECT_EQ(std::make_pair(s.sensitivity, s.contour), std::make_pair(unchanged.sensitivity, unchanged.contour));
  EXPECT_EQ(s.fusion, unchanged.fusion);
  EXPECT_EQ(s.erasing, 0);
  EXPECT_EQ(s.antialiasing, 0);
  EXPECT_EQ(s.noise, 1);
}

TEST(ColorReductionConfig, DefaultValuesThenOkStoresThem) {
  Settings s;
  C dlg(&s.sensitivity, &s.contour, &s.fusion, &s.erasing, &s.antialiasing, &s.noise);
  qv::ui::RunModal(dlg, [&] {
    dd::Click(dlg.GetDialog(), C::IDC_DEFAULT_VALUES);
    // Erasing started at 0, so the trackbar is enabled only if the defaults also tick the box and
    // refresh what depends on it.
    EXPECT_TRUE(dd::Enabled(dlg.GetDialog(), C::IDC_CONTOUR_SENSITIVITY));
    dd::Click(dlg.GetDialog(), IDOK);
  });
  EXPECT_EQ(s.sensitivity, 10);
  EXPECT_EQ(s.contour, 48);
  EXPECT_EQ(s.fusion, 32);
  EXPECT_EQ(s.erasing, 1);
  EXPECT_EQ(s.antialiasing, 1);
  EXPECT_EQ(s.noise, 1);

  // A moved trackbar and an unticked box are kept on OK.
  C again(&s.sensitivity, &s.contour, &s.fusion, &s.erasing, &s.antialiasing, &s.noise);
  // This dialog starts from the values just stored, so antialiasing is 1 and a single click
  // unticks it.
  qv::ui::RunModal(again, [&] {
    Track(again, C::IDC_FUSION_SENSITIVITY)->setValue(100);
    dd::Click(again.GetDialog(), C::IDC_ANTIALIASING);
    dd::Click(again.GetDialog(), IDOK);
  });
  EXPECT_EQ(s.fusion, 100);
  EXPECT_EQ(s.antialiasing, 0);
  EXPECT_EQ(s.sensitivity, 10);
}

TEST(SwatchGrid, EveryColourHasItsOwnCellAndIsFoundThere) {
  struct Case {
    int n, columns;
  };
  // The cases fit c columns of 2c rows, with c the smallest that gives more than n cells: 7
  // colours fit the 8 cells of two columns, 8 need three columns (18 cells), and 256 need twelve
  // (288), as eleven give 242.
  const Case cases[] = {{1, 1}, {2, 2}, {7, 2}, {8, 3}, {17, 3}, {18, 4}, {256, 12}};
  const int w = 150, h = 290;
  for (const Case& c : cases) {
    EXPECT_EQ(SwatchColumns(c.n), c.columns) << c.n;
    std::set<std::pair<int, int>> corners;
    for (int i = 0; i < c.n; ++i) {
      int l, t, r, b;
      SwatchRect(i, c.n, w, h, l, t, r, b);
      // The edges r and b are the last coordinates inside the swatch, so they must stay below w
      // and h, and a swatch may not be turned inside out even with 256 colours.
      EXPECT_TRUE(l >= 1 && t >= 1 && r < w && b < h && l <= r && t <= b) << c.n << " colour " << i;
      EXPECT_TRUE(corners.insert({l, t}).second) << c.n << " colour " << i << " shares a cell";
      // The hit test has to undo the layout: the middle of swatch i finds i again.
      EXPECT_EQ(SwatchAt((l + r) / 2, (t + b) / 2, c.n, w, h), i) << c.n;
    }
  }
  // n = 8: three columns of six rows; colour 6 opens the second column.
  int l, t, r, b;
  // Cells are filled down each column, so colour 6 is row 0 of column 1 and starts at 150 / 3 + 1
  // = 51, one pixel inside its cell.
  SwatchRect(6, 8, w, h, l, t, r, b);
  EXPECT_EQ(l, w / 3 + 1);
  EXPECT_EQ(t, 1);
}

TEST(SwatchGrid, PointsOutsideTheColoursFindNothing) {
  const int w = 150, h = 290;
  EXPECT_EQ(SwatchAt(10, 10, 0, w, h), -1) << "no colours";
  EXPECT_EQ(SwatchAt(-1, 10, 8, w, h), -1);
  EXPECT_EQ(SwatchAt(10, h + 1, 8, w, h), -1);
  // This point falls in the last of the 18 cells, index 17, and only indices 0 to 7 have a colour.
  EXPECT_EQ(SwatchAt(w - 2, h - 2, 8, w, h), -1) << "the last column's cells past colour 7 are empty";
  // The bottom edge belongs to the last row of its column, not to the next column.
  EXPECT_EQ(SwatchAt(2, h, 8, w, h), 5);
  // A single column still has two rows; the bottom edge falls in the second, index 1, which is
  // past the only colour.
  EXPECT_EQ(SwatchAt(2, h, 1, w, h), -1) << "one colour: the second cell is empty";
  EXPECT_EQ(SwatchAt(2, 2, 1, w, h), 0);
}

}  // namespace
