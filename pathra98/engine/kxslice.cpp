// Cutting 3D contours at a Z level: the stretches at or below the level are kept as open pieces
// and pieces whose ends meet are joined again.
#include <cmath>
#include <vector>

#include "kxcontour.h"
#include "kxhost.h"

namespace {

// The head of an open list may have no prev; it then stands in for its own start point.
inline const T_stElement* before(const T_stElement* e) { return e->prev ? e->prev : e; }


}  // namespace

// Points at different heights count as infinitely far apart, so a join threshold never accepts
// them however close they are in plan.
double point_distance_same_level(const T_stKxPoint* a, const T_stKxPoint* b) {
  if (std::fabs(b->z - a->z) < 0.001) return kx_dist2(a, b);
  return 1e101;
}

// Needs z strictly between the two end heights, which keeps the divisor from being zero. From
// height 2 down to -2 with z = 0, u is 0.5, the midpoint.
void element_insert_level_point(T_stElement* e, double z) {
  const T_stElement* s = before(e);
  const double u = (z - s->z) / (e->z - s->z);
  T_stElement* n = element_new(KX_LINE);
  n->x = s->x + (e->x - s->x) * u;
  n->y = s->y + (e->y - s->y) * u;
  // Stored as z itself, not interpolated, because contour_pieces_below_level looks for the level
  // with an exact comparison.
  n->z = z;
  element_insert_before(e, n);
}

void contour_insert_level_points(T_stContour* c, double z) {
  T_stElement* h = c->head;
  if (!h) return;
  // Elements are gathered before anything is inserted, so the walk does not meet its own new
  // points.
  std::vector<T_stElement*> els;
  T_stElement* e = h;
  do {
    if (!element_is_start(e) && e->prev) els.push_back(e);
    e = e->next;
  } while (e && e != h);
  for (T_stElement* x : els) {
    const double z0 = x->prev->z;
    // Both comparisons are strict: an element that already ends or begins on the level gets no
    // second point there.
    if ((z0 < z && x->z > z) || (z0 > z && x->z < z)) element_insert_level_point(x, z);
  }
}

// Copies from first up to the point where the contour climbs above z, and returns the last source
// element copied so that the caller can resume after it. The piece opens with a start at the point
// before first.
T_stElement* contour_copy_piece(T_stContour* result, T_stElement* first, double z) {
  T_stContour* piece = contour_new_last_child(result);
  const T_stElement* s = before(first);
  const T_stKxPoint sp = element_point(s);
  contour_add_start(piece, &sp);
  const T_stElement* stop = first->owner && first->owner->head ? first->owner->head : first;
  T_stElement* e = first;
  T_stElement* last = first;
  for (;;) {
    contour_add_copy(piece, e);
    last = e;
    T_stElement* n = e->next;
    if (!n || n == stop) break;
    // With z = 0 and successive heights -1, 0, 2 the piece ends at the 0.
    if (e->z <= z && n->z > z) break;
    e = n;
  }
  return last;
}

void contour_copy_whole(T_stContour* result, const T_stContour* c) {
  if (!c || !c->head) return;
  const T_stElement* h = c->head;
  T_stContour* piece = contour_new_last_child(result);
  // A ring without a start element begins at its last point, so copying every element from the
  // head on brings it back there.
  if (!element_is_start(h)) {
    const T_stKxPoint sp = element_point(before(h));
    contour_add_start(piece, &sp);
    const T_stElement* e = h;
    do {
      contour_add_copy(piece, e);
      e = e->next;
    } while (e && e != h);
  } else {
    const T_stKxPoint sp = element_point(h);
    contour_add_start(piece, &sp);
    for (const T_stElement* e = h->next; e && e != h; e = e->next) contour_add_copy(piece, e);
  }
}

// Expects the level points to be in place already. A piece begins at an element that leaves the
// level exactly and goes down; a contour lying wholly below z has no such element and is copied
// whole, and one with nothing below z gives no piece.
void contour_pieces_below_level(T_stContour* result, T_stContour* c, double z) {
  T_stElement* h = c->head;
  if (!h) return;
  auto startsAtLevelGoingDown = [z](const T_stElement* e) {
    return !element_is_start(e) && e->prev && e->z < z && e->prev->z == z;
  };
  T_stElement* p = nullptr;
  bool anyBelow = false;
  {
    T_stElement* e = h;
    do {
      if (!element_is_start(e) && e->z < z) anyBelow = true;
      if (!p && startsAtLevelGoingDown(e)) p = e;
      e = e->next;
    } while (e && e != h);
  }
  if (!p) {
    if (anyBelow) contour_copy_whole(result, c);
    return;
  }
  // Moving the head to the first descent makes it the stop mark of contour_copy_piece, so a piece
  // may run across the old head. The source contour stays rotated.
  c->head = p;
  T_stElement* from = p;
  for (;;) {
    T_stElement* last = contour_copy_piece(result, from, z);
    if (last == from) break;  // a piece of its first element only ends the contour's pieces
    T_stElement* e = last->next;
    T_stElement* found = nullptr;
    while (e && e != p) {
      if (startsAtLevelGoingDown(e)) {
        found = e;
        break;
      }
      e = e->next;
    }
    if (!found) break;
    from = found;
  }
}

// Grows each piece at its end, then at its start, taking the nearest candidate each time.
// Searching later siblings is enough, since earlier pieces have already tested both their ends
// against them.
void tree_join_pieces(T_stContour* t, double d) {
  for (T_stContour* q = t->child; q; q = q->next) {
    for (;;) {
      if (!q->head) break;
      const T_stKxPoint end = element_point(contour_last_element(q));
      T_stContour* best = nullptr;
      double bd = 0.0;
      for (T_stContour* k = q->next; k; k = k->next) {
        if (!k->head) continue;
        const T_stKxPoint s = element_point(k->head);
        const double dist = point_distance_same_level(&end, &s);
        if (!best || dist < bd) {
          best = k;
          bd = dist;
        }
      }
      // The nearest gap must be strictly smaller than d; if it is not, no other candidate can
      // qualify.
      if (!best || !(bd < d)) break;
      contour_append_ring(q, best);
      contour_free_elements(best);
      contour_free_record(best);
    }
    for (;;) {
      if (!q->head) break;
      const T_stKxPoint start = element_point(q->head);
      T_stContour* best = nullptr;
      double bd = 0.0;
      for (T_stContour* k = q->next; k; k = k->next) {
        if (!k->head) continue;
        const T_stKxPoint e = element_point(contour_last_element(k));
        const double dist = point_distance_same_level(&start, &e);
        if (!best || dist < bd) {
          best = k;
          bd = dist;
        }
      }
      if (!best || !(bd < d)) break;
      contour_prepend_ring(q, best);
      contour_free_elements(best);
      contour_free_record(best);
    }
  }
}

// Pieces of all source contours are collected in one work tree, so joining can link pieces of
// different contours. The source gains level points and may have its heads moved. A negative join
// skips the joining.
void tree_keep_below_level(T_stContour* result, T_stContour* source, double z, double join) {
  if (!source || !source->child) return;
  T_stContour work;
  contour_init(&work);
  for (T_stContour* k = source->child; k; k = k->next) {
    contour_insert_level_points(k, z);
    contour_pieces_below_level(&work, k, z);
  }
  if (join >= 0.0) tree_join_pieces(&work, join);
  contour_adopt_children(result, &work);
}
