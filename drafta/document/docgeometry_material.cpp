// Material, grid and guides: the commands that edit the three fixed parts of the work plate,
// and the shift of the whole drawing that makes a picked point the origin.
//
// Every edit is one undo step in which the part (or a guide) is replaced by a changed clone, so
// that undo gives the old one back. The dialogs are shown in the drawing's unit.
#include <cmath>

#include "document/docgeometry.h"
#include "document/docgeometry_internal.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/grille.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/griddlg.h"
#include "shell/guidelinesdlg.h"
#include "shell/mainframe.h"
#include "shell/materialdlg.h"
#include "shell/snappalette.h"
#include "shell/undostack.h"
#include "view/draftaview.h"

using namespace docgeometry;

namespace {

// Scales every group of every layer from the old working box into the new one: by the ratios of
// their widths and heights about the old centre (uniformly by the smaller ratio with keepRatio),
// then moved to the new centre; each layer replaced by its changed clone. An old box without
// width or height leaves that axis unscaled.
void FitLayers(CUndoStack& undo, CTravail& plate, const CCube3D& oldBox, const CCube3D& newBox, int keepRatio) {
  const double oldWidth = BoxWidth(oldBox), oldHeight = BoxHeight(oldBox);
  const double rx = oldWidth != 0 ? BoxWidth(newBox) / oldWidth : 1.0;
  const double ry = oldHeight != 0 ? BoxHeight(newBox) / oldHeight : 1.0;
  const double r = rx >= ry ? ry : rx;
  CVect3D c0 = BoxCentre(oldBox);
  c0.z = 0;
  const CVect3D c1 = BoxCentre(newBox);
  for (int i = 0, n = plate.GetChildCount(); i < n; ++i) {
    CObDrafta* layer = plate.GetChild(i);
    CObDrafta* clone = layer->Clone();
    for (int k = 0, m = clone->GetChildCount(); k < m; ++k) {
      CObDrafta* group = clone->GetChild(k);
      if (keepRatio) group->Scale(r, c0);
      else AsGroup(group, [&](CZone& zone) { zone.ScaleAxes(rx, ry, 1, c0); });
      group->Translate(c1.x - c0.x, c1.y - c0.y, 0);
    }
    undo.AddReplace(&plate, layer, clone);
  }
}

// The guide shown by the guide dialog, or null.
CRepere* GuideAt(CPlanRepere* guides, int index) {
  CObDrafta* child = index >= 0 && index < guides->GetChildCount() ? guides->GetChild(index) : nullptr;
  return child && child->IsKindOf(RUNTIME_CLASS(CRepere)) ? static_cast<CRepere*>(child) : nullptr;
}

}  // namespace

// ---- material

void CDraftaDoc::OnEditMaterial() {
  CSupport* material = m_pTravail->GetSupport();
  SetCurrentUnit(material->GetUnit());
  CMaterialDlg dlg;
  dlg.m_material.ReadFrom(*material);
  if (dlg.DoModal() != IDOK) return;
  const MaterialLengths& m = dlg.m_material;
  MaterialSettings s;
  s.x0 = m.zeroX.GetValue();
  s.y0 = m.zeroY.GetValue();
  s.z0 = m.zeroZ.GetValue();
  s.width = m.width.GetValue();
  s.height = m.height.GetValue();
  s.depth = m.depth.GetValue();
  s.left = m.left.GetValue();
  s.right = m.right.GetValue();
  s.bottom = m.bottom.GetValue();
  s.top = m.top.GetValue();
  s.depthTop = m.depthTop.GetValue();
  s.depthBottom = m.depthBottom.GetValue();
  EditMaterial(s, dlg.m_adjustComposition != 0, dlg.m_keepRatio != 0);
}

void CDraftaDoc::EditMaterial(const MaterialSettings& s, bool adjustComposition, bool keepRatio) {
  CSupport* material = m_pTravail->GetSupport();
  RefreshSelection();
  Select(nullptr);
  m_pUndo->BeginStep(kLabelMaterial);
  CCube3D oldBox, newBox;
  material->GetWorkBox(oldBox);
  auto* changed = static_cast<CSupport*>(material->Clone());
  changed->SetDimensions(s.x0, s.y0, s.z0, s.width, s.height, s.depth);
  changed->SetMarginsX(s.left, s.right);
  changed->SetMarginsY(s.bottom, s.top);
  changed->SetMarginsZ(s.depthTop, s.depthBottom);
  changed->GetWorkBox(newBox);
  m_pUndo->AddReplace(m_pTravail, material, changed);
  if (adjustComposition) FitLayers(*m_pUndo, *m_pTravail, oldBox, newBox, keepRatio);
  m_pUndo->EndStep(0);
  if (auto* view = dynamic_cast<CDraftaView*>(GetActiveView())) view->OnZoomMaterial();
}

// ---- grid

void CDraftaDoc::OnEditGrid() {
  CGrille* grid = m_pTravail->GetGrid();
  SetCurrentUnit(m_pTravail->GetSupport()->GetUnit());
  CGridDlg dlg;
  double x, y, z;
  grid->GetSteps(x, y, z);
  dlg.m_stepX = x;
  dlg.m_stepY = y;
  dlg.m_stepZ = z;
  grid->GetOrigin(x, y, z);
  dlg.m_originX = x;
  dlg.m_originY = y;
  dlg.m_originZ = z;
  dlg.m_enabled = grid->IsActive();
  dlg.m_visible = grid->IsVisible();
  if (dlg.DoModal() != IDOK) return;
  EditGrid(CVect3D(dlg.m_stepX.GetValue(), dlg.m_stepY.GetValue(), dlg.m_stepZ.GetValue()),
           CVect3D(dlg.m_originX.GetValue(), dlg.m_originY.GetValue(), dlg.m_originZ.GetValue()), dlg.m_enabled,
           dlg.m_visible);
  CMainFrame* frame = GetMainFrame();
  if (frame && frame->m_pSnapPalette && frame->m_pSnapPalette->IsWindowVisible()) frame->m_pSnapPalette->Refresh();
}

void CDraftaDoc::EditGrid(const CVect3D& steps, const CVect3D& origin, int active, int visible) {
  CGrille* grid = m_pTravail->GetGrid();
  m_pUndo->BeginStep(kLabelGrid);
  auto* changed = static_cast<CGrille*>(grid->Clone());
  // The grid takes positive steps only: an axis given no usable step (the dialog allows 0)
  // keeps the step it had.
  double x, y, z;
  grid->GetSteps(x, y, z);
  auto usable = [](double v) { return std::isfinite(v) && v > 0; };
  changed->SetSteps(usable(steps.x) ? steps.x : x, usable(steps.y) ? steps.y : y, usable(steps.z) ? steps.z : z);
  changed->SetOrigin(origin.x, origin.y, origin.z);
  changed->SetActive(active);
  changed->SetVisible(visible);
  m_pUndo->AddReplace(m_pTravail, grid, changed);
  m_pUndo->EndStep(0);
}

// ---- guides

CRepere* CDraftaDoc::MakeGuide(int kind, double value, const CVect3D& anchor) {
  auto* guide = new CRepere;
  guide->SetGuide(kind, value, anchor);
  return guide;
}

CRepere* CDraftaDoc::MakeGuideAtPoint(int kind, const CVect3D& point) {
  if (kind < kGuideHorizontal || kind > kGuideDepth) return nullptr;
  const double value = kind == kGuideHorizontal ? point.y : kind == kGuideVertical ? point.x : point.z;
  return MakeGuide(kind, value, CVect3D(0, 0, 0));
}

CRepere* CDraftaDoc::MakeMovedGuide(CRepere* guide, double dx, double dy, double dz) {
  auto* moved = static_cast<CRepere*>(guide->Clone());
  moved->Translate(dx, dy, dz);
  moved->RefreshBox();
  return moved;
}

void CDraftaDoc::AddGuide(int kind, double value, const CVect3D& anchor) {
  m_pUndo->BeginStep(kLabelAddGuide);
  m_pUndo->AddAppend(m_pTravail->GetGuides(), MakeGuide(kind, value, anchor));
  m_pUndo->EndStep(0);
}

void CDraftaDoc::AddGuideAtPoint(int kind, const CVect3D& point) {
  CRepere* guide = MakeGuideAtPoint(kind, point);
  if (!guide) return;
  m_pUndo->BeginStep(kLabelAddGuide);
  m_pUndo->AddAppend(m_pTravail->GetGuides(), guide);
  m_pUndo->EndStep(0);
}

void CDraftaDoc::MoveGuide(CRepere* guide, double dx, double dy, double dz) {
  if (!guide) return;
  m_pUndo->BeginStep(kLabelMoveGuide);
  m_pUndo->AddReplace(m_pTravail->GetGuides(), guide, MakeMovedGuide(guide, dx, dy, dz));
  m_pUndo->EndStep(0);
}

void CDraftaDoc::RemoveGuide(CRepere* guide) {
  if (!guide) return;
  m_pUndo->BeginStep(kLabelRemoveGuide);
  m_pUndo->AddRemove(m_pTravail->GetGuides(), guide);
  m_pUndo->EndStep(0);
}

void CDraftaDoc::ChangeGuide(CRepere* guide, int kind, double value, const CVect3D& anchor) {
  if (!guide) return;
  auto* changed = static_cast<CRepere*>(guide->Clone());
  changed->SetGuide(kind, value, anchor);
  m_pUndo->BeginStep(kLabelEditGuide);
  m_pUndo->AddReplace(m_pTravail->GetGuides(), guide, changed);
  m_pUndo->EndStep(0);
}

void CDraftaDoc::RemoveAllGuides() {
  CPlanRepere* guides = m_pTravail->GetGuides();
  m_pUndo->BeginStep(kLabelRemoveAllGuides);
  for (int i = 0, n = guides->GetChildCount(); i < n; ++i) m_pUndo->AddRemove(guides, guides->GetChild(i));
  m_pUndo->EndStep(0);
}

void CDraftaDoc::EditGuides(int index) {
  CPlanRepere* guides = m_pTravail->GetGuides();
  SetCurrentUnit(m_pTravail->GetSupport()->GetUnit());
  CGuideLinesDlg dlg;
  dlg.m_guides = guides;
  dlg.m_current = index;
  const int result = dlg.DoModal();
  const CVect3D anchor(dlg.m_x.GetValue(), dlg.m_y.GetValue(), m_pTravail->GetSupport()->GetSurfaceZ());
  const double value = dlg.m_kind == kGuideInclined ? dlg.m_angle.GetValue() : dlg.m_position.GetValue();
  switch (result) {
    case IDC_GUIDE_ADD: AddGuide(dlg.m_kind, value, anchor); break;
    case IDC_GUIDE_DELETE: RemoveGuide(GuideAt(guides, dlg.m_current)); break;
    case IDC_GUIDE_CHANGE: ChangeGuide(GuideAt(guides, dlg.m_current), dlg.m_kind, value, anchor); break;
    case IDC_GUIDE_DELETE_ALL: RemoveAllGuides(); break;
    default: break;  // closed
  }
}

// ---- origin

void CDraftaDoc::ShiftOrigin(const CVect3D& p) {
  m_pTravail->Translate(-p.x, -p.y, -p.z);
  m_pTravail->RefreshBox();
  // The views are told through a step that changes nothing and is not kept.
  m_pUndo->BeginUnnamedStep();
  m_pUndo->AddRefresh(nullptr, m_pTravail);
  m_pUndo->EndStep(1);
  // The kept steps hold objects placed before the shift: undoing one would put it back at its
  // old coordinates among the shifted drawing. They go with the shift.
  m_pUndo->Reset();
}
