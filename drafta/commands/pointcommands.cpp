// The commands of the point-editing tool bar in the document's command map: the commands on
// the selected points of the edited curve (pointedit.cpp) and the curve-wide commands
// (pointcurvewide.cpp), each with its update handler. The node-tool buttons, the projections
// onto guides and the tangential-arc buttons of the same bar are mapped with the node tools.
#include "commands/cornerdlg.h"
#include "commands/pointframe.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/doceditutil.h"
#include "document/draftadoc.h"
#include "document/shapecommands.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/commandids.h"
#include "shell/paramblock.h"
#include "shell/unitvalues.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

using namespace pointcommands;

namespace {

// Point mode on an editable layer with at least `count` selected points.
bool PointsReady(CDraftaDoc& doc, int count) {
  // The count is a minimum, so a command that needs an exact number must test that itself. The
  // selection list is used without a null test, so the document must always supply one, even if
  // empty.
  return doc.GetMode() == kModePoints && doc.GetSelectedPoints()->GetCount() >= count &&
         doc.IsCurrentLayerEditable();
}

// Walks the selection until the first point that lies on the curve; an empty list or one holding
// only off-curve control points gives false.
bool AnySelectedNode(CDraftaDoc& doc) {
  CObList* points = doc.GetSelectedPoints();
  for (POSITION pos = points->GetHeadPosition(); pos;) {
    CObject* entry = points->GetNext(pos);
    // The order matters: the null test guards the class test, and the class test makes the
    // static_cast valid.
    if (entry && entry->IsKindOf(RUNTIME_CLASS(CPtCtr4D)) && static_cast<CPtCtr4D*>(entry)->IsOnCurve()) return true;
  }
  return false;
}

// The picked place lies on a contour of the edited curve (compared, never followed: the place
// may be older than the curve).
bool HasPickedPlace(CDraftaDoc& doc) {
  CObDrafta* picked = doc.GetPickedCurve();
  // With nothing picked the edited curve isn't looked up, n becomes 0 and the loop is skipped, so
  // the null `picked` can't match a null contour.
  CCourbe* curve = picked ? EditedCourbe(doc) : nullptr;
  for (int i = 0, n = curve ? curve->GetChildCount() : 0; i < n; ++i)
    if (static_cast<CObDrafta*>(curve->GetContour(i)) == picked) return true;
  return false;
}

// The corner dialog on the remembered radius; on OK the radius is remembered and becomes the
// tool value that the corner operations read.
bool AskCornerRadius(CDraftaDoc& doc) {
  CTravail* root = doc.GetTravail();
  // The display unit is set before the dialog exists, so its length is shown and read in the
  // document's unit. Without a root or support the current unit stays.
  if (CSupport* support = root ? root->GetSupport() : nullptr) SetCurrentUnit(support->GetUnit());
  CCornerDlg dialog;
  dialog.m_radius = g_ParameterBlock.GetDouble(shapecommands::kCornerRadiusOffset);
  // Cancel leaves both the remembered radius and the tool value untouched, and false keeps the
  // caller from editing the curve.
  if (dialog.DoModal() != IDOK) return false;
  g_ParameterBlock.SetDouble(shapecommands::kCornerRadiusOffset, dialog.m_radius);
  // RoundSelectedCorners and ChamferSelectedCorners take no radius argument but read GetToolValue,
  // so this must happen before either is called.
  doc.SetToolValue(dialog.m_radius);
  return true;
}

}  // namespace

// ---- update handlers

void CDraftaDoc::OnUpdateAddPoint(CCmdUI* ui) {
  ui->Enable(GetMode() == kModePoints && IsCurrentLayerEditable() && HasPickedPlace(*this));
}
void CDraftaDoc::OnUpdateRemovePoint(CCmdUI* ui) { ui->Enable(PointsReady(*this, 1)); }
void CDraftaDoc::OnUpdateConnectPoints(CCmdUI* ui) {
  // PointsReady accepts two or more: with three points selected it passes, and the exact count
  // then refuses them. Whether both points are nodes is tested later, in ConnectSelectedPoints.
  ui->Enable(PointsReady(*this, 2) && GetSelectedPoints()->GetCount() == 2);
}
void CDraftaDoc::OnUpdateDisconnectPoint(CCmdUI* ui) { ui->Enable(PointsReady(*this, 1)); }
void CDraftaDoc::OnUpdateContinuousPoint(CCmdUI* ui) { ui->Enable(PointsReady(*this, 1)); }
void CDraftaDoc::OnUpdateStartPoint(CCmdUI* ui) { ui->Enable(PointsReady(*this, 1)); }
// Two points are the least that make sense: the one selected first is the reference and stays in
// place, the others move to it.
void CDraftaDoc::OnUpdateAlignPointsVertically(CCmdUI* ui) { ui->Enable(PointsReady(*this, 2)); }
void CDraftaDoc::OnUpdateAlignPointsHorizontally(CCmdUI* ui) { ui->Enable(PointsReady(*this, 2)); }
// Rounding skips points that aren't on the curve, so at least one node has to be selected.
void CDraftaDoc::OnUpdateRoundedAngle(CCmdUI* ui) { ui->Enable(PointsReady(*this, 1) && AnySelectedNode(*this)); }
void CDraftaDoc::OnUpdateChamferedAngle(CCmdUI* ui) { ui->Enable(PointsReady(*this, 1)); }
void CDraftaDoc::OnUpdateAutoConnection(CCmdUI* ui) {
  CCourbe* curve = EditedCourbe(*this);
  // Depends on the edited curve alone: without one the command is disabled, and a closed curve is
  // refused too.
  ui->Enable(curve && !curve->IsClosed());
}
void CDraftaDoc::OnUpdateRefineCurve(CCmdUI* ui) { ui->Enable(GetMode() == kModePoints && HasSelection()); }
void CDraftaDoc::OnUpdateExplodeCurve(CCmdUI* ui) { ui->Enable(GetMode() == kModePoints && HasSelection()); }
void CDraftaDoc::OnUpdateCurveSimplification(CCmdUI* ui) {
  CCourbe* curve = EditedCourbe(*this);
  // The null test must precede GetChildCount. Exactly one contour is required because the
  // simplification refits contour 0 and replaces the whole curve with the result.
  ui->Enable(GetMode() == kModePoints && HasSelection() && curve && curve->GetChildCount() == 1);
}

// ---- command handlers: each acts only when its update handler enables it

void CDraftaDoc::OnAddPoint() {
  // The picked contour only identifies which contour to split; the parameter gives the place on
  // it.
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateAddPoint)) InsertPointAtPickedPlace(GetPickedCurve(), GetPickedParam());
}
void CDraftaDoc::OnRemovePoint() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateRemovePoint)) DeletePoints();
}
void CDraftaDoc::OnConnectPoints() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateConnectPoints)) ConnectSelectedPoints();
}
void CDraftaDoc::OnDisconnectPoint() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateDisconnectPoint)) DisconnectSelectedPoint();
}
void CDraftaDoc::OnContinuousPoint() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateContinuousPoint)) MakeSelectedPointsContinuous();
}
void CDraftaDoc::OnStartPoint() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateStartPoint)) SetSelectedStartPoint();
}
void CDraftaDoc::OnAlignPointsVertically() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateAlignPointsVertically)) AlignSelectedPointsVertically();
}
void CDraftaDoc::OnAlignPointsHorizontally() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateAlignPointsHorizontally)) AlignSelectedPointsHorizontally();
}
void CDraftaDoc::OnRoundedAngle() {
  // The dialog opens only once the command is known to be enabled, and the corners are cut only
  // after OK.
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateRoundedAngle) && AskCornerRadius(*this))
    RoundSelectedCorners(m_selPoints);
}
void CDraftaDoc::OnChamferedAngle() {
  // Shares the remembered radius with rounding, so a value accepted in one command is offered by
  // the other.
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateChamferedAngle) && AskCornerRadius(*this))
    ChamferSelectedCorners(m_selPoints);
}

// Ties each command id to its handler and update handler. A new command of this bar needs a row
// here, and its handler should test the same update function that the row names.
void CDraftaDoc::MapPointCommands() {
  const struct {
    UINT id;
    void (CDraftaDoc::*command)();
    void (CDraftaDoc::*update)(CCmdUI*);
  } commands[] = {
      {ID_ADD_POINT, &CDraftaDoc::OnAddPoint, &CDraftaDoc::OnUpdateAddPoint},
      {ID_REMOVE_POINT, &CDraftaDoc::OnRemovePoint, &CDraftaDoc::OnUpdateRemovePoint},
      {ID_CONNECT_POINTS, &CDraftaDoc::OnConnectPoints, &CDraftaDoc::OnUpdateConnectPoints},
      {ID_DISCONNECT_POINT, &CDraftaDoc::OnDisconnectPoint, &CDraftaDoc::OnUpdateDisconnectPoint},
      {ID_CONTINUOUS_POINT, &CDraftaDoc::OnContinuousPoint, &CDraftaDoc::OnUpdateContinuousPoint},
      {ID_START_POINT, &CDraftaDoc::OnStartPoint, &CDraftaDoc::OnUpdateStartPoint},
      {ID_ALIGN_POINTS_VERTICALLY, &CDraftaDoc::OnAlignPointsVertically, &CDraftaDoc::OnUpdateAlignPointsVertically},
      {ID_ALIGN_POINTS_HORIZONTALLY, &CDraftaDoc::OnAlignPointsHorizontally,
       &CDraftaDoc::OnUpdateAlignPointsHorizontally},
      {ID_ROUNDED_ANGLE, &CDraftaDoc::OnRoundedAngle, &CDraftaDoc::OnUpdateRoundedAngle},
      {ID_CHAMFERED_ANGLE, &CDraftaDoc::OnChamferedAngle, &CDraftaDoc::OnUpdateChamferedAngle},
      {ID_CONNECTION, &CDraftaDoc::OnAutoConnection, &CDraftaDoc::OnUpdateAutoConnection},
      {ID_REFINE_CURVE, &CDraftaDoc::OnRefineCurve, &CDraftaDoc::OnUpdateRefineCurve},
      {ID_EXPLODE_CURVE, &CDraftaDoc::OnExplodeCurve, &CDraftaDoc::OnUpdateExplodeCurve},
      {ID_CURVE_SIMPLIFICATION, &CDraftaDoc::OnCurveSimplification, &CDraftaDoc::OnUpdateCurveSimplification},
  };
  for (const auto& c : commands) {
    // The member pointer is copied into the lambda because the table is local and gone after this
    // call; capturing `c` by reference would dangle. `this` is held as a plain pointer, so the map
    // must not be used after the document is destroyed.
    MapCommand(c.id, [this, command = c.command] { (this->*command)(); });
    MapUpdate(c.id, [this, update = c.update](CCmdUI* ui) { (this->*update)(ui); });
  }
}
