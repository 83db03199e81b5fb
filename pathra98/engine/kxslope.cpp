// Contour Z passes and ramped entry: one 2D contour cut down to a depth in several passes, each
// pass plunging at the start (plain passes) or descending along the contour at a slope until it
// reaches its level (ramped passes, helical on closed contours, zig-zag on open ones).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxoutput.h"
#include "kxpasses.h"
#include "kxvfile.h"

namespace {

// The elements form a ring, so the one before the head is the last.
T_stElement* lastOf(T_stContour* c) { return c->head ? c->head->prev : nullptr; }

// An arc record carries its centre at the same Z as its end point, so it can only describe an arc
// at constant height. Fields not set stay zero.
int writeXYZ(T_stKxvFile* f, int type, double x, double y, double z, const T_stArcData* arc) {
  T_stKxvRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = (unsigned char)type;
  r.v[0] = x;
  r.v[1] = y;
  r.v[2] = z;
  if (arc) {
    r.v[3] = arc->cx;
    r.v[4] = arc->cy;
    r.v[5] = z;
  }
  return kxv_write_record(f, &r) == 0 ? 0 : -1;
}

// An arc walked from its end to its start turns the other way round.
int opposite(int type) { return type == KX_ARC_CW ? KX_ARC_CCW : KX_ARC_CW; }

// Points of an arc walked from its start (or back from its end), Z moving from z0 to z1; the
// final point is written by the caller.
int writeArcSteps(T_stKxvFile* f, const T_stElement* e, int back, double z0, double z1, int* n) {
  double chord, minChord, maxChord, tolerance;
  kx_chord_params(&chord, &minChord, &maxChord, &tolerance);
  const T_stArcData* a = e->arc;
  double r = std::fabs(a->radius);
  int count = 1;
  double step = kx_arc_steps(r, a->sweep, minChord, maxChord, tolerance, &count);
  // Keeps the division below from meeting zero.
  if (count < 1) count = 1;
  *n = count;
  // With 4 steps from 0 to -2 the loop writes -0.5, -1 and -1.5, and the caller adds the point at
  // -2.
  double dz = (z1 - z0) / count;
  for (int i = 1; i < count; i++) {
    // The step is added as it comes, so it has to carry the sign of the sweep.
    double angle = back ? a->endAngle - i * step : a->startAngle + i * step;
    if (writeXYZ(f, KX_LINE, a->cx + r * std::cos(angle), a->cy + r * std::sin(angle), z0 + i * dz, nullptr) < 0)
      return -1;
  }
  return 0;
}

// Used where Z changes along the element: an arc becomes chords that share the descent evenly. The
// last point comes from the stored coordinates, not from the angle, so the next element starts
// exactly where this one ended.
int writeLinearised(T_stKxvFile* f, const T_stElement* e, int back, double z0, double z1) {
  const T_stElement* p = element_start(e);
  double x = back ? p->x : e->x, y = back ? p->y : e->y;
  if (element_is_arc(e) && e->arc) {
    int n;
    if (writeArcSteps(f, e, back, z0, z1, &n) < 0) return -1;
  }
  return writeXYZ(f, KX_LINE, x, y, z1, nullptr);
}

}  // namespace

// Ignores the element's own Z. A start element is written as a line, which makes it the plunge to
// the new level at the beginning of a pass.
int element_write_plain(T_stKxvFile* f, const T_stElement* e, double level) {
  if (element_is_arc(e) && e->arc) return writeXYZ(f, e->type, e->x, e->y, level, e->arc);
  return writeXYZ(f, KX_LINE, e->x, e->y, level, nullptr);
}

// Walking backwards, the move ends at the element's start point.
int element_write_plain_back(T_stKxvFile* f, const T_stElement* e, double level) {
  const T_stElement* p = element_start(e);
  if (element_is_arc(e) && e->arc) return writeXYZ(f, opposite(e->type), p->x, p->y, level, e->arc);
  return writeXYZ(f, KX_LINE, p->x, p->y, level, nullptr);
}

// The contour's own Z is a floor the tool does not go below. Returns 1 while the level is still
// above that floor, which means deeper passes have work left: for a point at -5, level -2 gives Z
// -2 and 1, level -6 gives Z -5 and 0. On return *z is the tool height from which the next element
// continues.
int element_write_level(T_stKxvFile* f, const T_stElement* e, double level, double* z) {
  double target = std::max(level, e->z);
  int above = level > e->z ? 1 : 0;
  int r;
  if (element_is_start(e) || !element_is_arc(e) || !e->arc) r = writeXYZ(f, KX_LINE, e->x, e->y, target, nullptr);
  else if (target == *z) r = writeXYZ(f, e->type, e->x, e->y, target, e->arc);
  else r = writeLinearised(f, e, 0, *z, target);
  *z = target;
  return r < 0 ? -1 : above;
}

// The floor is taken from the element's start point, as that is where the backward move ends.
int element_write_level_back(T_stKxvFile* f, const T_stElement* e, double level, double* z) {
  const T_stElement* p = element_start(e);
  double target = std::max(level, p->z);
  int above = level > p->z ? 1 : 0;
  int r;
  if (element_is_start(e) || !element_is_arc(e) || !e->arc)
    r = writeXYZ(f, KX_LINE, p->x, p->y, target, nullptr);
  else if (target == *z) r = writeXYZ(f, opposite(e->type), p->x, p->y, target, e->arc);
  else r = writeLinearised(f, e, 1, *z, target);
  *z = target;
  return r < 0 ? -1 : above;
}

// Here slope is the drop in Z per unit of length. From Z 0 with slope 0.1 and length 20 the drop
// would be 2; with the level at -1.5 it stops there. The shortened drop is spread over the whole
// element, so the descent gets flatter, not steeper.
int element_write_ramp(T_stKxvFile* f, const T_stElement* e, double level, double* z, double slope) {
  double target = std::max(std::max(*z - slope * e->length, level), e->z);
  int r = writeLinearised(f, e, 0, *z, target);
  *z = target;
  return r;
}

// Same descent as element_write_ramp, with the floor read at the point the backward move arrives
// at.
int element_write_ramp_back(T_stKxvFile* f, const T_stElement* e, double level, double* z, double slope) {
  const T_stElement* p = element_start(e);
  double target = std::max(std::max(*z - slope * e->length, level), p->z);
  int r = writeLinearised(f, e, 1, *z, target);
  *z = target;
  return r;
}

const char* slope_version_tag() { return "[SLOPE 1.00]"; }

// Sets *out to the element that ends at the requested point. Returns 0 after a split, -1 for a
// point at the element's start, -2 for one before it, and 1 for the end, beyond it or a start
// element; in those cases nothing is inserted.
int element_split_at(T_stElement* e, double fraction, T_stElement** out) {
  if (fraction < 0.0) {
    *out = e->prev;
    return -2;
  }
  if (fraction == 0.0) {
    *out = e->prev;
    return -1;
  }
  if (fraction >= 1.0 || element_is_start(e)) {
    *out = fraction == 1.0 ? e : e->next;
    return 1;
  }
  const T_stElement* p = element_start(e);
  T_stElement* n = element_new(e->type);
  // The new arc first takes the full arc data; both halves are recomputed below once their end
  // points are known.
  if (element_is_arc(e) && e->arc && n->arc) *n->arc = *e->arc;
  if (element_is_arc(e) && e->arc) {
    double r = std::fabs(e->arc->radius);
    double a = e->arc->startAngle + fraction * e->arc->sweep;
    n->x = e->arc->cx + r * std::cos(a);
    n->y = e->arc->cy + r * std::sin(a);
  } else {
    n->x = p->x + fraction * (e->x - p->x);
    n->y = p->y + fraction * (e->y - p->y);
  }
  n->z = p->z + fraction * (e->z - p->z);
  // The new element takes the first part and e keeps the rest with its old end point, so pointers
  // to e held by callers still mark the same place on the contour.
  element_insert_before(e, n);
  // This must follow the insertion, since the start point of e is now the end of n. The new part
  // goes first because the remainder begins at it.
  for (T_stElement* k : {n, e}) {
    if (element_is_arc(k) && k->arc) element_complete_arc(k);
    element_update(k);
    element_direction_data(k);
  }
  element_corner_angle(n);
  element_corner_angle(e);
  if (n->prev && n->prev != n) element_corner_angle(n->prev);
  *out = n;
  return 0;
}

// Returns the element that ends at the given distance from the start, splitting one if needed.
// With two elements of length 10 and a distance of 15, the second is split at fraction 0.5. If the
// contour is too short the result is null and *length becomes the total length, which
// contour_open_ramp relies on.
T_stElement* contour_point_at_length(T_stContour* c, double* length) {
  T_stElement* h = c->head;
  double d = *length, sum = 0.0;
  T_stElement* e = h;
  while (e) {
    double next = sum + e->length;
    if (next > d) {
      T_stElement* out = nullptr;
      if (e->length > 0.0) element_split_at(e, (d - sum) / e->length, &out);
      return out ? out : e;
    }
    // The distance falls on an existing point, so no split is needed.
    if (next == d && !element_is_start(e)) return e;
    sum = next;
    e = e->next;
    if (e == h) break;
  }
  *length = sum;
  return nullptr;
}

// Measures from the end of the contour towards its start, but still returns the element that ends
// at the point found. If the contour is too short, *length becomes the length walked.
T_stElement* contour_point_at_length_back(T_stContour* c, double* length) {
  T_stElement* h = c->head;
  if (!h) {
    *length = 0.0;
    return nullptr;
  }
  double d = *length, sum = 0.0;
  T_stElement* e = h->prev;
  while (e && !element_is_start(e)) {
    double next = sum + e->length;
    if (next > d) {
      T_stElement* out = nullptr;
      // The fraction counts from the element's start: for a last element of length 10 and a
      // distance of 4 it is (10 - 4) / 10 = 0.6.
      element_split_at(e, (next - d) / e->length, &out);
      return out ? out : e;
    }
    // The point is the start of e, hence the end of the element before it.
    if (next == d) return e->prev;
    sum = next;
    if (e == h) break;
    e = e->prev;
  }
  *length = sum;
  return nullptr;
}

// Returns -1 for an empty contour or one no longer than 0.01, 1 for a closed one and 0 for an open
// one. Closed means that the ends agree exactly in x, y and z.
int contour_closure_kind(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return -1;
  double sum = 0.0;
  int long_enough = 0;
  T_stElement* e = h;
  do {
    sum += e->length;
    if (sum > 0.01) long_enough = 1;
    e = e->next;
  } while (e && e != h);
  if (!long_enough) return -1;
  if (h->type == KX_OPEN_START) {
    // The open mark is consumed here: a second call would judge the same contour by its
    // coordinates.
    h->type = KX_START;
    return 0;
  }
  T_stElement* last = lastOf(c);
  return h->x == last->x && h->y == last->y && h->z == last->z ? 1 : 0;
}

// The start is inserted first so that it receives the level too.
void contour_set_level(T_stContour* c, double level) {
  contour_insert_start(c);
  contour_set_z(c, level);
}

// Makes the ring begin at e, with a new start in front of it. The old start element is removed, so
// pointers to it must not be used afterwards.
void contour_restart_at(T_stContour* c, T_stElement* e) {
  T_stElement* h = c->head;
  if (h && element_is_start(h) && h != e) {
    element_remove(h);
  }
  c->head = e;
  contour_insert_start(c);
}

// Returns 0 for an empty contour, 1 when the passes are written and -1 on a write failure. A
// closed contour is cut in the same direction on every pass; an open one alternates, so each pass
// begins at the end where the previous one stopped.
int contour_plain_passes(T_stKxvFile* f, T_stContour* c, int floorMode, double clearance, double surface,
                         double depth, int passCount) {
  if (!c->head) return 0;
  contour_insert_start(c);
  T_stElement* s = c->head;
  T_stElement* last = lastOf(c);
  int closed = s->x == last->x && s->y == last->y && s->z == last->z;
  double z = surface + clearance;
  // With floorMode the entry height must not lie below the contour's own start.
  if (floorMode) z = std::max(z, s->z);
  if (writeXYZ(f, KX_START, s->x, s->y, z, nullptr) < 0) return -1;
  if (passCount < 1) passCount = 1;
  double step = depth / passCount;
  for (int i = 0; i < passCount; i++) {
    // A depth of 6 in 3 passes from surface 0 gives -2, -4 and -6. The last level is computed
    // directly so that rounding of the step cannot shift the final depth.
    double level = i == passCount - 1 ? surface - depth : surface - (i + 1) * step;
    int anyAbove = 0;
    if (closed || i % 2 == 0) {
      T_stElement* e = s;
      do {
        int r = floorMode ? element_write_level(f, e, level, &z) : element_write_plain(f, e, level);
        if (r < 0) return -1;
        if (r > 0) anyAbove = 1;
        e = e->next;
      } while (e && e != s);
    } else {
      // The walk begins at the start element, whose preceding point in the ring is the end of the
      // contour. That first record is therefore the plunge at the far end.
      T_stElement* e = s;
      do {
        int r = floorMode ? element_write_level_back(f, e, level, &z) : element_write_plain_back(f, e, level);
        if (r < 0) return -1;
        if (r > 0) anyAbove = 1;
        e = e->prev;
      } while (e && e != s);
    }
    // No point of the contour lies below this level, so further passes would only repeat the same
    // path.
    if (floorMode && !anyAbove) break;
  }
  return 1;
}

// Expects the head to be a start element and the contour to lie at its final level already, as
// contour_slope_passes arranges. Each pass descends around the ring to its target and then makes
// one full lap at that height.
int contour_closed_ramp(T_stKxvFile* f, T_stContour* c, double clearance, double surface, double depth,
                        int passCount, double slope) {
  T_stElement* s = c->head;
  if (writeXYZ(f, KX_START, s->x, s->y, surface + clearance, nullptr) < 0) return -1;
  // With no clearance the start record is already at the surface, and this move would have zero
  // length.
  if (clearance != 0.0 && writeXYZ(f, KX_LINE, s->x, s->y, surface, nullptr) < 0) return -1;
  double z = surface;
  double step = passCount < 2 ? depth : depth / passCount;
  int passes = passCount < 2 ? 1 : passCount;
  double target = surface;
  for (int i = 0; i < passes; i++) {
    target = i == passes - 1 ? surface - depth : target - step;
    // Ramp down along the ring, lap after lap, until the level is reached.
    T_stElement* e = c->head->next;
    T_stElement* ended = nullptr;
    double lapZ = z;
    // On a ring 100 long with slope 0.1, a step of 15 drops 10 in the first lap and the remaining
    // 5 in the second.
    while (z > target) {
      // The start element has no path of its own; passing it marks the end of a lap.
      if (element_is_start(e)) {
        if (ended && z >= lapZ) break;  // a lap that does not descend would never end
        lapZ = z;
        e = e->next;
        continue;
      }
      if (element_write_ramp(f, e, target, &z, slope) < 0) return -1;
      ended = e;
      e = e->next;
    }
    if (ended) {
      // The ring is restarted just after the last ramp element, so the level lap begins where the
      // tool stands. The old start is skipped because contour_restart_at removes it.
      T_stElement* next = ended->next;
      if (element_is_start(next)) next = next->next;
      contour_restart_at(c, next);
    }
    T_stElement* h = c->head;
    // The full lap at constant height removes the slanted floor left by the ramp.
    for (T_stElement* k = h->next; k && k != h; k = k->next) {
      if (element_write_level(f, k, target, &z) < 0) return -1;
    }
  }
  return 1;
}

// Even passes zig-zag down near the start and then cut level to the end; odd passes do the same
// from the end back to the start. The tool thus stays in the cut between passes.
int contour_open_ramp(T_stKxvFile* f, T_stContour* c, double clearance, double surface, double depth,
                      int passCount, double slope) {
  double step = passCount < 2 ? depth : depth / passCount;
  int passes = passCount < 2 ? 1 : passCount;
  // Forward turn point and the number of out-and-backs that descend one step.
  double l1 = step / (2.0 * slope);
  // One trip out and back covers twice this length: a step of 2 at slope 0.1 needs 20 of path, so
  // the turn lies 10 from the start.
  double len = l1;
  int forwardCount = 1;
  T_stElement* forwardTurn = contour_point_at_length(c, &len);
  // The contour is shorter than the wanted leg, and len now holds its total length.
  if (!forwardTurn) {
    double total = len;
    int a = (int)(step / (slope * total));
    // Takes the next even number of legs above a, so that the tool ends where it began and each
    // leg fits in the contour. Step 2, slope 0.1 and total 6 give a = 3, b = 4 and legs of 5, or
    // two round trips.
    int b = (a % 2) ? a + 1 : a + 2;
    double leg = step / (slope * b);
    forwardCount = b / 2;
    len = leg;
    forwardTurn = contour_point_at_length(c, &len);
    // Rounding can put the point just past the end; the last element then serves as the turn.
    if (!forwardTurn) forwardTurn = lastOf(c);
  }
  T_stElement* backTurn = nullptr;
  int backCount = 1;
  // The turn near the end is used by odd passes only, so a single pass needs none. Splitting here
  // leaves forwardTurn valid, because a split element keeps its end point.
  if (passes > 1) {
    len = l1;
    backTurn = contour_point_at_length_back(c, &len);
    if (!backTurn) {
      double total = len;
      int a = (int)(step / (slope * total));
      int b = (a % 2) ? a + 1 : a + 2;
      double leg = step / (slope * b);
      backCount = b / 2;
      len = leg;
      backTurn = contour_point_at_length_back(c, &len);
      if (!backTurn) backTurn = c->head;
    }
  }
  T_stElement* s = c->head;
  T_stElement* last = lastOf(c);
  if (writeXYZ(f, KX_START, s->x, s->y, surface + clearance, nullptr) < 0) return -1;
  if (clearance != 0.0 && writeXYZ(f, KX_LINE, s->x, s->y, surface, nullptr) < 0) return -1;
  double z = surface;
  // Every pass takes the same step; the last one is set to the exact depth in the loop.
  double target = surface - step;
  for (int i = 0; i < passes; i++) {
    if (i == passes - 1) target = surface - depth;
    if (i % 2 == 0) {
      for (int k = 0; k < forwardCount; k++) {
        for (T_stElement* e = s->next; e && e != s; e = e->next) {
          if (element_write_ramp(f, e, target, &z, slope) < 0) return -1;
          if (e == forwardTurn) break;
        }
        // The way back includes forwardTurn itself, since the tool stands at its end point.
        for (T_stElement* e = forwardTurn; e && e != s; e = e->prev) {
          if (element_write_ramp_back(f, e, target, &z, slope) < 0) return -1;
        }
      }
      // The tool is back at the start at the target height; this run to the end also cuts away the
      // ramp.
      for (T_stElement* e = s->next; e && e != s; e = e->next) {
        if (element_write_level(f, e, target, &z) < 0) return -1;
      }
    } else {
      for (int k = 0; k < backCount; k++) {
        T_stElement* e = last;
        // Stops before backTurn, because the element after it has already brought the tool to the
        // turn point.
        for (; e != s && e != backTurn; e = e->prev) {
          if (element_write_ramp_back(f, e, target, &z, slope) < 0) return -1;
        }
        // Going forward again therefore begins with the element after the turn.
        for (e = e->next; e != s; e = e->next) {
          if (element_write_ramp(f, e, target, &z, slope) < 0) return -1;
        }
      }
      for (T_stElement* e = last; e && e != s; e = e->prev) {
        if (element_write_level_back(f, e, target, &z) < 0) return -1;
      }
    }
    target -= step;
  }
  return 1;
}

// Does not use floorMode. Returns 0 for a contour too short to ramp on, otherwise the result of
// the chosen ramp.
int contour_slope_passes(T_stKxvFile* f, T_stContour* c, int /*floorMode*/, double clearance, double surface,
                         double depth, int passCount, double slope) {
  // Must come before contour_set_level: that call makes all heights equal, and ends that meet in
  // plan but differ in Z would then look closed.
  int kind = contour_closure_kind(c);
  if (kind < 0) return 0;
  // Puts the whole contour at the final depth, so the floor in the ramp and level writers limits
  // the cut to that depth and does not hold back the passes above it.
  contour_set_level(c, surface - depth);
  int r = kind == 1 ? contour_closed_ramp(f, c, clearance, surface, depth, passCount, slope)
                    : contour_open_ramp(f, c, clearance, surface, depth, passCount, slope);
  return r;
}

// A slope of exactly 0 selects plain passes; any other value selects ramped ones.
int contour_ramp_passes(T_stKxvFile* f, T_stContour* c, int floorMode, double clearance, double surface,
                        double depth, int passCount, double slope) {
  if (!c->head) return 0;
  if (slope != 0.0) {
    // The ramps depend on element lengths and arc angles, so these are brought up to date first;
    // plain passes use neither.
    contour_update_box(c);
    contour_direction_data(c);
    return contour_slope_passes(f, c, floorMode, clearance, surface, depth, passCount, slope);
  }
  if (c->head->type == KX_OPEN_START) c->head->type = KX_START;
  return contour_plain_passes(f, c, floorMode, clearance, surface, depth, passCount);
}

// Returns 1 when at least one contour was written and the input was read to its normal end, 0 when
// none was or reading stopped early, -1 on a write failure and KX_ABORTED on a user break. *count
// holds the contours written so far in each case.
int contour_file_ramp_passes(T_stKxvFile* output, T_stKxvFile* input, int* count, int floorMode, double clearance,
                             double surface, double depth, int passCount, double slope) {
  *count = 0;
  int last = 0;
  int aborted = 0;
  T_stContour c;
  contour_init(&c);
  while ((last = kxv_read_contour(input, &c)) == 1) {
    if (c.head) {
      T_stElement* first = c.head;
      // Kept for the message below, because the passes may replace the head element.
      double x = first->x, y = first->y;
      int r = contour_ramp_passes(output, &c, floorMode, clearance, surface, depth, passCount, slope);
      if (r < 0) {
        contour_free_elements(&c);
        kx_error(kx_error_text(14), -1, kxv_path(output));
        return -1;
      }
      if (r > 0) {
        if (kx_live_drawing()) kx_draw_contour(&c);
        (*count)++;
      } else {
        // A contour that gives no passes is reported with its position and skipped; the run goes
        // on.
        kx_message(kx_error_text(22), kxv_path(output), x, y);
      }
    }
    contour_free_elements(&c);
    // The break is tested between contours, so each one is either written completely or not begun.
    if (kx_test_break()) {
      aborted = 1;
      break;
    }
  }
  if (aborted) return KX_ABORTED;
  // The passes wait in the file's window: a write failure may only show when it is written out.
  if (kxv_flush(output) != 0) {
    kx_error(kx_error_text(14), -1, kxv_path(output));
    return -1;
  }
  return *count > 0 && last == 0 ? 1 : 0;
}

namespace {

// Returns 1 if a toolpath was written, 0 on a failure and KX_ABORTED after a user break. Index
// recording is switched off for the run, and every return after that must restore the previous
// setting.
int slopeBody(const char* outputPath, const char* inputPath, const T_stKxSlopeParams* p) {
  // Only angles strictly between 1 and 85 degrees give a ramp; anything else yields 0 and so plain
  // passes. An angle of 45 gives a slope of 1, one unit down per unit of path.
  double slope = (p->slopeAngle > 1.0 && p->slopeAngle < 85.0) ? std::tan(p->slopeAngle * M_PI / 180.0) : 0.0;
  kx_begin_run();
  kx_set_start_point(p->startX, p->startY, p->startZ);
  if (kx_live_drawing()) kx_draw_move_to(p->startX, p->startY, p->startZ);
  int recording = contour_set_index_recording(0);
  T_stKxvFile* in = kxv_open(inputPath);
  if (!in) {
    kx_error(kx_error_text(10), inputPath);
    contour_set_index_recording(recording);
    return 0;
  }
  T_stKxvFile* out = kxv_create(outputPath);
  if (!out) {
    kx_error(kx_error_text(11), outputPath);
    kxv_close(in);
    contour_set_index_recording(recording);
    return 0;
  }
  T_stKxvHeader* ih = kxv_header(in);
  T_stKxvHeader* oh = kxv_header(out);
  *oh = *ih;
  kxv_append_title(out, slope_version_tag());
  oh->toolIndex = p->toolShape;
  oh->toolRadius = p->toolRadius;
  oh->halfAngle = p->halfAngle;
  oh->tipWidth = p->tipWidth;
  oh->tipRadius = p->tipRadius;
  // The Z range is that of the whole job: the deepest pass and the clearance height at which each
  // contour is entered.
  oh->zmin = p->surface - p->depth;
  oh->zmax = p->surface + p->clearance;
  oh->flags = 1;
  oh->mode = 3;
  oh->depth = p->depth;
  oh->radialAllowance = 0.0;
  oh->secondValue = 0.0;
  oh->angle = 0.0;
  oh->trajectoryCount = 0;
  oh->machiningWord = 1;
  int count = 0;
  int result;
  // The header is written once before the contours so that they follow it in the file. Its count
  // is still 0 and is corrected by the second save.
  if (kxv_save_header(out) != 0 || kxv_seek(out, 0, SEEK_END) < 0) {
    result = -1;
  } else {
    // floorMode is 0, so plain passes run at the computed levels whatever Z the input contours
    // have.
    result = contour_file_ramp_passes(out, in, &count, 0, p->clearance, p->surface, p->depth, p->passCount, slope);
  }
  oh->trajectoryCount = (int16_t)count;
  int saved = kxv_save_header(out) == 0;
  kxv_close(out);
  kxv_close(in);
  contour_set_index_recording(recording);
  if (result < 0 || !saved) {
    // Neither an interrupted or truncated toolpath nor one with a stale header may reach a machine.
    kxv_remove(outputPath);
    if (!saved) kx_error(kx_error_text(40), -1, outputPath);
    return result == KX_ABORTED ? KX_ABORTED : 0;
  }
  if (count > 0) {
    // Contours were written but the input did not end normally: this is reported, yet the toolpath
    // is kept and counts as a success.
    if (result != 1) kx_error(kx_error_text(13), -1, inputPath);
    return 1;
  }
  kx_error(kx_error_text(18), inputPath);
  return 0;
}

// Carries the three arguments through the single pointer that kx_run_guarded hands on.
struct SlopeCall {
  const char* outputPath;
  const char* inputPath;
  const T_stKxSlopeParams* params;
};

int slopeCall(void* argument) {
  const SlopeCall& a = *static_cast<const SlopeCall*>(argument);
  return slopeBody(a.outputPath, a.inputPath, a.params);
}

}  // namespace

// The call record lives on this stack frame, so it is valid only while the guarded call runs.
int kx_slope_file(const char* outputPath, const char* inputPath, const T_stKxSlopeParams* params) {
  SlopeCall call = {outputPath, inputPath, params};
  int r = kx_run_guarded(slopeCall, &call);
  if (r == -1) {
    // Out of memory: the toolpath is incomplete.
    kxv_remove(outputPath);
    return 0;
  }
  return r;
}
