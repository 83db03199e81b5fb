#include "alg/mxiso.h"

#include <cstdio>
#include <charconv>
#include <string>

#include "alg/mxpath.h"

namespace {
// One block of a line: its motion word (0 rapid, 1 feed, -1 none), whether it changes the tool
// and the coordinates it sets. Words are a letter and a number; spaces may stand between them;
// comments in parentheses and everything after ';' are skipped.
struct Block {
  int motion = -1;
  bool toolChange = false;
  bool has[3] = {false, false, false};
  double xyz[3] = {0, 0, 0};
};

Block parse(const std::string& line) {
  Block b;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    char c = line[i];
    if (c == ';') break;
    if (c == '(') {
      while (i < n && line[i] != ')') ++i;
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') {
      ++i;
      continue;
    }
    ++i;
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Numbers are read independently of the process locale.
    const char* start = line.c_str() + i;
    const char* last = line.c_str() + n;
    const char* digits = (start < last && *start == '+') ? start + 1 : start;
    double v = 0;
    const auto r = std::from_chars(digits, last, v);
    if (r.ec != std::errc()) continue;  // a letter without a number
    i += size_t(r.ptr - start);
    switch (c) {
      case 'G':
        if (v == 0.0) b.motion = 0;
        else if (v == 1.0) b.motion = 1;
        break;
      case 'M':
        if (v == 6.0) b.toolChange = true;
        break;
      case 'X': b.has[0] = true; b.xyz[0] = v; break;
      case 'Y': b.has[1] = true; b.xyz[1] = v; break;
      case 'Z': b.has[2] = true; b.xyz[2] = v; break;
      default: break;  // block numbers, feeds, speeds and other words
    }
  }
  return b;
}

bool readLine(FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF && c != '\n') line += char(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return c != EOF || !line.empty();
}
}  // namespace

bool MxReadIso(MxPstMesh& mesh, const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  std::string line;
  readLine(f, line);  // the first line is a header
  double cur[3] = {0, 0, 0};
  MxPstMesh::vertex* startVertex = nullptr;
  double startPt[3] = {0, 0, 0};
  MxPstMesh::vertex* current = nullptr;
  while (readLine(f, line)) {
    const Block b = parse(line);
    if (b.toolChange || b.motion < 0) continue;
    if (b.motion == 1 && !current) {
      // A feed move before any rapid move starts its polyline where the tool stands.
      current = startVertex = mesh.AddVertex(GxVector3(cur[0], cur[1], cur[2]));
      for (int k = 0; k < 3; ++k) startPt[k] = cur[k];
    }
    for (int k = 0; k < 3; ++k)
      if (b.has[k]) cur[k] = b.xyz[k];
    if (b.motion == 0) {
      current = startVertex = mesh.AddVertex(GxVector3(cur[0], cur[1], cur[2]));
      for (int k = 0; k < 3; ++k) startPt[k] = cur[k];
    } else {
      MxPstMesh::vertex* target;
      if (cur[0] == startPt[0] && cur[1] == startPt[1] && cur[2] == startPt[2])
        target = startVertex;
      else
        target = mesh.AddVertex(GxVector3(cur[0], cur[1], cur[2]));
      MxPstMesh::vertex* v[2] = {current, target};
      mesh.AddEdge(v, 0);
      current = target;
    }
  }
  std::fclose(f);
  return true;
}

bool MxReadIso(MxPstMesh& mesh, const unsigned short* path) { return MxReadIso(mesh, mxUtf16Path(path).c_str()); }
