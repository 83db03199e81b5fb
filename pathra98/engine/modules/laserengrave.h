// 3D laser engraving: a depth engraved by slices, each slice cleared by the laser module's
// hatching of the closed contours, inset by the flank slope so that the walls come out at the
// profile angle. Each slice works on fresh copies of the geometry with the laser module's
// computation; the hatching angle can turn from slice to slice, and a vertical-move record can
// mark the start of each slice.
//
// Results as every module's (pathra98modules.h): 1 file written, 0 failure or nothing written (no
// file left), KX_ABORTED when Escape stopped the hatching (no file left either: the slices left
// out would leave the engraving short of its depth).
// Lengths in millimetres, angles in degrees; "ratio" a multiple of the beam width.
#pragma once

// The settings of one kind of slice.
struct LaserEngraveSlice {
  double baseAngle;
  double repetitionAngle;
  int repetitions;  // hatchings within the slice
  double stepoverRatio;
  int antialiasing;
  double antialiasingOverlapRatio;
};

struct LaserEngraveBlock {
  int toolShape;
  int toolNumber;  // its low 16 bits are used
  double beamRadius;
  double topZ;
  double startX, startY, startZ;
  double startZOffset;
  double totalDepth;
  double profileAngle;  // flank angle from the vertical
  double allowanceRatio;
  double sliceThickness;
  LaserEngraveSlice slices;  // every slice but the last
  LaserEngraveSlice last;
  int sliceMarkers;
  int bottomUp;  // nonzero: from the bottom up
  int grouping;  // as the laser module's
  double deltaX, deltaY;
};

const char* laserengrave_version();  // "[LASERENGRAVE 1.02]"
void laserengrave_default_block(LaserEngraveBlock* block);
int laserengrave_compute(const char* outputPath, const char* inputPath, const LaserEngraveBlock* block);
// a + b brought into 0..360 (a negative sum within 0.01 of a whole turn gives the small value).
double angle_add_mod360(double a, double b);
// Appends one vertical-move record (slice number, z, z) to the file, creating it (tool 1, radius
// and tip width 0.5) when it holds no record yet. 1, or 0 when the file could not be written.
int kxv_write_slice_marker(const char* path, int slice, double z);
