/*
 * Walks float rows with plain compare-and-select loops and no early exit, which a compiler can
 * vectorise. The accumulating kernels read out before writing it, so the caller must fill it with
 * start values first; the shift and three-cell kernels overwrite it. Only ZmRowRange tests for
 * empty cells: elsewhere an empty height is an ordinary number and would win a maximum.
 */
#include "relief/compute/zmrowkernels.h"

#include "gx/gxemptyheight.h"

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define QV_ZM_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QV_ZM_ROW_CLONES
#endif

QV_ZM_ROW_CLONES void ZmRowMaxAdd(float* out, const float* in, float t, int n) {
  for (int x = 0; x < n; ++x) {
    const float v = in[x] + t;
    out[x] = v > out[x] ? v : out[x];
  }
}

QV_ZM_ROW_CLONES void ZmRowMinSub(float* out, const float* in, float t, int n) {
  for (int x = 0; x < n; ++x) {
    const float v = in[x] - t;
    out[x] = v < out[x] ? v : out[x];
  }
}

// Taking the larger input before adding t gives the result of two ZmRowMaxAdd calls with one
// addition and one pass over out.
QV_ZM_ROW_CLONES void ZmRowMaxAdd2(float* out, const float* a, const float* b, float t, int n) {
  for (int x = 0; x < n; ++x) {
    const float m = a[x] > b[x] ? a[x] : b[x];
    const float v = m + t;
    out[x] = v > out[x] ? v : out[x];
  }
}

QV_ZM_ROW_CLONES void ZmRowMinSub2(float* out, const float* a, const float* b, float t, int n) {
  for (int x = 0; x < n; ++x) {
    const float m = a[x] < b[x] ? a[x] : b[x];
    const float v = m - t;
    out[x] = v < out[x] ? v : out[x];
  }
}

// Reads a from index from - d to to - 1 + d, which must lie inside the row; out must be another
// row, or a[x - d] would already be overwritten.
QV_ZM_ROW_CLONES void ZmRowMaxShift(float* out, const float* a, int d, int from, int to) {
  for (int x = from; x < to; ++x) {
    const float l = a[x - d], r = a[x + d];
    out[x] = l > r ? l : r;
  }
}

QV_ZM_ROW_CLONES void ZmRowMinShift(float* out, const float* a, int d, int from, int to) {
  for (int x = from; x < to; ++x) {
    const float l = a[x - d], r = a[x + d];
    out[x] = l < r ? l : r;
  }
}

QV_ZM_ROW_CLONES void ZmRowMax3(float* out, const float* a, int from, int to) {
  for (int x = from; x < to; ++x) {
    const float l = a[x - 1], c = a[x], r = a[x + 1];
    const float m = l > c ? l : c;
    out[x] = m > r ? m : r;
  }
}

QV_ZM_ROW_CLONES void ZmRowMin3(float* out, const float* a, int from, int to) {
  for (int x = from; x < to; ++x) {
    const float l = a[x - 1], c = a[x], r = a[x + 1];
    const float m = l < c ? l : c;
    out[x] = m < r ? m : r;
  }
}

QV_ZM_ROW_CLONES void ZmRowMax(float* out, const float* in, int n) {
  for (int x = 0; x < n; ++x) out[x] = in[x] > out[x] ? in[x] : out[x];
}

QV_ZM_ROW_CLONES void ZmRowMin(float* out, const float* in, int n) {
  for (int x = 0; x < n; ++x) out[x] = in[x] < out[x] ? in[x] : out[x];
}

// With lo starting at 1e30 and hi at -1e30, a column of 2, empty, 5 ends at 2 and 5.
QV_ZM_ROW_CLONES void ZmRowRange(float* lo, float* hi, const float* in, long long stride, int rows, int n) {
  for (int r = 0; r < rows; ++r, in += stride)
    for (int x = 0; x < n; ++x) {
      const float v = in[x];
      const float up = v == kEmptyHeight ? -kEmptyHeight : v;  // an empty cell raises no highest
      lo[x] = v < lo[x] ? v : lo[x];
      hi[x] = up > hi[x] ? up : hi[x];
    }
}
