// The 3DFACE entities of a DXF file's ENTITIES section as a relief (square, anchored rule).
// Every other entity and section is passed over.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "meshrelief.h"

namespace mesh {

namespace {

struct DxfReader {
  std::string data;
  size_t at = 0, before = 0;
  int error = 0;
  const MeshProgress* progress = nullptr;
  int lastPercent = -1;
  unsigned pairs = 0;
  // The last pair.
  long code = 0;
  std::string text;
  double real = 0;
  long integer = 0;
  std::string m_line;  // kept between pairs: no allocation per line

  // One line (at most 1,023 characters kept, without its line end); false at the end.
  bool Line(std::string& line) {
    if (at >= data.size()) return false;
    const size_t end = data.find('\n', at);
    const size_t stop = end == std::string::npos ? data.size() : end;
    size_t n = stop - at;
    if (n > 0 && data[at + n - 1] == '\r') --n;
    line.assign(data, at, n < 1023 ? n : 1023);
    at = end == std::string::npos ? data.size() : end + 1;
    return true;
  }

  bool Pair() {
    before = at;
    // The dialog is told when the percent changes, and every 256 pairs between, so that Cancel
    // is seen at once without letting the events through at every pair of a large file.
    const int percent = data.empty() ? 100 : static_cast<int>(static_cast<long long>(at) * 100 / (long long)data.size());
    if (percent != lastPercent || (++pairs & 255) == 0) {
      lastPercent = percent;
      if (progress && progress->Percent(percent)) {
        error = 30;
        return false;
      }
    }
    std::string& line = m_line;
    if (!Line(line)) return false;
    if (!MeshParseInt(line.c_str(), code)) return false;
    if (!Line(line)) return false;
    if (code < 0) return false;
    if (code < 10) {
      const char* s = line.c_str();
      while (*s == ' ' || *s == '\t') ++s;
      const char* e = s;
      while (*e && *e != ' ' && *e != '\t') ++e;
      if (e > s) text.assign(s, static_cast<size_t>(e - s) < 255 ? e - s : 255);
    } else if (code <= 58) {
      const char* end = nullptr;
      real = MeshParseReal(line.c_str(), &end);
      if (end == line.c_str() || !std::isfinite(real)) return false;
    } else if (code <= 78) {
      if (!MeshParseInt(line.c_str(), integer)) return false;
    }
    return true;
  }
  void SeekBack() { at = before; }
  void SetError(int e) {
    if (!error) error = e;
  }

  bool FindEntities() {
    while (Pair()) {
      while (code == 0 && text == "SECTION") {
        if (!Pair()) return false;
        if (code == 2 && text == "ENTITIES") return true;
      }
    }
    return false;
  }

  // 1 at a 3DFACE, 0 at the section's end, -1 when the pairs end first.
  int NextEntity() {
    while (Pair()) {
      if (code != 0) continue;
      if (text == "3DFACE") return 1;
      if (text == "ENDSEC") return 0;
    }
    SetError(12);
    return -1;
  }

  // The face's corners; a face missing groups has them at 0, a missing fourth corner repeats
  // the third.
  bool Face(std::vector<MeshTriangle>& out) {
    double c[4][3] = {};
    bool fourth = false;
    while (Pair()) {
      if (code == 0) {
        SeekBack();
        if (!fourth) std::memcpy(c[3], c[2], sizeof c[2]);
        MeshTriangle t;
        auto set = [&](int k, int i) { t.p[k] = MeshPoint{c[i][0], c[i][1], c[i][2]}; };
        set(0, 0), set(1, 1), set(2, 2);
        out.push_back(t);
        const bool triangle = std::fabs(c[3][0] - c[2][0]) <= 1e-7 && std::fabs(c[3][1] - c[2][1]) <= 1e-7 &&
                              std::fabs(c[3][2] - c[2][2]) <= 1e-7;
        if (!triangle) {
          set(0, 0), set(1, 2), set(2, 3);
          out.push_back(t);
        }
        return true;
      }
      if (code >= 10 && code <= 33 && code % 10 <= 3) {
        const int corner = static_cast<int>(code % 10), axis = static_cast<int>(code / 10 - 1);
        c[corner][axis] = real;
        if (corner == 3) fourth = true;
      }
    }
    SetError(13);
    return false;
  }
};

}  // namespace

const char* DxfErrorText(int code) {
  switch (code) {
    case 2: return "File not found";
    case 10: return "No ENTITIES";
    case 12: return "No SEQEND";
    case 13: return "File troncate";
    case 20: return "No data";
    case 30: return "Stop operator";
    default: return "No explaination";
  }
}

int DxfImport(CZone* zone, const char* path, int n, const double matrix[16], const MeshProgress& progress,
              bool& relief) {
  relief = false;
  DxfReader r;
  r.progress = &progress;
  {
    FILE* f = std::fopen(path, "rb");
    if (!f) return 2;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) r.data.append(buffer, got);
    std::fclose(f);
  }
  std::vector<MeshTriangle> triangles;
  r.error = 10;
  if (!r.FindEntities()) {
    if (r.error != 30) r.error = 10;
    return r.error;
  }
  r.error = 0;
  while (!r.error) {
    const int next = r.NextEntity();
    if (next <= 0) break;
    if (!r.Face(triangles)) break;
  }
  // A damaged or cancelled file gives no relief, whatever it held before.
  if (r.error) return r.error;
  if (triangles.empty() || n == 0) return 20;
  if (n < kMinGridSize || n > kMaxGridSize) return 20;
  MeshBounds bounds;
  for (MeshTriangle& t : triangles)
    for (MeshPoint& p : t.p) {
      p = MeshTransform(matrix, MeshVertexForm::point, p.x, p.y, p.z);
      bounds.Add(p);
    }
  MeshGridPlan plan;
  if (MeshPlanGrid(MeshGridRule::anchored, n, bounds, plan)) return 20;
  MeshRaster raster;
  if (!raster.Begin(plan)) return 20;
  for (const MeshTriangle& t : triangles) raster.Draw(t);
  if (!MeshAddRelief(zone, raster)) return 20;
  relief = true;
  return 0;
}

}  // namespace mesh
