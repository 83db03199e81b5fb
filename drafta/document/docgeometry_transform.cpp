// Transforms of the selection: the copy builders (clones of a list of groups, transformed, in an
// owning list of the same order), the recording operations (one undo step replacing each source
// group by its copy, or appending the copies), flip, the mirrors and the mirror about the axis of
// two markers, and the toolpath group appended to the drawing.
//
// While the keep-inside-material switch is on, moves and scales are shortened or reduced so
// that the copies stay inside the material's working box (docgeometry_clamp.cpp).
#include <cmath>

#include "cam/toolpathgroup.h"
#include "document/docgeometry_internal.h"
#include "document/draftadoc.h"
#include "geomclasses/mat4x4.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/zone.h"
#include "shell/draftalistdestr.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/workspaceflags.h"

using namespace docgeometry;

namespace {

// Clones every drawing object of the list, walking it from its tail, each clone transformed by
// `change`, its box refreshed and put at the head of the new list: the same order as the list.
template <class Change>
CDraftaListDestr* CloneEach(const CObList* groups, Change&& change) {
  auto* copies = new CDraftaListDestr;
  if (!groups) return copies;
  for (POSITION pos = groups->GetTailPosition(); pos;) {
    CObDrafta* source = ObjectOf(groups->GetPrev(pos));
    if (!source) continue;
    CObDrafta* clone = source->Clone();
    change(clone);
    clone->RefreshBox();
    copies->AddHead(clone);
  }
  return copies;
}

// Applies `change` to every object of the list and refreshes its box.
template <class Change>
void ForEachObject(CObList& objects, Change&& change) {
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    auto* object = static_cast<CObDrafta*>(objects.GetNext(pos));
    change(object);
    object->RefreshBox();
  }
}

void ScaleAxesOf(CObDrafta* object, double fx, double fy, double fz, const CVect3D& centre) {
  AsGroup(object, [&](CZone& zone) { zone.ScaleAxes(fx, fy, fz, centre); });
}

// The reflection of an object across the line through a and b: turned so that the line is
// horizontal, flipped in y and turned back about the middle of its box, then moved from that
// middle to its mirror image.
void MirrorAcross(CObDrafta* object, const CVect3D& a, const CVect3D& b) {
  CCube3D box;
  object->GetBox(box);
  const CVect3D p = BoxCentre(box);
  CVect3D u = b - a;
  u.Normalize();
  const CVect3D foot = a + u * Dot3D(u, p - a);
  const CVect3D m = foot * 2.0 - p;
  const double t = std::fabs(u.x) > 1e-12 || std::fabs(u.y) > 1e-12 ? std::atan2(u.y, u.x) : 0.0;
  AsGroup(object, [&](CZone& zone) {
    zone.Rotate(-t, p);
    zone.ScaleAxes(1, -1, 1, p);
    zone.Rotate(t, p);
  });
  object->Translate(m.x - p.x, m.y - p.y, m.z - p.z);
}

}  // namespace

// ---- copy builders

CDraftaListDestr* CDraftaDoc::MakeMovedCopies(CObList* groups, double dx, double dy, double dz) {
  if (g_nMaterialLimit && groups) ClampMoveToMaterial(BoxOfList(*groups), dx, dy, dz);
  return CloneEach(groups, [&](CObDrafta* clone) { clone->Translate(dx, dy, dz); });
}

CDraftaListDestr* CDraftaDoc::MakeScaledCopies(CObList* groups, double factor, const CVect3D& centre) {
  CDraftaListDestr* copies = CloneEach(groups, [&](CObDrafta* clone) { clone->Scale(factor, centre); });
  if (g_nMaterialLimit && !copies->IsEmpty()) {
    double fx, fy, fz;
    ClampScaleToMaterial(BoxOfList(*copies), fx, fy, fz);
    const double c = std::fabs(fy) > std::fabs(fx) ? fx : fy;
    if (c != 1.0) ForEachObject(*copies, [&](CObDrafta* clone) { clone->Scale(c, centre); });
    double dx = 0, dy = 0, dz = 0;
    ClampMoveToMaterial(BoxOfList(*copies), dx, dy, dz);
    if (dx != 0 || dy != 0) ForEachObject(*copies, [&](CObDrafta* clone) { clone->Translate(dx, dy, dz); });
  }
  return copies;
}

CDraftaListDestr* CDraftaDoc::MakeRotatedCopies(CObList* groups, double angle, const CVect3D& centre) {
  WaitCursor wait;
  return CloneEach(groups, [&](CObDrafta* clone) { AsGroup(clone, [&](CZone& zone) { zone.Rotate(angle, centre); }); });
}

CDraftaListDestr* CDraftaDoc::MakeAxesScaledCopies(CObList* groups, double fx, double fy, double fz,
                                                   const CVect3D& centre) {
  CDraftaListDestr* copies = CloneEach(groups, [&](CObDrafta* clone) { ScaleAxesOf(clone, fx, fy, fz, centre); });
  if (g_nMaterialLimit && !copies->IsEmpty()) {
    double gx, gy, gz;
    ClampScaleToMaterial(BoxOfList(*copies), gx, gy, gz);
    // Never reduced in an axis that was not scaled.
    if (fx == 1.0) gx = 1.0;
    if (fy == 1.0) gy = 1.0;
    if (fz == 1.0) gz = 1.0;
    if (gx != 1.0 || gy != 1.0 || gz != 1.0)
      ForEachObject(*copies, [&](CObDrafta* clone) { ScaleAxesOf(clone, gx, gy, gz, centre); });
    double dx = 0, dy = 0, dz = 0;
    ClampMoveToMaterial(BoxOfList(*copies), dx, dy, dz);
    if (dx != 0 || dy != 0) ForEachObject(*copies, [&](CObDrafta* clone) { clone->Translate(dx, dy, dz); });
  }
  return copies;
}

CDraftaListDestr* CDraftaDoc::MakeTransformedCopies(CObList* groups, const CMat4x4& matrix) {
  return CloneEach(groups, [&](CObDrafta* clone) { AsGroup(clone, [&](CZone& zone) { zone.Transform(matrix); }); });
}

CDraftaListDestr* CDraftaDoc::MakeMirroredCopies(CObList* groups, const CVect3D& a, const CVect3D& b) {
  return CloneEach(groups, [&](CObDrafta* clone) {
    clone->RefreshBox();
    MirrorAcross(clone, a, b);
  });
}

// ---- recording operations

namespace {

// One step of copies built by `build` (called once the step is open) and recorded as `how`.
template <class Build>
void RecordStep(CDraftaDoc& doc, unsigned label, CObList* groups, Record how, bool showInfo, Build&& build,
                const CObDrafta* skipA = nullptr, const CObDrafta* skipB = nullptr) {
  if (!groups || groups->IsEmpty()) return;
  if (how != Record::kReplaceInParent && !doc.GetCurrentLayer()) return;
  doc.RefreshSelection();
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  RecordCopies(doc, *groups, build(), how, skipA, skipB);
  undo->EndStep(0);
  doc.RefreshSelection();
  if (showInfo) doc.ShowSelectionInfo();
}

}  // namespace

void CDraftaDoc::MoveObjects(CObList* groups, double dx, double dy, double dz, bool copy) {
  RecordStep(*this, copy ? kLabelMoveCopy : kLabelMove, groups, copy ? Record::kAppendToLayer : Record::kReplaceInLayer,
             true, [&] { return MakeMovedCopies(groups, dx, dy, dz); });
}

void CDraftaDoc::CopyMovedObjects(CObList* groups, double dx, double dy, double dz) {
  RecordStep(*this, kLabelCopy, groups, Record::kAppendToLayer, false,
             [&] { return MakeMovedCopies(groups, dx, dy, dz); });
}

void CDraftaDoc::ScaleObjects(CObList* groups, double factor, const CVect3D& centre) {
  RecordStep(*this, kLabelScale, groups, Record::kReplaceInLayer, true,
             [&] { return MakeScaledCopies(groups, factor, centre); });
}

void CDraftaDoc::RotateObjects(CObList* groups, double angle, const CVect3D& centre) {
  RecordStep(*this, kLabelRotate, groups, Record::kReplaceInLayer, true,
             [&] { return MakeRotatedCopies(groups, angle, centre); });
}

void CDraftaDoc::ScaleObjectsAxes(CObList* groups, double fx, double fy, double fz, const CVect3D& centre) {
  RecordStep(*this, kLabelScaleAxes, groups, Record::kReplaceInParent, true,
             [&] { return MakeAxesScaledCopies(groups, fx, fy, fz, centre); });
}

int CDraftaDoc::AppendToolpathGroup(int fd) {
  CObDrafta* layer = GetCurrentLayer();
  if (!layer) return 0;
  CZone* group = ReadToolpathVectorGroup(fd);
  if (!group) return 0;
  group->RefreshBox();
  m_pUndo->BeginStep(kLabelCopy);
  m_pUndo->AddAppend(layer, group);
  m_pUndo->EndStep(0);
  return 1;
}

// ---- commands

void CDraftaDoc::FlipPlan() {
  // (x, y, z) becomes (z, x, y); three flips give the drawing back.
  CMat4x4 m;
  m.Set(0, 2, 1);
  m.Set(1, 0, 1);
  m.Set(2, 1, 1);
  m.Set(3, 3, 1);
  CSelectionList* selection = GetSelection();
  RecordStep(*this, kLabelFlipPlan, selection, Record::kReplaceInLayer, true,
             [&] { return MakeTransformedCopies(selection, m); });
}

void CDraftaDoc::MirrorSelection(bool vertical, bool copy, bool atEdge) {
  CSelectionList* selection = GetSelection();
  const CCube3D& b = selection->GetBoxRef();
  CVect3D centre = BoxCentre(b);
  // At the edge, the mirrored copy lands beside the sources: on the right, or below.
  if (atEdge) {
    if (vertical) centre.x = b.GetMax().x;
    else centre.y = b.GetMin().y;
  }
  const double fx = vertical ? -1.0 : 1.0, fy = vertical ? 1.0 : -1.0;
  RecordStep(*this, vertical ? kLabelVerticalMirror : kLabelHorizontalMirror, selection,
             copy ? Record::kAppendToLayer : Record::kReplaceInLayer, true,
             [&] { return MakeAxesScaledCopies(selection, fx, fy, 1.0, centre); });
}

void CDraftaDoc::MirrorAlongAxis(bool copy) {
  CSelectionList* selection = GetSelection();
  // The axis: the markers of the first two groups, from the head of the selection, whose first
  // child is a marker.
  CObDrafta* markerGroups[2] = {nullptr, nullptr};
  CVect3D ends[2];
  int found = 0;
  for (POSITION pos = selection->GetHeadPosition(); pos && found < 2;) {
    CObDrafta* group = ObjectOf(selection->GetNext(pos));
    CObDrafta* first = group && group->GetChildCount() > 0 ? group->GetChild(0) : nullptr;
    if (!first || !first->IsKindOf(RUNTIME_CLASS(CMarker))) continue;
    static_cast<CMarker*>(first)->GetPositionInto(ends[found]);
    markerGroups[found++] = group;
  }
  if (found < 2) return;
  // The marker groups lie on the axis: replaced, they stay where they are; copied, they are
  // left out.
  RecordStep(*this, kLabelMirrorAxis, selection, copy ? Record::kAppendToLayer : Record::kReplaceInLayer, true,
             [&] { return MakeMirroredCopies(selection, ends[0], ends[1]); }, copy ? markerGroups[0] : nullptr,
             copy ? markerGroups[1] : nullptr);
}
