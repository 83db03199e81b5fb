// Polygon lists: contour rings flattened into x, y pairs (arcs replaced by chords within a
// tolerance), one polygon after another, each ended by the separator value.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kxcontour.h"
#include "kxhatch.h"
#include "kxhost.h"

namespace {

const int kGrowth = 1024;

// Makes room for needed more values (not points), 1024 at a time: with count 1023 and capacity
// 1024, a request for 2 raises capacity to 2048. When realloc fails, the old block stays in the
// list and remains owned by it.
int grow(T_stPolygonList* list, int needed) {
  while (list->capacity - list->count < needed) {
    if (list->capacity > 0x7fffffff - kGrowth) return 0;
    int capacity = list->capacity + kGrowth;
    double* values = (double*)std::realloc(list->values, sizeof(double) * (size_t)capacity);
    if (!values) return 0;
    list->values = values;
    list->capacity = capacity;
  }
  return 1;
}

int addPoint(T_stPolygonList* list, double x, double y) {
  if (!grow(list, 2)) return 0;
  list->values[list->count++] = x;
  list->values[list->count++] = y;
  return 1;
}

// Appends the arc as chords, without its start point, which the preceding element has already
// written as its own end.
int addArc(T_stPolygonList* list, const T_stElement* e, double t) {
  const T_stElement* p = element_start(e);
  double sx = p->x, sy = p->y, ex = e->x, ey = e->y;
  double cx = e->arc->cx, cy = e->arc->cy;
  double sense = e->type == KX_ARC_CW ? -1.0 : 1.0;
  double r = std::hypot(ex - cx, ey - cy);
  // Caps the sag at a tenth of the radius, so a full circle gets at least 14 chords. With r = 10
  // and t = 0.1, limit is acos(0.99) = 0.1415 rad, and a half circle needs 22.2 steps, rounded up
  // to 23.
  double s = (t == 0.0 || t > r / 10.0) ? r / 10.0 : t;
  double limit = r > 0.0 ? std::acos((r - s) / r) : 0.0;
  double a0 = std::atan2(sy - cy, sx - cx);
  double sweep;
  // Coinciding start and end mean a full circle. Otherwise the angle difference is brought into
  // the arc's direction: clockwise from 0 to 90 degrees sweeps 270.
  if (sx != ex || sy != ey) {
    double diff = std::atan2(ey - cy, ex - cx) - a0;
    if (sense < 0) sweep = diff > 0 ? 2.0 * M_PI - diff : std::fabs(diff);
    else sweep = diff < 0 ? diff + 2.0 * M_PI : diff;
  } else {
    sweep = 2.0 * M_PI;
  }
  double n = limit > 0.0 ? sweep / limit : 1.0;
  if (n >= 1.0) {
    double whole = std::floor(n);
    // A tiny excess over a whole number is rounding noise and adds no extra chord.
    n = (n - whole < s / 1000.0) ? whole : std::ceil(n);
  } else {
    n = 1.0;
  }
  if (!std::isfinite(n) || n > 1e6) n = 1e6;  // a degenerate radius must not ask for unbounded room
  int count = (int)n;
  if (count > 1) {
    // Reserves the inner points and the end point together, so the loop can write without checks.
    if (!grow(list, 2 * count)) return 0;
    double step = sense * sweep / n;
    for (int i = 1; i < count; i++) {
      double a = a0 + i * step;
      list->values[list->count++] = cx + r * std::cos(a);
      list->values[list->count++] = cy + r * std::sin(a);
    }
  }
  // The stored end point is used, not a computed one, so the next element joins exactly.
  return addPoint(list, ex, ey);
}

// Depth first: a contour is written before its children, then its next sibling.
int addTree(const T_stContour* c, T_stPolygonList* list, double tolerance) {
  for (; c; c = c->next) {
    int r = polygon_list_add_ring(c, list, tolerance);
    if (r != KX_POLY_OK) return r;
    r = addTree(c->child, list, tolerance);
    if (r != KX_POLY_OK) return r;
  }
  return KX_POLY_OK;
}

}  // namespace

// Appends one ring and its separator; four lines give nine values. On failure the whole list is
// freed and zeroed, including polygons added earlier.
int polygon_list_add_ring(const T_stContour* contour, T_stPolygonList* list, double tolerance) {
  const T_stElement* head = contour->head;
  const T_stElement* e = head;
  while (e) {
    int ok;
    if (e->type == KX_LINE) {
      ok = addPoint(list, e->x, e->y);
    } else if (element_is_arc(e) && e->arc) {
      ok = addArc(list, e, tolerance);
    } else {
      polygon_list_free(list);
      return KX_POLY_UNKNOWN_ELEMENT;
    }
    if (!ok) {
      polygon_list_free(list);
      return KX_POLY_NO_MEMORY;
    }
    e = e->next;
    if (e == head) break;
  }
  if (!grow(list, 1)) {
    polygon_list_free(list);
    return KX_POLY_NO_MEMORY;
  }
  list->values[list->count++] = KX_POLYGON_SEPARATOR;
  list->polygons++;
  return KX_POLY_OK;
}

int polygon_list_contour(const T_stContour* contour, T_stPolygonList* list, double tolerance) {
  // Overwrites the list without freeing, so it must not own values on entry.
  std::memset(list, 0, sizeof *list);
  int r = polygon_list_add_ring(contour, list, tolerance);
  for (const T_stContour* c = contour->child; c && r == KX_POLY_OK; c = c->next)
    r = polygon_list_add_ring(c, list, tolerance);
  return r;
}

// The root's own ring is left out; only the contours below it are written.
int polygon_list_tree(const T_stContour* root, T_stPolygonList* list, double tolerance) {
  std::memset(list, 0, sizeof *list);
  return addTree(root->child, list, tolerance);
}

void polygon_list_free(T_stPolygonList* list) {
  std::free(list->values);
  std::memset(list, 0, sizeof *list);
}

void polygon_list_draw(const T_stPolygonList* list) {
  const double* v = list->values;
  int i = 0, first = 1;
  while (i < list->count) {
    // Only x positions are compared with the separator, since a pair is skipped as a whole.
    if (v[i] == KX_POLYGON_SEPARATOR) {
      first = 1;
      i++;
      continue;
    }
    if (i + 1 >= list->count) break;
    if (first) kx_draw_move_to(v[i], v[i + 1], 0.0);
    else kx_draw_line_to(v[i], v[i + 1], 0.0);
    first = 0;
    i += 2;
  }
}
