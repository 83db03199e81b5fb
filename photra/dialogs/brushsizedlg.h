// "Brush configuration": the brush diameter, with a picture of the brush.
#pragma once

#include "kxdialog.h"

class CBrushSizeDlg : public KxDialog {
 public:
  enum { IDD = 164, IDC_PREVIEW = 1218, IDC_LABEL = 1219, IDC_SIZE = 1220 };
  explicit CBrushSizeDlg(CWnd* parent = nullptr);
  // The caller's size: its value is shown, OK writes the new one there.
  void SetSize(int* size);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  UINT m_size = 4;

 private:
  int* m_result = nullptr;
  bool m_initialising = true;
};
