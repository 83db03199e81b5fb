// Measures of a kernel solid taken straight from the geometry engine, for the kernel's tests.
#pragma once

class IwBrep;

namespace nmtest {
double Volume(IwBrep& brep);
double Area(IwBrep& brep);
// True when the engine's checker finds the solid's topology and geometry sound.
bool IsSound(IwBrep& brep);
}  // namespace nmtest

namespace nmtest {
// Replaces what the solid holds by a closed cylinder (radius, height) on B-spline surfaces:
// its side is one face closed on itself along a seam edge.
void MakeCylinder(IwBrep& brep, double radius, double height);
}  // namespace nmtest

namespace nmtest {
// Takes away the parameter-plane curves of the edges that are not seams, as a solid read from
// a file that gives only model-space edges holds them.
void DropTrimCurves(IwBrep& brep);
}  // namespace nmtest

namespace nmtest {
// More closed solids on B-spline surfaces, for the writers' round trips: a cone frustum (radii at
// its base and top), a sphere (closed along a seam, its poles degenerate edges) and a cube of the
// given side with a round hole through it along z.
void MakeCone(IwBrep& brep, double baseRadius, double topRadius, double height);
void MakeSphere(IwBrep& brep, double radius);
void MakeHoledBox(IwBrep& brep, double side, double holeRadius);
}  // namespace nmtest
