// The relief command "Facet" (ID_FACET).
#include <memory>

#include "afx/collections.h"
#include "commands/relief/relieffacet.h"
#include "commands/relief/reliefmode.h"
#include "commands/relief/relieftexture_support.h"
#include "curves/courbe.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "imagelib/bmp.h"
#include "objects/marker.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"
#include "ui/msgbox.h"

using namespace reliefwork;

namespace {

// Builds a flat face on a copy of the edited relief's grid, combines it with that relief and
// commits the result as one undo step. The selection decides the heights: without curves the
// middle of the selection's box, with curves alone the contour's own plane, with one marker its
// height, with two or three the plane through them. Every return before the commit leaves the
// edited relief as it was.
CVect3D FacetMarkerPosition(CObList& markers, int index) {
  POSITION pos = markers.FindIndex(index);
  auto* marker = pos ? dynamic_cast<CMarker*>(markers.GetAt(pos)) : nullptr;
  CVect3D p;
  if (marker) marker->GetPositionInto(p);
  return p;
}

}  // namespace

void CDraftaDoc::OnFacet() {
  CVbitmap* edited = GetEditedRelief();
  CSelectionList* selection = GetSelection();
  if (!edited || !selection) return;
  const bool growth = (CommandKeyState() & kKeyShift) != 0;
  CObList curves, markers, maskList;
  SelectedCurves(*this, curves);
  SelectedMarkers(*this, markers);
  if (!AskCombinationMode()) return;
  // The same node counts as the edited relief are required: CombineIntoEdited returns null for any
  // other size.
  std::unique_ptr<CVbitmap> work = reliefcmd::EmptyOnGrid(*edited);
  if (!work) return;
  edited->UpdateBox();
  CCube3D reliefBox;
  edited->GetBox(reliefBox);
  const int markerCount = markers.GetCount();
  auto refuse = [] { ShowReliefMessage(kTextInvalidSelection); };

  if (curves.IsEmpty()) {
    // The area case: the cells under the selected objects at the middle height of their box.
    CCube3D box;
    selection->GetBox(box);
    // A box from 1 to 4 gives the height 2.5.
    const double z = (box.GetMin().z + box.GetMax().z) / 2.0;
    std::unique_ptr<Bmp1> mask(RasterizeObjectMask(*selection, *edited));
    if (!mask) return;
    SetFacetInside(*work, *mask, growth, z);
  } else if (markerCount == 0) {
    auto* curve = dynamic_cast<CCourbe*>(curves.GetHead());
    CContour* contour = curve ? curve->GetContour(0) : nullptr;
    if (!contour) return;
    FacetPlane plane;
    if (!FacetPlaneFromContour(*contour, plane) || !FillFacetPlane(*work, reliefBox, plane)) {
      refuse();
      return;
    }
    std::unique_ptr<Bmp1> mask(RasterizeObjectMask(curves, *edited));
    if (!mask) return;
    // The plane was filled over the whole relief box, so it is cut back to the curves here and
    // maskList stays empty.
    EmptyFacetOutside(*work, *mask, growth);
  } else if (markerCount == 1) {
    std::unique_ptr<Bmp1> mask(RasterizeObjectMask(curves, *edited));
    if (!mask) return;
    SetFacetInside(*work, *mask, growth, FacetMarkerPosition(markers, 0).z);
  } else if (markerCount == 2 || markerCount == 3) {
    FacetPlane plane;
    const CVect3D a = FacetMarkerPosition(markers, 0), b = FacetMarkerPosition(markers, 1);
    const bool made = markerCount == 2 ? FacetPlaneFromTwoPoints(a, b, plane)
                                       : FacetPlaneFromThreePoints(a, b, FacetMarkerPosition(markers, 2), plane);
    if (!made) return;
    // Markers in a line seen from above give a plane standing on edge, without heights.
    if (!FillFacetPlane(*work, reliefBox, plane)) {
      refuse();
      return;
    }
    // This overload appends the curves themselves, not the list as one element. The plane still
    // covers the whole box; CombineIntoEdited cuts it to these shapes.
    maskList.AddTail(&curves);
  }
  // More than three markers: the work copy stays empty and the relief keeps its heights.
  std::unique_ptr<CVbitmap> result = reliefcmd::CombineIntoEdited(
      *this, *work, reliefcmd::CombinationMode(), reliefcmd::DefinedAreaOnly(), maskList.IsEmpty() ? nullptr : &maskList);
  if (!result) return;
  // The selection is dropped only once a result exists, so a cancelled or refused command keeps
  // it.
  Select(nullptr);
  reliefcmd::CommitEditedRelief(*this, std::move(result), kLabelCreatingPlan);
}
