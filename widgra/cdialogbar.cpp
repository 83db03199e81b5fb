/*
 * Both Create forms end in CreateFrom, which builds the controls into a fresh host widget and
 * records it in m_widget only once the build has succeeded.
 */
#include "cdialogbar.h"

#include "kxstyles.h"

#include <QtWidgets/QWidget>

CDialogBar::CDialogBar() : CDialog(nullptr, nullptr, true) {}

CDialogBar::~CDialogBar() { DestroyBar(); }

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  return CreateFrom(parent, qv::ui::FindDialogTemplate(templateId), style, id);
}

BOOL CDialogBar::Create(CWnd* parent, const qv::ui::DialogTemplate& tmpl, UINT style, UINT id) {
  return CreateFrom(parent, &tmpl, style, id);
}

BOOL CDialogBar::CreateFrom(CWnd* parent, const qv::ui::DialogTemplate* tmpl, UINT style, UINT id) {
  // The old bar goes before the template is checked, so a failed Create also leaves no bar.
  DestroyBar();
  if (!tmpl) return FALSE;
  m_template = tmpl;
  m_parent = parent;
  auto* host = new QWidget(parent ? parent->GetWidget() : nullptr);
  if (!BuildInto(host, false)) {
    ReleaseControls();
    delete host;
    return FALSE;
  }
  m_widget = host;
  m_id = static_cast<int>(id);
  host->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

void CDialogBar::DestroyBar() {
  QWidget* host = m_widget;
  if (!host) return;
  // The controls are released while their widgets still exist; deleting the host destroys its
  // child widgets.
  ReleaseControls();
  m_widget = nullptr;
  delete host;
}
