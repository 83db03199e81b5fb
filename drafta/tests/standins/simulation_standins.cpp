// TEST-ONLY bodies of the toolpath preview and machining simulation: see simulation_standins.h.
#include "simulation_standins.h"

#include <filesystem>

#include "cam/toolpathsimulation.h"
#include "toolra.h"

namespace {
// Turns the arguments of a call into a record of plain strings, which stays readable after the
// caller's arrays are gone. Null names, tools or stockFile leave their fields empty. Only the
// parent is kept as a pointer.
SimulationCall Record(const char* what, CStringArray& files, CStringArray* names, CString* stockFile,
                      CPcrToolArray* tools, CWnd* parent) {
  SimulationCall call;
  call.what = what;
  for (int i = 0; i < files.GetSize(); ++i) call.files.push_back(files[i].Utf8());
  if (names)
    for (int i = 0; i < names->GetSize(); ++i) call.names.push_back((*names)[i].Utf8());
  if (tools)
    for (int i = 0; i < tools->GetSize(); ++i) call.tools.push_back((*tools)[i].GetToolName().Utf8());
  if (stockFile) {
    call.stockFile = stockFile->Utf8();
    std::error_code error;
    // Asked during the call, since the file may be gone when the test looks. An empty path counts
    // as absent, and the error_code overload reports a failed query as false instead of throwing.
    call.stockFileExisted = !call.stockFile.empty() && std::filesystem::exists(call.stockFile, error);
  }
  call.parent = parent;
  return call;
}
}  // namespace

SimulationStandIns& SimulationState() {
  static SimulationStandIns state;
  return state;
}

void ResetSimulationStandIns() { SimulationState() = SimulationStandIns{}; }

bool PathraSimule(CStringArray& files, CStringArray& names, CString& stockFile, CPcrToolArray& tools, CWnd* parent) {
  SimulationState().calls.push_back(Record("simulate", files, &names, &stockFile, &tools, parent));
  return SimulationState().simulated;
}

