// TEST-ONLY bodies: see options_standins.h.
#include "options_standins.h"

#include "pathrainit.h"
#include "shell/optionshost.h"

OptionsStandIns& OptionsState() {
  static OptionsStandIns state;
  return state;
}

void ResetOptionsStandIns() { OptionsState() = OptionsStandIns(); }

// The recorders take the place of the program's calls of the plug-in's exports (the test
// programs export them). They are weak: a test program that holds the plug-in's own bodies
// keeps those.
__attribute__((weak)) void PATHRAKxInitEpsilon(T_stEpsilon* tolerances, double accuracy) {
  OptionsState().handOver.push_back("epsilon");
  OptionsState().eps = *tolerances;
  OptionsState().epsAccuracy = accuracy;
}

__attribute__((weak)) void PATHRAKxInitCalcPar(T_stCalcul* parameters, double accuracy) {
  OptionsState().handOver.push_back("calc");
  OptionsState().calc = *parameters;
  OptionsState().calcAccuracy = accuracy;
}

__attribute__((weak)) void PATHRAKxInitTypeTriage(int type) {
  OptionsState().handOver.push_back("triage");
  OptionsState().triage = type;
}

__attribute__((weak)) void PATHRAKxInitTypeSoudure(int weld) {
  OptionsState().handOver.push_back("soudure");
  OptionsState().soudure = weld;
}

__attribute__((weak)) void PATHRAKxInitParamGamme(double passMultiplier, double mulGameAutoFin, double mulGameAutoEba) {
  OptionsState().handOver.push_back("gamme");
  OptionsState().passMultiplier = passMultiplier;
  OptionsState().mulGameAutoFin = mulGameAutoFin;
  OptionsState().mulGameAutoEba = mulGameAutoEba;
}

