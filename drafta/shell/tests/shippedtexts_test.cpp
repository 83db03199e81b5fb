// The texts the installation ships in its string tables: words a user reads are spelt right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

// Searches the raw bytes of each .DLL in the US language folder for a fixed list of misspellings,
// reporting every hit with an excerpt.
TEST(ShippedTexts, TheStringTablesCarryNoneOfTheOldMisspellings) {
  const fs::path folder = fs::path(QV_TEST_ROOT) / "LANGUAGE" / "US";
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  const char* wrong[] = {"acurracy", "midlle", "theorical", "choosed", "toolpathes", "contourning", "vierwer"};
  int tables = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".DLL") continue;
    ++tables;
    std::ifstream in(e.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The list is lower case, so folding also catches "Midlle"; unsigned char keeps bytes above
    // 127 from reaching tolower as negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : wrong) {
      const size_t at = text.find(word);
      // With no earlier newline, rfind's npos plus 1 wraps to 0, the start of the text.
      EXPECT_EQ(at, std::string::npos) << e.path().filename() << ": "
                                       << (at == std::string::npos ? "" : text.substr(text.rfind('\n', at) + 1, 80));
    }
  }
  // Without this minimum, a folder holding no tables would pass unchecked.
  EXPECT_GE(tables, 4);
}
