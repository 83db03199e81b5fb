// The rules of the wire simulation window's controls: the accuracy step of its slider, the depth
// (surface height) of its depth slider, the preset views, and the box the view fits. Lengths are
// millimetres, angles degrees.
#pragma once

#include "afx/collections.h"

// The accuracy step of a slider position 0..4 (0.1 / 10^position) and the position of a typed
// step, which is first brought within 0.00001..0.1 (the integer part of log10(0.1 / step)).
double WireSimStepOf(int position);
double WireSimClampStep(double step);
int WireSimPositionOfStep(double step);
// The depth of a depth slider position, 0 the top (zmax) to 100 the bottom (zmin), and the
// position of a depth, which is first brought within the range.
double WireSimDepthOf(int position, double zmin, double zmax);
int WireSimPositionOfDepth(double depth, double zmin, double zmax);
// The angles about X, Y and Z of preset view 0..4; false for the free view (5) and others.
bool WireSimPresetView(int view, double angles[3]);

// The merged box of the files' trajectories (min starts at 1e31, max at -1e31; a file that cannot
// be read adds nothing) and the zoom box: that box widened on each of its six sides by a twentieth
// of its extent on the axis. False, both boxes left at their start, when no file gives a box.
bool WireSimBoxes(const CStringArray& files, double min[3], double max[3], double zoomMin[3], double zoomMax[3]);
