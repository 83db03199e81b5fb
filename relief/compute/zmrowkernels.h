// Row kernels of the footprint dilation and erosion: element-wise extremes over float rows, the
// inner loops of the full-window operations and of the block-profile engine. On x86-64 each is
// compiled for AVX2 beside the baseline and the processor's best is taken at load time.
#pragma once

// out[x] = max(out[x], in[x] + t), or min(out[x], in[x] - t), for x in [0, n).
void ZmRowMaxAdd(float* out, const float* in, float t, int n);
void ZmRowMinSub(float* out, const float* in, float t, int n);
// The same for two rows that share t: out[x] = max(out[x], max(a[x], b[x]) + t), or the min
// with max(...) - t replaced by min(a[x], b[x]) - t.
void ZmRowMaxAdd2(float* out, const float* a, const float* b, float t, int n);
void ZmRowMinSub2(float* out, const float* a, const float* b, float t, int n);
// out[x] = max(a[x - d], a[x + d]) (or min) for x in [from, to).
void ZmRowMaxShift(float* out, const float* a, int d, int from, int to);
void ZmRowMinShift(float* out, const float* a, int d, int from, int to);
// out[x] = max(a[x - 1], a[x], a[x + 1]) (or min) for x in [from, to).
void ZmRowMax3(float* out, const float* a, int from, int to);
void ZmRowMin3(float* out, const float* a, int from, int to);
// out[x] = max(out[x], in[x]) (or min).
void ZmRowMax(float* out, const float* in, int n);
void ZmRowMin(float* out, const float* in, int n);
// lo[x] = min(lo[x], v), hi[x] = max(hi[x], v) over the defined values v (1e30 empty) of the
// rows in + r * stride, r in [0, rows), x in [0, n).
void ZmRowRange(float* lo, float* hi, const float* in, long long stride, int rows, int n);
