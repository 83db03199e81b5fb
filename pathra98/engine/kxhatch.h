// Hatching: polygon lists made from contour rings, the scan-line hatching engine that fills
// them with parallel strokes, and the drivers that hatch contour trees and clear pockets by
// offset and hatching.
//
// Lengths are millimetres, angles of the drivers degrees.
#pragma once
#include <cstdint>

struct T_stContour;
struct T_stKxvFile;

// The value that ends each polygon of a polygon list.
#define KX_POLYGON_SEPARATOR (-10000000.0)

// x, y pairs of doubles, each polygon closed implicitly and ended by the separator.
struct T_stPolygonList {
  double* values;
  int32_t capacity;  // doubles the array can hold
  int32_t count;     // doubles used
  int32_t polygons;  // separators written
};

// Results of the polygon list builder.
#define KX_POLY_OK 0
#define KX_POLY_NO_MEMORY (-1)
#define KX_POLY_UNKNOWN_ELEMENT (-2)

int polygon_list_contour(const T_stContour* contour, T_stPolygonList* list, double tolerance);
int polygon_list_tree(const T_stContour* root, T_stPolygonList* list, double tolerance);
int polygon_list_add_ring(const T_stContour* contour, T_stPolygonList* list, double tolerance);
void polygon_list_free(T_stPolygonList* list);
void polygon_list_draw(const T_stPolygonList* list);

// Results of the hatching engine besides a count of strokes (or paths) written.
#define KX_HATCH_NO_MEMORY (-1)
#define KX_HATCH_NO_BUFFER (-2)
#define KX_HATCH_NO_STROKE (-3)
#define KX_HATCH_NO_TABLE (-4)
#define KX_HATCH_BAD_ARGUMENT (-5)  // spacing not above 0, a kind outside 1..12, or over 1e7 lines
#define KX_HATCH_WRITE_FAILED (-6)

// Kinds 1..6: stroke orders 1..6 on lines y = slope*x + k; 7..12 the same orders on vertical lines.
int hatch_polygons(T_stKxvFile* file, double spacing, double slope, int kind, double* list, int count, double z);
int hatch_at_angle(T_stKxvFile* file, double* list, int count, double z, double angle, double spacing,
                   int connected);

// Drivers.
int hatch_tree_regions(T_stKxvFile* file, T_stContour* tree, double spacing, double slope, int kind, double z,
                       double tolerance, double* box, int* count);
int pocket_offset_region(T_stContour* region, T_stContour* result, double distance, double z);
int pocket_offset_hatch(T_stKxvFile* file, T_stContour* tree, double toolRadius, double allowance, double angle,
                        double spacing, int outline, double approach, int entry, int exit, double tolerance,
                        double z, int keep, double* box, int* count);
int hatch_offset_region(T_stContour* source, T_stContour* result, double distance, double z);
int hatch_contour_tree(T_stKxvFile* file, T_stContour* tree, double toolRadius, double allowance, double angle,
                       double spacing, int outline, int approach, double tolerance, double z, double* box,
                       int* count, int connected, double angleStep, int passCount);
// The end of a hatching run that wrote `total` items: 1 when it wrote something and nothing
// failed; otherwise 0 and the message that says why (18 nothing written, 41 an element the
// polygon lists cannot take, 14 a write failure, 42 with `word` a lack of memory; a refused
// argument the engine has reported already). `pending`: the engine's failure code less 2, or the
// polygon list builder's, or 0.
int hatch_run_result(int total, int pending, const char* path, const char* word);
