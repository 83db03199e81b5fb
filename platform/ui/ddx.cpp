// Dialog data exchange and validation.
#include "afx/cstring.h"
#include "ui/dialog.h"
#include "ui/stringtable.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cstring>

namespace qv::ui {

// Writes general notation with at most digits significant digits and no trailing zeros, with a
// point in any locale. With 6 digits, 0.1f widened to double still gives 0.1 rather than its
// rounding noise, and 1234567 gives 1.23457e+06.
std::string FormatDouble(double value, int digits) {
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, r.ptr);
}

namespace {

const char* SkipBlanks(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

// The text between leading and trailing blanks.
std::string_view Trimmed(const char* text) {
  const char* b = SkipBlanks(text);
  // For a text of blanks alone b is already at the terminator, so the result is an empty view. The
  // view points into the caller's text and must not outlive it.
  const char* e = b + std::strlen(b);
  while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
  return std::string_view(b, static_cast<size_t>(e - b));
}

// A leading plus is allowed (the conversion functions below do not take it), but only one sign.
bool StripPlus(std::string_view& t) {
  if (t.empty() || t[0] != '+') return true;
  t.remove_prefix(1);
  // A lone plus passes here and leaves an empty view, which both parsers then refuse; "+-5" and
  // "++5" stop here.
  return t.empty() || (t[0] != '-' && t[0] != '+');
}

}  // namespace

// Accepts one decimal number with optional blanks around it; a null text counts as empty and is
// refused. The caller's value is written only on success.
bool ParseDouble(const char* text, double& value) {
  std::string_view t = Trimmed(text ? text : "");
  if (!StripPlus(t)) return false;
  size_t digitAt = (!t.empty() && t[0] == '-') ? 1 : 0;
  // Digits or a point must come first: no "inf", "nan" or hexadecimal forms.
  if (t.size() <= digitAt || !((t[digitAt] >= '0' && t[digitAt] <= '9') || t[digitAt] == '.')) return false;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // The number has to use up the whole trimmed text: "12abc" stops at the a and "0x10" at the x,
  // so both are refused. A value out of the range of double comes back as an error code.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  value = v;
  return true;
}

// Decimal only, with the same blank and plus rules as ParseDouble. The limit here is that of long
// long; callers narrow the result to 32 bits themselves. Without isSigned any leading minus is
// refused, even in "-0".
bool ParseLong(const char* text, long long& value, bool isSigned) {
  std::string_view t = Trimmed(text ? text : "");
  if (!StripPlus(t)) return false;
  if (t.empty() || (!isSigned && t[0] == '-')) return false;
  long long v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  value = v;
  return true;
}

}  // namespace qv::ui

namespace {

using qv::ui::FormatDouble;

// The message of a failed exchange: the module's own text for the id when it has one, else the class
// library's English text; %1 and %2 replaced.
void Complain(UINT id, const char* english, const std::string& a1 = {}, const std::string& a2 = {}) {
  std::string text;
  if (!qv::ui::FindString(id, text)) text = english;
  AfxMessageBox(qv::ui::ExpandPlaceholders(text, a1, a2).c_str(), MB_ICONEXCLAMATION, id);
}

// Line edits are read directly; other widgets go through a temporary handle, so a several-line
// edit delivers its text with CR LF line ends.
std::string EditText(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toUtf8().toStdString();
  CWnd handle(w);
  CString s;
  handle.GetWindowText(s);
  return s.Utf8();
}

void SetEditText(QWidget* w, const std::string& text) {
  CWnd handle(w);
  handle.SetWindowText(text.c_str());
}

// Signed or unsigned 32-bit integers through an edit.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int id, T& value) {
  // A missing control has already been reported by PrepareEditCtrl; the exchange is then skipped
  // and the member keeps its value.
  QWidget* w = pDX->PrepareEditCtrl(id);
  if (!w) return;
  constexpr bool isSigned = std::is_signed_v<T>;
  if (!pDX->m_bSaveAndValidate) {
    SetEditText(w, std::to_string(value));
    return;
  }
  long long v = 0;
  bool ok = qv::ui::ParseLong(EditText(w).c_str(), v, isSigned);
  // The original's integers were 32 bits wide: text past that range is refused rather than cut.
  if (ok && isSigned && (v < INT32_MIN || v > INT32_MAX)) ok = false;
  // The parse into long long leaves room to see the overflow: 4294967295 is accepted for an
  // unsigned member, 4294967296 is not.
  if (ok && !isSigned && v > static_cast<long long>(UINT32_MAX)) ok = false;
  if (!ok) {
    if (isSigned) Complain(qv::ui::kIdpParseInt, "Please enter an integer.");
    else Complain(qv::ui::kIdpParseUInt, "Please enter a positive integer.");
    // Fail throws, so the assignment below is reached only with a checked number and a refused
    // text leaves the member as it was.
    pDX->Fail();
  }
  value = static_cast<T>(v);
}

template <class T>
void ExchangeFloating(CDataExchange* pDX, int id, T& value, int digits) {
  QWidget* w = pDX->PrepareEditCtrl(id);
  if (!w) return;
  if (!pDX->m_bSaveAndValidate) {
    SetEditText(w, FormatDouble(static_cast<double>(value), digits));
    return;
  }
  double v = 0;
  bool ok = qv::ui::ParseDouble(EditText(w).c_str(), v);
  // The text is parsed as double even for a float member, so 1e39 parses well and has to be
  // refused here, before the cast.
  if (ok && std::is_same_v<T, float> && (v > FLT_MAX || v < -FLT_MAX)) ok = false;
  if (!ok) {
    Complain(qv::ui::kIdpParseReal, "Please enter a number.");
    pDX->Fail();
  }
  value = static_cast<T>(v);
}

// Shared by the integer range checks. The limits arrive as text, so signed, unsigned and long
// callers can use one function. It does not return, because Fail throws.
void FailIntRange(CDataExchange* pDX, const std::string& lo, const std::string& hi) {
  Complain(qv::ui::kIdpParseIntRange, "Please enter an integer between %1 and %2.", lo, hi);
  pDX->Fail();
}

void FailRealRange(CDataExchange* pDX, const std::string& lo, const std::string& hi) {
  Complain(qv::ui::kIdpParseRealRange, "Please enter a number between %1 and %2.", lo, hi);
  pDX->Fail();
}

// Counts code points by leaving out UTF-8 continuation bytes, those of the form 10xxxxxx: an
// accented e stored as C3 A9 counts once.
size_t CountCharacters(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// Any text is accepted, so this overload cannot fail; a length limit comes from a DDV_MaxChars
// call placed after it.
void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  QWidget* w = pDX->PrepareEditCtrl(id);
  if (!w) return;
  if (pDX->m_bSaveAndValidate) value = EditText(w);
  else SetEditText(w, value.Utf8());
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { ExchangeInteger(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { ExchangeInteger(pDX, id, value); }

// Goes through a 32-bit integer so that long has the same limits as int, even where long is 64
// bits wide. If the text is refused, the exception leaves before value is assigned.
void DDX_Text(CDataExchange* pDX, int id, long& value) {
  int32_t v = static_cast<int32_t>(value);
  ExchangeInteger(pDX, id, v);
  value = v;
}

// The digit counts are those a decimal text can carry through the type and back unchanged, 6 for
// float and 15 for double.
void DDX_Text(CDataExchange* pDX, int id, float& value) { ExchangeFloating(pDX, id, value, FLT_DIG); }
void DDX_Text(CDataExchange* pDX, int id, double& value) { ExchangeFloating(pDX, id, value, DBL_DIG); }

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  QWidget* w = pDX->PrepareCtrl(id);
  auto* b = qobject_cast<QAbstractButton*>(w);
  if (!b) return;
  CButton handle(b);
  // On loading, any nonzero value other than BST_INDETERMINATE checks the button, so a member used
  // as a plain flag works too.
  if (pDX->m_bSaveAndValidate) value = handle.GetCheck();
  else handle.SetCheck(value == BST_INDETERMINATE ? BST_INDETERMINATE : value ? BST_CHECKED : BST_UNCHECKED);
}

// The group runs from the given radio button, in template order, to the next control that starts a
// group; controls other than radio buttons inside it are skipped.
void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  if (!pDX->PrepareCtrl(id)) return;
  const qv::ui::BuiltControls* built = pDX->m_pDlgWnd->GetBuiltControls();
  auto at = built->indexOf.find(id);
  if (at == built->indexOf.end()) return;
  // The result stays -1 when no button of the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (size_t i = at->second; i < built->specs.size(); ++i) {
    const qv::ui::ControlSpec& c = built->specs[i];
    // The first control normally carries the group flag itself, so the flag ends the loop only
    // from the second control on.
    if (i != at->second && (c.flags & qv::ui::kGroup)) break;
    if (c.kind != qv::ui::Ctl::Radio || c.id == -1) continue;
    auto* radio = qobject_cast<QRadioButton*>(pDX->m_pDlgWnd->GetDlgItemWidget(c.id));
    if (!radio) continue;
    if (pDX->m_bSaveAndValidate) {
      if (radio->isChecked() && value == -1) value = index;
    } else {
      CButton(radio).SetCheck(index == value);
    }
    // Only radio buttons that were found advance the index. For radio, label, radio the second
    // button has index 1, and loading -1 clears them both.
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  auto* c = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
  if (!c) return;
  // An index outside the list, such as -1, loads as no selection.
  if (pDX->m_bSaveAndValidate) index = c->currentIndex();
  else c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value) {
  auto* c = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    value = c->currentText().toUtf8().toStdString();
    return;
  }
  // Select the first item starting with the text; an edit keeps the text even without such an item.
  QString t = QString::fromUtf8(value.Utf8());
  int found = -1;
  // Every text starts with the empty one, so without this test an empty value would select the
  // first item.
  if (!t.isEmpty())
    for (int i = 0; i < c->count() && found < 0; ++i)
      if (c->itemText(i).startsWith(t, Qt::CaseInsensitive)) found = i;
  c->setCurrentIndex(found);
  // The edit text is set after the index, because changing the index replaces what the edit shows.
  if (c->isEditable() && found < 0) c->setEditText(t);
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
  auto* l = qobject_cast<QListWidget*>(pDX->PrepareCtrl(id));
  if (!l) return;
  if (pDX->m_bSaveAndValidate) index = l->currentRow();
  else CListBox(l).SetCurSel(index >= 0 && index < l->count() ? index : -1);
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  // DoDataExchange runs on every UpdateData, so from the second pass on the member is already
  // attached and is left alone.
  if (control.GetWidget()) return;  // already took the control over
  QWidget* w = pDX->PrepareCtrl(id);
  if (w && pDX->m_pDlgWnd) pDX->m_pDlgWnd->AttachControl(control, w, id);
}

// Call it right after the DDX call of the same control: a failure moves the focus to the control
// prepared last. Both limits are allowed values, and nothing is checked while loading.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    FailIntRange(pDX, std::to_string(minVal), std::to_string(maxVal));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    FailIntRange(pDX, std::to_string(minVal), std::to_string(maxVal));
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    FailIntRange(pDX, std::to_string(minVal), std::to_string(maxVal));
}

void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    FailRealRange(pDX, FormatDouble(minVal, FLT_DIG), FormatDouble(maxVal, FLT_DIG));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    FailRealRange(pDX, FormatDouble(minVal, DBL_DIG), FormatDouble(maxVal, DBL_DIG));
}

// Works in both directions: saving counts the characters of the value, loading puts the limit on
// the edit itself so that typing stops there. Either way it relies on the preceding DDX_Text
// having made its control the last one.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int chars) {
  if (pDX->m_bSaveAndValidate) {
    if (CountCharacters(value.Utf8()) > static_cast<size_t>(chars < 0 ? 0 : chars)) {
      Complain(qv::ui::kIdpParseStringSize, "Enter no more than %1 characters.", std::to_string(chars));
      pDX->Fail();
    }
  } else if (QWidget* w = pDX->m_pDlgWnd->GetDlgItemWidget(pDX->m_idLastControl)) {
    CEdit(w).LimitText(chars);
  }
}

// Makes a single pass over the text, so a placeholder inside an inserted argument is not expanded
// again: "%1" with a1 equal to "%2" gives "%2". A percent sign before anything but 1 or 2 is kept.
std::string qv::ui::ExpandPlaceholders(const std::string& text, const std::string& a1, const std::string& a2) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? a1 : a2;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
