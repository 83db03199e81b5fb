/*
 * Builds, stores and reads back small binary cache files. A writer appends numbers and texts to a
 * string and hands it to WriteCacheFile; a reader gets the bytes from ReadCacheFile and takes them
 * apart with CacheReader in the same order. Failures come back as false or an empty path.
 */
#include "win/cachefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qv {

namespace {

bool MakeFolders(const std::string& folder) {
  // For "/a/b" this makes "/a", then "/a/b"; starting at 1 skips the leading slash. Folders that
  // already exist are fine.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string UserCacheFile(const char* name) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Relative values are passed over, so the cache never depends on the working directory.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/quilvar/" + name;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/quilvar/" + name;
  return std::string();
}

void AppendU32(std::string& out, uint32_t v) {
  // Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendText(std::string& out, const std::string& text) {
  AppendU32(out, static_cast<uint32_t>(text.size()));
  out.append(text);
}

bool CacheReader::U32(uint32_t* v) {
  if (left < 4) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  p += 4;
  left -= 4;
  return true;
}

bool CacheReader::Text(std::string* out, uint32_t limit) {
  uint32_t n = 0;
  // The length is checked before anything is copied. On failure it may already have been consumed,
  // so the reader can't be used further.
  if (!U32(&n) || n > limit || n > left) return false;
  out->assign(p, n);
  p += n;
  left -= n;
  return true;
}

void AppendPathStamp(std::string& key, const std::string& path) {
  key.append(path);
  key.push_back('\0');
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    // The change time also catches a file whose modification time was set back.
    for (const struct timespec& t : {st.st_mtim, st.st_ctim}) {
      key.append(std::to_string(static_cast<long long>(t.tv_sec)));
      key.push_back('.');
      key.append(std::to_string(static_cast<long long>(t.tv_nsec)));
      key.push_back(' ');
    }
    key.append(std::to_string(static_cast<long long>(st.st_size)));
  } else {
    key.push_back('-');
  }
  key.push_back('\n');
}

bool ReadCacheFile(const std::string& file, std::string* bytes, size_t limit) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<unsigned long long>(st.st_size) < limit;
  if (ok) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // read may deliver less than asked. If the file shrank meanwhile, the loop ends early and the
    // result is false, with bytes only partly filled.
    while (got < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ok = got == bytes->size();
  }
  close(fd);
  return ok;
}

bool WriteAllTo(int fd, const std::string& bytes) {
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

bool WriteCacheFile(const std::string& file, const std::string& bytes) {
  const size_t slash = file.rfind('/');
  if (file.empty() || slash == std::string::npos || !MakeFolders(file.substr(0, slash))) return false;
  // Made in the same folder, since rename can't cross file systems. mkstemp fills in the X's in
  // place.
  std::string temp = file + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  const bool whole = WriteAllTo(fd, bytes);
  // close comes first because it can still report a failed write; rename runs only if everything
  // before it succeeded.
  if (close(fd) != 0 || !whole || rename(temp.c_str(), file.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace qv
