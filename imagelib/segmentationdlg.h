// The segmentation dialog of the image library (template 134): the largest chordal error and the
// largest length of the straight segments a curve is cut into, lengths shown in the current
// unit. It only carries values: the caller fills the members (metres), runs it modally and reads
// them back after OK.
//
// Declared here as the drawing document uses it; the body comes with the image library.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CSegmentationDlg {
 public:
  static constexpr int IDD = 134;

  explicit CSegmentationDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CSegmentationDlg(const CSegmentationDlg&) = delete;
  CSegmentationDlg& operator=(const CSegmentationDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  CLengthValue m_maxChordError;  // "Max. cordal error:"
  CLengthValue m_maxLength;      // "Length max:"

 private:
  CWnd* m_pParent;
};
