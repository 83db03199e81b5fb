// CImportVariablesDlg: dialog 220 "File import variables", which turns the text of a variables
// file into a block of cells for the variables window: one row per line, cells separated by a
// tab and rows ended by a carriage return, the form the window pastes. Lines and columns are cut
// at chosen separators, or columns at constant widths. Before showing itself the dialog can
// recognise a plain comma- or tab-separated file and extract it at once.
//
// ReadVariableFile is the window's reader of such a file: the whole file must be text, line by
// line, or nothing of it is taken.
#pragma once

#include <string>

#include "afx/cstring.h"
#include "kxdialog.h"

// The remembered separator choices of the import (the last-used values of the program).
inline constexpr size_t kImportColumnSeparatorOffset = 960;
inline constexpr size_t kImportLineSeparatorOffset = 964;

class CImportVariablesDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 220;
  enum : int {
    IDC_FILE_VIEW = 1181, IDC_PREVIEW = 1192, IDC_BEGINNING = 1202, IDC_SEPARATOR_MODE = 1184,
    IDC_WIDTH_MODE = 1185, IDC_COLUMN_FORMAT = 1250, IDC_COLUMN_SEPARATOR = 1188, IDC_LINE_SEPARATOR = 1189,
    IDC_SHOW = 1209,
  };
  static constexpr int kMostWidths = 1000;
  // What DetectFormat reports.
  enum { kNoFormat = 0, kCommaSeparated = 1, kTabSeparated = 2 };

  explicit CImportVariablesDlg(CWnd* parent = nullptr);
  ~CImportVariablesDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // A plain comma- or tab-separated text from line `firstLine` on (lines cut at line feeds).
  int DetectFormat(int& firstLine) const;
  // The extraction of the detected format into result, without the window.
  void AutoExtract();
  // The extractions of the two modes into result and the preview text.
  void ExtractSeparated();
  void ExtractConstantWidth();
  // Lines of fileText cut at the line separator in force.
  int CountLines() const;
  // The "View of file" text.
  std::string FileViewText() const;
  const std::string& PreviewText() const { return m_preview; }

  // The characters of the separator lists' items.
  static char ColumnSeparatorChar(int index);
  static char LineSeparatorChar(int index);

  std::string result;
  std::string fileText;
  int columnWidths[kMostWidths] = {};
  int columnCount = 0;
  bool initialized = false;
  int beginningLine = 0;
  int mode = 0;  // 0 separators, 1 constant widths
  CString columnFormat;
  int columnSeparatorIndex = 1;
  int lineSeparatorIndex = 1;
  char lineSeparator = '\n';

 private:
  void ExtractSeparatedWith(char column, char line, int first);
  void ReadWidths();
  void EnableGroups();
  void TakeLineSeparator();
  void ShowFileView();
  std::string m_preview;
};

// The variables file at `path` as text for the import dialog. False when the file cannot be read
// (error: the system's reason) or when a line of it is no text: a zero byte or a control
// character other than tab, carriage return and line feed, or more than kMostImportBytes bytes
// (error: names the line, counted from 1). Text that is not UTF-8 is read as Windows-1252.
inline constexpr size_t kMostImportBytes = 16u << 20;
bool ReadVariableFile(const std::string& path, std::string& text, std::string& error);
bool ReadVariableText(const std::string& bytes, std::string& text, std::string& error);
