/*
 * Connects the document's CAM commands to their handlers and does the geometry behind two of its
 * tool features. The commands switch the document's mode and tool or toggle a window, and their
 * update callbacks work out the enabled and checked states anew from the mode, the selection and
 * the windows. BuildProfileTool turns a drawn contour into a special tool by refusing unsuitable
 * shapes step by step and then searching for a vectorising tolerance that gives the exact number
 * of points. BuildToolWireModel goes the other way, from a tool's radius at each height to curves
 * that can be drawn.
 */
#include "cam/camwndcommands.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "cam/camwindows.h"
#include "cam/camwndcreate.h"
#include "cam/toolsimdlg.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/listpt3d.h"
#include "objects/marker.h"
#include "ui/msgbox.h"
#include "document/draftadoc.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "toolra.h"
#include "ui/cmdui.h"

namespace {

constexpr DocMode kObjectMode = kModeObjects;
constexpr DocMode kReliefMode = kModeRelief;
constexpr DocMode kCamMode = kModeCam;
constexpr int kObjectModeTool = 2;
constexpr unsigned kInvalidSelection = 617;
constexpr unsigned kShapeClosed = 663;
constexpr unsigned kShapeNotTopToBottom = 664;
constexpr unsigned kInvalidShape = 665;
constexpr unsigned kSpecialToolsGroup = 666;
// Serves as the limit on the contour's nodes, as the exact number of profile points and as the
// divisor that derives the tolerances from the contour's size.
constexpr int kProfilePoints = 20;

// The points of a vectorised copy of the contour for the tolerance pair, and whether it is closed.
std::vector<CVect3D> VectoriseContourPoints(const CContour& contour, double tolerance, double step, bool& closed) {
  std::vector<CVect3D> points;
  const std::unique_ptr<CListListPt3D> lists = contour.ToPointLists(tolerance, step);
  // Either source can report closure: the contour itself or the point lists made from it. When no
  // lists come back, the loop is skipped and the result is empty.
  closed = contour.IsClosed() || (lists && lists->IsClosed());
  for (int i = 0; lists && i < lists->GetSize(); ++i) {
    auto* list = dynamic_cast<CListPt3D*>(lists->GetAt(i));
    for (int j = 0; list && j < list->GetSize(); ++j) {
      CVect3D p;
      if (!list->GetPoint(j, p)) continue;
      // The pieces share their seams.
      if (!points.empty() && points.back() == p) continue;
      points.push_back(p);
    }
  }
  return points;
}

}  // namespace

ToolSimulationValues& KeptToolSimulation() {
  // Constructed on the first call and shared by all documents, so a tool chosen in one is offered
  // in the next.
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
    // Unlike the module command above, this one never leaves the CAM mode: a second press does
    // nothing.
    if (GetMode() == kCamMode) return;
    SetMode(kCamMode);
    SetTool(kCamModeTool);
  });
  MapCommand(kToolSimulationCommand, [this] { OnToolSimulation(); });
  MapUpdate(kToolSimulationCommand, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(kProfileToolCommand, [this] {
    BdOTool tool;
    unsigned refusal = 0;
    if (!BuildProfileTool(*this, tool, refusal)) {
      // BuildProfileTool leaves a message id in refusal on each of its failing returns, so there
      // is a text to show whenever it returns false.
      AfxMessageBox(refusal, MB_OK);
      return;
    }
    CString group;
    if (!group.LoadString(kSpecialToolsGroup)) group = "Special tools";
    BdOAddTool(group.Utf8().c_str(), &tool);
  });
  MapUpdate(kProfileToolCommand, [this](CCmdUI* ui) {
    ui->Enable(GetMode() == kCamMode && GetSelection()->GetCount() > 0);
  });
  MapCommand(kCamColoursCommand, [this] { OnCamColourWindow(); });
  MapUpdate(kCamColoursCommand, [this](CCmdUI* ui) { ui->Enable(GetMode() == kObjectMode); });
}

void CDraftaDoc::OnToolSimulation() {
  ToolSimulationValues& kept = KeptToolSimulation();
  CMainFrame* main = GetMainFrame();
  CToolSimulationDlg dialog(main ? main->GetActiveFrame() : nullptr);
  dialog.tool = kept.tool;
  dialog.depth = kept.depth;
  dialog.unit = DocumentUnit(*this);
  // Cancel leaves the kept values and the current tool untouched. Accepting the dialog starts the
  // simulation tool, or ends it when it is already the current one.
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
    // The window clears the frame's pointer as it goes.
    main->m_pCamColorWnd->Destroy();
    main->m_pCamColorWnd = nullptr;
    return;
  }
  auto* window = new CCamColorWnd(m_pTravail->GetColorsAndParams());
  // The frame's pointer is set before Create and taken back on failure, before the window is
  // deleted.
  main->m_pCamColorWnd = window;
  if (!window->Create(nullptr)) {
    main->m_pCamColorWnd = nullptr;
    delete window;
    return;
  }
  // The window starts with the colours of the selection.
  CPtrList colours;
  CSelectionList& selection = *GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos; selection.GetNext(pos))
    selection.GetObjectAt(pos)->CollectColors(colours);
  main->m_pCamColorWnd->ShowColours(colours);
}

bool BuildProfileTool(CDraftaDoc& doc, BdOTool& tool, unsigned& refusal) {
  // The refusal is set ahead of each group of tests, so a plain return false reports the right
  // message: 617 while the selection is checked, 665 for the shape, and 663 or 664 for a closed or
  // rising contour.
  refusal = kInvalidSelection;
  CObList markers, contours;
  doc.GetSelection()->GetMarkers(markers);
  doc.GetSelection()->GetContours(contours);
  if (markers.GetCount() != 2 || contours.GetCount() != 1) return false;
  CVect3D m1, m2;
  static_cast<CMarker*>(markers.GetHead())->GetPositionInto(m1);
  static_cast<CMarker*>(markers.GetTail())->GetPositionInto(m2);
  // The markers must lie on one vertical line within 0.0001. For x values of 0.10000 and 0.10006
  // the axis is taken halfway, at 0.10003.
  if (std::fabs(m1.x - m2.x) > 0.0001) return false;
  const double axis = (m1.x + m2.x) / 2;

  refusal = kInvalidShape;
  auto* contour = static_cast<CContour*>(contours.GetHead());
  int nodes = 0;
  // Only control points with flag bit 1 count towards the limit; the others are passed over.
  for (int i = 0; i < contour->GetNbControlPoints(); ++i)
    if (contour->GetControlPoint(i)->GetFlags() & 1) ++nodes;
  if (nodes > kProfilePoints) return false;
  CCube3D box;
  contour->GetBox(box);
  // The larger side of the box sets the scale of the tolerances: a box of 0.04 by 0.1 gives m =
  // 0.1 and s = 0.005. A contour without extent gives s = 0 and is refused below, as is a size
  // that is not a number.
  const double m = std::max(box.GetMax().x - box.GetMin().x, box.GetMax().y - box.GetMin().y);
  const double s = m / kProfilePoints;
  if (!(s > 0)) return false;

  bool closed = false;
  std::vector<CVect3D> points = VectoriseContourPoints(*contour, s / 100, s / 10, closed);
  if (closed) {
    refusal = kShapeClosed;
    return false;
  }
  // The finely vectorised points are tested rather than the nodes, so a curve that rises between
  // two nodes is refused too.
  for (size_t i = 1; i < points.size(); ++i)
    if (points[i].y > points[i - 1].y + 1e-12) {  // a flat step is allowed, whatever the rounding
      refusal = kShapeNotTopToBottom;
      return false;
    }
  // A larger tolerance gives fewer points, so the search needs at most 20 at the coarse end and at
  // least 20 at the fine end. With s = 0.005 it runs between 0.0005 and 0.05, and the first
  // tolerance tried is 0.02525.
  if (VectoriseContourPoints(*contour, 10 * s, 100 * s, closed).size() > kProfilePoints) return false;
  if (VectoriseContourPoints(*contour, s / 10, s, closed).size() < kProfilePoints) return false;
  double low = s / 10, high = 10 * s;
  bool found = false;
  // The count moves in whole steps and can jump from 19 to 21, so a tolerance giving exactly 20
  // need not exist. The limit on rounds ends such a search, and the contour is then refused as an
  // invalid shape.
  for (int round = 0; round < 1000 && !found; ++round) {
    const double t = (low + high) / 2;
    points = VectoriseContourPoints(*contour, t, 10 * t, closed);
    if (points.size() == kProfilePoints) found = true;
    else if (points.size() < kProfilePoints + 1) high = t;
    else low = t;
  }
  if (!found) return false;

  TOutil record;
  // The defaults come first, so the fields not assigned below hold defined values.
  BdOInitToolDefault(&record);
  record.Type = BdO_Discretise;
  // The last point is the lowest, and twice its distance from the axis is the diameter: x = 0.13
  // with the axis at 0.10 gives 0.06.
  record.Diametre = 2 * std::fabs(points[kProfilePoints - 1].x - axis);
  record.NbValEchelle = kProfilePoints;
  for (int p = 0; p < kProfilePoints; ++p) {
    // Heights are measured from the last point, so the entries run from the greatest height down
    // to 0. The absolute distance lets the contour be drawn on either side of the axis.
    record.Echelle[p].Z = points[p].y - points[kProfilePoints - 1].y;
    record.Echelle[p].R = std::fabs(points[p].x - axis);
  }
  tool.Assign(&record);
  refusal = 0;
  return true;
}

CZone* BuildToolWireModel(const BdOTool& tool, double depth, const CVect3D& position) {
  const TOutil* data = tool.GetToolData();
  const double height = OutilGetH(data);
  const double x = position.x, y = position.y, z = position.z;
  auto radius = [&](double h) { return OutilGetR(data, h); };

  auto* circles = new CCourbe;
  for (const double h : {0.0, depth, height}) {
    double r = radius(h);
    // At a pointed tip the radius is 0 and the circle would shrink to a point, so the radius a
    // twentieth of the height further up is used: for a height of 0.02, the one at 0.001. The
    // circle itself stays at its own height.
    if (r == 0.0) r = radius(h + height / 20.0);
    circles->AddCircle(x, y, x + r, y, z + h);
  }
  circles->RefreshBox();
  auto* group = new CZone;
  group->AddChild(circles);
  for (int k = 0; k < 5; ++k) {
    const double a = k * 72.0 * std::numbers::pi / 180.0;
    auto* contour = new CContour;
    // Both ends are included, which makes 21 points. A zero radius is kept here, so the five
    // profiles meet on the axis at a pointed tip.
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
