// Test support of the machining framework's core: a private folder, toolpath files written with
// the toolpath-file library, and the module's texts from the source table.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "pathra98/engine/kxvfile.h"
#include "ui/app.h"
#include "ui/stringtable.h"

namespace cutratest {

// A pseudo-terminal standing for a serial line: a machine writes to SlaveName(); what arrives is
// collected in a thread from StartReading until `size` bytes came, or until Received() is called
// (after the run, when every byte written is already in the line) and nothing more is waiting.
// No time limit: a slow machine only makes the run take longer.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master >= 0 && (grantpt(m_master) != 0 || unlockpt(m_master) != 0)) {
      close(m_master);
      m_master = -1;
    }
  }
  ~PseudoTerminal() {
    m_ended = true;
    if (m_reader.joinable()) m_reader.join();
    if (m_master >= 0) close(m_master);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool IsOpen() const { return m_master >= 0; }
  std::string SlaveName() const { return IsOpen() ? ptsname(m_master) : ""; }
  void StartReading(size_t size) {
    m_reader = std::thread([this, size] {
      char buf[512];
      while (m_got.size() < size) {
        pollfd p{m_master, POLLIN, 0};
        const bool ended = m_ended.load();
        const int ready = poll(&p, 1, ended ? 0 : 50);
        if (ready < 0 || (ready == 0 && ended)) break;
        if (ready == 0) continue;
        const ssize_t n = read(m_master, buf, sizeof buf);
        if (n <= 0) break;
        m_got.append(buf, static_cast<size_t>(n));
      }
    });
  }
  // Waits for the reading to end.
  const std::string& Received() {
    m_ended = true;
    if (m_reader.joinable()) m_reader.join();
    return m_got;
  }

 private:
  int m_master = -1;
  std::atomic<bool> m_ended{false};
  std::thread m_reader;
  std::string m_got;
};

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/qvcutraXXXXXX";
    path = mkdtemp(tmpl) ? tmpl : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string File(const std::string& name) const { return path + "/" + name; }
};

struct Rec {
  int type;
  double v[6];
};

inline Rec Start(double x, double y, double z) { return {KXV_START, {x, y, z, 0, 0, 0}}; }
inline Rec Line(double x, double y, double z) { return {KXV_LINE, {x, y, z, 0, 0, 0}}; }
inline Rec Arc(int type, double x, double y, double z, double cx, double cy, double cz) {
  return {type, {x, y, z, cx, cy, cz}};
}
inline Rec Vertical(double value, double h1, double h2) { return {KXV_VERTICAL, {value, h1, h2, 0, 0, 0}}; }
inline Rec Value(double v) { return {KXV_VALUE, {v, 0, 0, 0, 0, 0}}; }
inline Rec End() { return {KXV_END, {0, 0, 0, 0, 0, 0}}; }

struct KxvSpec {
  std::string title;
  double box[6] = {0, 100, 0, 100, -1, 0};  // millimetres: xmin, xmax, ymin, ymax, zmin, zmax
  bool extension = false;
  int toolIndex = 0;
  int mode = 2;
  double depth = 0, value2 = 0, value3 = 0, angle = 0;
  int count = 0, flags = 0;
};

// Writes a toolpath file (millimetres); false when it cannot be written.
inline bool WriteKxv(const std::string& path, const std::vector<Rec>& records, const KxvSpec& spec = {}) {
  T_stKxvFile* f = kxv_create(path.c_str());
  if (!f) return false;
  T_stKxvHeader* h = kxv_header(f);
  std::memset(h->title, 0, sizeof h->title);
  std::snprintf(h->title, sizeof h->title, "%s", spec.title.c_str());
  h->xmin = spec.box[0];
  h->xmax = spec.box[1];
  h->ymin = spec.box[2];
  h->ymax = spec.box[3];
  h->zmin = spec.box[4];
  h->zmax = spec.box[5];
  h->flags = spec.extension ? 1 : 0;
  h->toolIndex = static_cast<int16_t>(spec.toolIndex);
  h->mode = static_cast<int16_t>(spec.mode);
  h->depth = spec.depth;
  h->radialAllowance = spec.value2;
  h->secondValue = spec.value3;
  h->angle = spec.angle;
  h->trajectoryCount = static_cast<int16_t>(spec.count);
  h->machiningWord = static_cast<int16_t>(spec.flags);
  if (kxv_save_header(f) != 0) {
    kxv_close(f);
    return false;
  }
  for (const Rec& r : records) {
    T_stKxvRecord k{};
    k.type = static_cast<unsigned char>(r.type);
    std::memcpy(k.v, r.v, sizeof k.v);
    if (kxv_write_record(f, &k) < 0) {
      kxv_close(f);
      return false;
    }
  }
  return kxv_close(f) == 0;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The module's texts as the source table gives them, for the current installation root (the
// module loads its tables again when the root changes).
inline void RegisterCutraStrings() {
  qv::ui::EnsureModuleStrings("CUTRA");
  qv::ui::StringTable table;
  std::string text = "QVSTRINGS\t1\n" + ReadAll(QV_CUTRA_STRINGS);
  table.Parse(text, "CUTRA.txt");
  qv::ui::RegisterModuleStrings("CUTRA", table, table);
}

}  // namespace cutratest
