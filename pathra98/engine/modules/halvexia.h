// 2D milling in depth passes: in each pass every closed contour is pocketed contour-parallel or
// hatched at an angle, every open contour engraved along its line; intermediate passes keep a
// margin from the walls, the last pass takes the exact offset with the entry and exit moves.
// Lengths in millimetres, angles in degrees.
//
// Results as every module's (pathra98modules.h): 1 file written, 0 failure (no file), KX_ABORTED.
#pragma once
#include <cstdint>

struct T_stContour;

const char* halvexia_version();  // "[Halvexia 1.03]"

// What the tool and the stepover fraction give the passes.
struct T_stHalvexiaTool {
  double flatRadius;      // radius of the flat part of the tip
  double offset;          // distance of the exact (last pass) offset from the contour
  double stepover;
  double flatWidth;
  double margin;          // kept from the walls by the intermediate passes
  int wide;               // the stepover exceeds the flat radius
};
void halvexia_tool_values(T_stHalvexiaTool* out, int16_t toolIndex, double toolRadius, double halfAngle,
                          double tipWidth, double tipRadius, double totalDepth, double fraction, int fillingMode);

// The module entry. `fillingMode` 1 or 2: closed contours are pocketed (`contourParallel`
// nonzero) or hatched at `hatchAngle`, offset by the tool's radius at the depth (1) or by the
// flat radius (2); other values: every contour engraved along its line. `weldOption` 1 on, -1
// the engine's weld setting; `orderOption` 1 on, -1 on with the engine's sort type 1.
// `passCount` 0 or less counts as 1 (the engine's multi-pass switch is not consulted).
int halvexia_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                     double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                     double fraction, int fillingMode, double hatchAngle, int contourParallel, int weldOption,
                     int entry, int exit, int reserved, int orderOption, double topZ, double startX, double startY,
                     double startZ);
// The same on a contour tree in memory (consumed) instead of a contour file.
int halvexia_machine_tree(const char* outputPath, T_stContour* tree, int16_t toolIndex, double toolRadius,
                          double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                          double fraction, int fillingMode, double hatchAngle, int contourParallel, int weldOption,
                          int entry, int exit, int reserved, int orderOption, double topZ, double startX,
                          double startY, double startZ);
