// The two pages of the options sheet that edit the computation parameters (shell/calcparam.h):
// "Calcul parameters" and "Calcul allowances".
#pragma once

#include "kxdialog.h"
#include "shell/unitvalues.h"

// Control ids of the "Calcul parameters" page (template 115).
enum : int {
  IDC_CALC_R2D = 1025,
  IDC_CALC_ATIR = 486,
  IDC_CALC_PPS = 487,
  IDC_CALC_FLD = 488,
  IDC_CALC_OP0 = 489,
  IDC_CALC_OP1 = 490,
  IDC_CALC_TAP = 1026,
  IDC_CALC_TAPMAX = 485,
  IDC_CALC_TAPMIN = 484,
  IDC_CALC_VA0 = 491,
  IDC_CALC_VA1 = 492,
  IDC_CALC_Z3C = 383,
  IDC_CALC_SORT_MANUAL = 1030,  // first of five radio buttons (sort type 0 to 4)
  IDC_CALC_WELD = 1028,
  IDC_CALC_ACC = 384,
  IDC_CALC_KIKOUYOU = 1029,
  IDC_CALC_EXTENDED = 1109,
  IDC_CALC_ACC_LABEL = 385,
};
// First of the thirty fields of the "Calcul allowances" page (template 489): field n edits
// tolerance n.
inline constexpr int IDC_ALLOWANCE_FIRST = 1400;

class CWOptions98Calcul : public KxPropertyPage {
 public:
  CWOptions98Calcul();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Copies the page's values back into the program's block and stores it.
  void OnOK() override;

  int m_r2d = 0;
  CAngleValue m_atir;
  CLengthValue m_pps;  // metres on the page, millimetres in the block
  CLengthValue m_fld;
  UINT m_op0 = 0;  // shown as unsigned 16-bit numbers
  UINT m_op1 = 0;
  int m_tap = 0;
  CAngleValue m_tapmax;
  CAngleValue m_tapmin;
  double m_va0 = 0.0;
  double m_va1 = 0.0;
  CLengthValue m_z3c;
  int m_triage = 0;
  int m_soudure = 0;
  double m_acc = 1.0;
  int m_kikouyou = 0;
};

class CWOptions98Allowances : public KxPropertyPage {
 public:
  CWOptions98Allowances();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Copies the thirty values back into the program's block (the options command stores and hands
  // the block over once the sheet is closed).
  void OnOK() override;

  double m_eps[30] = {};
};
