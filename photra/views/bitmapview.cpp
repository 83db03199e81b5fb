/*
 * Shows the document's current picture in one of two panes, maps between client, image and DIB
 * pixels, and turns mouse events into tool gestures. The placement rectangle, its origin, the zoom
 * and the scroll position drive every mapping. Painting calls Place first, so mappings made
 * afterwards match what is on screen. Mouse handlers check Loaded, then dispatch on the document's
 * tool family to press, drag and release methods. Rubber figures are kept in an overlay list and
 * combined by exclusive-or into an off-screen buffer at each paint.
 */
#include "photra/views/bitmapview.h"

#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <algorithm>
#include <vector>
#include <cmath>

#include "imagelib/bmp.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"

using photra::Point;
using photra::Rect;

namespace {

QColor ViewColourOf(int rgb) { return QColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

// Truncating division of 64-bit products, as the integer mappings need.
int ViewDiv(long long a, long long b) { return b == 0 ? 0 : static_cast<int>(a / b); }

}  // namespace

CLumisetView::CLumisetView(QWidget* parent) : CScrollViewKx(parent) { MapPaneCommands(); }

CLumisetView::~CLumisetView() = default;

CLumisetDoc* CLumisetView::GetDocument() const { return m_doc; }

// The picture the context shows: the image itself for painting, the shaded picture of the relief
// (one cell narrower and lower than the relief's grid) in the relief viewer. The placement and
// every mapping follow what is drawn.
Bmp* CLumisetView::Image() const {
  // A missing document or context gives null, so a non-null result also proves that both exist;
  // paintEvent and OnDraw rely on this when they use the context directly.
  CToolContext* context = m_doc ? m_doc->GetCurrentContext() : nullptr;
  return context ? context->GetImage() : nullptr;
}

// The mouse handlers use m_doc without a further check, so this test must come first in each of
// them.
bool CLumisetView::Loaded() const { return m_doc && m_doc->IsImageLoaded() && Image(); }

CLumisetView* CLumisetView::GetOtherPane() const {
  // The result is null without a document, and also when the other slot is empty or holds a view
  // of another class, so callers must test it.
  if (!m_doc) return nullptr;
  CViewKx* other = m_doc->GetPane(0) == this ? m_doc->GetPane(1) : m_doc->GetPane(0);
  return dynamic_cast<CLumisetView*>(other);
}

void CLumisetView::InvalidateImage() {
  for (CLumisetView* v : {this, GetOtherPane()})
    if (v) v->update();
}

// Keeps the flag equal in both panes, so they draw the same mask outline. It does not repaint; the
// new state appears with the next paint.
void CLumisetView::SetOutlineClosed(int closed) {
  m_outlineClosed = closed;
  if (CLumisetView* other = GetOtherPane()) other->m_outlineClosed = closed;
}

void CLumisetView::ToggleMaskOutline() {
  // The outline is part of every paint while the mask is shown: a change of the mask only needs
  // both panes repainted.
  if (m_doc && m_doc->GetMaskShown()) OnUpdate(nullptr, 0, &m_doc->GetMask());
}

// ---- mappings

Point CLumisetView::ClientToImage(Point p) const {
  const Bmp* image = Image();
  const int W = m_imageRect.right - m_imageRect.left, H = m_imageRect.bottom - m_imageRect.top;
  // Fitting can truncate a side to zero: an image of 1000 by 1 in a client 200 wide gets height
  // 200 * 1 / 1000 = 0. Such a placement maps everything to the origin.
  if (!image || W == 0 || H == 0) return Point{0, 0};
  const Point s = GetScrollPosition();
  const long long x = p.x + s.x - m_origin.x, y = p.y + s.y - m_origin.y;
  // The result is not clamped to the image. With 100 pixels shown over 400, x = 399 gives 99 but x
  // = 400 gives 100, one past the last column. Truncation goes towards zero, so x = -3 still gives
  // 0.
  return Point{ViewDiv(image->GetWidth() * x, W), ViewDiv(image->GetHeight() * y, H)};
}

Point CLumisetView::ClientToDib(Point p) const {
  const Point q = ClientToImage(p);
  const Bmp* image = Image();
  // DIB rows count from the bottom: in an image 100 high, image row 0 becomes 99 and row 99
  // becomes 0. Without an image the result is row -1, which is no valid row.
  return Point{q.x, (image ? image->GetHeight() : 0) - q.y - 1};
}

Point CLumisetView::ImageToClient(Point q) const {
  const Bmp* image = Image();
  if (!image || image->GetWidth() < 1 || image->GetHeight() < 1) return Point{0, 0};
  const long long W = m_imageRect.right - m_imageRect.left, H = m_imageRect.bottom - m_imageRect.top;
  const Point s = GetScrollPosition();
  // Gives the top left corner of the pixel's cell. The 64-bit W and H keep the products from
  // overflowing on large, strongly zoomed images.
  return Point{ViewDiv(W * q.x, image->GetWidth()) + m_origin.x - s.x,
               ViewDiv(H * q.y, image->GetHeight()) + m_origin.y - s.y};
}

Point CLumisetView::ImageToClientCentred(Point q) const {
  const Bmp* image = Image();
  if (!image || image->GetWidth() < 1 || image->GetHeight() < 1) return Point{0, 0};
  const long long w = image->GetWidth(), h = image->GetHeight();
  const long long W = m_imageRect.right - m_imageRect.left, H = m_imageRect.bottom - m_imageRect.top;
  const Point s = GetScrollPosition();
  // Adds half a cell before dividing. When W is w * m_zoom this is q.x * m_zoom + m_zoom / 2: at
  // zoom 4, pixel 3 gives 12 + 2 = 14. In the fitted view m_zoom is 1, so the same term rounds to
  // the nearest client pixel.
  return Point{ViewDiv(W * q.x + w * m_zoom / 2, w) + m_origin.x - s.x,
               ViewDiv(H * q.y + h * m_zoom / 2, h) + m_origin.y - s.y};
}

Point CLumisetView::ImageToClientRounded(Point q) const {
  const Bmp* image = Image();
  if (!image || image->GetWidth() < 1 || image->GetHeight() < 1) return Point{0, 0};
  const long long w = image->GetWidth(), h = image->GetHeight();
  const long long W = m_imageRect.right - m_imageRect.left, H = m_imageRect.bottom - m_imageRect.top;
  // The half takes the sign of the coordinate, so negative positions mirror positive ones: at zoom
  // 4, 3 gives 14 and -3 gives -14, where ImageToClientCentred would give -10.
  const long long hx = w * m_zoom / 2 * (q.x < 0 ? -1 : 1), hy = h * m_zoom / 2 * (q.y < 0 ? -1 : 1);
  const Point s = GetScrollPosition();
  return Point{ViewDiv(W * q.x + hx, w) + m_origin.x - s.x, ViewDiv(H * q.y + hy, h) + m_origin.y - s.y};
}

Rect CLumisetView::ClientRectToImage(const Rect& r) const {
  const Point a = ClientToImage(Point{r.left, r.top}), b = ClientToImage(Point{r.right, r.bottom});
  return Rect{a.x, a.y, b.x, b.y};
}

Rect CLumisetView::ImageRectToClient(const Rect& r) const {
  const Point a = ImageToClientCentred(Point{r.left, r.top}), b = ImageToClientCentred(Point{r.right, r.bottom});
  return Rect{a.x, a.y, b.x, b.y};
}

Rect CLumisetView::ImageRectToClientRounded(const Rect& r) const {
  const Point a = ImageToClientRounded(Point{r.left, r.top}), b = ImageToClientRounded(Point{r.right, r.bottom});
  return Rect{a.x, a.y, b.x, b.y};
}

Rect CLumisetView::PixelToClientRect(Point q) const {
  if (m_imageRect.right == m_imageRect.left || m_imageRect.bottom == m_imageRect.top) return Rect{0, 0, 0, 0};
  // The far corner is the near corner of the next pixel, so neighbouring cells share an edge
  // without a gap: at zoom 4, pixel 3 spans 12 to 16 before origin and scroll. In a reduced view
  // both corners can coincide and the rectangle is empty.
  const Point a = ImageToClient(q), b = ImageToClient(Point{q.x + 1, q.y + 1});
  return Rect{a.x, a.y, b.x, b.y};
}

bool CLumisetView::IsClientPointInside(Point p) const {
  const Point c = ClientSize();
  // The right and bottom edges count as inside, so a rectangle ending exactly at the client size
  // passes IsClientRectInside.
  return p.x >= 0 && p.y >= 0 && p.x <= c.x && p.y <= c.y;
}

bool CLumisetView::IsClientRectInside(const Rect& r) const {
  return IsClientPointInside(Point{r.left, r.top}) && IsClientPointInside(Point{r.right, r.bottom});
}

bool CLumisetView::ClipToClient(Rect& r) const {
  const Point c = ClientSize();
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, c.x);
  r.bottom = std::min(r.bottom, c.y);
  // The rectangle has been changed even when the result is false, so a caller must not go on using
  // it then. One of zero width or height still returns true.
  return r.right >= r.left && r.bottom >= r.top;
}

// The image already holds the new pixels: the pane repaints the rectangle from it at once.
void CLumisetView::FillClientRect(const Rect& r, int) { update(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void CLumisetView::InvalidateClientRect(const Rect& r) {
  // The corners are put in order because a drag can run in any direction. A QRect built from two
  // points includes both, so the far edge is repainted too.
  update(QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
               QPoint(std::max(r.left, r.right), std::max(r.top, r.bottom))));
}

void CLumisetView::ToggleFigure(const Figure& figure) {
  // Removal needs an equal figure, so a caller must pass the same end points it used to show it. A
  // figure whose points differ is added as a second one.
  auto it = std::find(m_overlay.begin(), m_overlay.end(), figure);
  if (it != m_overlay.end())
    m_overlay.erase(it);
  else
    m_overlay.push_back(figure);
  update();
}

void CLumisetView::XorLine(Point a, Point b) { ToggleFigure(Figure{FigureKind::kLine, a, b}); }
void CLumisetView::XorRectangle(Point a, Point b) { ToggleFigure(Figure{FigureKind::kRectangle, a, b}); }
void CLumisetView::XorEllipse(Point a, Point b) { ToggleFigure(Figure{FigureKind::kEllipse, a, b}); }

// ---- placement and zoom

void CLumisetView::FitImageToClient() {
  const Bmp* image = Image();
  if (!image) return;
  const Point c = ClientSize();
  const double cw = c.x, ch = c.y, w = image->GetWidth(), h = image->GetHeight();
  int width, height;
  // The side that is tighter relative to the client decides the scale, and the other is centred. A
  // 100 by 100 image in a 200 by 100 client has 1 > 0.5, so it fills the height, is 100 wide and
  // starts at x = 50.
  if (ch > 0 && cw > 0 && h / ch > w / cw) {
    height = static_cast<int>(ch);
    width = static_cast<int>(w * ch / h);
    m_origin = Point{(static_cast<int>(cw) - width) / 2, 0};
  } else {
    width = static_cast<int>(cw);
    height = w > 0 ? static_cast<int>(h * cw / w) : 0;
    m_origin = Point{0, (static_cast<int>(ch) - height) / 2};
  }
  m_imageRect = Rect{m_origin.x, m_origin.y, m_origin.x + width, m_origin.y + height};
}

void CLumisetView::SetScaledImageRect() {
  const Bmp* image = Image();
  const int w = image ? image->GetWidth() : 0, h = image ? image->GetHeight() : 0;
  m_imageRect = Rect{0, 0, w * m_zoom, h * m_zoom};
  m_origin = Point{0, 0};
}

// Runs in every paint, so a changed image or client size is picked up without a separate call. In
// the fitted view it also resets m_zoom to 1, which the centred mappings and the next right-click
// step start from.
void CLumisetView::Place() {
  const Bmp* image = Image();
  if (!image) return;
  if (m_scalable) {
    SetScaledImageRect();
    const Point size{image->GetWidth() * m_zoom, image->GetHeight() * m_zoom};
    SetScrollSizes(MM_TEXT, size, Point{m_zoom, m_zoom}, Point{m_zoom, m_zoom});
    SetScrollSizes(MM_TEXT, size, Point{m_zoom, m_zoom}, Point{m_zoom, m_zoom});
  } else {
    m_zoom = 1;
    SetScrollSizes(MM_TEXT, Point{0, 0});
    FitImageToClient();
    SetScrollSizes(MM_TEXT, Point{0, 0});
    // The fit is repeated after the sizes are set again, so the final placement uses the client
    // size as it stands after those calls.
    FitImageToClient();
  }
}

void CLumisetView::ZoomAt(Point p) {
  const Bmp* image = Image();
  if (!image) return;
  // This must come before SetScaledImageRect: p refers to the placement still on screen. Callers
  // have already changed m_zoom, which is harmless because ClientToImage reads only the rectangle,
  // origin and scroll position.
  const Point q = ClientToImage(p);
  m_scalable = true;
  SetScaledImageRect();
  const Point c = ClientSize();
  int x = std::max(0, q.x * m_zoom - c.x / 2);
  int y = std::max(0, q.y * m_zoom - c.y / 2);
  // Dividing and multiplying by m_zoom snaps the scroll position to a whole image pixel. For q.x =
  // 100 at zoom 4 in a client 300 wide, 400 - 150 = 250 becomes 62 * 4 = 248, given a scale of 1.
  x = static_cast<int>(image->GetScaleX() * (x / m_zoom) * m_zoom);
  y = static_cast<int>(image->GetScaleY() * (y / m_zoom) * m_zoom);
  const Point size{image->GetWidth() * m_zoom, image->GetHeight() * m_zoom};
  SetScrollSizes(MM_TEXT, size, Point{m_zoom, m_zoom}, Point{m_zoom, m_zoom});
  // The scroll sizes are set for the new zoom first, so that the position is applied to the
  // enlarged image and not to the old extent.
  ScrollToPosition(Point{x, y});
  SetScrollSizes(MM_TEXT, size, Point{m_zoom, m_zoom}, Point{m_zoom, m_zoom});
  update();
  if (m_doc) m_doc->UpdatePanes(this == m_doc->GetPane(0) ? m_doc->GetPane(1) : m_doc->GetPane(0));
}

// ---- view protocol

void CLumisetView::OnInitialUpdate() {
  CScrollViewKx::OnInitialUpdate();
  // A small initial extent; Place sets the real one once there is an image to paint.
  SetScrollSizes(MM_TEXT, Point{10, 10});
}

void CLumisetView::OnUpdate(CViewKx* sender, long hint, void* hintObject) {
  // Any non-null hint object means that only the pixels changed: both panes repaint and the base
  // class is not told. Its value is never read here.
  if (hintObject) {
    update();
    if (CLumisetView* other = GetOtherPane()) other->update();
    return;
  }
  CScrollViewKx::OnUpdate(sender, hint, hintObject);
}

// Draws the whole picture through the context's BmpView onto a given painter, without mask outline
// or overlay. Screen repaints do not come here; paintEvent uses DrawImagePart.
void CLumisetView::OnDraw(QPainter& dc) {
  const Point c = ClientSize();
  dc.fillRect(QRect(0, 0, c.x, c.y), palette().color(QPalette::Base));
  Bmp* image = Image();
  if (!image || !m_doc) return;
  m_doc->GetCurrentContext()->GetDrawer().SetImage(image);
  Place();
  if (m_imageRect.right - m_imageRect.left <= 0 || m_imageRect.bottom - m_imageRect.top <= 0) return;
  const Point s = GetScrollPosition();
  m_doc->GetCurrentContext()->GetDrawer().Draw(
      dc, QRect(m_imageRect.left, m_imageRect.top, m_imageRect.right - m_imageRect.left, m_imageRect.bottom - m_imageRect.top),
      QPoint(s.x, s.y));
}

// The pixels of the image under the client rectangle `dirty`, nearest pixel, into the buffer
// that covers that rectangle: the cost follows the area repainted, never the image's size, so
// that painting follows the mouse on large images.
void CLumisetView::DrawImagePart(QImage& buffer, const QRect& dirty) const {
  const Bmp* image = Image();
  const BmpKind kind = image ? image->GetKind() : Bmp::kNone;
  if (!image || kind < Bmp::kOneBit || kind > Bmp::kTrueColour) return;
  const long long W = m_imageRect.right - m_imageRect.left, H = m_imageRect.bottom - m_imageRect.top;
  if (W <= 0 || H <= 0) return;
  const int w = image->GetWidth(), h = image->GetHeight();
  QRgb table[256];
  const BmpPalette& palette = image->GetPalette();
  for (int i = 0; i < 256; ++i) {
    // Indices beyond the palette's end get a default colour, so every 8-bit pixel value has an
    // entry and the lookup below cannot leave the table.
    const BmpColor c = i < palette.GetCount() ? palette.GetAt(i) : BmpColor();
    table[i] = qRgb(c.GetRed(), c.GetGreen(), c.GetBlue());
  }
  const Point s = GetScrollPosition();
  // The source column for each client column is worked out once and reused for every row. -1 marks
  // columns beside the image, whose buffer pixels keep the background colour.
  std::vector<int> columns(static_cast<size_t>(dirty.width()));
  for (int x = 0; x < dirty.width(); ++x) {
    const long long px = dirty.left() + x + s.x - m_imageRect.left;
    columns[static_cast<size_t>(x)] = px < 0 || px >= W ? -1 : static_cast<int>(w * px / W);
  }
  for (int y = 0; y < dirty.height(); ++y) {
    const long long py = dirty.top() + y + s.y - m_imageRect.top;
    if (py < 0 || py >= H) continue;
    // Scales to an image row, then flips it to the bottom-up row GetPixel takes here: with h = 100
    // and H = 400, py = 10 gives row 2 and DIB row 97.
    const int dib = h - 1 - static_cast<int>(h * py / H);
    auto* line = reinterpret_cast<QRgb*>(buffer.scanLine(y));
    for (int x = 0; x < dirty.width(); ++x) {
      const int ix = columns[static_cast<size_t>(x)];
      if (ix < 0) continue;
      const int v = image->GetPixel(ix, dib);
      line[x] = kind == Bmp::kTrueColour ? (0xFF000000u | (static_cast<unsigned>(v) & 0xFFFFFFu)) : table[v & 0xFF];
    }
  }
}

void CLumisetView::paintEvent(QPaintEvent* event) {
  const Point c = ClientSize();
  if (c.x <= 0 || c.y <= 0) return;
  const QRect dirty = event->rect().intersected(QRect(0, 0, c.x, c.y));
  if (dirty.isEmpty()) return;
  QImage buffer(dirty.size(), QImage::Format_RGB32);
  buffer.fill(palette().color(QPalette::Base));
  if (Image() && m_doc) {
    m_doc->GetCurrentContext()->GetDrawer().SetImage(Image());
    // The placement must be current before DrawImagePart and before the outline and handles below
    // are mapped, since all of them read m_imageRect and m_origin.
    Place();
    DrawImagePart(buffer, dirty);
  }
  {
    QPainter dc(&buffer);
    // Shifts the painter so that the outline and figures can be given in client coordinates
    // although the buffer starts at the corner of the dirty rectangle.
    dc.translate(-dirty.left(), -dirty.top());
    // The exclusive-or works on freshly drawn pixels in the buffer, never on the screen, so
    // repeated repaints do not make figures cancel themselves.
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setPen(QPen(ViewColourOf(photra::kXorGrey), 1));
    dc.setBrush(Qt::NoBrush);
    CMask* mask = m_doc ? &m_doc->GetMask() : nullptr;
    if (mask && Image() && mask->HasShape() && m_doc->GetMaskShown()) {
      const BmpPolylineArray lines = mask->ToImagePolylines();
      for (const BmpPolyline& line : lines) {
        const size_t n = line.size();
        if (n < 2) continue;
        // A closed outline has one more segment, from the last point back to the first through the
        // modulo below: four points give four segments closed and three open.
        const size_t segments = m_outlineClosed ? n : n - 1;
        for (size_t j = 0; j < segments; ++j) {
          const Point a = ImageToClientCentred(line[j]), b = ImageToClientCentred(line[(j + 1) % n]);
          dc.drawLine(a.x, a.y, b.x, b.y);
        }
      }
      if (m_doc->GetToolFamily() == photra::kFamilyMask && m_doc->GetToolId() == photra::kToolMoveMask) {
        const Rect r = ImageRectToClient(mask->GetPlacement());
        const int L = r.left - 1, T = r.top - 1, R = r.right + 1, B = r.bottom + 1;
        const int cx = (L + R) / 2, cy = (T + B) / 2;
        dc.setBrush(ViewColourOf(photra::kXorGrey));
        // Eight handles of 8 by 8 pixels lie just outside the rectangle: the corners clockwise
        // from top left, then the middles of top, bottom, right and left. kHandleCursors in
        // UpdateToolCursor follows the same order, so change both together.
        const QRect handles[] = {QRect(QPoint(L - 8, T - 8), QPoint(L - 1, T - 1)), QRect(QPoint(R, T - 8), QPoint(R + 7, T - 1)),
                                 QRect(QPoint(R, B), QPoint(R + 7, B + 7)),         QRect(QPoint(L - 8, B), QPoint(L - 1, B + 7)),
                                 QRect(QPoint(cx - 4, T - 8), QPoint(cx + 3, T - 1)), QRect(QPoint(cx - 4, B), QPoint(cx + 3, B + 7)),
                                 QRect(QPoint(R, cy - 4), QPoint(R + 7, cy + 3)),   QRect(QPoint(L - 8, cy - 4), QPoint(L - 1, cy + 3))};
        for (const QRect& h : handles) dc.fillRect(h, ViewColourOf(photra::kXorGrey));
        dc.setBrush(Qt::NoBrush);
      }
    }
    for (const Figure& f : m_overlay) {
      switch (f.kind) {
        case FigureKind::kLine: dc.drawLine(f.a.x, f.a.y, f.b.x, f.b.y); break;
        case FigureKind::kRectangle: dc.drawRect(QRect(QPoint(f.a.x, f.a.y), QPoint(f.b.x, f.b.y)).normalized()); break;
        case FigureKind::kEllipse:
          // With the brush set, the exclusive-or covers the ellipse's whole inside, unlike the
          // line and rectangle. It is cleared afterwards so that a following rectangle stays
          // hollow.
          dc.setBrush(ViewColourOf(photra::kXorGrey));
          dc.drawEllipse(QRect(QPoint(f.a.x, f.a.y), QPoint(f.b.x, f.b.y)).normalized());
          dc.setBrush(Qt::NoBrush);
          break;
      }
    }
  }
  // The painter on the buffer has ended with the block above, so the buffer is complete before it
  // is copied to the screen in one step.
  QPainter screen(this);
  screen.drawImage(dirty.topLeft(), buffer);
}

// ---- mouse dispatch

void CLumisetView::OnLButtonDown(Point p) {
  if (!Loaded()) return;
  m_doc->SetActivePane(this);
  switch (m_doc->GetToolFamily()) {
    case photra::kFamilyMask: MaskPress(p); break;
    case photra::kFamilyPaint: PaintPress(p); break;
    case photra::kFamilyZoom: ZoomPress(p); break;
    default: break;
  }
}

void CLumisetView::OnMouseMove(Point p) {
  if (!Loaded()) return;
  // The cursor follows the mouse only between gestures; during a capture it keeps the shape it had
  // at the press.
  if (!HasCapture()) UpdateToolCursor(p);
  if (!HasCapture() || !m_tracking) return;
  switch (m_doc->GetToolFamily()) {
    case photra::kFamilyMask: MaskDrag(p); break;
    case photra::kFamilyPaint: PaintDrag(p); break;
    case photra::kFamilyZoom: ZoomDrag(p); break;
    default: break;
  }
}

void CLumisetView::OnLButtonUp(Point p) {
  if (!Loaded()) return;
  if (HasCapture() && m_tracking) {
    switch (m_doc->GetToolFamily()) {
      case photra::kFamilyMask: MaskRelease(p); break;
      case photra::kFamilyPaint: PaintRelease(p); break;
      case photra::kFamilyZoom: ZoomRelease(p); break;
      default: break;
    }
  }
  // A gesture may have changed the tool (a finished mask selects the move tool) or the image.
  if (m_doc->GetEditor()) m_doc->GetEditor()->UpdateCommandUi();
}

void CLumisetView::OnRButtonDown(Point p) {
  if (!Loaded()) return;
  // During a captured drag the right button belongs to the mask or paint tool and never zooms; for
  // other families it is ignored.
  if (HasCapture() && m_tracking) {
    if (m_doc->GetToolFamily() == photra::kFamilyMask) MaskRightPress(p);
    if (m_doc->GetToolFamily() == photra::kFamilyPaint) PaintRightPress(p);
    return;
  }
  if (m_tracking) return;
  m_zoom *= 2;
  // The steps run 1, 2, 4, 8, 16, 32 and back to 1. Step 1 after 32 is the image at its own size,
  // not the fitted view, because ZoomAt turns m_scalable on.
  if (m_zoom > 32) m_zoom = 1;
  ZoomAt(p);
}

// The cursor of the current tool; over the move tool's rectangle, the cursor of the part under
// the mouse (moving inside, sizing on a handle).
void CLumisetView::UpdateToolCursor(Point p) {
  const int family = m_doc->GetToolFamily();
  Qt::CursorShape shape = family >= photra::kFamilyMask && family <= photra::kFamilyZoom ? Qt::CrossCursor : Qt::ArrowCursor;
  if (family == photra::kFamilyMask && m_doc->GetToolId() == photra::kToolMoveMask && m_doc->GetMask().HasShape() &&
      m_doc->GetMaskShown()) {
    static constexpr Qt::CursorShape kHandleCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                                          Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeVerCursor,
                                                          Qt::SizeHorCursor,   Qt::SizeHorCursor};
    const int part = MaskTrackerPartAt(p);
    // Part 1 is the inside and parts from 2 on are handles, so part 2 takes entry 0. The table has
    // eight entries, so part must not exceed 9.
    shape = part == 1 ? Qt::SizeAllCursor : part >= 2 ? kHandleCursors[part - 2] : Qt::ArrowCursor;
  }
  if (cursor().shape() != shape) setCursor(shape);
}

// ---- zoom area

void CLumisetView::ZoomPress(Point p) {
  m_tracking = true;
  if (m_doc->GetToolId() != photra::kToolZoomArea) return;
  m_anchor = m_current = ClientToImage(p);
  // Shows a rectangle with both corners on the same pixel, so that the first ZoomDrag or
  // ZoomRelease has a figure to remove.
  XorRectangle(ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
  SetCapture();
}

void CLumisetView::ZoomDrag(Point p) {
  if (m_doc->GetToolId() != photra::kToolZoomArea) return;
  // The old rectangle must be removed before m_current changes, as its end points are computed
  // again from the stored image points.
  XorRectangle(ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
  m_current = ClientToImage(p);
  XorRectangle(ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
}

void CLumisetView::ZoomRelease(Point) {
  if (m_doc->GetToolId() == photra::kToolZoomArea) {
    // Both the removal and the centre below need the mapping the drag used, so they come before
    // m_zoom is changed.
    XorRectangle(ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
    const Point centre = ImageToClientCentred(Point{(m_anchor.x + m_current.x) / 2, (m_anchor.y + m_current.y) / 2});
    const Point c = ClientSize();
    const int ex = std::abs(m_anchor.x - m_current.x), ey = std::abs(m_anchor.y - m_current.y);
    // An extent of zero counts as the largest zoom, so a click without a drag zooms to 32 and also
    // avoids a division by zero.
    double rx = ex ? static_cast<double>(c.x) / ex : 32.0, ry = ey ? static_cast<double>(c.y) / ey : 32.0;
    rx = std::clamp(rx, 1.0, 32.0);
    ry = std::clamp(ry, 1.0, 32.0);
    // The smaller ratio lets both extents fit, and the cast rounds down: an area of 40 by 100 in a
    // client of 400 by 300 gives 10 and 3, so the zoom becomes 3.
    m_zoom = static_cast<int>(std::min(rx, ry));
    ZoomAt(centre);
  }
  ReleaseCapture();
  m_tracking = false;
}
