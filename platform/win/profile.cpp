#include "profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codepage.h"
#include "installroot.h"
#include "nocase.h"
#include "tempfile.h"

namespace qv {
namespace {

// An ini file bigger than this is not a settings file: it reads as missing and is never rewritten.
constexpr off_t kMaxIniSize = 64L << 20;
constexpr size_t kMaxCachedFiles = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

enum class Kind { kOther, kSection, kKey };

// What a line is; for a section its name, for a key its name and trimmed value.
Kind Classify(std::string_view line, std::string_view* name, std::string_view* value) {
  const std::string_view t = Trim(line);
  if (t.empty() || t[0] == ';') return Kind::kOther;
  if (t[0] == '[') {
    const size_t close = t.rfind(']');
    *name = Trim(close == 0 || close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1));
    return Kind::kSection;
  }
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return Kind::kOther;
  *name = Trim(t.substr(0, eq));
  if (name->empty()) return Kind::kOther;
  *value = Trim(t.substr(eq + 1));
  return Kind::kKey;
}

std::string_view StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

struct Section {
  size_t header = 0;        // line of "[name]"
  size_t end = 0;           // first line after the section
  std::vector<size_t> keys; // lines of its keys
};

struct Doc {
  std::vector<std::string> lines;  // UTF-8, without line ends
  bool crlf = true;
  std::vector<Section> sections;

  void Index() {
    sections.clear();
    std::string_view name, value;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Kind k = Classify(lines[i], &name, &value);
      if (k == Kind::kSection) {
        if (!sections.empty()) sections.back().end = i;
        sections.emplace_back();
        sections.back().header = i;
      } else if (k == Kind::kKey && !sections.empty()) {
        sections.back().keys.push_back(i);
      }
    }
    if (!sections.empty()) sections.back().end = lines.size();
  }

  std::string_view SectionName(const Section& s) const {
    std::string_view name, value;
    Classify(lines[s.header], &name, &value);
    return name;
  }

  const Section* FindSection(std::string_view name) const {
    name = Trim(name);
    for (const Section& s : sections)
      if (EqualNoCase(SectionName(s), name)) return &s;
    return nullptr;
  }

  // Line of the key in the section, or SIZE_MAX.
  size_t FindKey(const Section& s, std::string_view key, std::string_view* value) const {
    key = Trim(key);
    std::string_view name;
    for (size_t line : s.keys) {
      Classify(lines[line], &name, value);
      if (EqualNoCase(name, key)) return line;
    }
    return SIZE_MAX;
  }
};

using DocPtr = std::shared_ptr<const Doc>;

// Text of a file: UTF-8 when the whole content is well-formed UTF-8 (a leading byte-order mark
// dropped), else Windows-1252 as the original wrote it. Pure ASCII reads alike either way.
std::string DecodeFileText(std::string_view bytes) {
  if (!IsValidUtf8(bytes)) return Cp1252ToUtf8(bytes);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return std::string(bytes);
}

// Bytes of a file: Windows-1252 while every character fits, else UTF-8 (a stray byte in memory
// written as the UTF-8 of its 1252 character, so that the file reads back as UTF-8 whole).
std::string EncodeFileText(const std::string& text) {
  std::string bytes;
  if (Utf8ToCp1252Exact(text, bytes)) return bytes;
  if (IsValidUtf8(text)) return text;
  bytes.clear();
  for (size_t i = 0; i < text.size();) {
    uint32_t cp;
    i += NextCodePoint(text, i, cp);
    AppendUtf8(bytes, cp);
  }
  return bytes;
}

std::shared_ptr<Doc> Parse(std::string_view bytes) {
  auto doc = std::make_shared<Doc>();
  const std::string text = DecodeFileText(bytes);
  const size_t firstNl = text.find('\n');
  doc->crlf = firstNl == std::string::npos || (firstNl > 0 && text[firstNl - 1] == '\r');
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    size_t end = nl;
    if (end > pos && text[end - 1] == '\r') --end;
    doc->lines.emplace_back(text, pos, end - pos);
    pos = nl + 1;
  }
  doc->Index();
  return doc;
}

std::string Serialize(const Doc& doc) {
  std::string text;
  const char* eol = doc.crlf ? "\r\n" : "\n";
  for (const std::string& line : doc.lines) {
    text += line;
    text += eol;
  }
  return EncodeFileText(text);
}

struct CacheEntry {
  dev_t dev;
  ino_t ino;
  off_t size;
  struct timespec mtime;
  DocPtr doc;
};

std::mutex g_mutex;  // guards the cache and serialises writes
std::unordered_map<std::string, CacheEntry> g_cache;

bool SameFile(const CacheEntry& e, const struct stat& st) {
  return e.dev == st.st_dev && e.ino == st.st_ino && e.size == st.st_size && e.mtime.tv_sec == st.st_mtim.tv_sec &&
         e.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void Remember(const std::string& path, const struct stat& st, DocPtr doc) {
  if (g_cache.size() >= kMaxCachedFiles && g_cache.find(path) == g_cache.end()) g_cache.clear();
  g_cache[path] = CacheEntry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, std::move(doc)};
}

// The parsed file, from the cache while the file is unchanged; null when missing or unreadable.
// Called with g_mutex held.
DocPtr ReadDocLocked(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxIniSize) {
    g_cache.erase(path);
    return nullptr;
  }
  auto it = g_cache.find(path);
  if (it != g_cache.end() && SameFile(it->second, st)) return it->second.doc;

  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxIniSize) {
    close(fd);
    return nullptr;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(got);  // a file shortened meanwhile is read as far as it goes
  DocPtr doc = Parse(bytes);
  if (got == static_cast<size_t>(st.st_size)) Remember(path, st, doc);
  return doc;
}

DocPtr ReadDoc(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return ReadDocLocked(path);
}

// Writes made through this layer, counted: a read scope holding an older count reads afresh.
std::atomic<uint64_t> g_writes{0};

// The files a thread's read scope has found, by the name the caller gave (a missing file too).
struct ReadScopeState {
  int depth = 0;
  uint64_t writes = 0;
  std::unordered_map<std::string, DocPtr> docs;
};
thread_local ReadScopeState t_scope;

// The parsed file a read looks at: within a read scope the one the scope first found.
DocPtr ReadNamed(const char* fileName) {
  if (t_scope.depth == 0) return ReadDoc(NativePath(fileName));
  const uint64_t writes = g_writes.load(std::memory_order_acquire);
  if (t_scope.writes != writes) {
    t_scope.docs.clear();
    t_scope.writes = writes;
  }
  auto it = t_scope.docs.find(fileName);
  if (it != t_scope.docs.end()) return it->second;
  DocPtr doc = ReadDoc(NativePath(fileName));
  if (t_scope.docs.size() >= kMaxCachedFiles) t_scope.docs.clear();
  t_scope.docs.emplace(fileName, doc);
  return doc;
}

mode_t ProcessUmask() {
  static const mode_t mask = [] {
    mode_t m = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
      char line[256];
      while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "Umask:", 6) == 0) {
          m = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
          break;
        }
      std::fclose(f);
    }
    return m;
  }();
  return mask;
}

// Replaces the file by a new one written beside it. Called with g_mutex held.
bool WriteDocLocked(const std::string& path, const Doc& doc) {
  const std::string text = Serialize(doc);
  if (!ReplaceFileContents(path, text.data(), text.size(), 0666 & ~ProcessUmask())) {
    g_cache.erase(path);
    return false;
  }
  struct stat now;
  if (stat(path.c_str(), &now) == 0) {  // through a link: the file it names
    auto fresh = std::make_shared<Doc>(doc);
    fresh->Index();
    Remember(path, now, std::move(fresh));
  } else {
    g_cache.erase(path);
  }
  return true;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Applies one write to the document; false when nothing changes.
bool Apply(Doc& doc, std::string_view section, const char* key, const char* value) {
  const Section* s = doc.FindSection(section);
  if (!key) {  // delete the section with everything up to the next one
    if (!s) return false;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(s->header),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(s->end));
    doc.Index();
    return true;
  }
  const std::string_view keyName = Trim(key);
  std::string_view old;
  const size_t line = s ? doc.FindKey(*s, keyName, &old) : SIZE_MAX;
  if (!value) {  // delete the key
    if (line == SIZE_MAX) return false;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(line));
    doc.Index();
    return true;
  }
  if (line != SIZE_MAX) {  // replace in place, keeping the key's spelling in the file
    std::string_view stored, v;
    Classify(doc.lines[line], &stored, &v);
    std::string text(stored);
    text += '=';
    text += value;
    if (text == doc.lines[line]) return false;
    doc.lines[line] = std::move(text);
    doc.Index();
    return true;
  }
  std::string text(keyName);
  text += '=';
  text += value;
  if (s) {  // after the last non-blank line of the section
    size_t at = s->header + 1;
    for (size_t i = s->end; i > s->header + 1; --i)
      if (!Trim(doc.lines[i - 1]).empty()) {
        at = i;
        break;
      }
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
  } else {
    std::string header(1, '[');
    header.append(Trim(section));
    header += ']';
    doc.lines.push_back(std::move(header));
    doc.lines.push_back(std::move(text));
  }
  doc.Index();
  return true;
}

// Bytes of `s` that fit in `room`, not cutting a UTF-8 sequence.
size_t FitUtf8(std::string_view s, size_t room) {
  if (room >= s.size()) return s.size();
  size_t n = room;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Copies a NUL-separated list ending in a second NUL, with the platform's truncation rule.
DWORD CopyList(const std::string& list, char* buffer, DWORD size) {
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<DWORD>(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  const size_t n = FitUtf8(list, size - 2);
  std::memcpy(buffer, list.data(), n);
  buffer[n] = '\0';
  buffer[n + 1] = '\0';
  return static_cast<DWORD>(n);
}

// Value of the key, quotes removed; false when the file, section or key is missing.
bool Lookup(const char* fileName, const char* section, const char* key, std::string* out) {
  if (!fileName || !section || !key) return false;
  const DocPtr doc = ReadNamed(fileName);
  if (!doc) return false;
  const Section* s = doc->FindSection(section);
  if (!s) return false;
  std::string_view value;
  if (doc->FindKey(*s, key, &value) == SIZE_MAX) return false;
  out->assign(StripQuotes(value));
  return true;
}

std::string DefaultText(const char* defaultValue) {
  std::string_view d = defaultValue ? defaultValue : "";
  while (!d.empty() && IsBlank(d.back())) d.remove_suffix(1);
  return std::string(d);
}

int ParseInt(const std::string& text, int defaultValue) {
  if (text.empty()) return defaultValue;
  const char* p = text.c_str();
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<int>(v);
}

}  // namespace

bool ProfileFind(const char* fileName, const char* section, const char* key, std::string* value) {
  return value && Lookup(fileName, section, key, value);
}

std::string ProfileGetString(const char* fileName, const char* section, const char* key, const char* defaultValue) {
  std::string value;
  if (Lookup(fileName, section, key, &value)) return value;
  return DefaultText(defaultValue);
}

int ProfileGetInt(const char* fileName, const char* section, const char* key, int defaultValue) {
  std::string value;
  if (!Lookup(fileName, section, key, &value)) return defaultValue;
  return ParseInt(value, defaultValue);
}

ProfileReadScope::ProfileReadScope() {
  if (t_scope.depth++ == 0) t_scope.docs.clear();
}

ProfileReadScope::~ProfileReadScope() {
  if (--t_scope.depth == 0) t_scope.docs.clear();
}

bool ProfileWriteString(const char* fileName, const char* section, const char* key, const char* value) {
  if (!fileName) return false;
  // Counted before and after: a scope's read made while the file changes is not kept.
  g_writes.fetch_add(1, std::memory_order_acq_rel);
  struct Counted {
    ~Counted() { g_writes.fetch_add(1, std::memory_order_acq_rel); }
  } counted;
  if (!section) {
    if (key || value) return false;
    // A request to flush: writes are already on disk, only the cached copy goes.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cache.erase(NativePath(fileName));
    return true;
  }
  // Names and values that would break the line structure are refused: written as they stand
  // they would read back as other sections or keys.
  const std::string_view sec = Trim(section);
  if (sec.empty() || HasLineBreak(sec) || sec.find(']') != std::string_view::npos) return false;
  if (key) {
    const std::string_view k = Trim(key);
    if (k.empty() || HasLineBreak(k) || k.find('=') != std::string_view::npos || k[0] == '[' || k[0] == ';')
      return false;
  }
  if (value && HasLineBreak(value)) return false;

  const std::string path = NativePath(fileName);
  std::lock_guard<std::mutex> lock(g_mutex);
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  Doc doc;
  if (exists) {
    const DocPtr old = ReadDocLocked(path);
    if (!old) return false;  // unreadable or not a settings file: never overwritten
    doc = *old;
  }
  if (!Apply(doc, sec, key, value)) return true;
  return WriteDocLocked(path, doc);
}

bool ProfileWriteInt(const char* fileName, const char* section, const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return ProfileWriteString(fileName, section, key, text);
}

}  // namespace qv

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  if (!section || !key) {
    std::string list;
    if (fileName) {
      const qv::DocPtr doc = qv::ReadNamed(fileName);
      if (doc && !section) {
        for (const qv::Section& s : doc->sections) {
          list.append(doc->SectionName(s));
          list += '\0';
        }
      } else if (doc) {
        if (const qv::Section* s = doc->FindSection(section)) {
          std::string_view name, value;
          for (size_t line : s->keys) {
            qv::Classify(doc->lines[line], &name, &value);
            list.append(name);
            list += '\0';
          }
        }
      }
    }
    return qv::CopyList(list, buffer, size);
  }
  std::string value;
  if (!qv::Lookup(fileName, section, key, &value)) value = qv::DefaultText(defaultValue);
  const size_t n = qv::FitUtf8(value, size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  return static_cast<UINT>(qv::ProfileGetInt(fileName, section, key, defaultValue));
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  return qv::ProfileWriteString(fileName, section, key, value) ? TRUE : FALSE;
}
