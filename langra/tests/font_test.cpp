// The font-file test on real, damaged and hostile files. The font is a minimal TrueType file
// made here (one empty glyph), so every truncation of it can be tried.
#include "langra.h"
#include "win/installroot.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

uint32_t Checksum(const Bytes& table) {
  uint32_t sum = 0;
  for (size_t i = 0; i < table.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < table.size() ? table[i + k] : 0);
    sum += word;
  }
  return sum;
}

// A TrueType file with one empty glyph, a Windows Unicode character map and a family name.
Bytes MinimalTrueType() {
  struct Table {
    const char* tag;
    Bytes data;
  };
  std::vector<Table> tables;

  Bytes cmap;
  Put16(cmap, 0), Put16(cmap, 1);                  // version, one subtable
  Put16(cmap, 3), Put16(cmap, 1), Put32(cmap, 12);  // Windows, Unicode BMP, offset
  Put16(cmap, 4), Put16(cmap, 24), Put16(cmap, 0);  // format 4, length, language
  Put16(cmap, 2), Put16(cmap, 2), Put16(cmap, 0), Put16(cmap, 0);  // one segment
  Put16(cmap, 0xFFFF), Put16(cmap, 0), Put16(cmap, 0xFFFF), Put16(cmap, 1), Put16(cmap, 0);
  tables.push_back({"cmap", cmap});

  tables.push_back({"glyf", Bytes{}});

  Bytes head;
  Put32(head, 0x00010000), Put32(head, 0x00010000), Put32(head, 0), Put32(head, 0x5F0F3CF5);
  Put16(head, 0x000B), Put16(head, 1000);              // flags, units per em
  for (int i = 0; i < 16; ++i) head.push_back(0);      // created, modified
  Put16(head, 0), Put16(head, 0), Put16(head, 0), Put16(head, 0);  // box
  Put16(head, 0), Put16(head, 8), Put16(head, 2);      // style, smallest size, direction
  Put16(head, 0), Put16(head, 0);                      // short offsets, glyph format
  tables.push_back({"head", head});

  Bytes hhea;
  Put32(hhea, 0x00010000), Put16(hhea, 800), Put16(hhea, 0x10000 - 200), Put16(hhea, 0);
  Put16(hhea, 500), Put16(hhea, 0), Put16(hhea, 0), Put16(hhea, 0);
  Put16(hhea, 1), Put16(hhea, 0), Put16(hhea, 0);
  for (int i = 0; i < 4; ++i) Put16(hhea, 0);
  Put16(hhea, 0), Put16(hhea, 1);  // metric format, one metric
  tables.push_back({"hhea", hhea});

  Bytes hmtx;
  Put16(hmtx, 500), Put16(hmtx, 0);
  tables.push_back({"hmtx", hmtx});

  Bytes loca;
  Put16(loca, 0), Put16(loca, 0);
  tables.push_back({"loca", loca});

  Bytes maxp;
  Put32(maxp, 0x00010000), Put16(maxp, 1);
  for (int i = 0; i < 13; ++i) Put16(maxp, i == 4 ? 2 : 0);  // maxZones 2
  tables.push_back({"maxp", maxp});

  Bytes name;
  Put16(name, 0), Put16(name, 1), Put16(name, 18);
  Put16(name, 3), Put16(name, 1), Put16(name, 0x0409), Put16(name, 1), Put16(name, 8), Put16(name, 0);
  for (char c : std::string("Test")) Put16(name, static_cast<unsigned>(c));
  tables.push_back({"name", name});

  Bytes post;
  Put32(post, 0x00030000), Put32(post, 0), Put16(post, 0x10000 - 100), Put16(post, 50);
  for (int i = 0; i < 5; ++i) Put32(post, 0);
  tables.push_back({"post", post});

  Bytes file;
  const unsigned count = static_cast<unsigned>(tables.size());
  Put32(file, 0x00010000), Put16(file, count), Put16(file, 128), Put16(file, 3), Put16(file, count * 16 - 128);
  uint32_t offset = 12 + 16 * count;
  for (const Table& t : tables) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(t.tag[i]));
    Put32(file, Checksum(t.data)), Put32(file, offset), Put32(file, static_cast<uint32_t>(t.data.size()));
    offset += (static_cast<uint32_t>(t.data.size()) + 3) & ~3u;
  }
  for (const Table& t : tables) {
    file.insert(file.end(), t.data.begin(), t.data.end());
    while (file.size() % 4) file.push_back(0);
  }
  return file;
}

class LangraFont : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "langrafontXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override {
    qv::SetInstallRoot("");
    std::error_code ec;
    fs::remove_all(m_folder, ec);
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = m_folder / name;
    fs::create_directories(path.parent_path());
    // A new file each time: cutting an existing one is slow on some file systems.
    std::error_code ec;
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  fs::path m_folder;
};

}  // namespace

TEST_F(LangraFont, AFontFileLoadsAndOtherFilesDoNot) {
  EXPECT_EQ(KxIsFontInstalled(Write("test.ttf", MinimalTrueType()).c_str()), 1);
  EXPECT_EQ(KxIsFontInstalled(Write("empty.ttf", Bytes{}).c_str()), 0);
  EXPECT_EQ(KxIsFontInstalled(Write("text.ttf", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}).c_str()), 0);
  EXPECT_EQ(KxIsFontInstalled((m_folder / "missing.ttf").string().c_str()), 0);
  EXPECT_EQ(KxIsFontInstalled(nullptr), 0);
  EXPECT_EQ(KxIsFontInstalled(""), 0);
}

// Neither a folder, a device nor a pipe is read: the answer is 0 at once (a pipe with no writer
// would block a reader for ever).
TEST_F(LangraFont, OnlyRegularFilesAreRead) {
  EXPECT_EQ(KxIsFontInstalled(m_folder.string().c_str()), 0);
  EXPECT_EQ(KxIsFontInstalled("/dev/zero"), 0);
  EXPECT_EQ(KxIsFontInstalled("/dev/null"), 0);
  const std::string pipe = (m_folder / "pipe.ttf").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(KxIsFontInstalled(pipe.c_str()), 0);
  // A link to a font is a font.
  const std::string font = Write("real.ttf", MinimalTrueType());
  const std::string link = (m_folder / "link.ttf").string();
  ASSERT_EQ(symlink(font.c_str(), link.c_str()), 0);
  EXPECT_EQ(KxIsFontInstalled(link.c_str()), 1);
}

TEST_F(LangraFont, LongAndHostileNamesAnswerZero) {
  EXPECT_EQ(KxIsFontInstalled(std::string(1 << 20, 'a').c_str()), 0);
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "a/";
  EXPECT_EQ(KxIsFontInstalled(deep.c_str()), 0);
  EXPECT_EQ(KxIsFontInstalled("\x01\x02\xff"), 0);
}

// Names as the installer writes them: backslashes, a name relative to the installation root,
// another spelling of the case.
TEST_F(LangraFont, WindowsNamesResolveUnderTheInstallationRoot) {
  Write("FONTS/Engrave.TTF", MinimalTrueType());
  qv::SetInstallRoot(m_folder.string());
  EXPECT_EQ(KxIsFontInstalled("FONTS\\Engrave.TTF"), 1);
  EXPECT_EQ(KxIsFontInstalled("fonts\\engrave.ttf"), 1);
  EXPECT_EQ(KxIsFontInstalled("fonts\\other.ttf"), 0);
}

TEST_F(LangraFont, TruncatedAndDamagedFilesNeverFailTheCall) {
  const Bytes font = MinimalTrueType();
  const std::string path = (m_folder / "damaged.ttf").string();
  // Cut inside the table directory: no font.
  const size_t directoryEnd = 12 + 16 * 9;
  for (size_t n = 0; n < font.size(); ++n) {
    Write("damaged.ttf", Bytes(font.begin(), font.begin() + static_cast<long>(n)));
    const int result = KxIsFontInstalled(path.c_str());
    ASSERT_TRUE(result == 0 || result == 1) << n;
    if (n < directoryEnd) {
      ASSERT_EQ(result, 0) << n;
    }
  }
  std::mt19937 random(15);
  for (int round = 0; round < 2000; ++round) {
    Bytes damaged = font;
    for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
      damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    Write("damaged.ttf", damaged);
    const int result = KxIsFontInstalled(path.c_str());
    ASSERT_TRUE(result == 0 || result == 1) << round;
  }
  // The test leaves the file as it was, and answers the same each time.
  Write("damaged.ttf", font);
  EXPECT_EQ(KxIsFontInstalled(path.c_str()), 1);
  EXPECT_EQ(KxIsFontInstalled(path.c_str()), 1);
}

// A font of the system, when one is installed where the usual packages put it.
TEST_F(LangraFont, AnInstalledSystemFontLoads) {
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
  for (const char* candidate : candidates) {
    if (!fs::exists(candidate)) continue;
    EXPECT_EQ(KxIsFontInstalled(candidate), 1) << candidate;
    return;
  }
  GTEST_SKIP() << "no system TrueType font installed";
}
