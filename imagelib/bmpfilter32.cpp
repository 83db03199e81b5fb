// Colour corrections, the 3 x 3 kernel filters and the edge detector of the 32-bit image.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpkernels.h"

const BmpKernel kernelSobelY(-1, -2, -1, 0, 0, 0, 1, 2, 1);
const BmpKernel kernelSobelX(-1, 0, 1, -2, 0, 2, -1, 0, 1);
const BmpKernel kernelPrewittY(-1, -1, -1, 0, 0, 0, 1, 1, 1);
const BmpKernel kernelPrewittX(-1, 0, 1, -1, 0, 1, -1, 0, 1);
const BmpKernel kernelLaplace4(0, 1, 0, 1, -4, 1, 0, 1, 0);
const BmpKernel kernelLaplace8(1, 1, 1, 1, -8, 1, 1, 1, 1);
const BmpKernel kernelBox(1, 1, 1, 1, 1, 1, 1, 1, 1);
const BmpKernel kernelSharpen5(0, -1, 0, -1, 5, -1, 0, -1, 0);
const BmpKernel kernelSharpen10(0, -1, 0, -1, 10, -1, 0, -1, 0);

namespace {
struct Sums {
  int r = 0, g = 0, b = 0;
};

// The kernel applied at (x, y); taps outside the image are skipped, so border pixels see
// fewer taps and nothing renormalises them.
Sums KernelSums(const uint32_t* data, int stride, int width, int height, const BmpKernel& k, int x, int y) {
  Sums s;
  for (int j = 0; j < 3; ++j) {
    const int py = y + j - 1;
    if (py < 0 || py >= height) continue;
    const uint32_t* row = data + static_cast<size_t>(py) * stride;
    for (int i = 0; i < 3; ++i) {
      const int px = x + i - 1;
      if (px < 0 || px >= width) continue;
      const int w = k.At(i, j);
      const uint32_t p = row[px];
      s.r += w * static_cast<int>(p >> 16 & 0xFF);
      s.g += w * static_cast<int>(p >> 8 & 0xFF);
      s.b += w * static_cast<int>(p & 0xFF);
    }
  }
  return s;
}

// Calls f(x, y, sums) for every pixel, row by row. Pixels with all nine taps inside take the
// unchecked path: the filters run over whole photographs.
template <typename F>
void ForEachSum(const uint32_t* data, int stride, int width, int height, const BmpKernel& k, F&& f) {
  int w[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) w[3 * j + i] = k.At(i, j);
  for (int y = 0; y < height; ++y) {
    const bool innerRow = y > 0 && y + 1 < height;
    for (int x = 0; x < width; ++x) {
      if (!innerRow || x == 0 || x + 1 == width) {
        f(x, y, KernelSums(data, stride, width, height, k, x, y));
        continue;
      }
      Sums s;
      for (int j = 0; j < 3; ++j) {
        const uint32_t* row = data + static_cast<size_t>(y + j - 1) * stride + x - 1;
        for (int i = 0; i < 3; ++i) {
          const int t = w[3 * j + i];
          const uint32_t p = row[i];
          s.r += t * static_cast<int>(p >> 16 & 0xFF);
          s.g += t * static_cast<int>(p >> 8 & 0xFF);
          s.b += t * static_cast<int>(p & 0xFF);
        }
      }
      f(x, y, s);
    }
  }
}

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Stores without the virtual call: the filters write every pixel of a new image.
inline void Put(Bmp32& image, int x, int y, int value) {
  uint32_t* pixels = reinterpret_cast<uint32_t*>(image.GetBits());
  pixels[x + static_cast<size_t>(y) * image.GetStride()] = static_cast<uint32_t>(value);
}

// Spreads each channel of the values (three ints a pixel) onto 0..255 by its own range; the
// maximum starts at 0, the minimum at the largest int, and a flat channel gives 0.
void Stretch(const std::vector<int>& values, uint32_t* out, size_t count) {
  int min[3] = {INT_MAX, INT_MAX, INT_MAX}, max[3] = {0, 0, 0};
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) {
      min[c] = std::min(min[c], values[3 * i + c]);
      max[c] = std::max(max[c], values[3 * i + c]);
    }
  double range[3];
  for (int c = 0; c < 3; ++c) range[c] = static_cast<double>(max[c]) - min[c];
  for (size_t i = 0; i < count; ++i) {
    int ch[3];
    for (int c = 0; c < 3; ++c)
      ch[c] = range[c] > 0 ? static_cast<int>((static_cast<double>(values[3 * i + c]) - min[c]) * 255 / range[c]) : 0;
    out[i] = static_cast<uint32_t>(ch[0] << 16 | ch[1] << 8 | ch[2]);
  }
}
}  // namespace

void Bmp32::AdjustRGB(int red, int green, int blue) {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < count; ++i)
    m_data[i] = (m_data[i] & 0xFF000000u) |
                static_cast<uint32_t>(AdjustColorRGB(static_cast<int>(m_data[i]), red, green, blue));
}

void Bmp32::AdjustHSV(int hue, int saturation, int value) {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < count; ++i)
    m_data[i] = (m_data[i] & 0xFF000000u) |
                static_cast<uint32_t>(AdjustColorHSV(static_cast<int>(m_data[i]), hue, saturation, value));
}

void Bmp32::Contrast(int brightness, int contrast) {
  const int mean = GetMeanColor();
  const size_t count = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < count; ++i)
    m_data[i] = (m_data[i] & 0xFF000000u) |
                static_cast<uint32_t>(ContrastColor(static_cast<int>(m_data[i]), brightness, contrast, mean));
}

void Bmp32::Negative() {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < count; ++i) m_data[i] ^= 0x00FFFFFFu;
}

Bmp* Bmp32::FilterDivide(const BmpKernel& kernel, int divisor) const {
  if (divisor == 0) return nullptr;
  auto* out = static_cast<Bmp32*>(MakeLike());
  ForEachSum(m_data, m_stride, m_width, m_height, kernel, [&](int x, int y, const Sums& s) {
    // Values outside 0..255 wrap, as each channel keeps its low 8 bits.
    Put(*out, x, y, (s.r / divisor & 0xFF) << 16 | (s.g / divisor & 0xFF) << 8 | (s.b / divisor & 0xFF));
  });
  return out;
}

Bmp* Bmp32::FilterDivideClamp(const BmpKernel& kernel, int divisor) const {
  if (divisor == 0) return nullptr;
  auto* out = static_cast<Bmp32*>(MakeLike());
  ForEachSum(m_data, m_stride, m_width, m_height, kernel, [&](int x, int y, const Sums& s) {
    Put(*out, x, y, Clamp255(s.r / divisor) << 16 | Clamp255(s.g / divisor) << 8 | Clamp255(s.b / divisor));
  });
  return out;
}

Bmp* Bmp32::FilterClamp(const BmpKernel& kernel) const {
  auto* out = static_cast<Bmp32*>(MakeLike());
  ForEachSum(m_data, m_stride, m_width, m_height, kernel, [&](int x, int y, const Sums& s) {
    Put(*out, x, y, Clamp255(s.r) << 16 | Clamp255(s.g) << 8 | Clamp255(s.b));
  });
  return out;
}

Bmp* Bmp32::FilterNormalise(const BmpKernel& kernel) const {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  std::vector<int> values(3 * count);
  ForEachSum(m_data, m_stride, m_width, m_height, kernel, [&](int x, int y, const Sums& s) {
    int* v = &values[3 * (static_cast<size_t>(y) * m_width + x)];
    v[0] = s.r, v[1] = s.g, v[2] = s.b;
  });
  auto* out = static_cast<Bmp32*>(MakeLike());
  Stretch(values, out->m_data, count);
  return out;
}

Bmp* Bmp32::FilterGradient(const BmpKernel& kernelX, const BmpKernel& kernelY, int mode) const {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  std::vector<int> values(3 * count);
  auto combine = [mode](int sx, int sy) {
    if (mode == 1) return static_cast<int>(std::sqrt(static_cast<double>(sx) * sx + static_cast<double>(sy) * sy));
    return (sx + sy) / 2;
  };
  // The x sums first, then each pixel's y sum joins its own.
  ForEachSum(m_data, m_stride, m_width, m_height, kernelX, [&](int x, int y, const Sums& s) {
    int* v = &values[3 * (static_cast<size_t>(y) * m_width + x)];
    v[0] = s.r, v[1] = s.g, v[2] = s.b;
  });
  ForEachSum(m_data, m_stride, m_width, m_height, kernelY, [&](int x, int y, const Sums& s) {
    int* v = &values[3 * (static_cast<size_t>(y) * m_width + x)];
    v[0] = combine(v[0], s.r), v[1] = combine(v[1], s.g), v[2] = combine(v[2], s.b);
  });
  auto* out = static_cast<Bmp32*>(MakeLike());
  Stretch(values, out->m_data, count);
  return out;
}

void Bmp32::DetectEdges() {
  const int w = m_width, h = m_height;
  if (w < 3 || h < 3) return;  // no interior: nothing changes
  const size_t count = static_cast<size_t>(w) * h;
  // Grey gradient of the derivative taps -1, -1, 0, 1, 1; taps outside the image are black.
  auto grey = [](int r, int g, int b) { return (r / 2 + g / 2 + b / 2) / 3; };
  static constexpr int kTaps[5] = {-1, -1, 0, 1, 1};
  std::vector<int> magnitude(count, 0);
  std::vector<uint8_t> direction(count, 0), mask(count, 0);
  long long sum = 0, used = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int xr = 0, xg = 0, xb = 0, yr = 0, yg = 0, yb = 0;
      for (int t = 0; t < 5; ++t) {
        if (kTaps[t] == 0) continue;
        const int px = x + t - 2, py = y + t - 2;
        if (px >= 0 && px < w) {
          const uint32_t p = m_data[px + static_cast<size_t>(y) * m_stride];
          xr += kTaps[t] * static_cast<int>(p >> 16 & 0xFF);
          xg += kTaps[t] * static_cast<int>(p >> 8 & 0xFF);
          xb += kTaps[t] * static_cast<int>(p & 0xFF);
        }
        if (py >= 0 && py < h) {
          const uint32_t p = m_data[x + static_cast<size_t>(py) * m_stride];
          yr += kTaps[t] * static_cast<int>(p >> 16 & 0xFF);
          yg += kTaps[t] * static_cast<int>(p >> 8 & 0xFF);
          yb += kTaps[t] * static_cast<int>(p & 0xFF);
        }
      }
      const int gx = grey(xr, xg, xb), gy = grey(yr, yg, yb);
      const int m = static_cast<int>(std::sqrt(static_cast<double>(gx) * gx + static_cast<double>(gy) * gy));
      if (m < 1) continue;
      const size_t i = static_cast<size_t>(y) * w + x;
      magnitude[i] = m;
      // The gradient's angle to the nearest of four axes: 0 along x, 1 the rising diagonal, 2
      // along y, 3 the falling diagonal; the two neighbours of a code lie opposite each other.
      // The axes meet the half-way lines at 22.5 degrees, whose tangent the comparisons use.
      const double ax = std::abs(gx), ay = std::abs(gy);
      constexpr double kTan22 = 0.41421356237309503;
      direction[i] = ay <= ax * kTan22 ? 0 : ax <= ay * kTan22 ? 2 : (gx > 0) == (gy > 0) ? 1 : 3;
      sum += m;
      ++used;
    }
  // A pixel without gradient is never an edge, even when the picture is so faint that the
  // thresholds fall to 0.
  const int high = used ? std::max(1, static_cast<int>(sum / used / 4)) : INT_MAX;
  const int low = std::max(1, high >> 2);
  for (size_t i = 0; i < count; ++i) mask[i] = magnitude[i] >= high ? 1 : 0;
  static constexpr int kNx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, kNy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  for (int x = 1; x + 1 < w; ++x)
    for (int y = 1; y + 1 < h; ++y) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const int m = magnitude[i];
      if (m < low || m >= high) continue;
      for (int k = 0; k < 8; ++k)
        if (mask[i + static_cast<ptrdiff_t>(kNy[k]) * w + kNx[k]]) {
          mask[i] = 1;
          break;
        }
    }
  static constexpr int kAlongX[4] = {1, 1, 0, -1}, kAlongY[4] = {0, 1, 1, 1};
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      uint32_t value = 0;
      if (mask[i]) {
        const ptrdiff_t step = static_cast<ptrdiff_t>(kAlongY[direction[i]]) * w + kAlongX[direction[i]];
        const int m = magnitude[i];
        if (m >= magnitude[i + step] && m >= magnitude[i - step]) value = 0xFFFFFF;
      }
      m_data[x + static_cast<size_t>(y) * m_stride] = value;
    }
}
