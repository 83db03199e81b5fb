// Node tools that rebuild the part of a contour between two picked places from a third point:
// two straight segments through a corner (tool 44), the arc through the three points (38) and the
// Bezier segment with the third point as its control point (39).
#include <cmath>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/zone.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/toolnodes_pick.h"

using namespace nodetools;

namespace {

constexpr int kStepP1 = 0;
constexpr int kStepP2 = 1;
constexpr int kStepThird = 100;

enum class Shape { kCorner, kArc, kCurve };

struct ThirdPointGesture : NodeGesture {
  CVect3D c;  // the third point
};

ThirdPointGesture g_corner, g_arc, g_curve;

int CursorOf(Shape s) { return s == Shape::kCorner ? 31035 : s == Shape::kArc ? 31025 : 31026; }

// The circle through P1, C and P2 (X and Y): its centre at C's height and 1 when the three turn
// counter-clockwise. False when they are collinear, or so nearly so that the turn cannot be told
// from rounding (the circle would be of no use at such a size).
bool CircleThrough(const CVect3D& p1, const CVect3D& c, const CVect3D& p2, CVect3D& centre, int& ccw) {
  const double ax = c.x - p1.x, ay = c.y - p1.y;
  const double bx = p2.x - c.x, by = p2.y - c.y;
  const double det = ax * by - ay * bx;
  const double scale = std::hypot(ax, ay) * std::hypot(bx, by);
  if (!(std::fabs(det) > 1e-9 * scale)) return false;
  const double k1 = ((p1.y * p1.y - c.y * c.y) - (c.x * c.x - p1.x * p1.x)) / 2.0;
  const double k2 = ((c.y * c.y - p2.y * p2.y) - (p2.x * p2.x - c.x * c.x)) / 2.0;
  centre = CVect3D((ay * k2 - by * k1) / det, (k1 * bx - k2 * ax) / det, c.z);
  ccw = det > 0.0 ? 1 : 0;
  return true;
}

// The shape of the third step for the rubber band; null when there is none to show.
CObDrafta* NewThirdShape(CDraftaDoc& doc, Shape s, const ThirdPointGesture& g) {
  const double z = g.p2World.z;
  switch (s) {
    case Shape::kCorner: {
      auto* curve = new CCourbe;
      curve->MoveTo(g.p1World);
      curve->LineTo(g.c, 0);
      curve->LineTo(g.p2World, 0);
      auto* zone = new CZone;
      zone->AddChild(curve);
      zone->UpdateBox();
      return zone;
    }
    case Shape::kArc: {
      CVect3D o;
      int ccw;
      if (!CircleThrough(g.p1World, g.c, g.p2World, o, ccw)) return nullptr;
      return doc.NewArcZone(o.x, o.y, ccw, g.p1World.x, g.p1World.y, g.p2World.x, g.p2World.y, z);
    }
    case Shape::kCurve:
      return doc.NewQuadraticCurveZone(g.c.x, g.c.y, g.p1World.x, g.p1World.y, g.p2World.x, g.p2World.y, z);
  }
  return nullptr;
}

// Moves the world point onto the segment under the device point, when there is one; the control
// point of that segment, or null.
CPtCtr4D* OntoSegment(CDrawCanvas& canvas, const POINT& device, CVect3D& world) {
  CPtCtr4D* point = PickSegment(canvas, device);
  double u;
  CVect3D place;
  if (point && PlaceOnSegment(canvas, point, device, u, place)) world = place;
  return point;
}

// A pick at the device point: a node (tool 39: the nearest point mark, an off-curve one passed
// over), or else a segment. The kind is set; null when nothing fits.
CPtCtr4D* PickPlace(CDrawCanvas& canvas, Shape s, const POINT& device, int& kind) {
  CPtCtr4D* node = nullptr;
  if (s == Shape::kCurve) {
    node = PickMark(canvas, device);
    if (node && !node->IsOnCurve()) node = nullptr;
  } else {
    node = PickNode(canvas, device);
  }
  if (node) {
    kind = 0;
    return IsEditable(node) ? node : nullptr;
  }
  CPtCtr4D* segment = s == Shape::kCurve ? PickAny(canvas, device) : PickSegment(canvas, device);
  kind = 1;
  return IsEditable(segment) ? segment : nullptr;
}

void RebuildPart(CDrawCanvas& canvas, Shape s, ThirdPointGesture& g, int flags) {
  CDraftaDoc& doc = *canvas.GetDocument();
  double values[2];
  int count = 0;
  PlaceParameters(canvas, g, values, count);
  canvas.EndElastic();
  doc.EndTemporaryTool();

  CVect3D centre;
  int third = 0;
  int mode = 2;
  CPtCtr4D corner(g.c, 1.0, 13);
  if (s == Shape::kCurve) {
    third = flags & kToolFlagShift ? 1 : 0;
  } else {
    // Collinear points make no circle and no corner: nothing is rebuilt.
    // A picked node is passed through exactly, not the pixel the click landed on.
    const CVect3D p1 = g.p1Kind == 0 && g.p1Node ? g.p1Node->GetPoint3D() : g.p1World;
    const CVect3D p2 = g.p2Kind == 0 && g.p2Node ? g.p2Node->GetPoint3D() : g.p2World;
    // A third point within a pixel of the line through P1 and P2 is taken as on it: such a
    // circle would be enormous, such a corner no corner.
    const double dx = p2.x - p1.x, dy = p2.y - p1.y, chord = std::hypot(dx, dy);
    const double off = chord > 0.0 ? std::fabs(dx * (g.c.y - p1.y) - dy * (g.c.x - p1.x)) / chord : 0.0;
    if (chord > 0.0 && off <= canvas.GetDrawContext().GetWorldPerPixel()) return;
    if (!CircleThrough(p1, g.c, p2, centre, third)) return;
    mode = s == Shape::kArc ? 1 : 3;
  }
  CPtrArray params, points, kinds;
  for (int i = 0; i < count; ++i) params.Add(&values[i]);
  points.Add(g.p1Node);
  points.Add(g.p2Node);
  points.Add(s == Shape::kCurve ? &g.c : &centre);
  if (s == Shape::kCorner) points.Add(&corner);
  int k1 = g.p1Kind, k2 = g.p2Kind;
  kinds.Add(&k1);
  kinds.Add(&k2);
  kinds.Add(&third);
  doc.RebuildBetweenNodes(params, points, kinds, g.direction, mode, nullptr);
}

void ThirdPointTool(CDrawCanvas& canvas, Shape s, ThirdPointGesture& g, int event, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  if (!doc) return;
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  const int step = doc->GetToolStep();
  switch (event) {
    case kToolEventActivate:
      doc->SetCursor(CursorOf(s));
      canvas.OnSetCursor();
      doc->SetToolStep(kStepP1);
      break;
    case kToolEventPress:
      if (step == kStepP1) {
        g.p1World = cursor.world;
        g.p1Device = cursor.device;
      } else if (step == kStepP2) {
        g.p2World = cursor.world;
        g.p2Device = cursor.device;
      }
      canvas.DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventMove:
      if (step == kStepP1) {
        double u;
        CVect3D place;
        CPtCtr4D* point = PickSegment(canvas, cursor.device);
        if (point && PlaceOnSegment(canvas, point, cursor.device, u, place)) ShowSnapMark(*doc, place);
      } else if (CElasticShape* band = canvas.GetRubberBand(); band && band->HasMovedFrom(cursor.device)) {
        if (step == kStepP2) {
          g.p2World = cursor.world;
          g.direction = flags & kToolFlagShift ? 1 : 0;
          band->MoveTo(cursor, NewLineZone(*canvas.GetDocument(), g.p1World, g.p2World));
          CPtCtr4D* under = PickSegment(canvas, cursor.device);
          if (under && !under->IsOnCurve()) break;
          ShowPartMarker(canvas, g, under);
          ShowSnapOnP1Contour(canvas, g, under);
        } else {
          g.c = cursor.world;
          // The arc keeps its last shape while the three points are collinear.
          if (CObDrafta* shape = NewThirdShape(*doc, s, g))
            band->MoveTo(cursor, shape);
        }
      }
      break;
    case kToolEventApply:
      if (step == kStepP1) {
        g.p1World = cursor.world;
        g.p1Device = cursor.device;
        if (s != Shape::kArc && OntoSegment(canvas, g.p1Device, g.p1World)) {
          if (s == Shape::kCorner)
            ClearSnapMark(*doc);
          else
            ShowSnapMark(*doc, g.p1World);
        }
        int kind = 0;
        CPtCtr4D* picked = PickPlace(canvas, s, g.p1Device, kind);
        if (!picked) break;
        auto* band = new CElasticObject(doc);
        canvas.SetRubberBand(band);
        band->Begin(cursor, nullptr);
        doc->SetToolStep(kStepP2);
        g.p1Node = picked;
        g.p1Kind = kind;
        g.direction = 0;
        if (s == Shape::kCurve) ClearSnapMark(*doc);
      } else if (step == kStepP2) {
        g.p2World = cursor.world;
        g.p2Device = cursor.device;
        OntoSegment(canvas, g.p2Device, g.p2World);
        int kind = 0;
        CPtCtr4D* picked = PickPlace(canvas, s, g.p2Device, kind);
        if (!picked) break;
        doc->SetToolStep(kStepThird);
        g.p2Node = picked;
        g.p2Kind = kind;
      } else {
        g.c = cursor.world;
        RebuildPart(canvas, s, g, flags);
        ClearMarks(*doc);
        canvas.DispatchToolEvent(kToolEventActivate, 0);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void CDrawCanvas::LinearizeAngleTool(int event, int flags) { ThirdPointTool(*this, Shape::kCorner, g_corner, event, flags); }
void CDrawCanvas::LinearizeArcTool(int event, int flags) { ThirdPointTool(*this, Shape::kArc, g_arc, event, flags); }
void CDrawCanvas::LinearizeCurveTool(int event, int flags) { ThirdPointTool(*this, Shape::kCurve, g_curve, event, flags); }
