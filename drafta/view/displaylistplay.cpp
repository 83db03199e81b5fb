// CDisplayList playback: attaching device contexts, the immediate and full executors, bitmaps,
// erasing one object and toggling highlights.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "afx/collections.h"
#include "objects/obdrafta.h"
#include "view/blockstore.h"
#include "view/displaylist.h"

namespace {
constexpr int kPointBatch = 2048;  // points drawn per polyline call in immediate playback
constexpr int kCountStep = 20;

DisplayListRecord* First(BufDisk* s) { return static_cast<DisplayListRecord*>(s->First()); }
DisplayListRecord* Next(BufDisk* s) { return static_cast<DisplayListRecord*>(s->Next()); }
}  // namespace

// ---------------------------------------------------------------- device contexts

void CDisplayList::AllocateBuffers() {
  m_points.resize(kPointBatch);
  m_counts.resize(kCountStep);
  m_pointCount = 0;
  m_subCount = 0;
  m_counts[0] = 0;
}

void CDisplayList::FreeBuffers() {
  std::vector<POINT>().swap(m_points);
  std::vector<int>().swap(m_counts);
  m_pointCount = 0;
  m_subCount = 0;
}

void CDisplayList::SelectNewPen(int style, int width, COLORREF colour) {
  m_pen.CreatePen(style, width, colour);
  m_penStyle = style;
  m_penWidth = width;
  m_penColor = colour;
  if (m_dc) m_dc->SelectObject(&m_pen);
}

void CDisplayList::SelectNewBrush(int style, int hatch, COLORREF colour) {
  LOGBRUSH lb{UINT(style), colour, hatch};
  m_brush.CreateBrushIndirect(&lb);
  m_brushStyle = style;
  m_brushHatch = hatch;
  m_brushColor = colour;
  if (m_dc) m_dc->SelectObject(&m_brush);
}

// Transparent background, alternate fill, null pen and hollow brush, fresh buffers.
void CDisplayList::Attach(CDC* dc, int rop) {
  m_dc = dc;
  dc->SetBkMode(TRANSPARENT);
  dc->SetROP2(rop);
  dc->SetPolyFillMode(ALTERNATE);
  SelectNewPen(PS_NULL, 0, 0);
  SelectNewBrush(BS_NULL, 0, 0);
  AllocateBuffers();
}

void CDisplayList::AttachDC(CDC* dc) {
  if (!m_enabled || m_dc || !dc) return;
  Attach(dc, R2_COPYPEN);
  m_pending[0] = m_pending[1] = 10000;
  m_pending[2] = m_pending[3] = -10000;
  m_updateRegion.CreateRectRgn(0, 0, 0, 0);
  m_wholeUpdate = false;
  m_rubberBand = 0;
}

// The update region and the pending rectangle are left as they are.
void CDisplayList::AttachXorDC(CDC* dc) {
  if (!m_enabled || m_dc || !dc) return;
  Attach(dc, R2_XORPEN);
  m_rubberBand = 1;
}

void CDisplayList::ReleaseDCObjects() {
  m_dc->SetROP2(R2_COPYPEN);
  m_dc->SelectStockObject(NULL_PEN);
  m_dc->SelectStockObject(NULL_BRUSH);
  m_pen.DeleteObject();
  m_brush.DeleteObject();
  FreeBuffers();
  m_dc->Flush();
  m_dc = nullptr;
}

void CDisplayList::DetachDC() {
  if (!m_dc) return;
  RECT box;
  if (m_wholeUpdate) {
    // Cleared and recorded again: the whole list over a fresh background, unclipped.
    PaintBackground();
    Replay();
  } else if (m_updateRegion.GetRgnBox(&box) != NULLREGION && box.right > box.left && box.bottom > box.top) {
    CRgn saved;
    const int hadClip = m_dc->GetClipRgn(&saved);
    if (!m_dc->IsPrinting()) m_dc->ExtSelectClipRgn(&m_updateRegion, RGN_AND);
    PaintBackground();
    Replay();
    // The device context gets its own clip back: it may be drawn into again after release.
    m_dc->SelectClipRgn(hadClip ? &saved : nullptr);
  }
  m_updateRegion.DeleteObject();
  m_updateRegion.CreateRectRgn(0, 0, 0, 0);
  m_wholeUpdate = false;
  ReleaseDCObjects();
}

void CDisplayList::DetachXorDC() {
  if (!m_dc) return;
  m_rubberBand = 0;
  ReleaseDCObjects();
}

void CDisplayList::PaintBackground() {
  RECT box;
  m_dc->GetClipBox(&box);
  CPen pen(PS_SOLID, 0, m_background);
  CBrush brush(m_background);
  CPen* oldPen = m_dc->SelectObject(&pen);
  CBrush* oldBrush = m_dc->SelectObject(&brush);
  m_dc->Rectangle(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1);
  m_dc->SelectObject(oldPen);
  m_dc->SelectObject(oldBrush);
}

// ---------------------------------------------------------------- executors

void CDisplayList::FlushPolyline() {
  if (m_pointCount >= 2) m_dc->Polyline(m_points.data(), m_pointCount);
  m_pointCount = 0;
}

// A callback object draws itself: its records are drawn normally (not in XOR) and not stored.
void CDisplayList::PlayCallback(const DisplayListRecord& r, int code) {
  if (!r.callback) return;
  const int saved = m_rubberBand;
  m_rubberBand = 0;
  m_replaying = 1;
  r.callback(r.object, code);
  m_replaying = 0;
  m_rubberBand = saved;
}

void CDisplayList::ExecuteImmediate(DisplayListRecord& r) {
  switch (r.code) {
    case kDlCallbackObject: PlayCallback(r, 101); break;
    case kDlPenStyle: m_penStyle = r.value; break;
    case kDlPenWidth: m_penWidth = r.value; break;
    case kDlPenColor: {
      COLORREF c = COLORREF(r.value);
      if (m_rubberBand) c ^= m_background;
      SelectNewPen(m_penStyle, m_penWidth, c);
      break;
    }
    case kDlPointMark: DrawPointMark(r.pt.x, r.pt.y, r.kind); break;
    case kDlShapeStart: m_pointCount = 0; break;
    case kDlPolylinePoint:
      if (m_points.size() < size_t(kPointBatch)) m_points.resize(kPointBatch);
      if (m_pointCount >= kPointBatch) {
        m_dc->Polyline(m_points.data(), m_pointCount);
        m_points[0] = m_points[size_t(m_pointCount) - 1];
        m_pointCount = 1;
      }
      m_points[size_t(m_pointCount++)] = POINT{r.pt.x, r.pt.y};
      break;
    case kDlPolylineEnd: FlushPolyline(); break;
    case kDlBitmap:
      if (r.bitmap) DrawBitmap(*r.bitmap);
      break;
    default: break;
  }
}

// Inline: only the playback of this file runs it, once a record.
inline void CDisplayList::ExecuteFull(DisplayListRecord& r) {
  switch (r.code) {
    case kDlCallbackObject: PlayCallback(r, 102); break;
    case kDlPenStyle:
    case kDlPenWidth:
    case kDlPenColor:
    case kDlPointMark:
    case kDlBitmap: ExecuteImmediate(r); break;
    case kDlBrushStyle: m_brushStyle = r.value; break;
    case kDlBrushHatch: m_brushHatch = r.value; break;
    case kDlBrushColor: {
      COLORREF c = COLORREF(r.value);
      if (m_rubberBand) c ^= m_background;
      SelectNewBrush(m_brushStyle, m_brushHatch, c);
      break;
    }
    case kDlShapeStart:
      m_subCount = 0;
      m_pointCount = 0;
      m_counts[0] = 0;
      break;
    case kDlPolylineStart: m_counts[size_t(m_subCount)] = 0; break;
    case kDlPolylinePoint:
      // The buffers grow by half again (at least one batch, or 20 counts), so that a shape of many
      // points, or many polylines outside any shape, are copied a bounded number of times.
      if (size_t(m_pointCount) >= m_points.size())
        m_points.resize(m_points.size() + std::max<size_t>(kPointBatch, m_points.size() / 2));
      m_points[size_t(m_pointCount++)] = POINT{r.pt.x, r.pt.y};
      ++m_counts[size_t(m_subCount)];
      break;
    case kDlPolylineEnd: {
      const int n = m_counts[size_t(m_subCount)];
      if (n < 2) {
        m_pointCount -= n;
      } else {
        ++m_subCount;
        if (size_t(m_subCount) >= m_counts.size())
          m_counts.resize(m_counts.size() + std::max<size_t>(kCountStep, m_counts.size() / 2));
      }
      m_counts[size_t(m_subCount)] = 0;
      break;
    }
    case kDlShapeOutline: {
      int at = 0;
      for (int i = 0; i < m_subCount; ++i) {
        m_dc->Polyline(m_points.data() + at, m_counts[size_t(i)]);
        at += m_counts[size_t(i)];
      }
      break;
    }
    case kDlShapeFilled:
      if (m_subCount == 1)
        m_dc->Polygon(m_points.data(), m_counts[0]);
      else if (m_subCount > 1)
        m_dc->PolyPolygon(m_points.data(), m_counts.data(), m_subCount);
      break;
    default: break;
  }
}

// Point marks; w is the base line width. Boxes exclude their right and bottom edges.
void CDisplayList::DrawPointMark(int x, int y, int kind) {
  const int w = m_lineWidth;
  if (kind >= 0 && kind <= 4) {
    const int k = kind;
    m_dc->Rectangle(x - (k + 1) * w, y - (k + 1) * w, x + (k + 2) * w, y + (k + 2) * w);
  } else if (kind >= 10 && kind <= 14) {
    const int k = kind - 10;
    m_dc->Ellipse(x - (k + 1) * w, y - (k + 1) * w, x + (k + 2) * w, y + (k + 2) * w);
  } else if ((kind >= 20 && kind <= 24) || (kind >= 30 && kind <= 34)) {
    const int j = kind % 10;
    CBrush solid(m_penColor);
    CBrush* old = m_dc->SelectObject(&solid);
    const int l = x - (5 - j) * w, t = y - (5 - j) * w, r = x + (6 - j) * w, b = y + (6 - j) * w;
    if (kind < 30)
      m_dc->Rectangle(l, t, r, b);
    else
      m_dc->Ellipse(l, t, r, b);
    m_dc->SelectObject(old);
  } else if (kind >= 40 && kind <= 44) {
    const int j = kind - 40;
    m_dc->MoveTo(x - (5 - j) * w, y);
    m_dc->LineTo(x + (6 - j) * w, y);
    m_dc->MoveTo(x, y - (5 - j) * w);
    m_dc->LineTo(x, y + (6 - j) * w);
    m_dc->MoveTo(x, y);
  } else if (kind == 50) {
    m_dc->SetPixel(x, y, m_penColor);
  }
}

// Draws the source pixels that cover the visible part of the destination, clipped to the device
// rectangle, the destination snapped to whole source pixels.
void CDisplayList::DrawBitmap(const CBitmapPlacement& b) {
  int W = 0, H = 0;
  if (!GetBitmapSize(b.image, &W, &H) || W <= 0 || H <= 0) return;
  if (b.x2 == b.x1 || b.y2 == b.y1) return;
  // A corner that is not finite has no source pixels to map (their columns would be NaN, whose
  // conversion to int is undefined).
  if (!(std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2))) return;
  const double left = std::max(std::min(b.x1, b.x2), double(m_deviceRect[0]));
  const double right = std::min(std::max(b.x1, b.x2), double(m_deviceRect[2]));
  const double top = std::max(std::min(b.y1, b.y2), double(m_deviceRect[1]));
  const double bottom = std::min(std::max(b.y1, b.y2), double(m_deviceRect[3]));
  if (!(right - left > 0) || !(bottom - top > 0)) return;
  // Source columns and rows covering the visible part; a mirrored placement (x2 < x1) swaps the
  // ends, which the ordering below takes care of.
  double sxa = (left - b.x1) / (b.x2 - b.x1) * W, sxb = (right - b.x1) / (b.x2 - b.x1) * W;
  double sya = (top - b.y1) / (b.y2 - b.y1) * H, syb = (bottom - b.y1) / (b.y2 - b.y1) * H;
  if (sxa > sxb) std::swap(sxa, sxb);
  if (sya > syb) std::swap(sya, syb);
  const int sx0 = std::clamp(int(std::floor(sxa)), 0, W), sx1 = std::clamp(int(std::ceil(sxb)), 0, W);
  const int sy0 = std::clamp(int(std::floor(sya)), 0, H), sy1 = std::clamp(int(std::ceil(syb)), 0, H);
  if (sx1 <= sx0 || sy1 <= sy0) return;
  // A source pixel of a huge placement can reach far past the device: its ends are held to a
  // range that ints hold and the device's clipping handles.
  auto device = [](double v) { return v >= -1e9 && v <= 1e9 ? int(v) : (v > 0 ? 1000000000 : -1000000000); };
  const int dx0 = device(b.x1 + sx0 * (b.x2 - b.x1) / W), dx1 = device(b.x1 + sx1 * (b.x2 - b.x1) / W);
  const int dy0 = device(b.y1 + sy0 * (b.y2 - b.y1) / H), dy1 = device(b.y1 + sy1 * (b.y2 - b.y1) / H);
  CDC memory;
  memory.CreateCompatibleDC(m_dc);
  m_dc->SetStretchBltMode(COLORONCOLOR);
  if (b.hasMask && b.mask) {
    memory.SelectObject(b.mask);
    m_dc->StretchBlt(dx0, dy0, dx1 - dx0, dy1 - dy0, &memory, sx0, sy0, sx1 - sx0, sy1 - sy0, SRCAND);
    memory.SelectObject(b.image);
    m_dc->StretchBlt(dx0, dy0, dx1 - dx0, dy1 - dy0, &memory, sx0, sy0, sx1 - sx0, sy1 - sy0, SRCPAINT);
  } else {
    memory.SelectObject(b.image);
    m_dc->StretchBlt(dx0, dy0, dx1 - dx0, dy1 - dy0, &memory, sx0, sy0, sx1 - sx0, sy1 - sy0, SRCCOPY);
  }
  memory.SelectObject(HBITMAP(nullptr));
}

// ---------------------------------------------------------------- replay, erase, highlight

void CDisplayList::Replay() {
  if (!m_enabled || !m_store || !m_dc) return;
  // The walk moves the store's cursor: the place kept for the next record of the cached parent
  // is lost, and a record put there would land in whatever range the walk ended in.
  m_positioned = 0;
  if (IsImmediate()) {
    for (DisplayListRecord* r = First(m_store); r; r = Next(m_store)) {
      if (r->code == kDlPenColor && (uint32_t(r->value) & kDlHighlightMark)) {
        r->value = int32_t(uint32_t(r->value) & ~kDlHighlightMark);
        m_store->RecordChanged();
      }
      ExecuteImmediate(*r);
    }
  } else {
    // The records that most drawings are made of are taken here: the object records draw nothing,
    // and a point goes to the buffer while it has room (ExecuteFull grows it).
    for (DisplayListRecord* r = First(m_store); r; r = Next(m_store)) {
      switch (r->code) {
        case kDlBeginObject:
        case kDlEndObject:
        case kDlGroupMark: break;
        case kDlPolylinePoint:
          if (size_t(m_pointCount) < m_points.size()) {
            m_points[size_t(m_pointCount++)] = POINT{r->pt.x, r->pt.y};
            ++m_counts[size_t(m_subCount)];
            break;
          }
          [[fallthrough]];
        default: ExecuteFull(*r); break;
      }
    }
  }
}

void CDisplayList::EraseObject(CObDrafta* object) {
  if (!m_enabled || !m_store) return;
  if (m_rubberBand) {
    MessageBeep(0);
    return;
  }
  FreeObjectStack();
  m_positioned = 0;
  int style = PS_NULL, width = 0;
  for (DisplayListRecord* r = First(m_store); r; r = Next(m_store)) {
    if (r->code == kDlPenStyle) style = r->value;
    if (r->code == kDlPenWidth) width = r->value;
    if (r->code == kDlCallbackObject && r->object == object) {
      const DisplayListCallback callback = r->callback;
      m_store->DeleteCurrent();
      const int saved = m_replaying;
      m_replaying = 0;
      if (callback) callback(object, 103);
      m_replaying = saved;
      return;
    }
    if (r->code != kDlBeginObject || r->object != object) continue;

    m_store->MarkRangeStart();
    const bool immediate = IsImmediate() && m_dc;
    if (immediate) SelectNewPen(style, width, m_background);
    for (DisplayListRecord* e = r; e; e = Next(m_store)) {
      switch (e->code) {
        case kDlPenStyle: style = e->value; break;
        case kDlPenWidth: width = e->value; break;
        case kDlCallbackObject:
          if (e->callback) {
            const int savedBand = m_rubberBand, savedReplay = m_replaying;
            m_rubberBand = 1;
            m_replaying = 0;
            e->callback(e->object, 103);
            m_rubberBand = savedBand;
            m_replaying = savedReplay;
          }
          break;
        default: break;
      }
      if (immediate) {
        if (e->code == kDlPenColor) {
          SelectNewPen(style, width, m_background);
        } else if (e->code == kDlBitmap) {
          AddToUpdateRegion(*e);
          DeleteBitmapRecord(*e);
        } else if (e->code != kDlCallbackObject) {
          if (e->code == kDlPenStyle || e->code == kDlPenWidth) continue;
          ExecuteImmediate(*e);
        }
      } else {
        AddToUpdateRegion(*e);
        DeleteBitmapRecord(*e);
      }
      if (e->code == kDlEndObject && e->object == object) break;
    }
    m_store->DeleteMarkedRange();
    m_positioned = 0;
    return;
  }
}

void CDisplayList::DrawHighlighted(const CObList& objects) {
  if (!m_enabled || !m_store || !m_dc) return;
  if (!m_rubberBand && !m_replaying) return;
  m_positioned = 0;  // the walk moves the store's cursor, as in Replay
  const int oldRop = m_dc->SetROP2(R2_COPYPEN);
  // How many times each object is still listed; each listing toggles one of its drawings. Looked
  // up in constant time: a search of the list at every begin record would make highlighting a
  // large selection quadratic.
  std::unordered_map<CObDrafta*, int> pending;
  pending.reserve(size_t(objects.GetCount()));
  for (POSITION pos = objects.GetHeadPosition(); pos;) ++pending[static_cast<CObDrafta*>(objects.GetNext(pos))];
  CObDrafta* current = nullptr;
  int style = m_penStyle, width = m_penWidth;
  for (DisplayListRecord* r = First(m_store); r; r = Next(m_store)) {
    if (r->code == kDlBeginObject && !pending.empty()) {
      auto it = pending.find(r->object);
      if (it != pending.end()) {
        current = r->object;
        if (--it->second == 0) pending.erase(it);
        continue;
      }
    }
    if (r->code == kDlEndObject && current && r->object == current) {
      current = nullptr;
      continue;
    }
    if (r->code == kDlPenStyle) {
      style = r->value;
      continue;
    }
    if (r->code == kDlPenWidth) {
      width = r->value;
      continue;
    }
    if (!current) continue;
    if (r->code == kDlPenColor) {
      r->value = int32_t(uint32_t(r->value) ^ kDlHighlightMark);
      m_store->RecordChanged();
      const bool marked = uint32_t(r->value) & kDlHighlightMark;
      const COLORREF colour = marked ? m_highlight : COLORREF(uint32_t(r->value) & ~kDlHighlightMark);
      SelectNewPen(style, m_replayMode == 1 ? 0 : width, colour);
    } else if (r->code != kDlBitmap) {
      ExecuteImmediate(*r);
    }
  }
  m_dc->SetROP2(oldRop);
}
