// The 8-bit image: a byte a pixel, an index into a 256-entry palette. Colour corrections act
// on the palette; the halftones bake it into grey levels and go through a 32-bit copy.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpfloat.h"

// Holds indexed pixels beside a palette and changes either the bytes or the palette, depending on
// the operation. ToGrey turns the bytes into grey levels under a grey ramp, and the halftones
// build on that, passing through DitherThrough32 into a Bmp32 and back. SetFromGrey and
// SetFromColors refill this image from another one, the first with a ramp, the second with a
// palette gathered from the source. The filters leave this image alone: KernelSum supplies the raw
// sum for a pixel, and Filtered or FilterScaled writes the reduced value into a new image.
Bmp8::Bmp8() {
  m_kind = kEightBit;
  m_palette.Resize(256);
}

Bmp8::Bmp8(int width, int height, double physicalWidth, double physicalHeight)
    : Bmp(width, height, physicalWidth, physicalHeight, kEightBit) {
  m_palette.Resize(256);
}

Bmp8::Bmp8(const Bmp8& other) : Bmp(other) {}

bool Bmp8::ReInit(int width, int height, double physicalWidth, double physicalHeight) {
  return Bmp::ReInit(width, height, physicalWidth, physicalHeight, kEightBit);
}

// Swaps 0 and 1 and sends any other value to 0. There is no bounds check here, so the caller tests
// the position first, as the segment drawing does.
void Bmp8::InvertPixel(int x, int y) {
  uint8_t& p = GetBits()[y * m_stride + x];
  p = p == 0 ? 1 : 0;
}

int Bmp8::GetMeanColor() const {
  const double count = static_cast<double>(m_width) * m_height;
  if (count == 0) return 0;
  // Count the pixels of each index first: 256 palette look-ups, not one per pixel.
  double histogram[256] = {};
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* row = GetBits() + y * m_stride;
    for (int x = 0; x < m_width; ++x) histogram[row[x]] += 1;
  }
  double r = 0, g = 0, b = 0;
  // Pixels whose index lies past the palette add no colour but stay in the divisor, so they weigh
  // in as black.
  for (int i = 0; i < std::min(256, m_palette.GetCount()); ++i) {
    const BmpColor c = m_palette.GetAt(i);
    r += histogram[i] * c.GetRed();
    g += histogram[i] * c.GetGreen();
    b += histogram[i] * c.GetBlue();
  }
  return static_cast<int>(r / count) << 16 | static_cast<int>(g / count) << 8 | static_cast<int>(b / count);
}

// Works out one grey per palette entry, replaces each index by the grey of its entry, and only
// then exchanges the palette, since the old entries are needed for the table. Under the ramp a
// pixel's value is its grey level.
void Bmp8::ToGrey() {
  uint8_t grey[256] = {};
  for (int i = 0; i < std::min(256, m_palette.GetCount()); ++i) {
    const BmpColor c = m_palette.GetAt(i);
    grey[i] = static_cast<uint8_t>(c.GetRed() * 0.30 + c.GetGreen() * 0.19 + c.GetBlue() * 0.51);
  }
  for (int y = 0; y < m_height; ++y) {
    uint8_t* row = GetBits() + y * m_stride;
    for (int x = 0; x < m_width; ++x) row[x] = grey[row[x]];
  }
  m_palette.SetGreyRamp();
}

// Under a grey ramp the bytes are flipped instead of the palette, so the ramp survives: 10 becomes
// 245. With any other palette the pixels stay untouched.
void Bmp8::Negative() {
  if (!m_palette.IsGreyRamp()) {
    m_palette.Negative();
    return;
  }
  for (int y = 0; y < m_height; ++y) {
    uint8_t* row = GetBits() + y * m_stride;
    for (int x = 0; x < m_width; ++x) row[x] = static_cast<uint8_t>(255 - row[x]);
  }
}

void Bmp8::SetFromGrey(const Bmp& source) {
  // ReInit would run before the pixels are read, so an image converting from itself takes the
  // in-place route.
  if (&source == this) {
    ToGrey();
    return;
  }
  ReInit(source.GetWidth(), source.GetHeight(), source.GetPhysicalWidth(), source.GetPhysicalHeight());
  m_palette.SetGreyRamp();
  // Source values are read as packed colours; a palette in the source is not consulted.
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) SetPixel(x, y, GreyOfColor(source.GetPixel(x, y)) & 255);
}

void Bmp8::SetFromColors(const Bmp& source) {
  if (&source == this) return;  // already indexed
  ReInit(source.GetWidth(), source.GetHeight(), source.GetPhysicalWidth(), source.GetPhysicalHeight());
  std::vector<int> colours;
  colours.reserve(256);
  BmpPalette palette(256);
  // The start value lies above every 24-bit colour, so such a first pixel is always looked up.
  // After that, a run of equal pixels down a column skips the search.
  int last = 0x40000000, lastIndex = 0;
  for (int x = 0; x < m_width; ++x)
    for (int y = 0; y < m_height; ++y) {
      const int c = source.GetPixel(x, y);
      if (c != last) {
        last = c;
        const auto found = std::find(colours.begin(), colours.end(), c);
        if (found != colours.end()) {
          lastIndex = static_cast<int>(found - colours.begin());
        } else if (colours.size() < 256) {
          // Indices follow first appearance, column by column: red, red, blue gives 0, 0, 1.
          palette.SetAt(static_cast<int>(colours.size()), BmpColor(c));
          lastIndex = static_cast<int>(colours.size());
          colours.push_back(c);
        } else {
          // More than 256 colours: the rest take the nearest of those already indexed.
          lastIndex = palette.FindNearest(BmpColor(c));
        }
      }
      SetPixel(x, y, lastIndex);
    }
  SetPalette(palette);
}

// ToGrey has to come first: FromGrey takes the low byte of each pixel as its grey, and before that
// step the byte is a palette index.
template <typename Op>
void Bmp8::DitherThrough32(Op op) {
  ToGrey();
  Bmp32 work;
  work.FromGrey(*this);
  op(work);
  SetFromGrey(work);
}

// A level count that the 32-bit method rejects, below 2 or above 257, still leaves this image
// converted to grey.
void Bmp8::DitherDiffusion(int levels) {
  DitherThrough32([levels](Bmp32& w) { w.DitherDiffusion(levels); });
}
void Bmp8::DitherDiffusionReverse(int levels) {
  DitherThrough32([levels](Bmp32& w) { w.DitherDiffusionReverse(levels); });
}
void Bmp8::DitherOrdered() {
  DitherThrough32([](Bmp32& w) { w.DitherOrdered(); });
}
void Bmp8::DitherRandomScreen() {
  DitherThrough32([](Bmp32& w) { w.DitherRandomScreen(); });
}
void Bmp8::DitherThresholdTable() {
  DitherThrough32([](Bmp32& w) { w.DitherThresholdTable(); });
}

// Neighbours outside the image add nothing and the sum is not rescaled: nine ones over a constant
// 10 give 90 inside and 40 in a corner.
int Bmp8::KernelSum(const BmpKernel& k, int x, int y) const {
  int sum = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int px = x + i - 1, py = y + j - 1;
      if (IsInside(px, py)) sum += k.At(i, j) * GetPixel(px, py);
    }
  return sum;
}

// Writing to a new image lets each sum read unfiltered neighbours. The cast requires MakeLike to
// return a Bmp8, and the image goes to the caller.
template <typename Pixel>
Bmp8* Bmp8::Filtered(const BmpKernel& kernel, Pixel pixel) const {
  auto* out = static_cast<Bmp8*>(MakeLike());
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) out->SetPixel(x, y, pixel(KernelSum(kernel, x, y)));
  return out;
}

// The quotient truncates towards zero and is passed on unclamped; a zero divisor gives a null
// pointer.
Bmp* Bmp8::FilterDivide(const BmpKernel& kernel, int divisor) const {
  if (divisor == 0) return nullptr;
  return Filtered(kernel, [divisor](int s) { return s / divisor; });
}

Bmp* Bmp8::FilterDivideClamp(const BmpKernel& kernel, int divisor) const {
  if (divisor == 0) return nullptr;
  return Filtered(kernel, [divisor](int s) { return std::clamp(s / divisor, 0, 255); });
}

Bmp* Bmp8::FilterClamp(const BmpKernel& kernel) const {
  return Filtered(kernel, [](int s) { return std::clamp(s, 0, 255); });
}

// The extremes are known only after the last pixel, so a first pass keeps the raw responses in a
// float image and a second one spreads them over 0 to 255.
Bmp* Bmp8::FilterScaled(const BmpKernel& kx, const BmpKernel* ky, int mode) const {
  BmpFloat values(m_width, m_height, 1.0, 1.0);
  // Because max starts at 0, the range still reaches up to 0 when all responses are negative.
  int max = 0, min = INT_MAX;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      int g;
      if (!ky) {
        g = KernelSum(kx, x, y);
      } else {
        const double sx = KernelSum(kx, x, y), sy = KernelSum(*ky, x, y);
        // For sums 3 and 4, mode 1 gives the length 5; any other mode gives half their sum, 7 / 2
        // = 3.
        g = mode == 1 ? static_cast<int>(std::sqrt(sx * sx + sy * sy)) : static_cast<int>(sx + sy) / 2;
      }
      values.SetValue(x, y, static_cast<float>(g));
      max = std::max(max, g);
      min = std::min(min, g);
    }
  auto* out = static_cast<Bmp8*>(MakeLike());
  // A flat result has no range to spread: every pixel 0.
  const int range = max - min;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const int g = static_cast<int>(values.GetValue(x, y));
      // With responses from -10 to 30, a value of 10 becomes 20 * 255 / 40 = 127. The wider types
      // keep the product from overflowing an int.
      int p = 0;
      if (range > 0)
        p = ky ? static_cast<int>(static_cast<double>(g - min) * 255 / range)
               : static_cast<int>(static_cast<long long>(g - min) * 255 / range);
      out->SetPixel(x, y, p);
    }
  return out;
}

Bmp* Bmp8::FilterNormalise(const BmpKernel& kernel) const { return FilterScaled(kernel, nullptr, 0); }

Bmp* Bmp8::FilterGradient(const BmpKernel& kernelX, const BmpKernel& kernelY, int mode) const {
  return FilterScaled(kernelX, &kernelY, mode);
}
