// The commands that choose the marker and hole placement tools: "Create marker(point)" (ID_MARKER)
// and "Create holes for fixation" (ID_HOLES_FOR_FIXATION), which also drills holes at once at standard places of
// the material.
#include <cmath>

#include "commands/holedlg.h"
#include "commands/markerdlg.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "document/shapecommands.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/paramblock.h"
#include "shell/unitvalues.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"
#include "shell/undostack.h"

namespace {

constexpr int kMarkerTool = 62;
constexpr int kHoleTool = 63;
constexpr int kCreateHoleStep = 16108;  // ": Create hole"

// The remembered hole radius (the same value as the rectangle commands' corner radius) and
// depth, in the parameter block.
constexpr size_t kCornerRadiusOffset = 8;
constexpr size_t kHoleDepthOffset = 16;

constexpr double kDefaultDiameter = 0.005;
constexpr double kDefaultDepth = 0.01;

}  // namespace

void CDraftaDoc::OnCreateMarker() {
  SetTool(kMarkerTool);
  if (CommandKeyState()) {
    CMarkerDlg dialog;
    dialog.m_number = g_ParameterBlock.GetInt(shapecommands::kMarkerNumberOffset);
    if (dialog.DoModal() != IDOK) return;
    g_ParameterBlock.SetInt(shapecommands::kMarkerNumberOffset, dialog.m_number);
  }
  SetToolValue(g_ParameterBlock.GetInt(shapecommands::kMarkerNumberOffset));
  SetTool(kMarkerTool);  // restarts the tool, which reads the value
}

void CDraftaDoc::OnDrilling() {
  CSupport* support = m_pTravail ? m_pTravail->GetSupport() : nullptr;
  if (!support) return;
  SetCurrentUnit(support->GetUnit());

  CHoleDlg dialog;
  const double radius = g_ParameterBlock.GetDouble(kCornerRadiusOffset);
  const double depth = g_ParameterBlock.GetDouble(kHoleDepthOffset);
  dialog.m_diameter = radius > 0.0 ? 2.0 * radius : kDefaultDiameter;
  dialog.m_depth = depth > 0.0 ? depth : kDefaultDepth;
  double left = 0, right = 0, bottom = 0, top = 0;
  support->GetMarginsX(&left, &right);
  support->GetMarginsY(&bottom, &top);
  dialog.m_marginX = left;
  dialog.m_marginY = bottom;
  if (dialog.DoModal() != IDOK) return;

  const double r = dialog.m_diameter.GetValue() / 2.0;
  const double h = dialog.m_depth.GetValue();
  const double mx = dialog.m_marginX.GetValue(), my = dialog.m_marginY.GetValue();
  // Values that are no numbers make no hole and are not remembered.
  if (!std::isfinite(r) || !std::isfinite(h) || !std::isfinite(mx) || !std::isfinite(my)) return;
  int ticked = 0;
  for (int position : dialog.m_positions) ticked += position ? 1 : 0;
  if (ticked == 0) {
    g_ParameterBlock.SetDouble(kCornerRadiusOffset, r);
    g_ParameterBlock.SetDouble(kHoleDepthOffset, h);
    SetToolValue(r);
    SetToolValue2(h);
    SetTool(kHoleTool);
    return;
  }

  CCalque* layer = GetCurrentLayer();
  if (!layer) return;
  double x0, y0, z0, w, ht, thickness;
  support->GetDimensions(&x0, &y0, &z0, &w, &ht, &thickness);
  const double xl = x0 + mx, xc = x0 + w / 2, xr = x0 + w - mx;
  const double yb = y0 + my, yc = y0 + ht / 2, yt = y0 + ht - my;
  // The nine places in the order of the dialog's cells: top left, top centre, top right, middle
  // right, bottom right, bottom centre, bottom left, middle left, centre.
  const double places[CHoleDlg::kPositions][2] = {{xl, yt}, {xc, yt}, {xr, yt}, {xr, yc}, {xr, yb},
                                                  {xc, yb}, {xl, yb}, {xl, yc}, {xc, yc}};
  auto* group = new CZone;
  for (int i = 0; i < CHoleDlg::kPositions; ++i)
    if (dialog.m_positions[i]) AddHoleToZone(group, places[i][0], places[i][1], z0, r, h);
  group->SetFlags(1);

  Select(nullptr);
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(kCreateHoleStep);
  undo->AddAppend(layer, group);
  undo->EndStep(0);
  Select(group);
}

void CDraftaDoc::MapMarkerCommands() {
  MapCommand(ID_MARKER, [this] { OnCreateMarker(); });
  MapUpdate(ID_MARKER, [this](CCmdUI* ui) {
    ui->SetCheck(GetTool() == kMarkerTool ? 1 : 0);
    ui->Enable((GetMode() == kModeObjects || GetMode() == kModeRelief) && IsCurrentLayerEditable());
  });
  MapCommand(ID_HOLES_FOR_FIXATION, [this] { OnDrilling(); });
  MapUpdate(ID_HOLES_FOR_FIXATION,
            [this](CCmdUI* ui) { ui->Enable(GetMode() == kModeObjects && IsCurrentLayerEditable()); });
}
