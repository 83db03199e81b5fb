// Reading the older tool list.
#include "oldtoollist.h"

#include "toolra.h"
#include "toolramodule.h"
#include "ui/dialog.h"
#include "win/codepage.h"
#include "win/numbers.h"
#include "win/profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Reads the numbered slots of the older tool list from a profile file and fills combo boxes with
// the tool names found there. The constructor collects the used slots once; after that a name is
// turned into a slot, and the slot's lines are read from the file again through Line at each call.
// Numeric lines go through a Scan, which leaves the record's earlier value wherever a number is
// absent. The combo fillers build a fresh list at each call, and turn to the database when the
// caller sets no shape restriction.
constexpr const char* kSection = "TOOLS";
constexpr size_t kLineChars = 1023;

// Values of one line, read one after the other as the C library's scanf reads them: any white
// space separates, numbers in the C locale; the first value that does not read stops the line.
class Scan {
 public:
  explicit Scan(std::string text) : m_text(std::move(text)), m_p(m_text.c_str()) {}
  bool Int(int32_t& v) {
    if (!m_ok) return false;
    Skip();
    char* end = nullptr;
    errno = 0;
    long long x = std::strtoll(m_p, &end, 10);
    // No digits were consumed: v keeps what it held, and m_ok stays false so that each later read
    // on this line fails too.
    if (end == m_p) return m_ok = false;
    // Values beyond 32 bits saturate rather than wrap: 3000000000 is stored as 2147483647.
    x = std::clamp<long long>(x, INT32_MIN, INT32_MAX);
    v = static_cast<int32_t>(x);
    m_p = end;
    return true;
  }
  bool Real(double& v) {
    if (!m_ok) return false;
    Skip();
    char* end = nullptr;
    double x = qv::StrtodC(m_p, &end);
    if (end == m_p) return m_ok = false;
    v = x;
    m_p = end;
    return true;
  }

 private:
  void Skip() {
    while (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n' || *m_p == '\v' || *m_p == '\f') ++m_p;
  }
  // Must stay declared before m_p, which is initialised from this string's own buffer. A copied
  // Scan would still point into the source's text.
  std::string m_text;
  const char* m_p;
  bool m_ok = true;
};

std::string SlotKey(int slot, int line) { return "Outil#" + std::to_string(slot) + "-" + std::to_string(line); }

// Slot numbers of the "Outil#<n>-1" keys of the section.
std::vector<int> SlotsWithName(const std::string& file) {
  std::vector<char> buffer(1 << 16);
  DWORD n = 0;
  for (;;) {
    n = GetPrivateProfileString(kSection, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                file.c_str());
    // A key list that does not fit returns the buffer size less 2: 65534 for 65536 bytes, so the
    // test fails and the size doubles. Growth stops at 64 MB.
    if (n + 2 < buffer.size() || buffer.size() >= (64u << 20)) break;
    buffer.resize(buffer.size() * 2);
  }
  std::vector<int> found;
  // The names follow each other, each with its terminating null; an empty name ends the list.
  for (const char* k = buffer.data(); *k; k += std::strlen(k) + 1) {
    if (strncasecmp(k, "Outil#", 6) != 0) continue;
    const char* d = k + 6;
    // strtol would also take a sign or leading blanks, so the first character must be a digit.
    if (*d < '0' || *d > '9') continue;
    char* end = nullptr;
    long v = std::strtol(d, &end, 10);
    // "Outil#12-1" leaves "-1" and gives slot 12; "Outil#12-10" leaves "-10" and is passed over.
    if (std::strcmp(end, "-1") != 0 || v > INT_MAX) continue;
    found.push_back(static_cast<int>(v));
  }
  std::sort(found.begin(), found.end());
  // "Outil#3-1" and "Outil#03-1" both give slot 3. unique drops only neighbours, so the sort must
  // come first; the constructor relies on the order as well.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace

OldToolList::OldToolList(std::string profileFile) : m_file(std::move(profileFile)) {
  int count = qv::ProfileGetInt(m_file.c_str(), kSection, "NbOutil", 0);
  for (int slot : SlotsWithName(m_file)) {
    // The slots increase, so the first one at or above the count ends the search: a count of 5
    // admits slots 0 to 4, a missing count none.
    if (slot >= count) break;
    if (!Line(slot, 1).empty()) m_used.push_back(slot);
  }
}

std::string OldToolList::Line(int slot, int line) const {
  std::string s = qv::ProfileGetString(m_file.c_str(), kSection, SlotKey(slot, line).c_str(), "");
  if (s.size() > kLineChars) s.resize(kLineChars);
  return s;
}

int OldToolList::FindOldSlot(const std::string& name) const {
  for (int slot : m_used)
    if (Line(slot, 1) == name) return slot;
  return -1;
}

int OldToolList::LastOldSlot() const { return m_used.empty() ? -1 : m_used.back(); }

bool OldToolList::OldSlotName(int slot, std::string& name) const {
  std::string s = Line(slot, 1);
  if (s.empty()) return false;
  name = s;
  return true;
}

// The record is left alone when the name is unknown. Otherwise it starts from OutilInit's values,
// and every line gets its own Scan, so a short or damaged line costs only its own remaining
// values.
bool OldToolList::ReadOldTool(const std::string& name, TOutil& t) const {
  int slot = FindOldSlot(name);
  if (slot < 0) return false;
  OutilInit(&t);
  {
    Scan s(Line(slot, 2));
    int32_t number = 0;
    s.Int(number);  // the old tool number is not kept
    s.Int(t.Type) && s.Real(t.Diametre) && s.Real(t.Angle) && s.Real(t.Troncature) && s.Real(t.RayonConge);
  }
  {
    Scan s(Line(slot, 3));
    // Pairs 0 to 9 are on this line and 10 to 19 on the next. The loops stop at fixed bounds, not
    // at the count read from the file, so that count cannot lead outside the table.
    if (s.Int(t.NbValEchelle))
      for (int i = 0; i < 10 && s.Real(t.Echelle[i].Z) && s.Real(t.Echelle[i].R); ++i) {
      }
  }
  {
    Scan s(Line(slot, 4));
    for (int i = 10; i < 20 && s.Real(t.Echelle[i].Z) && s.Real(t.Echelle[i].R); ++i) {
    }
  }
  {
    Scan s(Line(slot, 5));
    // The pointers stand in the order of the values on the line; moving one would put the numbers
    // into the wrong fields.
    double* before[] = {&t.ProfondeurMin, &t.ProfondeurMax, &t.ProfondeurPasse, &t.EpaisseurPasseMin,
                        &t.EpaisseurPasseMax, &t.FNominal, &t.FRapide, &t.FMin, &t.FMax, &t.FDes, &t.FPlg,
                        &t.SNominal, &t.SMin, &t.SMax};
    bool ok = true;
    for (double* v : before) ok = ok && s.Real(*v);
    // The line holds the teeth between SMax and VitesseCoupe, unlike the record.
    ok = ok && s.Int(t.NombreDents);
    ok = ok && s.Real(t.VitesseCoupe) && s.Real(t.AngleLimite) && s.Real(t.VolumeCopeau) && s.Real(t.AvanceParDent);
  }
  {
    Scan s(Line(slot, 6));
    bool ok = true;
    for (int32_t& v : t.TableNumero) ok = ok && s.Int(v);
    for (int32_t& v : t.TableCorrecteur) ok = ok && s.Int(v);
  }
  {
    Scan s(Line(slot, 7));
    bool ok = true;
    for (double& v : t.TableLMax) ok = ok && s.Real(v);
  }
  {
    Scan s(Line(slot, 8));
    bool ok = true;
    for (double& v : t.TableLUsi) ok = ok && s.Real(v);
  }
  t.Index = slot;
  SetToolText(t.Reference, qv::Utf8ToCp1252(Line(slot, 9)).c_str());
  SetToolText(t.Fournisseur, qv::Utf8ToCp1252(Line(slot, 10)).c_str());
  return true;
}

int OldToolList::OldToolShape(const std::string& name) const {
  if (name.empty()) return -1;
  int slot = FindOldSlot(name);
  if (slot < 0) return -1;
  Scan s(Line(slot, 2));
  int32_t number = 0, shape = 0;
  if (!s.Int(number) || !s.Int(shape)) return -1;
  return shape;
}

// Mask 0x41 accepts shapes 0 and 6. The range is tested first, so a negative shape is not used as
// a shift count.
bool ShapeInMask(int shape, int mask) { return shape >= 0 && shape <= 6 && (mask & (1 << shape)) != 0; }

namespace {

// Steps shared by the two fillers: the list's tools passing the test, else the single "Default".
template <class Test>
void FillFromOldList(CComboBox* combo, Test test) {
  combo->ResetContent();
  OldToolList list(ToolraProfileFile());
  for (int slot : list.UsedSlots()) {
    std::string name;
    if (!list.OldSlotName(slot, name)) continue;
    int s = list.OldToolShape(name);
    if (s >= 0 && test(s)) combo->AddString(name.c_str());
  }
  // The combo is left with at least one entry, even without a list file.
  if (combo->GetCount() == 0) combo->AddString("Default");
}

}  // namespace

void OutilFillCombo(CComboBox* combo, int32_t shape) {
  if (!combo) return;
  ToolraModuleState state;
  if (shape < 0 || shape > 6) {
    FillComboFromDatabase(combo);
    return;
  }
  FillFromOldList(combo, [shape](int s) { return s == shape; });
}

void OutilFillComboOnMsk(CComboBox* combo, int32_t mask) {
  if (!combo) return;
  ToolraModuleState state;
  // Only the low eight bits are tested, so mask 0x100 counts as no restriction.
  if ((mask & 0xFF) == 0) {
    FillComboFromDatabase(combo);
    return;
  }
  FillFromOldList(combo, [mask](int s) { return ShapeInMask(s, mask); });
}
