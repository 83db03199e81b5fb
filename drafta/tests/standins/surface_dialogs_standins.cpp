// TEST-ONLY stand-ins for the dialogs of the surface and mapping commands; see
// surface_dialogs_standins.h.
#include "surface_dialogs_standins.h"

#include "relief/extendsurfacedlg.h"
#include "relief/revolutionsurfacedlg.h"
#include "ui/msgbox.h"

SurfaceDialogStandIns& SurfaceDialogs() {
  static SurfaceDialogStandIns state;
  return state;
}

void ResetSurfaceDialogs() { SurfaceDialogs() = SurfaceDialogStandIns(); }

namespace {
template <class Dialog>
int Run(const std::function<int(Dialog&)>& script, Dialog& dialog) {
  ++SurfaceDialogs().opened;
  return script ? script(dialog) : IDCANCEL;
}
}  // namespace

int CRevolutionSurfaceDlg::DoModal() { return Run(SurfaceDialogs().revolution, *this); }
int CExtendSurfaceDlg::DoModal() { return Run(SurfaceDialogs().extend, *this); }
