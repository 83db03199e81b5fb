// TEST-ONLY bodies: see options_standins.h.
#include "options_standins.h"

#include "pathrainit.h"
#include "shell/optionshost.h"

OptionsStandIns& OptionsState() {
  static OptionsStandIns state;
  return state;
}

void ResetOptionsStandIns() { OptionsState() = OptionsStandIns(); }

void PATHRAKxInitEpsilon(T_stEpsilon* tolerances, double accuracy) {
  OptionsState().handOver.push_back("epsilon");
  OptionsState().eps = *tolerances;
  OptionsState().epsAccuracy = accuracy;
}

void PATHRAKxInitCalcPar(T_stCalcul* parameters, double accuracy) {
  OptionsState().handOver.push_back("calc");
  OptionsState().calc = *parameters;
  OptionsState().calcAccuracy = accuracy;
}

void PATHRAKxInitTypeTriage(int type) {
  OptionsState().handOver.push_back("triage");
  OptionsState().triage = type;
}

void PATHRAKxInitTypeSoudure(int weld) {
  OptionsState().handOver.push_back("soudure");
  OptionsState().soudure = weld;
}

void PATHRAKxInitParamGamme(double passMultiplier, double mulGameAutoFin, double mulGameAutoEba) {
  OptionsState().handOver.push_back("gamme");
  OptionsState().passMultiplier = passMultiplier;
  OptionsState().mulGameAutoFin = mulGameAutoFin;
  OptionsState().mulGameAutoEba = mulGameAutoEba;
}

