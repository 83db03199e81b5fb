// Histograms, the three tone curves and their use on grey 8-bit images.
#include "imagelib/bmphistogram.h"

#include <algorithm>
#include <cmath>

#include "imagelib/bmp.h"

void BmpHistogram::Clear() { std::fill(m_values.begin(), m_values.end(), 0); }

uint64_t BmpHistogram::GetSum() const {
  uint64_t sum = 0;
  for (int v : m_values) sum += static_cast<unsigned>(v);
  return sum;
}

unsigned BmpHistogram::GetMax() const {
  unsigned max = 0;
  for (int v : m_values) max = std::max(max, static_cast<unsigned>(v));
  return max;
}

BmpLookupTable BmpHistogram::Equalize() const {
  const int n = GetCount();
  BmpLookupTable table(n);
  const uint64_t total = GetSum();
  // Sums and products in 64 bits: a picture of more than 2^32 / 255 pixels would wrap.
  uint64_t running = 0;
  for (int i = 0; i < n; ++i) {
    running += static_cast<unsigned>(m_values[i]);
    // Nothing counted: nothing to spread, every value keeps its place.
    table.SetAt(i, total ? static_cast<int>(static_cast<uint64_t>(n - 1) * running / total) : i);
  }
  return table;
}

BmpLookupTable BmpHistogram::Match(const BmpHistogram& target) const {
  const int n = GetCount();
  BmpLookupTable table(n);
  const uint64_t total = target.GetSum();
  if (!total) {
    // An empty target has no curve to follow: every value keeps its place.
    for (int i = 0; i < n; ++i) table.SetAt(i, i);
    return table;
  }
  // The target's cumulative curve rounded to the nearest integer, the lower of two equally
  // near ones; slots the target lacks count 0.
  std::vector<int> nearest(static_cast<size_t>(n));
  uint64_t running = 0;
  for (int i = 0; i < n; ++i) {
    if (i < target.GetCount()) running += static_cast<unsigned>(target.m_values[i]);
    const float f = static_cast<float>(static_cast<double>(running * static_cast<uint64_t>(n - 1)) /
                                       static_cast<double>(total));
    nearest[i] = std::clamp(static_cast<int>(std::ceil(f - 0.5f)), 0, n - 1);
  }
  const BmpLookupTable equalised = Equalize();
  for (int i = 0; i < n; ++i) table.SetAt(i, nearest[equalised.GetAt(i)]);
  return table;
}

BmpLookupTable BmpHistogram::Stretch() const {
  const int n = GetCount();
  BmpLookupTable table(n);
  // Values no pixel holds map to themselves, and so does a histogram of one used value (or
  // none), which has no range to spread.
  for (int i = 0; i < n; ++i) table.SetAt(i, i);
  int lo = 0;
  while (lo < n && m_values[lo] == 0) ++lo;
  if (lo >= n) return table;
  int hi = n - 1;
  while (hi > lo && m_values[hi] == 0) --hi;
  if (hi == lo) return table;
  for (int k = lo; k <= hi; ++k) table.SetAt(k, (k - lo) * (n - 1) / (hi - lo));
  return table;
}

BmpHistogram Bmp8::GetHistogram() const {
  BmpHistogram histogram(256);
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* row = GetBits() + static_cast<size_t>(y) * m_stride;
    for (int x = 0; x < m_width; ++x) histogram.Add(row[x], 1);
  }
  return histogram;
}

namespace {
void ApplyTable(Bmp8& image, const BmpLookupTable& table) {
  int map[256];
  for (int i = 0; i < 256; ++i) map[i] = i < table.GetCount() ? table.GetAt(i) : i;
  for (int y = 0; y < image.GetHeight(); ++y) {
    uint8_t* row = image.GetBits() + static_cast<size_t>(y) * image.GetStride();
    for (int x = 0; x < image.GetWidth(); ++x) row[x] = static_cast<uint8_t>(map[row[x]]);
  }
}
}  // namespace

void Bmp8::Equalize() { ApplyTable(*this, GetHistogram().Equalize()); }

void Bmp8::MatchHistogram(const BmpHistogram& target) { ApplyTable(*this, GetHistogram().Match(target)); }

void Bmp8::Stretch() { ApplyTable(*this, GetHistogram().Stretch()); }

void Bmp32::ComputeHistograms(BmpHistogram& red, BmpHistogram& green, BmpHistogram& blue) const {
  red.Resize(256);
  green.Resize(256);
  blue.Resize(256);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const uint32_t p = m_data[x + static_cast<size_t>(y) * m_stride];
      red.Add(static_cast<int>(p >> 16 & 0xFF), 1);
      green.Add(static_cast<int>(p >> 8 & 0xFF), 1);
      blue.Add(static_cast<int>(p & 0xFF), 1);
    }
}
