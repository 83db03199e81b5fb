/*
 * Answers questions about the nodes of height maps and cuts maps into blocks. World positions
 * become a column and a row, which are range-checked before a cell is read, and cells holding the
 * empty value never count as heights. ZmInterpolateZ and the two searches over another map share
 * one silent bilinear helper; the public function alone reports its failure. ZmSplit and ZmCrop
 * first size their result with Init and then fill it through ZmUtilCopyBlock, in that order,
 * because the copy takes its width and height from the result.
 */
#include "relief/grid/zmlayingutils.h"

#include <algorithm>
#include <cstdio>

#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float kZmUtilEmpty = ZmGrid::kEmpty;
// Widened from the float on purpose: 1e30 written as a double is a slightly different number and
// would not compare equal to an empty cell widened to double.
constexpr double kZmUtilEmptyWide = static_cast<double>(ZmGrid::kEmpty);
const char* const kZmUtilSource = "LibZMap\\ZmLayingUtils";

// A macro rather than a function, so that __LINE__ gives the line of the failed check.
#define ZM_UTIL_FAIL() ZmReportError(0, kZmUtilSource, __LINE__, nullptr)

GxVector3 ZmUtilEmptyPoint() { return GxVector3(kZmUtilEmptyWide, kZmUtilEmptyWide, kZmUtilEmptyWide); }
GxVector3 ZmUtilNegativeEmptyPoint() { return GxVector3(-kZmUtilEmptyWide, -kZmUtilEmptyWide, -kZmUtilEmptyWide); }

// The bilinear height without the report: the search loops fail here as a matter of course.
bool ZmUtilInterpolate(const ZmVectoriel& map, double x, double y, float& z) {
  // Set before any test, so every false return leaves the empty value in z.
  z = kZmUtilEmpty;
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  const int column = map.GetCol(x), row = map.GetRow(y);
  // The blend reads column + 1 and row + 1, so with 5 columns a cell can start only at columns 0
  // to 3.
  if (column < 0 || column >= nx - 1 || row < 0 || row >= ny - 1 || !map.GetCells()) return false;
  const ZmGrid& g = map.m_grid;
  const float z00 = g.GetZ(column, row), z10 = g.GetZ(column + 1, row);
  const float z01 = g.GetZ(column, row + 1), z11 = g.GetZ(column + 1, row + 1);
  // One empty corner is enough to fail; blended in, its 1e30 would swamp the real heights.
  if (z00 == kZmUtilEmpty || z10 == kZmUtilEmpty || z01 == kZmUtilEmpty || z11 == kZmUtilEmpty) return false;
  // Truncation toward zero puts a position just before the origin in column 0 as well. With origin
  // 0 and pitch 2, x = -1 gives column 0 and u = -0.5, which the next test turns away.
  const double u = (x - map.GetX(column)) / map.m_pitchX, v = (y - map.GetY(row)) / map.m_pitchY;
  if (!GxIsGeq(u, 0) || !GxIsLeq(u, 1) || !GxIsGeq(v, 0) || !GxIsLeq(v, 1)) return false;
  // With z00 = 0, z10 = 4, z01 = 8, z11 = 12, u = 0.25 and v = 0.5, the two rows give 1 and 9, and
  // the result is 5.
  z = static_cast<float>((1 - v) * ((1 - u) * z00 + u * z10) + v * ((1 - u) * z01 + u * z11));
  return true;
}

// Best bilinear height of a over the nodes of b; better(z, best) says when z replaces the best.
template <class Better>
bool ZmUtilBestOver(const ZmVectoriel& a, const ZmVectoriel& b, GxVector3& point, float start, Better better) {
  // The sign of start tells the searches apart: the lowest starts from +1e30, the highest from
  // -1e30, and the matching empty point marks "nothing found".
  const GxVector3 none = start > 0 ? ZmUtilEmptyPoint() : ZmUtilNegativeEmptyPoint();
  point = none;
  GxVector3 best = none;
  float bestZ = start;
  int nx = 0, ny = 0;
  b.GetSize(nx, ny);
  // Columns are the outer loop, so among equal heights the lower column wins, then the lower row.
  for (int c = 0; c < nx - 1; ++c)
    for (int r = 0; r < ny - 1; ++r) {
      const double x = b.GetX(c), y = b.GetY(r);
      float z = 0;
      if (ZmUtilInterpolate(a, x, y, z) && better(z, bestZ)) {
        bestZ = z;
        best = GxVector3(x, y, z);
      }
    }
  // best is replaced only as a whole point, so a component still at its start value means that no
  // node qualified.
  if (best[0] == none[0] || best[1] == none[1] || best[2] == none[2]) return false;
  point = best;
  return true;
}

// Copies the block of nodes starting at (c0, r0) of the map into the whole of part.
void ZmUtilCopyBlock(const ZmVectoriel& map, int c0, int r0, ZmVectoriel& part) {
  // The two maps have different row strides, nx and w. With nx = 10, c0 = 3 and r0 = 2, the first
  // row is read from index 23. Nothing is range-checked here: the caller must keep c0 + w within
  // nx and r0 + h within ny, and part must not be the map itself.
  int w = 0, h = 0, nx = 0, ny = 0;
  part.GetSize(w, h);
  map.GetSize(nx, ny);
  const float* from = map.GetCells();
  float* to = part.GetCells();
  if (!from || !to) return;
  for (int r = 0; r < h; ++r)
    std::copy_n(from + static_cast<size_t>(r + r0) * nx + c0, w, to + static_cast<size_t>(r) * w);
}

}  // namespace

void ZmErrorOutput(const char*) {}

void ZmReportError(long code, const char* source, long line, const char* message) {
  char text[2000];
  std::snprintf(text, sizeof text, "Error #%6ld, in %s at %6ld\n", code, source ? source : "", line);
  ZmErrorOutput(text);
  if (message) {
    // snprintf cuts a message too long for the buffer and still terminates the text.
    std::snprintf(text, sizeof text, "         Message=%s\n", message);
    ZmErrorOutput(text);
  }
}

bool ZmIsInGrid(int column, int row, int nx, int ny) { return column >= 0 && column < nx && row >= 0 && row < ny; }

bool ZmGetPointAt(const ZmVectoriel& map, double x, double y, GxVector3& point) {
  point = ZmUtilEmptyPoint();
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  const int column = map.GetCol(x), row = map.GetRow(y);
  if (!ZmIsInGrid(column, row, nx, ny) || !map.GetCells()) {
    ZM_UTIL_FAIL();
    return false;
  }
  // x and y are returned as asked, not moved to the node, while the height is the node's own
  // without interpolation.
  point = GxVector3(x, y, map.m_grid.GetZ(column, row));
  return true;
}

bool ZmGetNodePoint(const ZmVectoriel& map, int column, int row, GxVector3& point) {
  point = ZmUtilEmptyPoint();
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  if (!ZmIsInGrid(column, row, nx, ny) || !map.GetCells()) {
    ZM_UTIL_FAIL();
    return false;
  }
  point = GxVector3(map.GetX(column), map.GetY(row), map.m_grid.GetZ(column, row));
  return true;
}

bool ZmInterpolateZ(const ZmVectoriel* map, double x, double y, float& z) {
  if (!map) {
    ZmReportError(999999, kZmUtilSource, __LINE__, nullptr);
    return false;
  }
  if (ZmUtilInterpolate(*map, x, y, z)) return true;
  ZM_UTIL_FAIL();
  return false;
}

bool ZmIsEmpty(const ZmVectoriel& map) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  const float* cells = map.GetCells();
  if (!cells) return true;
  // Widened before multiplying, so that a large grid does not overflow int.
  const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  return std::all_of(cells, cells + n, [](float z) { return z == kZmUtilEmpty; });
}

bool ZmFootprintsOverlap(const ZmVectoriel& a, const ZmVectoriel& b) {
  // The boxes of the maps in x and y are their whole rectangles, whatever cells are empty.
  const GxVector2 a0(a.GetOriginX(), a.GetOriginY()), a1(a.GetOriginX() + a.GetExtentX(), a.GetOriginY() + a.GetExtentY());
  const GxVector2 b0(b.GetOriginX(), b.GetOriginY()), b1(b.GetOriginX() + b.GetExtentX(), b.GetOriginY() + b.GetExtentY());
  for (int i = 0; i < 2; ++i) {
    // The ends are sorted first, so a negative extent works too. Intervals 0 to 4 and 4 to 9 give
    // lo = hi = 4, a difference of 0, which counts as touching.
    const double lo = std::max(std::min(a0[i], a1[i]), std::min(b0[i], b1[i]));
    const double hi = std::min(std::max(a0[i], a1[i]), std::max(b0[i], b1[i]));
    if (!GxIsGeq(hi - lo, 0)) return false;
  }
  return true;
}

bool ZmGetCentroid(const ZmVectoriel& map, GxVector3& point) {
  point = GxVector3(0, 0, 0);
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  if (!map.GetCells()) return false;
  double sx = 0, sy = 0, sz = 0;
  long long count = 0;
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) {
      const float z = map.m_grid.GetZ(c, r);
      if (z == kZmUtilEmpty) continue;
      sx += map.GetX(c);
      sy += map.GetY(r);
      sz += z;
      ++count;
    }
  // Guards the divisions below when every node is empty.
  if (!count) return false;
  point = GxVector3(sx / count, sy / count, sz / count);
  return true;
}

bool ZmGetHighestOver(const ZmVectoriel& a, const ZmVectoriel& b, GxVector3& point) {
  return ZmUtilBestOver(a, b, point, -kZmUtilEmpty, [](float z, float best) { return z > best; });
}

bool ZmGetLowestOver(const ZmVectoriel& a, const ZmVectoriel& b, GxVector3& point) {
  return ZmUtilBestOver(a, b, point, kZmUtilEmpty, [](float z, float best) { return z < best; });
}

void ZmGetLowestAndHighest(const ZmVectoriel& map, GxVector3* low, GxVector3* high) {
  if (!low || !high) {
    ZM_UTIL_FAIL();
    return;
  }
  GxVector3 lo = ZmUtilEmptyPoint(), hi = ZmUtilNegativeEmptyPoint();
  float zlow = kZmUtilEmpty, zhigh = -kZmUtilEmpty;
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  if (map.GetCells())
    for (int c = 0; c < nx; ++c)
      for (int r = 0; r < ny; ++r) {
        const float z = map.m_grid.GetZ(c, r);
        if (z == kZmUtilEmpty) continue;
        // Two separate tests, not an else: the first height found lies below 1e30 and above -1e30
        // and has to set both points.
        if (z < zlow) {
          zlow = z;
          lo = GxVector3(map.GetX(c), map.GetY(r), z);
        }
        if (z > zhigh) {
          zhigh = z;
          hi = GxVector3(map.GetX(c), map.GetY(r), z);
        }
      }
  *low = lo;
  *high = hi;
}

bool ZmSplit(const ZmVectoriel& map, const GxVector2& at, int direction, ZmVectoriel& first, ZmVectoriel& second) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  if (direction != 0 && direction != 1) return false;
  const int index = direction == 0 ? map.GetRow(at[1]) : map.GetCol(at[0]);
  const int count = direction == 0 ? ny : nx;
  // An index of at least 1 and at most count - 1 leaves one or more rows (columns) in each part.
  if (index < 1 || index > count - 1 || !map.GetCells()) {
    ZM_UTIL_FAIL();
    return false;
  }
  // The parts may be the map itself: cut from a copy then.
  const bool aliased = &first == &map || &second == &map;
  // Init on a part that is the map itself would replace the cells before they were copied.
  ZmVectoriel copy;
  if (aliased) copy.Copy(map);
  const ZmVectoriel& whole = aliased ? copy : map;
  double sx = 0, sy = 0;
  whole.GetDimensions(sx, sy);
  const double x0 = whole.GetOriginX(), y0 = whole.GetOriginY(), z0 = whole.m_origin[2];
  if (direction == 0) {
    // n nodes span n - 1 pitches, which keeps the pitch unchanged. With ny = 10 and index = 4,
    // first takes rows 0 to 3 over 3 pitches and second rows 4 to 9 over 5.
    first.Init(nx, index, sx, (index - 1) * whole.m_pitchY, x0, y0, z0);
    second.Init(nx, ny - index, sx, (ny - index - 1) * whole.m_pitchY, x0, at[1], z0);
    ZmUtilCopyBlock(whole, 0, 0, first);
    ZmUtilCopyBlock(whole, 0, index, second);
  } else {
    first.Init(index, ny, (index - 1) * whole.m_pitchX, sy, x0, y0, z0);
    second.Init(nx - index, ny, (nx - index - 1) * whole.m_pitchX, sy, at[0], y0, z0);
    ZmUtilCopyBlock(whole, 0, 0, first);
    ZmUtilCopyBlock(whole, index, 0, second);
  }
  return true;
}

bool ZmCrop(ZmVectoriel& map, ZmVectoriel& out, const GxVector2* lo, const GxVector2* hi) {
  if (!lo || !hi) {
    ZM_UTIL_FAIL();
    return false;
  }
  // Written as a negated "less than", so corners holding NaN fail as well.
  if (!((*lo)[0] < (*hi)[0] && (*lo)[1] < (*hi)[1])) {
    ZM_UTIL_FAIL();
    return false;
  }
  GxVector3 bLow, bHigh;
  // This call may write to the map: cells outside the valid range become empty, which is why map
  // is not const.
  ZmVectoriel::GetBoundingBox(map, bLow, bHigh);
  if (*lo == GxVector2(bLow[0], bLow[1]) && *hi == GxVector2(bHigh[0], bHigh[1])) return out.Copy(map);
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  int cs = 0, ce = nx, rs = 0, re = ny, w = nx, h = ny;
  double ox = bLow[0], oy = bLow[1];
  // Both coordinates must be strictly inside. A low corner inside in x but on the lower edge in y
  // cuts neither columns nor rows.
  auto inside = [&](const GxVector2& p) {
    return bLow[0] < p[0] && p[0] < bHigh[0] && bLow[1] < p[1] && p[1] < bHigh[1];
  };
  if (inside(*lo)) {
    cs = std::clamp(map.GetCol((*lo)[0]), 0, nx);
    rs = std::clamp(map.GetRow((*lo)[1]), 0, ny);
    w -= cs;
    h -= rs;
    ox = (*lo)[0];
    oy = (*lo)[1];
  }
  if (inside(*hi)) {
    // The lower bound cs keeps the width from going negative. With nx = 10, cs = 2 and ce = 7, w
    // becomes 5 and columns 2 to 6 are kept; the high corner's own column is left out.
    ce = std::clamp(map.GetCol((*hi)[0]), cs, nx);
    re = std::clamp(map.GetRow((*hi)[1]), rs, ny);
    w -= nx - ce;
    h -= ny - re;
  }
  // The cut map is built apart, as out may be the map itself.
  ZmVectoriel part;
  // A cut can leave no column or row at all; the size is then held at 0 instead of minus one
  // pitch.
  part.Init(w, h, std::max(w - 1, 0) * map.m_pitchX, std::max(h - 1, 0) * map.m_pitchY, ox, oy, bLow[2]);
  ZmUtilCopyBlock(map, cs, rs, part);
  return out.Copy(part);
}

double ZmCosAngle(const GxVector3& a, const GxVector3& b) {
  const double d = GxDot(a, b);
  // Returning here also avoids 0 / 0 for a zero vector.
  if (GxIsZero(d)) return 0.0;
  // One root of the product equals the product of the lengths: (3, 4, 0) and (3, 0, 0) give 9 /
  // sqrt(25 * 9) = 0.6.
  return d / GxSqrt(a.Length2() * b.Length2());
}
