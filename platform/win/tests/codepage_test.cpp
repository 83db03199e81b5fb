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

TEST(Codepage, ExactConversionRefusesWhatDoesNotFit) {
  std::string out;
  EXPECT_TRUE(qv::Utf8ToCp1252Exact("caf\u00E9 \u20AC", out));
  EXPECT_EQ(out, "caf\xE9 \x80");
  EXPECT_TRUE(qv::Utf8ToCp1252Exact("a\xE9", out));  // a stray byte is its 1252 character
  EXPECT_EQ(out, "a\xE9");
  for (const char* text : {"\u0421\u043B\u043E\u0439", "\u673A", "x\U0001F600", "\u00E9\u03B1"})
    EXPECT_FALSE(qv::Utf8ToCp1252Exact(text, out)) << text;
}

TEST(Codepage, Utf16UnitsAndSurrogatePairs) {
  EXPECT_EQ(qv::Utf8ToUtf16("A\u0416\u673A\U0001F600\U0010FFFF"),
            (std::u16string{u'A', 0x0416, 0x673A, 0xD83D, 0xDE00, 0xDBFF, 0xDFFF}));
  // Malformed bytes stand for their 1252 characters: 0x80 is the euro sign, 0xE9 e acute.
  EXPECT_EQ(qv::Utf8ToUtf16("\x80\xE9\xE2\x82"), (std::u16string{0x20AC, 0xE9, 0xE2, 0x201A}));
}

// Back from UTF-16: pairs joined, every lone surrogate (high, low, high at the end) as U+FFFD, and
// the little-endian byte form read the same way.
TEST(Codepage, Utf16ToUtf8JoinsPairsAndReplacesLoneSurrogates) {
  const struct {
    std::u16string in;
    const char* out;
  } cases[] = {
      {u"A\u00e9\u20ac", "A\xC3\xA9\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string{char16_t(0xD83D), u'x'}, "\xEF\xBF\xBDx"},
      {std::u16string{u'x', char16_t(0xDE00)}, "x\xEF\xBF\xBD"},
      {std::u16string{char16_t(0xD83D)}, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::Utf16ToUtf8(c.in), c.out);
    std::string bytes;
    for (char16_t u : c.in) {
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
    EXPECT_EQ(qv::Utf16LeToUtf8(bytes.data(), c.in.size()), c.out);
  }
}

TEST(Codepage, WellFormedUtf8) {
  for (const char* ok : {"", "plain", "caf\u00E9", "\u673A", "\U0001F600", "\xEF\xBB\xBF[x]"})
    EXPECT_TRUE(qv::IsValidUtf8(ok)) << ok;
  for (const char* bad : {"caf\xE9", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\x80", "\xE6\x9C", "\xF8\x88\x80\x80\x80"})
    EXPECT_FALSE(qv::IsValidUtf8(bad)) << bad;
}

}  // namespace
