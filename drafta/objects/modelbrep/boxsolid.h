// The box solid: eight vertices, twelve straight edges and six bilinear faces assembled in the
// kernel and handed back as a new B-rep object.
//
// Vertices 4..7 form the bottom layer and 0..3 the top (vertex i = vertex i + 4 + W·|height|,
// W = A × B): with A along x, corner1 = (x1, y1) and corner2 = (x2, y2), vertices 0 and 4 lie
// over (x1, y2), 1 and 5 over (x2, y2), 2 and 6 over (x2, y1), 3 and 7 over (x1, y1). The given
// plan rectangle is the bottom layer for a positive height and the top layer for a negative one.
#pragma once

class CObBrep;
class GxVector3;
class IwBrep;

// The eight vertices of the box (as above). corner1 is the plan corner with the larger y and
// the smaller x; axisA and axisB are the plan's directions, at a right angle; the plan width is
// corner2.x − corner1.x. 1, or 0 after a BrepError report when the height is zero, an axis is
// zero, the axes are not at a right angle (within 1e-7 degrees), the corners meet or are not in
// that order.
int BrepBoxVertices(const GxVector3& corner1, const GxVector3& corner2, const GxVector3& axisA,
                    const GxVector3& axisB, double height, GxVector3 vertices[8]);
// The closed six-face kernel solid on those vertices (edges, bilinear faces and loops as in the
// box's tables, every first loop turned the kernel's way round); owned by the caller. Null after
// a report when the kernel refuses a piece of it.
IwBrep* BrepBuildBoxSolid(const GxVector3 vertices[8]);
// The closed box solid on those vertices as a new object (owned by the caller): 1, or 0 after
// a report with out untouched.
int BrepCreateBox(const GxVector3& corner1, const GxVector3& corner2, const GxVector3& axisA,
                  const GxVector3& axisB, double height, CObBrep** out);
