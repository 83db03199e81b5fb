// Clean-up filters and region fusion of true-colour pictures: the pixel work of the colour
// reduction. Region membership lives in the fourth byte of the pixel words, so the fills need no
// second buffer; they are scan-line fills with an explicit seed stack.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpcolorcount.h"

namespace {
constexpr uint32_t kMarked = 0x1000000;   // any word at or above this is marked
constexpr uint32_t kGrowing = 0x4000000;  // a pixel of the region being grown
constexpr uint32_t kDone = 0x2000000;     // added to the colour of a finished region

// The four-neighbour order of every test here.
constexpr int kNeighbourX[4] = {0, 0, -1, 1};
constexpr int kNeighbourY[4] = {1, -1, 0, 0};

// ColorDistance2 of the packed colours (marks ignored), inline: the fills call it several times
// a pixel.
inline long long Distance2(uint32_t a, uint32_t b) {
  const int dr = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
  const int dg = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
  const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// Running sums of the colours of a set of pixels.
struct ColourSums {
  unsigned long long red = 0, green = 0, blue = 0, count = 0;
  void Add(uint32_t word) {
    red += word >> 16 & 0xFF;
    green += word >> 8 & 0xFF;
    blue += word & 0xFF;
    ++count;
  }
  void Add(const ColourSums& other) {
    red += other.red;
    green += other.green;
    blue += other.blue;
    count += other.count;
  }
  // The mean, each channel truncated, packed; 0 for no pixels.
  uint32_t Mean() const {
    if (!count) return 0;
    if (count < (1u << 24)) {  // the sums fit 32 bits, whose division is the cheaper
      const uint32_t n = static_cast<uint32_t>(count);
      return static_cast<uint32_t>(red) / n << 16 | static_cast<uint32_t>(green) / n << 8 |
             static_cast<uint32_t>(blue) / n;
    }
    return static_cast<uint32_t>(red / count << 16 | green / count << 8 | blue / count);
  }
};

// Pushes, for each run of accepted pixels of row y between l and r, the run's last pixel.
template <typename Accept>
void PushRuns(std::vector<BmpIntPoint>& seeds, int l, int r, int y, Accept accept) {
  bool open = false;
  for (int x = l; x <= r; ++x) {
    if (accept(x)) {
      open = true;
    } else if (open) {
      seeds.push_back({x - 1, y});
      open = false;
    }
  }
  if (open) seeds.push_back({r, y});
}

// Pops the next seed; false when the pop takes the sentinel the stack started with.
bool PopSeed(std::vector<BmpIntPoint>& seeds, BmpIntPoint& current) {
  current = seeds.back();
  seeds.pop_back();
  return !seeds.empty();
}
}  // namespace

void Bmp32::SuppressNoise(uint32_t threshold) {
  for (int x = 1; x < m_width - 1; ++x)
    for (int y = 1; y < m_height - 1; ++y) {
      uint32_t& pixel = m_data[x + y * m_stride];
      const uint32_t c = pixel & 0x00FFFFFFu;
      // The nearest neighbour when all four lie beyond the threshold (the first of equals).
      int nearest = -1;
      long long best = 0;
      for (int k = 0; k < 4; ++k) {
        const long long d = Distance2(c, m_data[x + kNeighbourX[k] + (y + kNeighbourY[k]) * m_stride]);
        if (d <= threshold) {
          nearest = -1;
          break;
        }
        if (nearest < 0 || d < best) nearest = k, best = d;
      }
      pixel = nearest >= 0 ? m_data[x + kNeighbourX[nearest] + (y + kNeighbourY[nearest]) * m_stride] : c;
    }
}

void Bmp32::RemoveIsolated() {
  Bmp32 copy(*this);
  for (int x = 1; x < m_width - 1; ++x)
    for (int y = 1; y < m_height - 1; ++y) {
      const uint32_t* p = m_data + x + y * m_stride;
      const uint32_t up = p[m_stride], down = p[-m_stride], left = p[-1], right = p[1];
      copy.m_data[x + y * m_stride] = up == down && down == left && left == right ? up : *p & 0x00FFFFFFu;
    }
  CopyPixels(copy);
}

void Bmp32::SuppressAntialiasing(uint32_t percent) {
  Bmp32 copy(*this);
  static const int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (const auto& d : kDirections) {
    const int step = d[0] + d[1] * m_stride;
    for (int x = 1; x < m_width - 1; ++x)
      for (int y = 1; y < m_height - 1; ++y) {
        const uint32_t* p = m_data + x + y * m_stride;
        const uint32_t a = p[-step], b = p[step], c = *p;
        if (a == b || b == c) continue;
        const uint32_t mean = ((a >> 16 & 0xFF) + (b >> 16 & 0xFF)) / 2 << 16 |
                              ((a >> 8 & 0xFF) + (b >> 8 & 0xFF)) / 2 << 8 | ((a & 0xFF) + (b & 0xFF)) / 2;
        const long long d1 = static_cast<long long>(std::sqrt(static_cast<double>(Distance2(a, b))));
        const long long d2 = static_cast<long long>(std::sqrt(static_cast<double>(Distance2(mean, c))));
        uint32_t& out = copy.m_data[x + y * m_stride];
        if (d2 < d1 * percent / 100)
          out = Distance2(a, c) < Distance2(b, c) ? a : b;
        else
          out = c;
      }
  }
  CopyPixels(copy);
}

double Bmp32::MeanPairDifference() const {
  const int pairs = m_width / 2;
  if (pairs == 0 || m_height == 0) return 0.0;  // no pair to compare
  double sum = 0.0;
  for (int y = 0; y < m_height; ++y) {
    const uint32_t* row = m_data + y * m_stride;
    for (int k = 0; k < pairs; ++k) {
      const uint32_t a = row[2 * k], b = row[2 * k + 1];
      sum += std::abs(static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF)) +
             std::abs(static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF)) +
             std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
    }
  }
  return sum / (static_cast<double>(pairs) * m_height);
}

BmpRegionInfo Bmp32::Fuse(uint16_t x0, uint16_t y0, uint32_t threshold, bool globalMean, int& outWidth,
                          int& outHeight) {
  outWidth = outHeight = 0;
  if (!IsInside(x0, y0) || m_data[x0 + y0 * m_stride] >= kMarked) return BmpRegionInfo({x0, y0}, BmpColor(), 0);
  ColourSums region;
  int minX = 0x40000000, minY = 0x40000000, maxX = 0, maxY = 0;
  std::vector<BmpIntPoint> seeds{{x0, y0}};
  BmpIntPoint current{x0, y0};
  do {
    const int y = current.y;
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    uint32_t* row = m_data + y * m_stride;
    if (row[current.x] >= kMarked) continue;
    ColourSums span;
    // The mean an acceptance test compares with: the span's own, or the whole region's so far.
    auto reference = [&]() {
      if (!globalMean) return span.Mean();
      ColourSums all = region;
      all.Add(span);
      return all.Mean();
    };
    int l = current.x;
    for (;;) {
      span.Add(row[l]);
      if (l == 0 || row[l - 1] >= kMarked || Distance2(row[l - 1], reference()) > threshold) break;
      --l;
    }
    int r = current.x;
    while (r + 1 < m_width && row[r + 1] < kMarked && Distance2(row[r + 1], reference()) <= threshold) span.Add(row[++r]);
    region.Add(span);
    const uint32_t mean = globalMean ? region.Mean() : span.Mean();
    for (const int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= m_height) continue;
      const uint32_t* next = m_data + ny * m_stride;
      PushRuns(seeds, l, r, ny, [&](int x) { return next[x] < kMarked && Distance2(next[x], mean) <= threshold; });
    }
    minX = std::min(minX, l);
    maxX = std::max(maxX, r);
    for (int x = l; x <= r; ++x) row[x] = kGrowing;
  } while (PopSeed(seeds, current));
  const uint32_t mean = region.Mean();
  FloodFill(x0, y0, static_cast<int>(mean + kDone), false);
  outWidth = maxX + 1 - minX;
  outHeight = maxY + 1 - minY;
  return BmpRegionInfo({x0, y0}, BmpColor(static_cast<int>(mean)), static_cast<int>(region.count));
}

BmpRegionInfo Bmp32::FuseRegion(uint16_t x, uint16_t y, uint32_t threshold, int& width, int& height) {
  return Fuse(x, y, threshold, false, width, height);
}

BmpRegionInfo Bmp32::FuseRegionGlobalMean(uint16_t x, uint16_t y, uint32_t threshold, int& width, int& height) {
  return Fuse(x, y, threshold, true, width, height);
}

bool Bmp32::PassesContourTest(int x, int y, uint32_t s, uint32_t threshold) const {
  const uint32_t p = m_data[x + y * m_stride];
  if (p >= kMarked || p == s || Distance2(p, s) >= threshold) return false;
  const long long toRegion = Distance2(p, s);
  bool candidate = false;
  for (int k = 0; k < 4; ++k) {
    const int nx = x + kNeighbourX[k], ny = y + kNeighbourY[k];
    if (!IsInside(nx, ny)) continue;
    const uint32_t t = m_data[nx + ny * m_stride];
    if (t == p || t == s) continue;
    candidate = true;
    if (t < kMarked && Distance2(t, p) < toRegion) return false;
  }
  return candidate;
}

BmpRegionInfo Bmp32::EraseContours(uint16_t x0, uint16_t y0, uint32_t threshold, int& absorbed) {
  absorbed = 0;
  if (!IsInside(x0, y0) || m_data[x0 + y0 * m_stride] >= kMarked) return BmpRegionInfo({x0, y0}, BmpColor(), 0);
  const uint32_t s = m_data[x0 + y0 * m_stride];
  int count = 0;
  std::vector<BmpIntPoint> seeds{{x0, y0}};
  BmpIntPoint current{x0, y0};
  auto absorb = [&](int x, int y) {
    if (PassesContourTest(x, y, s, threshold)) {
      m_data[x + y * m_stride] = kGrowing;
      absorbed = 1;
    }
  };
  do {
    const int y = current.y;
    uint32_t* row = m_data + y * m_stride;
    if (row[current.x] != s) continue;  // marked since it was pushed
    int l = current.x, r = current.x;
    while (l > 0 && row[l - 1] == s) --l;
    while (r + 1 < m_width && row[r + 1] == s) ++r;
    for (const int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= m_height) continue;
      const uint32_t* next = m_data + ny * m_stride;
      PushRuns(seeds, l, r, ny, [&](int x) {
        const uint32_t q = next[x];
        absorb(x, ny);
        return q == s;  // s is unmarked: the seed was
      });
    }
    if (l > 0) absorb(l - 1, y);
    if (r < m_width - 1) absorb(r + 1, y);
    for (int x = l; x <= r; ++x) row[x] = kGrowing;
    count += r - l + 1;
  } while (PopSeed(seeds, current));
  FloodFill(x0, y0, static_cast<int>((s & 0x00FFFFFFu) + kDone), false);
  return BmpRegionInfo({x0, y0}, BmpColor(static_cast<int>(s)), count);
}

void Bmp32::FuseRegionAt(int x, int y, int sensitivity, int noise, int antialias, int contour) {
  ClearMarks();
  const uint32_t s = static_cast<uint8_t>(sensitivity);
  const uint32_t threshold = 3 * s * s;
  if (noise == 1) {
    SuppressNoise(threshold);
    RemoveIsolated();
  }
  if (antialias == 1) SuppressAntialiasing(80);
  int width = 0, height = 0, absorbed = 0;
  FuseRegionGlobalMean(static_cast<uint16_t>(x), static_cast<uint16_t>(y), threshold, width, height);
  if (contour == 1) {
    ClearMarks();
    EraseContours(static_cast<uint16_t>(x), static_cast<uint16_t>(y), threshold, absorbed);
  }
}
