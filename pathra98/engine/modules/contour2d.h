// 2D contour machining: contour-parallel offsets of closed contours (with their holes), at the
// tool radius plus the allowance and then one stepover further each, up to a count or until
// nothing is left, at one or several depth levels. One offset is contouring, all of them a
// pocket. Lengths in millimetres, angles in degrees.
//
// Results as every module's (pathra98modules.h): 1 file written, 0 failure (no file), KX_ABORTED
// when Escape stopped the computation (no file either).
#pragma once
#include <cstdint>

struct T_stContour;
struct T_stKxvFile;

const char* contour2d_version();  // "[2DC 2.05]"

// Stepover actually used: `stepover` when above 0, else |tip width| x 0.98 with the alternative
// contour algorithm (KiKouYou on), x 0.5 without; 0.1 when that is not above 0 either.
double contour2d_default_stepover(double stepover, double tipWidth);
// Number of levels for a depth cut in passes of `passDepth`: ceil(depth / passDepth) when both
// are above 0 and the pass is the smaller, else 1.
int contour2d_pass_count(double depth, double passDepth);

// Whether every coordinate of a contour file is a number within 10 km of the origin (1e7 mm).
// Larger values or not-a-number break the offset arithmetic, so a damaged geometry file is
// refused before it is loaded: error 41 with the code -4 and the path, answer 0. A file that
// cannot be opened answers 1 (its loader reports it).
int contour_file_in_range(const char* path);

// The module entry. `maxCount` 0: offsets until nothing is left; 1: the first one only. The two
// overrides are read by the alternative algorithm only (see the kernel's kxv_contour_parallel):
// first offset below -1 radius + allowance, -1..0 radius + allowance / 2, 0 or more that value;
// stepover below -1 the stepover, -1..0 half the tip width, 0 or more that value.
int contour2d_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                      double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                      double allowance, double stepover, int maxCount, double firstOffsetOverride,
                      double stepoverOverride, double zShift, double startX, double startY, double startZ);
// The classic algorithm of the entry (the stepover already resolved).
int contour2d_machine_classic(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                              double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                              double allowance, double stepover, int maxCount, double firstOffsetOverride,
                              double stepoverOverride, double zShift, double startX, double startY, double startZ);
// For a tool whose radius grows with depth: the part down to `upperDepth` first, then the rest to
// `totalDepth`, each in passes of `passDepth` (multi-pass on), so that the wider upper part of
// the tool clears what the lower part cannot.
int contour2d_machine_two_depths(const char* outputPath, const char* contourPath, int16_t toolIndex,
                                 double toolRadius, double halfAngle, double tipWidth, double tipRadius,
                                 double totalDepth, double upperDepth, double passDepth, double allowance,
                                 double stepover, int maxCount, double firstOffsetOverride, double stepoverOverride,
                                 double zShift, double startX, double startY, double startZ);
// Roughing by sweeping (bal_sweep_file) between two depths at `sweepAngle` degrees, as
// contour2d_machine_two_depths does by offsets: the area down to `upperDepth` first, then the
// band down to `totalDepth`, each in passes of `passDepth`; a tool that does not widen with depth,
// or a total depth not below the upper one, sweeps the total depth at once. The three options are
// the sweep's angle breaking, mode and type. The count and the two overrides of the offset
// variant do not apply to sweeping and are ignored. 1 when the output was written, 0 failure,
// KX_ABORTED.
int contour2d_void_entry(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                         double halfAngle, double tipWidth, double tipRadius, double totalDepth, double upperDepth,
                         double passDepth, double allowance, double stepover, int maxCount,
                         double firstOffsetOverride, double stepoverOverride, double zShift, double startX,
                         double startY, double startZ, double sweepAngle, int angleBreaking, int sweepMode,
                         int sweepType);

// One level into an open output whose header carries the extension and machining mode 2 (else
// error 43): maximum count from the header's machining word, offset = tool radius at the
// header's depth + allowance, stepover and depth from the header. The tree is consumed. `box`
// (x min, y min, z min, x max, y max, z max) and `count` (contours written) are set on success.
// 1 success, 0 failure, KX_ABORTED.
int contour2d_level(T_stKxvFile* output, T_stContour* tree, double* box, int* count);

// The offsets of one level: every top-level contour of `tree` (consumed) with its holes, offset
// by `firstOffset` and then by `stepover` each time up to `maxCount` offsets (0: no limit), at Z
// `levelZ`, into `output`. With more than one offset the rings are written innermost first (a
// pocket is cut from the inside out), linked without lifting within the stepover when the
// engine's linking (r2d) is on. `entry` and `exit` (nonzero: a lead of `flatWidth` onto and off
// each ring) are 0 for plain contours. `box` (x min, y min, z min, x max, y max, z max) widened
// by what was written; `produced` the largest number of successive offsets of a contour;
// `contours` the number of rings written. 1 success, 0 failure (nothing produced: message 18;
// a write failure), KX_ABORTED.
int contour2d_offsets(T_stKxvFile* output, T_stContour* tree, int maxCount, double firstOffset, double stepover,
                      double levelZ, int entry, int exit, double flatWidth, double* box, int* produced,
                      int* contours);
