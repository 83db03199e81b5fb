// The language table and the group names as the installer reads them through the exports, and
// how texts are written into the caller's buffer.
#include "langra.h"

#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Row {
  const char* abbreviation;
  const char* name;
  int group;
  int olderIndex;
};
const Row kRows[21] = {
    {"US", "English", 1001, 1},    {"FR", "French", 1001, 2},        {"IT", "Italian", 1001, 5},
    {"SP", "Spanish", 1001, 4},    {"GE", "German", 1001, 3},        {"CP", "People chinese", 1002, 6},
    {"TW", "Taiwan", 1002, 0},     {"JP", "Japanese", 1002, 8},      {"KR", "Korean", 1002, 0},
    {"FL", "Finnish", 1001, 0},    {"PO", "Portuguese", 1001, 0},    {"SV", "Swedish", 1001, 0},
    {"DU", "Dutch", 1001, 0},      {"DK", "Danish", 1001, 0},        {"HE", "Hebrew", 1003, 0},
    {"TU", "Turkish", 1003, 0},    {"NO", "Norvegian", 1001, 0},     {"AR", "Arabic", 1003, 0},
    {"CZ", "Czech", 1001, 0},      {"PL", "Polish", 1001, 0},        {"RU", "Russian", 1005, 9},
};

constexpr char kGuard = '\x7F';

// A buffer filled with a guard byte, larger than any len a test gives.
struct Buffer {
  char bytes[64];
  Buffer() { std::memset(bytes, kGuard, sizeof bytes); }
  bool UntouchedFrom(int from) const {
    for (int i = from; i < static_cast<int>(sizeof bytes); ++i)
      if (bytes[i] != kGuard) return false;
    return true;
  }
};

}  // namespace

TEST(LangraTable, EveryLanguageAnswersItsRow) {
  for (int index = 0; index < 21; ++index) {
    SCOPED_TRACE(index);
    const Row& row = kRows[index];
    EXPECT_EQ(KxGetLanguageGroup(index), row.group);
    EXPECT_EQ(KxInstGetOrbiskOldLng(index), row.olderIndex);
    char buf[32];
    EXPECT_EQ(KxGetLanguageAbreviate(buf, sizeof buf, index), index);
    EXPECT_STREQ(buf, row.abbreviation);
    EXPECT_EQ(KxGetLanguageName(buf, sizeof buf, index), index);
    EXPECT_STREQ(buf, row.name);
  }
}

TEST(LangraTable, IndexesOutsideTheTableGiveTheDefaults) {
  for (int index : {-1, 21, 99, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(KxGetLanguageGroup(index), -1);
    EXPECT_EQ(KxInstGetOrbiskOldLng(index), 0);
    char buf[32];
    EXPECT_EQ(KxGetLanguageAbreviate(buf, sizeof buf, index), -1);
    EXPECT_STREQ(buf, "US");
    EXPECT_EQ(KxGetLanguageName(buf, sizeof buf, index), -1);
    EXPECT_STREQ(buf, "English");
  }
}

TEST(LangraTable, GroupCodesAndTheirNames) {
  const struct {
    int code;
    int result;
    const char* text;
  } cases[] = {
      {1001, 1001, "EUROPEAN"}, {1002, 1002, "FAREAST"},        {1003, 1003, "MIDDLEAST"},
      {1004, 1004, "WEST"},     {1005, 1005, "EAST"},           {1000, -1, "UNKNOWN GROUP"},
      {1006, -1, "UNKNOWN GROUP"}, {0, -1, "UNKNOWN GROUP"},    {-1, -1, "UNKNOWN GROUP"},
      {INT_MIN, -1, "UNKNOWN GROUP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    char buf[32];
    EXPECT_EQ(KxGetNameLanguageGroup(buf, sizeof buf, c.code), c.result);
    EXPECT_STREQ(buf, c.text);
  }
  // No language lies in the western group; Russian alone in the eastern one.
  int west = 0, east = 0;
  for (int index = 0; index < 21; ++index) {
    west += KxGetLanguageGroup(index) == 1004;
    east += KxGetLanguageGroup(index) == 1005;
  }
  EXPECT_EQ(west, 0);
  EXPECT_EQ(east, 1);
}

TEST(LangraTable, TextsAreCutToTheBufferAndEndedInsideIt) {
  // "People chinese" is 14 characters.
  const struct {
    int len;
    const char* text;  // null: nothing written
  } cases[] = {
      {INT_MIN, nullptr}, {-5, nullptr}, {0, nullptr},  {1, ""},
      {2, "P"},           {14, "People chines"},        {15, "People chinese"}, {40, "People chinese"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.len);
    Buffer buf;
    EXPECT_EQ(KxGetLanguageName(buf.bytes, c.len, 5), 5);
    if (!c.text) {
      EXPECT_TRUE(buf.UntouchedFrom(0));
      continue;
    }
    EXPECT_STREQ(buf.bytes, c.text);
    EXPECT_TRUE(buf.UntouchedFrom(static_cast<int>(std::strlen(c.text)) + 1));
  }

  // A 2-byte buffer gets the first letter of an abbreviation and the terminator.
  Buffer two;
  EXPECT_EQ(KxGetLanguageAbreviate(two.bytes, 2, 1), 1);
  EXPECT_STREQ(two.bytes, "F");
  EXPECT_TRUE(two.UntouchedFrom(2));

  // The defaults of the failing calls are cut the same way.
  Buffer group;
  EXPECT_EQ(KxGetNameLanguageGroup(group.bytes, 8, 7), -1);
  EXPECT_STREQ(group.bytes, "UNKNOWN");
  EXPECT_TRUE(group.UntouchedFrom(8));
}

TEST(LangraTable, NullBufferWritesNothingAndKeepsTheResult) {
  EXPECT_EQ(KxGetNameLanguageGroup(nullptr, 32, 1002), 1002);
  EXPECT_EQ(KxGetNameLanguageGroup(nullptr, 32, 7), -1);
  EXPECT_EQ(KxGetLanguageAbreviate(nullptr, 32, 3), 3);
  EXPECT_EQ(KxGetLanguageName(nullptr, 32, 30), -1);
  EXPECT_EQ(KxGetNameOfFont("x.ttf", nullptr, 32), 0);
  const int user = KxInstGetUserLanguage(nullptr, 32);
  EXPECT_GE(user, -1);
  EXPECT_LE(user, 20);
}

TEST(LangraTable, VersionIsTen) { EXPECT_EQ(KxInstGetMyVersion(), 10); }

// The fixed name, padded with zero bytes and always ended inside the buffer: a caller that reads
// the text never runs past its buffer, even when the name does not fit.
TEST(LangraFontName, FixedNameIsPaddedAndAlwaysEnded) {
  const struct {
    int len;
    const char* text;  // null: nothing written
  } cases[] = {
      {-1, nullptr}, {0, nullptr}, {1, ""}, {5, "TheF"}, {8, "TheFont"}, {9, "TheFont"}, {20, "TheFont"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.len);
    Buffer buf;
    EXPECT_EQ(KxGetNameOfFont("/no/such/font.ttf", buf.bytes, c.len), 0);
    if (!c.text) {
      EXPECT_TRUE(buf.UntouchedFrom(0));
      continue;
    }
    EXPECT_STREQ(buf.bytes, c.text);
    for (int i = static_cast<int>(std::strlen(c.text)); i < c.len; ++i) EXPECT_EQ(buf.bytes[i], '\0') << i;
    EXPECT_TRUE(buf.UntouchedFrom(c.len));
  }
  // The file is not read: a null name answers the same.
  char buf[16];
  EXPECT_EQ(KxGetNameOfFont(nullptr, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "TheFont");
}
