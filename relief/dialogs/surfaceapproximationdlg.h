// "Surface approximation" (template 518): how a relief is approximated by a surface: within an
// error bound ("Error bound", method 0, edit 1332) or through a number of points in each
// direction ("Required points of approximation", method 1; "In u-direction" 1151, "In
// v-direction" 1152). The fields of the method not chosen are disabled. The caller fills it
// through SetValues, runs it modally and reads the values back after OK.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CSurfaceApproximationDlg {
 public:
  static constexpr int IDD = 518;
  enum : int { IDC_ERROR_BOUND_METHOD = 211, IDC_POINTS_METHOD = 1326, IDC_ERROR_BOUND = 1332, IDC_POINTS_U = 1151,
               IDC_POINTS_V = 1152 };

  explicit CSurfaceApproximationDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CSurfaceApproximationDlg(const CSurfaceApproximationDlg&) = delete;
  CSurfaceApproximationDlg& operator=(const CSurfaceApproximationDlg&) = delete;

  int DoModal();

  // A method other than 0 or 1 becomes 0 with an error bound of 0.001 m.
  void SetValues(int method, double errorBound, int pointsU, int pointsV);
  void GetValues(int& method, double& errorBound) const {
    method = m_method;
    errorBound = m_errorBound;
  }

  int m_method = -1;
  CLengthValue m_errorBound = 0.00001;
  int m_pointsU = 0;
  int m_pointsV = 0;

 private:
  CWnd* m_pParent;
};
