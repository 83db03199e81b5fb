// 3D contour finishing with a conical tool: offsets whose distance follows the cone at each depth
// level, so that the walls take the tool's shape. Not computed in this version: the kernel has no
// 3D contour offsetting yet. The entry logs why and answers 0 without writing a file; the
// finishing kind (12) has no driver, so the program refuses it before asking for parameters.
#pragma once
#include <cstdint>

const char* contour3d_version();  // "[3DC 2.08]"

// 1 file written, 0 failure (always 0 in this version: "not available" in the engine's log).
int contour3d_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                      double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                      double allowance, double zShift, double startX, double startY, double startZ,
                      int skipExternal, int reserved);
