// TEST-ONLY bodies of the relief object (CVbitmap, its grid and FillGridTriangle), the solid
// object (CObBrep) and the surface object (CSurface) that the programming interface calls, and a
// small test solid in place of the outside kernel's IwBrep. They keep what they are given and
// report it; they draw, transform and store nothing.
#pragma once

class CObBrep;
class IwBrep;

// A solid of the stand-in kernel with a tolerance and some faces, edges and vertices.
IwBrep* MakeTestBrep(double tolerance, bool untrimmed = true);
void DeleteTestBrep(IwBrep* brep);
double TestBrepTolerance(const IwBrep* brep);
// Tolerance of the solid's faces, edges and vertices (the same value for all; -1 when they
// differ).
double TestBrepPartsTolerance(const IwBrep* brep);
// Solids alive now.
int LiveTestBreps();
