// The operations a command asks of a filled contour set: the four booleans and the offset (each
// answering a new set), the area, and the laser / Prc toolpath files through the modules that the
// CAM plug-in installs.
#include <cmath>
#include <new>

#include "curves/contourset.h"
#include "engine/contourops.h"
#include "engine/kxhost.h"

namespace {

ContourSetLaserModule g_laserModule = nullptr;
ContourSetPrcModule g_prcModule = nullptr;

// Runs one operation from `source` into a new set; the new handle, or -1 (the new set freed).
template <class Operation>
int intoNewSet(int handle, Operation operation) {
  // Without a free slot for the result the source is not touched at all.
  if (!kxset::contour_set_view(handle)) return -1;
  const int result = ContourSetNew();
  if (result < 0) return -1;
  T_stContour* source = kxset::contour_set_root(handle);
  int ok = 0;
  try {
    ok = operation(kxset::contour_set_root(result), source);
  } catch (const KxOutOfMemory&) {
    ok = 0;  // out of memory inside the engine: the command fails, the program goes on
  } catch (const std::bad_alloc&) {
    ok = 0;
  }
  if (!ok) {
    ContourSetFree(result);
    return -1;
  }
  return result;
}

int booleanSet(int handle, int mode) {
  return intoNewSet(handle,
                    [mode](T_stContour* r, T_stContour* s) { return kxset::contour_set_boolean(r, s, mode); });
}

}  // namespace

int ContourSetUnion(int handle) { return booleanSet(handle, kxset::kBoolUnion); }
int ContourSetIntersection(int handle) { return booleanSet(handle, kxset::kBoolIntersection); }
int ContourSetSubtraction(int handle) { return booleanSet(handle, kxset::kBoolSubtraction); }
int ContourSetXor(int handle) { return booleanSet(handle, kxset::kBoolXor); }

int ContourSetOffset(int handle, double distance, double cornerLimit) {
  // The engine squares distances: past 1e150 the squares overflow, and the offset of a distance
  // beyond went on making pieces until memory ran out.
  constexpr double kLargestDistance = 1e100;
  if (!(std::fabs(distance) <= kLargestDistance) || std::isnan(cornerLimit)) return -1;
  return intoNewSet(handle, [distance, cornerLimit](T_stContour* r, T_stContour* s) {
    return kxset::contour_set_offset(r, s, distance, cornerLimit);
  });
}

double ContourSetArea(int handle) {
  T_stContour* root = kxset::contour_set_root(handle);
  if (!root) return 0.0;
  try {
    return kxset::contour_set_area(root);
  } catch (const KxOutOfMemory&) {
    return 0.0;
  } catch (const std::bad_alloc&) {
    return 0.0;
  }
}

void ContourSetSetToolpathModules(ContourSetLaserModule laser, ContourSetPrcModule prc) {
  g_laserModule = laser;
  g_prcModule = prc;
}

namespace {

// The common part of the two toolpath calls: separators removed, nothing computed for a set
// without other contours or without the module.
template <class Module, class Params>
int toolpath(const char* path, int handle, Module module, const Params* params) {
  T_stContour* root = kxset::contour_set_root(handle);
  if (!root || !path || !params) return 0;
  if (!kxset::contour_set_remove_separators(root)) return 0;
  if (!module) return 0;
  try {
    return module(path, root, params) > 0 ? 1 : 0;
  } catch (const KxOutOfMemory&) {
    contour_free_descendants(root);  // what the module left in the root: the set ends empty
    return 0;
  } catch (const std::bad_alloc&) {
    contour_free_descendants(root);
    return 0;
  }
}

}  // namespace

int ContourSetLaserPath(const char* path, int handle, const ContourSetLaserParams* params) {
  return toolpath(path, handle, g_laserModule, params);
}

int ContourSetPrcPath(const char* path, int handle, const ContourSetPrcParams* params) {
  return toolpath(path, handle, g_prcModule, params);
}
