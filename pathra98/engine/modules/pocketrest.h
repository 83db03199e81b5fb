// Pocket rest machining, the semi-roughing step of a sequence: with a middle-sized tool, at the
// semi-roughing depth, it machines the part of each pocket that the roughing tool left and that
// the finishing tool will not reach either. The region its tool centre may sweep is the
// finishing tool's reach shrunk by a margin, minus the area the roughing tool cleared; that
// region is then machined by the 2D contour module (contour-parallel) or the sweeping module,
// whose tag ends up in the output's title. Messages name it "POK".
//
// Lengths in millimetres, angles in degrees. "Finishing", "roughing" and "semi-roughing" tool
// are the tools of steps 3, 1 and 2 of the sequence; of the finishing tool only the angle and the
// tip width count, of the roughing tool everything but the pass count.
//
// Results as every module's (pathra98modules.h): 1 when the toolpath file was written, 0 on
// failure or when no pocket had anything left to machine (no file), KX_ABORTED when Escape
// stopped the computation (no file).
#pragma once
#include <cstdint>

int pok_rest_machining(const char* outputPath, const char* inputPath,
                       // finishing tool, its allowance, pass count (unused) and the margin kept from the walls
                       int finishNumber, double finishRadius, double finishAngle, double finishTipWidth,
                       double finishTipRadius, double finishAllowance, int finishPasses, double finishMargin,
                       // roughing tool, its allowance, pass count (unused) and the reduction of its tip
                       int roughNumber, double roughRadius, double roughAngle, double roughTipWidth,
                       double roughTipRadius, double roughAllowance, int roughPasses, double tipReduction,
                       // semi-roughing tool and how its region is machined
                       int semiNumber, double semiRadius, double semiAngle, double semiTipWidth,
                       double semiTipRadius, int semiPasses, int contouring, double reserved, double stepover,
                       double sweepAngle, int sweepMode, int sweepType, int angleBreaking, double depth,
                       double surfaceZ, double startX, double startY, double startZ);

// One pocket (an outline with its islands) in `inputPath` into `outputPath`; the arguments after
// the two paths are those of pok_rest_machining. 1 when the file was written, 0 when the pocket
// has nothing left to machine or a stage failed (the engine's error count tells which),
// KX_ABORTED when Escape stopped a stage. Its work files are gone on every return.
int pok_rest_one_contour(const char* outputPath, const char* inputPath, int finishNumber, double finishRadius,
                         double finishAngle, double finishTipWidth, double finishTipRadius, double finishAllowance,
                         int finishPasses, double finishMargin, int roughNumber, double roughRadius,
                         double roughAngle, double roughTipWidth, double roughTipRadius, double roughAllowance,
                         int roughPasses, double tipReduction, int semiNumber, double semiRadius, double semiAngle,
                         double semiTipWidth, double semiTipRadius, int semiPasses, int contouring, double reserved,
                         double stepover, double sweepAngle, int sweepMode, int sweepType, int angleBreaking,
                         double depth, double surfaceZ, double startX, double startY, double startZ);

// The region of the closed trajectories of file A minus the region of those of file B, in the
// plane, written to `outputPath` as closed contours (regions anticlockwise, islands clockwise, z
// 0; arcs become chords within 0.002 mm). Each file's region is what an odd number of its rings
// encloses, whatever their direction. 1 when a region was written; 0 when A cannot be read or
// nothing is left (no file). When B cannot be read, A's region is written whole.
int region_subtract_files(const char* outputPath, const char* pathA, const char* pathB);
