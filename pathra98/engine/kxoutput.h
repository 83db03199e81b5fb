// The kernel's file work on top of the toolpath file: contour files (writing contours and trees,
// copying, appending, reversing, vectorising), loading of contour files into trees, moving a
// toolpath file, collinear point merging, the toolpath writer of point streams, the tool
// profile and the contour dump file of the offsets. Lengths in millimetres.
#pragma once
#include <cstddef>

#include "kxcontour.h"
#include "kxvfile.h"

// ---------------------------------------------------------------------------------------------
// Contour files.

int contour_set_index_recording(int on);
int contour_index_count();
const long* contour_index_array();
void contour_index_reset();
int contour_write_element(T_stKxvFile* file, const T_stElement* e);
int contour_write_ring(T_stContour* c, T_stKxvFile* file, int link);
int contour_write_with_children(T_stContour* c, T_stKxvFile* file);
int contour_tree_write_groups(T_stContour* root, T_stKxvFile* file, int separators);
int contour_write(T_stKxvFile* file, const T_stContour* c);
int contour_tree_write_children(T_stKxvFile* file, T_stContour* root);
int contour_tree_write(T_stKxvFile* file, T_stContour* root, int mode);
int contour_write_below(T_stKxvFile* file, const T_stContour* c, double level);
int contour_tree_write_below(T_stKxvFile* file, T_stContour* root, double level);
// Raises the start element of a trajectory to z when it lies below; when the next element does
// not begin right below the start, a point at the start's x, y and old Z follows it (a plunge).
void contour_raise_start(T_stContour* c, double z);
int kxv_copy_contours(T_stKxvFile* output, T_stKxvFile* input, int draw);
int kxv_append_contours(const char* path, const char* sourcePath, int create, int check);
int kxv_reverse_contours(const char* path);
int kxv_save_contour_tree(const char* path, T_stContour* root, int mode, int extended, int append);
int kxv_write_recorded_reverse(T_stKxvFile* output, T_stKxvFile* input, const long* offsets, int count,
                               T_stKxPoint* position, double distance);
int kxv_vectorize(const char* path);

// ---------------------------------------------------------------------------------------------
// Loading contour files, moving toolpath files.

int kxv_read_contour(T_stKxvFile* file, T_stContour* c);
int kxv_read_closed_contour(T_stKxvFile* file, T_stContour* c);
int kxv_load_all_contours(const char* path, T_stKxvHeader* header, T_stContour* root);
int kxv_load_contour_list(const char* path, T_stKxvHeader* header, T_stContour* root);
T_stKxvFile* kxv_open_contour_file(const char* path, int* sorted);
int kxv_load_flat_contours(const char* path, T_stContour* root);
int kxv_load_contours(const char* path, T_stKxvHeader* header, T_stContour* root);
int contour_tree_weld_check(const char* path, T_stContour* root, int nest);
int contour_classify_closed(T_stContour* c);
int contour_tree_split_closed_open(T_stContour* source, T_stContour* closed, int* closedCount, int flags,
                                   T_stContour* open, int* openCount);
int kxv_load_closed_open(const char* path, T_stKxvHeader* header, T_stContour* closed, int* closedCount, int flags,
                         T_stContour* open, int* openCount);
int contour_tree_mark_closed_open(T_stContour* source, T_stContour* destination, int closedProcessing, int weld,
                                  int chain);
int kxv_load_marked_contours(const char* path, T_stKxvHeader* header, T_stContour* destination,
                             int closedProcessing, int weld, int chain);
int kxv_move(const char* path, double dx, double dy, double dz);

// ---------------------------------------------------------------------------------------------
// Collinear point merging and the V-carving point writer.

int vecto_file(const char* path, double tolerance);
int vecto_copy(const char* outputPath, const char* inputPath, double tolerance);
int vecto_records(T_stKxvFile* output, T_stKxvFile* input, double tolerance);

// The parts of the V-carving context the point writer uses.
struct T_stVcarveContext {
  T_stKxvFile* output;
  double fullDepthZ;  // Z of the full depth: flat moves there are measured apart
  int firstPoint;     // set once an outline has its start
  int state;
  T_stKxPoint last;
};
struct T_stVcarveTotals {
  double box[6];  // xmin, xmax, ymin, ymax, zmin, zmax
  double rapid, above, below, flat;
  int trajectories;
  double area;
};
void vcarve_writer_reset();
void vcarve_writer_begin(T_stVcarveContext* context, T_stVcarveTotals* out);
int vcarve_writer_point(T_stVcarveContext* context, double x, double y, double z);
int vcarve_writer_end(T_stVcarveTotals* out);  // 1, or 0 after a write failure

// ---------------------------------------------------------------------------------------------
// Toolpath writer.

struct T_stKxvWriter;
T_stKxvWriter* kxv_writer_create(const char* path, const char* title, int toolIndex, double toolRadius,
                                 double halfAngle, double tipWidth, double tipRadius, double secondValue,
                                 double radialAllowance, double clearance, double safeHeight, double lift);
int kxv_writer_move_to(T_stKxvWriter* w, double x, double y, double z);
int kxv_writer_line_to(T_stKxvWriter* w, double x, double y, double z);
int kxv_writer_arc_cw(T_stKxvWriter* w, double x, double y, double z, double cx, double cy);
int kxv_writer_arc_ccw(T_stKxvWriter* w, double x, double y, double z, double cx, double cy);
void kxv_writer_flush(T_stKxvWriter* w);
// 1, or 0 when a record or the header could not be written (the file is then incomplete and
// must not be machined).
int kxv_writer_close(T_stKxvWriter* w, double* box, double* cutting, double* rapid);
void kxv_writer_set_drawing(T_stKxvWriter* w, int on);
void kxv_writer_set_step(T_stKxvWriter* w, double value);
int kxv_writer_point_gap(T_stKxvWriter* w, double x, double y, double z);
double kxv_writer_write_point(T_stKxvWriter* w, int type, double x, double y, double z);
double kxv_writer_write_record(T_stKxvWriter* w, int type, double x, double y, double z, double cx, double cy);
int kxv_writer_failed(const T_stKxvWriter* w);

// ---------------------------------------------------------------------------------------------
// Tool profile.

#define KX_TOOL_FLAT_V 0
#define KX_TOOL_FLAT 1
#define KX_TOOL_BALL 2
#define KX_TOOL_BULL 3
#define KX_TOOL_ROUND_V 4
#define KX_PROFILE_BEYOND 80192.0

struct T_stToolProfile {
  int toolIndex;
  double radius;
  double halfAngle;  // radians
  double tipWidth;
  double tipRadius;
  double slope;
  double spare;
  int kind;
  double halfWidth;
  double tangentRadius;
  double startHeight;
  double fullHeight;
  double radius2;
  double tipRadius2;
};

int tool_profile_init(T_stToolProfile* p, int toolIndex, double radius, double halfAngleDegrees, double tipWidth,
                      double tipRadius);
double tool_profile_radius_at(const T_stToolProfile* p, double height);
double tool_profile_height_at(const T_stToolProfile* p, double radius);
void kxv_read_machining_info(T_stKxvFile* file, int* kindWord, double* effectiveRadius, double* secondValue,
                             double* depth, T_stToolProfile* profile, int* cornerMode, double* slope, int* side,
                             double* zero, double* negativeDepth);

// ---------------------------------------------------------------------------------------------
// Contour dump file.

#define KX_DUMP_GROUP 0x0FFF00F0
#define KX_DUMP_OUTER 0x0FFF0001
#define KX_DUMP_OTHER 0x0FFF0000

struct T_stContourList {
  T_stContourList* next;
  T_stContour* contour;
};
T_stContourList* contour_list_of_tree(T_stContour* tree);
void contour_list_free(T_stContourList* list);
int contour_list_dump(int fd, T_stContour* tree, T_stContourList* list);  // 1, or 0 on a write failure
int element_dump(int fd, const T_stElement* e);
int tree_undump(int fd, T_stContour* tree);  // number of groups read
T_stContour* group_undump(int fd, T_stContour* previous);
T_stContour* contour_undump(int fd, T_stContour* previousSibling);
T_stElement* element_undump(int fd, T_stElement* previous);
