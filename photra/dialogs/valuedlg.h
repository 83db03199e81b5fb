// A small box asking for one whole number within a range ("Number of gray levels" before an
// error-diffusion halftone, "Number of edges" of the n-gon mask). The caller's integer is
// clamped into the range at setup, written when the field is left with a value in range, and
// read by the caller however the box was closed.
#pragma once

#include <string>

#include "kxdialog.h"

class CValueDlg : public KxDialog {
 public:
  static constexpr int IDD = 135;
  static constexpr int IDC_VALUE = 1053;
  static constexpr int IDC_OK = 1055;

  explicit CValueDlg(CWnd* parent = nullptr);
  void Setup(int* value, const char* title, int minimum, int maximum);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  int* m_value = nullptr;
  int m_scratch = 0;
  int m_minimum = 0;
  int m_maximum = 0;
  std::string m_title;
};
