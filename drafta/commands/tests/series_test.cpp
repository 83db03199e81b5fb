// Series numbers (digit strings in bases 10, 26 and 36 of any length) and the series dialog that
// counts the values of a column of the variables window.
#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <string>
#include <vector>

#include "commands/seriesdlg.h"
#include "commands/seriesnumber.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

std::vector<std::string> Values(std::initializer_list<const char*> texts) { return {texts.begin(), texts.end()}; }

// A comma is read as the decimal point, a trailing point is dropped, small letters become
// capitals, and an empty text is valid and shows as empty. A sign may only lead, so "1-" is
// refused.
TEST(SeriesNumber, ParseKeepsOnlyTheDigitsOfItsBase) {
  struct Case {
    int base;
    const char* text;
    bool valid;
    const char* shown;  // ToString after a valid parse
  } cases[] = {
      {10, " 12 ", true, "12"},    {10, "-7", true, "-7"},      {10, "+7", true, "7"},
      {10, "1,5", true, "1.5"},    {10, "1.", true, "1"},       {10, "1.2.3", false, ""},
      {10, "1a", false, ""},       {10, "1-", false, ""},       {10, "", true, ""},
      {26, "ab", true, "AB"},      {26, "A1", false, ""},       {36, "9z", true, "9Z"},
      {10, "1 2", false, ""},
  };
  for (const Case& c : cases) {
    // Starting from 99, which no valid case yields, makes it visible when a refused text has
    // altered the number.
    CSeriesNumber n(10, 99LL);
    EXPECT_EQ(n.Parse(c.base, c.text), c.valid) << c.text;
    EXPECT_EQ(n.ToString(), c.valid ? c.shown : "99") << c.text;  // a refused text changes nothing
  }
  CSeriesNumber step;
  // A step in figures is turned into letters, where A is the digit 0: 1 becomes B, and the
  // number's base becomes 26.
  ASSERT_TRUE(step.ParseAlphaStep("1"));
  EXPECT_EQ(step.ToString(), "B");
  EXPECT_EQ(step.GetBase(), 26);
  EXPECT_FALSE(step.ParseAlphaStep("1..2"));
}

// Widths come from the operands: 10 + -1 gives "09", and 1.75 + 0.25 gives "2.00". In letters Z is
// 25 and B is 1, so their sum 26 is written BA, one 26 and no units. In base 36 Z is 35, so adding
// 1 gives "10".
TEST(SeriesNumber, SumsKeepTheirWidthAndCarryIntoNewDigits) {
  struct Case {
    int base;
    const char *a, *b, *sum;
  } cases[] = {
      {10, "10", "-1", "09"},   {10, "99", "1", "100"},  {10, "-5", "-7", "-12"}, {10, "3", "-5", "-2"},
      {10, "1.5", "0.25", "1.75"}, {10, "1.75", "0.25", "2.00"}, {26, "Z", "B", "BA"}, {26, "Y", "B", "Z"},
      {36, "9", "1", "A"},      {36, "Z", "1", "10"},   {10, "5", "-5", "0"},
  };
  for (const Case& c : cases) {
    CSeriesNumber a, b;
    ASSERT_TRUE(a.Parse(c.base, c.a));
    ASSERT_TRUE(b.Parse(c.base, c.b));
    EXPECT_EQ(a.Add(b).ToString(), c.sum) << c.a << " + " << c.b;
  }
}

TEST(SeriesNumber, ComparisonsFollowSignAndDigitValues) {
  auto n = [](const char* text) { return CSeriesNumber(10, std::string(text)); };
  EXPECT_TRUE(n("-3").Less(n("2")));
  EXPECT_TRUE(n("-3").Less(n("-2")));
  // Padding zeros, after the point or in front, do not count in a comparison, although ToString
  // keeps them.
  EXPECT_TRUE(n("2.00").Equal(n("2")));
  EXPECT_TRUE(n("010").Equal(n("10")));
  EXPECT_TRUE(n("9").Less(n("10")));
  EXPECT_FALSE(n("0").Equal(n("-0")));  // a positive and a negative number never are equal
  EXPECT_TRUE(n("-0").IsZero());        // ... but "-0" is no step
  EXPECT_TRUE(CSeriesNumber(26, std::string("AA")).IsZero());
  EXPECT_TRUE(CSeriesNumber(36, std::string("Z")).Greater(CSeriesNumber(36, std::string("9"))));
}

// The pattern sets the places on both sides of the point: 1234 through "##" loses its leading
// digits and gives 34, while 1.5 through "##.##" is padded to 01.50. The minus sign takes no place
// of the pattern, so -5 through "###" is -005.
TEST(SeriesNumber, FormatCutsToThePatternAndReportsABadOne) {
  qv::ui::MessageBoxRecorder boxes;
  struct Case {
    const char* number;
    const char* pattern;
    const char* text;
    const char* patternAfter;
  } cases[] = {
      {"1", "###", "001", "###"},       {"1234", "##", "34", "##"},        {"-5", "###", "-005", "###"},
      {"1.5", "##.##", "01.50", "##.##"}, {"1.2345", "#.#", "1.2", "#.#"}, {"7", "#,##", "7.00", "#,##"},
      {"7", "#.#x", "007.000", "###.###"},
  };
  for (const Case& c : cases) {
    // Format can rewrite its argument, so it gets a copy. The malformed "#.#x" comes back as
    // "###.###", and 7 is then formatted by that replacement as 007.000.
    std::string pattern = c.pattern;
    EXPECT_EQ(CSeriesNumber(10, std::string(c.number)).Format(pattern), c.text) << c.number << " " << c.pattern;
    EXPECT_EQ(pattern, c.patternAfter);
  }
  // The recorder spans the whole loop, so this count also shows that the well-formed patterns,
  // "#,##" with its comma included, raised no message.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "String format has a bad format ! (####.##)");
}

// With limitMode 0 the series runs up to end; with 1 it holds number values and end plays no part.
// The format matters when constantDigits is 1. stepAfter is the step field after Generate, which
// may have corrected it.
struct SeriesCase {
  const char* what;
  int base;
  const char *start, *step, *end;
  int limitMode, number, constantDigits;
  const char* format;
  std::vector<std::string> values;
  const char* message;  // the one message expected, or null
  const char* stepAfter;
};

// A zero or wrongly signed step is corrected towards the end: from 12 down to 1 it becomes -1,
// from 1 up to 5 it becomes 1. Counting by number leaves a zero step alone, so 7 is repeated three
// times without a message. The end belongs to the series even when written differently: 2.00 stops
// at "2".
TEST(SeriesDlg, GenerateCountsTheSeries) {
  const std::vector<std::string> twelve = {"001", "002", "003", "004", "005", "006",
                                           "007", "008", "009", "010", "011", "012"};
  const SeriesCase cases[] = {
      {"decimal up to the end", 10, "1", "1", "12", 0, 0, 0, "###",
       Values({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}), nullptr, "1"},
      {"constant digits", 10, "1", "1", "12", 0, 0, 1, "###", twelve, nullptr, "1"},
      {"zero step falling", 10, "12", "0", "1", 0, 0, 0, "###",
       Values({"12", "11", "10", "09", "08", "07", "06", "05", "04", "03", "02", "01"}),
       "Step must be different from zero.", "-1"},
      {"wrong sign", 10, "1", "-1", "5", 0, 0, 0, "###", Values({"1", "2", "3", "4", "5"}),
       "Step has not the good sign.", "1"},
      {"letters", 26, "Y", "1", "0", 1, 4, 0, "###", Values({"Y", "Z", "BA", "BB"}), nullptr, "1"},
      {"digits and letters", 36, "9", "1", "0", 1, 3, 0, "###", Values({"9", "A", "B"}), nullptr, "1"},
      {"fractions", 10, "1.5", "0.25", "2", 0, 0, 0, "###", Values({"1.5", "1.75", "2.00"}), nullptr, "0.25"},
      {"number with zero step", 10, "7", "0", "0", 1, 3, 0, "###", Values({"7", "7", "7"}), nullptr, "0"},
      {"negative start formatted", 10, "-2", "1", "0", 0, 0, 1, "##", Values({"-02", "-01", "00"}), nullptr, "1"},
  };
  for (const SeriesCase& c : cases) {
    // A new recorder for each case keeps the expected count at 0 or 1, whatever earlier cases
    // reported.
    qv::ui::MessageBoxRecorder boxes;
    CSeriesDlg dlg;
    dlg.base = c.base;
    dlg.alphabetic = c.base == 26;
    dlg.alphanumeric = c.base == 36;
    dlg.start = c.start;
    dlg.step = c.step;
    dlg.end = c.end;
    dlg.limitMode = c.limitMode;
    dlg.number = c.number;
    dlg.constantDigits = c.constantDigits;
    dlg.format = c.format;
    dlg.Generate();
    EXPECT_EQ(dlg.values, c.values) << c.what;
    EXPECT_EQ(boxes.Count(), c.message ? 1u : 0u) << c.what;
    if (c.message) EXPECT_EQ(boxes.Last().text, c.message) << c.what;
    EXPECT_EQ(std::string(dlg.step), c.stepAfter) << c.what;
  }
}

TEST(SeriesDlg, EndlessSeriesStopAndFramesAreAdded) {
  qv::ui::MessageBoxRecorder boxes;
  CSeriesDlg dlg;
  dlg.start = "-0";
  dlg.step = "-0";  // zero whatever its sign: corrected to 1, not counted for ever
  // From zero to 5000 by 1 would take 5001 values, but the list must stop at kMostByEnd.
  dlg.end = "5000";
  dlg.textBefore = "N";
  dlg.textAfter = "/";
  dlg.Generate();
  ASSERT_EQ(dlg.values.size(), size_t(CSeriesDlg::kMostByEnd));
  // The first value keeps the sign of the typed start; the later ones are sums, so index 2 is -0 +
  // 1 + 1 = 2.
  EXPECT_EQ(dlg.values.front(), "N-0/");
  EXPECT_EQ(dlg.values[2], "N2/");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Step must be different from zero.");
}

// Start and end are reset to the zero digit of the current base, "0" in figures and "A" in
// letters, with one message for each field reset.
TEST(SeriesDlg, FieldsThatDoNotReadInTheBaseAreReset) {
  qv::ui::MessageBoxRecorder boxes;
  CSeriesDlg dlg;
  dlg.start = "A1";
  dlg.step = "1";
  dlg.end = "x";
  dlg.CheckFields();
  EXPECT_EQ(std::string(dlg.start), "0");
  EXPECT_EQ(std::string(dlg.step), "1");
  EXPECT_EQ(std::string(dlg.end), "0");
  EXPECT_EQ(boxes.Count(), 2u);
  // In letters a step typed in figures is kept.
  dlg.base = 26;
  dlg.start = "K";
  dlg.step = "2";
  dlg.end = "9";
  // Without this the two messages of the decimal check would be counted again below.
  boxes.Clear();
  dlg.CheckFields();
  EXPECT_EQ(std::string(dlg.step), "2");
  EXPECT_EQ(std::string(dlg.end), "A");
  EXPECT_EQ(boxes.Count(), 1u);
}

// The dialog as the user drives it: the base boxes reset the fields, Preview shows the values,
// OK keeps them; a number beyond the limit keeps the dialog open.
TEST(SeriesDlg, UserCountsLettersThroughTheDialog) {
  qv::ui::MessageBoxRecorder boxes;
  CSeriesDlg dlg;
  dlg.number = 4;
  // The texts are copied out while the dialog runs and compared after RunModal has returned.
  std::string preview, startAfterBox;
  const int result = qv::ui::RunModal(dlg, [&] {
    auto edit = [&](int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)); };
    qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(CSeriesDlg::IDC_ALPHABETIC))->click();
    startAfterBox = edit(CSeriesDlg::IDC_START)->text().toStdString();
    edit(CSeriesDlg::IDC_START)->setText("y");
    edit(CSeriesDlg::IDC_STEP)->setText("1");
    qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(CSeriesDlg::IDC_BY_NUMBER))->click();
    qv::ui::FindButton(dlg.GetDialog(), "Preview")->click();
    preview = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(CSeriesDlg::IDC_PREVIEW))->toPlainText().toStdString();
    edit(CSeriesDlg::IDC_NUMBER)->setText("20000");
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();  // refused: the dialog stays
    // The number must be back in range before the second OK, or the dialog would refuse again and
    // stay open.
    edit(CSeriesDlg::IDC_NUMBER)->setText("4");
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(startAfterBox, "A");
  // The preview puts a newline after the last value too. The typed "y" counts as Y, 24, so four
  // values run 24, 25, 26, 27: Y, Z, BA, BB.
  EXPECT_EQ(preview, "Y\nZ\nBA\nBB\n");
  EXPECT_EQ(dlg.values, Values({"Y", "Z", "BA", "BB"}));
  EXPECT_EQ(boxes.Count(), 1u);  // the range message of the number
}

}  // namespace
