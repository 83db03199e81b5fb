// The 32-bit image: one word 0x00RRGGBB a pixel, the fourth byte free for marks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"

// Creates, copies, converts, averages and resamples images held as one 32-bit word per pixel. The
// whole-image loops run straight through width times height words, so they rely on rows lying
// without gaps, while HLine finds its row through m_stride. The conversions from grey or palette
// images first take over the source's size with ReInit and then write through SetPixel. Resample
// builds its result in a separate image and hands it over with Assign once it is complete.
Bmp32::Bmp32() { m_kind = kTrueColour; }

Bmp32::Bmp32(int width, int height, double physicalWidth, double physicalHeight)
    : Bmp(width, height, physicalWidth, physicalHeight, kTrueColour) {}

Bmp32::Bmp32(const Bmp32& other)
    : Bmp(other.m_width, other.m_height, other.m_physWidth, other.m_physHeight, kTrueColour) {
  if (m_len && other.m_data) std::memcpy(m_data, other.m_data, static_cast<size_t>(m_len));
}

bool Bmp32::ReInit(int width, int height, double physicalWidth, double physicalHeight) {
  return Bmp::ReInit(width, height, physicalWidth, physicalHeight, kTrueColour);
}

// With matching sizes the buffer is reused and this image keeps its own physical size; otherwise
// ReInit takes over both sizes first.
int Bmp32::CopyPixels(const Bmp32& other) {
  if (m_width != other.m_width || m_height != other.m_height || !m_data)
    ReInit(other.m_width, other.m_height, other.m_physWidth, other.m_physHeight);
  if (m_len && other.m_data) std::memcpy(m_data, other.m_data, static_cast<size_t>(m_len));
  return 1;
}

int Bmp32::GetMeanColor() const {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  if (count == 0) return 0;
  double r = 0, g = 0, b = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t w = m_data[i];
    r += w >> 16 & 0xFF;
    g += w >> 8 & 0xFF;
    b += w & 0xFF;
  }
  const double n = static_cast<double>(count);
  // The casts drop the fraction: red values 10 and 13 average 11.5 and give 11.
  return static_cast<int>(r / n) << 16 | static_cast<int>(g / n) << 8 | static_cast<int>(b / n);
}

void Bmp32::HLine(int x1, int x2, int y, int value) {
  if (x2 < x1) std::swap(x1, x2);
  if (y < 0 || y >= m_height || x2 < 0 || x1 >= m_width) return;
  // Spans wholly outside are already gone, so clamping leaves at least one pixel: -3..20 in a
  // width of 10 becomes 0..9.
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_width - 1);
  uint32_t* row = m_data + static_cast<size_t>(y) * m_stride;
  std::fill(row + x1, row + x2 + 1, static_cast<uint32_t>(value));
}

void Bmp32::ToGrey() {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < count; ++i) m_data[i] = static_cast<uint32_t>(GreyOfColor(static_cast<int>(m_data[i])));
}

// Stops at the first coloured pixel; an image without pixels counts as grey.
int Bmp32::IsGrey() const {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < count; ++i)
    if (!IsGreyColor(static_cast<int>(m_data[i]))) return 0;
  return 1;
}

// CountInto needs this before counting, because the colour counter compares whole words and a
// marked pixel would pass for a separate colour.
void Bmp32::ClearMarks() {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < count; ++i) m_data[i] &= 0x00FFFFFFu;
}

void Bmp32::FromGrey(const Bmp& source) {
  ReInit(source.GetWidth(), source.GetHeight(), source.GetPhysicalWidth(), source.GetPhysicalHeight());
  // Multiplying by 0x010101 copies the low byte into all three channels: 0x80 becomes 0x808080.
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) SetPixel(x, y, (source.GetPixel(x, y) & 0xFF) * 0x010101);
}

void Bmp32::FromPaletteImage(const Bmp& source) {
  ReInit(source.GetWidth(), source.GetHeight(), source.GetPhysicalWidth(), source.GetPhysicalHeight());
  // Indices past the source palette give black.
  int table[256] = {};
  const BmpPalette& palette = source.GetPalette();
  for (int i = 0; i < std::min(256, palette.GetCount()); ++i) table[i] = palette.GetAt(i).Pack();
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) SetPixel(x, y, table[source.GetPixel(x, y) & 0xFF]);
}

// Averages the source pixels under each target pixel, weighted by the share covered. A side below
// 2 or an empty image changes nothing and still returns true; false means that CanHold refused the
// size.
bool Bmp32::Resample(int a, int b) {
  // The source intervals divide by the new size minus 1.
  if (a < 2 || b < 2 || m_width == 0 || m_height == 0) return true;
  if (!CanHold(a, b, kTrueColour)) return false;
  Bmp32 target(a, b, a * m_physWidth / m_width, b * m_physHeight / m_height);
  struct Span {
    int first, last;
    double w0, w1;  // weights lost at the first and the last column
  };
  auto spans = [](int size, int count) {
    std::vector<Span> out(count);
    for (int i = 0; i < count; ++i) {
      // With 4 source and 3 target columns, the first interval is 0 to 1.5, so columns 0 and 1
      // weigh 1 and 0.5; the second is 1.5 to 3, the last 3 to 4.
      const double x0 = static_cast<double>(size - 1) * i / (count - 1);
      const double x1 = i == count - 1 ? size : static_cast<double>(size - 1) * (i + 1) / (count - 1);
      const int f = static_cast<int>(std::floor(x0)), c = static_cast<int>(std::ceil(x1));
      out[i] = {f, std::min(c, size) - 1, x0 - f, c - x1};
    }
    return out;
  };
  const std::vector<Span> cols = spans(m_width, a), rows = spans(m_height, b);
  // When first and last are the same pixel both losses apply, which leaves the length of the
  // interval as its weight.
  auto weight = [](const Span& s, int k) {
    double w = 1.0;
    if (k == s.first) w -= s.w0;
    if (k == s.last) w -= s.w1;
    return w;
  };
  for (int j = 0; j < b; ++j)
    for (int i = 0; i < a; ++i) {
      double sr = 0, sg = 0, sb = 0, sw = 0;
      for (int y = rows[j].first; y <= rows[j].last; ++y) {
        const double wy = weight(rows[j], y);
        for (int x = cols[i].first; x <= cols[i].last; ++x) {
          const double wt = wy * weight(cols[i], x);
          const uint32_t p = m_data[x + y * m_stride];
          sr += wt * (p >> 16 & 0xFF);
          sg += wt * (p >> 8 & 0xFF);
          sb += wt * (p & 0xFF);
          sw += wt;
        }
      }
      int r = 0, g = 0, bl = 0;
      if (sw > 0) {
        r = static_cast<int>(std::floor(sr / sw + 0.5));
        g = static_cast<int>(std::floor(sg / sw + 0.5));
        bl = static_cast<int>(std::floor(sb / sw + 0.5));
      }
      target.SetPixel(i, j, r << 16 | g << 8 | bl);
    }
  // Neighbouring targets can share a source pixel, so the source has to stay unchanged until this
  // point.
  Assign(target);
  return true;
}

// Keeps a frame one pixel wide; an image under 3 pixels wide or high has no interior and stays as
// it is.
void Bmp32::ClearInterior() {
  for (int y = 1; y + 1 < m_height; ++y)
    for (int x = 1; x + 1 < m_width; ++x) SetPixel(x, y, 0);
}
