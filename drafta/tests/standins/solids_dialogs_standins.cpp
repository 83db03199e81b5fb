// TEST-ONLY stand-ins for the parameter dialogs of the round 3D primitive tools; see
// solids_dialogs_standins.h.
#include "solids_dialogs_standins.h"

#include "commands/soliddlgs.h"
#include "ui/msgbox.h"

// Each DoModal hands itself and the script of its class to Run, which gives back the answer. The
// scripts sit in one static state that outlives a test case, so ResetSolidDialogs is needed
// between cases.
SolidDialogStandIns& SolidDialogs() {
  static SolidDialogStandIns state;
  return state;
}

void ResetSolidDialogs() { SolidDialogs() = SolidDialogStandIns(); }

namespace {
template <class Dialog>
int Run(const std::function<int(Dialog&)>& script, Dialog& dialog) {
  // The script gets the caller's own dialog by reference, so fields it sets are there for the tool
  // after DoModal returns.
  return script ? script(dialog) : IDCANCEL;
}
}  // namespace

int CCylinderDlg::DoModal() { return Run(SolidDialogs().cylinder, *this); }
int CConeDlg::DoModal() { return Run(SolidDialogs().cone, *this); }
int CSphereDlg::DoModal() { return Run(SolidDialogs().sphere, *this); }
int CToreDlg::DoModal() { return Run(SolidDialogs().tore, *this); }
int CEllipsoidDlg::DoModal() { return Run(SolidDialogs().ellipsoid, *this); }
