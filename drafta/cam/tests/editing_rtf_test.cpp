// The rich-text reader of the paste command: characters and their formats, skipped
// destinations, and data that breaks the format or its bounds.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "cam/editingrtf.h"

namespace {

std::vector<RtfCharacter> Read(const std::string& text, bool* ok = nullptr) {
  std::vector<RtfCharacter> out;
  const bool read = ReadRichText(text.data(), text.size(), out);
  if (ok) *ok = read;
  return out;
}

std::u16string Codes(const std::vector<RtfCharacter>& chars) {
  std::u16string s;
  for (const RtfCharacter& c : chars) s += c.code;
  return s;
}

}  // namespace

TEST(RichTextReader, CharactersInOrder) {
  const struct {
    const char* rtf;
    std::u16string text;
  } cases[] = {
      {"{\\rtf1 Hello}", u"Hello"},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0 A\\par B\\par}", u"A\rB"},
      {"{\\rtf1 a\\tab b\\line c}", u"a\tb\rc"},
      {"{\\rtf1 \\'e9t\\'e9 \\'80}", u"\u00e9t\u00e9 \u20ac"},
      {"{\\rtf1\\uc1 \\u8364?\\u-4064?x}", u"\u20ac\uf020x"},
      {"{\\rtf1\\uc2 \\u233\\'65\\'65y}", u"\u00e9y"},
      {"{\\rtf1 \\{\\}\\\\}", u"{}\\"},
      {"{\\rtf1 {\\*\\generator Writer;}{\\info{\\title T}}x{\\pict 0102}y}", u"xy"},
      {"{\\rtf1 a\r\nb}", u"ab"},
      {"{\\rtf1 x{\\pict\\bin4 }{\\}}y}", u"xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rtf);
    bool ok = false;
    const auto chars = Read(c.rtf, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Codes(chars), c.text);
  }
}

// Each character carries the format it is shown in; groups restore the format at their end and
// \plain resets it.
TEST(RichTextReader, FormatPerCharacter) {
  const auto chars = Read(
      "{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fcharset2 Symbol;}}"
      "\\f0\\fs20 a{\\b b\\i c}{\\ul d\\ulnone e}\\strike f\\strike0{\\up6 g}{\\dn4 h}\\f1\\fs48 i\\plain j}");
  ASSERT_EQ(Codes(chars), u"abcdefghij");
  const struct {
    bool bold, italic, underline, strike;
    int half, offset;
    const char* face;
    int charset;
  } want[] = {
      {false, false, false, false, 20, 0, "Times New Roman", 0}, {true, false, false, false, 20, 0, "Times New Roman", 0},
      {true, true, false, false, 20, 0, "Times New Roman", 0},   {false, false, true, false, 20, 0, "Times New Roman", 0},
      {false, false, false, false, 20, 0, "Times New Roman", 0}, {false, false, false, true, 20, 0, "Times New Roman", 0},
      {false, false, false, false, 20, 6, "Times New Roman", 0}, {false, false, false, false, 20, -4, "Times New Roman", 0},
      {false, false, false, false, 48, 0, "Symbol", 2},          {false, false, false, false, 24, 0, "Symbol", 2},
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chars[i].bold, want[i].bold);
    EXPECT_EQ(chars[i].italic, want[i].italic);
    EXPECT_EQ(chars[i].underline, want[i].underline);
    EXPECT_EQ(chars[i].strikeOut, want[i].strike);
    EXPECT_EQ(chars[i].halfPoints, want[i].half);
    EXPECT_EQ(chars[i].offsetHalfPoints, want[i].offset);
    EXPECT_EQ(chars[i].face, want[i].face);
    EXPECT_EQ(chars[i].charset, want[i].charset);
  }
}

// Each character carries its paragraph's alignment: \pard and \ql are left, \plain keeps it, a
// group gives back the alignment it was entered with.
TEST(RichTextReader, AlignmentOfEachParagraph) {
  const auto chars = Read("{\\rtf1 a\\par\\qc b\\plain c\\par\\pard d\\par\\qr e{\\qj f}g\\par\\ql h}");
  ASSERT_EQ(Codes(chars), u"a\rbc\rd\refg\rh");
  const int want[] = {1, 1, 3, 3, 3, 1, 1, 2, 4, 2, 2, 1};
  ASSERT_EQ(chars.size(), std::size(want));
  for (size_t i = 0; i < chars.size(); ++i) EXPECT_EQ(chars[i].alignment, want[i]) << i;
}

// What is not rich text, is unbalanced or breaks a bound fails with nothing read.
TEST(RichTextReader, RefusesWhatItCannotRead) {
  const std::string deep = "{\\rtf1 " + std::string(rtf::kMaxDepth + 1, '{') + "x" + std::string(rtf::kMaxDepth + 1, '}') + "}";
  const std::string tooMany = "{\\rtf1 " + std::string(rtf::kMaxCharacters + 1, 'x') + "}";
  const std::string cases[] = {
      "",
      "plain text",
      "{\\rtf1 never closed",
      "{\\rtf1 {a}",
      "{\\rtf1 \\'4",
      "{\\rtf1 \\'zz}",
      "{\\rtf1 \\fs12345678901 x}",
      "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghij x}",
      "{\\rtf1 \\u99999 x}",
      "{\\rtf1 \\",
      "{\\rtf1 {\\pict\\bin99 ab}}",
      "{\\rtf1 {\\pict\\bin-1 ab}}",
      deep,
      tooMany,
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.substr(0, 40));
    bool ok = true;
    const auto chars = Read(c, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(chars.empty());
  }
  // A font table of more fonts than the bound, each entry a few bytes, is refused rather than
  // held; one of as many fonts as the bound is read.
  auto fontTable = [](size_t fonts) {
    std::string table = "{\\rtf1{\\fonttbl";
    for (size_t f = 0; f < fonts; ++f) table += "\\f" + std::to_string(f) + ";";
    return table + "}x}";
  };
  bool ok = true;
  EXPECT_TRUE(Read(fontTable(rtf::kMaxFonts + 1), &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(Codes(Read(fontTable(rtf::kMaxFonts))), u"x");
  // Deep but within the bound is fine.
  const std::string fine = "{\\rtf1 " + std::string(rtf::kMaxDepth - 2, '{') + "x" + std::string(rtf::kMaxDepth - 2, '}') + "}";
  EXPECT_EQ(Codes(Read(fine)), u"x");
}

// Every truncation and random byte flips of a document end cleanly (the sanitizer run finds any
// read outside the data).
TEST(RichTextReader, DamagedDocuments) {
  const std::string doc =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\uc1\\pard\\f0\\fs24 "
      "Caf\\'e9 \\u8364? {\\b bold}\\par{\\*\\x ignored}end}";
  bool ok = false;
  const std::u16string whole = Codes(Read(doc, &ok));
  ASSERT_TRUE(ok);
  for (size_t n = 0; n < doc.size(); ++n) {
    bool truncatedOk = true;
    Read(doc.substr(0, n), &truncatedOk);
    EXPECT_FALSE(truncatedOk) << n;
  }
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = doc;
    for (int f = 0; f < 3; ++f) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    std::vector<RtfCharacter> out;
    const bool read = ReadRichText(damaged.data(), damaged.size(), out);
    if (!read) {
      EXPECT_TRUE(out.empty());
    }
  }
  EXPECT_EQ(whole, u"Caf\u00e9 \u20ac bold\rend");
}
