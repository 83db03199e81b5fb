// The variable import: the reader of a variables file (text line by line, or nothing), the
// recognition of comma- and tab-separated files, and the extractions of the import dialog into
// the grid's clip text (cells separated by tabs, rows ended by carriage returns).
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <random>
#include <string>

#include "commands/variableimportdlg.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/codepage.h"

namespace {

TEST(VariableImport, DetectionNeedsEveryLineFromTheFirstDataLineOfOneKind) {
  struct Case {
    const char* text;
    int kind, first;
  } cases[] = {
      {"a,b\nc,d\ne,f\n", CImportVariablesDlg::kCommaSeparated, 0},
      {"Plates of the week\na,b\nc,d\n", CImportVariablesDlg::kCommaSeparated, 1},
      {"a\tb\r\nc\td\r\n", CImportVariablesDlg::kTabSeparated, 0},
      {"a,b\nc,d\n\n", CImportVariablesDlg::kNoFormat, -1},  // a trailing blank line
      {"a,b\nc\td\n", CImportVariablesDlg::kNoFormat, -1},   // lines of mixed kinds
      {"a,b\nc,\td\n", CImportVariablesDlg::kNoFormat, -1},  // comma and tab in one line
      {"a,b,c\n", CImportVariablesDlg::kNoFormat, -1},       // a single line
      {"one\ntwo\n", CImportVariablesDlg::kNoFormat, -1},
      {"", CImportVariablesDlg::kNoFormat, -1},
  };
  for (const Case& c : cases) {
    CImportVariablesDlg dlg;
    dlg.fileText = c.text;
    int first = -1;
    EXPECT_EQ(dlg.DetectFormat(first), c.kind) << c.text;
    EXPECT_EQ(first, c.first) << c.text;
  }
}

TEST(VariableImport, AutomaticExtractionGivesOneRowPerLine) {
  struct Case {
    const char *text, *result;
  } cases[] = {
      {"a,b\nc,d\ne,f\n", "a\tb\rc\td\re\tf\r"},
      {"a,b\r\nc,d\r\n", "a\tb\rc\td\r"},  // a carriage return and line feed end one row
      {"Title\n1,x\n2,y", "1\tx\r2\ty"},    // the last line without its end
      {"1\t\t3\n4\t5\t\n", "1\t\t3\r4\t5\t\r"},
  };
  for (const Case& c : cases) {
    CImportVariablesDlg dlg;
    dlg.fileText = c.text;
    dlg.AutoExtract();
    EXPECT_EQ(dlg.result, c.result) << c.text;
  }
}

TEST(VariableImport, SeparatorModeCutsAtTheChosenCharacters) {
  struct Case {
    int column, line, beginning;
    const char *text, *result, *preview;
  } cases[] = {
      {3, 0, 0, "a;b\nc;d\n", "a\tb\rc\td\r", "0 >>>a,\t\tb\r\n1 >>>c,\t\td\r\n"},
      {1, 0, 2, "x y\nz w\n1 2\n3 4\n", "1\t2\r3\t4\r", "2 >>>1,\t\t2\r\n3 >>>3,\t\t4\r\n"},
      {0, 1, 0, "a,b\tc,d", "a\tb\rc\td", "0 >>>a,\t\tb\r\n1 >>>c,\t\td"},  // lines cut at tabs
      {7, 0, 0, "1-2-3\n", "1\t2\t3\r", "0 >>>1,\t\t2,\t\t3\r\n"},
  };
  for (const Case& c : cases) {
    CImportVariablesDlg dlg;
    dlg.fileText = c.text;
    dlg.columnSeparatorIndex = c.column;
    dlg.lineSeparatorIndex = c.line;
    dlg.lineSeparator = CImportVariablesDlg::LineSeparatorChar(c.line);
    dlg.beginningLine = c.beginning;
    dlg.ExtractSeparated();
    EXPECT_EQ(dlg.result, c.result) << c.text;
    EXPECT_EQ(dlg.PreviewText(), c.preview) << c.text;
  }
}

TEST(VariableImport, ConstantWidthsTakeCharactersColumnByColumn) {
  struct Case {
    const char *format, *text;
    int beginning;
    const char* result;
    bool message;
  } cases[] = {
      {"2,2", "abcdefg\n", 0, "ab\tcd\t\r", false},      // the rest of the line is dropped
      {"3,,2", "abcdef\n", 0, "abc\t\tde\t\r", false},   // an empty width is 0
      {"2,5", "a\n", 0, "a\t\r", false},                 // columns stop with the line
      {"1,1,", "xyz\r\nuv\r\n", 1, "u\tv\t\r", false},   // a final comma adds nothing
      {"2 2", "abcdefghijklm", 0, "abcd\tefgh\tijkl\t\r", true},  // bad format: 4,4,4
      {"", "abc\n", 0, "abc\t\r", true},
      {"1,2", "\xC3\xA9t\xC3\xA9\n", 0, "\xC3\xA9\tt\xC3\xA9\t\r", false},  // characters, not bytes
  };
  for (const Case& c : cases) {
    qv::ui::MessageBoxRecorder boxes;
    CImportVariablesDlg dlg;
    dlg.fileText = c.text;
    dlg.columnFormat = c.format;
    dlg.beginningLine = c.beginning;
    dlg.ExtractConstantWidth();
    EXPECT_EQ(dlg.result, c.result) << c.format;
    EXPECT_EQ(boxes.Count(), c.message ? 1u : 0u) << c.format;
    if (c.message) EXPECT_EQ(boxes.Last().text, "Bad format of column width.");
    if (c.message) EXPECT_EQ(std::string(dlg.columnFormat), c.format);  // the edit keeps its text
  }
  CImportVariablesDlg dlg;
  dlg.columnFormat = "3,,2";
  dlg.ExtractConstantWidth();
  ASSERT_EQ(dlg.columnCount, 3);
  EXPECT_EQ(dlg.columnWidths[0], 3);
  EXPECT_EQ(dlg.columnWidths[1], 0);
  EXPECT_EQ(dlg.columnWidths[2], 2);
}

TEST(VariableImport, FileViewNumbersTheLines) {
  CImportVariablesDlg dlg;
  dlg.fileText = "a\tb\nc";
  EXPECT_EQ(dlg.FileViewText(), "[0] >> a\tb\n[1] >> c");
  EXPECT_EQ(dlg.CountLines(), 2);
  dlg.lineSeparator = '\t';
  EXPECT_EQ(dlg.FileViewText(), "[0] >> a\t\r\n[1] >> b\nc\r\n");
}

// The user picks constant widths in the dialog, sees the preview and accepts; a format that is
// no list of widths keeps the dialog open on OK.
TEST(VariableImport, UserExtractsConstantWidthsThroughTheDialog) {
  qv::ui::MessageBoxRecorder boxes;
  CImportVariablesDlg dlg;
  dlg.fileText = "head\n0012AB\n0013CD\n";
  dlg.columnSeparatorIndex = 1;
  dlg.lineSeparatorIndex = 0;
  std::string preview;
  bool formatEnabledAtStart = true, stillOpen = false;
  const int result = qv::ui::RunModal(dlg, [&] {
    auto* format = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CImportVariablesDlg::IDC_COLUMN_FORMAT));
    formatEnabledAtStart = format->isEnabled();
    qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(CImportVariablesDlg::IDC_WIDTH_MODE))->click();
    qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CImportVariablesDlg::IDC_BEGINNING))->setText("1");
    format->setText("4;2");
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
    stillOpen = dlg.GetDialog()->isVisible();
    format->setText("4,2");
    qv::ui::FindButton(dlg.GetDialog(), "Preview")->click();
    preview = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(CImportVariablesDlg::IDC_PREVIEW))
                  ->toPlainText()
                  .toStdString();
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(formatEnabledAtStart);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(preview, "1 >>>0012,\t\tAB,\t\t\n2 >>>0013,\t\tCD,\t\t\n");
  EXPECT_EQ(dlg.result, "0012\tAB\t\r0013\tCD\t\r");
  EXPECT_EQ(dlg.mode, 1);
  EXPECT_EQ(dlg.lineSeparatorIndex, 0);
}

TEST(VariableImport, ReaderTakesTextOnlyAndNamesTheBadLine) {
  struct Case {
    std::string bytes;
    bool good;
    const char* text;  // the text when good, the message when not
  } cases[] = {
      {"a,b\r\nc\td\n", true, "a,b\r\nc\td\n"},
      {"Caf\xE9,1\n", true, "Caf\xC3\xA9,1\n"},            // Windows-1252
      {"Caf\xC3\xA9,1\n", true, "Caf\xC3\xA9,1\n"},        // UTF-8 as it is
      {std::string("1,2\n3,\0\n", 8), false, "Line 2 of the file is not text: nothing was imported."},
      {"1\n2\n3\x01\n", false, "Line 3 of the file is not text: nothing was imported."},
      {"ok\n\x81\n", false, "Line 2 of the file is not text: nothing was imported."},  // no 1252 character
      {"", true, ""},
  };
  for (const Case& c : cases) {
    std::string text = "before", error;
    EXPECT_EQ(ReadVariableText(c.bytes, text, error), c.good) << c.bytes;
    EXPECT_EQ(c.good ? text : error, c.text) << c.bytes;
  }
  std::string text, error;
  EXPECT_FALSE(ReadVariableFile(::testing::TempDir() + "no such folder/plates.txt", text, error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

// Every truncation of the fixtures and random byte flips: the reader either takes the text or
// names a line; whatever it takes, every extraction makes well-formed clip text.
TEST(VariableImport, DamagedFilesAreReadCleanlyOrRefused) {
  const std::string fixtures[] = {
      "Plate,Customer\r\n0001,D\xC3\xBCrr\r\n0002,Smith\r\n0003,Lee\r\n",
      "N\tName\n1\tAnn\n2\tBob\n",
      "Title line\n0012AB 7\n0013CD 8\n",
  };
  std::mt19937 random(20261220);
  auto check = [&](const std::string& bytes) {
    std::string text, error;
    if (!ReadVariableText(bytes, text, error)) {
      EXPECT_EQ(error.rfind("Line ", 0), 0u) << error;
      return;
    }
    ASSERT_TRUE(qv::IsValidUtf8(text));
    CImportVariablesDlg dlg;
    dlg.fileText = text;
    int first = 0;
    if (dlg.DetectFormat(first) != CImportVariablesDlg::kNoFormat) {
      dlg.AutoExtract();
      EXPECT_TRUE(qv::IsValidUtf8(dlg.result));
      EXPECT_EQ(dlg.result.find('\n'), std::string::npos);
    }
    for (int column = 0; column < 8; ++column) {
      dlg.columnSeparatorIndex = column;
      dlg.ExtractSeparated();
      EXPECT_TRUE(qv::IsValidUtf8(dlg.result));
    }
    dlg.columnFormat = "4,,3";
    dlg.mode = 1;
    dlg.ExtractConstantWidth();
    EXPECT_TRUE(qv::IsValidUtf8(dlg.result));
    EXPECT_EQ(dlg.result.find('\n'), std::string::npos);
  };
  for (const std::string& fixture : fixtures) {
    for (size_t n = 0; n <= fixture.size(); ++n) check(fixture.substr(0, n));
    for (int k = 0; k < 300; ++k) {
      std::string bytes = fixture;
      const int flips = 1 + static_cast<int>(random() % 3);
      for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
      check(bytes);
    }
  }
}

}  // namespace
