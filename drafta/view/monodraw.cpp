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

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

template <class Fn>
void ForEachChild(CObDrafta* object, Fn&& fn) {
  if (object->IsKindOf(RUNTIME_CLASS(CObDraftaCtn))) {
    auto* ctn = static_cast<CObDraftaCtn*>(object);
    for (POSITION pos = ctn->GetFirstChildPosition(); pos;)
      if (CObDrafta* c = ctn->GetNextChild(pos)) fn(c);
    return;
  }
  const int n = object->GetChildCount();
  for (int i = 0; i < n; ++i)
    if (CObDrafta* c = object->GetChild(i)) fn(c);
}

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
    dc.SetPen(PS_SOLID, 0, kBlack);
    dc.SetBrush(BS_SOLID, 0, kBlack);
    dc.BeginShape();
    ForEachChild(o, [&](CObDrafta* c) { DrawObjectMonochrome(c, dc); });
    dc.EndShapeFilled();
  } else if (o->IsKindOf(RUNTIME_CLASS(CContour))) {
    auto* contour = static_cast<CContour*>(o);
    if (contour->GetOrientation() != 0) DrawContourPolyline(dc, *contour);
  } else {
    ForEachChild(o, [&](CObDrafta* c) { DrawObjectMonochrome(c, dc); });
  }
}

void DrawObjectMonochromeOutlines(CObject* object, CD3toD2& dc) {
  CObDrafta* o = AsDrafta(object);
  if (!o) return;
  if (o->IsKindOf(RUNTIME_CLASS(CCourbe))) {
    dc.SetPen(PS_SOLID, 0, kWhite);
    dc.SetBrush(BS_SOLID, 0, kWhite);
    dc.BeginShape();
    ForEachChild(o, [&](CObDrafta* c) { DrawObjectMonochromeOutlines(c, dc); });
    dc.EndShapeOutline();
  } else if (o->IsKindOf(RUNTIME_CLASS(CContour))) {
    auto* contour = static_cast<CContour*>(o);
    if (contour->GetOrientation() == 0) DrawContourPolyline(dc, *contour);
  } else {
    ForEachChild(o, [&](CObDrafta* c) { DrawObjectMonochromeOutlines(c, dc); });
  }
}

void DrawSingleObjectMonochrome(CObject* object, CD3toD2& dc) { DrawObjectMonochrome(object, dc); }

void DrawObjectListMonochrome(CObList& list, CD3toD2& dc) {
  for (POSITION pos = list.GetTailPosition(); pos;) DrawObjectMonochrome(list.GetPrev(pos), dc);
  for (POSITION pos = list.GetTailPosition(); pos;) DrawObjectMonochromeOutlines(list.GetPrev(pos), dc);
}
