// Objects the canvas tools make: shapes, markers, holes, sketches, double lines and symbols.
// Each New... builds one object as the only child of a new group and hands the group to the
// caller; each Create... records that group in the current layer as one undo step and selects it.
#include <cmath>
#include <memory>
#include <vector>

#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/obdrafta.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "shell/undostack.h"

namespace {

// Callers hand over a finished object and deal with the group alone from then on. The group's box
// is brought up to date only after AddChild, because it has to cover the child. For the same
// reason the callers update the child's own box before passing it in.
CObDrafta* WrapInZone(CObDrafta* child) {
  auto* zone = new CZone;
  zone->AddChild(child);
  zone->UpdateBox();
  return zone;
}

// The functor receives a fresh, empty curve and adds its contour to it. It runs before this
// function returns, which is why the callers' lambdas may capture their parameters by reference.
template <class Build>
CObDrafta* CurveZone(Build build) {
  auto* curve = new CCourbe;
  build(*curve);
  curve->UpdateBox();
  return WrapInZone(curve);
}

}  // namespace

// Clears the selection, records the group appended to the current layer under the label and
// selects it. Without a current layer nothing is recorded and the group is dropped.
static void RecordNewZone(CDraftaDoc& doc, CObDrafta* zone, int label) {
  // The old selection goes even when nothing is recorded below, so a refused shape still leaves
  // the document without a selection.
  doc.Select(nullptr);
  CCalque* layer = doc.GetCurrentLayer();
  // A null zone is an expected input: the builders that take a point list return null when the
  // list is empty or missing, and delete accepts null. Leaving before BeginStep keeps an empty
  // step out of the undo history.
  if (!layer || !zone) {
    delete zone;
    return;
  }
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  undo->AddAppend(layer, zone);
  undo->EndStep(0);
  // From AddAppend on, the group is no longer this function's to delete. It is selected only once
  // the step is closed.
  doc.Select(zone);
}

// ---- markers and holes

CObDrafta* CDraftaDoc::NewMarkerZone(double x, double y, double z, int look) {
  auto* marker = new CMarker;
  marker->SetPosition(x, y, z);
  marker->SetLook(look);
  marker->UpdateBox();
  return WrapInZone(marker);
}

void CDraftaDoc::CreateMarker(double x, double y, double z, int look) {
  RecordNewZone(*this, NewMarkerZone(x, y, z, look), 16028);
}

// Returns the bare hole without a group because it serves two callers: NewHoleZone wraps it in a
// new group, AddHoleToZone puts it into an existing one.
static CTrou* NewHole(double x, double y, double z, double radius, double depth) {
  auto* hole = new CTrou;
  hole->SetPosition(x, y, z);
  hole->SetRadius(radius);
  hole->SetDepth(depth);
  hole->UpdateBox();
  return hole;
}

CObDrafta* CDraftaDoc::NewHoleZone(double x, double y, double z, double radius, double depth) {
  return WrapInZone(NewHole(x, y, z, radius, depth));
}

void CDraftaDoc::CreateHole(double x, double y, double z, double radius, double depth) {
  RecordNewZone(*this, NewHoleZone(x, y, z, radius, depth), 16108);
}

// Changes the given group directly and opens no undo step, unlike CreateHole, so a caller that
// needs the addition to be undoable must arrange that itself. Returns 0 for a null group,
// otherwise the result of RefreshBox.
int CDraftaDoc::AddHoleToZone(CObDrafta* zone, double x, double y, double z, double radius, double depth) {
  if (!zone) return 0;
  zone->AddChild(NewHole(x, y, z, radius, depth));
  return zone->RefreshBox();
}

// ---- rectangles, ellipses, circles, arcs

CObDrafta* CDraftaDoc::NewRectangleZone(double x1, double y1, double x2, double y2, double z) {
  return CurveZone([&](CCourbe& c) { c.AddRectangle(x1, y1, x2, y2, z); });
}

void CDraftaDoc::CreateRectangle(double x1, double y1, double x2, double y2, double z) {
  RecordNewZone(*this, NewRectangleZone(x1, y1, x2, y2, z), 16010);
}

CObDrafta* CDraftaDoc::NewRoundedRectangleZone(double x1, double y1, double x2, double y2, double radius, double z) {
  return CurveZone([&](CCourbe& c) { c.AddRoundedRectangle(x1, y1, x2, y2, radius, z); });
}

void CDraftaDoc::CreateRoundedRectangle(double x1, double y1, double x2, double y2, double radius, double z) {
  RecordNewZone(*this, NewRoundedRectangleZone(x1, y1, x2, y2, radius, z), 16011);
}

CObDrafta* CDraftaDoc::NewChamferedRectangleZone(double x1, double y1, double x2, double y2, double chamfer,
                                                 double z) {
  return CurveZone([&](CCourbe& c) { c.AddChamferedRectangle(x1, y1, x2, y2, chamfer, z); });
}

void CDraftaDoc::CreateChamferedRectangle(double x1, double y1, double x2, double y2, double chamfer, double z) {
  RecordNewZone(*this, NewChamferedRectangleZone(x1, y1, x2, y2, chamfer, z), 16011);
}

CObDrafta* CDraftaDoc::NewEllipseZone(double x1, double y1, double x2, double y2, double z) {
  return CurveZone([&](CCourbe& c) { c.AddEllipse(x1, y1, x2, y2, z); });
}

void CDraftaDoc::CreateEllipse(double x1, double y1, double x2, double y2, double z) {
  RecordNewZone(*this, NewEllipseZone(x1, y1, x2, y2, z), 16012);
}

CObDrafta* CDraftaDoc::NewCircleZone(double cx, double cy, double px, double py, double z) {
  return CurveZone([&](CCourbe& c) { c.AddCircle(cx, cy, px, py, z); });
}

void CDraftaDoc::CreateCircle(double cx, double cy, double px, double py, double z) {
  // The circle is recorded as an ellipse in its bounding square, with (px, py) a point on the
  // circumference. Centre (10, 10) and point (13, 14) give r = 5 and the square from (5, 5) to
  // (15, 15).
  const double r = std::hypot(cx - px, cy - py);
  RecordNewZone(*this, NewEllipseZone(cx - r, cy - r, cx + r, cy + r, z), 16018);
}

CObDrafta* CDraftaDoc::NewArcZone(double cx, double cy, int ccw, double sx, double sy, double ex, double ey,
                                  double z) {
  return CurveZone([&](CCourbe& c) { c.AddArc(cx, cy, ccw, sx, sy, ex, ey, z); });
}

void CDraftaDoc::CreateArc(double cx, double cy, int ccw, double sx, double sy, double ex, double ey, double z) {
  RecordNewZone(*this, NewArcZone(cx, cy, ccw, sx, sy, ex, ey, z), 16019);
}

CObDrafta* CDraftaDoc::NewArcByAnglesZone(double cx, double cy, int ccw, double radius, double angle1,
                                          double angle2, double z) {
  return CurveZone([&](CCourbe& c) { c.AddArcByAngles(cx, cy, ccw, radius, angle1, angle2, z); });
}

void CDraftaDoc::CreateArcByAngles(double cx, double cy, int ccw, double radius, double angle1, double angle2,
                                   double z) {
  RecordNewZone(*this, NewArcByAnglesZone(cx, cy, ccw, radius, angle1, angle2, z), 16019);
}

CObDrafta* CDraftaDoc::NewQuadraticCurveZone(double cx, double cy, double sx, double sy, double ex, double ey,
                                             double z) {
  return CurveZone([&](CCourbe& c) {
    // The parameters list the control point first, but the path has to begin at the start point:
    // MoveTo goes to (sx, sy), then Curve2To takes the control point and the end point. All three
    // lie at the same z.
    c.MoveTo(CVect3D(sx, sy, z));
    c.Curve2To(CVect3D(cx, cy, z), CVect3D(ex, ey, z), 0);
  });
}

// ---- polygons, stars, arrows

CObDrafta* CDraftaDoc::NewPolygonZone(double cx, double cy, double vx, double vy, int sides, double z) {
  return CurveZone([&](CCourbe& c) { c.AddPolygon(cx, cy, vx, vy, sides, z); });
}

void CDraftaDoc::CreatePolygon(double cx, double cy, double vx, double vy, int sides, double z) {
  RecordNewZone(*this, NewPolygonZone(cx, cy, vx, vy, sides, z), 16014);
}

CObDrafta* CDraftaDoc::NewStarZone(double cx, double cy, double innerRadius, double vx, double vy, int points,
                                   double z) {
  return CurveZone([&](CCourbe& c) { c.AddStar(cx, cy, innerRadius, vx, vy, points, z); });
}

void CDraftaDoc::CreateStar(double cx, double cy, double innerRadius, double vx, double vy, int points, double z) {
  RecordNewZone(*this, NewStarZone(cx, cy, innerRadius, vx, vy, points, z), 16015);
}

// The line style takes the first head length, the outline style the second (the style's low
// byte says which).
CObDrafta* CDraftaDoc::NewArrowZone(double x, double y, double z, double angle, double length, double headWidth,
                                    double headLengthLine, double headLengthOutline, double shaftWidth, int style) {
  // Only the low byte reaches AddArrow; a style of 0x0201 is passed on as 1.
  const int filar = style & 0xFF;
  return CurveZone([&](CCourbe& c) {
    c.AddArrow(x, y, z, angle, length, headWidth, headLengthLine, headLengthOutline, shaftWidth, filar);
  });
}

void CDraftaDoc::CreateArrow(double x, double y, double z, double angle, double length, double headWidth,
                             double headLengthLine, double headLengthOutline, double shaftWidth, int style) {
  RecordNewZone(*this,
                NewArrowZone(x, y, z, angle, length, headWidth, headLengthLine, headLengthOutline, shaftWidth, style),
                16112);
}

// ---- curves through points

CObDrafta* CDraftaDoc::NewInterpolatedCurveZone(int count, const CVect3D* points) {
  // Checked before CurveZone so that no empty group is made. CreateInterpolatedCurve passes the
  // null on, and RecordNewZone then records nothing.
  if (count < 1 || !points) return nullptr;
  return CurveZone([&](CCourbe& c) { c.AddSpline(count, points); });
}

void CDraftaDoc::CreateInterpolatedCurve(int count, const CVect3D* points) {
  RecordNewZone(*this, NewInterpolatedCurveZone(count, points), 16016);
}

// Joins the points piece by piece, from index d to index e. Points of kind 2 lie inside a piece;
// kinds 0 and 1 end one, and 1 also asks for a tangent there. For an open list of five points with
// kinds 0, 2, 2, 0, 0, the first piece is one spline through points 0 to 3 and the second a
// straight line from 3 to 4. The caller owns the returned curve.
CCourbe* CDraftaDoc::BuildSketchCurve(int count, const CVect3D* points, const int* kinds) {
  auto* curve = new CCourbe;
  const int n = count;
  // Empty input gives an empty curve, not null, so callers can use the result unchecked.
  // NewSketchCurveZone refuses such input earlier, because it must not produce an empty group.
  if (n < 1 || !points) {
    curve->UpdateBox();
    return curve;
  }
  std::vector<CVect3D> P(points, points + n);
  // The kinds are copied because they are adjusted below and the caller's array must stay as it
  // is. Without a kinds array all points count as 0, which gives straight lines only.
  std::vector<int> K(n, 0);
  if (kinds) K.assign(kinds, kinds + n);
  K[0] = 0;
  // The last point always ends a piece, so it cannot stay an inner spline point. Kind 2 becomes 1
  // here, which survives only on a closed contour; an open one gets 0 at both ends.
  if (K[n - 1] == 2) K[n - 1] = 1;
  // Closed means that the list repeats its first point at the end. At least three entries are
  // needed, so two coinciding points do not count as a contour.
  const bool closed = n > 2 && P[n - 1] == P[0];
  // First and last entry are the same point on a closed contour, so they must agree on its kind.
  if (closed) K[0] = K[n - 1];
  else K[n - 1] = 0;
  auto xyLength = [](const CVect3D& v) { return std::hypot(v.x, v.y); };
  auto xyDistance = [&](const CVect3D& a, const CVect3D& b) { return std::hypot(a.x - b.x, a.y - b.y); };
  curve->MoveTo(P[0]);
  int d = 0, e = 1;
  while (d + 1 < n) {
    while (e < n - 1 && K[e] == 2) ++e;
    CVect3D startHandle, endHandle;
    if (K[d] == 1) {
      double L = 0;
      CVect3D C;
      if (d > 0) {
        // The handle lies a third of the next chord's length away from P[d], in the direction of
        // the incoming chord, so a spline continues a straight segment before it. With points (0,
        // 0), (3, 0) and (3, 6), L is 6, C is (3, 0) and the handle for the middle point is (5,
        // 0).
        L = xyDistance(P[d], P[d + 1]);
        C = P[d] - P[d - 1];
      } else {  // d = 0 on a closed contour (a corner otherwise)
        L = xyDistance(P[0], P[1]);
        C = P[1] - P[n - 2];
      }
      const double c = xyLength(C);
      // Coinciding points in plan give no direction and would divide by zero, so the point loses
      // its tangent instead.
      if (c != 0.0) startHandle = P[d] + C * ((L / 3.0) / c);
      else K[d] = 0;
    }
    if (K[e] == 1) {
      double L = 0;
      CVect3D C;
      if (e != n - 1) {
        // Mirror image of the start handle: C points from the following point back through P[e],
        // so the handle lies on the side the spline arrives from.
        L = xyDistance(P[e], P[e - 1]);
        C = P[e] - P[e + 1];
      } else {  // the closing point of a closed contour
        L = xyDistance(P[e], P[e - 1]);
        C = P[n - 1] - P[1];
      }
      const double c = xyLength(C);
      // Clearing K[e] also affects the next piece, which starts at this same point and then gets
      // no start tangent either.
      if (c != 0.0) endHandle = P[e] + C * ((L / 3.0) / c);
      else K[e] = 0;
    }
    // Two neighbouring end points are joined by a line and their handles go unused, so kind 1 has
    // an effect only where a spline begins or ends.
    if (e == d + 1) {
      curve->LineTo(P[e], 0);
    } else {
      // The count includes both ends, hence the + 1. A null handle tells the spline that this end
      // has no prescribed tangent.
      curve->AddSplineWithTangents(e - d + 1, &P[d], K[d] == 1 ? &startHandle : nullptr,
                                   K[e] == 1 ? &endHandle : nullptr);
    }
    // The end of this piece is the start of the next, so the pieces share that point and the path
    // stays connected.
    d = e;
    e = d + 1;
  }
  if (closed) curve->ClosePath();
  curve->UpdateBox();
  return curve;
}

CObDrafta* CDraftaDoc::NewSketchCurveZone(int count, const CVect3D* points, const int* kinds) {
  if (count < 1 || !points) return nullptr;
  return WrapInZone(BuildSketchCurve(count, points, kinds));
}

void CDraftaDoc::CreateSketchCurve(int count, const CVect3D* points, const int* kinds) {
  RecordNewZone(*this, NewSketchCurveZone(count, points, kinds), 16017);
}

CObDrafta* CDraftaDoc::NewFreeDrawingZone(const CVect3D* points, int count, int ignored, double left, double right,
                                          int join, int cap, int polyline) {
  if (count < 1 || !points) return nullptr;
  return CurveZone([&](CCourbe& c) {
    // A polyline uses the points alone; the two widths, join and cap matter only to the double
    // line. Despite its name, ignored is passed on to AddDoubleLine.
    if (polyline) c.AddPolyline(points, count);
    else c.AddDoubleLine(points, count, ignored, left, right, join, cap);
  });
}

void CDraftaDoc::CreateFreeDrawing(const CVect3D* points, int count, int ignored, double left, double right, int join,
                                   int cap, int polyline) {
  RecordNewZone(*this, NewFreeDrawingZone(points, count, ignored, left, right, join, cap, polyline), 547);
}

// ---- symbols

void CDraftaDoc::SetSymbol(CObDrafta* symbol) {
  // The document owns its symbol and deletes the old one when it is replaced. The comparison keeps
  // the symbol alive when the same pointer is set again; null simply removes it.
  if (symbol != m_pSymbol) delete m_pSymbol;
  m_pSymbol = symbol;
}

// Moves and returns a clone, so the stored symbol keeps its place and can be inserted again. The
// caller owns the copy.
CObDrafta* CDraftaDoc::NewSymbolCopy(double dx, double dy, double dz) {
  if (!m_pSymbol) return nullptr;
  CObDrafta* copy = m_pSymbol->Clone();
  copy->Translate(dx, dy, dz);
  copy->UpdateBox();
  return copy;
}

void CDraftaDoc::InsertSymbol(double dx, double dy, double dz) {
  CCalque* layer = GetCurrentLayer();
  // Both conditions are tested before the step opens, so NewSymbolCopy cannot return null inside
  // it. Unlike the Create... commands, this one leaves the selection alone.
  if (!layer || !m_pSymbol) return;
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(16009);
  undo->AddAppend(layer, NewSymbolCopy(dx, dy, dz));
  undo->EndStep(0);
}
