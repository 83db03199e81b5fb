// The procedural texturing sheet acted out as a user: the page showing on OK is the one computed,
// values are remembered on OK and kept on Cancel, and the pages enable their fields with the
// kind and the check boxes.
#include "relief/dialogs/texturesheetdlg.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QScrollArea>

#include <functional>
#include <string>

#include "dialogdriving.h"
#include "relief/grid/zmvectoriel.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

// Marks a node that has no height. It is a sentinel copied unchanged into cells, so comparing
// floats with == and != is exact here.
constexpr float kE = ZmVectoriel::kEmpty;

// Holds a small target grid and drives the real sheet over it. The sheet's remembered values
// outlive a single test, so they are reset both before and after; otherwise one test's OK would
// change the next test's opening values.
class TextureSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    SetCurrentUnit(0);
    TextureSheetValues() = CWTextureValues();
    // 41 x 41 nodes a millimetre apart.
    target.Init(41, 41, 0.04, 0.04, 0.0, 0.0, 0.0);
  }
  void TearDown() override { TextureSheetValues() = CWTextureValues(); }

  // The answer has to be in place before DoTextureSheet, which does not return until the sheet
  // closes. So act must end with OK or Cancel. The result is true after OK and false after Cancel.
  bool Run(std::function<void(QWidget*)> act, const ZmVectoriel* selection = nullptr) {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      act(w);
    });
    return DoTextureSheet(target, selection);
  }
  // Besides finding the page this leaves it showing, and the showing page is the one OK computes.
  // Look controls up inside the returned page: 1158 is the level of detail on page 0 and the cone
  // radius on page 1.
  static QWidget* Page(QWidget* w, int index) {
    auto* tabs = w->findChild<QTabWidget*>();
    tabs->setCurrentIndex(index);
    return tabs->currentWidget();
  }
  // Labels have no id of their own, so the match goes through the Qt buddy link. Gives null when
  // no label points at the field.
  static QLabel* LabelOf(QWidget* page, int id) {
    QWidget* field = dialogdriving::Control(page, id);
    for (QLabel* l : page->findChildren<QLabel*>())
      if (l->buddy() == field) return l;
    return nullptr;
  }
  int Defined() const {
    int n = 0;
    for (int k = 0; k < 41 * 41; ++k) n += target.GetCells()[k] != kE;
    return n;
  }
  // Skips empty nodes. If the grid has none defined, lo stays 1e30 and hi -1e30, so lo > hi shows
  // that nothing was found.
  void Extremes(float& lo, float& hi) const {
    lo = 1e30f, hi = -1e30f;
    for (int k = 0; k < 41 * 41; ++k) {
      const float z = target.GetCells()[k];
      if (z == kE) continue;
      lo = std::min(lo, z), hi = std::max(hi, z);
    }
  }

  ZmVectoriel target;
  qv::ui::MessageBoxRecorder boxes;
};

TEST_F(TextureSheet, OkOnTheFractalPageFillsTheTargetToTheTotalHeight) {
  std::string kind, title;
  const bool done = Run([&](QWidget* w) {
    title = w->windowTitle().toStdString();
    QWidget* fractal = Page(w, 0);
    kind = qobject_cast<QComboBox*>(dialogdriving::Control(fractal, 1235))->currentText().toStdString();
    auto* kinds = qobject_cast<QComboBox*>(dialogdriving::Control(fractal, 1235));
    kinds->setCurrentIndex(4);
    // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the test sends
    // it by hand to let the page react to the new kind.
    emit kinds->activated(4);
    dialogdriving::Enter(fractal, 1016, "2");  // millimetres
    dialogdriving::Click(w, IDOK);
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(title, "Procedural texturing");
  EXPECT_EQ(kind, "Stone");
  EXPECT_EQ(Defined(), 41 * 41);
  float lo, hi;
  Extremes(lo, hi);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 0.002f);
  EXPECT_EQ(TextureSheetValues().fractal.kind, kZmFractalEdges);
  EXPECT_DOUBLE_EQ(TextureSheetValues().fractal.totalHeight, 0.002);
  // The same as the computation with the same values.
  ZmVectoriel direct;
  // A second grid of the same size, computed without the sheet from the remembered settings. Exact
  // equality of the cells shows that the sheet passes on the typed values and alters nothing else.
  direct.Init(41, 41, 0.04, 0.04, 0.0, 0.0, 0.0);
  ZmApplyFractal(direct, TextureSheetValues().fractal);
  EXPECT_EQ(std::vector<float>(direct.GetCells(), direct.GetCells() + 41 * 41),
            std::vector<float>(target.GetCells(), target.GetCells() + 41 * 41));
}

TEST_F(TextureSheet, OkOnTheSpreadPageComputesOnlyTheElementsAndKeepsTheFractalKind) {
  // The rotations are off by default, yet the sheet still hands the From angles to the engine as
  // fixed angles, so they have to be zero for upright cubes.
  for (double& a : TextureSheetValues().from) a = 0.0;  // cubes square to the axes
  const bool done = Run([&](QWidget* w) {
    QWidget* fractal = Page(w, 0);
    auto* kinds = qobject_cast<QComboBox*>(dialogdriving::Control(fractal, 1235));
    kinds->setCurrentIndex(0);
    emit kinds->activated(0);
    dialogdriving::Enter(fractal, 1158, "5");
    QWidget* spread = Page(w, 1);
    dialogdriving::Enter(spread, 1277, "3");  // three cubes of 5 mm
    dialogdriving::Click(w, IDOK);
  });
  ASSERT_TRUE(done);
  // Three cubes, the first on the centre node: its top 2.5 mm above the plate over 5 x 5 nodes.
  EXPECT_FLOAT_EQ(target.m_grid.GetZ(20, 20), 0.0025f);
  // Nodes are 1 mm apart, so a 5 mm cube reaches 2.5 mm to either side of its centre and covers
  // nodes -2 to 2, 5 x 5 = 25. A total of 75 also shows that the three cubes do not overlap.
  EXPECT_EQ(Defined(), 3 * 25);
  EXPECT_EQ(TextureSheetValues().elements[0].count, 3);
  EXPECT_DOUBLE_EQ(TextureSheetValues().fractal.octaves, 5.0);       // remembered
  EXPECT_EQ(TextureSheetValues().fractal.kind, kZmFractalStone);     // not computed: not taken
}

TEST_F(TextureSheet, CancelComputesNothingAndTheNextOpeningShowsThePreviousValues) {
  const bool done = Run([&](QWidget* w) {
    dialogdriving::Enter(Page(w, 0), 1158, "7");
    dialogdriving::Enter(Page(w, 1), 1242, "12");
    dialogdriving::Click(w, IDCANCEL);
  });
  EXPECT_FALSE(done);
  EXPECT_EQ(Defined(), 0);
  std::string detail, seed;
  // The second opening is cancelled too; it is there just to read the fields. The 7 and 12 typed
  // before must be gone, because the sheet edits copies of the remembered values.
  Run([&](QWidget* w) {
    detail = dialogdriving::Text(Page(w, 0), 1158);
    seed = dialogdriving::Text(Page(w, 1), 1242);
    dialogdriving::Click(w, IDCANCEL);
  });
  EXPECT_EQ(std::atof(detail.c_str()), 3.2);
  EXPECT_EQ(seed, "140474");
}

TEST_F(TextureSheet, OpensWithTheDefaults) {
  const struct {
    int page, id;
    double number;  // lengths in millimetres, angles in degrees
  } fields[] = {
      {0, 1016, 5},   {0, 1158, 3.2}, {0, 1017, 0.5},  {0, 1270, 2},   {0, 1271, 0.3}, {0, 1272, 0.5},
      {0, 1013, 4},   {0, 1014, 4},   {0, 1239, 140474}, {1, 1277, 5000}, {1, 1155, 5},  {1, 1279, 0},
      {1, 1156, 5},   {1, 1157, 2},   {1, 1158, 3},    {1, 1283, 0},   {1, 1259, 45},  {1, 1260, 135},
      {1, 1261, 45},  {1, 1266, 135}, {1, 1159, 30},   {1, 1242, 140474},
  };
  Run([&](QWidget* w) {
    for (const auto& f : fields) EXPECT_NEAR(dialogdriving::Number(Page(w, f.page), f.id), f.number, 1e-9) << f.id;
    QWidget* spread = Page(w, 1);
    // Covers the four element checks and the three rotation checks: the cube is the one ticked at
    // the start.
    for (int id : {1249, 1251, 1252, 1270, 1254, 1255, 1256})
      EXPECT_EQ(qobject_cast<QAbstractButton*>(dialogdriving::Control(spread, id))->isChecked(), id == 1249) << id;
    dialogdriving::Click(w, IDCANCEL);
  });
}

TEST_F(TextureSheet, NothingTickedPlacesNothing) {
  TextureSheetValues().elements[0].on = 0;
  ASSERT_TRUE(Run([&](QWidget* w) {
    // Called for its side effect: it turns to the Spread page, so that OK computes this page and
    // not the fractal, which would fill the grid.
    Page(w, 1);
    dialogdriving::Click(w, IDOK);
  }));
  EXPECT_EQ(Defined(), 0);
}

TEST_F(TextureSheet, SpreadFieldsFollowTheirChecksAndTheSelection) {
  TextureSheetValues().selectionOn = 1;  // remembered on, but no relief is selected
  TextureSheetValues().selectionCount = 4;
  Run([&](QWidget* w) {
    QWidget* spread = Page(w, 1);
    // Both pages fit a 1366 x 768 screen without scrolling.
    EXPECT_LE(w->sizeHint().width(), 1366);
    EXPECT_LE(w->sizeHint().height(), 740);
    // A scroll area can hide a page that is too tall behind its scroll bar, leaving the sheet's
    // own size hint small. The content's height is therefore checked separately.
    for (QScrollArea* area : w->findChildren<QScrollArea*>())
      if (area->widget()) EXPECT_LE(area->widget()->sizeHint().height(), 680);
    auto enabled = [&](int id) { return dialogdriving::Control(spread, id)->isEnabled(); };
    auto checked = [&](int id) { return qobject_cast<QAbstractButton*>(dialogdriving::Control(spread, id))->isChecked(); };
    // The page clears the remembered tick when it opens without a selected relief.
    EXPECT_FALSE(checked(1250));
    EXPECT_FALSE(enabled(1250));
    EXPECT_FALSE(enabled(1278));
    EXPECT_TRUE(enabled(1277));   // the cube is ticked
    EXPECT_FALSE(enabled(1279));  // the sphere is not
    dialogdriving::Click(spread, 1251);
    EXPECT_TRUE(enabled(1279));
    EXPECT_TRUE(enabled(1156));
    // An axis that does not turn shows one angle, and its "To" field is off.
    EXPECT_EQ(LabelOf(spread, 1259)->text().toStdString(), "Angle");
    EXPECT_FALSE(enabled(1260));
    dialogdriving::Click(spread, 1254);
    EXPECT_EQ(LabelOf(spread, 1259)->text().toStdString(), "From");
    EXPECT_TRUE(enabled(1260));
    dialogdriving::Click(w, IDCANCEL);
  });
  ZmVectoriel selection;
  // The heights in this grid do not matter, as the sheet is cancelled; what enables the controls
  // is that a selection is passed at all. The tick is back because the first opening cleared it in
  // the sheet's copy and Cancel left the remembered 1 alone.
  selection.Init(3, 3, 0.002, 0.002, 0, 0, 0);
  Run(
      [&](QWidget* w) {
        QWidget* spread = Page(w, 1);
        EXPECT_TRUE(dialogdriving::Control(spread, 1250)->isEnabled());
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialogdriving::Control(spread, 1250))->isChecked());
        EXPECT_TRUE(dialogdriving::Control(spread, 1278)->isEnabled());
        dialogdriving::Click(w, IDCANCEL);
      },
      &selection);
}

TEST_F(TextureSheet, FractalFieldsFollowTheKind) {
  Run([&](QWidget* w) {
    QWidget* fractal = Page(w, 0);
    auto* kinds = qobject_cast<QComboBox*>(dialogdriving::Control(fractal, 1235));
    // Amplitude is off for kind 0 alone, and gain is on for kind 4 alone. The label beside the
    // amplitude field must grey out with it.
    const struct {
      int kind;
      bool amplitude, gain;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, true, false}, {4, true, true}};
    for (const auto& c : cases) {
      kinds->setCurrentIndex(c.kind);
      emit kinds->activated(c.kind);
      EXPECT_EQ(dialogdriving::Control(fractal, 1271)->isEnabled(), c.amplitude) << c.kind;
      EXPECT_EQ(LabelOf(fractal, 1271)->isEnabled(), c.amplitude) << c.kind;
      EXPECT_EQ(dialogdriving::Control(fractal, 1272)->isEnabled(), c.gain) << c.kind;
    }
    dialogdriving::Click(w, IDCANCEL);
  });
}

TEST_F(TextureSheet, RefusedValuesKeepTheSheetOpen) {
  const struct {
    int page, id;
    const char* text;
  } cases[] = {
      {1, 1159, "0"},      // a step of 0 would leave every angle undefined
      {1, 1159, "-30"},
      {0, 1158, "0"},      // layers from 1e-8 to 1000
      {0, 1270, "1001"},
      {0, 1013, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool open = false;
    const size_t said = boxes.Count();
    const bool done = Run([&](QWidget* w) {
      dialogdriving::Type(Page(w, c.page), c.id, c.text);
      dialogdriving::Click(w, IDOK);
      open = dialogdriving::Open(w);
      // A refused OK leaves the sheet running, so Cancel is needed for Run to return. If the sheet
      // closed by mistake, the click is skipped and the check on open fails instead.
      if (open) dialogdriving::Click(w, IDCANCEL);
    });
    EXPECT_TRUE(open);
    EXPECT_FALSE(done);
    // Counted against the number before this case, since the recorder is shared by the whole loop:
    // one refused value gives exactly one message.
    EXPECT_EQ(boxes.Count(), said + 1);
    EXPECT_EQ(Defined(), 0);
  }
}

}  // namespace
