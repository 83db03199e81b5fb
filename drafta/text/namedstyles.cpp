#include "text/namedstyles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "afx/cstring.h"
#include "shell/unitvalues.h"
#include "text/fontengine.h"
#include "text/fonttable.h"
#include "text/txtattrstyle.h"
#include "ui/dialog.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace {

constexpr const char* kSection = "STYLE";
constexpr const char* kDefaultName = "Default";
// A damaged profile may hold any count: the slots looked at are bounded, so a huge "NbStyle"
// cannot turn each lookup into billions of profile reads.
constexpr int kMaxSlots = 4096;
// Edit texts are taken up to this many characters, as the fields' buffers held.
constexpr int kFieldChars = 254;
constexpr double kPi = 3.14159265358979323846;

std::string Key(int slot, int entry) { return qv::FormatC("Style#%d-%d", slot, entry); }

std::string SlotEntry(int slot, int entry) { return qv::GetProfileString(kSection, Key(slot, entry).c_str(), ""); }

int SlotCount() {
  const int n = static_cast<int>(qv::GetProfileInt(kSection, "NbStyle", 0));
  if (n < 0) return 0;
  return n > kMaxSlots ? kMaxSlots : n;
}

void ShowInvalidNumber() { ShowUnitParseMessage(-1); }

// The field's text, blanks around it removed.
std::string FieldText(CDialog* window, int id) {
  CString text;
  if (window) window->GetDlgItemText(id, text);
  std::string s = qv::Utf8Prefix(text.Utf8(), kFieldChars);
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

void SetField(CDialog* window, int id, const std::string& text) {
  if (window) window->SetDlgItemText(id, text.c_str());
}

// The number at the start of a field's text, as the C library reads it. False when the text
// does not begin with a number or the number does not fit a double.
bool LeadingNumber(const std::string& text, double& value) {
  char* end = nullptr;
  const double v = qv::StrtodC(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Reads a percentage or an angle: blank gives the marker; otherwise the leading number, divided
// by 100 or turned from degrees into radians.
int ReadScaledField(CDialog* window, int id, double* value, const double* marker, bool angle) {
  const std::string text = FieldText(window, id);
  if (text.empty()) {
    if (value && marker) *value = *marker;
    return 1;
  }
  double number = 0.0;
  if (!LeadingNumber(text, number)) {
    ShowInvalidNumber();
    return 0;
  }
  const double result = angle ? number * kPi / 180.0 : number / 100.0;
  if (!std::isfinite(result)) {
    ShowInvalidNumber();
    return 0;
  }
  if (value) *value = result;
  return 1;
}

bool Mixed(const double* value, const double* marker) { return !value || (marker && *value == *marker); }

}  // namespace

// ---- named styles

int TextStyleFind(const char* name) {
  if (!name || !*name) return -1;
  const int n = SlotCount();
  for (int i = 0; i < n; ++i)
    if (SlotEntry(i, 1) == name) return i;
  return -1;
}

int TextStyleFreeSlot() {
  const int n = SlotCount();
  for (int i = 0; i < n; ++i)
    if (SlotEntry(i, 1).empty()) return i;
  return n;
}

void TextStyleFillCombo(CComboBox* combo) {
  if (!combo) return;
  combo->ResetContent();
  const int n = SlotCount();
  for (int i = 0; i < n; ++i) {
    const std::string name = SlotEntry(i, 1);
    if (!name.empty()) combo->AddString(name.c_str());
  }
  if (combo->GetCount() == 0) combo->AddString(kDefaultName);
}

namespace {

// The stored form of the kept fields: "N" and the nine values.
std::string StoredValues(const CTxtAttrStyle& style) {
  const CTxtAttrChar& c = style.chr;
  return qv::FormatC("N%lf %lf %lf %lf %lf %lf %lf %d %d", c.height, c.width, c.italic, c.rightSpacing, c.spacing,
                     c.rotation, c.offset, static_cast<int>(c.flags.ToWord()),
                     static_cast<int>(style.para.flags.ToWord()));
}

// Puts the stored fields into an all-undefined style. An entry not beginning with N, or one
// that does not hold nine readable numbers (a damaged profile), leaves the style as it is.
void TakeStoredFields(const std::string& fontName, const std::string& values, CTxtAttrStyle* style) {
  if (values.empty() || values[0] != 'N') return;
  // Read in the C locale, whatever locale the program runs in.
  double reals[7];
  long words[2];
  const char* p = values.c_str() + 1;
  for (double& r : reals) {
    char* end = nullptr;
    r = qv::StrtodC(p, &end);
    if (end == p || !std::isfinite(r)) return;
    p = end;
  }
  for (long& w : words) {
    char* end = nullptr;
    w = std::strtol(p, &end, 10);
    if (end == p || w < INT32_MIN || w > INT32_MAX) return;
    p = end;
  }
  CTxtAttrChar& c = style->chr;
  c.height = reals[0];
  c.width = reals[1];
  c.italic = reals[2];
  c.rightSpacing = reals[3];
  c.spacing = reals[4];
  c.rotation = reals[5];
  c.offset = reals[6];
  c.flags.FromWord(static_cast<unsigned>(words[0]));
  // Only the alignment and the justification of the stored paragraph word are taken: the line
  // spacing mode, the base line position and the compression mode stay undefined.
  style->para.flags.FromWord(static_cast<unsigned>(words[1]));
  style->para.flags.lineSpacingMode = 7;
  style->para.flags.baseLinePos = 3;
  style->para.flags.compressionMode = 3;
  int notFound = 0;
  c.font = FontFindByName(fontName.c_str(), &notFound);
  // A style naming a font this machine lacks (a Braille font, say) would set its texts in the
  // fallback's letters without a word.
  if (notFound) FontWarnMissing(fontName.c_str());
}

}  // namespace

int TextStyleLoad(const char* name, CTxtAttrStyle* style) {
  if (!style) return 0;
  CTxtAttrStyle undefined;
  undefined.SetUndefined();
  *style = undefined;
  const int n = TextStyleFind(name);
  if (n == -1) {
    if (!name || std::strcmp(name, kDefaultName) != 0) return 0;
    // "Default" is created on its first load. The caller gets what the stored entry gives on
    // every later load (not an all-undefined style that would change nothing the first time).
    const CTxtAttrStyle defaults;
    TextStyleSave(kDefaultName, &defaults);
    const char* fontName = FontGetName(defaults.chr.font);
    TakeStoredFields(fontName ? fontName : "", StoredValues(defaults), style);
    return 1;
  }
  TakeStoredFields(SlotEntry(n, 2), SlotEntry(n, 3), style);
  return 1;
}

int TextStyleSave(const char* name, const CTxtAttrStyle* style) {
  if (!name || !style) return 1;
  int n = TextStyleFind(name);
  if (n == -1) {
    n = TextStyleFreeSlot();
    const int count = SlotCount();
    if (n >= count) qv::WriteProfileInt(kSection, "NbStyle", count + 1);
  }
  const char* fontName = FontGetName(style->chr.font);
  qv::WriteProfileString(kSection, Key(n, 1).c_str(), name);
  qv::WriteProfileString(kSection, Key(n, 2).c_str(), fontName ? fontName : "");
  qv::WriteProfileString(kSection, Key(n, 3).c_str(), StoredValues(*style).c_str());
  return 1;
}

int TextStyleDelete(const char* name) {
  if (!name || std::strcmp(name, kDefaultName) == 0) return 0;
  const int n = TextStyleFind(name);
  if (n == -1) return 0;
  for (int entry = 1; entry <= 3; ++entry) qv::WriteProfileString(kSection, Key(n, entry).c_str(), "");
  return 1;
}

// ---- style field helpers

void ShowLengthField(CDialog* window, int id, const double* value, const double* marker) {
  if (Mixed(value, marker)) {
    SetField(window, id, std::string());
    return;
  }
  CLengthValue length(*value);
  SetField(window, id, length.Format().Utf8());
}

int ReadLengthField(CDialog* window, int id, double* value, const double* marker) {
  const std::string text = FieldText(window, id);
  if (text.empty()) {
    if (value && marker) *value = *marker;
    return 1;
  }
  CLengthValue length;
  const int r = length.Parse(text.c_str());
  if (r != 0) {
    ShowUnitParseMessage(r);
    return 0;
  }
  if (value) *value = length.GetValue();
  return 1;
}

void ShowPercentField(CDialog* window, int id, const double* value, const double* marker) {
  SetField(window, id, Mixed(value, marker) ? std::string() : qv::FormatC("%.2f %%", *value * 100.0));
}

int ReadPercentField(CDialog* window, int id, double* value, const double* marker) {
  return ReadScaledField(window, id, value, marker, false);
}

void ShowAngleField(CDialog* window, int id, const double* value, const double* marker) {
  SetField(window, id, Mixed(value, marker) ? std::string() : qv::FormatC("%.2f Deg", *value * 180.0 / kPi));
}

int ReadAngleField(CDialog* window, int id, double* value, const double* marker) {
  return ReadScaledField(window, id, value, marker, true);
}
