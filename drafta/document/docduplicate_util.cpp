#include "document/docduplicate_util.h"

#include <memory>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/obdraftactn.h"
#include "shell/draftalistdestr.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"

SelectionOrder::SelectionOrder(const CObList& list) {
  m_objects.reserve(static_cast<size_t>(list.GetCount()));
  for (POSITION pos = list.GetTailPosition(); pos;) {
    CObject* entry = list.GetPrev(pos);
    if (entry && entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) m_objects.push_back(static_cast<CObDrafta*>(entry));
  }
}

WaitCursor::WaitCursor() {
  if (auto begin = DocServices().beginWaitCursor) begin();
}

WaitCursor::~WaitCursor() {
  if (auto end = DocServices().endWaitCursor) end();
}

void MoveChildrenInto(CObDrafta& container, CObDrafta& into) {
  auto* from = dynamic_cast<CObDraftaCtn*>(&container);
  if (!from) return;
  std::vector<CObDrafta*> children;
  for (POSITION pos = from->GetFirstChildPosition(); pos;) children.push_back(from->GetNextChild(pos));
  from->RemoveAllChildren();
  for (CObDrafta* child : children) into.AddChild(child);
}

void AppendCopiesAfterSelection(CDraftaDoc& doc, UINT label, CDraftaListDestr& copies) {
  CCalque* layer = doc.GetCurrentLayer();
  if (!layer) return;
  doc.RefreshSelection();
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  CObList selected;
  for (CObDrafta* object : SelectionOrder(*doc.GetSelection())) selected.AddTail(object);
  for (POSITION pos = copies.GetTailPosition(); pos;) {
    CObject* copy = copies.GetPrev(pos);
    undo->AddAppend(layer, static_cast<CObDrafta*>(copy));
    selected.AddTail(copy);
  }
  copies.RemoveAll();
  undo->EndStep(0);
  doc.RefreshSelection();
  doc.SelectList(selected);
}

// ---- roles of the duplication on a curve

namespace {

CObDrafta* FirstChild(CObDrafta* object) { return object && object->GetChildCount() > 0 ? object->GetChild(0) : nullptr; }

bool Is(CObDrafta* object, const CRuntimeClass* cls) { return object && object->IsKindOf(cls); }

CVect3D BoxCentre(CObDrafta* object) {
  object->RefreshBox();
  const CCube3D& box = *object->GetBoxPtr();
  return CVect3D((box.GetMin().x + box.GetMax().x) / 2, (box.GetMin().y + box.GetMax().y) / 2,
                 (box.GetMin().z + box.GetMax().z) / 2);
}

CVect3D MarkerPosition(CObDrafta* group) {
  CVect3D p;
  static_cast<CMarker*>(FirstChild(group))->GetPositionInto(p);
  return p;
}

}  // namespace

bool FindCurveRoles(const CObList& selection, CurveRoles& roles) {
  std::vector<CObDrafta*> at;  // index 0: the newest entry
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CObject* entry = selection.GetNext(pos);
    if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) return false;
    at.push_back(static_cast<CObDrafta*>(entry));
  }
  const size_t n = at.size();
  if (n != 2 && n != 3 && n != 5) return false;
  // The curve: a group holding one curve of one contour (a curve without a contour has no path).
  CObDrafta* curve = FirstChild(at[0]);
  if (at[0]->GetChildCount() != 1 || !Is(curve, RUNTIME_CLASS(CCourbe)) || curve->GetChildCount() != 1) return false;
  CObDrafta* path = curve->GetChild(0);
  if (!Is(path, RUNTIME_CLASS(CContour))) return false;
  const CRuntimeClass* marker = RUNTIME_CLASS(CMarker);
  const CRuntimeClass* courbe = RUNTIME_CLASS(CCourbe);
  roles = CurveRoles{};
  roles.path = static_cast<CContour*>(path);
  roles.count = static_cast<int>(n);
  if (n == 2) {
    if (!Is(FirstChild(at[1]), courbe)) return false;
    roles.a = roles.b = at[1];
    roles.p = roles.q = BoxCentre(at[1]);
  } else if (n == 3 && Is(FirstChild(at[1]), marker)) {
    roles.a = roles.b = at[2];
    roles.p = roles.q = MarkerPosition(at[1]);
  } else if (n == 3) {
    if (!Is(FirstChild(at[1]), courbe)) return false;
    roles.b = at[1];
    roles.a = at[2];
    roles.p = BoxCentre(at[2]);
    roles.q = BoxCentre(at[1]);
  } else {
    if (!Is(FirstChild(at[1]), marker) || !Is(FirstChild(at[2]), courbe) || !Is(FirstChild(at[3]), marker))
      return false;
    roles.b = at[2];
    roles.a = at[4];
    roles.p = MarkerPosition(at[3]);
    roles.q = MarkerPosition(at[1]);
  }
  return true;
}
