// The "Offset" dialog (template 469) of the command dialogs: the offset distance, the kind of
// corners and the side, and whether the current curves are kept. It only carries values: the
// document's offset command fills it from the values kept since the last offset, runs it modally
// and reads it back. OK refuses a negative distance ("Offset must be positive !", string 559)
// and stays open.
//
// Declared here for the document; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class COffsetDlg {
 public:
  explicit COffsetDlg(CWnd* parent = nullptr);
  ~COffsetDlg();
  COffsetDlg(const COffsetDlg&) = delete;
  COffsetDlg& operator=(const COffsetDlg&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  CLengthValue m_offset;  // "&Offset:", metres, 0 or more after OK
  int m_join = -1;        // corners: 0 "Round", 1 "Sharp", 2 "Chanfer"
  int m_side = -1;        // 0 "Outer", 1 "Inner"
  int m_keep = 0;         // "Keep current curves"

 private:
  CWnd* m_parent;
};
