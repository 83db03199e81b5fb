// The "Draw marker" dialog (template 172) of the command dialogs: the look number of the markers
// that the marker tool places ("&Number:", an integer). It only carries the value: the marker
// command fills it with the number kept while the program runs and reads it back after OK.
//
// Declared here for the document; the body comes with the command dialogs.
#pragma once

class CWnd;

class CMarkerDlg {
 public:
  explicit CMarkerDlg(CWnd* parent = nullptr);
  ~CMarkerDlg();
  CMarkerDlg(const CMarkerDlg&) = delete;
  CMarkerDlg& operator=(const CMarkerDlg&) = delete;

  // IDOK (1) when the user accepted the number, else IDCANCEL.
  int DoModal();

  int m_number = 0;  // "&Number:"

 private:
  CWnd* m_parent;
};
