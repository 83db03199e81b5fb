// Contours that cross or touch: found with a uniform grid over the segments, so that the check
// costs about linear time on letter plates of tens of thousands of segments.
#include <algorithm>
#include <cstdint>

#include "vor/mxdiagvor.h"

namespace {

struct SegRec {
  GxVector2 a, b;
  const MxPstMesh::vertex* va;
  const MxPstMesh::vertex* vb;
};

// Sign of the turn a -> b -> c: 1 left, -1 right, 0 on the line.
int orient(const GxVector2& a, const GxVector2& b, const GxVector2& c) {
  const double x = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  return (x > 0) - (x < 0);
}

// c, on the line of (a, b), lies within the segment's box.
bool withinBox(const GxVector2& a, const GxVector2& b, const GxVector2& c) {
  return std::min(a[0], b[0]) <= c[0] && c[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= c[1] &&
         c[1] <= std::max(a[1], b[1]);
}

bool onSegment(const GxVector2& a, const GxVector2& b, const GxVector2& c) {
  return orient(a, b, c) == 0 && withinBox(a, b, c);
}

// Closed segments p and q meet (cross, touch or overlap).
bool meet(const SegRec& p, const SegRec& q) {
  const int o1 = orient(p.a, p.b, q.a), o2 = orient(p.a, p.b, q.b);
  const int o3 = orient(q.a, q.b, p.a), o4 = orient(q.a, q.b, p.b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && withinBox(p.a, p.b, q.a)) || (o2 == 0 && withinBox(p.a, p.b, q.b)) ||
         (o3 == 0 && withinBox(q.a, q.b, p.a)) || (o4 == 0 && withinBox(q.a, q.b, p.b));
}

// Two contour segments that are not allowed to meet. Consecutive edges of one contour share a
// corner: they may only meet there (one folding back over the other overlaps it).
bool faulty(const SegRec& p, const SegRec& q) {
  const bool sharedA = p.va == q.va || p.va == q.vb;
  const bool sharedB = p.vb == q.va || p.vb == q.vb;
  if (sharedA && sharedB) return true;
  if (!sharedA && !sharedB) return meet(p, q);
  const GxVector2& shared = sharedA ? p.a : p.b;
  const GxVector2& pFar = sharedA ? p.b : p.a;
  const GxVector2& qFar = (q.va == (sharedA ? p.va : p.vb)) ? q.b : q.a;
  return onSegment(shared, pFar, qFar) || onSegment(shared, qFar, pFar);
}

}  // namespace

bool mxDiagVor::ContoursDisjoint() const {
  std::vector<SegRec> segs;
  GxVector2 lo(1.7e308, 1.7e308), hi(-1.7e308, -1.7e308);
  for (long i = 0; i < nbPoches; ++i)
    for (MxPstMesh::EdgeIter it = pstMeshes[i]->GetIterEdge(); !it.End(); ++it) {
      const edge* e = *it;
      SegRec s{EPos(e, false), EPos(e, true), e->v[0], e->v[1]};
      // A corner that is not a finite point bounds no region.
      if (!Finite2(s.a) || !Finite2(s.b)) return false;
      for (int c = 0; c < 2; ++c) {
        lo[c] = std::min(lo[c], std::min(s.a[c], s.b[c]));
        hi[c] = std::max(hi[c], std::max(s.a[c], s.b[c]));
      }
      segs.push_back(s);
    }
  const size_t n = segs.size();
  if (n < 2) return true;
  // About one cell per segment, square cells over the box of all contours.
  const double w = std::max(hi[0] - lo[0], 1e-300), h = std::max(hi[1] - lo[1], 1e-300);
  const double cell = std::max(std::sqrt(w * h / double(n)), std::max(w, h) / 4096.0);
  const long nx = std::max(1L, std::min(4096L, long(w / cell) + 1));
  const long ny = std::max(1L, std::min(4096L, long(h / cell) + 1));
  const double sx = double(nx) / w, sy = double(ny) / h;
  auto col = [&](double x) { return std::clamp(long((x - lo[0]) * sx), 0L, nx - 1); };
  auto row = [&](double y) { return std::clamp(long((y - lo[1]) * sy), 0L, ny - 1); };
  // Cells each segment passes through: column by column, the rows of the part of the segment
  // inside the column, widened by a millionth of a cell, which keeps rounding on the safe side.
  const double pad = 1e-6 / sy;
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // (cell, segment)
  entries.reserve(n * 2);
  for (size_t k = 0; k < n; ++k) {
    const SegRec& s = segs[k];
    const long c0 = col(std::min(s.a[0], s.b[0])), c1 = col(std::max(s.a[0], s.b[0]));
    const double dx = s.b[0] - s.a[0];
    for (long c = c0; c <= c1; ++c) {
      double y0 = std::min(s.a[1], s.b[1]), y1 = std::max(s.a[1], s.b[1]);
      if (c0 != c1 && dx != 0) {
        const double xl = std::max(std::min(s.a[0], s.b[0]), lo[0] + double(c) / sx);
        const double xr = std::min(std::max(s.a[0], s.b[0]), lo[0] + double(c + 1) / sx);
        const double ya = s.a[1] + (xl - s.a[0]) / dx * (s.b[1] - s.a[1]);
        const double yb = s.a[1] + (xr - s.a[0]) / dx * (s.b[1] - s.a[1]);
        y0 = std::max(y0, std::min(ya, yb) - pad);
        y1 = std::min(y1, std::max(ya, yb) + pad);
      }
      const long r0 = row(y0 - pad), r1 = row(y1 + pad);
      for (long r = r0; r <= r1; ++r) entries.push_back({uint32_t(r * nx + c), uint32_t(k)});
    }
  }
  // The segments of each cell side by side (a counting sort by cell).
  std::vector<uint32_t> start(size_t(nx * ny) + 1, 0), bySeg(entries.size());
  for (const auto& en : entries) ++start[en.first + 1];
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  {
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& en : entries) bySeg[fill[en.first]++] = en.second;
  }
  for (size_t c = 0; c + 1 < start.size(); ++c)
    for (uint32_t p = start[c]; p < start[c + 1]; ++p)
      for (uint32_t q = p + 1; q < start[c + 1]; ++q)
        if (faulty(segs[bySeg[p]], segs[bySeg[q]])) return false;
  return true;
}
