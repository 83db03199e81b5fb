// Canvas drawing of B-rep solids, dials, re-editable objects and images; symbol files and the
// B-rep drawing callbacks.
#include <memory>
#include <string>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/image.h"
#include "objects/obbrep.h"
#include "objects/obdraftareedit.h"
#include "objects/zone.h"
#include "shell/prefview.h"
#include "shell/symbolswnd.h"
#include "text/paragraphe.h"
#include "view/canvasdraw.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

namespace {

// The placeholder of an object that has nothing else to show: its box outline and both
// diagonals, in one shape, with whatever pen and brush are current.
void CrossedBox(CD3toD2& dc, const CCube3D& box) {
  // Both diagonals lie at the box's lowest z, so they cross over the whole rectangle only when the
  // view looks along z. For a box from (0,0,0) to (4,2,1) they run (0,0,0)-(4,2,0) and
  // (4,0,0)-(0,2,0).
  const CVect3D& a = box.GetMin();
  const CVect3D& b = box.GetMax();
  dc.BeginShape();
  DrawBoxOutline(dc, box);
  dc.BeginPolyline();
  dc.LineTo(CVect3D(a.x, a.y, a.z));
  dc.LineTo(CVect3D(b.x, b.y, a.z));
  dc.EndPolyline();
  dc.BeginPolyline();
  dc.LineTo(CVect3D(b.x, a.y, a.z));
  dc.LineTo(CVect3D(a.x, b.y, a.z));
  dc.EndPolyline();
  dc.EndShapeOutline();
}

// Only direct children that are contours are drawn. The caller must have set the pen and opened a
// shape, because nothing here does.
void DrawContours(CD3toD2& dc, CCourbe& curve) {
  for (POSITION pos = curve.GetFirstChildPosition(); pos;) {
    CObDrafta* c = curve.GetNextChild(pos);
    if (c && c->IsKindOf(RUNTIME_CLASS(CContour))) DrawContourPolyline(dc, *static_cast<CContour*>(c));
  }
}

// Draws the direct children of the contents without recording them, so picks and redraws go to the
// dial. Children that are neither curves nor paragraphs are passed over.
void DrawDialContents(CanvasDrawTarget& t, CObDrafta* dial, CObDrafta* contents) {
  CD3toD2& dc = *t.dc;
  const COLORREF lb = t.prefs->CoulLB;
  const int n = contents->GetChildCount();
  for (int i = 0; i < n; ++i) {
    CObDrafta* c = contents->GetChild(i);
    if (!c) continue;
    // Pen and brush are set again for every child, since a curve leaves the dotted pen current and
    // a paragraph may leave others.
    dc.SetPen(PS_SOLID, 0, lb);
    dc.SetBrush(BS_HOLLOW, 0, 0);
    if (c->IsKindOf(RUNTIME_CLASS(CCourbe))) {
      auto* curve = static_cast<CCourbe*>(c);
      int style = 0, width = 0, colour = 0;
      curve->GetLineAttributes(&style, &width, &colour);
      dc.SetPen(PS_SOLID, 0, static_cast<COLORREF>(colour));
      dc.SetBrush(BS_HOLLOW, 0, 0);
      dc.BeginShape();
      DrawContours(dc, *curve);
      // The pen changes inside the open shape: contours in the curve's own colour, then the dial's
      // box, not the curve's, dotted in the CoulLB colour.
      dc.SetPen(PS_DOT, 0, lb);
      DrawBoxOutline(dc, *dial->GetBoxPtr());
      dc.EndShapeOutline();
    } else if (c->IsKindOf(RUNTIME_CLASS(CParagraphe))) {
      auto* text = static_cast<CParagraphe*>(c);
      text->EnumGlyphs(CanvasGlyphCallback, &t);
      // Layout mode 2 shows the frame curve and never falls back to the base curve; the other
      // modes show the base curve if there is one.
      if (text->GetLayoutMode() == 2) {
        if (CCourbe* frame = text->GetFrameCurve()) {
          dc.SetPen(PS_DOT, 0, lb);
          dc.SetBrush(BS_HOLLOW, 0, 0);
          dc.BeginShape();
          DrawContours(dc, *frame);
          dc.EndShapeOutline();
        }
      } else if (CCourbe* base = text->GetBaseCurve()) {
        DrawBaseCurve(t, base, text);
      }
    }
  }
}

// Walks the tree depth first. A contour ends its branch, and any other object is only a way to its
// children.
void DrawSymbolTree(CD3toD2& dc, COLORREF colour, CObDrafta* object, const CMat4x4& placement) {
  if (object->IsKindOf(RUNTIME_CLASS(CContour))) {
    // The placement is composed and reset around each single contour. Without the reset, the next
    // contour of the same tree would be drawn under a transform already holding the placement.
    dc.ComposeTransform(placement);
    dc.SetPen(PS_SOLID, 0, colour);
    dc.SetBrush(BS_HOLLOW, 0, 0);
    dc.BeginShape();
    DrawContourPolyline(dc, *static_cast<CContour*>(object));
    dc.EndShapeOutline();
    dc.ResetTransform();
    return;
  }
  const int n = object->GetChildCount();
  for (int i = 0; i < n; ++i)
    if (CObDrafta* child = object->GetChild(i)) DrawSymbolTree(dc, colour, child, placement);
}

}  // namespace

void DrawBrep(CanvasDrawState& s, CObBrep* brep) {
  // Tested before visibility and before any record is opened, because the edited solid makes its
  // own records; opening them here too would nest the solid in itself.
  if (s.document && s.document->GetEditedCurve() == brep) {
    DrawEditedBrep(s, brep);
    return;
  }
  CD3toD2& dc = *s.dc;
  // Leaving before BeginObject keeps the begin and end records paired. A dial, by contrast, opens
  // its records first and tests its box afterwards.
  if (!dc.IsBoxVisible(*brep->GetBoxPtr())) return;
  dc.BeginObject(brep->GetParent(), brep, 1);
  dc.PushObject(brep);
  const COLORREF neutral = s.prefs->CoulNeutre;
  dc.SetPen(PS_SOLID, 0, s.prefs->VisuSens ? neutral : FirstCollectedColour(*brep, neutral));
  dc.SetBrush(BS_HOLLOW, 0, 0);
  dc.BeginShape();
  const int n = s.prefs->PasSurface;
  // The context passes through a void pointer, and BrepCurveCallback casts it straight back to
  // CD3toD2, so exactly that pointer type must be handed over. Each curve becomes a polyline of
  // the shape opened above.
  brep->DrawWire(n, n, BrepCurveCallback, &dc, 1);
  dc.EndShapeOutline();
  dc.EndObject(brep->GetParent(), brep);
}

// Colours travel in the list as pointer values. Black is 0 and so looks like a null pointer, which
// is why the list is tested for being empty and not its head for null.
COLORREF FirstCollectedColour(CObDrafta& object, COLORREF fallback) {
  CPtrList colours;
  object.CollectColors(colours);
  if (colours.IsEmpty()) return fallback;
  return static_cast<COLORREF>(reinterpret_cast<uintptr_t>(colours.GetHead()));
}

void DrawDial(CanvasDrawState& s, CObDrafta* dial, int record) {
  CD3toD2& dc = *s.dc;
  if (record) {
    dc.BeginObject(dial->GetParent(), dial, 1);
    dc.PushObject(dial);
  }
  if (dc.IsBoxVisible(*dial->GetBoxPtr())) {
    // Contents are null until the dial has been generated; the crossed box then stands in for
    // them.
    if (CObDrafta* contents = GetDialContents(dial))
      DrawDialContents(s, dial, contents);
    else
      CrossedBox(dc, *dial->GetBoxPtr());
  }
  if (record) dc.EndObject(dial->GetParent(), dial);
}

void DrawReeditable(CanvasDrawState& s, CObDraftareedit* object, int record) {
  CD3toD2& dc = *s.dc;
  if (record) {
    dc.BeginObject(object->GetParent(), object, 1);
    dc.PushObject(object);
  }
  if (dc.IsBoxVisible(*object->GetBoxPtr())) {
    if (CObDrafta* tree = object->GetGenerated()) {
      // Recording is off for the tree, so its parts belong to this object's records and are not
      // picked on their own.
      DrawGroup(s, tree, 0);
    } else {
      // Rebuilt for this drawing only: a tree made just to be drawn is not kept.
      object->Regenerate();
      // The box is refreshed after generation because the new tree may have changed the extent;
      // the crossed box below then uses the refreshed one.
      object->UpdateBox();
      tree = object->GetGenerated();
      if (tree) {
        DrawGroup(s, tree, 0);
        // With the pointer back to null, the next drawing regenerates the tree. This comes after
        // DrawGroup, which still needs it.
        object->SetGenerated(nullptr);
      } else {
        CrossedBox(dc, *object->GetBoxPtr());
      }
    }
  }
  if (record) dc.EndObject(object->GetParent(), object);
}

void DrawImage(CanvasDrawState& s, CImage* image, int record) {
  CD3toD2& dc = *s.dc;
  if (record) dc.BeginObject(image->GetParent(), image, 1);
  const CCube3D& box = *image->GetBoxPtr();
  if (dc.IsBoxVisible(box)) {
    const COLORREF colour = image->GetColor();
    // The conditions run left to right, so no bitmap is built outside the top view or with bitmaps
    // switched off. A creation that returns null falls to the crossed box like those cases.
    HBITMAP bitmap = dc.GetViewMode() == 1 && s.prefs->VisuBitmap ? CreateImageBitmap(*image) : nullptr;
    if (bitmap) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0, z = 0;
      image->GetRect(x1, y1, x2, y2, z);
      double dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
      dc.WorldToDeviceExact(CVect3D(x1, y1, z), dx1, dy1);
      dc.WorldToDeviceExact(CVect3D(x2, y2, z), dx2, dy2);
      dc.Bitmap(dx1, dy1, dx2, dy2, FALSE, bitmap, nullptr);
      dc.SetPen(PS_SOLID, 0, colour);
      dc.SetBrush(BS_HOLLOW, 0, 0);
      dc.BeginShape();
      DrawBoxOutline(dc, box);
      dc.EndShapeOutline();
    } else {
      dc.SetPen(PS_SOLID, 0, colour);
      dc.SetBrush(BS_HOLLOW, 0, 0);
      CrossedBox(dc, box);
    }
  }
  if (record) {
    dc.PushObject(image);
    dc.EndObject(image->GetParent(), image);
  }
}

void DrawSymbolFile(CanvasDrawTarget& t, const char* path, const CMat4x4& placement) {
  // A null path is read as an empty one. The group lives only until this function returns, so its
  // contours are drawn without object records, which would name objects about to be destroyed.
  std::unique_ptr<CZone> group(ReadSymbolFile(path ? std::string(path) : std::string()));
  if (group) DrawSymbolContours(t, group.get(), placement);
}

void DrawSymbolContours(CanvasDrawTarget& t, CObDrafta* object, const CMat4x4& placement) {
  if (object) DrawSymbolTree(*t.dc, t.prefs->CoulNeutre, object, placement);
}

void BrepCurveCallback(void* context, int degree, int count, const double* knots, const CVect4D* poles) {
  auto* dc = static_cast<CD3toD2*>(context);
  dc->BeginPolyline();
  dc->BSplineTo(degree, count, knots, poles);
  dc->EndPolyline();
}

void BrepPointsCallback(CD3toD2* dc, int count, const CVect4D* points) {
  for (int i = 0; i < count; ++i) {
    const CVect4D& p = points[i];
    // Points are homogeneous: (4, 6, 0, 2) is marked at (2, 3, 0). A weight of 0 is taken as 1,
    // which avoids the division by zero and uses the coordinates as they stand.
    const double w = p.w != 0.0 ? p.w : 1.0;
    dc->PointMark(CVect3D(p.x / w, p.y / w, p.z / w), 11);
  }
}

void BrepPolylineCallback(CD3toD2* dc, int count, const CVect4D* points) {
  dc->BeginPolyline();
  for (int i = 0; i < count; ++i) {
    const CVect4D& p = points[i];
    const double w = p.w != 0.0 ? p.w : 1.0;
    dc->LineTo(CVect3D(p.x / w, p.y / w, p.z / w));
  }
  dc->EndPolyline();
}
