// Device context over QPainter; see dc.h for the pixel rules.
#include "ui/dc.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRegion>

#include <algorithm>
#include <atomic>
#include <cmath>

static_assert(sizeof(POINT) == sizeof(QPoint), "POINT and QPoint share their layout");

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// A colour reference as a 32-bit RGB pixel (alpha left at 0: the XOR overlay only flips the
// colour bits).
uint32_t ToPixel(COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); }
COLORREF FromPixel(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }

std::atomic<int> g_beeps{0};

}  // namespace

// ---------------------------------------------------------------- pens, brushes, bitmaps

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  m_style = style;
  m_width = width < 0 ? 0 : width;
  m_colour = colour;
  m_created = true;
  return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
  m_style = BS_SOLID;
  m_hatch = 0;
  m_colour = colour;
  m_created = true;
  return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF colour) {
  m_style = BS_HATCHED;
  m_hatch = hatch;
  m_colour = colour;
  m_created = true;
  return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return FALSE;
  m_style = int(brush->lbStyle);
  m_hatch = int(brush->lbHatch);
  m_colour = brush->lbColor;
  m_created = true;
  return TRUE;
}

class CBitmapImage {
 public:
  explicit CBitmapImage(const QImage& i) : image(i.convertToFormat(QImage::Format_RGB32)) {}
  QImage image;
};

HBITMAP CreateBitmapFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  return new CBitmapImage(image);
}

void DeleteBitmap(HBITMAP bitmap) { delete bitmap; }

bool GetBitmapSize(HBITMAP bitmap, int* width, int* height) {
  if (!bitmap) return false;
  if (width) *width = bitmap->image.width();
  if (height) *height = bitmap->image.height();
  return true;
}

void MessageBeep(UINT) {
  ++g_beeps;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QGuiApplication::platformName() != "offscreen")
    QApplication::beep();
}

int qv::ui::BeepCount() { return g_beeps.load(); }

// ---------------------------------------------------------------- regions

CRgn::CRgn() : m_region(new QRegion) {}
CRgn::~CRgn() = default;

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  m_pending.clear();
  *m_region = QRegion();
  if (right > left && bottom > top) *m_region = QRegion(left, top, right - left, bottom - top);
  m_created = true;
  return TRUE;
}

void CRgn::UnionRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  m_created = true;
  m_pending.push_back(RECT{left, top, right, bottom});
}

// Pairwise merging keeps the cost of a union of n rectangles near n log n, where adding them one
// by one to a growing region would take time in the square of n.
void CRgn::Flush() const {
  if (m_pending.empty()) return;
  std::vector<QRegion> parts;
  parts.reserve(m_pending.size() + 1);
  for (const RECT& r : m_pending) parts.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
  m_pending.clear();
  if (!m_region->isEmpty()) parts.push_back(*m_region);
  while (parts.size() > 1) {
    size_t out = 0;
    for (size_t i = 0; i < parts.size(); i += 2)
      parts[out++] = (i + 1 < parts.size()) ? parts[i].united(parts[i + 1]) : parts[i];
    parts.resize(out);
  }
  *m_region = parts.front();
}

const QRegion& CRgn::Region() const {
  Flush();
  return *m_region;
}

// a combined with b by RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF; false for any other mode.
static bool Combine(const QRegion& a, const QRegion& b, int mode, QRegion& out) {
  switch (mode) {
    case RGN_AND: out = a.intersected(b); return true;
    case RGN_OR: out = a.united(b); return true;
    case RGN_XOR: out = a.xored(b); return true;
    case RGN_DIFF: out = a.subtracted(b); return true;
    default: return false;
  }
}

static int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!a || !a->m_created) return RGN_ERROR;
  if (mode != RGN_COPY && (!b || !b->m_created)) return RGN_ERROR;
  QRegion result;
  if (mode == RGN_COPY)
    result = a->Region();
  else if (!Combine(a->Region(), b->Region(), mode, result))
    return RGN_ERROR;
  m_pending.clear();
  *m_region = result;
  m_created = true;
  return RegionKind(result);
}

int CRgn::GetRgnBox(RECT* box) const {
  const QRegion& r = Region();
  const QRect b = r.boundingRect();
  if (box) *box = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return m_created ? RegionKind(r) : RGN_ERROR;
}

void CRgn::SetRegion(const QRegion& region) {
  m_pending.clear();
  *m_region = region;
  m_created = true;
}

BOOL CRgn::PtInRegion(int x, int y) const { return Region().contains(QPoint(x, y)); }

void CRgn::DeleteObject() {
  m_pending.clear();
  *m_region = QRegion();
  m_created = false;
}

// ---------------------------------------------------------------- device context

struct CDC::Impl {
  HBITMAP selectedBitmap = nullptr;  // memory device context
  QImage overlay;                    // XOR overlay, made on first use
  QImage scratch;                    // coverage of one XOR primitive
  QPainter painter;
  bool hasClip = false;
  QRegion clip;
  CPen* pen = nullptr;
  CBrush* brush = nullptr;
  COLORREF bkColor = 0xFFFFFF;
  POINT position{0, 0};
  // The QPen last made and the values it was made from.
  QPen qpen;
  int penKey[3] = {-1, -1, -1};

  QImage* Device(CDC* dc) { return selectedBitmap ? &selectedBitmap->image : dc->m_target; }
};

CDC::CDC(QImage* target, bool printing) : m(new Impl), m_target(target), m_printing(printing) {}
CDC::CDC() : m(new Impl) {}
CDC::~CDC() {
  if (m->painter.isActive()) m->painter.end();
}

BOOL CDC::CreateCompatibleDC(CDC*) { return TRUE; }

HBITMAP CDC::SelectObject(HBITMAP bitmap) {
  Flush();
  HBITMAP old = m->selectedBitmap;
  m->selectedBitmap = bitmap;
  m->overlay = QImage();
  return old;
}

void CDC::Flush() {
  if (m->painter.isActive()) m->painter.end();
}

// The painter on the picture, begun when first needed.
QPainter* CDC::Painter() {
  if (!m->painter.isActive()) {
    QImage* device = m->Device(this);
    if (!device || device->isNull()) return nullptr;
    m->painter.begin(device);
    m->painter.setRenderHint(QPainter::Antialiasing, false);
    m->painter.setBackgroundMode(Qt::TransparentMode);
    m->penKey[0] = -1;
    if (m->hasClip) m->painter.setClipRegion(m->clip);
  }
  return &m->painter;
}

const QImage& CDC::Overlay() const {
  QImage* device = m->Device(const_cast<CDC*>(this));
  if (m->overlay.isNull() && device && !device->isNull()) {
    m->overlay = QImage(device->size(), QImage::Format_RGB32);
    m->overlay.fill(0u);
  }
  return m->overlay;
}

QImage CDC::Composed() const {
  const_cast<CDC*>(this)->Flush();
  QImage* device = m->Device(const_cast<CDC*>(this));
  if (!device || device->isNull()) return QImage();
  QImage out = device->convertToFormat(QImage::Format_RGB32);
  if (m->overlay.isNull()) return out;
  for (int y = 0; y < out.height(); ++y) {
    auto* d = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* o = reinterpret_cast<const uint32_t*>(m->overlay.constScanLine(y));
    for (int x = 0; x < out.width(); ++x) d[x] ^= o[x];
  }
  return out;
}

void CDC::ClearOverlay() {
  if (!m->overlay.isNull()) m->overlay.fill(0u);
}

CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = m->pen;
  m->pen = pen;
  return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* old = m->brush;
  m->brush = brush;
  return old;
}

void CDC::SelectStockObject(int object) {
  if (object == NULL_PEN) m->pen = nullptr;
  if (object == NULL_BRUSH) m->brush = nullptr;
}

int CDC::SetROP2(int mode) {
  const int old = m_rop2;
  m_rop2 = mode;
  return old;
}

int CDC::SetPolyFillMode(int mode) {
  const int old = m_fillMode;
  m_fillMode = mode;
  return old;
}

int CDC::SetBkMode(int mode) {
  const int old = m_bkMode;
  m_bkMode = mode;
  return old;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
  const COLORREF old = m->bkColor;
  m->bkColor = colour;
  return old;
}

int CDC::SetStretchBltMode(int) { return COLORONCOLOR; }

bool CDC::HasPen() const { return m->pen && m->pen->IsCreated() && m->pen->Style() != PS_NULL; }
bool CDC::HasBrush() const { return m->brush && m->brush->IsCreated() && m->brush->Style() != BS_NULL; }

// The QPen of the selected pen in a colour; cosmetic for widths 0 and 1, flat caps so that a
// polyline leaves its last point unset.
const QPen& CDC::MakePen(COLORREF colour) {
  const CPen* p = m->pen;
  const int key[3] = {p->Style(), p->Width(), int(colour & 0xFFFFFF)};
  if (std::equal(key, key + 3, m->penKey)) return m->qpen;
  std::copy(key, key + 3, m->penKey);
  Qt::PenStyle style = Qt::SolidLine;
  switch (p->Style()) {
    case PS_DASH: style = Qt::DashLine; break;
    case PS_DOT: style = Qt::DotLine; break;
    case PS_DASHDOT: style = Qt::DashDotLine; break;
    case PS_DASHDOTDOT: style = Qt::DashDotDotLine; break;
    default: break;
  }
  const int width = p->Width() <= 1 ? 0 : p->Width();
  m->qpen = QPen(QBrush(ToQColor(colour)), width, style, width == 0 ? Qt::FlatCap : Qt::RoundCap,
                 width == 0 ? Qt::MiterJoin : Qt::RoundJoin);
  return m->qpen;
}

QBrush CDC::MakeBrush(COLORREF colour) const {
  const CBrush* b = m->brush;
  if (b->Style() == BS_HATCHED) {
    Qt::BrushStyle s = Qt::HorPattern;
    switch (b->Hatch()) {
      case HS_VERTICAL: s = Qt::VerPattern; break;
      case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
      case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
      case HS_CROSS: s = Qt::CrossPattern; break;
      case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
      default: break;
    }
    return QBrush(ToQColor(colour), s);
  }
  return QBrush(ToQColor(colour));
}

// Draws one primitive. In copy mode the fill and the outline go onto the picture. In XOR mode
// they are drawn as coverage into the scratch image (fill in one marker, outline over it in
// another), and each covered pixel of the overlay is XORed once, with the pen colour where the
// outline covers it and with the brush colour elsewhere.
template <class Fill, class Outline>
bool CDC::Draw(bool fill, bool outline, const QRect& bounds, Fill&& drawFill, Outline&& drawOutline) {
  if (!fill && !outline) return true;
  if (m_rop2 != R2_XORPEN) {
    QPainter* p = Painter();
    if (!p) return false;
    if (fill) {
      p->setPen(Qt::NoPen);
      p->setBrush(MakeBrush(m->brush->Color()));
      p->setBackgroundMode(m_bkMode == OPAQUE && m->brush->Style() == BS_HATCHED ? Qt::OpaqueMode
                                                                                : Qt::TransparentMode);
      p->setBackground(QBrush(ToQColor(m->bkColor)));
      drawFill(*p);
    }
    if (outline) {
      p->setPen(MakePen(m->pen->Color()));
      p->setBrush(Qt::NoBrush);
      drawOutline(*p);
    }
    return true;
  }
  const QImage& overlay = Overlay();
  if (overlay.isNull()) return false;
  QRect area = bounds.intersected(overlay.rect());
  if (m->hasClip) area = area.intersected(m->clip.boundingRect());
  if (area.isEmpty()) return true;
  if (m->scratch.size() != overlay.size()) m->scratch = QImage(overlay.size(), QImage::Format_ARGB32_Premultiplied);
  constexpr QRgb kFillMark = 0xFF0000FFu, kPenMark = 0xFF00FF00u;
  {
    QPainter s(&m->scratch);
    s.setCompositionMode(QPainter::CompositionMode_Source);
    s.fillRect(area, Qt::transparent);
    s.setCompositionMode(QPainter::CompositionMode_SourceOver);
    s.setClipRect(area);
    if (fill) {
      s.setPen(Qt::NoPen);
      QBrush b = MakeBrush(0);
      b.setColor(QColor::fromRgba(kFillMark));
      s.setBrush(b);
      drawFill(s);
    }
    if (outline) {
      QPen pen = MakePen(m->pen->Color());
      pen.setColor(QColor::fromRgba(kPenMark));
      s.setPen(pen);
      s.setBrush(Qt::NoBrush);
      drawOutline(s);
    }
  }
  const uint32_t penX = outline ? ToPixel(m->pen->Color()) : 0;
  const uint32_t fillX = fill ? ToPixel(m->brush->Color()) : 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(m->scratch.constScanLine(y));
    auto* o = reinterpret_cast<uint32_t*>(m->overlay.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb v = s[x];
      if (v == 0) continue;
      if (m->hasClip && !m->clip.contains(QPoint(x, y))) continue;
      o[x] ^= (v == kPenMark) ? penX : (v == kFillMark ? fillX : 0u);
    }
  }
  return true;
}

namespace {
QRect BoundsOf(const POINT* pts, int n, int grow) {
  int l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y;
  for (int i = 1; i < n; ++i) {
    l = std::min<int>(l, pts[i].x);
    r = std::max<int>(r, pts[i].x);
    t = std::min<int>(t, pts[i].y);
    b = std::max<int>(b, pts[i].y);
  }
  return QRect(QPoint(l - grow, t - grow), QPoint(r + grow, b + grow));
}
}  // namespace

int CDC::PenGrow() const { return HasPen() ? m->pen->Width() / 2 + 2 : 2; }

POINT CDC::MoveTo(int x, int y) {
  const POINT old = m->position;
  m->position = POINT{x, y};
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  const POINT pts[2] = {m->position, POINT{x, y}};
  m->position = POINT{x, y};
  return Polyline(pts, 2);
}

POINT CDC::GetCurrentPosition() const { return m->position; }

BOOL CDC::PolyBezierTo(const POINT* points, int count) {
  if (!points || count < 0 || count % 3 != 0) return FALSE;
  // The deviation of n equal chords from a cubic is at most 3/4 of its largest second
  // difference over n squared: n = sqrt(3 * bend) keeps it within a quarter pixel.
  constexpr int kMaxSteps = 256;
  POINT line[kMaxSteps + 1];
  for (int i = 0; i < count; i += 3) {
    const double x0 = m->position.x, y0 = m->position.y;
    const double x1 = points[i].x, y1 = points[i].y, x2 = points[i + 1].x, y2 = points[i + 1].y;
    const double x3 = points[i + 2].x, y3 = points[i + 2].y;
    const double bend =
        std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2), std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
    const int steps = static_cast<int>(std::clamp(std::ceil(std::sqrt(3.0 * bend)), 1.0, double(kMaxSteps)));
    line[0] = m->position;
    for (int k = 1; k < steps; ++k) {
      const double u = static_cast<double>(k) / steps, v = 1.0 - u;
      const double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
      line[k] = POINT{static_cast<LONG>(std::floor(b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3 + 0.5)),
                      static_cast<LONG>(std::floor(b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3 + 0.5))};
    }
    line[steps] = points[i + 2];
    m->position = points[i + 2];
    Polyline(line, steps + 1);
  }
  return TRUE;
}

// ---------------------------------------------------------------- thin solid lines

namespace {

// One segment of a thin line, end excluded, into a 32-bit picture clipped to [cx0, cx1) x [cy0, cy1).
// Along the major axis (x when |dx| >= |dy|) one pixel per step; across it the pixel nearest the
// exact line, a tie going to the smaller coordinate (left or up), so that a segment covers the same
// pixels whichever way it is drawn, but for the end left unset.
struct LineRaster {
  uint32_t* bits;
  int64_t stride;  // in pixels
  int64_t cx0, cy0, cx1, cy1;
  uint32_t pixel;

  void Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy))
      Run(x0, y0, dx, dy, cx0, cx1, cy0, cy1, 1, stride);
    else
      Run(y0, x0, dy, dx, cy0, cy1, cx0, cx1, stride, 1);
  }

  // The segment in major (u) and minor (v) coordinates: u steps by one pixel (pointer step uStep),
  // v by the rounded slope (pointer step vStep). Pixel i (0 <= i < |du|) lies at u0 + su * i and
  // v0 + sv * r(i), r(i) = floor((2 i a + D - c) / 2D) with D = |du|, a = |dv|, and c = 1 when v
  // grows (a tie rounds down to the smaller v) or 0 when it shrinks (a tie rounds up in r, which is
  // again the smaller v).
  void Run(int64_t u0, int64_t v0, int64_t du, int64_t dv, int64_t uLo, int64_t uHi, int64_t vLo, int64_t vHi,
           int64_t uStep, int64_t vStep) const {
    const int64_t D = du < 0 ? -du : du, a = dv < 0 ? -dv : dv;
    const int64_t su = du < 0 ? -1 : 1, sv = dv < 0 ? -1 : 1;
    // Steps whose u lies inside the clip.
    int64_t i0, i1;
    if (su > 0) {
      i0 = std::max<int64_t>(0, uLo - u0);
      i1 = std::min<int64_t>(D, uHi - u0);
    } else {
      i0 = std::max<int64_t>(0, u0 - uHi + 1);
      i1 = std::min<int64_t>(D, u0 - uLo + 1);
    }
    if (i0 >= i1) return;
    const int64_t twoD = 2 * D, twoA = 2 * a;
    int64_t r = 0, rem = D - (sv > 0 ? 1 : 0);  // r(0) = 0: D - c < 2D
    if (i0 > 0) {  // far points: 2 i0 a may pass 64 bits
      const __int128 num = __int128(2 * i0) * a + rem;
      r = int64_t(num / twoD);
      rem = int64_t(num % twoD);
    }
    int64_t v = v0 + sv * r;
    const int64_t u = u0 + su * i0;
    const int64_t pStep = su * uStep, carry = sv * vStep;
    int64_t n = i1 - i0;
    // The pixels lie between the two ends across the major axis: when both are inside, all are.
    const int64_t v1 = v0 + dv;
    if (v0 >= vLo && v0 < vHi && v1 >= vLo && v1 < vHi) {
      uint32_t* p = bits + (uStep == 1 ? v * stride + u : u * stride + v);
      const uint32_t colour = pixel;
      if (a == 0) {
        for (; n > 0; --n, p += pStep) *p = colour;
        return;
      }
      // Without a branch on the carry, which no predictor guesses on a sloped line.
      rem -= twoD;  // kept below zero between carries
      for (; n > 0; --n) {
        *p = colour;
        rem += twoA;
        const int64_t keep = ~(rem >> 63);  // all ones when the line moves across
        rem -= twoD & keep;
        p += pStep + (carry & keep);
      }
      return;
    }
    // Partly outside across the major axis: test each pixel (at most the clip's extent of them).
    int64_t uu = u;
    for (; n > 0; --n) {
      if (v >= vLo && v < vHi) bits[uStep == 1 ? v * stride + uu : uu * stride + v] = pixel;
      uu += su;
      rem += twoA;
      if (rem >= twoD) {
        rem -= twoD;
        v += sv;
      }
    }
  }
};

}  // namespace

// A solid pen one pixel wide drawn in copy mode onto a 32-bit picture: the segments are rasterised
// straight into the scanlines, clipped to the picture and to each rectangle of the clip region that
// meets the polyline's box (the rectangles do not overlap, so no pixel is drawn twice). A closed
// polyline runs from its last point back to the first as well. False when the case is not one of
// these, for the painter to draw.
bool CDC::FastPolyline(const POINT* points, int count, bool closed) {
  const int style = m->pen->Style();
  if (m_rop2 == R2_XORPEN || m->pen->Width() > 1 || (style != PS_SOLID && style != PS_INSIDEFRAME)) return false;
  QImage* device = m->Device(this);
  if (!device || device->isNull()) return false;
  const QImage::Format f = device->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
    return false;
  // The painter, when active, draws into the same pixels; a picture shared with another image is
  // made its own first, with the painter ended so that both keep drawing into the same copy.
  if (!device->isDetached() && m->painter.isActive()) m->painter.end();
  LineRaster line{reinterpret_cast<uint32_t*>(device->bits()), int64_t(device->bytesPerLine() / 4), 0, 0, 0, 0,
                  0xFF000000u | ToPixel(m->pen->Color())};
  const QRect image = device->rect();
  auto draw = [&](const QRect& clip) {
    if (clip.isEmpty()) return;
    line.cx0 = clip.left();
    line.cy0 = clip.top();
    line.cx1 = int64_t(clip.right()) + 1;
    line.cy1 = int64_t(clip.bottom()) + 1;
    for (int i = 1; i < count; ++i) line.Segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    if (closed) line.Segment(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y);
  };
  if (!m->hasClip || m->clip.rectCount() <= 1) {
    draw(m->hasClip ? image.intersected(m->clip.boundingRect()) : image);
    return true;
  }
  const QRect box = BoundsOf(points, count, 0);
  // The region's rectangles come in bands from top to bottom, each band's sorted from left to right.
  const QRect* r =
      std::partition_point(m->clip.begin(), m->clip.end(), [&](const QRect& q) { return q.bottom() < box.top(); });
  for (; r != m->clip.end() && r->top() <= box.bottom(); ++r)
    if (r->right() >= box.left() && r->left() <= box.right()) draw(image.intersected(*r));
  return true;
}

BOOL CDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  if (!HasPen()) return TRUE;
  if (FastPolyline(points, count, false)) return TRUE;
  const QPoint* q = reinterpret_cast<const QPoint*>(points);
  return Draw(false, true, BoundsOf(points, count, PenGrow()), [](QPainter&) {},
              [&](QPainter& p) { p.drawPolyline(q, count); });
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return PolyPolygon(points, &count, 1);
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygonCount) {
  if (!points || !counts || polygonCount < 1) return FALSE;
  int total = 0;
  for (int i = 0; i < polygonCount; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  const QPoint* q = reinterpret_cast<const QPoint*>(points);
  const Qt::FillRule rule = m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  auto fill = [&](QPainter& p) {
    if (polygonCount == 1) {
      p.drawPolygon(q, counts[0], rule);
      return;
    }
    QPainterPath path;
    path.setFillRule(rule);
    path.reserve(total + polygonCount);
    int at = 0;
    for (int i = 0; i < polygonCount; ++i) {
      path.moveTo(q[at]);
      for (int k = 1; k < counts[i]; ++k) path.lineTo(q[at + k]);
      path.closeSubpath();
      at += counts[i];
    }
    p.drawPath(path);
  };
  auto outline = [&](QPainter& p) {
    int at = 0;
    for (int i = 0; i < polygonCount; ++i) {
      p.drawPolygon(q + at, counts[i]);
      at += counts[i];
    }
  };
  const QRect bounds = BoundsOf(points, total, PenGrow());
  // Thin solid outlines follow the line rule of Polyline, drawn as closed polylines over the fill.
  if (HasPen() && m_rop2 != R2_XORPEN) {
    if (!Draw(HasBrush(), false, bounds, fill, outline)) return FALSE;
    // Whether lines are drawn directly depends on the pen and the picture alone: the first ring tells.
    if (FastPolyline(points, counts[0], true)) {
      for (int i = 1, at = counts[0]; i < polygonCount; at += counts[i++]) FastPolyline(points + at, counts[i], true);
      return TRUE;
    }
    return Draw(false, true, bounds, fill, outline);
  }
  return Draw(HasBrush(), HasPen(), bounds, fill, outline);
}

// The box [left, right) x [top, bottom): a 1-pixel outline lies on its border pixels and the
// fill covers what is inside it (all of it without a pen).
BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return TRUE;
  const bool pen = HasPen();
  const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
  return Draw(
      HasBrush(), pen, box.adjusted(-PenGrow(), -PenGrow(), PenGrow(), PenGrow()),
      [&](QPainter& p) { p.drawRect(pen ? box.adjusted(1, 1, -1, -1) : box); },
      [&](QPainter& p) {
        if (m->pen->Width() <= 1)
          p.drawRect(QRect(box.topLeft(), QSize(box.width() - 1, box.height() - 1)));
        else
          p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
      });
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return TRUE;
  const QRectF box(left, top, right - left - 1, bottom - top - 1);
  const QRect bounds(QPoint(left, top), QPoint(right - 1, bottom - 1));
  return Draw(HasBrush(), HasPen(), bounds.adjusted(-PenGrow(), -PenGrow(), PenGrow(), PenGrow()),
              [&](QPainter& p) { p.drawEllipse(box); }, [&](QPainter& p) { p.drawEllipse(box); });
}

// In XOR mode the pixel's overlay is XORed with the colour, so that setting it twice restores it.
COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
  QImage* device = m->Device(this);
  if (!device || !device->rect().contains(x, y)) return 0xFFFFFFFFu;
  if (m->hasClip && !m->clip.contains(QPoint(x, y))) return 0xFFFFFFFFu;
  if (m_rop2 == R2_XORPEN) {
    Overlay();
    auto* o = reinterpret_cast<uint32_t*>(m->overlay.scanLine(y));
    o[x] ^= ToPixel(colour);
    return colour;
  }
  // Through the painter: marks of single pixels come between polylines, and ending the painting
  // for each of them would cost far more than the pixel.
  QPainter* p = Painter();
  if (!p) return 0xFFFFFFFFu;
  p->fillRect(QRect(x, y, 1, 1), ToQColor(colour));
  return colour;
}

COLORREF CDC::GetPixel(int x, int y) const {
  QImage* device = m->Device(const_cast<CDC*>(this));
  if (!device || !device->rect().contains(x, y)) return 0xFFFFFFFFu;
  const_cast<CDC*>(this)->Flush();
  QRgb p = device->pixel(x, y);
  if (!m->overlay.isNull()) p ^= reinterpret_cast<const uint32_t*>(m->overlay.constScanLine(y))[x];
  return FromPixel(p);
}

void CDC::FillSolidRect(int left, int top, int right, int bottom, COLORREF colour) {
  if (right <= left || bottom <= top) return;
  QPainter* p = Painter();
  if (!p) return;
  p->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(colour));
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!source || width == 0 || height == 0 || sw == 0 || sh == 0) return FALSE;
  if (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT) return FALSE;
  QImage* device = m->Device(this);
  QImage* src = source->m->Device(source);
  if (!device || device->isNull() || !src || src->isNull()) return FALSE;
  Flush();
  source->Flush();
  const QImage srcImage = src->convertToFormat(QImage::Format_RGB32);
  if (device->format() != QImage::Format_RGB32 && device->format() != QImage::Format_ARGB32 &&
      device->format() != QImage::Format_ARGB32_Premultiplied)
    *device = device->convertToFormat(QImage::Format_RGB32);
  // Destination pixels of the (possibly mirrored) destination rectangle.
  const int x0 = std::min(x, x + width), x1 = std::max(x, x + width);
  const int y0 = std::min(y, y + height), y1 = std::max(y, y + height);
  const int cx0 = std::max(x0, 0), cx1 = std::min(x1, device->width());
  const int cy0 = std::max(y0, 0), cy1 = std::min(y1, device->height());
  for (int py = cy0; py < cy1; ++py) {
    // Nearest source row of the destination pixel's centre.
    const double fy = (py + 0.5 - y) / height;
    const int syy = sy + int(std::floor(fy * sh));
    if (syy < 0 || syy >= srcImage.height()) continue;
    const auto* srow = reinterpret_cast<const uint32_t*>(srcImage.constScanLine(syy));
    auto* drow = reinterpret_cast<uint32_t*>(device->scanLine(py));
    for (int px = cx0; px < cx1; ++px) {
      if (m->hasClip && !m->clip.contains(QPoint(px, py))) continue;
      const double fx = (px + 0.5 - x) / width;
      const int sxx = sx + int(std::floor(fx * sw));
      if (sxx < 0 || sxx >= srcImage.width()) continue;
      const uint32_t s = srow[sxx] & 0xFFFFFFu;
      uint32_t& d = drow[px];
      const uint32_t rgb = d & 0xFFFFFFu;
      const uint32_t out = rop == SRCCOPY ? s : (rop == SRCAND ? (rgb & s) : (rgb | s));
      d = 0xFF000000u | out;
    }
  }
  return TRUE;
}

int CDC::SelectClipRgn(const CRgn* region) {
  Flush();
  if (!region) {
    m->hasClip = false;
    m->clip = QRegion();
    return SIMPLEREGION;
  }
  m->hasClip = true;
  m->clip = region->Region();
  return RegionKind(m->clip);
}

int CDC::ExtSelectClipRgn(const CRgn* region, int mode) {
  if (mode == RGN_COPY || !region) return SelectClipRgn(region);
  QImage* device = m->Device(this);
  const QRegion current = m->hasClip ? m->clip : QRegion(device ? device->rect() : QRect());
  QRegion next;
  if (!Combine(current, region->Region(), mode, next)) return RGN_ERROR;
  Flush();
  m->hasClip = true;
  m->clip = next;
  return RegionKind(next);
}

int CDC::GetClipRgn(CRgn* region) const {
  if (!m->hasClip) return 0;
  if (region) region->SetRegion(m->clip);
  return 1;
}

int CDC::GetClipBox(RECT* box) const {
  QImage* device = m->Device(const_cast<CDC*>(this));
  QRect r = device ? device->rect() : QRect();
  if (m->hasClip) r = r.intersected(m->clip.boundingRect());
  if (box) *box = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  if (r.isEmpty()) return NULLREGION;
  return m->hasClip ? RegionKind(m->clip) : SIMPLEREGION;
}
