// The "Positioning point " dialog (template 394) of the command dialogs: the F2 entry of the
// canvas, where the user types the cursor's position. Three length fields X, Y and Z under
// "Cartesian coordinates", the polar form of X and Y (R and "&Angle:") under "Polar coordinates"
// and the check box "Relative coordinates".
//
// The opener fills the absolute cursor position, the reference point (the last applied cursor
// position) and the relative flag. While the flag is on the dialog shows and edits X, Y and Z
// relative to the reference point: it subtracts the reference when it opens, converts the shown
// values when the box is toggled and adds the reference back on OK. Editing R or the angle
// recomputes X = R cos a and Y = R sin a; editing X or Y recomputes R = sqrt(X^2 + Y^2) and
// a = acos(X / R), negated when Y < 0, 0 when R is not above 1e-12. After OK, m_x, m_y and m_z
// hold the absolute point and m_relative the final state of the box.
//
// Declared here for the canvas; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CPositioningPointDlg {
 public:
  explicit CPositioningPointDlg(CWnd* parent = nullptr);
  ~CPositioningPointDlg();
  CPositioningPointDlg(const CPositioningPointDlg&) = delete;
  CPositioningPointDlg& operator=(const CPositioningPointDlg&) = delete;

  // IDOK (1) when the user accepted the point, else IDCANCEL; nothing is to be read on Cancel.
  int DoModal();

  CLengthValue m_x, m_y, m_z;                      // "&X:", "&Y:", "&Z:": the absolute point, metres
  CLengthValue m_refX, m_refY, m_refZ;             // set by the opener: what relative values refer to
  int m_relative = 0;                              // "Relative coordinates"

 private:
  CWnd* m_parent;
};
