// The frame the surface commands share.
#include "surfacecommon.h"

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/conversions.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"

namespace surfacecmd {

void TellWrongCount() { AfxMessageBox(kWrongCount, MB_OK); }
void TellUnable() { AfxMessageBox(kUnable, MB_OK | MB_ICONEXCLAMATION); }

// The condition shared by all commands of MapSurfaceCommands, tested there before each command's
// own rule.
bool CommonEnable(CDraftaDoc& doc) { return doc.GetMode() == kModeObjects && doc.IsCurrentLayerEditable(); }

std::vector<CObDrafta*> SelectedObjects(CDraftaDoc& doc) {
  CSelectionList* selection = doc.GetSelection();
  // No selection list gives an empty vector, so callers can loop without a test of their own.
  return selection ? selection->OldestFirst() : std::vector<CObDrafta*>();
}

// True for an empty selection, so a caller that needs objects must test the count too. The child
// is passed on untested, hence the test must accept null.
bool EveryFirstChild(CDraftaDoc& doc, bool (*test)(CObDrafta*)) {
  for (CObDrafta* object : SelectedObjects(doc))
    if (!test(object->GetChild(0))) return false;
  return true;
}

// The three kind tests answer false for null, since a dynamic_cast of null gives null; classes
// derived from the named one count as well.
bool IsCurve(CObDrafta* object) { return dynamic_cast<CCourbe*>(object) != nullptr; }
bool IsBrep(CObDrafta* object) { return dynamic_cast<CObBrep*>(object) != nullptr; }
bool IsMarker(CObDrafta* object) { return dynamic_cast<CMarker*>(object) != nullptr; }

std::vector<CContour*> ContoursByPosition(CDraftaDoc& doc) {
  std::vector<CContour*> out;
  CSelectionList* selection = doc.GetSelection();
  if (!selection) return out;
  // Each object adds its contours at the head of the list, so within one curve they come
  // reversed; the list's tail is the newest selected curve's first contour.
  for (CObDrafta* object : selection->OldestFirst()) {
    // A fresh list for each object keeps the reversal within one curve. With A older than B and
    // two contours each, out becomes a2, a1, b2, b1, and turning it round gives b1, b2, a1, a2.
    CObList contours;
    object->CollectContours(contours);
    // GetNext returns the element at pos and moves pos on, so entries that are not contours are
    // skipped without stalling the loop.
    for (POSITION pos = contours.GetHeadPosition(); pos;)
      if (auto* c = dynamic_cast<CContour*>(contours.GetNext(pos))) out.push_back(c);
  }
  // Oldest first with each curve's contours reversed; turned round: newest first, each curve's
  // contours in their order.
  return std::vector<CContour*>(out.rbegin(), out.rend());
}

std::vector<CObDrafta*> SurfacesInSelectionOrder(CDraftaDoc& doc) {
  std::vector<CObDrafta*> out;
  CSelectionList* selection = doc.GetSelection();
  if (!selection) return out;
  CObList found;
  selection->GetSurfaces(found);
  // Keeps the order in which GetSurfaces lists them; unlike the contours, nothing is turned round.
  for (POSITION pos = found.GetHeadPosition(); pos;)
    if (auto* s = dynamic_cast<CObDrafta*>(found.GetNext(pos))) out.push_back(s);
  return out;
}

void GuideEnds(CContour* guide, GxVector3& a, GxVector3& b) {
  CVect3D p, q;
  guide->GetStartPoint3D(p);
  guide->GetLastPoint3D(q);
  a = GxVector3(p.x, p.y, p.z);
  b = GxVector3(q.x, q.y, q.z);
}

// Converts the section to a NURBS curve and aligns it to the segment between the guide's ends.
// Every failure gives null, so the caller has one test to make.
curve* PlacedSection(CContour* section, CContour* guide, bool keepWidth, stacks* stack) {
  if (!section || !guide) return nullptr;
  curve* c = nullptr;
  if (!GetNuCurve(section, &c, stack) || !c) return nullptr;
  GxVector3 a, b;
  GuideEnds(guide, a, b);
  // keepWidth is passed inverted: true gives 0, false gives 1.
  if (!AlignCurveToSegment(c, a, b, keepWidth ? 0 : 1, 1)) return nullptr;
  return c;
}

// Takes over the surfaces in made: they are deleted when there is no current layer, otherwise they
// go into the layer through the undo stack. The caller must not delete them afterwards.
void RecordNewSurfaces(CDraftaDoc& doc, const std::vector<CObBrep*>& made, bool keepSources, unsigned label) {
  CCalque* layer = doc.GetCurrentLayer();
  if (!layer) {
    for (CObBrep* b : made) delete b;
    return;
  }
  doc.RefreshSelection();
  std::vector<CZone*> groups;
  for (CObBrep* brep : made) {
    brep->SetFlags(1);
    // Each surface gets a group of its own, the same shape the selection tests expect: an object
    // whose first child is the geometry.
    CZone* group = docstructure::Wrap(brep);
    group->SetParent(layer);
    group->SetFlags(1);
    group->UpdateBox();
    groups.push_back(group);
  }
  // A separate list taken before the step begins, so removing objects cannot disturb the loop over
  // them.
  const std::vector<CObDrafta*> sources = SelectedObjects(doc);
  CUndoStack* undo = doc.GetUndoStack();
  // Removals and additions share one step: two sources replaced by one surface are two removes and
  // one append under a single label.
  undo->BeginStep(label);
  if (!keepSources)
    for (CObDrafta* object : sources) {
      // The object's own container: a selected group need not lie in the current layer.
      CObDrafta* parent = object->GetParent();
      undo->AddRemove(parent ? parent : layer, object);
    }
  // The new groups are appended after the removals, in the order of made.
  for (CZone* group : groups) undo->AddAppend(layer, group);
  undo->EndStep(0);
  doc.RefreshSelection();
  doc.ShowSelectionInfo();
}

}  // namespace surfacecmd
