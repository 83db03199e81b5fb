// Contours that cross or touch: found with a grid of cells about the size of the segments (only
// the cells that hold one are kept), so that the check costs n log n on letter plates of tens of
// thousands of segments, also when they are crowded in one corner of a large frame.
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
  {
    size_t total = 0;
    for (long i = 0; i < nbPoches; ++i) total += size_t(pstMeshes[i]->GetNbEdge());
    segs.reserve(total);
  }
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
  const double w = hi[0] - lo[0], h = hi[1] - lo[1];
  // Square cells twice the median segment length: the segments of a dense cluster (a line of
  // small text on a large plate) spread over many cells while long segments (the plate's frame)
  // pass through few enough; the cell grows until the cells passed through number at most 16 per
  // segment. Only the cells that hold a segment exist (sorted keys), whatever the box.
  std::vector<double> len(n);
  for (size_t k = 0; k < n; ++k) len[k] = std::fabs(segs[k].b[0] - segs[k].a[0]) + std::fabs(segs[k].b[1] - segs[k].a[1]);
  std::nth_element(len.begin(), len.begin() + long(n / 2), len.end());
  const double span = std::max(std::max(w, h), 1e-300);
  double cell = std::max({2 * len[n / 2], span / double(1L << 30), 1e-200});
  for (;;) {
    double passed = 0;
    for (size_t k = 0; k < n; ++k) passed += len[k] / cell + 2;
    if (passed <= 16.0 * double(n) || cell >= span) break;
    cell *= 2;
  }
  const double inv = 1 / cell;
  auto idx = [&](double v, double o) { return std::clamp(long((v - o) * inv), 0L, (1L << 31) - 1); };
  // Cells each segment passes through: column by column, the rows of the part of the segment
  // inside the column, widened by a millionth of a cell, which keeps rounding on the safe side.
  const double pad = 1e-6 * cell;
  std::vector<std::pair<uint64_t, uint32_t>> entries;  // (cell, segment)
  entries.reserve(n * 3);
  long maxC = 0, maxR = 0;
  for (size_t k = 0; k < n; ++k) {
    const SegRec& s = segs[k];
    const double xa = std::min(s.a[0], s.b[0]), xb = std::max(s.a[0], s.b[0]);
    const long c0 = idx(xa, lo[0]), c1 = idx(xb, lo[0]);
    const double dx = s.b[0] - s.a[0];
    for (long c = c0; c <= c1; ++c) {
      double y0 = std::min(s.a[1], s.b[1]), y1 = std::max(s.a[1], s.b[1]);
      if (c0 != c1 && dx != 0) {
        const double xl = std::max(xa, lo[0] + double(c) * cell), xr = std::min(xb, lo[0] + double(c + 1) * cell);
        const double ya = s.a[1] + (xl - s.a[0]) / dx * (s.b[1] - s.a[1]);
        const double yb = s.a[1] + (xr - s.a[0]) / dx * (s.b[1] - s.a[1]);
        y0 = std::max(y0, std::min(ya, yb) - pad);
        y1 = std::min(y1, std::max(ya, yb) + pad);
      }
      const long r0 = idx(y0 - pad, lo[1]), r1 = idx(y1 + pad, lo[1]);
      for (long r = r0; r <= r1; ++r) entries.push_back({uint64_t(c) << 32 | uint64_t(r), uint32_t(k)});
      maxC = std::max(maxC, c);
      maxR = std::max(maxR, r1);
    }
  }
  // The segments of each cell, cell by cell. When the grid has not many more cells than entries
  // (letters spread over a plate), they are counted into place, each cell's in segment order as
  // the sort of the pairs gives them; a sparse grid (a cluster in a corner of a large frame) sorts
  // its few entries.
  const uint64_t rows = uint64_t(maxR) + 1, cells = (uint64_t(maxC) + 1) * rows;
  if (cells <= 4 * uint64_t(entries.size()) + 1024) {
    std::vector<uint32_t> end(size_t(cells) + 1, 0);
    auto dense = [rows](uint64_t key) { return size_t((key >> 32) * rows + (key & 0xFFFFFFFFu)); };
    for (const auto& e : entries) ++end[dense(e.first) + 1];
    for (size_t k = 1; k <= cells; ++k) end[k] += end[k - 1];
    std::vector<uint32_t> bySegment(entries.size());
    for (const auto& e : entries) bySegment[end[dense(e.first)]++] = e.second;
    // end[k] is now where cell k's segments end, and end[k - 1] where they begin.
    for (size_t k = 0, from = 0; k < cells; from = end[k++])
      for (size_t p = from; p < end[k]; ++p)
        for (size_t q = p + 1; q < end[k]; ++q)
          if (faulty(segs[bySegment[p]], segs[bySegment[q]])) return false;
    return true;
  }
  std::sort(entries.begin(), entries.end());
  for (size_t i = 0; i < entries.size();) {
    size_t j = i;
    while (j < entries.size() && entries[j].first == entries[i].first) ++j;
    for (size_t p = i; p < j; ++p)
      for (size_t q = p + 1; q < j; ++q)
        if (faulty(segs[entries[p].second], segs[entries[q].second])) return false;
    i = j;
  }
  return true;
}
