// The relief object's combinations: the grid kernels on the two reliefs' height maps.
#include "relief/grid/zmcombine.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

// Backs the six Combine methods, which differ only in the mode constant they pass. When ZmCombine
// returns false, the function leaves before SetFlags(1), so a refused combination does not touch
// the receiving relief's flags.
bool VbitmapCombineGrids(CVbitmap& receiving, CVbitmap& other, int mode) {
  if (!ZmCombine(receiving.GetZMap().m_grid, other.GetZMap().m_grid, mode)) return false;
  receiving.SetFlags(1);
  return true;
}

}  // namespace

// The object the method is called on is the receiving side and `other` the second operand, which
// matters for modes such as subtract.
bool CVbitmap::CombineCopy(CVbitmap& other) { return VbitmapCombineGrids(*this, other, kZmCombineCopy); }
bool CVbitmap::CombineAdd(CVbitmap& other) { return VbitmapCombineGrids(*this, other, kZmCombineAdd); }
bool CVbitmap::CombineSubtract(CVbitmap& other) { return VbitmapCombineGrids(*this, other, kZmCombineSubtract); }
bool CVbitmap::CombineMin(CVbitmap& other) { return VbitmapCombineGrids(*this, other, kZmCombineMin); }
bool CVbitmap::CombineMax(CVbitmap& other) { return VbitmapCombineGrids(*this, other, kZmCombineMax); }
bool CVbitmap::CombineMean(CVbitmap& other) { return VbitmapCombineGrids(*this, other, kZmCombineMean); }
