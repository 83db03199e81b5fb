// The cylindrical and conical mapping: flat artwork wrapped around an axis given by markers and
// laid onto the selected surfaces by rays towards the axis. The pieces the commands are made of,
// for the commands (mapping.cpp) and their tests.
#pragma once

#include "gx/gx.h"

class CDraftaDoc;
class MxPstMesh;

// What the point transform needs, one per run.
struct MappingContext {
  int conical = 0;                  // 0 cylindrical, 1 conical
  const MxPstMesh* surfaceMesh = nullptr;  // the target of the rays
  GxVector3 origin{0, 0, 0};        // artwork point at angle 0, height 0
  double radius1 = 0;               // reference radius at height 0
  double radius2 = 0;               // conical: radius at `height`
  double enclosingRadius = 0;       // rays start on this cylinder about the axis
  GxVector3 axisFoot{0, 0, 0};      // axis point at height 0
  GxVector3 radialDir{1, 0, 0};     // towards angle 0
  GxVector3 tangentDir{0, 1, 0};    // growing angle
  GxVector3 axisDir{0, 0, 1};       // growing height
  double height = 0;                // conical: between the two radius levels
  bool top = false;                 // side "Top": the artwork's z moves towards the axis
};

// The mesh of the selected surfaces (exported with the surface accuracy as chordal tolerance,
// stitched within twice of it when asked) and the radius about the axis p0 -> p1 that encloses
// their box, plus 1 mm. The caller destroys the mesh.
MxPstMesh* BuildMappingSurfaceMesh(CDraftaDoc& doc, const GxVector3& p0, const GxVector3& p1,
                                   double* enclosingRadius, double surfaceAccuracy, bool stitch);
// True, after telling the user "Markers position is wrong !!!", when every component of v is
// below the zero tolerance.
bool IsDegenerateMarkerVector(const GxVector3& v);
// The point transform: the artwork point (x, y, z) moved in place onto the target.
void MappingProjectPoint(void* context, GxVector3& point);
