// Helpers shared by the kernel's tests: a private scratch folder, contour builders and a file
// writer for hand-made toolpath files.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "pathra98engine.h"
#include "win/tempfile.h"

namespace kxtest {

// A scratch folder for one test, removed with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string templ = qv::TempFolder() + "/kxtestXXXXXX";
    char* made = mkdtemp(templ.data());
    if (made) m_path = made;
  }
  ~ScratchFolder() {
    if (!m_path.empty()) {
      const std::string command = "rm -rf '" + m_path + "'";
      (void)std::system(command.c_str());
    }
  }
  std::string File(const char* name) const { return m_path + "/" + name; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// Engine state back to its defaults for each test.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_progress_view(nullptr);
    kx_set_live_drawing(0);
    kx_set_logging(1);
    kx_begin_run();
    crossing_clear(kx_crossings());
    contour_init(&root);
  }
  void TearDown() override {
    contour_free_descendants(&root);
    crossing_clear(kx_crossings());
    kxv_fail_after(-1);
    kx_set_logging(0);
  }
  T_stContour root;
};

// A closed polygon ring (no start element) as a new last child of the parent.
inline T_stContour* Polygon(T_stContour* parent, const std::vector<std::pair<double, double>>& points) {
  T_stContour* c = contour_new_last_child(parent);
  for (const auto& p : points) contour_add_line_xy(c, p.first, p.second);
  contour_update_box(c);
  c->area = contour_signed_area(c);
  return c;
}

// An axis-aligned square ring, anticlockwise unless asked otherwise.
inline T_stContour* Square(T_stContour* parent, double x0, double y0, double x1, double y1, bool ccw = true) {
  if (ccw) return Polygon(parent, {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
  return Polygon(parent, {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
}

inline T_stKxvRecord Rec(int type, double x = 0, double y = 0, double z = 0, double cx = 0, double cy = 0,
                         double cz = 0) {
  T_stKxvRecord r;
  r.type = static_cast<unsigned char>(type);
  r.v[0] = x;
  r.v[1] = y;
  r.v[2] = z;
  r.v[3] = cx;
  r.v[4] = cy;
  r.v[5] = cz;
  r.tag = 0;
  return r;
}

// Writes a toolpath file with a plain (or extended) header and the given records.
inline bool WriteFile(const std::string& path, const std::vector<T_stKxvRecord>& records, int flags = 0,
                      int mode = 0) {
  T_stKxvFile* f = kxv_create(path.c_str());
  if (!f) return false;
  kxv_header(f)->flags = static_cast<uint16_t>(flags);
  kxv_header(f)->mode = static_cast<int16_t>(mode);
  bool ok = kxv_save_header(f) == 0;
  for (const T_stKxvRecord& r : records) ok = ok && kxv_write_record(f, &r) == 0;
  kxv_close(f);
  return ok;
}

// Reads every record of a file (stops at the first non-record result, which it returns).
inline int ReadAll(const std::string& path, std::vector<T_stKxvRecord>* out) {
  T_stKxvFile* f = kxv_open(path.c_str());
  if (!f) return -100;
  T_stKxvRecord r;
  int got;
  while ((got = kxv_read_record(f, &r)) == 1) out->push_back(r);
  kxv_close(f);
  return got;
}

inline std::vector<T_stKxPoint> RingPoints(const T_stContour* c) {
  std::vector<T_stKxPoint> v;
  const T_stElement* e = c->head;
  if (!e) return v;
  do {
    v.push_back({e->x, e->y, e->z});
    e = e->next;
  } while (e && e != c->head);
  return v;
}

}  // namespace kxtest
