// Sweeping module: see sweeping.h.
#include "sweeping.h"

#include "moduleframe.h"

namespace {
const char kTag[] = "[Bal 2.09]";
}

const char* bal_version() { return kTag; }

int bal_sweep_pass(T_stKxvFile* output, T_stContour* tree, double*, int* segmentCount) {
  *segmentCount = 0;
  contour_free_descendants(tree);
  kx_error("[%s] sweeping is not available in this version", kxv_path(output));
  return 0;
}

int bal_sweep_file(const char* outputPath, const char*, int, double, double, double, double, double, int, double,
                   double, double, int, int, int, double, double, double, double, double) {
  kx_begin_run();
  kx_error("[%s] sweeping is not available in this version", outputPath);
  return 0;
}
