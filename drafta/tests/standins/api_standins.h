// A small test solid of the kernel for the tests of the programming interface.
#pragma once

class CObBrep;
class IwBrep;

// A one-face solid of the kernel on the unit square (a trimmed face covers its middle only), with
// the tolerance on the solid and on each of its faces, edges and vertices.
IwBrep* MakeTestBrep(double tolerance, bool untrimmed = true);
void DeleteTestBrep(IwBrep* brep);
double TestBrepTolerance(const IwBrep* brep);
// Tolerance of the solid's faces, edges and vertices (the same value for all; -1 when they
// differ).
double TestBrepPartsTolerance(const IwBrep* brep);
// Solids made by MakeTestBrep and not yet deleted by DeleteTestBrep.
int LiveTestBreps();
