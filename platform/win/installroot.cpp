/*
 * Locates the installation and turns stored names, often in Windows spelling, into paths that
 * exist here. NativePath puts a relative name under the root and lets MatchCase find the real
 * spelling of each part. The user-copy functions set that installed path against one in the user's
 * data folder: reading prefers a copy that exists, and writing makes one when the installed folder
 * takes no new files. The root override is the only state that can change, and a mutex guards it.
 */
#include "installroot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "nocase.h"
#include "tempfile.h"

namespace qv {
namespace {

std::mutex g_rootMutex;
// Empty means no override.
std::string g_rootOverride;

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is missing still counts as an entry.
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

// "/opt/app/bin/prog" gives "/opt/app", and "/bin/prog" gives "/". An executable directly in "/"
// has no folder above its own and gets the fallback.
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
    // readlink neither terminates the text nor reports a cut. A result that fills the buffer may
    // be incomplete, so it is read again into one twice the size.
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
  // Worked out once, at the first call without an override, and kept. Callers receive a copy, so a
  // later SetInstallRoot cannot change a string they hold.
  static const std::string found = RootFromExecutable();
  return found;
}

// An empty root removes the override and brings back the one found from the executable.
void SetInstallRoot(const std::string& root) {
  std::string r = root;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  std::lock_guard<std::mutex> lock(g_rootMutex);
  g_rootOverride = r;
}

std::string MatchCase(const std::string& path) {
  // A path that exists as written is returned without reading any folder.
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
    // "." and ".." are left for the system to resolve. After a missing part nothing below it can
    // exist, so the rest is not looked up.
    if (matching && part != "." && part != "..") {
      std::string exact = joined;
      exact.append(part);
      if (!Exists(exact)) {
        // At the first part of a relative path out is still empty, which FindNoCase would take for
        // "/"; "." makes it search the current folder.
        const std::string found = FindNoCase(out.empty() ? std::string(".") : out, part);
        if (found.empty()) {
          // A missing name is no failure: with LANGUAGE on disk, "/opt/app/language/new.txt"
          // becomes "/opt/app/LANGUAGE/new.txt", ready for creating the file.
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
  // A name that starts with a separator once its drive is gone stays absolute: "C:\Data\a.txt"
  // becomes "/Data/a.txt", while "Data\a.txt" goes under the root.
  if (p[0] != '/') {
    std::string root = InstallRoot();
    if (root.back() != '/') root += '/';
    p = root + p;
  }
  return MatchCase(p);
}

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is passed over, as the XDG rules ask. An empty result means there is no user
  // folder, and the callers below fall back to the installed file.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/quilvar";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/quilvar";
  return std::string();
}

std::string UserCopyPath(std::string_view relativeName) {
  const std::string folder = UserDataFolder();
  if (folder.empty()) return std::string();
  std::string name(relativeName);
  for (char& c : name)
    if (c == '\\') c = '/';
  while (!name.empty() && name.front() == '/') name.erase(0, 1);
  return name.empty() ? folder : folder + "/" + name;
}

bool FolderWritable(const std::string& folder) {
  // A folder still to make takes new files when the nearest folder above it that exists does.
  std::string existing = folder;
  struct stat st;
  // Each round drops the last name but keeps "/" itself, where the climb ends. st then describes
  // the folder that was found, which the check below relies on.
  while (!existing.empty() && stat(existing.c_str(), &st) != 0) {
    const size_t slash = existing.rfind('/');
    if (slash == std::string::npos) return false;
    existing.resize(slash == 0 ? 1 : slash);
  }
  // Making an entry in a folder takes both write and search permission.
  return !existing.empty() && S_ISDIR(st.st_mode) && access(existing.c_str(), W_OK | X_OK) == 0;
}

bool InstallFolderWritable(std::string_view relativeFolder) { return FolderWritable(NativePath(relativeFolder)); }

std::string UserCopyOrInstalled(std::string_view relativeName) {
  const std::string own = UserCopyPath(relativeName);
  if (!own.empty() && Exists(own)) return own;
  return NativePath(relativeName);
}

std::string UserWritableFile(std::string_view relativeName) {
  const std::string installed = NativePath(relativeName);
  const std::string own = UserCopyPath(relativeName);
  if (own.empty()) return installed;
  // An existing copy wins even if the installed folder is writable, because UserCopyOrInstalled
  // would read that copy and miss changes made to the installed file.
  if (Exists(own)) return own;
  const size_t slash = installed.rfind('/');
  if (slash == std::string::npos || FolderWritable(installed.substr(0, slash))) return installed;
  // From here on, a failure to make the copy returns the installed path, so the result does not
  // promise that writing will succeed.
  if (!MakeFolderPath(own.substr(0, own.rfind('/')))) return installed;
  std::ifstream in(installed, std::ios::binary);
  // With no readable installed file there is nothing to copy; the user path is still returned, its
  // folder made, for the caller to create the file.
  if (in) {
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !ReplaceFileContents(own, bytes.data(), bytes.size(), 0644)) return installed;
  }
  return own;
}

bool MakeFolderPath(const std::string& folder) {
  if (folder.empty()) return false;
  for (size_t at = 1; at <= folder.size(); ++at) {
    // Stops at each separator and at the end, so "/a/b" makes "/a" and then "/a/b".
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir reports when a plain file has the name, so only this check proves
  // that the result is a folder.
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace qv

