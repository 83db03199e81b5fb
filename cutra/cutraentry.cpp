// Entry points of the machining framework for the main program.
#include "cutraentry.h"

#include <string>

#include "cutramodule.h"
#include "machdlg.h"
#include "setuptree.h"
#include "shell/installservices.h"

int32_t BonjourCutra(void) {
  CutraModuleState state;
  // The language resource file of the module word CUTRA, when the program knows one: its
  // language becomes the module's (the "US" texts stay behind it).
  if (const char* path = GetTotalPathLngDRAFTA(nullptr, "CUTRA", "DLL")) {
    std::string p = path;
    const size_t slash = p.find_last_of("/\\");
    if (slash != std::string::npos) {
      p.resize(slash);
      const size_t parent = p.find_last_of("/\\");
      const std::string language = parent == std::string::npos ? p : p.substr(parent + 1);
      if (!language.empty()) CutraLoadStrings(language.c_str());
    }
  }
  if (const char* help = GetTotalPathHelpLngDRAFTA(nullptr)) CutraSetHelpFile(help);
  return 1;
}

void CutraSetup(CWnd* parent, int unit) {
  CutraModuleState state;
  CutraSetUnit(unit);
  RunMachineSetup(parent);
}

void CutraMachining(CWnd* parent, char* jobName, int unit, int n, char** paths, char** names, int* layers, double x,
                    double y, double z, double dx, double dy, double dz) {
  CutraMachiningSelection(parent, jobName, unit, n, paths, names, layers, nullptr, x, y, z, dx, dy, dz);
}

void CutraMachiningSelection(CWnd* parent, char* jobName, int unit, int n, char** paths, char** names, int* layers,
                             int* selected, double x, double y, double z, double dx, double dy, double dz) {
  CutraModuleState state;
  CutraSetUnit(unit);
  CMachiningDlg dlg(parent);
  dlg.SetRequest(jobName, n, paths, names, layers, x, y, z, dx, dy, dz, selected);
  dlg.BuildJob();
  dlg.DoModal();
}
