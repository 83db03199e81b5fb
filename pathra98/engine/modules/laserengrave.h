// 3D laser engraving: a depth engraved by slices, each slice cleared by the laser module's
// hatching of the closed contours, inset by the flank slope so that the walls come out at the
// profile angle. Declared for the module to come; it has no body in this version, and the
// generation driver of its kind says so before anything is asked (generation/drivers_drilling.h).
//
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
// 1 when anything was written, 0 otherwise.
int laserengrave_compute(const char* outputPath, const char* inputPath, const LaserEngraveBlock* block);
// a + b brought into 0..360.
double angle_add_mod360(double a, double b);
// Appends one vertical-move record (slice number, z, z) to the file.
int kxv_write_slice_marker(const char* path, int slice, double z);
