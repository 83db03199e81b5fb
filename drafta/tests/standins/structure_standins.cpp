// TEST-ONLY stand-ins for the structural and conversion commands; see structure_standins.h.
#include "structure_standins.h"

#include <vector>

#include "document/draftadoc.h"
#include "objects/image.h"
#include "relief/vbitmap.h"
#include "ui/msgbox.h"

StructureStandIns& StructureState() {
  static StructureStandIns state;
  return state;
}

void ResetStructureStandIns() { StructureState() = StructureStandIns(); }

void CVbitmap::SetFromColorMask(CImage* image, COLORREF colour, double height) {
  StructureState().maskCalls.push_back({image, colour, height});
  const int nx = StructureState().reliefColumns, ny = StructureState().reliefRows;
  if (nx <= 0 || ny <= 0 || !image) return;
  CCube3D box;
  image->GetBox(box);
  std::vector<float> cells(static_cast<size_t>(nx) * static_cast<size_t>(ny), static_cast<float>(height));
  Set(box.GetMin().x, box.GetMin().y, image->GetWidth(), image->GetHeight(), nx, ny, cells.data());
}
