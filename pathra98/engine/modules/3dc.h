// 3D contour finishing with a conical tool: at each depth level the closed contours are offset by
// the cone's radius at that depth, and the tool rises into the corners the cone cannot turn, never
// above the level's top, so that the walls take the tool's shape. Lengths in millimetres, angles
// in degrees.
//
// Results as every module's (pathra98modules.h): 1 file written, 0 failure (no file), KX_ABORTED.
#pragma once
#include <cstdint>

struct T_stContour;
struct T_stKxvFile;

const char* contour3d_version();  // "[3DC 2.08]"

// The module entry. `allowance` widens the tool during the levels (radius + allowance, tip width +
// 2 x allowance); levels above the engine's 3D start height (z3c, when negative) are skipped;
// `skipExternal` leaves out the contours of the largest offset value among the top-level ones.
// A tool without slope (flat end mill, ball, bull nose) is refused with error 45.
int contour3d_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                      double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                      double allowance, double zShift, double startX, double startY, double startZ,
                      int skipExternal, int reserved);
// One level into an open output whose header carries the extension and machining mode 3 (else
// error 43); depth and tool from the header. The tree is consumed. `box` (x min, y min, z min,
// x max, y max, z max) widened, its Z maximum limited to the level's lower Z; `count` the
// trajectories written. 1, 0 or KX_ABORTED.
int contour3d_level(T_stKxvFile* output, T_stContour* tree, double levelTop, double* box, int* count,
                    int skipExternal, int reserved);
