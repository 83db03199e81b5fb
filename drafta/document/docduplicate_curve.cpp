// Duplication on a curve and blend.
#include <cmath>
#include <memory>

#include "curves/contour.h"
#include "document/docduplicate.h"
#include "document/docduplicate_util.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "shell/draftalistdestr.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"

namespace {

// Unit vector of (tip - point) in the XY plane; (0, 0) for a zero vector.
void UnitXY(const CVect3D& point, const CVect3D& tip, double& x, double& y) {
  x = tip.x - point.x;
  y = tip.y - point.y;
  const double length = std::hypot(x, y);
  if (length > 0.0) {
    x /= length;
    y /= length;
  }
}

}  // namespace

void CDraftaDoc::DuplicateOnCurve() {
  CurveRoles roles;
  if (!FindCurveRoles(*GetSelection(), roles)) return;
  DuplicationSettings& memory = DuplicationMemory();
  CDuplicationOnCurveDlg dlg;
  dlg.m_curveLength = roles.path->GetLength();
  dlg.m_closed = roles.path->GetOrientation() != 0;
  dlg.m_distance = memory.curveDistance;
  dlg.m_count = 2;
  dlg.m_rotate = memory.curveRotate;
  if (dlg.DoModal() != IDOK) return;
  const double distance = dlg.m_distance.GetValue();
  memory.curveDistance = distance;
  memory.curveRotate = dlg.m_rotate;
  if (!(distance > 0.0)) return;
  const double steps = std::floor((dlg.m_curveLength + 1e-9) / distance) + (dlg.m_closed ? 0 : 1);
  // The dialog checked the number it derived from the same distance; this one differs from it
  // by the small allowance only.
  if (!(steps >= 1.0 && steps <= 100000.0)) return;
  DuplicateOnCurveSelection(*GetSelection(), distance, static_cast<int>(steps), dlg.m_rotate);
}

void CDraftaDoc::DuplicateOnCurveSelection(CObList& selection, double distance, int count, int rotate) {
  CurveRoles roles;
  CCalque* layer = GetCurrentLayer();
  // Without copies the selected objects would only leave the drawing.
  if (!layer || count < 1 || !FindCurveRoles(selection, roles)) return;
  RefreshSelection();
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(16094);
  std::unique_ptr<CDraftaListDestr> copies(
      MakeCopiesOnContour(*roles.path, roles.a, roles.p, roles.b, roles.q, distance, count, rotate));
  // The objects and markers leave the drawing; the curve (index 0, the head) stays.
  CObList leaving;
  for (POSITION pos = selection.GetHeadPosition(); pos;) leaving.AddTail(selection.GetNext(pos));
  leaving.RemoveHead();
  for (POSITION pos = leaving.GetHeadPosition(); pos;) undo->AddRemove(layer, static_cast<CObDrafta*>(leaving.GetNext(pos)));
  CObList made;
  for (POSITION pos = copies->GetTailPosition(); pos;) {
    CObject* copy = copies->GetPrev(pos);
    undo->AddAppend(layer, static_cast<CObDrafta*>(copy));
    made.AddTail(copy);
  }
  copies->RemoveAll();
  undo->EndStep(0);
  RefreshSelection();
  SelectList(made);
}

CDraftaListDestr* CDraftaDoc::MakeCopiesOnContour(CContour& path, CObDrafta* A, const CVect3D& P, CObDrafta* B,
                                                  const CVect3D& Q, double distance, int count, int rotate) {
  auto copies = std::make_unique<CDraftaListDestr>();
  auto* target = dynamic_cast<CZone*>(B);
  double sx = 0.0, sy = 0.0;  // the unit normal at the first copy
  for (int i = 0; i < count; ++i) {
    CObDrafta* clone = A->Clone();
    copies->AddHead(clone);
    auto* group = dynamic_cast<CZone*>(clone);
    if (group && target) group->BlendWith(i, count, target);
    // A single copy keeps the reference point of A.
    const double f = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
    const CVect3D R(P.x + (Q.x - P.x) * f, P.y + (Q.y - P.y) * f, P.z + (Q.z - P.z) * f);
    CVect4D point, tip;
    path.GetNormalAt(path.GetParamAtLength(i * distance), point, tip);
    const CVect3D G = point.GetPoint3D(), N = tip.GetPoint3D();
    if (i == 0) UnitXY(G, N, sx, sy);
    clone->Translate(G.x - R.x, G.y - R.y, G.z - R.z);
    if (rotate && group) {
      double rx, ry;
      UnitXY(G, N, rx, ry);
      const double a = std::atan2(rx * sy - ry * sx, rx * sx + ry * sy);  // from r to s
      group->Rotate(-a, G);
    }
    clone->RefreshBox();
  }
  return copies.release();
}

void CDraftaDoc::BlendTo() {
  CCalque* layer = GetCurrentLayer();
  const SelectionOrder order(*GetSelection());
  if (!layer || order.size() != 2) return;
  DuplicationSettings& memory = DuplicationMemory();
  CBlendDlg dlg;
  dlg.m_steps = memory.blendSteps;
  if (dlg.DoModal() != IDOK) return;
  const int n = dlg.m_steps;
  memory.blendSteps = n;
  CObDrafta* A = order[0];
  auto* B = dynamic_cast<CZone*>(order[1]);
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(16013);
  // Step i of n lies i / (n + 1) of the way: every step strictly between the two objects.
  for (int i = 1; i <= n; ++i) {
    std::unique_ptr<CObDrafta> clone(A->Clone());
    if (auto* group = dynamic_cast<CZone*>(clone.get()); group && B) group->BlendWith(i, n + 2, B);
    clone->RefreshBox();
    undo->AddAppend(layer, clone.release());
  }
  undo->EndStep(0);
}
