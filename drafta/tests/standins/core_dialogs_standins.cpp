// TEST-ONLY bodies of the positioning, marker and hole dialogs (see core_dialogs_standins.h).
#include "core_dialogs_standins.h"

#include "commands/holedlg.h"
#include "commands/positioningpointdlg.h"
#include "ui/msgbox.h"

CoreDialogStandIns& CoreDialogState() {
  static CoreDialogStandIns state;
  return state;
}

void ResetCoreDialogStandIns() { CoreDialogState() = CoreDialogStandIns(); }

namespace {
template <class Dialog>
int RunScript(const std::function<int(Dialog&)>& script, Dialog& dialog) {
  return script ? script(dialog) : IDCANCEL;
}
}  // namespace

CPositioningPointDlg::CPositioningPointDlg(CWnd* parent) : m_parent(parent) {}
CPositioningPointDlg::~CPositioningPointDlg() = default;
int CPositioningPointDlg::DoModal() { return RunScript(CoreDialogState().positioningPoint, *this); }

CHoleDlg::CHoleDlg(CWnd* parent) : m_parent(parent) {}
CHoleDlg::~CHoleDlg() = default;
int CHoleDlg::DoModal() { return RunScript(CoreDialogState().hole, *this); }
