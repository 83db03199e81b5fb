// Closed triangulated standard solids added to a mesh, centred on the origin (the cylinder stands
// on z = 0), all wound with their right-hand normals pointing outwards. Vertices of one solid that
// coincide are merged (this closes the seams); vertices already in the mesh are not.
#pragma once

#include "mxpstmesh.h"

class MxAlgCreateMeshSolidStd {
public:
  // Refined icosahedron: 20 * 4^(levels - 1) triangles, group 1.
  void SphereIcosahedron(MxPstMesh& mesh, double radius, long levels);
  // Latitude-longitude sphere: 2n(m - 1) triangles, group 1.
  void Sphere(MxPstMesh& mesh, double radius, long around, long bands);
  // Cylinder or cone: groups 1 bottom disc, 2 side, 3 top disc.
  void Cylinder(MxPstMesh& mesh, double r1, double r2, double height, long around, long along, long rings);
  void Torus(MxPstMesh& mesh, double major, double minor, long around, long tube);
  // Box: groups 1 z+, 2 z-, 3 x+, 4 x-, 5 y+, 6 y-.
  void Cube(MxPstMesh& mesh, double sx, double sy, double sz, long nx, long ny, long nz);
};
