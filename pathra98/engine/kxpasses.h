// Depth passes: contours cut in Z passes with plain plunges or ramped entries, and finished
// toolpaths replayed band by band (multi-pass in Z).
//
// Lengths are millimetres; Z is negative below the material surface.
#pragma once
#include <cstdint>

#include "kxvfile.h"

struct T_stContour;
struct T_stElement;

// Result of an entry whose computation was stopped by Escape. Whatever it wrote is incomplete:
// entries that own their output file remove it; callers that own the file must discard it.
#define KX_ABORTED (-2)

// ---------------------------------------------------------------------------------------------
// Contour Z passes and ramped entry.

// Parameter record of kx_slope_file.
struct T_stKxSlopeParams {
  int16_t toolShape;
  double toolRadius, halfAngle, tipWidth, tipRadius;
  double depth;
  int32_t passCount;
  double surface;
  double startX, startY, startZ;
  double clearance;
  double slopeAngle;  // degrees
};

const char* slope_version_tag();
int kx_slope_file(const char* outputPath, const char* inputPath, const T_stKxSlopeParams* params);
int contour_file_ramp_passes(T_stKxvFile* output, T_stKxvFile* input, int* count, int floorMode, double clearance,
                             double surface, double depth, int passCount, double slope);
int contour_ramp_passes(T_stKxvFile* output, T_stContour* c, int floorMode, double clearance, double surface,
                        double depth, int passCount, double slope);
int contour_plain_passes(T_stKxvFile* output, T_stContour* c, int floorMode, double clearance, double surface,
                         double depth, int passCount);
int contour_slope_passes(T_stKxvFile* output, T_stContour* c, int floorMode, double clearance, double surface,
                         double depth, int passCount, double slope);
int contour_closed_ramp(T_stKxvFile* output, T_stContour* c, double clearance, double surface, double depth,
                        int passCount, double slope);
int contour_open_ramp(T_stKxvFile* output, T_stContour* c, double clearance, double surface, double depth,
                      int passCount, double slope);
int contour_closure_kind(T_stContour* c);
void contour_set_level(T_stContour* c, double level);
T_stElement* contour_point_at_length(T_stContour* c, double* length);
T_stElement* contour_point_at_length_back(T_stContour* c, double* length);
int element_split_at(T_stElement* e, double fraction, T_stElement** out);
void contour_restart_at(T_stContour* c, T_stElement* e);

// Element writers; a negative result is a write failure. The level writers answer 1 when the
// target level was above the element's own Z.
int element_write_plain(T_stKxvFile* f, const T_stElement* e, double level);
int element_write_plain_back(T_stKxvFile* f, const T_stElement* e, double level);
int element_write_level(T_stKxvFile* f, const T_stElement* e, double level, double* z);
int element_write_level_back(T_stKxvFile* f, const T_stElement* e, double level, double* z);
int element_write_ramp(T_stKxvFile* f, const T_stElement* e, double level, double* z, double slope);
int element_write_ramp_back(T_stKxvFile* f, const T_stElement* e, double level, double* z, double slope);

// ---------------------------------------------------------------------------------------------
// Multi-pass in Z.

struct T_stKxTreeRecords {
  T_stContour* root;
  T_stContour* contour;
  T_stElement* element;
  T_stElement* first;
  int state;  // 2 about to give a contour's start, 1 the first element after a made-up start, 0 in the ring
};

const char* mulpz_version_tag();
int kxv_multipass_in_place(const char* path, double z1, double z2, double step, int singleLevel, int partial,
                           int bottomUp, int marker);
int kxv_multipass_file(const char* outputPath, const char* inputPath, double z1, double z2, double step,
                       int singleLevel, int partial, int bottomUp, int marker);
int contour_tree_multipass(T_stKxvFile* output, T_stContour* root, double top, double bottom, double step,
                           int singleLevel, int partial);
int contour_tree_record_first(T_stKxTreeRecords* it, T_stContour* root);
int contour_tree_record_next(T_stKxTreeRecords* it, T_stKxvRecord* record);
void segment_point_at_z(const double* a, const double* b, double* p);
// The step actually used: when partial passes are not allowed and the range is not a multiple of
// the step, the passes are spread evenly so that the last one still reaches the bottom.
double multipass_step(double top, double bottom, double step, int partial);
