// Shaded polygon fills of 32-bit images: colour points interpolated channel by channel with the
// exact incremental arithmetic of bmpshadework.h, flat triangles through the word span writer,
// and vertex-record polygons shaded in 16.16 fixed point. Every table write and span is kept to
// the image, whatever the caller's vertices.
#include <algorithm>

#include "imagelib/bmpshadework.h"
#include "imagelib/bmpwork.h"

namespace {
// With the shifts used here, 16, 8 and 0, the top byte is ignored, and the mask makes the result 0
// to 255 even for a negative colour.
inline int ShadeChannel32(int colour, int shift) { return colour >> shift & 0xFF; }

// The first rows k0..k1 of an edge of n rows starting at row `start` that fall inside 0..height-1.
inline bool ShadeRowsInside32(int64_t start, int64_t n, int height, int64_t& k0, int64_t& k1) {
  // Step n counts too, so an edge has n + 1 samples. Start -3 with n = 10 and height 5 gives k0 =
  // 3 and k1 = 7, which are rows 0 to 4. Spans pass a column and the width instead.
  k0 = std::max<int64_t>(0, -start);
  k1 = std::min<int64_t>(n, height - 1 - start);
  return k0 <= k1;
}
}  // namespace

// The edge's direction picks the table: downward goes to rightSpans, upward to leftSpans. A row
// has one entry per table and a later edge overwrites it, so the outline should pass each row once
// down and once up. Which table is really on the left depends on the winding; ShadedHLine sorts
// the ends.
void Bmp32::ScanShadedEdge(const BmpColorPoint& pa, const BmpColorPoint& pb, int& ymin, int& ymax) {
  Work& w = *m_work;
  const BmpColorPoint* a = &pa;
  const BmpColorPoint* b = &pb;
  std::vector<BmpSpanEnd>* table = &w.rightSpans;
  if (b->y < a->y) {
    std::swap(a, b);
    table = &w.leftSpans;
  }
  // The range is widened before any rejection and can reach outside the image, so the fill loops
  // clamp it before indexing the tables.
  ymin = std::min(ymin, a->y);
  ymax = std::max(ymax, b->y);
  if (b->y < 0 || a->y >= m_height) return;
  // A level edge has no rows to step over and supplies both ends of its row.
  if (a->y == b->y) {
    const BmpColorPoint& l = a->x <= b->x ? *a : *b;
    const BmpColorPoint& r = a->x <= b->x ? *b : *a;
    w.leftSpans[a->y].x = l.x;
    w.leftSpans[a->y].u = l.colour;
    w.rightSpans[a->y].x = r.x;
    w.rightSpans[a->y].u = r.colour;
    return;
  }
  const int64_t n = static_cast<int64_t>(b->y) - a->y;
  int64_t k0, k1;
  if (!ShadeRowsInside32(a->y, n, m_height, k0, k1)) return;
  BmpShadeStep sx, sr, sg, sb;
  // Starting at k0 skips the rows above the image without walking them. The n / 2 in the numerator
  // rounds: x from 10 to 13 over 2 rows has numerators 21, 24 and 27, giving 10, 12 and 13.
  sx.Start(a->x, b->x, n, k0);
  sr.Start(ShadeChannel32(a->colour, 16), ShadeChannel32(b->colour, 16), n, k0);
  sg.Start(ShadeChannel32(a->colour, 8), ShadeChannel32(b->colour, 8), n, k0);
  sb.Start(ShadeChannel32(a->colour, 0), ShadeChannel32(b->colour, 0), n, k0);
  for (int64_t k = k0; k <= k1; ++k, sx.Next(), sr.Next(), sg.Next(), sb.Next()) {
    BmpSpanEnd& e = (*table)[static_cast<size_t>(a->y + k)];
    e.x = static_cast<int>(sx.Value());
    e.u = static_cast<int>(sr.Value() << 16 | sg.Value() << 8 | sb.Value());
  }
}

void Bmp32::ShadedHLine(int x1, int x2, int y, int colour1, int colour2) {
  if (y < 0 || y >= m_height) return;
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(colour1, colour2);
  }
  const int64_t n = static_cast<int64_t>(x2) - x1;
  int64_t k0, k1;
  if (!ShadeRowsInside32(x1, n, m_width, k0, k1)) return;
  const int r1 = ShadeChannel32(colour1, 16), g1 = ShadeChannel32(colour1, 8), b1 = ShadeChannel32(colour1, 0);
  const int r2 = ShadeChannel32(colour2, 16), g2 = ShadeChannel32(colour2, 8), b2 = ShadeChannel32(colour2, 0);
  uint32_t* p = m_data + static_cast<size_t>(y) * m_stride + (x1 + k0);
  uint32_t* const end = p + (k1 - k0 + 1);
  BmpShadeFixed fr, fg, fb;
  // The channels are already 0 to 255 and share n, so n alone decides whether the starts succeed.
  // From 0 to 255 with n = 4 the walk holds 0.5, 64.25, 128, 191.75 and 255.5, written as 0, 64,
  // 128, 191 and 255.
  if (fr.Start(r1, r2, n, k0) && fg.Start(g1, g2, n, k0) && fb.Start(b1, b2, n, k0)) {
    uint64_t rf = fr.f, gf = fg.f, bf = fb.f;
    // A falling channel's step is negative modulo 2^64, and the unsigned sums wrap round to the
    // right value.
    const uint64_t rd = fr.df, gd = fg.df, bd = fb.df;
    for (; p != end; rf += rd, gf += gd, bf += bd)
      *p++ = static_cast<uint32_t>(rf >> 40 << 16 | gf >> 40 << 8 | bf >> 40);
    return;
  }
  // Spans wider than 65536 pixels: the exact walk with a remainder.
  BmpShadeStep sr, sg, sb;
  sr.Start(r1, r2, n, k0);
  sg.Start(g1, g2, n, k0);
  sb.Start(b1, b2, n, k0);
  for (; p != end; sr.Next(), sg.Next(), sb.Next())
    *p++ = static_cast<uint32_t>(sr.Value() << 16 | sg.Value() << 8 | sb.Value());
}

// The caller's list is replaced by the clipped polygon.
void Bmp32::FillShadedPolygon(BmpColorPointList& polygon) {
  // The channels are interpolated where the edges cross the bounds, as ClipColorPolygon does,
  // but an edge across the whole image is kept, so a polygon larger than the image fills it.
  auto meet = [](const BmpColorPoint& a, const BmpColorPoint& b, int64_t t, int64_t d, int bound, bool rows) {
    auto channel = [&](int shift) {
      return BmpShadeLerp(ShadeChannel32(a.colour, shift), ShadeChannel32(b.colour, shift), t, d) << shift;
    };
    BmpColorPoint p;
    p.x = rows ? BmpShadeLerp(a.x, b.x, t, d) : bound;
    p.y = rows ? bound : BmpShadeLerp(a.y, b.y, t, d);
    p.colour = channel(16) | channel(8) | channel(0);
    return p;
  };
  polygon = BmpShadeClip(polygon, m_width, m_height, meet);
  const int n = polygon.GetCount();
  if (n == 0) return;
  int ymin = kShadeNoRow, ymax = -kShadeNoRow - 1;
  for (int i = 0; i < n; ++i) ScanShadedEdge(polygon[i], polygon[(i + 1) % n], ymin, ymax);
  const Work& w = *m_work;
  // The tables are not cleared between fills. A closed outline passes every row from ymin to ymax
  // both downward and upward, or is level on a single row, so both entries read here are fresh.
  for (int y = std::max(ymin, 0); y <= std::min(ymax, m_height - 1); ++y)
    ShadedHLine(w.leftSpans[y].x, w.rightSpans[y].x, y, w.leftSpans[y].u, w.rightSpans[y].u);
}

// The corners are scanned without a clip. The result is the largest corner y, not limited to the
// image, so it can be negative or beyond the last row.
int Bmp32::FillShadedQuad(int x1, int y1, int c1, int x2, int y2, int c2, int x3, int y3, int c3, int x4, int y4,
                          int c4) {
  const BmpColorPoint corners[4] = {{x1, y1, c1}, {x2, y2, c2}, {x3, y3, c3}, {x4, y4, c4}};
  int ymin = kShadeNoRow, ymax = -kShadeNoRow - 1;
  for (int i = 0; i < 4; ++i) ScanShadedEdge(corners[i], corners[(i + 1) % 4], ymin, ymax);
  const Work& w = *m_work;
  for (int y = std::max(ymin, 0); y <= std::min(ymax, m_height - 1); ++y)
    ShadedHLine(w.leftSpans[y].x, w.rightSpans[y].x, y, w.leftSpans[y].u, w.rightSpans[y].u);
  return ymax;
}

void Bmp32::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int value) {
  ScanEdge(x1, y1, x2, y2);
  ScanEdge(x2, y2, x3, y3);
  ScanEdge(x3, y3, x1, y1);
  const Work& w = *m_work;
  const int ymax = std::min(std::max({y1, y2, y3}), m_height - 1);
  for (int y = std::max(std::min({y1, y2, y3}), 0); y <= ymax; ++y)
    HLine(w.leftSpans[y].x, w.rightSpans[y].x, y, value);
}

BmpVertexRecordList Bmp32::ClipVertexPolygon(const BmpVertexRecordList& polygon) const {
  auto meet = [](const BmpVertexRecord& a, const BmpVertexRecord& b, int64_t t, int64_t d, int bound, bool rows) {
    BmpVertexRecord p;
    p.x = rows ? BmpShadeLerp(a.x, b.x, t, d) : bound;
    p.y = rows ? bound : BmpShadeLerp(a.y, b.y, t, d);
    p.u = static_cast<uint16_t>(BmpShadeLerp(a.u, b.u, t, d));
    p.v = static_cast<uint16_t>(BmpShadeLerp(a.v, b.v, t, d));
    p.w = BmpShadeLerp(a.w, b.w, t, d);
    p.red = BmpShadeLerp(a.red, b.red, t, d);
    p.green = BmpShadeLerp(a.green, b.green, t, d);
    p.blue = BmpShadeLerp(a.blue, b.blue, t, d);
    return p;
  };
  return BmpShadeClip(polygon, m_width, m_height, meet);
}

void Bmp32::ScanVertexEdge(const BmpVertexRecord& pa, const BmpVertexRecord& pb, int& ymin, int& ymax) {
  // An edge covers its upper row up to, but not including, its lower one, hence d - 1 below and y
  // < ymax in FillVertexPolygon: from y = 2 to 5 it fills rows 2, 3 and 4. A level edge therefore
  // has no rows.
  if (pa.y == pb.y) return;
  Work& w = *m_work;
  if (w.shadeLeft.size() != m_height) {
    w.shadeLeft.assign(m_height, BmpShadeEnd());
    w.shadeRight.assign(m_height, BmpShadeEnd());
  }
  const BmpVertexRecord* a = &pa;
  const BmpVertexRecord* b = &pb;
  std::vector<BmpShadeEnd>* table = &w.shadeRight;
  if (b->y < a->y) {
    std::swap(a, b);
    table = &w.shadeLeft;
  }
  ymin = std::min(ymin, a->y);
  ymax = std::max(ymax, b->y);
  const int64_t d = static_cast<int64_t>(b->y) - a->y;
  int64_t k0, k1;
  if (!ShadeRowsInside32(a->y, d - 1, m_height, k0, k1)) return;
  // A small bias against the truncated step. From 0 to 3 over 9 rows the step is 21845, so row 3
  // would hold 65535, just under 1.0; adding 3640 gives 69175, which reads as 1.
  const int64_t half = 32768 / d;
  // Value at row k0 and its step, in 16.16; the start is taken wide for far-away vertices.
  struct Track {
    int64_t value, step;
  };
  auto track = [&](int64_t from, int64_t to) {
    const int64_t step = (to - from) * 65536 / d;
    return Track{static_cast<int64_t>(static_cast<__int128>(from) * 65536 + half + static_cast<__int128>(k0) * step),
                 step};
  };
  Track t[7] = {track(a->x, b->x),     track(a->u, b->u),         track(a->v, b->v),      track(a->w, b->w),
                track(a->red, b->red), track(a->green, b->green), track(a->blue, b->blue)};
  for (int64_t k = k0; k <= k1; ++k) {
    BmpShadeEnd& e = (*table)[static_cast<size_t>(a->y + k)];
    // The tracks must stay in the order of the entry's fields. The shift rounds down, so -0.5
    // reads as -1, where the walk of ScanShadedEdge truncates to 0.
    e = {static_cast<int>(t[0].value >> 16), static_cast<int>(t[1].value >> 16), static_cast<int>(t[2].value >> 16),
         static_cast<int>(t[3].value >> 16), static_cast<int>(t[4].value >> 16), static_cast<int>(t[5].value >> 16),
         static_cast<int>(t[6].value >> 16)};
    for (Track& one : t) one.value += one.step;
  }
}

void Bmp32::FillVertexPolygon(BmpVertexRecordList& polygon) {
  polygon = ClipVertexPolygon(polygon);
  const int count = polygon.GetCount();
  if (count == 0) return;
  int ymin = kShadeNoRow, ymax = -kShadeNoRow - 1;
  for (int i = 0; i < count; ++i) ScanVertexEdge(polygon[i], polygon[(i + 1) % count], ymin, ymax);
  if (ymin >= ymax) return;  // every edge horizontal: the tables were not written
  const Work& w = *m_work;
  for (int y = std::max(ymin, 0); y < std::min(ymax, static_cast<int>(m_height)); ++y) {
    const BmpShadeEnd& l = w.shadeLeft[y];
    const BmpShadeEnd& r = w.shadeRight[y];
    const BmpShadeEnd& s = l.x <= r.x ? l : r;
    const BmpShadeEnd& e = l.x <= r.x ? r : l;
    const int64_t n = static_cast<int64_t>(e.x) - s.x;
    // When both ends share a column n is 0: the steps stay zero, nothing is divided, and one pixel
    // is painted in the colour of s.
    const int64_t half = n ? 32768 / n : 0;
    const int64_t dr = n ? (static_cast<int64_t>(e.red) - s.red) * 65536 / n : 0;
    const int64_t dg = n ? (static_cast<int64_t>(e.green) - s.green) * 65536 / n : 0;
    const int64_t db = n ? (static_cast<int64_t>(e.blue) - s.blue) * 65536 / n : 0;
    int64_t k0, k1;
    if (!ShadeRowsInside32(s.x, n, m_width, k0, k1)) continue;
    int64_t red = static_cast<int64_t>(s.red) * 65536 + half + k0 * dr;
    int64_t green = static_cast<int64_t>(s.green) * 65536 + half + k0 * dg;
    int64_t blue = static_cast<int64_t>(s.blue) * 65536 + half + k0 * db;
    uint32_t* p = m_data + static_cast<size_t>(y) * m_stride + (s.x + k0);
    // Red's whole part already sits in bits 16 to 23, where the pixel needs it, so it is masked
    // without a shift. The masks keep the low 8 bits of a channel; they do not limit it to 255.
    for (int64_t k = k0; k <= k1; ++k, red += dr, green += dg, blue += db)
      *p++ = static_cast<uint32_t>((red & 0xFF0000) | (green >> 16 & 0xFF) << 8 | (blue >> 16 & 0xFF));
  }
}
