// Whole-image geometry: resampling, mirrors, shears, rotation, cropping and clearing through a
// mask. Size-changing operations build the result alike and take it over, so the image object
// stays the one its owner holds.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmppoints.h"
#include "imagelib/bmpwork.h"

namespace {

// One pixel (or height) copied between images of the same kind.
inline void CopyPixel(const Bmp& from, int fx, int fy, Bmp& to, int tx, int ty, bool isFloat) {
  if (isFloat)
    to.SetValue(tx, ty, from.GetValue(fx, fy));
  else
    to.SetPixel(tx, ty, from.GetPixel(fx, fy));
}

inline void SwapPixels(Bmp& image, int x1, int y1, int x2, int y2, bool isFloat) {
  if (isFloat) {
    const float v = image.GetValue(x1, y1);
    image.SetValue(x1, y1, image.GetValue(x2, y2));
    image.SetValue(x2, y2, v);
  } else {
    const int v = image.GetPixel(x1, y1);
    image.SetPixel(x1, y1, image.GetPixel(x2, y2));
    image.SetPixel(x2, y2, v);
  }
}

// Offset of line k of n under a shear of s, the half-line rounding of the shift.
// 64 bits: a shear of 60000 over 40000 rows multiplies past 32.
inline int ShearOffset(int k, int n, int s) {
  const long long start = s < 0 ? -static_cast<long long>(s) : 0, end = s >= 0 ? s : 0;
  if (n < 2) return static_cast<int>(start);  // a single line: no slope to spread
  return static_cast<int>(((end - start) * k + ((n - 1) >> 1)) / (n - 1) + start);
}
}  // namespace

void Bmp::TakeResult(Bmp* result) {
  // Freed whatever happens: the copy into this image may meet a memory that refuses it.
  const std::unique_ptr<Bmp> owned(result);
  // The pixel aspect belongs to the image, not to the size it has.
  const double sx = m_scaleX, sy = m_scaleY;
  Assign(*owned);
  m_scaleX = sx;
  m_scaleY = sy;
}

bool Bmp::Resize(int newWidth, int newHeight) {
  if (m_kind == kNone || m_width < 1 || m_height < 1 || newWidth < 2 || newHeight < 2) return true;
  std::unique_ptr<Bmp> out(MakeLike(newWidth, newHeight));
  if (!out) return false;
  std::vector<uint16_t> columns(static_cast<size_t>(newWidth));
  for (int i = 0; i < newWidth; ++i)
    columns[i] = static_cast<uint16_t>(static_cast<long long>(m_width - 1) * i / (newWidth - 1));
  const bool isFloat = m_kind == kFloat;
  for (int j = 0; j < newHeight; ++j) {
    const int r = static_cast<uint16_t>(static_cast<long long>(m_height - 1) * j / (newHeight - 1));
    for (int i = 0; i < newWidth; ++i) CopyPixel(*this, columns[i], r, *out, i, j, isFloat);
  }
  TakeResult(out.release());
  return true;
}

void Bmp::MirrorX() {
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width / 2; ++x) SwapPixels(*this, x, y, m_width - 1 - x, y, m_kind == kFloat);
}

void Bmp::MirrorY() {
  for (int y = 0; y < m_height / 2; ++y)
    for (int x = 0; x < m_width; ++x) SwapPixels(*this, x, y, x, m_height - 1 - y, m_kind == kFloat);
}

bool Bmp::ShearX(int s) {
  if (m_kind == kNone || m_width < 1 || m_height < 1) return true;
  if (!CanHold(m_width + std::llabs(s), m_height, m_kind)) return false;
  std::unique_ptr<Bmp> out(MakeLike(m_width + static_cast<int>(std::llabs(s)), m_height));
  out->Clear();
  const bool isFloat = m_kind == kFloat;
  for (int y = 0; y < m_height; ++y) {
    const int offset = ShearOffset(y, m_height, s);
    for (int x = 0; x < m_width; ++x) CopyPixel(*this, x, y, *out, x + offset, y, isFloat);
  }
  TakeResult(out.release());
  return true;
}

bool Bmp::ShearY(int s) {
  if (m_kind == kNone || m_width < 1 || m_height < 1) return true;
  if (!CanHold(m_width, m_height + std::llabs(s), m_kind)) return false;
  std::unique_ptr<Bmp> out(MakeLike(m_width, m_height + static_cast<int>(std::llabs(s))));
  out->Clear();
  const bool isFloat = m_kind == kFloat;
  for (int x = 0; x < m_width; ++x) {
    const int offset = ShearOffset(x, m_width, s);
    for (int y = 0; y < m_height; ++y) CopyPixel(*this, x, y, *out, x, y + offset, isFloat);
  }
  TakeResult(out.release());
  return true;
}

bool Bmp::Rotate(double angle) {
  if (m_kind == kNone || m_width < 1 || m_height < 1) return true;
  BmpIntPoint corners[4] = {{0, 0}, {m_width - 1, 0}, {m_width - 1, m_height - 1}, {0, m_height - 1}};
  const BmpIntPoint centre{m_width / 2, m_height / 2};
  int minX = INT_MAX, minY = INT_MAX, maxX = 0, maxY = 0;
  for (BmpIntPoint& c : corners) {
    c = RotatePoint(c, angle, centre);
    minX = std::min(minX, c.x);
    minY = std::min(minY, c.y);
    maxX = std::max(maxX, c.x);
    maxY = std::max(maxY, c.y);
  }
  const long long w = static_cast<long long>(maxX) - minX + 1, h = static_cast<long long>(maxY) - minY + 1;
  if (!CanHold(w, h, m_kind)) return false;
  for (BmpIntPoint& c : corners) c = {c.x - minX, c.y - minY};
  std::unique_ptr<Bmp> out(MakeLike(static_cast<int>(w), static_cast<int>(h)));
  out->Clear();
  out->MapImageToQuad(corners, *this);
  TakeResult(out.release());
  return true;
}

Bmp* Bmp::Crop(int x1, int y1, int x2, int y2) const {
  if (m_kind == kNone || !ClampRectangle(x1, y1, x2, y2, m_width, m_height)) return nullptr;
  Bmp* out = MakeLike(x2 - x1 + 1, y2 - y1 + 1);
  const bool isFloat = m_kind == kFloat;
  for (int j = 0; j <= y2 - y1; ++j)
    for (int i = 0; i <= x2 - x1; ++i) CopyPixel(*this, x1 + i, y1 + j, *out, i, j, isFloat);
  return out;
}

void Bmp::ClearWhereMaskZero(int x, int y, const Bmp& mask) {
  if (x >= m_width || y >= m_height) return;
  const int i1 = std::min(x + mask.GetWidth(), static_cast<int>(m_width));
  const int j1 = std::min(y + mask.GetHeight(), static_cast<int>(m_height));
  for (int j = std::max(y, 0); j < j1; ++j)
    for (int i = std::max(x, 0); i < i1; ++i)
      if (mask.GetPixel(i - x, j - y) == 0) SetPixel(i, j, 0);
}
