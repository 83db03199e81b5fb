// The program's bodies of what the toolpath list window's simulations call in the toolpath
// preview and machining simulation, not built yet: the simulation tells the user it is not
// available and does nothing.
#include "cam/toolpathsimulation.h"
#include "ui/msgbox.h"

namespace {
void SimulationNotAvailable() {
  AfxMessageBox("Toolpath simulation is not available in this version of the program.", MB_OK | MB_ICONINFORMATION);
}
}  // namespace

bool PathraSimule(CStringArray&, CStringArray&, CString&, CPcrToolArray&, CWnd*) {
  SimulationNotAvailable();
  return false;
}

