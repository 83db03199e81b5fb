// Histogram analysis and the level segmentation: the smoothed grey histogram is followed by a
// polyline, its corners are sorted into peaks and valleys, peaks closer than 8 bins are merged,
// and every value between two valleys falls to the bin of the peak between them.
#include "imagelib/bmplevels.h"

#include <algorithm>
#include <cmath>

#include "imagelib/bmphistogram.h"

namespace {
constexpr unsigned kNoMinimum = 1073741824u;
}  // namespace

unsigned BmpHistogram::GetMin() const {
  unsigned min = kNoMinimum;
  for (int v : m_values) min = std::min(min, static_cast<unsigned>(v));
  return min;
}

int BmpHistogram::ArgMin() const {
  unsigned min = kNoMinimum;
  int at = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<unsigned>(m_values[i]) < min) {
      min = static_cast<unsigned>(m_values[i]);
      at = i;
    }
  return at;
}

int BmpHistogram::ArgMax() const {
  unsigned max = 0;
  int at = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<unsigned>(m_values[i]) > max) {
      max = static_cast<unsigned>(m_values[i]);
      at = i;
    }
  return at;
}

void BmpHistogram::Smooth() {
  const int n = GetCount();
  unsigned previous = 0;  // the old value of slot i - 1
  for (int i = 0; i < n; ++i) {
    const unsigned here = static_cast<unsigned>(m_values[i]);
    const unsigned next = i + 1 < n ? static_cast<unsigned>(m_values[i + 1]) : 0u;
    m_values[i] = static_cast<int>((previous + 2 * here + next) >> 2);
    previous = here;
  }
}

void BmpHistogram::Derivative() {
  const int n = GetCount();
  std::vector<int> d(static_cast<size_t>(n), 0);
  for (int i = 1; i + 1 < n; ++i) d[i] = m_values[i + 1] - m_values[i];
  int lo = 1073741824, hi = -1073741824;
  for (int v : d) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Equal differences everywhere (a constant or too short histogram) have no scale: all 0.
  for (int i = 0; i < n; ++i)
    m_values[i] = hi > lo ? static_cast<int>(static_cast<long long>(d[i] - lo) * 255 / (hi - lo)) : 0;
}

void BmpHistogram::IsolatePeaks(double ratio) {
  const int n = GetCount();
  if (n == 0) return;
  const double w = GetMax() * ratio / n;
  BmpHistogram t(*this);
  t.Smooth();
  const unsigned floor = t.GetMax() / static_cast<unsigned>(n);
  for (int j = 0; j < n; ++j) m_values[j] = static_cast<unsigned>(t.m_values[j]) > floor ? t.m_values[j] : 0;
  // Each run of non-zero slots keeps only its first largest slot.
  for (int j = 0; j < n;) {
    if (m_values[j] == 0) {
      ++j;
      continue;
    }
    int end = j, top = j;
    for (; end < n && m_values[end] != 0; ++end)
      if (static_cast<unsigned>(m_values[end]) > static_cast<unsigned>(m_values[top])) top = end;
    for (int k = j; k < end; ++k)
      if (k != top) m_values[k] = 0;
    j = end;
  }
  for (int j = 0; j < n; ++j) {
    const double g = static_cast<unsigned>(m_values[j]);
    if (g <= 0) continue;
    // A flat cone (no slope) reaches the whole histogram; the reach is limited before it is
    // made an integer.
    const double reach = w > 0 ? g / w : static_cast<double>(n);
    const int lo = static_cast<int>(std::max(0.0, std::trunc(j - reach)));
    const int hi = static_cast<int>(std::min(static_cast<double>(n - 1), std::trunc(j + reach)));
    for (int k = lo; k < hi; ++k)
      if (k != j && g - std::abs(k - j) * w > static_cast<unsigned>(m_values[k])) m_values[k] = 0;
  }
}

void VectorToPolar(int x, int y, float& length, float& angle) {
  length = std::sqrt(static_cast<float>(x * x + y * y));
  if (length == 0.0f) {
    angle = 0.0f;
    return;
  }
  angle = std::acos(static_cast<float>(x) / length);
  if (y < 0) angle = 6.283185308f - angle;
}

BmpLine::BmpLine(BmpIntPoint first, BmpIntPoint second)
    : m_direction(second.Subtract(first)), m_origin(first) {
  // A line through two points of one bin is vertical: it keeps slope 0 and is met at its x.
  if (m_direction.x == 0) return;
  m_slope = static_cast<double>(second.y - first.y) / static_cast<double>(second.x - first.x);
  m_intercept = second.y - second.x * m_slope;
}

BmpIntPoint BmpLine::Intersect(const BmpLine& other, int& found) const {
  const bool vertical = m_direction.x == 0, otherVertical = other.m_direction.x == 0;
  found = 0;
  double x, y;
  if (vertical && otherVertical) return {};
  if (vertical || otherVertical) {
    const BmpLine& upright = vertical ? *this : other;
    const BmpLine& slanted = vertical ? other : *this;
    x = upright.m_origin.x;
    y = slanted.m_intercept + slanted.m_slope * x;
  } else {
    if (std::fabs(other.m_slope - m_slope) < 0.00001) return {};
    x = (other.m_intercept - m_intercept) / (m_slope - other.m_slope);
    y = m_intercept + m_slope * x;
  }
  // Far meeting points of nearly parallel lines do not fit an int.
  if (!(std::fabs(x) < 2e9 && std::fabs(y) < 2e9)) return {};
  found = 1;
  return {static_cast<int>(x), static_cast<int>(y)};
}

BmpPointChain BmpPointChain::Join(const BmpPointChain& other) const {
  BmpPointChain out(*this);
  if (!other.m_points.empty())
    out.m_points.insert(out.m_points.end(), other.m_points.begin() + 1, other.m_points.end());
  return out;
}

BmpPointChain BmpPointChain::Head(BmpIntPoint p) const {
  BmpPointChain out;
  out.SetEnds(m_points.front(), p);
  return out;
}

BmpPointChain BmpPointChain::Tail(BmpIntPoint p) const {
  BmpPointChain out;
  out.SetEnds(p, m_points[1]);
  return out;
}

BmpIntPoint BmpPointChain::FarthestPoint(const BmpHistogram& histogram, int tolerance) const {
  const BmpIntPoint a = m_points[0], b = m_points[1];
  long long best = tolerance;
  BmpIntPoint result{-1, -1};
  for (int i = a.x + 1; i < b.x; ++i) {
    // The chord's height in 64 bits: heights of large pictures times bins pass 32 bits.
    const long long c = a.y + static_cast<long long>(b.y - a.y) * (i - a.x) / (b.x - a.x);
    const long long d = std::llabs(histogram[i] - c);
    if (d > best) {
      best = d;
      result = {i, histogram[i]};
    }
  }
  return result;
}

BmpPointChain BmpPointChain::Split(const BmpHistogram& histogram, int tolerance) const {
  const BmpIntPoint p = FarthestPoint(histogram, tolerance);
  if (p.x == -1 && p.y == -1) return *this;
  return Head(p).Split(histogram, tolerance).Join(Tail(p).Split(histogram, tolerance));
}

namespace {
using PointList = std::vector<BmpIntPoint>;

// Peaks and valleys in bin order, starting and ending with a valley, one peak between two
// valleys. Corners that break the alternation (plateaus whose lines do not meet, a plateau at
// either end) are settled here: a missing valley goes to the lowest bin between two peaks; of
// two valleys in a row the later one stays, but never in place of the opening (0, 0).
struct Extremum {
  BmpIntPoint at;
  bool peak;
};

void Alternate(std::vector<Extremum>& list, const BmpHistogram& h, PointList& maxima, PointList& minima) {
  maxima.clear();
  minima.clear();
  // Meeting points of plateau lines lie between their corners, but are kept within the bins
  // and in order, whatever the lines did.
  int last = 0;
  for (Extremum& e : list) {
    e.at.x = std::clamp(e.at.x, last, 255);
    last = e.at.x;
  }
  for (const Extremum& e : list) {
    const bool expectPeak = minima.size() > maxima.size();
    if (e.peak == expectPeak) {
      (e.peak ? maxima : minima).push_back(e.at);
    } else if (e.peak) {
      // Two peaks in a row: a valley at the lowest bin between them.
      const BmpIntPoint previous = maxima.back();
      BmpIntPoint low{previous.x, h[previous.x]};
      for (int k = previous.x; k <= e.at.x; ++k)
        if (h[k] < low.y) low = {k, h[k]};
      minima.push_back(low);
      maxima.push_back(e.at);
    } else if (minima.size() > 1) {
      minima.back() = e.at;  // two valleys in a row: the later one bounds the next peak
    }
  }
}
}  // namespace

void BmpHistogram::SegmentLevels() {
  if (GetCount() != 256) return;
  const int tolerance = static_cast<int>(GetMax() >> 8);
  Smooth();
  BmpPointChain chain;
  chain.SetEnds({0, m_values[0]}, {255, m_values[255]});
  const BmpPointChain polyline = chain.Split(*this, tolerance);

  std::vector<Extremum> list;
  list.push_back({{0, 0}, false});
  enum { kNone, kRising, kFalling } state = kNone;
  BmpLine entry;
  const int m = polyline.GetCount();
  for (int i = 0; i < m; ++i) {
    const BmpIntPoint prev = i > 0 ? polyline.GetAt(i - 1) : BmpIntPoint{0, 0};
    const BmpIntPoint cur = polyline.GetAt(i);
    const BmpIntPoint next = i + 1 < m ? polyline.GetAt(i + 1) : BmpIntPoint{255, 0};
    const int dp = cur.y - prev.y, dn = next.y - cur.y;
    int found = 0;
    if (dp > 0 && dn < 0) {
      list.push_back({cur, true});
    } else if (dp < 0 && dn > 0) {
      list.push_back({cur, false});
    } else if (dp > 0 && dn == 0) {
      entry = BmpLine(prev, cur);
      state = kRising;
    } else if (dp == 0 && dn < 0) {
      const BmpIntPoint p = entry.Intersect(BmpLine(cur, next), found);
      if (state == kRising && found) list.push_back({p, true});
      state = kNone;
    } else if (dp < 0 && dn == 0) {
      entry = BmpLine(prev, cur);
      state = kFalling;
    } else if (dp == 0 && dn > 0) {
      const BmpIntPoint p = entry.Intersect(BmpLine(cur, next), found);
      if (state == kFalling && found) list.push_back({p, false});
      state = kNone;
    }
  }
  list.push_back({{255, 0}, false});

  PointList maxima, minima;
  Alternate(list, *this, maxima, minima);
  if (maxima.empty()) {
    // No peak at all: one level, at the highest slot.
    maxima.push_back({ArgMax(), m_values[ArgMax()]});
    minima = {{0, 0}, {255, 0}};
  }

  for (bool merged = true; merged;) {
    merged = false;
    PointList newMaxima, newMinima{minima[0]};
    for (size_t j = 0; j < maxima.size();) {
      size_t k = j;
      long long sxy = 0, sy = 0, sx = 0;
      for (; k < maxima.size() && maxima[k].x - maxima[j].x < 8; ++k) {
        sxy += static_cast<long long>(maxima[k].x) * maxima[k].y;
        sy += maxima[k].y;
        sx += maxima[k].x;
      }
      const long long n = static_cast<long long>(k - j);
      // Heights that add up to nothing weigh the bins alike.
      const int x = static_cast<int>(sy > 0 ? sxy / sy : sx / n);
      newMaxima.push_back({std::clamp(x, 0, 255), 1000});
      newMinima.push_back(minima[k]);
      if (n > 1) merged = true;
      j = k;
    }
    maxima.swap(newMaxima);
    minima.swap(newMinima);
  }

  for (size_t i = 0; i + 1 < minima.size(); ++i)
    for (int k = minima[i].x; k <= minima[i + 1].x; ++k) m_values[k] = maxima[i].x;
}
