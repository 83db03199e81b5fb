// The "Auto connection" dialog (template 522) of the command dialogs: the two distances of the
// automatic connection of open contours, "Merging point distance" (length edit 1363: ends closer
// than this become one node) and "Linking point distance" (length edit 1151: ends closer than
// this are joined), with two pictures (bitmaps 523 and 1135), OK and Cancel. It only carries the
// values: the command fills it with the remembered distances and reads them back after OK.
//
// Declared here for the document; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CAutoConnectDlg {
 public:
  explicit CAutoConnectDlg(CWnd* parent = nullptr);
  ~CAutoConnectDlg();
  CAutoConnectDlg(const CAutoConnectDlg&) = delete;
  CAutoConnectDlg& operator=(const CAutoConnectDlg&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  CLengthValue m_merging;  // edit 1363, metres
  CLengthValue m_linking;  // edit 1151, metres

 private:
  CWnd* m_parent;
};
