// The "Draw hole" dialog (template 199) of the command dialogs: the diameter and depth of fixation
// holes, the X and Y margins from the material's edges, and nine position cells on a picture of
// the material (toggles 694 to 702: top left, top centre, top right, middle right, bottom right,
// bottom centre, bottom left, middle left, centre). Four buttons toggle groups of cells (the
// corners, top and bottom centre, middle left and right, the centre); the X margin field shows
// only while a corner or a middle-left/right cell is on, the Y margin only while a corner or a
// top/bottom-centre cell is on. Every cell is off when the dialog opens.
//
// Declared here for the document; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CHoleDlg {
 public:
  static constexpr int kPositions = 9;

  explicit CHoleDlg(CWnd* parent = nullptr);
  ~CHoleDlg();
  CHoleDlg(const CHoleDlg&) = delete;
  CHoleDlg& operator=(const CHoleDlg&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  CLengthValue m_diameter;  // edit 137, metres
  CLengthValue m_depth;     // edit 138, metres
  CLengthValue m_marginX;   // edit 1113, from the left or right edge
  CLengthValue m_marginY;   // edit 1112, from the bottom or top edge
  int m_positions[kPositions] = {};  // the cells in control order, 1 when on

 private:
  CWnd* m_parent;
};
