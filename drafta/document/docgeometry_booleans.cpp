// Boolean operations and offset of the selected objects through the contour engine.
//
// The selected objects go to one contour set as operands (each object one operand, from the
// tail of the selection: the object selected first comes first); the engine's result becomes a
// new group of one curve, which replaces the selected objects (or joins them when they are
// kept) in one undo step and becomes the selection. The engine works in millimetres: the
// hand-over multiplies by 1000 and the result is divided by 1000. A failure anywhere (no free
// set, the engine, an empty result) changes nothing and frees every set obtained.
#include "commands/offsetdlg.h"
#include "curves/contourset.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/docgeometry.h"
#include "document/docgeometry_internal.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/mainframe.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"

using namespace docgeometry;

namespace {

// The offset's settings, kept in the parameter block from one use of the command to the next and
// from one run to the next: the distance (metres), the corners (0 round) and the side (0 outer).
constexpr size_t kOffsetDistanceOffset = 61200;
constexpr size_t kOffsetCornerOffset = 61208;
constexpr size_t kOffsetSideOffset = 61212;

bool IsImage(const CObject* object) { return object && object->IsKindOf(RUNTIME_CLASS(CImage)); }

// Frees the sets it holds when it goes.
struct ContourSets {
  int a = -1, b = -1;
  ~ContourSets() {
    if (a >= 0) ContourSetFree(a);
    if (b >= 0) ContourSetFree(b);
  }
};

}  // namespace

int CDraftaDoc::ExportToContourSet(CObList* objects, bool useOwnPrecision, double precision) {
  const int set = ContourSetNew();
  if (set < 0) return -1;
  CExportWriter writer(101);
  writer.SetContourSet(set);
  if (!useOwnPrecision || !(precision >= 1e-7)) {
    CMainFrame* frame = GetMainFrame();
    precision = frame ? *frame->GetExportPrecision() : 1e-5;
  }
  writer.SetPrecision(precision);
  bool first = true;
  if (objects) {
    for (POSITION pos = objects->GetTailPosition(); pos;) {
      CObDrafta* object = ObjectOf(objects->GetPrev(pos));
      if (!object) continue;
      // Each object its own operand.
      if (!first) ContourSetBegin(set);
      first = false;
      object->Export(writer);
    }
  }
  // A set that refused an element would give a result of part of the objects.
  if (writer.HasFailed()) {
    ContourSetFree(set);
    return -1;
  }
  return set;
}

CZone* CDraftaDoc::GroupFromContourSet(int set) {
  auto* curve = new CCourbe;
  int type = 0, count = 0;
  double x = 0, y = 0, cx = 0, cy = 0;
  // The point where the contour being built started, and the point reached; they differ until
  // a contour is started, and a contour made of its start alone stays open.
  CVect3D start(0, 0, 0), current(-1, -1, 0);
  auto closeWhenBack = [&] {
    if (current.x == start.x && current.y == start.y) curve->ClosePath();
  };
  for (int more = ContourSetGetElement(set, &type, &x, &y, &cx, &cy, nullptr, nullptr); more;
       more = ContourSetGetNext(set, &type, &x, &y, &cx, &cy, nullptr, nullptr)) {
    ++count;
    const CVect3D p(x / 1000, y / 1000, 0);
    const CVect3D centre(cx / 1000, cy / 1000, 0);
    switch (type) {
      case CONTOURSET_START:
        closeWhenBack();
        curve->MoveTo(p);
        start = p;
        current = CVect3D(p.x - 1, p.y - 1, 0);
        break;
      case CONTOURSET_LINE:
        curve->LineTo(p, 0);
        current = p;
        break;
      case CONTOURSET_ARC_CW:
        curve->ArcHTo(p, centre, 0);
        current = p;
        break;
      case CONTOURSET_ARC_CCW:
        curve->ArcTTo(p, centre, 0);
        current = p;
        break;
      default: break;
    }
  }
  if (count == 0) {
    delete curve;
    return nullptr;
  }
  closeWhenBack();
  auto* group = new CZone;
  group->AddChild(curve);
  group->RefreshBox();
  return group;
}

int CDraftaDoc::SelectionHasImage() {
  CSelectionList* selection = GetSelection();
  for (POSITION pos = selection->GetHeadPosition(); pos;) {
    CObDrafta* object = ObjectOf(selection->GetNext(pos));
    if (!object) continue;
    if (IsImage(object)) return 1;
    if (object->IsKindOf(RUNTIME_CLASS(CZone)))
      for (int i = 0, n = object->GetChildCount(); i < n; ++i)
        if (IsImage(object->GetChild(i))) return 1;
  }
  return 0;
}

namespace {

// Runs `operation` on the selection's contour set and puts its result in the drawing.
template <class Operation>
int ReplaceSelectionByResult(CDraftaDoc& doc, unsigned label, bool keepSources, Operation&& operation) {
  if (doc.SelectionHasImage()) return 0;
  CObDrafta* layer = doc.GetCurrentLayer();
  if (!layer) return 0;
  CZone* group = nullptr;
  {
    WaitCursor wait;
    doc.RefreshSelection();
    CSelectionList* selection = doc.GetSelection();
    ContourSets sets;
    sets.a = doc.ExportToContourSet(selection, false);
    if (sets.a < 0) return 0;
    sets.b = operation(sets.a);
    if (sets.b < 0) return 0;
    group = doc.GroupFromContourSet(sets.b);
    if (!group) return 0;
    CUndoStack* undo = doc.GetUndoStack();
    undo->BeginStep(label);
    if (!keepSources)
      for (POSITION pos = selection->GetTailPosition(); pos;)
        if (CObDrafta* object = ObjectOf(selection->GetPrev(pos))) undo->AddRemove(layer, object);
    undo->AddAppend(layer, group);
    undo->EndStep(0);
  }
  doc.RefreshSelection();
  doc.Select(nullptr);
  doc.Select(group);
  return 1;
}

}  // namespace

int CDraftaDoc::BooleanOfSelection(BooleanOp operation, bool keepSources) {
  static constexpr unsigned kLabels[] = {kLabelUnion, kLabelIntersection, kLabelSubtraction, kLabelXor};
  static constexpr int (*kOperations[])(int) = {ContourSetUnion, ContourSetIntersection, ContourSetSubtraction,
                                                ContourSetXor};
  if (operation < kBooleanUnion || operation > kBooleanXor) return 0;
  return ReplaceSelectionByResult(*this, kLabels[operation], keepSources, kOperations[operation]);
}

int CDraftaDoc::OffsetSelection(double distance, int corner, int side, bool keepSources) {
  // Sharp corners are mitres cut far from the vertex, chamfers at the distance itself.
  const double cornerLimit = corner == 1 ? 11.43 * distance : corner == 2 ? distance : 0.0;
  const double signedDistance = side == 0 ? -distance : distance;  // outward: against the engine's left
  return ReplaceSelectionByResult(*this, kLabelOffset, keepSources, [&](int set) {
    return ContourSetOffset(set, signedDistance * 1000, cornerLimit * 1000);
  });
}

void CDraftaDoc::OnOffset() {
  if (SelectionHasImage()) return;
  SetCurrentUnit(m_pTravail->GetSupport()->GetUnit());
  COffsetDlg dlg;
  ParameterBlock& kept = g_ParameterBlock;
  dlg.m_offset = kept.GetDouble(kOffsetDistanceOffset);
  dlg.m_join = kept.GetInt(kOffsetCornerOffset);
  dlg.m_side = kept.GetInt(kOffsetSideOffset);
  dlg.m_keep = CommandKeyState() & (kKeyShift | kKeyControl) ? 1 : 0;
  if (dlg.DoModal() != IDOK) return;
  kept.SetDouble(kOffsetDistanceOffset, dlg.m_offset.GetValue());
  kept.SetInt(kOffsetCornerOffset, dlg.m_join);
  kept.SetInt(kOffsetSideOffset, dlg.m_side);
  OffsetSelection(dlg.m_offset.GetValue(), dlg.m_join, dlg.m_side, dlg.m_keep != 0);
}
