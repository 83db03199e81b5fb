#include "installroot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "nocase.h"

namespace qv {
namespace {

std::mutex g_rootMutex;
std::string g_rootOverride;

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` equal to `name` without regard to ASCII case; the smallest in byte
// order when several differ only in case. Empty when none.
std::string FindNoCase(const std::string& folder, std::string_view name) {
  DIR* d = opendir(folder.empty() ? "/" : folder.c_str());
  if (!d) return std::string();
  std::string best;
  while (const dirent* e = readdir(d)) {
    if (!EqualNoCase(e->d_name, name)) continue;
    if (best.empty() || best.compare(e->d_name) > 0) best = e->d_name;
  }
  closedir(d);
  return best;
}

std::string RootFromExecutable() {
  std::string exe = ExecutablePath();
  size_t slash = exe.rfind('/');
  if (exe.empty() || slash == std::string::npos) return kFallbackRoot;
  exe.resize(slash);  // the executable's folder
  slash = exe.rfind('/');
  if (slash == std::string::npos) return kFallbackRoot;
  exe.resize(slash);  // its parent
  return exe.empty() ? std::string("/") : exe;
}

}  // namespace

std::string ExecutablePath() {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    if (buf.size() > 65536) return std::string();
    buf.resize(buf.size() * 2);
  }
}

std::string InstallRoot() {
  std::lock_guard<std::mutex> lock(g_rootMutex);
  if (!g_rootOverride.empty()) return g_rootOverride;
  static const std::string found = RootFromExecutable();
  return found;
}

void SetInstallRoot(const std::string& root) {
  std::string r = root;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  std::lock_guard<std::mutex> lock(g_rootMutex);
  g_rootOverride = r;
}

std::string MatchCase(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string out;
  size_t pos = 0;
  if (path[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool matching = true;  // false once a part is missing: the rest is kept as written
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + pos, end - pos);
    const bool last = end == path.size();
    if (part.empty()) {  // doubled or trailing separator
      if (!last) {
        pos = end + 1;
        continue;
      }
      break;
    }
    std::string joined = out;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    if (matching && part != "." && part != "..") {
      std::string exact = joined;
      exact.append(part);
      if (!Exists(exact)) {
        const std::string found = FindNoCase(out.empty() ? std::string(".") : out, part);
        if (found.empty()) {
          matching = false;
          joined.append(part);
        } else {
          joined += found;
        }
      } else {
        joined = exact;
      }
    } else {
      joined.append(part);
    }
    out = joined;
    if (last) break;
    pos = end + 1;
  }
  if (path.back() == '/' && out.back() != '/') out += '/';
  return out;
}

std::string NativePath(std::string_view name) {
  std::string p(name);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
    p.erase(0, 2);
  if (p.empty()) return InstallRoot();
  if (p[0] != '/') {
    std::string root = InstallRoot();
    if (root.back() != '/') root += '/';
    p = root + p;
  }
  return MatchCase(p);
}

}  // namespace qv
