// The segmentation dialog of the image library (template 134): the largest chordal error and the
// largest length of the straight segments a curve is cut into, lengths shown in the current
// unit. The caller fills the members (metres), runs it modally and reads them back after OK.
#pragma once
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CSegmentationDlg : public KxDialog {
 public:
  static constexpr int IDD = 134;
  static constexpr int IDC_MAX_LENGTH = 593;
  static constexpr int IDC_MAX_CHORD_ERROR = 594;

  explicit CSegmentationDlg(CWnd* parent = nullptr);
  ~CSegmentationDlg() override;
  CSegmentationDlg(const CSegmentationDlg&) = delete;
  CSegmentationDlg& operator=(const CSegmentationDlg&) = delete;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  CLengthValue m_maxChordError;  // "Max. cordal error:"
  CLengthValue m_maxLength;      // "Length max:"
};
