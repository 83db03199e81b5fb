// Whether a point lies on, inside or outside a mesh: against its edges (closed contours, rays
// parallel to the XY plane) or its faces (a closed surface). A ray from the point counts the
// elements it crosses; a ray passing too close to a vertex or a side is abandoned for another
// direction. Random directions come from a generator private to the call with a fixed seed, so
// a point always gets the same answer.
#pragma once

#include "mxpstmesh.h"

class MxAlgPointClassify {
public:
  enum Type { On = 0, In = 1, Out = 2, Undefined = 3 };

  // A mesh without edges (faces) or with its cache off gives Out: nothing can enclose the point.
  void ComputeForEdge(const MxPstMesh& mesh, const GxVector3& p, Type& type, MxPstMesh::edge*& edge);
  void ComputeForFace(const MxPstMesh& mesh, const GxVector3& p, Type& type, MxPstMesh::face*& face);
};
