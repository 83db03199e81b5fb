// CDiagonalTextDlg: the dialog of the "Diagonal text" command (template 226), asking for the
// insertion point, the angle of the text and whether its characters are slanted by that angle.
#pragma once

#include "kxdialog.h"
#include "shell/unitvalues.h"

class CDiagonalTextDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 226;
  enum : int { IDC_ANGLE = 1420, IDC_OPTION = 1421, IDC_X = 206, IDC_Y = 205 };

  explicit CDiagonalTextDlg(CWnd* parent = nullptr);
  ~CDiagonalTextDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CAngleValue angle;   // angle of the text
  int option = 0;      // 1: the characters are slanted by the text's angle
  CLengthValue x;      // insertion point
  CLengthValue y;
};
