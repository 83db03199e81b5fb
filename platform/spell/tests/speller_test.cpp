/*
 * Pins down what the speller promises, from free functions fed with literals up to whole sessions
 * on disk. The SpellWords tests cover word splitting and the conversions between UTF-8 and UTF-16.
 * The SpellerTest ones get a temporary folder each, where a test can write a list file, open a
 * Speller on it and read the answers or the file's bytes back. Sessions use the small dictionary
 * of the test data, apart from the last test, which tries the system dictionaries it finds.
 */
#include "spell/speller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace qv::spell;
namespace fs = std::filesystem;

namespace {

const std::string kSmall = std::string(QV_TEST_DATA) + "/small";

// Binary mode keeps CR and LF as they are on disk, so the tests can compare exact bytes. A file
// that cannot be opened reads as an empty string, just as an empty file does.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class SpellerTest : public ::testing::Test {
 protected:
  // Only the two paths are set here, no list file is made: a test that writes nothing starts with
  // both word lists missing.
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate folders.
    dir = fs::temp_directory_path() / ("qvspell_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    user = (dir / "KxDict.lex").string();
    excl = (dir / "KxDictExc.lex").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string user, excl;
};

}  // namespace

TEST(SpellWords, NextWordSplitsAsAReaderWould) {
  // Each pair is start and end, end excluded, in UTF-16 units. In the second text the words take 0
  // to 7, 8 to 10 and 11 to 16, so the typographic apostrophe joins letters as the plain one does.
  struct Case {
    const char16_t* text;
    std::vector<std::pair<int, int>> words;
  } cases[] = {
      {u"Hello, world!", {{0, 5}, {7, 12}}},
      {u"l'homme et l\u2019eau", {{0, 7}, {8, 10}, {11, 16}}},
      {u"dogs' toys", {{0, 4}, {6, 10}}},            // a closing apostrophe is not part of the word
      {u"A4 paper 2024 x", {{3, 8}, {14, 15}}},       // words holding digits are skipped
      {u"'quoted'", {{1, 7}}},
      {u"caf\u00e9 na\u0308ive", {{0, 4}, {5, 11}}},  // letters with precomposed and combining accents
      {u"\U0001D400\U0001D401 ok", {{0, 4}, {5, 7}}},  // letters outside the basic plane: two units each
      {u"  \t\r ", {}},
      {u"", {}},
      {u"\xD800x", {{1, 2}}},  // a lone surrogate is no letter
  };
  for (const Case& c : cases) {
    std::u16string text(c.text);
    std::vector<std::pair<int, int>> got;
    int from = 0, s = 0, e = 0;
    while (NextWord(text.data(), int(text.size()), from, &s, &e)) {
      // Starting again at the end of the last word walks the text. An empty word could leave from
      // in place and loop for ever, so it ends the test.
      ASSERT_LT(s, e);
      got.emplace_back(s, e);
      from = e;
    }
    EXPECT_EQ(got, c.words) << std::string(text.begin(), text.end());
  }
}

TEST(SpellWords, Utf8AndUtf16RoundTripAndRefuseDamage) {
  std::u16string text = u"a\u00e9\u20ac\U0001F600z";
  std::string utf8;
  ASSERT_TRUE(Utf16ToUtf8(text, &utf8));
  EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
  std::u16string back;
  ASSERT_TRUE(Utf8ToUtf16(utf8, &back));
  EXPECT_EQ(back, text);

  // Overlong forms, an encoded surrogate, a value above U+10FFFF, a lead byte alone, a
  // continuation byte alone and a sequence cut short.
  const char* bad[] = {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80", "\xE2\x82"};
  for (const char* b : bad) {
    std::u16string out = u"keep";
    EXPECT_FALSE(Utf8ToUtf16(b, &out)) << b;
    EXPECT_EQ(out, u"keep");
  }
  std::string keep = "keep";
  EXPECT_FALSE(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00)), &keep));
  EXPECT_FALSE(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)), &keep));
  EXPECT_EQ(keep, "keep");
}

TEST_F(SpellerTest, OpenNeedsTheMainDictionaryAndReadableWordLists) {
  Speller s;
  std::string error;
  EXPECT_FALSE(s.Open((dir / "none").string(), user, excl, &error));
  EXPECT_FALSE(s.IsOpen());
  EXPECT_NE(error.find("none"), std::string::npos);
  // A folder where the user dictionary should be is a fault, not an empty list.
  fs::create_directories(user);
  // The same Speller is tried again after each refusal, so a failed Open must leave it fit for
  // another one.
  EXPECT_FALSE(s.Open(kSmall, user, excl, &error));
  fs::remove(user);
  // Missing word lists are empty lists.
  ASSERT_TRUE(s.Open(kSmall, user, excl, &error)) << error;
  EXPECT_TRUE(s.IsOpen());
  EXPECT_TRUE(s.UserWords().empty());
}

TEST_F(SpellerTest, CheckReportsTheFirstRejectedWordInCodeUnits) {
  Speller s;
  ASSERT_TRUE(s.Open(kSmall, user, excl));
  struct Case {
    const char16_t* text;
    int status, offset, length;
  } cases[] = {
      {u"the house garden", kSpellNoError, 0, 0},
      {u"the hous garden", kSpellUnknownWord, 4, 4},
      {u"houses letters engraves", kSpellNoError, 0, 0},  // affixed forms
      {u"\U0001D400 the wordl", kSpellUnknownWord, 0, 2},  // a letter outside the basic plane: two units
      {u"the caf\u00e9 cafe", kSpellUnknownWord, 9, 4},
      {u"l'homme A4 hello", kSpellNoError, 0, 0},
      {u"", kSpellNoError, 0, 0},
  };
  for (const Case& c : cases) {
    std::u16string t(c.text);
    SpellFinding f = s.Check(t.data(), int(t.size()));
    EXPECT_EQ(f.status, c.status) << std::string(t.begin(), t.end());
    EXPECT_EQ(f.offset, c.offset) << std::string(t.begin(), t.end());
    EXPECT_EQ(f.length, c.length) << std::string(t.begin(), t.end());
  }
  // Offsets count UTF-16 units: a letter outside the basic plane before the word moves it by two.
  std::u16string t = u"the \U0001D400\U0001D401 hous";
  // Without this, Check would stop at the two letters before hous. They take four units, so hous
  // starts at 4 + 4 + 1 = 9.
  s.IgnoreAll(u"\U0001D400\U0001D401");
  SpellFinding f = s.Check(t.data(), int(t.size()));
  EXPECT_EQ(f.status, kSpellUnknownWord);
  EXPECT_EQ(t.substr(size_t(f.offset), size_t(f.length)), u"hous");
}

TEST_F(SpellerTest, SuggestionsComeOnceEach) {
  Speller s;
  ASSERT_TRUE(s.Open(kSmall, user, excl));
  auto sug = s.Suggest(u"hous");
  ASSERT_FALSE(sug.empty());
  EXPECT_NE(std::find(sug.begin(), sug.end(), u"house"), sug.end());
  for (size_t i = 0; i < sug.size(); ++i)
    for (size_t j = i + 1; j < sug.size(); ++j) EXPECT_NE(sug[i], sug[j]);
  EXPECT_TRUE(s.Suggest(u"").empty());
  // A run of letters longer than any word is rejected at once and gets no suggestion.
  std::u16string longWord(5000, u'h');
  EXPECT_EQ(s.Check(longWord.data(), int(longWord.size())).status, kSpellUnknownWord);
  EXPECT_TRUE(s.Suggest(longWord).empty());
  // A Speller that was never opened finds no fault in a text rather than reporting its words.
  Speller closed;
  EXPECT_TRUE(closed.Suggest(u"hous").empty());
  EXPECT_EQ(closed.Check(u"hous", 4).status, kSpellNoError);
}

TEST_F(SpellerTest, SessionListsIgnoreAndChange) {
  Speller s;
  ASSERT_TRUE(s.Open(kSmall, user, excl));
  std::u16string t = u"wordl hous wordl";
  EXPECT_TRUE(s.IgnoreAll(u"wordl"));
  SpellFinding f = s.Check(t.data(), int(t.size()));
  EXPECT_EQ(f.status, kSpellUnknownWord);
  EXPECT_EQ(f.offset, 6);
  EXPECT_TRUE(s.ChangeAll(u"hous", u"house"));
  f = s.Check(t.data(), int(t.size()));
  EXPECT_EQ(f.status, kSpellReplacement);
  EXPECT_EQ(f.offset, 6);
  EXPECT_EQ(f.length, 4);
  EXPECT_EQ(f.replacement, u"house");
  // ChangeAll does not make the word accepted: Check must go on stopping at it to hand out the
  // replacement.
  EXPECT_FALSE(s.IsAccepted(u"hous"));
  // The session lists die with the session.
  Speller again;
  // The first Speller is still open with its lists, which shows that they belong to the object and
  // not to the files both share.
  ASSERT_TRUE(again.Open(kSmall, user, excl));
  EXPECT_FALSE(again.IsAccepted(u"wordl"));
}

TEST_F(SpellerTest, AddedWordsPersistAndClearingForgetsOnlyThem) {
  {
    Speller s;
    ASSERT_TRUE(s.Open(kSmall, user, excl));
    EXPECT_FALSE(s.IsAccepted(u"Quilvar"));
    EXPECT_TRUE(s.AddToUserDictionary(u"Quilvar"));
    EXPECT_TRUE(s.AddToUserDictionary(u"Quilvar"));  // once in the file
    EXPECT_TRUE(s.AddToUserDictionary(u"garden"));   // already known: still recorded
    EXPECT_FALSE(s.AddToUserDictionary(u"two\nlines"));
    EXPECT_TRUE(s.IsAccepted(u"Quilvar"));
  }
  EXPECT_EQ(ReadFile(user), "Quilvar\ngarden\n");
  // A list edited by hand without a final line break keeps its last word.
  WriteFile(user, ReadFile(user) + "gravure");
  Speller s;
  ASSERT_TRUE(s.Open(kSmall, user, excl));
  EXPECT_TRUE(s.IsAccepted(u"Quilvar"));
  EXPECT_TRUE(s.IsAccepted(u"gravure"));
  EXPECT_TRUE(s.AddToUserDictionary(u"r\u00e9glage"));
  // Add has to end the open line first, or gravure and the new word would run together as one.
  EXPECT_EQ(ReadFile(user), "Quilvar\ngarden\ngravure\nr\xC3\xA9glage\n");
  EXPECT_EQ(s.UserWords().size(), 4u);

  EXPECT_TRUE(s.ClearUserDictionary());
  EXPECT_EQ(ReadFile(user), "");
  EXPECT_TRUE(s.UserWords().empty());
  EXPECT_FALSE(s.IsAccepted(u"Quilvar"));
  EXPECT_FALSE(s.IsAccepted(u"r\u00e9glage"));
  EXPECT_TRUE(s.IsAccepted(u"garden"));  // the main dictionary keeps its words
}

TEST_F(SpellerTest, ExcludedWordsAreRejectedUntilAdded) {
  WriteFile(excl, "world\r\n\r\nhouses\n");
  Speller s;
  ASSERT_TRUE(s.Open(kSmall, user, excl));
  EXPECT_FALSE(s.IsAccepted(u"world"));
  // The list holds forms, not stems: houses is shut out while house, from which it is built, stays
  // accepted.
  EXPECT_FALSE(s.IsAccepted(u"houses"));
  EXPECT_TRUE(s.IsAccepted(u"house"));
  EXPECT_TRUE(s.AddToUserDictionary(u"world"));
  EXPECT_TRUE(s.IsAccepted(u"world"));
}

TEST_F(SpellerTest, DamagedWordListsGiveOnlyCleanWords) {
  // Of these eight lines three must go: 150 letters against a limit of 100, a control character,
  // and a lead byte followed by a bracket. The emoji line stays, since a list need not hold
  // letters only, and delta counts without a line break.
  const std::string good = "alpha\nb\xC3\xA9ta\r\ngamma\n\xF0\x9F\x98\x80smile\n" + std::string(150, 'x') +
                           "\nbad\x01word\n\xC3(\ndelta";
  std::vector<std::u16string> words;
  ParseWordList(good, &words);
  EXPECT_EQ(words, (std::vector<std::u16string>{u"alpha", u"b\u00e9ta", u"gamma", u"\U0001F600smile", u"delta"}));

  // The rule a parsed word must meet, whatever the bytes: 1 to kMaxWordUnits units, no control
  // character below 0x20 nor 0x7F, and paired surrogates, which the conversion to UTF-8 proves.
  auto clean = [](const std::vector<std::u16string>& ws) {
    for (const auto& w : ws) {
      if (w.empty() || w.size() > size_t(kMaxWordUnits)) return false;
      for (char16_t c : w)
        if (c < 0x20 || c == 0x7F) return false;
      std::string u8;
      if (!Utf16ToUtf8(w, &u8)) return false;
    }
    return true;
  };
  // Cuts the list after every byte, so also inside a character or between CR and LF.
  for (size_t n = 0; n <= good.size(); ++n) {
    std::vector<std::u16string> ws;
    ParseWordList(std::string_view(good).substr(0, n), &ws);
    ASSERT_TRUE(clean(ws)) << n;
  }
  // The fixed seed gives the same damage at each run, so a round named in a failure can be
  // repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = good;
    for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] ^= char(1 << (rng() % 8));
    std::vector<std::u16string> ws;
    ParseWordList(bytes, &ws);
    ASSERT_TRUE(clean(ws)) << round;
  }
}

TEST_F(SpellerTest, OversizedWordListIsRefused) {
  {
    std::ofstream out(user, std::ios::binary);
  }
  fs::resize_file(user, size_t(kMaxWordListBytes) + 1);  // sparse: costs nothing
  std::vector<std::u16string> words;
  bool exists = false;
  EXPECT_FALSE(ReadWordList(user, &words, &exists));
  // The flag tells this refusal from a missing file, which gives true and no words.
  EXPECT_TRUE(exists);
  EXPECT_TRUE(words.empty());
  Speller s;
  EXPECT_FALSE(s.Open(kSmall, user, excl));
  EXPECT_FALSE(s.IsOpen());
}

TEST_F(SpellerTest, SystemDictionariesOfTheThreeLanguages) {
  struct Case {
    const char* dict;
    const char16_t* good;
    const char16_t* bad;
    const char16_t* suggestion;
  } cases[] = {
      {"en_US", u"engraving", u"engarving", u"engraving"},
      {"fr_FR", u"ch\u00e2teau", u"chteau", u"ch\u00e2teau"},
      {"de_DE", u"Stra\u00dfe", u"Strase", u"Stra\u00dfe"},
  };
  int tried = 0;
  for (const Case& c : cases) {
    std::string base = std::string("/usr/share/hunspell/") + c.dict;
    // A language that is not installed is passed over; the test is skipped only when none is
    // there.
    if (!fs::exists(base + ".dic")) continue;
    ++tried;
    Speller s;
    ASSERT_TRUE(s.Open(base, user, excl)) << c.dict;
    EXPECT_TRUE(s.IsAccepted(c.good)) << c.dict;
    EXPECT_FALSE(s.IsAccepted(c.bad)) << c.dict;
    auto sug = s.Suggest(c.bad);
    EXPECT_NE(std::find(sug.begin(), sug.end(), std::u16string(c.suggestion)), sug.end()) << c.dict;
  }
  if (tried == 0) GTEST_SKIP() << "no system dictionary installed";
}
