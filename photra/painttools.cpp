// The drawing operations of the painting context: pencil, brush, spans, rectangles, ellipses,
// soften and sharpen, and the rubber bands. Each writes into the image and shows the changed
// pixels in both panes without repainting the whole image.
#include <algorithm>

#include "imagelib/bmp.h"
#include "photra/toolcontext.h"

using photra::Point;
using photra::Rect;

namespace {

// DIB rows count from the bottom and image rows from the top, so the flip is its own inverse: with
// a height of 100, DIB row 0 is image row 99. The result is not clipped.
Point PaintDibToImage(const Bmp& image, Point dib) { return Point{dib.x, image.GetHeight() - 1 - dib.y}; }

// Takes the smallest and largest sides, so the two rectangles may come in either order. The
// callers rely on this when a drag runs up or to the left.
Rect PaintUnion(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

// Tabulates a disc as one run per row, n + 1 rows in all, for BrushDab to replay. Size 4 has its
// centre at 2 and a squared radius of 4: row 0 starts at 2 with length 1, row 1 at 1 with length
// 3, row 2 at 0 with length 5. It must run again whenever m_brushSize changes, because BrushDab
// indexes these tables by that size.
void CPaintContext::BuildBrush() {
  const int n = std::max(0, m_brushSize);
  const int c = n / 2;
  m_brushStarts.reset(new int[static_cast<size_t>(n + 1)]);
  m_brushLengths.reset(new int[static_cast<size_t>(n + 1)]);
  for (int i = 0; i <= n; ++i) {
    int first = -1, last = -1;
    for (int j = 0; j <= n; ++j)
      if ((j - c) * (j - c) + (i - c) * (i - c) <= (n * n) / 4) {
        if (first < 0) first = j;
        last = j;
      }
    // A row the disc misses gets length 0, which BrushDab skips. Size 5 has such a row: its last
    // one lies 3 from the centre, and 9 exceeds the limit of 6.
    m_brushStarts[i] = first < 0 ? 0 : first;
    m_brushLengths[i] = first < 0 ? 0 : last - first + 1;
  }
}

void CPaintContext::PencilPixel(CImagePane* pane, CImagePane* other, Point dib) {
  if (!m_image) return;
  if (m_image->IsInside(dib.x, dib.y)) m_image->SetPixel(dib.x, dib.y, CurrentPixelValue());
  const Point i = PaintDibToImage(*m_image, dib);
  ShowPixel(pane, i, CurrentDisplayColour());
  ShowPixel(other, i, CurrentDisplayColour());
}

// Both ends become DIB pixels before the walk, so the line steps through image pixels whatever the
// pane's zoom.
void CPaintContext::PencilLine(CImagePane* pane, CImagePane* other, Point a, Point b) {
  if (!m_image || !pane) return;
  const Point p = pane->ClientToDib(a), q = pane->ClientToDib(b);
  WalkLine(p.x, p.y, q.x, q.y, [&](int x, int y) { PencilPixel(pane, other, Point{x, y}); });
}

// Both ends are inclusive DIB columns and may come in either order. The image is written first,
// then each pane gets one filled rectangle for the whole run instead of one per pixel.
void CPaintContext::PaintSpan(CImagePane* pane, CImagePane* other, int x1, int x2, int y) {
  if (!m_image) return;
  if (x1 > x2) std::swap(x1, x2);
  const int w = m_image->GetWidth();
  if (x2 < 0 || y < 0 || y >= m_image->GetHeight()) return;
  if (x1 < 0) x1 = 0;
  if (x2 >= w) x2 = w - 1;
  if (x1 >= w) x1 = w - 1;
  m_image->HLine(x1, x2, y, CurrentPixelValue());
  const Point a = PaintDibToImage(*m_image, Point{x1, y}), b = PaintDibToImage(*m_image, Point{x2, y});
  for (CImagePane* p : {pane, other}) {
    if (!p) continue;
    // Both pixels lie on the same row, so the left side of the first and the right side of the
    // last enclose the run at this pane's own zoom.
    const Rect ra = p->PixelToClientRect(a), rb = p->PixelToClientRect(b);
    Rect r{ra.left, ra.top, rb.right, rb.bottom};
    if (p->ClipToClient(r) && r.right > r.left && r.bottom > r.top) p->FillClientRect(r, CurrentDisplayColour());
  }
}

void CPaintContext::BrushDab(CImagePane* pane, CImagePane* other, Point c, int size) {
  if (!m_image || !m_brushStarts) return;
  // The tables hold m_brushSize + 1 rows; taking the smaller size keeps the row index r inside
  // them.
  const int n = std::min(size, m_brushSize);
  const int x0 = c.x - n / 2, y0 = c.y - n / 2;
  const int v = CurrentPixelValue();
  for (int y = y0; y <= y0 + n; ++y) {
    const int r = y - y0;
    if (m_brushLengths[r] == 0) continue;
    int s = x0 + m_brushStarts[r];
    int e = s + m_brushLengths[r];
    // The original start is kept because the second loop must be able to move e below the advanced
    // s. In a row from 10 to 14 that already has the colour, s climbs to 14 and e falls to 10, so
    // nothing is painted. Overlapping dabs of a stroke thus skip pixels already done at either
    // end.
    const int first = s;
    while (s < e && m_image->IsInside(s, y) && m_image->GetPixel(s, y) == v) ++s;
    while (e > first && m_image->IsInside(e, y) && m_image->GetPixel(e, y) == v) --e;
    if (s <= e) PaintSpan(pane, other, s, e, y);
  }
}

// The ends are DIB pixels already, unlike the client points PencilLine takes.
void CPaintContext::BrushLine(CImagePane* pane, CImagePane* other, Point a, Point b, int size) {
  WalkLine(a.x, a.y, b.x, b.y, [&](int x, int y) { BrushDab(pane, other, Point{x, y}, size); });
}

// The corners are client points of pane. The other pane may have another zoom or scroll position,
// so its area to repaint is found through image pixels, not from p and q.
void CPaintContext::FillRectangle(CImagePane* pane, CImagePane* other, Point p, Point q) {
  if (!m_image || !pane) return;
  const Point a = pane->ClientToDib(p), b = pane->ClientToDib(q);
  m_image->FillRect(a.x, a.y, b.x, b.y, CurrentPixelValue());
  const Point ia = pane->ClientToImage(p), ib = pane->ClientToImage(q);
  for (CImagePane* v : {pane, other}) {
    if (!v) continue;
    const Rect r = PaintUnion(v->PixelToClientRect(ia), v->PixelToClientRect(ib));
    v->InvalidateClientRect(r);
  }
}

void CPaintContext::EmptyRectangle(CImagePane* pane, CImagePane* other, Point p, Point q) {
  if (!m_image || !pane) return;
  const Point a = pane->ClientToDib(p), b = pane->ClientToDib(q);
  // One of the two given corners inside the image is enough to go on.
  if (!m_image->IsInside(a.x, a.y) && !m_image->IsInside(b.x, b.y)) return;
  m_image->DrawRect(a.x, a.y, b.x, b.y, CurrentPixelValue());
  const Point ia = pane->ClientToImage(p), ib = pane->ClientToImage(q);
  for (CImagePane* v : {pane, other}) {
    if (!v) continue;
    v->InvalidateClientRect(PaintUnion(v->PixelToClientRect(ia), v->PixelToClientRect(ib)));
  }
}

// The corners are sorted in client space, where y grows downwards. After the conversion a is
// therefore the upper left corner and has the larger DIB y, an order the margin below depends on.
void CPaintContext::Ellipse(CImagePane* pane, CImagePane* other, Point p, Point q, bool filled) {
  if (!m_image || !pane) return;
  if (p.x > q.x) std::swap(p.x, q.x);
  if (p.y > q.y) std::swap(p.y, q.y);
  const Point a = pane->ClientToDib(p), b = pane->ClientToDib(q);
  // Widens the box by two image pixels on each side before invalidating it: corners (10, 50) and
  // (30, 20) become (8, 52) and (32, 18). The added 1 is there because right and bottom lie
  // outside a rectangle.
  auto margin = [&](CImagePane* v) {
    const Point c1 = v->ImageToClientCentred(PaintDibToImage(*m_image, Point{a.x - 2, a.y + 2}));
    const Point c2 = v->ImageToClientCentred(PaintDibToImage(*m_image, Point{b.x + 2, b.y - 2}));
    v->InvalidateClientRect(Rect{std::min(c1.x, c2.x), std::min(c1.y, c2.y), std::max(c1.x, c2.x) + 1,
                                 std::max(c1.y, c2.y) + 1});
  };
  margin(pane);
  if (filled)
    m_image->FillEllipse(a.x, a.y, b.x, b.y, CurrentPixelValue());
  else
    m_image->DrawEllipse(a.x, a.y, b.x, b.y, CurrentPixelValue());
  if (other) margin(other);
}

void CPaintContext::EmptyEllipse(CImagePane* pane, CImagePane* other, Point p, Point q) { Ellipse(pane, other, p, q, false); }

void CPaintContext::FilledEllipse(CImagePane* pane, CImagePane* other, Point p, Point q) { Ellipse(pane, other, p, q, true); }

// Filters the nine pixels around the DIB pixel p, each from its own 3 by 3 neighbourhood, and
// shows each result at once in both panes.
void CPaintContext::SoftenSharpen(CImagePane* pane, CImagePane* other, Point p, int tool) {
  if (!m_image || !pane) return;
  static constexpr int kSoften[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  // The weights add up to 6, so an even area keeps its tone. A centre of 120 among four direct
  // neighbours of 60 gives (1200 - 240) / 6 = 160.
  static constexpr int kSharpen[3][3] = {{0, -1, 0}, {-1, 10, -1}, {0, -1, 0}};
  const auto& k = tool == photra::kToolSharpen ? kSharpen : kSoften;
  const bool sharpen = tool == photra::kToolSharpen;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int x = p.x + i - 1, y = p.y + j - 1;
      if (!m_image->IsInside(x, y)) continue;
      int red = 0, green = 0, blue = 0, weight = 0;
      for (int u = -1; u <= 1; ++u)
        for (int v = -1; v <= 1; ++v) {
          if (!m_image->IsInside(x + u, y + v)) continue;
          const int w = k[v + 1][u + 1];
          const int c = m_image->GetPixel(x + u, y + v);
          red += w * (c >> 16 & 0xFF);
          green += w * (c >> 8 & 0xFF);
          blue += w * (c & 0xFF);
          weight += w;
        }
      // Only the neighbours inside the image count, so that border pixels keep their tone.
      if (weight == 0) weight = 1;
      red /= weight;
      green /= weight;
      blue /= weight;
      // Negative weights can leave the byte range: a black pixel between four white ones gives
      // -1020 / 6 = -170. Unclamped, such a value would spill into the other channels when packed
      // below. Softening is a plain average and cannot leave the range.
      if (sharpen) {
        red = std::clamp(red, 0, 255);
        green = std::clamp(green, 0, 255);
        blue = std::clamp(blue, 0, 255);
      }
      const int value = red * 65536 + green * 256 + blue;
      m_image->SetPixel(x, y, value);
      PlotColour(pane, other, pane->ImageToClientCentred(PaintDibToImage(*m_image, Point{x, y})), value);
    }
}

// The ends are top-down image pixels, and each pane converts them itself. Drawing is by exclusive
// or, so a second call with the same points and an unchanged view removes the line.
void CPaintContext::RubberLine(CImagePane* pane, CImagePane* other, Point a, Point b) {
  for (CImagePane* v : {pane, other})
    if (v) v->XorLine(v->ImageToClientCentred(a), v->ImageToClientCentred(b));
}

// Here a and b are client points of pane, unlike the image pixels of RubberLine; the other pane
// gets them by way of image pixels. To erase the figure, repeat the call with the same points.
void CPaintContext::RubberRectangle(CImagePane* pane, CImagePane* other, Point a, Point b) {
  if (!pane) return;
  pane->XorRectangle(a, b);
  if (other) other->XorRectangle(other->ImageToClientCentred(pane->ClientToImage(a)),
                                 other->ImageToClientCentred(pane->ClientToImage(b)));
}

void CPaintContext::RubberEllipse(CImagePane* pane, CImagePane* other, Point a, Point b) {
  if (!pane) return;
  pane->XorEllipse(a, b);
  if (other) other->XorEllipse(other->ImageToClientCentred(pane->ClientToImage(a)),
                               other->ImageToClientCentred(pane->ClientToImage(b)));
}
