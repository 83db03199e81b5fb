// TEST-ONLY stand-in for the arrow dialog; see curves_dialogs_standins.h.
#include "curves_dialogs_standins.h"

#include "commands/arrowdlg.h"
#include "ui/msgbox.h"

// Answers the arrow dialog from a script held in one static, which outlives each test until reset.
CurvesDialogStandIns& CurvesDialogState() {
  static CurvesDialogStandIns state;
  return state;
}

void ResetCurvesDialogStandIns() { CurvesDialogState() = CurvesDialogStandIns(); }

CArrowDlg::CArrowDlg(CWnd* parent) : m_parent(parent) {}
CArrowDlg::~CArrowDlg() = default;

int CArrowDlg::DoModal() {
  // Bound by reference, so a script must not reset or replace itself while running.
  const auto& script = CurvesDialogState().arrowDialog;
  return script ? script(*this) : IDCANCEL;
}
