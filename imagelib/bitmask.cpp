#include "imagelib/bitmask.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kStepX[8] = {1, 1, 1, 0, -1, -1, -1, 0};
constexpr int kStepY[8] = {-1, 0, 1, 1, 1, 0, -1, -1};

// Offsets (i - t/2, j - u/2) of the cells of the half-sphere footprint that the relief's ball
// stamp builds for this pitch: t = q + 1 (+1 when 2r > q * px), q = trunc(2r / px), likewise
// for the rows, and a cell belongs to the disc when its distance from the centre is below r.
// Offsets that reach past the mask on every side cannot meet a cell of it and are left out,
// so a radius far larger than the mask costs no more than the mask itself.
std::vector<std::pair<int, int>> DiscOffsets(int width, int height, double physWidth, double physHeight,
                                             double radius) {
  std::vector<std::pair<int, int>> offsets;
  if (width < 2 || height < 2 || physWidth == 0 || physHeight == 0) return offsets;
  const double r = std::fabs(radius);
  const double px = physWidth / (width - 1), py = physHeight / (height - 1);
  auto span = [r](double pitch, int limit) {
    const double q = std::trunc(2 * r / pitch);
    // Past twice the mask's size the count only grows the part that is cut off below.
    if (!(q < 2.0 * limit)) return 2 * limit + 2;
    const int qi = static_cast<int>(q);
    return qi + 1 + (2 * r > qi * pitch ? 1 : 0);
  };
  const int t = span(std::fabs(px), width), u = span(std::fabs(py), height);
  const double r2 = r * r;
  for (int i = 0; i < t; ++i) {
    const int di = i - t / 2;
    if (di <= -width || di >= width) continue;
    const double dx = di * px;
    for (int j = 0; j < u; ++j) {
      const int dj = j - u / 2;
      if (dj <= -height || dj >= height) continue;
      const double dy = dj * py;
      if (dx * dx + dy * dy < r2) offsets.emplace_back(di, dj);
    }
  }
  return offsets;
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
  if (!m_bits) return;
  const std::vector<std::pair<int, int>> disc = DiscOffsets(m_width, m_height, physWidth, physHeight, radius);
  if (disc.empty()) return;
  const BmpBitMask source(*this);
  for (int x = 0; x < m_width; ++x) {
    for (int y = 0; y < m_height; ++y) {
      if (!source.GetBit(x, y)) continue;
      int keep = 1;
      for (const auto& [di, dj] : disc) {
        const int tx = x + di, ty = y + dj;
        if (source.IsInside(tx, ty) && !source.GetBit(tx, ty)) {
          keep = 0;
          break;
        }
      }
      if (!keep) SetBit(x, y, 0);
    }
  }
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
