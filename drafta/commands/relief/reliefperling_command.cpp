// The relief command "Perling" (ID_PERLING).
#include <algorithm>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "commands/perlingdlg.h"
#include "commands/relief/reliefmode.h"
#include "commands/relief/reliefperling.h"
#include "commands/relief/reliefsweep.h"
#include "commands/relief/relieftexture_support.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/marker.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "ui/msgbox.h"

using namespace reliefwork;

// Stamps the one selected relief, the pearl, along the first selected curve and combines the
// result with the edited relief. Selection and dialogs come first; then the beads of every contour
// are computed, stamped into an empty relief on the edited grid, combined and committed. Until the
// commit only work copies are written, so a cancel or a stop leaves the edited relief unchanged.
void CDraftaDoc::OnPerling() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  CObList curves, markers;
  SelectedCurves(*this, curves);
  SelectedMarkers(*this, markers);
  const std::vector<CVbitmap*> reliefs = SelectedReliefs(*this);
  if (curves.GetCount() < 1 || curves.GetCount() > 2 || reliefs.size() != 1) {
    ShowReliefMessage(kTextInvalidSelection);
    return;
  }
  CVbitmap* pearl = reliefs.front();
  ZmVectoriel& pearlMap = pearl->GetZMap();
  GxVector3 low, high;
  ZmVectoriel::GetBoundingBox(pearlMap, low, high);
  // By default the centre of the pearl's underside lands on the path; a single selected marker
  // replaces that point.
  GxVector3 reference((low[0] + high[0]) / 2.0, (low[1] + high[1]) / 2.0, low[2]);
  if (markers.GetCount() == 1) {
    CVect3D p;
    if (auto* marker = dynamic_cast<CMarker*>(markers.GetHead())) marker->GetPositionInto(p);
    reference = GxVector3(p.x, p.y, p.z);
  }
  std::unique_ptr<CVbitmap> work = reliefcmd::EmptyOnGrid(*edited);
  if (!work) return;
  const double tolerance = work->GetZMap().m_pitchX / 10.0;
  if (!AskCombinationMode()) return;
  Options options = LoadOptions();
  CPerlingDlg dlg;
  dlg.m_rotate = options.perlingRotate;
  dlg.m_distance = options.perlingDistance;
  dlg.m_count = options.perlingNumber;
  dlg.m_spacingMode = options.perlingMode;
  if (dlg.DoModal() != IDOK) return;
  options.perlingRotate = dlg.m_rotate;
  options.perlingDistance = dlg.m_distance;
  options.perlingNumber = dlg.m_count;
  // Any mode other than 1 is stored as 0, spacing by distance.
  options.perlingMode = dlg.m_spacingMode == 1 ? 1 : 0;
  SaveOptions(options);
  const bool byNumber = options.perlingMode == 1;
  const bool rotate = options.perlingRotate != 0;

  // The beads of each of the path's contours (made a polyline), so that the progress knows its total.
  std::vector<std::vector<PerlingBead>> paths;
  long long beads = 0;
  auto* path = dynamic_cast<CCourbe*>(curves.GetHead());
  for (int c = 0; path && path->GetContour(c); ++c) {
    int count = 0;
    bool closed = false;
    // Spacing by distance also limits the polyline's step to half that distance: with a pitch of 5
    // and a distance of 0.4, it is 0.2 instead of 0.5.
    const double t = byNumber ? tolerance : std::min(tolerance, options.perlingDistance / 2.0);
    std::unique_ptr<GxVector3[]> points(ContourToPolyline(*path->GetContour(c), count, closed, t, t));
    if (!points) continue;
    const double spacing =
        byNumber ? PerlingSpacing(points.get(), count, options.perlingNumber, closed) : options.perlingDistance;
    paths.push_back(PerlingBeads(points.get(), count, spacing, rotate));
    beads += static_cast<long long>(paths.back().size());
  }
  {
    // The total matches StampRelief, which counts each triangle of each bead. The block closes the
    // progress window before the relief is combined.
    reliefcmd::ReliefProgress progress(beads * ZmVectoriel::GetTriangleCount(pearlMap));
    long long done = 0;
    for (const std::vector<PerlingBead>& p : paths)
      if (!StampBeads(work->GetZMap(), p, pearlMap, reference, &progress, done)) return;
  }
  work->SetFlags(1);
  CObList maskList;
  // A second curve is not a path: its shape limits where the beads are combined in.
  if (curves.GetCount() == 2) maskList.AddTail(curves.GetTail());
  std::unique_ptr<CVbitmap> result = reliefcmd::CombineIntoEdited(
      *this, *work, reliefcmd::CombinationMode(), reliefcmd::DefinedAreaOnly(), maskList.IsEmpty() ? nullptr : &maskList);
  if (!result) return;
  // The selection is cleared only once a result exists, so the earlier exits keep it.
  Select(nullptr);
  reliefcmd::CommitEditedRelief(*this, std::move(result), kLabelPerling);
}
