// Shaded and flat fills of 8-bit images, written byte by byte into the rows with the exact
// incremental interpolation of bmpshadework.h, and the edge scanner they share with the 32-bit
// fills. Callers hand in shapes partly or wholly outside the image (the relief front end paints
// facets of a larger grid): every table write and span is kept to the image.
#include <algorithm>
#include <cstring>

#include "imagelib/bmpshade.h"
#include "imagelib/bmpshadework.h"
#include "imagelib/bmpwork.h"

// Ten points or more get a capacity of their count plus 10, so 12 points give 22; fewer get 10 in
// all.
BmpValuePolygon::BmpValuePolygon(const BmpValuePointList& points)
    : BmpValuePointList(points.GetCount() >= 10 ? points.GetCount() + 10 : 10, 10) {
  for (int i = 0; i < points.GetCount(); ++i) Append(points[i]);
}

BmpValuePolygon ClipValuePolygon(const BmpValuePolygon& polygon, int width, int height) {
  // The coordinate being clipped is set to the bound itself, so rounding cannot leave the crossing
  // outside; only the other coordinate and the value are interpolated.
  auto meet = [](const BmpValuePoint& a, const BmpValuePoint& b, int64_t t, int64_t d, int bound, bool rows) {
    BmpValuePoint p;
    p.x = rows ? BmpShadeLerp(a.x, b.x, t, d) : bound;
    p.y = rows ? bound : BmpShadeLerp(a.y, b.y, t, d);
    p.value = BmpShadeLerp(a.value, b.value, t, d);
    return p;
  };
  if (polygon.GetCount() == 0) return polygon;
  return BmpValuePolygon(BmpShadeClip<BmpValuePoint>(polygon, width, height, meet));
}

// Downward edges go to rightSpans and upward ones to leftSpans, so the winding decides which table
// holds the left end. Only x is written: u keeps what an earlier shaded scan left there and means
// nothing to a flat fill.
void Bmp::ScanEdge(int x1, int y1, int x2, int y2) {
  Work& w = *m_work;
  std::vector<BmpSpanEnd>* table = &w.rightSpans;
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    table = &w.leftSpans;
  }
  // This test also keeps the level-edge branch below from indexing outside the tables.
  if (y2 < 0 || y1 >= m_height) return;
  if (y1 == y2) {
    w.leftSpans[y1].x = std::min(x1, x2);
    w.rightSpans[y1].x = std::max(x1, x2);
    return;
  }
  const int64_t n = static_cast<int64_t>(y2) - y1;
  // y1 is widened before the negation, which would overflow for the smallest int. From y1 = -2 to
  // y2 = 8 with height 5, n is 10, k0 is 2 and k1 is 6, so rows 0 to 4 are written.
  const int64_t k0 = std::max<int64_t>(0, -static_cast<int64_t>(y1));
  const int64_t k1 = std::min<int64_t>(n, static_cast<int64_t>(m_height) - 1 - y1);
  BmpShadeStep sx;
  sx.Start(x1, x2, n, k0);
  for (int64_t k = k0; k <= k1; ++k, sx.Next()) (*table)[static_cast<size_t>(y1 + k)].x = static_cast<int>(sx.Value());
}

namespace {
// One edge with a value per end into the span tables; the value travels in the entries' u.
void ScanShadeEdgeInto(std::vector<BmpSpanEnd>& left, std::vector<BmpSpanEnd>& right, int height, int x1, int y1,
                       int v1, int x2, int y2, int v2, int& ymin, int& ymax) {
  std::vector<BmpSpanEnd>* table = &right;
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(v1, v2);
    table = &left;
  }
  // Edges outside the image still widen the range; ShadeRows8 clamps it.
  ymin = std::min(ymin, y1);
  ymax = std::max(ymax, y2);
  if (y2 < 0 || y1 >= height) return;
  if (y1 == y2) {
    // The values are sorted together with the ends, so the gradient along a level edge keeps its
    // direction.
    const bool firstLeft = x1 <= x2;
    left[y1].x = firstLeft ? x1 : x2;
    left[y1].u = firstLeft ? v1 : v2;
    right[y1].x = firstLeft ? x2 : x1;
    right[y1].u = firstLeft ? v2 : v1;
    return;
  }
  const int64_t n = static_cast<int64_t>(y2) - y1;
  const int64_t k0 = std::max<int64_t>(0, -static_cast<int64_t>(y1));
  const int64_t k1 = std::min<int64_t>(n, static_cast<int64_t>(height) - 1 - y1);
  BmpShadeStep sx, sv;
  // Position and value walk the same n from the same k0, so u still belongs to x when rows above
  // the image are skipped.
  sx.Start(x1, x2, n, k0);
  sv.Start(v1, v2, n, k0);
  for (int64_t k = k0; k <= k1; ++k, sx.Next(), sv.Next()) {
    BmpSpanEnd& e = (*table)[static_cast<size_t>(y1 + k)];
    e.x = static_cast<int>(sx.Value());
    e.u = static_cast<int>(sv.Value());
  }
}
}  // namespace

// Both end pixels are painted. Values 0 to 10 from x = 0 to 4 have numerators 2, 12, 22, 32 and 42
// over 4, giving 0, 3, 5, 8 and 10. Steps are counted over the unclipped span, so cutting it at
// the image border does not shift the gradient.
void Bmp8::ShadeSpan(int x1, int x2, int y, int value1, int value2) {
  if (y < 0 || y >= m_height) return;
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(value1, value2);
  }
  const int64_t n = static_cast<int64_t>(x2) - x1;
  const int64_t k0 = std::max<int64_t>(0, -static_cast<int64_t>(x1));
  const int64_t k1 = std::min<int64_t>(n, static_cast<int64_t>(m_width) - 1 - x1);
  if (k0 > k1) return;
  uint8_t* p = GetBits() + static_cast<size_t>(y) * m_stride + (x1 + k0);
  uint8_t* const end = p + (k1 - k0 + 1);
  BmpShadeFixed fixed;
  // Refused when n exceeds 65536 or an end lies outside 0 to 255. The exact walk below then takes
  // over, and its byte cast keeps the low 8 bits: 300 is written as 44.
  if (fixed.Start(value1, value2, n, k0)) {
    for (; p != end; fixed.Next()) *p++ = static_cast<uint8_t>(fixed.Value());
    return;
  }
  BmpShadeStep s;
  s.Start(value1, value2, n, k0);
  // Between two ends that are not negative no value drops below zero, so Run can skip its
  // correction toward zero.
  s.Run(k1 - k0 + 1, value1 >= 0 && value2 >= 0, [&p](int64_t v) { *p++ = static_cast<uint8_t>(v); });
}

void Bmp8::ScanShadeEdge(int x1, int y1, int value1, int x2, int y2, int value2, int& ymin, int& ymax) {
  ScanShadeEdgeInto(m_work->leftSpans, m_work->rightSpans, m_height, x1, y1, value1, x2, y2, value2, ymin, ymax);
}

void Bmp8::ScanValueEdge(const BmpValuePoint& first, const BmpValuePoint& second, int& ymin, int& ymax) {
  ScanShadeEdgeInto(m_work->leftSpans, m_work->rightSpans, m_height, first.x, first.y, first.value, second.x, second.y,
                    second.value, ymin, ymax);
}

namespace {
// Every row of ymin..ymax inside the image, shaded between its two table entries.
void ShadeRows8(Bmp8& image, const std::vector<BmpSpanEnd>& left, const std::vector<BmpSpanEnd>& right, int ymin,
                int ymax) {
  const int last = std::min(ymax, image.GetHeight() - 1);
  for (int y = std::max(ymin, 0); y <= last; ++y) image.ShadeSpan(left[y].x, right[y].x, y, left[y].u, right[y].u);
}
}  // namespace

// The corners must follow the outline in order. The tables are not cleared between fills; the four
// edges close the shape, so every image row from ymin to ymax gets both entries. With an edge left
// out, rows could be shaded from an earlier fill.
void Bmp8::FillShadedQuad(int x1, int y1, int value1, int x2, int y2, int value2, int x3, int y3, int value3, int x4,
                          int y4, int value4) {
  int ymin = kShadeNoRow, ymax = -kShadeNoRow - 1;
  ScanShadeEdge(x1, y1, value1, x2, y2, value2, ymin, ymax);
  ScanShadeEdge(x2, y2, value2, x3, y3, value3, ymin, ymax);
  ScanShadeEdge(x3, y3, value3, x4, y4, value4, ymin, ymax);
  ScanShadeEdge(x4, y4, value4, x1, y1, value1, ymin, ymax);
  ShadeRows8(*this, m_work->leftSpans, m_work->rightSpans, ymin, ymax);
}

void Bmp8::FillShadedTriangle(int x1, int y1, int value1, int x2, int y2, int value2, int x3, int y3, int value3) {
  int ymin = kShadeNoRow, ymax = -kShadeNoRow - 1;
  ScanShadeEdge(x1, y1, value1, x2, y2, value2, ymin, ymax);
  ScanShadeEdge(x2, y2, value2, x3, y3, value3, ymin, ymax);
  ScanShadeEdge(x3, y3, value3, x1, y1, value1, ymin, ymax);
  ShadeRows8(*this, m_work->leftSpans, m_work->rightSpans, ymin, ymax);
}

// The caller's polygon is replaced by its clipped form.
void Bmp8::FillShadedPolygon(BmpValuePolygon& polygon) {
  polygon = ClipValuePolygon(polygon, m_width, m_height);
  const int n = polygon.GetCount();
  if (n == 0) return;
  int ymin = kShadeNoRow, ymax = -kShadeNoRow - 1;
  // The modulo supplies the closing edge. A single point is joined to itself and paints one pixel.
  for (int i = 0; i < n; ++i) ScanValueEdge(polygon[i], polygon[(i + 1) % n], ymin, ymax);
  ShadeRows8(*this, m_work->leftSpans, m_work->rightSpans, ymin, ymax);
}

void Bmp8::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int value) {
  ScanEdge(x1, y1, x2, y2);
  ScanEdge(x2, y2, x3, y3);
  ScanEdge(x3, y3, x1, y1);
  const Work& w = *m_work;
  const int ymin = std::max(std::min({y1, y2, y3}), 0);
  const int ymax = std::min(std::max({y1, y2, y3}), m_height - 1);
  for (int y = ymin; y <= ymax; ++y) {
    // Either table can hold the left end, depending on the winding, so the ends are sorted here.
    int left = std::min(w.leftSpans[y].x, w.rightSpans[y].x);
    int right = std::max(w.leftSpans[y].x, w.rightSpans[y].x);
    // Rejected before the clamp: a span from -9 to -4 would otherwise become 0 to -4, whose length
    // of -3 turns into a huge size_t.
    if (right < 0 || left >= m_width) continue;
    left = std::max(left, 0);
    right = std::min(right, m_width - 1);
    std::memset(GetBits() + static_cast<size_t>(y) * m_stride + left, value & 0xFF,
                static_cast<size_t>(right - left + 1));
  }
}
