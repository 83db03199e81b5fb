#include "text/fontregistrycache.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The file's first bytes; a new layout or a change of what gets listed takes a new tag.
const char kListTag[8] = {'Q', 'V', 'T', 'T', 'L', 'S', '0', '1'};
// Sanity bounds of a stored list: a larger value is no file of ours.
constexpr uint32_t kMaxKey = 1u << 20;
constexpr uint32_t kMaxCount = 1u << 16;
constexpr uint32_t kMaxText = 4096;

void AppendU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendText(std::string& out, const std::string& text) {
  AppendU32(out, static_cast<uint32_t>(text.size()));
  out.append(text);
}

// Reads through the stored bytes; every read checks what is left.
struct Reader {
  const char* p;
  size_t left;
  bool U32(uint32_t* v) {
    if (left < 4) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    p += 4;
    left -= 4;
    return true;
  }
  bool Text(std::string* out, uint32_t limit) {
    uint32_t n = 0;
    if (!U32(&n) || n > limit || n > left) return false;
    out->assign(p, n);
    p += n;
    left -= n;
    return true;
  }
};

// Adds a path and what stat tells of it (modification time to the nanosecond, size), "-" when
// it does not exist, so that a folder or file appearing later changes the key as well.
void AppendStamp(std::string& key, const char* path) {
  key.append(path);
  struct stat st;
  if (stat(path, &st) == 0) {
    key.push_back('\0');
    key.append(std::to_string(static_cast<long long>(st.st_mtim.tv_sec)));
    key.push_back('.');
    key.append(std::to_string(static_cast<long long>(st.st_mtim.tv_nsec)));
    key.push_back('.');
    key.append(std::to_string(static_cast<long long>(st.st_size)));
  } else {
    key.append("\0-", 2);
  }
  key.push_back('\n');
}

void AppendList(std::string& key, char tag, FcStrList* list) {
  if (!list) return;
  while (FcChar8* s = FcStrListNext(list)) {
    key.push_back(tag);
    AppendStamp(key, reinterpret_cast<const char*>(s));
  }
  FcStrListDone(list);
}

bool ReadWhole(const std::string& file, std::string* bytes) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<unsigned long long>(st.st_size) < (64ull << 20);
  if (ok) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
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

bool MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string TtFontListCacheFile() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/quilvar/system-fonts.cache";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/quilvar/system-fonts.cache";
  return std::string();
}

std::string TtFontListKey(_FcConfig* config) {
  std::string key = "fontconfig " + std::to_string(FcGetVersion()) + "\n";
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "HOME",
                           "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const char* value = std::getenv(name);
    key.append(name).push_back('=');
    if (value) key.append(value);
    key.push_back('\n');
  }
  // The languages fontconfig's matching prefers (from the locale).
  if (FcStrSet* langs = FcGetDefaultLangs()) {
    if (FcStrList* list = FcStrListCreate(langs)) {
      while (FcChar8* s = FcStrListNext(list)) key.append("lang ").append(reinterpret_cast<const char*>(s)).push_back('\n');
      FcStrListDone(list);
    }
    FcStrSetDestroy(langs);
  }
  if (!config) return key;
  // The configuration files read, the folders of configuration files and the font folders
  // (sub-folders included): a font installed or removed changes its folder's time.
  AppendList(key, 'c', FcConfigGetConfigFiles(config));
  AppendList(key, 'd', FcConfigGetConfigDirs(config));
  AppendList(key, 'f', FcConfigGetFontDirs(config));
  return key;
}

bool TtFontListRead(const std::string& file, const std::string& key, std::vector<TtListedFont>* list) {
  if (file.empty() || !list) return false;
  std::string bytes;
  if (!ReadWhole(file, &bytes) || bytes.size() < sizeof kListTag ||
      std::memcmp(bytes.data(), kListTag, sizeof kListTag) != 0)
    return false;
  Reader r{bytes.data() + sizeof kListTag, bytes.size() - sizeof kListTag};
  std::string storedKey;
  uint32_t count = 0;
  if (!r.Text(&storedKey, kMaxKey) || storedKey != key || !r.U32(&count) || count > kMaxCount) return false;
  // Each record takes at least twelve bytes: a count beyond what is left is no list of ours.
  if (count > r.left / 12) return false;
  std::vector<TtListedFont> read(count);
  for (TtListedFont& f : read) {
    uint32_t index = 0;
    if (!r.Text(&f.name, kMaxText) || !r.Text(&f.file, kMaxText) || !r.U32(&index)) return false;
    if (f.name.empty() || f.file.empty()) return false;
    f.index = static_cast<int>(index);
  }
  if (r.left != 0) return false;
  *list = std::move(read);
  return true;
}

bool TtFontListWrite(const std::string& file, const std::string& key, const std::vector<TtListedFont>& list) {
  const size_t slash = file.rfind('/');
  if (file.empty() || slash == std::string::npos || key.size() > kMaxKey || list.size() > kMaxCount) return false;
  std::string bytes(kListTag, sizeof kListTag);
  AppendText(bytes, key);
  AppendU32(bytes, static_cast<uint32_t>(list.size()));
  for (const TtListedFont& f : list) {
    if (f.name.empty() || f.file.empty() || f.name.size() > kMaxText || f.file.size() > kMaxText) return false;
    AppendText(bytes, f.name);
    AppendText(bytes, f.file);
    AppendU32(bytes, static_cast<uint32_t>(f.index));
  }
  if (!MakeFolders(file.substr(0, slash))) return false;
  std::string temp = file + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<size_t>(n);
  }
  const bool whole = close(fd) == 0 && put == bytes.size();
  if (!whole || rename(temp.c_str(), file.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}
