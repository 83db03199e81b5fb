// Relief approximation by a NURBS surface (ID_RELIEF_APPROXIMATION): the relief's grid of heights fitted within an
// error bound or through a number of control points each way, the surface added beside it.
#include <algorithm>
#include <vector>

#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "objects/modelbrep/surffromcurves.h"
#include "objects/obbrep.h"
#include "relief/dialogs/surfaceapproximationdlg.h"
#include "relief/object/vbitmap.h"
#include "reliefmode.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "commands/surfacecommon.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

namespace {

constexpr char kApproxResolutionTooFine[] = "Resolution must be less than Relivo's";
// Parameter block slots: the method (0 error bound, 1 required points) and the error bound
// (metres; 0 reads as the start value 0.0001).
constexpr size_t kSlotApproxMethod = 67076;
constexpr size_t kSlotApproxErrorBound = 67080;
constexpr double kStartApproxErrorBound = 0.0001;
constexpr int kApproxLeastPoints = 3;

}  // namespace

namespace reliefcmd {

CObBrep* ApproximateRelief(const CVbitmap& relief, int method, double errorBound, int pointsU, int pointsV) {
  CVbitmap& r = const_cast<CVbitmap&>(relief);
  const int nx = r.GetNbX(), ny = r.GetNbY();
  if (nx < 2 || ny < 2) return nullptr;
  // An empty node enters the fit at the lowest defined height (0 when none is defined).
  r.UpdateBox();
  const double lowest = r.GetBoxPtr()->GetMin().z;
  std::vector<GxVector3> points(static_cast<size_t>(nx) * ny);
  std::vector<const GxVector3*> columns(nx);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      const float z = r.GetZ(i, j);
      points[static_cast<size_t>(i) * ny + j] = GxVector3(r.GetNodeX(i), r.GetNodeY(j), z == CVbitmap::kEmpty ? lowest : z);
    }
    columns[i] = &points[static_cast<size_t>(i) * ny];
  }
  CObBrep* made = nullptr;
  if (method == 0) {
    if (!(errorBound > 0) || !FitSurfaceToTolerance(columns.data(), nx, ny, 1, 1, 3, 3, errorBound, 2, 0, &made))
      return nullptr;
  } else if (method == 1) {
    if (pointsU < kApproxLeastPoints || pointsV < kApproxLeastPoints || pointsU > nx || pointsV > ny) return nullptr;
    if (!FitSurfaceToGrid(columns.data(), nx, ny, pointsU, pointsV, 3, 3, 3, &made)) return nullptr;
  }
  return made;
}

}  // namespace reliefcmd

void CDraftaDoc::OnReliefApproximation() {
  CObList reliefs;
  if (GetSelection()->GetReliefs(reliefs) != 1) return surfacecmd::TellWrongCount();
  auto* relief = dynamic_cast<CVbitmap*>(reliefs.GetHead());
  if (!relief || relief->GetNbX() < 2 || relief->GetNbY() < 2) return surfacecmd::TellUnable();
  const int nx = relief->GetNbX(), ny = relief->GetNbY();
  CSurfaceApproximationDlg dlg;
  const double bound = g_ParameterBlock.GetDouble(kSlotApproxErrorBound);
  dlg.SetValues(g_ParameterBlock.GetInt(kSlotApproxMethod), bound > 0 ? bound : kStartApproxErrorBound, nx, ny);
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_pointsU > nx || dlg.m_pointsV > ny) {
    AfxMessageBox(kApproxResolutionTooFine);
    return;
  }
  int method = 0;
  double errorBound = 0;
  dlg.GetValues(method, errorBound);
  g_ParameterBlock.SetInt(kSlotApproxMethod, method);
  g_ParameterBlock.SetDouble(kSlotApproxErrorBound, errorBound);
  CObBrep* made = nullptr;
  {
    docstructure::WaitCursor wait;
    made = reliefcmd::ApproximateRelief(*relief, method, errorBound, dlg.m_pointsU, dlg.m_pointsV);
  }
  if (!made) return surfacecmd::TellUnable();
  // The relief stays: the surface joins the drawing beside it.
  surfacecmd::RecordNewSurfaces(*this, {made}, true, surfacecmd::kLabelSurface);
  ShowSelectionInfo();
}

void CDraftaDoc::MapReliefApproximationCommands() {
  MapCommand(ID_RELIEF_APPROXIMATION, [this] { OnReliefApproximation(); });
  MapUpdate(ID_RELIEF_APPROXIMATION, [this](CCmdUI* ui) {
    bool on = surfacecmd::CommonEnable(*this) && GetSelectionCount() == 1;
    if (on) {
      CObDrafta* only = static_cast<CObDrafta*>(GetSelection()->GetHead());
      CObDrafta* first = only->GetChildCount() > 0 ? only->GetChild(0) : nullptr;
      on = first && first->IsKindOf(RUNTIME_CLASS(CVbitmap));
    }
    ui->Enable(on);
  });
}
