// 3D engraving with a V-cutter (V-carving, kind 13): inside every region (an outer contour and
// its holes) the tool follows the region's medial axis at the depth where its flanks touch both
// walls, down to the total depth; where the region is wider than the tool reaches at that depth,
// the flat bottom is swept at the total depth. Lengths in millimetres, angles in degrees.
#pragma once
#include <cstdint>

#include "medialaxis.h"  // the walk it follows, for the mesh drivers too

class MxPstMesh;
struct T_stContour;
struct T_stKxvFile;

const char* engrave3d_version();  // "[3DSE 2.10]"

// 1 when the toolpath file was written; 0 on failure (no file is left); KX_ABORTED when Escape
// stopped the computation (no file either). The pass count is read but one pass is made.
int engrave3d_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                      double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passes,
                      double allowance, double zShift, double startX, double startY, double startZ);

// The carving of a nested contour tree (outer contours at the top, their holes below them) into
// an output whose header carries the tool and the machining part (mode 3, the depth). 1, 0 on a
// refusal or a write failure (logged), KX_ABORTED. `regionsRefused` counts the regions whose
// medial axis could not be built: each is named in the message log and carved by the kernel's
// outline walk instead.
int engrave3d_compute(T_stKxvFile* output, T_stContour* tree, int* regionsRefused);

// The contour meshes of a region as the carving gives them to the diagram (arcs flattened, the
// region on the right of every edge): the outline then its holes, at most `capacity`; the number
// made. The caller destroys them (MxPstMesh::DestroyMesh).
int engrave3d_region_meshes(const T_stContour* outline, MxPstMesh** meshes, int capacity);

// Whether a depth limit flattens every region of a contour file for a cone (a V-cutter): 1 when
// each region is wider somewhere than the cone reaches at `limit`, so that the whole carving has
// a flat bottom at the limit; 0 otherwise, for a tool without a flank or a file that cannot be
// read. `needed` receives the depth at which the cone touches both walls of the widest place of
// the widest region (at most the cone's full height): the depth the carving needs to be sharp.
int engrave3d_needed_depth(const char* contourPath, double toolRadius, double halfAngle, double tipWidth,
                           double tipRadius, double limit, double* needed);
