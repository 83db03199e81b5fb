// Canvas drawing of curves and contours: the pickable curve, contour and control-point records,
// orientation colours, the edited curve with its control polygon, and the glyph callback.
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "shell/prefview.h"
#include "view/canvascurvewalk.h"
#include "view/canvasobjects.h"
#include "view/d3tod2.h"

using canvaswalk::Cartesian;
using canvaswalk::ForEachSegment;

std::vector<CVect4D>& canvaswalk::SegmentScratch() {
  thread_local std::vector<CVect4D> scratch;
  return scratch;
}

namespace {

// Point-mark kinds of curves (drawn by the display list's playback).
constexpr int kMarkSquare7 = 2;
constexpr int kMarkSquare9 = 3;
constexpr int kMarkSquare11 = 4;
constexpr int kMarkCircle5 = 11;
constexpr int kMarkCircle7 = 12;
constexpr int kMarkCircle9 = 13;
constexpr int kMarkNone = 51;  // recorded, not drawn: the point stays pickable

// Records carry drawing objects; control points are identified in them by their address alone.
CObDrafta* AsRecordObject(CPtCtr4D* point) { return reinterpret_cast<CObDrafta*>(point); }

// The orientation colour of a contour (0 open, 1 counter-clockwise, 2 clockwise); false for any
// other orientation code.
bool OrientationColor(const CPrefDraftaView& prefs, int orientation, COLORREF& colour) {
  switch (orientation) {
    case 0: colour = COLORREF(prefs.CoulOuvert); return true;
    case 1: colour = COLORREF(prefs.CoulLevo); return true;
    case 2: colour = COLORREF(prefs.CoulDextro); return true;
    default: return false;
  }
}

// The orientation pen of a contour when the list draws at once and colouring by orientation is on.
void OrientationPen(CanvasDrawTarget& t, const CContour& contour) {
  if (!t.dc->IsImmediate() || !t.prefs->VisuSens) return;
  COLORREF colour;
  if (!OrientationColor(*t.prefs, contour.GetOrientation(), colour)) return;
  t.dc->SetPen(PS_SOLID, 0, colour);
  t.dc->SetBrush(BS_NULL, 0, 0);
}

// One polyline through the contour: its start point, then every segment.
void ContourPolyline(CD3toD2& dc, const CContour& contour) {
  const CPtCtr4D* start = contour.GetStartPoint();
  dc.BeginPolyline();
  if (start) {
    dc.LineTo(start->GetPoint3D());
    ForEachSegment(contour, [&](const CVect4D* points, int count, CPtCtr4D*) { dc.BezierTo(points, count); });
  }
  dc.EndPolyline();
}

// The curve's own pen and brush.
void CurvePenAndBrush(CD3toD2& dc, const CCourbe& curve) {
  int style, width, colour;
  curve.GetLineAttributes(&style, &width, &colour);
  dc.SetPen(style, width, COLORREF(colour));
  curve.GetFillAttributes(&style, &width, &colour);
  dc.SetBrush(style, width, COLORREF(colour));
}

bool IsVisible(CanvasDrawTarget& t, CObDrafta* object) { return t.dc->IsBoxVisible(*object->GetBoxPtr()) != 0; }

}  // namespace

void DrawCurve(CanvasDrawTarget& t, CCourbe* curve, int record) {
  if (!curve) return;
  if (t.document && t.document->GetEditedCurve() == curve) {
    DrawEditedCurve(t, curve, 1);
    return;
  }
  if (!IsVisible(t, curve)) return;
  CD3toD2& dc = *t.dc;
  CObDrafta* parent = curve->GetParent();
  if (record) dc.BeginObject(parent, curve, 1);
  CurvePenAndBrush(dc, *curve);
  dc.BeginShape();
  if (record) dc.PushObject(curve);
  const int n = curve->GetChildCount();
  for (int i = 0; i < n; ++i)
    if (CContour* contour = curve->GetContour(i)) DrawContour(t, contour, record);
  if (curve->IsClosed())
    dc.EndShapeFilled();
  else
    dc.EndShapeOutline();
  if (record) dc.EndObject(parent, curve);
}

void DrawContour(CanvasDrawTarget& t, CContour* contour, int record) {
  if (!contour) return;
  CD3toD2& dc = *t.dc;
  const CPrefDraftaView& prefs = *t.prefs;
  CObDrafta* parent = contour->GetParent();
  if (record) dc.BeginObject(parent, contour, 1);
  OrientationPen(t, *contour);
  dc.BeginPolyline();
  CPtCtr4D* start = contour->GetStartPoint();
  if (record) dc.PushObject(contour);
  if (start) {
    const CVect3D s = start->GetPoint3D();
    if (record) {
      dc.BeginObject(contour, AsRecordObject(start), 1);
      dc.PushObject(AsRecordObject(start));
    }
    const int points = contour->GetNbPoints();
    const bool closed = contour->IsClosed();
    const bool showStart = prefs.VisuPtDep || (points == 2 && closed) || (points == 1 && !closed);
    dc.PointMark(s, showStart ? kMarkSquare9 : kMarkNone);
    if (record) dc.EndObject(contour, AsRecordObject(start));
    dc.LineTo(s);
    ForEachSegment(*contour, [&](const CVect4D* seg, int count, CPtCtr4D* end) {
      if (record) {
        dc.BeginObject(contour, AsRecordObject(end), 1);
        dc.PushObject(AsRecordObject(end));
      }
      dc.BezierTo(seg, count);
      const int kind = !prefs.VisuPtEC ? kMarkNone : (end->IsTangent() ? kMarkCircle7 : kMarkSquare7);
      dc.PointMark(end->GetPoint3D(), kind);
      if (record) dc.EndObject(contour, AsRecordObject(end));
    });
  }
  dc.EndPolyline();
  if (record) dc.EndObject(parent, contour);
}

void DrawEditedCurve(CanvasDrawTarget& t, CCourbe* curve, int record) {
  if (!curve || !IsVisible(t, curve)) return;
  CD3toD2& dc = *t.dc;
  const CPrefDraftaView& prefs = *t.prefs;
  CObDrafta* parent = curve->GetParent();
  // The shape starts before the group opens, so that in the list it comes before the contours'
  // records (which are placed inside the curve's group) and not after them.
  if (record) dc.BeginObject(parent, curve, 1);
  dc.BeginShape();
  if (record) dc.PushObject(curve);
  const int n = curve->GetChildCount();
  // First pass: the contours. Drawn in XOR (the canvas's redraw of one curve on its overlay) they
  // take the neutral colour; otherwise (the copy pen, or a deferred replay with no device context
  // yet) their orientation colour.
  const bool xorPen = dc.IsRubberBand() != 0;
  COLORREF c = COLORREF(prefs.CoulNeutre);
  for (int i = 0; i < n; ++i) {
    CContour* contour = curve->GetContour(i);
    if (!contour) continue;
    if (record) dc.BeginObject(curve, contour, 1);
    if (xorPen)
      c = COLORREF(prefs.CoulNeutre);
    else
      OrientationColor(prefs, contour->GetOrientation(), c);
    dc.SetPen(PS_SOLID, 0, c);
    dc.SetBrush(BS_NULL, 0, 0);
    dc.BeginPolyline();
    if (CPtCtr4D* start = contour->GetStartPoint()) dc.LineTo(start->GetPoint3D());
    if (record) dc.PushObject(contour);
    ForEachSegment(*contour, [&](const CVect4D* seg, int count, CPtCtr4D* end) {
      if (record) {
        dc.BeginObject(contour, AsRecordObject(end), 1);
        dc.PushObject(AsRecordObject(end));
      }
      dc.BezierTo(seg, count);
      if (record) dc.EndObject(contour, AsRecordObject(end));
    });
    dc.EndPolyline();
    if (record) dc.EndObject(curve, contour);
  }
  dc.EndShapeOutline();

  // Second pass: the control polygon (dotted) and a mark at every control point, all in the
  // colour of the last contour of the first pass.
  for (int i = 0; i < n; ++i) {
    CContour* contour = curve->GetContour(i);
    if (!contour) continue;
    dc.SetPen(PS_DOT, 0, c);
    dc.SetBrush(BS_NULL, 0, 0);
    ForEachSegment(*contour, [&](const CVect4D* seg, int count, CPtCtr4D*) {
      const int k = count - 1;  // control points of the segment
      if (k < 2) return;        // a line has no handles
      dc.BeginShape();
      if (k == 3) {  // cubic: a handle at each end
        dc.BeginPolyline();
        dc.LineTo(Cartesian(seg[0]));
        dc.LineTo(Cartesian(seg[1]));
        dc.EndPolyline();
        dc.BeginPolyline();
        dc.LineTo(Cartesian(seg[2]));
        dc.LineTo(Cartesian(seg[3]));
        dc.EndPolyline();
      } else {  // quadratic, or a B-spline: the whole control polygon
        dc.BeginPolyline();
        for (int j = 0; j < count; ++j) dc.LineTo(Cartesian(seg[j]));
        dc.EndPolyline();
      }
      dc.EndShapeOutline();
    });
    dc.SetPen(PS_SOLID, 0, c);
    if (CPtCtr4D* start = contour->GetStartPoint()) {
      if (record) dc.BeginObject(contour, AsRecordObject(start), 1);
      dc.PointMark(start->GetPoint3D(), kMarkSquare11);
      if (record) dc.EndObject(contour, AsRecordObject(start));
    }
    const int m = contour->GetNbControlPoints();
    for (int j = 0; j < m; ++j) {
      CPtCtr4D* p = contour->GetControlPoint(j);
      if (!p) continue;
      if (record) dc.BeginObject(contour, AsRecordObject(p), 1);
      const int kind = !p->IsOnCurve() ? kMarkCircle5 : (p->IsTangent() ? kMarkCircle9 : kMarkSquare7);
      dc.PointMark(p->GetPoint3D(), kind);
      if (record) dc.EndObject(contour, AsRecordObject(p));
    }
  }
  if (record) dc.EndObject(parent, curve);
}

void CanvasGlyphCallback(CCourbe* glyph, CVect3D*, int, void* user) {
  auto* t = static_cast<CanvasDrawTarget*>(user);
  if (!glyph || !t) return;
  // The glyph walk hands every outline over with its box made.
  if (!IsVisible(*t, glyph)) return;
  CD3toD2& dc = *t->dc;
  CurvePenAndBrush(dc, *glyph);
  dc.BeginShape();
  const int n = glyph->GetChildCount();
  for (int i = 0; i < n; ++i) {
    CContour* contour = glyph->GetContour(i);
    if (!contour) continue;
    OrientationPen(*t, *contour);
    ContourPolyline(dc, *contour);
  }
  if (glyph->IsClosed())
    dc.EndShapeFilled();
  else
    dc.EndShapeOutline();
}
