// The dialog of the relief command "Perling" (template 474, caption "Linear duplication"): how
// the elements follow each contour, either at a fixed distance (edit 1297) or as a fixed number
// per contour (edit 1300), chosen by the radios "Fixed distance" (0) and "Fixed number" (1), and
// "Rotate" (the elements turn with the contour). Only the field of the chosen way is enabled; with
// no way chosen, the number's. It only carries values: the command fills it from the remembered
// ones (rotate, 5 mm, 12, fixed distance), runs it modally and reads them back after OK.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CPerlingDlg {
 public:
  explicit CPerlingDlg(CWnd* parent = nullptr);
  ~CPerlingDlg();
  CPerlingDlg(const CPerlingDlg&) = delete;
  CPerlingDlg& operator=(const CPerlingDlg&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  int m_rotate = 0;
  CLengthValue m_distance;  // metres
  int m_count = 0;
  int m_spacingMode = -1;   // 0 fixed distance, 1 fixed number, -1 none chosen

 private:
  CWnd* m_parent;
};
