// The import progress dialog "File import": a percentage bar in frame 102, the text 103
// "Import in progress..." and a Cancel button that sets the running import's cancel flag. It is
// modeless: the reader keeps the interface alive by calling SetPourcent (importers::ImportProgress)
// at its own pace.
#pragma once

#include "kxdialog.h"

class CDlgPourcent : public KxDialog {
 public:
  static constexpr int kFrameId = 102;
  static constexpr int kTextId = 103;
  static constexpr UINT kTemplateId = 101;

  // The dialog of the template id the program passes (101 is "File import", built here).
  explicit CDlgPourcent(UINT templateId = kTemplateId);
  ~CDlgPourcent() override;

  BOOL OnInitDialog() override;
  // Sets the flags; the dialog stays open until the reader has stopped.
  void OnCancel() override;
  // Enter does not close it either.
  void OnOK() override;

  // Draws the bar when `percent` differs from the one last drawn, then lets the events through.
  void SetPourcent(int percent);
  // How many times the bar was drawn (tests).
  int DrawCount() const;

  int cancelled = 0;
  int lastPercent = 0;
};
