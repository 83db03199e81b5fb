// 3D laser engraving by slices: the depth is cut into thin slices and each slice is cleared by the
// laser module's hatching of the closed contours, inset by the flank's slope at the slice's depth,
// so that the walls come out leaning at the profile angle.
#include "laserengrave.h"

#include <cmath>

#include "laser.h"
#include "contour2d.h"
#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

const char kLaserEngraveTag[] = "[LASERENGRAVE 1.02]";
const double kLaserEngraveDegree = 3.141592653589793 / 180.0;

// A deep copy of a contour tree (every level of nesting): each slice consumes its own.
void LaserEngraveCopyTree(T_stContour* destination, const T_stContour* source) {
  for (const T_stContour* c = source->child; c; c = c->next) contour_copy_subtree(destination, c);
}

void LaserEngraveSliceSet(LaserEngraveSlice* s, double base, double repetition, int count, double stepover,
                          int antialiasing, double overlap) {
  s->baseAngle = base;
  s->repetitionAngle = repetition;
  s->repetitions = count;
  s->stepoverRatio = stepover;
  s->antialiasing = antialiasing;
  s->antialiasingOverlapRatio = overlap;
}

}  // namespace

const char* laserengrave_version() { return kLaserEngraveTag; }

void laserengrave_default_block(LaserEngraveBlock* b) {
  b->toolShape = 1;
  b->toolNumber = 0;
  b->beamRadius = 0.1;
  b->topZ = 0.0;
  b->startX = 0.0;
  b->startY = 0.0;
  b->startZ = 1.0;
  b->startZOffset = 1.0;
  b->totalDepth = 1.0;
  b->profileAngle = 30.0;
  b->allowanceRatio = 0.0;
  b->sliceThickness = 0.1;
  LaserEngraveSliceSet(&b->slices, 0.0, 60.0, 3, 1.0, 0, 0.0);
  LaserEngraveSliceSet(&b->last, 0.0, 60.0, 3, 1.0, 1, 0.05);
  b->sliceMarkers = 1;
  b->bottomUp = 1;
  b->grouping = 0;
  b->deltaX = 0.0;
  b->deltaY = 0.0;
}

double angle_add_mod360(double a, double b) {
  const double sum = a + b;
  double r = std::fabs(sum);
  r -= 360.0 * std::floor(r / 360.0);
  if (sum < 0.0 && r > 0.01) return 360.0 - r;
  return r;
}

int kxv_write_slice_marker(const char* path, int slice, double z) {
  T_stKxvFile* f = kxv_open_for_output(path, 1, 0.5, 0.0, 0.5, 0.0, 2);
  if (!f) {
    kx_error(kx_error_text(11), path);
    return 0;
  }
  T_stKxvRecord r = {};
  r.type = KXV_VERTICAL;
  r.v[0] = static_cast<double>(slice);
  r.v[1] = z;
  r.v[2] = z;
  int ok = kxv_write_record(f, &r) == 0;
  if (!kxmod::SaveAndClose(f, path)) ok = 0;
  return ok;
}

int laserengrave_compute(const char* outputPath, const char* inputPath, const LaserEngraveBlock* block) {
  const LaserEngraveBlock& b = *block;
  // Coordinates that are not numbers or lie beyond the kernel's range break its offsets.
  if (!contour_file_in_range(inputPath)) return 0;
  kx_begin_run();
  kxmod::StartPoint(b.startX, b.startY, b.startZ + b.startZOffset);
  return kxmod::Guarded(outputPath, [&]() -> int {
    T_stContour closed, open;
    contour_init(&closed);
    contour_init(&open);
    int closedCount = 0, openCount = 0;
    if (kxv_load_closed_open(inputPath, nullptr, &closed, &closedCount, 2, &open, &openCount) <= 0) {
      contour_free_descendants(&closed);
      contour_free_descendants(&open);
      return 0;
    }
    kxv_remove(outputPath);
    const int toolNumber = b.toolNumber & 0xFFFF;
    double w = 2.0 * b.beamRadius;
    if (w <= 0.01) w = 0.01;
    const double a = std::fabs(b.profileAngle);
    double s, depth = std::fabs(b.totalDepth);
    int n;
    if (std::fabs(b.sliceThickness) > 0.001) {
      s = std::fabs(b.sliceThickness);
      const double count = (depth + 0.01 * s) / s;
      // A count no machine could use (a damaged block) is refused before the first slice.
      if (!(count < 1e6)) {
        contour_free_descendants(&closed);
        contour_free_descendants(&open);
        kx_error(kx_error_text(18), outputPath);
        return 0;
      }
      n = static_cast<int>(count);
    } else {
      n = 10;
      s = depth / 10.0;
    }
    const double slope = a > 1.0 && a < 89.0 ? std::tan(a * kLaserEngraveDegree) : 0.0;
    int closedTotal = 0, openTotal = 0, slicesRun = 0;
    int result = 1;
    double hatch = 0.0;
    for (int i = 0; i < n && result == 1; ++i) {
      // Top down from top - s; bottom up from top - n s; the n-th slice cut is the last either way.
      const double z = b.bottomUp ? b.topZ - (n - i) * s : b.topZ - (i + 1) * s;
      T_stContour c, o;
      contour_init(&c);
      contour_init(&o);
      LaserEngraveCopyTree(&c, &closed);
      LaserEngraveCopyTree(&o, &open);
      const LaserEngraveSlice& set = i == n - 1 ? b.last : b.slices;
      hatch = set.repetitions <= 1 && i > 0 ? angle_add_mod360(hatch, set.repetitionAngle) : set.baseAngle;
      const double stepover = set.stepoverRatio <= 0.0 ? 1.0 : set.stepoverRatio;
      const double repeatStep = set.repetitionAngle >= -1.0 && set.repetitionAngle <= 1.0 ? 60.0 : set.repetitionAngle;
      const bool shaving = set.antialiasing == 1 && set.antialiasingOverlapRatio > 0.0;
      const double gap = shaving ? set.antialiasingOverlapRatio : 0.0;
      const double inset = slope * std::fabs(b.topZ - z);
      const double positionGap = inset / w + b.allowanceRatio;
      if (b.sliceMarkers && !kxv_write_slice_marker(outputPath, i, z)) {
        contour_free_descendants(&c);
        contour_free_descendants(&o);
        result = 0;
        break;
      }
      int cr = 0, orr = 0;
      const int r = laser_compute(outputPath, &c, closedCount, &cr, &o, openCount, &orr, toolNumber, w, stepover,
                                  1, hatch, LASER_REDUCE, positionGap, shaving ? 1 : 0, 0, b.grouping, b.deltaX,
                                  b.deltaY, 0, gap, repeatStep, set.repetitions, z);
      contour_free_descendants(&c);
      contour_free_descendants(&o);
      if (r == KX_ABORTED) result = KX_ABORTED;
      else if (r != 1) result = 0;
      closedTotal += cr;
      openTotal += orr;
      ++slicesRun;
    }
    contour_free_descendants(&closed);
    contour_free_descendants(&open);
    // A stop or a failed slice leaves the engraving short of its depth: no toolpath.
    if (result != 1 || (closedTotal == 0 && openTotal == 0)) {
      kxv_remove(outputPath);
      return result == KX_ABORTED ? KX_ABORTED : 0;
    }
    // The second value and the trajectory count stay as the hatching wrote them (1e300, -1: kept).
    if (!kxv_set_tool_info(outputPath, toolNumber, b.beamRadius, 0.0, 0.0, 0.0) ||
        !kxv_set_machining_info(outputPath, 3, b.allowanceRatio, 1e300, 0.0, -1, slicesRun, s) ||
        !kxv_set_title(outputPath, kLaserEngraveTag)) {
      kx_error(kx_error_text(14), -1, outputPath);
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}
