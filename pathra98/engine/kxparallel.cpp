// Contour-parallel toolpath entries: an input contour file becomes a finished toolpath file for
// a tool, cut region by region in one or several depth passes of successive offsets.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxoffsets.h"
#include "kxoutput.h"
#include "kxpasses.h"

namespace {

// Three public entries each fill a ParallelEntry with what differs between them and go through
// runParallel, which packs the arguments so that kx_run_guarded can reach parallelBody with one
// pointer. parallelBody loads the contours, takes regions off the tree one at a time and adds each
// region's passes to one output file, then writes the header details and calls kxv_vectorize. That
// file is the state the steps share, so it is removed before the first pass and again when the
// passes are stopped, fail or yield nothing. kxv_finish_region also works without an earlier pass,
// since it creates the file if it cannot open it.
struct ParallelEntry {
  // The Intermediate values serve the passes above full depth and the Final ones the pass at full
  // depth, so a single-pass run uses only the Final set.
  double allowanceIntermediate, allowanceFinal;
  int levelCount;
  double firstWIntermediate, firstWFinal, stepW;
  int reportFinal;
  int finish;
  int largest;
  int mode;  // machining mode of the header
  double radialAllowance;
};

// Returns KX_ABORTED after a user break and 0 on failure or an empty result; otherwise 1, or what
// kxv_move answers when zShift is not zero. Callers must therefore not read every non-zero result
// as success.
int parallelBody(const char* outputPath, const char* inputPath, int shape, double radius, double halfAngle,
                 double tipWidth, double tipRadius, double depth, int passCount, double step, double zShift,
                 double startX, double startY, double startZ, const ParallelEntry& entry) {
  kx_begin_run();
  kx_set_start_point(startX, startY, startZ);
  if (kx_live_drawing()) kx_draw_move_to(startX, startY, startZ);
  T_stContour root;
  contour_init(&root);
  T_stKxvHeader header;
  int loaded = kxv_load_contours(inputPath, &header, &root);
  if (loaded != 0) {
    contour_free_descendants(&root);
    if (loaded != -177) kx_error(kx_error_text(13), loaded, inputPath);
    return 0;
  }
  // The passes add to whatever stands at outputPath, so a file left from an earlier run would end
  // up in front of the new records.
  kxv_remove(outputPath);
  const int n = kx_pass_count(passCount);
  // Intermediate pass k cuts at k * s and the last pass takes depth itself, which keeps rounding
  // out of the final level. With depth 6, passCount 3 and n = 3, s is 2 and the levels are 2, 4
  // and 6.
  const double s = depth / (passCount > 0 ? passCount : 1);
  contour_tree_box(&root);
  // The extents are copied now because the loop below empties root, while the header box is
  // written only after it.
  const double xmin = root.xmin, xmax = root.xmax, ymin = root.ymin, ymax = root.ymax;
  // This pointer is only compared with a region's address and never followed, because the contour
  // it names may already be freed with its region. The comparison must come before the region
  // leaves root.
  const T_stContour* largest = entry.largest ? contour_largest_area(&root) : nullptr;
  int total = 0;
  int aborted = 0, failed = 0;
  while (root.child) {
    if (kx_test_break()) {
      aborted = 1;
      break;
    }
    T_stContour region;
    contour_init(&region);
    const T_stContour* first = root.child;
    const int isLargest = first == largest;
    contour_set_only_child(root.child, &region);
    for (int k = 1; k < n; k++) {
      int c = kxv_offset_pass_file(outputPath, &region, radius, halfAngle, tipWidth, tipRadius, k * s,
                                   entry.allowanceIntermediate, step, entry.levelCount, entry.firstWIntermediate,
                                   entry.stepW, 0);
      if (c < 0) {
        failed = 1;
        break;
      }
      total += c;
      // An intermediate level that yields nothing ends the intermediate levels only; the pass at
      // full depth still runs, since neither flag is set.
      if (c == 0) break;
      if (kx_test_break()) {
        aborted = 1;
        break;
      }
    }
    if (!aborted && !failed) {
      int c = kxv_offset_pass_file(outputPath, &region, radius, halfAngle, tipWidth, tipRadius, depth,
                                   entry.allowanceFinal, step, entry.levelCount, entry.firstWFinal, entry.stepW,
                                   entry.reportFinal);
      if (c < 0) failed = 1;
      else total += c;
      if (entry.finish && !failed) {
        c = kxv_finish_region(outputPath, &region, radius, halfAngle, tipWidth, tipRadius, depth, isLargest);
        if (c < 0) failed = 1;
        else total += c;
      }
    }
    contour_free_descendants(&region);
    if (aborted || failed) break;
  }
  contour_free_descendants(&root);
  if (aborted || failed) {
    // A toolpath cut short must not be offered to a machine as complete.
    kxv_remove(outputPath);
    return aborted ? KX_ABORTED : 0;
  }
  kxv_set_tool_info(outputPath, shape, radius, halfAngle, tipWidth, tipRadius);
  kxv_set_box(outputPath, xmin, ymin, -depth, xmax, ymax, 0.0);
  // The cast keeps the low 16 bits of the count, so 70000 is passed as 4464. The test for an empty
  // result below uses the full total.
  kxv_set_machining_info(outputPath, entry.mode, entry.radialAllowance, step, 0.0, 1, (int)(uint16_t)total,
                         1e300);
  if (total == 0) {
    kx_error(kx_error_text(18), outputPath);
    kxv_remove(outputPath);
    return 0;
  }
  if (!kxv_vectorize(outputPath)) return 0;
  if (zShift != 0.0) return kxv_move(outputPath, 0.0, 0.0, zShift);
  return 1;
}

struct ParallelCall {
  const char* outputPath;
  const char* inputPath;
  int shape;
  double radius, halfAngle, tipWidth, tipRadius, depth;
  int passCount;
  double step, zShift, startX, startY, startZ;
  const ParallelEntry* entry;
};

int parallelCall(void* argument) {
  const ParallelCall& a = *static_cast<const ParallelCall*>(argument);
  return parallelBody(a.outputPath, a.inputPath, a.shape, a.radius, a.halfAngle, a.tipWidth, a.tipRadius, a.depth,
                      a.passCount, a.step, a.zShift, a.startX, a.startY, a.startZ, *a.entry);
}

// Runs an entry so that running out of memory abandons the computation (and its output) instead
// of the program.
int runParallel(const char* outputPath, const char* inputPath, int shape, double radius, double halfAngle,
                double tipWidth, double tipRadius, double depth, int passCount, double step, double zShift,
                double startX, double startY, double startZ, const ParallelEntry& entry) {
  ParallelCall call = {outputPath, inputPath, shape,  radius, halfAngle, tipWidth, tipRadius, depth,
                       passCount,  step,      zShift, startX, startY,    startZ,   &entry};
  // A result of -1 means that the guarded call was abandoned, so the partial output is removed
  // here. KX_ABORTED is -2 and passes through unchanged, parallelBody having already removed the
  // file.
  int r = kx_run_guarded(parallelCall, &call);
  if (r == -1) {
    kxv_remove(outputPath);
    return 0;
  }
  return r;
}

}  // namespace

int kxv_contour_parallel(const char* outputPath, const char* inputPath, int shape, double radius, double halfAngle,
                         double tipWidth, double tipRadius, double depth, int passCount, double allowance,
                         double step, int levelCount, double firstW, double stepW, double zShift, double startX,
                         double startY, double startZ) {
  ParallelEntry e;
  // Fields an entry does not set stay zero: here finish and largest, so no finishing step follows
  // the passes.
  std::memset(&e, 0, sizeof e);
  e.allowanceIntermediate = e.allowanceFinal = allowance;
  e.levelCount = levelCount;
  e.firstWIntermediate = e.firstWFinal = firstW;
  e.stepW = stepW;
  e.reportFinal = 1;
  e.mode = kx_pass_count(passCount) > 1 ? 3 : 2;
  e.radialAllowance = allowance;
  return runParallel(outputPath, inputPath, shape, radius, halfAngle, tipWidth, tipRadius, depth, passCount, step,
                     zShift, startX, startY, startZ, e);
}

int kxv_engrave_parallel(const char* outputPath, const char* inputPath, int shape, double radius, double halfAngle,
                         double tipWidth, double tipRadius, double depth, int passCount, double step, double zShift,
                         double startX, double startY, double startZ) {
  ParallelEntry e;
  std::memset(&e, 0, sizeof e);
  // Intermediate levels keep a tiny allowance in proportion to tipWidth, and the full-depth pass
  // keeps none. The first W value differs between the two as well.
  e.allowanceIntermediate = g_kxEps.Eps12 * tipWidth;
  e.allowanceFinal = 0.0;
  e.levelCount = 0;
  e.firstWIntermediate = -1.0;
  e.firstWFinal = -2.0;
  e.stepW = -1.0;
  e.reportFinal = 1;
  e.mode = kx_pass_count(passCount) > 1 ? 3 : 2;
  return runParallel(outputPath, inputPath, shape, radius, halfAngle, tipWidth, tipRadius, depth, passCount, step,
                     zShift, startX, startY, startZ, e);
}

int kxv_engrave_parallel_finish(const char* outputPath, const char* inputPath, int shape, double radius,
                                double halfAngle, double tipWidth, double tipRadius, double depth, int passCount,
                                double step, double zShift, double startX, double startY, double startZ,
                                int largest) {
  ParallelEntry e;
  std::memset(&e, 0, sizeof e);
  e.allowanceIntermediate = e.allowanceFinal = g_kxEps.Eps12 * tipWidth;
  e.levelCount = 0;
  e.firstWIntermediate = e.firstWFinal = -1.0;
  e.stepW = -1.0;
  e.reportFinal = 0;
  // This is what makes parallelBody call kxv_finish_region on each region after its full-depth
  // pass. The region must still hold its contours then, so it is freed only afterwards.
  e.finish = 1;
  e.largest = largest;
  e.mode = 3;
  return runParallel(outputPath, inputPath, shape, radius, halfAngle, tipWidth, tipRadius, depth, passCount, step,
                     zShift, startX, startY, startZ, e);
}

// The region's contours are freed on the early failure paths, and the caller may free the region
// again because it is then empty. A failed close returns -1, which makes parallelBody discard the
// whole output.
int kxv_finish_region(const char* outputPath, T_stContour* region, double radius, double halfAngle, double tipWidth,
                      double tipRadius, double depth, int largest) {
  T_stKxvFile* f = kxv_open(outputPath);
  int fresh = 0;
  if (!f) {
    f = kxv_create(outputPath);
    fresh = 1;
  }
  if (!f) {
    kx_error(kx_error_text(11), outputPath);
    contour_free_descendants(region);
    return 0;
  }
  T_stKxvHeader* h = kxv_header(f);
  h->flags = 1;
  h->toolIndex = 0;
  h->toolRadius = radius;
  h->halfAngle = halfAngle;
  h->tipWidth = tipWidth;
  h->tipRadius = tipRadius;
  h->mode = 3;
  h->depth = depth;
  h->radialAllowance = h->secondValue = h->angle = 0.0;
  h->trajectoryCount = 0;
  h->machiningWord = 0;
  // A new file needs its header written before any record. An existing one is positioned at its
  // end, so that the records follow those of the earlier passes.
  if ((fresh && kxv_save_header(f) != 0) || (!fresh && kxv_seek(f, 0, SEEK_END) < 0)) {
    kxv_close(f);
    contour_free_descendants(region);
    return 0;
  }
  double box[6];
  int count = 0;
  pocket_tree_to_file(f, region, g_kxCalc.z3c, box, &count, largest, 0);
  // The pocket's records reach the file when it is closed: a full disk shows there.
  if (kxv_close(f) != 0) {
    kx_error(kx_error_text(14), -1, outputPath);
    return -1;
  }
  return count;
}
