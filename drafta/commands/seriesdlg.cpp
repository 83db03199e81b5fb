/*
 * Turns a start, a step and a limit into the strings of `values`, framed and formatted as the user
 * asks. Generate works from the dialog's fields alone, so the handlers here first read the
 * controls, run CheckFields and write the corrected fields back. The current base, set by the two
 * check boxes, decides how start, step and end are read. A focus filter checks these three as the
 * user leaves them, and both the preview and OK repeat the check.
 */
#include "commands/seriesdlg.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include "commands/seriesnumber.h"
#include "document/docservices.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;

// The row order fixes the meaning of limitMode: kGroup opens the pair of limit buttons at
// IDC_BY_END and the next kGroup ends it, so "Up to the end value" counts as 0 although
// IDC_BY_NUMBER has the lower id.
const qv::ui::ControlSpec kControls[] = {
    {CSeriesDlg::IDC_START, Ctl::Edit, "Start:", "Parameters"},
    {CSeriesDlg::IDC_STEP, Ctl::Edit, "Step:", "Parameters"},
    {CSeriesDlg::IDC_BY_END, Ctl::Radio, "Up to the end value", "Parameters", nullptr, qv::ui::kGroup},
    {CSeriesDlg::IDC_BY_NUMBER, Ctl::Radio, "A number of values", "Parameters"},
    {CSeriesDlg::IDC_END, Ctl::Edit, "End:", "Parameters", nullptr, qv::ui::kGroup},
    {CSeriesDlg::IDC_NUMBER, Ctl::Edit, "Number:", "Parameters"},
    {CSeriesDlg::IDC_CONSTANT, Ctl::Check, "Constant number of digits", "Format"},
    {CSeriesDlg::IDC_FORMAT, Ctl::Edit, "Format", "Format"},
    {CSeriesDlg::IDC_ALPHABETIC, Ctl::Check, "Alphabetic", "Format"},
    {CSeriesDlg::IDC_ALPHANUMERIC, Ctl::Check, "Alphanumeric", "Format"},
    {CSeriesDlg::IDC_TEXT_BEFORE, Ctl::Edit, "Text before"},
    {CSeriesDlg::IDC_TEXT_AFTER, Ctl::Edit, "Text after"},
    {CSeriesDlg::IDC_SHOW, Ctl::Button, "Preview", nullptr, nullptr, 0, nullptr, "Show the values of the series"},
    {CSeriesDlg::IDC_PREVIEW, Ctl::Edit, nullptr, nullptr, nullptr,
     qv::ui::kMultiLine | qv::ui::kReadOnly | qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Put the values in the column"},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{CSeriesDlg::kTemplateId, "Series", kControls};

std::string ZeroText(int base) { return base == 26 ? "A" : "0"; }

}  // namespace

// Start, step and end are checked when the focus leaves them, as the user moves on.
class CSeriesDlg::FocusWatch : public QObject {
 public:
  explicit FocusWatch(CSeriesDlg* dialog) : m_dialog(dialog) {}
  // A widget without the qvSeriesField property yields 0, which is no field. Returning false lets
  // the edit handle its own loss of focus as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const int id = watched->property("qvSeriesField").toInt();
      if (id != 0) m_dialog->OnLeaveNumberField(id);
    }
    return false;
  }

 private:
  CSeriesDlg* m_dialog;
};

CSeriesDlg::CSeriesDlg(CWnd* parent) : KxDialog(kTemplate, parent) {}

// The watch has no QObject parent, so it is deleted here, before the KxDialog part goes; Qt then
// drops it from the edits it filters. It is null when the dialog was never opened.
CSeriesDlg::~CSeriesDlg() { delete m_watch; }

void CSeriesDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_ALPHABETIC, alphabetic);
  DDX_Check(pDX, IDC_ALPHANUMERIC, alphanumeric);
  DDX_Text(pDX, IDC_TEXT_AFTER, textAfter);
  DDX_Text(pDX, IDC_TEXT_BEFORE, textBefore);
  DDX_Text(pDX, IDC_FORMAT, format);
  DDX_Check(pDX, IDC_CONSTANT, constantDigits);
  DDX_Text(pDX, IDC_STEP, step);
  DDX_Text(pDX, IDC_END, end);
  DDX_Text(pDX, IDC_NUMBER, number);
  // The range check gets no control id, so it stays right behind the DDX_Text of its field.
  DDV_MinMaxInt(pDX, number, 0, kMostByNumber);
  DDX_Text(pDX, IDC_START, start);
  DDX_Radio(pDX, IDC_BY_END, limitMode);
}

BOOL CSeriesDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // Opening the same object again reuses the watch instead of leaking the first one.
  if (!m_watch) m_watch = new FocusWatch(this);
  for (int id : {IDC_START, IDC_STEP, IDC_END})
    if (QWidget* w = GetDlgItemWidget(id)) {
      w->setProperty("qvSeriesField", id);
      w->installEventFilter(m_watch);
    }
  EnableRows();
  return TRUE;
}

// Follows the fields, not the controls, so a click handler must call UpdateData(TRUE) first.
void CSeriesDlg::EnableRows() {
  if (CWnd* w = GetDlgItem(IDC_FORMAT)) w->EnableWindow(constantDigits != 0);
  if (CWnd* w = GetDlgItem(IDC_END)) w->EnableWindow(limitMode == 0);
  if (CWnd* w = GetDlgItem(IDC_NUMBER)) w->EnableWindow(limitMode == 1);
}

void CSeriesDlg::CheckFields(bool quiet) {
  for (CString* field : {&start, &step, &end}) {
    CSeriesNumber n;
    bool valid = n.Parse(base, field->Utf8());
    // In base 26 a step may also be typed in figures, because ReadStepLike turns them into
    // letters. Start and end have no such exception: an end of "5" is reported and becomes "A".
    if (!valid && base == 26 && field == &step) valid = n.Parse(10, field->Utf8());
    if (valid) continue;
    if (!quiet)
      AfxMessageBox(DocString(448, "Reference is not corform with selected mode, select Alphanumeric or Alphabetic"));
    *field = ZeroText(base);
  }
}

void CSeriesDlg::OnLeaveNumberField(int id) {
  // The focus also leaves while the dialog closes, when its controls are gone.
  if (!GetDlgItemWidget(IDC_START) || !UpdateData(TRUE)) return;
  CString* field = id == IDC_START ? &start : id == IDC_STEP ? &step : &end;
  field->MakeUpper();
  // Shows the upper-case text before CheckFields can open its message; the second UpdateData shows
  // the fields it replaced.
  UpdateData(FALSE);
  CheckFields();
  UpdateData(FALSE);
}

void CSeriesDlg::OnBaseBox(int id) {
  if (!UpdateData(TRUE)) return;
  // The two boxes exclude each other: the one just ticked wins. With neither ticked the base is
  // 10.
  if (id == IDC_ALPHABETIC && alphabetic) alphanumeric = 0;
  if (id == IDC_ALPHANUMERIC && alphanumeric) alphabetic = 0;
  base = alphabetic ? 26 : alphanumeric ? 36 : 10;
  // Texts of the old base may not read in the new one, so all three start again from its zero.
  start = step = end = ZeroText(base);
  UpdateData(FALSE);
}

CSeriesNumber CSeriesDlg::ReadStepLike(const CString& text) const {
  // Parsing leaves the number alone when it fails, so an unreadable text counts as zero in the
  // current base.
  CSeriesNumber n(base, 0LL);
  if (base == 26) n.ParseAlphaStep(text.Utf8());
  else n.Parse(base, text.Utf8());
  return n;
}

void CSeriesDlg::Generate() {
  values.clear();
  CSeriesNumber value(base, 0LL);
  value.Parse(base, start.Utf8());
  CSeriesNumber increment = ReadStepLike(step);
  std::string pattern = format.Utf8();
  std::string preview;
  // Format may replace a bad pattern through its reference, so the message comes once and the
  // later values use the new pattern.
  auto produce = [&] {
    const std::string text = constantDigits ? value.Format(pattern) : value.ToString();
    values.push_back(textBefore.Utf8() + text + textAfter.Utf8());
    preview += values.back() + "\r\n";
    value = value.Add(increment);
  };
  if (limitMode == 1) {
    // A zero step is allowed here and repeats the start value.
    for (int i = 0; i < number && i < kMostByNumber; ++i) produce();
  } else {
    const CSeriesNumber last = ReadStepLike(end);
    // Equal start and end count as rising, so a zero step becomes 1 and the series holds that one
    // value.
    const bool rising = !value.Greater(last);
    if (increment.IsZero()) {
      AfxMessageBox(DocString(449, "Step must be different from zero."));
      increment.FromInt(base, rising ? 1 : -1);
      step = increment.ToString();
    } else if (increment.IsPositive() != rising) {
      AfxMessageBox(DocString(450, "Step has not the good sign."));
      // From 1 to 5 with step -2 the step becomes 2 and gives 1, 3, 5.
      increment.Negate();
      step = increment.ToString();
    }
    // The end itself belongs to the series when a step lands on it; from 1 to 6 by 2 the last
    // value is 5.
    while (static_cast<int>(values.size()) < kMostByEnd &&
           ((increment.IsPositive() && (value.Less(last) || value.Equal(last))) ||
            (!increment.IsPositive() && (value.Greater(last) || value.Equal(last)))))
      produce();
  }
  if (pattern != format.Utf8()) format = pattern;
  // Without an open dialog only the fields and `values` are filled.
  if (GetDialog()) {
    SetDlgItemText(IDC_STEP, step);
    SetDlgItemText(IDC_FORMAT, format);
    SetDlgItemText(IDC_PREVIEW, preview.c_str());
  }
}

void CSeriesDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CheckFields();
  UpdateData(FALSE);
  // Counts again even after a preview, since the fields may have changed since.
  Generate();
  EndDialog(IDOK);
}

BOOL CSeriesDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (id) {
    case IDC_ALPHABETIC:
    case IDC_ALPHANUMERIC:
      OnBaseBox(static_cast<int>(id));
      return TRUE;
    case IDC_CONSTANT:
    case IDC_BY_END:
    case IDC_BY_NUMBER:
      if (UpdateData(TRUE)) EnableRows();
      return TRUE;
    case IDC_SHOW:
      if (!UpdateData(TRUE)) return TRUE;
      CheckFields();
      UpdateData(FALSE);
      Generate();
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}
