/*
 * Saves a mesh as a binary stream of tag, counts, vertices, edges and faces, and loads it back.
 * Edges and faces name their vertices by position in the vertex section, so that section has to
 * come first in both directions. While saving, the positions sit in temporary vertex attributes;
 * while loading, a table turns them back into pointers. Callbacks registered in the static lists
 * run at both ends of each operation and receive the MxAlgLoadSave object, whose mesh and stream
 * are set by then.
 */
#include "alg/mxalgloadsave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "alg/mxpath.h"

MX_ATTRIBUTE_CLASS_ID(MxAlgLoadSave::AttrVertex);
MxCallbackList MxAlgLoadSave::CblSaveMeshBegin;
MxCallbackList MxAlgLoadSave::CblSaveMeshEnd;
MxCallbackList MxAlgLoadSave::CblLoadMeshBegin;
MxCallbackList MxAlgLoadSave::CblLoadMeshEnd;

// ---------------------------------------------------------------- file stream

bool MxStreamStdIO::New(const char* path) {
  fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  return fd >= 0;
}
// The converted path is a temporary that lives until the end of the full expression, so its c_str
// stays valid during the call.
bool MxStreamStdIO::New(const unsigned short* path) { return New(mxUtf16Path(path).c_str()); }

bool MxStreamStdIO::Open(const char* path) {
  fd = ::open(path, O_RDONLY | O_CLOEXEC);
  return fd >= 0;
}
bool MxStreamStdIO::Open(const unsigned short* path) { return Open(mxUtf16Path(path).c_str()); }

// The descriptor is forgotten once closed, so that a second Close cannot close a descriptor the
// process has reused meanwhile.
bool MxStreamStdIO::Close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  return true;
}

// The system may accept fewer bytes than asked, so the loop continues from where it stopped. After
// a failure, the part already written stays in the file.
bool MxStreamStdIO::Write(const void* data, long len) {
  if (fd < 0 || len < 0) return false;
  const char* p = static_cast<const char*>(data);
  long done = 0;
  while (done < len) {
    const ssize_t n = ::write(fd, p + done, size_t(len - done));
    if (n <= 0) return false;
    done += long(n);
  }
  return true;
}

// Succeeds only with exactly size bytes: reaching the end of the file earlier gives false, with
// the buffer possibly partly filled.
bool MxStreamStdIO::Read(void* buf, long size) {
  if (fd < 0 || size < 0) return false;
  char* p = static_cast<char*>(buf);
  long done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, p + done, size_t(size - done));
    if (n <= 0) return false;
    done += long(n);
  }
  return true;
}

// ---------------------------------------------------------------- little-endian fields

namespace {
// Shifting an unsigned copy gives the same bytes on every host. 1000 is 3 * 256 + 232 and becomes
// 232, 3, 0, 0.
void putI32(unsigned char* b, int32_t v) {
  const uint32_t u = uint32_t(v);
  b[0] = uint8_t(u);
  b[1] = uint8_t(u >> 8);
  b[2] = uint8_t(u >> 16);
  b[3] = uint8_t(u >> 24);
}
// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 128 or
// more would overflow into the sign.
int32_t getI32(const unsigned char* b) {
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}
void putF64(unsigned char* b, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (8 * i));
}
double getF64(const unsigned char* b) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= uint64_t(b[i]) << (8 * i);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
constexpr int32_t kTag = 1000;
}  // namespace

MxAlgLoadSave::~MxAlgLoadSave() { delete[] vertexTable; }

bool MxAlgLoadSave::Save(MxPstMesh& m, MxStream& s) {
  mesh = &m;
  stream = &s;
  CblSaveMeshBegin.Invoke(this);
  const long cls = AttrVertex::GetClassId();
  long num = 0;
  // The numbers must follow the same iterator order as the vertex records written below, because a
  // record's position is its number when the file is read.
  for (auto it = m.GetIterVertex(); !it.End(); ++it) {
    auto* a = new AttrVertex();
    a->num = num++;
    m.AddEleAttr(*it, a, true);
  }
  auto numOf = [&](MxPstMesh::vertex* v, int32_t& out) {
    auto* a = static_cast<AttrVertex*>(m.GetEleAttr(v, cls));
    if (!a) return false;
    out = int32_t(a->num);
    return true;
  };
  bool ok = true;
  unsigned char b[24];
  putI32(b, kTag);
  putI32(b + 4, int32_t(m.GetNbVertex()));
  putI32(b + 8, int32_t(m.GetNbEdge()));
  putI32(b + 12, int32_t(m.GetNbFace()));
  ok = s.Write(b, 16);
  for (auto it = m.GetIterVertex(); ok && !it.End(); ++it) {
    for (int i = 0; i < 3; ++i) putF64(b + 8 * i, (*it)->coo[i]);
    ok = s.Write(b, 24);
  }
  for (auto it = m.GetIterEdge(); ok && !it.End(); ++it) {
    int32_t n0, n1;
    ok = numOf((*it)->v[0], n0) && numOf((*it)->v[1], n1);
    if (!ok) break;
    putI32(b, n0);
    putI32(b + 4, n1);
    putI32(b + 8, (*it)->grp);
    // The two writes form one 12-byte record, which loadInto reads in a single call.
    ok = s.Write(b, 8) && s.Write(b + 8, 4);
  }
  for (auto it = m.GetIterFace(); ok && !it.End(); ++it) {
    int32_t n[3];
    ok = numOf((*it)->v[0], n[0]) && numOf((*it)->v[1], n[1]) && numOf((*it)->v[2], n[2]);
    if (!ok) break;
    for (int i = 0; i < 3; ++i) putI32(b + 4 * i, n[i]);
    putI32(b + 12, (*it)->grp);
    ok = s.Write(b, 12) && s.Write(b + 12, 4);
  }
  if (ok) CblSaveMeshEnd.Invoke(this);
  // Runs on failure too, and after the end callback, which can therefore still read the numbers.
  MxAttribut::RemoveAttrV(&m, cls);
  return ok;
}

// On false the target may hold part of the file, so the caller has to discard it. The member table
// is set only after the last record has been accepted.
bool MxAlgLoadSave::loadInto(MxPstMesh& target) {
  unsigned char b[24];
  if (!stream->Read(b, 16) || getI32(b) != kTag) return false;
  const int32_t V = getI32(b + 4), E = getI32(b + 8), F = getI32(b + 12);
  if (V < 0 || E < 0 || F < 0) return false;
  // The table grows as records arrive, so a count that the file does not back costs nothing.
  std::vector<MxPstMesh::vertex*> table;
  table.reserve(size_t(V < 65536 ? V : 65536));
  for (int32_t i = 0; i < V; ++i) {
    if (!stream->Read(b, 24)) return false;
    table.push_back(target.AddVertex(GxVector3(getF64(b), getF64(b + 8), getF64(b + 16))));
  }
  for (int32_t i = 0; i < E; ++i) {
    if (!stream->Read(b, 12)) return false;
    const int32_t n0 = getI32(b), n1 = getI32(b + 4);
    // The table holds exactly V entries by now, so this check keeps the indexing in range: with V
    // = 3, numbers 0 to 2 pass.
    if (n0 < 0 || n0 >= V || n1 < 0 || n1 >= V) return false;
    MxPstMesh::vertex* v[2] = {table[size_t(n0)], table[size_t(n1)]};
    target.AddEdge(v, getI32(b + 8));
  }
  for (int32_t i = 0; i < F; ++i) {
    if (!stream->Read(b, 16)) return false;
    MxPstMesh::vertex* v[3];
    for (int k = 0; k < 3; ++k) {
      const int32_t n = getI32(b + 4 * k);
      if (n < 0 || n >= V) return false;
      v[k] = table[size_t(n)];
    }
    target.AddFace(v, getI32(b + 12));
  }
  vertexCount = V;
  // At least one slot is allocated, so the table is not null even for a file without vertices.
  vertexTable = new MxPstMesh::vertex*[table.size() ? table.size() : 1];
  for (size_t i = 0; i < table.size(); ++i) vertexTable[i] = table[i];
  return true;
}

bool MxAlgLoadSave::Load(MxPstMesh& m, MxStream& s) {
  mesh = &m;
  stream = &s;
  delete[] vertexTable;
  vertexTable = nullptr;
  vertexCount = 0;
  CblLoadMeshBegin.Invoke(this);
  MxPstMesh* aside = MxPstMesh::CreateMesh();
  if (!aside) return false;
  const bool ok = loadInto(*aside);
  if (ok) {
    m.RemoveAll();
    m.SwapElements(*aside);
    // Called after the swap and before the table is freed: the callback finds the mesh filled and
    // can still look vertices up by file number.
    CblLoadMeshEnd.Invoke(this);
  }
  MxPstMesh::DestroyMesh(aside);
  delete[] vertexTable;
  // Cleared so that the destructor or the next Load does not free the table again.
  vertexTable = nullptr;
  vertexCount = 0;
  return ok;
}
