// CSelectVariableDlg: dialog 202 "Select variable", in which the user picks one of the
// document's variables, or types a new name, for a variable field inserted into a text. The
// list proposes a new name "VAR<n>" first, then the variables in table order, and opens on the
// first variable (on the proposed name when there is none).
#pragma once

#include "afx/cstring.h"
#include "kxdialog.h"

class CDraftaDoc;

class CSelectVariableDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 202;
  enum : int { IDC_PROMPT = 1115, IDC_VARIABLES = 1169 };

  explicit CSelectVariableDlg(CWnd* parent = nullptr);
  ~CSelectVariableDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  // Lists the proposed name and the document's variables and selects the first variable, or the
  // proposed name without any; 0
  // without a document (the list stays empty, a name can still be typed).
  BOOL OnInitDialog() override;
  // The selected item's text, or the typed text when it names no item of the list.
  void OnOK() override;

  CString name;                   // the result
  CDraftaDoc* document = nullptr;  // whose variables are listed; not owned
  int nextNumber = 0;             // number of the proposed new name
  CComboBox combo;                // control 1169
};
