// The system TrueType list kept across starts: each start here is a fontconfig configuration of
// its own over a private font folder, so that fonts can be installed between two starts.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/fontengine.h"
#include "text/fontregistrycache.h"
#include "text/ttfont.h"

namespace fs = std::filesystem;

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontListCache : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qvfontlist_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "fonts");
    fs::create_directories(dir / "fccache");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache) savedCache = cache, hadCache = true;
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    saved = FcConfigReference(nullptr);
    FontsExit();
  }
  void TearDown() override {
    FontsExit();
    FontsExitTrueType();
    FcConfigSetCurrent(saved);
    FcConfigDestroy(saved);
    if (hadCache)
      setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    fs::remove_all(dir);
  }
  // A start's view of the fonts: a configuration reading the private folder as it is now.
  void NewConfiguration() {
    // Written once: the configuration file's time is part of the key as well.
    const fs::path conf = dir / "fonts.conf";
    if (!fs::exists(conf))
      std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
          << "<fontconfig><dir>" << (dir / "fonts").string() << "</dir><cachedir>" << (dir / "fccache").string()
          << "</cachedir></fontconfig>\n";
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config));
    ASSERT_TRUE(FcConfigSetCurrent(config));
    FcConfigDestroy(config);  // the current configuration keeps its own reference
  }
  // Installs a font file later than anything before: the folder's time moves on.
  void Install(const char* file) {
    fs::copy_file(file, dir / "fonts" / fs::path(file).filename());
    const fs::path folder = dir / "fonts";
    fs::last_write_time(folder, fs::last_write_time(folder) + std::chrono::seconds(2));
  }
  // The names a start lists.
  std::vector<std::string> Start() {
    FontsExit();
    FontsInitTrueType();
    std::vector<std::string> names;
    for (int i = 0; i < FontGetCount(); ++i) names.push_back(FontGetName(i));
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const char* name) {
    for (const std::string& n : names)
      if (n == name) return true;
    return false;
  }
  std::string Key() { return TtFontListKey(FcConfigGetCurrent()); }

  fs::path dir;
  FcConfig* saved = nullptr;
  std::string savedCache;
  bool hadCache = false;
};

TEST_F(FontListCache, ANewStartListsWhatTheLastOneStoredAndFontsInstalledSinceAreSeen) {
  if (!fs::exists(kSans) || !fs::exists(kSansBold)) GTEST_SKIP() << "DejaVu Sans is not installed";
  Install(kSans);
  NewConfiguration();
  const std::vector<std::string> first = Start();
  EXPECT_TRUE(Has(first, "DejaVu Sans"));
  EXPECT_FALSE(Has(first, "DejaVu Sans Bold"));
  const std::string file = TtFontListCacheFile();
  EXPECT_EQ(file, (dir / "cache" / "quilvar" / "system-fonts.cache").string());
  ASSERT_TRUE(fs::exists(file));

  // Unchanged fonts: the next start takes the stored list, record for record.
  NewConfiguration();
  std::vector<TtListedFont> stored;
  ASSERT_TRUE(TtFontListRead(file, Key(), &stored));
  ASSERT_EQ(stored.size(), first.size());
  EXPECT_EQ(stored[0].name, "DejaVu Sans");
  EXPECT_EQ(stored[0].file, (dir / "fonts" / "DejaVuSans.ttf").string());
  EXPECT_EQ(stored[0].index, 0);
  // The stored list is what the start lists, not a second listing of fontconfig's.
  stored.push_back({"Stored Only", stored[0].file, 0});
  ASSERT_TRUE(TtFontListWrite(file, Key(), stored));
  EXPECT_TRUE(Has(Start(), "Stored Only"));

  // A font installed since: the key moves and the start lists afresh.
  const std::string before = Key();
  Install(kSansBold);
  NewConfiguration();
  EXPECT_NE(Key(), before);
  const std::vector<std::string> second = Start();
  EXPECT_TRUE(Has(second, "DejaVu Sans"));
  EXPECT_TRUE(Has(second, "DejaVu Sans Bold"));
  EXPECT_FALSE(Has(second, "Stored Only"));
  ASSERT_TRUE(TtFontListRead(file, Key(), &stored));
  EXPECT_EQ(stored.size(), second.size());

  // And a font removed.
  fs::remove(dir / "fonts" / "DejaVuSans.ttf");
  fs::last_write_time(dir / "fonts", fs::last_write_time(dir / "fonts") + std::chrono::seconds(2));
  NewConfiguration();
  const std::vector<std::string> third = Start();
  EXPECT_FALSE(Has(third, "DejaVu Sans"));
  EXPECT_TRUE(Has(third, "DejaVu Sans Bold"));
}

TEST_F(FontListCache, DamagedOrForeignFilesAreNotReadAndAStartReplacesThem) {
  const std::string file = (dir / "list.cache").string();
  const std::vector<TtListedFont> list = {{"Alpha", "/fonts/a.ttf", 0}, {"Beta Bold", "/fonts/b.ttc", 0x10002}};
  ASSERT_TRUE(TtFontListWrite(file, "key", list));
  std::vector<TtListedFont> read;
  ASSERT_TRUE(TtFontListRead(file, "key", &read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].name, "Beta Bold");
  EXPECT_EQ(read[1].file, "/fonts/b.ttc");
  EXPECT_EQ(read[1].index, 0x10002);
  // Made under another key.
  EXPECT_FALSE(TtFontListRead(file, "other key", &read));

  std::string whole;
  {
    std::ifstream in(file, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto readBytes = [&](const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::vector<TtListedFont> out = {{"untouched", "x", 0}};
    const bool ok = TtFontListRead(file, "key", &out);
    EXPECT_EQ(out.size(), 1u);
    return ok;
  };
  // Cut anywhere, or with a byte more.
  for (size_t n = 0; n < whole.size(); ++n) EXPECT_FALSE(readBytes(whole.substr(0, n))) << n;
  EXPECT_FALSE(readBytes(whole + '\0'));
  // Counts and lengths beyond the file (the key is 3 bytes: the count follows at 8 + 4 + 3).
  struct Patch {
    size_t at;
    unsigned char byte;
  } const patches[] = {{0, 'X'}, {8, 0xFF}, {11, 0x7F}, {15, 0xFF}, {18, 0x7F}, {19, 0xFF}, {22, 0x7F}};
  for (const Patch& p : patches) {
    std::string bad = whole;
    bad[p.at] = static_cast<char>(p.byte);
    EXPECT_FALSE(readBytes(bad)) << p.at;
  }
  // A count of zero with records behind it, and an empty name.
  {
    std::string bad = whole;
    bad[15] = 0;
    EXPECT_FALSE(readBytes(bad));
  }
  EXPECT_FALSE(TtFontListWrite(file, "key", {{"", "/fonts/a.ttf", 0}}));

  // A damaged cache file in the user's folder: the start lists afresh and stores a whole one.
  if (!fs::exists(kSans)) return;
  Install(kSans);
  NewConfiguration();
  const std::string userFile = TtFontListCacheFile();
  fs::create_directories(fs::path(userFile).parent_path());
  std::ofstream(userFile, std::ios::binary) << whole.substr(0, whole.size() / 2);
  EXPECT_TRUE(Has(Start(), "DejaVu Sans"));
  ASSERT_TRUE(TtFontListRead(userFile, Key(), &read));
  EXPECT_EQ(read[0].name, "DejaVu Sans");
}

TEST_F(FontListCache, AStoredFaceIndexBeyondAnIntIsNotRead) {
  const std::string file = (dir / "list.cache").string();
  ASSERT_TRUE(TtFontListWrite(file, "key", {{"Alpha", "/fonts/a.ttf", 0x10002}}));
  std::string whole;
  {
    std::ifstream in(file, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GE(whole.size(), 4u);
  // The record's last byte is the index's highest: 0xFF010002 would be read as a negative index.
  whole.back() = static_cast<char>(0xFF);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
  std::vector<TtListedFont> read = {{"untouched", "x", 0}};
  EXPECT_FALSE(TtFontListRead(file, "key", &read));
  EXPECT_EQ(read.size(), 1u);
  // Nor is a negative index written.
  EXPECT_FALSE(TtFontListWrite(file, "key", {{"Alpha", "/fonts/a.ttf", -1}}));
}

TEST_F(FontListCache, WithoutACacheFolderTheFontsAreListedAllTheSame) {
  if (!fs::exists(kSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  Install(kSans);
  NewConfiguration();
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  unsetenv("XDG_CACHE_HOME");
  setenv("HOME", "relative", 1);
  EXPECT_EQ(TtFontListCacheFile(), "");
  EXPECT_TRUE(Has(Start(), "DejaVu Sans"));
  if (home) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
}

}  // namespace
