#include "document/programlog.h"

#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <vector>

#include "document/crashrecovery.h"
#include "objects/modelbrep/breperror.h"

namespace {

constexpr long kRotateAt = 1L << 20;
// Lines kept in memory: enough for the failures of one command; older ones drop off the front.
constexpr size_t kKeptLines = 4096;

struct Log {
  std::mutex mutex;
  std::vector<std::string> lines;  // the last kKeptLines lines
  size_t dropped = 0;              // lines that went off the front
  std::string pending;             // a line not yet ended
};

Log& TheLog() {
  static Log log;
  return log;
}

// The log file's path, made once: a solid that fails on every redraw reports in the drawing's
// path, which should not look for (and make) the state folder at each line.
const std::string& LogFile() {
  static const std::string path = ProgramLogPath();
  return path;
}

void WriteToFile(const std::string& line) {
  const std::string& path = LogFile();
  if (path.empty()) return;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && st.st_size > kRotateAt) std::rename(path.c_str(), (path + ".1").c_str());
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

void BrepSink(const char* text) { ProgramLogAppend(text); }

}  // namespace

void ProgramLogAppend(const char* text) {
  if (!text) return;
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  for (const char* p = text; *p; ++p) {
    log.pending += *p;
    if (*p != '\n') continue;
    WriteToFile(log.pending);
    log.lines.push_back(std::move(log.pending));
    log.pending.clear();
    if (log.lines.size() > kKeptLines) {
      log.lines.erase(log.lines.begin(), log.lines.begin() + kKeptLines / 2);
      log.dropped += kKeptLines / 2;
    }
  }
}

size_t ProgramLogMark() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.dropped + log.lines.size();
}

std::string ProgramLogSince(size_t mark, size_t maxLines) {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  std::string text;
  const size_t first = mark < log.dropped ? 0 : mark - log.dropped;
  for (size_t i = first; i < log.lines.size() && i < first + maxLines; ++i) text += log.lines[i];
  return text;
}

std::string ProgramLogPath() {
  const std::string folder = crash::StateFolder();
  return folder.empty() ? std::string() : folder + "/drafta.log";
}

void InstallProgramLog() { SetBrepErrorSink(BrepSink); }
