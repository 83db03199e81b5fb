// TEST-ONLY bodies of the command dialogs that the selection drag tools open (see the header).
#include "select_dialogs_standins.h"

#include "commands/accuratepositioningdlg.h"
#include "commands/rotationdlg.h"
#include "commands/scaledlg.h"
#include "ui/msgbox.h"

// Each of the three DoModal bodies looks up the script for its own class in one static state and
// returns that script's answer. A test fills the state before the tool opens the dialog, and the
// reset puts back empty scripts so that nothing carries over.
SelectDialogStandIns& SelectDialogState() {
  static SelectDialogStandIns state;
  return state;
}

void ResetSelectDialogStandIns() { SelectDialogState() = SelectDialogStandIns(); }

CAccuratePositioningDlg::CAccuratePositioningDlg(CWnd* parent) : m_parent(parent) {}
CAccuratePositioningDlg::~CAccuratePositioningDlg() = default;
int CAccuratePositioningDlg::DoModal() {
  // A reference, not a copy, so a script must not reset or replace itself while it is running.
  const auto& script = SelectDialogState().positioning;
  return script ? script(*this) : IDCANCEL;
}

CScaleDlg::CScaleDlg(CWnd* parent) : m_parent(parent) {}
CScaleDlg::~CScaleDlg() = default;
int CScaleDlg::DoModal() {
  const auto& script = SelectDialogState().scale;
  return script ? script(*this) : IDCANCEL;
}

CRotationDlg::CRotationDlg(CWnd* parent) : m_parent(parent) {}
CRotationDlg::~CRotationDlg() = default;
int CRotationDlg::DoModal() {
  const auto& script = SelectDialogState().rotation;
  return script ? script(*this) : IDCANCEL;
}
