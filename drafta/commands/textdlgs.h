// The rectangle dialog (template 448 "Rectangle / Rounded rectangle ") as the text-into-rectangle
// tool uses it: the tool fills the position and the size of the text's box, runs it modally and,
// on OK, reads them back. Lengths in metres; mode 0 rectangle, 1 rounded, 2 chamfered.
//
// Declared here for the tool; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CRectangleDlg {
 public:
  explicit CRectangleDlg(CWnd* parent = nullptr);
  ~CRectangleDlg();
  CRectangleDlg(const CRectangleDlg&) = delete;
  CRectangleDlg& operator=(const CRectangleDlg&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  CLengthValue m_x;
  CLengthValue m_y;
  CLengthValue m_width;
  CLengthValue m_height;
  CLengthValue m_z;
  CLengthValue m_radius;
  int m_mode = 0;

 private:
  CWnd* m_parent;
};
