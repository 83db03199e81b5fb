// Canvas drawing of paragraphs: glyph outlines, the frame or base curve, and the edited paragraph
// with one pickable record per character, visible tabs and the insertion mark.
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "shell/prefview.h"
#include "text/paracharbox.h"
#include "text/paragraphe.h"
#include "view/canvascurvewalk.h"
#include "view/canvasobjects.h"
#include "view/d3tod2.h"

using canvaswalk::ForEachSegment;

namespace {

constexpr int kMarkCircle11 = 14;
constexpr int kMarkCross = 40;
constexpr int kMarkNone = 51;
constexpr int kLayoutFrame = 2;

// The cast keeps the address and checks no type, so control points and character boxes can serve
// as record keys. Nothing here calls through the result; null stays null.
CObDrafta* AsRecordObject(void* p) { return reinterpret_cast<CObDrafta*>(p); }

bool IsVisible(CanvasDrawTarget& t, CObDrafta* object) { return t.dc->IsBoxVisible(*object->GetBoxPtr()) != 0; }

// The crossed diamond that shows a tab of the edited paragraph in its cell.
void DrawTab(CanvasDrawTarget& t, const CVect3D* c) {
  CCube3D cell(c[0], c[2]);
  // Two opposite corners do not bound a slanted cell: with (0,0), (1,-1), (2,0), (1,1) the first
  // and third span no height, and folding in the other two widens y to -1 to 1.
  cell.Set(Min3D(cell.GetMin(), Min3D(c[1], c[3])), Max3D(cell.GetMax(), Max3D(c[1], c[3])));
  // A tab has no outline of its own: its cell decides whether it is seen.
  if (!t.dc->IsBoxVisible(cell)) return;
  // The corners must run round the cell. For (0,0), (4,0), (4,2), (0,2) the edge middles are m12
  // (2,0), m34 (2,2), m23 (4,1) and m14 (0,1), so m12-m34 and m23-m14 cross in the centre.
  const CVect3D m12 = (c[0] + c[1]) / 2.0, m34 = (c[2] + c[3]) / 2.0;
  const CVect3D m23 = (c[1] + c[2]) / 2.0, m14 = (c[0] + c[3]) / 2.0;
  CD3toD2& dc = *t.dc;
  dc.SetPen(PS_SOLID, 0, COLORREF(t.prefs->CoulLB));
  dc.SetBrush(BS_NULL, 0, 0);
  dc.BeginShape();
  dc.BeginPolyline();
  dc.LineTo(m12);
  dc.LineTo(m34);
  dc.EndPolyline();
  dc.BeginPolyline();
  dc.LineTo(m23);
  dc.LineTo(m14);
  dc.EndPolyline();
  dc.EndShapeOutline();
  dc.BeginShape();
  dc.BeginPolyline();
  dc.LineTo(m12);
  dc.LineTo(m23);
  dc.LineTo(m34);
  dc.LineTo(m14);
  // Returning to the first middle closes the diamond.
  dc.LineTo(m12);
  dc.EndPolyline();
  dc.EndShapeOutline();
}

}  // namespace

void DrawParagraph(CanvasDrawTarget& t, CParagraphe* p, int record) {
  if (!p) return;
  // Tested before any record is made, because DrawEditedParagraph makes its own begin and end
  // records, whatever the flag says.
  if (t.document && t.document->GetEditedText() == p) {
    DrawEditedParagraph(t, p);
    return;
  }
  CD3toD2& dc = *t.dc;
  CObDrafta* parent = p->GetParent();
  if (record) dc.BeginObject(parent, p, 1);
  // Only the drawing depends on visibility. The begin and end records stay outside the test, so
  // they remain paired when the paragraph is out of view.
  if (IsVisible(t, p)) {
    // Glyphs without records of their own: the paragraph is picked as a whole.
    p->EnumGlyphs(CanvasGlyphCallback, &t);
    if (record) dc.PushObject(p);
    if (p->GetLayoutMode() == kLayoutFrame) {
      if (CCourbe* frame = p->GetFrameCurve()) {
        dc.SetPen(PS_DOT, 0, COLORREF(t.prefs->CoulLB));
        dc.SetBrush(BS_NULL, 0, 0);
        dc.BeginShape();
        const int n = frame->GetChildCount();
        for (int i = 0; i < n; ++i) {
          const CContour* contour = frame->GetContour(i);
          const CPtCtr4D* start = contour ? contour->GetStartPoint() : nullptr;
          // Skipped before BeginPolyline, so a contour without a start point leaves no empty
          // polyline.
          if (!start) continue;
          dc.BeginPolyline();
          dc.LineTo(start->GetPoint3D());
          ForEachSegment(*contour, [&](const CVect4D* seg, int count, CPtCtr4D*) { dc.BezierTo(seg, count); });
          dc.EndPolyline();
        }
        dc.EndShapeOutline();
      }
    } else if (CCourbe* base = p->GetBaseCurve()) {
      // Takes no recording flag: the base curve gets its own records even when record is 0, unlike
      // the frame drawn above.
      DrawBaseCurve(t, base, p);
    }
  }
  if (record) dc.EndObject(parent, p);
}

void DrawBaseCurve(CanvasDrawTarget& t, CCourbe* c, CParagraphe*) {
  if (!c) return;
  if (t.document && t.document->GetEditedCurve() == c) {
    DrawEditedCurve(t, c, 1);
    return;
  }
  // Leaving before BeginObject means a curve out of view has no record at all, where a paragraph
  // keeps an empty one.
  if (!IsVisible(t, c)) return;
  CD3toD2& dc = *t.dc;
  CObDrafta* parent = c->GetParent();
  dc.BeginObject(parent, c, 1);
  dc.SetPen(PS_DOT, 0, COLORREF(t.prefs->CoulLB));
  dc.SetBrush(BS_NULL, 0, 0);
  dc.BeginShape();
  dc.PushObject(c);
  const int n = c->GetChildCount();
  for (int i = 0; i < n; ++i) {
    CContour* contour = c->GetContour(i);
    if (!contour) continue;
    dc.BeginObject(c, contour, 1);
    dc.BeginPolyline();
    dc.PushObject(contour);
    if (CPtCtr4D* start = contour->GetStartPoint()) {
      const CVect3D s = start->GetPoint3D();
      dc.BeginObject(contour, AsRecordObject(start), 1);
      dc.PushObject(AsRecordObject(start));
      dc.PointMark(s, kMarkNone);
      dc.EndObject(contour, AsRecordObject(start));
      // Comes after the start point's end record, so this vertex belongs to the contour. Each
      // segment below is drawn inside the record of its end point instead.
      dc.LineTo(s);
      ForEachSegment(*contour, [&](const CVect4D* seg, int count, CPtCtr4D* end) {
        dc.BeginObject(contour, AsRecordObject(end), 1);
        dc.PushObject(AsRecordObject(end));
        dc.BezierTo(seg, count);
        dc.PointMark(end->GetPoint3D(), kMarkNone);
        dc.EndObject(contour, AsRecordObject(end));
      });
    }
    dc.EndPolyline();
    dc.EndObject(c, contour);
  }
  dc.EndShapeOutline();
  dc.EndObject(parent, c);
}

void DrawFrameCurve(CanvasDrawTarget& t, CCourbe* c, CParagraphe* p) { DrawBaseCurve(t, c, p); }

void DrawEditedParagraph(CanvasDrawTarget& t, CParagraphe* p) {
  if (!p) return;
  CD3toD2& dc = *t.dc;
  CObDrafta* parent = p->GetParent();
  dc.BeginObject(parent, p, 1);
  if (IsVisible(t, p)) {
    if (p->GetLayoutMode() == kLayoutFrame) {
      CVect3D point;
      p->GetPoint(point);
      dc.SetPen(PS_SOLID, 0, COLORREF(t.prefs->CoulLB));
      dc.SetBrush(BS_NULL, 0, 0);
      dc.PointMark(point, kMarkCross);
      dc.PointMark(point, kMarkCircle11);
    }
    dc.PushObject(p);
    // Frame and base curve are each drawn if present, without regard to the layout mode, and
    // before the characters.
    if (CCourbe* frame = p->GetFrameCurve()) DrawFrameCurve(t, frame, p);
    if (CCourbe* base = p->GetBaseCurve()) DrawBaseCurve(t, base, p);
    // A new context per drawing restarts the character index at 0.
    EditedGlyphContext context;
    context.paragraph = p;
    context.target = &t;
    p->EnumGlyphs(EditedGlyphCallback, &context);
  }
  dc.EndObject(parent, p);
}

void EditedGlyphCallback(CCourbe* g, CVect3D*, int flag, void* user) {
  auto* context = static_cast<EditedGlyphContext*>(user);
  if (!context || !context->paragraph || !context->target) return;
  CanvasDrawTarget& t = *context->target;
  CParagraphe* p = context->paragraph;
  // The index counts the calls with flag 0 so far. Calls with flags 0, 0, 1, 0 see indices 0, 1,
  // 2, 2: a call with another flag draws without records and does not advance.
  const int i = context->index;
  // The character's box identifies it in the records (text tools pick it, text marks highlight
  // it). A character without a box (a layout older than the text) gets no records.
  CObDrafta* character = flag == 0 ? AsRecordObject(p->GetCharBox(i)) : nullptr;
  if (character) t.dc->BeginObject(p, character, 1);
  // Code 9 is the tab. It is tested first, so a glyph supplied for a tab is not drawn.
  if (p->GetChar(i) == 9) {
    CVect3D corners[4];
    p->GetCharCorners(i, corners);
    DrawTab(t, corners);
  } else if (g && g->GetChildCount() > 0) {
    CanvasGlyphCallback(g, nullptr, flag, &t);
  }
  if (flag == 0) {
    if (character) t.dc->EndObject(p, character);
    // Advances even for a character without a box; otherwise every later character would be
    // matched with the wrong box and corners.
    ++context->index;
  }
}
