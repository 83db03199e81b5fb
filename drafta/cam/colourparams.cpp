/*
 * Holds the machining records of each colour and moves them through an archive, either as one
 * block of a larger archive or alone in a preset file. A collection owns its colour entries and an
 * entry owns its records, so a record handed in is either stored or released with DeleteParamPcr.
 * Colours and entries sit in two parallel vectors that have to change together. A load builds its
 * objects aside and joins them to the collection only after the last block is read. Failures
 * travel as exceptions and become a return value only in the two preset file functions.
 */
#include "cam/colorsandparams.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "parampcr.h"
#include "ui/msgbox.h"

IMPLEMENT_SERIAL(CPcrsForAColor, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CColorsAndParams, CObject, VERSIONABLE_SCHEMA | 1)

const char* const kColourPresetsNewerText =
    "These colour machining presets were saved by a newer version of the program and cannot be read "
    "by this one.";

namespace {

// Written at the head of both kinds of block, and the highest version a load accepts; a change to
// either layout needs a higher number and a way to read the old one.
constexpr int kVersion = 1;

// Records already read are released through this deleter when a later one fails and the stack
// unwinds.
struct RecordDeleter {
  void operator()(CParamPcr* record) const { DeleteParamPcr(record); }
};
using RecordPtr = std::unique_ptr<CParamPcr, RecordDeleter>;

[[noreturn]] void Damaged(CArchive& ar) { AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName); }

// A block of a newer version cannot be skipped (it says nothing of its length): the user is told,
// and the load ends as one abandoned after a message (no second message from the caller).
[[noreturn]] void Newer() {
  AfxMessageBox(kColourPresetsNewerText, MB_OK | MB_ICONEXCLAMATION);
  // The empty file name marks a failure the user has already been told about; LoadColourPresetFile
  // tests for it, while Damaged passes the archive's own file name.
  AfxThrowArchiveException(CArchiveException::generic, nullptr);
}

int ReadCount(CArchive& ar, int limit) {
  int count = 0;
  ar >> count;
  // The bound itself passes: with a limit of 4096, a count of 4096 is accepted, while 4097 and -1
  // end the load.
  if (count < 0 || count > limit) Damaged(ar);
  return count;
}

}  // namespace

// ---- CPcrsForAColor ---------------------------------------------------------------------------

CPcrsForAColor::CPcrsForAColor() = default;

CPcrsForAColor::~CPcrsForAColor() { Clear(); }

void CPcrsForAColor::Clear() {
  while (!m_records.empty()) {
    DeleteParamPcr(m_records.back());
    m_records.pop_back();
  }
}

void CPcrsForAColor::Add(CParamPcr* record) {
  if (record) m_records.push_back(record);
}

void CPcrsForAColor::SetAt(int index, CParamPcr* record) {
  // A null record ends here too and leaves the stored one in place, so a slot never becomes null.
  if (index < 0 || index >= GetCount() || !record) {
    DeleteParamPcr(record);
    return;
  }
  // The old record goes before the new pointer is stored, so the caller must not pass the record
  // that already sits in this slot.
  DeleteParamPcr(m_records[static_cast<size_t>(index)]);
  m_records[static_cast<size_t>(index)] = record;
}

void CPcrsForAColor::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  CParamPcr* record = m_records[static_cast<size_t>(index)];
  m_records.erase(m_records.begin() + index);
  DeleteParamPcr(record);
}

void CPcrsForAColor::Move(int from, int to) {
  const int count = GetCount();
  if (from < 0 || from >= count || to < 0 || to > count || from == to) return;
  CParamPcr* record = m_records[static_cast<size_t>(from)];
  m_records.erase(m_records.begin() + from);
  // Taking the record out shifts those behind it down by one, hence to - 1 when moving towards the
  // end. With A, B, C, Move(0, 2) leaves B, C and inserts at 1, giving B, A, C; Move(2, 0) gives
  // C, A, B and Move(0, 3) gives B, C, A.
  m_records.insert(m_records.begin() + (from < to ? to - 1 : to), record);
}

void CPcrsForAColor::TakeRecords(CPcrsForAColor& other) {
  // Without this test a list given itself would be cleared below and its records lost.
  if (&other == this) return;
  m_records.insert(m_records.end(), other.m_records.begin(), other.m_records.end());
  // Both lists hold the same pointers for a moment; clearing this one without releasing them
  // leaves each record with one owner.
  other.m_records.clear();
}

CParamPcr* CPcrsForAColor::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_records[static_cast<size_t>(index)] : nullptr;
}

void CPcrsForAColor::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << static_cast<int>(m_color) << m_name << GetCount();
    for (CParamPcr* record : m_records) SaveParamPcr(record, ar);
    return;
  }
  // Read whole before anything changes: a failure leaves the entry as it was.
  int version = 0;
  ar >> version;
  // A newer block is told apart from a damaged one: version 2 gives the message, 0 or -1 counts as
  // damage.
  if (version > kVersion) Newer();
  if (version < 1) Damaged(ar);
  int colour = 0;
  CString name;
  ar >> colour >> name;
  const int count = ReadCount(ar, kMaxRecords);
  std::vector<RecordPtr> records;
  for (int i = 0; i < count; ++i) {
    RecordPtr record(LoadParamPcr(ar));
    if (record) records.push_back(std::move(record));  // a method stored as none is no method
  }
  // The records are added behind those the entry already holds, so a load that is to replace needs
  // a new entry, as CColorsAndParams::Serialize gives it.
  m_version = version;
  m_color = static_cast<DWORD>(colour);
  m_name = name;
  for (RecordPtr& record : records) m_records.push_back(record.release());
}

// ---- CColorsAndParams -------------------------------------------------------------------------

CColorsAndParams::CColorsAndParams() = default;

CColorsAndParams::~CColorsAndParams() { Reset(); }

CPcrsForAColor* CColorsAndParams::Find(DWORD colour) const {
  const int i = IndexOf(colour);
  return i < 0 ? nullptr : m_entries[static_cast<size_t>(i)];
}

int CColorsAndParams::IndexOf(DWORD colour) const {
  for (size_t i = 0; i < m_colors.size(); ++i)
    if (m_colors[i] == colour) return static_cast<int>(i);
  return -1;
}

CPcrsForAColor* CColorsAndParams::GetEntry(int index) const {
  return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)] : nullptr;
}

DWORD CColorsAndParams::GetColor(int index) const {
  // The 0 for an index outside the list is also the colour black, so callers keep the index below
  // GetCount.
  return index >= 0 && index < GetCount() ? m_colors[static_cast<size_t>(index)] : 0;
}

void CColorsAndParams::Add(DWORD colour, CParamPcr* record) {
  if (!record) return;
  CPcrsForAColor* entry = Find(colour);
  if (!entry) {
    auto made = std::make_unique<CPcrsForAColor>();
    made->SetColor(colour);
    made->SetName(m_defaultName);
    // Room is made in both vectors first, so neither push_back below can fail and leave the two
    // with different lengths or the released entry without an owner.
    m_colors.reserve(m_colors.size() + 1);
    m_entries.reserve(m_entries.size() + 1);
    m_colors.push_back(colour);
    m_entries.push_back(entry = made.release());
  }
  entry->Add(record);
}

void CColorsAndParams::SetAt(DWORD colour, int index, CParamPcr* record) {
  if (CPcrsForAColor* entry = Find(colour))
    entry->SetAt(index, record);
  else
    DeleteParamPcr(record);
}

void CColorsAndParams::RemoveAt(DWORD colour, int index) {
  CPcrsForAColor* entry = Find(colour);
  if (!entry) return;
  entry->RemoveAt(index);
  // The count is tested even when the index removed nothing, so an entry loaded without records
  // goes as well.
  if (entry->GetCount() == 0) RemoveColor(colour);
}

void CColorsAndParams::RemoveColor(DWORD colour) {
  const int i = IndexOf(colour);
  if (i < 0) return;
  CPcrsForAColor* entry = m_entries[static_cast<size_t>(i)];
  m_entries.erase(m_entries.begin() + i);
  m_colors.erase(m_colors.begin() + i);
  delete entry;
}

void CColorsAndParams::Reset() {
  while (!m_entries.empty()) {
    delete m_entries.back();
    m_entries.pop_back();
  }
  m_colors.clear();
}

void CColorsAndParams::Swap(CColorsAndParams& other) {
  m_entries.swap(other.m_entries);
  m_colors.swap(other.m_colors);
  std::swap(m_version, other.m_version);
}

void CColorsAndParams::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << GetCount();
    for (CPcrsForAColor* entry : m_entries) entry->Serialize(ar);
    return;
  }
  int version = 0;
  ar >> version;
  if (version > kVersion) Newer();
  if (version < 1) Damaged(ar);
  const int count = ReadCount(ar, kMaxEntries);
  // Read whole before anything changes: a failure leaves the collection as it was. Each entry
  // takes bytes of the archive, so the loop ends with the data whatever the count.
  std::vector<std::unique_ptr<CPcrsForAColor>> read;
  for (int i = 0; i < count; ++i) {
    auto entry = std::make_unique<CPcrsForAColor>();
    entry->Serialize(ar);
    read.push_back(std::move(entry));
  }
  // A colour met again joins its first entry: the colour window shows one entry per colour and
  // the machining run must not machine methods that nobody can see or edit. The first entries
  // are looked up by colour: a block may hold millions of entries, and a search of the list for
  // each one would hold the program up for hours.
  m_version = version;
  m_colors.reserve(m_colors.size() + read.size());
  m_entries.reserve(m_entries.size() + read.size());
  std::unordered_map<DWORD, CPcrsForAColor*> first;
  first.reserve(m_entries.size() + read.size());
  for (size_t i = 0; i < m_entries.size(); ++i) first.emplace(m_colors[i], m_entries[i]);
  // Blocks for red with method A, blue with B and red with C become two entries: red with A, C and
  // blue with B. The second red block is left empty and is deleted with `read`.
  for (auto& entry : read) {
    const auto [at, isNew] = first.emplace(entry->GetColor(), entry.get());
    if (!isNew) {
      at->second->TakeRecords(*entry);
      continue;
    }
    // The colour is taken here because release() empties the pointer on the next line.
    m_colors.push_back(entry->GetColor());
    m_entries.push_back(entry.release());
  }
}

// ---- preset files -----------------------------------------------------------------------------

namespace {

void SetError(CString* error, const char* text, const char* path) {
  if (error) *error = (std::string(text) + " " + (path ? path : "") + ".").c_str();
}

}  // namespace

bool LoadColourPresetFile(const char* path, CColorsAndParams& presets, CString* error) {
  if (error) error->Empty();
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  CColorsAndParams read;
  try {
    // With bNoFlushOnDelete the archive's destructor does not close the archive when an exception
    // leaves the block, so the normal path calls Close itself.
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    ar.m_strFileName = path;
    read.Serialize(ar);
    ar.Close();
  } catch (CArchiveException* e) {
    // True only for the exception Newer throws; a damaged block carries the path set above and
    // gets its text here.
    const bool told = e->m_cause == CArchiveException::generic && e->m_strFileName.IsEmpty();
    e->Delete();
    file.Abort();
    if (!told) SetError(error, "The colour preset file cannot be read:", path);
    return false;
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    SetError(error, "The colour preset file cannot be read:", path);
    return false;
  }
  file.Close();
  presets.Swap(read);
  return true;
}

bool SaveColourPresetFile(const char* path, CColorsAndParams& presets, CString* error) {
  if (error) error->Empty();
  if (!path || !*path) return false;
  const std::string target = path;
  // The data for plate.spc goes to plate.spc.new in the same folder, which keeps the final rename
  // within one file system.
  const std::string temporary = target + ".new";
  const auto fail = [&] {
    std::remove(temporary.c_str());
    SetError(error, "The colour preset file cannot be written:", path);
    return false;
  };
  CFile file;
  if (!file.Open(temporary.c_str(), CFile::modeCreate | CFile::modeWrite)) return fail();
  try {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
    ar.m_strFileName = path;
    presets.Serialize(ar);
    // Close writes out what is still in the archive's buffer, so it comes before the file is
    // closed; both stay inside the try because a write may fail only at this point.
    ar.Close();
    file.Close();
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    return fail();
  }
  // An existing preset file is replaced only here, after the new one has been written and closed.
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return fail();
  return true;
}
