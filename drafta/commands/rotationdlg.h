// The "Rotation" dialog of the command dialogs: one angle "Angle:", given and read back in
// radians.
//
// Declared here for the canvas tools; the body comes with the command dialogs.
#pragma once

class CWnd;

class CRotationDlg {
 public:
  explicit CRotationDlg(CWnd* parent = nullptr);
  ~CRotationDlg();
  CRotationDlg(const CRotationDlg&) = delete;
  CRotationDlg& operator=(const CRotationDlg&) = delete;

  // IDOK (1) when the user accepted the angle, else IDCANCEL.
  int DoModal();

  double m_angle = 0;  // radians; read back on OK

 private:
  CWnd* m_parent;
};
