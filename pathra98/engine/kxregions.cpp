// The offset engine: one region (an outer ring with its islands) is offset by a distance, the
// raw offset is cleaned of reversed elements and self-crossings, the resulting rings are sorted
// into new regions, their islands and rings set aside, and the new regions are offset again,
// level after level, until nothing is left or a level count is reached.
//
// Regions are offset one at a time with their islands, so the crossing resolution always works
// on small trees; a region that splits is recursed into piece by piece, the smallest first.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxoffsets.h"
#include "kxoutput.h"

namespace {

T_stKxModuleServices g_services;
int g_haveServices = 0;

// Offset state of the current call.
T_stKxvFile* g_offsetFile = nullptr;
double g_offsetDistance = 0.0;
int g_deepest = 0;
int g_saveRemainder = 0;

// The offset tool and heights of the current level (successive offsetting).
T_stToolProfile g_tool;
int g_vMode = 0;
double g_topHeight = 0.0;
double g_cutHeight = 0.0;

void freeChildren(T_stContour* root) { contour_free_descendants(root); }

// Copies the children of `tree` and their islands under `second`, each contour's islands right
// after it (the plain output when no approach moves are wanted).
int copyUnder(T_stContour* tree, T_stContour* second) {
  int n = 0;
  for (T_stContour* c = tree->child; c; c = c->next) {
    n += contour_copy_as_child(second, c);
    for (T_stContour* k = c->child; k; k = k->next) n += contour_copy_as_child(second, k);
  }
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Module services.

void kx_set_module_services(const T_stKxModuleServices* services) {
  if (services) {
    g_services = *services;
    g_haveServices = 1;
  } else {
    std::memset(&g_services, 0, sizeof g_services);
    g_haveServices = 0;
  }
}

int contour_tree_write_with_approach(T_stContour* tree, const T_stKxApproach* approach, T_stKxvFile* output,
                                     T_stContour* second, int flag) {
  if (g_haveServices && g_services.writeWithApproach)
    return g_services.writeWithApproach(g_services.context, tree, approach, output, second, flag);
  // Without the module's contour writer the contours go out as they are.
  if (output) {
    int n = 0;
    for (T_stContour* c = tree->child; c; c = c->next) {
      if (kx_live_drawing()) {
        kx_draw_set_pen(9);
        kx_draw_contour(c);
      }
      if (contour_write_ring(c, output, 0) != 0) return -1;
      n++;
    }
    return kxv_flush(output) == 0 ? n : -1;  // a write failure may show only when written out
  }
  return second ? copyUnder(tree, second) : 0;
}

int contour_tree_output(T_stKxvFile* output, T_stContour* second, T_stContour* tree, double /*unused*/,
                        double d, int entry, int exit) {
  if (std::fabs(d) > 0.001 && (entry == 1 || exit == 1)) {
    T_stKxApproach a;
    a.firstLength = d;
    a.secondLength = 0.3 * d;
    a.side = (entry == 1 && exit == 1) ? -0.1 * d : 0.0;
    a.radius = 0.2 * d;
    a.options = (entry == 1 && exit == 1) ? 47 : (entry == 1 ? 3 : 12);
    a.count = 1;
    a.step = 0.1;
    a.tolerance = 0.001;
    T_stContour done;
    contour_init(&done);
    int n = 0;
    while (tree->child) {
      // The writer takes a tree: lend it one contour at a time.
      T_stContour one;
      contour_init(&one);
      contour_set_only_child(tree->child, &one);
      n += contour_tree_count(&one);
      contour_tree_write_with_approach(&one, &a, output, second, 0);
      contour_adopt_children(&done, &one);
    }
    contour_adopt_children(tree, &done);
    return n;
  }
  if (output) {
    int n = 0;
    for (T_stContour* c = tree->child; c; c = c->next, n++)
      if (contour_write_ring(c, output, 0) != 0) return -1;
    return kxv_flush(output) == 0 ? n : -1;
  }
  if (second) return copyUnder(tree, second);
  return 0;
}

bool kx_read_v_level(T_stKxvFile* file, T_stContour* tree, T_stToolProfile* profile, double* distance,
                     double* depth) {
  const T_stKxvHeader* h = kxv_header(file);
  if (!(h->flags & 1) || h->mode != 3) {
    kx_error(kx_error_text(43), kxv_path(file));
    freeChildren(tree);
    return false;
  }
  int kindWord = 0, corner, side;
  double second, slope, zeroValue, bottom;
  kxv_read_machining_info(file, &kindWord, distance, &second, depth, profile, &corner, &slope, &side, &zeroValue,
                          &bottom);
  if (profile->halfAngle == 0.0) {
    kx_error(kx_error_text(45), static_cast<int>(h->toolIndex));
    freeChildren(tree);
    return false;
  }
  return true;
}

int pocket_tree_to_file(T_stKxvFile* file, T_stContour* tree, double z, double* box, int* count, int largest,
                        int zero) {
  if (g_haveServices && g_services.pocketTreeToFile)
    return g_services.pocketTreeToFile(g_services.context, file, tree, z, box, count, largest, zero);
  // The V pocket of the tree: the cone's offsets at the cutting depth, their walls rising with
  // the shape's width to the level (the ends and corners of the strokes shallow), written into
  // the file. Without it a V finish of an engraving would leave the flat bottom alone.
  if (count) *count = 0;
  T_stToolProfile profile;
  double distance, depth;
  if (!kx_read_v_level(file, tree, &profile, &distance, &depth)) return 0;
  const double cut = -depth;
  const double level = z > cut ? z : g_topHeight;
  kx_set_cut_height(cut);
  contour_tree_set_z(tree, cut);
  const int recording = contour_set_index_recording(0);
  const T_stToolProfile savedTool = g_tool;
  g_tool = profile;
  contour_tree_box(tree);
  T_stKxPoint position = {tree->xmin, tree->ymin, 0.0};
  double b6[6];
  int pieces = 0;
  T_stContour unused;
  contour_init(&unused);
  const int r = kx_offset_v_regions(file, tree, &unused, distance, b6, 0, &pieces, level, &position, largest);
  contour_free_descendants(&unused);
  contour_set_index_recording(recording);
  g_tool = savedTool;
  kx_set_cut_height(0.0);
  kx_set_top_height(0.0);
  if (r < 0) {
    kx_error(kx_error_text(17), kxv_path(file));
    return 0;
  }
  if (box) std::memcpy(box, b6, sizeof b6);
  if (count) *count = pieces;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Engine-wide state.

T_stToolProfile* kx_offset_tool() { return &g_tool; }
int kx_v_mode() { return g_vMode; }
void kx_set_v_mode(int on) { g_vMode = on ? 1 : 0; }
double kx_top_height() { return g_topHeight; }
void kx_set_top_height(double z) { g_topHeight = z; }
double kx_cut_height() { return g_cutHeight; }
void kx_set_cut_height(double z) { g_cutHeight = z; }
void offset_set_save_remainder(int on) { g_saveRemainder = on == 1; }

// ---------------------------------------------------------------------------------------------
// One step.

int contour_box_within(const T_stContour* a, const T_stContour* b) {
  const double m = g_kxEps.Eps3;
  return a->xmin >= b->xmin - m && a->xmax <= b->xmax + m && a->ymin >= b->ymin - m && a->ymax <= b->ymax + m;
}

namespace {

bool properCrossing(T_stElement* p, T_stElement* f, T_stKxPoint* x, int* any) {
  T_stKxPoint p1, p2;
  int n = 0;
  int r = element_intersect(p, f, 1, 0, &p1, &p2, &n);
  *any = r != 0 && n > 0;
  if (!*any) return false;
  *x = p1;
  const double e0 = g_kxEps.Eps0;
  return std::fabs(p1.x - f->x) > e0 || std::fabs(p1.y - f->y) > e0;
}

void setEnd(T_stElement* p, const T_stKxPoint& x) {
  p->x = x.x;
  p->y = x.y;
  p->flags &= ~0x8u;
  element_update(p);
}

// Cuts the loop P -> E -> F (E a spike) off the ring at the crossing X of P and F into a new
// ring set aside.
void cutLoop(T_stElement* p, T_stElement* e, T_stElement* f, const T_stKxPoint& x, T_stContour* setAside) {
  T_stElement* a = element_split_at_point(&x, p);
  T_stElement* b = element_split_at_point(&x, f);
  T_stCrossing* node = crossing_push(kx_crossings());
  node->a = a;
  node->b = b;
  node->x = x.x;
  node->y = x.y;
  node->z = x.z;
  b->flags |= 0x2u;
  T_stContour* owner = a->owner;
  element_swap_next(a, b);
  T_stContour* loop = contour_new_first_child(setAside);
  loop->head = e;
  loop->flags |= 0x1u;
  contour_claim_elements(loop);
  if (owner) contour_claim_elements(owner);
}

void removeReversedInRing(T_stContour* c, T_stContour* setAside) {
  int steps = contour_element_count(c);
  T_stElement* e = c->head;
  // Each step keeps or removes one element: the walk is bounded by the ring's length.
  while (steps-- > 0 && c->head && c->head->next != c->head && c->head->next->next != c->head) {
    if (e->flags & 0x1u) {
      e = e->next;
      continue;
    }
    T_stElement* p = e->prev;
    T_stElement* f = e->next;
    T_stElement* twoAfter = c->head->next->next;
    bool wasFirst = e == c->head || p == c->head;
    T_stKxPoint x;
    int any = 0;
    if (properCrossing(p, f, &x, &any)) {
      if (g_vMode && element_is_spike(e)) {
        cutLoop(p, e, f, x, setAside);
        if (wasFirst) c->head = twoAfter;
        contour_claim_elements(c);
      } else {
        setEnd(p, x);
        element_remove(e);
        element_update(f);
        if (wasFirst) c->head = twoAfter;
      }
      e = f;
      continue;
    }
    if (element_is_short(e, 0.001)) {
      if (!any) {
        T_stKxPoint p1, p2;
        int n = 0;
        if (element_intersect(p, f, 0, 1, &p1, &p2, &n)) {
          if (element_contains_point(&p1, p) && element_contains_point(&p1, f)) setEnd(p, p1);
          else element_snap_start(&p1, &p2, e);
        }
      }
      element_remove(e);
      element_update(p);
      element_update(f);
      p->flags &= ~0x8u;
      e = f;
      continue;
    }
    e = e->next;  // a longer reversed element without a usable crossing stays
  }
}

// Outside V mode a ring's reversed elements go without touching anything but the ring (no loop
// is set aside, no crossing recorded): each ring is done as soon as it is made.
void removeReversedOfNewRing(T_stContour* c) {
  if (c->head) removeReversedInRing(c, nullptr);
}

}  // namespace

void offset_remove_reversed(T_stContour* raw, T_stContour* setAside) {
  for (T_stContour* c = raw->child; c; c = c->next)
    if (c->head) removeReversedInRing(c, setAside);
}

namespace {

// The raw offset of a region with its reversed elements removed.
void rawOffset(T_stContour* g, T_stContour* r, T_stContour* s, double d) {
  if (g_vMode) {
    if (g->head) pocket_offset_elements(g, r, d);
    crossing_clear(kx_crossings());
    offset_remove_reversed(r, s);
  } else {
    if (g->head) pocket_offset_elements_each(g, r, d, removeReversedOfNewRing);
    crossing_clear(kx_crossings());
  }
}

}  // namespace

int offset_is_set_aside(const T_stContour* c) {
  const double e0 = g_kxEps.Eps0;
  if (c->flags & 0x1u) return 1;
  if (c->sourceArea > 0.0 && c->area < -e0) return 1;
  if (c->area < -e0 && c->parent && std::fabs(c->parent->area) < std::fabs(c->area) - e0) return 1;
  const T_stElement* h = c->head;
  const T_stElement* e = h;
  while (e) {
    if (!(e->flags & 0x1u) || (e->flags & 0x2u)) return 1;
    e = e->next;
    if (e == h) break;
  }
  return 0;
}

namespace {

bool isFree(const T_stContour* c) { return !(c->flags & 0x1u); }
void setAside(T_stContour* c) { c->flags |= 0x1u; }

const T_stContour* sourceOwner(const T_stContour* c) {
  return c->head && c->head->source ? c->head->source->owner : nullptr;
}

}  // namespace

void offset_select_valid(T_stContour* raw) {
  const double e0 = g_kxEps.Eps0;
  T_stContour* largest = nullptr;
  for (T_stContour* c = raw->child; c; c = c->next)
    if (isFree(c) && c->area > 0.0 && c->sourceArea > 0.0 && (!largest || c->area > largest->area)) largest = c;
  if (largest) {
    for (T_stContour* c = raw->child; c; c = c->next) {
      if (c == largest || !isFree(c) || !(c->area > 0.0 && c->sourceArea > 0.0)) continue;
      double smallest = 0.0;
      int found = 0;
      const T_stElement* h = c->head;
      for (const T_stElement* e = h; e;) {
        if (e->source && e->source->owner) {
          double a = e->source->owner->area;
          if (!found || a < smallest) smallest = a;
          found = 1;
        }
        e = e->next;
        if (e == h) break;
      }
      if (found && smallest < 0.0) c->sourceArea = smallest;
    }
  }
  for (T_stContour* c = raw->child; c; c = c->next) {
    if (!isFree(c)) continue;
    if (c->area > 0.0 && c->sourceArea > 0.0) {
      for (T_stContour* d = raw->child; d; d = d->next) {
        if (d == c || !isFree(d) || !(d->area < 0.0 && d->sourceArea < 0.0)) continue;
        if (std::fabs(d->area) > c->area && contour_inside_contour(c, d)) {
          setAside(c);
          setAside(d);
        }
      }
    } else if (c->area < -e0 && c->area > c->sourceArea) {
      setAside(c);
    }
  }
  for (T_stContour* c = raw->child; c; c = c->next)
    if (isFree(c)) c->flags &= ~0x2u;
  while (true) {
    T_stContour* t = nullptr;
    for (T_stContour* c = raw->child; c; c = c->next)
      if (isFree(c) && !(c->flags & 0x2u) && c->area > 0.0 && (!t || c->area < t->area)) t = c;
    if (!t) break;
    t->flags |= 0x2u;
    for (T_stContour* h = raw->child; h;) {
      T_stContour* next = h->next;
      if (h != t && isFree(h) && !(h->flags & 0x2u) && h->area < -e0 && std::fabs(h->area) < t->area &&
          contour_inside_contour(h, t))
        contour_move_under(h, t);
      h = next;
    }
  }
  for (T_stContour* c = raw->child; c; c = c->next) {
    if (!isFree(c) || !(c->area > e0)) continue;
    for (T_stContour* d = raw->child; d; d = d->next) {
      if (d == c || !(d->sourceArea < 0.0 && d->area < -e0)) continue;
      if (sourceOwner(d) == sourceOwner(c)) continue;
      if (contour_box_within(c, d)) {
        if (isFree(d)) setAside(c);
        setAside(d);
      }
    }
  }
  for (T_stContour* c = raw->child; c; c = c->next)
    if (c->area < -e0) setAside(c);
}

namespace {

// A new record for a ring of the raw offset, taking its marks: the first child of `parent`, or
// the sibling right after `after` when one is given.
T_stContour* takeRing(T_stContour* parent, T_stContour* from, T_stContour* after) {
  T_stContour* n;
  if (after) {
    n = contour_new();
    contour_insert_after(after, n);
  } else {
    n = contour_new_first_child(parent);
  }
  n->head = from->head;
  from->head = nullptr;
  n->xmin = from->xmin;
  n->xmax = from->xmax;
  n->ymin = from->ymin;
  n->ymax = from->ymax;
  n->area = from->area;
  n->sourceArea = from->sourceArea;
  n->tag = from->tag;
  contour_claim_elements(n);
  return n;
}

void distribute(T_stContour* raw, T_stContour* next, T_stContour* aside) {
  for (T_stContour* c = raw->child; c; c = c->next) {
    T_stContour* n = takeRing(offset_is_set_aside(c) ? aside : next, c, nullptr);
    // The islands keep their order under the new record, each taken after the one before.
    T_stContour* last = nullptr;
    for (T_stContour* k = c->child; k; k = k->next) {
      if (!offset_is_set_aside(k)) last = takeRing(n, k, last);
      else takeRing(aside, k, nullptr);
    }
  }
}

}  // namespace

void offset_classify_step(T_stContour* region, T_stContour* raw, T_stContour* next, T_stContour* aside,
                          double distance) {
  contour_tree_update_boxes_and_areas(raw);
  tree_mark_starts_near(region, raw, distance);
  offset_select_valid(raw);
  distribute(raw, next, aside);
}

// ---------------------------------------------------------------------------------------------
// Levels.

namespace {

// Rings whose region is about to be freed must not point at its elements any more.
void clearSources(T_stContour* c) {
  for (; c; c = c->next) {
    T_stElement* h = c->head;
    for (T_stElement* e = h; e;) {
      e->source = nullptr;
      e = e->next;
      if (e == h) break;
    }
    clearSources(c->child);
  }
}

}  // namespace

// The caller's region stays in the caller's tree when the level count stops the offset at once
// (the callers then read it as the source of the rings), and is freed otherwise; the regions of
// later levels belong to the engine.
int offset_region_levels(T_stContour* g, T_stContour* result, T_stContour* asideOut, int a, int levelCount) {
  const double d = g_offsetDistance;
  const int callerLevel = a;
  T_stContour holder;
  contour_init(&holder);
  const ContourUnwindGuard holderGuard(&holder);
  while (true) {
    contour_group_clean_small(g, 0, g_kxEps.Eps24, g_kxEps.Eps25, g_kxEps.Eps6, g_kxEps.Eps9);
    if (kx_live_drawing()) {
      kx_draw_set_pen(9);
      kx_draw_contour_and_children(g);
    }
    T_stContour r, n, s;
    contour_init(&r);
    contour_init(&n);
    contour_init(&s);
    // Each ring belongs to one of the three at a time (the classification moves a ring's elements
    // to a new record of n or s, leaving the raw record without any).
    const ContourUnwindGuard rawGuard(&r), nextGuard(&n), asideGuard(&s);
    rawOffset(g, &r, &s, d);
    T_stCrossing* list = kx_crossings();
    // The loops cut off so far wait in the side list until the resolution has run.
    *kx_side_crossings() = list->next;
    list->next = nullptr;
    contour_tree_find_intersections(&r);
    if (contour_tree_resolve_intersections(&r) < 0) {
      // A broken ring: the computation cannot go on with it.
      crossing_clear(list);
      contour_free_descendants(&r);
      contour_free_descendants(&s);
      contour_free_descendants(&holder);
      return -1;
    }
    // The rings' elements and boxes were brought up to date by the classification (the rings
    // moved into n unchanged): no second pass over them.
    offset_classify_step(g, &r, &n, &s, d);
    int reached = n.child ? a + 1 : a;
    if (reached > g_deepest) g_deepest = reached;
    if (kx_live_drawing()) {
      kx_draw_set_pen(4);
      kx_draw_tree(&n);
    }
    contour_free_subtree_records(&r);
    // A level that cannot be written fails the computation (the writer logged error 14): a
    // toolpath missing its rings must not look complete.
    bool broken = !contour_ring_closes(g);
    for (T_stContour* k = g->child; k && !broken; k = k->next) broken = !contour_ring_closes(k);
    if (broken) {
      // The ring's links loop without its head: no walk over it (writing, drawing, freeing) would
      // end. Its elements stay with the pool, and the computation fails as for a broken ring.
      kx_error("%s", kx_error_text(50));
      g->head = nullptr;
      for (T_stContour* k = g->child; k; k = k->next) k->head = nullptr;
      crossing_clear(kx_crossings());
      contour_free_descendants(&n);
      contour_free_descendants(&s);
      contour_free_descendants(&holder);
      return -1;
    }
    bool written = !(a > 0 && g_offsetFile) || contour_write_with_children(g, g_offsetFile) == 0;
    if (kx_live_drawing()) {
      kx_draw_set_pen(1);
      kx_draw_contour_and_children(g);
    }
    const bool stop = written && ((a + 1 >= levelCount && levelCount > 0) || kx_test_break());
    if (stop && g_saveRemainder && n.child && g_offsetFile) {
      for (T_stContour* c = n.child; written && c; c = c->next)
        written = contour_write_with_children(c, g_offsetFile) == 0;
      if (kx_live_drawing()) {
        kx_draw_set_pen(1);
        kx_draw_tree(&n);
      }
    }
    if (!written) {
      crossing_clear(kx_crossings());
      contour_free_descendants(&n);
      contour_free_descendants(&s);
      contour_free_descendants(&holder);
      return -1;
    }
    if (stop) {
      if (a > callerLevel) {
        clearSources(n.child);
        clearSources(s.child);
      }
      contour_adopt_children(result, &n);
      contour_adopt_children(asideOut, &s);
      contour_free_descendants(&holder);
      return reached;
    }
    clearSources(n.child);
    contour_free_descendants(&s);
    if (a == callerLevel) contour_delete_subtree(g);
    else contour_free_descendants(&holder);
    if (!n.child || n.child->next) {
      contour_sort_by_element_count(&n);
      const int deepest = offset_tree_regions(&n, result, asideOut, a + 1, levelCount);
      clearSources(result->child);
      clearSources(asideOut->child);
      contour_free_descendants(&n);
      return deepest < 0 ? -1 : g_deepest;
    }
    g = n.child;
    contour_set_only_child(g, &holder);
    a = a + 1;
  }
}

namespace {

// The end of a list of children, kept while lists are appended to it: thousands of regions add
// their rings one after the other without walking the rings already there.
class ListEnd {
 public:
  explicit ListEnd(T_stContour* root) : m_root(root), m_last(root->child) {
    while (m_last && m_last->next) m_last = m_last->next;
  }
  void take(T_stContour* from) { m_last = contour_adopt_children_after(m_root, m_last, from); }

 private:
  T_stContour* m_root;
  T_stContour* m_last;
};

}  // namespace

int offset_tree_regions(T_stContour* tree, T_stContour* result, T_stContour* aside, int firstLevel,
                        int levelCount) {
  if (firstLevel == 0) g_deepest = 0;
  // Each region gives its rings to lists of its own, appended in order to the caller's.
  ListEnd resultEnd(result), asideEnd(aside);
  for (T_stContour* c = tree->child; c;) {
    T_stContour* next = c->next;
    T_stContour r, s;
    contour_init(&r);
    contour_init(&s);
    const ContourUnwindGuard resultGuard(&r), asideGuard(&s);
    const int reached = offset_region_levels(c, &r, &s, firstLevel, levelCount);
    resultEnd.take(&r);
    asideEnd.take(&s);
    if (reached < 0) return -1;
    c = next;
  }
  return g_deepest;
}

int kx_offset_tree(T_stKxvFile* file, T_stContour* tree, T_stContour* result, T_stContour* aside, double distance,
                   int firstLevel, int levelCount) {
  if (distance <= 0.001) {
    if (file) kx_message("For [%s] dec = %f ", kxv_path(file), distance);
    else kx_message("For base dec = %f ", distance);
    contour_copy_tree_two_levels(result, tree);
    result->xmin = tree->xmin;
    result->xmax = tree->xmax;
    result->ymin = tree->ymin;
    result->ymax = tree->ymax;
    return 1;
  }
  g_offsetFile = file;
  g_offsetDistance = distance;
  return offset_tree_regions(tree, result, aside, firstLevel, levelCount);
}
