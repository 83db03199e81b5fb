// Tangential linking: every closed trajectory entered and left tangentially on a short lead-in
// and a mirrored lead-out, at a junction found along the trajectory where the leads hit nothing;
// a tab of uncut material or an overlap may be left round the junction.
#include <cmath>
#include <cstring>

#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

const char kTag[] = "[RAC_TGT 1.02]";

// A place on a ring: an element and a fraction of it.
struct Place {
  T_stElement* e;
  double f;
};

const double kTwoPi = 6.283185307179586;

// An arc taken from its points, centre and sense alone (the stored angles of a ring handed in
// may never have been worked out): the angle of its start and its signed sweep, negative
// clockwise. Ends that meet make a whole turn when the arc is the ring's only element, else
// nothing.
struct ArcSpan {
  double cx, cy, r, a0, sweep;
};

ArcSpan SpanOf(const T_stElement* e) {
  const T_stElement* s = element_start(e);
  ArcSpan g;
  g.cx = e->arc->cx;
  g.cy = e->arc->cy;
  g.r = element_arc_radius(e);
  g.a0 = std::atan2(s->y - g.cy, s->x - g.cx);
  const bool cw = e->type == KX_ARC_CW;
  if (s->x == e->x && s->y == e->y) {
    g.sweep = s == e ? (cw ? -kTwoPi : kTwoPi) : 0.0;
    return g;
  }
  double sweep = std::atan2(e->y - g.cy, e->x - g.cx) - g.a0;
  if (cw) {
    while (sweep >= 0.0) sweep -= kTwoPi;
    while (sweep < -kTwoPi) sweep += kTwoPi;
  } else {
    while (sweep <= 0.0) sweep += kTwoPi;
    while (sweep > kTwoPi) sweep -= kTwoPi;
  }
  g.sweep = sweep;
  return g;
}

double Length(const T_stElement* e) {
  if (element_is_arc(e) && e->arc) {
    const ArcSpan g = SpanOf(e);
    return std::fabs(g.sweep * g.r);
  }
  const T_stElement* p = element_start(e);
  return std::hypot(e->x - p->x, e->y - p->y);
}

// Point and unit direction of travel at a place; the element's own ends at fractions 0 and 1.
void PointAt(const Place& at, T_stKxPoint* p, double* ux, double* uy) {
  const T_stElement* e = at.e;
  const T_stElement* s = element_start(e);
  p->z = s->z + at.f * (e->z - s->z);
  if (element_is_arc(e) && e->arc) {
    const ArcSpan g = SpanOf(e);
    const double a = g.a0 + at.f * g.sweep;
    p->x = g.cx + g.r * std::cos(a);
    p->y = g.cy + g.r * std::sin(a);
    const double sense = g.sweep >= 0.0 ? 1.0 : -1.0;
    *ux = -std::sin(a) * sense;
    *uy = std::cos(a) * sense;
  } else {
    p->x = s->x + at.f * (e->x - s->x);
    p->y = s->y + at.f * (e->y - s->y);
    const double len = std::hypot(e->x - s->x, e->y - s->y);
    *ux = len > 0.0 ? (e->x - s->x) / len : 1.0;
    *uy = len > 0.0 ? (e->y - s->y) / len : 0.0;
  }
  if (at.f <= 0.0) *p = {s->x, s->y, s->z};
  else if (at.f >= 1.0) *p = {e->x, e->y, e->z};
}

// The place `d` along the ring from `at` (backwards for d < 0). A place within 0.005 of an
// element's end snaps to it.
Place Walk(Place at, double d) {
  if (d >= 0.0) {
    double left = (1.0 - at.f) * Length(at.e);
    while (d > left + 1e-12) {
      d -= left;
      at.e = at.e->next;
      at.f = 0.0;
      left = Length(at.e);
    }
    const double len = Length(at.e);
    at.f = len > 0.0 ? at.f + d / len : 1.0;
  } else {
    d = -d;
    double left = at.f * Length(at.e);
    while (d > left + 1e-12) {
      d -= left;
      at.e = at.e->prev;
      at.f = 1.0;
      left = Length(at.e);
    }
    const double len = Length(at.e);
    at.f = len > 0.0 ? at.f - d / len : 0.0;
  }
  const double len = Length(at.e);
  if (len * (1.0 - at.f) < 0.005) at.f = 1.0;
  else if (len * at.f < 0.005) at.f = 0.0;
  return at;
}

// Appends to `c` the piece of element e from fraction f0 to f1.
void AddPiece(T_stContour* c, const T_stElement* e, double f0, double f1) {
  if (f1 <= f0) return;
  T_stKxPoint end;
  double ux, uy;
  PointAt({const_cast<T_stElement*>(e), f1}, &end, &ux, &uy);
  if (element_is_arc(e) && e->arc) {
    const T_stKxPoint centre = {e->arc->cx, e->arc->cy, end.z};
    const double r = element_arc_radius(e);
    if (e->type == KX_ARC_CW) contour_add_cw_arc(c, &end, &centre, r);
    else contour_add_ccw_arc(c, &end, &centre, -r);
  } else {
    contour_add_line(c, &end);
  }
}

// Appends the ring (of length `total`) from `at` forward over the distance d, 0 < d. The piece
// ends on the element of the place reached once less than half a turn is left to go, so that
// rounding in the walked lengths neither cuts the ring short nor adds a turn.
void AddAlong(T_stContour* c, Place at, double d, double total) {
  const Place to = Walk(at, d);
  double walked = 0.0;
  for (int guard = 0; guard < 1 << 24; ++guard) {
    const double len = Length(at.e);
    const double rest = (1.0 - at.f) * len;
    if (at.e == to.e && to.f >= at.f && d - walked < (to.f - at.f) * len + total / 2.0) {
      AddPiece(c, at.e, at.f, to.f);
      return;
    }
    AddPiece(c, at.e, at.f, 1.0);
    walked += rest;
    at.e = at.e->next;
    at.f = 0.0;
  }
}

double RingLength(const T_stContour* c) {
  double total = 0.0;
  const T_stElement* e = c->head;
  do {
    total += Length(e);
    e = e->next;
  } while (e != c->head);
  return total;
}

// The lead at point P with direction u: the lead-in from its outer end to P, or the lead-out
// from P to its outer end. Its outer end goes to `outer`.
void MakeLead(T_stContour* lead, const T_stKxPoint& P, double ux, double uy, double L, double r, bool in,
              T_stKxPoint* outer) {
  const double nx = -uy, ny = ux;
  const T_stKxPoint Q = {P.x + L * nx, P.y + L * ny, P.z};
  *outer = Q;
  if (r > 0.0 && 2.0 * r >= L) {
    const T_stKxPoint M = {(P.x + Q.x) / 2.0, (P.y + Q.y) / 2.0, P.z};
    if (in) {
      contour_add_start_xyz(lead, Q.x, Q.y, Q.z);
      contour_add_ccw_arc(lead, &P, &M, -L / 2.0);
    } else {
      contour_add_start_xyz(lead, P.x, P.y, P.z);
      contour_add_ccw_arc(lead, &Q, &M, -L / 2.0);
    }
  } else if (r > 0.0) {
    const double h1 = std::sqrt(std::fabs(L * L - 2.0 * r * L));
    const T_stKxPoint C = {P.x + r * nx, P.y + r * ny, P.z};
    const double a = in ? r * h1 / (r - L) : r * h1 / (L - r);
    const double b = r * L / (L - r);
    const T_stKxPoint T1 = {P.x + a * ux + b * nx, P.y + a * uy + b * ny, P.z};
    if (in) {
      contour_add_start_xyz(lead, Q.x, Q.y, Q.z);
      contour_add_line(lead, &T1);
      contour_add_ccw_arc(lead, &P, &C, -r);
    } else {
      contour_add_start_xyz(lead, P.x, P.y, P.z);
      contour_add_ccw_arc(lead, &T1, &C, -r);
      contour_add_line(lead, &Q);
    }
  } else if (in) {
    contour_add_start_xyz(lead, Q.x, Q.y, Q.z);
    contour_add_line(lead, &P);
  } else {
    contour_add_start_xyz(lead, P.x, P.y, P.z);
    contour_add_line(lead, &Q);
  }
  contour_update_box(lead);
  contour_direction_data(lead);
}

// Whether a lead is acceptable: its outer end on the right side of T, crossing no closed
// obstacle but at P, and (with the drilling check) a free circle round its outer end.
bool LeadFits(const T_stContour* lead, const T_stKxPoint& P, const T_stKxPoint& Q, T_stContour* T,
              T_stContour* obstacles, const RacParams& p, bool drill) {
  const bool inside = point_in_contour(Q.x, Q.y, T) != 0;
  if (inside && T->area < 0.0) return false;
  if (!inside && T->area >= 0.0) return false;
  T_stContour* first = obstacles ? obstacles : T;
  if (contour_list_closed_crosses_elsewhere(first, const_cast<T_stContour*>(lead), &P, p.eliminationFilter))
    return false;
  if (drill) {
    T_stContour root;
    contour_init(&root);
    T_stContour* circle = contour_add_circle(&root, Q.x, Q.y, p.drillRadius, 0);
    contour_set_z(circle, Q.z);
    const T_stKxPoint far = {1e300, 1e300, 0.0};
    const bool crosses = contour_list_closed_crosses_elsewhere(first, circle, &far, p.eliminationFilter) != 0;
    contour_free_descendants(&root);
    if (crosses) return false;
  }
  return true;
}

// Drops every element that repeats the point written before it.
void DropRepeats(T_stContour* c) {
  T_stElement* h = c->head;
  for (T_stElement* e = h->next; e != h;) {
    T_stElement* next = e->next;
    const T_stElement* p = e->prev;
    if (e->x == p->x && e->y == p->y && e->z == p->z) element_remove(e);
    e = next;
  }
}

int Emit(T_stContour* linked, T_stKxvFile* file, T_stContour* output) {
  if (output) {
    T_stContour* c = contour_new_last_child(output);
    contour_copy(c, linked);
    contour_free_elements(linked);
    contour_update_box(c);
    return 0;
  }
  const int r = file ? contour_write(file, linked) : 0;
  contour_free_elements(linked);
  return r;
}

// Writes a contour unchanged (a copy into the output tree).
int EmitUnchanged(T_stContour* c, T_stKxvFile* file, T_stContour* output) {
  if (output) {
    T_stContour* k = contour_new_last_child(output);
    contour_copy(k, c);
    return 0;
  }
  return file ? contour_write(file, c) : 0;
}

// A trajectory whose last point equals its first is a ring: its leading start goes.
bool CloseTest(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return false;
  if (!element_is_start(h)) return true;
  const T_stElement* last = contour_last_element(c);
  if (last == h || last->x != h->x || last->y != h->y || last->z != h->z) return false;
  element_remove(h);
  return c->head != nullptr;
}

void Simple(RacParams* p, double length, int in, int out, double drill, bool overlap) {
  std::memset(p, 0, sizeof *p);
  p->length = std::fabs(length);
  p->radius = 0.3 * p->length;
  p->drillRadius = drill * p->length;
  p->flags = (in ? RAC_IN | RAC_DRILL_IN : 0) | (out ? RAC_OUT | RAC_DRILL_OUT : 0);
  if (in && out && overlap) {
    p->flags |= RAC_REMAINING | RAC_OVERLAP;
    p->remaining = -0.1 * p->length;
  }
  p->totalControl = 1;
  p->findStep = 0.1;
  p->eliminationFilter = 0.001;
}

}  // namespace

const char* rac_version() { return kTag; }

int rac_link_contour(T_stContour* T, T_stContour* obstacles, const RacParams* params, T_stKxvFile* file,
                     T_stContour* output, int number) {
  RacParams p = *params;
  if (!T->head || element_is_start(T->head)) return EmitUnchanged(T, file, output) == 0 ? 0 : -1;
  const bool reversed = (p.flags & RAC_REVERSE) != 0;
  if (reversed) contour_reverse_ring(T, 1);
  contour_update_box(T);
  T->area = contour_signed_area(T);
  if (p.remaining < 0.0 && (p.flags & RAC_REMAINING)) p.flags |= RAC_OVERLAP;
  const double h = std::fabs(p.remaining) / 2.0;
  const bool around = (p.flags & (RAC_REMAINING | RAC_OVERLAP)) != 0;
  const bool overlap = (p.flags & RAC_OVERLAP) != 0;
  const double total = RingLength(T);
  // The run written from the entry to the exit: one turn, less the tab or with the overlap. A tab
  // that takes the whole ring leaves nothing to link.
  const double along = !around ? total : (overlap ? total + 2.0 * h : total - 2.0 * h);
  int result = 0;
  bool found = false;
  T_stElement* e = T->head;
  do {
    // An element without length has no direction to enter along: its point is the next one's start.
    const bool usable = along > 0.0 && Length(e) > 0.0;
    for (double t = 0.0; usable && t < 1.0 - 1e-12 && !found; t += p.findStep) {
      const Place junction = {e, t};
      Place entry = junction, exit = junction;
      if (around) {
        entry = Walk(junction, overlap ? -h : h);
        exit = Walk(junction, overlap ? h : -h);
      }
      T_stKxPoint P, X, Q, Q2;
      double ux, uy, vx, vy;
      PointAt(entry, &P, &ux, &uy);
      PointAt(exit, &X, &vx, &vy);
      T_stContour leadIn, leadOut;
      contour_init(&leadIn);
      contour_init(&leadOut);
      bool ok = true;
      if (p.flags & RAC_IN) {
        MakeLead(&leadIn, P, ux, uy, p.length, p.radius, true, &Q);
        ok = LeadFits(&leadIn, P, Q, T, obstacles, p, (p.flags & RAC_DRILL_IN) != 0);
      }
      if (ok && (p.flags & RAC_OUT)) {
        MakeLead(&leadOut, X, vx, vy, p.length, p.radius, false, &Q2);
        ok = LeadFits(&leadOut, X, Q2, T, obstacles, p, (p.flags & RAC_DRILL_OUT) != 0);
      }
      if (ok) {
        // Lead-in, the ring from the entry round to the exit, lead-out.
        T_stContour linked;
        contour_init(&linked);
        if (p.flags & RAC_IN) {
          for (T_stElement* k = leadIn.head; k; k = k->next) {
            contour_add_copy(&linked, k);
            if (k->next == leadIn.head) break;
          }
        } else {
          contour_add_start_xyz(&linked, P.x, P.y, P.z);
        }
        AddAlong(&linked, entry, along, total);
        if (p.flags & RAC_OUT) {
          for (T_stElement* k = leadOut.head->next; k != leadOut.head; k = k->next) contour_add_copy(&linked, k);
        }
        DropRepeats(&linked);
        result = Emit(&linked, file, output) == 0 ? 1 : -1;
        found = true;
      }
      contour_free_elements(&leadIn);
      contour_free_elements(&leadOut);
    }
    e = e->next;
  } while (!found && e != T->head);
  if (!found) {
    kx_message(kx_error_text(1), number, T->head->x, T->head->y);
    result = EmitUnchanged(T, file, output) == 0 ? 0 : -1;
  }
  if (reversed) contour_reverse_ring(T, 1);
  return result;
}

int rac_link_tree_simple(T_stKxvFile* file, T_stContour* output, T_stContour* tree, double, double length, int in,
                         int out) {
  int count = 0;
  const bool link = std::fabs(length) > 0.001 && (in == 1 || out == 1);
  RacParams p;
  Simple(&p, length, in == 1, out == 1, 0.2, true);
  for (T_stContour* c = tree->child; c; c = c->next) {
    if (link) {
      if (rac_link_contour(c, tree->child, &p, file, output, count) < 0) return -1;
    } else if (EmitUnchanged(c, file, output) != 0) {
      return -1;
    }
    ++count;
  }
  return count;
}

int rac_link_contour_simple(T_stContour* output, T_stContour* c, T_stContour* obstacles, double length, int in,
                            int out, int overlap) {
  if (!output) return 0;
  if (std::fabs(length) > 0.001 && (in == 1 || out == 1)) {
    RacParams p;
    Simple(&p, length, in == 1, out == 1, 0.1, overlap != 0);
    rac_link_contour(c, obstacles, &p, nullptr, output, 0);
  } else {
    EmitUnchanged(c, nullptr, output);
  }
  return 1;
}

int rac_compute(const char* outputPath, const char* inputPath, const RacParams* params, double startX,
                double startY, double startZ) {
  kx_set_start_point(startX, startY, startZ);
  RacParams p = *params;
  if (p.drillRadius > p.length && (p.flags & (RAC_DRILL_IN | RAC_DRILL_OUT))) {
    kx_error("%s", kx_error_text(0));
    return -1;
  }
  if (!(p.eliminationFilter > 0.0 && p.eliminationFilter < 0.1)) p.eliminationFilter = 0.001;
  if (!(p.findStep > 0.05 && p.findStep < 0.95)) p.findStep = 0.1;
  T_stKxvFile* in = kxv_open(inputPath);
  if (!in) {
    kx_error(kx_error_text(12), inputPath);
    return -1;
  }
  char temp[KX_PATH_SIZE];
  const bool inPlace = !outputPath || !outputPath[0] || kx_same_path(outputPath, inputPath);
  const char* target = outputPath;
  if (inPlace) {
    if (!kx_temp_file_beside(temp, inputPath, "RCT")) {
      kxv_close(in);
      kx_error("%s", kx_error_text(21));
      return -1;
    }
    target = temp;
  }
  T_stKxvFile* out = kxv_create(target);
  if (!out) {
    kxv_close(in);
    kx_error(kx_error_text(11), target);
    if (inPlace) kxv_remove(temp);
    return -1;
  }
  *kxv_header(out) = *kxv_header(in);
  kxv_append_title(out, rac_version());
  int run = kxv_save_header(out) == 0 ? 0 : 14;
  const int logging = kx_set_logging(1);
  T_stContour tree;
  contour_init(&tree);
  int number = 0;
  if (run == 0 && p.totalControl == 1) {
    kxv_close(in);
    in = nullptr;
    if (kxv_load_contour_list(inputPath, nullptr, &tree) <= 0) run = -2;
    // Open trajectories are written unchanged; the closed ones link against all of them.
    for (T_stContour* c = tree.child; run == 0 && c;) {
      T_stContour* next = c->next;
      if (!CloseTest(c)) {
        kx_message(kx_error_text(2), number, c->head->x, c->head->y);
        if (contour_write(out, c) != 0) run = 14;
        contour_delete(c);
      }
      ++number;
      c = next;
    }
    number = 0;
    for (T_stContour* c = tree.child; run == 0 && c; c = c->next)
      if (rac_link_contour(c, tree.child, &p, out, nullptr, number++) < 0) run = 14;
  } else if (run == 0) {
    T_stContour c;
    contour_init(&c);
    int got;
    while (run == 0 && (got = kxv_read_contour(in, &c)) == 1) {
      if (CloseTest(&c)) {
        if (rac_link_contour(&c, nullptr, &p, out, nullptr, number) < 0) run = 14;
      } else {
        kx_message(kx_error_text(2), number, c.head->x, c.head->y);
        if (contour_write(out, &c) != 0) run = 14;
      }
      ++number;
      contour_free_elements(&c);
    }
    contour_free_elements(&c);
    if (got < 0) run = 13;
  }
  contour_free_descendants(&tree);
  kx_set_logging(logging);
  if (in) kxv_close(in);
  if (kxv_close(out) != 0 && run == 0) run = 14;
  if (run != 0) {
    kx_error(kx_error_text(19), "Tangential", run, inputPath);
    kxv_remove(target);
    return -1;
  }
  if (inPlace) {
    if (!kxv_is_extended_with_data(temp)) {
      kxv_remove(temp);
      kx_error(kx_error_text(18), inputPath);
      return -1;
    }
    // One atomic step: the input is never lost between a removal and a rename.
    if (!kx_replace_file(temp, inputPath)) {
      kxv_remove(temp);
      kx_error(kx_error_text(14), -1, inputPath);
      return -1;
    }
  }
  return 0;
}
