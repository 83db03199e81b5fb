// Drawing on images: segments, rectangles, ellipses, spans, polygons, the textured
// quadrilateral and the seed fill. Everything reaches pixels through the per-pixel operations
// (or HLine, which the kinds make faster), so it serves every kind.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imagelib/bmp.h"
#include "imagelib/bmpwork.h"

namespace {
// x of the point where the edge from the outside end (ox, oy) to (ix, iy) meets the boundary
// row `boundary`, rounded as the line clipping rounds. The rounding term (d shifted right by 1)
// is -1 for d = -1, which would put the point one step past the far end: the result is kept
// between the two ends. In 64 bits: far-away ends of an edge must not overflow.
int Meet(int ox, int oy, int ix, int iy, int boundary) {
  // The fraction k / d says how far along the edge the boundary lies, so oy and iy must differ.
  // From (0, 12) to (10, 8) with boundary 9, k is 3 and d is 4: (30 + 2) / 4 gives 8 for the exact
  // 7.5. Clipping against columns uses the same function with x and y exchanged.
  const long long k = static_cast<long long>(oy) - boundary;
  const long long d = static_cast<long long>(oy) - iy;
  const long long x = ox + (k * (static_cast<long long>(ix) - ox) + (d >> 1)) / d;
  return static_cast<int>(std::clamp<long long>(x, std::min(ox, ix), std::max(ox, ix)));
}
}  // namespace

// Both ends belong to the span and may come in either order. Rejecting spans that lie wholly
// outside comes before the clamping, which would otherwise pull them onto the edge column.
void Bmp::HLine(int x1, int x2, int y, int value) {
  if (x2 < x1) std::swap(x1, x2);
  if (y < 0 || y >= m_height || x2 < 0 || x1 >= m_width) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_width - 1);
  for (int x = x1; x <= x2; ++x) SetPixel(x, y, value);
}

void Bmp::HLineValue(int x1, int x2, int y, float value) {
  if (x2 < x1) std::swap(x1, x2);
  if (y < 0 || y >= m_height || x2 < 0 || x1 >= m_width) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_width - 1);
  for (int x = x1; x <= x2; ++x) SetValue(x, y, value);
}

// Draws a span whose pixels come from a straight line through the source. Exchanging the source
// ends together with the span ends keeps each end on its own source point.
void Bmp::HLineMapped(int x1, int x2, int y, const Bmp& source, int srcX1, int srcY1, int srcX2, int srcY2) {
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(srcX1, srcX2);
    std::swap(srcY1, srcY2);
  }
  if (y < 0 || y >= m_height) return;
  // A one-pixel span takes the pixel of its own source point.
  const int n = x2 - x1 > 0 ? x2 - x1 : 1;
  // u and v hold n times the source coordinate plus half of n, so the division rounds. Five pixels
  // over source columns 0 to 2 have n = 4 and u = 2, 4, 6, 8, 10, which gives columns 0, 1, 1, 2,
  // 2.
  int u = n * srcX1 + (n >> 1);
  int v = n * srcY1 + (n >> 1);
  const int du = srcX2 - srcX1, dv = srcY2 - srcY1;
  for (int x = x1; x <= x2; ++x, u += du, v += dv) {
    const int sx = u / n, sy = v / n;
    // Columns outside the image are skipped here and not cut off beforehand, so u and v keep in
    // step with x.
    if (x >= 0 && x < m_width && source.IsInside(sx, sy)) SetPixel(x, y, source.GetPixel(sx, sy));
  }
}

// Each side is clipped on its own, so a rectangle that reaches outside shows just the parts of its
// sides within the image, with no line along the image edge.
void Bmp::DrawRect(int x1, int y1, int x2, int y2, int value) {
  DrawLine(x1, y1, x1, y2, value);
  DrawLine(x1, y2, x2, y2, value);
  DrawLine(x2, y2, x2, y1, value);
  DrawLine(x2, y1, x1, y1, value);
}

void Bmp::FillRect(int x1, int y1, int x2, int y2, int value) {
  if (!ClampRectangle(x1, y1, x2, y2, m_width, m_height)) return;
  for (int y = y1; y <= y2; ++y) HLine(x1, x2, y, value);
}

void Bmp::DrawEllipse(int x1, int y1, int x2, int y2, int value) {
  const double rx = std::abs(x2 - x1) / 2.0, ry = std::abs(y2 - y1) / 2.0;
  const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  int px = 0, py = 0;
  // Steps of 4 degrees give 90 chords. Step 0 only sets the starting point, and step 90 comes back
  // to it and closes the curve.
  for (int i = 0; i <= 90; ++i) {
    const double angle = i * 3.141592654 / 45;
    const int x = static_cast<int>(std::cos(angle) * rx + cx + 0.5);
    const int y = static_cast<int>(std::sin(angle) * ry + cy + 0.5);
    if (i > 0) DrawLine(px, py, x, y, value);
    px = x;
    py = y;
  }
}

void Bmp::FillEllipse(int x1, int y1, int x2, int y2, int value) {
  const double rx = std::abs(x2 - x1 + 1) / 2.0, ry = std::abs(y2 - y1 + 1) / 2.0;
  const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // The ring does not repeat its first point, because FillPolygon joins the last vertex to the
  // first.
  BmpPolyline ring(90);
  for (int i = 0; i < 90; ++i) {
    const double angle = i * 3.141592654 / 45;
    ring[i] = {static_cast<int>(std::cos(angle) * rx + cx + 0.5), static_cast<int>(std::sin(angle) * ry + cy + 0.5)};
  }
  FillPolygon(ring, value);
}

void Bmp::FillDot(int x, int y, int size, int value) {
  const int e = size / 2;
  FillEllipse(x - e, y - e, x + size - e, y + size - e, value);
}

// Moves the ends of a segment onto the image edges and returns false when both lie beyond the same
// side. True does not promise ends inside: in a 10 x 10 image, (10, 5) to (9, -100) is cut to (10,
// 5) and (10, 0), still one column too far right. Callers therefore test the ends or the single
// points.
bool Bmp::ClipLine(int& x1, int& y1, int& x2, int& y2) const {
  const int w = m_width, h = m_height;
  // One bit per side the point lies beyond. No bits in either code means nothing to clip; a bit
  // common to both means the segment cannot touch the image.
  auto code = [&](int x, int y) { return (x < 0 ? 1 : 0) | (x >= w ? 2 : 0) | (y < 0 ? 4 : 0) | (y >= h ? 8 : 0); };
  const int c1 = code(x1, y1), c2 = code(x2, y2);
  if ((c1 | c2) == 0) return true;
  if (c1 & c2) return false;
  auto clipY = [&](int& x, int& y, int ox, int oy) {
    // Equal coordinates would make the divisor in Meet zero, so such an end stays where it is.
    if ((y < 0 || y >= h) && y != oy) {
      const int boundary = y < 0 ? 0 : h - 1;
      x = Meet(x, y, ox, oy, boundary);
      y = boundary;
    }
  };
  auto clipX = [&](int& x, int& y, int ox, int oy) {
    if ((x < 0 || x >= w) && x != ox) {
      const int boundary = x < 0 ? 0 : w - 1;
      y = Meet(y, x, oy, ox, boundary);
      x = boundary;
    }
  };
  // Each call works with the current position of the other end, so the column clipping already
  // sees the rows cut here.
  clipY(x1, y1, x2, y2);
  clipY(x2, y2, x1, y1);
  clipX(x1, y1, x2, y2);
  clipX(x2, y2, x1, y1);
  return true;
}

// Steps one pixel at a time along the longer axis and moves the shorter one when the error term
// calls for it. From (0, 0) to (5, 2) the error starts at -1 and the rows come out as 0, 0, 1, 1,
// 2, 2.
void Bmp::DrawSegmentPoints(int x1, int y1, int x2, int y2, SegmentMode mode, int value, float fvalue, int size) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const bool yMajor = dx < dy;
  // Ordering the ends lets the long axis always count upwards; only the short axis needs a signed
  // step.
  if (yMajor ? y2 < y1 : x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int major = yMajor ? dy : dx, minor = yMajor ? dx : dy;
  const int step = yMajor ? (x2 < x1 ? -1 : 1) : (y2 < y1 ? -1 : 1);
  int x = x1, y = y1;
  int error = 2 * minor - major;
  for (int i = 0; i <= major; ++i) {
    if (i > 0) {
      if (error >= 0) {
        (yMajor ? x : y) += step;
        error -= 2 * major;
      }
      error += 2 * minor;
      (yMajor ? y : x) += 1;
    }
    switch (mode) {
      // No position test here: DrawLine has checked both ends, and the points between stay within
      // the box they span.
      case SegmentMode::kSet: SetPixel(x, y, value); break;
      case SegmentMode::kInvert:
        // Leaves out the first point in drawing order, so where one segment ends and the next
        // begins, the shared pixel is flipped once. A segment of a single point inverts nothing.
        if (i > 0 && IsInside(x, y)) InvertPixel(x, y);
        break;
      case SegmentMode::kValue:
        if (IsInside(x, y)) SetValue(x, y, fvalue);
        break;
      case SegmentMode::kThick: FillDot(x, y, size, value); break;
    }
  }
}

void Bmp::DrawLine(int x1, int y1, int x2, int y2, int value) {
  // ClipLine can return true with ends still outside, hence the extra tests.
  if (!ClipLine(x1, y1, x2, y2) || !IsInside(x1, y1) || !IsInside(x2, y2)) return;
  DrawSegmentPoints(x1, y1, x2, y2, SegmentMode::kSet, value, 0.0f, 0);
}

void Bmp::DrawThickLine(int x1, int y1, int x2, int y2, int size, int value) {
  if (!ClipLine(x1, y1, x2, y2) || !IsInside(x1, y1) || !IsInside(x2, y2)) return;
  DrawSegmentPoints(x1, y1, x2, y2, SegmentMode::kThick, value, 0.0f, size);
}

void Bmp::InvertLine(int x1, int y1, int x2, int y2) {
  // The ends are not tested again, because the invert mode checks each point before touching it.
  if (!ClipLine(x1, y1, x2, y2)) return;
  DrawSegmentPoints(x1, y1, x2, y2, SegmentMode::kInvert, 0, 0.0f, 0);
}

void Bmp::DrawValueLine(int x1, int y1, int x2, int y2, float value) {
  if (!ClipLine(x1, y1, x2, y2)) return;
  DrawSegmentPoints(x1, y1, x2, y2, SegmentMode::kValue, 0, value, 0);
}

// Fills the disc inscribed in the box. The radius and the half-pixel shift come from the x extent
// alone, while the y extent only limits the rows visited.
void Bmp::FillCircle(int x1, int y1, int x2, int y2, int value) {
  const int r0 = std::abs((x2 - x1) / 2);
  const int odd = (x2 - x1) % 2 != 0 ? 1 : 0;
  const double cx = (x1 + x2 + 1) / 2, cy = (y1 + y2 + 1) / 2;
  // An odd extent has its centre between two pixels. For 0 to 5, cx is 3 and the shift makes the
  // centre 2.5, with radius 3; for 0 to 4 the centre is 2 and the radius 2.
  const double h = odd ? -0.5 : 0.0;
  const double r2 = static_cast<double>(r0 + odd) * (r0 + odd);
  const int xa = std::max(std::min(x1, x2), 0), xb = std::min(std::max(x1, x2), m_width - 1);
  const int ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), m_height - 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      const double ex = cx - x + h, ey = h + cy - y;
      if (ex * ex + ey * ey <= r2) SetPixel(x, y, value);
    }
}

namespace {
// One pass of the ring clipping: against the strip lo..hi of the y coordinate (or of x when
// `columns` is set).
BmpPolyline ClipRingPass(const BmpPolyline& ring, int lo, int hi, bool columns) {
  // Walks the edges in ring order and emits points for the kept part of each. c reads the
  // coordinate being clipped and o the other one, so the same code serves rows and columns.
  BmpPolyline out;
  const int n = static_cast<int>(ring.size());
  out.reserve(ring.size() + 4);
  auto c = [columns](const BmpIntPoint& p) { return columns ? p.x : p.y; };
  auto o = [columns](const BmpIntPoint& p) { return columns ? p.y : p.x; };
  auto make = [columns](int along, int across) {
    return columns ? BmpIntPoint{across, along} : BmpIntPoint{along, across};
  };
  for (int i = 0; i < n; ++i) {
    const BmpIntPoint& a = ring[i];
    const BmpIntPoint& b = ring[RingNext(i, n)];
    const int ca = c(a), cb = c(b);
    // The end b is not emitted here, since it is the start of the next edge.
    if (ca >= lo && ca <= hi) {
      out.push_back(a);
    } else if (ca != cb && ((ca < lo && cb >= lo) || (ca > hi && cb <= hi))) {
      const int boundary = ca < lo ? lo : hi;
      out.push_back(make(Meet(o(a), ca, o(b), cb, boundary), boundary));
    }
    // An edge can cross the whole strip with both ends outside. For strip 0..9 and an edge from -3
    // to 12, the branch above adds the point at 0 and this one the point at 9.
    if ((cb < lo || cb > hi) && ca != cb && ((cb < lo && ca >= lo) || (cb > hi && ca <= hi))) {
      const int boundary = cb < lo ? lo : hi;
      out.push_back(make(Meet(o(b), cb, o(a), ca, boundary), boundary));
    }
  }
  return out;
}
}  // namespace

BmpPolyline Bmp::ClipPolygon(const BmpPolyline& ring) const {
  if (ring.empty()) return ring;
  return ClipRingPass(ClipRingPass(ring, 0, m_height - 1, false), 0, m_width - 1, true);
}

// Fills by scan line: vertices are sorted into rows, and a list of active edges moves down from
// ymin to ymax. The lists live in m_work and are reused by each call, so two fills on one image
// must not overlap in time.
void Bmp::FillPolygon(const BmpPolyline& input, int value) {
  const BmpPolyline ring = ClipPolygon(input);
  const int n = static_cast<int>(ring.size());
  // With height 0 the strip is 0..-1 and clipping can still yield boundary points, so the height
  // is tested as well.
  if (n == 0 || m_height == 0) return;
  int ymin = ring[0].y, ymax = ring[0].y;
  for (const BmpIntPoint& p : ring) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  Work& w = *m_work;
  // Only the rows this ring spans are cleared; others may keep entries from an earlier fill, which
  // this call never reads.
  for (int r = 0; r <= ymax - ymin; ++r) w.rowBuckets[r].clear();
  for (int i = 0; i < n; ++i) w.rowBuckets[ring[i].y - ymin].push_back(i);
  for (int r = 0; r <= ymax - ymin; ++r)
    std::stable_sort(w.rowBuckets[r].begin(), w.rowBuckets[r].end(),
                     [&](int a, int b) { return ring[a].x < ring[b].x; });
  // Entry i stands for the edge from vertex i to the next one. Rows are visited in rising order,
  // so an edge is first met at its end with the smaller y and becomes a segment once.
  w.edgeMet.assign(n, 0);
  w.activeEdges.clear();
  for (int y = ymin; y <= ymax; ++y) {
    const BmpIntArray& bucket = w.rowBuckets[y - ymin];
    w.nextActiveEdges.clear();
    w.crossings.clear();
    auto handle = [&](int v) {
      BmpSegment made[2];
      int count = 0;
      const int prev = RingPrevious(v, n);
      if (!w.edgeMet[prev]) {
        w.edgeMet[prev] = 1;
        made[count++] = BmpSegment(ring[v], ring[prev]);
      }
      if (!w.edgeMet[v]) {
        w.edgeMet[v] = 1;
        made[count++] = BmpSegment(ring[v], ring[RingNext(v, n)]);
      }
      // Both edges start at the same vertex, so the one whose far end has the smaller x goes
      // first.
      if (count == 2 && made[1].Q().x < made[0].Q().x) std::swap(made[0], made[1]);
      // A horizontal edge has no single crossing with its row, so it is drawn at once and never
      // becomes active.
      for (int k = 0; k < count; ++k) {
        if (made[k].IsHorizontal())
          HLine(made[k].P().x, made[k].Q().x, y, value);
        else
          w.nextActiveEdges.push_back(made[k]);
      }
      // Both edges of this vertex were started earlier and end here. They drop out of the active
      // list before the crossings are taken, so the vertex needs its own pixel.
      if (count == 0) SetPixel(ring[v].x, ring[v].y, value);
    };
    size_t b = 0;
    for (const BmpSegment& edge : w.activeEdges) {
      while (b < bucket.size() && edge.IsLeftOf(ring[bucket[b]])) handle(bucket[b++]);
      // An edge ending on this row is dropped so that it does not add a crossing beside the edge
      // that continues from the same vertex.
      if (!edge.EndsAt(y)) w.nextActiveEdges.push_back(edge);
    }
    while (b < bucket.size()) handle(bucket[b++]);
    std::swap(w.activeEdges, w.nextActiveEdges);
    for (const BmpSegment& edge : w.activeEdges) w.crossings.push_back(edge.XAt(y));
    std::sort(w.crossings.begin(), w.crossings.end());
    // Crossings are taken in pairs, the even-odd rule: 2, 5, 8, 11 fills 2..5 and 8..11 and leaves
    // the gap between them open.
    for (size_t k = 0; k + 1 < w.crossings.size(); k += 2) HLine(w.crossings[k], w.crossings[k + 1], y, value);
  }
}

// Fills several rings together by the even-odd rule, so a ring inside another cuts a hole. Edge
// pixels are toggled in a one-bit mask, each row is filled between them, the outlines are drawn on
// top, and the mask is stamped onto this image.
void Bmp::FillPolygonSet(const BmpPolylineArray& rings) {
  BmpPolylineArray kept;
  int minx = 0, miny = 0, maxx = -1, maxy = -1;
  for (const BmpPolyline& ring : rings) {
    BmpPolyline clipped = ClipPolygon(ring);
    if (clipped.empty()) continue;
    for (const BmpIntPoint& p : clipped) {
      // The box starts out empty, with max below min, which marks that no point has been seen yet.
      if (maxx < minx) {
        minx = maxx = p.x;
        miny = maxy = p.y;
      }
      minx = std::min(minx, p.x);
      maxx = std::max(maxx, p.x);
      miny = std::min(miny, p.y);
      maxy = std::max(maxy, p.y);
    }
    kept.push_back(std::move(clipped));
  }
  if (kept.empty()) return;
  Bmp1 mask(maxx - minx + 1, maxy - miny + 1, 1.0, 1.0);
  // The toggling below counts parity from 0, so the mask has to start blank.
  mask.Clear();
  for (BmpPolyline& ring : kept)
    for (BmpIntPoint& p : ring) p = {p.x - minx, p.y - miny};
  for (const BmpPolyline& ring : kept) {
    const int n = static_cast<int>(ring.size());
    // Looks for the first edge that changes row, because the parity rule needs the direction of
    // the edge before the one it handles. The loop then starts at the following edge and comes to
    // this one last.
    int a = 1;
    while (a < n && ring[a].y == ring[a - 1].y) ++a;
    // Such a ring encloses nothing, but the outline pass still draws it.
    if (a >= n) continue;  // a ring on one row
    bool up = ring[a - 1].y < ring[a].y;
    for (int k = 0; k < n; ++k) {
      const BmpIntPoint& p = ring[(a + k) % n];
      const BmpIntPoint& q = ring[(a + k + 1) % n];
      if (p.y == q.y) continue;
      const bool edgeUp = q.y > p.y;
      // Where two edges go on in the same direction, the row of their shared vertex must be
      // toggled once, so the later edge leaves it out: with y going 0, 5, 9, the second edge
      // toggles rows 6 to 9. At a turning point both edges toggle it, which keeps the parity of
      // the row even.
      const int skip = edgeUp == up ? 1 : 0;
      const BmpSegment s = edgeUp ? BmpSegment(p, q) : BmpSegment(q, p);
      const int from = s.P().y + (edgeUp ? skip : 0);
      const int to = s.Q().y - (edgeUp ? 0 : skip);
      for (int row = from; row <= to; ++row) mask.InvertPixel(s.XAt(row), row);
      // Horizontal edges are skipped without changing this, so the direction is compared across
      // them.
      up = edgeUp;
    }
  }
  for (int y = 0; y < mask.GetHeight(); ++y) {
    // A set pixel switches the state and stays set; clear pixels between two switches get filled.
    bool inside = false;
    for (int x = 0; x < mask.GetWidth(); ++x) {
      if (mask.GetPixel(x, y))
        inside = !inside;
      else if (inside)
        mask.SetPixel(x, y, 1);
    }
  }
  // Toggling twice erases a pixel, as at turning points or where edges share one, and horizontal
  // edges were never toggled. Drawing the outlines puts these pixels back.
  for (const BmpPolyline& ring : kept) {
    const int n = static_cast<int>(ring.size());
    for (int i = 0; i < n; ++i) {
      const BmpIntPoint& p = ring[i];
      const BmpIntPoint& q = ring[RingNext(i, n)];
      mask.DrawLine(p.x, p.y, q.x, q.y, 1);
    }
  }
  mask.StampOnto(*this, {minx, miny});
}

namespace {
// Quadrilateral clipping with source coordinates carried along, truncating, and meeting points
// only where the other end of the edge lies inside the strip.
BmpPointList ClipQuadPass(const BmpPointList& ring, int lo, int hi, bool columns) {
  BmpPointList out;
  const int n = static_cast<int>(ring.size());
  auto c = [columns](const BmpPoint& p) { return columns ? p.x : p.y; };
  auto inside = [&](const BmpPoint& p) { return c(p) >= lo && c(p) <= hi; };
  auto meet = [&](const BmpPoint& o, const BmpPoint& i) {
    const int boundary = c(o) < lo ? lo : hi;
    // One end is inside and the other outside, so d is never 0. The same fraction k / d moves
    // position and source coordinates: from y = -4, u = 0 to y = 6, u = 100 with boundary 0, it is
    // -4 / -10 and u becomes 40.
    const long long k = static_cast<long long>(c(o)) - boundary, d = static_cast<long long>(c(o)) - c(i);
    BmpPoint m;
    if (columns) {
      m.x = boundary;
      m.y = static_cast<int>(o.y + k * (static_cast<long long>(i.y) - o.y) / d);
    } else {
      m.y = boundary;
      m.x = static_cast<int>(o.x + k * (static_cast<long long>(i.x) - o.x) / d);
    }
    m.u = static_cast<uint16_t>(o.u + k * (i.u - o.u) / d);
    m.v = static_cast<uint16_t>(o.v + k * (i.v - o.v) / d);
    return m;
  };
  for (int i = 0; i < n; ++i) {
    const BmpPoint& a = ring[i];
    const BmpPoint& b = ring[RingNext(i, n)];
    if (inside(a))
      out.push_back(a);
    else if (inside(b))
      out.push_back(meet(a, b));
    if (!inside(b) && inside(a)) out.push_back(meet(b, a));
  }
  return out;
}
}  // namespace

// Maps the corners in order to the source's (0, 0), (right, 0), (right, bottom) and (0, bottom).
// Both images must be of the same kind, because pixel values are copied without conversion.
void Bmp::MapImageToQuad(const BmpIntPoint corners[4], const Bmp& source) {
  if (m_kind != source.m_kind || m_height == 0 || source.m_width == 0 || source.m_height == 0) return;
  const uint16_t sw = static_cast<uint16_t>(source.m_width - 1), sh = static_cast<uint16_t>(source.m_height - 1);
  BmpPointList quad = {{corners[0].x, corners[0].y, 0, 0},
                       {corners[1].x, corners[1].y, sw, 0},
                       {corners[2].x, corners[2].y, sw, sh},
                       {corners[3].x, corners[3].y, 0, sh}};
  quad = ClipQuadPass(ClipQuadPass(quad, 0, m_height - 1, false), 0, m_width - 1, true);
  const int n = static_cast<int>(quad.size());
  if (n == 0) return;
  int ymin = 2147483647, ymax = 0;
  Work& w = *m_work;
  // An x of -1 marks a row side that no edge has reached. Clipped corners have no negative x, so
  // the mark cannot be mistaken for a position.
  for (int y = 0; y < m_height; ++y) w.leftSpans[y] = w.rightSpans[y] = {-1, 0, 0, 0.0f};
  for (int i = 0; i < n; ++i) ScanTexturedEdge(quad[i], quad[RingNext(i, n)], ymin, ymax);
  for (int y = std::max(ymin, 0); y <= ymax && y < m_height; ++y) {
    const BmpSpanEnd& l = w.leftSpans[y];
    const BmpSpanEnd& r = w.rightSpans[y];
    if (l.x < 0 || r.x < 0) continue;  // a row no edge reached
    // The two ends may come in either order, as HLineMapped exchanges them along with their source
    // points.
    HLineMapped(l.x, r.x, y, source, l.u, l.v, r.u, r.v);
  }
}

// Records one edge in the span tables: edges running towards larger y go to the right table, those
// running back to the left one. For the opposite corner order the tables trade roles. Each side
// keeps one entry per row, so a later edge overwrites the row of a shared corner.
void Bmp::ScanTexturedEdge(const BmpPoint& pa, const BmpPoint& pb, int& ymin, int& ymax) {
  BmpPoint a = pa, b = pb;
  Work& w = *m_work;
  std::vector<BmpSpanEnd>* table = &w.rightSpans;
  if (b.y < a.y) {
    std::swap(a, b);
    table = &w.leftSpans;
  }
  ymin = std::min(ymin, a.y);
  ymax = std::max(ymax, b.y);
  if (a.y < 0 || b.y >= m_height) return;
  // A horizontal edge supplies both ends of its row by itself, and returning here also avoids a
  // division by n = 0 below.
  if (a.y == b.y) {
    const BmpPoint& l = a.x <= b.x ? a : b;
    const BmpPoint& r = a.x <= b.x ? b : a;
    w.leftSpans[a.y] = {l.x, l.u, l.v, 0.0f};
    w.rightSpans[a.y] = {r.x, r.u, r.v, 0.0f};
    return;
  }
  const long long n = b.y - a.y;
  // Interpolates with rounding: from 0 to 10 over n = 4 rows gives 0, 3, 5, 8, 10.
  auto at = [n](long long k, long long from, long long to) { return static_cast<int>((n * from + n / 2 + k * (to - from)) / n); };
  for (int k = 0; k <= n; ++k) (*table)[a.y + k] = {at(k, a.x, b.x), at(k, a.u, b.u), at(k, a.v, b.v), 0.0f};
}

// Fills the region of equal pixels connected to the start through its four sides, one row run at a
// time, with a stack of seeds instead of recursion. With withBorder, the differently coloured
// pixels around the region are also set.
void Bmp::FloodFill(int x, int y, int value, bool withBorder) {
  if (!IsInside(x, y)) return;
  const int old = GetPixel(x, y);
  // Filled pixels are recognised by no longer having the old value. With equal values, the same
  // runs would be pushed again without end.
  if (value == old) return;
  std::vector<BmpIntPoint> seeds{{x, y}};
  std::vector<BmpIntPoint> rim;
  // Pushes one seed per run of old pixels, at its right end. For columns 3..9 with old pixels at
  // 3..5 and 8..9, the seeds are 5 and 9; parts of a run beyond left or right are found when its
  // seed is filled.
  auto pushRuns = [&](int left, int right, int row) {
    bool inRun = false;
    for (int sx = left; sx <= right; ++sx) {
      if (GetPixel(sx, row) == old) {
        inRun = true;
      } else if (inRun) {
        seeds.push_back({sx - 1, row});
        inRun = false;
      }
    }
    if (inRun) seeds.push_back({right, row});
  };
  while (!seeds.empty()) {
    const BmpIntPoint seed = seeds.back();
    seeds.pop_back();
    // Several seeds can lead to the same run, so it may have been filled since this one was
    // pushed.
    if (GetPixel(seed.x, seed.y) != old) continue;
    int left = seed.x;
    while (left >= 0 && GetPixel(left, seed.y) == old) SetPixel(left--, seed.y, value);
    // The loop stops one pixel past the run, so this steps back onto its last filled pixel.
    ++left;
    int right = seed.x + 1;
    while (right < m_width && GetPixel(right, seed.y) == old) SetPixel(right++, seed.y, value);
    --right;
    if (withBorder) {
      for (int rx = left; rx <= right; ++rx) {
        const bool end = rx == left || rx == right;
        const bool below = seed.y > 0 && GetPixel(rx, seed.y - 1) != old;
        const bool above = seed.y < m_height - 1 && GetPixel(rx, seed.y + 1) != old;
        // Neighbouring rows filled earlier also count as different here. That only adds extra rim
        // points, because the last pass skips pixels that already have the new value.
        if (end || below || above || seed.y == 0 || seed.y == m_height - 1) rim.push_back({rx, seed.y});
      }
    }
    if (seed.y > 0) pushRuns(left, right, seed.y - 1);
    if (seed.y < m_height - 1) pushRuns(left, right, seed.y + 1);
  }
  static const int kNeighbours[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  for (const BmpIntPoint& p : rim)
    for (const auto& d : kNeighbours) {
      const int nx = p.x + d[0], ny = p.y + d[1];
      if (!IsInside(nx, ny)) continue;
      const int v = GetPixel(nx, ny);
      // A remaining pixel of the old colour touches the region only diagonally and belongs to
      // another region, so it is left alone.
      if (v != value && v != old) SetPixel(nx, ny, value);
    }
}
