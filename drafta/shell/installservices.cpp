// Installation services: root, suite profile, language table, language and help file paths.
#include "shell/installservices.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "objects/pathnames.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/dynlib.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

constexpr const char kSuiteProfile[] = "CONFIG\\TARVEL.INI";
constexpr const char kDefaultLanguage[] = "US";
constexpr const char kDefaultLanguageEntry[] = "1,7,US,English for Us";
constexpr int kMaxLanguages = 100;
// Keys are named Lng_000 to Lng_999: a larger NBLNG would only read defaults again.
constexpr int kMaxLanguageKeys = 1000;
constexpr size_t kMaxCodeLength = 31;
constexpr size_t kMaxNameLength = 63;

std::string SuiteProfile() { return qv::ResolveInstallPath(kSuiteProfile); }

// ---- language table, read once per installation root

struct LanguageTable {
  std::mutex lock;
  std::string root;  // the root it was read from; empty before the first read
  bool loaded = false;
  std::vector<LanguageEntry> entries;
};

LanguageTable& Table() {
  static LanguageTable table;
  return table;
}

// sscanf's "%d" followed by a comma: optional blanks, optional sign, at least one digit, the
// value within the int range, then ','. Advances p past the comma.
bool ParseIntComma(const char*& p, int& value) {
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(start, &end, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX || *end != ',') return false;
  value = static_cast<int>(v);
  p = end + 1;
  return true;
}

// "id,number,code,name": the code and the name each run to the next comma or the end and hold
// at least one character. The code must be a plain name of at most 31 characters and the name
// at most 63 characters; any other value is skipped whole.
bool ParseLanguageValue(const std::string& text, LanguageEntry& entry) {
  const char* p = text.c_str();
  if (!ParseIntComma(p, entry.id) || !ParseIntComma(p, entry.number)) return false;
  const char* comma = std::strchr(p, ',');
  if (!comma) return false;
  entry.code.assign(p, comma);
  const char* nameStart = comma + 1;
  const char* nameEnd = std::strchr(nameStart, ',');
  entry.name = nameEnd ? std::string(nameStart, nameEnd) : std::string(nameStart);
  if (entry.name.empty() || entry.name.size() > kMaxNameLength) return false;
  return IsPlainLanguageName(entry.code.c_str());
}

std::vector<LanguageEntry> ReadLanguageTable() {
  const std::string file = SuiteProfile();
  int count = qv::ProfileGetInt(file.c_str(), "LANGUAGES", "NBLNG", kMaxLanguages);
  if (count > kMaxLanguageKeys) count = kMaxLanguageKeys;
  std::vector<LanguageEntry> entries;
  bool usedIds[kMaxLanguages] = {};
  for (int i = 0; i < count && static_cast<int>(entries.size()) < kMaxLanguages; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Lng_%03d", i);
    const std::string value = qv::ProfileGetString(file.c_str(), "LANGUAGES", key, kDefaultLanguageEntry);
    LanguageEntry entry;
    if (!ParseLanguageValue(value, entry)) continue;
    if (entry.id < 0 || entry.id >= kMaxLanguages || usedIds[entry.id]) continue;
    usedIds[entry.id] = true;
    entry.used = 1;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The table of the current root (read again when the root has changed). Called with the lock.
const std::vector<LanguageEntry>& CurrentTable(LanguageTable& t) {
  const std::string root = qv::InstallRoot();
  if (!t.loaded || t.root != root) {
    t.entries = ReadLanguageTable();
    t.root = root;
    t.loaded = true;
  }
  return t.entries;
}

template <typename F>
auto WithEntry(int id, F&& found, decltype(found(std::declval<const LanguageEntry&>())) none) {
  LanguageTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  for (const LanguageEntry& e : CurrentTable(t))
    if (e.id == id) return found(e);
  return none;
}

// ---- files

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string LanguageFolder() { return qv::InstallRoot() + "/LANGUAGE"; }

// The code to use: the given one, else the current one.
std::string CodeOrCurrent(const char* code) {
  if (code && *code) return code;
  return GetCurrentLanguageCode().Utf8();
}

// True when the file, all links resolved, lies inside <root>/LANGUAGE.
bool LiesInLanguageFolder(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(LanguageFolder(), ec);
  if (ec) return false;
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  const std::string f = folder.string() + "/";
  return file.string().compare(0, f.size(), f) == 0;
}

bool IsPlainExtension(const char* ext) { return IsPlainLanguageName(ext); }

// Texts handed to plug-ins: kept for the life of the process, one per distinct path.
const char* Interned(const CString& text) {
  if (text.IsEmpty()) return nullptr;
  static std::mutex lock;
  static std::set<std::string> texts;
  std::lock_guard<std::mutex> guard(lock);
  return texts.insert(text.Utf8()).first->c_str();
}

}  // namespace

// ---- root and folders

CString GetRootPath() { return CString(qv::InstallRoot()); }

CString GetSuiteProfilePath() { return CString(SuiteProfile()); }

// A folder of the installation, found whatever the case of its name, with the trailing separator.
static CString InstallFolder(const char* name) { return CString(qv::MatchCase(qv::InstallRoot() + "/" + name) + "/"); }

CString GetPostproPath() { return InstallFolder("POSTPRO"); }

CString GetFiltresPath(int) { return InstallFolder("FILTRES"); }

// ---- languages

bool IsPlainLanguageName(const char* text) {
  if (!text) return false;
  size_t n = 0;
  for (; text[n]; ++n) {
    if (n >= kMaxCodeLength) return false;
    const unsigned char c = static_cast<unsigned char>(text[n]);
    if (!(c < 0x80 && std::isalnum(c))) return false;
  }
  return n > 0;
}

CString GetCurrentLanguageCode() {
  std::string code = qv::ProfileGetString(SuiteProfile().c_str(), "GLOBAL", "Lng", "");
  if (code.empty()) code = kDefaultLanguage;
  return CString(code);
}

int SetCurrentLanguageCode(const char* code) {
  if (!IsPlainLanguageName(code)) return 0;
  return qv::ProfileWriteString(SuiteProfile().c_str(), "GLOBAL", "Lng", code) ? 1 : 0;
}

int GetLanguageTable(const LanguageEntry** first) {
  LanguageTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  const std::vector<LanguageEntry>& entries = CurrentTable(t);
  if (first) *first = entries.empty() ? nullptr : entries.data();
  return static_cast<int>(entries.size());
}

CString GetLanguageCodeById(int id) {
  return WithEntry(id, [](const LanguageEntry& e) { return CString(e.code); }, CString(kDefaultLanguage));
}

CString GetLanguageNameById(int id) {
  return WithEntry(id, [](const LanguageEntry& e) { return CString(e.name); }, CString(kDefaultLanguage));
}

int GetLanguageNumberById(int id) {
  return WithEntry(id, [](const LanguageEntry& e) { return e.number; }, 0);
}

int GetCurrentLanguageId() {
  const std::string code = GetCurrentLanguageCode().Utf8();
  LanguageTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  for (const LanguageEntry& e : CurrentTable(t))
    if (e.code == code) return e.id;
  return -1;
}

int GetGlobalUnit() { return qv::ProfileGetInt(SuiteProfile().c_str(), "GLOBAL", "Unit", 0); }

int SetGlobalUnit(int unit) {
  return qv::ProfileWriteString(SuiteProfile().c_str(), "GLOBAL", "Unit", std::to_string(unit).c_str()) ? 1 : 0;
}

// ---- language resource files and help files

CString GetLanguageFilePath(const char* code, const char* word, const char* ext) {
  const std::string lang = CodeOrCurrent(code);
  if (!IsPlainLanguageName(lang.c_str()) || !IsPlainLanguageName(word) || !IsPlainExtension(ext)) return CString();
  const std::string path =
      qv::MatchCase(LanguageFolder() + "/" + lang + "/" + word + lang + "." + ext);
  if (!IsRegularFile(path)) return CString();
  return CString(path);
}

CString GetHelpNameOfLanguage(const char* code) {
  if (!code || !*code) return CString();
  std::string name;
  if (!qv::ProfileFind(SuiteProfile().c_str(), "HELP_LNG_NAME", code, &name) || name.empty()) return CString();
  return CString(name);
}

CString GetHelpFilePath(const char* code, const char* word) {
  const std::string lang = CodeOrCurrent(code);
  if (!IsPlainLanguageName(lang.c_str())) return CString();
  if (word && *word) return GetLanguageFilePath(lang.c_str(), word, "HLP");
  const std::string name = GetHelpNameOfLanguage(lang.c_str()).Utf8();
  // The named file is given without checking that it exists, as long as it names a file of
  // the language's own folder.
  if (IsPlainFileName(name.c_str())) return CString(qv::MatchCase(LanguageFolder() + "/" + lang + "/" + name));
  // The pages of the language's help, else its older help file, else the pages of the help
  // every installation has.
  CString pages = GetHelpPagePath(lang.c_str(), kHelpContentsPage, false);
  if (!pages.IsEmpty()) return pages;
  CString file = GetLanguageFilePath(lang.c_str(), "DRAFTA", "HLP");
  if (!file.IsEmpty()) return file;
  return GetHelpPagePath(lang.c_str(), kHelpContentsPage, true);
}

CString GetHelpPagePath(const char* code, const char* page, bool fallback) {
  const std::string lang = CodeOrCurrent(code);
  if (!IsPlainFileName(page)) return CString();
  for (const std::string& language : {lang, std::string(qv::ui::kFallbackLanguage)}) {
    if (!IsPlainLanguageName(language.c_str())) continue;
    const std::string path = qv::MatchCase(LanguageFolder() + "/" + language + "/HELP/" + page);
    if (IsRegularFile(path)) return CString(path);
    if (!fallback) break;
  }
  return CString();
}

CString GetCheckedLanguageFilePath(const char* code, const char* word, const char* kind, qv::ui::StringTable* read) {
  if (read) *read = qv::ui::StringTable();
  const std::string lang = CodeOrCurrent(code);
  CString path = GetLanguageFilePath(lang.c_str(), word, kind);
  std::string upper = kind ? kind : "";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper != "DLL" || path.IsEmpty()) return path;
  // A language resource file is a string table: reading it runs nothing. It must lie inside
  // the language folder (no link out of it) and carry this release's version.
  if (!LiesInLanguageFolder(path.Utf8())) return CString();
  qv::ui::StringTable table;
  if (!table.Load(path.Utf8()) || table.Version() != kLanguageFileVersion) return CString();
  if (read) *read = std::move(table);
  return path;
}

// ---- version data

namespace {

// The nine values the program reports about itself; a module loaded by name carries none.
struct VersionValue {
  const char* key;
  const char* value;
};
constexpr VersionValue kProgramVersion[] = {
    {"FileVersion", "0.1"},       {"ProductVersion", "0.1"}, {"FileDescription", "Drafta"},
    {"OriginalFilename", "Drafta"}, {"CompanyName", ""},       {"LegalCopyright", ""},
    {"LegalTrademarks", ""},      {"SpecialBuild", ""},      {"Comments", ""},
};

// One value into the buffer (emptied first): at most size - 1 characters. 1 when the value
// exists and is not empty.
int ReadVersionValue(const char* key, char* buffer, int size) {
  if (!buffer || size < 2) return 0;
  buffer[0] = '\0';
  for (const VersionValue& v : kProgramVersion) {
    if (std::strcmp(v.key, key) != 0 || !*v.value) continue;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", v.value);
    return 1;
  }
  return 0;
}

}  // namespace

int ReadVersionInfo(const char* module, char* fileVersion, int fileVersionSize, char* productVersion,
                    int productVersionSize, char* description, int descriptionSize, char* originalName,
                    int originalNameSize, char* company, int companySize, char* copyright, int copyrightSize,
                    char* trademarks, int trademarksSize, char* specialBuild, int specialBuildSize,
                    char* comments, int commentsSize) {
  if (module && *module) {
    HMODULE handle = GetModuleHandle(module);
    char fileName[1024] = {};
    if (!handle || GetModuleFileName(handle, fileName, sizeof fileName) == 0) {
      AfxMessageBox(std::string(" Can't found [") + module + "] ", MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    // Shared objects carry no version resource.
    AfxMessageBox(std::string(" Name [") + module + "] return [" + fileName + "] is not here ",
                  MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  struct Slot {
    const char* key;
    char* buffer;
    int size;
  };
  const Slot wanted[] = {{"FileVersion", fileVersion, fileVersionSize},
                        {"ProductVersion", productVersion, productVersionSize},
                        {"FileDescription", description, descriptionSize},
                        {"OriginalFilename", originalName, originalNameSize},
                        {"CompanyName", company, companySize},
                        {"LegalCopyright", copyright, copyrightSize},
                        {"LegalTrademarks", trademarks, trademarksSize},
                        {"SpecialBuild", specialBuild, specialBuildSize},
                        {"Comments", comments, commentsSize}};
  for (const Slot& s : wanted) ReadVersionValue(s.key, s.buffer, s.size);
  return 1;
}

// ---- time parts

namespace {
std::tm LocalParts(std::time_t t) {
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}
}  // namespace

int GetTimeYear(std::time_t t) { return LocalParts(t).tm_year + 1900; }
int GetTimeMonth(std::time_t t) { return LocalParts(t).tm_mon + 1; }
int GetTimeDay(std::time_t t) { return LocalParts(t).tm_mday; }
int GetTimeHour(std::time_t t) { return LocalParts(t).tm_hour; }
int GetTimeMinute(std::time_t t) { return LocalParts(t).tm_min; }

// ---- exports

extern "C" {

const char* GetTotalPathLngDRAFTA(const char* code, const char* word, const char* kind) {
  return Interned(GetCheckedLanguageFilePath(code, word, kind));
}

const char* GetTotalPathHelpLngDRAFTA(const char* code) { return Interned(GetHelpFilePath(code, nullptr)); }

int GetDllKxVersion() { return kLanguageFileVersion; }

int IsLoaded() { return 1; }

}  // extern "C"
