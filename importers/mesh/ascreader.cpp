// The triangle meshes of a 3D Studio ASCII scene, every object's vertices and faces gathered
// into one mesh, as a relief (fitted rule). Lights, cameras, materials and mapping are not used.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "meshrelief.h"

namespace mesh {

namespace {

struct AscFace {
  long a, b, c;
};

// A tiny scanner for the fixed line patterns: white space in a pattern matches any run of white
// space (none too), numbers skip white space before them.
struct AscScan {
  const char* s;
  void Blank() {
    while (*s == ' ' || *s == '\t' || *s == '\r') ++s;
  }
  bool Word(const char* w) {
    Blank();
    const size_t n = std::strlen(w);
    if (std::strncmp(s, w, n) != 0) return false;
    s += n;
    return true;
  }
  bool Int(long& v) {
    Blank();
    const char* end = nullptr;
    if (!MeshParseInt(s, v, &end)) return false;
    s = end;
    return true;
  }
  // A field up to the next space, read as a decimal number.
  bool Field(double& v) {
    Blank();
    if (!*s) return false;
    // The number ends before the space that ends the field at the latest.
    v = MeshParseReal(s);
    while (*s && *s != ' ') ++s;
    return true;
  }
};

struct AscReader {
  std::string data;
  size_t at = 0;
  const MeshProgress* progress = nullptr;
  bool cancelled = false;
  int lastPercent = -1;
  unsigned lines = 0;

  // The next line, at most 999 characters kept; blank lines and indentation are passed over.
  bool Line(std::string& line) {
    while (at < data.size() && std::strchr(" \t\r\n", data[at])) ++at;
    if (at >= data.size()) return false;
    const size_t end = data.find('\n', at);
    const size_t stop = end == std::string::npos ? data.size() : end;
    size_t n = stop - at;
    if (n > 0 && data[at + n - 1] == '\r') --n;
    line.assign(data, at, n < 999 ? n : 999);
    at = stop;
    // Told when the percent changes and every 256 lines between (Cancel stays at hand).
    const int percent = data.empty() ? 50 : static_cast<int>(double(at) / double(data.size()) * 50);
    if (percent != lastPercent || (++lines & 255) == 0) {
      lastPercent = percent;
      if (progress && progress->Percent(percent)) cancelled = true;
    }
    return !cancelled;
  }
  // The next line that begins with the prefix followed by a word (after blanks or not).
  bool Find(const char* prefix, std::string& line) {
    const size_t n = std::strlen(prefix);
    while (Line(line)) {
      if (line.compare(0, n, prefix) != 0) continue;
      const char* rest = line.c_str() + n;
      while (*rest == ' ' || *rest == '\t') ++rest;
      if (*rest && *rest != '\r') return true;
    }
    return false;
  }
  bool Vertices(std::vector<MeshPoint>& out, long count) {
    std::string line;
    if (!Find("Vertex li", line)) return false;
    for (long i = 0; i < count; ++i) {
      if (!Find("Vertex", line)) return false;
      AscScan p{line.c_str()};
      long index;
      MeshPoint v;
      if (!p.Word("Vertex") || !p.Int(index) || !p.Word(":") || !p.Word("X:") || !p.Field(v.x) || !p.Word("Y:") ||
          !p.Field(v.y) || !p.Word("Z:") || !p.Field(v.z))
        return false;
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
      out.push_back(v);
    }
    return true;
  }
  bool Faces(std::vector<AscFace>& out, long count, long base, long vertices) {
    std::string line;
    if (!Find("Face li", line)) return false;
    for (long i = 0; i < count; ++i) {
      if (!Find("Face", line)) return false;
      AscScan p{line.c_str()};
      long index, a, b, c, ab, bc, ca;
      if (!p.Word("Face") || !p.Int(index) || !p.Word(":") || !p.Word("A:") || !p.Int(a) || !p.Word("B:") ||
          !p.Int(b) || !p.Word("C:") || !p.Int(c) || !p.Word("AB:") || !p.Int(ab) || !p.Word("BC:") || !p.Int(bc) ||
          !p.Word("CA:") || !p.Int(ca))
        return false;
      // Faces name the vertices of their own object.
      for (long v : {a, b, c})
        if (v < 0 || base + v >= vertices) return false;
      out.push_back({a + base, b + base, c + base});
    }
    return true;
  }
  bool ObjectStart(const std::string& line) {
    for (const char* p : {"Named object:", "Named Object:"})
      if (line.compare(0, std::strlen(p), p) == 0) {
        const char* rest = line.c_str() + std::strlen(p);
        while (*rest == ' ' || *rest == '\t') ++rest;
        return *rest != 0;
      }
    return false;
  }
  bool Read(std::vector<MeshPoint>& vertices, std::vector<AscFace>& faces) {
    bool found = false;
    std::string line;
    while (Line(line)) {
      if (!ObjectStart(line)) continue;
      const long base = static_cast<long>(vertices.size());
      if (!Find("Tri-mesh,", line)) return !cancelled && found;
      AscScan p{line.c_str()};
      long nv, nf;
      if (!p.Word("Tri-mesh,") || !p.Word("Vertices:") || !p.Int(nv) || !p.Word("Faces:") || !p.Int(nf) || nv < 0 ||
          nf < 0)
        return false;
      if (!Vertices(vertices, nv)) return false;
      if (!Faces(faces, nf, base, static_cast<long>(vertices.size()))) return false;
      found = true;
    }
    return !cancelled;
  }
};

}  // namespace

int AscImport(CZone* zone, const char* path, int n, const double matrix[16], const MeshProgress& progress,
              bool& cancelled) {
  cancelled = false;
  if (n < kMinGridSize || n > kMaxGridSize) return kMeshBadGridSize;
  AscReader r;
  r.progress = &progress;
  {
    FILE* f = std::fopen(path, "rb");
    if (!f) return kMeshReadFailed;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) r.data.append(buffer, got);
    std::fclose(f);
  }
  std::vector<MeshPoint> vertices;
  std::vector<AscFace> faces;
  const bool read = r.Read(vertices, faces);
  if (r.cancelled) {
    cancelled = true;
    return 0;
  }
  if (!read) return kMeshReadFailed;
  if (faces.empty()) return kMeshEmpty;
  MeshBounds bounds;
  for (MeshPoint& v : vertices) {
    v = MeshTransform(matrix, MeshVertexForm::weighted, v.x, v.y, v.z);
    bounds.Add(v);
  }
  MeshGridPlan plan;
  if (const int e = MeshPlanGrid(MeshGridRule::fitted, n, bounds, plan)) return e;
  MeshRaster raster;
  if (!raster.Begin(plan)) return kMeshNoMemory;
  const size_t count = faces.size();
  for (size_t i = 0; i < count; ++i) {
    if (i % 200 == 0 && (cancelled = progress.Fraction(0.5 + double(i) / (2.0 * double(count))))) return 0;
    const AscFace& f = faces[i];
    raster.Draw(MeshTriangle{{vertices[f.a], vertices[f.b], vertices[f.c]}});
  }
  return MeshAddRelief(zone, raster) ? 0 : kMeshNoMemory;
}

}  // namespace mesh
