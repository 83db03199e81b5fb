// Dialogs of the transform and duplication tools: "Precise rotation" (the rotation tool's F2)
// and the "Linear duplication" property sheet (the linear duplication tool's F2). They only
// carry values: the tool fills them, runs them modally and reads them back on OK.
//
// Declared here for the canvas tools; the bodies come with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

// "Precise rotation": the centre of the rotation and the angle, given and returned.
class CPreciseRotationDlg {
 public:
  explicit CPreciseRotationDlg(CWnd* parent = nullptr);
  ~CPreciseRotationDlg();
  CPreciseRotationDlg(const CPreciseRotationDlg&) = delete;
  CPreciseRotationDlg& operator=(const CPreciseRotationDlg&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  CLengthValue m_centreX;  // metres
  CLengthValue m_centreY;  // metres
  double m_angle = 0.0;    // degrees, counter-clockwise

 private:
  CWnd* m_parent;
};

// "Linear duplication" sheet: the counts (page 1), the gap between copies ("Delta") and the step
// between copies ("Decal"). Leaving the gap page sets step := box size + gap; leaving the step
// page sets gap := step - box size. The caller reads back the counts and the step.
class CReseaux98PropertySheet {
 public:
  explicit CReseaux98PropertySheet(CWnd* parent = nullptr);
  ~CReseaux98PropertySheet();
  CReseaux98PropertySheet(const CReseaux98PropertySheet&) = delete;
  CReseaux98PropertySheet& operator=(const CReseaux98PropertySheet&) = delete;

  // IDOK (1) when the user accepted the values, else IDCANCEL.
  int DoModal();

  int m_columns = 1, m_rows = 1;      // 1 to 10000 each
  double m_boxWidth = 0, m_boxHeight = 0;  // the selection's size, metres (given)
  CLengthValue m_gapX, m_gapY;        // "Delta", metres
  CLengthValue m_stepX, m_stepY;      // "Decal", metres

 private:
  CWnd* m_parent;
};
