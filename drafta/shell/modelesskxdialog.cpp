// The base of the program's modeless dialogs.
#include "shell/modelesskxdialog.h"

#include <QtWidgets/QDialog>

CModelessKxDialog::CModelessKxDialog() = default;
CModelessKxDialog::CModelessKxDialog(UINT templateId, CWnd* parent) : KxDialog(templateId, parent) {}
CModelessKxDialog::CModelessKxDialog(const qv::ui::DialogTemplate& tmpl, CWnd* parent) : KxDialog(tmpl, parent) {}
CModelessKxDialog::~CModelessKxDialog() = default;

BOOL CModelessKxDialog::Create(UINT templateId, CWnd* parent) {
  m_template = qv::ui::FindDialogTemplate(templateId);
  return CDialog::Create(parent);
}

BOOL CModelessKxDialog::Create(const qv::ui::DialogTemplate& tmpl, CWnd* parent) {
  m_template = &tmpl;
  return CDialog::Create(parent);
}

BOOL CModelessKxDialog::UpdateData(BOOL bSaveAndValidate) {
  // A window hidden by Cancel and shown again is no longer being cancelled.
  if (QDialog* d = GetDialog(); d && d->isVisible() && d->result() == IDCANCEL) d->setResult(0);
  return KxDialog::UpdateData(bSaveAndValidate);
}
