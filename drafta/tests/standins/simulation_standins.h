// TEST-ONLY stand-ins of the toolpath preview and machining simulation (cam/toolpathsimulation.h)
// for the toolpath list window. Each call is recorded with what it was handed; the rendered height
// map is what the test set up. The box of the toolpath files is the CAM plug-in's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ZmVectoriel;

struct SimulationCall {
  std::string what;  // "simulate", "render"
  std::vector<std::string> files, names, tools;
  std::string stockFile;
  bool stockFileExisted = false;  // the stock file was on disk when the call was made
  void* parent = nullptr;
};

struct SimulationStandIns {
  std::vector<SimulationCall> calls;
  bool simulated = true;  // what PathraSimule answers
  // Makes the height map PathraRender hands over; none: no map.
  std::function<ZmVectoriel*()> render;
};
SimulationStandIns& SimulationState();
void ResetSimulationStandIns();
