/*
 * Edits a group by walking its direct children, giving each to the operation of its class and
 * recursing into child groups. Classes are told apart by run-time type or by hooks, and the order
 * of the tests decides which operation a derived class gets. Translate, Scale and Rotate keep a
 * running transform record; edits that do not fit it set its scale to 0, after which GetTransform
 * reports failure until ResetTransform(false). ToPointLists flattens curves into nested lists, and
 * AddCurvesFromPointLists builds curves from lists nested that way.
 */
#include "objects/zone.h"

#include <memory>

#include "afx/carchive.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/listpt3d.h"
#include "objects/foreignobjects.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/pcroutil.h"
#include "objects/trou.h"

IMPLEMENT_SERIAL(CZone, CObDraftaCtn, 1)

namespace {

template <class T>
T* As(CObDrafta* ob) {
  // Also succeeds for classes derived from T, which is why a derived class with its own treatment
  // must be tested before its base.
  return dynamic_cast<T*>(ob);
}

// The classes that answer axis scaling, rotation and matrix transforms through hooks, in the
// order the group tests them after its own classes.
constexpr ForeignKind kTransformed[] = {ForeignKind::kRelief, ForeignKind::kSurface, ForeignKind::kSolid};

// A null boundary curve gives a null contour, which MapToEnvelope passes on as it is.
CContour* FirstContour(CCourbe* curve) { return curve ? curve->GetContour(0) : nullptr; }

// Each contour of a curve, in order.
template <class F>
void ForEachContour(CCourbe* curve, F&& f) {
  for (POSITION pos = curve->GetFirstChildPosition(); pos;) {
    CObDrafta* child = curve->GetNextChild(pos);
    if (child->IsKindOf(RUNTIME_CLASS(CContour))) f(static_cast<CContour*>(child));
  }
}

}  // namespace

// The record fields have no initialisers, so this call gives them their first values.
CZone::CZone() { ResetTransform(false); }

// An invalid record is copied as it stands: the copy of a group with scale 0 is invalid too.
CZone::CZone(const CZone& other)
    : CObDraftaCtn(other),
      m_x(other.m_x),
      m_y(other.m_y),
      m_z(other.m_z),
      m_angle(other.m_angle),
      m_scale(other.m_scale) {}

void CZone::Serialize(CArchive& ar) {
  CObDraftaCtn::Serialize(ar);
  // Without the reset, an object loaded over its old state would keep sums that belong to its
  // former children.
  if (ar.IsLoading()) ResetTransform(false);  // the record is not stored
}

void CZone::Translate(double dx, double dy, double dz) {
  CObDraftaCtn::Translate(dx, dy, dz);
  m_x += dx;
  m_y += dy;
  m_z += dz;
}

void CZone::Scale(double factor, const CVect3D& centre) {
  CObDraftaCtn::Scale(factor, centre);
  // Factors multiply: 2 and then 1.5 gives 3. An invalid record stays invalid, as 0 times a finite
  // factor is 0, and a factor of 0 makes a valid one invalid. The centre is not recorded.
  m_scale *= factor;
}

void CZone::CollectColors(CPtrList& colours) {
  for (POSITION pos = GetFirstChildPosition(); pos;) GetNextChild(pos)->CollectColors(colours);
}

// A child that matches no branch keeps its colour, so a new class that should take it needs a
// branch here.
void CZone::SetColor(COLORREF colour) {
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* c = GetNextChild(pos);
    if (c->IsKindOf(RUNTIME_CLASS(CZone)) || c->IsKindOf(RUNTIME_CLASS(CCourbe)) ||
        IsForeignKind(c, ForeignKind::kParagraph) || c->IsKindOf(RUNTIME_CLASS(CMarker)) ||
        c->IsKindOf(RUNTIME_CLASS(CImage))) {
      c->SetColor(colour);  // holes are markers
    } else if (IsForeignKind(c, ForeignKind::kSurface) || IsForeignKind(c, ForeignKind::kRelief)) {
      continue;
    } else if (IsForeignKind(c, ForeignKind::kDial)) {
      c->SetColor(colour);
    } else if (const ForeignObjectHooks* table = ForeignHooksOf(c, ForeignKind::kTable)) {
      c->SetColor(colour);
      // Comes after SetColor so that the rebuild runs with the new colour in place.
      if (table->rebuild) table->rebuild(c);
    } else if (IsForeignKind(c, ForeignKind::kMatrix) || IsForeignKind(c, ForeignKind::kSolid)) {
      c->SetColor(colour);
    }
  }
}

void CZone::UpdateBox() {
  // Emptied first so that no earlier extent, such as that of a removed child, stays in the union.
  m_box.SetEmpty();
  CObDraftaCtn::UpdateBox();
}

void CZone::ResetTransform(bool invalidate) {
  if (invalidate) {
    // The zero scale is itself the invalid mark; there is no separate flag.
    m_scale = 0.0;
    return;
  }
  m_x = m_y = m_z = 0.0;
  m_angle = 0.0;
  m_scale = 1.0;
}

int CZone::GetTransform(double& x, double& y, double& z, double& angle, double& scale) const {
  // The outputs are not written in this case, so callers must test the result before using them.
  // The exact comparison works because invalidation assigns 0 directly.
  if (m_scale == 0.0) return 0;
  x = m_x;
  y = m_y;
  z = m_z;
  angle = m_angle;
  scale = m_scale;
  return 1;
}

void CZone::ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) {
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* c = GetNextChild(pos);
    if (CZone* g = As<CZone>(c)) {
      g->ScaleAxes(sx, sy, sz, centre);
    } else if (CCourbe* curve = As<CCourbe>(c)) {  // tool outlines included
      curve->ScaleContours(sx, sy, sz, centre);
    } else if (const ForeignObjectHooks* h = ForeignHooksOf(c, ForeignKind::kParagraph)) {
      if (h->scaleAxes) h->scaleAxes(c, sx, sy, sz, centre);
    } else if (CMarker* marker = As<CMarker>(c)) {  // holes scale in their own way
      marker->ScaleAxes(sx, sy, sz, centre);
    } else if (CImage* image = As<CImage>(c)) {
      image->ScaleAxes(sx, sy, sz, centre);
    } else {
      // The first matching kind ends the search even if its hook is null; the child is then left
      // as it is.
      for (ForeignKind kind : kTransformed)
        if (const ForeignObjectHooks* h = ForeignHooksOf(c, kind)) {
          if (h->scaleAxes) h->scaleAxes(c, sx, sy, sz, centre);
          break;
        }
    }
  }
  SetFlags(1);
  ResetTransform(true);
}

// The tool outline test must precede the curve test: an outline is a curve as well, and would
// otherwise have its contours rotated.
void CZone::Rotate(double angle, const CVect3D& centre) {
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* c = GetNextChild(pos);
    if (CZone* g = As<CZone>(c)) {
      g->Rotate(angle, centre);
    } else if (const ForeignObjectHooks* h = ForeignHooksOf(c, ForeignKind::kParagraph)) {
      if (h->rotate) h->rotate(c, angle, centre);
    } else if (CPcrOutil* outline = As<CPcrOutil>(c)) {
      outline->Rotate(angle, centre);  // leaves the outline as it is
    } else if (CCourbe* curve = As<CCourbe>(c)) {
      curve->RotateContours(angle, centre);
    } else if (CMarker* marker = As<CMarker>(c)) {
      marker->Rotate(angle, centre);
    } else if (CImage* image = As<CImage>(c)) {
      image->Rotate(angle, centre);
    } else {
      for (ForeignKind kind : kTransformed)
        if (const ForeignObjectHooks* h = ForeignHooksOf(c, kind)) {
          if (h->rotate) h->rotate(c, angle, centre);
          break;
        }
    }
  }
  SetFlags(1);
  // Angles add up without being reduced to one turn: 0.5 and then 0.25 gives 0.75. The scale is
  // untouched, so a valid record stays valid and an invalid one stays invalid.
  m_angle += angle;
}

void CZone::Transform(const CMat4x4& matrix) {
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* c = GetNextChild(pos);
    if (CZone* g = As<CZone>(c)) {
      g->Transform(matrix);
    } else if (CPcrOutil* outline = As<CPcrOutil>(c)) {
      outline->Transform(matrix);
    } else if (CCourbe* curve = As<CCourbe>(c)) {
      curve->TransformContours(matrix);
    } else if (CMarker* marker = As<CMarker>(c)) {
      marker->Transform(matrix);
    } else {
      // Written out instead of using kTransformed, because reliefs take no part in matrix
      // transforms.
      for (ForeignKind kind : {ForeignKind::kSurface, ForeignKind::kSolid})
        if (const ForeignObjectHooks* h = ForeignHooksOf(c, kind)) {
          if (h->transform) h->transform(c, matrix);
          break;
        }
    }
  }
  SetFlags(1);
  ResetTransform(true);
}

namespace {

// Applies f to every curve of the group and of its sub-groups, then invalidates the record of
// every group visited (when invalidate).
template <class F>
void ForEachCurve(CZone* group, bool invalidate, F&& f) {
  // The same f serves all levels, so a lambda that adds to a local total gathers results from
  // nested groups too. Sub-groups are finished before their parent, and a group without curves is
  // invalidated like the others.
  for (POSITION pos = group->GetFirstChildPosition(); pos;) {
    CObDrafta* c = group->GetNextChild(pos);
    if (CZone* g = As<CZone>(c))
      ForEachCurve(g, invalidate, f);
    else if (CCourbe* curve = As<CCourbe>(c))
      f(curve);
  }
  if (invalidate) group->ResetTransform(true);
}

}  // namespace

void CZone::ReverseCurves() {
  ForEachCurve(this, true, [](CCourbe* c) { c->ReverseContours(); });
}

void CZone::CurvesToCircles() {
  ForEachCurve(this, true, [](CCourbe* c) { c->ConvertToCircles(); });
}

void CZone::CurvesToEllipses() {
  ForEachCurve(this, true, [](CCourbe* c) { c->ConvertToEllipses(); });
}

void CZone::CurvesToRectangles() {
  ForEachCurve(this, true, [](CCourbe* c) { c->ConvertToRectangles(); });
}

void CZone::OffsetCurves(double distance, int cornerMode) {
  ForEachCurve(this, true, [&](CCourbe* curve) {
    ForEachContour(curve, [&](CContour* contour) { contour->Offset(distance, cornerMode); });
    // The offset goes straight to the contours, past the curve's own methods, so the curve is
    // marked here.
    curve->SetFlags(1);
  });
}

// Child groups receive the same box and boundaries, so the whole tree is mapped as one shape and
// not each group into a region of its own. Curves are given the first contour of each boundary,
// markers the boundary curves themselves.
void CZone::MapToEnvelope(const CCube3D& box, CCourbe* bottom, CCourbe* top, CCourbe* left, CCourbe* right) {
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* c = GetNextChild(pos);
    if (CZone* g = As<CZone>(c))
      g->MapToEnvelope(box, bottom, top, left, right);
    else if (CCourbe* curve = As<CCourbe>(c))
      curve->EnvelopeContours(box, FirstContour(bottom), FirstContour(top), FirstContour(left), FirstContour(right));
    else if (CMarker* marker = As<CMarker>(c))
      marker->MapToEnvelope(box, bottom, top, left, right);
  }
  ResetTransform(true);
}

void CZone::BlendWith(int step, int steps, CZone* other) {
  // Placed before the test, so even a call that moves nothing leaves the record invalid.
  ResetTransform(true);
  if (!other || steps < 2) return;  // step / (steps - 1) needs two steps at least
  POSITION mine = GetFirstChildPosition();
  POSITION theirs = other->GetFirstChildPosition();
  // Pairs go by position, and both lists advance whatever the classes are. If this group holds a
  // marker and a curve and the other holds two curves, only the second pair is blended. Surplus
  // children of the longer list are ignored. With step 2 of 5, a curve goes 2 / 4, or half of the
  // way.
  while (mine && theirs) {
    CObDrafta* c = GetNextChild(mine);
    CObDrafta* t = other->GetNextChild(theirs);
    CCourbe* curve = As<CCourbe>(c);
    CCourbe* target = As<CCourbe>(t);
    if (curve && target) curve->MorphContours(step, steps, target);
  }
}

int CZone::SubdivideCurves(double tolerance, double step) {
  int total = 0;
  // Passing false keeps the transform records of the visited groups readable.
  ForEachCurve(this, false, [&](CCourbe* c) { total += c->SubdivideContours(tolerance, step); });
  return total;
}

int CZone::ProjectOnSurfaces(CObDraftaCtn* surfaces, double tolerance) {
  int total = 0;
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* c = GetNextChild(pos);
    if (CZone* g = As<CZone>(c)) {
      total += g->ProjectOnSurfaces(surfaces, tolerance);
    } else if (CCourbe* curve = As<CCourbe>(c)) {
      // Without surfaces the curves are skipped, but child groups and relief hooks are still
      // called and get the null pointer as it is.
      if (!surfaces) continue;
      ForEachContour(curve, [&](CContour* contour) { total += contour->ProjectOnSurfaces(surfaces, tolerance); });
      curve->SetFlags(1);
    } else if (const ForeignObjectHooks* h = ForeignHooksOf(c, ForeignKind::kRelief)) {
      if (h->projectOnSurfaces) total += h->projectOnSurfaces(c, surfaces, tolerance);
    }
  }
  // Each child group makes the same decision in its own call, so after a null container the
  // records of the whole tree are unchanged.
  if (surfaces) ResetTransform(true);
  return total;
}

// Curve, marker, relief and child group results go into one sum: 3 from a curve, 1 from a marker
// and 2 from a child group return 6.
int CZone::DropOnReliefs(CObDraftaCtn* reliefs, double radius) {
  int total = 0;
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* c = GetNextChild(pos);
    if (CZone* g = As<CZone>(c)) {
      total += g->DropOnReliefs(reliefs, radius);
    } else if (CCourbe* curve = As<CCourbe>(c)) {
      if (reliefs) total += curve->ProjectContoursOnReliefs(reliefs, radius);
    } else if (CMarker* marker = As<CMarker>(c)) {
      if (reliefs) total += marker->DropOnReliefs(reliefs, radius);
    } else if (const ForeignObjectHooks* h = ForeignHooksOf(c, ForeignKind::kRelief)) {
      if (h->dropOnReliefs) total += h->dropOnReliefs(c, reliefs, radius);
    }
  }
  if (reliefs) ResetTransform(true);
  return total;
}

int CZone::ApplyToSolid(CObDraftaCtn* solids, double tolerance, double originX, double originY, double u0, double v0,
                        int order) {
  int total = 0;
  // Leaving before ForEachCurve matters: the walk would invalidate the records although nothing
  // was wrapped.
  if (!solids) return 0;
  ForEachCurve(this, true, [&](CCourbe* c) {
    total += c->WrapContoursOnSurface(solids, tolerance, originX, originY, u0, v0, order);
  });
  return total;
}

// The nesting follows the group. A curve with two contours next to a child group gives two
// elements: a list of two contour lists, and the child group's own result. Other children add
// nothing. Additions must stay between BeginAdd and EndAdd, which closes the list.
CListListPt3D* CZone::ToPointLists(double tolerance, double maxLength) {
  auto out = std::make_unique<CListListPt3D>();
  out->BeginAdd();
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* c = GetNextChild(pos);
    if (CZone* g = As<CZone>(c)) {
      out->Add(g->ToPointLists(tolerance, maxLength));
    } else if (CCourbe* curve = As<CCourbe>(c)) {
      auto lists = std::make_unique<CListListPt3D>();
      lists->BeginAdd();
      ForEachContour(curve, [&](CContour* contour) {
        // A contour that returns no list is left out, so positions in the result need not match
        // contour indexes.
        if (std::unique_ptr<CListListPt3D> flat = contour->ToPointLists(tolerance, maxLength)) lists->Add(flat.release());
      });
      lists->EndAdd(nullptr);
      // Added even when no contour gave a list; AddCurvesFromPointLists skips such empty elements.
      out->Add(lists.release());
    }
  }
  out->EndAdd(nullptr);
  return out.release();
}

void CZone::AddCurvesFromPointLists(const CListListPt3D* lists) {
  if (!lists) return;
  for (int i = 0; i < lists->GetSize(); ++i) {
    const CListListPt3D* element = dynamic_cast<const CListListPt3D*>(lists->GetAt(i));
    if (!element || element->GetSize() == 0) continue;
    // The first member decides for the whole element, so an element should not mix contour lists
    // with deeper levels.
    if (IsContourLevel(element->GetAt(0))) {
      // One curve, one contour per contour-level list.
      auto curve = std::make_unique<CCourbe>();
      for (int j = 0; j < element->GetSize(); ++j) {
        const CListListPt3D* level = dynamic_cast<const CListListPt3D*>(element->GetAt(j));
        if (!level) continue;
        auto contour = std::make_unique<CContour>();
        contour->SetFromPointLists(level);
        curve->AddChild(contour.release());
      }
      curve->SetFlags(1);
      AddChild(curve.release());
    } else {
      // The recursion runs on this same group, so curves from all depths become its direct
      // children and the nesting of child groups is not rebuilt.
      AddCurvesFromPointLists(element);
    }
  }
}

void CZone::DeleteAllChildren() {
  // GetNextChild moves pos on before the object is deleted. Until RemoveAllChildren runs, the list
  // still holds the freed pointers, so nothing may walk the children between these two steps.
  for (POSITION pos = GetFirstChildPosition(); pos;) delete GetNextChild(pos);
  RemoveAllChildren();
}

void CZone::SetCurvesFromPointLists(const CListListPt3D* lists) {
  // The old children go before the lists are read, so the lists must not depend on them. Null
  // lists leave the group empty.
  DeleteAllChildren();
  AddCurvesFromPointLists(lists);
  SetFlags(1);
}

void CZone::SetMarkersFromPoints(CListPt3D* points) {
  DeleteAllChildren();
  if (points) {
    CVect3D p;
    for (int i = 0; i < points->GetSize(); ++i) {
      // A point that cannot be fetched gets no marker, so there can be fewer markers than points
      // and marker i need not belong to point i.
      if (!points->GetPoint(i, p)) continue;
      auto marker = std::make_unique<CMarker>();
      marker->SetPositionFrom(p);
      marker->SetLook(0);
      AddChild(marker.release());
    }
  }
  SetFlags(1);
}
