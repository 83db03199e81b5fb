// Installation services: the one place of the main program that knows the installation tree.
//
// The root is the parent of the executable's folder (qv::InstallRoot); the suite-wide profile
// "CONFIG\TARVEL.INI" under it holds the table of installed languages, the current language code
// and the installation's display unit. The services build the paths of the language resource
// files and help files of every module (<root>/LANGUAGE/<code>/<WORD><code>.<EXT>), check that a
// language resource file belongs to this release, and name the POSTPRO and FILTRES folders.
//
// Every path is a native path (separators "/", each part matched without regard to case when the
// exact spelling is absent); "none" is an empty text. A language code, module word or extension
// is a plain name of letters and digits; any other text (a separator, a point, "..") gives none,
// so outside input never steers a path out of <root>/LANGUAGE.
//
// The keys Lng and Unit of section GLOBAL are read at each call, so a value just written is seen
// by the next read. The language table is read once, on first use, and again when the
// installation root changes (tests move the root).
#pragma once

#include <ctime>
#include <string>

#include "afx/cstring.h"

namespace qv::ui {
class StringTable;
}

// The value that every language resource file of this release carries for GetDllKxVersion.
inline constexpr int kLanguageFileVersion = 4200003;

// One installed language (section LANGUAGES, keys Lng_000, Lng_001 ...: "id,number,code,name").
struct LanguageEntry {
  int used = 1;     // 1 for every accepted entry
  int id = 0;       // 0 to 99, unique in the table
  int number = 0;   // written to the registry for the installer's tools (options command)
  std::string code; // at most 31 letters and digits
  std::string name; // at most 63 characters
};

// ---- root and folders

// The installation root folder, without a trailing separator.
CString GetRootPath();
// The suite profile file: <root>/CONFIG/TARVEL.INI.
CString GetSuiteProfilePath();
// <root>/POSTPRO/ and <root>/FILTRES/ (with the trailing separator, each folder found whatever
// the case of its name); the kind is not used.
CString GetPostproPath();
CString GetFiltresPath(int kind);

// ---- languages

// Key Lng of section GLOBAL; "US" when missing or empty.
CString GetCurrentLanguageCode();
// Writes that key; the result of the profile write (0 also for a code that is not a plain name,
// which is never written).
int SetCurrentLanguageCode(const char* code);
// The accepted entries in key order; *first points to the first (valid until the table is read
// again, i.e. until the root changes). Returns their number.
int GetLanguageTable(const LanguageEntry** first);
// The code, name or number of the entry with that id; "US", "US" and 0 when none has it.
CString GetLanguageCodeById(int id);
CString GetLanguageNameById(int id);
int GetLanguageNumberById(int id);
// The id of the first entry whose code equals the current code exactly (case-sensitive); -1.
int GetCurrentLanguageId();
// Key Unit of section GLOBAL, 0 when missing; the unit table's code (shell/unitvalues.h).
int GetGlobalUnit();
// Writes that key as decimal text; the result of the profile write.
int SetGlobalUnit(int unit);

// ---- language resource files and help files

// True for a plain name: 1 to 31 ASCII letters and digits.
bool IsPlainLanguageName(const char* text);
// <root>/LANGUAGE/<code>/<word><code>.<ext> when that file exists, else none; a null or empty
// code means the current language.
CString GetLanguageFilePath(const char* code, const char* word, const char* ext);
// The help file of a code (null: the current one) and a module word (null or empty: the main
// help file, named by section HELP_LNG_NAME, else the contents page of the language's help pages,
// else DRAFTA<code>.HLP, else the contents page of the "US" help pages, when it exists).
CString GetHelpFilePath(const char* code, const char* word);
// The help is a folder of HTML pages per language, <root>/LANGUAGE/<code>/HELP/, opened at its
// contents page.
inline constexpr const char* kHelpContentsPage = "index.html";
// <root>/LANGUAGE/<code>/HELP/<page> when that file exists (null code: the current language);
// with fallback, else the "US" page; else none. A page name with a folder part gives none.
CString GetHelpPagePath(const char* code, const char* page, bool fallback = true);
// The value of the code's key in section HELP_LNG_NAME; none when missing.
CString GetHelpNameOfLanguage(const char* code);
// GetLanguageFilePath; for the kind "DLL" (compared upper-cased) also checks that the file is
// a language resource file of this release (GetDllKxVersion 4200003), else none. `read`, when
// given, gets the table the check read from a "DLL" file it accepts (else an empty table).
CString GetCheckedLanguageFilePath(const char* code, const char* word, const char* kind,
                                   qv::ui::StringTable* read = nullptr);

// ---- version data of a module

// Reads the nine version values of a module ("FileVersion", "ProductVersion", "FileDescription",
// "OriginalFilename", "CompanyName", "LegalCopyright", "LegalTrademarks", "SpecialBuild",
// "Comments") into the nine buffers; a null buffer or a size below 2 skips a value. A null or
// empty name is the program itself. 1 on success; 0, after a warning box, on failure.
int ReadVersionInfo(const char* module, char* fileVersion, int fileVersionSize, char* productVersion,
                    int productVersionSize, char* description, int descriptionSize, char* originalName,
                    int originalNameSize, char* company, int companySize, char* copyright, int copyrightSize,
                    char* trademarks, int trademarksSize, char* specialBuild, int specialBuildSize,
                    char* comments, int commentsSize);

// ---- time parts of a time value (local time)

int GetTimeYear(std::time_t t);
int GetTimeMonth(std::time_t t);  // 1 to 12
int GetTimeDay(std::time_t t);
int GetTimeHour(std::time_t t);
int GetTimeMinute(std::time_t t);

// ---- exports of the main program for plug-ins and language resource files
//
// C entry points exported from DraftaCore. The results are texts owned by the program that stay
// valid for the life of the process (equal paths share one text); null stands for none.
// The system's decorated name "_IsLoaded@0" is exported as the C name IsLoaded:
// GetProcAddress(module, "_IsLoaded@0") finds it (see win/dynlib.h).
extern "C" {
__attribute__((visibility("default"))) const char* GetTotalPathLngDRAFTA(const char* code, const char* word,
                                                                         const char* kind);
__attribute__((visibility("default"))) const char* GetTotalPathHelpLngDRAFTA(const char* code);
__attribute__((visibility("default"))) int GetDllKxVersion();
__attribute__((visibility("default"))) int IsLoaded();
}
