// The one-bit image: a bit a pixel, most significant bit first, rows as in a 1-bit BMP.
#include <algorithm>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"

Bmp1::Bmp1() {
  m_kind = kOneBit;
  // A pixel is an index 0 or 1, so the palette gets two entries; GetMeanColor gives 0 when it has
  // fewer.
  m_palette.Resize(2);
}

Bmp1::Bmp1(int width, int height, double physicalWidth, double physicalHeight)
    : Bmp(width, height, physicalWidth, physicalHeight, kOneBit) {
  m_palette.Resize(2);
}

Bmp1::Bmp1(const Bmp1& other) : Bmp(other) {}

bool Bmp1::ReInit(int width, int height, double physicalWidth, double physicalHeight) {
  const bool made = Bmp::ReInit(width, height, physicalWidth, physicalHeight, kOneBit);
  // Done even when the size was refused, so the empty picture has its two entries as well.
  m_palette.Resize(2);
  return made;
}

int Bmp1::GetMeanColor() const {
  const double count = static_cast<double>(m_width) * m_height;
  // An image without pixels would divide by zero below.
  if (count == 0 || m_palette.GetCount() < 2) return 0;
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const BmpColor c = m_palette.GetAt(GetPixel(x, y));
      r += c.GetRed();
      g += c.GetGreen();
      b += c.GetBlue();
    }
  // Each channel's mean is cut to a whole number: with entries 0x000000 and 0xFFFFFF and three of
  // four pixels set, 765 / 4 = 191.25 gives 0xBFBFBF.
  return static_cast<int>(r / count) << 16 | static_cast<int>(g / count) << 8 | static_cast<int>(b / count);
}

void Bmp1::SetPixel(int x, int y, int value) {
  uint8_t& byte = GetBits()[y * m_stride + x / 8];
  // Pixel x = 10 is in byte 1 at shift 5, the bit 0x20.
  const int shift = 7 - x % 8;
  // Only the pixel's own bit: a value other than 0 or 1 never reaches its neighbours.
  byte = static_cast<uint8_t>((byte & ~(1 << shift)) | (value & 1) << shift);
}

void Bmp1::InvertPixel(int x, int y) { GetBits()[y * m_stride + x / 8] ^= static_cast<uint8_t>(0x80 >> x % 8); }

int Bmp1::GetPixel(int x, int y) const { return GetBits()[y * m_stride + x / 8] >> (7 - x % 8) & 1; }

namespace {
// Byte-wise span of one row: the masks of the first and last bytes, 0xFF between.
template <typename Apply>
void SpanBytes(uint8_t* row, int x1, int x2, Apply apply) {
  const int first = x1 / 8, last = x2 / 8;
  const uint8_t firstMask = static_cast<uint8_t>((1 << (8 - x1 % 8)) - 1);
  const uint8_t lastMask = static_cast<uint8_t>(~((1 << (7 - x2 % 8)) - 1));
  // Both ends in one byte need the common bits of the masks, applied once: pixels 2 to 5 give 0x3F
  // & 0xFC = 0x3C.
  if (first == last) {
    apply(row[first], static_cast<uint8_t>(firstMask & lastMask));
    return;
  }
  apply(row[first], firstMask);
  for (int i = first + 1; i < last; ++i) apply(row[i], uint8_t{0xFF});
  apply(row[last], lastMask);
}
}  // namespace

void Bmp1::HLine(int x1, int x2, int y, int value) {
  if (x2 < x1) std::swap(x1, x2);
  // Tested before the clamping, which would otherwise leave a span wholly outside the image with
  // its ends crossed.
  if (y < 0 || y >= m_height || x2 < 0 || x1 >= m_width) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_width - 1);
  uint8_t* row = GetBits() + y * m_stride;
  // Only exactly 1 sets the bits; every other value clears them.
  if (value == 1)
    SpanBytes(row, x1, x2, [](uint8_t& b, uint8_t m) { b |= m; });
  else
    SpanBytes(row, x1, x2, [](uint8_t& b, uint8_t m) { b &= static_cast<uint8_t>(~m); });
}

void Bmp1::InvertSpan(int x1, int x2, int y) {
  if (x2 < x1) std::swap(x1, x2);
  if (y < 0 || y >= m_height || x2 < 0 || x1 >= m_width) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_width - 1);
  SpanBytes(GetBits() + y * m_stride, x1, x2, [](uint8_t& b, uint8_t m) { b ^= m; });
}

void Bmp1::Negative() {
  // Pad bits flip too; nothing reads them.
  uint8_t* bits = GetBits();
  for (int i = 0; i < m_len; ++i) bits[i] = static_cast<uint8_t>(~bits[i]);
}

template <typename F>
void Bmp1::ForEachBit(bool ones, F&& f) const {
  const uint8_t* bits = GetBits();
  const int whole = m_width / 8, rest = m_width % 8;
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* row = bits + y * m_stride;
    for (int i = 0; i <= whole; ++i) {
      const int count = i < whole ? 8 : rest;
      // A width divisible by 8 has no partial byte. At width 32 the row is 4 bytes long, so
      // reading row[4] would leave it, and in the last row the buffer too.
      if (count == 0) break;
      // Complementing turns clear pixels into ones, and the fill bits with them; count keeps those
      // from reaching f.
      const uint8_t byte = ones ? row[i] : static_cast<uint8_t>(~row[i]);
      if (byte == 0) continue;
      for (int k = 0; k < count; ++k)
        if (byte & (0x80 >> k)) f(8 * i + k, y);
    }
  }
}

void Bmp1::DrawOnto(Bmp& target, bool useZeros, int value) const {
  ForEachBit(!useZeros, [&](int x, int y) {
    // The target may be smaller, and SetPixel does not check its coordinates.
    if (target.IsInside(x, y)) target.SetPixel(x, y, value);
  });
}

void Bmp1::StampOnto(Bmp& target, const BmpIntPoint& offset) const {
  ForEachBit(true, [&](int x, int y) {
    // The offset may be negative, so the shifted point is tested against both ends of each axis.
    if (target.IsInside(x + offset.x, y + offset.y)) target.SetPixel(x + offset.x, y + offset.y, 1);
  });
}

void Bmp1::InvertOnto(Bmp& target) const {
  ForEachBit(true, [&](int x, int y) {
    if (target.IsInside(x, y)) target.InvertPixel(x, y);
  });
}
