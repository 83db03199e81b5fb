// The per-colour tool table.
#include "objects/colortool.h"

#include "afx/exceptions.h"
#include "toolra.h"
#include "win/codepage.h"
#include "win/numbers.h"
#include "win/profile.h"

#include <cstdio>
#include <cstring>
#include <string>

IMPLEMENT_SERIAL(CColorTool, CObject, 1)

namespace {

constexpr int kColourCount = CColorTool::kDefaultEntries;

// Red + 256 green + 65536 blue.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The default colours; refreshed from the profile by each new table, and kept for later tables.
int32_t g_defaultColours[kColourCount] = {
    Rgb(0, 0, 0),     Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 255, 0),
    Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(128, 128, 128), Rgb(128, 0, 0), Rgb(0, 0, 128)};

// The static is built on the first call, so the prefix exists however early it is asked for. Entry
// names are formatted from it once, so a new prefix shows only in tables made later.
CString& NamePrefix() {
  static CString prefix("Tool");
  return prefix;
}

// Replaces a default colour by the "r,g,b" text under its key, Color0 to Color9. A missing or
// unreadable entry leaves the current value, which may come from an earlier refresh.
void RefreshDefaultColours() {
  for (int i = 0; i < kColourCount; ++i) {
    std::string key = "Color" + std::to_string(i);
    std::string value = qv::GetProfileString("VyqColorToolDefault", key.c_str(), "");
    if (value.empty()) continue;
    int r = 0, g = 0, b = 0;
    // All three numbers must parse before anything is stored. The mask keeps each part inside its
    // own byte: 300 becomes 44 instead of spilling into the next colour part.
    if (std::sscanf(value.c_str(), "%d,%d,%d", &r, &g, &b) == 3) g_defaultColours[i] = Rgb(r & 0xFF, g & 0xFF, b & 0xFF);
  }
}

// Writes the low byte first whatever the machine's own byte order: 592 (0x250) gives 50 02 00 00.
// The unsigned cast keeps the shift well defined for negative values.
void Put32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

void PutF64(uint8_t* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// Inverse of Put32. Each byte is widened to unsigned before the shift, since a byte of 0x80 or
// more moved up 24 bits would not fit a signed int.
int32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

double GetF64(const uint8_t* p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

// The fallback is text too, so profile values and defaults go through the same conversion.
double ProfileReal(const char* key, const char* fallback) {
  return qv::AtofC(qv::GetProfileString("PARAMTOOL", key, fallback).c_str());
}

int32_t ProfileInt(const char* key, const char* fallback) {
  return qv::AtoiC(qv::GetProfileString("PARAMTOOL", key, fallback).c_str());
}

}  // namespace

void CColorTool::SetNamePrefix(const CString& prefix) { NamePrefix() = prefix; }

// The record starts zeroed, so every offset not written here reads as 0. It has room for the fixed
// part and one pass, 584 + 24 = 608 bytes, which matches the slice count of 1 stored at 476.
std::vector<uint8_t> CColorTool::DefaultRecord() {
  std::vector<uint8_t> r(kDefaultRecordSize, 0);
  uint8_t* p = r.data();
  Put32(p + 0, 1);                           // Entete_NUM_VERSION
  Put32(p + 4, 1);                           // Entete_Method
  Put32(p + 8, kDefaultRecordSize - 16);     // length
  Put32(p + 16, 1);                          // Outils_NUM_VERSION
  PutF64(p + 32, 0.5);                       // Outils_Overlap
  // Eight bytes: the seven letters and the terminating zero that ends the name for GetToolRadius.
  std::memcpy(p + 48, "Default", 8);         // Outils_Name
  Put32(p + 308, 1);                         // Outils_Type
  PutF64(p + 312, 0.004);                    // Outils_Diametre
  PutF64(p + 320, 0.349066);                 // Outils_Angle
  PutF64(p + 328, 0.0003);                   // Outils_Troncature
  Put32(p + 472, 1);                         // machining block marker
  Put32(p + 476, 1);                         // Mecanisation_NbSlice
  // The profile gives feeds per second; the record holds them per minute.
  PutF64(p + 480, ProfileReal("VXY_MIN", ".003") * 60);
  PutF64(p + 488, ProfileReal("VXY_MID", ".010.") * 60);
  PutF64(p + 496, ProfileReal("VXY_MAX", ".035") * 60);
  PutF64(p + 504, ProfileReal("VZ_MIN", ".003") * 60);
  PutF64(p + 512, ProfileReal("VZ_MID", ".010") * 60);
  PutF64(p + 520, ProfileReal("VZ_MAX", ".035") * 60);
  PutF64(p + 528, 0.0);
  PutF64(p + 536, ProfileReal("DW_MIN", "0.08"));
  PutF64(p + 544, ProfileReal("DW_MID", "0.2"));
  PutF64(p + 552, ProfileReal("DW_MAX", "0.5"));
  Put32(p + 568, 1);                         // Mecanisation_AuxS
  // These three integers lie in the pass block, which starts at 584; its first 8 bytes stay zero
  // and are read back as the pass depth.
  Put32(p + 584 + 8, ProfileInt("speedXY", "0"));
  Put32(p + 584 + 12, ProfileInt("speedZ", "0"));
  Put32(p + 584 + 16, ProfileInt("tempo", "0"));
  return r;
}

CColorTool::CColorTool() {
  RefreshDefaultColours();
  m_count = kDefaultEntries;
  // The profile is read for the record once, then each entry gets its own copy, so SetData on one
  // colour leaves the others alone.
  std::vector<uint8_t> record = DefaultRecord();
  for (int i = 0; i < kDefaultEntries; ++i) {
    m_colours[i] = g_defaultColours[i];
    m_names[i].Format("%s %d", NamePrefix(), i);
    m_records[i] = record;
  }
}

CString CColorTool::GetName(int16_t i) const { return Valid(i) ? m_names[i] : CString(); }

int32_t CColorTool::GetRefColor(int16_t i) const { return Valid(i) ? m_colours[i] : 0; }

void CColorTool::SetRefColor(int16_t i, int32_t colour) {
  if (Valid(i)) m_colours[i] = colour;
}

// Only the first m_count entries are searched, and the lowest index wins when two share a colour.
int16_t CColorTool::FindColor(int32_t colour) const {
  for (int16_t i = 0; i < m_count && i < kMaxEntries; ++i)
    if (m_colours[i] == colour) return i;
  return -1;
}

int32_t CColorTool::GetData(int16_t i, int32_t max, void* dst) const {
  if (!Valid(i)) return 0;
  int32_t size = static_cast<int32_t>(m_records[i].size());
  if (!dst) return size;
  // A buffer smaller than the record gets its first max bytes: with max 100, a 608-byte record
  // yields 100. A zero or negative max copies nothing.
  int32_t n = max < size ? max : size;
  if (n <= 0) return 0;
  std::memcpy(dst, m_records[i].data(), static_cast<size_t>(n));
  return n;
}

void CColorTool::SetData(int16_t i, int32_t len, const void* src) {
  if (!Valid(i)) return;
  // An empty vector is how a slot says it has no record, so a null source or a length of 0 or less
  // erases the old one.
  if (len <= 0 || !src) {
    m_records[i].clear();
    return;
  }
  const auto* p = static_cast<const uint8_t*>(src);
  m_records[i].assign(p, p + len);
}

double CColorTool::GetToolRadius(int32_t colour) const {
  int16_t i = FindColor(colour);
  if (i < 0) return 0.0;
  const std::vector<uint8_t>& r = m_records[i];
  // This size test must precede the fixed-offset reads below, because SetData accepts records of
  // any length.
  if (r.size() < static_cast<size_t>(kRecordFixedSize)) return 0.0;
  const uint8_t* p = r.data();
  if (Get32(p + 0) != 1 || Get32(p + 4) != 1) return 0.0;
  // The depth of the last pass lies at 560 + 24 n: refused unless it lies inside the record.
  int64_t n = Get32(p + 476);
  // Worked out in 64 bits, so a huge pass count cannot wrap round to a small offset. With one pass
  // the depth is at 584 and ends at 592, inside a 608-byte record.
  int64_t at = 560 + 24 * n;
  if (n < 0 || at + 8 > static_cast<int64_t>(r.size())) return 0.0;
  double depth = GetF64(p + at);
  const char* name = reinterpret_cast<const char*>(p + 48);
  // The length is capped at 256 because the name may fill its field with no terminating zero. The
  // tool is looked up by the UTF-8 form of the name.
  std::string toolName = qv::Cp1252ToUtf8(std::string(name, strnlen(name, 256)));
  TOutil tool;
  if (!OutilGet(toolName.c_str(), &tool)) return 0.0;
  return OutilGetR(&tool, depth);
}

void CColorTool::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_count;
    for (int i = 0; i < m_count && i < kMaxEntries; ++i) {
      ar << m_colours[i];
      ar << m_names[i];
      ar << static_cast<int32_t>(m_records[i].size());
      if (!m_records[i].empty()) ar.Write(m_records[i].data(), static_cast<UINT>(m_records[i].size()));
    }
    return;
  }
  // The count stays in a local until all entries are read, so m_count never announces entries that
  // a failed load did not reach. Entries already read do replace the old ones.
  int16_t count = 0;
  ar >> count;
  // A table holds at most 200 entries: any other count is a damaged document.
  if (count < 0 || count > kMaxEntries) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  for (int i = 0; i < count; ++i) {
    int32_t colour = 0, size = 0;
    CString name;
    ar >> colour;
    ar >> name;
    ar >> size;
    if (size < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Read in pieces, so that a size the file cannot hold never allocates ahead of the data.
    std::vector<uint8_t> record;
    constexpr int32_t kChunk = 1 << 16;
    // A size of 100000 is read as 65536 bytes and then 34464; a size of 0 skips the loop and
    // leaves the record empty.
    while (static_cast<int32_t>(record.size()) < size) {
      int32_t part = size - static_cast<int32_t>(record.size());
      if (part > kChunk) part = kChunk;
      size_t at = record.size();
      record.resize(at + static_cast<size_t>(part));
      if (ar.Read(record.data() + at, static_cast<UINT>(part)) != static_cast<UINT>(part))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
    m_colours[i] = colour;
    m_names[i] = name;
    m_records[i] = std::move(record);
  }
  // Slots from count upwards keep what they held, but FindColor and a later store stop at m_count.
  m_count = count;
}
