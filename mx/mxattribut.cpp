/*
 * Keeps attributes in circular rings and numbers attribute classes from one shared counter.
 * Lookups by class id start at the head, so ring order decides which of several attributes of one
 * class is found first. Removal also deletes the attribute, so pointers to it become invalid.
 */
#include "mxattribut.h"

#include "mxpstmesh.h"

std::atomic<long> MxAttribut::cptClassId{0};

long MxAttribut::getNewClassId() { return cptClassId.fetch_add(1, std::memory_order_acq_rel) + 1; }

long MxAttribut::drawClassId(std::atomic<long>& slot) {
  long expected = 0;
  const long id = getNewClassId();
  // A failed exchange loads the stored id into expected: with 5 in the slot and 6 drawn here, 5 is
  // returned.
  if (slot.compare_exchange_strong(expected, id, std::memory_order_acq_rel)) return id;
  // Another thread stored an id first; ours stays unused, which keeps ids distinct.
  return expected;
}

template <class It> static void removeFirstOfClass(MxPstMesh* mesh, It it, long classId) {
  for (; !it.End(); ++it) {
    MxPstMesh::ele* e = *it;
    if (MxAttribut* a = e->attr.GetAttr(classId)) e->attr.RemoveAttr(a);
  }
  (void)mesh;
}

void MxAttribut::RemoveAttrV(MxPstMesh* mesh, long classId) { removeFirstOfClass(mesh, mesh->GetIterVertex(), classId); }
void MxAttribut::RemoveAttrE(MxPstMesh* mesh, long classId) { removeFirstOfClass(mesh, mesh->GetIterEdge(), classId); }
void MxAttribut::RemoveAttrF(MxPstMesh* mesh, long classId) { removeFirstOfClass(mesh, mesh->GetIterFace(), classId); }

MxAttribut* MxCtrAttribut::GetAttr(long classId) const {
  MxAttribut* a = head;
  if (!a) return nullptr;
  do {
    if (a->ObjClassId() == classId) return a;
    a = a->next;
  } while (a != head);
  return nullptr;
}

MxAttribut* MxCtrAttribut::GetNextAttr(long classId, MxAttribut* a) const {
  if (!a || !head) return nullptr;
  MxAttribut* p = head;
  do {
    if (p == a) break;
    p = p->next;
  } while (p != head);
  if (p != a) return nullptr;
  // Stops at the head instead of wrapping, so repeated calls starting from GetAttr's result end
  // with null.
  for (p = a->next; p != head; p = p->next)
    if (p->ObjClassId() == classId) return p;
  return nullptr;
}

void MxCtrAttribut::AddAttr(MxAttribut* a, bool first) {
  if (!a) return;
  if (!head) {
    a->next = a->prev = a;
    head = a;
    return;
  }
  a->next = head;
  a->prev = head->prev;
  head->prev->next = a;
  head->prev = a;
  // The place before the head is also the tail, so moving the head suffices: adding C to A, B
  // gives A, B, C, or C, A, B with first.
  if (first) head = a;
}

void MxCtrAttribut::unlink(MxAttribut* a) {
  a->prev->next = a->next;
  a->next->prev = a->prev;
  // A sole attribute still links to itself here, which tells that the ring becomes empty.
  if (a == head) head = (a->next == a) ? nullptr : a->next;
  a->next = a->prev = nullptr;
}

void MxCtrAttribut::RemoveAttr(MxAttribut* a) {
  if (!a) return;
  unlink(a);
  delete a;
}

void MxCtrAttribut::RemoveClassAttr(long classId) {
  while (head && head->GetObjClassId() == classId) RemoveAttr(head);
  if (!head) return;
  MxAttribut* a = head->next;
  while (a != head) {
    // Read before the deletion clears the links; the head, now of another class, stays and ends
    // the walk.
    MxAttribut* n = a->next;
    if (a->GetObjClassId() == classId) RemoveAttr(a);
    a = n;
  }
}

void MxCtrAttribut::RemoveAllAttr() {
  MxAttribut* a = head;
  if (!a) return;
  head = nullptr;
  a->prev->next = nullptr;  // open the ring, then walk it to its end
  while (a) {
    MxAttribut* n = a->next;
    a->next = a->prev = nullptr;
    delete a;
    a = n;
  }
}
