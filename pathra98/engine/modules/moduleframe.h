// What every computation module does around its own algorithm: the start point, the header's
// tool and machining parts, boxes, and the end of a run (the output closed, checked, removed
// when it must not be offered as a toolpath).
#pragma once
#include "pathra98engine.h"

namespace kxmod {

// The start point of the computation, drawn when the live drawing is on.
inline void StartPoint(double x, double y, double z) {
  kx_set_start_point(x, y, z);
  if (kx_live_drawing()) kx_draw_move_to(x, y, z);
}

// The header's tool part and the extension flag.
inline void SetTool(T_stKxvHeader* h, int toolNumber, double radius, double angle, double tipWidth,
                    double tipRadius) {
  h->flags = 1;
  h->toolIndex = static_cast<int16_t>(toolNumber);
  h->toolRadius = radius;
  h->halfAngle = angle;
  h->tipWidth = tipWidth;
  h->tipRadius = tipRadius;
}

// The header's machining part.
inline void SetMachining(T_stKxvHeader* h, int mode, double depth, double stepover, int count, int word) {
  h->mode = static_cast<int16_t>(mode);
  h->depth = depth;
  h->radialAllowance = 0.0;
  h->secondValue = stepover;
  h->angle = 0.0;
  h->trajectoryCount = static_cast<int16_t>(count);
  h->machiningWord = static_cast<int16_t>(word);
}

// Box (x min, y min, z min, x max, y max, z max): empty, widened.
inline void BoxEmpty(double* b) {
  b[0] = b[1] = b[2] = 1e300;
  b[3] = b[4] = b[5] = -1e300;
}
inline void BoxWiden(double* b, const double* by, bool withZ = true) {
  for (int i = 0; i < 3; ++i) {
    if (i == 2 && !withZ) continue;
    if (by[i] < b[i]) b[i] = by[i];
    if (by[i + 3] > b[i + 3]) b[i + 3] = by[i + 3];
  }
}
inline void BoxToHeader(T_stKxvHeader* h, const double* b) {
  h->xmin = b[0];
  h->ymin = b[1];
  h->zmin = b[2];
  h->xmax = b[3];
  h->ymax = b[4];
  h->zmax = b[5];
}

// Saves the header and closes the output: 1 when everything reached the file; on failure
// error 14 is logged (the caller removes the file).
inline int SaveAndClose(T_stKxvFile* f, const char* path) {
  int ok = kxv_save_header(f) == 0;
  if (kxv_close(f) != 0) ok = 0;
  if (!ok) kx_error(kx_error_text(14), -1, path);
  return ok;
}

}  // namespace kxmod

namespace kxmod {

// Runs a module body so that running out of memory abandons the computation (its output
// removed) instead of the program; the body answers 1, 0 or KX_ABORTED.
template <class Body>
int Guarded(const char* outputPath, Body body) {
  auto call = [](void* b) { return (*static_cast<Body*>(b))(); };
  const int r = kx_run_guarded(call, &body);
  if (r == -1) {
    kxv_remove(outputPath);
    return 0;
  }
  return r;
}

// A work file of the temporary folder, created with a copy of a header; removed when it goes.
struct WorkFile {
  char path[KX_PATH_SIZE] = {0};
  T_stKxvFile* file = nullptr;
  bool Make(const char* prefix, const T_stKxvHeader* header) {
    if (!kx_temp_file_name(path, prefix)) {
      path[0] = 0;
      return false;
    }
    file = kxv_create(path);
    if (!file) return false;
    *kxv_header(file) = *header;
    return kxv_save_header(file) == 0;
  }
  // Empties the file after its header.
  bool Clear() { return kxv_truncate(file) == 0 && kxv_save_header(file) == 0; }
  ~WorkFile() {
    if (file) kxv_close(file);
    if (path[0]) kxv_remove(path);
  }
};

// Copies the rings recorded in `work` into the output, the last recorded (innermost) first, and
// empties `work`. The number copied, or -1 on a write failure.
inline int CopyRecordedReverse(T_stKxvFile* output, WorkFile& work, T_stKxPoint* position, double stepover) {
  const int n = contour_index_count();
  int result = 0;
  if (n > 0) {
    if (kxv_flush(work.file) != 0 ||
        kxv_write_recorded_reverse(output, work.file, contour_index_array(), n, position,
                                   g_kxCalc.r2d ? stepover : -1.0) != 1)
      result = -1;
    else
      result = n;
  }
  contour_index_reset();
  if (!work.Clear()) result = -1;
  return result;
}

// The offset rings of one region (kx_offset_regions_to_file, their starts recorded) made into
// `work`, then copied into the output innermost first (CopyRecordedReverse, at the same
// stepover). The deepest offset level, or -1 when the offsets failed (nothing copied then);
// *copied the rings copied, or -1 when the copy failed. `box` gets the offsets' kernel box
// (x min, y min, x max, y max).
inline int OffsetsReversed(T_stKxvFile* output, WorkFile& work, T_stContour* region, double first, double stepover,
                           int mode, double* box, T_stKxPoint* position, int leadIn, int leadOut, double leadLength,
                           int* copied) {
  contour_set_index_recording(1);
  const int level = kx_offset_regions_to_file(work.file, region, first, stepover, mode, box, position, 0, leadIn,
                                              leadOut, leadLength);
  contour_set_index_recording(0);
  *copied = level < 0 ? 0 : CopyRecordedReverse(output, work, position, stepover);
  return level;
}

// The contours of one level of a run loaded afresh into `tree`, the file's header into `header`
// (the first level's, which the run then sets up) or, when it is null, into a scratch copy. False
// when they could not be read: the tree freed, error 13 logged unless the reading was stopped by
// the user (-177).
inline bool LoadLevel(const char* path, T_stKxvHeader* header, T_stContour* tree) {
  T_stKxvHeader scratch;
  const int loaded = kxv_load_contours(path, header ? header : &scratch, tree);
  if (loaded == 0) return true;
  contour_free_descendants(tree);
  if (loaded != -177) kx_error(kx_error_text(13), loaded, path);
  return false;
}

// The end of a run of levels: the output saved and closed (SaveAndClose; a failure fails the
// run). KX_ABORTED when the user stopped the run, 0 when it wrote nothing (error 18) or failed
// (a level that failed after others leaves the toolpath short of its depth: not a toolpath), the
// output removed in both cases; else 1, and the caller finishes the file.
inline int EndLevels(T_stKxvFile* out, const char* outputPath, bool stopped, int total, int result) {
  if (!SaveAndClose(out, outputPath)) result = 0;
  if (stopped) {
    kxv_remove(outputPath);
    return KX_ABORTED;
  }
  if (total == 0) {
    kx_error(kx_error_text(18), outputPath);
    kxv_remove(outputPath);
    return 0;
  }
  if (result != 1) {
    kxv_remove(outputPath);
    return 0;
  }
  return 1;
}

}  // namespace kxmod
