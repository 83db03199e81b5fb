// TEST-ONLY bodies of the marker dialog (see core_dialogs_standins.h).
#include "core_dialogs_standins.h"

#include "commands/markerdlg.h"
#include "ui/msgbox.h"

// Runs the marker dialog without a window: DoModal passes the dialog to a script kept in one
// function-local static, which stays set between tests until replaced or reset.
CoreDialogStandIns& CoreDialogState() {
  static CoreDialogStandIns state;
  return state;
}

void ResetCoreDialogStandIns() { CoreDialogState() = CoreDialogStandIns(); }

namespace {
template <class Dialog>
int RunScript(const std::function<int(Dialog&)>& script, Dialog& dialog) {
  // Calling an empty std::function would throw, hence the test first.
  return script ? script(dialog) : IDCANCEL;
}
}  // namespace

CMarkerDlg::CMarkerDlg(CWnd* parent) : m_parent(parent) {}
CMarkerDlg::~CMarkerDlg() = default;
int CMarkerDlg::DoModal() { return RunScript(CoreDialogState().marker, *this); }
