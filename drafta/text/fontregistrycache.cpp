#include "text/fontregistrycache.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "win/cachefile.h"

namespace {

using qv::AppendText;
using qv::AppendU32;

// The file's first bytes; a new layout or a change of what gets listed takes a new tag.
const char kListTag[8] = {'Q', 'V', 'T', 'T', 'L', 'S', '0', '1'};
// Sanity bounds of a stored list: a larger value is no file of ours.
constexpr uint32_t kMaxKey = 1u << 20;
constexpr uint32_t kMaxCount = 1u << 16;
constexpr uint32_t kMaxText = 4096;

void AppendList(std::string& key, char tag, FcStrList* list) {
  if (!list) return;
  while (FcChar8* s = FcStrListNext(list)) {
    key.push_back(tag);
    qv::AppendPathStamp(key, reinterpret_cast<const char*>(s));
  }
  FcStrListDone(list);
}

}  // namespace

std::string TtFontListCacheFile() { return qv::UserCacheFile("system-fonts.cache"); }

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
  if (!qv::ReadCacheFile(file, &bytes, 64u << 20) || bytes.size() < sizeof kListTag ||
      std::memcmp(bytes.data(), kListTag, sizeof kListTag) != 0)
    return false;
  qv::CacheReader r{bytes.data() + sizeof kListTag, bytes.size() - sizeof kListTag};
  std::string storedKey;
  uint32_t count = 0;
  if (!r.Text(&storedKey, kMaxKey) || storedKey != key || !r.U32(&count) || count > kMaxCount) return false;
  // Each record takes at least twelve bytes: a count beyond what is left is no list of ours.
  if (count > r.left / 12) return false;
  std::vector<TtListedFont> read(count);
  for (TtListedFont& f : read) {
    uint32_t index = 0;
    if (!r.Text(&f.name, kMaxText) || !r.Text(&f.file, kMaxText) || !r.U32(&index)) return false;
    // A face index is never negative: a larger stored one would come back as one.
    if (f.name.empty() || f.file.empty() || index > static_cast<uint32_t>(INT_MAX)) return false;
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
    if (f.name.empty() || f.file.empty() || f.name.size() > kMaxText || f.file.size() > kMaxText || f.index < 0)
      return false;
    AppendText(bytes, f.name);
    AppendText(bytes, f.file);
    AppendU32(bytes, static_cast<uint32_t>(f.index));
  }
  return qv::WriteCacheFile(file, bytes);
}
