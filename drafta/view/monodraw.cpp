// Monochrome drawing: black filled closed curves, then white open contours, for relief masks.
#include "view/monodraw.h"

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/obdraftactn.h"
#include "shell/prefview.h"
#include "text/paragraphe.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"
#include "view/drawobjectwalk.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Gives null both for a null pointer and for an object outside the CObDrafta family, so the
// drawing functions pass over such list elements.
CObDrafta* AsDrafta(CObject* object) {
  return object && object->IsKindOf(RUNTIME_CLASS(CObDrafta)) ? static_cast<CObDrafta*>(object) : nullptr;
}

}  // namespace

void DrawObjectMonochrome(CObject* object, CD3toD2& dc) {
  CObDrafta* o = AsDrafta(object);
  if (!o) return;
  if (o->IsKindOf(RUNTIME_CLASS(CParagraphe))) {
    // Texts in their own attributes, with preferences of their own.
    CPrefDraftaView prefs;
    DrawObject(o, dc, prefs);
  } else if (o->IsKindOf(RUNTIME_CLASS(CCourbe))) {
    // Pen and brush are set again for each curve, so nothing drawn before it, such as a text,
    // decides its colour.
    dc.SetPen(PS_SOLID, 0, kBlack);
    dc.SetBrush(BS_SOLID, 0, kBlack);
    dc.BeginShape();
    // The recursion reaches the contours while the shape is open; their polylines must come
    // between BeginShape and EndShapeFilled to be filled as one set.
    ForEachListedChild(o, [&](CObDrafta* c) { DrawObjectMonochrome(c, dc); });
    dc.EndShapeFilled();
  } else if (o->IsKindOf(RUNTIME_CLASS(CContour))) {
    auto* contour = static_cast<CContour*>(o);
    // Either sign of orientation counts as closed; 0 is left to pass 2, so each contour is drawn
    // in exactly one pass.
    if (contour->GetOrientation() != 0) DrawContourPolyline(dc, *contour);
  } else {
    ForEachListedChild(o, [&](CObDrafta* c) { DrawObjectMonochrome(c, dc); });
  }
}

void DrawObjectMonochromeOutlines(CObject* object, CD3toD2& dc) {
  CObDrafta* o = AsDrafta(object);
  if (!o) return;
  if (o->IsKindOf(RUNTIME_CLASS(CCourbe))) {
    dc.SetPen(PS_SOLID, 0, kWhite);
    dc.SetBrush(BS_SOLID, 0, kWhite);
    dc.BeginShape();
    ForEachListedChild(o, [&](CObDrafta* c) { DrawObjectMonochromeOutlines(c, dc); });
    dc.EndShapeOutline();
  } else if (o->IsKindOf(RUNTIME_CLASS(CContour))) {
    auto* contour = static_cast<CContour*>(o);
    if (contour->GetOrientation() == 0) DrawContourPolyline(dc, *contour);
  } else {
    ForEachListedChild(o, [&](CObDrafta* c) { DrawObjectMonochromeOutlines(c, dc); });
  }
}

void DrawSingleObjectMonochrome(CObject* object, CD3toD2& dc) { DrawObjectMonochrome(object, dc); }

void DrawObjectListMonochrome(CObList& list, CD3toD2& dc) {
  // GetPrev returns the element and steps back, so the head is drawn last and lies on top.
  for (POSITION pos = list.GetTailPosition(); pos;) DrawObjectMonochrome(list.GetPrev(pos), dc);
  // A separate loop, since a later fill could cover white lines already drawn: for a list A, B the
  // order is B black, A black, B white, A white.
  for (POSITION pos = list.GetTailPosition(); pos;) DrawObjectMonochromeOutlines(list.GetPrev(pos), dc);
}
