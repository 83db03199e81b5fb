// Read-only measurements of a mesh: box, extent along an axis, length and planar area of its
// edges, area and volume of its faces, and the mass properties of the solid its faces bound.
#pragma once

#include "mxpstmesh.h"

class MxAlgInfo {
public:
  struct MassProperties {
    double density;
    double mass;
    double volume;
    double area;
    GxVector3 center;
    double inertia[9];        // about the origin, row by row, products with the negative sign
    double inertiaCenter[9];  // the same about the centre of mass
    double principalAxes[9];  // column j is the axis of principalMoments[j]
    double principalMoments[3];
  };

  void GetBBox(const MxPstMesh& mesh, GxVector3& min, GxVector3& max);
  void GetAxeMinMax(const MxPstMesh& mesh, const GxVector3& axis, double& min, double& max,
                    MxPstMesh::vertex** vMin, MxPstMesh::vertex** vMax);
  // Signed planar area: positive for a contour running clockwise in the XY plane.
  void GetLengthAndArea(const MxPstMesh& mesh, double& length, double& area);
  // Signed volume: positive for faces turning counter-clockwise seen from outside.
  void GetAreaAndVolume(const MxPstMesh& mesh, double& area, double& volume);
  void GetMassProperties(const MxPstMesh& mesh, double density, MassProperties& out);
};
