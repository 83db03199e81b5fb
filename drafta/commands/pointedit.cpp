// The curve-point editing operations of point mode on the selected points of the edited curve:
// inserting the picked node, joining and splitting contours, tangent-continuous nodes, the start
// point, aligning points, rounded and chamfered corners. Each works on a copy of the curve that
// replaces it as one undo step, also when no selected point qualified.
#include <memory>
#include <vector>

#include "commands/pointframe.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"

using namespace pointcommands;

namespace {

constexpr UINT kLabelInsertPoint = 16076;      // ": Insert point"
constexpr UINT kLabelConnect = 16084;          // ": Connect contour"
constexpr UINT kLabelCut = 16077;              // ": Cut contour"
constexpr UINT kLabelContinuous = 16089;       // ": Continuous point"
constexpr UINT kLabelStartPoint = 16078;       // ": Start point"
constexpr UINT kLabelAlignVertically = 16091;  // ": Align points vertically"
constexpr UINT kLabelAlignHorizontally = 16090;  // ": Align points horizontally"
constexpr UINT kLabelRounded = 16092;          // ": Rounded angle"
constexpr UINT kLabelChamfered = 16093;        // ": Chamfered angle"

CPtCtr4D* FirstNode(const std::vector<CPtCtr4D*>& points) {
  for (CPtCtr4D* p : points)
    if (p->IsOnCurve()) return p;
  return nullptr;
}

// The frame of the operations on the selected points: the copy, the counterparts of `points`
// newest first, the change, the step.
template <class Change>
void EditSelectedPoints(CDraftaDoc& doc, CObList& points, UINT label, Change change) {
  CCourbe* curve = EditedCourbe(doc);
  if (!curve) return;
  auto* copy = static_cast<CCourbe*>(curve->Clone());
  change(*copy, Counterparts(curve, copy, points));
  ReplaceEditedCurve(doc, curve, copy, label);
}

void AlignSelectedPoints(CDraftaDoc& doc, bool vertically, UINT label) {
  CObList& points = *doc.GetSelectedPoints();
  CCourbe* curve = EditedCourbe(doc);
  if (!curve || points.IsEmpty()) return;
  // The point selected first is the reference: the tail of the list.
  CObject* reference = points.GetTail();
  if (!reference || !reference->IsKindOf(RUNTIME_CLASS(CPtCtr4D))) return;
  const CVect3D r = static_cast<CPtCtr4D*>(reference)->GetPoint3D();
  auto* copy = static_cast<CCourbe*>(curve->Clone());
  for (POSITION pos = points.GetHeadPosition(); pos;) {
    CObject* entry = points.GetNext(pos);
    if (entry == reference) continue;
    CPtCtr4D* q = Counterpart(curve, copy, entry);
    if (!q) continue;
    const CVect3D p = q->GetPoint3D();
    q->GetContour()->MovePoint(q, vertically ? r.x - p.x : 0.0, vertically ? 0.0 : r.y - p.y, 0.0);
  }
  ReplaceEditedCurve(doc, curve, copy, label);
}

}  // namespace

void CDraftaDoc::InsertPointAtPickedPlace(CObDrafta* contour, double param) {
  CCourbe* curve = EditedCourbe(*this);
  if (!curve || !contour) return;
  // The picked contour may belong to a curve that an undo step took away since: it is only
  // compared with the edited curve's own contours, never followed.
  int index = -1;
  for (int i = 0, n = curve->GetChildCount(); i < n && index < 0; ++i)
    if (static_cast<CObDrafta*>(curve->GetContour(i)) == contour) index = i;
  if (index < 0) return;
  std::unique_ptr<CCourbe> copy(static_cast<CCourbe*>(curve->Clone()));
  CPtCtr4D* made = nullptr;
  CContour* twin = copy->GetContour(index);
  if (!twin || !twin->SplitSegment(param, &made) || !made) return;
  ReplaceEditedCurve(*this, curve, copy.release(), kLabelInsertPoint);
  SelectPoint(made);
}

void CDraftaDoc::ConnectSelectedPoints() {
  CCourbe* curve = EditedCourbe(*this);
  if (!curve || m_selPoints.GetCount() != 2) return;
  for (POSITION pos = m_selPoints.GetHeadPosition(); pos;) {
    CObject* entry = m_selPoints.GetNext(pos);
    if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CPtCtr4D)) || !static_cast<CPtCtr4D*>(entry)->IsOnCurve()) return;
  }
  EditSelectedPoints(*this, m_selPoints, kLabelConnect, [](CCourbe& copy, const std::vector<CPtCtr4D*>& q) {
    if (q.size() == 2) copy.ConnectEnds(q[0]->GetContour(), q[0], q[1]->GetContour(), q[1]);
  });
}

void CDraftaDoc::DisconnectSelectedPoint() {
  EditSelectedPoints(*this, m_selPoints, kLabelCut, [](CCourbe& copy, const std::vector<CPtCtr4D*>& q) {
    if (CPtCtr4D* node = FirstNode(q)) copy.CutAtPoint(node->GetContour(), node);
  });
}

void CDraftaDoc::MakeSelectedPointsContinuous() {
  EditSelectedPoints(*this, m_selPoints, kLabelContinuous, [](CCourbe&, const std::vector<CPtCtr4D*>& q) {
    for (CPtCtr4D* p : q) {
      // A weight below 1 becomes 1 with the point kept in place; a weight of 0 or less has no
      // place to keep and stays.
      if (p->w > 0.0 && p->w < 1.0) {
        p->x /= p->w;
        p->y /= p->w;
        p->z /= p->w;
        p->w = 1.0;
        p->GetContour()->SetFlags(1);
      }
      if (p->IsOnCurve()) p->GetContour()->SmoothNode(p);
    }
  });
}

void CDraftaDoc::SetSelectedStartPoint() {
  EditSelectedPoints(*this, m_selPoints, kLabelStartPoint, [](CCourbe&, const std::vector<CPtCtr4D*>& q) {
    CPtCtr4D* node = FirstNode(q);
    if (node && node->GetContour()->IsClosed()) node->GetContour()->SetStartPoint(node);
  });
}

void CDraftaDoc::AlignSelectedPointsVertically() { AlignSelectedPoints(*this, true, kLabelAlignVertically); }

void CDraftaDoc::AlignSelectedPointsHorizontally() { AlignSelectedPoints(*this, false, kLabelAlignHorizontally); }

void CDraftaDoc::RoundSelectedCorners(CObList& points) {
  const double radius = GetToolValue();
  EditSelectedPoints(*this, points, kLabelRounded, [radius](CCourbe&, const std::vector<CPtCtr4D*>& q) {
    for (CPtCtr4D* p : q)
      if (p->IsOnCurve()) p->GetContour()->RoundCorner(p, radius);
  });
}

void CDraftaDoc::ChamferSelectedCorners(CObList& points) {
  const double radius = GetToolValue();
  EditSelectedPoints(*this, points, kLabelChamfered, [radius](CCourbe&, const std::vector<CPtCtr4D*>& q) {
    for (CPtCtr4D* p : q)
      if (p->IsOnCurve()) p->GetContour()->ChamferCorner(p, radius);
  });
}
