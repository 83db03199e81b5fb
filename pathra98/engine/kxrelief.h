// Relief machining: a tool stamp sampled on a relief height grid, the drop-cutter height of the
// tool over a grid cell, the projection of points, segments, arcs and whole toolpath files onto
// the relief, and the sweep patterns (rectangular and circular spirals, parallel passes).
//
// Units: the relief grid hook is in millimetres, as everything the host hands the kernel; the
// projection works in metres, so the hook's box and heights are converted where they are read
// (relief_grid_box, the cell reader), nowhere else. The stamp is built in millimetres and
// converted to metres; points go to the toolpath writer in millimetres (x 1000). -1956 is the
// no-height value throughout.
#pragma once
#include <cstdint>

struct T_stKxvWriter;

#define KX_NO_HEIGHT (-1956.0)

// The relief grid of the drawing as the host hands it to the kernel: columns x rows cells over a
// box in millimetres, heights in millimetres, 1e30 in an empty cell. The host converts the
// drawing's metres once when it sets the grid up for a run.
struct T_stKxReliefGrid {
  void* context;
  int (*columns)(void* context);
  int (*rows)(void* context);
  void (*size)(void* context, double* x0, double* y0, double* z0, double* x1, double* y1, double* z1);
  const float* (*data)(void* context, int column, int row);
};

struct T_stReliefStamp {
  double unit;  // 0.001 as built (millimetres), 1.0 in metres
  int32_t stampMode;
  int32_t toolKind;  // 1 cone, 2 flat, 3 cone with corner radius, 4 flat with corner radius, 5 sphere
  double radius;
  double flatRadius;
  double halfAngle;
  double cornerRadius;
  int32_t columns, rows;
  int32_t halfColumns, halfRows;
  double cellDx, cellDy;
  double radiusCopy;
  float lowest, highest;
  int32_t defaultFlag;
  float defaultHeight;
  float* cells;  // index = row + column * rows
  int32_t reliefColumns, reliefRows;
  double originX, originY;
  double reliefDx, reliefDy;
};

T_stReliefStamp* relief_stamp_new(double toolRadius, double flatRadius, double halfAngle, double cornerRadius,
                                  double baseHeight, double cellDx, double cellDy);
void relief_stamp_free(T_stReliefStamp* stamp);
// The grid's box (x0, y0, x1, y1 as the hook gives them) in metres.
void relief_grid_box(const T_stKxReliefGrid* relief, double* box);
void relief_stamp_attach(T_stReliefStamp* stamp, const T_stKxReliefGrid* relief);
void relief_stamp_set_default(T_stReliefStamp* stamp, int flag, double height);
void relief_stamp_set_mode(T_stReliefStamp* stamp, int mode);
void relief_stamp_set_unit(T_stReliefStamp* stamp, double unit);
double relief_cell_height(const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp, int column, int row);
double relief_cached_height(const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp, int column, int row);
void relief_cache_reset();
// Points are (x, y, Z offset) in metres.
int relief_put_point(T_stKxvWriter* writer, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp,
                     const double* point);
int relief_put_segment(T_stKxvWriter* writer, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp,
                       const double* from, const double* to, double step);
int relief_put_arc(T_stKxvWriter* writer, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp, int sense,
                   const double* from, const double* to, const double* centre, double maxChord);
// 0 done, -1 aborted, 200 file not opened, 201 read error.
int relief_project_file(T_stKxvWriter* writer, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp,
                        const char* path, int ignoreZ, double step);

// Sweep patterns: 0 done, -1 aborted, -2 unknown margin mode (or a spacing not above 0).
int relief_spiral(T_stKxvWriter* writer, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp, double step,
                  double segmentStep, double tolerance, int marginMode, int rectangular, int outward, int sense);
int relief_rect_spiral(T_stKxvWriter* writer, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp,
                       int unitFlag, double step, double segmentStep, const double* box, double margin,
                       int marginMode, int outward, int sense, int orientation);
int relief_circle_spiral(T_stKxvWriter* writer, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp,
                         int unitFlag, double pitch, double arcStep, double tolerance, double cx, double cy,
                         double radius1, double radius2, double startAngle, double margin, int marginMode,
                         int outward, int sense, int circles);
int relief_sweep(T_stKxvWriter* writer, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp,
                 double spacing, double startAngle, double segmentStep, int marginMode, double angleIncrement,
                 int passCount, int link);
void circle_step(double r, double minChord, double maxChord, double tolerance, double* angle, int* count);
