// The "Edit guide lines" dialog (template 108): shows the guides of the drawing one at a time and
// ends with what the user asked for; the document's guide command does it in one undo step.
#pragma once

#include "kxdialog.h"
#include "shell/unitvalues.h"

class CObDrafta;

enum : int {
  IDC_GUIDE_DELETE = 175,
  IDC_GUIDE_ADD = 176,
  IDC_GUIDE_CHANGE = 177,
  IDC_GUIDE_NEXT = 178,
  IDC_GUIDE_DELETE_ALL = 179,
  IDC_GUIDE_HORIZONTAL = 172,
  IDC_GUIDE_VERTICAL = 173,
  IDC_GUIDE_INCLINED = 1176,
  IDC_GUIDE_POSITION = 180,
  IDC_GUIDE_X = 181,
  IDC_GUIDE_Y = 182,
  IDC_GUIDE_ANGLE = 183,
  // The labels, enabled and disabled with their fields.
  IDC_GUIDE_POSITION_LABEL = 184,
  IDC_GUIDE_X_LABEL = 185,
  IDC_GUIDE_Y_LABEL = 186,
  IDC_GUIDE_ANGLE_LABEL = 187,
};

class CGuideLinesDlg : public KxDialog {
 public:
  explicit CGuideLinesDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // "&Close": the fields must read; then the dialog is cancelled.
  void OnCancel() override;

  CLengthValue m_position;  // value of a horizontal or vertical guide
  int m_kind = -1;          // radio index while open; at Add and Change the guide kind (3 inclined)
  CLengthValue m_x, m_y;    // point of an inclined guide
  CAngleValue m_angle;      // direction of an inclined guide
  int m_current = 0;        // set by the caller: the guide shown
  CObDrafta* m_guides = nullptr;  // set by the caller: the document's guide container
  int m_count = 0;                // number of guides, taken at opening

 private:
  void ShowCurrent();
  void EnableForKind(int index);
  void Finish(int result);
};
