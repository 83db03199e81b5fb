/*
 * Feeds small tables to the string table parser, then loads language files through the module
 * registry, and checks both what is found and what is refused. The parser tests work on a local
 * StringTable, while the ModuleStrings tests go through functions that register tables under a
 * module name and look texts up there. That registry outlives a single test, so registered names
 * have to be removed again. The last test walks the real installation tree instead of made-up
 * input.
 */
#include "afx/cstring.h"
#include "ui/stringtable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qv::ui::StringTable;

const std::string kHeader = "QVSTRINGS\t1\n@GetDllKxVersion\t4200003\n@_IsLoaded@0\t1\n";

TEST(StringTable, ParsesEntriesEscapesAndLineEnds) {
  StringTable t;
  std::string error;
  // Entry 2 ends in CR LF and also holds an escaped \r: the line end must go and the escaped one
  // must stay. Entry 40 has no line end at all and must still be kept. Ids need not be in order.
  ASSERT_TRUE(t.Parse(kHeader +
                          "# comment\n"
                          "\n"
                          "1\tPlain text\n"
                          "2\tTab\\there, line\\nbreak, CR\\r, backslash \\\\ end\r\n"
                          "3\t\n"
                          "65535\t  kept spaces  \n"
                          "40\tÉtat: 5 mm²",
                      "mem", &error))
      << error;
  EXPECT_EQ(t.Size(), 5u);
  EXPECT_EQ(*t.Find(1), "Plain text");
  EXPECT_EQ(*t.Find(2), "Tab\there, line\nbreak, CR\r, backslash \\ end");
  EXPECT_EQ(*t.Find(3), "");
  EXPECT_EQ(*t.Find(65535), "  kept spaces  ");
  EXPECT_EQ(*t.Find(40), "État: 5 mm²");
  EXPECT_EQ(t.Find(4), nullptr);
  EXPECT_EQ(t.Version(), 4200003);
  EXPECT_TRUE(t.IsLoaded());
}

TEST(StringTable, RejectsDamagedInputWithItsLineAndKeepsNothing) {
  // Each row has one fault. \xC3 needs a continuation byte and \x28 is none; \xC0\xAF is a
  // two-byte form of "/", which UTF-8 forbids. The NUL row gives its length, 15, because a string
  // built from a plain literal would end at the NUL and lose the fault.
  struct Case {
    std::string text;
    const char* where;  // expected in the message
  } cases[] = {
      {"", "empty file"},
      {"100\tNo header\n", ":1:"},
      {"QVSTRINGS\t2\n1\tx\n", ":1:"},
      {kHeader + "1\tgood\n100 no tab\n", ":5:"},
      {kHeader + "abc\ttext\n", ":4:"},
      {kHeader + "65536\ttext\n", ":4:"},
      {kHeader + "-1\ttext\n", ":4:"},
      {kHeader + "\ttext\n", ":4:"},
      {kHeader + "12x\ttext\n", ":4:"},
      {kHeader + "7\tone\n7\ttwo\n", ":5:"},
      {kHeader + "7\tbad \\q escape\n", ":4:"},
      {kHeader + "7\ttrailing \\\n", ":4:"},
      {kHeader + "@GetDllKxVersion\tmany\n", ":4:"},
      {kHeader + "7\tbad \xC3\x28 utf-8\n", "UTF-8"},
      {kHeader + "7\toverlong \xC0\xAF\n", "UTF-8"},
      {kHeader + std::string("7\tnul \0 inside\n", 15), "NUL"},
  };
  for (const Case& c : cases) {
    StringTable t;
    // An entry from before the call shows that a failed Parse empties the table, not merely that
    // it adds nothing.
    t.Set(1, "left over");
    std::string error;
    EXPECT_FALSE(t.Parse(c.text, "tbl", &error)) << c.text;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_EQ(t.Size(), 0u) << c.text;
  }
}

TEST(StringTable, MissingFileIsAnError) {
  StringTable t;
  std::string error;
  EXPECT_FALSE(t.Load(QV_UI_TEST_DATA "/no/such/file.DLL", &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(StringTable, PathOfAModulesLanguageFile) {
  // The language code is used twice, as folder and as suffix of the file name. The second check
  // gives the root a trailing slash, which must not be doubled.
  EXPECT_EQ(qv::ui::LanguageResourcePath("/opt/q", "US", "DRAFTA"), "/opt/q/LANGUAGE/US/DRAFTAUS.DLL");
  EXPECT_EQ(qv::ui::LanguageResourcePath("/opt/q/", "FR", "TOOLRA"), "/opt/q/LANGUAGE/FR/TOOLRAFR.DLL");
}

class ModuleStrings : public ::testing::Test {
 protected:
  void TearDown() override { qv::ui::UnregisterModuleStrings("TESTMOD"); }
  static std::string Lookup(unsigned id) {
    std::string s;
    return qv::ui::FindModuleString("TESTMOD", id, s) ? s : "<none>";
  }
};

TEST_F(ModuleStrings, UserLanguageFirstThenUS) {
  std::string error;
  ASSERT_TRUE(qv::ui::LoadModuleStrings(QV_UI_TEST_DATA "/root", "TESTMOD", "FR", &error)) << error;
  EXPECT_EQ(Lookup(100), "Ouvrir");
  EXPECT_EQ(Lookup(102), "Only in English");
  EXPECT_EQ(Lookup(999), "<none>");
}

TEST_F(ModuleStrings, FileOfAnotherReleaseIsIgnored) {
  std::string error;
  // The load succeeds through the "US" table, yet the error text is filled in: here it tells why
  // the "DE" file was passed over, so a caller can't take a non-empty text for failure.
  ASSERT_TRUE(qv::ui::LoadModuleStrings(QV_UI_TEST_DATA "/root", "TESTMOD", "DE", &error));
  EXPECT_NE(error.find("another release"), std::string::npos) << error;
  EXPECT_EQ(Lookup(100), "Open");
}

TEST_F(ModuleStrings, MissingLanguageFallsBackAndNameCaseIsForgiven) {
  ASSERT_TRUE(qv::ui::LoadModuleStrings(QV_UI_TEST_DATA "/root", "TESTMOD", "ES"));
  EXPECT_EQ(Lookup(101), "Close");
  // TESTMOD is still registered from the "ES" load, so "Apri" also shows that a second load
  // replaces the first.
  ASSERT_TRUE(qv::ui::LoadModuleStrings(QV_UI_TEST_DATA "/root", "TESTMOD", "IT"));  // file written lower case
  EXPECT_EQ(Lookup(100), "Apri");
  EXPECT_FALSE(qv::ui::LoadModuleStrings(QV_UI_TEST_DATA "/root", "NOMODULE", "FR"));
}

// The caller's table stands for the language's file (which says "Ouvrir" for 100 and "Fermer"
// for 101, the "US" one "Open", "Close" and 102): it is what is registered, unread again; the
// "US" file is still read behind a foreign language; a table of another release is refused.
TEST_F(ModuleStrings, TableReadByTheCallerIsNotReadAgain) {
  struct Case {
    const char* language;
    bool marked;  // of this release and carrying the loaded mark
    bool ok;
    const char* at100;
    const char* at101;
    const char* at102;
  } const cases[] = {
      {"FR", true, true, "Read once", "Close", "Only in English"},
      {"US", true, true, "Read once", "<none>", "<none>"},
      {"FR", false, true, "Open", "Close", "Only in English"},
      {"US", false, false, "<none>", "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.marked ? " marked" : " unmarked"));
    // Without this, the refused last row could still find texts registered by the row before it.
    qv::ui::UnregisterModuleStrings("TESTMOD");
    StringTable read;
    // An unmarked table has only the first header line, so it carries neither the version nor the
    // loaded mark.
    ASSERT_TRUE(read.Parse((c.marked ? kHeader : std::string("QVSTRINGS\t1\n")) + "100\tRead once\n", "mem"));
    EXPECT_EQ(qv::ui::LoadModuleStrings(QV_UI_TEST_DATA "/root", "TESTMOD", c.language, std::move(read)), c.ok);
    EXPECT_EQ(Lookup(100), c.at100);
    EXPECT_EQ(Lookup(101), c.at101);
    EXPECT_EQ(Lookup(102), c.at102);
  }
}

TEST_F(ModuleStrings, LoadStringUsesTheCurrentModule) {
  ASSERT_TRUE(qv::ui::LoadModuleStrings(QV_UI_TEST_DATA "/root", "TESTMOD", "FR"));
  StringTable other;
  other.Set(100, "Other module");
  // The text is only in the second table and the first is empty, so finding it needs the fallback
  // from one to the other.
  qv::ui::RegisterModuleStrings("OTHERMOD", StringTable(), other);
  qv::ui::InstallStringLookup();
  {
    qv::ui::ModuleScope scope("TESTMOD");
    CString s;
    EXPECT_TRUE(s.LoadString(100));
    EXPECT_EQ(s, "Ouvrir");
    EXPECT_FALSE(s.LoadString(555));
    {
      qv::ui::ModuleScope inner("OTHERMOD");
      EXPECT_TRUE(s.LoadString(100));
      EXPECT_EQ(s, "Other module");
    }
    // The inner scope has ended, so lookups must be back at TESTMOD without a new call.
    EXPECT_TRUE(s.LoadString(101));
    EXPECT_EQ(s, "Fermer");
  }
  // The fixture removes only TESTMOD.
  qv::ui::UnregisterModuleStrings("OTHERMOD");
}

// Every table the build placed in the installation tree must load: a bad line in data/strings
// shows up here rather than as a missing text in the program.
TEST(StringTable, EveryInstalledTableLoads) {
  namespace fs = std::filesystem;
  fs::path language = fs::path(QV_TEST_ROOT) / "LANGUAGE";
  if (!fs::exists(language)) GTEST_SKIP() << "no LANGUAGE folder";
  for (const auto& entry : fs::recursive_directory_iterator(language)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".DLL") continue;
    StringTable t;
    std::string error;
    // Reports and goes on, so one run lists every table that fails to load.
    if (!t.Load(entry.path().string(), &error)) {
      ADD_FAILURE() << error;
      continue;
    }
    EXPECT_EQ(t.Version(), qv::ui::kLanguageVersion) << entry.path();
    EXPECT_TRUE(t.IsLoaded()) << entry.path();
  }
}

}  // namespace
