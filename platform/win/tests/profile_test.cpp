#include "win/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "testdir.h"
#include "win/installroot.h"

namespace {

// Windows-1252 on disk, CRLF line ends, the cases the readers must get right.
const char kFixture[] =
    "Orphan=0\r\n"
    "; settings\r\n"
    "[Options]\r\n"
    "AutoSave = 5 \r\n"
    "Name=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "Half=\"open\r\n"
    "Spaces =   a b  \r\n"
    "Accent=caf\xE9\r\n"
    "Negative=-12abc\r\n"
    "Plus=+7\r\n"
    "\r\n"
    "[Empty]\r\n"
    "\r\n"
    "[Grille]\r\n"
    "PX=1.0\r\n"
    "; PY=2.0\r\n";

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    ini = dir / "test.ini";
    qvtest::WriteFile(ini, kFixture);
  }
  std::string Read(const char* section, const char* key, const char* def, DWORD size, DWORD* count) {
    std::string buf(size + 4, '#');
    *count = GetPrivateProfileString(section, key, def, buf.data(), size, ini.c_str());
    return buf.substr(0, size);
  }
  qvtest::TempDir dir;
  std::string ini;
};

TEST_F(Profile, ReadsValues) {
  struct Case { const char* section; const char* key; const char* def; DWORD size; const char* expected; } cases[] = {
      {"Options", "AutoSave", "d", 64, "5"},
      {"OPTIONS", "autosave", "d", 64, "5"},        // names without regard to case
      {" Options ", " AutoSave ", "d", 64, "5"},    // requested names trimmed too
      {"Options", "Name", "d", 64, "  quoted  "},   // one pair of quotes removed, inside kept
      {"Options", "Single", "d", 64, "x"},
      {"Options", "Empty", "d", 64, ""},            // present and empty: not the default
      {"Options", "Half", "d", 64, "\"open"},       // unbalanced quote stays
      {"Options", "Spaces", "d", 64, "a b"},
      {"Options", "Accent", "d", 64, "caf\u00E9"},  // 1252 on disk, UTF-8 in memory
      {"Options", "Missing", "dflt", 64, "dflt"},
      {"Nowhere", "AutoSave", "dflt", 64, "dflt"},
      {"Options", "Missing", "dflt  ", 64, "dflt"}, // default loses trailing blanks
      {"Options", "Missing", nullptr, 64, ""},
      {"Options", "Orphan", "d", 64, "d"},          // keys before the first section belong to none
      {"Grille", "PY", "d", 64, "d"},               // a commented-out key is not a key
      {"Options", "Spaces", "d", 3, "a "},          // cut to the buffer
      {"Options", "Accent", "d", 5, "caf"},         // never in the middle of a character
      {"Options", "AutoSave", "d", 1, ""},
  };
  for (const auto& c : cases) {
    DWORD count = 0;
    const std::string got = Read(c.section, c.key, c.def, c.size, &count);
    EXPECT_STREQ(got.c_str(), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(count, std::strlen(c.expected)) << c.section << "/" << c.key;
  }
  char buf[16] = "x";
  EXPECT_EQ(GetPrivateProfileString("Options", "AutoSave", "dflt", buf, sizeof buf, (dir / "none.ini").c_str()), 4u);
  EXPECT_STREQ(buf, "dflt");
  EXPECT_EQ(GetPrivateProfileString("Options", "AutoSave", "dflt", buf, 0, ini.c_str()), 0u);
}

TEST_F(Profile, ListsSectionsAndKeys) {
  DWORD count = 0;
  const std::string sections("Options\0Empty\0Grille\0\0", 22);
  EXPECT_EQ(Read(nullptr, nullptr, "d", 64, &count).substr(0, sections.size()), sections);
  EXPECT_EQ(count, 21u);
  const std::string keys("AutoSave\0Name\0Single\0Empty\0Half\0Spaces\0Accent\0Negative\0Plus\0\0", 61);
  EXPECT_EQ(Read("options", nullptr, "d", 64, &count).substr(0, keys.size()), keys);
  EXPECT_EQ(count, 60u);
  // too small: the last name is cut and the list still ends in two NULs; the count is size - 2
  EXPECT_EQ(Read(nullptr, nullptr, "d", 10, &count), std::string("Options\0E\0", 10).substr(0, 8) + std::string(2, '\0'));
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(Read(nullptr, nullptr, "d", 12, &count), std::string("Options\0Em\0\0", 12));
  EXPECT_EQ(count, 10u);
  // nothing to list: two NULs
  EXPECT_EQ(Read("Empty", nullptr, "d", 4, &count).substr(0, 2), std::string(2, '\0'));
  EXPECT_EQ(count, 0u);
  char buf[4] = "xyz";
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "d", buf, sizeof buf, (dir / "none.ini").c_str()), 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], '\0');
}

TEST_F(Profile, ReadsIntegers) {
  struct Case { const char* key; int def; int expected; } cases[] = {
      {"AutoSave", 9, 5}, {"Spaces", 9, 0},  // no digits: 0, not the default
      {"Negative", 9, -12}, {"Plus", 9, 7}, {"Empty", 9, 9}, {"Missing", -3, -3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Options", c.key, c.def, ini.c_str())), c.expected) << c.key;
  qvtest::WriteFile(ini, "[N]\nbig=99999999999\nsmall=-99999999999\n");
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("N", "big", 0, ini.c_str())), 2147483647);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("N", "small", 0, ini.c_str())), -2147483647 - 1);
}

TEST_F(Profile, WritesEditTheFileText) {
  const std::string base = "[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
  struct Case { const char* what; std::string before; const char* section; const char* key; const char* value;
                BOOL result; std::string after; } cases[] = {
      {"replace in place", base, "a", "X", "9", TRUE, "[A]\r\nx=9\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
      {"append after the section's last line", base, "A", "w", "4", TRUE,
       "[A]\r\nx=1\r\n; note\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n"},
      {"add a section", base, "C", "k", "v", TRUE, base + "[C]\r\nk=v\r\n"},
      {"delete a key", base, "A", "x", nullptr, TRUE, "[A]\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
      {"delete a section", base, "a", nullptr, nullptr, TRUE, "[B]\r\nz=3\r\n"},
      {"delete the last section", base, "B", nullptr, nullptr, TRUE, "[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n"},
      {"delete a missing key", base, "A", "q", nullptr, TRUE, base},
      {"delete a missing section", base, "Q", nullptr, nullptr, TRUE, base},
      {"same value", base, "b", "Z", "3", TRUE, base},
      {"into an empty section", "[E]\r\n\r\n[F]\r\n", "E", "k", "v", TRUE, "[E]\r\nk=v\r\n\r\n[F]\r\n"},
      {"line ends of the file kept", "[A]\nx=1\n", "A", "y", "2", TRUE, "[A]\nx=1\ny=2\n"},
      {"file without a final line end", "[A]\r\nx=1", "A", "y", "2", TRUE, "[A]\r\nx=1\r\ny=2\r\n"},
      {"value in 1252", base, "B", "z", "caf\u00E9", TRUE, "[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=caf\xE9\r\n"},
      {"line break in a value refused", base, "A", "x", "1\r\n[Evil]", FALSE, base},
      {"'=' in a key refused", base, "A", "a=b", "1", FALSE, base},
      {"']' in a section refused", base, "A]x", "k", "1", FALSE, base},
  };
  for (const auto& c : cases) {
    qvtest::WriteFile(ini, c.before);
    EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str()), c.result) << c.what;
    EXPECT_EQ(qvtest::ReadFile(ini), c.after) << c.what;
  }
}

TEST_F(Profile, TextOutside1252IsKeptAsUtf8) {
  // Reading: a file that is well-formed UTF-8 as a whole is UTF-8 (a byte-order mark dropped);
  // one stray byte makes the whole file Windows-1252.
  const struct {
    const char* what;
    const char* file;
    const char* value;
  } reads[] = {
      {"UTF-8", "[S]\r\nk=caf\xC3\xA9 \xD0\xA1\r\n", "caf\u00E9 \u0421"},
      {"UTF-8 with a mark", "\xEF\xBB\xBF[S]\nk=\xE6\x9C\xBA\n", "\u673A"},
      {"1252", "[S]\r\nk=caf\xE9\r\nj=\xD0\xA1\r\n", "caf\u00E9"},
      {"1252 bytes that look half like UTF-8", "[S]\r\nk=\xD0\xA1\xE9\r\n", "\u00D0\u00A1\u00E9"},
  };
  for (const auto& r : reads) {
    qvtest::WriteFile(ini, r.file);
    EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "S", "k", "?"), r.value) << r.what;
  }

  // Writing: Windows-1252 while every character fits, UTF-8 as soon as one does not, and back
  // to 1252 when that character is gone. Names may hold such text too.
  qvtest::WriteFile(ini, "[A]\r\nx=caf\xE9\r\n");
  ASSERT_TRUE(WritePrivateProfileString("A", "machine", "\u5DE5\u4F5C\u673A", ini.c_str()));
  EXPECT_EQ(qvtest::ReadFile(ini), "[A]\r\nx=caf\xC3\xA9\r\nmachine=\xE5\xB7\xA5\xE4\xBD\x9C\xE6\x9C\xBA\r\n");
  ASSERT_TRUE(WritePrivateProfileString("\u0421\u043B\u043E\u0438", "\u0418\u043C\u044F", "\u0394", ini.c_str()));
  qv::ProfileWriteString(ini.c_str(), nullptr, nullptr, nullptr);  // drop the cached copy
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "A", "machine", ""), "\u5DE5\u4F5C\u673A");
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "A", "x", ""), "caf\u00E9");
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "\u0421\u043B\u043E\u0438", "\u0418\u043C\u044F", ""), "\u0394");
  ASSERT_TRUE(WritePrivateProfileString("A", "machine", nullptr, ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("\u0421\u043B\u043E\u0438", nullptr, nullptr, ini.c_str()));
  EXPECT_EQ(qvtest::ReadFile(ini), "[A]\r\nx=caf\xE9\r\n");
  // A stray byte kept in memory (text never converted) goes out as its 1252 character, so the
  // UTF-8 file stays readable as a whole.
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "\xE9\u673A", ini.c_str()));
  EXPECT_EQ(qvtest::ReadFile(ini), "[A]\r\nx=caf\xC3\xA9\r\ny=\xC3\xA9\xE6\x9C\xBA\r\n");
}

TEST_F(Profile, WriteCreatesAFileAndReadsBackAtOnce) {
  const std::string fresh = dir / "fresh.ini";
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", fresh.c_str()));
  EXPECT_EQ(qvtest::ReadFile(fresh), "[S]\r\nk=v\r\n");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "w", fresh.c_str()));
  EXPECT_EQ(qv::ProfileGetString(fresh.c_str(), "s", "K", ""), "w");
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (dir / "no/such/folder.ini").c_str()));
}

TEST_F(Profile, WritesReplaceTheFileAtomically) {
  chmod(ini.c_str(), 0640);
  struct stat before;
  ASSERT_EQ(stat(ini.c_str(), &before), 0);
  ASSERT_TRUE(WritePrivateProfileString("Options", "AutoSave", "10", ini.c_str()));
  struct stat after;
  ASSERT_EQ(stat(ini.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's name
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // no temporary file left behind
  // a link stays a link; the file it points to is replaced
  const std::string link = dir / "link.ini";
  ASSERT_EQ(symlink(ini.c_str(), link.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileString("Options", "AutoSave", "11", link.c_str()));
  struct stat ls;
  ASSERT_EQ(lstat(link.c_str(), &ls), 0);
  EXPECT_TRUE(S_ISLNK(ls.st_mode));
  EXPECT_EQ(GetPrivateProfileInt("Options", "AutoSave", 0, ini.c_str()), 11u);
}

TEST_F(Profile, SeesChangesMadeByOthers) {
  EXPECT_EQ(GetPrivateProfileInt("Options", "AutoSave", 0, ini.c_str()), 5u);  // now cached
  qvtest::WriteFile(ini, "[Options]\nAutoSave=77\n");
  EXPECT_EQ(GetPrivateProfileInt("Options", "AutoSave", 0, ini.c_str()), 77u);
  std::filesystem::remove(ini);
  EXPECT_EQ(GetPrivateProfileInt("Options", "AutoSave", 4, ini.c_str()), 4u);
}

// Within a read scope a file is read as first found; writes through the profile still land and are
// read back; once the scope closes, changes made by others are seen again.
TEST_F(Profile, ReadScopeKeepsTheFileAsFirstFound) {
  const std::string missing = dir / "later.ini";
  {
    qv::ProfileReadScope scope;
    EXPECT_EQ(GetPrivateProfileInt("Options", "AutoSave", 0, ini.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 3, missing.c_str()), 3u);
    qvtest::WriteFile(ini, "[Options]\nAutoSave=77\n");
    qvtest::WriteFile(missing, "[S]\nk=8\n");
    EXPECT_EQ(GetPrivateProfileInt("Options", "AutoSave", 0, ini.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 3, missing.c_str()), 3u);
    {
      qv::ProfileReadScope inner;
      EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "Grille", "PX", "0"), "1.0");
    }
    EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "Grille", "PX", "0"), "1.0");  // the outer scope holds
    // a write goes to the file as it now stands, and every read of the scope sees it
    ASSERT_TRUE(WritePrivateProfileString("Options", "Name", "n", ini.c_str()));
    EXPECT_EQ(qvtest::ReadFile(ini), "[Options]\nAutoSave=77\nName=n\n");
    EXPECT_EQ(GetPrivateProfileInt("Options", "AutoSave", 0, ini.c_str()), 77u);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 3, missing.c_str()), 8u);
    qvtest::WriteFile(ini, "[Options]\nAutoSave=78\n");
    char names[32];
    GetPrivateProfileString("Options", nullptr, "", names, sizeof names, ini.c_str());
    EXPECT_STREQ(names, "AutoSave");
    EXPECT_STREQ(names + 9, "Name");
  }
  EXPECT_EQ(GetPrivateProfileInt("Options", "AutoSave", 0, ini.c_str()), 78u);
}

TEST_F(Profile, DamagedFilesReadCleanly) {
  static const char kJunk[] = "\0\0[\xFF]=\n=\n[]\n k = v \r\r\n[unclosed\nkey\n\xFE\xFF=\x01";
  const std::string junk(kJunk, sizeof kJunk - 1);
  qvtest::WriteFile(ini, junk);
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "", "k", "d"), "v");
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "unclosed", "key", "d"), "d");
  char buf[64];
  GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, ini.c_str());
  // every truncation of the fixture reads without overrun
  const std::string full = kFixture;
  for (size_t n = 0; n <= full.size(); ++n) {
    qvtest::WriteFile(ini, full.substr(0, n));
    for (const char* key : {"AutoSave", "Name", "Half", "Accent", "Plus", static_cast<const char*>(nullptr)})
      GetPrivateProfileString("Options", key, "d", buf, sizeof buf, ini.c_str());
    GetPrivateProfileString(nullptr, nullptr, "d", buf, 7, ini.c_str());
    GetPrivateProfileInt("Grille", "PX", 0, ini.c_str());
  }
  qvtest::WriteFile(ini, junk);
  // and it can still be written without losing its lines
  ASSERT_TRUE(WritePrivateProfileString("unclosed", "key", "1", ini.c_str()));
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "UNCLOSED", "key", "d"), "1");
  EXPECT_EQ(qv::ProfileGetString(ini.c_str(), "", "k", "d"), "v");
}

TEST_F(Profile, ApplicationProfileFollowsTheChosenFile) {
  qv::SetProfileFile(ini);
  EXPECT_EQ(qv::GetProfileInt("Options", "AutoSave", 0), 5u);
  EXPECT_EQ(qv::GetProfileString("Grille", "PX", "0"), "1.0");
  EXPECT_TRUE(qv::WriteProfileInt("Grille", "Actif", -1));
  EXPECT_TRUE(qv::WriteProfileString("Grille", "X", "0.5"));
  EXPECT_EQ(static_cast<int>(qv::GetProfileInt("grille", "actif", 0)), -1);
  EXPECT_EQ(GetPrivateProfileInt("Grille", "Actif", 0, ini.c_str()), static_cast<UINT>(-1));
  qv::SetProfileFile("");
}

TEST_F(Profile, WindowsStyleNamesLieUnderTheRoot) {
  std::filesystem::create_directories(dir / "Config");
  qvtest::WriteFile(dir / "Config/Drafta.ini", "[Support]\r\nL=0.210\r\n");
  qv::SetInstallRoot(dir.path());
  qv::SetProfileFile("CONFIG\\DRAFTA.INI");
  EXPECT_EQ(qv::GetProfileString("SUPPORT", "l", "0"), "0.210");
  EXPECT_TRUE(qv::WriteProfileString("Support", "H", "0.297"));
  EXPECT_EQ(qvtest::ReadFile(dir / "Config/Drafta.ini"), "[Support]\r\nL=0.210\r\nH=0.297\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "CONFIG"));  // the existing file was written, no twin
  qv::SetProfileFile("");
  qv::SetInstallRoot("");
}

}  // namespace
