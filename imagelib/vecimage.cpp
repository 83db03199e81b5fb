// Raster stage of the vectoriser: the one-bit work image, its clean-up and thinning, the separation
// of regions too thick to thin, and the tracing of outlines and skeleton paths into chains.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "imagelib/vectorise.h"

const int kVecDirX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int kVecDirY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

VecImage::VecImage(int width, int height, const uint8_t* source)
    : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0), m_stride((m_width + 7) / 8) {
  m_bits.assign(static_cast<size_t>(m_stride) * m_height, 0);
  if (source != nullptr && !m_bits.empty()) std::memcpy(m_bits.data(), source, m_bits.size());
}

VecImage::VecImage(const VecImage& other)
    : m_width(other.m_width), m_height(other.m_height), m_stride(other.m_stride), m_bits(other.m_bits) {}

VecImage& VecImage::operator=(const VecImage& other) {
  if (this != &other) {
    EndTrace();
    m_width = other.m_width;
    m_height = other.m_height;
    m_stride = other.m_stride;
    m_bits = other.m_bits;
  }
  return *this;
}

VecImage::~VecImage() { EndTrace(); }

void VecImage::Set(int x, int y, bool on) {
  uint8_t& b = m_bits[y * m_stride + (x >> 3)];
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  b = on ? (b | bit) : (b & ~bit);
}

void VecImage::Clear() { std::fill(m_bits.begin(), m_bits.end(), 0); }

void VecImage::ClearBorder() {
  if (m_width <= 0 || m_height <= 0) return;
  std::memset(m_bits.data(), 0, m_stride);
  std::memset(m_bits.data() + static_cast<size_t>(m_height - 1) * m_stride, 0, m_stride);
  for (int y = 0; y < m_height; ++y) {
    Set(0, y, false);
    Set(m_width - 1, y, false);
  }
}

int VecImage::CountNeighbours(int x, int y) const {
  int n = 0;
  for (int d = 0; d < 8; ++d) n += Get(x + kVecDirX[d], y + kVecDirY[d]);
  return n;
}

void VecImage::MajorityFilter() {
  if (m_width < 3 || m_height < 3) return;
  const VecImage before(*this);
  for (int y = 1; y <= m_height - 2; ++y)
    for (int x = 1; x <= m_width - 2; ++x) {
      const int n = before.CountNeighbours(x, y);
      if (before.Get(x, y)) {
        if (n <= 2) Set(x, y, false);
      } else if (n >= 6) {
        Set(x, y, true);
      }
    }
}

namespace {
// Ring positions of the neighbourhood code's bits, in order around the centre.
const unsigned char* BuildThinTable() {
  static unsigned char table[512];
  // Bit of each ring position and its offset (dx, dy), going round.
  static const int ringBit[8] = {8, 7, 6, 3, 0, 1, 2, 5};
  static const int ringX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
  static const int ringY[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
  for (int c = 0; c < 512; ++c) {
    table[c] = 0;
    if (!(c & 0x10)) continue;
    bool on[8];
    int count = 0;
    for (int i = 0; i < 8; ++i) count += (on[i] = (c >> ringBit[i]) & 1);
    if (count < 2) continue;
    // Groups of set ring pixels connected through side or corner contact.
    int group[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int groups = 0;
    for (int s = 0; s < 8; ++s) {
      if (!on[s] || group[s] >= 0) continue;
      int stack[8], top = 0;
      stack[top++] = s;
      group[s] = groups;
      while (top > 0) {
        const int i = stack[--top];
        for (int j = 0; j < 8; ++j)
          if (on[j] && group[j] < 0 && std::abs(ringX[i] - ringX[j]) <= 1 && std::abs(ringY[i] - ringY[j]) <= 1) {
            group[j] = groups;
            stack[top++] = j;
          }
      }
      ++groups;
    }
    table[c] = groups == 1 ? 1 : 0;
  }
  return table;
}
}  // namespace

const unsigned char* VecThinTable() {
  static const unsigned char* table = BuildThinTable();
  return table;
}

void VecImage::Thin(int passes, const VecRun* run) {
  if (passes <= 0 || m_width <= 0 || m_height <= 0) return;
  const unsigned char* table = VecThinTable();
  static const int masks[4] = {0200, 0002, 0040, 0010};
  const int w = m_width, h = m_height;
  std::vector<uint8_t> before(m_bits.size());
  // Bit of pixel x in a row of the copy, background outside the image.
  auto bit = [&](const uint8_t* row, int x) -> int {
    return (x < 0 || x >= w) ? 0 : (row[x >> 3] >> (7 - (x & 7))) & 1;
  };
  const std::vector<uint8_t> zeroRow(m_stride + 1, 0);
  for (int p = 0; p < passes; ++p) {
    bool cleared = false;
    for (int s = 0; s < 4; ++s) {
      std::memcpy(before.data(), m_bits.data(), m_bits.size());
      const int mask = masks[s];
      for (int y = 0; y < h; ++y) {
        const uint8_t* below = y > 0 ? before.data() + static_cast<size_t>(y - 1) * m_stride : zeroRow.data();
        const uint8_t* row = before.data() + static_cast<size_t>(y) * m_stride;
        const uint8_t* above = y + 1 < h ? before.data() + static_cast<size_t>(y + 1) * m_stride : zeroRow.data();
        for (int xb = 0; xb < m_stride; ++xb) {
          if (row[xb] == 0) continue;
          const int xe = std::min(w, xb * 8 + 8);
          for (int x = xb * 8; x < xe; ++x) {
            if (!bit(row, x)) continue;
            const int c = (bit(below, x - 1) << 8) | (bit(below, x) << 7) | (bit(below, x + 1) << 6) |
                          (bit(row, x - 1) << 5) | (1 << 4) | (bit(row, x + 1) << 3) | (bit(above, x - 1) << 2) |
                          (bit(above, x) << 1) | bit(above, x + 1);
            if ((c & mask) == 0 && table[c]) {
              Set(x, y, false);
              cleared = true;
            }
          }
        }
        if (run != nullptr) run->Local((static_cast<double>(p) * h + y) / (static_cast<double>(passes) * h));
      }
    }
    if (!cleared) break;
  }
}

void VecImage::BeginTrace() {
  EndTrace();
  m_mark = new VecImage(m_width, m_height);
  m_scanX = 0;
  m_scanY = 1;
  // The buffers start small and double: a picture of many short outlines never touches more than
  // its longest chain needs.
  m_capacity = m_growth = 4096;
  m_count = 0;
  m_points.resize(m_capacity);
  m_codes.resize(m_capacity);
}

void VecImage::EndTrace() {
  delete m_mark;
  m_mark = nullptr;
  m_points.clear();
  m_points.shrink_to_fit();
  m_codes.clear();
  m_codes.shrink_to_fit();
  m_count = 0;
  m_capacity = 0;
}

void VecImage::Record(int x, int y, int code) {
  m_points[m_count] = VecPoint{static_cast<double>(x), static_cast<double>(y)};
  m_codes[m_count] = static_cast<uint8_t>(code);
  ++m_count;
  m_mark->Set(x, y, true);
  if (m_count >= m_capacity - 1) {
    m_capacity += m_growth;
    m_growth = m_capacity;
    m_points.resize(m_capacity);
    m_codes.resize(m_capacity);
  }
}

namespace {
// 64 pixels of a row from byte `at` on, the first pixel in the top bit; bytes past the row read as clear.
inline uint64_t VecRowWord(const uint8_t* row, int at, int stride) {
  uint64_t v = 0;
  if (at + 8 <= stride) {
    std::memcpy(&v, row + at, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  for (int k = 0; k < 8; ++k) v = (v << 8) | (at + k < stride ? row[at + k] : 0u);
  return v;
}
}  // namespace

// The next start pixel after the last one, row by row from the bottom; the image's frame is never
// scanned, so every neighbour read stays inside. Rows are read 64 pixels at a time: most of a
// picture has no candidate (set, unmarked and, for outlines, entered from a clear pixel on the left).
bool VecImage::FindStart(bool outline, const VecRun* run, int& sx, int& sy) {
  const int w = m_width, h = m_height;
  if (w < 3 || h < 3) return false;
  int x = m_scanX + 1;
  for (; m_scanY <= h - 2; ++m_scanY, x = 1) {
    if (run != nullptr) run->Global(static_cast<double>(m_scanY) / (h - 1));
    const int y = m_scanY;
    const uint8_t* row = m_bits.data() + static_cast<size_t>(y) * m_stride;
    const uint8_t* marked = m_mark->m_bits.data() + static_cast<size_t>(y) * m_stride;
    for (int block = x & ~63; block <= w - 2; block += 64) {
      const int at = block >> 3;
      const uint64_t bits = VecRowWord(row, at, m_stride);
      uint64_t candidates = bits & ~VecRowWord(marked, at, m_stride);
      if (outline) candidates &= ~((bits >> 1) | (at > 0 ? static_cast<uint64_t>(row[at - 1] & 1) << 63 : 0));
      if (block < x) candidates &= ~0ULL >> (x - block);
      while (candidates != 0) {
        const int j = std::countl_zero(candidates);
        candidates &= ~(1ULL << (63 - j));
        const int px = block + j;
        if (px > w - 2) break;
        if (Get(px - 1, y - 1) || Get(px, y - 1) || Get(px + 1, y - 1) || Get(px + 1, y) || Get(px + 1, y + 1) ||
            Get(px, y + 1) || Get(px - 1, y + 1)) {
          m_scanX = px;
          sx = px;
          sy = y;
          return true;
        }
      }
    }
    m_scanX = 0;
  }
  if (run != nullptr) run->Global(1.0);
  return false;
}

bool VecImage::NextOutline(const VecRun* run) {
  m_count = 0;
  if (m_mark == nullptr) return false;
  int sx = 0, sy = 0;
  if (!FindStart(true, run, sx, sy)) return false;
  // Next step from (x, y) having arrived with `dir`: the first set neighbour of dir + 5 .. dir + 12.
  auto step = [&](int x, int y, int dir) -> int {
    for (int k = 5; k <= 12; ++k) {
      const int d = (dir + k) & 7;
      if (Get(x + kVecDirX[d], y + kVecDirY[d])) return d;
    }
    return -1;
  };
  int x = sx, y = sy, dir = 0;
  // A boundary visits each pixel at most four times; the bound only guards against a broken frame.
  const long long limit = 4LL * m_width * m_height + 16;
  for (long long steps = 0; steps < limit; ++steps) {
    const int d = step(x, y, dir);
    if (d < 0) break;
    x += kVecDirX[d];
    y += kVecDirY[d];
    dir = d;
    Record(x, y, d);
    if (x == sx && y == sy && step(x, y, dir) == m_codes[0]) return true;
  }
  return m_count > 0;
}

int VecImage::ScanNeighbours(int x, int y, int direction, int mode, int& first) const {
  int count = 0;
  first = -1;
  for (int i = 0; i < 8; ++i) {
    const int offset = mode == 1 ? 6 + i : 10 - i;
    const int d = (direction + offset) & 7;
    if (Get(x + kVecDirX[d], y + kVecDirY[d])) {
      if (count == 0) first = offset;
      ++count;
    }
  }
  return count;
}

bool VecImage::NextPath(const VecRun* run) {
  m_count = 0;
  if (m_mark == nullptr) return false;
  int sx = 0, sy = 0;
  if (!FindStart(false, run, sx, sy)) return false;
  static const int firstOrder[8] = {3, 2, 1, 0, 7, 6, 5, 4};
  int dir = -1;
  for (int d : firstOrder)
    if (Get(sx + kVecDirX[d], sy + kVecDirY[d])) {
      dir = d;
      break;
    }
  const int fx = sx + kVecDirX[dir], fy = sy + kVecDirY[dir];
  int x = fx, y = fy, offset = 0;
  // A walk along pixels of two neighbours ends at a path's end; the bound guards the rare
  // back-and-forth between two pixels that are not the first neighbour.
  const long long limit = 2LL * m_width * m_height + 16;
  for (long long steps = 0; steps < limit && ScanNeighbours(x, y, dir, 0, offset) == 2; ++steps) {
    dir = (dir + offset) & 7;
    x += kVecDirX[dir];
    y += kVecDirY[dir];
    if (m_mark->Get(x, y) || (x == fx && y == fy)) break;
  }
  dir = (dir + 4) & 7;
  Record(x, y, dir);
  x += kVecDirX[dir];
  y += kVecDirY[dir];
  const bool wasMarked = m_mark->Get(x, y);
  Record(x, y, dir);
  if (wasMarked) return true;
  for (long long steps = 0; steps < limit && ScanNeighbours(x, y, dir, 1, offset) == 2; ++steps) {
    dir = (dir + offset) & 7;
    x += kVecDirX[dir];
    y += kVecDirY[dir];
    const bool marked = m_mark->Get(x, y);
    Record(x, y, dir);
    if (marked) break;
  }
  return true;
}

bool VecFindThick(const VecImage& skeleton, int& x, int& y) {
  const int w = skeleton.Width(), h = skeleton.Height();
  for (; y <= h - 2; ++y, x = 1)
    for (; x <= w - 2; ++x)
      if (skeleton.Get(x, y) && skeleton.CountNeighbours(x, y) >= 5) return true;
  return false;
}

void VecMoveRegion(const VecImage& source, VecImage& skeleton, VecImage& thick, VecImage& mark, int x, int y) {
  const int w = source.Width(), h = source.Height();
  auto free = [&](int px, int py) {
    return px >= 1 && px <= w - 2 && py >= 1 && py <= h - 2 && source.Get(px, py) && !mark.Get(px, py);
  };
  if (!free(x, y)) return;
  std::vector<std::pair<int, int>> seeds;
  seeds.emplace_back(x, y);
  while (!seeds.empty()) {
    const auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!free(sx, sy)) continue;
    int l = sx, r = sx;
    while (free(l - 1, sy)) --l;
    while (free(r + 1, sy)) ++r;
    for (int px = l; px <= r; ++px) {
      skeleton.Set(px, sy, false);
      thick.Set(px, sy, true);
      mark.Set(px, sy, true);
    }
    // Diagonal contact counts: look one pixel past each end of the run.
    for (int ny : {sy - 1, sy + 1})
      for (int px = l - 1; px <= r + 1; ++px)
        if (free(px, ny) && (px == l - 1 || !free(px - 1, ny))) seeds.emplace_back(px, ny);
  }
}

void VecSeparateThick(const VecImage& source, VecImage& skeleton, VecImage& thick, int& flag) {
  flag = 0;
  VecImage mark(source.Width(), source.Height());
  int x = 1, y = 1;
  while (VecFindThick(skeleton, x, y)) {
    VecMoveRegion(source, skeleton, thick, mark, x, y);
    flag = 1;
    // A seed whose region was already moved leaves the skeleton pixel; step past it.
    if (skeleton.Get(x, y)) skeleton.Set(x, y, false);
  }
}
