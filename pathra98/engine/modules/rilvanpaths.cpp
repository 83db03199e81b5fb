// Regions of the relief engine and their zigzag paths: a scan-line flood fill into region marks,
// the runs along track columns (every m-th grid column) and the walks that link one track column
// to the next through the region's cells.
//
// Marks: 0 outside the region, 1 region cell, 2 region cell on a track column, 3 used (a run
// travelled or a link walked), 4 the run being travelled.
#include <algorithm>

#include "rilvanengine.h"

namespace {

enum : uint8_t { kRilvanOut = 0, kRilvanCell = 1, kRilvanTrack = 2, kRilvanUsed = 3, kRilvanRun = 4 };

// The four steps of a link walk, by direction: 0 leaves a run at its upper end, 1 at its lower.
const int kRilvanSteps[2][4][2] = {{{1, 1}, {1, 0}, {1, -1}, {0, -1}}, {{1, -1}, {1, 0}, {1, 1}, {0, 1}}};

// Walks from (col, row) to the next track cell; every cell stepped onto is appended (height from
// `height`) and marked used. False, with the walk's points left for the caller to drop, when it
// gets stuck.
template <class Height>
bool RilvanLinkWalk(ZmByteGrid& Q, int col, int row, int direction, CRilvanPath& path, int& foundCol,
                    int& foundRow, Height height) {
  for (;;) {
    bool stepped = false;
    for (const auto& s : kRilvanSteps[direction]) {
      const int c = col + s[0], r = row + s[1];
      if (!Q.Contains(c, r)) continue;
      const uint8_t mark = Q.Get(c, r);
      if (mark == kRilvanOut || mark == kRilvanUsed) continue;
      col = c;
      row = r;
      path.push_back(RilvanCellPoint{c, r, height(c, r)});
      Q.Set(c, r, kRilvanUsed);
      if (mark == kRilvanTrack) {
        foundCol = c;
        foundRow = r;
        return true;
      }
      stepped = true;
      break;
    }
    if (!stepped) {
      foundCol = foundRow = -1;
      return false;
    }
  }
}

// Zigzags of one region; `surface` gives every cell of a run as a point, otherwise its ends.
template <bool kSurface, class Height>
void RilvanZigzag(CRilvanPathList& paths, ZmByteGrid& Q, const int* box, Height height) {
  CRilvanPath path;
  const size_t growth = static_cast<size_t>(box[2] - box[0] + 1) + static_cast<size_t>(box[3] - box[1] + 1);
  for (int i = box[0]; i <= box[2]; ++i) {
    for (int j = box[1]; j <= box[3]; ++j) {
      if (Q.Get(i, j) != kRilvanTrack) continue;
      path.clear();
      path.reserve(growth);
      int col = i, row = j, entry = j;
      bool firstRun = true;
      for (;;) {
        int lo, hi;
        RilvanFindRun(Q, col, row, kRilvanTrack, lo, hi);
        int end, direction;
        const bool down = firstRun || entry - lo < hi - entry;
        if (kSurface) {
          if (down) {
            for (int r = entry; r >= lo; --r) path.push_back(RilvanCellPoint{col, r, height(col, r)});
            for (int r = lo; r <= hi; ++r) path.push_back(RilvanCellPoint{col, r, height(col, r)});
          } else {
            for (int r = entry; r <= hi; ++r) path.push_back(RilvanCellPoint{col, r, height(col, r)});
            for (int r = hi; r >= lo; --r) path.push_back(RilvanCellPoint{col, r, height(col, r)});
          }
        } else if (firstRun) {
          path.push_back(RilvanCellPoint{col, lo, height(col, lo)});
          path.push_back(RilvanCellPoint{col, hi, height(col, hi)});
        } else if (down) {
          if (lo != entry) path.push_back(RilvanCellPoint{col, lo, height(col, lo)});
          path.push_back(RilvanCellPoint{col, hi, height(col, hi)});
        } else {
          if (hi != entry) path.push_back(RilvanCellPoint{col, hi, height(col, hi)});
          path.push_back(RilvanCellPoint{col, lo, height(col, lo)});
        }
        if (down) {
          end = hi;
          direction = 0;
        } else {
          end = lo;
          direction = 1;
        }
        Q.SetColumnSpan(col, lo, hi, kRilvanRun);
        const size_t kept = path.size();
        int fc, fr;
        const bool found = RilvanLinkWalk(Q, col, end, direction, path, fc, fr, height);
        Q.SetColumnSpan(col, lo, hi, kRilvanUsed);
        if (!found) {
          path.resize(kept);
          break;
        }
        col = fc;
        row = entry = fr;
        firstRun = false;
      }
      if (!path.empty()) paths.push_back(path);
    }
  }
}

}  // namespace

void RilvanExtractRegion(ZmBitGrid& B, ZmByteGrid& Q, int seedCol, int seedRow, int* box, int m) {
  int nx, ny, qx, qy;
  B.GetSize(nx, ny);
  Q.GetSize(qx, qy);
  // Callers that extract region after region keep Q and clear each region's box after use.
  if (qx != nx || qy != ny) Q.Alloc(nx, ny);
  box[0] = nx - 1;
  box[1] = ny - 1;
  box[2] = 0;
  box[3] = 0;
  if (m < 1) m = 1;
  if (!B.Get(seedCol, seedRow)) return;
  std::vector<int> stack;
  stack.reserve(64);
  stack.push_back(seedCol);
  stack.push_back(seedRow);
  uint8_t* q = Q.Data();
  while (!stack.empty()) {
    const int y = stack.back(), x = stack[stack.size() - 2];
    stack.resize(stack.size() - 2);
    const size_t base = static_cast<size_t>(y) * nx;
    if (!B.Bit(base + x)) continue;
    // The run of set cells through (x, y), taken out of B and marked in one go.
    int left = x, right = x;
    while (left > 0 && B.Bit(base + left - 1)) --left;
    while (right + 1 < nx && B.Bit(base + right + 1)) ++right;
    for (int c = left; c <= right; ++c) {
      B.ClearBit(base + c);
      q[base + c] = c % m == 0 ? kRilvanTrack : kRilvanCell;
    }
    box[0] = std::min(box[0], left);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], right);
    box[3] = std::max(box[3], y);
    // One seed per run of set cells in the rows above and below.
    for (int dy = -1; dy <= 1; dy += 2) {
      const int yy = y + dy;
      if (yy < 0 || yy >= ny) continue;
      const size_t other = static_cast<size_t>(yy) * nx;
      bool inRun = false;
      for (int c = left; c <= right; ++c) {
        const bool set = B.Bit(other + c);
        if (set && !inRun) {
          stack.push_back(c);
          stack.push_back(yy);
        }
        inRun = set;
      }
    }
  }
}

void RilvanFindRun(const ZmByteGrid& Q, int col, int row, uint8_t mark, int& lo, int& hi) {
  int nx, ny;
  Q.GetSize(nx, ny);
  lo = hi = row;
  while (lo > 0 && Q.Get(col, lo - 1) == mark) --lo;
  while (hi < ny - 1 && Q.Get(col, hi + 1) == mark) ++hi;
}

void CRilvanEngine::ZigzagFlat(CRilvanPathList& paths, ZmByteGrid& Q, const int* box, float z) {
  RilvanZigzag<false>(paths, Q, box, [z](int, int) { return z; });
}

void CRilvanEngine::ZigzagSurface(const ZmGrid& T, float H, CRilvanPathList& paths, ZmByteGrid& Q,
                                  const int* box) {
  int nx, ny, qx, qy;
  T.GetSize(nx, ny);
  Q.GetSize(qx, qy);
  if (qx != nx || qy != ny) {
    RilvanZigzag<true>(paths, Q, box, [&T, H](int c, int r) { return T.GetZ(c, r) - H; });
    return;
  }
  // Every cell the marks hold lies in T: read it directly.
  const float* t = T.GetData();
  RilvanZigzag<true>(paths, Q, box, [t, nx, H](int c, int r) { return t[c + static_cast<size_t>(r) * nx] - H; });
}
