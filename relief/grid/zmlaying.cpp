#include "relief/grid/zmlaying.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "relief/grid/zmlayingutils.h"
#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float kZmLayEmpty = ZmGrid::kEmpty;
const char* const kZmLaySource = "LibZMap\\ZmLayingUtils";

// Fills the source's triangles, lowered by d, into the target (the fill keeps the higher height).
void ZmLayMoveAndMerge(ZmVectoriel& target, const ZmVectoriel& source, float d) {
  // Laying a map onto itself reads the heights before they change.
  ZmVectoriel copy;
  if (&target == &source) copy.Copy(source);
  const ZmVectoriel& from = &target == &source ? copy : source;
  const int count = ZmVectoriel::GetTriangleCount(from);
  GxVector3 p1, p2, p3;
  for (int t = 0; t < count; ++t) {
    if (!ZmVectoriel::GetTriangle(from, t, p1, p2, p3)) continue;
    target.FillTriangle(p1[0], p1[1], static_cast<float>(p1[2] - d), p2[0], p2[1], static_cast<float>(p2[2] - d),
                        p3[0], p3[1], static_cast<float>(p3[2] - d));
  }
}

// The smallest source height above the target's bilinear height, over the source's nodes (its
// last column and row excepted) that hold a height over a part of the target that has one.
bool ZmLayMinimumGap(const ZmVectoriel& target, const ZmVectoriel& source, float& gap) {
  gap = kZmLayEmpty;
  int nx = 0, ny = 0;
  source.GetSize(nx, ny);
  if (!source.GetCells()) return false;
  for (int c = 0; c < nx - 1; ++c)
    for (int r = 0; r < ny - 1; ++r) {
      const float zs = source.m_grid.GetZ(c, r);
      if (zs == kZmLayEmpty) continue;
      float zt = 0;
      if (!ZmInterpolateZ(&target, source.GetX(c), source.GetY(r), zt)) continue;
      const float g = zs - zt;
      if (g < gap) gap = g;
    }
  return gap != kZmLayEmpty;
}

}  // namespace

bool ZmLay(ZmVectoriel& target, ZmVectoriel& source, int mode) {
  switch (mode) {
    case kZmLayOnContact:
      return ZmLayOnContact(target, source);
    case kZmLayOnTop:
      return ZmLayOnTop(target, source);
    case kZmLaySkewed:
      return ZmLaySkewed(target, source);
    default:
      return false;
  }
}

bool ZmLayOnContact(ZmVectoriel& target, ZmVectoriel& source) {
  float gap = kZmLayEmpty;
  if (!ZmLayMinimumGap(target, source, gap)) {
    GxVector3 low, high;
    ZmVectoriel::GetBoundingBox(source, low, high);
    gap = static_cast<float>(low[2]);
  }
  ZmLayMoveAndMerge(target, source, gap);
  return true;
}

bool ZmLayOnTop(ZmVectoriel& target, ZmVectoriel& source) {
  GxVector3 top, low;
  if (!ZmGetHighestOver(target, source, top)) {
    ZmReportError(0, kZmLaySource, __LINE__, nullptr);
    return false;
  }
  if (!ZmGetLowestOver(source, target, low)) {
    ZmReportError(0, kZmLaySource, __LINE__, nullptr);
    return false;
  }
  ZmLayMoveAndMerge(target, source, static_cast<float>(low[2] - top[2]));
  return true;
}

bool ZmLaySkewed(ZmVectoriel& target, ZmVectoriel& source) {
  int nx = 0, ny = 0;
  target.GetSize(nx, ny);
  if (!target.GetCells() || !source.GetCells() || nx < 1 || ny < 1) return false;
  // 1. The rectangles must meet (touching is enough).
  const double ax0 = target.GetOriginX(), ay0 = target.GetOriginY();
  const double ax1 = ax0 + target.GetExtentX(), ay1 = ay0 + target.GetExtentY();
  const double bx0 = source.GetOriginX(), by0 = source.GetOriginY();
  const double bx1 = bx0 + source.GetExtentX(), by1 = by0 + source.GetExtentY();
  if (!(bx0 <= ax1 && by0 <= ay1 && bx1 >= ax0 && by1 >= ay0)) return false;
  // 2. The window of target nodes under the common rectangle.
  const int c0 = std::clamp(target.GetCol(std::max(ax0, bx0)), 0, nx - 1);
  const int c1 = std::clamp(target.GetCol(std::min(ax1, bx1)), 0, nx - 1);
  const int r0 = std::clamp(target.GetRow(std::max(ay0, by0)), 0, ny - 1);
  const int r1 = std::clamp(target.GetRow(std::min(ay1, by1)), 0, ny - 1);
  const size_t w = static_cast<size_t>(nx);
  std::vector<uint8_t> covered(w * ny, 0), side(w * ny, 0);
  std::vector<float> resampled(w * ny, kZmLayEmpty);
  const float* zt = target.GetCells();
  auto at = [w](int c, int r) { return static_cast<size_t>(r) * w + c; };

  // 3. The source resampled on the target's nodes, and the target's top point under it.
  float topZ = -kZmLayEmpty;
  int ctop = 0, rtop = 0;
  bool found = false;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const double zs = ZmVectoriel::GetZAt(source, target.GetX(c), target.GetY(r));
      if (zs == static_cast<double>(kZmLayEmpty)) continue;
      covered[at(c, r)] = 1;
      resampled[at(c, r)] = static_cast<float>(zs);
      const float z = zt[at(c, r)];
      if (z != kZmLayEmpty && z > topZ) {
        topZ = z;
        ctop = c;
        rtop = r;
        found = true;
      }
    }
  if (!found) return false;

  // 5. The side of the top point holding more covered nodes (the right one on a tie).
  long long right = 0, left = 0;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r)
      if (covered[at(c, r)]) {
        if (c > ctop) ++right;
        if (c < ctop) ++left;
      }
  const int s0 = right < left ? c0 : ctop + 1, s1 = right < left ? ctop - 1 : c1;

  // 6. The second support point: the smallest drop per column from the top point.
  double best = 1e30;
  int c2 = 0, r2 = 0;
  float z2 = 0;
  found = false;
  for (int c = s0; c <= s1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const float z = zt[at(c, r)];
      if (z == kZmLayEmpty || !covered[at(c, r)]) continue;
      const double s = (topZ - z) / std::abs(c - ctop);
      if (s < best) {
        best = s;
        c2 = c;
        r2 = r;
        z2 = z;
        found = true;
      }
    }
  if (!found) return false;

  // 8. The half plane of the line through both points that holds more window nodes.
  const int du = c2 - ctop, dv = r2 - rtop;
  long long negative = 0, positive = 0;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const long long k = static_cast<long long>(du) * (r - rtop) - static_cast<long long>(dv) * (c - ctop);
      if (k <= 0) {
        side[at(c, r)] = 1;
        ++negative;
      } else {
        ++positive;
      }
    }
  if (positive > negative)
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) side[at(c, r)] ^= 1;

  // 9, 10. The third support point: seen from the axis through the first two, the one with the
  // smallest drop per unit of distance, more than 10 away.
  GxVector2 a2(du, dv);
  a2.Normalize();
  GxVector3 a3(du, dv, static_cast<double>(z2) - topZ);
  a3.Normalize();
  const GxVector3 top(ctop, rtop, topZ);
  best = 1e30;
  int c3 = 0, r3 = 0;
  float z3 = 0;
  found = false;
  for (int c = s0; c <= s1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const size_t k = at(c, r);
      const float z = zt[k];
      if (z == kZmLayEmpty || !covered[k] || !side[k]) continue;
      const double t = a2[0] * (c - ctop) + a2[1] * (r - rtop);
      const GxVector3 f = top + a3 * t;
      const double dist = (f - GxVector3(c, r, z)).Length();
      if (dist > 10.0) {
        const double s = (f[2] - z) / dist;
        if (s < best) {
          best = s;
          c3 = c;
          r3 = r;
          z3 = z;
          found = true;
        }
      }
    }
  if (!found) return false;

  // 11, 12. The plane through the three points.
  GxVector3 n = GxCross(GxVector3(c2 - ctop, r2 - rtop, static_cast<double>(z2) - topZ),
                        GxVector3(c3 - ctop, r3 - rtop, static_cast<double>(z3) - topZ));
  if (!(n.Length2() > GxGetZero()) || !(std::fabs(n[2]) > GxGetZero())) return false;
  n.Normalize();
  const double d = -(n[0] * c2 + n[1] * r2 + n[2] * z2);

  // 13. Every covered node: plane height + source height.
  float* cells = target.GetCells();
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const size_t k = at(c, r);
      if (!covered[k]) continue;
      const float zp = static_cast<float>((-d - (n[0] * c + n[1] * r)) / n[2]);
      cells[k] = zp + resampled[k];
    }
  return true;
}
