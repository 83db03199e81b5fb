// TEST-ONLY stand-ins for the transform tools' dialogs; see transform_dialogs_standins.h.
#include "transform_dialogs_standins.h"

#include "commands/transformdlgs.h"
#include "ui/msgbox.h"

// Both dialogs take their script from one static state, each from its own field, so a test can
// script one and leave the other cancelled. The reset empties both.
TransformDialogStandIns& TransformDialogState() {
  static TransformDialogStandIns state;
  return state;
}

void ResetTransformDialogStandIns() { TransformDialogState() = TransformDialogStandIns(); }

CPreciseRotationDlg::CPreciseRotationDlg(CWnd* parent) : m_parent(parent) {}
CPreciseRotationDlg::~CPreciseRotationDlg() = default;
int CPreciseRotationDlg::DoModal() {
  // The script is not copied, so it must stay in place until it returns; resetting the state from
  // inside it would destroy it mid-call.
  const auto& script = TransformDialogState().preciseRotation;
  return script ? script(*this) : IDCANCEL;
}

CReseaux98PropertySheet::CReseaux98PropertySheet(CWnd* parent) : m_parent(parent) {}
CReseaux98PropertySheet::~CReseaux98PropertySheet() = default;
int CReseaux98PropertySheet::DoModal() {
  const auto& script = TransformDialogState().linearSheet;
  return script ? script(*this) : IDCANCEL;
}
