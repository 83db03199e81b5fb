#include "imagelib/bitmask.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <vector>

namespace {

constexpr int kStepX[8] = {1, 1, 1, 0, -1, -1, -1, 0};
constexpr int kStepY[8] = {-1, 0, 1, 1, 1, 0, -1, -1};

// The ball stamp of the relief samples the disc at the mask's pitch px by py: an offset (i, j)
// of its footprint belongs to the disc when (i px)^2 + (j py)^2 < r^2, and the footprint is
// always wide enough to hold every such offset. Eroding with it is therefore: a set cell goes
// when the nearest clear cell of the mask, measured that way, is closer than r. The nearest
// distances come from a separable distance transform (columns, then the lower envelope of
// parabolas along each row), so the cost does not grow with the radius.
void ErodeByDistance(BmpBitMask& mask, const BmpBitMask& source, int width, int height, double px, double py,
                     double r2) {
  constexpr int kFar = std::numeric_limits<int>::max();
  // Column pass: distance in rows to the nearest clear cell of the same column.
  std::vector<int> rows(static_cast<size_t>(width) * height, kFar);
  for (int x = 0; x < width; ++x) {
    int* column = rows.data() + static_cast<size_t>(x) * height;
    int last = -1;
    for (int y = 0; y < height; ++y) {
      if (!source.GetBit(x, y)) last = y;
      if (last >= 0) column[y] = y - last;
    }
    last = -1;
    for (int y = height - 1; y >= 0; --y) {
      if (!source.GetBit(x, y)) last = y;
      if (last >= 0 && last - y < column[y]) column[y] = last - y;
    }
  }
  // Row pass over the parabolas ((x - q) px)^2 + (rows(q) py)^2.
  const double px2 = px * px;
  // Heights of the parabolas at or beyond r^2 decide nothing: holding them to a finite ceiling
  // keeps infinities (a huge pitch) out of the envelope's arithmetic and changes no answer.
  const double ceiling = std::isfinite(r2) ? 2 * r2 + 1 : std::numeric_limits<double>::max();
  std::vector<int> hull(width);
  std::vector<double> from(static_cast<size_t>(width) + 1);
  std::vector<double> lift(width);
  for (int y = 0; y < height; ++y) {
    int k = -1;
    for (int q = 0; q < width; ++q) {
      const int g = rows[static_cast<size_t>(q) * height + y];
      if (g == kFar) continue;
      const double dy = g * py;
      lift[q] = std::min(dy * dy, ceiling);
      double s = -std::numeric_limits<double>::infinity();
      while (k >= 0) {
        const int v = hull[k];
        s = ((lift[q] + px2 * q * q) - (lift[v] + px2 * v * v)) / (2 * px2 * (q - v));
        if (s > from[k]) break;
        --k;
      }
      ++k;
      hull[k] = q;
      from[k] = k == 0 ? -std::numeric_limits<double>::infinity() : s;
    }
    if (k < 0) continue;  // no clear cell in reach of this row: nothing erodes
    from[k + 1] = std::numeric_limits<double>::infinity();
    int j = 0;
    for (int x = 0; x < width; ++x) {
      while (from[j + 1] < x) ++j;
      if (!source.GetBit(x, y)) continue;
      const int q = hull[j];
      // The same sum as the footprint's test, term for term.
      const double dx = (x - q) * px;
      if (dx * dx + lift[q] < r2) mask.SetBit(x, y, 0);
    }
  }
}

}  // namespace

BmpBitMask::BmpBitMask(int width, int height) {
  if (width != 0 && height != 0) Resize(width, height);
}

BmpBitMask::BmpBitMask(const BmpBitMask& other) { Assign(other); }

BmpBitMask& BmpBitMask::operator=(const BmpBitMask& other) {
  Assign(other);
  return *this;
}

BmpBitMask::~BmpBitMask() { delete[] m_bits; }

void BmpBitMask::Resize(int width, int height) {
  delete[] m_bits;
  m_bits = nullptr;
  if (width <= 0 || height <= 0) {
    m_width = m_height = m_byteCount = 0;
    return;
  }
  const long long cells = static_cast<long long>(width) * height;
  // A mask whose byte count does not fit its 32-bit count has no cells at all.
  if (cells / 8 + 1 > std::numeric_limits<int>::max()) {
    m_width = m_height = m_byteCount = 0;
    return;
  }
  m_width = width;
  m_height = height;
  m_byteCount = static_cast<int>(cells / 8 + (cells % 8 ? 1 : 0));
  m_bits = new unsigned char[m_byteCount]();
}

void BmpBitMask::Assign(const BmpBitMask& other) {
  if (&other == this) return;
  delete[] m_bits;
  m_bits = nullptr;
  if (other.m_byteCount == 0) {
    m_width = m_height = m_byteCount = 0;
    return;
  }
  m_width = other.m_width;
  m_height = other.m_height;
  m_byteCount = other.m_byteCount;
  m_bits = new unsigned char[m_byteCount];
  std::memcpy(m_bits, other.m_bits, m_byteCount);
}

void BmpBitMask::Clear() {
  if (m_bits) std::memset(m_bits, 0, m_byteCount);
}

void BmpBitMask::Invert() {
  for (int i = 0; i < m_byteCount; ++i) m_bits[i] = static_cast<unsigned char>(~m_bits[i]);
}

void BmpBitMask::ErodeDisc(double physWidth, double physHeight, double radius) {
  // Without a pitch in both directions the ball stamp has no cells: nothing erodes.
  if (!m_bits || m_width < 2 || m_height < 2 || physWidth == 0 || physHeight == 0) return;
  const double r = std::fabs(radius);
  const double px = physWidth / (m_width - 1), py = physHeight / (m_height - 1);
  const BmpBitMask source(*this);
  ErodeByDistance(*this, source, m_width, m_height, px, py, r * r);
}

void BmpBitMask::Dilate4() {
  if (!m_bits) return;
  const BmpBitMask source(*this);
  auto set = [&source](int x, int y) { return source.IsInside(x, y) && source.GetBit(x, y); };
  for (int x = 0; x < m_width; ++x)
    for (int y = 0; y < m_height; ++y)
      if (!source.GetBit(x, y) && (set(x + 1, y) || set(x, y + 1) || set(x - 1, y) || set(x, y - 1)))
        SetBit(x, y, 1);
}

bool BmpBitMaskWalkStep(const BmpBitMask& mask, int& x, int& y, int& direction) {
  int d = direction - 2;
  if (d < 0) d += 8;
  for (int k = 0; k < 8; ++k, d = (d + 1) & 7) {
    const int nx = x + kStepX[d], ny = y + kStepY[d];
    if (mask.IsInside(nx, ny) && mask.GetBit(nx, ny)) {
      x = nx;
      y = ny;
      direction = d;
      return true;
    }
  }
  return false;
}

int BmpBitMask::ContourLength(int x, int y) const {
  if (!IsInside(x, y) || !GetBit(x, y)) return -1;
  // A walk that is back at a (cell, direction) it has been at without passing the start would
  // run forever; there are 8 directions a cell, so more steps than that cannot end well.
  const long long limit = 8LL * m_width * m_height;
  int cx = x, cy = y, direction = 2;
  long long steps = 0;
  do {
    if (!BmpBitMaskWalkStep(*this, cx, cy, direction) || ++steps > limit) return -1;
  } while (cx != x || cy != y);
  return static_cast<int>(steps);
}
