// Rubber bands of the canvas tools.
#include "tools/elastic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/draftadoc.h"
#include "objects/obdrafta.h"
#include "ui/dc.h"
#include "view/drawcanvas.h"

namespace {
// Draws the temporary shapes that follow the cursor during a gesture and takes them off again by
// drawing them a second time. White combined by exclusive-or inverts a pixel: 0x204060 becomes
// 0xDFBF9F, and the same stroke again brings back 0x204060. Begin records the start, MoveTo draws
// the old state, stores the new one and draws that, and End draws once more to erase. This holds
// only while the state stays unchanged between the two drawings. Shapes either stroke the canvas
// between BeginCanvasDraw and EndCanvasDraw, or pass an object to the document's views.
constexpr COLORREF kBandColour = RGB(255, 255, 255);

// What EndCanvasDraw needs to put the device context back. There is one set per shape and a
// non-null dc marks a draw in progress, so draws of one shape must not nest.
struct DrawState {
  CPen pen;
  CPen* oldPen = nullptr;
  int oldRop = 0;
  int oldBk = 0;
  CDC* dc = nullptr;
};

// A cross of strokes from 10 pixels before to 10 pixels after the point on both axes.
void Cross(CDC* dc, POINT p) {
  dc->MoveTo(p.x - 10, p.y);
  dc->LineTo(p.x + 10, p.y);
  dc->MoveTo(p.x, p.y - 10);
  dc->LineTo(p.x, p.y + 10);
}
}  // namespace

// ---- CElasticShape

CElasticShape::CElasticShape(CDrawCanvas* canvas, CDraftaDoc* document, int penStyle)
    : m_pCanvas(canvas), m_pDocument(document), m_penStyle(penStyle) {}

// Frees without drawing, so a band still on the screen has to be taken off with End first. The
// cast gives delete the real type, so that the pen is destroyed too.
CElasticShape::~CElasticShape() {
  delete m_object;
  delete static_cast<DrawState*>(m_drawState);
}

// The shape owns the object it is given and deletes the one it replaces. Passing the same pointer
// again keeps it alive.
void CElasticShape::SetObject(CObDrafta* object) {
  if (object != m_object) delete m_object;
  m_object = object;
}

void CElasticShape::Begin(const CCursorPoint& cursor, CObDrafta* object) {
  m_bMoved = 0;
  SetObject(object);
  m_bErased = 0;
  m_start = cursor;
  m_current = cursor;
}

void CElasticShape::MoveTo(const CCursorPoint& cursor, CObDrafta* object) {
  // Erases the band, so the held object and m_current must still be as they were when last drawn;
  // SetObject may delete that object right after.
  DrawShape();
  SetObject(object);
  m_current = cursor;
  DrawShape();
}

void CElasticShape::End() {
  // A second End must not draw, since that would bring the band back.
  if (m_bErased) return;
  DrawShape();
  SetObject(nullptr);
  m_bErased = 1;
}

// Tells a drag from a click. From a start at (100, 100), a pointer at (105, 95) still counts as
// unmoved and (106, 100) as moved. The answer then stays 1 until the next Begin, even if the
// pointer returns.
int CElasticShape::HasMovedFrom(const POINT& device) {
  if (m_bMoved) return 1;
  if (std::abs(m_start.device.x - device.x) <= 5 && std::abs(m_start.device.y - device.y) <= 5) return 0;
  m_bMoved = 1;
  return 1;
}

CDC* CElasticShape::BeginCanvasDraw(int penStyle) {
  if (!m_pCanvas) return nullptr;
  CDC* dc = m_pCanvas->BeginOverlayDraw();
  if (!dc) return nullptr;
  auto* state = static_cast<DrawState*>(m_drawState);
  if (!state) m_drawState = state = new DrawState;
  state->dc = dc;
  // Width 0 gives a one-pixel pen at any scale, which the dotted and dashed styles need.
  state->pen.CreatePen(penStyle, 0, kBandColour);
  state->oldPen = dc->SelectObject(&state->pen);
  state->oldRop = dc->SetROP2(R2_XORPEN);
  // Otherwise the gaps of a dotted pen would be painted with the background colour.
  state->oldBk = dc->SetBkMode(TRANSPARENT);
  return dc;
}

void CElasticShape::EndCanvasDraw() {
  auto* state = static_cast<DrawState*>(m_drawState);
  if (!state || !state->dc) return;
  CDC* dc = state->dc;
  dc->SetBkMode(state->oldBk);
  dc->SetROP2(state->oldRop);
  // The pen must leave the device context before it can be destroyed or created anew, hence the
  // stock pen when no earlier one is known.
  if (state->oldPen) dc->SelectObject(state->oldPen);
  else dc->SelectStockObject(NULL_PEN);
  state->dc = nullptr;
  m_pCanvas->EndOverlayDraw();
}

POINT CElasticShape::ToDevice(const CVect3D& p) const {
  POINT out = {0, 0};
  if (m_pCanvas) {
    int x = 0, y = 0;
    m_pCanvas->GetDrawContext().WorldToDevice(p, x, y);
    out.x = x;
    out.y = y;
  }
  return out;
}

void CElasticShape::DrawThroughViews(CObDrafta* object, int hint) const {
  if (object && m_pDocument) m_pDocument->UpdateAllViews(nullptr, hint, object);
}

// ---- CElasticRect

CElasticRect::CElasticRect(CDrawCanvas* canvas) : CElasticShape(canvas, nullptr, PS_DOT) {}

// The corners are combined in device coordinates, so the rectangle stays parallel to the screen
// edges whatever the view direction.
void CElasticRect::DrawShape() {
  CDC* dc = BeginCanvasDraw(m_penStyle);
  if (!dc) return;
  const POINT a = ToDevice(m_start.world), b = ToDevice(m_current.world);
  const POINT corners[5] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}};
  dc->Polyline(corners, 5);
  EndCanvasDraw();
}

// ---- CElasticObject

CElasticObject::CElasticObject(CDraftaDoc* document) : CElasticShape(nullptr, document, PS_SOLID) {}

// This shape has no canvas of its own; the same view update serves for drawing and for erasing.
void CElasticObject::DrawShape() { DrawThroughViews(m_object, 5); }

// ---- CElasticBoxes

CElasticBoxes::CElasticBoxes(CDrawCanvas* canvas, CDraftaDoc* document) : CElasticShape(canvas, document, PS_DOT) {}

void CElasticBoxes::DrawMarker() {
  if (!m_pCanvas) return;
  CDC* dc = BeginCanvasDraw(PS_SOLID);
  if (!dc) return;
  const POINT p = ToDevice(m_marker);
  dc->SelectStockObject(NULL_BRUSH);
  // GDI leaves out the right and bottom edges, so +11 centres the 21-pixel circle on the point;
  // likewise the strokes below cover -9 to +9.
  dc->Ellipse(p.x - 10, p.y - 10, p.x + 11, p.y + 11);
  dc->MoveTo(p.x - 9, p.y);
  dc->LineTo(p.x + 10, p.y);
  dc->MoveTo(p.x, p.y - 9);
  dc->LineTo(p.x, p.y + 10);
  EndCanvasDraw();
}

void CElasticBoxes::DrawShape() {
  // The marker is toggled along with the boxes and finishes its own Begin/End pair before the next
  // one opens.
  if (!m_bMarkerHidden) DrawMarker();
  if (m_object) {
    DrawThroughViews(m_object, 5);
    return;
  }
  CDC* dc = BeginCanvasDraw(m_penStyle);
  if (!dc) return;
  for (int b = 0; b < m_nBoxes; ++b) {
    POINT q[5];
    // Box b uses four consecutive points: box 1 takes points 4 to 7.
    for (int i = 0; i < 4; ++i) q[i] = ToDevice(m_points[4 * b + i]);
    q[4] = q[0];
    dc->Polyline(q, 5);
  }
  EndCanvasDraw();
}

void CElasticBoxes::MoveToBoxes(const CCursorPoint& cursor, const CVect3D* points, int count) {
  DrawShape();
  // Without an object DrawShape takes the branch that draws the boxes.
  SetObject(nullptr);
  m_nBoxes = std::clamp(count, 0, kMaxBoxes);
  // The caller must supply four points per box; boxes beyond kMaxBoxes are dropped.
  std::copy(points, points + 4 * m_nBoxes, m_points);
  m_current = cursor;
  DrawShape();
}

void CElasticBoxes::End() {
  // SetMarker can show the marker with no band drawn, so it may still need erasing here.
  if (m_bErased) {
    if (!m_bMarkerHidden) {
      DrawMarker();
      m_bMarkerHidden = 1;
    }
    return;
  }
  DrawShape();
  m_bMarkerHidden = 1;
  SetObject(nullptr);
  m_bErased = 1;
}

void CElasticBoxes::SetMarker(const CVect3D& point) {
  // Erases at the old position, so it must precede the change of m_marker.
  if (!m_bMarkerHidden) DrawMarker();
  m_marker = point;
  DrawMarker();
  m_bMarkerHidden = 0;
}

int CElasticBoxes::IsOnMarker(const POINT& device) const {
  const POINT p = ToDevice(m_marker);
  // The hit area is a square: a pointer 10 pixels off on both axes still counts, although it lies
  // outside the circle.
  return std::abs(device.x - p.x) <= 10 && std::abs(device.y - p.y) <= 10 ? 1 : 0;
}

// ---- CElasticNodes

CElasticNodes::CElasticNodes(CDrawCanvas* canvas, CDraftaDoc* document) : CElasticShape(canvas, document, PS_SOLID) {}

void CElasticNodes::DrawShape() { DrawThroughViews(m_object, 8); }

// ---- CElasticMeasureLine

CElasticMeasureLine::CElasticMeasureLine(CDrawCanvas* canvas) : CElasticShape(canvas, nullptr, PS_SOLID) {}

// While both ends coincide the two crosses cancel each other and nothing shows.
void CElasticMeasureLine::DrawShape() {
  CDC* dc = BeginCanvasDraw(m_penStyle);
  if (!dc) return;
  const POINT a = ToDevice(m_start.world), b = ToDevice(m_current.world);
  Cross(dc, a);
  dc->MoveTo(a.x, a.y);
  dc->LineTo(b.x, b.y);
  Cross(dc, b);
  EndCanvasDraw();
}

// ---- CElasticWorldRect

CElasticWorldRect::CElasticWorldRect(CDrawCanvas* canvas) : CElasticShape(canvas, nullptr, PS_SOLID) {}

void CElasticWorldRect::DrawShape() {
  CDC* dc = BeginCanvasDraw(m_penStyle);
  if (!dc) return;
  const CVect3D& s = m_start.world;
  const CVect3D& c = m_current.world;
  // All corners take the current point's height: from (0, 0, 0) to (4, 3, 2) they are (0, 0, 2),
  // (0, 3, 2), (4, 3, 2) and (4, 0, 2). Each is projected by itself, so the rectangle follows the
  // view.
  const POINT p[5] = {ToDevice(CVect3D(s.x, s.y, c.z)), ToDevice(CVect3D(s.x, c.y, c.z)), ToDevice(c),
                      ToDevice(CVect3D(c.x, s.y, c.z)), ToDevice(CVect3D(s.x, s.y, c.z))};
  dc->Polyline(p, 5);
  dc->MoveTo(p[0].x, p[0].y);
  dc->LineTo(p[2].x, p[2].y);
  dc->MoveTo(p[1].x, p[1].y);
  dc->LineTo(p[3].x, p[3].y);
  EndCanvasDraw();
}

// ---- CElasticAngle

CElasticAngle::CElasticAngle(CDrawCanvas* canvas) : CElasticShape(canvas, nullptr, PS_SOLID) {}

void CElasticAngle::Begin(const CCursorPoint& cursor, CObDrafta* object) {
  // Until SetMiddle is called the vertex coincides with the start.
  m_middle = cursor;
  CElasticShape::Begin(cursor, object);
}

void CElasticAngle::SetMiddle(const CCursorPoint& cursor) {
  DrawShape();
  m_middle = cursor;
  DrawShape();
}

void CElasticAngle::DrawShape() {
  CDC* dc = BeginCanvasDraw(m_penStyle);
  if (!dc) return;
  const double z = m_current.world.z;
  const POINT a = ToDevice(CVect3D(m_start.world.x, m_start.world.y, z));
  const POINT m = ToDevice(CVect3D(m_middle.world.x, m_middle.world.y, z));
  const POINT b = ToDevice(m_current.world);
  Cross(dc, a);
  Cross(dc, b);
  dc->MoveTo(a.x, a.y);
  dc->LineTo(m.x, m.y);
  dc->LineTo(b.x, b.y);
  // Joins the midpoints of the two arms: with a (0, 0), m (40, 0) and b (40, 60) the stroke runs
  // from (20, 0) to (40, 30).
  dc->MoveTo((a.x + m.x) / 2, (a.y + m.y) / 2);
  dc->LineTo((m.x + b.x) / 2, (m.y + b.y) / 2);
  EndCanvasDraw();
}

// ---- CElasticSketch

CElasticSketch::CElasticSketch(CDrawCanvas* canvas, int spacing)
    : CElasticShape(canvas, nullptr, PS_SOLID), m_spacing(spacing) {
  m_points.reserve(kCapacity);
}

// Adds to the trail instead of replacing a band, so nothing is erased here and the object is
// ignored.
void CElasticSketch::MoveTo(const CCursorPoint& cursor, CObDrafta*) {
  if (GetCount() >= kCapacity) return;
  const double dx = cursor.device.x - m_last.x, dy = cursor.device.y - m_last.y;
  // The distance must exceed the spacing: with 5, a step of (3, 4) is skipped and (4, 4), about
  // 5.66, is kept.
  if (!(std::hypot(dx, dy) > m_spacing)) return;
  m_current = cursor;
  // Tested before the point is stored, so the first point alone never marks the gesture as moved.
  if (CElasticShape::HasMoved() && GetCount() > 0) m_bGestureMoved = 1;
  m_last = cursor.device;
  m_points.push_back(cursor.world);
  CDC* dc = BeginCanvasDraw(m_penStyle);
  if (!dc) return;
  const POINT p = ToDevice(cursor.world);
  dc->SetPixel(p.x, p.y, kBandColour);
  EndCanvasDraw();
}

void CElasticSketch::DrawShape() {
  CDC* dc = BeginCanvasDraw(m_penStyle);
  if (!dc) return;
  for (const CVect3D& w : m_points) {
    const POINT p = ToDevice(w);
    dc->SetPixel(p.x, p.y, kBandColour);
  }
  EndCanvasDraw();
}

// ---- CElasticCrosshair

CElasticCrosshair::CElasticCrosshair(CDrawCanvas* canvas) : CElasticShape(canvas, nullptr, PS_DASHDOTDOT) {}

// Each axis line runs from -1e11 to 1e11: on the screen it crosses the whole client area, so it
// is drawn as the device line through the point along the axis's projected direction (an axis
// seen end-on draws nothing). Exclusive-or with white inverts the picture.
void CElasticCrosshair::DrawShape() {
  CDC* dc = BeginCanvasDraw(m_penStyle);
  if (!dc) return;
  RECT client;
  m_pCanvas->GetClientRect(client);
  // For an 800 by 600 client area this is 3216 pixels each way, enough to cross it from any point
  // inside while device coordinates stay small.
  const double span = 4.0 * std::max(client.right - client.left, client.bottom - client.top) + 16.0;
  const CVect3D& c = m_current.world;
  CD3toD2& context = m_pCanvas->GetDrawContext();
  double cx = 0, cy = 0;
  context.WorldToDeviceExact(c, cx, cy);
  const double unit = context.GetWorldPerPixel();
  for (int axis = 0; axis < 3; ++axis) {
    // The axis direction comes from projecting a second point about one pixel's world length away,
    // or 1.0 when that length is not positive.
    CVect3D e = c;
    (axis == 0 ? e.x : axis == 1 ? e.y : e.z) += unit > 0 ? unit : 1.0;
    double ex = 0, ey = 0;
    context.WorldToDeviceExact(e, ex, ey);
    const double dx = ex - cx, dy = ey - cy, len = std::hypot(dx, dy);
    if (!(len > 1e-9) || !std::isfinite(cx) || !std::isfinite(cy)) continue;
    const double ux = dx / len * span, uy = dy / len * span;
    dc->MoveTo(int(std::lround(cx - ux)), int(std::lround(cy - uy)));
    dc->LineTo(int(std::lround(cx + ux)), int(std::lround(cy + uy)));
  }
  EndCanvasDraw();
}
