// The in-memory IGES file: global section, directory entries, identifiers and the file model.
#include "Iges/HwIges.h"
#include "Iges/HwStatus.h"
#include "Iges/HwStringAccumulator.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include "file/HwIges_local.h"

// ---- Global section -------------------------------------------------------------------------

namespace {
// The global parameters, by their number in the file, with their kind and member: the one list
// that reading, writing, checking and comparing go through.
enum class GlobalKind { String, Integer, Real };

// One row of the table. Of the three member pointers only the one that belongs to `kind` is set
// and the other two are null, so code must switch on `kind` before it uses one.
struct GlobalField {
  int number;
  GlobalKind kind;
  HwStdString HwIgesGlobalSection::*text;
  int HwIgesGlobalSection::*integer;
  double HwIgesGlobalSection::*real;
};

// This helper and the two after it set the kind and its pointer together, so a row cannot name one
// kind and point to a member of another.
constexpr GlobalField Text(int number, HwStdString HwIgesGlobalSection::*member) {
  return {number, GlobalKind::String, member, nullptr, nullptr};
}
constexpr GlobalField Integer(int number, int HwIgesGlobalSection::*member) {
  return {number, GlobalKind::Integer, nullptr, member, nullptr};
}
constexpr GlobalField Real(int number, double HwIgesGlobalSection::*member) {
  return {number, GlobalKind::Real, nullptr, nullptr, member};
}

using G = HwIgesGlobalSection;
// The order of the rows matters as much as the numbers: the constructor hands out values by
// position, and CreateFFD stops at the first number past its limit. Keep the rows ascending and
// without gaps.
constexpr GlobalField kGlobalFields[] = {
    Text(1, &G::m_parameterDelimiter),
    Text(2, &G::m_recordDelimiter),
    Text(3, &G::m_sendersProductId),
    Text(4, &G::m_fileName),
    Text(5, &G::m_nativeSystemId),
    Text(6, &G::m_preprocessorVersion),
    Integer(7, &G::m_integerBits),
    Integer(8, &G::m_singleMaxPower),
    Integer(9, &G::m_singleDigits),
    Integer(10, &G::m_doubleMaxPower),
    Integer(11, &G::m_doubleDigits),
    Text(12, &G::m_receiversProductId),
    Real(13, &G::m_modelScale),
    Integer(14, &G::m_unitFlag),
    Text(15, &G::m_unitName),
    Integer(16, &G::m_lineWeightGradations),
    Real(17, &G::m_maxLineWidth),
    Text(18, &G::m_fileDate),
    Real(19, &G::m_minResolution),
    Real(20, &G::m_maxCoordinate),
    Text(21, &G::m_author),
    Text(22, &G::m_organisation),
    Integer(23, &G::m_versionFlag),
    Integer(24, &G::m_draftingStandard),
    Text(25, &G::m_modelDate),
    Text(26, &G::m_applicationProtocol),
};
// Fields 25 and 26 are written only as far as they hold something (see CreateFFD).
constexpr int kLastAlwaysWritten = 24;
}  // namespace

HwIgesGlobalSection::HwIgesGlobalSection(const HwFreeFormattedData& data) {
  // A value of the wrong kind or a missing one gives the default and is otherwise ignored.
  const HwFFDTaggedData* v = data.Begin();
  const HwFFDTaggedData* e = data.End();
  for (const GlobalField& field : kGlobalFields) {
    // Short data fills the leading fields and leaves the rest at their defaults; values after the
    // 26th are not looked at.
    if (v >= e) break;
    // The step to the next value comes before the kind is tested, so a value of the wrong kind
    // uses up its place and the later fields stay aligned.
    const HwFFDTaggedData* d = v++;
    switch (field.kind) {
      case GlobalKind::String:
        if (d->IsString()) this->*field.text = d->GetString();
        break;
      case GlobalKind::Integer:
        if (d->IsInteger()) this->*field.integer = d->GetInteger();
        break;
      case GlobalKind::Real:
        if (d->IsReal()) this->*field.real = d->GetReal();
        break;
    }
  }
}

// Fills in all 26 fields. The unit flag and the unit name describe the same unit and must be
// changed together.
long HwIgesGlobalSection::SetDefaults() {
  time_t now = std::time(nullptr);
  tm local{};
  // localtime_r writes into the caller's tm instead of the static buffer that localtime shares
  // between threads.
  localtime_r(&now, &local);
  // Made once and used for both the file date and the model date, so the two cannot differ by a
  // second.
  HwStdString date = TimeToString(local);
  m_parameterDelimiter = ",";
  m_recordDelimiter = ";";
  m_sendersProductId = "Tarvelin Quilvar";
  m_fileName = "";
  m_nativeSystemId = "Quilvar IGES Translator";
  m_preprocessorVersion = "v1.1.3";
  // This and the next four values are the integer size and the decimal limits of IEEE single and
  // double precision: largest power of ten and significant digits.
  m_integerBits = 32;
  m_singleMaxPower = 38;
  m_singleDigits = 6;
  m_doubleMaxPower = 308;
  m_doubleDigits = 15;
  m_receiversProductId = "";
  m_modelScale = 1.0;
  m_unitFlag = 2;
  m_unitName = "MM";
  m_lineWeightGradations = 1;
  m_maxLineWidth = 1.0;
  m_fileDate = date;
  m_minResolution = 0.001;
  m_maxCoordinate = 10000.0;
  m_author = "";
  m_organisation = "";
  m_versionFlag = 11;
  m_draftingStandard = 0;
  m_modelDate = date;
  m_applicationProtocol = "";
  // The string assignments above may have run out of memory; they are checked together here.
  return IsOkay();
}

// The result is eight digits, a dot and six digits; hour 9, minute 5, second 7 ends in ".090507".
HwStdString HwIgesGlobalSection::TimeToString(const tm& time) {
  char text[64];
  size_t n = std::strftime(text, sizeof text, "%Y%m%d.%H%M%S", &time);
  // strftime returns 0 when the text does not fit and leaves the buffer's content undefined, so
  // the terminator at n turns that case into an empty string.
  text[n] = '\0';
  return HwStdString(text);
}

// Appends the fields to `data` in table order, each through the assembler call for its kind, and
// stops at the first failure, which leaves the fields before it in `data`.
long HwIgesGlobalSection::CreateFFD(HwFreeFormattedData& data) const {
  HwFFDAssembler a(data);
  // The model date goes out when it or the protocol is there, the protocol only when it is there.
  int last = kLastAlwaysWritten;
  // A protocol without a model date gives 26, so field 25 goes out empty to keep the protocol in
  // its place. A model date alone gives 25, and neither gives 24.
  if (m_applicationProtocol.size() != 0)
    last = 26;
  else if (m_modelDate.size() != 0)
    last = 25;
  for (const GlobalField& field : kGlobalFields) {
    if (field.number > last) break;
    long st = kHwOk;
    switch (field.kind) {
      case GlobalKind::String:
        st = a.AddString(this->*field.text);
        break;
      case GlobalKind::Integer:
        st = a.AddInteger(this->*field.integer);
        break;
      case GlobalKind::Real:
        st = a.AddReal(this->*field.real);
        break;
    }
    if (st != kHwOk) return st;
  }
  return data.IsOkay();
}

// Only the strings allocate memory, so only they are asked; the numbers cannot be in error.
long HwIgesGlobalSection::IsOkay() const {
  long status = kHwOk;
  for (const GlobalField& field : kGlobalFields)
    if (field.kind == GlobalKind::String && (this->*field.text).IsOkay() != kHwOk) status = kHwOutOfMemory;
  return status == kHwOk ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

namespace {
// Just the first character of a delimiter counts, so an empty string and "," are the same
// parameter delimiter.
char DelimiterOf(const HwStdString& s, char standard) { return s.size() ? s[0] : standard; }
}  // namespace

bool HwIgesGlobalSection::operator==(const HwIgesGlobalSection& o) const {
  // An empty delimiter stands for the standard one.
  if (DelimiterOf(m_parameterDelimiter, ',') != DelimiterOf(o.m_parameterDelimiter, ',') ||
      DelimiterOf(m_recordDelimiter, ';') != DelimiterOf(o.m_recordDelimiter, ';'))
    return false;
  for (const GlobalField& field : kGlobalFields) {
    // Fields 1 and 2 were compared above by their effective character; comparing their strings
    // here would make an empty delimiter differ from the standard one.
    if (field.number <= 2) continue;
    switch (field.kind) {
      case GlobalKind::String:
        if (!(this->*field.text == o.*field.text)) return false;
        break;
      case GlobalKind::Integer:
        if (this->*field.integer != o.*field.integer) return false;
        break;
      case GlobalKind::Real:
        // Reals are compared exactly, without a tolerance: 0.001 and 0.0010001 make two sections
        // differ.
        if (this->*field.real != o.*field.real) return false;
        break;
    }
  }
  return true;
}

// ---- Directory entry ------------------------------------------------------------------------

HwIgesDirectoryEntry::HwIgesDirectoryEntry(const HwStdString& a, const HwStdString& b) {
  // The order of the pointers is the order of the columns: the field for index k starts at column
  // 8 * k, so m_lineFont, index 3, comes from columns 24 to 31, counted from 0. A blank or missing
  // field reads as 0.
  int* first[] = {&m_entityType, &m_parameterPointer, &m_structure,   &m_lineFont, &m_level,
                  &m_view,       &m_transform,        &m_labelDisplay};
  for (unsigned k = 0; k < 8; ++k) *first[k] = FieldToInt(a, 8 * k, 8);
  // The eight status digits are four numbers of two digits each: "00010500" gives 0, 1, 5 and 0.
  m_blankStatus = FieldToInt(a, 64, 2);
  m_subordinate = FieldToInt(a, 66, 2);
  m_entityUse = FieldToInt(a, 68, 2);
  m_hierarchy = FieldToInt(a, 70, 2);
  // The entity type stands on both lines of an entry; the second copy is kept apart in
  // m_entityType2.
  int* second[] = {&m_entityType2, &m_lineWeight, &m_color, &m_parameterLineCount, &m_form};
  for (unsigned k = 0; k < 5; ++k) *second[k] = FieldToInt(b, 8 * k, 8);
  // The reserved fields and the label are kept as text, because they need not be numbers.
  m_reserved1 = HwStdString(b, 40, 8);
  m_reserved2 = HwStdString(b, 48, 8);
  m_label = HwStdString(b, 56, 8);
  m_subscript = FieldToInt(b, 64, 8);
}

// The reverse of the constructor. If the values fit their fields, each string has 72 characters:
// eight fields of 8 and four of 2 in the first, nine fields of 8 in the second. A wider value
// would move all columns after it.
long HwIgesDirectoryEntry::CreateStrings(HwStdString& a, HwStdString& b) const {
  a = "";
  const int first[] = {m_entityType, m_parameterPointer, m_structure,   m_lineFont, m_level,
                       m_view,       m_transform,        m_labelDisplay};
  for (int v : first) a += IntToFixedString(v, 8, false);
  // The status numbers are filled with zeros, so 1 is written as "01", while the other numbers are
  // filled with blanks.
  for (int v : {m_blankStatus, m_subordinate, m_entityUse, m_hierarchy}) a += IntToFixedString(v, 2, true);
  b = "";
  // m_entityType is written here as well, not m_entityType2, so the two lines of a written entry
  // agree on the type.
  for (int v : {m_entityType, m_lineWeight, m_color, m_parameterLineCount, m_form}) b += IntToFixedString(v, 8, false);
  b += PadString(m_reserved1, 8);
  b += PadString(m_reserved2, 8);
  b += PadString(m_label, 8);
  b += IntToFixedString(m_subscript, 8, false);
  if (a.InError() || b.InError()) return HwFail(kHwOutOfMemory, kUnit);
  return kHwOk;
}

long HwIgesDirectoryEntry::IsOkay() const {
  if (m_reserved1.IsOkay() != kHwOk || m_reserved2.IsOkay() != kHwOk || m_label.IsOkay() != kHwOk)
    return HwFail(kHwOutOfMemory, kUnit);
  return kHwOk;
}

// m_entityType2 takes no part: entries that differ only there are equal, and CreateStrings writes
// the same text for them.
bool HwIgesDirectoryEntry::operator==(const HwIgesDirectoryEntry& o) const {
  return m_entityType == o.m_entityType && m_parameterPointer == o.m_parameterPointer && m_structure == o.m_structure &&
         m_lineFont == o.m_lineFont && m_level == o.m_level && m_view == o.m_view && m_transform == o.m_transform &&
         m_labelDisplay == o.m_labelDisplay && m_blankStatus == o.m_blankStatus && m_subordinate == o.m_subordinate &&
         m_entityUse == o.m_entityUse && m_hierarchy == o.m_hierarchy && m_lineWeight == o.m_lineWeight &&
         m_color == o.m_color && m_parameterLineCount == o.m_parameterLineCount && m_form == o.m_form &&
         m_reserved1 == o.m_reserved1 && m_reserved2 == o.m_reserved2 && m_label == o.m_label &&
         m_subscript == o.m_subscript;
}

// ---- Identifier -----------------------------------------------------------------------------

HwStdString HwGTIgesIdentifier::GetName() const {
  char number[16];
  std::snprintf(number, sizeof number, "%u", m_de);
  HwStdString name(number);
  if (m_owners.size()) {
    name += " (";
    // Runs from the last owner to the first, so the nearest one is named first: entity 5 with
    // owners 1 and 3 gives "5 (3 1)". The count is tested before it is lowered, which ends the
    // loop at 0 although k is unsigned.
    for (unsigned k = m_owners.size(); k-- > 0;) {
      std::snprintf(number, sizeof number, "%u", m_owners[k]);
      name += number;
      if (k) name += ' ';
    }
    name += ")";
  }
  return name;
}

// ---- File -----------------------------------------------------------------------------------

long HwIgesFile::AddStartLine(const HwStdString& line) {
  if (line.InError()) return HwFail(kHwOutOfMemory, kUnit);
  m_startLines.push_back(line);
  return m_startLines.IsOkay();
}

long HwIgesFile::SetGlobalData(const HwIgesGlobalSection& global) {
  m_global = global;
  return m_global.IsOkay();
}

long HwIgesFile::SetDirectoryData(unsigned de, const HwStdString& first, const HwStdString& second) {
  return SetDirectoryData(de, HwIgesDirectoryEntry(first, second));
}

// Adds the entry or replaces the one already stored under `de`.
long HwIgesFile::SetDirectoryData(unsigned de, const HwIgesDirectoryEntry& entry) {
  HwIgesDirectoryEntry& stored = m_directory[de];
  // The lookup above may have had to allocate a new element. Its success has to be known before
  // anything is assigned through `stored`.
  if (m_directory.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  stored = entry;
  return stored.IsOkay();
}

// Copies the data and leaves the caller's object as it is; TakeParameterData does the same job
// without the copy.
long HwIgesFile::SetParameterData(unsigned de, const HwFreeFormattedData& data) {
  HwFreeFormattedData& stored = m_parameters[de];
  if (m_parameters.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  stored = data;
  return stored.IsOkay();
}

long HwIgesFile::TakeParameterData(unsigned de, HwFreeFormattedData& data) {
  HwFreeFormattedData& stored = m_parameters[de];
  if (m_parameters.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  HwFreeFormattedData empty;
  // The first swap moves the old content into `empty`, which is destroyed on return, and the
  // second brings in the new. With the second swap alone the caller would get the old content
  // back; this way `data` comes back empty.
  stored.Swap(empty);
  stored.Swap(data);
  return stored.IsOkay();
}

// Copies the start lines and the global section; directory and parameter data of this file stay as
// they are.
long HwIgesFile::XeroxHeader(const HwIgesFile& other) {
  m_startLines = other.m_startLines;
  if (m_startLines.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  m_global = other.m_global;
  return m_global.IsOkay();
}

// Relies on both containers being sorted by number, so that the last element has the highest one.
// With the directory up to 7 and parameters up to 9 the result is 9; with nothing stored it is 0.
unsigned HwIgesFile::LastDE() const {
  unsigned last = 0;
  if (m_directory.size()) last = (m_directory.end() - 1)->first;
  if (m_parameters.size() && (m_parameters.end() - 1)->first > last) last = (m_parameters.end() - 1)->first;
  return last;
}

// An entity takes two directory lines and is known by the first, which is odd, so even numbers do
// not count. Nor does an entry without parameters.
unsigned HwIgesFile::CountValidEntities() const {
  unsigned count = 0;
  for (const auto* p = m_directory.begin(); p != m_directory.end(); ++p)
    if ((p->first & 1) && ParametersPresent(p->first)) ++count;
  return count;
}

// Drops entities that have only one of their two halves. The holes this leaves in the numbering
// are what Pad fills.
long HwIgesFile::RemoveStragglers() {
  unsigned last = LastDE();
  // Goes by number and looks each one up anew, so erasing an element cannot upset the loop.
  for (unsigned de = 1; de <= last && de != 0; de += 2) {
    bool d = DirectoryPresent(de), p = ParametersPresent(de);
    if (d && !p)
      m_directory.erase(de);
    else if (p && !d)
      m_parameters.erase(de);
  }
  if (m_directory.IsOkay() != kHwOk || m_parameters.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  return kHwOk;
}

// Fills the holes in the odd numbers up to the highest one in use: with entities at 1 and 7 only,
// 3 and 5 get a default directory entry and parameter data of the single value 0.
long HwIgesFile::Pad() {
  unsigned last = LastDE();
  HwFreeFormattedData null;
  if (null.AddData(HwFFDTaggedData(0)) != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  for (unsigned de = 1; de <= last && de != 0; de += 2) {
    if (DataPresent(de)) continue;
    long st = SetDirectoryData(de, HwIgesDirectoryEntry());
    if (st == kHwOk) st = SetParameterData(de, null);
    if (st != kHwOk) return st;
  }
  return kHwOk;
}

// Asks the containers first and then each element, since a container can be sound while a string
// inside it ran out of memory. A new member that allocates has to be added here and to Swap.
long HwIgesFile::IsOkay() const {
  if (m_startLines.IsOkay() != kHwOk || m_global.IsOkay() != kHwOk || m_directory.IsOkay() != kHwOk ||
      m_parameters.IsOkay() != kHwOk)
    return HwFail(kHwOutOfMemory, kUnit);
  for (const auto& s : m_startLines)
    if (s.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  for (const auto* p = m_directory.begin(); p != m_directory.end(); ++p)
    if (p->second.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  for (const auto* p = m_parameters.begin(); p != m_parameters.end(); ++p)
    if (p->second.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  return kHwOk;
}

// Exchanges the whole content of two files. Because of noexcept, an exception from any of these
// swaps would end the program.
void HwIgesFile::Swap(HwIgesFile& other) noexcept {
  m_startLines.swap(other.m_startLines);
  std::swap(m_global, other.m_global);
  m_directory.swap(other.m_directory);
  m_parameters.swap(other.m_parameters);
}
