// Rotary axis dialogs of the machining dialog: "Cylinder" (136), "Cylinder parameters" (293) and
// "Circular" (175). Each edits copies that the caller takes back on OK.
#pragma once
#include <memory>
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CCylinderDlg : public KxDialog {
 public:
  explicit CCylinderDlg(CWnd* parent = nullptr);
  ~CCylinderDlg() override;
  BOOL OnInitDialog() override;  // the axis letter in the caption
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_axis;                // "X" or "Y"
  int m_inv = 0;                 // check 1117
  CLengthValue m_p1, m_p2;       // edits 1110, 1113
  CLengthValue m_d1, m_d2;       // edits 1109, 1112: 1e-9 m to 1e8 m
  CLengthValue m_z1, m_z2;       // edits 1111, 1114
};

class CCylParamsDlg : public KxDialog {
 public:
  static constexpr int kMaxCylinders = 8;
  explicit CCylParamsDlg(CWnd* parent = nullptr);
  ~CCylParamsDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  int m_count = 0;    // cylinders listed, 0 to 8
  int m_current = 0;  // combo 1055; 0 is "On plate"
  CString m_name[kMaxCylinders + 1];
  double m_dmax[kMaxCylinders + 1] = {};
  double m_dmin[kMaxCylinders + 1] = {};
  CLengthValue m_diameter;  // edit 340, within the current cylinder's limits (edits 338, 339)

  // Selects cylinder n (0 to the count; 0 hides the diameter fields) and keeps the diameter in
  // its limits.
  void SelectIndex(int n);
  void ClampDiameter();

 private:
  std::unique_ptr<class FieldLeaveWatch> m_leave;
};

class CCircularDlg : public KxDialog {
 public:
  explicit CCircularDlg(CWnd* parent = nullptr);
  ~CCircularDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_axis;
  CLengthValue m_a[3];  // "Origin": edits 1118, 1119, 1120
  CLengthValue m_b[3];  // "Axis": edits 1121, 1122, 497
  CLengthValue m_c[3];  // "0 angle": edits 1123, 1124, 1125
  int m_inv = 0;        // check 1126 "Invert angle"
  int m_dirInter = 0;   // check 1127 "Convex side"
};
