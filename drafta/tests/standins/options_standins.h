// TEST-ONLY stand-ins for what the options command and the setting dialogs call outside the
// shell's own code: the CAM plug-in's parameter exports (pathrainit.h). Each records what it
// was asked.
#pragma once

#include <string>
#include <vector>

#include "engine/kxhost.h"

struct OptionsStandIns {
  // The CAM plug-in's exports, in call order ("epsilon", "calc", "triage", "soudure", "gamme").
  std::vector<std::string> handOver;
  T_stEpsilon eps{};
  double epsAccuracy = 0.0;
  T_stCalcul calc{};
  double calcAccuracy = 0.0;
  int triage = -1;
  int soudure = -1;
  double passMultiplier = 0.0, mulGameAutoFin = 0.0, mulGameAutoEba = 0.0;
};

OptionsStandIns& OptionsState();
void ResetOptionsStandIns();
