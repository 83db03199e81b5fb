// "Bracing" (template 137): the settings of the wrapping of curves onto a surface. Whether the
// curves are first cut into segments ("Activate segmentation", 595, which enables "Max. cordal
// error:" 594 and "Length max:" 593), the accuracy of the marker's search on the surface
// ("Accuracy of marker:" 596) and the order of the two parameter directions ("Iso U/W" 0, "Iso
// W/U" 1, radio group 597). Lengths are shown in the current unit. The caller fills the members
// (metres), runs it modally and reads them back after OK; on Cancel they are as given.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CBracingDlg {
 public:
  static constexpr int IDD = 137;
  enum : int { IDC_LENGTH_MAX = 593, IDC_CHORD_ERROR = 594, IDC_SEGMENT = 595, IDC_ACCURACY = 596, IDC_ISO_UW = 597,
               IDC_ISO_WU = 598 };

  explicit CBracingDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CBracingDlg(const CBracingDlg&) = delete;
  CBracingDlg& operator=(const CBracingDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  CLengthValue m_maxChordError;   // "Max. cordal error:"
  CLengthValue m_maxLength;       // "Length max:"
  CLengthValue m_markerAccuracy;  // "Accuracy of marker:"
  int m_segment = 0;              // "Activate segmentation"
  int m_direction = -1;           // 0 "Iso U/W", 1 "Iso W/U"

 private:
  CWnd* m_pParent;
};
