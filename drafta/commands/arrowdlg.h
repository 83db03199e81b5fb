// The "Arrow" dialog (template 451) of the command dialogs: the start point, length and angle of
// an arrow, its four measures and its kind. It only carries values: the arrow tool fills it,
// runs it modally and reads it back.
//
// Declared here for the canvas tools; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CArrowDlg {
 public:
  explicit CArrowDlg(CWnd* parent = nullptr);
  ~CArrowDlg();
  CArrowDlg(const CArrowDlg&) = delete;
  CArrowDlg& operator=(const CArrowDlg&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  CLengthValue m_x;  // start point
  CLengthValue m_y;
  CLengthValue m_length;
  CAngleValue m_angle;  // radians
  CLengthValue m_headWidth;
  CLengthValue m_headLength;
  CLengthValue m_neckLength;
  CLengthValue m_shaftWidth;
  int m_kind = 0;  // 0 plain, 1 orthogonal (square back of the head), 2 filar (lines)

 private:
  CWnd* m_parent;
};
