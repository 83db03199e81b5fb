// The "Rounded/Chamfered angle" dialog (template 146) of the command dialogs: the radius of the
// rounded or chamfered corners that the point commands cut at the selected nodes ("&Radius",
// length edit 137, OK, Cancel). It only carries the value: the command fills it with the
// remembered corner radius and reads it back after OK.
//
// Declared here for the document; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CCornerDlg {
 public:
  explicit CCornerDlg(CWnd* parent = nullptr);
  ~CCornerDlg();
  CCornerDlg(const CCornerDlg&) = delete;
  CCornerDlg& operator=(const CCornerDlg&) = delete;

  // IDOK (1) when the user accepted the value, else IDCANCEL.
  int DoModal();

  CLengthValue m_radius;  // edit 137, metres

 private:
  CWnd* m_parent;
};
