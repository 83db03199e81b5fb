// The dial builder: its block, copies and stored form.
#include "objects/cadrangen.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "objects/cadranfields.h"
#include "win/codepage.h"

// ---- texts

std::string CadranTextToBytes(const char* text) {
  // A null text and an empty one both become an empty byte string, which StoreText writes as a
  // bare count of 0.
  if (!text) return std::string();
  std::string bytes;
  // When one character does not fit Windows-1252, the whole text is kept in UTF-8. The assignment
  // replaces the full contents of bytes, so the two encodings are never mixed.
  if (!qv::Utf8ToCp1252Exact(text, bytes)) bytes = text;
  return bytes;
}

// The UTF-8 test must come first. A lone byte E9 is not well-formed UTF-8 and is read as the
// Windows-1252 é, while the pair C3 A9 passes the test and is read as a single é.
std::string CadranTextFromBytes(const std::string& bytes) {
  if (qv::IsValidUtf8(bytes)) return bytes;
  return qv::Cp1252ToUtf8(bytes);
}

// ---- the block's heap parts

char* CadranDupText(const char* text) {
  // Turning an empty text into null means that a non-null copy has at least one character.
  // CadranParamCopy and Load rely on this when they allocate strlen(pattern) tick records.
  if (!text || !*text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (!copy) AfxThrowMemoryException();
  std::memcpy(copy, text, n + 1);
  return copy;
}

// Uses std::free, so whatever is put in these five fields must come from malloc or calloc, as
// CadranDupText does. Setting them to null makes a second release harmless.
void CadranParamRelease(CadranParam& record) {
  std::free(record.pattern);
  std::free(record.ticks);
  std::free(record.fontName);
  std::free(record.reservedText);
  std::free(record.variableName);
  record.pattern = nullptr;
  record.ticks = nullptr;
  record.fontName = nullptr;
  record.reservedText = nullptr;
  record.variableName = nullptr;
}

void CadranParamCopy(CadranParam& target, const CadranParam& source, bool keepReserved) {
  if (&target == &source) return;
  // Copies are made before anything of the target is freed, so a failed allocation changes
  // nothing.
  struct Parts {
    char* pattern = nullptr;
    CadranTick* ticks = nullptr;
    char* fontName = nullptr;
    char* reservedText = nullptr;
    char* variableName = nullptr;
    // Runs on every exit. After an exception it frees the copies made so far; after success it
    // finds only nulls.
    ~Parts() {
      std::free(pattern);
      std::free(ticks);
      std::free(fontName);
      std::free(reservedText);
      std::free(variableName);
    }
  } parts;
  parts.fontName = CadranDupText(source.fontName);
  parts.reservedText = CadranDupText(source.reservedText);
  parts.variableName = CadranDupText(source.variableName);
  parts.pattern = CadranDupText(source.pattern);
  if (parts.pattern) {
    const size_t n = std::strlen(parts.pattern);
    // Zeroed memory matters here: when the source has a pattern but no tick array, these zero
    // records are what the target gets.
    parts.ticks = static_cast<CadranTick*>(std::calloc(n, sizeof(CadranTick)));
    if (!parts.ticks) AfxThrowMemoryException();
    // The source's array must hold at least one record per pattern character, since the count
    // comes from the pattern alone.
    if (source.ticks) std::memcpy(parts.ticks, source.ticks, n * sizeof(CadranTick));
  }

  // Saved now because the assignment below overwrites the whole block, numbers included.
  const int32_t reserved76 = target.reserved76, reserved108 = target.reserved108;
  CadranParamRelease(target);
  // This also copies the source's five pointers, so for a moment both blocks share them. The
  // assignments below must replace every one, or both blocks would free the same memory.
  target = source;
  if (keepReserved) {
    target.reserved76 = reserved76;
    target.reserved108 = reserved108;
  }
  target.pattern = parts.pattern;
  target.ticks = parts.ticks;
  target.fontName = parts.fontName;
  target.reservedText = parts.reservedText;
  target.variableName = parts.variableName;
  // Ownership has passed to the target. Without these nulls the destructor of parts would free
  // memory the target now uses.
  parts.pattern = parts.fontName = parts.reservedText = parts.variableName = nullptr;
  parts.ticks = nullptr;
}

// ---- the builder

namespace {

// Zero bytes give null pointers, so a new record can go to CadranParamRelease at any stage of
// being filled.
CadranParam* NewZeroRecord() {
  auto* record = static_cast<CadranParam*>(std::calloc(1, sizeof(CadranParam)));
  if (!record) AfxThrowMemoryException();
  return record;
}

void DeleteRecord(CadranParam* record) {
  if (!record) return;
  CadranParamRelease(*record);
  std::free(record);
}

// Frees a record that is still being built if something throws. Code that hands the record over
// must set the field to null afterwards.
struct RecordOwner {
  CadranParam* record = nullptr;
  ~RecordOwner() { DeleteRecord(record); }
};

}  // namespace

CCadranGen::CCadranGen() : m_record(NewZeroRecord()) {}

// The variables pointer is copied as it is, so both builders refer to the same table.
CCadranGen::CCadranGen(const CCadranGen& other)
    : m_record(nullptr),
      m_reserved(other.m_reserved),
      m_style(other.m_style),
      m_name(other.m_name),
      m_variables(other.m_variables),
      m_labelColour(other.m_labelColour),
      m_tickColour(other.m_tickColour) {
  if (!other.m_record) return;
  // The class destructor does not run when a constructor throws, so the owner has to free the
  // record if a text or tick copy fails.
  RecordOwner copy{NewZeroRecord()};
  CadranParamCopy(*copy.record, *other.m_record);
  m_record = copy.record;
  copy.record = nullptr;
}

CCadranGen::~CCadranGen() { DeleteRecord(m_record); }

void CCadranGen::SetParams(const CadranParam& source) {
  if (m_record == &source) return;
  // The block can be missing, for instance after Load has read a record flag of 0.
  if (!m_record) m_record = NewZeroRecord();
  CadranParamCopy(*m_record, source, true);
}

void CCadranGen::Translate(double dx, double dy, double dz) {
  if (!m_record) return;
  m_record->origin[0] += dx;
  m_record->origin[1] += dy;
  m_record->origin[2] += dz;
}

// Demands both the pattern and the tick array, so an index below this length can be used in either
// of them.
int CCadranGen::PatternLength() const {
  return m_record && m_record->pattern && m_record->ticks ? static_cast<int>(std::strlen(m_record->pattern)) : 0;
}

// A non-null result also proves that the block exists, so callers may then use m_record without
// testing it.
const CadranTick* CCadranGen::Entry(int e) const {
  return e >= 0 && e < PatternLength() ? &m_record->ticks[e] : nullptr;
}

// ---- stored form

namespace {

void StoreText(CArchive& ar, const char* text, bool raw) {
  const std::string bytes = raw ? std::string(text ? text : "") : CadranTextToBytes(text);
  ar << static_cast<int>(bytes.size());
  if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

char* LoadText(CArchive& ar, bool raw) {
  int count = 0;
  ar >> count;
  // Checked before the buffer is allocated, so a damaged count cannot ask for a huge block of
  // memory.
  if (count < 0 || count > kCadranMaxText) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  if (count == 0) return nullptr;
  std::string bytes(static_cast<size_t>(count), '\0');
  if (ar.Read(bytes.data(), static_cast<UINT>(count)) != static_cast<UINT>(count))
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  // Cuts at the first zero byte, so only the bytes before it decide the encoding: a b 0 c d
  // becomes "ab".
  bytes.resize(std::strlen(bytes.c_str()));
  return CadranDupText(raw ? bytes.c_str() : CadranTextFromBytes(bytes).c_str());
}

}  // namespace

// The order of the fields here is the format. Load repeats it step by step, so a change to one
// needs the same change in the other.
void CCadranGen::Store(CArchive& ar) const {
  ar << static_cast<int>(m_record ? 1 : 0);
  if (m_record) {
    const CadranParam& r = *m_record;
    CadranFixedFields(r, [&](const auto& v) { ar << v; });
    ar << r.reserved120 << r.reserved128 << r.labelBase << r.labelOrientation << r.labelAngle << r.fontNumber;
    StoreText(ar, r.fontName, false);
    ar << r.countEachTick << r.numberLabels << r.labelStart << r.labelStep << r.decimals << r.trimZeros
       << r.legacyNumbering << r.labelColour;
    StoreText(ar, r.reservedText, false);
    ar << r.variableLabels << r.variableIndex;
    StoreText(ar, r.variableName, false);
    // The pattern's characters are tick kinds, kept byte for byte: its length is the number of
    // tick records.
    const int n = PatternLength();
    // A pattern without a tick array is written as missing, because Load expects one tick record
    // for each pattern character it reads.
    StoreText(ar, n > 0 ? r.pattern : nullptr, true);
    for (int i = 0; i < n; ++i) CadranTickFields(r.ticks[i], false, [&](const auto& v) { ar << v; });
  }
  ar << m_reserved;
  const_cast<CTxtAttrStyle&>(m_style).Serialize(ar);
}

void CCadranGen::Load(CArchive& ar) {
  int flag = 0;
  ar >> flag;
  if (flag != 0 && flag != 1) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  RecordOwner read;
  if (flag == 1) {
    // Starting from zeros lets the owner release a half-read block: texts not yet reached are
    // still null.
    read.record = NewZeroRecord();
    CadranParam& r = *read.record;
    CadranFixedFields(r, [&](auto& v) { ar >> v; });
    ar >> r.reserved120 >> r.reserved128 >> r.labelBase >> r.labelOrientation >> r.labelAngle >> r.fontNumber;
    r.fontName = LoadText(ar, false);
    ar >> r.countEachTick >> r.numberLabels >> r.labelStart >> r.labelStep >> r.decimals >> r.trimZeros >>
        r.legacyNumbering >> r.labelColour;
    r.reservedText = LoadText(ar, false);
    ar >> r.variableLabels >> r.variableIndex;
    r.variableName = LoadText(ar, false);
    r.pattern = LoadText(ar, true);
    if (r.pattern) {
      const size_t n = std::strlen(r.pattern);
      r.ticks = static_cast<CadranTick*>(std::calloc(n, sizeof(CadranTick)));
      if (!r.ticks) AfxThrowMemoryException();
      for (size_t i = 0; i < n; ++i) CadranTickFields(r.ticks[i], false, [&](auto& v) { ar >> v; });
    }
  }
  int reserved = 0;
  ar >> reserved;
  CTxtAttrStyle style;
  style.Serialize(ar);
  // Everything read: the builder takes it.
  DeleteRecord(m_record);
  // With a flag of 0 this is null, and the builder is left without a block.
  m_record = read.record;
  read.record = nullptr;
  m_reserved = reserved;
  m_style = style;
}
