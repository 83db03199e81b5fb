// The two settings dialogs, driven headless as a user would.
#include "lissedlg.h"
#include "recorder.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

namespace {

// Opens the two settings dialogs without a user and checks what they show, refuse and write back.
// A modal dialog blocks its caller, so the actions run inside its event loop: as a callback given
// to RunModal, or as a zero timer set before an entry function is called. Values are read from and
// typed into the widgets by control id, and the record is compared after Store or after the entry
// returns. The current unit outlives a single dialog, so the fixture sets it to 0 before and after
// each test.
class LisseDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    SetCurrentUnit(0);
  }
  void TearDown() override { SetCurrentUnit(0); }
};

QLineEdit* Edit(CDialog& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)); }
std::string Text(CDialog& dlg, int id) { return Edit(dlg, id) ? Edit(dlg, id)->text().toStdString() : "<none>"; }
void Type(CDialog& dlg, int id, const char* text) {
  QLineEdit* e = Edit(dlg, id);
  ASSERT_NE(e, nullptr) << id;
  e->setText(QString::fromUtf8(text));
  // setText clears Qt's modified flag, so it has to be set afterwards for the text to look typed.
  e->setModified(true);
}
QSlider* Slider(CDialog& dlg) { return qobject_cast<QSlider*>(dlg.GetDlgItemWidget(kIdcValidation)); }

}  // namespace

TEST_F(LisseDialogs, FreshRecordOpensWithTheDefaultsAndOkWritesTheFixedFields) {
  LibLisseParam p{};
  // The one field that is not zero: it does not keep the defaults from appearing, and Store must
  // replace it by 0.
  p.splinePrecision = 9;
  CLisseDlg dlg(p);
  const int r = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(Text(dlg, kIdcLengthMin), "0.500 mm");
    EXPECT_EQ(Text(dlg, kIdcRadiusMin), "0.350 mm");
    EXPECT_EQ(Text(dlg, kIdcErrorMax), "1.000 mm");
    EXPECT_EQ(Text(dlg, kIdcStepMax), "20");
    ASSERT_NE(Slider(dlg), nullptr);
    EXPECT_EQ(Slider(dlg)->value(), 0);
    EXPECT_EQ(Slider(dlg)->minimum(), -5);
    EXPECT_EQ(Slider(dlg)->maximum(), 10);
    Slider(dlg)->setValue(7);
    dlg.OnOK();
  });
  ASSERT_EQ(r, IDOK);
  // Start values other than 0, so that the zeros expected below prove that Store wrote them.
  double len = 3.0, err = 4.0;
  dlg.Store(p, len, err);
  EXPECT_DOUBLE_EQ(p.lengthMin, 0.5);
  EXPECT_DOUBLE_EQ(p.radiusMin, 0.35);
  EXPECT_DOUBLE_EQ(p.errorMax, 1.0);
  EXPECT_EQ(p.epsilon, 1e-308);
  EXPECT_EQ(p.windowPrecision, 2147483647);
  EXPECT_EQ(p.splinePrecision, 0);
  EXPECT_EQ(p.stepMax, 20);
  EXPECT_EQ(p.validation, 7);
  EXPECT_EQ(len, 0.0);
  EXPECT_EQ(err, 0.0);
}

TEST_F(LisseDialogs, LengthsAreTypedInTheHostUnit) {
  // Through the entry: the host's unit index 1 (inches) is made current for the call.
  LibLisseParam p = lissetest::DefaultParam();
  double len = 3.0, err = 4.0;
  std::string shown;
  // Must be queued before the entry is called, since that call does not return until the dialog
  // closes.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    const auto edits = dlg->findChildren<QLineEdit*>();
    // The entry gives no access to the dialog object, so the fields are found by their order; the
    // count guards the use of index 0.
    ASSERT_EQ(edits.size(), 4);
    shown = edits[0]->text().toStdString();
    edits[0]->setText("0.02");
    edits[0]->setModified(true);
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
      if (b->text() == "OK") b->click();
    // If OK was refused the dialog is still open; rejecting it lets the entry return instead of
    // hanging the test.
    if (dlg->isVisible()) dlg->reject();
  });
  EXPECT_EQ(LisseSettingsDialog(nullptr, &len, &err, &p, 1), IDOK);
  EXPECT_EQ(shown, "0.0197 in");
  // 0.02 in times 25.4 is 0.508 mm: the record stays in millimetres whatever unit is shown.
  EXPECT_NEAR(p.lengthMin, 0.508, 1e-12);
  EXPECT_EQ(len, 0.0);
  EXPECT_EQ(err, 0.0);
}

// 0 and 1001 are refused while 1000 is accepted. The refusal must show one message box and keep
// the dialog open, so that a second OK with a good value can end it.
TEST_F(LisseDialogs, StepCountOutsideItsLimitsIsRefused) {
  for (const char* bad : {"0", "1001"}) {
    LibLisseParam p = lissetest::DefaultParam();
    CLisseDlg dlg(p);
    qv::ui::MessageBoxRecorder boxes;
    const int r = qv::ui::RunModal(dlg, [&] {
      Type(dlg, kIdcStepMax, bad);
      dlg.OnOK();
      EXPECT_TRUE(dlg.GetDialog()->isVisible()) << bad;  // stays open on the field
      Type(dlg, kIdcStepMax, "1000");
      dlg.OnOK();
    });
    EXPECT_EQ(r, IDOK) << bad;
    EXPECT_EQ(boxes.Count(), 1u) << bad;
    EXPECT_EQ(dlg.m_stepMax, 1000);
  }
}

TEST_F(LisseDialogs, RecordWithOnlyARadiusIsShownInBothDialogs) {
  LibLisseParam p{};
  // One radius is enough for the record to be shown as it stands: the length reads 0.000 mm, not
  // the default 0.500 mm.
  p.radiusMin = 2.0;
  p.errorMax = 0.25;
  p.stepMax = 7;
  p.validation = 4;
  p.windowPrecision = 3;
  CLisseDlg one(p);
  qv::ui::RunModal(one, [&] {
    EXPECT_EQ(Text(one, kIdcLengthMin), "0.000 mm");
    EXPECT_EQ(Text(one, kIdcRadiusMin), "2.000 mm");
    EXPECT_EQ(Text(one, kIdcErrorMax), "0.250 mm");
    EXPECT_EQ(Text(one, kIdcStepMax), "7");
    EXPECT_EQ(Slider(one)->value(), 4);
    one.OnCancel();
  });
  // Here the passed 0.01 is shown. The next test passes 9.0 with a record that has no lengths and
  // sees the default 0.05 instead.
  CLisseDlg2 two(p, 0.01, 0.002);
  qv::ui::RunModal(two, [&] {
    EXPECT_EQ(Text(two, kIdcLengthMin), "0");
    EXPECT_EQ(Text(two, kIdcRadiusMin), "2");
    EXPECT_EQ(Text(two, kIdcWindowPrecision), "2147483647");  // whatever the record holds
    EXPECT_EQ(Text(two, kIdcSegmentLengthMax), "0.01");
    two.OnCancel();
  });
}

TEST_F(LisseDialogs, LongDialogDefaultsAndOkKeepValidation) {
  LibLisseParam p{};
  // A validation value alone does not make the record count as filled in: the defaults still
  // appear, and Store leaves the -3 alone.
  p.validation = -3;
  CLisseDlg2 dlg(p, 9.0, 9.0);
  const int r = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(Text(dlg, kIdcLengthMin), "0.1");
    EXPECT_EQ(Text(dlg, kIdcEpsilon), "0.0001");
    EXPECT_EQ(Text(dlg, kIdcSegmentLengthMax), "0.05");
    EXPECT_EQ(Text(dlg, kIdcSegmentChordError), "0.00015");
    Type(dlg, kIdcSplinePrecision, "4");
    dlg.OnOK();
  });
  ASSERT_EQ(r, IDOK);
  double len = 0, err = 0;
  dlg.Store(p, len, err);
  EXPECT_EQ(p.validation, -3);
  EXPECT_EQ(p.splinePrecision, 4);
  EXPECT_DOUBLE_EQ(p.lengthMin, 0.1);
  EXPECT_EQ(p.windowPrecision, 2147483647);
  EXPECT_DOUBLE_EQ(len, 0.05);
  EXPECT_DOUBLE_EQ(err, 0.00015);
}

TEST_F(LisseDialogs, CancelLeavesRecordAndValuesUntouched) {
  LibLisseParam p = lissetest::DefaultParam();
  const LibLisseParam before = p;
  double len = 3.0, err = 4.0;
  // Both entries work on the same record and values, so a change made by the first would also show
  // in the second round.
  for (auto entry : {LisseSettingsDialog, LisseSettingsDialog2}) {
    QTimer::singleShot(0, [] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      dlg->reject();
    });
    EXPECT_EQ(entry(nullptr, &len, &err, &p, 0), IDCANCEL);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    EXPECT_EQ(len, 3.0);
    EXPECT_EQ(err, 4.0);
  }
  // Without a record the entry returns -1, with no timer set to close a dialog.
  EXPECT_EQ(LisseSettingsDialog(nullptr, &len, &err, nullptr, 0), -1);
}
