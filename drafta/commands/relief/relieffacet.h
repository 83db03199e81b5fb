// The computations of the relief command "Facet": the plane of the flat face and how it is laid
// into the work copy of the edited relief.
#pragma once

#include "geomclasses/vect.h"

class Bmp1;
class CCube3D;
class CContour;
class CVbitmap;

// The plane N . p + D = 0.
struct FacetPlane {
  CVect3D normal{0.0, 0.0, 1.0};
  double d = 0.0;
};

// The plane through the first three distinct on-curve control points of the contour (walking
// them after its start point), or the horizontal plane at the first kept point when fewer than
// three are found. False when the three points give a normal shorter than the zero tolerance.
bool FacetPlaneFromContour(const CContour& contour, FacetPlane& plane);
// The plane through A and B, level across AB; false when A and B share their XY position.
bool FacetPlaneFromTwoPoints(const CVect3D& a, const CVect3D& b, FacetPlane& plane);
// The plane through three points; false when B or C lies vertically above A.
bool FacetPlaneFromThreePoints(const CVect3D& a, const CVect3D& b, const CVect3D& c, FacetPlane& plane);

// The plane filled into the work relief over the box's quadrilateral (heights at its corners
// interpolated). False, nothing written, when the plane is vertical or nearly so: it has no
// height over the box.
bool FillFacetPlane(CVbitmap& work, const CCube3D& box, const FacetPlane& plane);

// Whether the mask (0 inside) covers the cell, or with growth the cell or one of its eight
// neighbours within the grid.
bool FacetCovered(const Bmp1& mask, int nx, int ny, int col, int row, bool growth);
// Every covered cell of the work relief set to z.
void SetFacetInside(CVbitmap& work, const Bmp1& mask, bool growth, double z);
// Every cell of the work relief that is not covered emptied.
void EmptyFacetOutside(CVbitmap& work, const Bmp1& mask, bool growth);
