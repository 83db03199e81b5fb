// A small prompt for one value as free text ("Value of column"): Enter confirms, Escape cancels.
#pragma once
#include "afx/cstring.h"
#include "kxdialog.h"

class CColumnValueDlg : public KxDialog {
 public:
  explicit CColumnValueDlg(CWnd* parent = nullptr);
  ~CColumnValueDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  CString m_value;
};
