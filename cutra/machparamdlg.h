// "Machining parameters" (133): the positions of a run, the Z levels around contours and the
// output of curves as segments; the machining dialog checks the Z levels after OK.
#pragma once
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CMachParamsDlg : public KxDialog {
 public:
  explicit CMachParamsDlg(CWnd* parent = nullptr);
  ~CMachParamsDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;

  int m_vta = 0;                  // check 1089 "Output curves as segments"
  CLengthValue m_xyzTch[3];       // edits 295, 296, 297
  CLengthValue m_xyzUp[3];        // edits 1090, 1091, 1092
  CLengthValue m_zg;              // edit 299
  CLengthValue m_zp;              // edit 298
  CLengthValue m_xyzIni[3];       // edits 1093, 1094, 1095
  CLengthValue m_zf;              // edit 1101
  CLengthValue m_zd;              // edit 1100
};
