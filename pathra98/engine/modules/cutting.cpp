// Vinyl cutting with a drag knife: every trajectory is cut unchanged in shape; at corners whose
// angle lies in a chosen range the trajectory is either cut apart (the knife lifts and turns) or
// given a corner loop, a small circular detour outside the corner during which the blade swivels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

// Loads trajectories, reshapes or divides them at their corners and writes the outcome at one or
// more cutting depths. Input whose last point equals its start becomes a ring without a start
// element, which the other functions test with IsClosed. Depending on the cutter and open modes,
// each trajectory then goes to CopyPlain, SplitCorners or AddLoops, which append to one result
// list and flag the first piece made from each source. WritePasses relies on that flag to finish
// all depths of one source before the next. Corner data has to be computed after the rings are
// formed and before any corner is judged.
const char kTag[] = "[Cutting 1.01]";
const uint32_t kGroupStart = 0x10000u;  // contour flag: first trajectory made from one source
const uint32_t kLoopFlag = 0x1000u;     // element flag: part of a corner loop
const double kPi = 3.14159265358979323846;

// A ring has no start element: its head is a cutting element that begins where the last one ends.
// An empty contour counts as open.
bool IsClosed(const T_stContour* c) { return c->head && !element_is_start(c->head); }

// The corner at the end of e qualifies: both elements long enough, |turn| strictly between.
bool Qualifies(const T_stElement* e, double minLength, double minAngle, double maxAngle) {
  const T_stElement* n = e->next;
  if (element_is_start(e) || !n || element_is_start(n)) return false;
  if (!(e->length > minLength && n->length > minLength)) return false;
  // Left and right turns count alike. A right-angle corner gives 1.571, inside the default range
  // of 0.0872 to 2.9 radians.
  const double a = std::fabs(e->corner);
  return a > minAngle && a < maxAngle;
}

// Calls f(e, last) on every cutting element of C in order: a ring from its head, an open
// trajectory from the element after its start.
template <class F>
void ForEachCutting(T_stContour* C, F f) {
  // The head is read once on entry, so a caller that wants another starting element must move
  // C->head before this call. A lone start element gives no calls at all.
  T_stElement* h = C->head;
  T_stElement* e = IsClosed(C) ? h : h->next;
  if (e == h && !IsClosed(C)) return;
  for (;;) {
    const bool last = e->next == h;
    f(e, last);
    if (last) break;
    e = e->next;
  }
}

T_stContour* NewResult(T_stContour* result, bool groupStart) {
  T_stContour* c = contour_new_last_child(result);
  if (groupStart) c->flags |= kGroupStart;
  return c;
}

// The first point of a trajectory: the end of a ring's last element, an open one's start.
void AddStart(T_stContour* c, const T_stContour* C) {
  // For a ring this depends on the current head, so it must run after any change of head.
  const T_stElement* p = IsClosed(C) ? contour_last_element(C) : C->head;
  contour_add_start_xyz(c, p->x, p->y, p->z);
}

void CopyPlain(T_stContour* result, T_stContour* C) {
  T_stContour* c = NewResult(result, true);
  AddStart(c, C);
  ForEachCutting(C, [&](T_stElement* e, bool) { contour_add_copy(c, e); });
}

void SplitCorners(T_stContour* result, T_stContour* C, double minLength, double minAngle, double maxAngle,
                  bool allowed) {
  const bool closed = IsClosed(C);
  T_stElement* h = C->head;
  // A ring is turned so that it begins just after its first qualifying corner. Otherwise the
  // stretch across the old head would be cut as two pieces with a lift at a place that is no
  // corner. With no qualifying corner the head stays put and the ring remains one piece.
  if (closed) {
    T_stElement* e = h;
    do {
      if (Qualifies(e, minLength, minAngle, maxAngle)) {
        C->head = h = e->next;
        break;
      }
      e = e->next;
    } while (e != h);
  }
  T_stContour* c = NewResult(result, true);
  AddStart(c, C);
  ForEachCutting(C, [&](T_stElement* e, bool last) {
    contour_add_copy(c, e);
    // The last element opens no new piece, since nothing would follow its start point. A square
    // with four qualifying corners thus gives four pieces of one side each; only the first carries
    // the group flag.
    if (!last && allowed && Qualifies(e, minLength, minAngle, maxAngle)) {
      c = NewResult(result, false);
      contour_add_start_xyz(c, e->x, e->y, e->z);
    }
  });
}

// Appends the elements of the loop at the end of `corner` to target; returns the first arc.
T_stElement* Loop(T_stContour* obstacles, int tries, T_stContour* target, const T_stElement* corner, double A,
                  double L, double R, int side) {
  (void)side;
  // The end tangent of the corner element comes from its stored fields, so direction data must be
  // current, and corner->next must exist.
  const double ax = corner->tx, ay = corner->ty;
  double bv[2];
  element_start_tangent(corner->next, bv);
  // Outside of the corner: away from the angle between the way back and the way on.
  double mx = ax - bv[0], my = ay - bv[1];
  double ml = std::hypot(mx, my);
  // When both tangents are equal the path runs straight on and their difference has no direction;
  // the normal to the left of travel serves instead.
  if (ml < 1e-12) {
    mx = -ay;
    my = ax;
    ml = 1.0;
  }
  mx /= ml;
  my /= ml;
  // A is the angle between the two sides, not the turn. A circle of radius R touches both extended
  // sides when its centre lies R / sin(A/2) from the corner.
  const double h = std::sin(A / 2.0);
  const T_stKxPoint K = {corner->x, corner->y, corner->z};
  T_stKxPoint Pin, Pfar, Pout, C;
  double r = R;
  const int checks = tries > 0 && obstacles ? tries : 1;
  for (int i = 0; i < checks; ++i) {
    double d = h > 0.0 ? R / h : L;
    r = R;
    // L limits the reach from the corner to the far point. Scaling keeps r = d * h, so the circle
    // still touches both lines. With A = 90 degrees, R = 2.5 and L = 5.5, d + r would be 6.04; d
    // becomes 3.22 and r 2.28.
    if (d + r > L) {
      d = L / (1.0 + h);
      r = L - d;
    }
    C = {K.x + d * mx, K.y + d * my, K.z};
    // Projecting the centre on the two tangents gives the touching points. pa is positive, so the
    // knife runs on past the corner; pb is negative, so it comes back onto the line of the next
    // side ahead of the corner and already points along it.
    const double pa = (C.x - K.x) * ax + (C.y - K.y) * ay;
    const double pb = (C.x - K.x) * bv[0] + (C.y - K.y) * bv[1];
    Pin = {K.x + pa * ax, K.y + pa * ay, K.z};
    Pout = {K.x + pb * bv[0], K.y + pb * bv[1], K.z};
    Pfar = {C.x + r * mx, C.y + r * my, K.z};
    if (!(tries > 0 && obstacles)) break;
    T_stContour root;
    contour_init(&root);
    // The trial loop is a ring without a start element: its first line begins at K because its
    // last line ends there.
    T_stContour* test = contour_new_last_child(&root);
    const double cross = (Pin.x - C.x) * (Pfar.y - C.y) - (Pin.y - C.y) * (Pfar.x - C.x);
    contour_add_line(test, &Pin);
    if (cross > 0.0) {
      contour_add_ccw_arc(test, &Pfar, &C, -r);
      contour_add_ccw_arc(test, &Pout, &C, -r);
    } else {
      contour_add_cw_arc(test, &Pfar, &C, r);
      contour_add_cw_arc(test, &Pout, &C, r);
    }
    contour_add_line(test, &K);
    contour_update_box(test);
    contour_direction_data(test);
    // The loop meets its own source contour at the corner, hence K and a tolerance are passed
    // along.
    const int crosses = contour_list_crosses_elsewhere(obstacles, test, &K, 0.01);
    contour_free_descendants(&root);
    if (!crosses) break;
    // Halving L shrinks the loop once d + r exceeds the new limit. From 5.5, five attempts use
    // 5.5, 2.75, 1.375, 0.6875 and 0.34375; the points computed last are the ones appended below.
    L /= 2.0;
  }
  // The sign tells which way round leads from the entry point to the far point. The detour is
  // split there into two equal arcs, each sweeping 90 degrees plus A/2, so 135 degrees each at a
  // right-angle corner.
  const double cross = (Pin.x - C.x) * (Pfar.y - C.y) - (Pin.y - C.y) * (Pfar.x - C.x);
  contour_add_line(target, &Pin)->flags |= kLoopFlag;
  T_stElement* first;
  if (cross > 0.0) {
    first = contour_add_ccw_arc(target, &Pfar, &C, -r);
    contour_add_ccw_arc(target, &Pout, &C, -r)->flags |= kLoopFlag;
  } else {
    first = contour_add_cw_arc(target, &Pfar, &C, r);
    contour_add_cw_arc(target, &Pout, &C, r)->flags |= kLoopFlag;
  }
  first->flags |= kLoopFlag;
  contour_add_line(target, &K)->flags |= kLoopFlag;
  // The first arc ends at the far point, which AddLoops uses as a possible new start for a ring.
  return first;
}

void AddLoops(T_stContour* source, int tries, T_stContour* result, T_stContour* C, const T_stCutterParam& p,
              int selection, bool tangential) {
  const bool closed = IsClosed(C);
  // Rings get loops at negative turns only, whatever the selection. For open trajectories 2 picks
  // negative turns, 3 positive ones and 4 both.
  const bool onNegative = closed || selection == 2 || selection == 4;
  const bool onPositive = !closed && (selection == 3 || selection == 4);
  T_stElement* h = C->head;
  T_stContour made;
  contour_init(&made);
  T_stContour* c = contour_new_last_child(&made);
  AddStart(c, C);
  T_stElement* nearest = nullptr;
  double best = 1e300;
  int loops = 0;
  ForEachCutting(C, [&](T_stElement* e, bool last) {
    contour_add_copy(c, e);
    const bool atEnd = last && !closed;
    if (!atEnd && e->length > p.minLength && e->next->length > p.minLength && !element_is_start(e->next)) {
      const double turn = e->corner;
      double A = -1.0;
      // The limits apply here to the angle between the sides, pi minus the turn, while
      // SplitCorners compares the turn itself. A turn of 10 degrees (0.175) leaves 2.967, above
      // the default 2.9, so it gets no loop, yet it would be split.
      if (turn < 0.0 && onNegative && kPi + turn > p.minAngle && kPi + turn < p.maxAngle) A = kPi + turn;
      else if (turn > 0.0 && onPositive && kPi - turn > p.minAngle && kPi - turn < p.maxAngle) A = kPi - turn;
      if (A > 0.0) {
        T_stElement* far = Loop(source, tries, c, e, A, p.loopLength, p.transitionRadius, turn < 0.0 ? 1 : -1);
        ++loops;
        const double d = std::hypot(far->x - h->x, far->y - h->y);
        if (d < best) {
          best = d;
          nearest = far;
        }
      }
    }
  });
  // A ring that received no loop is discarded as copied and linked from its source instead. The
  // pieces are unlinked one by one before they join the result, and only the first opens a group.
  if (closed && loops == 0 && tangential) {
    contour_free_descendants(&made);
    T_stContour linked;
    contour_init(&linked);
    rac_link_contour_simple(&linked, C, source->child, std::min(3.3333 * p.transitionRadius, p.loopLength), 1, 1,
                            1);
    bool firstOne = true;
    while (linked.child) {
      T_stContour* k = linked.child;
      contour_unlink(k);
      if (firstOne) k->flags |= kGroupStart;
      firstOne = false;
      contour_add_last_child(result, k);
    }
    return;
  }
  if (closed && nearest) {
    // The ring (its start element dropped) restarts at the far point of the nearest loop.
    T_stElement* s = c->head;
    // Without its start element the copy is a ring again, so its head can move freely. The knife
    // then enters and leaves at the outermost point of a loop rather than on the contour itself.
    element_remove(s);
    c->head = nearest->next;
    contour_insert_start(c);
  }
  c->flags |= kGroupStart;
  // The contour is taken out of the temporary tree first, otherwise freeing that tree would free
  // it too.
  contour_unlink(c);
  contour_add_last_child(result, c);
  contour_free_descendants(&made);
}

void SetLevels(T_stContour* c, double startHeight, double surfaceZ, double d) {
  if (IsClosed(c)) contour_insert_start(c);
  T_stElement* s = c->head;
  if (!s) return;
  s->type = KX_START;
  s->z = surfaceZ + startHeight;
  T_stElement* n = s->next;
  const double z = surfaceZ - d;
  // Without a vertical plunge the first cutting move would slope down from the start height. None
  // is added when the first element already ends at the start's x and y.
  if (n != s && (n->x != s->x || n->y != s->y)) {
    T_stElement* plunge = element_new(KX_LINE);
    plunge->x = s->x;
    plunge->y = s->y;
    plunge->z = z;
    element_insert_after(s, plunge);
  }
  for (T_stElement* e = s->next; e != s; e = e->next) {
    e->z = z;
    if (e->arc) e->arc->cz = z;
  }
}

// Every group cut in all its passes before the next: the number of trajectories written, -1 on a
// write failure, KX_ABORTED on Escape.
int WritePasses(T_stKxvFile* out, T_stContour* result, const T_stCutterParam& p, int passes, double* box) {
  const double step = p.depth / passes;
  int written = 0;
  for (T_stContour* g = result->child; g;) {
    T_stContour* end = g->next;
    while (end && !(end->flags & kGroupStart)) end = end->next;
    for (int i = 0; i < passes; ++i) {
      // The last pass takes the full depth directly, so rounding in step cannot leave it short.
      // Depth 1 in 3 passes gives 0.333, 0.667 and 1.
      const double d = i == passes - 1 ? p.depth : (i + 1) * step;
      for (T_stContour* c = g; c != end; c = c->next) {
        T_stContour copy;
        contour_init(&copy);
        // SetLevels changes heights and may insert elements, so each pass works on a fresh copy.
        contour_copy(&copy, c);
        SetLevels(&copy, p.startHeight, p.surfaceZ, d);
        if (kx_live_drawing()) kx_draw_contour(&copy);
        const int r = contour_write(out, &copy);
        for (const T_stElement* e = copy.head; e; e = e->next) {
          const double b[6] = {e->x, e->y, e->z, e->x, e->y, e->z};
          kxmod::BoxWiden(box, b);
          if (e->next == copy.head) break;
        }
        contour_free_elements(&copy);
        if (r != 0) return -1;
        ++written;
      }
    }
    // Escape is looked at once per group, after all its passes.
    if (kx_test_break()) return KX_ABORTED;
    g = end;
  }
  return written;
}

}  // namespace

const char* cutting_version() { return kTag; }

void cutting_init_params(T_stCutterParam* p) {
  // Everything not set below is zero. With cutterMode 0 trajectories are copied plain, and loops
  // are not checked for crossings, until the caller changes these fields. Angles are in radians:
  // 0.0872 is about 5 degrees, 2.9 about 166.
  std::memset(p, 0, sizeof *p);
  p->version = 1;
  p->toolShape = 1;
  p->toolRadius = 6.0;
  p->toolAngle = 15.0;
  p->tipWidth = 0.1;
  p->depth = 1.0;
  p->passes = 1;
  p->startZ = 1.0;
  p->startHeight = 1.0;
  p->minAngle = 0.0872;
  p->maxAngle = 2.9;
  p->minLength = 0.1;
  p->transitionRadius = 2.5;
  p->loopLength = 5.5;
  p->reserved2[0] = p->reserved2[1] = 1.0;
}

T_stElement* cutting_corner_loop(T_stContour* obstacles, int tries, T_stContour* target, const T_stElement* corner,
                                 double angle, double loopLength, double radius, int side) {
  // target must already end at the corner, because the loop is appended as a line from there. Null
  // obstacles or zero tries skip the crossing test.
  return Loop(obstacles, tries, target, corner, angle, loopLength, radius, side);
}

int cutting_compute(const char* outputPath, const char* geometryPath, const T_stCutterParam* params) {
  const T_stCutterParam p = *params;
  return kxmod::Guarded(outputPath, [&]() -> int {
    kx_begin_run();
    kxmod::StartPoint(p.startX, p.startY, p.startZ);
    T_stContour source, result;
    contour_init(&source);
    contour_init(&result);
    const int n = kxv_load_contour_list(geometryPath, nullptr, &source);
    if (n <= 0) {
      contour_free_descendants(&source);
      kx_error(kx_error_text(13), n, geometryPath);
      return 0;
    }
    // Trajectories that end where they start are rings.
    for (T_stContour* c = source.child; c;) {
      // The successor is fetched first because c may be deleted. The test against h keeps a lone
      // start element from being taken for a closed ring.
      T_stContour* next = c->next;
      T_stElement* h = c->head;
      const T_stElement* l = h ? contour_last_element(c) : nullptr;
      if (h && element_is_start(h) && l != h && l->x == h->x && l->y == h->y && l->z == h->z) element_remove(h);
      if (!c->head) contour_delete(c);
      c = next;
    }
    for (T_stContour* c = source.child; c; c = c->next) {
      T_stElement* e = c->head;
      do {
        // Done once the start elements are gone, so that in a ring the last and first elements are
        // neighbours and the corner between them counts.
        element_update(e);
        e = e->next;
      } while (e != c->head);
    }
    contour_tree_direction_data(&source);
    contour_tree_areas(&source);
    const int tries = p.checkIntersections == 1 ? 5 : 0;
    for (T_stContour* C = source.child; C; C = C->next) {
      const bool closed = IsClosed(C);
      // Mode 2 gives rings loops and lets openMode choose for open trajectories: 0 copies, 1
      // splits, other values go to AddLoops as the selection. Mode 1 splits rings, and open ones
      // unless openMode is 0.
      if (p.cutterMode == 2) {
        if (closed) AddLoops(&source, tries, &result, C, p, 2, p.tangential != 0);
        else if (p.openMode == 0) CopyPlain(&result, C);
        else if (p.openMode == 1) SplitCorners(&result, C, p.minLength, p.minAngle, p.maxAngle, true);
        else AddLoops(&source, tries, &result, C, p, p.openMode, false);
      } else if (p.cutterMode == 1) {
        if (closed || p.openMode != 0) SplitCorners(&result, C, p.minLength, p.minAngle, p.maxAngle, true);
        else CopyPlain(&result, C);
      } else {
        CopyPlain(&result, C);
      }
    }
    contour_free_descendants(&source);
    const int count = contour_tree_count(&result);
    const int passes = p.passes < 1 ? 1 : p.passes;
    T_stKxvFile* out = kxv_create(outputPath);
    if (!out) {
      contour_free_descendants(&result);
      kx_error(kx_error_text(11), outputPath);
      return 0;
    }
    T_stKxvHeader* h = kxv_header(out);
    contour_tree_update_boxes(&result);
    contour_tree_box(&result);
    h->xmin = result.xmin;
    h->xmax = result.xmax;
    h->ymin = result.ymin;
    h->ymax = result.ymax;
    h->zmin = p.surfaceZ - p.depth;
    h->zmax = p.surfaceZ + p.startHeight;
    kxmod::SetTool(h, p.toolNumber, p.toolRadius, p.toolAngle, p.tipWidth, p.tipRadius);
    kxmod::SetMachining(h, passes > 1 ? 3 : 2, p.depth, 0.0, 0, count * passes);
    kxv_append_title(out, cutting_version());
    // A failed header save gives -1, which skips the passes and ends in the failure branch below.
    int written = kxv_save_header(out) == 0 ? 0 : -1;
    double box[6];
    kxmod::BoxEmpty(box);
    if (written == 0) written = WritePasses(out, &result, p, passes, box);
    contour_free_descendants(&result);
    if (written > 0) {
      // The box and count of what was really written replace the values estimated before the
      // passes.
      kxmod::BoxToHeader(h, box);
      h->trajectoryCount = static_cast<int16_t>(written);
    }
    const int saved = kxmod::SaveAndClose(out, outputPath);
    // The file is closed before it is removed. An abort is reported by its own code, apart from
    // the 0 for failure.
    if (written == KX_ABORTED) {
      kxv_remove(outputPath);
      return KX_ABORTED;
    }
    // A write failure or a cut without a single trajectory is no toolpath.
    if (!saved || written <= 0) {
      if (written == 0) kx_error(kx_error_text(18), outputPath);
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}
