/*
 * Reads and writes a dossier as a fixed grid of optional records, each behind a presence byte.
 * Loading goes in one order: the header settles the version, the version is published for the
 * records, then the records load, then the closing values that the version has. The dossier's path
 * must be set before loading, because each record builds its file name from that folder and then
 * looks into that file for its corners.
 */
#include "objects/pcrdossier.h"

#include <cstdlib>
#include <cstring>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "geomclasses/boite.h"
#include "kxvfile.h"
#include "objects/obdrafta.h"
#include "objects/pathnames.h"
#include "toolra.h"

IMPLEMENT_SERIAL(CPcrOutilBidon, CObject, 1)
IMPLEMENT_SERIAL(CDossierBidon, CObject, VERSIONABLE_SCHEMA | 3)

namespace {

// Shared by all records, because Serialize receives only the archive; 0 selects the 760-byte tool
// record, other values the full one.
int g_loadingVersion = 3;

// The older 760-byte tool record: bytes 0..367 in place, 368..759 at 496..887, the two texts at
// 368 and 432 empty.
void ToolFromOlderBytes(const unsigned char* older, TOutil& tool) {
  // The tail is 760 - 368 = 392 bytes and ends at 496 + 392 = 888; the 128 bytes between the two
  // parts stay zero from the memset, which leaves both texts empty.
  uint8_t bytes[kToolRecordSize];
  std::memset(bytes, 0, sizeof bytes);
  std::memcpy(bytes, older, 368);
  std::memcpy(bytes + 496, older + 368, 760 - 368);
  ToolRecordFromBytes(bytes, tool);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CPcrOutilBidon

CPcrOutilBidon::CPcrOutilBidon() { std::memset(&m_tool, 0, sizeof m_tool); }

CPcrOutilBidon::CPcrOutilBidon(const CString& folder) : m_folder(folder) { std::memset(&m_tool, 0, sizeof m_tool); }

CPcrOutilBidon::CPcrOutilBidon(const CString& file, const CString& text2, const CString& toolName,
                               const int values[4], CObDrafta* source)
    : m_file(file), m_text2(text2), m_toolName(toolName) {
  for (int i = 0; i < 4; ++i) m_values[i] = values ? values[i] : 0;
  std::memset(&m_tool, 0, sizeof m_tool);
  OutilGet(toolName, &m_tool);
  if (source) {
    CCube3D box;
    source->GetBox(box);
    m_corner1 = box.GetMin();
    m_corner2 = box.GetMax();
  } else {
    // Minimum above maximum marks the empty box; it remains when the toolpath file cannot be
    // probed either.
    m_corner1 = CVect3D(1e100, 1e100, 1e100);
    m_corner2 = CVect3D(-1e100, -1e100, -1e100);
  }
  T_stKxvHeader h;
  int hasRecord = 0;
  // A readable header replaces the corners taken from the source. The file holds millimetres and
  // the record metres, so an xmax of 250 becomes 0.25.
  if (kxv_probe(m_file, &h, &hasRecord)) {
    m_corner1 = CVect3D(h.xmin / 1000.0, h.ymin / 1000.0, h.zmin / 1000.0);
    m_corner2 = CVect3D(h.xmax / 1000.0, h.ymax / 1000.0, h.zmax / 1000.0);
    m_value = h.depth / 1000.0;
  }
}

void CPcrOutilBidon::SetLoadingVersion(int version) { g_loadingVersion = version; }

void CPcrOutilBidon::ReadCornersFromFile() {
  T_stKxvHeader h;
  int hasRecord = 0;
  if (!kxv_probe(m_file, &h, &hasRecord)) return;  // the corners stay as stored
  m_corner1 = CVect3D(h.xmin / 1000.0, h.ymin / 1000.0, h.zmin / 1000.0);
  m_corner2 = CVect3D(h.xmax / 1000.0, h.ymax / 1000.0, h.zmax / 1000.0);
}

void CPcrOutilBidon::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << PathBaseName(m_file) << m_text2 << m_toolName;
    for (int v : m_values) ar << v;
    ar << m_corner1.x << m_corner1.y << m_corner1.z << m_corner2.x << m_corner2.y << m_corner2.z;
    uint8_t bytes[kToolRecordSize];
    ToolRecordToBytes(m_tool, bytes);
    ar.Write(bytes, kToolRecordSize);
    ar << m_value;
    return;
  }
  CString name;
  ar >> name >> m_text2 >> m_toolName;
  // A folder inside the stored name is dropped: "D:\old\a.kxv" loaded with folder "C:\job\"
  // becomes "C:\job\a.kxv". m_file must be complete before ReadCornersFromFile probes it.
  m_file = m_folder + PathBaseName(name);
  for (int& v : m_values) ar >> v;
  ar >> m_corner1.x >> m_corner1.y >> m_corner1.z >> m_corner2.x >> m_corner2.y >> m_corner2.z;
  if (g_loadingVersion == 0) {
    unsigned char older[760];
    if (ar.Read(older, sizeof older) != sizeof older) AfxThrowArchiveException(CArchiveException::endOfFile);
    ToolFromOlderBytes(older, m_tool);
  } else {
    uint8_t bytes[kToolRecordSize];
    if (ar.Read(bytes, kToolRecordSize) != kToolRecordSize) AfxThrowArchiveException(CArchiveException::endOfFile);
    ToolRecordFromBytes(bytes, m_tool);
  }
  ar >> m_value;
  // Comes after the stored corners so that the file's header wins when it can be read; m_value
  // keeps its stored number, unlike in the constructor from values.
  ReadCornersFromFile();
  m_transient[0] = m_transient[1] = nullptr;
}

// ---------------------------------------------------------------------------------------------
// CDossierBidon

CDossierBidon::CDossierBidon()
    : m_main(new CPcrOutilBidon*[kGroups]()), m_further(new CPcrOutilBidon*[kGroups * kFurther]()) {}

CDossierBidon::~CDossierBidon() {
  Clear();
  delete[] m_main;
  delete[] m_further;
}

// Sets each entry to null after deleting it, so it can run again, as it does before every load and
// in the destructor. m_count is left to the caller.
void CDossierBidon::Clear() {
  for (int i = 0; i < kGroups; ++i) {
    delete m_main[i];
    m_main[i] = nullptr;
  }
  for (int i = 0; i < kGroups * kFurther; ++i) {
    delete m_further[i];
    m_further[i] = nullptr;
  }
}

CPcrOutilBidon* CDossierBidon::GetMainRecord(int group) const {
  return group >= 0 && group < kGroups ? m_main[group] : nullptr;
}

CPcrOutilBidon* CDossierBidon::GetRecord(int group, int j) const {
  if (group < 0 || group >= kGroups || j < 0 || j >= kFurther) return nullptr;
  // The further records lie in one flat array, eight to a group: group 2, j 3 is entry 19.
  return m_further[group * kFurther + j];
}

// On false the record still belongs to the caller. The count only grows here: storing at group 5,
// even null, makes it at least 6.
bool CDossierBidon::SetMainRecord(int group, CPcrOutilBidon* record) {
  if (group < 0 || group >= kGroups) return false;
  delete m_main[group];
  m_main[group] = record;
  if (group >= m_count) m_count = group + 1;
  return true;
}

bool CDossierBidon::SetRecord(int group, int j, CPcrOutilBidon* record) {
  if (group < 0 || group >= kGroups || j < 0 || j >= kFurther) return false;
  delete m_further[group * kFurther + j];
  m_further[group * kFurther + j] = record;
  if (group >= m_count) m_count = group + 1;
  return true;
}

void CDossierBidon::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The 16 characters leave out the terminating null; the leading blank is what loading
    // recognises a header by.
    const char header[17] = " 3              ";
    ar.Write(header, 16);
    ar << m_current << m_count;
    for (int g = 0; g < m_count; ++g) {
      ar << static_cast<BYTE>(m_main[g] ? 1 : 0);
      if (m_main[g]) m_main[g]->Serialize(ar);
    }
    for (int g = 0; g < m_count; ++g) {
      for (int j = 0; j < kFurther; ++j) {
        CPcrOutilBidon* r = m_further[g * kFurther + j];
        ar << static_cast<BYTE>(r ? 1 : 0);
        if (r) r->Serialize(ar);
      }
    }
    for (double v : m_six) ar << v;
    ar << m_trailing;
    return;
  }
  Clear();
  const CString folder = PathFolder(m_path);
  char head[17] = {0};
  if (ar.Read(head, 4) != 4) AfxThrowArchiveException(CArchiveException::endOfFile);
  int version = 0;
  // Without a header the version stays 0, which selects the short tool records and leaves out the
  // six doubles and the trailing int.
  if (head[0] == ' ') {
    if (ar.Read(head + 4, 12) != 12) AfxThrowArchiveException(CArchiveException::endOfFile);
    // head was zero-filled with one byte to spare, so atoi meets a terminator; it skips the blank
    // and turns " 3" into 3.
    version = std::atoi(head);
    ar >> m_current;
  } else {
    // Without a header the first four bytes are the current group.
    m_current = static_cast<int>(static_cast<uint32_t>(static_cast<unsigned char>(head[0])) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(head[1])) << 8) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(head[2])) << 16) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(head[3])) << 24));
  }
  // Must precede the first record, whose tool size depends on it; a wrong size would shift
  // everything read afterwards.
  CPcrOutilBidon::SetLoadingVersion(version);
  int n = 0;
  ar >> n;
  // A damaged count must not walk past the record tables.
  if (n < 0 || n > kGroups) AfxThrowArchiveException(CArchiveException::generic);
  m_count = n;
  for (int g = 0; g < n; ++g) {
    BYTE present = 0;
    ar >> present;
    // An absent record takes up only its presence byte, and its entry stays null from Clear.
    if (!present) continue;
    CPcrOutilBidon* r = new CPcrOutilBidon(folder);
    m_main[g] = r;  // owned before it loads, so an exception leaves nothing behind
    r->Serialize(ar);
  }
  for (int g = 0; g < n; ++g) {
    for (int j = 0; j < kFurther; ++j) {
      BYTE present = 0;
      ar >> present;
      if (!present) continue;
      CPcrOutilBidon* r = new CPcrOutilBidon(folder);
      m_further[g * kFurther + j] = r;
      r->Serialize(ar);
    }
  }
  // Version 2 has the six doubles but no trailing int; values that are not read keep what the
  // object held before.
  if (version >= 2)
    for (double& v : m_six) ar >> v;
  if (version >= 3) ar >> m_trailing;
  // Back to the full-size form, the one that storing writes, for a record loaded outside a
  // dossier.
  CPcrOutilBidon::SetLoadingVersion(3);
}
