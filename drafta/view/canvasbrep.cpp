// Canvas drawing of surfaces and B-rep solids: the iso-curve grid of a surface, the edited
// surface with its pickable poles and dotted control net, and the edited solid with its edges
// coloured by topology, its vertices, the parameter directions of a single face and the control
// points of its display curves.
#include "afx/collections.h"
#include "document/draftadoc.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/bsplines.h"
#include "nm/iwbrep.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "shell/prefview.h"
#include "view/canvasdraw.h"
#include "view/d3tod2.h"

namespace {

// Colours of the edited solid.
constexpr COLORREF kLaminaEdge = RGB(255, 0, 0);
constexpr COLORREF kManifoldEdge = RGB(0, 0, 255);
constexpr COLORREF kWireEdge = RGB(128, 0, 0);
constexpr COLORREF kOtherEdge = RGB(0, 128, 0);
constexpr COLORREF kVertex = RGB(255, 255, 0);
constexpr COLORREF kFaceDirection = RGB(255, 0, 0);

// Point-mark kinds (drawn by the display list's playback).
constexpr int kMarkCircle5 = 11;
constexpr int kMarkDisc9 = 31;

void DrawIsoCurve(CD3toD2& dc, const CBSplineC& c) {
  if (c.GetNbPoles() < 1) return;
  dc.BeginPolyline();
  dc.BSplineTo(c.GetDegree(), c.GetNbPoles(), c.GetKnot(0), &c.GetPoint(0));
  dc.EndPolyline();
}

CVect3D Cartesian(const CVect4D& p) {
  const double w = p.w != 0.0 ? p.w : 1.0;
  return CVect3D(p.x / w, p.y / w, p.z / w);
}

// Records carry drawing objects; a pole is identified in them by its address alone.
CObDrafta* AsRecordObject(const CVect4D& pole) { return reinterpret_cast<CObDrafta*>(const_cast<CVect4D*>(&pole)); }

// The edited surface: its grid, its two first iso-curves in the snap colour, its poles each
// pickable on its own and its control net dotted.
void DrawEditedSurface(CanvasDrawTarget& t, CSurface* s) {
  CD3toD2& dc = *t.dc;
  if (!dc.IsBoxVisible(*s->GetBoxPtr())) return;
  const CPrefDraftaView& prefs = *t.prefs;
  const COLORREF neutral = prefs.CoulNeutre, snap = prefs.CoulAccrochage;
  dc.BeginObject(s->GetParent(), s, 1);
  dc.PushObject(s);
  dc.SetPen(PS_SOLID, 0, neutral);
  dc.SetBrush(BS_HOLLOW, 0, 0);
  dc.BeginShape();
  DrawSurfaceIsoCurves(dc, *s, prefs.PasSurface);
  dc.EndShapeOutline();
  // The shape of the two first iso-curves ends before the poles' records: a shape begun inside
  // it would drop them in a deferred playback.
  const CBSplineS& net = *s->GetSurface();
  CBSplineC iso;
  dc.BeginShape();
  dc.SetPen(PS_SOLID, 1, snap);
  if (net.HasNet()) {
    net.IsoCurveAtU(s->GetUMin(), &iso);
    DrawIsoCurve(dc, iso);
  }
  dc.SetPen(PS_SOLID, 3, snap);
  if (net.HasNet()) {
    net.IsoCurveAtV(s->GetVMin(), &iso);
    DrawIsoCurve(dc, iso);
  }
  dc.EndShapeOutline();
  if (!net.HasNet()) {
    dc.EndObject(s->GetParent(), s);
    return;
  }
  const int nU = net.GetNbPointsU(), nV = net.GetNbPointsV();
  dc.SetPen(PS_SOLID, 0, neutral);
  for (int j = 0; j < nV; ++j)
    for (int i = 0; i < nU; ++i) {
      const CVect4D& pole = net.GetControlPoint(i, j);
      dc.BeginObject(s, AsRecordObject(pole), 1);
      dc.PushObject(AsRecordObject(pole));
      dc.PointMark(Cartesian(pole), kMarkCircle5);
      dc.EndObject(s, AsRecordObject(pole));
    }
  // One outline shape per row of the net, then one per column.
  auto netLine = [&](int count, auto pole) {
    dc.BeginShape();
    dc.BeginPolyline();
    for (int k = 0; k < count; ++k) dc.LineTo(Cartesian(pole(k)));
    dc.EndPolyline();
    dc.EndShapeOutline();
  };
  dc.SetPen(PS_DOT, 0, neutral);
  for (int j = 0; j < nV; ++j) netLine(nU, [&](int i) { return net.GetControlPoint(i, j); });
  for (int i = 0; i < nU; ++i) netLine(nV, [&](int j) { return net.GetControlPoint(i, j); });
  dc.EndObject(s->GetParent(), s);
}

// The display curves' control points as marks, and their control polygons.
void ControlPointsOfCurve(void* dc, int, int count, const double*, const CVect4D* poles) {
  BrepPointsCallback(static_cast<CD3toD2*>(dc), count, poles);
}
void ControlPolygonOfCurve(void* dc, int, int count, const double*, const CVect4D* poles) {
  BrepPolylineCallback(static_cast<CD3toD2*>(dc), count, poles);
}

COLORREF EdgeColour(const IwEdge& edge) {
  if (edge.IsLamina()) return kLaminaEdge;
  if (edge.IsManifold()) return kManifoldEdge;
  if (edge.IsWire()) return kWireEdge;
  return kOtherEdge;
}

// The parameter directions of a solid's single face: the iso-curves at the first value of each
// parameter, the first direction 6 pixels wide, the second 3, in red.
void DrawFaceDirections(CD3toD2& dc, CObBrep& b, IwFace& face) {
  const IwSurface* surface = face.GetSurface();
  if (!surface) return;
  const IwExtent2d domain = face.GetUVDomain();
  dc.BeginShape();
  for (int direction = 0; direction < 2; ++direction) {
    IwContext context;
    IwBSplineCurve* made = nullptr;
    const double first = direction == 0 ? domain.GetMin().x() : domain.GetMin().y();
    if (surface->CreateIsoParametricCurve(context, direction, first, made) != IW_SUCCESS || !made) continue;
    const std::unique_ptr<IwBSplineCurve> iso(made);
    // A curve collapsed into a point (the pole of a sphere) shows no direction.
    if (iso->IsDegenerate()) continue;
    dc.SetPen(PS_SOLID, direction == 0 ? 6 : 3, kFaceDirection);
    b.EnumEdgeCurve(iso->GetNaturalInterval(), iso.get(), BrepCurveCallback, &dc);
  }
  dc.EndShapeOutline();
}

}  // namespace

void DrawSurfaceIsoCurves(CD3toD2& dc, CSurface& surface, int n) {
  const CBSplineS* net = surface.GetSurface();
  if (!net || !net->HasNet() || n < 1) return;
  CBSplineC iso;
  // One iso-curve is the one at the start; the step divides by n - 1 only from two on.
  const double u0 = surface.GetUMin(), du = n > 1 ? (surface.GetUMax() - u0) / (n - 1) : 0.0;
  for (int i = 0; i < n; ++i) {
    net->IsoCurveAtU(u0 + du * i, &iso);
    DrawIsoCurve(dc, iso);
  }
  const double v0 = surface.GetVMin(), dv = n > 1 ? (surface.GetVMax() - v0) / (n - 1) : 0.0;
  for (int i = 0; i < n; ++i) {
    net->IsoCurveAtV(v0 + dv * i, &iso);
    DrawIsoCurve(dc, iso);
  }
}

void DrawSurface(CanvasDrawTarget& t, CSurface* s, int record) {
  if (t.document && t.document->GetEditedCurve() == s) {
    DrawEditedSurface(t, s);
    return;
  }
  CD3toD2& dc = *t.dc;
  if (!dc.IsBoxVisible(*s->GetBoxPtr())) return;
  if (record) {
    dc.BeginObject(s->GetParent(), s, 1);
    dc.PushObject(s);
  }
  dc.SetPen(PS_SOLID, 0, t.prefs->CoulNeutre);
  dc.SetBrush(BS_HOLLOW, 0, 0);
  dc.BeginShape();
  DrawSurfaceIsoCurves(dc, *s, t.prefs->PasSurface);
  dc.EndShapeOutline();
  if (record) dc.EndObject(s->GetParent(), s);
}

void DrawEditedBrep(CanvasDrawTarget& t, CObBrep* b) {
  CD3toD2& dc = *t.dc;
  if (!dc.IsBoxVisible(*b->GetBoxPtr())) return;
  const COLORREF neutral = t.prefs->CoulNeutre;
  const int n = t.prefs->PasSurface;
  dc.BeginObject(b->GetParent(), b, 1);
  dc.PushObject(b);
  dc.SetPen(PS_SOLID, 0, t.prefs->VisuSens ? neutral : FirstCollectedColour(*b, neutral));
  dc.SetBrush(BS_HOLLOW, 0, 0);
  dc.BeginShape();
  b->DrawWire(n, n, BrepCurveCallback, &dc, 0);
  dc.EndShapeOutline();
  if (IwBrep* solid = b->GetBrep()) {
    IwTA<IwEdge*> edges;
    solid->GetEdges(edges);
    dc.BeginShape();
    for (unsigned i = 0; i < edges.GetSize(); ++i) {
      IwBSplineCurve* curve = edges[i]->GetCurve();
      if (!curve) continue;  // collapsed into a point
      dc.SetPen(PS_SOLID, 1, EdgeColour(*edges[i]));
      b->EnumEdgeCurve(edges[i]->GetInterval(), curve, BrepCurveCallback, &dc);
    }
    dc.EndShapeOutline();
    IwTA<IwVertex*> vertices;
    solid->GetVertices(vertices);
    dc.SetPen(PS_SOLID, 0, kVertex);
    for (unsigned i = 0; i < vertices.GetSize(); ++i) {
      const IwPoint3d p = vertices[i]->GetPoint();
      dc.PointMark(CVect3D(p.x(), p.y(), p.z()), kMarkDisc9);
    }
    IwTA<IwFace*> faces;
    solid->GetFaces(faces);
    if (faces.GetSize() == 1) DrawFaceDirections(dc, *b, *faces[0]);
  }
  dc.SetPen(PS_SOLID, 0, neutral);
  b->DrawWire(n, n, ControlPointsOfCurve, &dc, 1);
  dc.SetPen(PS_DOT, 0, neutral);
  dc.BeginShape();
  b->DrawWire(n, n, ControlPolygonOfCurve, &dc, 1);
  dc.EndShapeOutline();
  dc.EndObject(b->GetParent(), b);
}
