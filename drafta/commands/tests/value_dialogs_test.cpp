// The rules that keep the values of the curve operation and transform dialogs consistent, acted
// out as a user on the real windows: fields typed and left, buttons clicked, what they then show
// and what the caller reads back after OK or Cancel.
#include <gtest/gtest.h>

#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "commands/accuratepositioningdlg.h"
#include "commands/autoconnectdlg.h"
#include "commands/curveaccuracydlg.h"
#include "commands/holedlg.h"
#include "commands/offsetdlg.h"
#include "commands/perlingdlg.h"
#include "commands/positioningpointdlg.h"
#include "commands/warpinggriddlg.h"
#include "commands/scaledlg.h"
#include "commands/transformdlgs.h"
#include "dialogdriving.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

using dialogdriving::Enter;
using dialogdriving::Length;

class ValueDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    SetCurrentUnit(0);  // millimetres
  }
  void TearDown() override { SetCurrentUnit(0); }

  // Runs the dialog with the driver acting on its window; the driver ends it with a button.
  template <class Dialog>
  int Run(Dialog& dlg, std::function<void(QWidget*)> act) {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      act(w);
    });
    return dlg.DoModal();
  }
  // Runs the dialog, `fill` filling it, then OK, and Cancel when OK left it open; whether OK
  // closed it, with the dialog's result in *result.
  template <class Dialog>
  bool OkCloses(Dialog& dlg, std::function<void(QWidget*)> fill, int* result) {
    bool closed = false;
    *result = Run(dlg, [&](QWidget* w) {
      fill(w);
      dialogdriving::Click(w, IDOK);
      closed = !w->isVisible();
      if (!closed) dialogdriving::Click(w, IDCANCEL);
    });
    return closed;
  }
  // Runs the dialog, `fill` filling it, then OK: a value taken closes it with OK and says
  // nothing; a refused one is said and leaves it open (then cancelled).
  template <class Dialog>
  void ExpectTakenOrRefused(Dialog& dlg, std::function<void(QWidget*)> fill, bool taken) {
    const size_t said = boxes.Count();
    int result = 0;
    const bool closed = OkCloses(dlg, std::move(fill), &result);
    EXPECT_EQ(closed, taken);
    EXPECT_EQ(result, taken ? IDOK : IDCANCEL);
    EXPECT_EQ(boxes.Count() > said, !taken);
  }

  qv::ui::MessageBoxRecorder boxes;
};

// ---- automatic connection

TEST_F(ValueDialogs, AutoConnectionKeepsTheMergingDistanceWithinTheLinkingDistance) {
  struct Case {
    const char* what;
    double merge, link;  // before, mm
    int field;
    const char* typed;
    double wantMerge, wantLink;  // mm, shown once the field is left
  } cases[] = {
      {"merge above the link: the old merge", 0.01, 0.05, 1363, "0.08", 0.01, 0.05},
      {"merge below 0: the old merge", 0.01, 0.05, 1363, "-1", 0.01, 0.05},
      {"merge below 0 after a bad one: the least", -0.01, 0.05, 1363, "-1", 0.01, 0.05},
      {"merge above after one above: half the link", 0.08, 0.05, 1363, "0.09", 0.025, 0.05},
      {"a good merge", 0.01, 0.05, 1363, "0.03", 0.03, 0.05},
      {"link below 0: the old link", 0.01, 0.05, 1151, "-1", 0.01, 0.05},
      {"link below the merge: the old link", 0.01, 0.05, 1151, "0.005", 0.01, 0.05},
      {"link below after one below: twice the merge", 0.01, 0.008, 1151, "0.005", 0.01, 0.02},
      {"link below 0 after a bad one: the least", 0.01, -0.02, 1151, "-1", 0.01, 0.05},
      {"a good link", 0.01, 0.05, 1151, "0.2", 0.01, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAutoConnectDlg dlg;
    dlg.m_merging = c.merge / 1000;
    dlg.m_linking = c.link / 1000;
    double merge = -1, link = -1;
    const int result = Run(dlg, [&](QWidget* w) {
      Enter(w, c.field, c.typed);
      merge = Length(w, 1363) * 1000;
      link = Length(w, 1151) * 1000;
      dialogdriving::Click(w, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_NEAR(merge, c.wantMerge, 1e-9);
    EXPECT_NEAR(link, c.wantLink, 1e-9);
    EXPECT_NEAR(dlg.m_merging.GetValue(), c.wantMerge / 1000, 1e-12);
    EXPECT_NEAR(dlg.m_linking.GetValue(), c.wantLink / 1000, 1e-12);
  }
}

// ---- holes

TEST_F(ValueDialogs, HoleMarginFieldsShowOnlyWhileAHoleLiesOnTheirMargin) {
  enum : int { kX = 1113, kY = 1112 };
  struct Case {
    const char* what;
    std::vector<int> pressed;  // cells (694 ...) and group buttons (1123 ...)
    bool x, y;
    std::vector<int> on;       // positions on at the end, in cell order
  } cases[] = {
      {"nothing", {}, false, false, {}},
      {"top centre", {695}, false, true, {1}},
      {"middle left", {701}, true, false, {7}},
      {"a corner", {698}, true, true, {4}},
      {"the centre", {702}, false, false, {8}},
      {"the corners button", {1123}, true, true, {0, 2, 4, 6}},
      {"top and bottom button", {1124}, false, true, {1, 5}},
      {"left and right button", {1125}, true, false, {3, 7}},
      {"centre button", {1126}, false, false, {8}},
      {"a corner on and off again", {694, 694}, false, false, {}},
      {"the corners button twice", {1123, 1123, 695}, false, true, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CHoleDlg dlg;
    dlg.m_marginX = 0.01;
    dlg.m_marginY = 0.01;
    bool x = true, y = true, xAtStart = true, yAtStart = true;
    const int result = Run(dlg, [&](QWidget* w) {
      xAtStart = dialogdriving::Shown(w, kX);
      yAtStart = dialogdriving::Shown(w, kY);
      for (int id : c.pressed) {
        if (id < 1123) dialogdriving::Press(w, id);
        else dialogdriving::Click(w, id);
      }
      x = dialogdriving::Shown(w, kX);
      y = dialogdriving::Shown(w, kY);
      dialogdriving::Click(w, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(xAtStart);
    EXPECT_FALSE(yAtStart);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    std::vector<int> on;
    for (int i = 0; i < CHoleDlg::kPositions; ++i)
      if (dlg.m_positions[i]) on.push_back(i);
    EXPECT_EQ(on, c.on);
  }
}

// ---- linear duplication sheet

class ArraySheet : public ValueDialogs {
 protected:
  static QTabWidget* Tabs(QWidget* w) { return w->findChild<QTabWidget*>(); }
  static QWidget* Page(QWidget* w, int index) {
    Tabs(w)->setCurrentIndex(index);
    return Tabs(w)->currentWidget();
  }
};

TEST_F(ArraySheet, GapsAndStepsConvertThroughTheSelectionsSize) {
  CReseaux98PropertySheet sheet;
  sheet.m_columns = 2;
  sheet.m_rows = 3;
  sheet.m_boxWidth = 0.02;
  sheet.m_boxHeight = 0.01;
  double step = -1, gap = 1;
  const int result = Run(sheet, [&](QWidget* w) {
    ASSERT_NE(Tabs(w), nullptr);
    ASSERT_EQ(Tabs(w)->count(), 3);
    EXPECT_EQ(w->windowTitle().toStdString(), "Linear duplication");
    // A gap of 5 mm is a step of 25 mm for a selection 20 mm wide.
    Enter(Page(w, 1), 1183, "5");
    step = Length(Page(w, 2), 1183);
    // A step of 15 mm is a gap of -5 mm: the copies overlap.
    Enter(Page(w, 2), 1183, "15");
    Enter(Page(w, 2), 1182, "4");
    gap = Length(Page(w, 1), 1183);
    dialogdriving::Click(w, IDOK);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_NEAR(step, 0.025, 1e-12);
  EXPECT_NEAR(gap, -0.005, 1e-12);
  EXPECT_NEAR(sheet.m_stepX.GetValue(), 0.015, 1e-12);
  EXPECT_NEAR(sheet.m_stepY.GetValue(), 0.004, 1e-12);
  EXPECT_NEAR(sheet.m_gapY.GetValue(), -0.006, 1e-12);
  EXPECT_EQ(sheet.m_columns, 2);
  EXPECT_EQ(sheet.m_rows, 3);
}

TEST_F(ArraySheet, OkOnTheGapPageStillSetsTheStepsAndCancelKeepsEverything) {
  for (int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    CReseaux98PropertySheet sheet;
    sheet.m_columns = 2;
    sheet.m_rows = 2;
    sheet.m_boxWidth = 0.02;
    sheet.m_boxHeight = 0.01;
    sheet.m_stepX = 0.02;
    sheet.m_stepY = 0.01;
    const int result = Run(sheet, [&](QWidget* w) {
      dialogdriving::Type(Page(w, 0), 265, "4");
      QWidget* gaps = Page(w, 1);
      dialogdriving::Type(gaps, 1183, "5");
      dialogdriving::Type(gaps, 1182, "2");
      dialogdriving::Click(w, answer);
    });
    ASSERT_EQ(result, answer);
    if (answer == IDOK) {
      EXPECT_EQ(sheet.m_columns, 4);
      EXPECT_NEAR(sheet.m_stepX.GetValue(), 0.025, 1e-12);
      EXPECT_NEAR(sheet.m_stepY.GetValue(), 0.012, 1e-12);
    } else {
      EXPECT_EQ(sheet.m_columns, 2);
      EXPECT_NEAR(sheet.m_stepX.GetValue(), 0.02, 1e-12);
      EXPECT_NEAR(sheet.m_gapX.GetValue(), 0.0, 1e-12);
    }
  }
}

// A grid past 10000 columns or rows would take the machine's memory: the page refuses it as
// the other linear duplication dialog does.
TEST_F(ArraySheet, CountsOutsideOneToTenThousandAreRefused) {
  const struct {
    const char* columns;
    bool accepted;
  } cases[] = {{"0", false}, {"-3", false}, {"10001", false}, {"1000000000", false}, {"1", true}, {"10000", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    CReseaux98PropertySheet sheet;
    const size_t said = boxes.Count();
    int result = 0;
    const bool closed = OkCloses(
        sheet,
        [&](QWidget* w) {
          dialogdriving::Type(Page(w, 0), 265, c.columns);
          dialogdriving::Type(Page(w, 0), 266, "1");
        },
        &result);
    EXPECT_EQ(closed, c.accepted);
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(boxes.Count(), said + (c.accepted ? 0 : 1));
    if (c.accepted) EXPECT_EQ(sheet.m_columns, std::atoi(c.columns));
  }
}

// ---- scale

TEST_F(ValueDialogs, ScaleKeepsFactorsAndSizesConsistent) {
  struct Case {
    const char* what;
    double x, y, z;  // factors given
    int proportional;
    std::vector<std::pair<int, const char*>> typed;  // fields left in order; 336 alone clicks
    double wantX, wantY, wantZ;                      // factors read back
    double width, height, depth;                     // sizes shown at the end, mm
  } cases[] = {
      {"a width sets every factor when proportional", 1, 1, 1, 1, {{331, "50"}}, 0.5, 0.5, 0.5, 50, 20, 10},
      {"a width alone otherwise", 1, 1, 1, 0, {{331, "50"}}, 0.5, 1, 1, 50, 40, 20},
      {"a factor sets the others when proportional", 1, 1, 1, 1, {{281, "200"}}, 2, 2, 2, 200, 80, 40},
      {"a factor alone otherwise", 1, 1, 1, 0, {{282, "300"}}, 1, 1, 3, 100, 40, 60},
      {"no factor strictly largest: X is copied", 1, 2, 2, 0, {{336, ""}}, 1, 1, 1, 100, 40, 20},
      {"the strictly largest factor is copied", 1, -3, 2, 0, {{336, ""}}, -3, -3, -3, -300, -120, -60},
      {"opened proportional: the largest wins", 0.5, 1.5, 1, 1, {}, 1.5, 1.5, 1.5, 150, 60, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScaleDlg dlg;
    dlg.m_scaleX = c.x;
    dlg.m_scaleY = c.y;
    dlg.m_scaleZ = c.z;
    dlg.m_proportional = c.proportional;
    dlg.m_width = 0.1;
    dlg.m_height = 0.04;
    dlg.m_depth = 0.02;
    double w = 0, h = 0, d = 0;
    const int result = Run(dlg, [&](QWidget* win) {
      for (const auto& [id, text] : c.typed) {
        if (id == 336) dialogdriving::Click(win, id);
        else Enter(win, id, text);
      }
      w = Length(win, 331) * 1000;
      h = Length(win, 334) * 1000;
      d = Length(win, 335) * 1000;
      dialogdriving::Click(win, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_NEAR(dlg.m_scaleX, c.wantX, 1e-9);
    EXPECT_NEAR(dlg.m_scaleY, c.wantY, 1e-9);
    EXPECT_NEAR(dlg.m_scaleZ, c.wantZ, 1e-9);
    EXPECT_NEAR(w, c.width, 1e-6);
    EXPECT_NEAR(h, c.height, 1e-6);
    EXPECT_NEAR(d, c.depth, 1e-6);
  }
}

TEST_F(ValueDialogs, ASizeOfAnEmptyExtentGivesAFactorOfZeroAndCancelKeepsTheFactors) {
  CScaleDlg dlg;
  dlg.m_proportional = 1;
  dlg.m_width = 0.1;
  dlg.m_height = 0.0;  // a flat selection
  dlg.m_depth = 0.0;
  ASSERT_EQ(Run(dlg, [&](QWidget* w) {
              Enter(w, 334, "30");
              dialogdriving::Click(w, IDOK);
            }),
            IDOK);
  EXPECT_EQ(dlg.m_scaleY, 0.0);
  EXPECT_EQ(dlg.m_scaleX, 1.0);  // a factor of 0 is not spread

  CScaleDlg kept;
  kept.m_width = 0.1;
  ASSERT_EQ(Run(kept, [&](QWidget* w) {
              Enter(w, 331, "300");
              dialogdriving::Click(w, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(kept.m_scaleX, 1.0);
}

// ---- accurate positioning

TEST_F(ValueDialogs, AccuratePositioningShowsTheAnchorsTargetOrTheDisplacement) {
  // A 20 x 10 mm box whose lower corner is at the origin, its target where it is.
  auto dialog = [](int mode) {
    auto dlg = std::make_unique<CAccuratePositioningDlg>();
    dlg->m_start = CVect3D(0, 0, 0);
    dlg->m_target = CVect3D(0, 0, 0);
    dlg->m_width = 0.02;
    dlg->m_height = 0.01;
    dlg->m_mode = mode;
    return dlg;
  };
  // Anchor buttons in tab order, anchor 0 (top left) ... 8 (bottom right).
  const int anchors[9] = {1216, 1217, 1218, 1219, 1220, 1221, 1222, 1224, 1223};
  struct Case {
    int anchor;
    double x, y;  // shown, mm
  } cases[] = {{4, 10, 5}, {0, 0, 10}, {2, 20, 10}, {6, 0, 0}, {8, 20, 0}, {5, 20, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    auto dlg = dialog(CAccuratePositioningDlg::kMoveTo);
    double x = -1, y = -1;
    ASSERT_EQ(Run(*dlg, [&](QWidget* w) {
                dialogdriving::Click(w, anchors[c.anchor]);
                x = Length(w, 1188) * 1000;
                y = Length(w, 1189) * 1000;
                dialogdriving::Click(w, IDOK);
              }),
              IDOK);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }

  // The centre typed at X = 50 puts the corner at 40; the relative form then shows 40, and a
  // relative Y of 3 moves the corner up by 3.
  auto dlg = dialog(CAccuratePositioningDlg::kMoveTo);
  bool anchorsShown = false, axesShown = true, anchorsHidden = false;
  double shownX = -1;
  ASSERT_EQ(Run(*dlg, [&](QWidget* w) {
              dialogdriving::Click(w, anchors[4]);
              anchorsShown = dialogdriving::Shown(w, anchors[4]);
              axesShown = dialogdriving::Shown(w, 1225);
              Enter(w, 1188, "50");
              dialogdriving::Click(w, 1215);
              anchorsHidden = !dialogdriving::Shown(w, anchors[4]) && dialogdriving::Shown(w, 1225);
              shownX = Length(w, 1188) * 1000;
              Enter(w, 1189, "3");
              Enter(w, 1190, "-1");
              dialogdriving::Click(w, IDOK);
            }),
            IDOK);
  EXPECT_TRUE(anchorsShown);
  EXPECT_FALSE(axesShown);
  EXPECT_TRUE(anchorsHidden);
  EXPECT_NEAR(shownX, 40, 1e-9);
  EXPECT_NEAR(dlg->m_target.x, 0.04, 1e-12);
  EXPECT_NEAR(dlg->m_target.y, 0.003, 1e-12);
  EXPECT_NEAR(dlg->m_target.z, -0.001, 1e-12);
  EXPECT_EQ(dlg->m_mode, CAccuratePositioningDlg::kRelativeMove);

  // Cancel gives nothing back.
  auto cancelled = dialog(CAccuratePositioningDlg::kRelativeMove);
  ASSERT_EQ(Run(*cancelled, [&](QWidget* w) {
              Enter(w, 1188, "7");
              dialogdriving::Click(w, 211);
              dialogdriving::Click(w, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(cancelled->m_target.x, 0.0);
  EXPECT_EQ(cancelled->m_mode, CAccuratePositioningDlg::kRelativeMove);
}

// ---- accuracy

// The F2 point farther than the longest length the program takes is refused with the range
// message and the dialog stays (shapes made through a point typed at 1e300 became values that are
// no number, and the drawing saved with them could not be read back).
TEST_F(ValueDialogs, PositioningPointBeyondTheLongestLengthIsRefused) {
  const struct {
    int field;
    const char* text;  // millimetres
    bool accepted;
  } cases[] = {{163, "1e300", false}, {133, "-1e15", false}, {134, "1e300", false}, {163, "99999", true},
               {134, "-1e14", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CPositioningPointDlg dlg;
    ExpectTakenOrRefused(dlg, [&](QWidget* w) { Enter(w, c.field, c.text); }, c.accepted);
  }
}

// An offset farther than the longest length the program takes is refused with the range message
// (one of 1e305 m ran until memory ran out); a negative one with its own message.
TEST_F(ValueDialogs, OffsetBeyondTheLongestLengthIsRefused) {
  const struct {
    const char* text;  // millimetres
    bool accepted;
  } cases[] = {{"1e308", false}, {"1e15", false}, {"-1", false}, {"1e14", true}, {"0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    COffsetDlg dlg;
    ExpectTakenOrRefused(dlg, [&](QWidget* w) { Enter(w, 243, c.text); }, c.accepted);
    if (c.accepted) EXPECT_DOUBLE_EQ(dlg.m_offset.GetValue(), std::atof(c.text) / 1000);
  }
}

// A scale that takes the selection past the longest length the program takes is refused with the
// range message: a factor of 1e308 % made points of no number, and the drawing could no longer be
// saved. A selection 100 x 40 mm and flat.
TEST_F(ValueDialogs, AScaleBeyondTheLongestLengthIsRefused) {
  const struct {
    int field;
    const char* text;
    bool accepted;
  } cases[] = {{280, "1e308", false},  {281, "-1e15", false}, {331, "1e15", false}, {282, "1e308", false},
               {280, "99999999", true}, {281, "-250", true},  {331, "1e13", true}, {282, "1e12", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.text);
    CScaleDlg dlg;
    dlg.m_proportional = 0;
    dlg.m_width = 0.1;
    dlg.m_height = 0.04;
    dlg.m_depth = 0.0;
    ExpectTakenOrRefused(dlg, [&](QWidget* w) { Enter(w, c.field, c.text); }, c.accepted);
  }
}

TEST_F(ValueDialogs, AccuraciesFinerThanAMicrometreAreNotTaken) {
  struct Case {
    const char* what;
    double before;   // the accuracy given, metres
    const char* typed;
    double shown;    // metres, once the field is left
  } cases[] = {
      {"0 puts back the one before", 0.0001, "0", 0.0001},
      {"below the least puts back the one before", 0.0001, "0.0005", 0.0001},
      {"a negative one too", 0.0002, "-1", 0.0002},
      {"0 when the one before was 0: the least", 0.0, "0", 1e-6},
      {"the least itself is taken", 0.0001, "0.001", 1e-6},
      {"a coarser one is taken", 0.0001, "0.5", 0.0005},
  };
  for (int field : {1201, 1202})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << field << ": " << c.what);
      CCurveAccuracyDlg dlg;
      dlg.m_curveAccuracy = field == 1201 ? c.before : 0.0001;
      dlg.m_surfaceAccuracy = field == 1202 ? c.before : 0.0001;
      double opened = -1, shown = -1;
      const int result = Run(dlg, [&](QWidget* w) {
        opened = Length(w, field);
        Enter(w, field, c.typed);
        shown = Length(w, field);
        dialogdriving::Click(w, IDOK);
      });
      ASSERT_EQ(result, IDOK);
      // An accuracy below the least is raised to it as the dialog opens.
      EXPECT_NEAR(opened, std::max(c.before, 1e-6), 1e-12);
      EXPECT_NEAR(shown, c.shown, 1e-12);
      EXPECT_NEAR((field == 1201 ? dlg.m_curveAccuracy : dlg.m_surfaceAccuracy).GetValue(), c.shown, 1e-12);
    }
}

TEST_F(ValueDialogs, AccuracySideIsEnabledOnRequestAndCancelGivesNothingBack) {
  for (int enabled : {0, 1}) {
    SCOPED_TRACE(enabled);
    CCurveAccuracyDlg dlg;
    dlg.m_curveAccuracy = 0.0001;
    dlg.m_surfaceAccuracy = 0.0001;
    dlg.m_side = 1;
    dlg.m_sideEnabled = enabled;
    bool top = false, bottom = false, bottomChecked = false;
    ASSERT_EQ(Run(dlg, [&](QWidget* w) {
                top = dialogdriving::Enabled(w, 1185);
                bottom = dialogdriving::Enabled(w, 1176);
                bottomChecked = dialogdriving::Checked(w, 1176);
                dialogdriving::Click(w, 1212);
                dialogdriving::Click(w, 1185);
                Enter(w, 1201, "0.3");
                dialogdriving::Click(w, IDOK);
              }),
              IDOK);
    EXPECT_EQ(top, enabled != 0);
    EXPECT_EQ(bottom, enabled != 0);
    EXPECT_TRUE(bottomChecked);
    EXPECT_EQ(dlg.m_bezier, 1);
    EXPECT_EQ(dlg.m_side, enabled ? 0 : 1);  // a disabled button takes no click
    EXPECT_NEAR(dlg.m_curveAccuracy.GetValue(), 0.0003, 1e-12);
  }
  CCurveAccuracyDlg cancelled;
  cancelled.m_curveAccuracy = 0.0001;
  cancelled.m_sideEnabled = 1;
  ASSERT_EQ(Run(cancelled, [&](QWidget* w) {
              Enter(w, 1201, "0.3");
              dialogdriving::Click(w, 1212);
              dialogdriving::Click(w, 1185);
              dialogdriving::Click(w, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(cancelled.m_curveAccuracy.GetValue(), 0.0001);
  EXPECT_EQ(cancelled.m_bezier, 0);
  EXPECT_EQ(cancelled.m_side, 1);
}

// ---- relief dialogs

TEST_F(ValueDialogs, WarpingGridCountsAreAtLeastTwo) {
  const struct {
    const char* typed;
    int shown;
  } cases[] = {{"1", 2}, {"0", 2}, {"-5", 2}, {"2", 2}, {"10", 10}};
  for (int field : {1013, 1014})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << field << " " << c.typed);
      CWarpingGridDlg dlg;
      dlg.m_columns = 50;
      dlg.m_rows = 50;
      std::string shown;
      ASSERT_EQ(Run(dlg, [&](QWidget* w) {
                  Enter(w, field, c.typed);
                  shown = dialogdriving::Text(w, field);
                  dialogdriving::Click(w, IDOK);
                }),
                IDOK);
      EXPECT_EQ(shown, std::to_string(c.shown));
      EXPECT_EQ(field == 1013 ? dlg.m_columns : dlg.m_rows, c.shown);
      EXPECT_EQ(field == 1013 ? dlg.m_rows : dlg.m_columns, 50);
    }
  // Confirmed without leaving the field, and cancelled.
  CWarpingGridDlg dlg;
  dlg.m_columns = 50;
  dlg.m_rows = 50;
  ASSERT_EQ(Run(dlg, [&](QWidget* w) {
              dialogdriving::Type(w, 1013, "1");
              dialogdriving::Click(w, IDOK);
            }),
            IDOK);
  EXPECT_EQ(dlg.m_columns, 2);
  ASSERT_EQ(Run(dlg, [&](QWidget* w) {
              Enter(w, 1014, "7");
              dialogdriving::Click(w, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(dlg.m_rows, 50);
}

TEST_F(ValueDialogs, PerlingEnablesTheFieldOfTheChosenSpacing) {
  struct Case {
    int mode;             // given
    int clicked;          // radio clicked, 0 none
    bool distance, count; // enabled at the end
    int wantMode;
  } cases[] = {
      {-1, 0, false, true, -1},  // the first time: no way chosen, the number
      {0, 0, true, false, 0},
      {1, 0, false, true, 1},
      {0, 1298, false, true, 1},
      {1, 211, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.clicked);
    CPerlingDlg dlg;
    dlg.m_rotate = 1;
    dlg.m_distance = 0.005;
    dlg.m_count = 12;
    dlg.m_spacingMode = c.mode;
    bool distance = false, count = false, distancePicture = false;
    ASSERT_EQ(Run(dlg, [&](QWidget* w) {
                if (c.clicked) dialogdriving::Click(w, c.clicked);
                distance = dialogdriving::Enabled(w, 1297);
                distancePicture = dialogdriving::Enabled(w, 1295);
                count = dialogdriving::Enabled(w, 1300);
                EXPECT_EQ(dialogdriving::Enabled(w, 1299), count);
                dialogdriving::Click(w, IDOK);
              }),
              IDOK);
    EXPECT_EQ(distance, c.distance);
    EXPECT_EQ(distancePicture, c.distance);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(dlg.m_spacingMode, c.wantMode);
    EXPECT_EQ(dlg.m_count, 12);
    EXPECT_NEAR(dlg.m_distance.GetValue(), 0.005, 1e-12);
    EXPECT_EQ(dlg.m_rotate, 1);
  }
}

}  // namespace
