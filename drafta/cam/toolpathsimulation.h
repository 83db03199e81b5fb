// What the toolpath list window's "Simulation ..." and "NC simulation ..." use of the toolpath
// preview and machining simulation: the simulation dialog on a list of toolpath files, the
// rendering of the machined stock as a height map, and the box of the toolpath files.
//
// The bodies are the CAM plug-in's (pathra98/simulation/), bound by name in
// drafta/shell/pathra98link.cpp.
#pragma once

#include "afx/collections.h"
#include "afx/cstring.h"
#include "generation/pathragenerate.h"

class CWnd;
class GxVector3;
class ZmVectoriel;

// The simulation dialog on the toolpath files (with their names and tools, one each) over the
// stock drawn in the geometry file `stockFile` (may be empty); true when it ran.
bool PathraSimule(CStringArray& files, CStringArray& names, CString& stockFile, CPcrToolArray& tools,
                  CWnd* parent);
// The stock machined by the toolpath files, as a height map (metres) that passes to the caller,
// or null; `flag` becomes 1 once the block was confirmed and the simulation window ran.
ZmVectoriel* PathraRender(CStringArray& files, CStringArray& names, CString& stockFile, CPcrToolArray& tools,
                          CWnd* parent, int& flag);
// The union box of the trajectories of the toolpath files: min starts at 1e30 and max at -1e30,
// and a file without trajectory adds nothing.
void PathraGetBoundingBoxParcours(CStringArray& files, GxVector3& min, GxVector3& max);
