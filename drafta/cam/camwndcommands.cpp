#include "cam/camwndcommands.h"

#include <cmath>
#include <numbers>

#include "cam/camwindows.h"
#include "cam/toolsimdlg.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "toolra.h"
#include "ui/cmdui.h"

namespace {

constexpr int kObjectMode = 1;
constexpr int kReliefMode = 4;
constexpr int kCamMode = 6;
constexpr int kObjectModeTool = 2;

}  // namespace

ToolSimulationValues& KeptToolSimulation() {
  static ToolSimulationValues values;
  return values;
}

void CDraftaDoc::MapCamWindowCommands() {
  MapCommand(kCreateToolPathCommand, [] { ToggleCreateWindow(); });
  MapUpdate(kCreateToolPathCommand, [this](CCmdUI* ui) {
    ui->Enable(GetMode() == kCamMode);
    ui->SetCheck(IsCreateWindowVisible() ? 1 : 0);
  });
  MapCommand(kListToolPathCommand, [] { ToggleListWindow(); });
  MapUpdate(kListToolPathCommand, [this](CCmdUI* ui) {
    ui->Enable(GetMode() == kCamMode);
    ui->SetCheck(IsListWindowVisible() ? 1 : 0);
  });
  MapCommand(kCamModuleCommand, [this] {
    // From the CAM module always back to objects, never to the relief mode it came from.
    if (GetMode() == kCamMode) {
      SetMode(kObjectMode);
      SetTool(kObjectModeTool);
    } else {
      SetMode(kCamMode);
      SetTool(kCamModeTool);
    }
  });
  MapUpdate(kCamModuleCommand, [this](CCmdUI* ui) {
    const int mode = GetMode();
    ui->Enable(mode == kObjectMode || mode == kReliefMode || mode == kCamMode);
    ui->SetCheck(mode == kCamMode ? 1 : 0);
  });
  MapCommand(kCamToolBarCommand, [this] {
    if (GetMode() == kCamMode) return;
    SetMode(kCamMode);
    SetTool(kCamModeTool);
  });
  MapCommand(kToolSimulationCommand, [this] { OnToolSimulation(); });
  MapUpdate(kToolSimulationCommand, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(kCamColoursCommand, [this] { OnCamColourWindow(); });
  MapUpdate(kCamColoursCommand, [this](CCmdUI* ui) { ui->Enable(GetMode() == kObjectMode); });
}

void CDraftaDoc::OnToolSimulation() {
  ToolSimulationValues& kept = KeptToolSimulation();
  CMainFrame* main = GetMainFrame();
  CToolSimulationDlg dialog(main ? main->GetActiveFrame() : nullptr);
  dialog.tool = kept.tool;
  dialog.depth = kept.depth;
  dialog.unit = m_pTravail->GetSupport() ? m_pTravail->GetSupport()->GetUnit() : 0;
  if (dialog.DoModal() != IDOK) return;
  kept.tool = dialog.tool;
  kept.depth = dialog.depth;
  if (GetTool() == kSimulationTool) {
    SetTool(GetDefaultTool());
    SetModeCursor();
  } else {
    SetTemporaryTool(kSimulationTool);
  }
}

void CDraftaDoc::OnCamColourWindow() {
  CMainFrame* main = GetMainFrame();
  if (!main) return;
  if (main->m_pCamColorWnd) {
    delete main->m_pCamColorWnd;
    main->m_pCamColorWnd = nullptr;
    return;
  }
  main->m_pCamColorWnd = new CCamColorWnd;
  // The window starts with the colours of the selection.
  CPtrList colours;
  CSelectionList& selection = *GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos; selection.GetNext(pos))
    selection.GetObjectAt(pos)->CollectColors(colours);
  main->m_pCamColorWnd->ShowColours(colours);
}

CZone* BuildToolWireModel(const BdOTool& tool, double depth, const CVect3D& position) {
  const TOutil* data = tool.GetToolData();
  const double height = OutilGetH(data);
  const double x = position.x, y = position.y, z = position.z;
  auto radius = [&](double h) { return OutilGetR(data, h); };

  auto* circles = new CCourbe;
  for (const double h : {0.0, depth, height}) {
    double r = radius(h);
    if (r == 0.0) r = radius(h + height / 20.0);
    circles->AddCircle(x, y, x + r, y, z + h);
  }
  circles->RefreshBox();
  auto* group = new CZone;
  group->AddChild(circles);
  for (int k = 0; k < 5; ++k) {
    const double a = k * 72.0 * std::numbers::pi / 180.0;
    auto* contour = new CContour;
    for (int i = 0; i <= 20; ++i) {
      const double h = i * height / 20.0;
      const double r = radius(h);
      contour->AddPoint(CVect3D(x + r * std::cos(a), y + r * std::sin(a), z + h), 1);
    }
    auto* profile = new CCourbe;
    profile->AddChild(contour);
    profile->RefreshBox();
    group->AddChild(profile);
  }
  group->RefreshBox();
  return group;
}
