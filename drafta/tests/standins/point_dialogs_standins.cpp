// TEST-ONLY bodies of the dialogs of the curve-point commands (see point_dialogs_standins.h).
#include "point_dialogs_standins.h"

#include "commands/cornerdlg.h"
#include "commands/curvesimplificationdlg.h"
#include "ui/msgbox.h"

// Both DoModal bodies go through RunScript, which counts the opening and calls the script from one
// static state. A test sets its scripts before the command runs and resets the state between
// cases.
PointDialogStandIns& PointDialogState() {
  static PointDialogStandIns state;
  return state;
}

void ResetPointDialogStandIns() { PointDialogState() = PointDialogStandIns(); }

namespace {
template <class Dialog>
int RunScript(const std::function<int(Dialog&)>& script, Dialog& dialog) {
  // One total serves both dialogs. It grows before the script runs, so a cancelled opening without
  // a script counts too.
  ++PointDialogState().openings;
  return script ? script(dialog) : IDCANCEL;
}
}  // namespace

CCornerDlg::CCornerDlg(CWnd* parent) : m_parent(parent) {}
CCornerDlg::~CCornerDlg() = default;
int CCornerDlg::DoModal() { return RunScript(PointDialogState().corner, *this); }

CCurveSimplificationDlg::CCurveSimplificationDlg(CWnd* parent) : m_parent(parent) {}
CCurveSimplificationDlg::~CCurveSimplificationDlg() = default;
int CCurveSimplificationDlg::DoModal() { return RunScript(PointDialogState().simplification, *this); }
