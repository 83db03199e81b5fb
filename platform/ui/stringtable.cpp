/*
 * Reads tab-separated UTF-8 text files into tables of texts by id and answers look-ups from them
 * for one module at a time. Load reads a file's bytes and Parse turns them into entries;
 * LoadModuleTables pairs the table of the chosen language with the "US" one and hands both to
 * RegisterModuleStrings. The look-ups then search that registry, which one mutex guards together
 * with the name of the current module. EnsureModuleStrings sits on top and decides when files are
 * read again; it holds a mutex of its own and takes the registry's inside it, so code holding the
 * registry's lock must not call it.
 */
#include "ui/stringtable.h"

#include "afx/cstring.h"
#include "win/installroot.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <mutex>

namespace qv::ui {

namespace {

// A resource file is a few hundred kilobytes at most; anything far larger is not one.
constexpr size_t kMaxFileSize = 16u << 20;

// Builds "name:12: reason", or "name: reason" when line is 0, which stands for the file as a
// whole. It returns false so that callers can fail and report in one statement.
bool Fail(std::string* error, const std::string& name, size_t line, const char* reason) {
  if (error) {
    *error = name;
    if (line) {
      *error += ':';
      *error += std::to_string(line);
    }
    *error += ": ";
    *error += reason;
  }
  return false;
}

// Length of the UTF-8 sequence at s (strict: no overlongs, surrogates or values past U+10FFFF), 0 if bad.
size_t Utf8SequenceLength(const unsigned char* s, size_t left) {
  unsigned char c = s[0];
  if (c < 0x80) return 1;
  size_t n;
  // Only the second byte has a narrower range after some lead bytes. E0 80 80 fails because E0
  // wants at least A0 (overlong), ED A0 80 because ED allows at most 9F (surrogate U+D800), and F4
  // 90 80 80 because F4 allows at most 8F (U+110000).
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c == 0xE0) { n = 3; lo = 0xA0; }
  else if (c == 0xED) { n = 3; hi = 0x9F; }
  else if (c >= 0xE1 && c <= 0xEF) n = 3;
  else if (c == 0xF0) { n = 4; lo = 0x90; }
  else if (c == 0xF4) { n = 4; hi = 0x8F; }
  else if (c >= 0xF1 && c <= 0xF3) n = 4;
  else return 0;
  // Must come before s[1] is read: a sequence cut off by the end of the text is bad, not read
  // past.
  if (left < n) return 0;
  if (s[1] < lo || s[1] > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (s[i] < 0x80 || s[i] > 0xBF) return 0;
  return n;
}

bool ValidUtf8(std::string_view text) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t left = text.size();
  while (left) {
    size_t n = Utf8SequenceLength(p, left);
    if (!n) return false;
    p += n;
    left -= n;
  }
  return true;
}

// The whole text has to be the number: "12x", " 12", "+12" and a value too large for long are all
// refused.
bool ParseLong(std::string_view text, long& value) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

struct ModuleTables {
  StringTable current;
  StringTable fallback;
};

struct Registry {
  std::mutex lock;
  std::map<std::string, ModuleTables> modules;
  std::string current;
};

// Built on the first call, so tables can be registered during static initialisation of other
// files.
Registry& Reg() {
  static Registry registry;
  return registry;
}

}  // namespace

bool StringTable::Load(const std::string& path, std::string* error) {
  m_strings.clear();
  m_exports.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(error, path, 0, "cannot open the file");
  std::string data;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Checked before appending, so data stays within the limit however much the file delivers.
    if (data.size() + got > kMaxFileSize) {
      std::fclose(f);
      return Fail(error, path, 0, "file too large for a string table");
    }
    data.append(buffer, got);
  }
  // fread returns 0 both at the end and on an error; the flag has to be read while the file is
  // still open.
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) return Fail(error, path, 0, "read error");
  return Parse(data, path, error);
}

bool StringTable::Parse(std::string_view data, const std::string& name, std::string* error) {
  m_strings.clear();
  m_exports.clear();
  // Drops entries taken from earlier lines too, so a failure at any line leaves an empty table.
  auto failAndClear = [&](size_t line, const char* reason) {
    m_strings.clear();
    m_exports.clear();
    return Fail(error, name, line, reason);
  };
  if (data.size() > kMaxFileSize) return failAndClear(0, "file too large for a string table");
  if (!ValidUtf8(data)) return failAndClear(0, "text is not valid UTF-8");
  if (data.find('\0') != std::string_view::npos) return failAndClear(0, "NUL byte in the text");

  size_t pos = 0, lineNo = 0;
  bool sawHeader = false;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(pos, end - pos);
    // Steps over the line feed. For a last line without one, pos becomes size + 1 and the loop
    // ends; a final line feed gives pos equal to size, so no extra empty line is seen.
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (!sawHeader) {
      // Tested before comments and blank lines are skipped, so the header must be the very first
      // line.
      if (line != "QVSTRINGS\t1") return failAndClear(lineNo, "not a string table (header QVSTRINGS 1 expected)");
      sawHeader = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;

    // The first tab separates; later ones stay in the text.
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return failAndClear(lineNo, "missing tab between id and text");
    std::string_view key = line.substr(0, tab);
    std::string_view value = line.substr(tab + 1);

    if (!key.empty() && key[0] == '@') {
      long v;
      if (key.size() < 2 || !ParseLong(value, v)) return failAndClear(lineNo, "bad entry");
      m_exports.emplace_back(std::string(key.substr(1)), v);
      continue;
    }

    unsigned id = 0;
    auto r = std::from_chars(key.data(), key.data() + key.size(), id);
    // "-1" fails to parse as unsigned, while 70000 parses but is above the limit. "007" is id 7
    // and so collides with "7".
    if (key.empty() || r.ec != std::errc() || r.ptr != key.data() + key.size() || id > 0xFFFF)
      return failAndClear(lineNo, "id is not a number from 0 to 65535");
    if (m_strings.count(id)) return failAndClear(lineNo, "id given twice");

    std::string text;
    text.reserve(value.size());
    // Working byte by byte is sound because the bytes of a multi-byte UTF-8 character are all 0x80
    // or more and cannot look like a backslash.
    for (size_t i = 0; i < value.size(); ++i) {
      char c = value[i];
      if (c != '\\') {
        text += c;
        continue;
      }
      if (++i == value.size()) return failAndClear(lineNo, "backslash at the end of the line");
      switch (value[i]) {
        case '\\': text += '\\'; break;
        case 't': text += '\t'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: return failAndClear(lineNo, "unknown escape (\\\\ \\t \\n \\r are known)");
      }
    }
    m_strings.emplace(id, std::move(text));
  }
  if (!sawHeader) return failAndClear(0, "empty file");
  return true;
}

// The pointer refers into the table and ends with the entry, for instance at the next Load or
// Parse. An entry with empty text gives a non-null pointer.
const std::string* StringTable::Find(unsigned id) const {
  auto it = m_strings.find(id);
  return it == m_strings.end() ? nullptr : &it->second;
}

// Names may repeat in the file; the first one counts.
long StringTable::Export(std::string_view name, long fallback) const {
  for (const auto& e : m_exports)
    if (e.first == name) return e.second;
  return fallback;
}

std::string LanguageResourcePath(const std::string& root, const char* language, const char* module) {
  std::string path = root;
  if (!path.empty() && path.back() != '/') path += '/';
  path += "LANGUAGE/";
  path += language;
  path += '/';
  path += module;
  path += language;
  path += ".DLL";
  return path;
}

namespace {

// `read`, when given, is the language's table as the caller read it: only its marks are checked.
bool LoadModuleTables(const std::string& root, const char* module, const char* language, StringTable* read,
                      std::string* error) {
  // No language named: the table read is of no language we know, the files are read.
  if (!language || !*language) {
    language = kFallbackLanguage;
    read = nullptr;
  }
  std::string problems;
  auto loadOne = [&](const char* lang, StringTable& table, bool alreadyRead) {
    std::string why;
    std::string path = MatchCase(LanguageResourcePath(root, lang, module));
    if (!alreadyRead && !table.Load(path, &why)) {
      problems += (problems.empty() ? "" : "; ") + why;
      return false;
    }
    if (table.Version() != kLanguageVersion || !table.IsLoaded()) {
      problems += (problems.empty() ? "" : "; ") + path + ": of another release";
      // Load succeeded, so the refused table still holds texts; emptied here, it cannot be
      // registered beside a good one.
      table = StringTable();
      return false;
    }
    return true;
  };
  // When the language is "US" itself, its single table goes to fallback and current stays empty;
  // look-ups fall through to it.
  const bool fallbackOnly = std::string_view(language) == kFallbackLanguage;
  StringTable current, fallback;
  if (read) (fallbackOnly ? fallback : current) = std::move(*read);
  bool ok = loadOne(kFallbackLanguage, fallback, read && fallbackOnly);
  // loadOne stands on the left so that the language's file is tried even when "US" has already
  // loaded.
  if (!fallbackOnly) ok = loadOne(language, current, read != nullptr) || ok;
  // Can be non-empty although the result is true, when just one of the two tables failed.
  if (error) *error = problems;
  if (ok) RegisterModuleStrings(module, std::move(current), std::move(fallback));
  return ok;
}

}  // namespace

bool LoadModuleStrings(const std::string& root, const char* module, const char* language, std::string* error) {
  return LoadModuleTables(root, module, language, nullptr, error);
}

bool LoadModuleStrings(const std::string& root, const char* module, const char* language, StringTable read,
                       std::string* error) {
  return LoadModuleTables(root, module, language, &read, error);
}

void RegisterModuleStrings(const char* module, StringTable current, StringTable fallback) {
  {
    Registry& reg = Reg();
    std::lock_guard<std::mutex> guard(reg.lock);
    reg.modules[module] = ModuleTables{std::move(current), std::move(fallback)};
    // Also applies after the current module was unregistered: the next one registered takes its
    // place.
    if (reg.current.empty()) reg.current = module;
  }
  // Tables exist from now on: CString::LoadString reads them unless someone installed another look-up.
  if (!qv::GetStringLookup()) InstallStringLookup();
}

void UnregisterModuleStrings(const char* module) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  reg.modules.erase(module);
  if (reg.current == module) reg.current.clear();
}

void SetCurrentModule(const char* module) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  reg.current = module ? module : "";
}

std::string CurrentModule() {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  return reg.current;
}

// m_previous is initialised before the body switches modules. The current module is shared by the
// whole process, so scopes must end in the reverse order of their start.
ModuleScope::ModuleScope(const char* module) : m_previous(CurrentModule()) { SetCurrentModule(module); }

ModuleScope::~ModuleScope() { SetCurrentModule(m_previous.c_str()); }

// The caller must hold reg.lock. The text is copied out under it, since a later registration may
// replace the table. The fallback works per id, so one missing translation shows its "US" text
// alone; utf8 is untouched on a miss.
static bool FindIn(Registry& reg, const std::string& module, unsigned id, std::string& utf8) {
  auto it = reg.modules.find(module);
  if (it == reg.modules.end()) return false;
  const std::string* s = it->second.current.Find(id);
  if (!s) s = it->second.fallback.Find(id);
  if (!s) return false;
  utf8 = *s;
  return true;
}

bool FindString(unsigned id, std::string& utf8) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  return FindIn(reg, reg.current, id, utf8);
}

bool FindModuleString(const char* module, unsigned id, std::string& utf8) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  return FindIn(reg, module ? module : "", id, utf8);
}

bool EnsureModuleStrings(const char* module, const char* language) {
  struct LoadState {
    std::string language = kFallbackLanguage;
    std::string root;  // root of the last load attempt
    bool tried = false;
    bool loaded = false;
  };
  static std::mutex lock;
  static std::map<std::string, LoadState> states;
  // Held during the load as well, so threads asking at once do not read the same files twice.
  std::lock_guard<std::mutex> guard(lock);
  LoadState& state = states[module];
  const std::string root = qv::InstallRoot();
  if (language) state.language = *language ? language : kFallbackLanguage;
  // A failed attempt is remembered too: it is repeated when the root changes or a language is
  // passed, not on each call.
  if (language || !state.tried || root != state.root) {
    state.root = root;
    state.tried = true;
    state.loaded = LoadModuleStrings(root, module, state.language.c_str());
    // A failed load leaves the registry as it was, so tables from the earlier root or language
    // have to be removed here.
    if (!state.loaded) UnregisterModuleStrings(module);
  }
  return state.loaded;
}

}  // namespace qv::ui

// Does not look whether another look-up is set; RegisterModuleStrings checks that before calling.
void qv::ui::InstallStringLookup() { qv::SetStringLookup(&qv::ui::FindString); }
