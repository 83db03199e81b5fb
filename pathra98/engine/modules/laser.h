// Laser: the path of a beam over the contours of a geometry file. Closed contours are traced
// ("Plotting") or cleared by hatching ("Area clearance"), open contours are always traced.
// Everything is relative to the beam width, the tool's diameter: stepover, hatching gap and
// position gap are ratios of it. Closed contours are hatched together or in groups, and the
// beam can stay on the contour, enlarge it or reduce it.
//
// The output is written group by group, each time opened for appending; the title keeps the
// geometry's. Lengths in millimetres, angles in degrees.
#pragma once

struct T_stContour;

const char* laser_version();  // "[laser 1.03]"

// Processing mode.
#define LASER_PLOTTING 0        // nonzero: area clearance
// Beam position.
#define LASER_ON_CURVE 0
#define LASER_ENLARGE 1
#define LASER_REDUCE 2
// Grouping of the closed contours for hatching (any other value: global).
#define LASER_GROUP_GLOBAL 0
#define LASER_GROUP_BY_POCKET 1
#define LASER_GROUP_BY_AREA 2
#define LASER_GROUP_BY_INCLUSION 3

// Switching: 0 the beam off between strokes, 1 continuously on (strokes linked). The hatching gap
// ratio counts only with shaving (the region's contour traced after its strokes). z: the height
// of every written point.
//
// Result: 1 when anything was written; 0 otherwise (the reader's messages 12, 46 or 61, or the
// hatching's 18; no file is left behind); KX_ABORTED when Escape stopped the hatching (the file
// is removed).
int laser_compute_file(const char* outputPath, const char* inputPath, int toolNumber, double beamWidth,
                       double stepoverRatio, int processingMode, double hatchAngle, int beamPosition,
                       double positionGapRatio, int shaving, int tangential, int grouping, double deltaX,
                       double deltaY, int switching, double hatchingGapRatio, double startX, double startY,
                       double startZ, double z);

// The computation on trees already read (both consumed): the closed result is the number of
// items the closed contours gave, the open result that of the open ones. The repeat angle and
// count hatch every region that many times, the angle turned by the repeat angle each time.
// 1; 0 when a trace could not be written; KX_ABORTED when Escape stopped the hatching.
int laser_compute(const char* outputPath, T_stContour* closed, int closedCount, int* closedResult,
                  T_stContour* open, int openCount, int* openResult, int toolNumber, double beamWidth,
                  double stepoverRatio, int processingMode, double hatchAngle, int beamPosition,
                  double positionGapRatio, int shaving, int tangential, int grouping, double deltaX, double deltaY,
                  int switching, double hatchingGapRatio, double repeatAngle, int repeatCount, double z);

// Hatching of the closed tree (consumed) group by group: the number of items written, 0 when
// none, KX_ABORTED when Escape stopped it.
int laser_hatch_groups(const char* outputPath, T_stContour* closed, int toolNumber, double beamWidth,
                       double hatchAngle, double stepoverRatio, int beamPosition, double positionGapRatio,
                       int shaving, int tangential, int grouping, double deltaX, double deltaY, int switching,
                       double hatchingGapRatio, double repeatAngle, int repeatCount, double z);

// Traces the contours of the tree (closed ones with tangential entry and exit when asked) at
// z - |depth|: the number of contours written, -1 when the file could not be opened or written.
int laser_write_contours(const char* outputPath, T_stContour* tree, int toolNumber, double beamWidth,
                         int tangential, double depth, int unused, double z);

// Replaces the closed contours by their offset at |position gap ratio x width|, outward for
// "Enlarge" and inward for "Reduce": the number of contours made (the tree empty when none), or
// the tree's count when the distance is below 0.001 and nothing is offset.
int laser_offset_contours(T_stContour* tree, double beamWidth, double positionGapRatio, int beamPosition);
