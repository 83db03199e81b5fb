// The rules of the wire simulation window's controls.
#include "simulation/wiresimrules.h"

#include <algorithm>
#include <cmath>

#include "simulation/ncsimentry.h"

double WireSimStepOf(int position) { return 0.1 / std::pow(10.0, std::clamp(position, 0, 4)); }

double WireSimClampStep(double step) {
  if (!(step > 0.00001)) return 0.00001;  // a text that is no number reads as the finest step
  return std::min(step, 0.1);
}

int WireSimPositionOfStep(double step) {
  // The small margin keeps the steps of the slider itself on their own position (log10(10) may
  // come out a hair below 1).
  return std::clamp(static_cast<int>(std::log10(0.1 / WireSimClampStep(step)) + 1e-9), 0, 4);
}

double WireSimDepthOf(int position, double zmin, double zmax) {
  return position * zmin / 100 + (100 - position) * zmax / 100;
}

int WireSimPositionOfDepth(double depth, double zmin, double zmax) {
  if (!(zmin < zmax)) return 0;  // toolpaths at one height: the top
  const double d = std::clamp(std::isfinite(depth) ? depth : zmax, zmin, zmax);
  return std::clamp(static_cast<int>(100 * (d - zmax) / (zmin - zmax) + 1e-9), 0, 100);
}

bool WireSimPresetView(int view, double angles[3]) {
  static constexpr double kWireSimPresets[5][3] = {{0, 0, 0}, {90, 0, 90}, {90, 0, 0}, {80, 0, 20}, {45, 0, 45}};
  if (view < 0 || view > 4) return false;
  for (int k = 0; k < 3; ++k) angles[k] = kWireSimPresets[view][k];
  return true;
}

bool WireSimBoxes(const CStringArray& files, double min[3], double max[3], double zoomMin[3], double zoomMax[3]) {
  for (int k = 0; k < 3; ++k) {
    min[k] = zoomMin[k] = 1e31;
    max[k] = zoomMax[k] = -1e31;
  }
  NcSimBox merged;
  for (int i = 0; i < files.GetSize(); ++i) {
    NcSimBox box;
    if (NcSimToolpathFileBox(files[i].Utf8().c_str(), box)) merged.Merge(box);
  }
  if (merged.IsEmpty()) return false;
  for (int k = 0; k < 3; ++k) {
    min[k] = merged.min[k];
    max[k] = merged.max[k];
    const double margin = (max[k] - min[k]) / 20;
    zoomMin[k] = min[k] - margin;
    zoomMax[k] = max[k] + margin;
  }
  return true;
}
