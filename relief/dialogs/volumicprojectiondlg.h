// "Parallel projection on volumic bitmap" (template 147): the settings of the parallel
// projection of curves onto a relief: the radius of the tool's tip ("Tips radius tool:", 618) and
// the segmentation of the curves ("Activate segmentation", 595; "Max. cordal error:" 594 and
// "Length max:" 593, which stay enabled whatever the box says). Lengths in the current unit. The
// caller fills the members (metres), runs it modally and reads them back after OK.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CVolumicProjectionDlg {
 public:
  static constexpr int IDD = 147;
  enum : int { IDC_LENGTH_MAX = 593, IDC_CHORD_ERROR = 594, IDC_SEGMENT = 595, IDC_TIP_RADIUS = 618 };

  explicit CVolumicProjectionDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CVolumicProjectionDlg(const CVolumicProjectionDlg&) = delete;
  CVolumicProjectionDlg& operator=(const CVolumicProjectionDlg&) = delete;

  int DoModal();

  CLengthValue m_tipRadius;
  CLengthValue m_maxChordError;
  CLengthValue m_maxLength;
  int m_segment = 0;

 private:
  CWnd* m_pParent;
};
