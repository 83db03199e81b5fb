// TEST-ONLY stand-ins of the toolpath preview and machining simulation (cam/toolpathsimulation.h)
// for the toolpath list window. Each call is recorded with what it was handed; the box of the
// toolpath files and the rendered height map are what the test set up.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ZmVectoriel;

struct SimulationCall {
  std::string what;  // "simulate", "render", "box"
  std::vector<std::string> files, names, tools;
  std::string stockFile;
  bool stockFileExisted = false;  // the stock file was on disk when the call was made
  void* parent = nullptr;
};

struct SimulationStandIns {
  std::vector<SimulationCall> calls;
  bool simulated = true;  // what PathraSimule answers
  // The box PathraGetBoundingBoxParcours gives (min x, y, z, max x, y, z).
  double box[6] = {0, 0, 0, 0.05, 0.03, 0.001};
  // Makes the height map PathraRender hands over; none: no map.
  std::function<ZmVectoriel*()> render;
};
SimulationStandIns& SimulationState();
void ResetSimulationStandIns();
