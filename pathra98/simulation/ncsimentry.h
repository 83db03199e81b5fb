// The entries of the NC simulation: the box of a list of toolpath files (also used by the main
// program before machining), the box of the material the toolpaths are cut from, and the settings
// the simulation keeps in the plug-in's profile (section "PARAM_SIMU" of CONFIG\PATHRA98.INI).
//
// The simulation works in the toolpath files' millimetres (tool records hold metres, times 1000
// here); what leaves it for the main program is in the drawing's metres (millimetres divided by
// 1000): the box export, the height map of the machined block, the fields of the dialogs.
//
// The exports themselves (PathraRender, PathraGetBoundingBoxParcours) are declared for the main
// program in drafta/cam/toolpathsimulation.h and bound there by name; their bodies are in
// ncsimentry.cpp with the same signatures and default visibility.
#pragma once

#include "afx/collections.h"
#include "afx/cstring.h"
#include "generation/pathragenerate.h"
#include "gx.h"

// An axis-aligned box (millimetres unless said otherwise); empty while min is above max on any axis.
struct NcSimBox {
  GxVector3 min{1e30, 1e30, 1e30};
  GxVector3 max{-1e30, -1e30, -1e30};

  bool IsEmpty() const { return min[0] > max[0] || min[1] > max[1] || min[2] > max[2]; }
  void Merge(const NcSimBox& other);
};

// The box of the trajectories of one toolpath file (millimetres) as its records give it (lines, starts and the
// extent of arcs), without writing anything into the file: a query must never change the user's
// toolpaths, and read-only files are measured all the same. False, `box` untouched, when the file
// cannot be opened, is no toolpath file, is damaged, or holds no trajectory.
bool NcSimToolpathFileBox(const char* path, NcSimBox& box);

// The merged box of the files (tool i widens file i by its diameter in x and y on both sides), then
// the rule of a flat set of toolpaths: when every z is the same, the top is raised by `flatRise`
// at or above zero, and is put at 0 below it (the block's top above toolpaths at one depth).
// Files that give no box add nothing; with none the box stays empty.
NcSimBox NcSimToolpathsBox(const CStringArray& files, const CPcrToolArray* tools, double flatRise);

// The rise of the block's top over toolpaths that all lie at one height at or above zero (a
// micrometre; the box of the files alone rises by a tenth of that).
inline constexpr double kNcSimMaterialFlatRise = 0.001;

// What the simulation keeps between calls.
struct NcSimSettings {
  int prec = 2;        // stock resolution: 1 fine, 2 medium, 3 coarse
  int modeDessin = 1;  // rendering: 1 coloured facets, 0 grey slopes
  int theo = 0;        // the "Theoretical" overlay at opening
  NcSimBox material{GxVector3(-1, -1, -1), GxVector3(-1, -1, -1)};

  // From section "PARAM_SIMU" of the plug-in's profile; absent or unreadable keys keep the
  // defaults above.
  void Read();
  void Write() const;
  // The material box never stored (both corners at -1).
  bool MaterialUnset() const;
};

// A real as the profile keeps it: the shortest text with at most 15 significant digits that reads
// back to it.
std::string NcSimRealText(double value);
// The real of a profile text; false (value untouched) for anything but a whole decimal number.
bool NcSimParseReal(const std::string& text, double& value);

// The exports (same declarations as the main program's, drafta/cam/toolpathsimulation.h).
class CWnd;
class ZmVectoriel;
__attribute__((visibility("default"))) void PathraGetBoundingBoxParcours(CStringArray& files, GxVector3& min,
                                                                         GxVector3& max);
