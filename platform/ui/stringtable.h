// String tables by id, per module and language.
//
// Each module's user texts live in its language resource file
// <root>/LANGUAGE/<language>/<MODULE><language>.DLL, built from data/strings/<language>/<MODULE>.txt.
// Form of the file (UTF-8, one entry per line, LF or CRLF):
//   QVSTRINGS<TAB>1                 first line: the form and its version
//   @<name><TAB><integer>           entries the installation services check
//                                   (@GetDllKxVersion 4200003, @_IsLoaded@0 1)
//   <id><TAB><text>                 id 0..65535 in decimal; text to the end of the line with the
//                                   escapes \\ \t \n \r
//   # ...  and blank lines          ignored
// Lookups go to the current module's table of the user's language, then to its "US" table.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::ui {

inline constexpr const char* kFallbackLanguage = "US";
// The release value a language resource file must carry to be used.
inline constexpr long kLanguageVersion = 4200003;

class StringTable {
 public:
  // False, with the file, line and reason in *error, when the file is missing or malformed;
  // the table is then left empty.
  bool Load(const std::string& path, std::string* error = nullptr);
  bool Parse(std::string_view data, const std::string& name, std::string* error = nullptr);

  const std::string* Find(unsigned id) const;
  size_t Size() const { return m_strings.size(); }
  bool Empty() const { return m_strings.empty(); }
  void Set(unsigned id, std::string text) { m_strings[id] = std::move(text); }

  // Value of an "@name" entry, or fallback when absent.
  long Export(std::string_view name, long fallback = -1) const;
  long Version() const { return Export("GetDllKxVersion"); }
  bool IsLoaded() const { return Export("_IsLoaded@0", 0) == 1; }

 private:
  std::unordered_map<unsigned, std::string> m_strings;
  std::vector<std::pair<std::string, long>> m_exports;
};

// <root>/LANGUAGE/<language>/<MODULE><language>.DLL
std::string LanguageResourcePath(const std::string& root, const char* language, const char* module);

// Loads a module's table of the given language and its "US" table from the installation tree and
// registers them. A file of another release, or without the loaded mark, is ignored as the
// installation services ignore such a library. True when at least one table was loaded.
bool LoadModuleStrings(const std::string& root, const char* module, const char* language,
                       std::string* error = nullptr);
// The same, with the language's table already read from its file by the caller (who checked its
// release): that file is not read a second time.
bool LoadModuleStrings(const std::string& root, const char* module, const char* language, StringTable read,
                       std::string* error = nullptr);
// Registers tables built in memory (tests, modules that carry their own texts).
void RegisterModuleStrings(const char* module, StringTable current, StringTable fallback);
void UnregisterModuleStrings(const char* module);
// Keeps a module's tables loaded from the current installation root: loads them on first use and
// again whenever the root has changed, so a module (or a test that moves the root) needs no
// start-up call. A root without the tables leaves the module without texts rather than with those
// of another installation. A language (null: the last one given, "US" at first) reloads at once.
// True when a table is loaded.
bool EnsureModuleStrings(const char* module, const char* language = nullptr);

// The module whose tables lookups use; the first registered module until one is chosen.
void SetCurrentModule(const char* module);
std::string CurrentModule();

// Makes a module current for a scope (a plug-in's entry point, a test).
class ModuleScope {
 public:
  explicit ModuleScope(const char* module);
  ~ModuleScope();
  ModuleScope(const ModuleScope&) = delete;
  ModuleScope& operator=(const ModuleScope&) = delete;

 private:
  std::string m_previous;
};

// Lookups: the current language first, then "US". False when neither table has the id.
bool FindString(unsigned id, std::string& utf8);
bool FindModuleString(const char* module, unsigned id, std::string& utf8);

// Makes CString::LoadString use these tables (done by the first registration when no look-up is set).
void InstallStringLookup();

}  // namespace qv::ui
