// The relief commands "Curves sweeping" (ID_CURVES_SWEEPING) and "Flat skin" (ID_FLAT_SKIN).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "commands/relief/reliefmode.h"
#include "commands/relief/reliefsweep.h"
#include "commands/relief/relieftexture_support.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/marker.h"
#include "relief/dialogs/combinationdlgs.h"
#include "relief/dialogs/reliefsweepdlg.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/zmflatskin.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"
#include "ui/msgbox.h"

using namespace reliefwork;

namespace {

// Sweeps profiles along selected contours into the edited relief, and separately recomputes that
// relief through ZmFlatSkin. For the sweep, each contour's role follows from its place in the
// selection; its points are held in a SweepPolyline and handed to a CVbitmap sweep on an empty
// grid, which is then combined and committed. The options must be settled before the contours are
// counted, because they set how many are needed. Both commands compute in a separate relief, so an
// early return leaves the edited heights as they were.
struct SweepPolyline {
  std::unique_ptr<GxVector3[]> points;
  int count = 0;
  bool closed = false;
};

// A null contour gives an empty polyline with count 0. The array that ContourToPolyline allocates
// is owned by the result from here on.
SweepPolyline SweepConvert(CContour* contour, double tolerance, double step) {
  SweepPolyline p;
  if (contour) p.points.reset(ContourToPolyline(*contour, p.count, p.closed, tolerance, step));
  return p;
}

void SweepMessage(UINT id) { ShowReliefMessage(id); }

}  // namespace

void CDraftaDoc::OnCurvesSweeping() {
  CVbitmap* edited = GetEditedRelief();
  CSelectionList* selection = GetSelection();
  if (!edited || !selection) return;
  Options options = LoadOptions();
  // The dialog opens only with Control held; otherwise the stored options are used as they are.
  // They are saved on OK, before the selection is checked, so they persist even if the sweep is
  // then refused.
  if (CommandKeyState() & kKeyControl) {
    CReliefSweepDlg dlg;
    dlg.m_nSweepType = options.sweepType;
    dlg.m_nExteriorKind = options.sweepExterior;
    dlg.m_nInnerKind = options.sweepInner;
    dlg.m_bCompression = options.sweepCompression;
    dlg.m_bTwoProfiles = options.sweepTwoProfiles;
    dlg.m_bThinSegmentation = options.sweepThin;
    if (dlg.DoModal() != IDOK) return;
    options.sweepType = dlg.m_nSweepType;
    options.sweepExterior = dlg.m_nExteriorKind;
    options.sweepInner = dlg.m_nInnerKind;
    options.sweepCompression = dlg.m_bCompression;
    options.sweepTwoProfiles = dlg.m_bTwoProfiles;
    options.sweepThin = dlg.m_bThinSegmentation;
    SaveOptions(options);
  }
  SweepOptions sweep;
  sweep.type = options.sweepType;
  sweep.exteriorKind = options.sweepExterior;
  sweep.innerKind = options.sweepInner;
  sweep.compression = options.sweepCompression;
  sweep.twoProfiles = options.sweepTwoProfiles;
  sweep.thinSegmentation = options.sweepThin;
  const int required = SweepRequiredContours(sweep);
  CObList contourList, curves, markers;
  selection->GetContours(contourList);
  SelectedCurves(*this, curves);
  SelectedMarkers(*this, markers);
  std::vector<CContour*> contours;
  for (POSITION pos = contourList.GetHeadPosition(); pos;)
    if (auto* c = dynamic_cast<CContour*>(contourList.GetNext(pos))) contours.push_back(c);
  if (static_cast<int>(contours.size()) < required) {
    SweepMessage(kTextCurveCount);
    return;
  }
  if (!AskCombinationMode()) return;
  CObList maskList;
  // Exactly one contour beyond the required number makes the last selected curve a mask. A basic
  // sweep needs 2, so a third contour brings a mask into play, while a fourth switches it off
  // again.
  if (static_cast<int>(contours.size()) == required + 1 && !curves.IsEmpty()) {
    auto* mask = dynamic_cast<CCourbe*>(curves.GetTail());
    if (!mask || !mask->IsClosed()) {
      SweepMessage(kTextMaskNotClosed);
      return;
    }
    maskList.AddTail(mask);
  }
  std::unique_ptr<CVbitmap> work = reliefcmd::EmptyOnGrid(*edited);
  if (!work) return;
  // The steps below derive from this box, so it is refreshed before being read.
  edited->UpdateBox();
  CCube3D box;
  edited->GetBox(box);
  const double w = std::fabs(box.GetMax().x - box.GetMin().x), h = std::fabs(box.GetMax().y - box.GetMin().y);
  // For a box of 100 by 50 over 200 by 100 nodes, s is 0.5 and length is 400.
  const double s = std::min(w / edited->GetNbX(), h / edited->GetNbY());
  const double length = 4.0 * std::max(w, h);
  const bool thin = sweep.thinSegmentation && (sweep.type == 1 || sweep.type == 2);
  // With those numbers a thin path is cut with tolerance 0.05 and step 0.5, about a node apart.
  // The other contours get tolerance 0.025 and step 400, so on shapes of the relief's size it is
  // the tolerance that governs.
  auto role = [&](int index, bool path) {
    return thin && path ? SweepConvert(contours[index], s / 10.0, s) : SweepConvert(contours[index], s / 20.0, length);
  };
  // Type 3 ignores the compression option, in step with SweepRequiredContours, which does not
  // count a curve for it.
  const bool compression = sweep.compression && sweep.type != 3;
  // The roles in selection order: the paths (or views), the profiles (or sections), then the
  // compression curve.
  const int paths = (sweep.type == 1 || sweep.type == 3) ? 2 : 1;
  SweepPolyline first = role(0, true);
  SweepPolyline second = paths == 2 ? role(1, sweep.type == 1) : SweepPolyline();
  SweepPolyline profile1 = role(paths, false);
  // Without a second profile the same contour is converted again, so the sweep calls receive two
  // profiles in either case, each with its own array.
  SweepPolyline profile2 = role(sweep.twoProfiles ? paths + 1 : paths, false);
  SweepPolyline squeeze;
  double offset = 0.0;
  if (compression) {
    // The curve follows the paths and profiles: type 1 with two profiles has 2 + 2 contours before
    // it, so it is index 4, the fifth of the five required.
    CContour* curve = contours[paths + (sweep.twoProfiles ? 2 : 1)];
    squeeze = SweepConvert(curve, s / 20.0, length);
    // A curve that steps back in x is refused; equal neighbouring x values pass.
    if (!IsLeftToRight(squeeze.points.get(), squeeze.count)) {
      SweepMessage(kTextCompressionCurve);
      return;
    }
    if (auto* marker = markers.IsEmpty() ? nullptr : dynamic_cast<CMarker*>(markers.GetHead())) {
      CVect3D p;
      marker->GetPositionInto(p);
      CCube3D curveBox;
      curve->UpdateBox();
      curve->GetBox(curveBox);
      // The offset is the marker's height above the bottom of the compression curve: a marker at y
      // 12 over a curve starting at y 10 gives 2. Without a marker it stays 0.
      offset = p.y - curveBox.GetMin().y;
    }
  }
  switch (sweep.type) {
    case 1:
      if (compression)
        work->SweepTwoRailsCompressed(first.count, first.points.get(), first.closed, second.count, second.points.get(),
                                      second.closed, profile1.count, profile1.points.get(), profile1.closed,
                                      profile2.count, profile2.points.get(), profile2.closed, squeeze.count,
                                      squeeze.points.get(), offset);
      else
        work->SweepTwoRails(first.count, first.points.get(), first.closed, second.count, second.points.get(),
                            second.closed, profile1.count, profile1.points.get(), profile1.closed, profile2.count,
                            profile2.points.get(), profile2.closed);
      break;
    case 3: {
      // These tests wait until here because the closed flags are known only once the contours are
      // converted.
      if (!first.closed) {
        SweepMessage(kTextTopViewOpen);
        return;
      }
      if (markers.GetCount() != 1) {
        SweepMessage(kTextFitMarker);
        return;
      }
      if (!second.closed) {
        SweepMessage(kTextLeftViewOpen);
        return;
      }
      CVect3D marker;
      // Only the marker's x and z go into the fit; its y plays no part.
      if (auto* m = dynamic_cast<CMarker*>(markers.GetHead())) m->GetPositionInto(marker);
      const int fit = work->SweepFit(first.count, first.points.get(), second.count, second.points.get(), marker.x,
                                     profile1.count, profile1.points.get(), profile1.closed, profile2.count,
                                     profile2.points.get(), profile2.closed, marker.z);
      if (fit != 0) {
        // Codes -1 and -2 have messages of their own, and other non-zero codes share the lateral
        // view message.
        SweepMessage(fit == -1 ? kTextFitHeights : fit == -2 ? kTextFitTopView : kTextFitLateralView);
        return;
      }
      break;
    }
    // Takes the basic and tube types, the ones with a single path, so the second polyline stays
    // empty and unused here.
    default: {
      // The tube is centred on its path with smooth frames whatever corners the user keeps.
      const int exterior = sweep.type == 2 ? 4 : sweep.exteriorKind;
      // The value 4 for the tube lies outside the 0 to 3 of the user's own kinds, whose stored
      // choice is left unchanged.
      const int inner = sweep.type == 2 ? 4 : sweep.innerKind;
      if (compression)
        work->SweepOneRailCompressed(first.count, first.points.get(), first.closed, profile1.count,
                                     profile1.points.get(), profile1.closed, profile2.count, profile2.points.get(),
                                     profile2.closed, squeeze.count, squeeze.points.get(), offset, exterior, inner);
      else
        work->SweepOneRail(first.count, first.points.get(), first.closed, profile1.count, profile1.points.get(),
                           profile1.closed, profile2.count, profile2.points.get(), profile2.closed, exterior, inner);
      break;
    }
  }
  work->SetFlags(1);
  // The mask list is passed only when a mask was found; null stands for no mask.
  std::unique_ptr<CVbitmap> result = reliefcmd::CombineIntoEdited(
      *this, *work, reliefcmd::CombinationMode(), reliefcmd::DefinedAreaOnly(), maskList.IsEmpty() ? nullptr : &maskList);
  if (!result) return;
  // Cleared only once a result exists, so a failed combination keeps the user's selection for
  // another try.
  Select(nullptr);
  reliefcmd::CommitEditedRelief(*this, std::move(result), kLabelSweeping);
}

void CDraftaDoc::OnFlatSkin() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  Options options = LoadOptions();
  CFlatSkinDlg dlg;
  dlg.m_width = options.skinWidth;
  dlg.m_angular = options.skinAngular;
  dlg.m_angle = options.skinAngle;
  dlg.m_constantZ = options.skinConstantZ;
  dlg.m_z = options.skinZ;
  if (dlg.DoModal() != IDOK) return;
  options.skinWidth = dlg.m_width;
  options.skinAngular = dlg.m_angular;
  options.skinAngle = dlg.m_angle;
  options.skinConstantZ = dlg.m_constantZ;
  options.skinZ = dlg.m_z;
  // The skin is computed from a clone, so the edited relief is untouched if any later step returns
  // early.
  std::unique_ptr<CVbitmap> clone = reliefcmd::CloneEdited(*this);
  if (!clone) return;
  // The returned grid is owned here and freed at the end. An angle of 0 is passed when the angular
  // option is off, while the stored angle is kept in the options.
  std::unique_ptr<ZmVectoriel> skin(ZmFlatSkin(&clone->GetZMap(), options.skinWidth,
                                               options.skinAngular ? options.skinAngle : 0.0,
                                               options.skinConstantZ != 0, options.skinZ));
  if (!skin) return;
  clone->GetZMap().Copy(*skin);
  clone->SetFlags(1);
  // Saved only after the skin has succeeded, unlike the sweep options, so a failed attempt does
  // not change the stored values.
  SaveOptions(options);
  Select(nullptr);
  reliefcmd::CommitEditedRelief(*this, std::move(clone), kLabelFlatSkin);
}
