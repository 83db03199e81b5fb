// The vectoriser's windows: the "Vectorize" parameters with their three bars, and the progress
// window with the functions the vectoriser reports through.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QScrollBar>

#include <string>

#include "drafta/cam/editingraster.h"
#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/dialogs/vectorizedlg.h"
#include "shell/unitvalues.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;
using V = CVectorizeDlg;

// Lengths typed in these tests are read in the current unit and kept in metres, so the unit table
// and millimetres must be in place before a dialog opens.
class VectorizeDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
  }
  static QWidget* Window(V& dlg) { return dlg.GetDialog(); }
  static QScrollBar* Bar(V& dlg, int id) { return qobject_cast<QScrollBar*>(dlg.GetDlgItemWidget(id)); }
};

// The lambda drives the dialog while it is open; the members are checked again after OK has closed
// it.
TEST_F(VectorizeDialog, TypedValuesMoveTheirBarsAndBarsSetTheValues) {
  V dlg;
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = Window(dlg);
    // Opening: the bars from the values, in their ranges.
    EXPECT_EQ(Bar(dlg, V::IDC_ALLOWANCE_BAR)->value(), 15);
    // The allowance bar counts tenths, so 1 to 30 stands for 0.1 to 3.0. Smoothing is in tenths as
    // well, while noise is in whole units.
    EXPECT_EQ(Bar(dlg, V::IDC_ALLOWANCE_BAR)->minimum(), 1);
    EXPECT_EQ(Bar(dlg, V::IDC_ALLOWANCE_BAR)->maximum(), 30);
    EXPECT_EQ(Bar(dlg, V::IDC_SMOOTHING_BAR)->minimum(), -10);
    EXPECT_EQ(Bar(dlg, V::IDC_NOISE_BAR)->maximum(), 3);

    dd::Enter(w, V::IDC_ALLOWANCE, "2.35");
    // 2.35 is 23.5 tenths and the bar takes 23, dropping the fraction.
    EXPECT_EQ(Bar(dlg, V::IDC_ALLOWANCE_BAR)->value(), 23);
    EXPECT_DOUBLE_EQ(dlg.allowance, 2.35) << "the typed value itself is kept";
    // One line right, as the user clicks the bar's arrow.
    Bar(dlg, V::IDC_ALLOWANCE_BAR)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The step goes from the bar's 23 to 24 and overwrites the typed 2.35; it is not added to it.
    EXPECT_EQ(dd::Text(w, V::IDC_ALLOWANCE), "2.4");

    dd::Enter(w, V::IDC_NOISE, "2.7");
    EXPECT_EQ(Bar(dlg, V::IDC_NOISE_BAR)->value(), 2);
    dd::Enter(w, V::IDC_SMOOTHING, "-0.55");
    // -5.5 tenths gives -5: the fraction is dropped towards zero, not down to -6.
    EXPECT_EQ(Bar(dlg, V::IDC_SMOOTHING_BAR)->value(), -5);
    // Moving one bar writes back only that bar's field. If every field were refreshed from its
    // bar, 2.7 would turn into 2 here.
    EXPECT_EQ(dd::Text(w, V::IDC_NOISE), "2.7") << "another bar's value is not rounded";
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_DOUBLE_EQ(dlg.allowance, 2.4);
  EXPECT_DOUBLE_EQ(dlg.noise, 2.7);
  EXPECT_DOUBLE_EQ(dlg.smoothing, -0.55);
  EXPECT_EQ(dlg.allowancePos, 24);
}

// Each scroll code from the allowance bar at 15: the bar's position and the allowance after it.
TEST_F(VectorizeDialog, ScrollCodesMoveTheBarInItsRange) {
  struct Case {
    // The position matters only for the two thumb codes; the rows for other codes pass 0, or 3 to
    // show that it is ignored.
    int bar, code, position, expected;
  };
  // A page is 5 steps, so 15 goes to 10 or 20. Results are held in the bar's range: a thumb at 99
  // stops at 30, and a page right on the noise bar stops at 3. The end-scroll code leaves the bar
  // at 15 although its position says 3.
  const Case cases[] = {
      {V::IDC_ALLOWANCE_BAR, V::kLineLeft, 0, 14},     {V::IDC_ALLOWANCE_BAR, V::kLineRight, 0, 16},
      {V::IDC_ALLOWANCE_BAR, V::kPageLeft, 0, 10},     {V::IDC_ALLOWANCE_BAR, V::kPageRight, 0, 20},
      {V::IDC_ALLOWANCE_BAR, V::kLeft, 0, 1},          {V::IDC_ALLOWANCE_BAR, V::kRight, 0, 30},
      {V::IDC_ALLOWANCE_BAR, V::kThumbTrack, 7, 7},    {V::IDC_ALLOWANCE_BAR, V::kThumbPosition, 29, 29},
      {V::IDC_ALLOWANCE_BAR, V::kEndScroll, 3, 15},    {V::IDC_ALLOWANCE_BAR, V::kThumbTrack, 99, 30},
      {V::IDC_NOISE_BAR, V::kPageRight, 0, 3},         {V::IDC_NOISE_BAR, V::kPageLeft, 0, 0},
      {V::IDC_SMOOTHING_BAR, V::kLeft, 0, -10},        {V::IDC_SMOOTHING_BAR, V::kLineRight, 0, 1},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so that every move starts from the opening values.
    V dlg;
    qv::ui::RunModal(dlg, [&] {
      dlg.OnHScroll(c.bar, c.code, c.position);
      EXPECT_EQ(Bar(dlg, c.bar)->value(), c.expected) << c.bar << " code " << c.code;
      dd::Click(Window(dlg), IDOK);
    });
    // Checks that the move reached the value too: 16 on the allowance bar is 1.6, while 3 on the
    // noise bar is simply 3.
    if (c.bar == V::IDC_ALLOWANCE_BAR) EXPECT_DOUBLE_EQ(dlg.allowance, c.expected / 10.0) << c.code;
    if (c.bar == V::IDC_NOISE_BAR) EXPECT_DOUBLE_EQ(dlg.noise, c.expected) << c.code;
    if (c.bar == V::IDC_SMOOTHING_BAR) EXPECT_DOUBLE_EQ(dlg.smoothing, c.expected / 10.0) << c.code;
  }
}

TEST_F(VectorizeDialog, OutOfRangeEntriesAreRefusedAndLeaveTheBars) {
  V dlg;
  // Records the message boxes so that the refusal can be counted.
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = Window(dlg);
    dd::Enter(w, V::IDC_ALLOWANCE, "12");
    EXPECT_EQ(boxes.Count(), 1u);
    // A refused entry must not reach the bar, which stays at the opening 15.
    EXPECT_EQ(Bar(dlg, V::IDC_ALLOWANCE_BAR)->value(), 15);
    dd::Click(w, IDOK);
    EXPECT_TRUE(dd::Open(w)) << "OK is refused while the field holds it";
    // 10 lies beyond the bar's 3.0 and is still accepted: the field's range is wider than the
    // bar's.
    dd::Type(w, V::IDC_ALLOWANCE, "10");
    dd::Click(w, IDOK);
  });
  EXPECT_DOUBLE_EQ(dlg.allowance, 10.0);
}

TEST_F(VectorizeDialog, FastFollowsCenterLineAndOriginalValuesKeepIt) {
  V dlg;
  // These values differ from the defaults, so the checks after the Original Values button show
  // that it really restored them.
  dlg.fast = 1;
  dlg.allowance = 4;
  dlg.noise = 0;
  dlg.onBlack = 0;
  dlg.thinningMax = 0.001;
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = Window(dlg);
    EXPECT_FALSE(dd::Enabled(w, V::IDC_FAST)) << "no centre line";
    dd::Click(w, V::IDC_CENTER_LINE);
    EXPECT_TRUE(dd::Enabled(w, V::IDC_FAST));
    dd::Click(w, V::IDC_ORIGINAL_VALUES);
    // The button clears the centre line, and that in turn disables Fast. Fast's own check mark is
    // not among the values it restores.
    EXPECT_FALSE(dd::Checked(w, V::IDC_CENTER_LINE));
    EXPECT_FALSE(dd::Enabled(w, V::IDC_FAST));
    EXPECT_TRUE(dd::Checked(w, V::IDC_FAST)) << "Fast keeps its value";
    EXPECT_TRUE(dd::Checked(w, V::IDC_ON_BLACK));
    EXPECT_EQ(dd::Text(w, V::IDC_ALLOWANCE), "1.5");
    EXPECT_EQ(Bar(dlg, V::IDC_ALLOWANCE_BAR)->value(), 15);
    EXPECT_EQ(Bar(dlg, V::IDC_NOISE_BAR)->value(), 1);
    // Read back in metres, so the 0.005 expected here does not depend on the unit the field
    // displays.
    EXPECT_NEAR(dd::Metres(w, V::IDC_THINNING_MAX), 0.005, 1e-9);
    EXPECT_NEAR(dd::Metres(w, V::IDC_SPOT_FILTERING), 0.005, 1e-9);
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(dlg.fast, 1);
  EXPECT_EQ(dlg.centerLine, 0);
  EXPECT_DOUBLE_EQ(dlg.thinningMax.GetValue(), 0.005);
}

// The document's dialog on its thirteen kept values: the places the vectoriser reads are shown
// and written back, the others are left.
TEST_F(VectorizeDialog, TheKeptValuesGoThroughTheDialog) {
  // Starts from the defaults and changes two places: one that the dialog shows, and index 11,
  // which has to come back untouched.
  CVectorizeParamDlg params;
  for (int i = 0; i < kVectorizeParameterCount; ++i) params.m_values[i] = kVectorizeDefaults[i];
  params.m_values[kVecAllowance] = 3.0;
  params.m_values[11] = 42;
  // Set up before DoModal, which does not return until the dialog closes; the lambda then works on
  // the open window.
  dd::Answer answer([](QWidget* dlg) {
    EXPECT_EQ(dd::Text(dlg, V::IDC_ALLOWANCE), "3");
    dd::Click(dlg, V::IDC_CENTER_LINE);
    dd::Type(dlg, V::IDC_SPOT_FILTERING, "2");
    dd::Click(dlg, IDOK);
  });
  EXPECT_EQ(params.DoModal(), IDOK);
  EXPECT_EQ(params.m_values[kVecCenterLine], 1);
  // The 2 was typed in millimetres and is kept as 0.002 metres.
  EXPECT_DOUBLE_EQ(params.m_values[kVecSpotFiltering], 0.002);
  EXPECT_DOUBLE_EQ(params.m_values[kVecAllowance], 3.0);
  EXPECT_EQ(params.m_values[kVecOnBlack], 1);
  EXPECT_EQ(params.m_values[11], 42);
}

TEST(VectorizeProgress, BarsContourNumberAndCancel) {
  CVectorizeProgressDlg progress;
  ASSERT_EQ(progress.Create(), 1);
  auto* window = dynamic_cast<CDialog*>(progress.GetWindow());
  ASSERT_NE(window, nullptr);
  QWidget* w = window->GetDialog();
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->windowTitle().toStdString(), "Vectorization in progress");
  for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
  // From here on the free Vec functions report to this window; they take no window argument.
  VecSetProgressDialog(&progress);

  VecNextContour();
  VecNextContour();
  EXPECT_EQ(dd::Text(w, 623), "2");

  QWidget* global = window->GetDlgItemWidget(102);
  ASSERT_NE(global, nullptr);
  // A known width, so that the pixel checks below fall well inside the filled and the empty part.
  global->resize(200, 20);
  // Counts how often the bar has been drawn. The checks below use it to show that a report which
  // leaves the whole percentage unchanged draws nothing.
  auto drawings = [global] { return global->property("qvDrawings").toInt(); };
  VecSetGlobalProgress(0.0);  // the last percentage already
  EXPECT_EQ(drawings(), 0);
  // 99.9 is cut to 99 %, so the following 99.5 is the same percentage and causes no second
  // drawing.
  VecSetGlobalProgress(0.999);
  EXPECT_EQ(drawings(), 1);
  VecSetGlobalProgress(0.995);  // 99 % again
  EXPECT_EQ(drawings(), 1);
  VecSetLocalProgress(0.5);
  EXPECT_EQ(drawings(), 1) << "the other bar";

  // 100 %: blue everywhere but the outer pixel (and the number in the middle).
  VecSetGlobalProgress(1.0);
  const QImage picture = global->grab().toImage();
  const QRgb blue = qRgb(0, 0, 192);
  const int wd = picture.width(), ht = picture.height();
  // The mask drops the alpha byte, so only the colour is compared.
  EXPECT_EQ(picture.pixel(1, 1) & 0xFFFFFF, blue & 0xFFFFFF);
  EXPECT_EQ(picture.pixel(wd - 2, ht - 2) & 0xFFFFFF, blue & 0xFFFFFF);
  EXPECT_NE(picture.pixel(0, 0) & 0xFFFFFF, blue & 0xFFFFFF);
  EXPECT_NE(picture.pixel(wd - 1, ht / 2) & 0xFFFFFF, blue & 0xFFFFFF);
  // 25 %: blue, then white.
  VecSetGlobalProgress(0.25);
  // A quarter of 200 pixels is 50, so x = 2 is in the blue part and the third pixel from the right
  // is in the white one. It also shows that the bar can go back from 100 %.
  const QImage quarter = global->grab().toImage();
  EXPECT_EQ(quarter.pixel(2, 2) & 0xFFFFFF, blue & 0xFFFFFF);
  EXPECT_EQ(quarter.pixel(wd - 3, 2) & 0xFFFFFF, 0xFFFFFFu);

  EXPECT_EQ(VecPumpMessages(), 0);
  dd::Click(w, IDCANCEL);
  EXPECT_EQ(progress.IsAborted(), 1);
  // Pumping messages is how the vectoriser learns of a cancel: 0 means go on, 1 means stop.
  EXPECT_EQ(VecPumpMessages(), 1);
  EXPECT_EQ(VecPumpMessages(), 1) << "it stays set";
  progress.Destroy();
  EXPECT_EQ(VecGetProgressDialog(), nullptr) << "a destroyed window is forgotten";
  // The abort flag belonged to the window; with none registered the answer is 0 again.
  EXPECT_EQ(VecPumpMessages(), 0);
  VecNextContour();  // nothing to show it in: no harm
}

// Leaving the chordal error field: an error below 1e-6 gives the previous one back, or 1e-6.
TEST_F(VectorizeDialog, TheChordalErrorNeverStaysBelowAMicron) {
  struct Case {
    // previous and kept are in metres, typed is in millimetres.
    double previous;
    const char* typed;
    double kept;
  };
  // Typing 0.0001 mm gives 1e-7 m, which is too small, and the previous 5e-7 is too small as well,
  // so 1e-6 is kept. The last case types exactly 1e-6 m: the limit itself is accepted and does not
  // bring back 0.0002.
  const Case cases[] = {{0.0001, "0", 0.0001},  {0.0, "0", 1e-6},       {0.0001, "-2", 0.0001},
                        {0.0001, "0.5", 0.0005}, {5e-7, "0.0001", 1e-6}, {0.0002, "0.001", 1e-6}};
  for (const Case& c : cases) {
    CCordalErrorDlg dlg;
    dlg.m_error = c.previous;
    qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
      dd::Enter(w, CCordalErrorDlg::IDC_ERROR, c.typed);
      dd::Click(w, IDOK);
    });
    // The tolerance is far below the 1e-6 limit, so a value just under the limit would still be
    // noticed.
    EXPECT_NEAR(dlg.m_error.GetValue(), c.kept, 1e-12) << c.previous << " then " << c.typed;
  }
}

TEST_F(VectorizeDialog, FitsASmallScreenWithPicturesOnItsButtons) {
  V dlg;
  qv::ui::RunModal(dlg, [&] {
    // Each problem found becomes a failure of its own, so one run lists them all; an empty result
    // passes.
    for (const std::string& problem : qv::ui::ScreenFitProblems(Window(dlg))) ADD_FAILURE() << problem;
    dd::Click(Window(dlg), IDCANCEL);
  });
}

}  // namespace
