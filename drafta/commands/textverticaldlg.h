// The "Vertical text" dialog of the command dialogs: the insertion point of a vertical text, X
// and Y as length fields (metres inside).
//
// Declared here for the document's text commands; the body comes with the command dialogs.
#pragma once

class CWnd;

class CVerticalTextDlg {
 public:
  enum : int { IDC_X = 206, IDC_Y = 205 };

  explicit CVerticalTextDlg(CWnd* parent = nullptr);
  ~CVerticalTextDlg();
  CVerticalTextDlg(const CVerticalTextDlg&) = delete;
  CVerticalTextDlg& operator=(const CVerticalTextDlg&) = delete;

  // IDOK (1) when the user accepted the point, else IDCANCEL.
  int DoModal();

  double m_x = 0;  // metres; read back on OK
  double m_y = 0;

 private:
  CWnd* m_parent;
};
