// "Extend surface" (template 519) of the relief subsystem: how far and where an untrimmed
// surface is extended. "Distance to extend" (edit 1298, a length in the current unit); radio
// group 1294 "U-direction" / 1295 "V-direction" (0, 1); radio group 1296 "Start Edge" / 1297
// "End Edge" (0, 1). Every change refreshes the dialog's data both ways. It only carries
// values: the caller fills the members (metres), runs it modally and reads them back after OK.
//
// Declared here as the drawing document uses it; the body comes with the relief subsystem.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CExtendSurfaceDlg {
 public:
  static constexpr int IDD = 519;

  explicit CExtendSurfaceDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CExtendSurfaceDlg(const CExtendSurfaceDlg&) = delete;
  CExtendSurfaceDlg& operator=(const CExtendSurfaceDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  CLengthValue m_distance;
  int m_direction = 0;  // 0 "U-direction", 1 "V-direction"
  int m_edge = 0;       // 0 "Start Edge", 1 "End Edge"

 private:
  CWnd* m_pParent;
};
