/*
 * Drives a dialog class library that sits on Qt widgets and checks what a user and a program would
 * see. A control table is built into real widgets, and a dialog's data exchange carries values
 * from its members to the widgets on creation and on UpdateData(FALSE), and back on
 * UpdateData(TRUE) or OK. Modal tests hand RunModal a lambda that acts on the open window and then
 * ends it; modeless ones pair Create with DestroyWindow. The fixture records message boxes, so a
 * refused value can be checked by its text.
 */
#include "afx/cstring.h"
#include "ui/app.h"
#include "ui/dialog.h"
#include "ui/modaltest.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using qv::ui::Ctl;
using qv::ui::MessageBoxRecorder;

// Names without a value count on from the one before, so the three radio buttons are 110, 111 and
// 112. They must stay consecutive because CheckRadioButton is given them as a range; IDC_NOTE is
// 113 and so lies outside it, although the table places it before Right.
enum {
  IDC_NAME = 101, IDC_SIDES, IDC_RADIUS, IDC_COUNT, IDC_SCALE, IDC_CLOSED,
  IDC_LEFT = 110, IDC_CENTRE, IDC_RIGHT, IDC_NOTE, IDC_MODE = 120, IDC_FONT, IDC_LAYERS = 130, IDC_PREVIEW = 140,
};

// The order of the rows matters. The kGroup flag on Left opens the radio group and the one on Mode
// starts the next, and the buttons between are numbered by position: Left 0, Centre 1, Right 2.
const qv::ui::ControlSpec kShapeControls[] = {
    {IDC_NAME, Ctl::Edit, "&Name:"},
    {IDC_SIDES, Ctl::Edit, "&Sides:"},
    {IDC_RADIUS, Ctl::Edit, "&Radius:", nullptr, "mm"},
    {IDC_COUNT, Ctl::Edit, "&Copies:"},
    {IDC_SCALE, Ctl::Edit, "Sc&ale:"},
    {IDC_CLOSED, Ctl::Check, "C&losed", nullptr, nullptr, qv::ui::kTriState},
    {IDC_LEFT, Ctl::Radio, "Left", "Anchor", nullptr, qv::ui::kGroup},
    {IDC_CENTRE, Ctl::Radio, "Centre", "Anchor"},
    {IDC_NOTE, Ctl::Static, "(not a button)", "Anchor"},  // skipped by the radio group
    {IDC_RIGHT, Ctl::Radio, "Right", "Anchor"},
    {IDC_MODE, Ctl::DropList, "&Mode:", nullptr, nullptr, qv::ui::kGroup},
    {IDC_FONT, Ctl::DropDown, "&Font:"},
    {IDC_LAYERS, Ctl::ListBox, "&Layers:"},
    {IDC_PREVIEW, Ctl::Button, "&Preview"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
// Picky and ComboMemberDlg use this template as well as ShapeDlg, so a change to the table reaches
// their tests too.
const qv::ui::DialogTemplate kShape{700, "Shape", kShapeControls};

// The defaults lie inside the limits that DoDataExchange checks, so a dialog nobody has touched
// passes UpdateData(TRUE). The first test compares the fresh controls with these same values.
class ShapeDlg : public CDialog {
 public:
  ShapeDlg() : CDialog(kShape) {}

  CString m_name = "Plate";
  int m_sides = 6;
  double m_radius = 12.5;
  UINT m_count = 3;
  float m_scale = 1.5f;
  int m_closed = 1;
  // An index into the radio group, not a control id: 1 is Centre, and -1 means that no button is
  // set.
  int m_anchor = 1;
  int m_mode = 2;
  CString m_font = "Sans";
  int m_layer = 1;
  int m_previews = 0;

  // The lists are filled before the base call because that call loads the members into the
  // controls. With empty lists, m_mode = 2 and m_layer = 1 would have no entry to select.
  BOOL OnInitDialog() override {
    auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_MODE));
    for (const char* s : {"Engrave", "Cut", "Mark"}) mode->AddString(s);
    auto* font = static_cast<CComboBox*>(GetDlgItem(IDC_FONT));
    for (const char* s : {"Roman", "Sans", "Script"}) font->AddString(s);
    auto* layers = static_cast<CListBox*>(GetDlgItem(IDC_LAYERS));
    for (const char* s : {"Top", "Middle", "Bottom"}) layers->AddString(s);
    return CDialog::OnInitDialog();
  }

  // One function serves both directions; pDX says which. Each DDV check directly follows the DDX
  // of its own control, because a failed check puts the focus on the control exchanged last. A
  // failure ends the exchange there, so members further down keep their old values.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, IDC_SIDES, m_sides);
    DDV_MinMaxInt(pDX, m_sides, 3, 1000);
    DDX_Text(pDX, IDC_RADIUS, m_radius);
    DDV_MinMaxDouble(pDX, m_radius, 0.001, 1000.0);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxUInt(pDX, m_count, 1, 99);
    DDX_Text(pDX, IDC_SCALE, m_scale);
    DDV_MinMaxFloat(pDX, m_scale, 0.1f, 10.0f);
    DDX_Check(pDX, IDC_CLOSED, m_closed);
    DDX_Radio(pDX, IDC_LEFT, m_anchor);
    DDX_CBIndex(pDX, IDC_MODE, m_mode);
    DDX_CBString(pDX, IDC_FONT, m_font);
    DDX_LBIndex(pDX, IDC_LAYERS, m_layer);
  }

  // TRUE marks the command as handled. Anything else gets FALSE, and OK and Cancel still end the
  // dialog, as the modal tests show.
  BOOL OnCommand(UINT id, UINT code) override {
    if (id == IDC_PREVIEW && code == BN_CLICKED) {
      ++m_previews;
      return TRUE;
    }
    return FALSE;
  }

  // Gives null when the control is missing or is not a line edit. Text and Type use the result
  // unchecked, so they need an open window and the id of an edit.
  QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(GetDlgItemWidget(id)); }
  QString Text(int id) const { return Edit(id)->text(); }
  // QLineEdit::setText cuts the text to the edit's maxLength, so a longer text gets through only
  // after that limit has been raised.
  void Type(int id, const char* text) { Edit(id)->setText(QString::fromUtf8(text)); }
  QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(GetDlgItemWidget(id)); }
  // Tests the pointer first, since there is no window before creation or after the dialog has
  // ended.
  bool Open() const { return GetDialog() && GetDialog()->isVisible(); }
};


// googletest makes a new fixture for each test, so the recorder starts empty every time. As a
// member it is constructed before SetUp runs and therefore cannot count on EnsureApplication
// having been called.
class DialogBridge : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
  MessageBoxRecorder boxes;
};

TEST_F(DialogBridge, ValuesInEditUpdateDataValuesOut) {
  ShapeDlg dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.GetDialog()->windowTitle(), "Shape");

  // Values in.
  EXPECT_EQ(dlg.Text(IDC_NAME), "Plate");
  EXPECT_EQ(dlg.Text(IDC_SIDES), "6");
  EXPECT_EQ(dlg.Text(IDC_RADIUS), "12.5");
  EXPECT_EQ(dlg.Text(IDC_COUNT), "3");
  EXPECT_EQ(dlg.Text(IDC_SCALE), "1.5");
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CLOSED), static_cast<UINT>(BST_CHECKED));
  EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_LEFT));
  EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_CENTRE));
  EXPECT_EQ(qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_MODE))->currentText(), "Mark");
  EXPECT_EQ(qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_FONT))->currentText(), "Sans");
  EXPECT_EQ(qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(IDC_LAYERS))->currentRow(), 1);

  // Edit as a user would.
  dlg.Type(IDC_NAME, "Écusson");
  // These texts use spellings the parser has to accept: a plus sign, blanks around an exponent
  // (2.25e1 is 22.5) and a fraction without a leading zero. 22.5 and 0.25 are exact in binary, so
  // the members can be compared with plain equality below.
  dlg.Type(IDC_SIDES, "+12");
  dlg.Type(IDC_RADIUS, "  2.25e1 ");
  dlg.Type(IDC_COUNT, "99");
  dlg.Type(IDC_SCALE, ".25");
  qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(IDC_CLOSED))->setCheckState(Qt::PartiallyChecked);
  qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(IDC_RIGHT))->click();
  qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_MODE))->setCurrentIndex(0);
  // "Gothic" is not among the list entries. The exchange therefore has to take the text of the
  // edit part and not the selected entry.
  qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_FONT))->setEditText("Gothic");
  qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(IDC_LAYERS))->setCurrentRow(2);

  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_name, "Écusson");
  EXPECT_EQ(dlg.m_sides, 12);
  EXPECT_EQ(dlg.m_radius, 22.5);
  EXPECT_EQ(dlg.m_count, 99u);
  EXPECT_EQ(dlg.m_scale, 0.25f);
  EXPECT_EQ(dlg.m_closed, BST_INDETERMINATE);
  EXPECT_EQ(dlg.m_anchor, 2);  // the static between the radios does not count
  EXPECT_EQ(dlg.m_mode, 0);
  EXPECT_EQ(dlg.m_font, "Gothic");
  EXPECT_EQ(dlg.m_layer, 2);
  EXPECT_TRUE(boxes.Calls().empty());

  // And back: a value set by code shows after UpdateData(FALSE); -1 clears the radio group.
  dlg.m_radius = 0.1 + 0.2;
  dlg.m_anchor = -1;
  dlg.m_mode = 7;  // past the list: no selection
  ASSERT_TRUE(dlg.UpdateData(FALSE));
  // The sum is 0.30000000000000004 as a double, and rounding to 15 digits drops the tail. Reading
  // the text back then stores 0.3, not the sum.
  EXPECT_EQ(dlg.Text(IDC_RADIUS), "0.3");  // 15 significant digits
  for (int id : {IDC_LEFT, IDC_CENTRE, IDC_RIGHT}) EXPECT_FALSE(dlg.IsDlgButtonChecked(id)) << id;
  EXPECT_EQ(qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_MODE))->currentIndex(), -1);
  // Reading back replaces the 7 in m_mode by -1, because the member takes what the combo really
  // has selected.
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_anchor, -1);
  EXPECT_EQ(dlg.m_mode, -1);
  dlg.DestroyWindow();
}

TEST_F(DialogBridge, FailedMinMaxKeepsTheDialogOpenWithTheMessageRecorded) {
  ShapeDlg dlg;
  // The state of the open window is copied into locals, because the controls no longer exist when
  // RunModal returns.
  bool openAfterFailure = false, focusOnSides = false;
  QString selected;
  int result = qv::ui::RunModal(dlg, [&] {
    dlg.Type(IDC_NAME, "Disc");
    dlg.Type(IDC_SIDES, "2");
    // 2 is below the lower limit of 3, so this click must leave the window open. The second click,
    // with 7 in the field, ends it with IDOK.
    dlg.Button(IDOK)->click();
    openAfterFailure = dlg.Open();
    // QWidget::focusWidget gives the child that would hold the focus within this window, so the
    // check does not depend on the window being the active one.
    focusOnSides = dlg.GetDialog()->focusWidget() == dlg.GetDlgItemWidget(IDC_SIDES);
    selected = dlg.Edit(IDC_SIDES)->selectedText();
    dlg.Type(IDC_SIDES, "7");
    dlg.Button(IDOK)->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(openAfterFailure);
  EXPECT_TRUE(focusOnSides);
  EXPECT_EQ(selected, "2");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Please enter an integer between 3 and 1000.");
  EXPECT_EQ(boxes.Last().type, MB_ICONEXCLAMATION);
  EXPECT_EQ(dlg.m_sides, 7);
  EXPECT_EQ(dlg.m_name, "Disc");
  // Once the dialog is gone its controls are too.
  EXPECT_EQ(dlg.GetDlgItem(IDC_SIDES), nullptr);
}

TEST_F(DialogBridge, RefusedTextsGiveTheClassLibrarysMessages) {
  // A row fails in one of two ways. Text of the wrong form is refused when it is converted: -1 has
  // no unsigned value, and 4294967296 is one more than a 32-bit UINT holds. A well-formed value
  // such as 0 copies is converted and then fails the limits, here 1 to 99.
  struct Case {
    int id;
    const char* text;
    const char* message;
  } cases[] = {
      {IDC_SIDES, "", "Please enter an integer."},
      {IDC_SIDES, "abc", "Please enter an integer."},
      {IDC_SIDES, "12abc", "Please enter an integer."},
      {IDC_SIDES, "1.5", "Please enter an integer."},
      {IDC_SIDES, "99999999999", "Please enter an integer."},  // past 32 bits: refused, not cut
      {IDC_SIDES, "1001", "Please enter an integer between 3 and 1000."},
      {IDC_COUNT, "-1", "Please enter a positive integer."},
      {IDC_COUNT, "4294967296", "Please enter a positive integer."},
      {IDC_COUNT, "0", "Please enter an integer between 1 and 99."},
      {IDC_RADIUS, "1,5", "Please enter a number."},
      {IDC_RADIUS, "inf", "Please enter a number."},
      {IDC_RADIUS, "nan", "Please enter a number."},
      {IDC_RADIUS, "0x10", "Please enter a number."},
      {IDC_RADIUS, "1e999", "Please enter a number."},
      {IDC_RADIUS, "-", "Please enter a number."},
      {IDC_RADIUS, "0", "Please enter a number between 0.001 and 1000."},
      {IDC_SCALE, "1e39", "Please enter a number."},  // past the range of a float
      {IDC_SCALE, "20", "Please enter a number between 0.1 and 10."},
      {IDC_NAME, "Nameplate", "Enter no more than 8 characters."},
  };
  ShapeDlg dlg;
  ASSERT_TRUE(dlg.Create());
  for (const Case& c : cases) {
    // This one never gets a window; it only supplies the default member values used at the end of
    // the pass.
    ShapeDlg fresh;
    // Loading gives every edit a valid text again, so the single message can come only from this
    // row's field. It has to precede setMaxLength because it sets the name's limit back to 8. In
    // the other order "Nameplate" would be cut to "Nameplat", which passes.
    dlg.UpdateData(FALSE);
    boxes.Clear();
    dlg.Edit(c.id)->setMaxLength(32767);  // text put in by code is not cut to the limit the user has
    dlg.Type(c.id, c.text);
    EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.text;
    EXPECT_EQ(boxes.Last().text, c.message) << c.text;
    EXPECT_EQ(boxes.Count(), 1u) << c.text;
    EXPECT_EQ(dlg.GetDialog()->focusWidget(), dlg.GetDlgItemWidget(c.id)) << c.text;
    dlg.Type(c.id, "");
    // Put the member back as a fresh dialog holds it.
    dlg.m_name = fresh.m_name;
    // A number that converts but breaks its limits can already be in the member, as 1001 is in
    // m_sides. Left there, it would be loaded for the next row and fail ahead of the field under
    // test.
    dlg.m_sides = fresh.m_sides;
    dlg.m_radius = fresh.m_radius;
    dlg.m_count = fresh.m_count;
    dlg.m_scale = fresh.m_scale;
  }
  // Eight characters pass, counted as characters rather than bytes; loading limits the edit.
  dlg.UpdateData(FALSE);
  // Eight characters, but 16 bytes in UTF-8, so a count of bytes would refuse the name.
  dlg.Type(IDC_NAME, "Éééééééé");
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.Edit(IDC_NAME)->maxLength(), 8);
  dlg.DestroyWindow();
}

// Qt takes the user's locale into the C library at start-up; a German user's locale writes "1,5".
// The machine may have no such locale: it is then generated into a private folder (LOCPATH).
bool SwitchToCommaLocale(std::string& privateFolder) {
  // localeconv describes the locale in force, so this is asked only after a setlocale call that
  // succeeded. On success that locale stays set, and the caller has to put it back.
  auto isComma = [] { return localeconv()->decimal_point[0] == ','; };
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name) && isComma()) return true;
  if (access("/usr/bin/localedef", X_OK) != 0) return false;
  // mkdtemp overwrites the six X characters in place, so it needs the string's own buffer;
  // afterwards folder holds the real name.
  std::string folder = std::filesystem::temp_directory_path().string() + "/qvuilocaleXXXXXX";
  if (!mkdtemp(folder.data())) return false;
  // Handed over before localedef runs, so the caller can remove the folder even if the locale
  // cannot be generated.
  privateFolder = folder;
  std::string cmd = "/usr/bin/localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return false;
  // The C library looks at LOCPATH when setlocale is called, so it has to be set first.
  setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") && isComma();
}

TEST_F(DialogBridge, NumbersStayInTheCLocale) {
  // Results are collected first and judged last. ASSERT_TRUE and GTEST_SKIP return from the test
  // at once, and before the clean-up that would leave the comma locale, LOCPATH and the folder
  // behind for later tests.
  std::string privateFolder;
  bool comma = SwitchToCommaLocale(privateFolder);
  ShapeDlg dlg;
  bool built = dlg.Create();
  QString shown = built ? dlg.Text(IDC_RADIUS) : QString();
  bool taken = false;
  if (built) {
    dlg.Type(IDC_RADIUS, "2.75");
    taken = dlg.UpdateData(TRUE);
    dlg.DestroyWindow();
  }
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  if (!privateFolder.empty()) std::filesystem::remove_all(privateFolder);
  // With a decimal point in force the checks below would pass without proving anything, so the
  // test is reported as skipped.
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma could be made";

  ASSERT_TRUE(built);
  EXPECT_EQ(shown, "12.5");
  EXPECT_TRUE(taken);
  EXPECT_EQ(dlg.m_radius, 2.75);
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(DialogBridge, ControlsByIdThroughTheirHandles) {
  ShapeDlg dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.GetDlgItem(9999), nullptr);
  EXPECT_EQ(dlg.GetDlgItem(IDC_SIDES), dlg.GetDlgItem(IDC_SIDES));  // one handle per control

  CWnd* sides = dlg.GetDlgItem(IDC_SIDES);
  EXPECT_EQ(sides->GetDlgCtrlID(), IDC_SIDES);
  EXPECT_FALSE(sides->EnableWindow(FALSE));  // was enabled
  EXPECT_FALSE(sides->IsWindowEnabled());
  EXPECT_TRUE(sides->EnableWindow(TRUE));  // was disabled
  // ShowWindow returns whether the control was visible before the call, so hiding gives TRUE and
  // showing it again gives FALSE.
  EXPECT_TRUE(sides->ShowWindow(SW_HIDE));
  EXPECT_FALSE(sides->IsWindowVisible());
  EXPECT_FALSE(sides->ShowWindow(SW_SHOW));
  EXPECT_TRUE(sides->IsWindowVisible());

  // As an unsigned value -5 wraps to 4294967291. The call treats it as signed unless told
  // otherwise, so the edit shows "-5".
  dlg.SetDlgItemInt(IDC_SIDES, static_cast<UINT>(-5));
  EXPECT_EQ(dlg.Text(IDC_SIDES), "-5");
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(dlg.GetDlgItemInt(IDC_SIDES, &ok)), -5);
  EXPECT_TRUE(ok);
  // Read as unsigned, "-5" is refused. The returned 0 could also be a real value, so only the flag
  // tells a failure apart.
  EXPECT_EQ(dlg.GetDlgItemInt(IDC_SIDES, &ok, FALSE), 0u);
  EXPECT_FALSE(ok);
  dlg.SetDlgItemText(IDC_NAME, "Ring");
  CString text;
  EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME, text), 4);
  EXPECT_EQ(text, "Ring");
  dlg.GetDlgItem(IDC_NOTE)->SetWindowText("changed");
  dlg.GetDlgItem(IDC_NOTE)->GetWindowText(text);
  EXPECT_EQ(text, "changed");

  dlg.CheckRadioButton(IDC_LEFT, IDC_RIGHT, IDC_LEFT);
  EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_LEFT));
  EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_CENTRE));
  dlg.CheckDlgButton(IDC_CLOSED, BST_UNCHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CLOSED), static_cast<UINT>(BST_UNCHECKED));

  auto* font = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_FONT));
  EXPECT_EQ(font->GetCount(), 3);
  // The exact search ignores case but wants the whole text, while SelectString takes a beginning:
  // "ro" finds "Roman" at index 0. The -1 starts the search at the first entry.
  EXPECT_EQ(font->FindStringExact(-1, "script"), 2);
  EXPECT_EQ(font->SelectString(-1, "ro"), 0);
  EXPECT_EQ(font->SetItemData(0, 77), 0);
  EXPECT_EQ(font->GetItemData(0), 77u);
  // Three entries have indexes 0 to 2, so 5 is refused with CB_ERR.
  EXPECT_EQ(font->SetCurSel(5), CB_ERR);
  CString item;
  font->GetLBText(2, item);
  EXPECT_EQ(item, "Script");

  dlg.Button(IDC_PREVIEW)->click();
  EXPECT_EQ(dlg.m_previews, 1);
  dlg.DestroyWindow();
}

TEST_F(DialogBridge, CancelAndEscapeLeaveTheValuesAlone) {
  ShapeDlg dlg;
  int result = qv::ui::RunModal(dlg, [&] {
    dlg.Type(IDC_SIDES, "40");
    dlg.Button(IDCANCEL)->click();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dlg.m_sides, 6);

  // The same object runs again in a new window that is filled from the members, which the
  // cancelled first run left at 6.
  result = qv::ui::RunModal(dlg, [&] {
    dlg.Type(IDC_SIDES, "41");
    dlg.GetDialog()->reject();  // what Escape and the close box do
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dlg.m_sides, 6);
  EXPECT_TRUE(boxes.Calls().empty());
}

// OnOK does not call the base version, so nothing closes this dialog until EndDialog is called.
class Picky : public CDialog {
 public:
  using CDialog::CDialog;
  int oks = 0;
  void OnOK() override { ++oks; }  // refuses to close
};

TEST_F(DialogBridge, EnterGoesThroughOnOKAndCannotBypassIt) {
  Picky dlg(kShape);
  int result = qv::ui::RunModal(dlg, [&] {
    // accept() is Qt's own way of closing a dialog with success. Here it must arrive in OnOK,
    // which counts it and leaves the window open.
    dlg.GetDialog()->accept();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    // EndDialog closes without passing through OnOK, so the count stays at 1 and the result is the
    // given IDRETRY.
    dlg.EndDialog(IDRETRY);
  });
  EXPECT_EQ(result, IDRETRY);
  EXPECT_EQ(dlg.oks, 1);
}

TEST_F(DialogBridge, DialogThatCannotBeMadeReturnsMinusOne) {
  CDialog missing(424242u);
  EXPECT_EQ(missing.DoModal(), -1);
  // Unlike the id above, this template exists, but its one control names a window class that
  // cannot be made. Both ways of opening the dialog then have to fail.
  static const qv::ui::ControlSpec table[] = {{5, Ctl::Custom, nullptr, nullptr, nullptr, 0, "NoSuchClassKX"}};
  static const qv::ui::DialogTemplate tmpl{4243, "Bad", table};
  CDialog bad(tmpl);
  EXPECT_EQ(bad.DoModal(), -1);
  EXPECT_FALSE(bad.Create());
}

// A dialog whose data exchange takes a combo over as a member.
class ComboMemberDlg : public CDialog {
 public:
  ComboMemberDlg() : CDialog(kShape) {}
  CComboBox mode;
  // Binds the member to the dialog's combo, so the member itself can be used in place of a handle
  // from GetDlgItem.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_MODE, mode); }
  BOOL OnInitDialog() override {
    // The base call comes first here, the reverse of ShapeDlg: it runs the exchange that attaches
    // mode, and AddString has no combo to fill until then.
    CDialog::OnInitDialog();
    mode.AddString("Engrave");
    mode.AddString("Cut");
    return TRUE;
  }
};

TEST_F(DialogBridge, ControlTakenOverByDataExchangeIsGivenBackWhenTheDialogEnds) {
  ComboMemberDlg dlg;
  for (int run = 0; run < 2; ++run) {
    // Each run takes over the combo of its own window: a member left on the first run's deleted
    // combo would be used again by the second.
    QComboBox* shown = nullptr;
    const int result = qv::ui::RunModal(dlg, [&] {
      shown = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_MODE));
      EXPECT_EQ(dlg.mode.GetWidget(), shown) << "run " << run;
      EXPECT_EQ(dlg.mode.GetCount(), 2) << "run " << run;
      dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // By now the combo is deleted, so the pointer is only compared and must not be followed.
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(dlg.mode.GetWidget(), nullptr) << "run " << run;
    EXPECT_EQ(dlg.mode.GetDlgCtrlID(), 0);
  }

  // Modeless: DestroyWindow gives the control back too, and a window that goes before its
  // dialog is not touched by the dialog afterwards.
  ComboMemberDlg modeless;
  ASSERT_TRUE(modeless.Create());
  EXPECT_NE(modeless.mode.GetWidget(), nullptr);
  modeless.DestroyWindow();
  EXPECT_EQ(modeless.mode.GetWidget(), nullptr);

  ComboMemberDlg other;
  ASSERT_TRUE(other.Create());
  {
    CComboBox shortLived;
    // An exchange made by hand attaches a window outside DoDataExchange. The inner block destroys
    // shortLived while the dialog is still open, which is the order under test.
    CDataExchange dx(&other, FALSE);
    DDX_Control(&dx, IDC_FONT, shortLived);
    EXPECT_NE(shortLived.GetWidget(), nullptr);
  }
  other.DestroyWindow();  // the short-lived window took itself off the list: nothing to detach
  EXPECT_EQ(other.mode.GetWidget(), nullptr);
}

TEST(DataExchangeNumbers, FormatsAndParsesLikeTheClassLibrary) {
  EXPECT_EQ(qv::ui::FormatDouble(12.5, 15), "12.5");
  // Written in full, 1e20 needs 21 digits, more than the 15 allowed, so the exponent form is used,
  // as with %g.
  EXPECT_EQ(qv::ui::FormatDouble(1e20, 15), "1e+20");
  EXPECT_EQ(qv::ui::FormatDouble(1.0 / 3.0, 15), "0.333333333333333");
  // Widened to double, 0.1f is about 0.100000001490116. Six digits hide the float's error, where
  // 15 would show it.
  EXPECT_EQ(qv::ui::FormatDouble(static_cast<float>(0.1f), 6), "0.1");
  double v = 0;
  EXPECT_TRUE(qv::ui::ParseDouble("\t-3.5e-2 ", v));
  EXPECT_EQ(v, -0.035);
  EXPECT_FALSE(qv::ui::ParseDouble("--1", v));
  EXPECT_FALSE(qv::ui::ParseDouble("+-1", v));
  long long n = 0;
  // The last argument says whether a minus sign is allowed. Without it "-4" is refused but "+4"
  // still passes. Blanks are accepted around the number, not inside it.
  EXPECT_TRUE(qv::ui::ParseLong(" 42\t", n, true));
  EXPECT_EQ(n, 42);
  EXPECT_FALSE(qv::ui::ParseLong("4 2", n, true));
  EXPECT_FALSE(qv::ui::ParseLong("-4", n, false));
  EXPECT_FALSE(qv::ui::ParseLong("+-4", n, true));
  EXPECT_TRUE(qv::ui::ParseLong("+4", n, false));
  EXPECT_EQ(n, 4);
}

}  // namespace
