// Three small dialogs of the machining dialog: "Vinyl" (134), "Specifications" (137) and
// "Multi Z" (135). Each edits copies that the caller takes back on OK.
#pragma once
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CVinylDlg : public KxDialog {
 public:
  explicit CVinylDlg(CWnd* parent = nullptr);
  ~CVinylDlg() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_newOrigine = 0;     // check 1093
  CLengthValue m_pageFeed;  // edit 1095
  double m_press = 0;       // edit 1060
};

class CSpecificationsDlg : public KxDialog {
 public:
  explicit CSpecificationsDlg(CWnd* parent = nullptr);
  ~CSpecificationsDlg() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_contMode = -1;   // 1147 "Stroke", 1148 "Continuous"
  int m_cutPress = -1;   // 1127-1136
  int m_cutLength = -1;  // 1137-1146
  int m_cutSpeed = -1;   // 1149-1158
};

class CMultiZDlg : public KxDialog {
 public:
  explicit CMultiZDlg(CWnd* parent = nullptr);
  ~CMultiZDlg() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_tyZp = -1;     // radios 1105 "None", 1107 "Tools info (depth of cut)", 1106 "Manual"
  CLengthValue m_zi;   // edit 1102
};
