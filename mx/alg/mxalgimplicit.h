// Triangles of an implicit surface (the zero set of a function) by continuation: from one point
// of the surface, cubes of the lattice that the surface crosses are visited outward within a box
// and triangulated by six tetrahedra or by a table of crossing polygons. Normals (right-hand)
// point towards the positive side of the function.
#pragma once

#include "mxpstmesh.h"

enum MxAlgImplicitMode { MxAlgImplicitTetra = 0, MxAlgImplicitCube = 1 };

typedef double (*MxImplicitFunction)(double x, double y, double z);

// box holds two opposite corners (x, y, z, x, y, z); size is the cube edge (positive).
void MxAlgImplicit(MxPstMesh& mesh, MxImplicitFunction f, const double box[6], double size, MxAlgImplicitMode mode);
