// STL, text or binary, read in two passes so that the mesh is never held: the bounds and the
// count of the facets first, then one facet at a time into the grid (square, centred rule).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "meshrelief.h"

namespace mesh {

namespace {

constexpr size_t kStlBlock = 255;

struct StlFileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using StlFile = std::unique_ptr<FILE, StlFileCloser>;

// One line of at most limit characters; the rest of a longer line is passed over. False at the
// end of the file before any character.
bool StlReadLine(FILE* f, char* line, size_t limit) {
  size_t n = 0;
  int c;
  bool any = false;
  while ((c = getc_unlocked(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (n < limit) line[n++] = static_cast<char>(c);
  }
  line[n] = 0;
  return any;
}

bool StlIsClosingLine(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  static const char kWord[] = "endsolid";
  for (int i = 0; i < 8; ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kWord[i]) return false;
  }
  return true;
}

struct StlReader {
  StlFile file;
  bool text = false;
  long long length = 0;
  bool damaged = false;
  bool closed = false;        // text: the closing "endsolid" line was read
  unsigned long declared = 0;  // binary: the facet count of the header
  long long records = 0;       // binary: the records read
  const double* matrix = nullptr;

  bool Open(const char* path) {
    file.reset(std::fopen(path, "rb"));
    if (!file) return false;
    FILE* f = file.get();
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    length = std::ftell(f);
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
    unsigned char first[kStlBlock] = {}, second[kStlBlock] = {};
    const size_t a = std::fread(first, 1, kStlBlock, f);
    const size_t b = std::fread(second, 1, kStlBlock, f);
    text = StlIsText(first, a, second, b);
    std::rewind(f);
    if (text) {
      char header[1024];
      StlReadLine(f, header, 1023);
      return true;
    }
    unsigned char head[84];
    if (std::fread(head, 1, 84, f) != 84) return false;
    declared = head[80] | (head[81] << 8) | (head[82] << 16) | (static_cast<unsigned long>(head[83]) << 24);
    return true;
  }
  bool AtEnd() {
    const int c = std::fgetc(file.get());
    if (c == EOF) return true;
    std::ungetc(c, file.get());
    return false;
  }
  long long Position() { return std::ftell(file.get()); }
  // After the last facet: a text file ends with its "endsolid" line, a binary one holds at least
  // the facets its header counts (more are read: the length decides).
  bool Whole() const { return !damaged && (text ? closed : records >= static_cast<long long>(declared)); }

  // The next facet: 1 taken, 0 skipped, -1 at the end of the facets (damaged set when the file
  // does not hold together).
  int Next(MeshTriangle& t) {
    FILE* f = file.get();
    double v[3][3] = {};
    if (text) {
      char lines[7][256];
      int got = 0;
      while (got < 7 && StlReadLine(f, lines[got], 254)) ++got;
      if (got == 0) return -1;
      double nx, ny, nz;
      const int facet = StlParseNumbers(lines[0], nx, ny, nz);
      if (facet <= 0) {
        if (StlIsClosingLine(lines[0])) {
          closed = true;
          return -1;
        }
        return got == 7 ? 0 : (damaged = true, -1);  // a facet line without numbers is passed over
      }
      if (got < 7) {
        damaged = true;  // the file stops inside a facet
        return -1;
      }
      for (int k = 0; k < 3; ++k)
        if (StlParseNumbers(lines[2 + k], v[k][0], v[k][1], v[k][2]) < 0) return 0;
    } else {
      unsigned char record[50];
      const size_t got = std::fread(record, 1, 50, f);
      if (got < 50) return -1;
      ++records;
      for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) {
          float value;
          std::memcpy(&value, record + 12 + 12 * k + 4 * c, 4);
          v[k][c] = value;
        }
    }
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite(v[k][0]) || !std::isfinite(v[k][1]) || !std::isfinite(v[k][2])) {
        damaged = true;
        return -1;
      }
      t.p[k] = MeshTransform(matrix, MeshVertexForm::direction, v[k][0], v[k][1], v[k][2]);
    }
    return 1;
  }
};

}  // namespace

bool StlIsText(const unsigned char* first, size_t firstCount, const unsigned char* second, size_t secondCount) {
  unsigned char buffer[kStlBlock] = {};
  std::memcpy(buffer, first, firstCount < kStlBlock ? firstCount : kStlBlock);
  std::memcpy(buffer, second, secondCount < kStlBlock ? secondCount : kStlBlock);
  static const char kWord[] = "FACET";
  for (size_t i = 0; i + 5 <= kStlBlock; ++i) {
    size_t k = 0;
    while (k < 5) {
      unsigned char c = buffer[i + k];
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      if (c != kWord[k]) break;
      ++k;
    }
    if (k == 5) return true;
  }
  return false;
}

int StlParseNumbers(const char* line, double& x, double& y, double& z) {
  x = y = z = 0;
  const char* tokens[3];
  int found = 0;
  const char* s = line;
  bool qualified = false;
  while (*s && found < 3) {
    while (*s == ' ') ++s;
    if (!*s) break;
    const char* token = s;
    while (*s && *s != ' ') ++s;
    if (!qualified) {
      const char c = *token;
      if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') qualified = true;
      else continue;
    }
    tokens[found++] = token;
  }
  if (!qualified) return 0;
  if (found < 3) return -1;
  x = MeshParseReal(tokens[0]);
  y = MeshParseReal(tokens[1]);
  z = MeshParseReal(tokens[2]);
  return 1;
}

bool StlFacetDrawn(const MeshTriangle& t) {
  const double e2[3] = {t.p[1].x - t.p[0].x, t.p[1].y - t.p[0].y, t.p[1].z - t.p[0].z};
  const double e1[3] = {t.p[2].x - t.p[0].x, t.p[2].y - t.p[0].y, t.p[2].z - t.p[0].z};
  double n[3] = {e2[1] * e1[2] - e2[2] * e1[1], e2[2] * e1[0] - e2[0] * e1[2], e2[0] * e1[1] - e2[1] * e1[0]};
  constexpr double kZero = 1e-11;
  if (std::fabs(n[0]) + std::fabs(n[1]) <= kZero) return std::fabs(n[2]) > kZero;
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return std::fabs(n[2] / length) > 1e-6;
}

int StlImport(CZone* zone, const char* path, int n, const double matrix[16], const MeshProgress& progress,
              bool& cancelled) {
  cancelled = false;
  if (n < kMinGridSize || n > kMaxGridSize) return kMeshBadGridSize;
  // Pass 1: bounds and count.
  MeshBounds bounds;
  long long count = 0;
  {
    StlReader r;
    r.matrix = matrix;
    if (!r.Open(path)) return kMeshReadFailed;
    if ((cancelled = progress.Percent(0))) return 0;
    MeshTriangle t;
    int lastPercent = 0;
    unsigned facets = 0;
    while (!r.AtEnd()) {
      const int got = r.Next(t);
      if (got < 0) break;
      if (got > 0) {
        for (const MeshPoint& p : t.p) bounds.Add(p);
        ++count;
      }
      // Told when the percent changes and every 256 facets between (Cancel stays at hand).
      const long long at = r.Position();
      const int percent = r.length > 0 ? static_cast<int>(double(at) / double(r.length) * 50) : 50;
      if ((percent != lastPercent || (++facets & 255) == 0) && (cancelled = progress.Percent(percent))) return 0;
      lastPercent = percent;
    }
    if (!r.Whole()) return kMeshReadFailed;
  }
  if (count == 0) return kMeshEmpty;
  MeshGridPlan plan;
  if (const int e = MeshPlanGrid(MeshGridRule::centred, n, bounds, plan)) return e;
  MeshRaster raster;
  if (!raster.Begin(plan)) return kMeshNoMemory;
  // Pass 2: the same facets, in the same order, into the grid.
  StlReader r;
  r.matrix = matrix;
  if (!r.Open(path)) return kMeshReadFailed;
  MeshTriangle t;
  for (long long i = 0; i < count;) {
    const int got = r.Next(t);
    if (got < 0) return kMeshReadFailed;  // the file changed between the passes
    if (got == 0) continue;
    if (i % 200 == 0 && (cancelled = progress.Fraction(0.5 + double(i) / (2.0 * double(count))))) return 0;
    if (StlFacetDrawn(t)) raster.Draw(t);
    ++i;
  }
  r.file.reset();
  return MeshAddRelief(zone, raster) ? 0 : kMeshNoMemory;
}

}  // namespace mesh
