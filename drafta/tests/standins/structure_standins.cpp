// TEST-ONLY stand-ins for the structural and conversion commands; see structure_standins.h.
#include "structure_standins.h"

#include <vector>

#include "document/draftadoc.h"
#include "relief/bracingdlg.h"
#include "ui/msgbox.h"

// The bracing dialog's DoModal goes through RunScript, which logs the opening and then runs the
// script, both taken from one static state.
StructureStandIns& StructureState() {
  static StructureStandIns state;
  return state;
}

void ResetStructureStandIns() { StructureState() = StructureStandIns(); }

namespace {
template <class Dialog>
int RunScript(const char* name, const std::function<int(Dialog&)>& script, Dialog& dlg) {
  // Logged before the script runs, so entries that the script adds come after it.
  StructureState().log.push_back(std::string(name) + " dialog");
  return script ? script(dlg) : IDCANCEL;
}
}  // namespace

int CBracingDlg::DoModal() { return RunScript("bracing", StructureState().bracing, *this); }
