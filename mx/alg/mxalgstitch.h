// Closes small gaps by adding elements between existing vertices; never moves or merges any.
// A tolerance of 0 joins only what touches exactly.
#pragma once

#include "mxpstmesh.h"

class MxAlgStitch {
public:
  // Joins free edge ends to the nearest other free end within the tolerance (new edges, group 0).
  void StitchEdge(MxPstMesh& mesh, double tolerance);
  // Fills the open border of the faces with triangles on border vertices within the tolerance of
  // a border side, nearest first (new faces, group 0); no side ever gets a third face this way.
  void StitchFace(MxPstMesh& mesh, double tolerance);
};
