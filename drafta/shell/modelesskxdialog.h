// The base of the program's modeless dialogs (the colour palette window): a KxDialog made with
// Create and shown beside the main frame; Cancel hides it; its owner shows
// it again or destroys it.
#pragma once

#include "kxdialog.h"

class CModelessKxDialog : public KxDialog {
 public:
  CModelessKxDialog();
  CModelessKxDialog(UINT templateId, CWnd* parent);
  CModelessKxDialog(const qv::ui::DialogTemplate& tmpl, CWnd* parent);
  ~CModelessKxDialog() override;

  // Creates the window of the template (registered by id, or given) modelessly and shows it.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(const qv::ui::DialogTemplate& tmpl, CWnd* parent = nullptr);
  using CDialog::Create;

  // Cancel hides the window (KxDialog::OnCancel), which keeps the cancel as its result. Once the
  // window is shown again the data are exchanged again.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE) override;
};
