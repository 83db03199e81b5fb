// The computation modules of the toolpath kinds: plain functions over the kernel, one per kind,
// each with its version tag. A module reads the geometry file the main program wrote (a toolpath
// file in millimetres), computes, writes one toolpath file whose title ends with its tag, and
// reports problems into the kernel's message log.
//
// Results: 1 when the toolpath file was written; 0 on failure (no file is left behind);
// KX_ABORTED (-2, kxpasses.h) when Escape stopped the computation: the file is removed, a
// toolpath cut short is never offered as one. Lengths in millimetres, tool angles in degrees
// unless a field says otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

struct T_stContour;
struct T_stKxvFile;

// ---------------------------------------------------------------------------------------------
// Engraving (kinds 2 and 9).

const char* grave_version();  // "[GRAVE 2.11]"
int grave_compute(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
                  double toolAngle, double tipWidth, double tipRadius, double totalDepth, int passes,
                  double stepover, int levelLimit, int switch3d, double surfaceZ, double startX, double startY,
                  double startZ, int skipExternal);
// The body of the classic engraving (the 3D switch already combined with the tool's shape).
int grave_classic(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
                  double toolAngle, double tipWidth, double tipRadius, double totalDepth, int passes,
                  double stepover, int levelLimit, int effective3d, double surfaceZ, double startX, double startY,
                  double startZ, int skipExternal);
// One depth pass over every contour of the tree (consumed); depth, tool and stepover come from
// the output's header. Box out in the order (x min, y min, z min, x max, y max, z max).
int grave_pass(T_stKxvFile* output, T_stContour* tree, double topZ, double* box, int* count, int* levels,
               int skipExternal, int* needsVectorising);

// ---------------------------------------------------------------------------------------------
// Plotting (kind 0).

const char* trc_version();  // "[Trc 1.03]"
int trc_compute(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
                double toolAngle, double tipWidth, double tipRadius, double totalDepth, int passes, double surfaceZ,
                double startX, double startY, double startZ);
// Puts the contour at z; below a higher level above, its start stays up there and plunges.
void trc_set_z(T_stContour* c, double z, double zAbove);

// ---------------------------------------------------------------------------------------------
// Vinyl cutting (kind 17): drag knife with corner loops.

// Parameter block of the vinyl module (248 bytes; lengths mm, angles radians).
struct T_stCutterParam {
  int32_t version;
  int32_t toolShape;
  int32_t toolNumber;
  int32_t pad0;
  double toolRadius, toolAngle, tipWidth, tipRadius;
  double depth;
  int32_t passes;
  int32_t pad1;
  double surfaceZ;
  double startX, startY, startZ;
  double startHeight;
  int32_t cutterMode;  // 0 plotting, 1 driven cutter, 2 floating cutter
  int32_t pad2;
  double minAngle, maxAngle;
  double minLength;
  double transitionRadius;
  double loopLength;
  int32_t openMode;
  int32_t tangential;
  int32_t checkIntersections;
  int32_t roundedInnerAngles;
  unsigned char reserved[64];
  double reserved2[2];
};
static_assert(offsetof(T_stCutterParam, toolRadius) == 16 && offsetof(T_stCutterParam, passes) == 56 &&
                  offsetof(T_stCutterParam, startX) == 72 && offsetof(T_stCutterParam, cutterMode) == 104 &&
                  offsetof(T_stCutterParam, minAngle) == 112 && offsetof(T_stCutterParam, openMode) == 152 &&
                  offsetof(T_stCutterParam, reserved) == 168 && offsetof(T_stCutterParam, reserved2) == 232 &&
                  sizeof(T_stCutterParam) == 248,
              "vinyl parameter block layout");

const char* cutting_version();  // "[Cutting 1.01]"
void cutting_init_params(T_stCutterParam* p);
int cutting_compute(const char* outputPath, const char* geometryPath, const T_stCutterParam* p);
// The corner loop at the end of `corner` (interior angle, side +1 or -1), appended to `target`;
// `obstacles` (or null) and `tries` shrink it until it crosses nothing. Returns the first arc.
struct T_stElement;
T_stElement* cutting_corner_loop(T_stContour* obstacles, int tries, T_stContour* target, const T_stElement* corner,
                                 double angle, double loopLength, double radius, int side);

// ---------------------------------------------------------------------------------------------
// Cutting (kinds 3 and 8).

// Parameter block of the cutting module (264 bytes, cleared to zeros by its caller).
struct T_stCutParam {
  int32_t version;
  int32_t toolShape;
  int32_t toolNumber;
  int32_t pad0;
  double toolRadius, toolAngle, tipWidth, tipRadius;
  double depth;
  int32_t passes;
  int32_t pad1;
  double surfaceZ;
  double startX, startY, startZ;
  double startHeight;
  double firstSliceZ;  // 100000 or more: the engine's z3c
  double limitAngle;   // degrees; a taper only strictly between 1 and 85
  double roundingRadius;
  double addedOffset;
  int32_t sliceMode;   // 0..3, else the engine's op1 & 3
  int32_t switch3d;
  int32_t internal;
  int32_t tangential;
  int32_t reserved0[8];
  int32_t links;
  int32_t reserved1[9];
  double linkHeight, linkLength, linkDistance;
  double reserved2[2];
};
static_assert(offsetof(T_stCutParam, startHeight) == 96 && offsetof(T_stCutParam, sliceMode) == 136 &&
                  offsetof(T_stCutParam, tangential) == 148 && offsetof(T_stCutParam, links) == 184 &&
                  offsetof(T_stCutParam, linkHeight) == 224 && offsetof(T_stCutParam, linkDistance) == 240 &&
                  sizeof(T_stCutParam) == 264,
              "cutting parameter block layout");

const char* cut_version();  // "[CUT 3.00]"
int cut_compute(const char* outputPath, const char* geometryPath, const T_stCutParam* p);
// Work files of the rounded or offset geometry (temporary folder): the number of contours made,
// 0 or less on failure; the name goes to `outName` (KX_PATH_SIZE characters).
int cut_round_angles(char* outName, const char* geometryPath, double radius);
int contour_file_offset(char* outName, const char* geometryPath, double distance);
// Places links on the bottom runs of a trajectory: the number of links placed.
int cut_place_links(T_stContour* c, double bottomZ, double height, double length, double distance);

// ---------------------------------------------------------------------------------------------
// Intaglio (kind 10).

const char* intaglio_version();  // "[INTAGLIO 1.03]"
int intaglio_compute(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
                     double toolAngle, double tipWidth, double tipRadius, double depth, int unused1, int unused2,
                     int unused3, double surfaceZ, double startX, double startY, double startZ, int messages,
                     int skipExternal, double* outTotal, double* outThird);
// 0, -1 when the output cannot be created, KX_ABORTED when Escape stopped the carving.
int intaglio_run(const char* outputPath, T_stContour* tree, int16_t toolNumber, double toolRadius, double toolAngle,
                 double tipWidth, double tipRadius, double depth, int skipExternal, double* excess, double* carved,
                 double* third, int* trajectories);

// ---------------------------------------------------------------------------------------------
// Tangential linking: lead-in and lead-out of closed trajectories.

struct RacParams {
  double length;            // distance of the lead's outer end from the trajectory
  double radius;            // transition radius of the lead's arc
  double remaining;         // > 0 tab left uncut round the junction, < 0 overlap
  double drillRadius;       // circle that must be free at the lead's outer end
  int32_t flags;            // RAC_* below
  int32_t totalControl;     // 1: leads cross no trajectory of the file; 0: only their own
  double findStep;          // fraction of an element by which the junction moves in the search
  double eliminationFilter; // tolerance of the crossing tests
};
#define RAC_IN 1
#define RAC_DRILL_IN 2
#define RAC_OUT 4
#define RAC_DRILL_OUT 8
#define RAC_REMAINING 16
#define RAC_OVERLAP 32
#define RAC_REVERSE 64

const char* rac_version();  // "[RAC_TGT 1.02]"
// 0 on success, -1 on failure (logged). No output path, or the input's own: rewritten in place.
int rac_compute(const char* outputPath, const char* inputPath, const RacParams* params, double startX,
                double startY, double startZ);
// The simplified entries of the other modules (see rac.cpp).
int rac_link_tree_simple(T_stKxvFile* file, T_stContour* output, T_stContour* tree, double unused, double length,
                         int in, int out);
int rac_link_contour_simple(T_stContour* output, T_stContour* c, T_stContour* obstacles, double length, int in,
                            int out, int overlap);
// Links one closed ring `c` (obstacles: the first of a sibling chain, or null); writes to the file
// or appends to `output`. 1 when a junction was found, 0 when written unchanged, -1 on a write error.
int rac_link_contour(T_stContour* c, T_stContour* obstacles, const RacParams* params, T_stKxvFile* file,
                     T_stContour* output, int number);
#include "contour2d.h"
#include "halvexia.h"
#include "3dc.h"
#include "vcarve3d.h"
#include "sweeping.h"
#include "drilling.h"
#include "laser.h"
#include "pocketrest.h"
