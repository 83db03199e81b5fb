// The "Wizard" of the photo command (template 475), shown when the selection holds no picture: a
// button to scan one, a button to load a bitmap file. Each ends the dialog with OK and leaves its
// choice: 1 scan, 2 load; Cancel leaves 0.
#pragma once
#include "kxdialog.h"

class CPhotoSourceWizard : public KxDialog {
 public:
  static constexpr int IDD = 475;
  static constexpr int IDC_SCAN = 1200;
  static constexpr int IDC_LOAD = 1201;
  static constexpr int kChoiceScan = 1;
  static constexpr int kChoiceLoad = 2;

  explicit CPhotoSourceWizard(CWnd* parent = nullptr);
  ~CPhotoSourceWizard() override;

  int m_choice = 0;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
};
