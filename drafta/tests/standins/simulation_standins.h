// TEST-ONLY stand-ins of the toolpath preview and machining simulation (cam/toolpathsimulation.h)
// for the toolpath list window. Each call is recorded with what it was handed; the box of the toolpath
// files and the NC simulation are the CAM plug-in's own.
#pragma once

#include <string>
#include <vector>

struct SimulationCall {
  std::string what;  // "simulate"
  std::vector<std::string> files, names, tools;
  std::string stockFile;
  bool stockFileExisted = false;  // the stock file was on disk when the call was made
  void* parent = nullptr;
};

struct SimulationStandIns {
  std::vector<SimulationCall> calls;
  bool simulated = true;  // what PathraSimule answers
};
SimulationStandIns& SimulationState();
void ResetSimulationStandIns();
