#include "win/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Codepage, RoundTripsEveryByte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(qv::Utf8ToCp1252(qv::Cp1252ToUtf8(all)), all);
}

TEST(Codepage, KnownCharacters) {
  struct Case { const char* bytes; const char* utf8; } cases[] = {
      {"\x80", "\u20AC"}, {"\xE9t\xE9", "\u00E9t\u00E9"}, {"\x9C", "\u0153"}, {"\xB0", "\u00B0"}, {"abc", "abc"}};
  for (const auto& c : cases) {
    EXPECT_EQ(qv::Cp1252ToUtf8(c.bytes), c.utf8);
    EXPECT_EQ(qv::Utf8ToCp1252(c.utf8), c.bytes);
  }
}

TEST(Codepage, UnmappableAndMalformed) {
  EXPECT_EQ(qv::Utf8ToCp1252("\u4E2D"), "?");
  EXPECT_EQ(qv::Utf8ToCp1252("a\xE9"), "a\xE9");  // stray byte kept as it stands
  EXPECT_EQ(qv::Utf8ToCp1252("\xE2\x82"), "\xE2\x82");  // truncated sequence
}

}  // namespace
