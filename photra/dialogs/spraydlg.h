// "Configuration of spray": size, speed and, for true-colour images, up to sixteen spray colours
// with their importance. Works on a copy of the document's spray parameters, written back on OK.
#pragma once

#include "kxdialog.h"
#include "photra/sprayparams.h"

class CSprayDlg : public KxDialog {
 public:
  enum {
    IDD = 165, IDC_COUNT = 1203, IDC_SPEED = 1204, IDC_IMPORTANCE = 1205, IDC_PREVIEW = 1210, IDC_GRID = 1211,
    IDC_SWATCH = 1212, IDC_SIZE = 1214
  };
  explicit CSprayDlg(CWnd* parent = nullptr);
  void SetUpSpray(CSprayParams* params, int coloursAllowed, int currentPixel);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  // A click in the colour grid (grid pixels) selects that colour; one on the swatch edits it.
  void ClickGrid(int x, int y);
  void ClickSwatch();
  CSprayParams& GetWorking() { return m_working; }
  int GetSelected() const { return m_selected; }

 private:
  CSprayParams* m_target = nullptr;
  CSprayParams m_working;
  int m_coloursAllowed = 0;
  int m_selected = 0;
  int m_size = 1;
  int m_count = 1;
  bool m_initialising = true;
};
