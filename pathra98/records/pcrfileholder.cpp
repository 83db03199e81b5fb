// The toolpath file holder.
#include "records/pcrfileholder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "kxvfile.h"
#include "shell/draftaapi.h"
#include "toolra.h"
#include "ui/msgbox.h"

namespace pathra98 {

// Describes one toolpath file: its path, tool, lengths, depth and bounding box, with a reader for
// its records. Figures come from the file's header, which is opened briefly and closed again,
// apart from the handle that Open keeps for ReadRecord, Tell, Seek and GetReadFraction until
// Close. Header lengths are divided by 1000 on the way in. Serialize stores the description and
// the bare file name, never the toolpath itself, so the file has to travel beside its document.
IMPLEMENT_DYNCREATE(CPcrOutil, CObject)

namespace {

constexpr size_t kOldToolSize = 760;
// Shared by all holders and consulted only when loading; storing always writes the current size.
// It has to be set before an old archive is read and reset afterwards.
bool g_oldToolForm = false;

// Folder part of a path, separator included ("" without one).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A stored name must be a bare file name: no folder, no drive, not "." or "..".
bool IsBareName(const std::string& name) {
  // The colon is refused along with the separators because "C:name" would select a drive.
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

}  // namespace

void CPcrOutil::SetOldToolForm(bool old) { g_oldToolForm = old; }
bool CPcrOutil::IsOldToolForm() { return g_oldToolForm; }

CPcrOutil::CPcrOutil() = default;

CPcrOutil::CPcrOutil(const CString& path) : m_path(path) {}

// An unknown or empty tool name leaves m_tool as constructed. The relief pointer is kept and read
// again by SetLengths, so the relief must still exist then.
CPcrOutil::CPcrOutil(const CString& path, const CString& description, const CString& toolName, double cuttingLength,
                     double rapidLength, CVbitmap* relief)
    : m_path(path),
      m_description(description),
      m_toolName(toolName),
      m_cuttingLength(cuttingLength),
      m_rapidLength(rapidLength),
      m_relief(relief) {
  TOutil found{};
  if (!toolName.IsEmpty() && BdOOutilGet(toolName, &found)) m_tool = found;
  UpdateBox();
  m_depth = 0;
  if (T_stKxvFile* f = kxv_open_readonly(m_path)) {
    m_depth = kxv_header(f)->depth / 1000;
    kxv_close(f);
  }
}

void CPcrOutil::UpdateBox() {
  if (m_relief) {
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    VbitmapGetSize(m_relief, x0, y0, z0, x1, y1, z1);
    m_boxMin = CVect3D(x0, y0, z0);
    m_boxMax = CVect3D(x1, y1, z1);
  } else {
    // An inverted box, which any real extent replaces at the first comparison. It stays inverted
    // when there is neither a relief nor a readable file, so minimum above maximum means no box.
    m_boxMin = CVect3D(1e100, 1e100, 1e100);
    m_boxMax = CVect3D(-1e100, -1e100, -1e100);
  }
  T_stKxvFile* f = kxv_open_readonly(m_path);
  if (!f) return;
  const T_stKxvHeader* h = kxv_header(f);
  auto lower = [](double& v, double w) {
    if (w < v) v = w;
  };
  auto upper = [](double& v, double w) {
    if (w > v) v = w;
  };
  // The file can only widen the relief's box: with a relief up to x = 0.1 and an xmax of 150, the
  // upper x becomes 0.15.
  lower(m_boxMin.x, h->xmin / 1000);
  lower(m_boxMin.y, h->ymin / 1000);
  lower(m_boxMin.z, h->zmin / 1000);
  upper(m_boxMax.x, h->xmax / 1000);
  upper(m_boxMax.y, h->ymax / 1000);
  upper(m_boxMax.z, h->zmax / 1000);
  kxv_close(f);
}

bool CPcrOutil::Open() {
  if (m_file) Close();
  m_file = kxv_open_readonly(m_path);
  return m_file != nullptr;
}

bool CPcrOutil::ReadRecord(T_stKxvRecord& record) {
  if (!m_file) return false;
  if (kxv_read_record(m_file, &record) != 1) return false;
  // Callers see a single start type and need no case for KXV_OPEN_START.
  if (record.type == KXV_OPEN_START) record.type = KXV_START;
  return true;
}

int CPcrOutil::Tell() const { return m_file ? static_cast<int>(kxv_tell(m_file)) : 0; }

void CPcrOutil::Seek(int offset) {
  if (m_file) kxv_seek(m_file, offset, SEEK_SET);
}

double CPcrOutil::GetReadFraction() const {
  if (!m_file) return 0;
  struct stat st;
  if (fstat(kxv_descriptor(m_file), &st) != 0 || st.st_size <= 0) return 0;
  const double fraction = static_cast<double>(kxv_tell(m_file)) / static_cast<double>(st.st_size);
  return fraction > 1 ? 1 : fraction;
}

// May be called with nothing open; clearing the handle keeps a second call from closing it twice.
int CPcrOutil::Close() {
  if (m_file) kxv_close(m_file);
  m_file = nullptr;
  return 1;
}

void CPcrOutil::SetLengths(double cuttingLength, double rapidLength) {
  m_cuttingLength = cuttingLength;
  m_rapidLength = rapidLength;
  UpdateBox();
}

// Seconds, from lengths divided by feeds per minute: 3 cut at 1.5 and 10 rapid at 5 give (2 + 2) *
// 60 = 240. A zero feed drops its own part, avoiding a division by zero.
int CPcrOutil::GetMachiningTime() const {
  const double f = m_tool.FNominal;
  const double g = m_tool.FRapide;
  double t = 0;
  if (f != 0 && g != 0)
    t = (m_cuttingLength / f + m_rapidLength / g) * 60;
  else if (g == 0 && f != 0)
    t = m_cuttingLength / f * 60;
  else if (f == 0 && g != 0)
    t = m_rapidLength / g * 60;
  else
    return 0;  // a tool without any feed has no machining time
  // The cap keeps the conversion within an int; a result under one second is reported as 1, so 0
  // is left to mean no feed.
  const int seconds = t > 2e9 ? 2000000000 : static_cast<int>(t);
  return seconds == 0 ? 1 : seconds;
}

void CPcrOutil::RemoveFile() {
  if (::unlink(m_path) != 0) {
    const std::string text = std::string("File ") + m_path.Utf8() + " cannot be removed\n";
    AfxMessageBox(text, MB_OK);
  }
}

void CPcrOutil::Serialize(CArchive& ar) {
  uint8_t bytes[kToolRecordSize];
  if (ar.IsStoring()) {
    ar << CString(NameOf(m_path.Utf8()).c_str()) << m_description << m_toolName << m_cuttingLength << m_rapidLength;
    ar << m_boxMin.x << m_boxMin.y << m_boxMin.z << m_boxMax.x << m_boxMax.y << m_boxMax.z;
    ToolRecordToBytes(m_tool, bytes);
    ar.Write(bytes, kToolRecordSize);
    ar << m_depth;
    return;
  }
  // The folder comes from the path held before loading, so the caller must set one first: with
  // "/docs/x" and a stored "a.kxv" the holder ends at "/docs/a.kxv".
  const std::string folder = FolderOf(m_path.Utf8());
  CString name, description, toolName;
  double cutting = 0, rapid = 0, box[6] = {};
  ar >> name >> description >> toolName >> cutting >> rapid;
  // The holder names a file beside the archive's owner; a name that leads elsewhere is refused.
  if (!IsBareName(name.Utf8())) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  for (double& v : box) ar >> v;
  if (g_oldToolForm) {
    uint8_t old[kOldToolSize];
    if (ar.Read(old, kOldToolSize) != kOldToolSize) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    std::memset(bytes, 0, sizeof bytes);
    std::memcpy(bytes, old, 368);
    // The old record lacks 128 bytes in the middle: its first 368 stay in place, the other 392 go
    // to 496 through 887, and the gap stays zero.
    std::memcpy(bytes + 496, old + 368, kOldToolSize - 368);
  } else if (ar.Read(bytes, kToolRecordSize) != kToolRecordSize) {
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  double depth = 0;
  ar >> depth;
  // Everything was read: the holder takes it.
  m_path = CString((folder + name.Utf8()).c_str());
  m_description = description;
  m_toolName = toolName;
  m_cuttingLength = cutting;
  m_rapidLength = rapid;
  m_boxMin = CVect3D(box[0], box[1], box[2]);
  m_boxMax = CVect3D(box[3], box[4], box[5]);
  ToolRecordFromBytes(bytes, m_tool);
  m_depth = depth;
  m_relief = nullptr;
  // A readable file overrides the stored box, which may include a relief no longer attached;
  // otherwise the stored box stands.
  if (T_stKxvFile* f = kxv_open_readonly(m_path)) {
    const T_stKxvHeader* h = kxv_header(f);
    m_boxMin = CVect3D(h->xmin / 1000, h->ymin / 1000, h->zmin / 1000);
    m_boxMax = CVect3D(h->xmax / 1000, h->ymax / 1000, h->zmax / 1000);
    kxv_close(f);
  }
}

}  // namespace pathra98
