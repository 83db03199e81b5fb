// Data exchange and range checks of the unit values with dialog edit fields.
#include "shell/unitvalues.h"

#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <cmath>
#include <string>

namespace {

constexpr unsigned kIdsUnknownUnit = 101;
constexpr const char* kUnknownUnitEnglish =
    "Unknown unit : mm,  in,  pica,  point,  cm,  m,  ft,  yd, km, light-year, sb, micron";
// Edit texts are taken up to this many characters, as the fields' buffers held.
constexpr int kFieldChars = 63;

std::string Text(UINT id, const char* english) {
  std::string s;
  if (!qv::ui::FindString(id, s)) s = english;
  return s;
}

// Loading shows the formatted value unless the field already shows exactly that; saving parses
// the field's text when the user changed it. `parse` answers 0, -1 (no number) or -2 (unit).
// True when a typed value was taken.
template <class Value>
bool ExchangeValue(CDataExchange* pDX, int id, Value& value) {
  QWidget* w = pDX->PrepareEditCtrl(id);
  auto* edit = qobject_cast<QLineEdit*>(w);
  if (!edit) return false;
  if (!pDX->m_bSaveAndValidate) {
    std::string shown = qv::Utf8Prefix(edit->text().toStdString(), kFieldChars);
    CString formatted = value.Format();
    if (shown != formatted.Utf8()) edit->setText(QString::fromStdString(formatted.Utf8()));
    return false;
  }
  if (!edit->isModified()) return false;
  std::string typed = qv::Utf8Prefix(edit->text().toStdString(), kFieldChars);
  const int r = value.Parse(typed.c_str());
  if (r != 0) {
    ShowUnitParseMessage(r);
    pDX->Fail();
  }
  return true;
}

// Stored defaults and files keep a bound to 12 or 15 digits (" 1.570796326795" for a right angle), so a
// value that differs from a bound only by that rounding is the bound itself, not outside the range.
// The margin is relative: a bound of 0 or of a tiny positive number (a "strictly positive" range)
// stays exact.
bool WithinRounding(double v, double bound) { return std::fabs(v - bound) <= 1e-10 * std::fabs(bound); }

template <class Value>
void CheckRange(CDataExchange* pDX, double v, double minimum, double maximum) {
  if (v >= minimum && v <= maximum) return;
  if (WithinRounding(v, minimum) || WithinRounding(v, maximum)) return;
  if (!pDX->m_bSaveAndValidate) return;
  Value lo(minimum), hi(maximum);
  std::string text = qv::ui::ExpandPlaceholders(Text(qv::ui::kIdpParseRealRange, "Please enter a number between %1 and %2."),
                            lo.Format().Utf8(), hi.Format().Utf8());
  AfxMessageBox(text, MB_ICONEXCLAMATION, qv::ui::kIdpParseRealRange);
  pDX->Fail();
}

}  // namespace

void ShowUnitParseMessage(int result) {
  if (result == -1)
    AfxMessageBox(Text(qv::ui::kIdpParseReal, "Please enter a number."), MB_ICONEXCLAMATION, qv::ui::kIdpParseReal);
  else if (result == -2)
    AfxMessageBox(Text(kIdsUnknownUnit, kUnknownUnitEnglish), MB_ICONEXCLAMATION, kIdsUnknownUnit);
}

void DDX_Length(CDataExchange* pDX, int id, CLengthValue& value) {
  // A typed length past the longest the program takes is refused in every field: shapes, copies
  // and offsets made with one overflow into values that are no number, and a drawing holding
  // them cannot be saved. A value the dialog was given and shows unchanged passes as it came.
  if (ExchangeValue(pDX, id, value)) CheckRange<CLengthValue>(pDX, value.GetValue(), -kLongestLength, kLongestLength);
}
void DDX_Percent(CDataExchange* pDX, int id, CPercentValue& value) { ExchangeValue(pDX, id, value); }
void DDX_Angle(CDataExchange* pDX, int id, CAngleValue& value) { ExchangeValue(pDX, id, value); }

void DDV_Length(CDataExchange* pDX, const CLengthValue& value, double minimum, double maximum) {
  CheckRange<CLengthValue>(pDX, value.GetValue(), minimum, maximum);
}

void DDV_Percent(CDataExchange* pDX, const CPercentValue& value, double minimum, double maximum) {
  CheckRange<CPercentValue>(pDX, value.GetValue(), minimum, maximum);
}

void DDV_Angle(CDataExchange* pDX, const CAngleValue& value, double minimum, double maximum) {
  CheckRange<CAngleValue>(pDX, value.GetValue(), minimum, maximum);
}

void DDX_ComboText(CDataExchange* pDX, int id, CString& text) {
  auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
  if (!combo) return;
  if (pDX->m_bSaveAndValidate) {
    text = combo->currentText().toStdString();
    return;
  }
  QString wanted = QString::fromStdString(text.Utf8());
  for (int i = 0; i < combo->count(); ++i) {
    if (combo->itemText(i).startsWith(wanted)) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  if (combo->isEditable()) combo->setEditText(wanted);
}
