/*
 * Presents a generated group's children as those of the object that shows it. Calls are forwarded
 * to the group, then container and parent pointers are turned back to the owner; a null group gets
 * a neutral answer.
 */
#include "objects/contentsowner.h"

#include "objects/zone.h"

int ContentsFindChild(CObDrafta* owner, CZone* contents, CObDrafta* target, CObDrafta** container, int* index) {
  if (!contents) return 0;
  if (target == contents) {
    if (container) *container = owner;
    if (index) *index = -1;
    return 1;
  }
  const int found = contents->FindChild(target, container, index);
  // Replaces whatever container the group reported, even when the target was not found; the index
  // stays the group's.
  if (container) *container = owner;
  return found;
}

int ContentsFindCorresponding(CZone* contents, CObDrafta* target, CObDrafta* twin, CObDrafta** out) {
  if (!contents || target == contents) return 0;
  return contents->FindCorresponding(target, twin, out);
}

CObDrafta* ContentsGetChild(CZone* contents, int index) { return contents ? contents->GetChild(index) : nullptr; }

void ContentsSetChild(CObDrafta* owner, CZone* contents, int index, CObDrafta* child) {
  if (!contents) return;
  contents->SetChild(index, child);
  // Done after SetChild, so the owner stands as parent whatever the group set.
  if (child) child->SetParent(owner);
}

void ContentsBox(CZone* contents, CCube3D& box) {
  if (!contents) {
    box.Set(0, 0, 0, 1, 1, 0);
    return;
  }
  contents->RefreshBox();
  box = *contents->GetBoxPtr();
}

CZone* CloneContents(CZone* contents, CObDrafta* copy) {
  if (!contents) return nullptr;
  auto* clone = static_cast<CZone*>(contents->Clone());
  clone->SetParent(copy);
  for (POSITION pos = clone->GetFirstChildPosition(); pos;)
    if (CObDrafta* c = clone->GetNextChild(pos)) c->SetParent(copy);
  return clone;
}
