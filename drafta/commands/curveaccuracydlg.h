// "Accuracy" (template 449): the accuracies of the projection and mapping commands. Curve
// accuracy (edit 1201) and surface accuracy (edit 1202), lengths in the current unit, each
// raised to 1e-6 m when the dialog opens and when its field loses the focus; the switch
// "Vectorization of segments in Bezier" (check box 1212); the mapping side, radio 1185 "Top"
// (0) and 1176 "Bottom" (1), enabled only when the caller asks. It only carries values: the
// caller fills the members (metres), runs it modally and reads them back after OK.
//
// Declared here for the document's mapping commands; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CCurveAccuracyDlg {
 public:
  static constexpr int IDD = 449;
  // The least accuracy the fields take, metres.
  static constexpr double kLeastAccuracy = 1e-6;

  explicit CCurveAccuracyDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CCurveAccuracyDlg(const CCurveAccuracyDlg&) = delete;
  CCurveAccuracyDlg& operator=(const CCurveAccuracyDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  CLengthValue m_curveAccuracy;
  CLengthValue m_surfaceAccuracy;
  int m_bezier = 0;          // "Vectorization of segments in Bezier"
  int m_side = 1;            // 0 "Top", 1 "Bottom"
  int m_sideEnabled = 0;     // the two side radios enabled

 private:
  CWnd* m_pParent;
};
