// Shared by the font registry and own vector font tests: a private folder, file helpers, and a
// curve flattened to plain values for comparison.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "text/fontengine.h"
#include "text/kxfformat.h"

namespace kxftest {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvkxfXXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A glyph from a list of commands; the six header doubles given.
inline CKxfGlyph Glyph(std::vector<CKxfCommand> commands, double lsb = 0, double rsb = 0, double xMin = 0,
                       double xMax = 0, double yMin = 0, double yMax = 0) {
  CKxfGlyph g;
  g.leftBearing = lsb;
  g.rightBearing = rsb;
  g.xMin = xMin;
  g.xMax = xMax;
  g.yMin = yMin;
  g.yMax = yMax;
  g.commands = std::move(commands);
  return g;
}

inline CKxfCommand Cmd(uint8_t op, std::initializer_list<double> v = {}) {
  CKxfCommand c;
  c.opcode = op;
  int i = 0;
  for (double d : v) c.v[i++] = d;
  return c;
}

// One stored point of a contour: its homogeneous values.
struct Pt {
  double x, y, z, w;
};
struct Contour {
  bool closed;
  std::vector<Pt> points;  // the point sequence, start point first
};

inline std::vector<Contour> Flatten(CCourbe& curve) {
  std::vector<Contour> out;
  for (int i = 0; i < curve.GetChildCount(); ++i) {
    CContour* c = curve.GetContour(i);
    if (!c) continue;
    Contour k{c->IsClosed(), {}};
    std::vector<CVect4D> v(static_cast<size_t>(c->GetNbPoints()));
    const int n = c->GetPoints(v.data());
    for (int j = 0; j < n; ++j) {
      k.points.push_back(Pt{v[j].x, v[j].y, v[j].z, v[j].w});
    }
    out.push_back(std::move(k));
  }
  return out;
}

}  // namespace kxftest
