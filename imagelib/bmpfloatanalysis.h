// Measures on height maps: the volume under the surface, the normal at a node or at any point,
// the area of the triangulated surface. Empty (1e30) and NaN heights are left out of every
// measure. Node (col, row) of a map lies at origin + (col * dx, row * dy) with the pitches
// dx = extent x / (nx - 1) and dy = extent y / (ny - 1); the volume takes the cell area as
// (extent x / nx) x (extent y / ny), as stored reliefs have always been measured.
#pragma once

class GxVector3;
class ZmGrid;
class ZmVectoriel;

// The sum of the defined heights times the cell area; 0 for a map or grid without cells.
double ZmVolume(const ZmVectoriel& heightMap);
double ZmGridVolume(const ZmGrid& grid, double sizeX, double sizeY);
// The unit normal at a node from its four axis neighbours; false when the node is outside the
// grid or empty, or fewer than three neighbours are inside and defined.
bool ZmNodeNormal(const ZmVectoriel& heightMap, int col, int row, GxVector3& normal);
// The node normals of the cell under the point (u, v fractions of the extent; beyond the last
// cell the last is used and extrapolated) blended bilinearly, not normalised again; false when
// one of the four node normals fails or u, v are not numbers.
bool ZmNormalAt(const ZmVectoriel& heightMap, double u, double v, GxVector3& normal);
// Half the sum of the cross-product lengths over the map's triangles, two a cell split along
// the diagonal from (col + 1, row) to (col, row + 1); a triangle with an undefined corner counts
// nothing.
double ZmSurfaceArea(const ZmVectoriel& heightMap);
