#include "gxspans.h"

#include <algorithm>
#include <memory>

namespace {

// Each row's ends from the triangle's three edges: an edge going down on the left sets the left
// ends of its rows, one going up on the right the right ends, a level edge both ends of its row.
void BuildSpanTable(uint8_t* spans) {
  int left[16] = {}, right[16] = {};
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b)
      for (int c = 0; c < 16; ++c)
        for (int d = 0; d < 16; ++d) {
          const int s = a - 7;
          const int x0 = std::max(-s, 0);
          const int xs[3] = {x0, x0 + s, x0 + s + c};
          const int ys[3] = {0, b, d};
          for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            const int xk = xs[k], yk = ys[k], xj = xs[j], yj = ys[j];
            if (yk == yj) {
              left[yk] = std::min(xk, xj);
              right[yk] = std::max(xk, xj);
            } else if (yk < yj) {
              for (int y = yk; y <= yj; ++y) left[y] = xk + (xj - xk) * (y - yk) / (yj - yk);
            } else {
              for (int y = yj; y <= yk; ++y) right[y] = xj + (xk - xj) * (y - yj) / (yk - yj);
            }
          }
          uint8_t* entry = spans + static_cast<size_t>(a * 4096 + b * 256 + c * 16 + d) * kGxSpanEntryBytes;
          const int m = std::max(b, d);
          entry[0] = static_cast<uint8_t>(m);
          for (int y = 0; y <= m; ++y) {
            int l = left[y], r = right[y];
            if (l > r) std::swap(l, r);
            entry[1 + 2 * y] = static_cast<uint8_t>(l);
            entry[2 + 2 * y] = static_cast<uint8_t>(r - l);
          }
        }
}

}  // namespace

const uint8_t* GxTriangleSpanTable() {
  static const std::unique_ptr<uint8_t[]> table = [] {
    std::unique_ptr<uint8_t[]> t(new uint8_t[kGxSpanTableBytes]());
    BuildSpanTable(t.get());
    return t;
  }();
  return table.get();
}
