// The "Point attribute" dialog (template 114) of the command dialogs: the position and weight of
// the selected control points of a curve and their kind. It only carries values: the document
// fills it from the selected points, runs it modally and reads it back.
//
// Lengths are shown in the current display unit. A value of kPointUndetermined (1e-199,
// cam/editing.h) shows an empty field, and an empty field gives that value back. Each choice is
// 0 (not set), 1 (set) or 2 (undetermined: the points differ). OK refuses a W of 0 or less and
// stays open.
//
// Declared here for the document; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CPointAttributeDlg {
 public:
  explicit CPointAttributeDlg(CWnd* parent = nullptr);
  ~CPointAttributeDlg();
  CPointAttributeDlg(const CPointAttributeDlg&) = delete;
  CPointAttributeDlg& operator=(const CPointAttributeDlg&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  CLengthValue m_x;  // "&X:", metres
  CLengthValue m_y;  // "&Y:"
  CLengthValue m_z;  // "&Z:"
  double m_w = 1;    // "&W:", above 0 after OK unless undetermined
  int m_in = 0;           // "&In"
  int m_out = 0;          // "&Out"
  int m_angular = 0;      // "&Angular"
  int m_tangent = 0;      // "&Tangent"
  int m_symmetrical = 0;  // "&Symmetrical"

 private:
  CWnd* m_parent;
};
