// The bracing dialog of the relief subsystem (template 137): the settings of the wrapping of
// curves onto a surface. The accuracy of the marker's search on the surface, the order of the two
// parameter directions ("Iso U/W" 0, "Iso W/U" 1) and whether the curves are first cut into
// segments ("Activate segmentation", which enables the two lengths of the segmentation). Lengths
// are shown in the current unit. It only carries values: the caller fills the members (metres),
// runs it modally and reads them back after OK.
//
// Declared here as the drawing document uses it; the body comes with the relief subsystem.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CBracingDlg {
 public:
  static constexpr int IDD = 137;

  explicit CBracingDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CBracingDlg(const CBracingDlg&) = delete;
  CBracingDlg& operator=(const CBracingDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  CLengthValue m_markerAccuracy;  // "Accuracy of marker:"
  int m_direction = 1;            // 0 "Iso U/W", 1 "Iso W/U"
  int m_segment = 1;              // "Activate segmentation"
  CLengthValue m_maxLength;       // "Length max:"
  CLengthValue m_maxChordError;   // "Max. cordal error:"

 private:
  CWnd* m_pParent;
};
