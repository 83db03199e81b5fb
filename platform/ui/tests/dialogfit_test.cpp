// Dialogs on a 1366 x 768 screen: button rows, labels taken from texts, columns and scrolling,
// standard button pictures and tooltips.
#include "afx/cstring.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/buttonicons.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/propsheet.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qv::ui::Ctl;

// Qt needs its application object before the first widget exists, and some tests here build bare
// widgets without going through a dialog class.
class DialogFit : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
};

// Puts each problem on its own line for a failure message; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// A template as tall as the machining dialog once was: eight groups of eight fields.
#define QV_GROUP(g, base)                                                                                   \
  {base + 0, Ctl::Edit, "First:", g}, {base + 1, Ctl::Edit, "Second:", g}, {base + 2, Ctl::Edit, "Third:", g}, \
      {base + 3, Ctl::Edit, "Fourth:", g}, {base + 4, Ctl::Edit, "Fifth:", g}, {base + 5, Ctl::Edit, "Sixth:", g}, \
      {base + 6, Ctl::Edit, "Seventh:", g}, {base + 7, Ctl::Edit, "Eighth:", g}
// Eight groups of eight make 64 fields. Ids run from each base to base + 7, so 805 is "Sixth:" in
// group H. The bases must stay at least 8 apart to keep the ids unique.
const qv::ui::ControlSpec kTall[] = {
    QV_GROUP("A", 100), QV_GROUP("B", 200), QV_GROUP("C", 300), QV_GROUP("D", 400),
    QV_GROUP("E", 500), QV_GROUP("F", 600), QV_GROUP("G", 700), QV_GROUP("H", 800),
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTallDlg{9301, "Tall", kTall};

TEST_F(DialogFit, TallDialogPutsItsGroupsSideBySide) {
  CDialog dlg(kTallDlg);
  std::vector<std::string> problems;
  int tops = 0, lefts = 0;
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    problems = qv::ui::ScreenFitProblems(w);
    // The groups stand in several columns, none under the bottom of the screen, and nothing scrolls.
    std::vector<int> xs;
    // mapTo turns each box's position into window coordinates, whatever containers lie between.
    // The number of different x values is the number of columns, and a box less than 20 pixels
    // from the top heads one. A single column would give 1 for lefts, short of the 2 demanded
    // below.
    for (QGroupBox* box : w->findChildren<QGroupBox*>()) {
      const QPoint at = box->mapTo(w, QPoint(0, 0));
      if (std::find(xs.begin(), xs.end(), at.x()) == xs.end()) xs.push_back(at.x());
      if (at.y() < 20) ++tops;
    }
    lefts = static_cast<int>(xs.size());
    EXPECT_EQ(w->findChild<QScrollArea*>(), nullptr);
    // The controls are still found by id and exchange as before.
    dlg.SetDlgItemText(805, "5");
    CString text;
    dlg.GetDlgItemText(805, text);
    EXPECT_EQ(std::string(text.Utf8()), "5");
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  EXPECT_GE(lefts, 2);
  EXPECT_GE(tops, 2);
}

// One group longer than any screen: the body scrolls, the buttons stay in sight.
const qv::ui::ControlSpec kLong[] = {
    QV_GROUP("A", 100), QV_GROUP("A", 200), QV_GROUP("A", 300), QV_GROUP("A", 400), QV_GROUP("A", 500),
    QV_GROUP("A", 600), {IDOK, Ctl::Button, "OK"}, {IDCANCEL, Ctl::Button, "Cancel"},
};
// All six runs carry the group title "A", so they form one box of 48 fields. Columns are made of
// whole groups, which leaves scrolling as the way to fit it.
const qv::ui::DialogTemplate kLongDlg{9302, "Long", kLong};

TEST_F(DialogFit, GroupTallerThanTheScreenScrolls) {
  // The same names in one group would repeat; give the group distinct field names through ids only.
  CDialog dlg(kLongDlg);
  std::vector<std::string> problems;
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    problems = qv::ui::ScreenFitProblems(w);
    auto* scroller = w->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    // 605 belongs to the last run, so the far end of the group is inside the scrolled part, while
    // OK has to be outside it.
    EXPECT_TRUE(scroller->isAncestorOf(dlg.GetDlgItemWidget(605)));
    QWidget* ok = dlg.GetDlgItemWidget(IDOK);
    EXPECT_FALSE(scroller->isAncestorOf(ok));
    // Maps the button's lower edge into the window; a value above the window's height would mean
    // that the button is cut off.
    EXPECT_LE(ok->mapTo(w, QPoint(0, ok->height())).y(), w->height());
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(DialogFit, SmallDialogKeepsItsLayout) {
  static const qv::ui::ControlSpec table[] = {
      {1, Ctl::Button, "OK"}, {2, Ctl::Button, "Cancel"}, {10, Ctl::Edit, "&Name:", "Box"}};
  static const qv::ui::DialogTemplate tmpl{9303, "Small", table};
  CDialog dlg(tmpl);
  qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDialog()->findChild<QScrollArea*>(), nullptr);
    // Two steps up from the field, through its group box, must reach the dialog itself, which
    // shows that no extra container was put between them.
    EXPECT_EQ(dlg.GetDlgItemWidget(10)->parentWidget()->parentWidget(), dlg.GetDialog());
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(DialogFit, ButtonsFollowingOneAnotherShareRows) {
  static const qv::ui::ControlSpec table[] = {
      {11, Ctl::Button, "One"},  {12, Ctl::Button, "Two"}, {13, Ctl::Button, "Three"},
      {14, Ctl::Button, "Four"}, {15, Ctl::Button, "Five"}, {16, Ctl::Button, "Six", nullptr, nullptr, qv::ui::kHidden},
      {17, Ctl::Edit, "Field:"}, {18, Ctl::Button, "Seven"},
  };
  // BuildControls also works on a plain widget, so the rows can be measured without a dialog
  // around them.
  QWidget host;
  qv::ui::BuiltControls built;
  ASSERT_TRUE(qv::ui::BuildControls(&host, table, built));
  host.show();
  // Gives a control's top left corner in the host's coordinates. The host has to be shown first,
  // since the layout has not placed the controls before that.
  auto at = [&](int id) { return built.byId.at(id)->mapTo(&host, QPoint(0, 0)); };
  EXPECT_EQ(at(11).y(), at(14).y());  // four to a row
  EXPECT_LT(at(11).x(), at(12).x());
  EXPECT_GT(at(15).y(), at(11).y());  // the fifth opens the next row
  EXPECT_EQ(at(15).x(), at(11).x());
  EXPECT_GT(at(18).y(), at(17).y());  // a field ends the run
  // Hiding a button closes the row up.
  built.byId.at(12)->hide();
  // Hiding only marks the layout as out of date. activate() recalculates it at once; otherwise the
  // next line would read the old position.
  host.layout()->activate();
  // "Three" must move to the place "Two" had: directly after "One", with the 6 pixel gap between
  // buttons.
  EXPECT_EQ(at(13).x(), at(11).x() + built.byId.at(11)->width() + 6);
}

TEST_F(DialogFit, TextBeforeAnUnlabelledFieldBecomesItsLabel) {
  static const qv::ui::ControlSpec table[] = {
      {1121, Ctl::Static, "Allowance", "Box"},
      {1219, Ctl::Edit, nullptr, "Box", nullptr, qv::ui::kNoLabel},
      {1122, Ctl::Static, "Plain text", "Box"},
      {1123, Ctl::Check, "Check", "Box"},
      {1220, Ctl::Edit, nullptr, "Box", nullptr, qv::ui::kNoLabel, nullptr, "Depth of the pass"},
  };
  QWidget host;
  qv::ui::BuiltControls built;
  ASSERT_TRUE(qv::ui::BuildControls(&host, table, built));
  host.show();
  auto* label = qobject_cast<QLabel*>(built.byId.at(1121));
  QWidget* field = built.byId.at(1219);
  EXPECT_EQ(label->buddy(), field);
  // Compares the vertical middles in steps of 4 pixels, so a small difference from rounding is
  // allowed: 41 and 43 both give 10. The two must share a row without matching to the pixel.
  EXPECT_EQ(label->mapTo(&host, QPoint(0, label->height() / 2)).y() / 4,
            field->mapTo(&host, QPoint(0, field->height() / 2)).y() / 4);
  EXPECT_LT(label->mapTo(&host, QPoint(0, 0)).x(), field->mapTo(&host, QPoint(0, 0)).x());
  // A text followed by another control stays a row of its own; a tip given by the template is kept.
  EXPECT_EQ(qobject_cast<QLabel*>(built.byId.at(1122))->buddy(), nullptr);
  // The control before this field is a check box, not a text, so the field gets no label.
  EXPECT_EQ(built.byId.at(1220)->toolTip(), QStringLiteral("Depth of the pass"));
}

TEST_F(DialogFit, StandardButtonsGetThemePicturesAndTooltips) {
  // The caption counts as well as the id: IDCANCEL expects one picture when it reads "Cancel" and
  // another when it reads "Close".
  struct Case {
    int id;
    const char* caption;
    const char* icon;
  };
  const Case cases[] = {
      {IDOK, "OK", "dialog-ok"},         {IDCANCEL, "Cancel", "dialog-cancel"}, {0x3021, "&Apply", "dialog-ok-apply"},
      {IDHELP, "&Help", "help-contents"}, {900, "&Browse...", "document-open"},  {901, "Add", "list-add"},
      {902, "&Delete", "edit-delete"},    {903, "New...", "document-new"},       {904, "Next >", "go-next"},
      {905, "< &Back", "go-previous"},    {906, "Preview...", "document-preview"}, {907, "Zoom All", "zoom-fit-best"},
      {IDCANCEL, "Close", "window-close"}, {908, "Default", "document-revert"},
  };
  // Has to come before the lookups below, which ask the current icon theme for each name.
  qv::ui::SetUpIconTheme();
  for (const Case& c : cases) {
    const QIcon expected = QIcon::fromTheme(QLatin1String(c.icon));
    // Without this check a picture missing from the theme could pass unnoticed, since two null
    // icons both have an empty name.
    ASSERT_FALSE(expected.isNull()) << c.icon << " is not in the icon theme";
    const QIcon icon = qv::ui::StandardButtonIcon(c.id, QString::fromUtf8(c.caption));
    // QIcon has no equality operator, so the theme names are compared.
    EXPECT_EQ(icon.name(), expected.name()) << c.caption;
  }
  // A button of no standard kind still shows a picture; the tooltip is the caption and follows it.
  static const qv::ui::ControlSpec table[] = {{950, Ctl::Button, "Sp&indle"}, {951, Ctl::Button, "Multi Z..."}};
  static const qv::ui::DialogTemplate tmpl{9304, "Buttons", table};
  CDialog dlg(tmpl);
  qv::ui::RunModal(dlg, [&] {
    auto* b = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(950));
    EXPECT_FALSE(b->icon().isNull());
    // The ampersand only marks the shortcut letter, so the tooltip leaves it out.
    EXPECT_EQ(b->toolTip(), QStringLiteral("Spindle"));
    dlg.SetDlgItemText(950, "&Coolant");
    EXPECT_EQ(b->toolTip(), QStringLiteral("Coolant"));
    // A caption of no standard kind that ends in dots is expected to show the
    // "document-properties" picture.
    EXPECT_EQ(qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(951))->icon().name(),
              QIcon::fromTheme(QStringLiteral("document-properties")).name());
    EXPECT_TRUE(qv::ui::ScreenFitProblems(dlg.GetDialog()).empty());
    qv::ui::SaveWindowPicture(dlg.GetDialog(), "buttons");
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(DialogFit, ProblemsNameTheFaults) {
  // Made directly with Qt, so nothing gives its button a picture or a tooltip, and the faults
  // looked for below really are present.
  QDialog window;
  window.setWindowTitle(QStringLiteral("Faults"));
  // 900 is more than the screen's height of 768 while 400 fits its width, so the height alone
  // makes the size a problem.
  window.resize(400, 900);
  // The window is the parent and deletes the button. The caption, capitals ending in a digit, is
  // one the check reports as a resource name.
  auto* bare = new QPushButton(QStringLiteral("SENS0"), &window);
  (void)bare;
  window.show();
  const std::string all = Joined(qv::ui::ScreenFitProblems(&window));
  EXPECT_NE(all.find("is 400 x 900"), std::string::npos) << all;
  EXPECT_NE(all.find("has no picture"), std::string::npos) << all;
  EXPECT_NE(all.find("resource name \"SENS0\""), std::string::npos) << all;
  EXPECT_NE(all.find("has no tooltip"), std::string::npos) << all;
}

TEST_F(DialogFit, PropertySheetButtonsHavePictures) {
  static const qv::ui::ControlSpec page[] = {{10, Ctl::Edit, "&Name:"}};
  static const qv::ui::DialogTemplate tmpl{9305, "Page", page};
  // The sheet is given a pointer to the page. Declared first, the page is destroyed last and so
  // outlives the sheet.
  CPropertyPage p(tmpl);
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&p);
  std::vector<std::string> problems;
  qv::ui::RunModal(sheet, [&] {
    problems = qv::ui::ScreenFitProblems(sheet.GetDialog());
    sheet.EndDialog(IDCANCEL);
  });
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(DialogFit, TallPagePutsItsGroupsSideBySide) {
  // The same template as in the dialog test, now as a page: the columns must also be formed inside
  // a sheet, which adds its own frame and buttons.
  CPropertyPage page(kTallDlg);
  CPropertySheet sheet("Tall sheet");
  sheet.AddPage(&page);
  std::vector<std::string> problems;
  int lefts = 0;
  qv::ui::RunModal(sheet, [&] {
    problems = qv::ui::ScreenFitProblems(sheet.GetDialog());
    std::vector<int> xs;
    // Positions are measured against the sheet's window and not the page, and different x values
    // are counted as columns again.
    for (QGroupBox* box : sheet.GetDialog()->findChildren<QGroupBox*>()) {
      const int x = box->mapTo(sheet.GetDialog(), QPoint(0, 0)).x();
      if (std::find(xs.begin(), xs.end(), x) == xs.end()) xs.push_back(x);
    }
    lefts = static_cast<int>(xs.size());
    sheet.EndDialog(IDCANCEL);
  });
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  EXPECT_GE(lefts, 2);
}

TEST_F(DialogFit, EveryTemplateOfTheBridgeFits) {
  for (const qv::ui::TemplateCheck& c : qv::ui::CheckAllTemplates()) {
    // An entry with a text in skipped is passed over, so its problems are not judged. For the rest
    // EXPECT carries on after a failure, so one run lists every template that does not fit.
    if (!c.skipped.empty()) continue;
    EXPECT_TRUE(c.problems.empty()) << c.id << " " << c.caption << ":\n" << Joined(c.problems);
  }
}

}  // namespace
