// CDisplayList: recording, placement of an object's records by its parent, update region,
// clearing, scrolling offset and the emergency release. Playback is in displaylistplay.cpp,
// picking in displaylistpick.cpp.
#include "view/displaylist.h"

#include <algorithm>
#include <cstring>

#include "view/blockstore.h"

namespace {

// The live display lists, newest first.
CDisplayList* g_lists = nullptr;

int16_t ToShort(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

DisplayListRecord MakeRecord(uint8_t code) {
  DisplayListRecord r;
  std::memset(&r, 0, sizeof r);
  r.code = code;
  return r;
}

}  // namespace

CDisplayList::CDisplayList() {
  m_nextList = g_lists;
  if (g_lists) g_lists->m_prevList = this;
  g_lists = this;
  m_store = new BufDisk(sizeof(DisplayListRecord));
  m_updateRegion.CreateRectRgn(0, 0, 0, 0);
}

CDisplayList::~CDisplayList() {
  // A device context still attached must not keep pointers to this list's pen and brush.
  if (m_dc) {
    m_dc->SelectStockObject(NULL_PEN);
    m_dc->SelectStockObject(NULL_BRUSH);
  }
  DeleteAllBitmaps();
  ReleaseStore();
  if (m_prevList) m_prevList->m_nextList = m_nextList;
  if (m_nextList) m_nextList->m_prevList = m_prevList;
  if (g_lists == this) g_lists = m_nextList;
}

void CDisplayList::ReleaseStore() {
  FreeObjectStack();
  delete m_store;
  m_store = nullptr;
}

void ReleaseAllDisplayLists(int flag) {
  if (flag != 0) return;
  for (CDisplayList* l = g_lists; l; l = l->m_nextList) {
    if (l->m_store) {
      l->m_store->ClearPositionStack(0);
      l->DeleteAllBitmaps();
      l->ReleaseStore();
    }
    l->FreeObjectStack();
    l->m_enabled = 0;
  }
}

void CDisplayList::SetDeviceRect(int left, int top, int right, int bottom) {
  m_deviceRect[0] = left;
  m_deviceRect[1] = top;
  m_deviceRect[2] = right;
  m_deviceRect[3] = bottom;
}

// ---------------------------------------------------------------- emitting

// Deferred recording, nearly every record of a redraw, is kept short and inline (only the
// recording routines of this file emit records), so that they take it without a call; the rest
// goes through EmitAndDraw.
inline bool CDisplayList::Emit(const DisplayListRecord& record) {
  if (m_rubberBand || m_replaying || m_replayMode == 1) return EmitAndDraw(record);
  const bool stored = m_store->Insert(&record);
  if (!m_wholeUpdate) AddToUpdateRegion(record);
  return stored;
}

bool CDisplayList::EmitAndDraw(const DisplayListRecord& record) {
  const bool stored = !m_rubberBand && !m_replaying && m_store->Insert(&record);
  if (m_dc) {
    DisplayListRecord copy = record;
    ExecuteImmediate(copy);
  }
  return stored;
}

void CDisplayList::EmitSimple(uint8_t code, int32_t value) {
  DisplayListRecord r = MakeRecord(code);
  r.value = value;
  Emit(r);
}

void CDisplayList::SetPen(int style, int width, COLORREF colour) {
  if (!m_enabled || !m_store) return;
  EmitSimple(kDlPenStyle, style);
  EmitSimple(kDlPenWidth, width);
  EmitSimple(kDlPenColor, int32_t(colour));
}

void CDisplayList::SetBrush(int style, int hatch, COLORREF colour) {
  if (!m_enabled || !m_store) return;
  EmitSimple(kDlBrushStyle, style);
  EmitSimple(kDlBrushHatch, hatch);
  EmitSimple(kDlBrushColor, int32_t(colour));
}

void CDisplayList::PointMark(int x, int y, int kind) {
  if (!m_enabled || !m_store) return;
  DisplayListRecord r = MakeRecord(kDlPointMark);
  r.pt.x = ToShort(x);
  r.pt.y = ToShort(y);
  r.kind = int16_t(kind);
  Emit(r);
}

void CDisplayList::BeginShape() {
  if (m_enabled && m_store) EmitSimple(kDlShapeStart, 0);
}

void CDisplayList::EndShapeOutline() {
  if (m_enabled && m_store) EmitSimple(kDlShapeOutline, 0);
}

void CDisplayList::EndShapeFilled() {
  if (m_enabled && m_store) EmitSimple(kDlShapeFilled, 0);
}

void CDisplayList::PolylineStart() {
  if (!m_enabled || !m_store) return;
  EmitSimple(kDlPolylineStart, 0);
  m_polyCount = 0;
}

void CDisplayList::PolylinePoint(int x, int y) {
  if (!m_enabled || !m_store) return;
  const int16_t sx = ToShort(x), sy = ToShort(y);
  if (m_polyCount != 0 && sx == m_lastX && sy == m_lastY) return;
  DisplayListRecord r = MakeRecord(kDlPolylinePoint);
  r.pt.x = sx;
  r.pt.y = sy;
  Emit(r);
  ++m_polyCount;
  m_lastX = sx;
  m_lastY = sy;
}

void CDisplayList::PolylineEnd() {
  if (!m_enabled || !m_store) return;
  if (m_polyCount == 1) {
    DisplayListRecord r = MakeRecord(kDlPolylinePoint);
    r.pt.x = ToShort(m_lastX + 1);
    r.pt.y = ToShort(m_lastY + 1);
    Emit(r);
  }
  EmitSimple(kDlPolylineEnd, 0);
}

void CDisplayList::Bitmap(double x1, double y1, double x2, double y2, BOOL hasMask, HBITMAP image, HBITMAP mask) {
  if (!m_enabled || !m_store) {
    DeleteBitmap(image);
    DeleteBitmap(mask);
    return;
  }
  DisplayListRecord r = MakeRecord(kDlBitmap);
  r.bitmap = new CBitmapPlacement{x1, y1, x2, y2, BYTE(hasMask ? 1 : 0), image, mask};
  // A record that was only drawn (rubber band, replaying) or could not be stored owns nothing.
  if (Emit(r))
    ++m_storedBitmaps;
  else
    DeleteBitmapRecord(r);
}

// ---------------------------------------------------------------- placement by parent

void CDisplayList::FreeObjectStack() {
  m_objectStack.clear();
  if (m_store) m_store->ClearPositionStack(1);
}

int CDisplayList::SearchParent(CObDrafta* parent, bool touchStack) {
  for (auto* p = static_cast<DisplayListRecord*>(m_store->First()); p;
       p = static_cast<DisplayListRecord*>(m_store->Next())) {
    if (p->code == kDlEndObject && p->object == parent) {
      m_positioned = 1;
      return 1;
    }
    if (p->code == kDlGroupMark && p->object == parent) {
      m_positioned = 1;
      return 2;
    }
    if (!touchStack) continue;
    if (p->code == kDlGroupMark) {
      m_objectStack.push_back(StackEntry{p->object, m_store->PushPosition(1)});
    } else if (p->code == kDlEndObject && !m_objectStack.empty() && m_objectStack.back().object == p->object) {
      m_objectStack.pop_back();
      m_store->PopPosition(1);
    }
  }
  return 0;
}

void CDisplayList::PlaceBegin(CObDrafta* parent, const DisplayListRecord& record) {
  if (!parent) {
    if (m_store->LiveCount() > 0) m_store->MoveToEnd();
    Emit(record);
    m_positioned = 0;
    return;
  }
  if (parent == m_cachedParent && m_positioned) {
    Emit(record);
    return;
  }
  for (auto it = m_objectStack.rbegin(); it != m_objectStack.rend(); ++it) {
    if (it->object == parent) {
      m_positioned = m_store->RestorePosition(it->index, 1);
      Emit(record);
      return;
    }
  }
  FreeObjectStack();
  m_cachedParent = parent;
  m_positioned = 0;
  switch (SearchParent(parent, true)) {
    case 2:  // in front of the parent's group mark, which opens the parent's group again
      Emit(record);
      m_objectStack.push_back(StackEntry{parent, m_store->PushPosition(1)});
      break;
    case 1:  // in front of the parent's end record
      Emit(record);
      break;
    default:  // the parent is not in the list: the record is dropped
      m_cachedParent = nullptr;
      break;
  }
}

// Begin records are placed by their parent. While a callback object draws itself during
// playback nothing is stored, and the store's cursor belongs to the playback: no placement then.
void CDisplayList::BeginRecord(CObDrafta* parent, uint8_t code, CObDrafta* object, int32_t value,
                               DisplayListCallback callback) {
  if (!m_enabled || !m_store) return;
  DisplayListRecord r = MakeRecord(code);
  r.value = value;
  r.object = object;
  r.callback = callback;
  if (m_rubberBand || m_replaying)
    Emit(r);
  else
    PlaceBegin(parent, r);
}

void CDisplayList::BeginObject(CObDrafta* parent, CObDrafta* object, int pickable) {
  BeginRecord(parent, kDlBeginObject, object, pickable, nullptr);
}

void CDisplayList::BeginCallbackObject(CObDrafta* parent, CObDrafta* object, DisplayListCallback callback) {
  BeginRecord(parent, kDlCallbackObject, object, 0, callback);
}

void CDisplayList::EndObject(CObDrafta* parent, CObDrafta* object) {
  if (!m_enabled || !m_store) return;
  DisplayListRecord r = MakeRecord(kDlEndObject);
  r.object = object;
  if (m_rubberBand || m_replaying) {
    Emit(r);
    return;
  }
  if (!parent) {
    if (m_store->LiveCount() > 0) m_store->MoveToEnd();
    Emit(r);
    m_positioned = 0;
    return;
  }
  if (!m_positioned || parent != m_cachedParent) {
    if (!m_objectStack.empty()) {
      m_cachedParent = m_objectStack.back().object;
      if (m_cachedParent == object) {
        m_objectStack.pop_back();
        m_store->PopPosition(1);
      }
      if (!m_objectStack.empty()) {
        m_cachedParent = m_objectStack.back().object;
        m_positioned = m_store->RestorePosition(m_objectStack.back().index, 1);
      }
    }
    if (parent != m_cachedParent || !m_positioned) {
      m_cachedParent = parent;
      m_positioned = 0;
      if (SearchParent(parent, false) == 0) {
        m_cachedParent = nullptr;
        return;
      }
    }
  }
  Emit(r);
}

void CDisplayList::PushObject(CObDrafta* object) {
  if (!m_enabled || !m_store) return;
  DisplayListRecord r = MakeRecord(kDlGroupMark);
  r.object = object;
  const bool stored = Emit(r);
  if (!stored) return;  // drawn only, or lost: no group to open
  m_objectStack.push_back(StackEntry{object, m_store->PushPreviousPosition(1)});
  m_cachedParent = object;
  m_positioned = 0;
}

// ---------------------------------------------------------------- update region

void CDisplayList::AddToUpdateRegion(const DisplayListRecord& r) {
  if (m_wholeUpdate) return;
  auto grow = [this](int x, int y, int d) {
    m_pending[0] = std::min(m_pending[0], x - d);
    m_pending[1] = std::min(m_pending[1], y - d);
    m_pending[2] = std::max(m_pending[2], x + d);
    m_pending[3] = std::max(m_pending[3], y + d);
  };
  switch (r.code) {
    case kDlPointMark: grow(r.pt.x, r.pt.y, 6); break;
    case kDlPolylinePoint: grow(r.pt.x, r.pt.y, 1); break;
    case kDlShapeOutline:
    case kDlShapeFilled:
      if (m_pending[0] <= m_pending[2] && m_pending[1] <= m_pending[3]) {
        m_updateRegion.UnionRect(m_pending[0], m_pending[1], m_pending[2], m_pending[3]);
        m_pending[0] = m_pending[1] = 10000;
        m_pending[2] = m_pending[3] = -10000;
      }
      break;
    case kDlBitmap:
      if (r.bitmap) {
        const CBitmapPlacement& b = *r.bitmap;
        // Placements at an extreme zoom (or not finite) are held to the 16-bit device range
        // before they become ints.
        auto pixel = [](double v) { return v >= -32768.0 && v <= 32767.0 ? int(v) : (v > 0 ? 32767 : -32768); };
        const int x1 = pixel(b.x1), y1 = pixel(b.y1), x2 = pixel(b.x2), y2 = pixel(b.y2);
        m_updateRegion.UnionRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- maintenance

void CDisplayList::DeleteBitmapRecord(DisplayListRecord& r) {
  if (r.code != kDlBitmap || !r.bitmap) return;
  DeleteBitmap(r.bitmap->image);
  DeleteBitmap(r.bitmap->mask);
  delete r.bitmap;
  r.bitmap = nullptr;
}

void CDisplayList::DeleteAllBitmaps() {
  if (!m_store || m_storedBitmaps == 0) return;
  m_storedBitmaps = 0;
  m_positioned = 0;  // the walk moves the store's cursor, as in Replay
  for (auto* p = static_cast<DisplayListRecord*>(m_store->First()); p;
       p = static_cast<DisplayListRecord*>(m_store->Next()))
    DeleteBitmapRecord(*p);
}

void CDisplayList::GetRecordedObjects(std::vector<CObDrafta*>& objects, int depth) {
  objects.clear();
  if (!m_store) return;
  FreeObjectStack();
  m_positioned = 0;
  int level = 0;
  for (auto* p = static_cast<DisplayListRecord*>(m_store->First()); p;
       p = static_cast<DisplayListRecord*>(m_store->Next())) {
    if (p->code == kDlEndObject) --level;
    if (p->code != kDlBeginObject && p->code != kDlCallbackObject) continue;
    if (p->object && level < depth) objects.push_back(p->object);
    if (p->code == kDlBeginObject) ++level;
  }
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
}

void CDisplayList::Clear() {
  if (!m_enabled || !m_store) return;
  m_positioned = 0;
  DeleteAllBitmaps();
  if (m_dc) {
    // Deferred, everything is recorded again: the whole picture is painted at release (which
    // also wipes what the objects no longer recorded had drawn), its background then.
    if (!m_rubberBand && m_replayMode != 1)
      m_wholeUpdate = true;
    else
      PaintBackground();
  }
  FreeObjectStack();
  m_cachedParent = nullptr;
  m_store->Reset();
}

long CDisplayList::Offset(int dx, int dy) {
  if (!m_enabled || !m_store) return 0;
  long clamped = 0;
  auto shift = [&clamped](int16_t& v, int d) {
    // In 64 bits: a shift near the int range would overflow an int sum.
    const int64_t moved = int64_t(v) + d;
    if (moved < -32768 || moved > 32767) ++clamped;
    v = int16_t(std::clamp<int64_t>(moved, -32768, 32767));
  };
  for (auto* p = static_cast<DisplayListRecord*>(m_store->First()); p;
       p = static_cast<DisplayListRecord*>(m_store->Next())) {
    if (p->code == kDlPointMark || p->code == kDlPolylinePoint) {
      shift(p->pt.x, dx);
      shift(p->pt.y, dy);
      m_store->RecordChanged();
    } else if (p->code == kDlBitmap && p->bitmap) {
      p->bitmap->x1 += dx;
      p->bitmap->x2 += dx;
      p->bitmap->y1 += dy;
      p->bitmap->y2 += dy;
      m_store->RecordChanged();
    }
  }
  m_positioned = 0;
  return clamped;
}
