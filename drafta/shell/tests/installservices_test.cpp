/*
 * Checks the installation services by building small installation folders and comparing what the
 * services answer with what was written there. LanguageFile and Languages make the text of a
 * language resource file and of the profile's language section; Table copies the parsed language
 * table into Entry values that GoogleTest can compare and print. A ShellTestRoot is created first,
 * its files are written next, and only then are the services called. The install root and the time
 * zone are shared by the whole process, so the tests that change them directly put the old values
 * back.
 */
#include "shell/installservices.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shelltestroot.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/dynlib.h"

namespace {

// A language resource file (a string table) of a release.
std::string LanguageFile(long version, bool loadedMark = true) {
  std::string text = "QVSTRINGS\t1\n@GetDllKxVersion\t" + std::to_string(version) + "\n";
  // The mark is optional so that a test can show a file of the right version is accepted without
  // it.
  if (loadedMark) text += "@_IsLoaded@0\t1\n";
  return text + "100\tHello\n";
}

// The count is given apart from the values so that NBLNG can disagree with the number of keys.
// Keys are numbered from zero with three digits: the third value is written as Lng_002.
std::string Languages(const std::vector<std::string>& values, int count) {
  std::string text = "[LANGUAGES]\r\nNBLNG=" + std::to_string(count) + "\r\n";
  for (size_t i = 0; i < values.size(); ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "Lng_%03zu", i);
    text += std::string(key) + "=" + values[i] + "\r\n";
  }
  return text;
}

// Owns its strings, so a copied entry stays usable when the services read the table again.
struct Entry {
  int id;
  int number;
  std::string code;
  std::string name;
};

// Copies the current table in its own order, which the comparisons rely on.
std::vector<Entry> Table() {
  const LanguageEntry* first = nullptr;
  const int n = GetLanguageTable(&first);
  std::vector<Entry> out;
  for (int i = 0; i < n; ++i) {
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void. A
    // wrong mark is reported and the copy goes on.
    EXPECT_EQ(first[i].used, 1);
    out.push_back({first[i].id, first[i].number, first[i].code, first[i].name});
  }
  return out;
}

// Must stay in the namespace of Entry: comparing two vectors of entries finds it by
// argument-dependent lookup.
bool operator==(const Entry& a, const Entry& b) {
  return a.id == b.id && a.number == b.number && a.code == b.code && a.name == b.name;
}
// GoogleTest calls this to show entries when a comparison fails; without it they would appear as
// raw bytes.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.id << "," << e.number << "," << e.code << "," << e.name; }

TEST(InstallServices, RootAndFoldersComeFromTheInstallationRoot) {
  ShellTestRoot root;
  EXPECT_EQ(GetRootPath().Utf8(), root.path());
  EXPECT_EQ(GetSuiteProfilePath().Utf8(), root.file("CONFIG/TARVEL.INI"));
  // Neither folder has been made by this test yet: the path is still given, in capitals and with a
  // closing slash.
  EXPECT_EQ(GetPostproPath().Utf8(), root.path() + "/POSTPRO/");
  EXPECT_EQ(GetFiltresPath(0).Utf8(), root.path() + "/FILTRES/");
  EXPECT_EQ(GetFiltresPath(1), GetFiltresPath(0));
  // Folders spelled in another case are found, as every other path of the installation.
  std::filesystem::create_directories(root.path() + "/postpro");
  std::filesystem::create_directories(root.path() + "/Filtres");
  EXPECT_EQ(GetPostproPath().Utf8(), root.path() + "/postpro/");
  EXPECT_EQ(GetFiltresPath(0).Utf8(), root.path() + "/Filtres/");
}

TEST(InstallServices, LanguageTableKeepsFirstOfEachIdAndSkipsBadValues) {
  struct Case {
    const char* what;
    std::string ini;
    std::vector<Entry> expected;
  };
  // One character more than the longest code, 31, and below one more than the longest name, 63.
  // Each is tried in an otherwise good value, so only the length can be the reason for skipping
  // it.
  const std::string longCode(32, 'A');
  const std::string longName(64, 'n');
  // Missing keys read as the default value, whose id is 1. Repeated reads of it therefore collapse
  // into one entry by the same rule that drops a repeated id. In the case of bad values, blanks
  // before a number are accepted elsewhere but "11 ,1" has one before the comma and is skipped;
  // the good value stands last, at index 10 of a count of 11, to show that reading goes on after
  // bad ones.
  const Case cases[] = {
      {"no section: the default value, read 100 times, gives one entry", "",
       {{1, 7, "US", "English for Us"}}},
      {"a repeated id keeps the first", Languages({"0,9,FR,Francais", "0,7,US,English", "2,12,DE,Deutsch"}, 3),
       {{0, 9, "FR", "Francais"}, {2, 12, "DE", "Deutsch"}}},
      {"ids out of 0..99", Languages({"100,1,AA,A", "-1,2,BB,B", "99,3,CC,C"}, 3), {{99, 3, "CC", "C"}}},
      {"NBLNG 0", Languages({"0,9,FR,Francais"}, 0), {}},
      {"keys beyond NBLNG are not read", Languages({"0,9,FR,Francais", "2,12,DE,Deutsch"}, 1),
       {{0, 9, "FR", "Francais"}}},
      {"the name ends at the next comma", Languages({" 3, 5,IT,Italiano,extra"}, 1), {{3, 5, "IT", "Italiano"}}},
      {"values that do not parse or would not fit are skipped",
       Languages({"4,1," + longCode + ",Long code", "5,1,X1," + longName, "6,1,..,Dots", "7,1,a/b,Slash",
                  "x,1,XX,Not a number", "8,1,YY", "9,1,,No code", "10,1,ZZ,", "11 ,1,QQ,Blank before comma",
                  "99999999999,1,OV,Overflow", "12,1,OK,Fine"},
                 11),
       {{12, 1, "OK", "Fine"}}},
      {"a huge NBLNG is bounded and keeps one default entry", "[LANGUAGES]\r\nNBLNG=2000000000\r\n",
       {{1, 7, "US", "English for Us"}}},
  };
  // Each case gets a root of its own, so its profile is read afresh and no entry of the case
  // before can remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellTestRoot root;
    root.write("CONFIG/TARVEL.INI", c.ini);
    EXPECT_EQ(Table(), c.expected);
  }
}

TEST(InstallServices, LookupsByIdAndTheCurrentLanguage) {
  ShellTestRoot root;
  // The section GLOBAL is there but empty, so the current code is the default US, which the table
  // holds under id 2.
  root.write("CONFIG/TARVEL.INI", Languages({"0,9,FR,Francais", "2,12,US,English"}, 2) + "[GLOBAL]\r\n");
  EXPECT_EQ(GetCurrentLanguageCode().Utf8(), "US");  // no key Lng
  EXPECT_EQ(GetCurrentLanguageId(), 2);
  EXPECT_EQ(GetLanguageCodeById(0).Utf8(), "FR");
  EXPECT_EQ(GetLanguageNameById(2).Utf8(), "English");
  EXPECT_EQ(GetLanguageNumberById(2), 12);
  // An id no entry has.
  EXPECT_EQ(GetLanguageCodeById(5).Utf8(), "US");
  // The fallback for the name is the code US, not the name English of the US entry; the number
  // falls back to 0.
  EXPECT_EQ(GetLanguageNameById(5).Utf8(), "US");
  EXPECT_EQ(GetLanguageNumberById(5), 0);

  // The code compares case-sensitively; each read sees the last write.
  ASSERT_EQ(SetCurrentLanguageCode("us"), 1);
  EXPECT_EQ(GetCurrentLanguageCode().Utf8(), "us");
  // No entry has the code in small letters. The answer is -1 because 0 is a valid id, here that of
  // FR.
  EXPECT_EQ(GetCurrentLanguageId(), -1);
  ASSERT_EQ(SetCurrentLanguageCode("FR"), 1);
  EXPECT_EQ(GetCurrentLanguageId(), 0);
  EXPECT_NE(root.read("CONFIG/TARVEL.INI").find("Lng=FR"), std::string::npos);

  // A code that is not a plain name is never written.
  const char* const bad[] = {"", "../FR", "F R", "FR.", nullptr};
  // Reading back after each refusal shows that the FR stored before is neither replaced nor
  // removed.
  for (const char* code : bad) {
    EXPECT_EQ(SetCurrentLanguageCode(code), 0);
    EXPECT_EQ(GetCurrentLanguageCode().Utf8(), "FR");
  }
}

TEST(InstallServices, GlobalUnitIsReadAtEachCall) {
  ShellTestRoot root;
  EXPECT_EQ(GetGlobalUnit(), 0);
  ASSERT_EQ(SetGlobalUnit(-3), 1);
  EXPECT_EQ(GetGlobalUnit(), -3);
  EXPECT_NE(root.read("CONFIG/TARVEL.INI").find("Unit=-3"), std::string::npos);
  // Replaces the profile without going through SetGlobalUnit: a value remembered from the last
  // call would still give -3.
  root.write("CONFIG/TARVEL.INI", "[GLOBAL]\r\nUnit=7\r\n");
  EXPECT_EQ(GetGlobalUnit(), 7);
}

TEST(InstallServices, TableIsReadAgainForAnotherRoot) {
  ShellTestRoot first;
  first.write("CONFIG/TARVEL.INI", Languages({"4,1,FR,Francais"}, 1));
  EXPECT_EQ(GetLanguageCodeById(4).Utf8(), "FR");
  // The second root takes over while the first still exists. Both use id 4, so a table kept from
  // the first root would answer FR.
  ShellTestRoot second;
  second.write("CONFIG/TARVEL.INI", Languages({"4,1,DE,Deutsch"}, 1));
  EXPECT_EQ(GetLanguageCodeById(4).Utf8(), "DE");
}

TEST(InstallServices, LanguageFilePathsStayInsideTheLanguageFolder) {
  ShellTestRoot root;
  root.write("CONFIG/TARVEL.INI", "[GLOBAL]\r\nLng=FR\r\n");
  root.write("LANGUAGE/FR/DRAFTAFR.DLL", LanguageFile(4200003));
  root.write("LANGUAGE/us/toolraus.hlp", "help");
  // This file and the next lie exactly where the codes ".." and "." would lead. With the code
  // "..", the path LANGUAGE/../DRAFTA...HLP is this file. An empty answer below therefore comes
  // from refusing the code, not from a missing file.
  root.write("DRAFTA...HLP", "outside");
  root.write("LANGUAGE/DRAFTA..HLP", "outside");

  EXPECT_EQ(GetLanguageFilePath("FR", "DRAFTA", "DLL").Utf8(), root.file("LANGUAGE/FR/DRAFTAFR.DLL"));
  // No code: the current language.
  EXPECT_EQ(GetLanguageFilePath(nullptr, "DRAFTA", "DLL").Utf8(), root.file("LANGUAGE/FR/DRAFTAFR.DLL"));
  EXPECT_EQ(GetLanguageFilePath("", "DRAFTA", "DLL").Utf8(), root.file("LANGUAGE/FR/DRAFTAFR.DLL"));
  // Names on disk match without regard to case.
  EXPECT_EQ(GetLanguageFilePath("US", "TOOLRA", "HLP").Utf8(), root.file("LANGUAGE/us/toolraus.hlp"));
  // DE has no folder, while FR has one but no file for CUTRA; both give an empty path.
  EXPECT_TRUE(GetLanguageFilePath("DE", "DRAFTA", "DLL").IsEmpty());
  EXPECT_TRUE(GetLanguageFilePath("FR", "CUTRA", "DLL").IsEmpty());

  // Codes, words and extensions that are not plain names never form a path.
  struct Bad {
    const char* code;
    const char* word;
    const char* ext;
  };
  const Bad bad[] = {{"..", "DRAFTA", "HLP"},   {".", "DRAFTA", "HLP"},  {"FR/..", "DRAFTA", "DLL"},
                     {"FR", "../FR/DRAFTA", "DLL"}, {"FR", "DRAFTA", "DLL/.."}, {"FR", nullptr, "DLL"},
                     {"FR", "DRAFTA", nullptr},  {"FR", "", "DLL"},        {"FR", "DRAFTA", ""},
                     {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "DRAFTA", "DLL"}};
  for (const Bad& b : bad) {
    // A null pointer cannot be made into a std::string, so it is spelled out for the trace.
    SCOPED_TRACE(std::string(b.code) + " " + (b.word ? b.word : "(null)") + " " + (b.ext ? b.ext : "(null)"));
    EXPECT_TRUE(GetLanguageFilePath(b.code, b.word, b.ext).IsEmpty());
    // The exported function reports the same refusal as a null pointer instead of an empty string.
    EXPECT_EQ(GetTotalPathLngDRAFTA(b.code, b.word, b.ext), nullptr);
  }
}

TEST(InstallServices, LanguageResourceFileMustBeOfThisRelease) {
  ShellTestRoot root;
  root.write("LANGUAGE/US/DRAFTAUS.DLL", LanguageFile(4200003));
  // One below the version the other files carry: an older release is refused, however close.
  root.write("LANGUAGE/US/CUTRAUS.DLL", LanguageFile(4200002));
  root.write("LANGUAGE/US/TOOLRAUS.DLL", "QVSTRINGS\t1\n100\tNo version\n");
  // The literal is split because E is a hexadecimal digit and would otherwise be taken into the \x
  // escape.
  root.write("LANGUAGE/US/PHOTRAUS.DLL", "\x7f" "ELF not a string table");
  root.write("LANGUAGE/US/SHADRAUS.HLP", "any help");
  // Right version but no loaded mark; the cases below expect it to be accepted, so the version
  // alone decides here.
  root.write("LANGUAGE/US/SHADRAUS.DLL", LanguageFile(4200003, false));

  const std::string us = root.file("LANGUAGE/US/");
  struct Case {
    const char* word;
    const char* kind;
    const char* expected;  // file name under LANGUAGE/US, or null
  };
  // The kind is compared without regard to case: "dll" finds the file, and "Dll" for PHOTRA is
  // still checked as a string table and refused. PATHRA98 has no file at all.
  const Case cases[] = {
      {"DRAFTA", "DLL", "DRAFTAUS.DLL"},  {"DRAFTA", "dll", "DRAFTAUS.DLL"}, {"CUTRA", "DLL", nullptr},
      {"TOOLRA", "DLL", nullptr},         {"PHOTRA", "DLL", nullptr},        {"PATHRA98", "DLL", nullptr},
      {"SHADRA", "HLP", "SHADRAUS.HLP"},  {"SHADRA", "DLL", "SHADRAUS.DLL"},
      // Another kind only has to exist: a file that is not a string table is fine as help.
      {"PHOTRA", "Dll", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + "." + c.kind);
    const char* path = GetTotalPathLngDRAFTA("US", c.word, c.kind);
    if (c.expected) {
      ASSERT_NE(path, nullptr);
      EXPECT_EQ(std::string(path), us + c.expected);
    } else {
      EXPECT_EQ(path, nullptr);
    }
    // The table the check read comes back with an accepted string table, nothing else does.
    qv::ui::StringTable read;
    // A stale entry, to tell a table that was emptied from one that was left untouched.
    read.Set(1, "left over");
    EXPECT_EQ(GetCheckedLanguageFilePath("US", c.word, c.kind, &read).IsEmpty(), c.expected == nullptr);
    const bool table = c.expected && strcasecmp(c.kind, "DLL") == 0;
    // Entry 100 is also in the TOOLRA file, which has no version, so this shows that the contents
    // of a refused file are not handed out. An accepted help file gives an empty table as well.
    EXPECT_EQ(read.Find(100) != nullptr, table);
    EXPECT_EQ(read.Find(1), nullptr);
  }
  // The same kind of content that was refused as a DLL is accepted as help.
  root.write("LANGUAGE/US/PHOTRAUS.HLP", "\x7f" "ELF");
  EXPECT_NE(GetTotalPathLngDRAFTA("US", "PHOTRA", "HLP"), nullptr);
}

TEST(InstallServices, LanguageResourceLinkedFromOutsideIsRefused) {
  ShellTestRoot root;
  // The linked files carry the right version, so only their place outside the language folder can
  // cause the refusal.
  root.write("elsewhere/DRAFTAUS.DLL", LanguageFile(4200003));
  std::filesystem::create_directories(root.file("LANGUAGE/US"));
  std::filesystem::create_symlink(root.file("elsewhere/DRAFTAUS.DLL"), root.file("LANGUAGE/US/DRAFTAUS.DLL"));
  // Here the language folder itself is the link, while for US it is the file inside a real folder.
  // Both ways out have to be noticed.
  std::filesystem::create_directory_symlink(root.file("elsewhere"), root.file("LANGUAGE/DE"));
  root.write("elsewhere/DRAFTADE.DLL", LanguageFile(4200003));
  EXPECT_EQ(GetTotalPathLngDRAFTA("US", "DRAFTA", "DLL"), nullptr);
  EXPECT_EQ(GetTotalPathLngDRAFTA("DE", "DRAFTA", "DLL"), nullptr);
}

TEST(InstallServices, ExportedPathsStayValidAfterLaterCalls) {
  ShellTestRoot root;
  root.write("LANGUAGE/US/DRAFTAUS.DLL", LanguageFile(4200003));
  root.write("LANGUAGE/US/TOOLRAUS.DLL", LanguageFile(4200003));
  const char* drafta = GetTotalPathLngDRAFTA("US", "DRAFTA", "DLL");
  const char* toolra = GetTotalPathLngDRAFTA("US", "TOOLRA", "DLL");
  ASSERT_NE(drafta, nullptr);
  ASSERT_NE(toolra, nullptr);
  EXPECT_EQ(std::string(drafta), root.file("LANGUAGE/US/DRAFTAUS.DLL"));
  EXPECT_EQ(std::string(toolra), root.file("LANGUAGE/US/TOOLRAUS.DLL"));
  // Asking again gives the very same pointer, and the first path was not overwritten by the
  // request for the second. Callers may hold several of these pointers at once.
  EXPECT_EQ(GetTotalPathLngDRAFTA("US", "DRAFTA", "DLL"), drafta);
}

TEST(InstallServices, HelpFiles) {
  ShellTestRoot root;
  // FR names a plain file, IT climbs out of the folder, ES is empty and PT has a drive part. DE
  // has no key.
  root.write("CONFIG/TARVEL.INI",
             "[GLOBAL]\r\nLng=FR\r\n[HELP_LNG_NAME]\r\nFR=aide.chm\r\nIT=..\\..\\x.hlp\r\nES=\r\nPT=C:x.hlp\r\n");
  root.write("LANGUAGE/FR/TOOLRAFR.HLP", "h");
  root.write("LANGUAGE/PT/DRAFTAPT.HLP", "h");
  root.write("LANGUAGE/DE/DRAFTADE.HLP", "h");
  root.write("LANGUAGE/IT/DRAFTAIT.HLP", "h");

  EXPECT_EQ(GetHelpNameOfLanguage("FR").Utf8(), "aide.chm");
  EXPECT_TRUE(GetHelpNameOfLanguage("DE").IsEmpty());
  EXPECT_TRUE(GetHelpNameOfLanguage("ES").IsEmpty());
  // The named file is given even though it is missing.
  EXPECT_EQ(GetHelpFilePath(nullptr, nullptr).Utf8(), root.file("LANGUAGE/FR/aide.chm"));
  ASSERT_NE(GetTotalPathHelpLngDRAFTA(nullptr), nullptr);
  EXPECT_EQ(std::string(GetTotalPathHelpLngDRAFTA(nullptr)), root.file("LANGUAGE/FR/aide.chm"));
  // With a module word: that module's help file when it exists.
  EXPECT_EQ(GetHelpFilePath("FR", "TOOLRA").Utf8(), root.file("LANGUAGE/FR/TOOLRAFR.HLP"));
  // A missing module file gives nothing; it does not fall back to the aide.chm named for FR.
  EXPECT_TRUE(GetHelpFilePath("FR", "CUTRA").IsEmpty());
  // Without a name: the main program's help file of that language, when it exists.
  EXPECT_EQ(GetHelpFilePath("DE", nullptr).Utf8(), root.file("LANGUAGE/DE/DRAFTADE.HLP"));
  EXPECT_EQ(GetHelpFilePath("DE", "").Utf8(), root.file("LANGUAGE/DE/DRAFTADE.HLP"));
  EXPECT_TRUE(GetHelpFilePath("NL", nullptr).IsEmpty());
  EXPECT_EQ(GetTotalPathHelpLngDRAFTA("NL"), nullptr);
  // A name with a folder part does not lead out of the language's folder.
  EXPECT_EQ(GetHelpFilePath("IT", nullptr).Utf8(), root.file("LANGUAGE/IT/DRAFTAIT.HLP"));
  EXPECT_EQ(GetHelpFilePath("PT", nullptr).Utf8(), root.file("LANGUAGE/PT/DRAFTAPT.HLP"));  // a drive part
  EXPECT_TRUE(GetHelpFilePath("../FR", nullptr).IsEmpty());
}

// Looks the functions up by text at run time, as a caller that loads them dynamically would. A
// function exported under a C++ mangled name would not be found by these plain names.
TEST(InstallServices, ExportsCarryPlainCNames) {
  using IntEntry = int (*)();
  auto version = reinterpret_cast<IntEntry>(dlsym(RTLD_DEFAULT, "GetDllKxVersion"));
  auto loaded = reinterpret_cast<IntEntry>(dlsym(RTLD_DEFAULT, "IsLoaded"));
  ASSERT_NE(version, nullptr);
  ASSERT_NE(loaded, nullptr);
  // The same number that LanguageFile writes for an accepted file; when the release number
  // changes, both must change together.
  EXPECT_EQ(version(), 4200003);
  EXPECT_EQ(loaded(), 1);
  EXPECT_NE(dlsym(RTLD_DEFAULT, "GetTotalPathLngDRAFTA"), nullptr);
  EXPECT_NE(dlsym(RTLD_DEFAULT, "GetTotalPathHelpLngDRAFTA"), nullptr);
  // The decorated name finds the plain one through the platform's lookup.
  auto decorated = reinterpret_cast<IntEntry>(GetProcAddress(GetModuleHandle(nullptr), "_IsLoaded@0"));
  ASSERT_NE(decorated, nullptr);
  EXPECT_EQ(decorated(), 1);
}

TEST(InstallServices, VersionInfo) {
  qv::ui::MessageBoxRecorder boxes;
  char file[8], product[64], comments[64] = "old";
  // A null module name reads the program's own values. After it come pairs of buffer and size; a
  // null buffer is skipped, even with a size of 1 as here.
  ASSERT_EQ(ReadVersionInfo(nullptr, file, sizeof file, product, sizeof product, nullptr, 0, nullptr, 0, nullptr,
                            0, nullptr, 0, nullptr, 0, nullptr, 1, comments, sizeof comments),
            1);
  EXPECT_STREQ(file, "0.1");
  EXPECT_STREQ(product, "0.1");
  EXPECT_STREQ(comments, "");  // emptied: no such value
  EXPECT_EQ(boxes.Count(), 0u);

  // Room for two characters and the terminating zero.
  char small[3];
  ASSERT_EQ(ReadVersionInfo("", nullptr, 0, nullptr, 0, small, sizeof small, nullptr, 0, nullptr, 0, nullptr, 0,
                            nullptr, 0, nullptr, 0, nullptr, 0),
            1);
  EXPECT_STREQ(small, "Dr");  // cut to the buffer

  // A module that is not loaded gives 0 and one message box, which the recorder catches.
  EXPECT_EQ(ReadVersionInfo("NOSUCHMODULE.DLL", file, sizeof file, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                            nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0),
            0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, " Can't found [NOSUCHMODULE.DLL] ");
  // The icon is a value of several bits, so the masked result is compared with the whole constant;
  // testing for nonzero would also accept other icons that share a bit.
  EXPECT_EQ(boxes.Last().type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);

  // A loaded shared object has no version data.
  const std::string previous = qv::InstallRoot();
  // The module is looked up below the install root, so the root is switched for these calls only.
  qv::SetInstallRoot(QV_TEST_ROOT);
  // The result is kept and asserted later: a failing ASSERT leaves the test at once and would skip
  // putting the root back.
  const bool loaded = GetModuleHandle("QvWin") != nullptr;
  const int result = ReadVersionInfo("QvWin", file, sizeof file, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                     nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
  qv::SetInstallRoot(previous);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.Count(), 2u);
  // Finding the text backwards from position 0 can only match at the start, so this tests the
  // prefix.
  EXPECT_EQ(boxes.Last().text.rfind(" Name [QvWin] return [", 0), 0u) << boxes.Last().text;
  EXPECT_NE(boxes.Last().text.find("libQvWin.so] is not here "), std::string::npos) << boxes.Last().text;
}

TEST(InstallServices, TimeParts) {
  // The text is copied because setenv may invalidate the pointer. Afterwards the pointer only
  // tells whether the variable existed.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the changed variable before the time is split.
  tzset();
  const std::time_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(GetTimeYear(t), 2023);
  // Months count from 1 here, unlike tm_mon of the C library, which would be 10.
  EXPECT_EQ(GetTimeMonth(t), 11);
  EXPECT_EQ(GetTimeDay(t), 14);
  EXPECT_EQ(GetTimeHour(t), 22);
  EXPECT_EQ(GetTimeMinute(t), 13);
  // An empty TZ is not the same as none, so a variable that was not set is removed again.
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace

// A damaged suite profile (random bytes over a good one, or cut anywhere) gives a table of
// well-formed entries or the default one: codes and names within their sizes, never a crash.
TEST(InstallServices, DamagedSuiteProfileGivesWellFormedEntries) {
  const std::string good = Languages({"0,9,FR,Francais", "1,7,US,English", "2,12,DE,Deutsch"}, 3) +
                           "[GLOBAL]\r\nLng=FR\r\nUnit=2\r\n[HELP_LNG_NAME]\r\nFR=AIDE\r\n";
  // A fixed seed repeats the same damage at each run with the same C library, so a reported round
  // can be reproduced.
  std::srand(16);
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    // The first hundred rounds cut the text at each hundredth of its length: round 0 leaves it
    // empty, round 50 keeps half.
    if (round < 100) {
      text.resize(static_cast<size_t>(round) * good.size() / 100);
    } else {
      // Overwrites one to eight bytes, depending on the round; round 100 gives 1 + 100 % 8 = 5.
      // The same position may be hit twice. The text is still whole here, so the remainder is
      // never taken by zero.
      for (int k = 0; k < 1 + round % 8; ++k)
        text[static_cast<size_t>(std::rand()) % text.size()] = static_cast<char>(std::rand() % 256);
    }
    ShellTestRoot root;
    root.write("CONFIG/TARVEL.INI", text);
    for (const Entry& e : Table()) {
      // The limits match the exact cases above: ids 0 to 99, codes of up to 31 characters and
      // names of up to 63.
      EXPECT_TRUE(e.id >= 0 && e.id <= 99) << round;
      EXPECT_TRUE(!e.code.empty() && e.code.size() <= 31 && IsPlainLanguageName(e.code.c_str())) << round;
      EXPECT_LE(e.name.size(), 63u) << round;
    }
    // The current code comes from the damaged text too and need not be in the table, so only its
    // length is checked. The two calls after it have no expected value; they only have to return.
    const CString code = GetCurrentLanguageCode();
    EXPECT_LE(code.GetLength(), 31) << round;
    (void)GetGlobalUnit();
    (void)GetHelpNameOfLanguage(code);
  }
}
