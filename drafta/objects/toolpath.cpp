#include "objects/toolpath.h"

#include <fcntl.h>
#include <unistd.h>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "kxvfile.h"
#include "objects/pathnames.h"
#include "parampcr.h"
#include "ui/msgbox.h"

IMPLEMENT_SERIAL(CToolPath, CObDraftaFin, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CToolPathCtn, CObDraftaCtn, VERSIONABLE_SCHEMA | 1)

CString ToolpathFolder;
CString DocumentFolder;

namespace {

FileInUseTest g_fileInUse = nullptr;

// Toolpath files carry millimetres, the drawing metres.
inline CVect3D FromFile(const double* v) { return CVect3D(v[0] / 1000.0, v[1] / 1000.0, v[2] / 1000.0); }

}  // namespace

void SetDocumentFolders(const char* documentPath) {
  DocumentFolder = PathFolder(documentPath);
  ToolpathFolder = DocumentFolder;
}

void SetFileInUseCallback(FileInUseTest test) { g_fileInUse = test; }

// ---------------------------------------------------------------------------------------------
// CToolPath

CToolPath::CToolPath() = default;

CToolPath::CToolPath(const CToolPath& other)
    : CObDraftaFin(other),
      m_computed(other.m_computed),
      m_fileName(other.m_fileName),
      m_title(other.m_title),
      m_tool(other.m_tool),
      m_colorIndex(other.m_colorIndex),
      m_ownsFile(other.m_ownsFile),
      m_param(CloneParamPcr(other.m_param)) {}

CToolPath::~CToolPath() {
  CloseFile();
  if (m_ownsFile) {
    if (!g_fileInUse) {
      AfxMessageBox("NO FCT FOR FILE IN USE", MB_OK);
    } else if (!ToolpathFolder.IsEmpty() && IsPlainFileName(m_fileName)) {
      // Only a file of the document's folder can go: the name is a plain name joined to that
      // folder. unlink never removes a folder.
      CString path = GetFilePath();
      if (g_fileInUse(path)) ::unlink(path);
    }
  }
  DeleteParamPcr(m_param);
  m_param = nullptr;
}

void CToolPath::SetParams(const CString& fileName, const CString& title, const BdOTool& tool, bool computed,
                          CParamPcr* record) {
  m_fileName = PathBaseName(fileName);
  m_title = title;
  m_tool = tool;
  m_computed = computed;
  SetParamPcr(record);
  UpdateBox();
}

void CToolPath::SetParamPcr(CParamPcr* record) {
  if (record != m_param) {
    DeleteParamPcr(m_param);
    m_param = record;
  }
  SetFlags(1);
}

CString CToolPath::GetFilePath() const { return ToolpathFolder + m_fileName; }

void CToolPath::CheckFile(bool check) {
  m_ownsFile = false;
  if (!check || m_fileName.IsEmpty()) return;
  // Opened for reading and closed again at once; a pipe never holds the program up.
  const int fd = ::open(GetFilePath(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  ::close(fd);
  m_ownsFile = true;
}

bool CToolPath::OpenFile() {
  CloseFile();
  if (m_fileName.IsEmpty()) return false;
  m_file = kxv_open_readonly(GetFilePath());
  return m_file != nullptr;
}

bool CToolPath::ReadRecord(unsigned char& code, CVect3D& point, CVect3D& centre) {
  if (!m_file) return false;
  T_stKxvRecord r;
  const int result = kxv_read_record(m_file, &r);
  if (result == 0 || result == -2) return false;  // no type byte
  code = r.type;
  // -1: the file ends inside the record; -3: a type no toolpath file holds, after which the
  // records can no longer be told apart.
  if (result != 1) return false;
  switch (r.type) {
    case KXV_START:
    case KXV_OPEN_START:  // the start of each later trajectory of a path: drawing goes on
    case KXV_LINE:
    case KXV_POINT_TAG:  // the integer that follows the point is not used
    case KXV_VERTICAL:
      point = FromFile(r.v);
      return true;
    case KXV_ARC_CW:
    case KXV_ARC_CCW:
      point = FromFile(r.v);
      centre = FromFile(r.v + 3);
      centre.z = point.z;
      return true;
    case KXV_VALUE:
      return true;
    default:  // the end record, and the types the view does not draw
      return false;
  }
}

int CToolPath::CloseFile() {
  if (m_file) kxv_close(m_file);
  m_file = nullptr;
  return 1;
}

CObDrafta* CToolPath::Clone() { return new CToolPath(*this); }

void CToolPath::UpdateBox() {
  SetFlags(0);
  m_box.SetZero();
  if (m_fileName.IsEmpty()) return;
  T_stKxvFile* file = kxv_open_readonly(GetFilePath());
  if (!file) return;
  const T_stKxvHeader& h = *kxv_header(file);
  m_box.SetMin(CVect3D(h.xmin / 1000.0, h.ymin / 1000.0, h.zmin / 1000.0));
  m_box.SetMax(CVect3D(h.xmax / 1000.0, h.ymax / 1000.0, h.zmax / 1000.0));
  kxv_close(file);
}

void CToolPath::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  m_ownsFile = false;
  if (ar.IsStoring()) {
    ar << 1;
    ar << m_fileName << m_title;
    ar << (m_computed ? 1 : 0);
    ar << m_colorIndex;
    m_tool.Serialize(ar);
    SaveParamPcr(m_param, ar);
    return;
  }
  int version = 0;
  ar >> version;
  if (version > 1) return;  // a later form: the defaults stay
  CString name;
  CString title;
  int computed = 0;
  int colour = 0;
  ar >> name >> title >> computed >> colour;
  m_tool.Serialize(ar);
  CParamPcr* record = LoadParamPcr(ar);
  m_fileName = PathBaseName(name);  // never a path: the file is one of the document's folder
  m_title = title;
  m_computed = computed != 0;
  m_colorIndex = colour;
  SetParamPcr(record);
  UpdateBox();
}

// ---------------------------------------------------------------------------------------------
// CToolPathCtn

CToolPathCtn::CToolPathCtn(const CToolPathCtn& other)
    : CObDraftaCtn(other), m_computed(other.m_computed), m_name(other.m_name), m_param(CloneParamPcr(other.m_param)) {}

CToolPathCtn::~CToolPathCtn() {
  DeleteParamPcr(m_param);
  m_param = nullptr;
}

void CToolPathCtn::SetParams(const CString& name, bool computed, CParamPcr* record) {
  m_name = name;
  m_computed = computed;
  SetParamPcr(record);
}

void CToolPathCtn::SetParamPcr(CParamPcr* record) {
  if (record != m_param) {
    DeleteParamPcr(m_param);
    m_param = record;
  }
  SetFlags(1);
}

CObDrafta* CToolPathCtn::Clone() { return new CToolPathCtn(*this); }

void CToolPathCtn::UpdateBox() {
  CObDraftaCtn::UpdateBox();
  m_box.SetEmpty();
  CCube3D grown;
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* child = GetNextChild(pos);
    child->RefreshBox();
    grown.Union(m_box, *child->GetBoxPtr());
    m_box = grown;
  }
}

void CToolPathCtn::Serialize(CArchive& ar) {
  CObDraftaCtn::Serialize(ar);
  if (ar.IsStoring()) {
    ar << 1;
    ar << m_name;
    ar << (m_computed ? 1 : 0);
    ar << (m_param ? 1 : 0);
    if (m_param) SaveParamPcr(m_param, ar);
    return;
  }
  // Everything under a toolpath container is a toolpath or a toolpath container; the toolpath
  // list and the file-in-use test rely on it. The children read so far stay owned by this
  // container and go with it.
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* child = GetNextChild(pos);
    if (!child->IsKindOf(RUNTIME_CLASS(CToolPath)) && !child->IsKindOf(RUNTIME_CLASS(CToolPathCtn)))
      AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  }
  int version = 0;
  ar >> version;
  if (version <= 1) {
    CString name;
    int computed = 0;
    int present = 0;
    ar >> name >> computed >> present;
    m_name = name;
    m_computed = computed != 0;
    if (present) SetParamPcr(LoadParamPcr(ar));
  }
  SetFlags(1);
}
