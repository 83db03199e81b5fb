// The "Edit grid" dialog (template 104): the grid's origin, steps and flags. It only carries
// values: the document's grid command fills it and applies the result in one undo step.
#pragma once

#include "kxdialog.h"
#include "shell/unitvalues.h"

class CGridDlg : public KxDialog {
 public:
  explicit CGridDlg(CWnd* parent = nullptr);

  // Hides the "&Default" button.
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CLengthValue m_originX, m_originY, m_originZ;
  CLengthValue m_stepX, m_stepY, m_stepZ;  // 0 to 1e11 metres
  int m_enabled = 0;
  int m_visible = 0;
};

inline constexpr int IDC_GRIDDLG_DEFAULT = 144;
