// Halftones of 32-bit images: three threshold methods (ordered matrix, random screen,
// threshold table) giving black and white, and two error diffusions giving n evenly spaced grey
// levels. All read the low byte (blue, the grey of a grey picture) and work in place, the work
// values living in the pixel words themselves.
#include <array>
#include <cstddef>
#include <cstdint>

#include "imagelib/bmp.h"

namespace {
constexpr int kOrdered[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr uint32_t kWhite = 0x00FFFFFFu;

// The first rows of the threshold table as the program has always had them.
constexpr uint8_t kTableStart[4][16] = {{4, 11, 2, 11, 7, 4, 9, 6, 13, 0, 8, 1, 12, 2, 4, 7},
                                        {14, 6, 13, 1, 8, 14, 0, 12, 3, 9, 13, 7, 3, 10, 13, 1},
                                        {10, 2, 9, 5, 12, 3, 9, 4, 15, 5, 2, 11, 14, 0, 7, 11},
                                        {5, 14, 3, 15, 2, 13, 6, 10, 1, 8, 12, 4, 8, 6, 14, 5}};

// The generator the screen has always been shuffled with (seed x 214013 + 2531011, bits 16 to
// 30), private so that building the screen leaves the C library's sequence alone.
class ScreenRandom {
 public:
  explicit ScreenRandom(uint32_t seed) : m_state(seed) {}
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>(m_state >> 16 & 0x7FFF);
  }

 private:
  uint32_t m_state;
};

// The 256 x 256 threshold table: every value 0 to 15 exactly 4096 times, no period below 256
// in either direction, beginning with the rows above. A balanced pattern is shuffled with a
// fixed sequence (shuffling keeps the counts), then the first rows are put in place by
// exchanges with cells of the later rows.
struct ThresholdTable {
  std::array<uint8_t, 65536> t;
  ThresholdTable() {
    for (int i = 0; i < 65536; ++i) t[i] = static_cast<uint8_t>(((i & 255) + 5 * (i >> 8)) & 15);
    ScreenRandom random(20061);
    for (int i = 65535; i > 0; --i) {
      const int j = (random.Next() << 15 | random.Next()) % (i + 1);
      std::swap(t[i], t[j]);
    }
    int next = 4 * 256;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 16; ++c) {
        const uint8_t want = kTableStart[r][c];
        uint8_t& cell = t[r * 256 + c];
        if (cell == want) continue;
        while (t[next] != want) ++next;
        std::swap(cell, t[next]);
        next = 4 * 256;
      }
  }
};

const ThresholdTable& Table() {
  static const ThresholdTable table;
  return table;
}

// The 300 x 300 random screen: the matrix tiled, then 50000 exchanges; built once.
struct RandomScreen {
  std::array<uint8_t, 300 * 300> s;  // s[i * 300 + j] = S[i][j]
  RandomScreen() {
    for (int i = 0; i < 300; ++i)
      for (int j = 0; j < 300; ++j) s[i * 300 + j] = static_cast<uint8_t>(kOrdered[i % 4][j % 4]);
    ScreenRandom random(1404);
    for (int k = 0; k < 50000; ++k) {
      const int ra = random.Next() % 300, ca = random.Next() % 300;
      const int rb = random.Next() % 300, cb = random.Next() % 300;
      std::swap(s[rb * 300 + cb], s[ra * 300 + ca]);
    }
  }
};

const RandomScreen& Screen() {
  static const RandomScreen screen;
  return screen;
}
}  // namespace

int Bmp32::OrderedThreshold(int x, int y) { return kOrdered[x & 3][y & 3]; }
int Bmp32::TableThreshold(int x, int y) { return Table().t[(y & 255) * 256 + (x & 255)]; }
int Bmp32::ScreenThreshold(int x, int y) { return Screen().s[(x % 300) * 300 + y % 300]; }

template <typename Threshold>
void Bmp32::DitherThreshold(Threshold threshold) {
  for (int y = 0; y < m_height; ++y) {
    uint32_t* row = m_data + static_cast<size_t>(y) * m_stride;
    for (int x = 0; x < m_width; ++x) {
      const int level = static_cast<int>(row[x] & 0xFF) >> 4;
      row[x] = threshold(x, y) < level ? kWhite : 0u;
    }
  }
}

void Bmp32::DitherOrdered() {
  DitherThreshold([](int x, int y) { return kOrdered[x & 3][y & 3]; });
}

void Bmp32::DitherRandomScreen() {
  const uint8_t* s = Screen().s.data();
  DitherThreshold([s](int x, int y) { return s[(x % 300) * 300 + y % 300]; });
}

void Bmp32::DitherThresholdTable() {
  const uint8_t* t = Table().t.data();
  DitherThreshold([t](int x, int y) { return t[(y & 255) * 256 + (x & 255)]; });
}

namespace {
struct Levels {
  int half, step;
  // The output level of a work value.
  int Quantise(int v) const {
    const int c = v < 0 ? 0 : v > 255 ? 255 : v;
    const int q = step * ((half + c) / step);
    return q == 256 ? 255 : q;
  }
};
// Fewer than 2 levels, or so many that the step between them is 0, have no levels to give.
bool MakeLevels(int n, Levels& levels) {
  if (n < 2 || 256 / (n - 1) == 0) return false;
  levels = {256 / n, 256 / (n - 1)};
  return true;
}
}  // namespace

void Bmp32::DitherDiffusion(int n) {
  Levels levels;
  if (!MakeLevels(n, levels)) return;
  const size_t count = static_cast<size_t>(m_width) * m_height;
  auto* work = reinterpret_cast<int32_t*>(m_data);
  for (size_t i = 0; i < count; ++i) work[i] = static_cast<int32_t>(m_data[i] & 0xFF);
  const int w = m_width, h = m_height;
  for (int y = 0; y < h; ++y) {
    int32_t* row = work + static_cast<size_t>(y) * w;
    int32_t* below = y + 1 < h ? row + w : nullptr;
    for (int x = 0; x < w; ++x) {
      const int v = row[x];
      const int q = levels.Quantise(v);
      row[x] = q * 0x010101;
      const int e = v - q;
      if (e == 0) continue;
      const int e3 = 3 * e / 8, e2 = 2 * e / 8;
      if (x + 1 < w) row[x + 1] += e3;
      if (below) {
        below[x] += e3;
        if (x + 1 < w) below[x + 1] += e2;
      }
    }
  }
}

void Bmp32::DitherDiffusionReverse(int n) {
  Levels levels;
  if (!MakeLevels(n, levels)) return;
  const size_t count = static_cast<size_t>(m_width) * m_height;
  auto* work = reinterpret_cast<int32_t*>(m_data);
  for (size_t i = 0; i < count; ++i) work[i] = static_cast<int32_t>(m_data[i] & 0xFF);
  const int w = m_width, h = m_height;
  for (int y = h - 1; y >= 0; --y) {
    int32_t* row = work + static_cast<size_t>(y) * w;
    int32_t* down1 = y >= 1 ? row - w : nullptr;
    int32_t* down2 = y >= 2 ? row - 2 * w : nullptr;
    for (int x = w - 1; x >= 0; --x) {
      const int v = row[x];
      const int q = levels.Quantise(v);
      row[x] = q * 0x010101;
      const int e = v - q;
      if (e == 0) continue;
      const int e2 = 2 * e / 8, e1 = e / 8;
      if (x >= 1) row[x - 1] += e2;
      if (down1) {
        down1[x] += e2;
        if (x >= 1) down1[x - 1] += e2;
      }
      if (x >= 2) row[x - 2] += e1;
      if (down2) down2[x] += e1;
    }
  }
}
