// "Extend surface" (template 519): how far and where an untrimmed surface is extended. "Distance
// to extend" (edit 1298, a length in the current unit); radio group 1294 "U-direction" / 1295
// "V-direction" (0, 1); radio group 1296 "Start Edge" / 1297 "End Edge" (0, 1). Leaving the
// distance or clicking a choice reads the fields and shows them again. The caller fills the
// members (metres), runs it modally and reads them back after OK; on Cancel they are as given.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CExtendSurfaceDlg {
 public:
  static constexpr int IDD = 519;
  enum : int { IDC_U = 1294, IDC_V = 1295, IDC_START_EDGE = 1296, IDC_END_EDGE = 1297, IDC_DISTANCE = 1298 };

  explicit CExtendSurfaceDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CExtendSurfaceDlg(const CExtendSurfaceDlg&) = delete;
  CExtendSurfaceDlg& operator=(const CExtendSurfaceDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  void SetValues(double distance, int direction, int edge) {
    m_distance = distance;
    m_direction = direction;
    m_edge = edge;
  }
  void GetValues(double& distance, int& direction, int& edge) const {
    distance = m_distance;
    direction = m_direction;
    edge = m_edge;
  }

  CLengthValue m_distance;
  int m_edge = -1;       // 0 "Start Edge", 1 "End Edge"; none chosen
  int m_direction = -1;  // 0 "U-direction", 1 "V-direction"; none chosen

 private:
  CWnd* m_pParent;
};
