// Canvas drawing of tables of cells: the generated contents (rules and base lines as curves,
// cell texts, the anchor marker) framed by the table's box, none of them pickable by itself
// except the cell texts while recording; a table without contents is its crossed box.
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/marker.h"
#include "objects/obdraftactn.h"
#include "objects/tcolgr.h"
#include "objects/zone.h"
#include "shell/prefview.h"
#include "text/paragraphe.h"
#include "view/canvascurvewalk.h"
#include "view/canvasdraw.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

using canvaswalk::ForEachSegment;

namespace {

constexpr int kMarkNone = 51;
constexpr int kLayoutFrame = 2;

// A curve of the contents in its own line colour, never filled, each contour one polyline;
// then the table's box, dotted, in the same shape.
void DrawRuleCurve(CD3toD2& dc, CCourbe& curve, const CCube3D& box, COLORREF dotted) {
  int style = 0, width = 0, colour = 0;
  curve.GetLineAttributes(&style, &width, &colour);
  dc.SetPen(PS_SOLID, 0, static_cast<COLORREF>(colour));
  dc.SetBrush(BS_HOLLOW, 0, 0);
  dc.BeginShape();
  for (POSITION pos = curve.GetFirstChildPosition(); pos;)
    if (const auto* contour = dynamic_cast<const CContour*>(curve.GetNextChild(pos))) DrawContourPolyline(dc, *contour);
  dc.SetPen(PS_DOT, 0, dotted);
  DrawBoxOutline(dc, box);
  dc.EndShapeOutline();
}

// A laid-out cell text: its glyphs, then its frame (layout mode 2) or its base curve dotted, the
// base curve with unrecorded marks at its points. Recorded, it is picked by itself.
void DrawCellText(CanvasDrawTarget& t, CObDrafta* table, CParagraphe& text, int record) {
  CD3toD2& dc = *t.dc;
  if (record) {
    dc.BeginObject(table, &text, 1);
    dc.PushObject(&text);
  }
  text.EnumGlyphs(CanvasGlyphCallback, &t);
  const COLORREF dotted = t.prefs->CoulLB;
  CCourbe* frame = text.GetLayoutMode() == kLayoutFrame ? text.GetFrameCurve() : nullptr;
  CCourbe* base = text.GetLayoutMode() == kLayoutFrame ? nullptr : text.GetBaseCurve();
  if (frame || base) {
    dc.SetPen(PS_DOT, 0, dotted);
    dc.SetBrush(BS_HOLLOW, 0, 0);
    dc.BeginShape();
    CCourbe& curve = frame ? *frame : *base;
    for (POSITION pos = curve.GetFirstChildPosition(); pos;) {
      const auto* contour = dynamic_cast<const CContour*>(curve.GetNextChild(pos));
      const CPtCtr4D* start = contour ? contour->GetStartPoint() : nullptr;
      if (!start) continue;
      dc.BeginPolyline();
      dc.LineTo(start->GetPoint3D());
      if (base) dc.PointMark(start->GetPoint3D(), kMarkNone);
      ForEachSegment(*contour, [&](const CVect4D* seg, int count, CPtCtr4D* end) {
        dc.BezierTo(seg, count);
        if (base) dc.PointMark(end->GetPoint3D(), kMarkNone);
      });
      dc.EndPolyline();
    }
    dc.EndShapeOutline();
  }
  if (record) dc.EndObject(table, &text);
}

// The box outline and both diagonals as one shape, in the current pen.
void DrawCrossedBox(CD3toD2& dc, const CCube3D& box) {
  const CVect3D& a = box.GetMin();
  const CVect3D& b = box.GetMax();
  dc.BeginShape();
  DrawBoxOutline(dc, box);
  const CVect3D diagonals[2][2] = {{{a.x, a.y, a.z}, {b.x, b.y, a.z}}, {{b.x, a.y, a.z}, {a.x, b.y, a.z}}};
  for (const auto& d : diagonals) {
    dc.BeginPolyline();
    dc.LineTo(d[0]);
    dc.LineTo(d[1]);
    dc.EndPolyline();
  }
  dc.EndShapeOutline();
}

}  // namespace

CObDrafta* GetTableContents(CObDrafta* table) {
  auto* t = dynamic_cast<CObTColGR*>(table);
  return t ? t->GetContents() : nullptr;
}

void DrawTable(CanvasDrawTarget& t, CObDrafta* table, int record) {
  if (!table) return;
  CD3toD2& dc = *t.dc;
  CObDrafta* parent = table->GetParent();
  if (record) dc.BeginObject(parent, table, 1);
  // The table's own drawing (rules, base lines, the anchor marker) comes before its group mark and
  // the cell texts, recorded objects of their own, after it: the records that follow a child's end
  // record belong to no object, and the rules must pick the table.
  const CCube3D& box = *table->GetBoxPtr();
  const bool visible = dc.IsBoxVisible(box) != 0;
  auto* contents = visible ? dynamic_cast<CObDraftaCtn*>(GetTableContents(table)) : nullptr;
  const COLORREF lb = t.prefs->CoulLB;
  for (POSITION pos = contents ? contents->GetFirstChildPosition() : nullptr; pos;) {
    CObDrafta* item = contents->GetNextChild(pos);
    if (!item || item->IsKindOf(RUNTIME_CLASS(CParagraphe))) continue;
    dc.SetPen(PS_SOLID, 0, lb);
    dc.SetBrush(BS_HOLLOW, 0, 0);
    if (item->IsKindOf(RUNTIME_CLASS(CCourbe)))
      DrawRuleCurve(dc, *static_cast<CCourbe*>(item), box, lb);
    else if (item->IsKindOf(RUNTIME_CLASS(CMarker)))
      DrawMarker(t, static_cast<CMarker*>(item), 0);
  }
  if (visible && !contents) DrawCrossedBox(dc, box);
  if (record) dc.PushObject(table);
  for (POSITION pos = contents ? contents->GetFirstChildPosition() : nullptr; pos;) {
    CObDrafta* item = contents->GetNextChild(pos);
    if (!item || !item->IsKindOf(RUNTIME_CLASS(CParagraphe))) continue;
    dc.SetPen(PS_SOLID, 0, lb);
    dc.SetBrush(BS_HOLLOW, 0, 0);
    DrawCellText(t, table, *static_cast<CParagraphe*>(item), record);
  }
  if (record) dc.EndObject(parent, table);
}
