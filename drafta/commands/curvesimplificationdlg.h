// The curve simplification dialog (template 567, no caption) of the command dialogs: the accuracy
// within which a curve is refitted with fewer points ("Accuracy", length edit 1150, OK, Cancel).
// It opens on 0.0001 m unless the command gives its remembered value, and on OK gives back the
// absolute value of what was typed.
//
// Declared here for the document; the body comes with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CCurveSimplificationDlg {
 public:
  explicit CCurveSimplificationDlg(CWnd* parent = nullptr);
  ~CCurveSimplificationDlg();
  CCurveSimplificationDlg(const CCurveSimplificationDlg&) = delete;
  CCurveSimplificationDlg& operator=(const CCurveSimplificationDlg&) = delete;

  // IDOK (1) when the user accepted the value, else IDCANCEL.
  int DoModal();

  CLengthValue m_accuracy = 0.0001;  // edit 1150, metres, not negative after OK

 private:
  CWnd* m_parent;
};
