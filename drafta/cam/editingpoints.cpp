// Control-point editing of the edited curve in point mode: the "Point attribute" dialog, setting
// attributes, moving, deleting and inserting points. Each operation changes a copy of the curve
// and records one undo step replacing the curve by the copy, then selects the copy's points.
#include <cmath>
#include <vector>

#include "cam/editing.h"
#include "commands/pointattributedlg.h"
#include "commands/pointframe.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/mainframe.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"

using pointcommands::EditedCourbe;
using pointcommands::ReplaceEditedCurve;

namespace {

constexpr UINT kLabelPointAttribute = 16068;  // ": Point attribute"
constexpr UINT kLabelMovePoint = 16069;       // ": Move point"
constexpr UINT kLabelDeletePoint = 16070;     // ": Delete point"
constexpr UINT kLabelInsertPoint = 16076;     // ": Insert point"

bool Given(double v) { return v != kPointUndetermined; }

// A point of `source` and its counterpart in `copy` (same contour, same place), with the index
// of the point in its contour.
struct Twin {
  CPtCtr4D* point = nullptr;
  CContour* contour = nullptr;
  int index = -1;
};
Twin TwinOf(CCourbe* source, CCourbe* copy, CObject* selected) {
  Twin twin;
  auto* point = dynamic_cast<CPtCtr4D*>(selected);
  CContour* contour = point ? point->GetContour() : nullptr;
  const int c = contour ? source->GetContourIndex(contour) : -1;
  CContour* other = c >= 0 ? copy->GetContour(c) : nullptr;
  const int i = other ? contour->IndexOf(point) : -1;
  if (i < 0 || i >= other->GetPointArray().GetSize()) return twin;
  twin.point = other->GetPointArray().GetAt(i);
  twin.contour = other;
  twin.index = i;
  return twin;
}

// The selected points, the first selected first (the list holds the newest at its head).
std::vector<CObject*> SelectedInOrder(CObList& points) {
  std::vector<CObject*> out;
  for (POSITION pos = points.GetTailPosition(); pos;) out.push_back(points.GetPrev(pos));
  return out;
}

}  // namespace

void CDraftaDoc::EditPointAttributes() {
  CCourbe* curve = EditedCourbe(*this);
  if (!curve) return;
  const std::vector<CObject*> points = SelectedInOrder(m_selPoints);
  if (points.empty()) return;
  SetCurrentUnit(m_pTravail->GetSupport()->GetUnit());

  double x = 0, y = 0, z = 0, w = 0;
  int in = 0, out = 0, angular = 0, tangent = 0, symmetrical = 0;
  bool first = true;
  for (CObject* object : points) {
    auto* p = dynamic_cast<CPtCtr4D*>(object);
    if (!p) continue;
    const CVect3D at = p->GetPoint3D();
    const int node = p->IsOnCurve() ? 1 : 0;
    const int tan = p->IsTangent() ? 1 : 0;
    if (first) {
      x = at.x, y = at.y, z = at.z, w = p->w;
      in = node;
      out = !node;
      angular = !tan;
      tangent = tan;
      symmetrical = 0;
      if (!node) angular = tangent = symmetrical = kChoiceUndetermined;
      first = false;
      continue;
    }
    auto merge = [](double& field, double value) {
      if (field != value) field = kPointUndetermined;
    };
    merge(x, at.x);
    merge(y, at.y);
    merge(z, at.z);
    merge(w, p->w);
    auto mergeChoice = [](int& field, int value) {
      if (field != value) field = kChoiceUndetermined;
    };
    mergeChoice(in, node);
    mergeChoice(out, !node);
    if (!node) {
      angular = tangent = kChoiceUndetermined;
    } else {
      mergeChoice(angular, !tan);
      mergeChoice(tangent, tan);
    }
  }
  if (first) return;

  CPointAttributeDlg dialog(GetMainFrame());
  dialog.m_x = x;
  dialog.m_y = y;
  dialog.m_z = z;
  dialog.m_w = w;
  dialog.m_in = in;
  dialog.m_out = out;
  dialog.m_angular = angular;
  dialog.m_tangent = tangent;
  dialog.m_symmetrical = symmetrical;
  if (dialog.DoModal() != IDOK) return;
  SetPointAttributes(dialog.m_x, dialog.m_y, dialog.m_z, dialog.m_w, dialog.m_in, dialog.m_out, dialog.m_angular,
                     dialog.m_tangent, dialog.m_symmetrical);
}

void CDraftaDoc::SetPointAttributes(double x, double y, double z, double w, int in, int out, int angular, int tangent,
                                    int symmetrical) {
  CCourbe* curve = EditedCourbe(*this);
  if (!curve || m_selPoints.IsEmpty()) return;
  // A weight of 0 or less (or not a number) would put the points at infinity.
  if (Given(w) && !(w > 0.0)) return;
  auto* copy = static_cast<CCourbe*>(curve->Clone());
  CObList result;
  for (CObject* selected : SelectedInOrder(m_selPoints)) {
    const Twin twin = TwinOf(curve, copy, selected);
    if (!twin.point) continue;
    CPtCtr4D& p = *twin.point;
    result.AddTail(&p);
    const double newW = Given(w) ? w : p.w;
    auto coordinate = [&](double& stored, double given) {
      if (Given(given))
        stored = given * newW;
      else if (Given(w))
        stored = stored / p.w * w;
    };
    coordinate(p.x, x);
    coordinate(p.y, y);
    coordinate(p.z, z);
    p.w = newW;
    int flags = p.GetFlags();
    const int last = twin.contour->GetPointArray().GetSize() - 1;
    if (twin.index > 0 && twin.index < last) {
      if (in == 1) flags |= CPtCtr4D::kOnCurve;
      if (out == 1) flags &= ~CPtCtr4D::kOnCurve;
    }
    if (angular == 1) flags &= ~CPtCtr4D::kTangent;
    if (tangent == 1) flags |= CPtCtr4D::kTangent;
    if (symmetrical == 1) flags &= ~CPtCtr4D::kTangent;
    p.SetFlags(flags);
    if (p.IsOnCurve()) {
      p.x /= p.w;
      p.y /= p.w;
      p.z /= p.w;
      p.w = 1.0;
    }
    twin.contour->SetFlags(1);
  }
  ReplaceEditedCurve(*this, curve, copy, kLabelPointAttribute);
  SelectPoints(result);
}

void CDraftaDoc::MovePoints(double x, double y, double z) {
  CCourbe* curve = EditedCourbe(*this);
  if (!curve || m_selPoints.IsEmpty()) return;
  auto* copy = static_cast<CCourbe*>(curve->Clone());
  CObList result;
  for (CObject* selected : SelectedInOrder(m_selPoints)) {
    const Twin twin = TwinOf(curve, copy, selected);
    if (!twin.point) continue;
    result.AddTail(twin.point);
    twin.point->SetPoint3D(CVect3D(x, y, z));
    twin.contour->SetFlags(1);
  }
  ReplaceEditedCurve(*this, curve, copy, kLabelMovePoint);
  SelectPoints(result);
}

void CDraftaDoc::DeletePoints() {
  CCourbe* curve = EditedCourbe(*this);
  if (!curve || m_selPoints.IsEmpty()) return;
  auto* copy = static_cast<CCourbe*>(curve->Clone());
  // Every counterpart is found before any is removed: removing shifts the indices.
  std::vector<Twin> doomed;
  for (CObject* selected : SelectedInOrder(m_selPoints)) {
    const Twin twin = TwinOf(curve, copy, selected);
    if (twin.point) doomed.push_back(twin);
  }
  for (const Twin& twin : doomed) {
    twin.contour->DeletePoint(twin.point);
    twin.contour->SetFlags(1);
  }
  ReplaceEditedCurve(*this, curve, copy, kLabelDeletePoint);
}

void CDraftaDoc::InsertPoint(CObject* point, double t) {
  CCourbe* curve = EditedCourbe(*this);
  if (!curve || !point) return;
  auto* copy = static_cast<CCourbe*>(curve->Clone());
  const Twin twin = TwinOf(curve, copy, point);
  // The segment that starts at the point (an end of it would only double a node): segment 0 starts at the contour's start point, each
  // further one at the node that ends the one before.
  int segment = -1;
  if (twin.point) {
    const int count = twin.contour->GetNbSegments();
    for (int s = 0; s < count && segment < 0; ++s) {
      const int start = s == 0 ? twin.contour->GetPointArray().IndexOf(twin.contour->GetStartPoint())
                               : twin.contour->GetSegmentEndIndex(s - 1);
      if (start == twin.index) segment = s;
    }
  }
  CPtCtr4D* made = nullptr;
  if (segment < 0 || !(t > 0.0 && t < 1.0) || !twin.contour->SplitSegment(segment + t, &made) || !made) {
    delete copy;
    return;
  }
  twin.contour->SetFlags(1);
  ReplaceEditedCurve(*this, curve, copy, kLabelInsertPoint);
  SelectPoint(made);
}
