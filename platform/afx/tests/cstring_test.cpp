/*
 * Checks CString for formatting, extraction, searching, editing, comparison, raw buffer access and
 * loading text by id, along with the free function qv::Utf8Prefix. Text is UTF-8, and several
 * cases use accented letters to tell operations that count characters from those that count bytes.
 * The editing and buffer tests run one string through a chain of calls, so each expectation
 * depends on the calls before it. The numeric locale and the installed string lookup outlive a
 * single test, so the tests that change them put the locale back or clear the lookup.
 */
#include "afx/cstring.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdint>
#include <string>

namespace {

TEST(CStringFormat, TypedArguments) {
  const CString name("plate");
  // Format writes into its own object, so each row runs a lambda on the spot to get a finished
  // string. Some results need working out: %hd keeps 16 bits, so 70000 - 65536 gives 4464; 2.25 is
  // an exact tie and rounds to the even 2.2; widths and precisions of %s count characters, so a
  // two-byte letter in %4s gets three spaces.
  const struct {
    CString got;
    const char* want;
  } cases[] = {
      {[&] { CString s; s.Format("%s=%d", name, 42); return s; }(), "plate=42"},
      {[] { CString s; s.Format("%ld|%lu", -5, 4294967295u); return s; }(), "-5|4294967295"},
      {[] { CString s; s.Format("%d", static_cast<long long>(0x100000001LL)); return s; }(), "1"},  // 32-bit %d
      {[] { CString s; s.Format("%I64d %lld", -(1LL << 40), 1LL << 40); return s; }(),
       "-1099511627776 1099511627776"},
      {[] { CString s; s.Format("%5.1f|%-6s|%06.2f", 2.25, "ab", -1.5); return s; }(), "  2.2|ab    |-01.50"},
      {[] { CString s; s.Format("%x %X %o %hd", 255, 255u, 8, 70000); return s; }(), "ff FF 10 4464"},
      {[] { CString s; s.Format("%*d|%-*d|%.*f", 4, 7, 3, 1, 2, 3.14159); return s; }(), "   7|1  |3.14"},
      {[] { CString s; s.Format("%g %e", 1e-5, 12345.0); return s; }(), "1e-05 1.234500e+04"},
      {[] { CString s; s.Format("%c%c|%3c", 'A', 0xE9, 'z'); return s; }(), "A\xC3\xA9|  z"},  // 1252 0xE9 is e-acute
      {[] { CString s; s.Format("%.2s|%4s", "\xC3\xA9t\xC3\xA9", "\xC3\xA9"); return s; }(), "\xC3\xA9t|   \xC3\xA9"},
      {[] { CString s; s.Format("100%% %s", static_cast<const char*>(nullptr)); return s; }(), "100% (null)"},
      {[] { CString s; s.Format("%d %s", 1); return s; }(), "1 (null)"},  // missing argument: no crash
      {[] { CString s; s.Format("%u", true); return s; }(), "1"},
      {[] { CString s; s.Format("%.3f", 2.0f); return s; }(), "2.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(c.got), c.want);
}

TEST(CStringFormat, SelfAsArgumentAndLongOutput) {
  CString s("abc");
  // The target is also both arguments, so its old text must stay readable until the whole result
  // is built.
  s.Format("[%s][%s]", s, s);
  EXPECT_EQ(s, "[abc][abc]");
  // The result is 503 characters: 300 for the padded number, one bar, and 202 for "1." with 200
  // decimals. Output must not be cut at a fixed size.
  s.Format("%300d|%.200f", 1, 1.0);
  EXPECT_EQ(s.GetLength(), 300 + 1 + 202);
}

TEST(CStringFormat, PointWhateverTheProcessLocale) {
  // Qt sets the user's locale, where the decimal separator may be a comma. Numbers go through
  // the C-locale formatting of the platform layer (tested there with a generated comma
  // locale); here a comma locale is used when the machine has one.
  const std::string old = setlocale(LC_NUMERIC, nullptr);
  // The second name is tried only if the first is refused; a refused call leaves the locale as it
  // was.
  const bool comma = setlocale(LC_NUMERIC, "de_DE.UTF-8") || setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  CString s;
  s.Format("%.3f %g", 1.5, 0.25);
  // The locale goes back before the check, so a failure cannot leave it changed for later tests.
  setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(s, "1.500 0.25");
  // The skip comes last, so the formatting has been checked even without a comma locale.
  if (!comma) GTEST_SKIP() << "no comma locale installed; checked in the C locale only";
}

TEST(CString, ExtractionClampsLikeTheLibrary) {
  const CString s("abcdef");
  // Out-of-range arguments are clamped, not rejected. A negative start counts as 0 and keeps its
  // count, so Mid(-1, 2) is "ab"; a negative count gives an empty string, and one that is too
  // large stops at the end.
  const struct {
    CString got;
    const char* want;
  } cases[] = {
      {s.Left(2), "ab"},   {s.Left(0), ""},      {s.Left(-3), ""},     {s.Left(99), "abcdef"},
      {s.Right(2), "ef"},  {s.Right(99), "abcdef"}, {s.Right(-1), ""},
      {s.Mid(2), "cdef"},  {s.Mid(2, 2), "cd"},  {s.Mid(-1, 2), "ab"}, {s.Mid(4, 10), "ef"},
      {s.Mid(6), ""},      {s.Mid(9, 1), ""},    {s.Mid(1, -1), ""},
      {s.SpanIncluding("abc"), "abc"}, {s.SpanExcluding("dx"), "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CString, Utf8PrefixCountsCharactersNotBytes) {
  // "é" and "€" are two and three bytes: a byte count would cut them in half.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC" "b";
  // The text has four characters in seven bytes, so prefixes of 1, 2 and 3 characters end after
  // bytes 1, 3 and 6.
  EXPECT_EQ(qv::Utf8Prefix(text, 0), "");
  EXPECT_EQ(qv::Utf8Prefix(text, 1), "a");
  EXPECT_EQ(qv::Utf8Prefix(text, 2), "a\xC3\xA9");
  EXPECT_EQ(qv::Utf8Prefix(text, 3), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(qv::Utf8Prefix(text, 4), text);
  EXPECT_EQ(qv::Utf8Prefix(text, 99), text);
  EXPECT_EQ(qv::Utf8Prefix("", 5), "");
}

TEST(CString, Searching) {
  const CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  // The result counts from the start of the string, not from the position where the search began.
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find('.', 99), -1);
  EXPECT_EQ(s.Find("b.c"), 2);
  EXPECT_EQ(s.Find("b", 3), -1);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  EXPECT_EQ(s.ReverseFind('x'), -1);
  // The earliest match in the string wins, not the first character of the set: b at 2 comes before
  // c at 4.
  EXPECT_EQ(s.FindOneOf("cb"), 2);
  EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CString, Editing) {
  CString s("  \tHello World \r\n");
  s.TrimLeft();
  EXPECT_EQ(s, "Hello World \r\n");
  s.TrimRight();
  EXPECT_EQ(s, "Hello World");
  // Replace and Remove return how many matches they changed, while Insert and Delete below return
  // the new length.
  EXPECT_EQ(s.Replace("o", "00"), 2);
  EXPECT_EQ(s, "Hell00 W00rld");
  EXPECT_EQ(s.Replace('0', 'o'), 4);
  EXPECT_EQ(s.Remove('l'), 3);
  EXPECT_EQ(s, "Heoo Woord");
  EXPECT_EQ(s.Insert(0, '>'), 11);
  // A position beyond the end appends.
  EXPECT_EQ(s.Insert(99, "<"), 12);
  EXPECT_EQ(s.Delete(1, 4), 8);
  EXPECT_EQ(s, "> Woord<");
  s.Trim("<>");
  EXPECT_EQ(s, " Woord");
  s.TrimLeft(' ');
  s.MakeUpper();
  EXPECT_EQ(s, "WOORD");
  CString accents("\xC3\xA9t\xC3\xA9");  // only ASCII letters change case
  accents.MakeUpper();
  EXPECT_EQ(accents, "\xC3\xA9T\xC3\xA9");
  accents.MakeReverse();
  EXPECT_EQ(accents, "\xC3\xA9T\xC3\xA9");
  // The accented string above reads the same both ways; this one shows that the order changes
  // while the two bytes of the last letter stay together.
  CString r("ab\xC3\xA9");
  r.MakeReverse();
  EXPECT_EQ(r, "\xC3\xA9" "ba");
  s.SetAt(0, 'w');
  EXPECT_EQ(s[0], 'w');
  EXPECT_EQ(s.GetAt(1), 'O');
}

TEST(CString, ComparisonAndConcatenation) {
  const CString a("abc"), b("ABD");
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE("abc" == a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(b < a);  // byte order
  EXPECT_EQ(a.Compare("abd"), -1);
  EXPECT_EQ(a.CompareNoCase("ABC"), 0);
  // Ignoring case, c sorts before d, so the order is the opposite of the byte comparison above,
  // where 'A' is less than 'a'.
  EXPECT_LT(a.CompareNoCase(b), 0);
  EXPECT_EQ(CString("x") + a + 'y' + "z", "xabcyz");
  EXPECT_EQ('<' + a, "<abc");
  CString e;
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_STREQ(static_cast<const char*>(e), "");
  // Assigning a null pointer empties the string.
  e = static_cast<const char*>(nullptr);
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(CString('-', 3), "---");
  EXPECT_EQ(CString("abcdef", 2), "ab");
}

TEST(CString, BufferAccess) {
  CString s("ab");
  // Room for 10 characters plus the terminator, hence the 11 given to snprintf; the old text is
  // kept.
  char* p = s.GetBuffer(10);
  EXPECT_STREQ(p, "ab");
  std::snprintf(p, 11, "%s", "0123456789");
  // Without an argument the length is measured up to the first zero, so the text must be
  // terminated before this call.
  s.ReleaseBuffer();
  EXPECT_EQ(s, "0123456789");
  // Asking for 0 does not shorten the text. The zero written at index 3 does, once the buffer is
  // released.
  p = s.GetBuffer(0);
  p[3] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, "012");
  s.GetBufferSetLength(5);
  // An explicit length is taken as given, with no search for a terminator.
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "01");
}

// Knows only id 7, whose text holds a %d so that it can also serve as a format.
bool FakeTable(unsigned id, std::string& text) {
  if (id != 7) return false;
  text = "Value %d out of range";
  return true;
}

TEST(CString, LoadStringThroughTheInstalledLookup) {
  CString s("old");
  // With no lookup installed, loading fails and also clears the old text, as an unknown id does
  // below.
  qv::SetStringLookup(nullptr);
  EXPECT_FALSE(s.LoadString(7));
  EXPECT_TRUE(s.IsEmpty());
  qv::SetStringLookup(&FakeTable);
  EXPECT_TRUE(s.LoadString(7));
  EXPECT_EQ(s, "Value %d out of range");
  EXPECT_FALSE(s.LoadString(8));
  EXPECT_TRUE(s.IsEmpty());
  // The unsigned argument selects the overload that fetches the format by id, then fills in 12.
  s.Format(7u, 12);
  EXPECT_EQ(s, "Value 12 out of range");
  qv::SetStringLookup(nullptr);
}

}  // namespace
