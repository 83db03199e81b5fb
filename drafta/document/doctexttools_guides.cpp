// Projection of the selected control points onto a guide, and the move of the drawing's origin:
// the operations of the guide, origin and projection tools.
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/repere.h"
#include "objects/travail.h"
#include "shell/undostack.h"

namespace {

enum : unsigned {
  kLabelVerticalProjection = 553,
  kLabelHorizontalProjection = 554,
  kLabelOrthogonalProjection = 555,
  kLabelMoveOrigin = 16200,
};

using Projection = int (CRepere::*)(const CVect3D&, CVect3D&) const;

// The point of the copy that stands where the point stands in the curve; null when the point is
// not one of the curve's.
CPtCtr4D* Counterpart(CCourbe* curve, CCourbe* copy, CPtCtr4D* point) {
  CContour* contour = point ? point->GetContour() : nullptr;
  const int c = contour ? curve->GetContourIndex(contour) : -1;
  CContour* twin = c >= 0 ? copy->GetContour(c) : nullptr;
  // The same element of the twin's point array (a control point index would be one off on an
  // open contour, whose first element is its start point).
  CPtCtr4D* found = nullptr;
  return twin && contour->FindCorrespondingPoint(point, twin, &found) ? found : nullptr;
}

// Moves each selected point of a copy of the edited curve onto the guide, then replaces the
// edited curve by the copy as one step (also when no point could be moved).
int ProjectSelectedPoints(CDraftaDoc& doc, CRepere* guide, Projection project, unsigned label) {
  CObDrafta* edited = doc.GetEditedCurve();
  if (!edited || !guide || !edited->IsKindOf(RUNTIME_CLASS(CCourbe)) || !edited->GetParent()) return 0;
  auto* curve = static_cast<CCourbe*>(edited);
  auto* copy = static_cast<CCourbe*>(curve->Clone());
  CObList* selected = doc.GetSelectedPoints();
  for (POSITION pos = selected->GetHeadPosition(); pos;) {
    CObject* entry = selected->GetNext(pos);
    if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CPtCtr4D))) continue;
    CPtCtr4D* twin = Counterpart(curve, copy, static_cast<CPtCtr4D*>(entry));
    if (!twin) continue;
    const CVect3D p = twin->GetPoint3D();
    CVect3D r;
    if ((guide->*project)(p, r)) twin->GetContour()->MovePoint(twin, r.x - p.x, r.y - p.y, r.z - p.z);
  }
  copy->SetFlags(1);
  doc.SelectPoint(nullptr);
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  undo->AddReplace(curve->GetParent(), curve, copy);
  undo->EndStep(0);
  doc.SetEditedCurve(copy);
  return 1;
}

}  // namespace

int CDraftaDoc::ProjectPointsVertically(CRepere* guide) {
  return ProjectSelectedPoints(*this, guide, &CRepere::ProjectVertical, kLabelVerticalProjection);
}

int CDraftaDoc::ProjectPointsHorizontally(CRepere* guide) {
  return ProjectSelectedPoints(*this, guide, &CRepere::ProjectHorizontal, kLabelHorizontalProjection);
}

int CDraftaDoc::ProjectPointsOrthogonally(CRepere* guide) {
  return ProjectSelectedPoints(*this, guide, &CRepere::ProjectOrthogonal, kLabelOrthogonalProjection);
}

void CDraftaDoc::MoveOrigin(const CVect3D& point) {
  // Copies of the layers, the material, the guides and the grid, each moved: the step can be
  // undone like any other, and the steps kept before it stay valid.
  m_pUndo->BeginStep(kLabelMoveOrigin);
  for (int i = 1, n = m_pTravail->GetFixedChildCount(); i <= n; ++i) {
    CObDrafta* fixed = m_pTravail->GetFixedChild(i);
    if (!fixed) continue;
    CObDrafta* moved = fixed->Clone();
    moved->Translate(-point.x, -point.y, -point.z);
    moved->RefreshBox();
    m_pUndo->AddReplace(m_pTravail, fixed, moved);
  }
  for (int i = 0, n = m_pTravail->GetChildCount(); i < n; ++i) {
    CObDrafta* layer = m_pTravail->GetChild(i);
    CObDrafta* moved = layer->Clone();
    moved->Translate(-point.x, -point.y, -point.z);
    moved->RefreshBox();
    m_pUndo->AddReplace(m_pTravail, layer, moved);
  }
  m_pUndo->EndStep(0);
}
