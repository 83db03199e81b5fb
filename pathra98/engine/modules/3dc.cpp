// 3D contour finishing: declared for the finishing kind and the machining sequence; the kernel's
// 3D contour offsetting it needs is not built, so it refuses without writing anything.
#include "3dc.h"

#include "pathra98engine.h"

namespace {
const char kTag[] = "[3DC 2.08]";
}

const char* contour3d_version() { return kTag; }

int contour3d_machine(const char*, const char*, int16_t, double, double, double, double, double, int, double, double,
                      double, double, double, int, int) {
  kx_error("%s", "3D contour finishing is not available in this version of the program.");
  return 0;
}
