// CDisplayList: everything drawn into a drawing context, kept as small records grouped by the
// drawing object that produced them, played back onto a device context, erased and redrawn one
// object at a time, and picked.
//
// Replay modes, chosen by the owner: 1 immediate (each record is stored and drawn at once on the
// attached device context) and 2 deferred (records are stored and only the area they cover is
// collected into an update region; when the device context is released the background is
// painted over that region and the whole list is played back, clipped to it; only this playback
// fills closed shapes). Attached in rubber-band (XOR) mode, records are drawn with an
// exclusive-or pen and never stored.
//
// Layout of a drawing in the list: a leaf object gives 1 (object), its pen, brush, shape and
// polyline records, 2 (object). A container gives 1 (container), its children's records,
// 3 (container), 2 (container). A callback object is the single record 4. A shape is
// 40, then one 50 ... 52 ... 51 run per polyline, then 41 (outline) or 42 (filled).
//
// Records live in a BufDisk store with a 24-byte payload (40-byte records):
//   byte 0       record code (below)
//   bytes 4..7   the 32-bit operand: a style, width, hatch or colour; the pickable flag of a
//                begin record; or the device point as two int16 (x at byte 4, y at byte 6)
//   bytes 8..15  the object (records 1 to 4) or the bitmap placement (71); the point-mark kind
//                as an int16 at byte 8 (30)
//   bytes 16..23 the callback function (4)
// Device coordinates are 16-bit: whoever records them (the drawing context) clips them first;
// anything still outside the 16-bit range is clamped into it, never wrapped.
//
// The display list's source is split by concern: displaylist.cpp (records and placement),
// displaylistplay.cpp (device contexts, playback, erasing, highlighting), displaylistpick.cpp
// (picking).
#pragma once

#include <cstdint>
#include <vector>

#include "afx/cobject.h"
#include "ui/dc.h"

class BufDisk;
class CObDrafta;
class CObList;
class CObArray;
class CDte2D;
class CVect2D;

// Called with (object, code): 101 immediate playback, 102 deferred playback, 103 erasing.
typedef void (*DisplayListCallback)(CObDrafta* object, int code);

enum DisplayListCode : uint8_t {
  kDlBeginObject = 1,
  kDlEndObject = 2,
  kDlGroupMark = 3,
  kDlCallbackObject = 4,
  kDlPenStyle = 10,
  kDlPenWidth = 11,
  kDlPenColor = 12,
  kDlBrushStyle = 20,
  kDlBrushHatch = 21,
  kDlBrushColor = 22,
  kDlPointMark = 30,
  kDlShapeStart = 40,
  kDlShapeOutline = 41,
  kDlShapeFilled = 42,
  kDlPolylineStart = 50,
  kDlPolylineEnd = 51,
  kDlPolylinePoint = 52,
  kDlBitmap = 71,
};

// Top bit of a pen colour record: the colour is drawn highlighted.
constexpr uint32_t kDlHighlightMark = 0x80000000u;

// Where a bitmap record draws its image: the destination corners in device pixels (any order),
// the image and, when hasMask is set, its mask. Owned by its record, bitmaps included.
struct CBitmapPlacement {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  BYTE hasMask = 0;
  HBITMAP image = nullptr;
  HBITMAP mask = nullptr;
};

// One record's payload, as stored.
struct DisplayListRecord {
  uint8_t code;
  uint8_t unused[3];
  union {
    int32_t value;
    struct {
      int16_t x;
      int16_t y;
    } pt;
  };
  union {
    CObDrafta* object;
    CBitmapPlacement* bitmap;
    int16_t kind;
  };
  DisplayListCallback callback;
};
static_assert(sizeof(DisplayListRecord) == 24, "display list payload is 24 bytes");

class CDisplayList : public CObject {
 public:
  CDisplayList();
  ~CDisplayList() override;
  CDisplayList(const CDisplayList&) = delete;
  CDisplayList& operator=(const CDisplayList&) = delete;
  void Serialize(CArchive&) override {}  // nothing is stored

  // ---- setup and state
  void SetReplayMode(int mode) { m_replayMode = mode; }
  int GetReplayMode() const { return m_replayMode; }
  // Base line width in pixels: point marks are sized in multiples of it.
  void SetLineWidth(int pixels) { m_lineWidth = pixels; }
  // Pick radius in pixels (stored squared).
  // The square is kept; a radius beyond 46340 pixels (whose square no int holds) is taken as that.
  void SetPickTolerance(int pixels) {
    const int r = pixels < 0 ? 0 : (pixels > 46340 ? 46340 : pixels);
    m_pickTolerance2 = r * r;
  }
  void SetBackgroundColor(COLORREF colour) { m_background = colour; }
  COLORREF GetBackgroundColor() const { return m_background; }
  void SetHighlightColor(COLORREF colour) { m_highlight = colour; }
  void SetDeviceRect(int left, int top, int right, int bottom);
  CDC* GetDC() const { return m_dc; }
  // Replay mode 1, rubber-band mode or replaying.
  BOOL IsImmediate() const { return m_replayMode == 1 || m_rubberBand || m_replaying; }
  BOOL IsEnabled() const { return m_enabled; }
  BOOL IsRubberBand() const { return m_rubberBand; }
  BufDisk* GetStore() const { return m_store; }

  // ---- recording (each does nothing when the list is disabled)
  void BeginObject(CObDrafta* parent, CObDrafta* object, int pickable);
  void EndObject(CObDrafta* parent, CObDrafta* object);
  void PushObject(CObDrafta* object);
  void BeginCallbackObject(CObDrafta* parent, CObDrafta* object, DisplayListCallback callback);
  void SetPen(int style, int width, COLORREF colour);
  void SetBrush(int style, int hatch, COLORREF colour);
  void PointMark(int x, int y, int kind);
  void BeginShape();
  void EndShapeOutline();
  void EndShapeFilled();
  void PolylineStart();
  // Skips a point equal to the last one of the polyline.
  void PolylinePoint(int x, int y);
  // A polyline of one point gets a second point (x + 1, y + 1): it shows as a dot.
  void PolylineEnd();
  // Takes ownership of the bitmaps.
  void Bitmap(double x1, double y1, double x2, double y2, BOOL hasMask, HBITMAP image, HBITMAP mask);

  // ---- maintenance
  // Deletes every record (and their bitmaps), paints the background over the attached device
  // context's clip box, empties the object stack.
  void Clear();
  // Moves every stored point, mark and bitmap by (dx, dy) after the canvas scrolled its pixels.
  // Coordinates that would leave the 16-bit range are clamped to it (they are far outside any
  // viewport); the count of clamped coordinates is returned.
  long Offset(int dx, int dy);

  // The objects named by begin and callback records, each once (in address order); checks of what
  // the picture still refers to use it. Depth bounds the nesting of the records taken: 1 the
  // outermost objects only. Not between the begin and end of an object's recording (it moves
  // the store's cursor).
  void GetRecordedObjects(std::vector<CObDrafta*>& objects, int depth = 1 << 30);

  // ---- device contexts and playback
  void AttachDC(CDC* dc);
  void DetachDC();
  void AttachXorDC(CDC* dc);
  void DetachXorDC();
  void Replay();
  // Erases an object from the screen and deletes its records.
  void EraseObject(CObDrafta* object);
  // Toggles the highlight of the listed objects (CObDrafta) and draws them; rubber-band mode or
  // while replaying only.
  void DrawHighlighted(const CObList& objects);

  // ---- picking (device pixels; 0 and nothing found when disabled or without a store)
  int PickObjectAtPoint(const POINT& point, CObDrafta** object);
  int PickObjectsAtPoint(const POINT& point, CObList& objects);
  int PickObjectOnLines(const POINT& point, CObDrafta** object);
  int PickObjectsOnLines(const POINT& point, CObList& objects);
  int PickObject(const POINT& point, CObDrafta** object);
  int PickIntersection(const POINT& point, CObDrafta** first, CObDrafta** second, CVect2D& crossing);
  // Appends a new CVect2D (the caller frees it) and the object at the same index for every
  // crossing of a recorded segment of a pickable object with the segment (direction not unit).
  int IntersectSegment(const CDte2D& segment, CObArray& points, CObArray& objects);

  // ---- shared computations of picking
  static double SquaredDistance(const POINT& a, const POINT& b);
  static double SquaredDistanceToSegment(const POINT& p, const POINT& a, const POINT& b);
  // Crossing of two segments given as lines (point, direction not unit): true when the
  // parameters lie in (0, 1] on both; the crossing point is U's point + tu U's direction.
  static bool IntersectSegments(const CDte2D& u, const CDte2D& v, CVect2D& crossing);

  // Releases the stores of every display list (flag 0) and disables them for good; the
  // out-of-memory handler calls it before its emergency save.
  friend void ReleaseAllDisplayLists(int flag);

 protected:
  // Stores the record (unless in rubber-band mode or replaying), then adds its area to the
  // update region in deferred mode or executes it at once otherwise. True when stored.
  bool Emit(const DisplayListRecord& record);
  // Emit in immediate mode, rubber-band mode or while replaying: stored (unless in rubber-band
  // mode or replaying) and drawn at once on the attached device context.
  bool EmitAndDraw(const DisplayListRecord& record);

 private:
  struct StackEntry {
    CObDrafta* object;
    int index;  // on the store's position stack 1
  };
  void EmitSimple(uint8_t code, int32_t value);
  void PlaceBegin(CObDrafta* parent, const DisplayListRecord& record);
  void BeginRecord(CObDrafta* parent, uint8_t code, CObDrafta* object, int32_t value, DisplayListCallback callback);
  // The scan for a parent's place; 0 neither found, 1 at its end record, 2 at its group mark.
  int SearchParent(CObDrafta* parent, bool touchStack);
  void FreeObjectStack();
  void AddToUpdateRegion(const DisplayListRecord& r);
  void DeleteBitmapRecord(DisplayListRecord& r);
  void DeleteAllBitmaps();
  void ReleaseStore();

  // Playback (displaylistplay.cpp).
  void ExecuteImmediate(DisplayListRecord& r);
  void ExecuteFull(DisplayListRecord& r);
  void PlayCallback(const DisplayListRecord& r, int code);
  void SelectNewPen(int style, int width, COLORREF colour);
  void SelectNewBrush(int style, int hatch, COLORREF colour);
  void DrawPointMark(int x, int y, int kind);
  void DrawBitmap(const CBitmapPlacement& b);
  void PaintBackground();
  void FlushPolyline();
  void Attach(CDC* dc, int rop);
  void AllocateBuffers();
  void FreeBuffers();
  void ReleaseDCObjects();

  // Picking (displaylistpick.cpp): nearest object by marks and/or segments.
  int PickNearest(const POINT& point, bool marks, bool segments, CObDrafta** object);
  int PickAll(const POINT& point, bool marks, bool segments, CObList& objects);
  long PickRadius() const;

  int m_enabled = 1;
  int m_deviceRect[4] = {0, 0, 0, 0};
  int m_replayMode = 1;
  int m_rubberBand = 0;
  int m_replaying = 0;
  COLORREF m_background = 0xFFFFFF;
  COLORREF m_highlight = 0x0000FF;
  BufDisk* m_store = nullptr;
  CRgn m_updateRegion;
  int m_pending[4] = {10000, 10000, -10000, -10000};
  // The list was cleared while a device context was attached in deferred mode: the whole
  // picture is painted again at release, so no update region is collected meanwhile.
  bool m_wholeUpdate = false;
  // Bitmap records stored since the last clear (erased ones are not counted off): none, and
  // clearing need not look for bitmaps to free.
  long m_storedBitmaps = 0;
  CDC* m_dc = nullptr;
  CPen m_pen;
  CBrush m_brush;
  int m_penStyle = PS_NULL, m_penWidth = 0;
  COLORREF m_penColor = 0;
  int m_brushStyle = BS_NULL, m_brushHatch = 0;
  COLORREF m_brushColor = 0;
  int m_lineWidth = 1;
  int m_pickTolerance2 = 400 * 400;
  int m_polyCount = 0;
  int16_t m_lastX = 0, m_lastY = 0;
  std::vector<POINT> m_points;   // playback point buffer
  std::vector<int> m_counts;     // sub-polyline counts of a shape
  int m_subCount = 0;            // kept sub-polylines
  int m_pointCount = 0;          // points in the buffer
  CObDrafta* m_cachedParent = nullptr;
  int m_positioned = 0;
  std::vector<StackEntry> m_objectStack;
  // The process-wide list of live display lists.
  CDisplayList* m_nextList = nullptr;
  CDisplayList* m_prevList = nullptr;
};

void ReleaseAllDisplayLists(int flag);
