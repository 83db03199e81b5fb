// Small fixtures shared by the mesh library's tests.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mxpstmesh.h"

struct MeshDeleter {
  void operator()(MxPstMesh* m) const { MxPstMesh::DestroyMesh(m); }
};
using MeshPtr = std::unique_ptr<MxPstMesh, MeshDeleter>;
inline MeshPtr NewMesh() { return MeshPtr(MxPstMesh::CreateMesh()); }

inline MxPstMesh::edge* AddEdge(MxPstMesh& m, MxPstMesh::vertex* a, MxPstMesh::vertex* b, long grp = 0) {
  MxPstMesh::vertex* v[2] = {a, b};
  return m.AddEdge(v, grp);
}
inline MxPstMesh::face* AddFace(MxPstMesh& m, MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::vertex* c,
                                long grp = 0) {
  MxPstMesh::vertex* v[3] = {a, b, c};
  return m.AddFace(v, grp);
}

// A file of a test in a private temporary folder; the file and the folder are removed at the
// end of the test, so tests running side by side never share a file.
class TempFile {
public:
  // The folder is made in memory (/dev/shm) where the system has it: some tests write thousands
  // of files; else under TMPDIR or /tmp.
  explicit TempFile(const char* name) {
    std::string shm = "/dev/shm/mxtestXXXXXX";
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/mxtestXXXXXX";
    if (mkdtemp(shm.data()))
      folder = shm;
    else if (mkdtemp(dir.data()))
      folder = dir;
    path = folder + "/" + name;
  }
  ~TempFile() {
    std::remove(path.c_str());
    if (!folder.empty()) rmdir(folder.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  std::string read() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const std::string& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string folder, path;
};

// Vertices at the points, in order: auto [a, b, c] = AddPoints(m, {p, q, r}).
template <size_t N>
std::array<MxPstMesh::vertex*, N> AddPoints(MxPstMesh& m, const GxVector3 (&p)[N]) {
  std::array<MxPstMesh::vertex*, N> v;
  for (size_t i = 0; i < N; ++i) v[i] = m.AddVertex(p[i]);
  return v;
}

// Closed polygon through the points, edges in point order.
inline void AddPolygon(MxPstMesh& m, const std::vector<GxVector3>& pts) {
  std::vector<MxPstMesh::vertex*> v;
  for (const GxVector3& p : pts) v.push_back(m.AddVertex(p));
  for (size_t i = 0; i < v.size(); ++i) AddEdge(m, v[i], v[(i + 1) % v.size()]);
}

// Axis-aligned square of side s centred on (cx, cy) at z = 0, counter-clockwise.
inline void AddSquare(MxPstMesh& m, double cx, double cy, double s) {
  const double h = s / 2;
  AddPolygon(m, {GxVector3(cx - h, cy - h, 0), GxVector3(cx + h, cy - h, 0), GxVector3(cx + h, cy + h, 0),
                 GxVector3(cx - h, cy + h, 0)});
}

// Unit cube [0,1]^3 as twelve outward triangles.
inline void AddUnitCube(MxPstMesh& m, double sx = 1, double sy = 1, double sz = 1, double ox = 0) {
  MxPstMesh::vertex* v[8];
  for (int i = 0; i < 8; ++i) v[i] = m.AddVertex(GxVector3(ox + ((i >> 0) & 1) * sx, ((i >> 1) & 1) * sy, ((i >> 2) & 1) * sz));
  const int f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                        {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto& t : f) AddFace(m, v[t[0]], v[t[1]], v[t[2]]);
}

template <class It> std::vector<typename std::remove_pointer<decltype(*It())>::type*> Collect(It it) {
  std::vector<typename std::remove_pointer<decltype(*It())>::type*> out;
  for (; !it.End(); ++it) out.push_back(*it);
  return out;
}
