// Element-wise offset of pockets and islands, clean-up of small details, sharp corners of
// offsets and the restart of a contour at a crossing.
#include <cmath>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxoffsets.h"
#include "kxvfile.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2.0 * kPi;

// Reads the global on every call, so a changed tolerance takes effect at once.
inline double eps0() { return g_kxEps.Eps0; }

// Offset of a point of an element: `at` is the start or the end point of the element.
int offsetPoint(const T_stElement* e, const T_stKxPoint& p, T_stKxPoint* out, double* radius, double d,
                const char* word) {
  *out = p;
  // For positive d the point moves to the left of the direction of travel. A line from (0,0) to
  // (10,0) with d = 2 gives (0,2) and (10,2). A line without length has no direction, so its point
  // stays where it is and the status is still 1.
  if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    double len = e->length;
    if (len == 0.0) len = kx_length2(e->x - s.x, e->y - s.y);
    if (len != 0.0) {
      out->x = p.x + d * (s.y - e->y) / len;
      out->y = p.y + d * (e->x - s.x) / len;
    }
    return 1;
  }
  if (element_is_arc(e) && e->arc) {
    const double r = e->arc->radius;
    const double cx = e->arc->cx, cy = e->arc->cy;
    // A stored radius of 0 is replaced by the distance from the point to the centre. If that is 0
    // too, the point stays unmoved and *radius is not written, so callers preset it.
    const double ar = std::fabs(r) != 0.0 ? std::fabs(r) : kx_length2(p.x - cx, p.y - cy);
    if (ar == 0.0) return 1;
    // Left of a clockwise arc is away from its centre, so the radius grows by d: 5 with d = 2
    // becomes 7.
    if (e->type == KX_ARC_CW) {
      out->x = p.x + d * (p.x - cx) / ar;
      out->y = p.y + d * (p.y - cy) / ar;
      *radius = ar + d;
      return 1;
    }
    out->x = p.x + d * (cx - p.x) / ar;
    out->y = p.y + d * (cy - p.y) / ar;
    // Left of a counter-clockwise arc is towards its centre. The new radius is signed: 5 with d =
    // 2 gives -3 and status 1, while d = 7 gives 2 and status -1, because the point has passed the
    // centre and the arc is turned over. Within Eps26 of zero the arc has shrunk to a point,
    // status 0. Users of the radius therefore take its absolute value.
    const double m = -ar + d;
    *radius = m;
    const double t = g_kxEps.Eps26;
    if (m > t) return -1;
    if (m < -t) return 1;
    return 0;
  }
  kx_message(kx_error_text(65), word);
  return 0;
}

void appendOffsetElement(T_stContour* n, const T_stElement* e, double x, double y, double radius, int status) {
  T_stElement* o = element_append(n, e->type);
  o->x = x;
  o->y = y;
  o->z = e->z;
  // Kept so that an offset element can be traced to its origin; corner_arc_is_sharpenable compares
  // these pointers.
  o->source = const_cast<T_stElement*>(e);
  if (e->type == KX_LINE) {
    // A parallel shift keeps the length of a line, so it is copied rather than measured from the
    // new points.
    o->length = e->length;
  } else if (o->arc && e->arc) {
    o->arc->cx = e->arc->cx;
    o->arc->cy = e->arc->cy;
    o->arc->cz = e->arc->cz;
    o->arc->radius = radius;
    if (e->type == KX_ARC_CCW) {
      // Flag 1 is taken from an arc that has turned over, which keeps
      // contour_sharpen_flat_corner_arcs away from it. 0x200 marks an arc shrunk to a point, to be
      // removed at the end of contour_offset_elements.
      if (status == -1) o->flags &= ~1u;
      if (status == 0) o->flags |= 0x200u;
    }
  }
}

}  // namespace

int element_offset_start(const T_stElement* e, T_stKxPoint* out, double* radius, double d) {
  return offsetPoint(e, element_start_point(e), out, radius, d, " Dep() ?");
}

int element_offset_end(const T_stElement* e, T_stKxPoint* out, double* radius, double d) {
  return offsetPoint(e, element_point(e), out, radius, d, " Arr() ?");
}

// Appends to n the offset of each element of q. An element stores only its end point and starts
// where the previous one ends, so for each pair of neighbours the offset end of the first is
// compared with the offset start of the second. A gap is bridged by a clockwise arc around the
// original corner; otherwise the two share one point. Afterwards the head is chosen, vanished arcs
// are removed and flat corners are sharpened.
void contour_offset_elements(const T_stContour* q, T_stContour* n, double d) {
  const T_stElement* h = q->head;
  if (!h) return;
  const T_stElement* e = h;
  do {
    const T_stElement* s = e->next ? e->next : h;
    if (!element_is_start(e)) {
      T_stKxPoint a, b;
      double ra = 0.0, rb = 0.0;
      const int status = element_offset_end(e, &a, &ra, d);
      if (element_is_start(s)) {
        // A start element has no offset start of its own to meet, so the gap is made zero and no
        // corner arc arises.
        b = a;
      } else {
        element_offset_start(s, &b, &rb, d);
      }
      const double g = kx_length2(b.x - a.x, b.y - a.y);
      if (g > g_kxEps.Eps27) {
        appendOffsetElement(n, e, a.x, a.y, ra, status);
        T_stElement* c = element_append(n, KX_ARC_CW);
        c->flags |= 0x100u;
        c->source = const_cast<T_stElement*>(e);
        c->x = b.x;
        c->y = b.y;
        c->z = e->z;
        c->arc->cx = e->x;
        c->arc->cy = e->y;
        c->arc->cz = e->z;
        c->arc->radius = d;
        // Cross product of the two radii of the corner, equal to d * d times the sine of the turn.
        // From (0,0) to (10,0) and on to (10,-10) with d = 2, a is (10,2), b is (12,0) and w is 4:
        // a real clockwise corner. Going on to (10,10) instead, b is (8,0) and w is -4: the
        // offsets overlap, and the arc loses flag 1.
        const double w = (b.x - e->x) * (a.y - e->y) - (a.x - e->x) * (b.y - e->y);
        c->corner = w;
        if (w >= 0.0) c->flags |= 1u;
        else c->flags &= ~1u;
      } else {
        // The gap is within tolerance, so the middle of both points closes it without a tiny arc.
        appendOffsetElement(n, e, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0, ra, status);
      }
    }
    e = e->next;
  } while (e && e != h);

  // Head: the first element that is a line or an arc large enough to start on.
  T_stElement* first = nullptr;
  if (T_stElement* nh = n->head) {
    T_stElement* f = nh;
    do {
      if (f->type == KX_LINE || (element_is_arc(f) && f->arc && std::fabs(f->arc->radius) >= g_kxEps.Eps25)) {
        first = f;
        break;
      }
      f = f->next;
    } while (f && f != nh);
    if (first) {
      n->head = first;
      T_stElement* f2 = first;
      // The count is taken before anything is removed and bounds the loop, because the head can
      // move while the loop runs.
      const int count = contour_element_count(n);
      for (int i = 0; i < count && f2; ++i) {
        T_stElement* next = f2->next;
        if (f2->flags & 0x200u) {
          // The previous element takes over half of the step across the vanished arc, so the ring
          // stays joined once the arc is gone.
          T_stElement* p = f2->prev;
          if (p && p != f2) {
            p->x = (p->x + f2->x) / 2.0;
            p->y = (p->y + f2->y) / 2.0;
          }
          // The head has to leave the element before it is removed; if it was the last one, the
          // ring becomes empty and the loop stops.
          if (n->head == f2) n->head = next != f2 ? next : nullptr;
          element_remove(f2);
        }
        f2 = next;
        if (!n->head) break;
      }
    } else {
      // Nothing is large enough to start on, which means the ring consists of tiny arcs only; they
      // are all replaced by their chords.
      T_stElement* g = nh;
      do {
        element_arc_to_line(g);
        g = g->next;
      } while (g && g != nh);
      kx_message(" ??? Details ??? ");
    }
  }
  const double e18 = g_kxEps.Eps18;
  // Eps18 is compared with the sine of the turn, and values outside 0 to 0.9 switch the sharpening
  // off. The head is first moved to an element that is not a corner arc, since corner arcs are
  // what the next step removes.
  if (n->head && e18 > 0.0 && e18 < 0.9) {
    T_stElement* f = n->head;
    do {
      if (!(f->flags & 0x100u)) {
        n->head = f;
        break;
      }
      f = f->next;
    } while (f && f != n->head);
    contour_sharpen_flat_corner_arcs(n, d);
  }
  if (n->head) contour_update_box(n);
  n->sourceArea = q->area;
  n->tag = q->tag;  // a frame stays recognisable through its offset
}

void pocket_offset_elements(T_stContour* w, T_stContour* r, double d) { pocket_offset_elements_each(w, r, d, nullptr); }

// Each contour that is offset becomes a child of r, and `each` sees its ring complete before the
// next one is begun. One d serves the pocket and its islands because the side depends on the
// direction of travel: with positive d a counter-clockwise ring moves inwards and a clockwise one
// outwards.
void pocket_offset_elements_each(T_stContour* w, T_stContour* r, double d, void (*each)(T_stContour* ring)) {
  if (kx_test_break()) return;
  auto offset = [r, d, each](const T_stContour* from) {
    T_stContour* ring = contour_new_first_child(r);
    contour_offset_elements(from, ring, d);
    if (each) each(ring);
  };
  if (w->area > eps0() && w->head) {
    offset(w);
    for (T_stContour* i = w->child; i; i = i->next) {
      if (kx_test_break()) break;
      if (i->head && std::fabs(i->area) > eps0()) {
        offset(i);
      } else if (i->head) {
        kx_message("%s", kx_error_text(67));
      } else {
        kx_message(" Iland x=%f y=%f is empty ", (i->xmin + i->xmax) / 2.0, (i->ymin + i->ymax) / 2.0);
      }
    }
  } else if (!kx_test_break()) {
    if (w->area < 0.0) kx_message("%s", kx_error_text(66));
    else if (!w->head) kx_message(" Pocket %f %f is empty ", (w->xmin + w->xmax) / 2.0, (w->ymin + w->ymax) / 2.0);
  }
  // A break leaves no partial result. This frees everything below r, including what was there
  // before the call.
  if (kx_test_break()) contour_free_descendants(r);
}

// Finds where the curves of the two neighbours of p cross, which is the point that can replace the
// arc p. Returns 0 and leaves *out alone when there is no usable crossing.
int corner_arc_meeting_point(T_stElement* p, T_stKxPoint* out) {
  T_stElement* a = p->prev;
  T_stElement* b = p->next;
  if (!a || !b) return 0;
  T_stKxPoint p1, p2;
  int n = 0;
  if (a->type == KX_LINE && b->type == KX_LINE) {
    n = line_line_crossing(a, b, &p1, &p2);
    if (n != 1) return 0;
  } else if (a->type == KX_LINE && element_is_arc(b) && b->arc) {
    n = circle_line_crossing(b, a, &p1, &p2);
  } else if (element_is_arc(a) && a->arc && b->type == KX_LINE) {
    n = circle_line_crossing(a, b, &p1, &p2);
  } else if (element_is_arc(a) && a->arc && element_is_arc(b) && b->arc) {
    n = circle_circle_crossing(a, b, &p1, &p2);
    if (n == 3) return 0;
  }
  if (n <= 0) return 0;
  *out = p1;
  // A circle can be crossed twice; the crossing nearer to the middle of the chord of p belongs to
  // this corner.
  if (n == 2) {
    const T_stKxPoint s = element_start_point(p);
    const T_stKxPoint m = {(s.x + p->x) / 2.0, (s.y + p->y) / 2.0, 0.0};
    if (point_distance2_xy(&p2, &m) < point_distance2_xy(&p1, &m)) *out = p2;
  }
  return 1;
}

void contour_sharpen_flat_corner_arcs(T_stContour* n, double d) {
  T_stElement* h = n->head;
  if (!h) return;
  // p->corner is d * d times the sine of the turn, so this limit compares the sine with Eps18
  // whatever the offset. With d = 2 and Eps18 = 0.1 the limit is 0.4: a turn of 5 degrees gives
  // 0.35 and is sharpened, one of 6 degrees gives 0.42 and keeps its arc.
  const double limit = std::fabs(d * d) * g_kxEps.Eps18;
  const int count = contour_element_count(n);
  T_stElement* p = h;
  for (int i = 0; i < count && p && n->head; ++i) {
    T_stElement* next = p->next;
    T_stElement* a = p->prev;
    if ((p->flags & 0x100u) && (p->flags & 1u) && p->corner <= limit && a && next && a != p &&
        (a->flags & 1u) && (next->flags & 1u)) {
      T_stKxPoint m;
      if (!corner_arc_meeting_point(p, &m)) {
        const double ax = a->x, ay = a->y, bx = p->x, by = p->y;
        const double ab = kx_length2(bx - ax, by - ay);
        // Without a crossing the middle of the corner arc is used: from the centre, |d| at right
        // angles to the chord. For a = (10,2), b = (12,0), centre (10,0) and d = 2 this is about
        // (11.41, 1.41). If the chord is too short to give a direction, its middle has to do.
        if (ab > g_kxEps.Eps27 && p->arc) {
          m.x = p->arc->cx + std::fabs(d) * (ay - by) / ab;
          m.y = p->arc->cy + std::fabs(d) * (bx - ax) / ab;
        } else {
          m.x = (ax + bx) / 2.0;
          m.y = (ay + by) / 2.0;
        }
      }
      // Moving the end of a also moves the start of the next element once p is gone. The lines are
      // updated only after the removal, when they are true neighbours.
      a->x = m.x;
      a->y = m.y;
      element_remove(p);
      if (a->type == KX_LINE) element_update(a);
      if (next->type == KX_LINE) element_update(next);
    }
    p = next;
  }
}

// ---------------------------------------------------------------------------------------------
// Clean-up of small details.

void element_arc_to_line(T_stElement* e) {
  arc_data_free(e->arc);
  e->arc = nullptr;
  e->type = KX_LINE;
  // All flags are replaced, so marks such as the one for a corner arc do not survive unless
  // KX_ELEMENT_FLAGS contains them.
  e->flags = KX_ELEMENT_FLAGS;
  element_update(e);
}

// Removes e and decides where its neighbours meet: mode 0 in the middle of e, mode 2 at the end of
// e with its height, mode 3 at the given point. Mode 1, or an element without another one before
// it, is a plain removal that moves and updates nothing.
void element_remove_joining(T_stElement* e, int mode, const T_stKxPoint* point) {
  T_stElement* p = e->prev;
  T_stElement* s = e->next;
  const bool alone = !p || p == e;
  if (alone || mode == 1) {
    element_remove(e);
    return;
  }
  if (mode == 0) {
    p->x = (p->x + e->x) / 2.0;
    p->y = (p->y + e->y) / 2.0;
  } else if (mode == 2) {
    p->x = e->x;
    p->y = e->y;
    p->z = e->z;
  } else if (mode == 3 && point) {
    p->x = point->x;
    p->y = point->y;
  }
  element_remove(e);
  element_update(p);
  if (s && s != e) element_update(s);
}

// Returns 1 when e has been removed, after which the caller must not use it, and 0 when it stays,
// even if it was turned into a line. rc and rw are the radius limits for clockwise and
// counter-clockwise arcs, m is the longest chord that counts as small and t is the height below
// which an arc counts as flat.
int element_drop_if_small(T_stElement* e, double rc, double rw, double m, double t) {
  const T_stKxPoint s = element_start_point(e);
  const double c = kx_length2(e->x - s.x, e->y - s.y);
  if (e->type == KX_LINE) {
    if (c > m) return 0;
    element_remove_joining(e, 0, nullptr);
    return 1;
  }
  if (!element_is_arc(e) || !e->arc) return 0;
  const bool cw = e->type == KX_ARC_CW;
  const double limit = cw ? rc : rw;
  const double r = std::fabs(e->arc->radius);
  if (r > limit) {
    const T_stKxPoint end = element_point(e);
    if (points_equal_xy(&s, &end)) {
      element_remove_joining(e, 0, nullptr);
      return 1;
    }
    // The sign tells on which side of the chord the centre lies. Only arcs of less than a half
    // circle pass; for longer ones a short chord does not mean a small arc, so they stay.
    const double side = (e->x - s.x) * (e->arc->cy - s.y) - (e->y - s.y) * (e->arc->cx - s.x);
    const bool expected = cw ? side < 0.0 : side > 0.0;  // centre right of the chord (cw), left (ccw)
    if (!expected) return 0;
    if (c >= m) {
      // Height of the arc over its chord: r = 10 and c = 2 give 10 - sqrt(99), about 0.05. The
      // absolute value keeps rounding from producing the root of a negative number.
      if (r - std::sqrt(std::fabs(r * r - c * c / 4.0)) <= t) element_arc_to_line(e);
      return 0;
    }
    element_remove_joining(e, 0, nullptr);
    return 1;
  }
  // The radius is within the limit, so the arc never stays an arc: a chord longer than m becomes a
  // line, a shorter one disappears.
  if (c > m) {
    element_arc_to_line(e);
    return 0;
  }
  element_remove_joining(e, 0, nullptr);
  return 1;
}

// Returns 1 if k still has elements at the end and 0 if it is empty. With `maximise` a vanished
// contour is replaced by a small square instead of being left empty.
int contour_clean_small(T_stContour* k, int maximise, double rc, double rw, double m, double t) {
  if (!k->head) return 0;
  contour_claim_elements(k);
  const T_stElement* last = k->head->prev ? k->head->prev : k->head;
  // Position of the start of the ring, saved now because the message and the square need it after
  // the elements are freed.
  const double sx = last->x, sy = last->y;
  // The head is left until last, as it is the mark at which the loop ends. The next element is
  // read first because e may be removed.
  T_stElement* e = k->head->next;
  while (k->head && e && e != k->head) {
    T_stElement* next = e->next;
    element_drop_if_small(e, rc, rw, m, t);
    e = next;
  }
  if (k->head) element_drop_if_small(k->head, rc, rw, m, t);
  // One or two elements left: the contour has vanished when they enclose nothing (a line there
  // and back). Two arcs, or an arc and its chord, are a real contour (a disc drawn as two half
  // circles, a segment) and stay as drawn.
  if (!k->head || (k->head->next == k->head->prev && std::fabs(contour_signed_area(k)) <= m * m)) {
    contour_free_elements(k);
    if (!maximise) {
      kx_message(" N_C( ) At x=%f y=%f ", sx, sy);
      return 0;
    }
    // A clockwise square with sides of 2 * m around the saved position.
    contour_add_line_xy(k, sx - m, sy + m);
    contour_add_line_xy(k, sx + m, sy + m);
    contour_add_line_xy(k, sx + m, sy - m);
    contour_add_line_xy(k, sx - m, sy - m);
    contour_update_box(k);
    kx_message(" N_C( ) maximize at x=%f y=%f", (k->xmin + k->xmax) / 2.0, (k->ymin + k->ymax) / 2.0);
  }
  if (!k->head) {
    kx_message(" C_C( ) : Ct is empty ");
    return 0;
  }
  return 1;
}

// Emptied islands are deleted, but c itself is kept for the caller even when empty. Its area is
// then set to 0, which makes pocket_offset_elements_each pass over it. The result speaks for c
// only.
int contour_group_clean_small(T_stContour* c, int maximise, double rc, double rw, double m, double t) {
  for (T_stContour* k = c->child; k;) {
    T_stContour* next = k->next;
    contour_clean_small(k, maximise, rc, rw, m, t);
    if (!k->head) contour_delete_subtree(k);
    k = next;
  }
  const int r = contour_clean_small(c, maximise, rc, rw, m, t);
  if (!c->head) c->area = 0.0;
  return r;
}

// Works on everything below `tree` but not on `tree` itself. Deleting an emptied contour takes its
// whole subtree with it, whatever is left in there.
void contour_tree_clean_small(T_stContour* tree, int maximise, double rc, double rw, double m, double t) {
  for (T_stContour* k = tree->child; k;) {
    T_stContour* next = k->next;
    contour_clean_small(k, maximise, rc, rw, m, t);
    contour_tree_clean_small(k, maximise, rc, rw, m, t);
    if (!k->head) contour_delete_subtree(k);
    k = next;
  }
}

// ---------------------------------------------------------------------------------------------
// Sharp corners.

namespace {

// Angle between the reversed direction of arrival and the direction of departure. Going straight
// on gives pi, and a left turn of 90 degrees gives pi / 2.
double cornerB(const T_stElement* e) {
  const double alpha = element_tangent_angle(1, e->prev);
  const double beta = element_tangent_angle(0, e->next);
  const double a = angle_normalize(alpha + kPi);
  return angle_normalize(a - beta);
}

}  // namespace

// Solves a * x + b * y + c = 0 for both lines. (1, 0, -3) and (0, 1, -2) have the determinant 1
// and meet at (3, 2). For nearly parallel lines *out gets 1e6 in each coordinate, so the return
// value has to be checked.
int line_intersection(const T_stKxLine* l1, const T_stKxLine* l2, T_stKxPoint* out) {
  const double det = l1->a * l2->b - l2->a * l1->b;
  if (std::fabs(det) >= eps0()) {
    out->x = (l1->b * l2->c - l2->b * l1->c) / det;
    out->y = (l2->a * l1->c - l1->a * l2->c) / det;
    out->z = 0.0;
    return 1;
  }
  out->x = out->y = out->z = 1e6;
  return 0;
}

int corner_arc_is_sharpenable(const T_stElement* e) {
  if (e->type != KX_ARC_CW || !e->prev || !e->next) return 0;
  if ((e->flags & 0x10u) || (e->prev->flags & 0x10u)) return 0;
  // A corner arc made by contour_offset_elements has the same source as the element before it;
  // this tells it from an arc that was drawn.
  if (e->source != e->prev->source) return 0;
  const double b = cornerB(e);
  // In this test tapmax is the lower bound and tapmin the upper one.
  return b >= g_kxCalc.tapmax && b <= g_kxCalc.tapmin ? 1 : 0;
}

// Replaces the arc by two lines that meet where the tangents of its neighbours cross: a new line
// before e, then e itself to its old end. An arc from (10,2) to (12,0) between a level and an
// upright line gets its corner at (12,2). Flag 0x20 is set only on success; with parallel tangents
// the ring is unchanged and the flag is off.
void corner_arc_sharpen(T_stElement* e) {
  e->flags &= ~0x20u;
  T_stKxLine l1, l2;
  tangent_line(e->prev, 1, &l1);
  tangent_line(e->next, 0, &l2);
  T_stKxPoint x;
  if (!line_intersection(&l1, &l2, &x)) return;
  T_stElement* copy = element_new(KX_LINE);
  copy->flags = e->flags;
  element_insert_before(e, copy);
  copy->x = x.x;
  copy->y = x.y;
  copy->z = 0.0;
  // The arc data stays with the element, so that a trial can be undone.
  e->type = KX_LINE;
  element_update(copy);
  element_update(e);
  e->flags &= ~0x8u;
  e->flags |= 0x20u;
}

// Valid only straight after a successful corner_arc_sharpen, because it takes the element before e
// for the inserted line and removes it. Flag 0x20 is left set, which corner_arc_mark relies on.
void corner_arc_unsharpen(T_stElement* e) {
  T_stElement* copy = e->prev;
  if (copy && copy != e) element_remove(copy);
  if (e->arc) e->type = KX_ARC_CW;
  element_update(e);
  if (e->prev && e->prev != e) element_update(e->prev);
  e->flags |= 0x8u;
}

int elements_cross_contour(T_stElement* e, T_stContour* k) {
  T_stElement* h = k->head;
  if (!h) return 0;
  // The sharp corner consists of two lines, e and the one before it, so both are tested. The box
  // test comes first to spare the costlier intersection.
  T_stElement* before = e->prev;
  T_stElement* q = h;
  do {
    T_stKxPoint p1, p2;
    int count = 0;
    if (q != e && element_boxes_overlap(e, q) && element_intersect(e, q, 1, 0, &p1, &p2, &count)) return 1;
    if (before && q != before && element_boxes_overlap(before, q) &&
        element_intersect(before, q, 1, 0, &p1, &p2, &count))
      return 1;
    q = q->next;
  } while (q && q != h);
  return 0;
}

// Looks at two levels, the children of the tree and their children, the same ones that
// contour_tree_sharpen_corners works on.
int elements_cross_tree(T_stElement* e, T_stContour* tree) {
  for (T_stContour* p = tree->child; p; p = p->next) {
    if (elements_cross_contour(e, p)) return 1;
    for (T_stContour* c = p->child; c; c = c->next)
      if (elements_cross_contour(e, c)) return 1;
  }
  return 0;
}

// Makes the corner sharp as a trial, tests it against the tree and undoes it. What remains is flag
// 0x20, kept only if nothing was crossed.
void corner_arc_mark(T_stElement* e, T_stContour* tree) {
  if (!corner_arc_is_sharpenable(e)) return;
  corner_arc_sharpen(e);
  // The trial failed and inserted no line, so undoing it would remove a real element.
  if (!(e->flags & 0x20u)) return;
  const int crosses = elements_cross_tree(e, tree);
  corner_arc_unsharpen(e);
  if (crosses) e->flags &= ~0x20u;
}

namespace {

void markRing(T_stContour* c, T_stContour* tree) {
  T_stElement* h = c->head;
  if (!h) return;
  const int count = contour_element_count(c);
  T_stElement* e = h;
  for (int i = 0; i < count && e; ++i) {
    T_stElement* next = e->next;
    corner_arc_mark(e, tree);
    e = next;
  }
}

void sharpenRing(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return;
  // Sharpening inserts a line before e. The count taken beforehand and the saved successor keep
  // the walk on the original elements.
  const int count = contour_element_count(c);
  T_stElement* e = h;
  for (int i = 0; i < count && e; ++i) {
    T_stElement* next = e->next;
    if (e->flags & 0x20u) {
      corner_arc_sharpen(e);
      // The corner is now final, so the arc data that was held back for undoing is released.
      if ((e->flags & 0x20u) && e->arc && e->type == KX_LINE) {
        arc_data_free(e->arc);
        e->arc = nullptr;
        if (e->prev && e->prev->arc && e->prev->type == KX_LINE) {
          arc_data_free(e->prev->arc);
          e->prev->arc = nullptr;
        }
      }
    }
    e = next;
  }
}

}  // namespace

// All corners are marked before the first one is sharpened, so each trial meets the same rounded
// rings and the choice does not depend on the order.
void contour_tree_sharpen_corners(T_stContour* tree) {
  for (T_stContour* p = tree->child; p; p = p->next) {
    markRing(p, tree);
    for (T_stContour* c = p->child; c; c = c->next) markRing(c, tree);
  }
  for (T_stContour* p = tree->child; p; p = p->next) {
    sharpenRing(p);
    for (T_stContour* c = p->child; c; c = c->next) sharpenRing(c);
  }
}

// Makes k start where the segment from a to b crosses it, at the crossing nearest to a. Returns 0
// and keeps the head if there is none. It uses the shared crossing list and clears it before and
// after, so crossings a caller still needs are lost.
int contour_restart_at_crossing(const T_stKxPoint* a, const T_stKxPoint* b, T_stContour* k) {
  T_stCrossing* list = kx_crossings();
  crossing_clear(list);
  if (!k->head) return 0;
  T_stContour probe;
  contour_init(&probe);
  probe.area = 1.0;
  contour_add_line_xy(&probe, b->x, b->y);
  // The probe is a closed ring of two lines: the first runs from a to b, this one back over the
  // same points.
  T_stElement* second = contour_add_line_xy(&probe, a->x, a->y);
  contour_update_box(&probe);
  second->flags &= ~1u;
  contour_update_box(k);
  contour_intersections(&probe, k);
  const T_stCrossing* best = nullptr;
  double bd = 0.0;
  for (const T_stCrossing* n = list->next; n; n = n->next) {
    const T_stKxPoint x = {n->x, n->y, n->z};
    const double d = point_distance2_xy(&x, a);
    if (!best || d < bd) {
      best = n;
      bd = d;
    }
  }
  int result = 0;
  if (best) {
    T_stElement* e = best->b;
    const T_stKxPoint s = element_start_point(e);
    // The new start takes the ring's height there (the probe's crossing lies at z 0).
    const double len = std::hypot(e->x - s.x, e->y - s.y);
    // The height is interpolated along the chord: from 0 to 10 over a length of 10, a crossing 4
    // from the start gets 4. Without a length the end height is used.
    const T_stKxPoint x = {best->x, best->y,
                           len > 0.0 ? s.z + (e->z - s.z) * std::hypot(best->x - s.x, best->y - s.y) / len : e->z};
    const double tol = g_kxEps.Eps7;
    // The head must be the element that begins at the crossing. At the end of e that is the next
    // one, at its start e itself; only in between is e split, so no piece shorter than the
    // tolerance arises.
    if (std::fabs(x.x - e->x) > tol || std::fabs(x.y - e->y) > tol) {
      if (std::fabs(x.x - s.x) > tol || std::fabs(x.y - s.y) > tol) {
        T_stElement* n = element_split_at_point(&x, e);
        k->head = n->next;
      } else {
        k->head = e;
      }
    } else {
      k->head = e->next;
    }
    result = 1;
  }
  // Done last, because `best` points into the list.
  contour_free_elements(&probe);
  crossing_clear(list);
  return result;
}
