// Contour records: allocation from templates, ring and tree linking, copying, counting, boxes,
// Z setting, the two sorts by size and the engine-wide crossing list.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kxcontour.h"
#include "kxhost.h"
#include "ui/msgbox.h"

namespace {

// The box starts inside out, minimum 1e30 and maximum -1e30, so the first extent merged into it
// replaces both ends.
void elementTemplate(T_stElement* e, int type) {
  std::memset(e, 0, sizeof *e);
  e->type = static_cast<int16_t>(type);
  e->flags = KX_ELEMENT_FLAGS;
  e->xmin = 1e30;
  e->xmax = -1e30;
  e->ymin = 1e30;
  e->ymax = -1e30;
}

T_stCrossing g_crossings;             // dummy head
// A bare chain with no dummy head, unlike g_crossings; crossing_clear frees it as well.
T_stCrossing* g_sideCrossings = nullptr;  // list set aside by the offsets


// Rebuilds the child list in array order. The array has to hold all children of root, since one
// left out would drop from the list without being freed.
void relinkChildren(T_stContour* root, T_stContour** items, int n) {
  root->child = n > 0 ? items[0] : nullptr;
  for (int i = 0; i < n; ++i) {
    items[i]->prev = i > 0 ? items[i - 1] : nullptr;
    items[i]->next = i + 1 < n ? items[i + 1] : nullptr;
    items[i]->parent = root;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Elements.

namespace {

// Offsets and crossing resolutions make and drop elements, arcs and contours by the thousand.
T_stKxPool g_elementPool = {sizeof(T_stElement), 0, nullptr, nullptr, nullptr, nullptr};
T_stKxPool g_arcPool = {sizeof(T_stArcData), 0, nullptr, nullptr, nullptr, nullptr};
T_stKxPool g_contourPool = {sizeof(T_stContour), 0, nullptr, nullptr, nullptr, nullptr};

T_stArcData* newArcData() {
  T_stArcData* a = static_cast<T_stArcData*>(kxv_pool_get(&g_arcPool, "element"));
  std::memset(a, 0, sizeof(T_stArcData));
  return a;
}

// Gives back the record alone; elements, children and sibling links must have been dealt with
// before.
void freeContourRecord(T_stContour* c) { kxv_pool_put(&g_contourPool, c); }

}  // namespace

void arc_data_free(T_stArcData* arc) { kxv_pool_put(&g_arcPool, arc); }
// For a contour already out of its sibling list: its neighbours and parent are not updated here.
void contour_record_free_unlinked(T_stContour* c) { freeContourRecord(c); }
T_stKxRecordCounts kx_record_counts() { return {g_elementPool.live, g_arcPool.live, g_contourPool.live}; }

// In a closed ring the last element is head->prev, found at once. An open chain, whose head has no
// prev, is walked to its end. An empty contour gives null.
T_stElement* contour_last_element(const T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return nullptr;
  if (h->prev) return h->prev;
  T_stElement* e = h;
  while (e->next && e->next != h) e = e->next;
  return e;
}

// Returns an element with no owner and no links. Both arc types come with a zeroed arc record, so
// element_add_arc_data is not needed for them.
T_stElement* element_new(int type) {
  T_stElement* e = static_cast<T_stElement*>(kxv_pool_get(&g_elementPool, "element"));
  elementTemplate(e, type);
  if (type == KX_ARC_CW || type == KX_ARC_CCW) {
    try {
      e->arc = newArcData();
    } catch (...) {
      kxv_pool_put(&g_elementPool, e);  // no arc for it: the element goes back too
      throw;
    }
  }
  return e;
}

// Puts the new element between the last one and the head, which keeps the ring closed and the head
// in place.
T_stElement* element_append(T_stContour* c, int type) {
  T_stElement* e = element_new(type);
  e->owner = c;
  T_stElement* h = c->head;
  if (!h) {
    // A single element is its own neighbour on both sides; element_unlink recognises this state as
    // a ring of one.
    e->next = e->prev = e;
    c->head = e;
  } else {
    T_stElement* last = contour_last_element(c);
    e->prev = last;
    e->next = h;
    last->next = e;
    h->prev = e;
  }
  return e;
}

// For an element that became an arc after its creation. Existing arc data is kept, so a second
// call does nothing; other types get a warning and stay unchanged.
void element_add_arc_data(T_stElement* e) {
  if (e->type != KX_ARC_CW && e->type != KX_ARC_CCW) {
    kx_message_box("ajout_info_supplement() : Unknown data", MB_OK | MB_ICONWARNING);
    return;
  }
  if (e->arc) return;
  e->arc = newArcData();
}

// The contour's head is not moved: a new element put before the head becomes the last of the ring,
// not the first.
void element_insert_before(T_stElement* e, T_stElement* n) {
  n->source = e->source;
  // Takes bit 0 of the flags from the neighbour and keeps the new element's other bits.
  n->flags = (n->flags & ~1u) | (e->flags & 1u);
  n->owner = e->owner;
  n->prev = e->prev;
  n->next = e;
  if (e->prev) e->prev->next = n;
  e->prev = n;
}

// The counterpart of element_insert_before. Inserting after the last element of a ring also makes
// the new one the last, since its next is the head.
void element_insert_after(T_stElement* e, T_stElement* n) {
  n->source = e->source;
  n->flags = (n->flags & ~1u) | (e->flags & 1u);
  n->owner = e->owner;
  n->next = e->next;
  n->prev = e;
  if (e->next) e->next->prev = n;
  e->next = n;
}

// Exchanges the successors of a and b. Within one ring this cuts it in two: a, p, b, q becomes a,
// q and b, p. Across two rings it joins them into one. Heads and owners are not adjusted, so the
// caller has to set them, for instance with contour_claim_elements.
void element_swap_next(T_stElement* a, T_stElement* b) {
  T_stElement* an = a->next;
  T_stElement* bn = b->next;
  a->next = bn;
  b->next = an;
  if (bn) bn->prev = a;
  if (an) an->prev = b;
}

// Takes e out of its ring or open chain without freeing it. The contour's head moves on when it
// was e, which relies on the owner being right; a stale owner leaves the real contour's head on
// the removed element.
void element_unlink(T_stElement* e) {
  T_stContour* c = e->owner;
  T_stElement* next = e->next;
  T_stElement* prev = e->prev;
  // Alone means a ring of one or a chain of one; in both cases the contour ends up empty.
  const bool alone = next == e || (next == nullptr && prev == nullptr);
  if (c && c->head == e) c->head = alone ? nullptr : (next ? next : prev);
  if (!alone) {
    if (prev) prev->next = next;
    if (next) next->prev = prev;
  }
  e->next = e->prev = nullptr;
}

// Does not unlink, so it suits elements already taken out or a ring being dropped as a whole.
void element_free(T_stElement* e) {
  if (!e) return;
  kxv_pool_put(&g_arcPool, e->arc);
  kxv_pool_put(&g_elementPool, e);
}

// A loop that removes elements has to read e->next before this call.
void element_remove(T_stElement* e) {
  element_unlink(e);
  element_free(e);
}

// ---------------------------------------------------------------------------------------------
// Contours.

void contour_init(T_stContour* c) {
  // Forgets the head and child pointers without freeing what they point to, so the contour must
  // not own anything at this point.
  std::memset(c, 0, sizeof *c);
  c->xmin = 1e30;
  c->xmax = -1e30;
  c->ymin = 1e30;
  c->ymax = -1e30;
}

T_stContour* contour_new() {
  T_stContour* c = static_cast<T_stContour*>(kxv_pool_get(&g_contourPool, "contour"));
  contour_init(c);
  return c;
}

// Takes constant time. The contour must not be in another list, because its old neighbours are not
// told.
void contour_add_first_child(T_stContour* parent, T_stContour* c) {
  c->parent = parent;
  c->prev = nullptr;
  c->next = parent->child;
  if (parent->child) parent->child->prev = c;
  parent->child = c;
}

// Walks the whole child list to find its end. For many children in a row, keep the last one and
// use contour_insert_after instead.
void contour_add_last_child(T_stContour* parent, T_stContour* c) {
  c->parent = parent;
  c->next = nullptr;
  T_stContour* last = parent->child;
  if (!last) {
    c->prev = nullptr;
    parent->child = c;
    return;
  }
  while (last->next) last = last->next;
  last->next = c;
  c->prev = last;
}

T_stContour* contour_new_first_child(T_stContour* parent) {
  T_stContour* c = contour_new();
  contour_add_first_child(parent, c);
  return c;
}

T_stContour* contour_new_last_child(T_stContour* parent) {
  T_stContour* c = contour_new();
  contour_add_last_child(parent, c);
  return c;
}

// The new contour takes c's parent, so c has to be placed in the tree already.
void contour_insert_after(T_stContour* c, T_stContour* n) {
  n->parent = c->parent;
  n->prev = c;
  n->next = c->next;
  if (c->next) c->next->prev = n;
  c->next = n;
}

// Closes the gap in the sibling list and moves the parent's first child link when c was first. The
// parent pointer and c's own children are kept.
void contour_unlink(T_stContour* c) {
  if (c->parent && c->parent->child == c) c->parent->child = c->next ? c->next : c->prev;
  if (c->prev) c->prev->next = c->next;
  if (c->next) c->next->prev = c->prev;
  c->prev = c->next = nullptr;
}

// Unlinks first, while c still knows its old parent and siblings. Children that parent had before
// drop out of its list but are not freed, so they must be held elsewhere.
void contour_set_only_child(T_stContour* c, T_stContour* parent) {
  contour_unlink(c);
  parent->child = c;
  c->parent = parent;
}

namespace {

// Exchanges the places of two contours in their sibling lists. Their children go with them, as the
// child links are not touched.
void swapPositions(T_stContour* a, T_stContour* b, bool swapParents) {
  if (a == b) return;
  T_stContour* pa = a->parent;
  T_stContour* pb = b->parent;
  // Recorded before the links change, because the first-child links can only be corrected
  // afterwards.
  const bool aFirst = pa && pa->child == a;
  const bool bFirst = pb && pb->child == b;
  // Neighbours need their own case: the general exchange below would make one of them point to
  // itself.
  if (a->next == b || b->next == a) {
    // From here on a stands directly before b, and p, a, b, n becomes p, b, a, n.
    if (b->next == a) std::swap(a, b);
    T_stContour* p = a->prev;
    T_stContour* n = b->next;
    b->prev = p;
    b->next = a;
    a->prev = b;
    a->next = n;
    if (p) p->next = b;
    if (n) n->prev = a;
  } else {
    T_stContour* ap = a->prev;
    T_stContour* an = a->next;
    T_stContour* bp = b->prev;
    T_stContour* bn = b->next;
    a->prev = bp;
    a->next = bn;
    b->prev = ap;
    b->next = an;
    if (ap) ap->next = b;
    if (an) an->prev = b;
    if (bp) bp->next = a;
    if (bn) bn->prev = a;
  }
  // a and b may have been exchanged above; fix the first-child links by the saved roles.
  T_stContour* wasA = aFirst ? pa->child : nullptr;
  T_stContour* wasB = bFirst ? pb->child : nullptr;
  if (wasA) pa->child = (wasA == a) ? b : a;
  if (wasB) pb->child = (wasB == b) ? a : b;
  if (swapParents) std::swap(a->parent, b->parent);
}

}  // namespace

// Leaves the parent pointers alone, so both contours must have the same parent; contour_swap also
// works across parents.
void contour_swap_siblings(T_stContour* a, T_stContour* b) { swapPositions(a, b, false); }
void contour_swap(T_stContour* a, T_stContour* b) { swapPositions(a, b, true); }

// Handles closed rings and open chains. The next pointer is read before its element is freed, and
// clearing the head leaves a valid empty contour.
void contour_free_elements(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return;
  T_stElement* e = h;
  do {
    T_stElement* n = e->next;
    element_free(e);
    e = n;
  } while (e && e != h);
  c->head = nullptr;
}

// Elements and children are not freed, so they must have been released or moved elsewhere first.
void contour_free_record(T_stContour* c) {
  contour_unlink(c);
  freeContourRecord(c);
}

void contour_delete(T_stContour* c) {
  contour_free_elements(c);
  contour_free_record(c);
}

// Frees the records of c and its direct children without their elements. It fits when the rings
// have been handed to other contours.
void contour_free_with_children(T_stContour* c) {
  T_stContour* k = c->child;
  while (k) {
    T_stContour* n = k->next;
    freeContourRecord(k);
    k = n;
  }
  c->child = nullptr;
  contour_free_record(c);
}

// Elements go first, since the records that lead to them are freed in the second step.
void contour_delete_with_children(T_stContour* c) {
  for (T_stContour* k = c->child; k; k = k->next) contour_free_elements(k);
  contour_free_elements(c);
  contour_free_with_children(c);
}

// Records at every depth below c are freed, but their elements are not; c itself stays in place
// with no children.
void contour_free_subtree_records(T_stContour* c) {
  T_stContour* k = c->child;
  while (k) {
    T_stContour* n = k->next;
    contour_free_subtree_records(k);
    freeContourRecord(k);
    k = n;
  }
  c->child = nullptr;
}

// Like contour_free_subtree_records, but the elements go too. Each contour's children are released
// before its own record.
void contour_free_descendants(T_stContour* c) {
  T_stContour* k = c->child;
  while (k) {
    T_stContour* n = k->next;
    contour_free_descendants(k);
    contour_free_elements(k);
    freeContourRecord(k);
    k = n;
  }
  c->child = nullptr;
}

// Unlinks before anything is freed, so the sibling list is whole again by the time the record
// goes.
void contour_delete_subtree(T_stContour* c) {
  contour_unlink(c);
  contour_free_descendants(c);
  contour_free_elements(c);
  freeContourRecord(c);
}

// Moves the child list and box from one root to another. Neither ring is carried over, and
// contour_init forgets whatever destination held, so both heads and destination's children must be
// empty or held elsewhere.
void contour_take_over(T_stContour* source, T_stContour* destination) {
  contour_init(destination);
  destination->child = source->child;
  destination->xmin = source->xmin;
  destination->xmax = source->xmax;
  destination->ymin = source->ymin;
  destination->ymax = source->ymax;
  // The children still point to source as their parent until this call.
  contour_fix_parent_links(destination);
  contour_init(source);
}

// Appends source's children after those destination already has, keeping the order of both lists.
void contour_adopt_children(T_stContour* destination, T_stContour* source) {
  if (!source->child) return;
  T_stContour* last = destination->child;
  while (last && last->next) last = last->next;
  contour_adopt_children_after(destination, last, source);
}

// Here last has to be the real end of destination's list, or null when that list is empty. The
// returned end can be passed to the next call, which saves a walk when many lists are merged.
T_stContour* contour_adopt_children_after(T_stContour* destination, T_stContour* last, T_stContour* source) {
  T_stContour* first = source->child;
  if (!first) return last;
  source->child = nullptr;
  if (last) last->next = first;
  else destination->child = first;
  first->prev = last;
  for (T_stContour* k = first; k; k = k->next) {
    k->parent = destination;
    last = k;
  }
  return last;
}

// Turns every descendant into a direct child. Children are appended at the end, and the loop later
// reaches them too, so deeper levels are also lifted: A holding B, B holding D, then C, becomes A,
// C, B, D.
void contour_flatten(T_stContour* root) {
  T_stContour* last = root->child;
  if (!last) return;
  while (last->next) last = last->next;
  for (T_stContour* k = root->child; k; k = k->next) {
    k->parent = root;
    T_stContour* g = k->child;
    if (!g) continue;
    k->child = nullptr;
    last->next = g;
    g->prev = last;
    // Keeps last at the true end, where the next group of children is attached.
    while (last->next) {
      last = last->next;
      last->parent = root;
    }
  }
}

// Also lifts every descendant, but puts children right after their parent. A holding B, B holding
// D, then C, becomes A, B, D, C.
void contour_flatten_in_place(T_stContour* root) {
  for (T_stContour* k = root->child; k; k = k->next) {
    k->parent = root;
    T_stContour* g = k->child;
    if (!g) continue;
    k->child = nullptr;
    T_stContour* gl = g;
    gl->parent = root;
    while (gl->next) {
      gl = gl->next;
      gl->parent = root;
    }
    // The group is spliced in between k and its next sibling, so the loop goes on with the first
    // lifted child and its own children.
    gl->next = k->next;
    if (k->next) k->next->prev = gl;
    k->next = g;
    g->prev = k;
  }
}

// The first child becomes the parent of its former siblings: A, B, C becomes A holding B and C.
// Its own child link is overwritten, so it must have no children beforehand.
void contour_split_first(T_stContour* root) {
  T_stContour* first = root->child;
  if (!first || !first->next) return;
  T_stContour* rest = first->next;
  first->next = nullptr;
  rest->prev = nullptr;
  first->child = rest;
  for (T_stContour* k = rest; k; k = k->next) k->parent = first;
}

void contour_fix_parent_links(T_stContour* c) {
  for (T_stContour* k = c->child; k; k = k->next) k->parent = c;
}

// Drops the links from elements to their sources and makes c their owner, with flags back at the
// creation default.
void contour_reset_marks(T_stContour* c) {
  c->flags = 0;
  c->sourceArea = 0.0;
  T_stElement* h = c->head;
  if (!h) return;
  T_stElement* e = h;
  do {
    e->source = nullptr;
    e->owner = c;
    e->flags = KX_ELEMENT_FLAGS;
    e = e->next;
  } while (e && e != h);
}

// Keeps c and its direct children. Anything below them is detached, not freed, so it must be empty
// or held elsewhere.
void contour_reset_level(T_stContour* c) {
  contour_reset_marks(c);
  for (T_stContour* k = c->child; k; k = k->next) {
    contour_reset_marks(k);
    k->parent = c;
    k->child = nullptr;
  }
}

void contour_reset_children(T_stContour* root) {
  for (T_stContour* k = root->child; k; k = k->next) contour_reset_level(k);
}

// Direct children get parity 0 and their children 1; deeper levels keep what they had.
void contour_mark_hole_parity(T_stContour* root) {
  for (T_stContour* k = root->child; k; k = k->next) {
    k->parity = 0;
    for (T_stContour* g = k->child; g; g = g->next) g->parity = 1;
  }
}

// Needed after elements move between contours, because element_unlink finds the head to correct
// through the owner.
void contour_claim_elements(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return;
  T_stElement* e = h;
  do {
    e->owner = c;
    e = e->next;
  } while (e && e != h);
}

// Joins b's ring to the end of a's. Elements store end points, so b's first element serves as its
// start point. Where that point equals a's last point exactly it is dropped; otherwise it becomes
// a line bridging the gap. With a ending at x = 5 and b starting at x = 8, the line runs from 5 to
// 8. b is left without elements, but its record remains.
void contour_append_ring(T_stContour* a, T_stContour* b) {
  if (!a || !b || a == b || !a->head || !b->head) return;
  T_stElement* aLast = contour_last_element(a);
  T_stElement* bFirst = b->head;
  T_stElement* bLast = contour_last_element(b);
  const T_stElement* aFirst = a->head;
  if (bFirst->x != aLast->x || bFirst->y != aLast->y || bFirst->z != aLast->z) {
    if (element_is_arc(bFirst)) {
      // A line carries no arc data, so the record goes back before the type changes.
      arc_data_free(bFirst->arc);
      bFirst->arc = nullptr;
    }
    bFirst->type = KX_LINE;
  } else {
    // The successor is read before the duplicate is freed; null means b held nothing else, and a
    // stays as it was.
    T_stElement* second = bFirst->next == bFirst ? nullptr : bFirst->next;
    if (bLast == bFirst) bLast = nullptr;
    element_unlink(bFirst);
    element_free(bFirst);
    bFirst = second;
    if (!bFirst) {
      b->head = nullptr;
      return;
    }
  }
  // Hands over ownership while b's ring is still closed on itself; it stops at the last element, a
  // null link or the start.
  for (T_stElement* e = bFirst;; e = e->next) {
    e->owner = a;
    if (e == bLast || !e->next || e->next == bFirst) break;
  }
  b->head = nullptr;
  aLast->next = bFirst;
  bFirst->prev = aLast;
  bLast->next = const_cast<T_stElement*>(aFirst);
  const_cast<T_stElement*>(aFirst)->prev = bLast;
}

// The mirror of contour_append_ring: b's ring goes in front, so it is a's first element that is
// dropped or turned into the bridging line. The head of a then becomes b's first element.
void contour_prepend_ring(T_stContour* a, T_stContour* b) {
  if (!a || !b || a == b || !a->head || !b->head) return;
  T_stElement* aFirst = a->head;
  T_stElement* aLast = contour_last_element(a);
  T_stElement* bFirst = b->head;
  T_stElement* bLast = contour_last_element(b);
  if (aFirst->x != bLast->x || aFirst->y != bLast->y || aFirst->z != bLast->z) {
    if (element_is_arc(aFirst)) {
      arc_data_free(aFirst->arc);
      aFirst->arc = nullptr;
    }
    aFirst->type = KX_LINE;
  } else {
    T_stElement* second = aFirst->next == aFirst ? nullptr : aFirst->next;
    if (aLast == aFirst) aLast = nullptr;
    element_unlink(aFirst);
    element_free(aFirst);
    aFirst = second;
    if (!aFirst) {
      // a is now empty: it takes b's ring as it stands.
      a->head = bFirst;
      b->head = nullptr;
      contour_claim_elements(a);
      return;
    }
  }
  for (T_stElement* e = bFirst;; e = e->next) {
    e->owner = a;
    if (e == bLast || !e->next || e->next == bFirst) break;
  }
  b->head = nullptr;
  bLast->next = aFirst;
  aFirst->prev = bLast;
  aLast->next = bFirst;
  bFirst->prev = aLast;
  a->head = bFirst;
}

// Does nothing for an empty contour or one that already has a start element.
void contour_insert_start(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h || element_is_start(h)) return;
  T_stElement* last = contour_last_element(c);
  // The new element lands between last and head, so making it the head puts it first without
  // relinking. It takes the last end point, where the ring begins.
  T_stElement* s = element_append(c, KX_START);
  s->x = last->x;
  s->y = last->y;
  s->z = last->z;
  c->head = s;
}

// Copies values and elements but no tree links or children. Elements are appended to d, so d
// should be empty. The copies belong to d and have no source.
void contour_copy(T_stContour* d, const T_stContour* s) {
  d->parity = s->parity;
  d->flags = s->flags;
  d->tag = s->tag;
  d->xmin = s->xmin;
  d->xmax = s->xmax;
  d->ymin = s->ymin;
  d->ymax = s->ymax;
  d->sx = s->sx;
  d->sy = s->sy;
  d->index = s->index;
  d->area = s->area;
  d->sourceArea = s->sourceArea;
  d->depth = s->depth;
  d->region = s->region;
  const T_stElement* h = s->head;
  if (!h) return;
  const T_stElement* e = h;
  do {
    T_stElement* n = element_append(d, e->type);
    n->flags = e->flags;
    n->xmin = e->xmin;
    n->xmax = e->xmax;
    n->ymin = e->ymin;
    n->ymax = e->ymax;
    n->length = e->length;
    n->x = e->x;
    n->y = e->y;
    n->z = e->z;
    n->tx = e->tx;
    n->ty = e->ty;
    n->corner = e->corner;
    n->bx = e->bx;
    n->by = e->by;
    // Copies the contents, not the pointer, so both arcs keep their own record and can be freed
    // separately.
    if (n->arc && e->arc) *n->arc = *e->arc;
    e = e->next;
  } while (e && e != h);
}

// Copies children and grandchildren; anything deeper is left out. Returns the number of contours
// copied.
int contour_copy_tree_two_levels(T_stContour* dr, const T_stContour* sr) {
  int count = 0;
  for (const T_stContour* k = sr->child; k; k = k->next) {
    T_stContour* nk = contour_new_last_child(dr);
    contour_copy(nk, k);
    ++count;
    for (const T_stContour* g = k->child; g; g = g->next) {
      T_stContour* ng = contour_new_last_child(nk);
      contour_copy(ng, g);
      ++count;
    }
  }
  return count;
}

int contour_copy_as_child(T_stContour* dr, const T_stContour* s) {
  if (!s) return 0;
  contour_copy(contour_new_last_child(dr), s);
  return 1;
}

// Copies s with its direct children as the last child of dr and returns that copy. Here s must not
// be null, although contour_copy_as_child accepts it.
T_stContour* contour_copy_region_as_child(T_stContour* dr, const T_stContour* s) {
  contour_copy_as_child(dr, s);
  T_stContour* copy = dr->child;
  while (copy->next) copy = copy->next;
  // Each island copied after the one before (a frame holds thousands of them).
  T_stContour* last = nullptr;
  for (const T_stContour* k = s->child; k; k = k->next) {
    T_stContour* n = contour_new();
    if (last) contour_insert_after(last, n);
    else contour_add_first_child(copy, n);
    contour_copy(n, k);
    last = n;
  }
  return copy;
}

// Copies all depths. dr must lie outside s, or the new copy would become part of the tree being
// copied and the recursion would not end.
void contour_copy_subtree(T_stContour* dr, const T_stContour* s) {
  T_stContour* n = contour_new_last_child(dr);
  contour_copy(n, s);
  for (const T_stContour* k = s->child; k; k = k->next) contour_copy_subtree(n, k);
}

// ---------------------------------------------------------------------------------------------
// Counting, numbering, boxes, Z.

int contour_child_count(const T_stContour* c) {
  int n = 0;
  for (const T_stContour* k = c->child; k; k = k->next) ++n;
  return n;
}

// Counts every level below c, but not c itself.
int contour_descendant_count(const T_stContour* c) {
  int n = 0;
  for (const T_stContour* k = c->child; k; k = k->next) n += 1 + contour_descendant_count(k);
  return n;
}

int contour_tree_count(const T_stContour* root) { return root && root->child ? contour_descendant_count(root) : 0; }

// Returns 1 for an empty contour, an open chain or a ring that returns to its head. It returns 0
// for a loop that misses the head, such as h, b, c, b, where walks that stop at null or the head
// would run forever.
int contour_ring_closes(const T_stContour* c) {
  const T_stElement* h = c->head;
  if (!h) return 1;
  // Two walkers, one twice as fast: meeting before the head comes back means a loop without it.
  const T_stElement* slow = h;
  const T_stElement* fast = h;
  while (true) {
    for (int step = 0; step < 2; ++step) {
      fast = fast->next;
      if (!fast || fast == h) return 1;
    }
    slow = slow->next;
    if (slow == fast) return 0;
  }
}

int contour_element_count(const T_stContour* c) {
  const T_stElement* h = c->head;
  if (!h) return 0;
  int n = 0;
  const T_stElement* e = h;
  do {
    ++n;
    e = e->next;
  } while (e && e != h);
  return n;
}

// Numbers children and grandchildren in one running sequence: A with holes B and C, then D, gives
// 0, 1, 2, 3. sx and sy take the last end point, which is where a closed ring starts; an empty
// contour keeps its old values.
void contour_tree_number(T_stContour* root) {
  int index = 0;
  for (T_stContour* k = root->child; k; k = k->next) {
    k->index = index++;
    if (T_stElement* l = contour_last_element(k)) {
      k->sx = l->x;
      k->sy = l->y;
    }
    for (T_stContour* g = k->child; g; g = g->next) {
      g->index = index++;
      if (T_stElement* l = contour_last_element(g)) {
        g->sx = l->x;
        g->sy = l->y;
      }
    }
  }
}

// Relies on the children's boxes being up to date and does not look at elements or deeper levels.
// Without children the result stays inside out.
void contour_tree_box(T_stContour* root) {
  double xmin = 1e101, xmax = -1e101, ymin = 1e101, ymax = -1e101;
  for (const T_stContour* k = root->child; k; k = k->next) {
    xmin = std::min(xmin, k->xmin);
    xmax = std::max(xmax, k->xmax);
    ymin = std::min(ymin, k->ymin);
    ymax = std::max(ymax, k->ymax);
  }
  root->xmin = xmin;
  root->xmax = xmax;
  root->ymin = ymin;
  root->ymax = ymax;
}

// The order here is both minimums, both maximums, then the z pair, which differs from the min and
// max pairs in extentOf. The z entries are touched only when withZ is set.
void box_merge(double* d, const double* s, int withZ) {
  d[0] = std::min(d[0], s[0]);
  d[1] = std::min(d[1], s[1]);
  d[2] = std::max(d[2], s[2]);
  d[3] = std::max(d[3], s[3]);
  if (withZ) {
    d[4] = std::min(d[4], s[4]);
    d[5] = std::max(d[5], s[5]);
  }
}

// x and y come from the element boxes, z from the end points. An empty contour yields an
// inside-out box, which has no effect when merged.
void contour_box3(T_stContour* c, double* zmin, double* zmax) {
  double xmin = 1e100, xmax = -1e100, ymin = 1e100, ymax = -1e100, z0 = 1e100, z1 = -1e100;
  const T_stElement* h = c->head;
  if (h) {
    const T_stElement* e = h;
    do {
      xmin = std::min(xmin, e->xmin);
      xmax = std::max(xmax, e->xmax);
      ymin = std::min(ymin, e->ymin);
      ymax = std::max(ymax, e->ymax);
      z0 = std::min(z0, e->z);
      z1 = std::max(z1, e->z);
      e = e->next;
    } while (e && e != h);
  }
  c->xmin = xmin;
  c->xmax = xmax;
  c->ymin = ymin;
  c->ymax = ymax;
  *zmin = z0;
  *zmax = z1;
}

namespace {

// Merges the whole subtree into b and, on the way, recomputes the stored box of each contour it
// visits.
void extentOf(T_stContour* c, double* b, int* count) {
  for (T_stContour* k = c->child; k; k = k->next) {
    double z0, z1;
    contour_box3(k, &z0, &z1);
    b[0] = std::min(b[0], k->xmin);
    b[1] = std::max(b[1], k->xmax);
    b[2] = std::min(b[2], k->ymin);
    b[3] = std::max(b[3], k->ymax);
    b[4] = std::min(b[4], z0);
    b[5] = std::max(b[5], z1);
    ++*count;
    extentOf(k, b, count);
  }
}

}  // namespace

// The root's own ring is not included. A result of 0 means there were no contours, and the outputs
// then hold the starting values of 1e9 and -1e9.
int contour_tree_extent(T_stContour* root, double* xmin, double* xmax, double* ymin, double* ymax, double* zmin,
                        double* zmax) {
  double b[6] = {1e9, -1e9, 1e9, -1e9, 1e9, -1e9};
  int count = 0;
  extentOf(root, b, &count);
  *xmin = b[0];
  *xmax = b[1];
  *ymin = b[2];
  *ymax = b[3];
  *zmin = b[4];
  *zmax = b[5];
  return count;
}

// A later child wins only when it is at least as large in both width and height, so 10 by 2 is
// kept over 5 by 5. Ties go to the later one, and no children gives null.
T_stContour* contour_largest_child(T_stContour* root) {
  T_stContour* best = root->child;
  for (T_stContour* k = best ? best->next : nullptr; k; k = k->next) {
    if (k->xmax - k->xmin >= best->xmax - best->xmin && k->ymax - k->ymin >= best->ymax - best->ymin) best = k;
  }
  return best;
}

// Arc centres have to move along, or they would lie on another level than their arcs.
void contour_set_z(T_stContour* c, double z) {
  T_stElement* h = c->head;
  if (!h) return;
  T_stElement* e = h;
  do {
    e->z = z;
    if (e->arc) e->arc->cz = z;
    e = e->next;
  } while (e && e != h);
}

void contour_and_children_set_z(T_stContour* c, double z) {
  contour_set_z(c, z);
  for (T_stContour* k = c->child; k; k = k->next) contour_set_z(k, z);
}

void contour_tree_set_z_two_levels(T_stContour* root, double z) {
  for (T_stContour* k = root->child; k; k = k->next) contour_and_children_set_z(k, z);
}

// Reaches every depth but leaves the root's own elements alone.
void contour_tree_set_z(T_stContour* root, double z) {
  for (T_stContour* k = root->child; k; k = k->next) {
    contour_set_z(k, z);
    contour_tree_set_z(k, z);
  }
}

// Modes 0 and 1 compare the area less that of the direct children, so 100 with holes of 30 and 20
// counts as 50; other modes use the full area. Modes 1 and 3 sort upwards, the rest downwards.
// Areas must have been computed before; their sign is ignored.
int contour_sort_by_area(T_stContour* root, int mode) {
  const int n = contour_child_count(root);
  if (n < 2) return n;
  struct Item {
    T_stContour* c;
    double value;
  };
  Item* items = static_cast<Item*>(kxv_malloc(sizeof(Item) * static_cast<size_t>(n), "(OTDP)"));
  int i = 0;
  for (T_stContour* k = root->child; k; k = k->next) {
    double v = std::abs(k->area);
    if (mode == 0 || mode == 1)
      for (T_stContour* g = k->child; g; g = g->next) v -= std::abs(g->area);
    items[i++] = {k, v};
  }
  const bool ascending = mode == 1 || mode == 3;
  std::sort(items, items + n, [ascending](const Item& a, const Item& b) {
    return ascending ? a.value < b.value : a.value > b.value;
  });
  // The links are rebuilt only after sorting, from a plain pointer array in the form
  // relinkChildren takes.
  T_stContour** order = static_cast<T_stContour**>(kxv_malloc(sizeof(T_stContour*) * static_cast<size_t>(n), "(OTDP)"));
  for (i = 0; i < n; ++i) order[i] = items[i].c;
  relinkChildren(root, order, n);
  kxv_free(order);
  kxv_free(items);
  return n;
}

// Sorts upwards by the elements of a contour and its direct children together. The result is the
// child count, also when no sorting took place.
int contour_sort_by_element_count(T_stContour* root) {
  const int n = contour_child_count(root);
  if (n < 2) return n;
  struct Item {
    T_stContour* c;
    long key;
  };
  // This sort tolerates a lack of memory: the order is then left as it is.
  Item* items = static_cast<Item*>(std::malloc(sizeof(Item) * static_cast<size_t>(n)));
  T_stContour** order = static_cast<T_stContour**>(std::malloc(sizeof(T_stContour*) * static_cast<size_t>(n)));
  if (!items || !order) {
    // Either of the two may be null here, which std::free accepts.
    std::free(items);
    std::free(order);
    return n;
  }
  int i = 0;
  for (T_stContour* k = root->child; k; k = k->next) {
    long key = contour_element_count(k);
    for (T_stContour* g = k->child; g; g = g->next) key += contour_element_count(g);
    items[i++] = {k, key};
  }
  std::sort(items, items + n, [](const Item& a, const Item& b) { return a.key < b.key; });
  for (i = 0; i < n; ++i) order[i] = items[i].c;
  relinkChildren(root, order, n);
  std::free(order);
  std::free(items);
  return n;
}

// ---------------------------------------------------------------------------------------------
// Crossing list.

T_stCrossing* kx_crossings() { return &g_crossings; }
// Returns the address of the pointer, so callers can set or replace the list itself.
T_stCrossing** kx_side_crossings() { return &g_sideCrossings; }

// Inserts right after the dummy head, so the newest crossing comes first. The list argument must
// be a head, as it is written to.
T_stCrossing* crossing_push(T_stCrossing* list) {
  T_stCrossing* n = static_cast<T_stCrossing*>(kxv_malloc(sizeof(T_stCrossing), "crossing"));
  std::memset(n, 0, sizeof *n);
  n->next = list->next;
  list->next = n;
  return n;
}

// Looks for the predecessor, since the list is linked one way. A node that is not in the list is
// neither unlinked nor freed.
void crossing_remove(T_stCrossing* list, T_stCrossing* node) {
  for (T_stCrossing* p = list; p->next; p = p->next) {
    if (p->next == node) {
      p->next = node->next;
      kxv_free(node);
      return;
    }
  }
}

// Empties the given list and also the side list, whichever list was passed; pointers into either
// are invalid afterwards.
void crossing_clear(T_stCrossing* list) {
  T_stCrossing* n = list->next;
  while (n) {
    T_stCrossing* next = n->next;
    kxv_free(n);
    n = next;
  }
  list->next = nullptr;
  n = g_sideCrossings;
  while (n) {
    T_stCrossing* next = n->next;
    kxv_free(n);
    n = next;
  }
  g_sideCrossings = nullptr;
}

// The dummy head is not counted, so an empty list gives 0.
int crossing_count(const T_stCrossing* list) {
  int n = 0;
  for (const T_stCrossing* p = list->next; p; p = p->next) ++n;
  return n;
}
