// Shared arithmetic of the shaded polygon fills of the 8-bit and 32-bit images: the exact
// incremental interpolation of the span writers and edge scanners, and the two-pass clip of a
// vertex-carrying polygon to the image rectangle. Private to the image library.
#pragma once

#include <cstdint>

#include "imagelib/bmppoints.h"

// Walks trunc((n * from + n / 2 + k * (to - from)) / n) for k = k0, k0 + 1, ... without a division
// per step: the quotient is kept floored with its remainder, and truncation toward zero is
// restored when reading. The start is taken in 128 bits, so any int ends and any 32-bit count
// of steps are exact.
struct BmpShadeStep {
  int64_t q = 0, r = 0, dq = 0, dr = 0, n = 1;

  void Start(int64_t from, int64_t to, int64_t count, int64_t k0) {
    n = count > 0 ? count : 1;
    // Spans and edges inside an image: 64 bits hold every product.
    if (n < (int64_t{1} << 24) && k0 < (int64_t{1} << 24) && from == static_cast<int32_t>(from) &&
        to == static_cast<int32_t>(to)) {
      const int64_t e = n * from + n / 2 + k0 * (to - from);
      q = e / n;
      r = e % n;
    } else {
      const __int128 e = static_cast<__int128>(n) * from + n / 2 + static_cast<__int128>(k0) * (to - from);
      q = static_cast<int64_t>(e / n);
      r = static_cast<int64_t>(e % n);
    }
    if (r < 0) r += n, --q;
    const int64_t d = to - from;
    dq = d / n;
    dr = d % n;
    if (dr < 0) dr += n, --dq;
  }
  int64_t Value() const { return q + (q < 0 && r != 0 ? 1 : 0); }
  // Writes `count` steps, each through put(value). With ends that are not negative the value
  // is the floored quotient itself; the walk runs on locals, so that stores through a byte
  // pointer do not make the compiler reload it.
  template <typename Put>
  void Run(int64_t count, bool neverNegative, Put put) {
    int64_t lq = q, lr = r;
    const int64_t ldq = dq, ldr = dr, ln = n;
    for (int64_t k = 0; k < count; ++k) {
      put(neverNegative ? lq : lq + (lq < 0 && lr != 0 ? 1 : 0));
      lr += ldr;
      lq += ldq;
      if (lr >= ln) lr -= ln, ++lq;
    }
    q = lq;
    r = lr;
  }
  void Next() {
    r += dr;
    q += dq;
    if (r >= n) r -= n, ++q;
  }
};

// The row range of a fill starts empty (ymin above ymax), so that shapes wholly above or below
// the image paint no row.
constexpr int kShadeNoRow = 2147483647;

// The same walk as one add a step where it fits: with 1 <= n <= 65536 and every numerator
// X = n * from + n / 2 + k * (to - from) in 0 <= X < 2^24, floor(X / n) is (X * M) >> 40 for
// M = ceil(2^40 / n), since the product's excess stays below 2^-16 <= 1 / n and so never carries
// a quotient past a whole number. The numerators are not negative, so the floor is the quotient.
// Grey levels and colour channels across a span of an image fit.
struct BmpShadeFixed {
  uint64_t f = 0, df = 0;

  // False, and nothing to walk, when the span does not fit.
  bool Start(int64_t from, int64_t to, int64_t count, int64_t k0) {
    const int64_t n = count > 0 ? count : 1;
    // Ends of 0 to 255 over at most 65536 steps keep X below 65536 x 255.5 < 2^24.
    if (n > 65536 || from < 0 || to < 0 || from > 255 || to > 255) return false;
    const uint64_t m = ((uint64_t{1} << 40) + static_cast<uint64_t>(n) - 1) / static_cast<uint64_t>(n);
    f = static_cast<uint64_t>(n * from + n / 2 + k0 * (to - from)) * m;
    df = static_cast<uint64_t>(to - from) * m;
    return true;
  }
  uint32_t Value() const { return static_cast<uint32_t>(f >> 40); }
  void Next() { f += df; }
};

// t / d of the way from `from` toward `to`, truncated toward zero (the clip's crossing formula).
inline int BmpShadeLerp(int64_t from, int64_t to, int64_t t, int64_t d) {
  return static_cast<int>(static_cast<__int128>(t) * (to - from) / d + from);
}

// One pass of the clip: the closed polygon cut to 0 <= coordinate < size, rows (y) or columns
// (x). A vertex inside is kept; an edge leaving or entering the band adds its crossing with the
// bound, made by meet(a, b, t, d, bound) as the point t / d of the way from a toward b, measured
// from the end outside. An edge that crosses the whole band adds both crossings, so a polygon
// larger than the image still covers it.
template <typename Record, typename Meet>
BmpRecordList<Record> BmpShadeClipPass(const BmpRecordList<Record>& in, int size, bool rows, Meet meet) {
  const int n = in.GetCount();
  BmpRecordList<Record> out(2 * n, 100);
  auto at = [rows](const Record& p) { return static_cast<int64_t>(rows ? p.y : p.x); };
  const int64_t last = size - 1;
  auto inside = [last](int64_t v) { return v >= 0 && v <= last; };
  // The crossing of edge a-b with the bound on a's side, a outside.
  auto cross = [&](const Record& a, const Record& b, int64_t va, int64_t vb) {
    return va < 0 ? meet(a, b, va, va - vb, 0) : meet(a, b, va - last, va - vb, size - 1);
  };
  for (int i = 0; i < n; ++i) {
    const Record& pi = in[i];
    const Record& pj = in[(i + 1) % n];
    const int64_t vi = at(pi), vj = at(pj);
    if (inside(vi)) {
      out.Append(pi);
      if (!inside(vj)) out.Append(cross(pj, pi, vj, vi));
    } else if (inside(vj)) {
      out.Append(cross(pi, pj, vi, vj));
    } else if ((vi < 0) != (vj < 0)) {
      out.Append(cross(pi, pj, vi, vj));
      out.Append(cross(pj, pi, vj, vi));
    }
  }
  return out;
}

// Rows first, then columns; an empty polygon comes back as a copy. `meet(a, b, t, d, bound,
// rows)` makes a crossing.
template <typename Record, typename Meet>
BmpRecordList<Record> BmpShadeClip(const BmpRecordList<Record>& polygon, int width, int height, Meet meet) {
  if (polygon.GetCount() == 0) return polygon;
  auto onRows = [&meet](const Record& a, const Record& b, int64_t t, int64_t d, int bound) {
    return meet(a, b, t, d, bound, true);
  };
  auto onColumns = [&meet](const Record& a, const Record& b, int64_t t, int64_t d, int bound) {
    return meet(a, b, t, d, bound, false);
  };
  return BmpShadeClipPass(BmpShadeClipPass(polygon, height, true, onRows), width, false, onColumns);
}
