// "Surface of revolution" (template 135) of the relief subsystem: the span of the revolution.
// Radio group 211 of six picture buttons: "0 To 180 deg.", "180 To 0 deg.", "90 to -90 deg",
// "-90 to 90 deg", "Complete revolution" (595), "Partial revolution" (594) (0 to 5); "Start
// angle :" (edit 204) and "End angle :" (edit 205), angles in the current unit. It only carries
// values: the caller fills the members (radians), runs it modally and reads them back after OK.
//
// Declared here as the drawing document uses it; the body comes with the relief subsystem.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CRevolutionSurfaceDlg {
 public:
  static constexpr int IDD = 135;

  explicit CRevolutionSurfaceDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CRevolutionSurfaceDlg(const CRevolutionSurfaceDlg&) = delete;
  CRevolutionSurfaceDlg& operator=(const CRevolutionSurfaceDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  int m_span = 1;
  CAngleValue m_start;
  CAngleValue m_end;

 private:
  CWnd* m_pParent;
};
