// "Automatic parameters" (295): the three XY feed levels, the three Z feed levels (lengths per
// second) and the three dwell levels (seconds) of the colour shown in the machining dialog.
#pragma once
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CAutoParamsDlg : public KxDialog {
 public:
  explicit CAutoParamsDlg(CWnd* parent = nullptr);
  ~CAutoParamsDlg() override;

  BOOL OnInitDialog() override;  // hides "Load Default" (1179)
  void DoDataExchange(CDataExchange* pDX) override;

  CLengthValue m_xyMax, m_xyMid, m_xyMin;  // edits 340, 339, 338
  CLengthValue m_zMax, m_zMid, m_zMin;     // edits 343, 342, 341
  double m_dwMax = 0, m_dwMid = 0, m_dwMin = 0;  // edits 346, 345, 344
};
