// TEST-ONLY bodies of the dialogs of the curve-point commands (see point_dialogs_standins.h).
#include "point_dialogs_standins.h"

#include "commands/autoconnectdlg.h"
#include "ui/msgbox.h"

PointDialogStandIns& PointDialogState() {
  static PointDialogStandIns state;
  return state;
}

void ResetPointDialogStandIns() { PointDialogState() = PointDialogStandIns(); }

namespace {
template <class Dialog>
int RunScript(const std::function<int(Dialog&)>& script, Dialog& dialog) {
  ++PointDialogState().openings;
  return script ? script(dialog) : IDCANCEL;
}
}  // namespace

CAutoConnectDlg::CAutoConnectDlg(CWnd* parent) : m_parent(parent) {}
CAutoConnectDlg::~CAutoConnectDlg() = default;
int CAutoConnectDlg::DoModal() { return RunScript(PointDialogState().autoConnect, *this); }
