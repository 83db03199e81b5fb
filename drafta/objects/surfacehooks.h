// Installs the surface and solid objects' side of the contour deformations (curves/contour_deform.h):
// the surface of a surface object and the single surface of a solid. The program calls it once at
// start-up; the other hooks of the record are kept as they are.
#pragma once

void InstallSurfaceDeformServices();
