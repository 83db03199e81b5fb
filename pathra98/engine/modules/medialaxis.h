// Medial-axis machining of one region (an outer contour and its holes): the tool centre follows
// the bisectors of the region's Voronoi diagram at the depth where the tool's cutting radius is
// the local distance to the contour, never below a lowest depth, and goes into the region's sharp
// corners to the corner point. Nothing is written here: every point goes out through the
// caller's move and line operations, and the depth comes from the caller's lookup.
#pragma once

class MxPstMesh;
struct TOutil;

// Lengths in the unit of the contours, the angle in radians.
struct MedialAxisParams {
  double precision;     // largest piece of a bisector drawn as one line
  double cornerLimit;   // a corner whose interior angle is strictly between 0 and this is cut into
  double travelHeight;  // height of positioning moves
  double lowestDepth;   // no point goes below this Z
};

// What the walk calls back: positioning and cutting moves, and the Z at which the tool's
// cutting radius is `radius` (false: the tool cannot cut that radius).
struct MedialAxisOutput {
  void* context;
  void (*move)(void* context, double x, double y, double z);
  void (*line)(void* context, double x, double y, double z);
  bool (*depth)(void* context, double radius, double* z);
};

// The contours, outer first, with the region on the right of every edge (outer contour
// clockwise, holes anticlockwise). 1 when the whole region was walked; 0 without contours, when
// the diagram cannot be built (nothing written) or when a depth lookup failed (what was written
// stays). The contour meshes keep no attribute and no flag of the walk.
int MachineMedialAxis(MxPstMesh** contours, long count, const MedialAxisOutput& output,
                      const MedialAxisParams& params);

// Depth (positive downwards) at which the tool's cutting radius is r, or kNoDepthForRadius when
// the tool cannot cut that radius. Lengths of the tool record's unit.
constexpr double kNoDepthForRadius = 80192.0;
double ToolDepthForRadius(const TOutil& tool, double r);
