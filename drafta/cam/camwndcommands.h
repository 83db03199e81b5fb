// The CAM commands of the document (its map: CDraftaDoc::MapCamWindowCommands): the CAM module
// switch, the toolpath window toggles, the tool simulation and the colour machining window; and
// the wire picture of a tool that the canvas's tool simulation draws.
#pragma once

#include "bdotool.h"
#include "geomclasses/vect.h"
#include "shell/commandids.h"

class CDraftaDoc;
class CZone;

// Command ids and canvas tools of the CAM module.
inline constexpr unsigned kCreateToolPathCommand = ID_CREATE_TOOLPATH;
inline constexpr unsigned kListToolPathCommand = ID_TOOLPATHS_LIST;
inline constexpr unsigned kCamModuleCommand = ID_CAM_MODULE;
inline constexpr unsigned kCamToolBarCommand = ID_BAR_CAM_MODE;
inline constexpr unsigned kToolSimulationCommand = ID_TOOL_SIMULATION;
inline constexpr unsigned kCamColoursCommand = ID_CAM_COLORS;
inline constexpr unsigned kProfileToolCommand = ID_SPECIAL_TOOL_FROM_PROFILE;
inline constexpr int kCamModeTool = 7;
inline constexpr int kSimulationTool = 600;

// The tool and the cutting depth (metres) of the tool simulation, kept while the program runs.
struct ToolSimulationValues {
  BdOTool tool;
  double depth = 0.0;
};
ToolSimulationValues& KeptToolSimulation();

// The special tool of a profile drawn in the selection: two markers on its axis (the vertical line
// between them) and one open contour drawn from top to bottom, of at most 20 nodes, vectorised
// into exactly 20 points. Shape 5 with those points as its profile (height above the lowest
// point, distance from the axis). False with the id of the refusal's message otherwise.
bool BuildProfileTool(CDraftaDoc& doc, BdOTool& tool, unsigned& refusal);

// The wire picture of the tool cutting `depth` deep at the position: a curve of three circles (in
// the planes z, z + depth and z + the tool's cutting height), then five profile curves of 21
// points at 0, 72, 144, 216 and 288 degrees, in a new group (the caller's) with its box computed.
CZone* BuildToolWireModel(const BdOTool& tool, double depth, const CVect3D& position);
