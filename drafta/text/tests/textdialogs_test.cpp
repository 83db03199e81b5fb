// The diagonal text dialog and the variable selection dialog, driven through their modal loops.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "shell/unitvalues.h"
#include "text/diagonaltextdlg.h"
#include "text/selectvariabledlg.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The button is found by its caption within this dialog, so these tests depend on the text "OK"
// staying as it is.
QPushButton* Button(CDialog& dlg, const char* text) { return qv::ui::FindButton(dlg.GetDialog(), text); }

std::vector<std::string> Items(QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  return items;
}

// GoogleTest builds a new fixture for each test, so each one starts with a document holding
// exactly these three variables in this order.
class SelectVariable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs an application object before the first widget is created.
    qv::ui::EnsureApplication();
    CVariable* variables = doc_.GetTravail()->GetVariables();
    for (const char* name : {"NAME", "DATE", "SERIAL"}) variables->AddVariable(name);
  }
  CDraftaDoc doc_;
};

// The list opens on the first variable there is, never on a proposed name that no variable holds
// (OK at once inserts a field the document knows); without variables, on the proposed name.
TEST_F(SelectVariable, ProposesTheNextNewNameFirstThenTheVariablesAndOpensOnTheFirstVariable) {
  // The proposed number is one more than the count of variables: three give VAR4, none gives VAR1.
  struct Case {
    bool variables;
    std::vector<std::string> items;
    const char* current;
    int next;
  } cases[] = {{true, {"VAR4", "NAME", "DATE", "SERIAL"}, "NAME", 4}, {false, {"VAR1"}, "VAR1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    CDraftaDoc empty;
    CSelectVariableDlg dlg;
    dlg.document = c.variables ? &doc_ : &empty;
    // Plain copies are taken while the dialog runs, so the checks after the loop touch no widget.
    std::vector<std::string> items;
    std::string current;
    const int r = qv::ui::RunModal(dlg, [&] {
      auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(CSelectVariableDlg::IDC_VARIABLES));
      items = Items(combo);
      current = combo->currentText().toStdString();
      Button(dlg, "OK")->click();
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(dlg.name.Utf8(), c.current);
    // The number comes back even when the proposal was not picked: the first case returns NAME and
    // still 4.
    EXPECT_EQ(dlg.nextNumber, c.next);
  }
}

TEST_F(SelectVariable, AHigherNextNumberIsKeptAndAPickedItemIsTheResult) {
  CSelectVariableDlg dlg;
  dlg.document = &doc_;
  // Three variables alone would give 4, so the 9 set beforehand has to win over the count.
  dlg.nextNumber = 9;
  std::string first;
  qv::ui::RunModal(dlg, [&] {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(CSelectVariableDlg::IDC_VARIABLES));
    first = combo->itemText(0).toStdString();
    // Index 0 is the proposal VAR9, then NAME, so 2 is DATE.
    combo->setCurrentIndex(2);
    Button(dlg, "OK")->click();
  });
  EXPECT_EQ(first, "VAR9");
  EXPECT_EQ(dlg.name.Utf8(), "DATE");
}

TEST_F(SelectVariable, ATypedNameNotInTheListIsTheResult) {
  CSelectVariableDlg dlg;
  dlg.document = &doc_;
  qv::ui::RunModal(dlg, [&] {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(CSelectVariableDlg::IDC_VARIABLES));
    // This changes the edit text but not the current index, so a result taken from the selected
    // item would miss PRICE.
    combo->setEditText("PRICE");
    Button(dlg, "OK")->click();
  });
  EXPECT_EQ(dlg.name.Utf8(), "PRICE");
}

TEST(SelectVariableWithoutDocument, ShowsAnEmptyListAndTakesATypedName) {
  qv::ui::EnsureApplication();
  CSelectVariableDlg dlg;
  // No combo box can hold -1 items, so a 0 afterwards shows that the callback really counted.
  int count = -1;
  const int r = qv::ui::RunModal(dlg, [&] {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(CSelectVariableDlg::IDC_VARIABLES));
    count = combo->count();
    combo->setEditText("FREE");
    Button(dlg, "OK")->click();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(dlg.name.Utf8(), "FREE");
  EXPECT_EQ(dlg.nextNumber, 0);
}

TEST(DiagonalText, ExchangesThePositionTheAngleAndTheOption) {
  qv::ui::EnsureApplication();
  // The unit is set outside the dialog, so it is fixed before any length is formatted or read.
  SetCurrentUnit(0);
  CDiagonalTextDlg dlg;
  EXPECT_EQ(dlg.option, 0);
  dlg.x = 0.05;
  dlg.y = 0.02;
  dlg.angle = kPi / 4;
  std::string shownX;
  const int r = qv::ui::RunModal(dlg, [&] {
    shownX = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CDiagonalTextDlg::IDC_X))->text().toStdString();
    auto* angle = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CDiagonalTextDlg::IDC_ANGLE));
    angle->setText("30");
    // QLineEdit::setText clears the modified flag, so it must be set afterwards for the field to
    // look typed in.
    angle->setModified(true);
    auto* y = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CDiagonalTextDlg::IDC_Y));
    y->setText("1 cm");
    y->setModified(true);
    qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(CDiagonalTextDlg::IDC_OPTION))->setChecked(true);
    Button(dlg, "OK")->click();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(shownX, CLengthValue(0.05).Format().Utf8());
  // The field is in degrees and the member in radians: 30 becomes pi/6, with a tolerance for the
  // conversion.
  EXPECT_NEAR(dlg.angle.GetValue(), kPi / 6, 1e-12);
  EXPECT_DOUBLE_EQ(dlg.y.GetValue(), 0.01);
  // The x field was not edited, so its value must come back unchanged, whatever rounding its
  // displayed text has.
  EXPECT_DOUBLE_EQ(dlg.x.GetValue(), 0.05);
  EXPECT_EQ(dlg.option, 1);
}

TEST(DiagonalText, ABadNumberIsReportedAndKeepsTheDialogOpen) {
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;
  CDiagonalTextDlg dlg;
  dlg.x = 0.05;
  bool stayedOpen = false;
  const int r = qv::ui::RunModal(dlg, [&] {
    auto* x = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CDiagonalTextDlg::IDC_X));
    x->setText("left");
    x->setModified(true);
    Button(dlg, "OK")->click();
    // Read between the two clicks, because the second OK closes the dialog.
    stayedOpen = dlg.GetDialog()->isVisible();
    x->setText("70");
    x->setModified(true);
    Button(dlg, "OK")->click();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(r, IDOK);
  // One box in total means that the second OK raised no report; the assertion also guards Last()
  // against an empty record.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Please enter a number.");
  // With no unit typed, 70 is stored as 0.07, a thousandth of the number entered.
  EXPECT_DOUBLE_EQ(dlg.x.GetValue(), 0.07);
}

}  // namespace
