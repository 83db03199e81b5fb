// Offset of contour sets by the raw-offset-and-trim method: each element moves along its normal,
// corners are closed by arcs, mitres or marked connectors, the raw curves are cut at their
// crossings, the pieces made of marked connectors or lying closer to the source than the distance
// are dropped, and the rest is joined again.
//
// The distance test of the pieces asks for many probe points whether some source element lies
// nearer than the distance; a grid of the source's elements (NearGrid), built once per test,
// answers it from the few elements of one cell.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/contourops.h"

namespace kxset {

namespace {

constexpr double kSmall = 0.001;         // smallest distance, clean-up tolerance, corner threshold
constexpr double kMitreAngle = 0.017;    // turning angle above which a mitre is made
constexpr double kSmallGap = 0.01;       // smallest gap closed at a nearly straight corner
constexpr double kDistanceMargin = 0.0005;

double arcRadius(const T_stElement* e) {
  double r = std::fabs(e->arc->radius);
  if (r == 0.0) r = std::hypot(e->x - e->arc->cx, e->y - e->arc->cy);
  return r;
}

// Normal to the left of the direction of travel at a point of the element (line: its left normal;
// clockwise arc: away from the centre; counter-clockwise arc: towards it), and the direction.
void normalAt(const T_stElement* e, double px, double py, double* nx, double* ny) {
  if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    const double dx = e->x - s.x, dy = e->y - s.y;
    const double l = std::hypot(dx, dy);
    if (l > 0.0) {
      *nx = -dy / l;
      *ny = dx / l;
    } else {
      *nx = *ny = 0.0;
    }
    return;
  }
  const double r = arcRadius(e);
  const double k = e->type == KX_ARC_CW ? 1.0 : -1.0;
  if (r > 0.0) {
    *nx = k * (px - e->arc->cx) / r;
    *ny = k * (py - e->arc->cy) / r;
  } else {
    *nx = *ny = 0.0;
  }
}

// The direction of travel from a left normal: the normal turned clockwise.
void directionOf(double nx, double ny, double* tx, double* ty) {
  *tx = ny;
  *ty = -nx;
}

T_stElement* appendLine(T_stContour* w, double x, double y, uint32_t flags, const T_stElement* source) {
  T_stElement* n = contour_add_line_xy(w, x, y);
  n->flags = flags;
  n->source = const_cast<T_stElement*>(source);
  return n;
}

// Source elements in the cells of a uniform grid (each element in every cell its box widened by
// the distance reaches): the near test reads one cell.
class NearGrid {
 public:
  void Build(const T_stContour* root, double distance) {
    elements_.clear();
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
    int count = 0;
    for (const T_stContour* c = root->child; c; c = c->next) {
      if (!c->head) continue;
      const T_stElement* e = c->head;
      do {
        if (!element_is_start(e) || e->next == e) {
          elements_.push_back(e);
          xmin = std::min(xmin, e->xmin);
          xmax = std::max(xmax, e->xmax);
          ymin = std::min(ymin, e->ymin);
          ymax = std::max(ymax, e->ymax);
          ++count;
        }
        e = e->next;
      } while (e && e != c->head);
    }
    d_ = distance;
    if (count == 0) {
      nx_ = ny_ = 0;
      return;
    }
    x0_ = xmin - distance;
    y0_ = ymin - distance;
    const double w = xmax - xmin + 2.0 * distance, h = ymax - ymin + 2.0 * distance;
    // About two elements per cell, cells no smaller than the distance.
    double cell = std::sqrt(std::max(w * h, 1e-12) / std::max(count / 2, 1));
    cell = std::max(cell, distance);
    cell = std::max(cell, std::max(w, h) / 4096.0);
    inv_ = 1.0 / cell;
    nx_ = std::max(1, static_cast<int>(w * inv_) + 1);
    ny_ = std::max(1, static_cast<int>(h * inv_) + 1);
    start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    auto cells = [&](const T_stElement* e, auto f) {
      const int i0 = cx(e->xmin - distance), i1 = cx(e->xmax + distance);
      const int j0 = cy(e->ymin - distance), j1 = cy(e->ymax + distance);
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) f(static_cast<size_t>(j) * nx_ + i);
    };
    for (const T_stElement* e : elements_) cells(e, [&](size_t k) { ++start_[k + 1]; });
    for (size_t k = 0; k + 1 < start_.size(); ++k) start_[k + 1] += start_[k];
    items_.resize(start_.back());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (const T_stElement* e : elements_) cells(e, [&](size_t k) { items_[fill[k]++] = e; });
  }

  // True when an element lies closer than `limit` to the point.
  bool Near(double x, double y, double limit) const {
    if (nx_ == 0) return false;
    const int i = static_cast<int>(std::floor((x - x0_) * inv_));
    const int j = static_cast<int>(std::floor((y - y0_) * inv_));
    if (i < 0 || j < 0 || i >= nx_ || j >= ny_) return false;
    const size_t k = static_cast<size_t>(j) * nx_ + i;
    const T_stKxPoint p{x, y, 0.0};
    for (int n = start_[k]; n < start_[k + 1]; ++n) {
      const T_stElement* e = items_[n];
      if (!point_in_element_box(&p, e, d_)) continue;
      if (element_is_start(e)) {
        if (std::hypot(x - e->x, y - e->y) < limit) return true;
      } else if (point_element_distance(&p, e) < limit) {
        return true;
      }
    }
    return false;
  }

 private:
  int cx(double x) const { return std::clamp(static_cast<int>(std::floor((x - x0_) * inv_)), 0, nx_ - 1); }
  int cy(double y) const { return std::clamp(static_cast<int>(std::floor((y - y0_) * inv_)), 0, ny_ - 1); }

  std::vector<const T_stElement*> elements_;
  std::vector<const T_stElement*> items_;
  std::vector<int> start_;
  double x0_ = 0.0, y0_ = 0.0, inv_ = 1.0, d_ = 0.0;
  int nx_ = 0, ny_ = 0;
};

// The two probe points of a piece: at a/2 from the start of its first drawn element and at a/2
// before the end of its last element. False for a piece without elements.
bool probes(const T_stContour* k, double a, double* x1, double* y1, double* x2, double* y2) {
  const T_stElement* h = k->head;
  if (!h) return false;
  const T_stElement* first = element_is_start(h) && h->next && h->next != h ? h->next : h;
  const T_stElement* last = h->prev ? h->prev : h;
  element_point_at_distance(first, a / 2.0, false, x1, y1);
  element_point_at_distance(last, a / 2.0, true, x2, y2);
  return true;
}

void removeCloseIndexed(T_stContour* root, const NearGrid& grid, double distance) {
  for (T_stContour* k = root->child; k;) {
    T_stContour* next = k->next;
    double x1, y1, x2, y2;
    if (!probes(k, distance, &x1, &y1, &x2, &y2) || grid.Near(x1, y1, distance) || grid.Near(x2, y2, distance))
      contour_delete(k);
    k = next;
  }
}

// Closed contours that cross each other are resolved into the region they cover before the
// offset (an offset of overlapping outlines is otherwise meaningless); the open ones stay behind.
void resolveClosed(T_stContour* source, T_stContour** firstOpen) {
  if (*firstOpen == source->child) return;
  T_stContour closed;
  contour_init(&closed);
  contour_adopt_children(&closed, source);
  T_stContour* open = *firstOpen;
  if (open) {
    open->prev->next = nullptr;
    open->prev = nullptr;
  }
  // The closed contours back in the source, the open ones behind them: also when memory runs out
  // on the way, so that the source's owner frees them.
  const auto rejoin = [&] {
    contour_adopt_children(source, &closed);
    if (open) {
      T_stContour* last = source->child;
      while (last && last->next) last = last->next;
      for (T_stContour* k = open; k; k = k->next) k->parent = source;
      if (last) {
        last->next = open;
        open->prev = last;
      } else {
        source->child = open;
      }
    }
  };
  try {
    if (contour_set_resolve_region(&closed)) {
      T_stContour* ignored = nullptr;
      contour_set_prepare_region(&closed, &ignored);
    }
  } catch (...) {
    rejoin();
    throw;
  }
  rejoin();
}

// Where several pieces of the raw offset cross at nearly one point, rounding may drop the tiny
// piece that closes a contour around the cluster, and the whole contour would then be lost as
// open. A contour whose ends lie within 1% of the distance, large against that gap, is closed by
// a line across it (the offset is off by less than the gap there).
void closeNearlyClosed(T_stContour* root, double d) {
  const double gap = std::max(kSmall, 0.01 * d);
  for (T_stContour* k = root->child; k; k = k->next) {
    T_stElement* h = k->head;
    if (!h || !element_is_start(h) || contour_element_count(k) < 4) continue;
    const T_stElement* last = h->prev;
    const double g = std::hypot(last->x - h->x, last->y - h->y);
    if (g > gap) continue;
    contour_update_box(k);
    if (std::max(k->xmax - k->xmin, k->ymax - k->ymin) < 10.0 * gap) continue;
    h->type = KX_LINE;
    element_update(h);
    k->head = h->next;
    k->parity = kKindClosed;
  }
}

// Spikes: a line followed by a line that runs straight back along it (an offset around a cusp can
// leave them). The pair becomes one line from the first one's start to the second one's end; a
// contour left with fewer than three elements has no area and is deleted, as is a contour of two
// lines or of a single element.
void removeSpikes(T_stContour* root) {
  for (T_stContour* k = root->child; k;) {
    T_stContour* next = k->next;
    T_stElement* e = k->head;
    int budget = contour_element_count(k);
    int steps = 2 * budget + 2;  // each step removes an element or moves on
    bool removed = false;
    while (e && steps-- > 0 && budget >= 3) {
      T_stElement* f = e->next;
      if (e->type == KX_LINE && f->type == KX_LINE && f != e) {
        const T_stKxPoint sp = element_start_point(e);
        const double ax = e->x - sp.x, ay = e->y - sp.y, bx = f->x - e->x, by = f->y - e->y;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (la > 0.0 && lb > 0.0 && ax * bx + ay * by < 0.0 && std::fabs(ax * by - ay * bx) <= 1e-9 * la * lb) {
          e->x = f->x;
          e->y = f->y;
          if (k->head == f) k->head = f->next;
          element_remove(f);
          element_update(e);
          --budget;
          removed = true;
          e = e->prev;  // the new corner may be a spike in turn
          continue;
        }
      }
      e = f;
      if (e == k->head) steps = std::min(steps, budget);  // one more turn at most
    }
    bool lines = true;  // two lines (or one) enclose nothing
    for (T_stElement* x = k->head; lines && x;) {
      lines = x->type == KX_LINE;
      x = x->next == k->head ? nullptr : x->next;
    }
    // A ring of one element (an arc back to its own start is no circle here) encloses nothing.
    if (budget < 2 || (budget < 3 && (removed || lines))) contour_delete(k);
    k = next;
  }
}

}  // namespace

int offset_element_start(const T_stElement* e, T_stOffsetRecord* r) {
  if (element_is_start(e)) return 0;
  const T_stKxPoint s = element_start_point(e);
  normalAt(e, s.x, s.y, &r->nsx, &r->nsy);
  r->psx = s.x + r->d * r->nsx;
  r->psy = s.y + r->d * r->nsy;
  return 1;
}

void offset_element_end(const T_stElement* e, T_stOffsetRecord* r) {
  if (element_is_start(e)) {
    r->nex = r->ney = 0.0;
    r->pex = e->x;
    r->pey = e->y;
    return;
  }
  normalAt(e, e->x, e->y, &r->nex, &r->ney);
  r->pex = e->x + r->d * r->nex;
  r->pey = e->y + r->d * r->ney;
  if (element_is_arc(e) && e->arc) {
    r->cx = e->arc->cx;
    r->cy = e->arc->cy;
    const double radius = arcRadius(e);
    r->radius = e->type == KX_ARC_CW ? radius + r->d : radius - r->d;
  }
}

int offset_corner_kind(const T_stElement* e, T_stOffsetRecord* r) {
  const T_stElement* f = e->next;
  if (!f || element_is_start(f) || element_is_start(e)) return kCornerNone;
  double ex, ey, fx, fy;
  normalAt(e, e->x, e->y, &ex, &ey);
  normalAt(f, e->x, e->y, &fx, &fy);
  const double y = fx * ey - fy * ex, x = fx * ex + fy * ey;
  if (y > kSmall) {
    r->angle = std::atan2(y, x);
    return kCornerGap;
  }
  if (y < -kSmall) {
    r->angle = std::atan2(y, x);
    return kCornerOverlap;
  }
  if (x > 0.0) {
    r->angle = 0.0;
    return kCornerGap;
  }
  // A reversal: by the two elements' kinds.
  int kind = kCornerNone;
  const double re = element_is_arc(e) && e->arc ? arcRadius(e) : 0.0;
  const double rf = element_is_arc(f) && f->arc ? arcRadius(f) : 0.0;
  if (e->type == KX_LINE) {
    if (f->type == KX_LINE || f->type == KX_ARC_CCW) kind = kCornerGap;
    else if (f->type == KX_ARC_CW) kind = kCornerOverlap;
  } else if (e->type == KX_ARC_CW) {
    if (f->type == KX_LINE || f->type == KX_ARC_CW) kind = kCornerOverlap;
    else if (f->type == KX_ARC_CCW) kind = rf >= re + kSmall ? kCornerOverlap : kCornerGap;
  } else if (e->type == KX_ARC_CCW) {
    if (f->type == KX_LINE || f->type == KX_ARC_CW) kind = kCornerGap;
    else if (f->type == KX_ARC_CCW) kind = rf + kSmall > re ? kCornerGap : kCornerOverlap;
  }
  if (kind == kCornerGap) r->angle = 3.14159265358979323846;
  else if (kind == kCornerOverlap) r->angle = -3.14159265358979323846;
  return kind;
}

void offset_emit_element(T_stContour* raw, const T_stOffsetRecord* r, const T_stElement* source) {
  T_stElement* n;
  if (element_is_start(source)) {
    n = contour_add_start_xy(raw, r->pex, r->pey);
  } else if (source->type == KX_LINE || !source->arc) {
    n = contour_add_line_xy(raw, r->pex, r->pey);
  } else if (source->type == KX_ARC_CW) {
    n = contour_add_cw_arc_xy(raw, r->pex, r->pey, r->cx, r->cy, r->radius);
  } else {
    n = contour_add_ccw_arc_xy(raw, r->pex, r->pey, r->cx, r->cy, r->radius > 0.0 ? -r->radius : 1.0);
    if (r->radius <= 0.0) {
      // The arc has shrunk through its centre: it keeps that radius and may not survive.
      n->arc->radius = -r->radius;
      n->flags = 0;
      n->source = const_cast<T_stElement*>(source);
      return;
    }
  }
  n->flags = kFlagValid;
  n->source = const_cast<T_stElement*>(source);
}

void offset_mitre_corner(T_stContour* raw, const T_stOffsetRecord* r, const T_stElement* corner, double a) {
  const T_stElement* f = corner->next;
  const double vx = corner->x, vy = corner->y;
  const double px = r->pex, py = r->pey;
  T_stOffsetRecord fr = *r;
  offset_element_start(f, &fr);
  const double qx = fr.psx, qy = fr.psy;
  double t1x, t1y, t2x, t2y;
  directionOf(r->nex, r->ney, &t1x, &t1y);
  directionOf(fr.nsx, fr.nsy, &t2x, &t2y);
  const uint32_t flags = kFlagJoin | kFlagValid;
  double ix, iy;
  double s = a;
  if (intersect_lines(px, py, t1x, t1y, qx, qy, t2x, t2y, &ix, &iy) == 1) {
    const double rr = std::hypot(ix - vx, iy - vy);
    if (rr <= a) {
      appendLine(raw, ix, iy, flags, corner);
      appendLine(raw, qx, qy, flags, corner);
      return;
    }
    const double b = std::hypot(ix - px, iy - py);
    s = b > 0.0 ? (rr * a - r->d * r->d) / b : a;
  }
  appendLine(raw, px + s * t1x, py + s * t1y, flags, corner);
  appendLine(raw, qx - s * t2x, qy - s * t2y, flags, corner);
  appendLine(raw, qx, qy, flags, corner);
}

T_stContour* offset_raw_contour(const T_stContour* k, double d, double a) {
  if (!k || !k->head || !(d > kSmall)) return nullptr;
  const bool open = element_is_start(k->head);
  T_stContour* w = contour_new();
  // w is linked nowhere until it is answered: running out of memory while filling it, nobody
  // else would give it back.
  try {
    w->parity = open ? kKindOpen : kKindHole;
    const T_stElement* h = k->head;
    if (open && (h->next == h || !h->next)) {
      // A lone point: a full circle of radius d around it.
      const double x = h->x, y = h->y, c = std::sqrt(0.75) * d;
      contour_add_cw_arc_xy(w, x - c, y + 0.5 * d, x, y, d)->flags = kFlagValid;
      contour_add_cw_arc_xy(w, x + c, y + 0.5 * d, x, y, d)->flags = kFlagValid;
      contour_add_cw_arc_xy(w, x, y - d, x, y, d)->flags = kFlagValid;
      contour_update_box(w);
      return w;
    }
    T_stOffsetRecord rec{};
    rec.d = d;
    const T_stElement* first = open ? h->next : h;
    if (open) {
      offset_element_start(first, &rec);
      T_stElement* s = contour_add_start_xy(w, rec.psx, rec.psy);
      s->flags = kFlagValid;
      s->source = const_cast<T_stElement*>(h);
    }
    const T_stElement* e = first;
    do {
      offset_element_end(e, &rec);
      offset_emit_element(w, &rec, e);
      const int kind = offset_corner_kind(e, &rec);
      if (kind == kCornerOverlap) {
        T_stOffsetRecord fr = rec;
        offset_element_start(e->next, &fr);
        appendLine(w, fr.psx, fr.psy, kFlagJoin, e);
      } else if (kind == kCornerGap) {
        T_stOffsetRecord fr = rec;
        offset_element_start(e->next, &fr);
        const bool wide = rec.angle > kMitreAngle;
        if (wide && a > 0.0) {
          offset_mitre_corner(w, &rec, e, a);
        } else if (wide || std::hypot(fr.psx - rec.pex, fr.psy - rec.pey) > kSmallGap) {
          T_stElement* n = contour_add_cw_arc_xy(w, fr.psx, fr.psy, e->x, e->y, d);
          n->flags = kFlagJoin | kFlagCornerArc | kFlagValid;
          n->source = const_cast<T_stElement*>(e);
        }
      }
      e = e->next;
    } while (e && e != h && !(open && element_is_start(e)));
    // Counter-clockwise arcs shrunk to (almost) nothing go.
    T_stElement* x = w->head;
    bool walked = false;
    while (x && !(walked && x == w->head)) {
      T_stElement* next = x->next;
      const bool last = next == w->head;
      if (x->type == KX_ARC_CCW && x->arc && std::fabs(x->arc->radius) <= kSmall) {
        const bool wasHead = x == w->head;
        element_remove(x);
        if (!w->head) break;
        if (wasHead) {
          walked = false;
          x = w->head;
          continue;
        }
      }
      walked = true;
      if (last) break;
      x = next;
    }
    if (!w->head) {
      contour_delete(w);
      return nullptr;
    }
    contour_update_box(w);
    return w;
  } catch (...) {
    contour_delete(w);
    throw;
  }
}

bool contour_has_invalid_element(const T_stContour* c) {
  const T_stElement* e = c->head;
  if (!e) return false;
  do {
    if (!(e->flags & kFlagValid)) return true;
    e = e->next;
  } while (e && e != c->head);
  return false;
}

void contour_set_remove_invalid(T_stContour* root) {
  for (T_stContour* k = root->child; k;) {
    T_stContour* next = k->next;
    if (contour_has_invalid_element(k)) contour_delete(k);
    k = next;
  }
}

int element_point_at_distance(const T_stElement* e, double s, bool fromEnd, double* x, double* y) {
  double length = 0.0;
  const T_stKxPoint st = element_start_point(e);
  if (e->type == KX_LINE) {
    length = e->length > 0.0 ? e->length : std::hypot(e->x - st.x, e->y - st.y);
  } else if (element_is_arc(e) && e->arc) {
    T_stElement copy = *e;
    T_stArcData arc = *e->arc;
    copy.arc = &arc;
    element_direction_data(&copy);
    length = std::fabs(arcRadius(e) * arc.sweep);
  }
  if (length <= 0.0) {
    *x = e->x;
    *y = e->y;
    return 0;
  }
  int result = 1;
  double t = s / length;
  if (t > 1.0) {
    t = 0.5;
    result = 0;
  }
  if (fromEnd) t = 1.0 - t;
  if (e->type == KX_LINE) {
    *x = st.x + t * (e->x - st.x);
    *y = st.y + t * (e->y - st.y);
  } else {
    const double r = arcRadius(e);
    double a0 = std::atan2(st.y - e->arc->cy, st.x - e->arc->cx);
    double sweep = std::atan2(e->y - e->arc->cy, e->x - e->arc->cx) - a0;
    const double twoPi = 2.0 * 3.14159265358979323846;
    if (e->type == KX_ARC_CCW) {
      while (sweep <= 0.0) sweep += twoPi;
    } else {
      while (sweep >= 0.0) sweep -= twoPi;
    }
    const double angle = a0 + t * sweep;
    *x = e->arc->cx + r * std::cos(angle);
    *y = e->arc->cy + r * std::sin(angle);
  }
  return result;
}

bool offset_piece_too_close(const T_stContour* piece, const T_stContour* root, double distance) {
  double x1, y1, x2, y2;
  if (!probes(piece, distance, &x1, &y1, &x2, &y2)) return true;
  for (const T_stContour* c = root->child; c; c = c->next) {
    const T_stKxPoint p1{x1, y1, 0.0}, p2{x2, y2, 0.0};
    if (!c->head) return true;
    if (point_near_contour(&p1, c, distance) || point_near_contour(&p2, c, distance)) return true;
  }
  return false;
}

void offset_remove_close_pieces(T_stContour* root, const T_stContour* other, double distance) {
  NearGrid grid;
  grid.Build(other, distance);
  removeCloseIndexed(root, grid, distance);
}

namespace {

// The open contours of an offset's source, cut from its list while the offset runs: they go back
// behind the closed ones when the offset ends, also when memory runs out on the way.
struct OpenTail {
  explicit OpenTail(T_stContour* s) : source(s) {}
  T_stContour* source;
  T_stContour* first = nullptr;  // null while none are cut off
  OpenTail(const OpenTail&) = delete;
  OpenTail& operator=(const OpenTail&) = delete;
  ~OpenTail() {
    if (!first) return;
    T_stContour* last = source->child;
    while (last->next) last = last->next;
    last->next = first;
    first->prev = last;
  }
};

}  // namespace

int contour_set_offset(T_stContour* result, T_stContour* source, double d, double a) {
  if (!source || !result || !source->child || !(std::fabs(d) > kSmall)) return 0;
  if (!contour_set_remove_separators(source)) return 0;
  if (!contour_set_remove_small(source, kSmall)) return 0;
  contour_tree_update_boxes(source);
  if (!contour_set_close(source, kSmall)) return 0;
  T_stContour* firstOpen = nullptr;
  contour_set_prepare_region(source, &firstOpen);
  resolveClosed(source, &firstOpen);
  if (d < 0.0) contour_tree_reverse(source, 1, 1, 1, 1);
  contour_tree_direction_data(source);
  const double ad = std::fabs(d);
  bool any = false;
  T_stContour* tail = nullptr;
  for (T_stContour* k = source->child; k; k = k->next) {
    if (T_stContour* w = offset_raw_contour(k, ad, a)) {
      contour_append_after_tail(result, tail, w);
      any = true;
    }
  }
  if (!any) return 0;
  contour_set_split_self_crossings(result);
  contour_set_split_at_marks(result);
  contour_set_remove_invalid(result);

  // The open contours of the source form their own root, cut from the source's list.
  T_stContour opens, openPieces;
  contour_init(&opens);
  contour_init(&openPieces);
  const ContourUnwindGuard piecesGuard(&openPieces, result);
  OpenTail openTail(source);
  if (firstOpen) {
    if (firstOpen == source->child) {
      // Every contour is open: they stay in the source's list as well.
      opens.child = firstOpen;
    } else {
      firstOpen->prev->next = nullptr;
      firstOpen->prev = nullptr;
      opens.child = firstOpen;
      openTail.first = firstOpen;
    }
    contour_set_take_open(&openPieces, result);
    if (openPieces.child) {
      offset_remove_close_pieces(&openPieces, &opens, ad - kDistanceMargin);
      contour_set_join(&openPieces, kSmall, kSmall, -1.0);
    }
  }
  int ok = 0;
  if (result->child) {
    const bool allOpen = firstOpen && firstOpen == source->child;
    if (!allOpen) offset_remove_close_pieces(result, source, ad - kDistanceMargin);
    else offset_remove_close_pieces(result, &opens, ad - kDistanceMargin);
  }
  if (result->child) {
    contour_set_join(result, kSmall, kSmall, kSmall);
    contour_set_close(result, kSmall);
    closeNearlyClosed(result, ad);
    ok = contour_set_remove_open(result);
    if (ok) {
      // Elements left tiny by cuts at nearly coincident crossings, and spikes.
      contour_set_remove_small(result, kSmall);
      removeSpikes(result);
      ok = result->child ? 1 : 0;
    }
  }
  if (openPieces.child) {
    for (T_stContour* k = openPieces.child; k; k = k->next) k->parent = result;
    contour_adopt_children(result, &openPieces);
    ok = 1;
  }
  opens.child = nullptr;
  return ok && result->child ? 1 : 0;
}

}  // namespace kxset
