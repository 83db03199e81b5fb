// Reading a toolpath file back in the tests of the drilling, sweeping and laser modules and
// their drivers: its header and records, cut into trajectories (each begins with a move).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pathra98engine.h"
#include "tests/kxtest.h"

namespace tpread {

struct Trajectory {
  std::vector<T_stKxvRecord> records;  // the move first
};

struct Toolpath {
  T_stKxvHeader header{};
  std::vector<T_stKxvRecord> records;
  std::vector<Trajectory> trajectories;
  // False when the file is missing or a record cannot be read.
  bool Read(const std::string& path) {
    records.clear();
    trajectories.clear();
    T_stKxvFile* f = kxv_open_readonly(path.c_str());
    if (!f) return false;
    header = *kxv_header(f);
    T_stKxvRecord r;
    int got;
    while ((got = kxv_read_record(f, &r)) == 1) {
      records.push_back(r);
      if (r.type == KXV_START || r.type == KXV_OPEN_START || trajectories.empty()) trajectories.emplace_back();
      if (r.type <= KXV_ARC_CCW || r.type == KXV_OPEN_START) trajectories.back().records.push_back(r);
    }
    kxv_close(f);
    return got == 0;
  }
  std::string Title() const { return std::string(header.title, strnlen(header.title, KXV_TITLE_SIZE)); }
};

// A straight cutting stroke of a file: from the record before to a line record.
struct Stroke {
  double x0, y0, x1, y1, z;
  double Length() const { return std::hypot(x1 - x0, y1 - y0); }
};

// The line records of a file longer than `least`, with their starts.
inline std::vector<Stroke> Strokes(const Toolpath& t, double least) {
  std::vector<Stroke> out;
  for (const Trajectory& j : t.trajectories)
    for (size_t i = 1; i < j.records.size(); ++i) {
      const T_stKxvRecord& a = j.records[i - 1];
      const T_stKxvRecord& b = j.records[i];
      if (b.type != KXV_LINE) continue;
      const Stroke s = {a.v[0], a.v[1], b.v[0], b.v[1], b.v[2]};
      if (s.Length() > least) out.push_back(s);
    }
  return out;
}

// Offsets across the direction (degrees) of the strokes that run along it: the distance of each
// from the origin along the direction's normal, sorted, repeated lines merged.
inline std::vector<double> Lines(const std::vector<Stroke>& strokes, double degrees) {
  const double t = degrees * M_PI / 180.0, nx = -std::sin(t), ny = std::cos(t);
  std::vector<double> v;
  for (const Stroke& s : strokes) {
    if (std::fabs(std::sin(std::atan2(s.y1 - s.y0, s.x1 - s.x0) - t)) > 1e-6) continue;
    v.push_back(nx * s.x0 + ny * s.y0);
  }
  std::sort(v.begin(), v.end());
  std::vector<double> out;
  for (double d : v)
    if (out.empty() || d - out.back() > 1e-6) out.push_back(d);
  return out;
}

// The records of an axis-parallel rectangle from its lower left corner, anticlockwise unless
// asked otherwise.
inline std::vector<T_stKxvRecord> Rectangle(double x0, double y0, double x1, double y1, bool ccw = true) {
  using kxtest::Rec;
  if (ccw)
    return {Rec(KXV_START, x0, y0, 0), Rec(KXV_LINE, x1, y0, 0), Rec(KXV_LINE, x1, y1, 0), Rec(KXV_LINE, x0, y1, 0),
            Rec(KXV_LINE, x0, y0, 0)};
  return {Rec(KXV_START, x0, y0, 0), Rec(KXV_LINE, x0, y1, 0), Rec(KXV_LINE, x1, y1, 0), Rec(KXV_LINE, x1, y0, 0),
          Rec(KXV_LINE, x0, y0, 0)};
}

// A file's bytes (empty when it cannot be read), and bytes written as a whole file: the fixtures
// of the damaged-input tests.
inline std::vector<unsigned char> FileBytes(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  std::fclose(f);
  return bytes;
}
inline bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A module test: the kernel at its defaults, a scratch folder with the geometry file and the
// output's name, the message log kept in it.
class ModuleTest : public kxtest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    kx_set_log_folder(folder.File("log").c_str());
  }
  void TearDown() override {
    kx_set_log_folder(nullptr);
    KernelTest::TearDown();
  }
  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("geometry.tmp");
  std::string output = folder.File("PLATE.000");
};

}  // namespace tpread
