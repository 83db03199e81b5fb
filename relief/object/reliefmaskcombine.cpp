// A relief combined into a copy of another, inside the outline of drawing objects and, when the
// user asks for it, only where the target already has heights.
#include <memory>

#include "afx/collections.h"
#include "imagelib/bmp.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"

namespace {
int g_reliefDefinedAreaOnly = 0;
}  // namespace

void SetReliefDefinedAreaOnly(int on) { g_reliefDefinedAreaOnly = on ? 1 : 0; }
int GetReliefDefinedAreaOnly() { return g_reliefDefinedAreaOnly; }

CVbitmap* CombineReliefInMask(CVbitmap& target, CObList& objects, int mode, CVbitmap& other) {
  auto* result = static_cast<CVbitmap*>(target.Clone());
  const int nx = target.GetNbX(), ny = target.GetNbY();
  // Cells are matched by index: reliefs of other counts would be read out of their grids.
  if (other.GetNbX() == nx && other.GetNbY() == ny && mode >= 0 && mode <= 5) {
    if (objects.GetCount() > 0) {
      std::unique_ptr<Bmp1> mask(RasterizeObjectMask(objects, other));
      if (mask)
        for (int j = 0; j < ny; ++j)
          for (int i = 0; i < nx; ++i)
            if (mask->GetPixel(i, j) == 1) other.SetPixel(i, j, CVbitmap::kEmpty);
    }
    if (g_reliefDefinedAreaOnly)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
          if (target.GetZ(i, j) == CVbitmap::kEmpty) other.SetPixel(i, j, CVbitmap::kEmpty);
    // The dialogs' order of the modes: "Replace", "Add", "Subtract", "Max", "Min", "Middle".
    switch (mode) {
      case 0: result->CombineCopy(other); break;
      case 1: result->CombineAdd(other); break;
      case 2: result->CombineSubtract(other); break;
      case 3: result->CombineMax(other); break;
      case 4: result->CombineMin(other); break;
      default: result->CombineMean(other); break;
    }
  }
  result->UpdateBox();
  return result;
}
