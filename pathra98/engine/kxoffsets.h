// Offsets: the offset engine that shrinks regions level by level, successive offsetting with a
// flat or V tool, the contour-parallel toolpath entries and the pocket offset passes; and the
// services of the computation modules that these call.
//
// Lengths are millimetres. A positive offset moves to the left of the direction of travel, so
// regions (anticlockwise) shrink and islands (clockwise) grow.
#pragma once
#include <cstdint>

#include "kxoutput.h"

struct T_stContour;
struct T_stKxvFile;

// ---------------------------------------------------------------------------------------------
// Services of the computation modules. The modules install them before a computation; with none
// installed, contours are written or copied plainly, without approach or exit moves, and the V
// pocket of a region tree cannot be cut (it is freed and 0 is answered).

// Approach and exit moves of a closed contour, as the module's contour writer takes them.
struct T_stKxApproach {
  double firstLength;
  double secondLength;
  double side;
  double radius;
  int32_t options;
  int32_t count;
  double step;
  double tolerance;
};

struct T_stKxModuleServices {
  void* context;
  int (*writeWithApproach)(void* context, T_stContour* tree, const T_stKxApproach* approach, T_stKxvFile* output,
                           T_stContour* second, int flag);
  int (*pocketTreeToFile)(void* context, T_stKxvFile* file, T_stContour* tree, double z, double* box, int* count,
                          int largest, int zero);
};
void kx_set_module_services(const T_stKxModuleServices* services);  // null removes them

int contour_tree_output(T_stKxvFile* output, T_stContour* second, T_stContour* tree, double unused,
                        double approach, int entry, int exit);
int contour_tree_write_with_approach(T_stContour* tree, const T_stKxApproach* approach, T_stKxvFile* output,
                                     T_stContour* second, int flag);
int pocket_tree_to_file(T_stKxvFile* file, T_stContour* tree, double z, double* box, int* count, int largest,
                        int zero);
// The level a file's header describes for a computation with the cone's flank: the header
// extended with machining mode 3 (else engine error 43) and a tool with a flank (else engine
// error 45; a refusal frees the tree and answers false); the offset distance, the depth and the
// tool profile from its machining part.
bool kx_read_v_level(T_stKxvFile* file, T_stContour* tree, T_stToolProfile* profile, double* distance,
                     double* depth);

// ---------------------------------------------------------------------------------------------
// Engine-wide offset state.

// The tool of the current offset level and the heights it cuts at.
T_stToolProfile* kx_offset_tool();
int kx_v_mode();
void kx_set_v_mode(int on);
double kx_top_height();
void kx_set_top_height(double z);
double kx_cut_height();
void kx_set_cut_height(double z);

// ---------------------------------------------------------------------------------------------
// Offset engine.

// The deepest level reached, or -1 when a ring broke (error 50) or a level could not be
// written to `file` (error 14).
int kx_offset_tree(T_stKxvFile* file, T_stContour* tree, T_stContour* result, T_stContour* setAside, double distance,
                   int firstLevel, int levelCount);
void offset_set_save_remainder(int on);
int offset_tree_regions(T_stContour* tree, T_stContour* result, T_stContour* setAside, int firstLevel,
                        int levelCount);
int offset_region_levels(T_stContour* region, T_stContour* result, T_stContour* setAside, int level,
                         int levelCount);
// Consumes the tree; the deepest level written, or -1 as kx_offset_tree.
int kx_offset_regions_to_file(T_stKxvFile* file, T_stContour* tree, double firstDistance, double stepDistance,
                              int mode, double* box, T_stKxPoint* position, int report, int leadIn, int leadOut,
                              double leadLength);
int kx_offset_v_regions(T_stKxvFile* file, T_stContour* tree, T_stContour* result, double distance, double* box,
                        int dump, int* pieceCount, double level, T_stKxPoint* position, int keepLargest);
void offset_remove_reversed(T_stContour* raw, T_stContour* setAside);
// pocket_offset_elements handing each new ring to `each` as soon as it is made, while its
// elements are at hand (a frame around a text makes hundreds of rings).
void pocket_offset_elements_each(T_stContour* pocket, T_stContour* result, double d, void (*each)(T_stContour* ring));
void offset_classify_step(T_stContour* region, T_stContour* raw, T_stContour* next, T_stContour* setAside,
                          double distance);
void offset_select_valid(T_stContour* raw);
int offset_is_set_aside(const T_stContour* ring);
int contour_box_within(const T_stContour* a, const T_stContour* b);

// ---------------------------------------------------------------------------------------------
// Successive offsetting with a tool.

int offset_level(T_stContour* out, T_stContour* in, T_stContour* nextInput, double d, double w, double depth,
                 int levelIndex, int report);
int offset_levels(T_stContour* out, T_stContour* in, double firstD, double firstW, double stepD, double stepW,
                  double depth, int firstLevel, int levelCount, int report, int entry, int exit, double approach);
int offset_levels_split(T_stContour* out, T_stContour* in, double d, double w, double depth, int levelIndex,
                        int levelCount);
int contour_tree_offset_passes(T_stContour* out, T_stContour* in, double firstD, double firstW, double stepD,
                               double stepW, double depth, int levelCount, int* highestLevel, int report, int entry,
                               int exit, double approach);
int kxv_offset_pass_file(const char* outputPath, T_stContour* tree, double toolRadius, double halfAngle,
                         double tipWidth, double tipRadius, double depth, double allowance, double step,
                         int levelCount, double firstW, double stepW, int report);
int offset_passes_per_contour(T_stKxvFile* output, T_stContour* tree, double unused, double firstD, double stepD,
                              double z, int entry, int exit, double approach, double* box, int* highestLevel,
                              int* count);
void contour_mark_z_band(T_stContour* c, double z, double low, double high, int removeCollinear);
void contour_tree_mark_z_band(T_stContour* root, double z, double low, double high, int index, int removeCollinear);
int point_near_segment(const T_stKxPoint* p, const T_stKxPoint* a, const T_stKxPoint* b, double tolerance);
void contour_tree_link_rings(T_stContour* source, T_stContour* result, double step);
// Widens a box (xmin, ymin, zmin, xmax, ymax, zmax) by the extent of a tree's contours.
void contour_tree_widen_box(T_stContour* root, double* box);

// ---------------------------------------------------------------------------------------------
// Contour-parallel toolpath entries (KX_ABORTED when Escape stopped them; the output is removed).

int kxv_contour_parallel(const char* outputPath, const char* inputPath, int shape, double radius, double halfAngle,
                         double tipWidth, double tipRadius, double depth, int passCount, double allowance,
                         double step, int levelCount, double firstW, double stepW, double zShift, double startX,
                         double startY, double startZ);
int kxv_engrave_parallel(const char* outputPath, const char* inputPath, int shape, double radius, double halfAngle,
                         double tipWidth, double tipRadius, double depth, int passCount, double step, double zShift,
                         double startX, double startY, double startZ);
int kxv_engrave_parallel_finish(const char* outputPath, const char* inputPath, int shape, double radius,
                                double halfAngle, double tipWidth, double tipRadius, double depth, int passCount,
                                double step, double zShift, double startX, double startY, double startZ,
                                int largest);
// Trajectories added, or -1 when they could not all be written (error 14 logged).
int kxv_finish_region(const char* outputPath, T_stContour* region, double radius, double halfAngle, double tipWidth,
                      double tipRadius, double depth, int largest);

// ---------------------------------------------------------------------------------------------
// Pocket offset passes. Each consumes the tree.

// `level` and `unused` are the two values handed to the contour writer (the level below which V
// pieces are written).
int pocket_offset_passes(T_stKxvFile* file, T_stContour* tree, double d, double* box, double level, int unused,
                         int vRequest, T_stContour* collect, int noFrame, int approach);
int pocket_offset_once(T_stContour* tree, double d, double* box, T_stContour* collect);
int tree_offset_once(T_stContour* tree, double d, double* box, T_stContour* collect);
void tree_rest_material(T_stContour* out, T_stContour* tree, double d, int* count);
// Offsets of the closed contours of a nested tree (consumed; regions anticlockwise, holes
// clockwise) into `result`, flat: plus grows the regions by |d| (outlines out, holes in), minus
// shrinks them by |d|. The number of rings made, 0 or less when none is left or on failure.
int contour_offset_plus(T_stContour* tree, double d, T_stContour* result);
int contour_offset_minus(T_stContour* tree, double d, T_stContour* result);

// Copies the trajectories of `input` (from its current position) into `output` giving the wall of
// the cut a slope: the wall leans from the vertical by the taper angle, `slope` being its
// tangent. A trajectory is a closed path beside the part, on one Z, with the part on its right
// (as the cutting slices make them: rings around an outline clockwise, around a hole
// anticlockwise, the other way round on the internal side). Each one is offset in its plane to
// its left, away from the part, by slope x its depth below the first slice's top (Z 0), that
// depth being passes x step - sliceTop (passes below 1 count as 1); it keeps its Z. The wall so
// steps away from the part slice by slice and never cuts into it. Every ring the offset leaves
// (a ring can split, or close round a gap) is written in the trajectory's sense, starting at its
// vertex nearest the old start, the start raised to startHeight + sliceTop with a plunge, as a
// plain copy writes it. A trajectory that is not such a ring, or whose offset vanishes, cannot be
// sloped: error 22 (output path, its start) and it is left out; the others are copied. A slope of
// 0 or less copies plainly (starts raised, type 10 written as 0). `draw` draws each written
// trajectory in the progress view (pen 0, the previous pen restored). `count` (may be null)
// receives the number of trajectories written; `box` (may be null; xmin, ymin, xmax, ymax) is
// widened by their extent. 0, or -1 on a read error or a write failure (error 14).
int kxv_copy_with_slope(T_stKxvFile* output, T_stKxvFile* input, int* count, int passes, double startHeight,
                        double sliceTop, double step, int draw, double slope, double* box = nullptr);
