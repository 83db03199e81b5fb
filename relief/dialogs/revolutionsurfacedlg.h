// "Surface of revolution" (template 135): the span of the revolution. Radio group 211 of six
// buttons inside "Choice a span": "0 To 180 deg.", "180 To 0 deg.", "90 to -90 deg", "-90 to 90
// deg", "Complete revolution", "Partial revolution" (span 0 to 5); "Start angle :" (edit 204) and
// "End angle :" (edit 205), in degrees, typed only for the partial revolution. A span button sets
// the angles of its preset. On OK both angles are brought into 0 to 2 pi. The caller fills the
// members (radians), runs it modally and reads them back after OK; on Cancel they are as given.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CRevolutionSurfaceDlg {
 public:
  static constexpr int IDD = 135;
  enum : int { IDC_START = 204, IDC_END = 205, IDC_SPAN = 211 };

  explicit CRevolutionSurfaceDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CRevolutionSurfaceDlg(const CRevolutionSurfaceDlg&) = delete;
  CRevolutionSurfaceDlg& operator=(const CRevolutionSurfaceDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  CAngleValue m_end = 3.14159265358979323846;
  CAngleValue m_start = 0.0;
  int m_span = -1;  // none chosen

 private:
  CWnd* m_pParent;
};
