// Embossing die: the toolpath of a stamp whose flanks follow a section profile from the outline
// of every closed shape of the geometry inwards. The height of the die at a distance from a
// shape's border line comes from a profile function handed in by the caller. Two ways to shape
// the flank, which can be combined: hollowing (successive inward offsets one stepover apart, each
// at the profile's height for its distance, chained into continuous paths) and intaglio (the
// shape V-carved with a 45-degree cutter, whose depth is its distance to the outline, every
// point's height then replaced by the profile's).
//
// Lengths in millimetres, angles in degrees. Results as every module's (pathra98modules.h): 1
// file written, 0 failure or nothing to machine (no file left), KX_ABORTED when Escape stopped
// the computation (no file left: a die short of some of its shapes is no toolpath).
#pragma once
#include <cstdint>

struct T_stContour;

const char* fg_version();  // "[FG 1.00]"

// Height of the die (millimetres, negative below the surface) at a distance from the border line.
using FgProfileFn = double (*)(double distance);

// `passCount` above 1 keeps every path between 0 and -|depth|; `maxContours` 0 or less allows
// 1000 offset levels; `surfaceZ` shifts the whole file at the end.
int fg_compute(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
               double toolAngle, double tipWidth, double tipRadius, double depth, int passCount, double borderWidth,
               double stepover, int maxContours, double totalLength, double surfaceZ, int hollow, int intaglio,
               FgProfileFn profile);

// Writes the closed contours of a geometry file, without their nesting, to another file: 1 when
// at least one was written.
int fg_prepare_closed(const char* outputPath, const char* geometryPath);

// The hollowing of one shape (an outer contour with its holes, consumed): the offset levels, each
// ring at profile((level + 1) x stepover), chained into paths (outermost ring first, a straight
// link to the next ring inwards) appended under `paths`, higher starts first. The number of
// levels made, 0 when the first offset leaves nothing, -1 on a kernel failure.
int fg_hollow(T_stContour* paths, T_stContour* shape, int maxContours, double borderWidth, double stepover,
              FgProfileFn profile);
