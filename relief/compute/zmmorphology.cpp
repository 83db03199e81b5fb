#include "relief/compute/zmmorphology.h"

#include <algorithm>
#include <cstddef>

#include "relief/compute/zmfootprint.h"
#include "relief/compute/zmrowkernels.h"
#include "relief/grid/zmgrid.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/zmstamp.h"

namespace {
constexpr float kMorphLow = -1e30f;
// A window over nothing but empty cells or outside the footprint ends near +-1e30; real heights
// never come close to these bounds.
constexpr float kMorphNoneHigh = 5e29f;
constexpr float kMorphNoneLow = -5e29f;
}  // namespace

ZmStampLevels::ZmStampLevels(const ZmStamp& f)
    : hx(f.GetColumns() / 2), hy(f.GetRows() / 2), span(2 * hx + 1) {
  fromLeft.resize(static_cast<size_t>(hy + 1) * span);
  fromRight.resize(fromLeft.size());
  for (int k = 0; k <= hy; ++k) {
    float* l = &fromLeft[static_cast<size_t>(k) * span];
    float* r = &fromRight[static_cast<size_t>(k) * span];
    for (int c = 0; c < span; ++c) l[c] = std::min(c > 0 ? l[c - 1] : kEmptyHeight, f.GetZ(c, hy - k));
    for (int c = span - 1; c >= 0; --c) r[c] = std::min(c + 1 < span ? r[c + 1] : kEmptyHeight, f.GetZ(c, hy - k));
  }
}

void ZmStampProfile::Make(const ZmStamp& f, double threshold, const ZmStampLevels& levels) {
  footprint = &f;
  hx = levels.hx;
  hy = levels.hy;
  left.assign(static_cast<size_t>(hy) + 1, hx);
  right.assign(static_cast<size_t>(hy) + 1, -hx);
  first = hy;
  last = -hy;
  if (threshold < 0) return;
  const double limit = threshold + 1e-8;
  auto within = [limit](float s) { return s != kEmptyHeight && s <= limit; };
  bool any = false;
  for (int k = 0; k <= hy; ++k) {
    const float* l = &levels.fromLeft[static_cast<size_t>(k) * levels.span];
    const float* r = &levels.fromRight[static_cast<size_t>(k) * levels.span];
    if (!within(l[levels.span - 1])) continue;
    // The first column whose running minimum from the left qualifies, and the last one from the
    // right: both minima are monotonic along the row.
    int lo = 0, hi = levels.span - 1;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (within(l[mid]))
        hi = mid;
      else
        lo = mid + 1;
    }
    left[k] = lo - hx;
    lo = 0;
    hi = levels.span - 1;
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (within(r[mid]))
        lo = mid;
      else
        hi = mid - 1;
    }
    right[k] = lo - hx;
    if (!any) first = k;
    last = k;
    any = true;
  }
}

void ZmMorphology::LabelBlock(int x0, int x1, int y0, int y1, bool newProfile, double threshold) {
  if (newProfile) {
    ZmStampProfile p;
    p.Make(*m_footprint, threshold, *m_levels);
    m_profiles.push_back(std::move(p));
    m_count = static_cast<int>(m_profiles.size());
  }
  const int label = m_count - 1;
  for (int j = y0; j <= y1; ++j) std::fill_n(m_labels.begin() + x0 + static_cast<ptrdiff_t>(j) * m_nx, x1 - x0 + 1, label);
}

bool ZmMorphology::Subdivide(int x0, int x1, int y0, int y1, float& lowest, float& highest) {
  if (m_hx >= x1 - x0 || m_hy >= y1 - y0) {
    // A leaf: the heights of the block widened by the footprint's reach.
    const int c0 = std::max(0, x0 - m_hx), c1 = std::min(m_nx - 1, x1 + m_hx);
    const int r0 = std::max(0, y0 - m_hy), r1 = std::min(m_ny - 1, y1 + m_hy);
    // Column by column across the rows first, so that the inner loop has no dependency.
    const int w = c1 - c0 + 1;
    float* lo = m_leafLow.data();
    float* hi = m_leafHigh.data();
    std::fill_n(lo, w, kEmptyHeight);
    std::fill_n(hi, w, -kEmptyHeight);
    ZmRowRange(lo, hi, m_source->m_cells + static_cast<size_t>(r0) * m_nx + c0, m_nx, r1 - r0 + 1, w);
    float l = kEmptyHeight, h = -kEmptyHeight;
    for (int i = 0; i < w; ++i) {
      l = std::min(l, lo[i]);
      h = std::max(h, hi[i]);
    }
    lowest = l;
    highest = h;
    return l == kEmptyHeight;
  }
  const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  const int qx0[4] = {x0, mx + 1, x0, mx + 1}, qx1[4] = {mx, x1, mx, x1};
  const int qy0[4] = {y0, y0, my + 1, my + 1}, qy1[4] = {my, my, y1, y1};
  bool done[4];
  float lo[4], hi[4];
  lowest = kEmptyHeight;
  highest = -kEmptyHeight;
  for (int q = 0; q < 4; ++q) {
    done[q] = Subdivide(qx0[q], qx1[q], qy0[q], qy1[q], lo[q], hi[q]);
    lowest = std::min(lowest, lo[q]);
    highest = std::max(highest, hi[q]);
  }
  if (lowest == kEmptyHeight) return true;
  const float range = highest - lowest;
  int listed[4], nlisted = 0;
  for (int q = 0; q < 4; ++q) {
    if (done[q] || lo[q] == kEmptyHeight) continue;
    const float own = hi[q] - lo[q];
    if (own < range)
      LabelBlock(qx0[q], qx1[q], qy0[q], qy1[q], true, own);
    else
      listed[nlisted++] = q;
  }
  for (int n = 0; n < nlisted; ++n) {
    const int q = listed[n];
    LabelBlock(qx0[q], qx1[q], qy0[q], qy1[q], n == 0, range);
  }
  return true;
}

void ZmMorphology::Run(bool dilate) {
  if (!m_source || !m_destination || !m_footprint) return;
  const ZmGrid& src = *m_source;
  ZmGrid& dst = *m_destination;
  if (src.m_nx != dst.m_nx || src.m_ny != dst.m_ny || !src.m_cells || !dst.m_cells || &src == &dst) return;
  m_nx = src.m_nx;
  m_ny = src.m_ny;
  m_hx = m_footprint->GetColumns() / 2;
  m_hy = m_footprint->GetRows() / 2;
  const size_t cells = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
  if (m_hx < 1 || m_hy < 1) {
    // Too small for blocks: the footprint is applied whole.
    std::fill_n(dst.m_cells, cells, kEmptyHeight);
    if (dilate)
      ZmDilate(src, dst, *m_footprint);
    else
      ZmErode(src, dst, *m_footprint);
    for (size_t c = 0; c < cells; ++c)
      if (dst.m_cells[c] < kMorphNoneLow) dst.m_cells[c] = kEmptyHeight;
    return;
  }
  m_labels.assign(cells, 0);
  const ZmStampLevels levels(*m_footprint);
  m_levels = &levels;
  m_leafLow.resize(static_cast<size_t>(m_nx));
  m_leafHigh.resize(m_leafLow.size());
  // The most profiles the subdivision can make; the table grows as they come.
  m_capacity = (2LL * (m_nx / m_hx) + 2) * (2LL * (m_ny / m_hy) + 2);
  m_profiles.clear();
  m_profiles.emplace_back();
  m_profiles.back().Make(*m_footprint, -1.0, levels);
  m_count = 1;
  float lowest, highest;
  const bool leaf = m_hx >= m_nx - 1 || m_hy >= m_ny - 1;
  Subdivide(0, m_nx - 1, 0, m_ny - 1, lowest, highest);
  if (leaf && lowest != kEmptyHeight) LabelBlock(0, m_nx - 1, 0, m_ny - 1, true, highest - lowest);
  m_zrange = m_footprint->GetZRange();
  if (dilate)
    Pass<true>();
  else
    Pass<false>();
  m_levels = nullptr;
}

// The straightforward walk visits, for each row offset k, every column i and every row
// j. Here the same candidates are taken row by row: each source row j is read once, and for every
// row offset its window maxima go to the two target rows j - k and j + k. A window may hold more
// footprint cells than a target's profile names (where two targets' profiles differ); those are
// true terms of the full window and can never beat the centre cell, so the result stays exact.
template <bool kMax>
void ZmMorphology::Pass() {
  const ZmStamp& f = *m_footprint;
  const int nx = m_nx, ny = m_ny, hx = m_hx, hy = m_hy;
  float* dst = m_destination->m_cells;
  const float* src = m_source->m_cells;
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  const float none = kMax ? kMorphLow : kEmptyHeight;
  std::fill_n(dst, cells, none);

  int kmin = hy, kmax = -hy;
  for (const ZmStampProfile& p : m_profiles) {
    kmin = std::min(kmin, p.first);
    kmax = std::max(kmax, p.last);
  }
  if (kmin > kmax) {
    std::fill_n(dst, cells, kEmptyHeight);
    return;
  }

  // Depth of the tool surface below its highest point, per row offset and column offset; a
  // footprint cell outside the tool takes a value that keeps its terms out of every extreme.
  const int span = 2 * hx + 1;
  std::vector<float> depth(static_cast<size_t>(hy + 1) * span);
  std::vector<int> flatReach(static_cast<size_t>(hy) + 1);
  for (int k = 0; k <= hy; ++k) {
    for (int o = -hx; o <= hx; ++o) {
      const float s = f.GetZ(o + hx, hy - k);
      depth[k * span + o + hx] = s == kEmptyHeight ? kMorphLow : static_cast<float>(m_zrange - s);
    }
    // How far the row keeps the centre's value on both sides: windows within it need only the
    // row's extreme source height.
    const float* d = &depth[k * span + hx];
    int n = -1;
    if (d[0] != kMorphLow)
      while (n < hx && d[n + 1] == d[0] && d[-(n + 1)] == d[0]) ++n;
    flatReach[k] = n;
  }
  // Window half-width each profile asks of each row offset (negative: none).
  const int count = m_count;
  std::vector<int> reach(static_cast<size_t>(hy + 1) * count);
  for (int p = 0; p < count; ++p)
    for (int k = 0; k <= hy; ++k) reach[k * count + p] = -m_profiles[p].left[k];

  // Each label row as runs of one label: start columns and labels, closed by nx.
  std::vector<int> runOffset(static_cast<size_t>(ny) + 1);
  std::vector<int> runStart, runLabel;
  for (int j = 0; j < ny; ++j) {
    runOffset[j] = static_cast<int>(runStart.size());
    const int* lab = m_labels.data() + static_cast<size_t>(j) * nx;
    for (int i = 0; i < nx; ++i)
      if (i == 0 || lab[i] != lab[i - 1]) {
        runStart.push_back(i);
        runLabel.push_back(lab[i]);
      }
  }
  runOffset[ny] = static_cast<int>(runStart.size());
  // Rows labelled like the row before share its name, so that the window segments of a pair of
  // target rows are worked out once per block rather than once per row.
  std::vector<int> rowName(static_cast<size_t>(ny));
  for (int j = 0; j < ny; ++j) {
    const int* lab = m_labels.data() + static_cast<size_t>(j) * nx;
    rowName[j] = j > 0 && std::equal(lab, lab + nx, lab - nx) ? rowName[j - 1] : j;
  }

  // The source row widened by hx on each side, and its running extremes over windows whose
  // half-widths are powers of two (built on demand for the row, each from the one before); other
  // half-widths are made in a scratch row from the largest power below them. Memory stays a few
  // rows whatever the footprint.
  const int padded = nx + 2 * hx;
  std::vector<float> row(padded);
  std::vector<std::vector<float>> levels;  // levels[n]: half-width 2^n
  std::vector<int> levelRow;
  std::vector<float> scratch(padded);
  std::vector<float> best(nx);
  struct MorphSegment {
    int begin, end, w;
  };
  struct MorphSegments {
    int nameA = -2, nameB = -2;
    std::vector<MorphSegment> list;
  };
  std::vector<MorphSegments> segmentsOf(static_cast<size_t>(hy) + 1);
  // A step from half-width a to a + d reads two windows of a that together cover the wider one:
  // they overlap or touch as long as d is no more than a.
  auto widen = [&](float* out, const float* in, int d, int to) {
    if (kMax)
      ZmRowMaxShift(out, in, d, to, padded - to);
    else
      ZmRowMinShift(out, in, d, to, padded - to);
  };
  auto sliding = [&](int j, int w) -> const float* {
    if (w == 0) return row.data();
    int n = 0;
    while ((2 << n) <= w) ++n;
    for (int level = 0; level <= n; ++level) {
      if (static_cast<int>(levels.size()) <= level) {
        levels.emplace_back(padded);
        levelRow.push_back(-1);
      }
      if (levelRow[level] == j) continue;
      if (level == 0) {
        if (kMax)
          ZmRowMax3(levels[0].data(), row.data(), 1, padded - 1);
        else
          ZmRowMin3(levels[0].data(), row.data(), 1, padded - 1);
      } else {
        const int a = 1 << (level - 1);
        widen(levels[level].data(), levels[level - 1].data(), a, 2 * a);
      }
      levelRow[level] = j;
    }
    const int p = 1 << n;
    if (p == w) return levels[n].data();
    widen(scratch.data(), levels[n].data(), w - p, w);
    return scratch.data();
  };

  // The progress calls of the column walk, spread over the rows.
  const int kcount = kmax - kmin + 1;
  const double total = static_cast<double>(kcount) * static_cast<double>(nx) * static_cast<double>(ny);
  const int callsPerK = (nx + 9) / 10;
  const long long calls = static_cast<long long>(kcount) * callsPerK;
  long long called = 0;

  for (int j = 0; j < ny; ++j) {
    const float* s = src + static_cast<size_t>(j) * nx;
    std::fill_n(row.begin(), hx, none);
    std::fill_n(row.begin() + hx + nx, hx, none);
    for (int i = 0; i < nx; ++i) row[hx + i] = s[i] == kEmptyHeight ? none : s[i];

    for (int k = kmin; k <= kmax; ++k) {
      const int a = j - k, b = j + k;
      const bool hasA = a >= 0, hasB = b < ny && k > 0;
      if (!hasA && !hasB) continue;
      const int* rk = &reach[static_cast<size_t>(k) * count];
      const float* dk = &depth[static_cast<size_t>(k) * span + hx];
      float* da = hasA ? dst + static_cast<size_t>(a) * nx : nullptr;
      float* db = hasB ? dst + static_cast<size_t>(b) * nx : nullptr;
      // Walk the label runs of both target rows together into segments of one window width.
      MorphSegments& cached = segmentsOf[k];
      const int nameA = hasA ? rowName[a] : -1, nameB = hasB ? rowName[b] : -1;
      std::vector<MorphSegment>& segments = cached.list;
      if (cached.nameA != nameA || cached.nameB != nameB) {
        cached.nameA = nameA;
        cached.nameB = nameB;
        segments.clear();
        int pa = hasA ? runOffset[a] : 0, ea = hasA ? runOffset[a + 1] : 0;
        int pb = hasB ? runOffset[b] : 0, eb = hasB ? runOffset[b + 1] : 0;
        for (int i0 = 0; i0 < nx;) {
          int i1 = nx, w = -1;
          if (hasA) {
            while (pa + 1 < ea && runStart[pa + 1] <= i0) ++pa;
            w = std::max(w, rk[runLabel[pa]]);
            if (pa + 1 < ea) i1 = std::min(i1, runStart[pa + 1]);
          }
          if (hasB) {
            while (pb + 1 < eb && runStart[pb + 1] <= i0) ++pb;
            w = std::max(w, rk[runLabel[pb]]);
            if (pb + 1 < eb) i1 = std::min(i1, runStart[pb + 1]);
          }
          // Neighbours are joined under the wider window where that costs less than a second
          // round of row loops: always between two flat-tip windows (one extreme per cell
          // whatever the width), and between two others when few cells widen.
          bool joined = false;
          if (!segments.empty() && w >= 0 && segments.back().w >= 0) {
            MorphSegment& last = segments.back();
            const bool flat = w <= flatReach[k], lastFlat = last.w <= flatReach[k];
            const int wide = std::max(w, last.w), narrow = std::min(w, last.w);
            const long long extra = static_cast<long long>(last.end - last.begin) * (wide - last.w) +
                                    static_cast<long long>(i1 - i0) * (wide - w);
            if (flat && lastFlat) {
              joined = true;
            } else if (!flat && !lastFlat) {
              joined = 2 * extra <= 16LL * (2 * narrow + 1);
            }
            if (joined) {
              last.end = i1;
              last.w = wide;
            }
          }
          if (!joined) segments.push_back({i0, i1, w});
          i0 = i1;
        }
      }
      for (const MorphSegment& seg : segments) {
        const int w = seg.w, i0 = seg.begin;
        if (w < 0) continue;
        const int n = seg.end - i0;
        if (w <= flatReach[k]) {
          // The window's extreme source height with the row's one depth: straight into the
          // targets.
          const float* m = sliding(j, w) + hx + i0;
          const float t = dk[0];
          for (float* target : {da, db}) {
            if (!target) continue;
            if (kMax)
              ZmRowMaxAdd(target + i0, m, t, n);
            else
              ZmRowMinSub(target + i0, m, t, n);
          }
          continue;
        }
        float* out = best.data();
        const float* base = row.data() + hx + i0;
        std::fill_n(out, n, none);
        // Columns at the same distance left and right share their depth in a symmetric tool:
        // their extreme takes the depth once (adding is monotonic, so the result is the same).
        auto one = [&](int o) {
          if (kMax)
            ZmRowMaxAdd(out, base + o, dk[o], n);
          else
            ZmRowMinSub(out, base + o, dk[o], n);
        };
        one(0);
        for (int o = 1; o <= w; ++o) {
          if (dk[o] != dk[-o]) {
            one(o);
            one(-o);
          } else if (kMax) {
            ZmRowMaxAdd2(out, base - o, base + o, dk[o], n);
          } else {
            ZmRowMinSub2(out, base - o, base + o, dk[o], n);
          }
        }
        for (float* target : {da, db}) {
          if (!target) continue;
          if (kMax)
            ZmRowMax(target + i0, out, n);
          else
            ZmRowMin(target + i0, out, n);
        }
      }
    }

    if (m_progress) {
      const double doneRows = static_cast<double>(j + 1) / ny;
      while (called < calls) {
        const long long q = called / callsPerK, i = (called % callsPerK) * 10;
        const double fraction = (static_cast<double>(q) * nx * ny + static_cast<double>(i) * ny) / total;
        if (fraction > doneRows) break;
        m_progress(0, fraction);
        ++called;
      }
    }
  }

  // Only cells defined in the source keep a result; cells whose windows met no material are
  // empty.
  for (size_t c = 0; c < cells; ++c) {
    const float v = dst[c];
    if (src[c] == kEmptyHeight || (kMax ? v < kMorphNoneLow : v > kMorphNoneHigh)) dst[c] = kEmptyHeight;
  }
}

void ZmDilateFast(const ZmGrid& source, ZmGrid& destination, const ZmStamp& footprint) {
  ZmMorphology engine;
  engine.SetGrids(source, destination);
  engine.SetStamp(footprint);
  engine.Dilate();
}

void ZmMachineWithTool(const ZmVectoriel& source, ZmVectoriel& result, const ZmStamp& footprint, bool onlyDilatation,
                       ZmMorphology::Progress progress) {
  ZmMorphology dilation;
  dilation.SetStamp(footprint);
  dilation.SetProgress(progress);
  if (onlyDilatation) {
    dilation.SetGrids(source.m_grid, result.m_grid);
    dilation.Dilate();
    const float zrange = static_cast<float>(footprint.GetZRange());
    int nx = 0, ny = 0;
    result.GetSize(nx, ny);
    float* cells = result.m_grid.m_cells;
    for (size_t c = 0, n = static_cast<size_t>(nx) * static_cast<size_t>(ny); c < n; ++c)
      if (cells[c] != kEmptyHeight) cells[c] -= zrange;
    return;
  }
  ZmVectoriel work;
  work.Copy(result);
  work.Clear();
  dilation.SetGrids(source.m_grid, work.m_grid);
  dilation.Dilate();
  ZmMorphology erosion;
  erosion.SetStamp(footprint);
  erosion.SetProgress(progress);
  erosion.SetGrids(work.m_grid, result.m_grid);
  erosion.Erode();
}
