// Point-mode operations the canvas tools hand their gestures to: the moved copy of a curve that
// the point drag shows, and the move of the selected points as one undo step.
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "shell/undostack.h"

namespace {

constexpr UINT kLabelMovePoint = 16069;  // ": Move point"

}  // namespace

CCourbe* CDraftaDoc::CopyWithMovedPoints(CObDrafta* curve, CObList& points, CObList& moved, double dx, double dy,
                                         double dz) {
  auto* source = dynamic_cast<CCourbe*>(curve);
  if (!source) return nullptr;
  auto* copy = static_cast<CCourbe*>(source->Clone());
  for (POSITION pos = points.GetHeadPosition(); pos;) {
    auto* point = dynamic_cast<CPtCtr4D*>(points.GetNext(pos));
    CContour* contour = point ? point->GetContour() : nullptr;
    const int c = contour ? source->GetContourIndex(contour) : -1;
    CContour* twin = c >= 0 ? copy->GetContour(c) : nullptr;
    const int i = twin ? contour->IndexOf(point) : -1;
    CPtCtr4D* counterpart = i >= 0 ? twin->GetPointArray().GetAt(i) : nullptr;
    if (!counterpart) continue;
    twin->MovePoint(counterpart, dx, dy, dz);
    moved.AddTail(counterpart);
  }
  copy->SetFlags(1);
  copy->RefreshBox();
  return copy;
}

void CDraftaDoc::MoveSelectedPoints(double dx, double dy, double dz) {
  CObDrafta* curve = GetEditedCurve();
  CObDrafta* parent = curve ? curve->GetParent() : nullptr;
  if (!dynamic_cast<CCourbe*>(curve) || !parent || m_selPoints.IsEmpty()) return;
  CObList moved;
  CCourbe* copy = CopyWithMovedPoints(curve, m_selPoints, moved, dx, dy, dz);
  SelectPoint(nullptr);
  m_pUndo->BeginStep(kLabelMovePoint);
  m_pUndo->AddReplace(parent, curve, copy);
  m_pUndo->EndStep(0);
  // SelectPoints puts each point at the head: hand them over oldest first to keep the order.
  CObList order;
  for (POSITION pos = moved.GetHeadPosition(); pos;) order.AddHead(moved.GetNext(pos));
  SelectPoints(order);
}
