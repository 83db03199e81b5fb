// The wizard sheet and its pages, driven headless: page flow and buttons, the rules of each page
// and what reaches the values.
#include "dialramodule.h"
#include "dialrapictures.h"
#include "dialrasheet.h"
#include "dialratest.h"
#include "wizarddriver.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtGui/QScreen>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace dialratest;

namespace {

// Runs the wizard's sheet with scripted input and checks widgets, message boxes and the values
// behind them. A test sets up m_block, then calls Sheet(), which builds the sheet and loads the
// block into its state; Run shows it modally, and the driver passed in steps through the pages and
// ends by pressing Cancel or Finish. After a finish, DialraFinish carries the state into the
// block. Changes to m_block after the first Sheet() call do not reach the sheet until m_sheet is
// reset, and the state works in metres while the fields show millimetres.
constexpr double kPi = std::numbers::pi;

// Owns one host block, the module scope and at most one sheet at a time. The helpers find a
// control by page and id and put up with a missing one: Text gives a marker, Checked and Enabled
// give false, Hidden gives true, Click does nothing.
class DialraWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    InstallFonts();
    // Opened before a sheet exists and closed after it is gone: TearDown undoes the steps in
    // reverse, with the sheet first.
    m_scope = std::make_unique<DialraModuleScope>();
    SetCurrentUnit(0);  // millimetres
    m_block = NewBlock();
    m_block->length = 0.1;
  }
  void TearDown() override {
    m_sheet.reset();
    m_scope.reset();
    FreeHostBlock(m_block);
  }

  // Builds the sheet on first use, so a test can still change the block before that. Kind 2
  // selects edit mode, in which the path belongs to the host and its closed flag is handed over;
  // otherwise 0 is passed.
  CDialraPSheet& Sheet() {
    if (!m_sheet) {
      const bool edit = m_block->kind == 2;
      m_sheet = std::make_unique<CDialraPSheet>(static_cast<int>(Colours().size()), Colours().data(),
                                                static_cast<int>(Names().size()), Names().data(), edit,
                                                edit ? m_block->closed : 0, m_block->hostData);
      m_sheet->State().Load(*m_block);
    }
    return *m_sheet;
  }
  int Run(const std::function<void()>& driver) { return qv::ui::RunModal(Sheet(), driver); }

  CDialraPage* Active() { return Sheet().GetActiveDialraPage(); }
  static QLineEdit* Edit(CDialog& page, int id) { return qobject_cast<QLineEdit*>(page.GetDlgItemWidget(id)); }
  static void Type(CDialog& page, int id, const char* text) { TypeAndLeave(Edit(page, id), text); }
  static std::string Text(CDialog& page, int id) {
    QLineEdit* e = Edit(page, id);
    return e ? e->text().toStdString() : "<none>";
  }
  static void Click(CDialog& page, int id) {
    if (auto* b = qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))) b->click();
  }
  static bool Checked(CDialog& page, int id) {
    auto* b = qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id));
    return b && b->isChecked();
  }
  static bool Hidden(CDialog& page, int id) {
    QWidget* w = page.GetDlgItemWidget(id);
    return !w || w->isHidden();
  }
  static bool Enabled(CDialog& page, int id) {
    QWidget* w = page.GetDlgItemWidget(id);
    return w && w->isEnabled();
  }
  bool Next() { return Sheet().PressButton(PSBTN_NEXT); }
  bool Back() { return Sheet().PressButton(PSBTN_BACK); }
  // Asks whether the button would show once the dialog does, so the answer does not depend on the
  // window being on screen.
  bool FinishShown() { return Sheet().FinishButton()->isVisibleTo(Sheet().GetDialog()); }

  std::unique_ptr<DialraModuleScope> m_scope;
  qv::ui::MessageBoxRecorder m_boxes;
  CadranParam* m_block = nullptr;
  std::unique_ptr<CDialraPSheet> m_sheet;
};

}  // namespace

// Both directions follow the labels setting: off, the route is 1, 2, 4 and back to 2; on, page 3
// comes between 2 and 4 either way. The choice is made at each step, so clicking the box on page 2
// changes where the following Next leads.
TEST_F(DialraWizard, NextSkipsTheLabelsPageWhileLabelsAreOff) {
  CDialraPSheet& s = Sheet();
  const int r = Run([&] {
    EXPECT_EQ(Active(), &s.m_page1);
    EXPECT_FALSE(s.BackButton()->isEnabled());
    EXPECT_TRUE(s.NextButton()->isEnabled());
    EXPECT_FALSE(Back());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Active(), &s.m_page2);
    EXPECT_TRUE(s.BackButton()->isEnabled());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Active(), &s.m_page4) << "labels off: straight to the first kind of ticks";
    EXPECT_FALSE(s.m_page3.IsBuilt());
    ASSERT_TRUE(Back());
    EXPECT_EQ(Active(), &s.m_page2);
    Click(s.m_page2, IDC_DIALRA_LABELS);
    ASSERT_TRUE(Next());
    EXPECT_EQ(Active(), &s.m_page3);
    ASSERT_TRUE(Next());
    EXPECT_EQ(Active(), &s.m_page4);
    ASSERT_TRUE(Back());
    EXPECT_EQ(Active(), &s.m_page3) << "labels on: back to the labels page";
    ASSERT_TRUE(Back());
    ASSERT_TRUE(Back());
    EXPECT_EQ(Active(), &s.m_page1);
    s.PressButton(PSBTN_CANCEL);
  });
  EXPECT_EQ(r, IDCANCEL);
}

// Each kind has its own tick page, so with 3 kinds these are pages 4, 5 and 6, and on page 6
// Finish takes the place of Next. Next is pressed there anyway to show that the hidden button
// leads nowhere.
TEST_F(DialraWizard, FinishIsOfferedOnThePageOfTheLastKind) {
  for (int kinds = 1; kinds <= 4; ++kinds) {
    m_sheet.reset();
    CDialraPSheet& s = Sheet();
    const int r = Run([&] {
      ASSERT_TRUE(Next());
      Type(s.m_page2, IDC_DIALRA_KIND_COUNT, std::to_string(kinds).c_str());
      ASSERT_TRUE(Next());
      CDialraPage* pages[4] = {&s.m_page4, &s.m_page5, &s.m_page6, &s.m_page7};
      for (int k = 0; k < kinds; ++k) {
        EXPECT_EQ(Active(), pages[k]) << kinds;
        EXPECT_EQ(FinishShown(), k == kinds - 1) << kinds << " kind " << k;
        EXPECT_NE(s.NextButton()->isVisibleTo(s.GetDialog()), FinishShown());
        if (k < kinds - 1) {
          ASSERT_TRUE(Next());
        }
      }
      EXPECT_FALSE(Next()) << "no page after the last kind";
      ASSERT_TRUE(s.PressButton(PSBTN_FINISH));
    });
    EXPECT_EQ(r, ID_WIZFINISH) << kinds;
    EXPECT_EQ(s.m_page7.IsBuilt(), false) << "pages are released when the sheet ends";
    // The state belongs to the sheet and outlives the pages, so the count can still be read after
    // the run.
    EXPECT_EQ(s.State().general.kindCount, kinds);
  }
}

// The path comes from the host, so the page that asks for shape and size is left out and the
// general page has nothing before it. Kind, closed flag and length come from the block and have to
// survive to the end: 8 ticks on the closed 0.4 give 0.4 / 8 = 0.05.
TEST_F(DialraWizard, DialAlongACurveStartsOnTheGeneralPageWithOnlyNext) {
  m_block->kind = 2;
  m_block->closed = 1;
  m_block->length = 0.4;
  CDialraPSheet& s = Sheet();
  EXPECT_EQ(s.GetPageCount(), 6);
  const int r = Run([&] {
    EXPECT_EQ(Active(), &s.m_page2);
    EXPECT_FALSE(s.BackButton()->isEnabled());
    EXPECT_FALSE(Back());
    ASSERT_TRUE(Next());
    // A closed curve: the first kind counts as many ticks as spaces.
    Type(s.m_page4, IDC_DIALRA_SPACES, "8");
    EXPECT_EQ(Text(s.m_page4, IDC_DIALRA_TICKS), "8");
    ASSERT_TRUE(Back());
    EXPECT_EQ(Active(), &s.m_page2);
    ASSERT_TRUE(Next());
    ASSERT_TRUE(s.PressButton(PSBTN_FINISH));
  });
  ASSERT_EQ(r, ID_WIZFINISH);
  ASSERT_TRUE(DialraFinish(s.State(), *m_block));
  EXPECT_EQ(m_block->kind, 2);
  EXPECT_EQ(m_block->tickCount, 8);
  EXPECT_DOUBLE_EQ(m_block->tickStep, 0.4 / 8);
}

// Angles are brought into one turn before the arc is measured. From 270 to 90 passes 0 and covers
// 180 degrees, π * 0.01 for a 10 mm radius; -90 to 450 is the same pair, 270 and 90. Equal ends,
// as in 90 to 90 or 0 to 360, mean a whole circle, and that is what sets closed.
TEST_F(DialraWizard, BasicPageRefusesAnEmptyPathAndMeasuresTheArc) {
  struct Case {
    const char* name;
    bool circular;
    const char* size;  // length or radius, mm
    const char* start;
    const char* end;
    const char* message;  // null: accepted
    double length;        // metres
    int closed;
  };
  const Case cases[] = {
      {"linear, length -5", false, "-5", nullptr, nullptr, "Length must be greater than 0", 0, 0},
      {"linear, length 0", false, "0", nullptr, nullptr, "Length must be greater than 0", 0, 0},
      {"circular, radius 0", true, "0", "0", "90", "Radius must be greater than 0", 0, 0},
      {"circular, 0 to 360", true, "10", "0", "360", nullptr, 2 * kPi * 0.01, 1},
      {"circular, 90 to 90", true, "10", "90", "90", nullptr, 2 * kPi * 0.01, 1},
      {"circular, 270 to 90", true, "10", "270", "90", nullptr, kPi * 0.01, 0},
      {"circular, -90 to 450", true, "10", "-90", "450", nullptr, kPi * 0.01, 0},
      {"circular, 1e300 degrees", true, "10", "1e300", "0", nullptr, -1, 0},
  };
  for (const Case& c : cases) {
    m_sheet.reset();
    m_boxes.Clear();
    CDialraPSheet& s = Sheet();
    s.State().closed = 0;
    Run([&] {
      CDialraPPage1& p = s.m_page1;
      if (c.circular) {
        Click(p, IDC_DIALRA_CIRCULAR);
        Type(p, IDC_DIALRA_RADIUS, c.size);
        Type(p, IDC_DIALRA_START_ANGLE, c.start);
        Type(p, IDC_DIALRA_END_ANGLE, c.end);
      } else {
        Type(p, IDC_DIALRA_LENGTH, c.size);
      }
      const bool moved = Next();
      if (c.message) {
        EXPECT_FALSE(moved) << c.name;
        EXPECT_EQ(Active(), &p) << c.name;
        ASSERT_EQ(m_boxes.Count(), 1u) << c.name;
        EXPECT_EQ(m_boxes.Last().text, c.message) << c.name;
      } else {
        EXPECT_TRUE(moved) << c.name;
        EXPECT_EQ(m_boxes.Count(), 0u) << c.name;
        // A negative length marks the 1e300 case, where the page has to accept the angle but its
        // exact arc is not predicted.
        if (c.length >= 0) {
          EXPECT_NEAR(s.State().basic.length, c.length, 1e-12) << c.name;
        }
        EXPECT_EQ(s.State().closed, c.closed) << c.name;
      }
      s.PressButton(PSBTN_CANCEL);
    });
  }
}

// The state keeps the values of both shapes at once; a switch hides fields but clears nothing, so
// the 80 mm typed for the line is back after the detour through the circle. The offset box belongs
// to both shapes, which is why the linear picture changes from 129 to 153 although the box was
// ticked for the circle.
TEST_F(DialraWizard, SwitchingShapesSwapsTheFieldsAndKeepsTheOtherShapesValues) {
  CDialraPSheet& s = Sheet();
  Run([&] {
    CDialraPPage1& p = s.m_page1;
    // The fields of each shape, the origin's caption and the picture.
    auto expectShape = [&](bool circular, const char* caption, int picture) {
      CString origin;
      p.GetDlgItemText(IDC_DIALRA_ORIGIN_TEXT, origin);
      EXPECT_STREQ(origin, caption);
      for (int id : {IDC_DIALRA_LENGTH, IDC_DIALRA_LINE_ANGLE}) EXPECT_EQ(Hidden(p, id), circular) << id;
      for (int id : {IDC_DIALRA_RADIUS, IDC_DIALRA_START_ANGLE, IDC_DIALRA_END_ANGLE})
        EXPECT_EQ(Hidden(p, id), !circular) << id;
      EXPECT_EQ(p.PictureId(), picture);
    };
    EXPECT_TRUE(Checked(p, IDC_DIALRA_LINEAR));
    expectShape(false, "Origin :", 129);
    EXPECT_TRUE(Hidden(p, IDC_DIALRA_OFFSET));
    Type(p, IDC_DIALRA_LENGTH, "80");

    Click(p, IDC_DIALRA_CIRCULAR);
    expectShape(true, "Centre :", 158);
    Type(p, IDC_DIALRA_RADIUS, "25");
    Click(p, IDC_DIALRA_OFFSET_ON);
    EXPECT_FALSE(Hidden(p, IDC_DIALRA_OFFSET));
    EXPECT_EQ(p.PictureId(), 154);

    Click(p, IDC_DIALRA_LINEAR);
    expectShape(false, "Origin :", 153);
    EXPECT_DOUBLE_EQ(s.State().basic.length, 0.08);
    EXPECT_DOUBLE_EQ(s.State().basic.radius, 0.025);
    EXPECT_EQ(Text(p, IDC_DIALRA_LENGTH), "80.000 mm");
    s.PressButton(PSBTN_CANCEL);
  });
}

// Draws straight from the state into an image, without running the sheet, and counts pixels by
// colour. The gray background falls in none of the four colour ranges, so what is counted was
// painted by the preview.
TEST_F(DialraWizard, PreviewDrawsThePathItsOffsetAndItsEnds) {
  struct Case {
    const char* name;
    int shape;
    bool offset;
    double start, end;
  };
  const Case cases[] = {
      {"segment", 0, false, 0, 0},
      {"segment with offset", 0, true, 0, 0},
      {"half arc with offset", 1, true, 0, kPi},
      {"full circle", 1, false, 1, 1},
  };
  for (const Case& c : cases) {
    DialraBasicValues& v = Sheet().State().basic;
    v.shape = c.shape;
    v.lineAngle = 0.5;
    v.offsetOn = c.offset;
    v.offset = 0.002;
    v.startAngle = c.start;
    v.endAngle = c.end;
    QImage img(200, 176, QImage::Format_RGB32);
    img.fill(Qt::gray);
    {
      QPainter p(&img);
      Sheet().m_page1.DrawPreview(p, img.rect());
    }
    int black = 0, navy = 0, red = 0, blue = 0;
    // The outermost pixels are left out because the frame is black and would be counted with the
    // path.
    for (int y = 1; y < img.height() - 1; ++y)
      for (int x = 1; x < img.width() - 1; ++x) {
        const QRgb px = img.pixel(x, y);
        black += qRed(px) < 60 && qGreen(px) < 60 && qBlue(px) < 60;
        // Navy is kept between 80 and 200 in blue, which parts it from black below 60 and from the
        // full blue above 200.
        navy += qRed(px) < 60 && qGreen(px) < 60 && qBlue(px) > 80 && qBlue(px) < 200;
        red += qRed(px) > 200 && qGreen(px) < 80;
        blue += qBlue(px) > 200 && qRed(px) < 80 && qGreen(px) < 80;
      }
    EXPECT_GT(black, 40) << c.name;
    // An equality, not a minimum: the offset curve must be missing when the offset is off.
    EXPECT_EQ(navy > 20, c.offset) << c.name;
    EXPECT_GT(red, 3) << c.name;
    EXPECT_GT(blue, 3) << c.name;
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0)) << c.name << ": the frame";
    EXPECT_EQ(img.pixel(100, 175), qRgb(0, 0, 0)) << c.name << ": the frame";
  }
}

// Unticking the box clears the label mark in all four kinds, and ticking it again does not bring
// the marks back. labelsOn itself comes from the records on load, which is why the block starts
// with four labelled ones.
TEST_F(DialraWizard, UncheckingLabelsClearsEveryKindsLabelAndCheckingSetsNone) {
  SetPattern(*m_block, "0123");
  for (int i = 0; i < 4; ++i) m_block->ticks[i].labelled = 1;
  CDialraPSheet& s = Sheet();
  EXPECT_EQ(s.State().general.labelsOn, 1);
  Run([&] {
    ASSERT_TRUE(Next());
    CDialraPPage2& p = s.m_page2;
    EXPECT_TRUE(Checked(p, IDC_DIALRA_LABELS));
    EXPECT_TRUE(Enabled(p, IDC_DIALRA_INVERT));
    EXPECT_EQ(Text(p, IDC_DIALRA_KIND_COUNT), "4");
    EXPECT_EQ(p.PictureId(), 150) << "four kinds, labels, inverted";
    Click(p, IDC_DIALRA_LABELS);
    EXPECT_FALSE(Enabled(p, IDC_DIALRA_INVERT));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.State().tickKinds[k].labelled, 0) << k;
    EXPECT_EQ(p.PictureId(), 148);
    Click(p, IDC_DIALRA_LABELS);
    EXPECT_TRUE(Enabled(p, IDC_DIALRA_INVERT));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.State().tickKinds[k].labelled, 0) << k;
    Click(p, IDC_DIALRA_KEEP_CURVES);
    EXPECT_EQ(p.PictureId(), 137);
    // The picture follows the count while it is typed.
    Edit(p, IDC_DIALRA_KIND_COUNT)->setText("2");
    // setText changes the field without leaving it, so the picture has to react to the typing
    // itself.
    EXPECT_EQ(p.PictureId(), 135);
    s.PressButton(PSBTN_CANCEL);
  });
}

// A count outside 1 to 4, or one that is not a number, blocks both directions, so neither way lets
// a bad count off the page.
TEST_F(DialraWizard, KindCountOutsideOneToFourKeepsThePage) {
  CDialraPSheet& s = Sheet();
  Run([&] {
    ASSERT_TRUE(Next());
    for (const char* bad : {"5", "0", "x"}) {
      m_boxes.Clear();
      Edit(s.m_page2, IDC_DIALRA_KIND_COUNT)->setText(bad);
      EXPECT_FALSE(Next()) << bad;
      EXPECT_FALSE(Back()) << bad;
      EXPECT_EQ(Active(), &s.m_page2) << bad;
      EXPECT_GE(m_boxes.Count(), 1u) << bad;
    }
    Edit(s.m_page2, IDC_DIALRA_KIND_COUNT)->setText("4");
    EXPECT_TRUE(Next());
    s.PressButton(PSBTN_CANCEL);
  });
}

// A stored colour of 9 has no entry in a list of four. The box then shows nothing, and its index
// of -1 must not be written over the 9 when the page is left.
TEST_F(DialraWizard, ColourOutsideTheListSelectsNothingAndIsKept) {
  m_block->tickColour = 9;
  m_block->labelColour = 1;
  m_block->numberLabels = 1;
  CDialraPSheet& s = Sheet();
  // No record is labelled, so Load leaves labelsOn at 0; it is set by hand to bring up the labels
  // page.
  s.State().general.labelsOn = 1;
  Run([&] {
    ASSERT_TRUE(Next());
    auto* combo = qobject_cast<QComboBox*>(s.m_page2.GetDlgItemWidget(IDC_DIALRA_TICK_COLOUR));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentIndex(), -1);
    ASSERT_TRUE(Next());
    EXPECT_EQ(s.State().general.tickColour, 9);
    auto* labels = qobject_cast<QComboBox*>(s.m_page3.GetDlgItemWidget(IDC_DIALRA_LABEL_COLOUR));
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->currentIndex(), 1);
    ASSERT_TRUE(Back());
    combo->setCurrentIndex(2);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test sends it
    // itself.
    Q_EMIT combo->activated(2);
    EXPECT_EQ(s.State().general.tickColour, 2);
    s.PressButton(PSBTN_CANCEL);
  });
}

// The fields write to the whole selection: items 0 and 2 get the label and the 6 mm together,
// while the other two stay unlabelled. With one kind selected the fields show that kind's values,
// even the 7 mm of a kind that has no label.
TEST_F(DialraWizard, AddLabelMarksEverySelectedKindAndEachKindShowsItsOwnValues) {
  SetPattern(*m_block, "0123");
  m_block->ticks[1].labelHeight = 0.007;  // kind 2's own height
  CDialraPSheet& s = Sheet();
  s.State().general.labelsOn = 1;
  Run([&] {
    ASSERT_TRUE(Next());
    ASSERT_TRUE(Next());
    CDialraPPage3& p = s.m_page3;
    ASSERT_EQ(Active(), &p);
    auto* list = qobject_cast<QListWidget*>(p.GetDlgItemWidget(IDC_DIALRA_KINDS));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 4);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(Enabled(p, IDC_DIALRA_LABEL_HEIGHT)) << "no label on the first kind yet";

    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    Click(p, IDC_DIALRA_ADD_LABEL);
    EXPECT_TRUE(Enabled(p, IDC_DIALRA_LABEL_HEIGHT));
    Type(p, IDC_DIALRA_LABEL_HEIGHT, "-6");
    EXPECT_EQ(Text(p, IDC_DIALRA_LABEL_HEIGHT), "6.000 mm") << "a negative height becomes positive";
    for (int k : {0, 2}) {
      EXPECT_EQ(s.State().tickKinds[k].labelled, 1) << k;
      EXPECT_DOUBLE_EQ(s.State().tickKinds[k].labelHeight, 0.006) << k;
    }
    EXPECT_EQ(s.State().tickKinds[1].labelled, 0);
    EXPECT_EQ(s.State().tickKinds[3].labelled, 0);

    list->clearSelection();
    list->item(1)->setSelected(true);
    EXPECT_FALSE(Checked(p, IDC_DIALRA_ADD_LABEL));
    EXPECT_EQ(Text(p, IDC_DIALRA_LABEL_HEIGHT), "7.000 mm");
    s.PressButton(PSBTN_CANCEL);
  });
}

// The list keeps its widget while pages change and is refilled when the count has grown from 1 to
// 3. The refill drops the selection, so a click on the box right after has no kind to act on.
TEST_F(DialraWizard, RaisingTheKindCountRefillsTheKindListWithNothingSelected) {
  CDialraPSheet& s = Sheet();
  s.State().general.labelsOn = 1;
  Run([&] {
    ASSERT_TRUE(Next());
    ASSERT_TRUE(Next());
    auto* list = qobject_cast<QListWidget*>(s.m_page3.GetDlgItemWidget(IDC_DIALRA_KINDS));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1);
    ASSERT_TRUE(Back());
    Type(s.m_page2, IDC_DIALRA_KIND_COUNT, "3");
    ASSERT_TRUE(Next());
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "3");
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Nothing selected: checking "Add Label" marks no kind.
    Click(s.m_page3, IDC_DIALRA_ADD_LABEL);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.State().tickKinds[k].labelled, 0);
    s.PressButton(PSBTN_CANCEL);
  });
}

// Numbers win on load, so the block's Batch is not taken over and switching to a variable starts
// at the first name in the list. After Finish the block carries the variable alone: the 10 stays
// visible in the disabled start field, but labelStart is written as 0.
TEST_F(DialraWizard, UseVariableDisablesTheNumberingAndFinishCarriesOnlyTheVariable) {
  m_block->numberLabels = 1;
  m_block->labelStart = 10;
  m_block->labelStep = 5;
  m_block->variableName = Dup("Batch");
  m_block->variableIndex = 0;
  CDialraPSheet& s = Sheet();
  s.State().general.labelsOn = 1;
  const int r = Run([&] {
    ASSERT_TRUE(Next());
    ASSERT_TRUE(Next());
    CDialraPPage3& p = s.m_page3;
    EXPECT_TRUE(Enabled(p, IDC_DIALRA_LABEL_START));
    EXPECT_FALSE(Enabled(p, IDC_DIALRA_VARIABLE));
    Click(p, IDC_DIALRA_USE_VARIABLE);
    for (int id : {IDC_DIALRA_LABEL_START, IDC_DIALRA_LABEL_STEP, IDC_DIALRA_DECIMALS, IDC_DIALRA_TRIM_ZEROS})
      EXPECT_FALSE(Enabled(p, id)) << id;
    EXPECT_TRUE(Enabled(p, IDC_DIALRA_VARIABLE));
    EXPECT_EQ(Text(p, IDC_DIALRA_LABEL_START), "10") << "the numbering keeps its values";
    // A block that numbered its labels names no variable: the list's first entry is chosen.
    auto* vars = qobject_cast<QComboBox*>(p.GetDlgItemWidget(IDC_DIALRA_VARIABLE));
    ASSERT_NE(vars, nullptr);
    EXPECT_EQ(vars->currentIndex(), 0);
    EXPECT_EQ(s.State().labels.variableName, "CADRAN1");
    vars->setCurrentIndex(1);
    Q_EMIT vars->activated(1);
    ASSERT_TRUE(Next());
    ASSERT_TRUE(s.PressButton(PSBTN_FINISH));
  });
  // An ASSERT inside the driver leaves the lambda and not the test, so the result is checked
  // before the state is used.
  ASSERT_EQ(r, ID_WIZFINISH);
  // A value put in beforehand to show that Finish writes 0 over it.
  m_block->variableIndex = 7;
  ASSERT_TRUE(DialraFinish(s.State(), *m_block));
  EXPECT_EQ(m_block->variableLabels, 1);
  EXPECT_EQ(m_block->numberLabels, 0);
  EXPECT_EQ(m_block->labelStart, 0.0);
  EXPECT_STREQ(m_block->variableName, "Serial");
  EXPECT_EQ(m_block->variableIndex, 0) << "the next run finds the variable by its name";
}

// A name the lists lack is kept, so that opening the page does not lose the dial's setting. The
// stored font number 2 is not used without its name and becomes -1. The font box shows Arial
// although the state does not hold it, so picking the entry already shown must still count as a
// choice.
TEST_F(DialraWizard, VariableOrFontTheListsLackKeepTheirNames) {
  m_block->variableLabels = 1;
  m_block->variableIndex = 12;
  m_block->variableName = Dup("Gone");
  m_block->fontName = Dup("Missing");
  m_block->fontNumber = 2;
  CDialraPSheet& s = Sheet();
  s.State().general.labelsOn = 1;
  Run([&] {
    ASSERT_TRUE(Next());
    ASSERT_TRUE(Next());
    CDialraPPage3& p = s.m_page3;
    auto* vars = qobject_cast<QComboBox*>(p.GetDlgItemWidget(IDC_DIALRA_VARIABLE));
    auto* font = qobject_cast<QComboBox*>(p.GetDlgItemWidget(IDC_DIALRA_FONT));
    ASSERT_TRUE(vars && font);
    EXPECT_EQ(vars->currentIndex(), -1);
    EXPECT_EQ(s.State().labels.variableName, "Gone");
    EXPECT_EQ(s.State().labels.fontNumber, -1) << "unknown until a font is picked";
    EXPECT_EQ(font->currentText(), "Arial") << "the first font is shown";
    const int arial = font->findText("Arial");
    ASSERT_GE(arial, 0);
    font->setCurrentIndex(arial);
    Q_EMIT font->activated(arial);
    EXPECT_EQ(s.State().labels.fontNumber, 0) << "picked: the number is known";
    EXPECT_EQ(s.State().labels.fontName, "Arial");
    s.PressButton(PSBTN_CANCEL);
  });

  // A font the list has is selected with its number.
  m_sheet.reset();
  // The old text is freed before its pointer is replaced; FreeHostBlock releases the new one.
  std::free(m_block->fontName);
  m_block->fontName = Dup("Script");
  CDialraPSheet& t = Sheet();
  t.State().general.labelsOn = 1;
  Run([&] {
    ASSERT_TRUE(Next());
    ASSERT_TRUE(Next());
    EXPECT_EQ(t.State().labels.fontNumber, 2);
    t.PressButton(PSBTN_CANCEL);
  });
}

// Either field drives the other: ticks = spaces + 1 on an open path, ticks = spaces on a closed
// one. An open path needs a tick at both ends, so 1 is raised to 2, with one space.
TEST_F(DialraWizard, FirstKindCountsOnOpenAndClosedPaths) {
  CDialraPSheet& s = Sheet();
  Run([&] {
    ASSERT_TRUE(Next());
    ASSERT_TRUE(Next());
    CDialraTickPage& p = s.m_page4;
    EXPECT_EQ(Text(p, IDC_DIALRA_TICKS), "2") << "one tick on an open path is raised to two";
    EXPECT_EQ(Text(p, IDC_DIALRA_SPACES), "1");
    Type(p, IDC_DIALRA_TICKS, "1");
    EXPECT_EQ(Text(p, IDC_DIALRA_TICKS), "2");
    EXPECT_EQ(Text(p, IDC_DIALRA_SPACES), "1");
    Type(p, IDC_DIALRA_SPACES, "10");
    EXPECT_EQ(Text(p, IDC_DIALRA_TICKS), "11");
    Type(p, IDC_DIALRA_TICKS, "21");
    EXPECT_EQ(Text(p, IDC_DIALRA_SPACES), "20");
    s.PressButton(PSBTN_CANCEL);
  });

  // A closed circle.
  m_sheet.reset();
  m_block->kind = 1;
  m_block->radius = 0.05;
  m_block->closed = 1;
  CDialraPSheet& c = Sheet();
  Run([&] {
    // Equal angles make the full circle; page 1 sets closed from them when it is left, and the
    // tick page follows it.
    Type(c.m_page1, IDC_DIALRA_START_ANGLE, "30");
    Type(c.m_page1, IDC_DIALRA_END_ANGLE, "30");
    ASSERT_TRUE(Next());
    EXPECT_EQ(c.State().closed, 1);
    ASSERT_TRUE(Next());
    CDialraTickPage& p = c.m_page4;
    Type(p, IDC_DIALRA_SPACES, "12");
    EXPECT_EQ(Text(p, IDC_DIALRA_TICKS), "12");
    Type(p, IDC_DIALRA_TICKS, "7");
    EXPECT_EQ(Text(p, IDC_DIALRA_SPACES), "7");
    c.PressButton(PSBTN_CANCEL);
  });
}

// An inner kind puts its ticks inside the space of the kind before it, so ticks = spaces - 1 and
// one space means no tick, which the page refuses in both directions. Three kinds are chosen so
// that page 5 is not the last and a failing Next is due to the value.
TEST_F(DialraWizard, InnerKindWithOneSpaceHasNoTickAndCannotBeLeft) {
  CDialraPSheet& s = Sheet();
  Run([&] {
    ASSERT_TRUE(Next());
    Type(s.m_page2, IDC_DIALRA_KIND_COUNT, "3");
    ASSERT_TRUE(Next());
    ASSERT_TRUE(Next());
    CDialraTickPage& p = s.m_page5;
    EXPECT_EQ(Text(p, IDC_DIALRA_SPACES), "2") << "one tick in each space: two spaces";
    Type(p, IDC_DIALRA_SPACES, "5");
    EXPECT_EQ(Text(p, IDC_DIALRA_TICKS), "4");
    Type(p, IDC_DIALRA_TICKS, "2");
    EXPECT_EQ(Text(p, IDC_DIALRA_SPACES), "3");
    m_boxes.Clear();
    Type(p, IDC_DIALRA_SPACES, "1");
    EXPECT_EQ(Text(p, IDC_DIALRA_TICKS), "0");
    EXPECT_FALSE(Next());
    EXPECT_FALSE(Back());
    EXPECT_EQ(Active(), &p);
    EXPECT_GE(m_boxes.Count(), 1u);
    s.PressButton(PSBTN_CANCEL);
  });
}

// The stored shape joins the radio button and the width: a bar of width 0 is stored as 0, a plain
// line, and a bar with a width as 3; triangle is 1 and needle 2. The way back has to turn 0 into
// the bar button with width 0 again.
TEST_F(DialraWizard, TickShapeFollowsTheBarsWidthAndPagesKeepTheirValues) {
  CDialraPSheet& s = Sheet();
  const int r = Run([&] {
    ASSERT_TRUE(Next());
    Type(s.m_page2, IDC_DIALRA_KIND_COUNT, "4");
    ASSERT_TRUE(Next());
    CDialraTickPage& first = s.m_page4;
    EXPECT_EQ(Text(first, IDC_DIALRA_TICK_LENGTH), "10.000 mm") << "the default record";
    EXPECT_EQ(Text(first, IDC_DIALRA_TICK_WIDTH), "0.000 mm") << "a plain line shows no width";
    Type(first, IDC_DIALRA_TICK_WIDTH, "0");
    ASSERT_TRUE(Next());
    EXPECT_EQ(s.State().tickKinds[0].shape, 0);

    CDialraTickPage& second = s.m_page5;
    Type(second, IDC_DIALRA_TICK_WIDTH, "0.2");
    Click(second, IDC_DIALRA_HANGING);
    ASSERT_TRUE(Next());
    EXPECT_EQ(s.State().tickKinds[1].shape, 3);
    EXPECT_EQ(s.State().tickKinds[1].alignment, 1) << "hanging: against the graduation, as the dial draws it";

    CDialraTickPage& third = s.m_page6;
    Click(third, IDC_DIALRA_SHAPE_TRIANGLE);
    EXPECT_EQ(third.PictureId(), 168);
    ASSERT_TRUE(Next());
    EXPECT_EQ(s.State().tickKinds[2].shape, 1);

    CDialraTickPage& fourth = s.m_page7;
    EXPECT_TRUE(FinishShown());
    Click(fourth, IDC_DIALRA_SHAPE_NEEDLE);
    Type(fourth, IDC_DIALRA_TICK_LENGTH, "3");
    ASSERT_TRUE(Back());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Text(fourth, IDC_DIALRA_TICK_LENGTH), "3.000 mm");
    EXPECT_TRUE(Checked(fourth, IDC_DIALRA_SHAPE_NEEDLE));
    // Back to the first kind: its bar of width 0 comes back as the bar radio with width 0.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Back());
    EXPECT_TRUE(Checked(first, IDC_DIALRA_SHAPE_BAR));
    EXPECT_EQ(Text(first, IDC_DIALRA_TICK_WIDTH), "0.000 mm");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Next());
    ASSERT_TRUE(s.PressButton(PSBTN_FINISH));
  });
  ASSERT_EQ(r, ID_WIZFINISH);
  EXPECT_EQ(s.State().tickKinds[3].shape, 2);
  EXPECT_DOUBLE_EQ(s.State().tickKinds[3].length, 0.003);
}

// The crossing button also stands for 3, the centred and reversed tick, without showing the
// reversal. Passing through the page must therefore leave the 3 alone; a click on another button,
// here rising, is what changes the record to 0.
TEST_F(DialraWizard, TickButtonsShowTheDialsTickPositionsAndKeepACentredReversedTick) {
  SetPattern(*m_block, "01");
  m_block->ticks[0].alignment = 3;  // centred, reversed
  m_block->ticks[1].alignment = 1;  // against the graduation
  CDialraPSheet& s = Sheet();
  Run([&] {
    ASSERT_TRUE(Next());
    ASSERT_TRUE(Next());
    EXPECT_TRUE(Checked(s.m_page4, IDC_DIALRA_CROSSING));
    ASSERT_TRUE(Next());
    EXPECT_EQ(s.State().tickKinds[0].alignment, 3) << "crossing kept as the record had it";
    EXPECT_TRUE(Checked(s.m_page5, IDC_DIALRA_HANGING));
    ASSERT_TRUE(Back());
    Click(s.m_page4, IDC_DIALRA_RISING);
    ASSERT_TRUE(Next());
    EXPECT_EQ(s.State().tickKinds[0].alignment, 0);
    s.PressButton(PSBTN_CANCEL);
  });
}

// 1000, 100 and 11 spaces come to 1001 + 99 * 1000 + 10 * 100000 = 1100001 ticks, too many in
// total although each page accepted its own count. Finish shows one message and the sheet stays
// open, so a count can be lowered: with 2 spaces the total is 200001 and Finish goes through.
TEST_F(DialraWizard, FinishRefusesADialWithTooManyTicks) {
  CDialraPSheet& s = Sheet();
  const int r = Run([&] {
    ASSERT_TRUE(Next());
    Type(s.m_page2, IDC_DIALRA_KIND_COUNT, "3");
    ASSERT_TRUE(Next());
    Type(s.m_page4, IDC_DIALRA_SPACES, "1000");
    ASSERT_TRUE(Next());
    Type(s.m_page5, IDC_DIALRA_SPACES, "100");
    ASSERT_TRUE(Next());
    Type(s.m_page6, IDC_DIALRA_SPACES, "11");
    m_boxes.Clear();
    EXPECT_FALSE(s.PressButton(PSBTN_FINISH));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().text, DialraText(kIdsTooManyTicks));
    EXPECT_TRUE(s.GetDialog()->isVisible());
    Type(s.m_page6, IDC_DIALRA_SPACES, "2");
    EXPECT_TRUE(s.PressButton(PSBTN_FINISH));
  });
  ASSERT_EQ(r, ID_WIZFINISH);
  EXPECT_EQ(s.State().TickCount(), 1001 + 99 * 1000 + 1 * 1000 * 100);
}

// Pictures are grouped by the size they must have, so a wrong number or an absent picture shows as
// another size or an empty image.
TEST(DialraPictures, EveryPictureThePagesNameHasItsSize) {
  struct Case {
    std::vector<int> ids;
    int w, h;
  };
  const Case cases[] = {
      {{129, 153, 158, 154}, 450, 300},
      {{133, 140, 909, 139, 897, 138, 135, 143, 917, 142, 896, 141, 136, 146, 907, 145, 895, 147, 137, 150, 918, 149,
        425, 148},
       458, 282},
      {{910, 164, 165, 431, 166, 167, 912, 168, 169, 913, 170, 171}, 443, 401},
      {{160, 905, 161}, 450, 150},
      {{916, 437, 159}, 55, 52},
      {{172, 173, 174}, 45, 40},
      {{177, 176, 175}, 70, 20},
      {{163}, 2, 38},
  };
  for (const Case& c : cases)
    for (int id : c.ids) {
      const QImage img = DialraPicture(id);
      EXPECT_EQ(img.size(), QSize(c.w, c.h)) << id;
    }
  EXPECT_TRUE(DialraPicture(1).isNull());
  // The sample dials' table and the tick pages' pictures.
  EXPECT_EQ(DialraSampleDialPicture(1, false, true, false), 138) << "no labels: the direction does not show";
  EXPECT_EQ(DialraSampleDialPicture(3, true, false, true), 907);
  // Kind and shape both count from 0, with three shapes to a kind, in the order of the third list
  // above: kind 1, shape 0 is entry 1 * 3 + 0 = 3, number 431, and kind 3, shape 2 is entry 11,
  // number 171.
  EXPECT_EQ(DialraTickKindPicture(1, 0), 431);
  EXPECT_EQ(DialraTickKindPicture(3, 2), 171);
}

// Every page is whole in the wizard's window: its controls, the tick counts of the tick pages
// included, are in sight without scrolling inside the page.
TEST_F(DialraWizard, EveryPageFitsTheWindowWithoutScrolling) {
  // Four kinds with labels on bring up all seven pages: two are checked one by one and five in the
  // loop. A maximum of 0 on the inner scroll bar means that nothing of the page lies out of sight.
  CDialraPSheet& s = Sheet();
  std::vector<std::string> seen;
  Run([&] {
    auto* area = s.GetDialog()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    auto check = [&] {
      QApplication::processEvents();
      // Sizes settle through posted events, so these are processed before and after the layout is
      // forced; measuring earlier could read sizes that still belong to the page before.
      s.GetDialog()->layout()->activate();
      QApplication::processEvents();
      const std::string page = Heading(s.GetDialog());
      seen.push_back(page);
      EXPECT_EQ(area->verticalScrollBar()->maximum(), 0)
          << page << ": the page is " << area->widget()->minimumSizeHint().height() << " px high in "
          << area->viewport()->height() << " px";
      EXPECT_LE(s.GetDialog()->frameGeometry().height(), s.GetDialog()->screen()->availableGeometry().height()) << page;
    };
    check();
    Next();
    Type(s.m_page2, IDC_DIALRA_KIND_COUNT, "4");
    Click(s.m_page2, IDC_DIALRA_LABELS);
    check();
    for (int page = 0; page < 5; ++page) {
      Next();
      check();
    }
    s.PressButton(PSBTN_CANCEL);
  });
  // Two pages before the loop and five in it; fewer means the driver stopped early.
  EXPECT_EQ(seen.size(), 7u);
}
