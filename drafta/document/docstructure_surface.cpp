// Segmentation of curves, wrapping curves onto the surface of a solid, and a relief made from an
// image.
#include <memory>
#include <string>

#include "curves/contour.h"
#include "curves/contour_deform.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "geomclasses/bezierc.h"
#include "geomclasses/bsplines.h"
#include "imagelib/dialogs/segmentationdlg.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/dialogs/bracingdlg.h"
#include "relief/object/vbitmap.h"
#include "shell/commandids.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

using namespace docstructure;

namespace {

constexpr UINT kLabelSegmentation = ID_SEGMENTATION;
constexpr UINT kLabelWrapping = ID_BASIC_MAPPING;
constexpr UINT kLabelRelief = ID_RELIEF_FROM_IMAGE;
constexpr UINT kIdsCannotPerform = 59402;
constexpr UINT kIdsMarkerOffSurface = 59403;
// The relief made from an image: how deep the cells of colour 0 (black) lie below the material's
// working surface.
constexpr double kReliefDepth = 0.01;

void Report(UINT id, const char* fallback) { AfxMessageBox(DocString(id, fallback), MB_OK); }

// What "Relief from image" made of a picture of nx x ny pixels of which `black` are black.
std::string ReliefFromImageReport(long long black, int nx, int ny) {
  const std::string grey = "For a relief whose heights follow the grey levels, use Surfaces > Relief > Relivo tools.";
  if (black == 0)
    return "Relief from image: the picture has no black pixels, so no relief was made (the relief is made of the "
           "black pixels alone).\n" + grey;
  return "Relief from image: a relief of " + std::to_string(nx) + " x " + std::to_string(ny) + " cells was made of the " +
         std::to_string(black) + " black pixels of the picture, " + std::to_string(int(kReliefDepth * 1000 + 0.5)) +
         " mm below the plate's working surface; the other pixels are left empty.\n" + grey;
}

// The first child of a selected group when it is of the class.
template <class T>
T* FirstChildAs(CObject* entry) {
  if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) return nullptr;
  auto* group = static_cast<CObDrafta*>(entry);
  CObDrafta* child = group->GetChildCount() > 0 ? group->GetChild(0) : nullptr;
  return dynamic_cast<T*>(child);
}

// The number of curve points under a group: the work of the wrapping.
int CountCurvePoints(CObDrafta* object) {
  int total = 0;
  for (int i = 0, n = object->GetChildCount(); i < n; ++i) {
    CObDrafta* child = object->GetChild(i);
    if (AsGroup(child)) {
      total += CountCurvePoints(child);
    } else if (child && child->IsKindOf(RUNTIME_CLASS(CCourbe))) {
      auto* curve = static_cast<CCourbe*>(child);
      for (int j = 0, m = curve->GetChildCount(); j < m; ++j)
        if (CContour* contour = curve->GetContour(j)) total += contour->GetNbControlPoints();
    }
  }
  return total;
}

// The single surface of the solid as the geometry classes' surface; null when the solid has
// not exactly one surface or it cannot be converted.
std::unique_ptr<CBSplineS> SingleSurface(CObBrep& solid) {
  IwBrep* brep = solid.GetBrep();
  if (!brep || !solid.IsSingleSurface()) return nullptr;
  IwTA<IwSurface*> surfaces;
  brep->GetSurfaces(surfaces);
  IwSurface* first = surfaces.GetSize() > 0 ? surfaces[0] : nullptr;
  if (!first || !first->IsKindOf(IwBSplineSurface_TYPE)) return nullptr;
  CBSplineS* converted = nullptr;
  if (!NmSurfaceToSurface(static_cast<IwBSplineSurface*>(first), &converted)) return nullptr;
  return std::unique_ptr<CBSplineS>(converted);
}

}  // namespace

void docstructure::RunSegmentationCommand(CDraftaDoc& doc) {
  SegmentationSettings& kept = SegmentSettings();
  SetCurrentUnit(doc.GetTravail()->GetSupport()->GetUnit());
  CSegmentationDlg dlg;
  dlg.m_maxChordError = kept.maxChordError;
  dlg.m_maxLength = kept.maxLength;
  if (dlg.DoModal() != IDOK) return;
  kept.maxChordError = dlg.m_maxChordError.GetValue();
  kept.maxLength = dlg.m_maxLength.GetValue();
  doc.SegmentSelection(kept.maxChordError, kept.maxLength);
}

void CDraftaDoc::SegmentSelection(double maxChordError, double maxLength) {
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;
  RefreshSelection();
  {
    WaitCursor wait;
    m_pUndo->BeginStep(kLabelSegmentation);
    CObList ordered;
    OldestFirst(*GetSelection(), ordered);
    for (POSITION pos = ordered.GetHeadPosition(); pos;) {
      auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
      CObDrafta* copy = object->Clone();
      if (CZone* group = AsGroup(copy)) group->SubdivideCurves(maxChordError, maxLength);
      copy->RefreshBox();
      m_pUndo->AddReplace(layer, object, copy);
    }
    m_pUndo->EndStep(0);
  }
  RefreshSelection();
  ShowSelectionInfo();
}

void CDraftaDoc::WrapOnSurface() {
  SegmentationSettings& kept = SegmentSettings();
  SetCurrentUnit(m_pTravail->GetSupport()->GetUnit());
  CBracingDlg dlg;
  dlg.m_markerAccuracy = kept.markerAccuracy;
  dlg.m_direction = kept.parameterDirection;
  dlg.m_segment = kept.segmentFirst;
  dlg.m_maxLength = kept.maxLength;
  dlg.m_maxChordError = kept.maxChordError;
  if (dlg.DoModal() != IDOK) return;
  kept.markerAccuracy = dlg.m_markerAccuracy.GetValue();
  kept.parameterDirection = dlg.m_direction;
  kept.segmentFirst = dlg.m_segment;
  kept.maxLength = dlg.m_maxLength.GetValue();
  kept.maxChordError = dlg.m_maxChordError.GetValue();

  CSelectionList& selection = *GetSelection();
  CCalque* layer = GetCurrentLayer();
  if (selection.GetCount() < 3 || !layer) return;
  auto* surfaceGroup = static_cast<CObDrafta*>(selection.GetHead());
  CObBrep* solid = FirstChildAs<CObBrep>(surfaceGroup);
  if (!solid || !solid->IsSingleSurface()) {
    Report(kIdsCannotPerform, "Unable to perform this operation");
    return;
  }
  auto* holder = dynamic_cast<CObDraftaCtn*>(surfaceGroup);
  std::unique_ptr<CBSplineS> surface = SingleSurface(*solid);
  if (!surface || !holder) {
    Report(kIdsCannotPerform, "Unable to perform this operation");
    return;
  }
  ToggleSelect(surfaceGroup);
  CObject* markerGroup = selection.IsEmpty() ? nullptr : selection.GetHead();
  CMarker* marker = FirstChildAs<CMarker>(markerGroup);
  if (!marker) {
    Report(kIdsCannotPerform, "Unable to perform this operation");
    return;
  }
  CVect3D P;
  marker->GetPositionInto(P);
  ToggleSelect(static_cast<CObDrafta*>(markerGroup));

  SetSurfaceTolerance(kept.markerAccuracy);
  double u = 0.0, v = 0.0;
  CVect3D onSurface;
  if (!surface->PointToParam(CVect2D(P.x, P.y), &u, &v, &onSurface)) {
    Report(kIdsMarkerOffSurface, "Marker not on surface\nOperation failed !");
    return;
  }
  surface->FreePatches();

  if (kept.segmentFirst) SegmentSelection(kept.maxChordError, kept.maxLength);
  {
    WaitCursor wait;
    m_pUndo->BeginStep(kLabelWrapping);
    CObList ordered;
    OldestFirst(selection, ordered);
    CMainFrame* frame = GetMainFrame();
    if (frame) {
      int work = 0;
      for (POSITION pos = ordered.GetHeadPosition(); pos;) work += CountCurvePoints(static_cast<CObDrafta*>(ordered.GetNext(pos)));
      frame->ShowProgress();
      frame->InitProgress(work);
    }
    // "Iso U/W" walks along u first.
    const int uFirst = kept.parameterDirection == 0 ? 1 : 0;
    for (POSITION pos = ordered.GetHeadPosition(); pos;) {
      auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
      CObDrafta* copy = object->Clone();
      if (CZone* group = AsGroup(copy)) group->ApplyToSolid(holder, kept.markerAccuracy, P.x, P.y, u, v, uFirst);
      copy->RefreshBox();
      m_pUndo->AddReplace(layer, object, copy);
    }
    if (frame) frame->HideProgress();
  }
  RefreshSelection();
  m_pUndo->EndStep(0);
  RefreshSelection();
  MessageBeep(0);
}

void CDraftaDoc::ReliefFromImage() {
  CSelectionList& selection = *GetSelection();
  CCalque* layer = GetCurrentLayer();
  if (selection.GetCount() != 1 || !layer) return;
  auto* imageGroup = static_cast<CObDrafta*>(selection.GetHead());
  CImage* image = imageGroup->GetChildCount() == 1 ? FirstChildAs<CImage>(imageGroup) : nullptr;
  if (!image) return;
  // The relief is made in the material, where a machine cuts it: the cells of colour 0 lie
  // kReliefDepth below the working surface and the rest of the picture's rectangle stays empty
  // (the relief kinds machine an empty cell at their floor, zero: the top of a new drawing's
  // plate). Machines cut from the surface down: a relief standing on it is machined in the air.
  CSupport* support = m_pTravail ? m_pTravail->GetSupport() : nullptr;
  const double surfaceZ = support ? support->GetSurfaceZ() : 0.0;
  auto relief = std::make_unique<CVbitmap>();
  relief->SetFromColorMask(image, 0, surfaceZ - kReliefDepth);
  // A relief without cells was not made (the relief subsystem has said why).
  if (relief->GetNbX() <= 0 || relief->GetNbY() <= 0) return;
  const int nx = relief->GetNbX(), ny = relief->GetNbY();
  long long black = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) black += relief->GetZ(i, j) != CVbitmap::kEmpty;
  // The command makes its relief of the black pixels alone: the user is told what came of the
  // picture, and where a relief following its grey levels is made.
  if (black == 0) {
    AfxMessageBox(ReliefFromImageReport(0, nx, ny), MB_OK | MB_ICONINFORMATION);
    return;
  }
  CZone* group = Wrap(relief.release());
  m_pUndo->BeginStep(kLabelRelief);
  m_pUndo->AddAppend(layer, group);
  m_pUndo->EndStep(0);
  AfxMessageBox(ReliefFromImageReport(black, nx, ny), MB_OK | MB_ICONINFORMATION);
}
