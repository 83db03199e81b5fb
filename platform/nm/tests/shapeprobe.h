// Measures of a kernel solid taken straight from the geometry engine, for the kernel's tests.
#pragma once

class IwBrep;

namespace nmtest {
double Volume(IwBrep& brep);
double Area(IwBrep& brep);
// True when the engine's checker finds the solid's topology and geometry sound.
bool IsSound(IwBrep& brep);
}  // namespace nmtest
