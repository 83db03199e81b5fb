// CSeriesDlg: dialog 456 "Series", which counts a list of values for one column of the variables
// window: from a start with a step, up to an end or a given number of times, in figures, letters
// or both (CSeriesNumber), optionally with a constant number of digits, each value framed by a
// text before and after it.
#pragma once

#include <string>
#include <vector>

#include "afx/cstring.h"
#include "kxdialog.h"

class CSeriesNumber;

class CSeriesDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 456;
  enum : int {
    IDC_PREVIEW = 313, IDC_ALPHABETIC = 1231, IDC_ALPHANUMERIC = 1232, IDC_TEXT_AFTER = 315,
    IDC_TEXT_BEFORE = 314, IDC_FORMAT = 1180, IDC_CONSTANT = 1177, IDC_STEP = 312, IDC_END = 316,
    IDC_NUMBER = 1230, IDC_START = 1229, IDC_BY_END = 1234, IDC_BY_NUMBER = 1233, IDC_SHOW = 1209,
  };
  // The most values the number mode makes (the end mode stops at kMostByEnd).
  static constexpr int kMostByNumber = 10000;
  static constexpr int kMostByEnd = 1000;

  explicit CSeriesDlg(CWnd* parent = nullptr);
  ~CSeriesDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Fills `values` (and the preview) from the fields; the step is corrected, with its message,
  // when it is zero or of the wrong sign for the direction of an end-limited series.
  void Generate();
  // Each of start, step and end that does not read in the current base is reported once
  // (message 448) and becomes the base's zero; quiet: without the message.
  void CheckFields(bool quiet = false);
  // The focus left one of start, step and end: upper case, then every field checked.
  void OnLeaveNumberField(int id);

  int base = 10;
  int alphabetic = 0;
  int alphanumeric = 0;
  CString textAfter;
  CString textBefore;
  CString format = "###.###";
  int constantDigits = 0;
  CString step = "0";
  CString end = "0";
  int number = 0;
  CString start = "0";
  int limitMode = 0;  // 0 up to the end, 1 a number of values
  std::vector<std::string> values;

 private:
  void OnBaseBox(int id);
  void EnableRows();
  // A field read for the series: ParseAlphaStep in the alphabetic mode, else Parse.
  CSeriesNumber ReadStepLike(const CString& text) const;
  class FocusWatch;
  FocusWatch* m_watch = nullptr;
};
