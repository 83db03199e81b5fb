#include "relief/grid/zmcombine.h"

#include <cstddef>

#include "relief/grid/zmgrid.h"

namespace {

constexpr float kZmCombineEmpty = ZmGrid::kEmpty;

// The walk shared by the five arithmetic modes: where both cells hold a height the receiving one
// takes op(a, b); an empty receiving cell takes the other's cell, which may be empty too.
template <class Op>
bool ZmCombineWith(ZmGrid& receiving, const ZmGrid& other, Op op) {
  if (receiving.m_nx != other.m_nx || receiving.m_ny != other.m_ny) return false;
  float* a = receiving.m_cells;
  const float* b = other.m_cells;
  if (!a || !b) return a == b;
  const size_t n = static_cast<size_t>(receiving.m_nx) * static_cast<size_t>(receiving.m_ny);
  // Written as selections rather than branches, so that the loop runs on whole vectors: op of
  // an empty cell (a finite 1e30) is computed and then not taken.
  for (size_t k = 0; k < n; ++k) {
    const float ak = a[k], bk = b[k];
    const float both = op(ak, bk);
    a[k] = ak == kZmCombineEmpty ? bk : (bk == kZmCombineEmpty ? ak : both);
  }
  return true;
}

}  // namespace

bool ZmCombineCopy(ZmGrid& receiving, const ZmGrid& other) {
  return ZmCombineWith(receiving, other, [](float, float b) { return b; });
}

bool ZmCombineAdd(ZmGrid& receiving, const ZmGrid& other) {
  return ZmCombineWith(receiving, other, [](float a, float b) { return a + b; });
}

bool ZmCombineSubtract(ZmGrid& receiving, const ZmGrid& other) {
  return ZmCombineWith(receiving, other, [](float a, float b) { return a - b; });
}

bool ZmCombineMin(ZmGrid& receiving, const ZmGrid& other) {
  return ZmCombineWith(receiving, other, [](float a, float b) { return b < a ? b : a; });
}

bool ZmCombineMax(ZmGrid& receiving, const ZmGrid& other) {
  return ZmCombineWith(receiving, other, [](float a, float b) { return b > a ? b : a; });
}

bool ZmCombineMean(ZmGrid& receiving, const ZmGrid& other) {
  return ZmCombineWith(receiving, other, [](float a, float b) { return (a + b) / 2; });
}

bool ZmCombine(ZmGrid& receiving, const ZmGrid& other, int mode) {
  switch (mode) {
    case kZmCombineCopy:
      return ZmCombineCopy(receiving, other);
    case kZmCombineAdd:
      return ZmCombineAdd(receiving, other);
    case kZmCombineSubtract:
      return ZmCombineSubtract(receiving, other);
    case kZmCombineMin:
      return ZmCombineMin(receiving, other);
    case kZmCombineMax:
      return ZmCombineMax(receiving, other);
    case kZmCombineMean:
      return ZmCombineMean(receiving, other);
    default:
      return false;
  }
}
