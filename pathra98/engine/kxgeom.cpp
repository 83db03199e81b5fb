// Plane helpers, element and contour geometry (lengths, boxes, tangents, corners, signed areas,
// reversal, box predicates), element constructors and marker shapes.
#include <cerrno>
#include <cmath>
#include <utility>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxvfile.h"

namespace {

// Works on elements that store their end point, the start being fetched with element_start_point.
// A radius is positive for KX_ARC_CW and negative for KX_ARC_CCW, and a counterclockwise ring has
// a positive area. The order of calls matters: element_update settles length, radius, centre and
// box, element_direction_data derives tangents and angles from them, and element_corner_angle
// needs the tangents of two neighbours. The tree functions apply these steps to the descendants of
// a root, and the box versions gather the root's box from them.
const double kPi = 3.14159265358979323846;
const double kTwoPi = 2.0 * kPi;

// Read from the global at each call, so a change of the tolerance takes effect at once.
inline double eps0() { return g_kxEps.Eps0; }


}  // namespace

// ---------------------------------------------------------------------------------------------
// Plane helpers.

double point_distance_xy(const T_stKxPoint* p, const T_stKxPoint* q) {
  const double dx = q->x - p->x, dy = q->y - p->y;
  return std::sqrt(std::fabs(dx * dx + dy * dy));
}

double point_distance2_xy(const T_stKxPoint* p, const T_stKxPoint* q) {
  const double dx = q->x - p->x, dy = q->y - p->y;
  return dx * dx + dy * dy;
}

int points_equal_xy(const T_stKxPoint* p, const T_stKxPoint* q) {
  // The tolerance holds per axis: points off by Eps0 in both x and y are still equal, although
  // they lie 1.41 times Eps0 apart.
  return std::fabs(q->x - p->x) <= eps0() && std::fabs(q->y - p->y) <= eps0() ? 1 : 0;
}

// Squared distance of p from the endless line through s and e. A caller that knows the squared
// length of s-e passes it as g; a smaller value than Eps0, such as 0, has it computed. For s
// (0,0), e (4,0), p (1,3): g is 16, cross is 12, and 144 / 16 gives 9.
double point_line_distance2(const T_stKxPoint* p, const T_stKxPoint* s, const T_stKxPoint* e, double g) {
  const double dx = e->x - s->x, dy = e->y - s->y;
  if (!(g >= eps0())) g = dx * dx + dy * dy;
  // The two points nearly coincide and give no direction, so the distance to e is used.
  if (g < eps0()) return point_distance2_xy(p, e);
  const double cross = dx * (p->y - s->y) - dy * (p->x - s->x);
  return cross * cross / g;
}

// Moves p to q and adds the step to acc. The step is taken before p is overwritten.
void point_move_accumulate(T_stKxPoint* p, T_stKxPoint* acc, const T_stKxPoint* q) {
  acc->x += q->x - p->x;
  acc->y += q->y - p->y;
  *p = *q;
}

// Corrects by one turn at most, so phi must lie between -2 pi and 4 pi. Values within Eps0 of zero
// become exactly 0 instead of landing just below a full turn.
double angle_normalize(double phi) {
  if (phi < -eps0()) return phi + kTwoPi;
  if (phi >= kTwoPi) return phi - kTwoPi;
  if (phi < eps0()) return 0.0;
  return phi;
}

double direction_angle(double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) return 0.0;
  // The caller's errno survives the atan2 call.
  const int saved = errno;
  const double phi = std::atan2(dy, dx);
  errno = saved;
  if (phi > eps0()) return phi;
  if (phi < -eps0()) return phi + kTwoPi;
  return 0.0;
}

int arc_sense(const T_stElement* e) { return e->type == KX_ARC_CW ? -1 : e->type == KX_ARC_CCW ? 1 : 0; }

// Null outputs are skipped. The centre is left untouched unless e is an arc with data, so check
// the sense before using it.
void element_geometry(const T_stElement* e, T_stKxPoint* start, T_stKxPoint* end, T_stKxPoint* centre, int* sense) {
  if (start) *start = element_start_point(e);
  if (end) *end = element_point(e);
  if (sense) *sense = arc_sense(e);
  if (centre && e->arc && element_is_arc(e)) *centre = {e->arc->cx, e->arc->cy, e->arc->cz};
}

void arc_set_radius_from_centre(T_stElement* e) {
  // Stores the plain distance without the sign that element_update gives a KX_ARC_CCW radius.
  if (e->arc) e->arc->radius = kx_length2(e->x - e->arc->cx, e->y - e->arc->cy);
}

double element_tangent_angle(int atEnd, const T_stElement* e) {
  if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    return direction_angle(e->x - s.x, e->y - s.y);
  }
  if (!element_is_arc(e) || !e->arc) return 0.0;
  const T_stKxPoint p = atEnd ? element_point(e) : element_start_point(e);
  const double cx = e->arc->cx, cy = e->arc->cy;
  // The radius vector turned by a quarter to the right. At the point (1,0) of a circle around the
  // origin this gives (0,-1), heading down.
  if (e->type == KX_ARC_CW) return direction_angle(p.y - cy, cx - p.x);
  return direction_angle(cy - p.y, p.x - cx);
}

void tangent_line(const T_stElement* e, int atEnd, T_stKxLine* line) {
  const T_stKxPoint p = atEnd ? element_point(e) : element_start_point(e);
  const double theta = element_tangent_angle(atEnd, e);
  const double eps1 = g_kxEps.Eps1;
  // Near a vertical tangent tan has no usable value, so the line is given as -x + p.x = 0. The
  // form is a*x + b*y + c = 0 in both branches: slope 1 through (2,3) gives {-1, 1, -1}.
  if (std::fabs(theta - kPi / 2.0) < eps1 || std::fabs(theta - 3.0 * kPi / 2.0) < eps1) {
    *line = {-1.0, 0.0, p.x};
  } else {
    const double t = std::tan(theta);
    *line = {-t, 1.0, t * p.x - p.y};
  }
}

// Takes e as a corner between its neighbours, so both prev and next must exist.
void corner_tangent_lines(const T_stElement* e, T_stKxLine* l1, T_stKxLine* l2) {
  tangent_line(e->prev, 1, l1);
  tangent_line(e->next, 0, l2);
}

// A positive x puts the point to the left of the travel direction: for a line from (0,0) to (4,0)
// and x = 1 it is (4,1). With a zero length or a start element, out keeps its old value.
void element_point_beside_end(const T_stElement* e, T_stKxPoint* out, double x) {
  const T_stKxPoint end = element_point(e);
  if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    const double len = kx_length2(end.x - s.x, end.y - s.y);
    if (len == 0.0) return;
    out->x = end.x + x * (-(end.y - s.y)) / len;
    out->y = end.y + x * (end.x - s.x) / len;
    out->z = end.z;
  } else if (element_is_arc(e) && e->arc) {
    const double dx = end.x - e->arc->cx, dy = end.y - e->arc->cy;
    const double len = kx_length2(dx, dy);
    if (len == 0.0) return;
    // The left side of a clockwise arc is away from the centre, that of a counterclockwise arc
    // towards it.
    const double k = e->type == KX_ARC_CW ? x : -x;
    out->x = end.x + k * dx / len;
    out->y = end.y + k * dy / len;
    out->z = end.z;
  }
}

int contour_is_closed(const T_stContour* c) {
  // The head's type alone decides: a ring begins with a line or an arc, an open contour with a
  // start element.
  return c && c->head && (c->head->type == KX_LINE || element_is_arc(c->head)) ? 1 : 0;
}

void contour_start_xy(const T_stContour* c, double* x, double* y) {
  *x = *y = 0.0;
  if (!c || !c->head) return;
  if (contour_is_closed(c)) {
    // A ring has no start element; it starts where its last element ends.
    const T_stElement* last = contour_last_element(const_cast<T_stContour*>(c));
    *x = last->x;
    *y = last->y;
  } else {
    *x = c->head->x;
    *y = c->head->y;
  }
}

// Gives the magnitude of the signed radius. A radius of 0 counts as not set and is measured from
// the end point.
double element_arc_radius(const T_stElement* e) {
  if (!e->arc) return 0.0;
  if (e->arc->radius != 0.0) return std::fabs(e->arc->radius);
  return kx_length2(e->x - e->arc->cx, e->y - e->arc->cy);
}

double element_line_unit(T_stElement* l, double* ux, double* uy) {
  const T_stKxPoint s = element_start_point(l);
  double len = l->length;
  // A stored length is used as it is, so it must be current or the result is not a unit vector. A
  // missing one is measured and kept in the element.
  if (len < eps0()) {
    len = kx_length2(l->x - s.x, l->y - s.y);
    l->length = len;
  }
  if (len == 0.0) {
    *ux = *uy = 0.0;
    return 0.0;
  }
  *ux = (l->x - s.x) / len;
  *uy = (l->y - s.y) / len;
  return len;
}

// Crosses the endless lines, not the segments: 1 for a crossing, 0 for parallel lines, 2 for the
// same line, where p1 and p2 are the end points of l1 and l2.
int line_line_crossing(T_stElement* l1, T_stElement* l2, T_stKxPoint* p1, T_stKxPoint* p2) {
  double u1x, u1y, u2x, u2y;
  element_line_unit(l1, &u1x, &u1y);
  element_line_unit(l2, &u2x, &u2y);
  // The sine of the angle between the lines, so the test below is a tolerance on direction.
  const double f = u1x * u2y - u1y * u2x;
  if (std::fabs(f) > eps0()) {
    // Along a line, ux * y - uy * x is constant. The line y = 2 heading right gives h = 2 and x =
    // 3 heading up gives l = -3; with f = 1 the solution is (3,2).
    const double h = u1x * l1->y - u1y * l1->x;
    const double l = u2x * l2->y - u2y * l2->x;
    const T_stKxPoint x = {(u2x * h - u1x * l) / f, (u2y * h - u1y * l) / f, l1->z};
    *p1 = *p2 = x;
    return 1;
  }
  const T_stKxPoint s1 = element_start_point(l1);
  if (std::fabs(u1x * (l2->y - s1.y) - u1y * (l2->x - s1.x)) >= eps0()) return 0;
  *p1 = element_point(l1);
  *p2 = element_point(l2);
  return 2;
}

// Returns 0, 1 (tangent) or 2 points of the full circle on the endless line; whether they lie on
// the arc or the segment is for the caller to test. The arc must have its data.
int circle_line_crossing(const T_stElement* arc, T_stElement* line, T_stKxPoint* p1, T_stKxPoint* p2) {
  const double cx = arc->arc->cx, cy = arc->arc->cy;
  const double r = element_arc_radius(arc);
  const T_stKxPoint s = element_start_point(line);
  double len = line->length;
  if (len < eps0()) {
    len = kx_length2(line->x - s.x, line->y - s.y);
    line->length = len;
  }
  if (len == 0.0) return 0;
  const double nx = (line->y - s.y) / len, ny = -(line->x - s.x) / len;
  // Signed distance of the line from the centre, in coordinates relative to it. For radius 5 and
  // the line y = 3 through the centre's frame, k is 3 when heading right, the foot is (0,3) and q
  // is 4, which gives (-4,3) and (4,3).
  const double k = -nx * (line->x - cx) - ny * (line->y - cy);
  if (std::fabs(k) - r > eps0()) return 0;
  const double fx = -k * nx, fy = -k * ny;
  const double z = line->z;
  if (r - std::fabs(k) > eps0()) {
    const double q = std::sqrt((r - k) * (r + k));
    double xm, ym, xp, yp;
    // The other coordinate is found by dividing by the larger part of the normal, which is at
    // least 0.7. p1 gets the smaller x, or the smaller y on steep lines, whichever way the line
    // runs.
    if (std::fabs(ny) >= std::fabs(nx)) {
      xm = fx - q * std::fabs(ny);
      xp = fx + q * std::fabs(ny);
      ym = (-k - nx * xm) / ny;
      yp = (-k - nx * xp) / ny;
    } else {
      ym = fy - q * std::fabs(nx);
      yp = fy + q * std::fabs(nx);
      xm = (-k - ny * ym) / nx;
      xp = (-k - ny * yp) / nx;
    }
    *p1 = {cx + xm, cy + ym, z};
    *p2 = {cx + xp, cy + yp, z};
    return 2;
  }
  *p1 = *p2 = {cx + fx, cy + fy, z};
  return 1;
}

// Returns 0 for no contact, 1 for touching, 2 for two points and 3 for the same circle, where p1
// and p2 are the elements' end points. Both elements need arc data.
int circle_circle_crossing(const T_stElement* a1, const T_stElement* a2, T_stKxPoint* p1, T_stKxPoint* p2) {
  const double r1 = element_arc_radius(a1), r2 = element_arc_radius(a2);
  // The larger circle first; on equal radii the second element's circle.
  const T_stElement* big = r1 > r2 ? a1 : a2;
  const T_stElement* small = big == a1 ? a2 : a1;
  const double R = element_arc_radius(big), r = element_arc_radius(small);
  const double c1x = big->arc->cx, c1y = big->arc->cy;
  const double dx = small->arc->cx - c1x, dy = small->arc->cy - c1y;
  const double D = kx_length2(dx, dy);
  const double z = a1->z;
  // Too far inside one another or too far apart; both limits are widened by Eps0.
  if (R - r - eps0() > D || D > R + r + eps0()) return 0;
  if (D < eps0() && R - r < eps0()) {
    *p1 = element_point(a1);
    *p2 = element_point(a2);
    return 3;
  }
  if (D > R - r + eps0() && D < R + r - eps0()) {
    // t is the distance from the larger circle's centre to the common chord, h half the chord.
    // Radii 5 and 3 with centres 4 apart give t = 4 and h = 3. p1 lies to the left, seen from the
    // larger circle towards the smaller.
    const double t = D / 2.0 + (R - r) * (R + r) / (2.0 * D);
    const double h = std::sqrt((R + t) * (R - t));
    *p1 = {c1x + (dx * t - dy * h) / D, c1y + (dx * h + dy * t) / D, z};
    *p2 = {c1x + (dx * t + dy * h) / D, c1y + (dy * t - dx * h) / D, z};
    return 2;
  }
  // Without a direction between the centres the contact point below would divide by zero.
  if (D == 0.0) return 0;
  *p1 = *p2 = {c1x + dx * R / D, c1y + dy * R / D, z};
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Element and contour geometry.

double kx_dist3(const T_stKxPoint* a, const T_stKxPoint* b) { return kx_length3(b->x - a->x, b->y - a->y, b->z - a->z); }
// The plain distance in the plane, not its square as in point_distance2_xy.
double kx_dist2(const T_stKxPoint* a, const T_stKxPoint* b) { return kx_length2(b->x - a->x, b->y - a->y); }

// Counterclockwise angle at v from a to b, from 0 up to a full turn: a (1,0), b (0,1) around the
// origin gives 90 degrees, swapped 270. The scale cancels out of the angle but must be positive.
double kx_vertex_angle(const T_stKxPoint* a, const T_stKxPoint* v, const T_stKxPoint* b, double scale) {
  const double ax = a->x - v->x, ay = a->y - v->y, bx = b->x - v->x, by = b->y - v->y;
  double phi = std::atan2((ax * by - ay * bx) / scale, (ax * bx + ay * by) / scale);
  if (phi < 0.0) phi += kTwoPi;
  // A tiny negative angle plus a full turn can round to exactly 2 pi, which becomes 0 here.
  if (phi >= kTwoPi) phi -= kTwoPi;
  return phi;
}

// Tells whether p lies strictly left (side 1) or right (side -1) of a-b. A point on the line fails
// both.
int kx_point_side(const T_stKxPoint* a, const T_stKxPoint* b, const T_stKxPoint* p, int side) {
  const double c = (b->x - a->x) * (p->y - a->y) - (b->y - a->y) * (p->x - a->x);
  if (side == -1) return c < 0.0 ? 1 : 0;
  if (side == 1) return c > 0.0 ? 1 : 0;
  return 0;
}

int kx_arc_is_flat(double radius, double chord, double tolerance) {
  // Compares the height of the arc over its chord: radius 5 and chord 8 give 5 - 3 = 2. The
  // absolute value covers a chord slightly longer than the diameter; the radius must come without
  // sign.
  return radius - std::sqrt(std::fabs(radius * radius - chord * chord / 4.0)) <= tolerance ? 1 : 0;
}

int element_mid_point(double* x, double* y, const T_stElement* e) {
  const T_stKxPoint s = element_start_point(e);
  const double dx = e->x - s.x, dy = e->y - s.y;
  const double chord = kx_length2(dx, dy);
  // Start and end coincide, so no chord direction exists; the end point is given with result 0.
  if (element_is_start(e) || chord < eps0()) {
    *x = e->x;
    *y = e->y;
    return 0;
  }
  if (e->type == KX_LINE || !element_is_arc(e) || !e->arc) {
    *x = (s.x + e->x) / 2.0;
    *y = (s.y + e->y) / 2.0;
    return 1;
  }
  const double r = element_arc_radius(e);
  double nx = -dy / chord, ny = dx / chord;  // left normal of the chord
  // A counterclockwise arc bulges to the right of its chord, whatever its sweep, so the normal is
  // turned. From (1,0) to (0,1) around the origin this gives (0.707,0.707).
  if (e->type == KX_ARC_CCW) {
    nx = -nx;
    ny = -ny;
  }
  *x = e->arc->cx + r * nx;
  *y = e->arc->cy + r * ny;
  return 1;
}

// Moves the centre so that both ends lie at distance r. Two centres fit, one on either side of the
// chord; for (0,0) to (8,0) and r = 5 they are (4,3) and (4,-3). The one nearer to the old centre
// wins. The stored radius is left to the caller.
void arc_recentre(T_stElement* e, double r) {
  if (!e->arc) return;
  const T_stKxPoint p = element_start_point(e);
  const double dx = e->x - p.x, dy = e->y - p.y;
  const double b = kx_length2(dx, dy);
  // No circle of radius r reaches both ends, or the chord is empty: the centre stays.
  if (b == 0.0 || b / 2.0 > r) return;
  const double h = std::sqrt((r - b / 2.0) * (r + b / 2.0));
  const double c1x = p.x + dx / 2.0 - h * dy / b, c1y = p.y + dy / 2.0 + h * dx / b;
  const double c2x = p.x + dx / 2.0 + h * dy / b, c2y = p.y + dy / 2.0 - h * dx / b;
  const double ox = e->arc->cx, oy = e->arc->cy;
  const double d1 = (c1x - ox) * (c1x - ox) + (c1y - oy) * (c1y - oy);
  const double d2 = (c2x - ox) * (c2x - ox) + (c2y - oy) * (c2y - oy);
  if (d2 <= d1) {
    e->arc->cx = c2x;
    e->arc->cy = c2y;
  } else {
    e->arc->cx = c1x;
    e->arc->cy = c1y;
  }
}

void element_box(const T_stElement* e, double* xmin, double* xmax, double* ymin, double* ymax) {
  if (element_is_start(e) || !(e->type == KX_LINE || (element_is_arc(e) && e->arc))) {
    *xmin = *xmax = e->x;
    *ymin = *ymax = e->y;
    return;
  }
  const T_stKxPoint s = element_start_point(e);
  if (e->type == KX_LINE) {
    *xmin = kx_fmin(s.x, e->x);
    *xmax = kx_fmax(s.x, e->x);
    *ymin = kx_fmin(s.y, e->y);
    *ymax = kx_fmax(s.y, e->y);
    return;
  }
  const double start[2] = {s.x, s.y}, end[2] = {e->x, e->y}, centre[2] = {e->arc->cx, e->arc->cy};
  // Filled in the order xmin, ymin, xmax, ymax, unlike the argument order of this function.
  double box[4];
  kx_arc_box(start, end, centre, element_arc_radius(e), e->type, box);
  *xmin = box[0];
  *ymin = box[1];
  *xmax = box[2];
  *ymax = box[3];
}

void element_update_box(T_stElement* e) {
  element_box(e, &e->xmin, &e->xmax, &e->ymin, &e->ymax);
  // The lower sides alone move out by Eps0; xmax and ymax stay exact.
  e->xmin -= eps0();
  e->ymin -= eps0();
}

// Brings an element in line with its points after an edit. It can change the length, the radius
// and even the centre, while the tangents, and the length of an arc, are left to
// element_direction_data.
void element_update(T_stElement* e) {
  if (element_is_start(e)) {
    e->length = 0.0;
  } else if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    const double len = kx_length2(e->x - s.x, e->y - s.y);
    // A difference within Eps0 keeps the stored length, so repeated updates do not make it drift.
    if (std::fabs(len - e->length) > eps0()) e->length = len;
  } else if (element_is_arc(e) && e->arc) {
    const T_stKxPoint s = element_start_point(e);
    double d = kx_length2(s.x - e->arc->cx, s.y - e->arc->cy);
    // A start distance close to the stored radius is replaced by it, which keeps a given radius
    // from picking up rounding errors.
    if (std::fabs(std::fabs(e->arc->radius) - d) < eps0()) d = std::fabs(e->arc->radius);
    const double g = kx_length2(e->x - e->arc->cx, e->y - e->arc->cy);
    // The ends lie at different distances from the centre. Distances of 5.0 and 5.2 give a radius
    // of 5.1, and the centre is moved to suit it.
    if (d != g) {
      d = (d + g) / 2.0;
      arc_recentre(e, d);
    }
    e->arc->radius = e->type == KX_ARC_CW ? d : -d;
  }
  // Comes last, as the box depends on the corrected centre and radius.
  element_update_box(e);
}

namespace {

// What an element adds to its ring's signed area (the terms summed in ring order).
void addAreaOf(const T_stElement* e, double& area) {
  const T_stKxPoint s = element_start_point(e);
  // The strip between the chord and the x axis, counted positive when x falls; around a closed
  // ring the strips leave the area inside.
  area += -(e->x - s.x) * (s.y + e->y) / 2.0;
  if (element_is_arc(e) && e->arc) {
    const double u[2] = {e->x - e->arc->cx, e->y - e->arc->cy};
    const double v[2] = {s.x - e->arc->cx, s.y - e->arc->cy};
    const int o = e->type == KX_ARC_CCW ? 1 : -1;
    const double theta = arc_sweep(u, v, o);
    const double r2 = v[0] * v[0] + v[1] * v[1];
    // The piece between chord and arc, (theta - sin theta) / 2 * r^2, added for counterclockwise
    // and subtracted for clockwise. A half circle of radius 1 gives pi / 2.
    const double seg = (theta / 2.0 - std::sin(theta) / 2.0) * r2;
    area += o * seg;
  }
}

}  // namespace

void contour_update_box(T_stContour* c) {
  // Runs element_update, so lengths, radii and centres may change too; contour_box_from_elements
  // leaves them alone. An empty contour keeps its old box.
  if (c->head) contour_ring_box(c, element_update);
}

namespace {

// With `areas`, each ring's area is taken right after its box, while its elements are at hand
// (the same values as a pass of its own: neither depends on the other).
void updateDescendants(T_stContour* c, double* b, bool areas) {
  for (T_stContour* k = c->child; k; k = k->next) {
    // An empty contour adds nothing to the box, but its children are still visited.
    if (k->head) {
      contour_update_box(k);
      b[0] = kx_fmin(b[0], k->xmin);
      b[1] = kx_fmax(b[1], k->xmax);
      b[2] = kx_fmin(b[2], k->ymin);
      b[3] = kx_fmax(b[3], k->ymax);
    }
    if (areas) k->area = contour_signed_area(k);
    updateDescendants(k, b, areas);
  }
}

void updateTree(T_stContour* root, bool areas) {
  // Starts inside out, so the first box replaces the limits. If no descendant has elements, the
  // root keeps these values.
  double b[4] = {1e300, -1e300, 1e300, -1e300};
  updateDescendants(root, b, areas);
  root->xmin = b[0];
  root->xmax = b[1];
  root->ymin = b[2];
  root->ymax = b[3];
}

// contour_box_from_elements and contour_signed_area in one walk of the ring.
void boxAndArea(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) {
    c->xmin = c->xmax = c->ymin = c->ymax = 0.0;
    c->area = 0.0;
    return;
  }
  // An open contour has no area, but its box is still needed.
  const bool area = !element_is_start(h);
  double a = 0.0;
  contour_ring_box(c, [area, &a](T_stElement* e) {
    element_update_box(e);
    if (area) addAreaOf(e, a);
  });
  c->area = a;
}

void refreshDescendants(T_stContour* c, double* b, bool areas, void (*each)(T_stContour*, void*), void* arg) {
  for (T_stContour* k = c->child; k; k = k->next) {
    if (areas) boxAndArea(k);
    else contour_box_from_elements(k);
    if (k->head) {
      b[0] = kx_fmin(b[0], k->xmin);
      b[1] = kx_fmax(b[1], k->xmax);
      b[2] = kx_fmin(b[2], k->ymin);
      b[3] = kx_fmax(b[3], k->ymax);
    }
    // Runs when k has its new box and area but its children do not yet have theirs. It must leave
    // k in place, as k's children and next link are used afterwards.
    if (each) each(k, arg);
    refreshDescendants(k, b, areas, each, arg);
  }
}

void refreshTree(T_stContour* root, bool areas, void (*each)(T_stContour*, void*) = nullptr, void* arg = nullptr) {
  double b[4] = {1e300, -1e300, 1e300, -1e300};
  refreshDescendants(root, b, areas, each, arg);
  root->xmin = b[0];
  root->xmax = b[1];
  root->ymin = b[2];
  root->ymax = b[3];
}

}  // namespace

void contour_tree_update_boxes(T_stContour* root) { updateTree(root, false); }

void contour_tree_update_boxes_and_areas(T_stContour* root) { updateTree(root, true); }

void contour_box_from_elements(T_stContour* c) {
  if (c->head) {
    contour_ring_box(c, element_update_box);
  } else {
    c->xmin = c->xmax = c->ymin = c->ymax = 0.0;
  }
}

// Leaves lengths, radii and centres as they are, unlike contour_tree_update_boxes.
void contour_tree_refresh_boxes(T_stContour* root) { refreshTree(root, false); }

void contour_tree_refresh_boxes_and_areas(T_stContour* root, void (*each)(T_stContour* c, void* arg), void* arg) {
  refreshTree(root, true, each, arg);
}

// Sets the unit tangent at the end point, and for arcs also the angles, the sweep, the unit radius
// vectors of both ends and the length. A line is divided by its stored length, so that must be
// current.
void element_direction_data(T_stElement* e) {
  if (element_is_start(e)) {
    e->tx = e->ty = 0.0;
    return;
  }
  const T_stKxPoint s = element_start_point(e);
  if (e->type == KX_LINE) {
    if (e->length != 0.0) {
      e->tx = (e->x - s.x) / e->length;
      e->ty = (e->y - s.y) / e->length;
    } else {
      e->tx = e->ty = 0.0;
    }
    return;
  }
  if (!element_is_arc(e) || !e->arc) return;
  T_stArcData* a = e->arc;
  const double sx = s.x - a->cx, sy = s.y - a->cy, ex = e->x - a->cx, ey = e->y - a->cy;
  double sa = std::atan2(sy, sx), ea = std::atan2(ey, ex);
  if (sa < 0.0) sa += kTwoPi;
  if (ea < 0.0) ea += kTwoPi;
  double sweep = ea - sa;
  if (sweep < 0.0) sweep += kTwoPi;
  if (sweep >= kTwoPi) sweep -= kTwoPi;
  // Makes a clockwise sweep negative: from 90 to 0 degrees the steps are -90, 270, -90. Equal
  // angles give 0 counterclockwise and -2 pi clockwise.
  if (e->type == KX_ARC_CW) sweep -= kTwoPi;
  a->startAngle = sa;
  a->endAngle = ea;
  a->sweep = sweep;
  // The sign of the radius marks the sense of the arc and would turn the unit vectors around.
  double r = std::fabs(a->radius);
  if (r == 0.0) r = kx_length2(ex, ey);
  if (r != 0.0) {
    a->ux0 = sx / r;
    a->uy0 = sy / r;
    a->ux1 = ex / r;
    a->uy1 = ey / r;
  }
  if (e->type == KX_ARC_CW) {
    e->tx = a->uy1;
    e->ty = -a->ux1;
  } else {
    e->tx = -a->uy1;
    e->ty = a->ux1;
  }
  e->length = std::fabs(r * sweep);
}

// Needs element_direction_data to have run on e. A line has the same tangent at both ends; for an
// arc the start radius vector is turned by a quarter.
void element_start_tangent(const T_stElement* e, double* v) {
  if (e->type == KX_LINE) {
    v[0] = e->tx;
    v[1] = e->ty;
  } else if (element_is_arc(e) && e->arc) {
    if (e->type == KX_ARC_CW) {
      v[0] = e->arc->uy0;
      v[1] = -e->arc->ux0;
    } else {
      v[0] = -e->arc->uy0;
      v[1] = e->arc->ux0;
    }
  } else {
    v[0] = v[1] = 0.0;
  }
}

// Stores the turn from the end of e to the start of its successor, left positive, and the left
// normal of the bisector in bx, by. Heading right and then up gives pi / 2 and (-0.707,0.707).
// Both elements need their direction data first.
double element_corner_angle(T_stElement* e) {
  const T_stElement* n = e->next;
  if (element_is_start(e) || !n) {
    e->corner = 0.0;
    e->bx = e->by = 0.0;
    return 0.0;
  }
  const double ax = e->tx, ay = e->ty;
  double nv[2];
  element_start_tangent(n, nv);
  const double sx = ax + nv[0], sy = ay + nv[1];
  const double sl = kx_length2(sx, sy);
  if (sl != 0.0) {
    e->bx = -sy / sl;
    e->by = sx / sl;
  } else {
    e->bx = e->by = 0.0;
  }
  const double c = ax * nv[0] + ay * nv[1];
  const double s = ax * nv[1] - ay * nv[0];
  double angle;
  // Below this limit the path nearly reverses, within about 0.0045 of pi, and rounding alone could
  // flip atan2 between pi and -pi. The element types then choose the sign.
  if (c > -0.99999) {
    angle = std::atan2(s, c);
  } else {
    const double theta = std::atan2(s, c);
    const bool small = theta < 3.14072;
    const double er = e->arc ? e->arc->radius : 0.0;
    const double nr = n->arc ? n->arc->radius : 0.0;
    // Relies on the sign convention: the clockwise radius is positive, the other is compared by
    // magnitude. An angle above 3.14072 becomes -pi here, while the last branch turns angles near
    // -pi into pi.
    if (e->type == KX_ARC_CW && n->type == KX_ARC_CCW && std::fabs(nr) <= er) {
      angle = small ? theta : -kPi;
    } else if (e->type == KX_LINE && n->type == KX_LINE) {
      angle = theta >= kPi ? -kPi : theta;
    } else if (e->type == KX_LINE && n->type == KX_ARC_CCW) {
      angle = small ? theta : -kPi;
    } else if (e->type == KX_ARC_CCW && n->type != KX_ARC_CW) {
      angle = small ? theta : -kPi;
    } else if (e->type == KX_ARC_CCW && n->type == KX_ARC_CW && std::fabs(er) <= nr) {
      angle = small ? theta : -kPi;
    } else {
      angle = theta > -3.14072 ? theta : kPi;
    }
  }
  e->corner = angle;
  return angle;
}

void contour_direction_data(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return;
  // A full pass of its own, because a corner reads the start tangent of the next element, which
  // must be ready before the second pass.
  T_stElement* e = h;
  do {
    element_direction_data(e);
    e = e->next;
  } while (e && e != h);
  e = h;
  do {
    element_corner_angle(e);
    e = e->next;
  } while (e && e != h);
}

// Covers the descendants; the elements of root itself are not touched.
void contour_tree_direction_data(T_stContour* root) {
  for (T_stContour* k = root->child; k; k = k->next) {
    contour_direction_data(k);
    contour_tree_direction_data(k);
  }
}

// Turns counterclockwise about the origin for a positive angle.
void kx_rotate(double x, double y, double angle, double* ox, double* oy) {
  const double c = std::cos(angle), s = std::sin(angle);
  *ox = c * x - s * y;
  *oy = s * x + c * y;
}

// The direction must be a unit vector for distance to be a true length.
void kx_point_along(double x, double y, double dx, double dy, double distance, double* ox, double* oy) {
  *ox = x + dx * distance;
  *oy = y + dy * distance;
}

// Gives the unit normal on the left of e at p. A start element has no direction, so the unit
// vector from it to p is used instead. The result is 0 when p gives no usable direction or e has
// zero length; an arc without data also leaves ox and oy unset, so initialise them.
int element_left_normal(const T_stElement* e, const T_stKxPoint* p, double* ox, double* oy) {
  if (element_is_start(e)) {
    const double dx = p->x - e->x, dy = p->y - e->y;
    const double len = kx_length2(dx, dy);
    if (len < eps0()) {
      *ox = dx;
      *oy = dy;
      return 0;
    }
    *ox = dx / len;
    *oy = dy / len;
    return 1;
  }
  if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    const double dx = e->x - s.x, dy = e->y - s.y;
    const double len = kx_length2(dx, dy);
    if (len == 0.0) {
      *ox = *oy = 0.0;
      return 0;
    }
    *ox = -dy / len;
    *oy = dx / len;
    return 1;
  }
  if (!element_is_arc(e) || !e->arc) return 0;
  double dx = p->x - e->arc->cx, dy = p->y - e->arc->cy;
  double len = kx_length2(dx, dy);
  int result = 1;
  // p sits on the centre: the normal at the arc's end point is given, with result 0.
  if (len < eps0()) {
    dx = e->x - e->arc->cx;
    dy = e->y - e->arc->cy;
    len = kx_length2(dx, dy);
    result = 0;
    if (len == 0.0) {
      *ox = *oy = 0.0;
      return 0;
    }
  }
  const double k = e->type == KX_ARC_CW ? 1.0 : -1.0;
  *ox = k * dx / len;
  *oy = k * dy / len;
  return result;
}

namespace {

// Angles within Eps0 of the positive x axis become 0, so a point just below the axis does not
// count as nearly a full turn.
double snappedAngle(double x, double y) {
  if (x == 0.0 && y == 0.0) return 0.0;
  const double a = std::atan2(y, x);
  if (a > eps0()) return a;
  if (a < -eps0()) return a + kTwoPi;
  return 0.0;
}

}  // namespace

// Sweep from v to u, both relative to the centre, with o = 1 counterclockwise and -1 clockwise.
// From 350 to 10 degrees it is 20 for o = 1 and 340 for o = -1.
double arc_sweep(const double* u, const double* v, int o) {
  const double au = snappedAngle(u[0], u[1]);
  const double av = snappedAngle(v[0], v[1]);
  const double diff = std::fabs(av - au);
  const double eps1 = g_kxEps.Eps1;
  // Equal directions count as no sweep, not as a full turn, so a full circle must be split into
  // several arcs to have an area.
  if (diff < eps1 || std::fabs(diff - kTwoPi) < eps1) return 0.0;
  double s = (au - av) * o;
  if (s < -eps0()) s += kTwoPi;
  else if (s >= kTwoPi) s -= kTwoPi;
  else if (s <= eps0()) s = 0.0;
  return s;
}

double contour_signed_area(const T_stContour* c) {
  const T_stElement* h = c->head;
  if (!h || element_is_start(h)) return 0.0;
  double area = 0.0;
  const T_stElement* e = h;
  do {
    addAreaOf(e, area);
    e = e->next;
  } while (e && e != h);
  return area;
}

void contour_tree_areas(T_stContour* root) {
  for (T_stContour* k = root->child; k; k = k->next) {
    k->area = contour_signed_area(k);
    contour_tree_areas(k);
  }
}

namespace {

// Turns an arc's data around but leaves tx, ty and the corner alone; contour_direction_data must
// run again after a reversal.
void flipArc(T_stElement* e) {
  if (e->type == KX_ARC_CW) e->type = KX_ARC_CCW;
  else if (e->type == KX_ARC_CCW) e->type = KX_ARC_CW;
  if (!e->arc) return;
  T_stArcData* a = e->arc;
  a->radius = e->type == KX_ARC_CW ? std::fabs(a->radius) : -std::fabs(a->radius);
  std::swap(a->startAngle, a->endAngle);
  std::swap(a->ux0, a->ux1);
  std::swap(a->uy0, a->uy1);
  a->sweep = -a->sweep;
}

void swapLinks(T_stElement* h) {
  T_stElement* e = h;
  do {
    // The old successor is saved because the swap replaces it.
    T_stElement* n = e->next;
    std::swap(e->next, e->prev);
    e = n;
  } while (e && e != h);
}

}  // namespace

// The points stay with their elements and the segments move: start A, line to B, arc to C becomes
// start C, arc to B, line to A. With updateBox 0 the element boxes still describe the former
// segments.
void contour_reverse_open(T_stContour* c, int updateBox) {
  T_stElement* h = c->head;
  if (!h || !element_is_start(h)) return;
  const int16_t startType = h->type;
  T_stElement* last = contour_last_element(c);
  if (last == h) return;
  // Each element takes the type, arc data and length of its successor, turned the other way.
  T_stElement* e = h;
  while (e != last) {
    T_stElement* n = e->next;
    e->type = n->type;
    e->arc = n->arc;
    e->length = n->length;
    // The arc data has moved to e; clearing it here keeps a single owner.
    n->arc = nullptr;
    flipArc(e);
    e = n;
  }
  last->type = startType;
  last->arc = nullptr;
  last->length = 0.0;
  // An open contour may be linked as a ring or end in null, and each form needs its own walk to
  // turn the links.
  const bool ring = h->prev == last && last->next == h;
  if (ring) {
    swapLinks(h);
  } else {
    for (T_stElement* p = h; p;) {
      T_stElement* n = p->next;
      std::swap(p->next, p->prev);
      p = n;
    }
  }
  c->head = last;
  if (updateBox) contour_update_box(c);
}

// Here the segments stay with their elements and the end points move, since a ring has no start
// element. The list must be linked all the way round.
void contour_reverse_ring(T_stContour* c, int updateBox) {
  T_stElement* h = c->head;
  if (!h || !h->prev) return;
  // Each element takes its predecessor's point.
  T_stElement* last = h->prev;
  // Saved first: the loop overwrites the last point, which the head needs at the end.
  const double lx = last->x, ly = last->y, lz = last->z;
  for (T_stElement* e = last; e != h; e = e->prev) {
    e->x = e->prev->x;
    e->y = e->prev->y;
    e->z = e->prev->z;
  }
  h->x = lx;
  h->y = ly;
  h->z = lz;
  T_stElement* e = h;
  do {
    flipArc(e);
    e = e->next;
  } while (e != h);
  swapLinks(h);
  // With the former last element as head, the ring still starts at the same point as before.
  c->head = last;
  c->area = -c->area;
  if (updateBox) contour_update_box(c);
}

// Reverses the descendants but not root. Rings and open contours are switched on separately, and
// just a flag equal to 1 counts.
void contour_tree_reverse(T_stContour* root, int ringBox, int openBox, int ringFlag, int openFlag) {
  for (T_stContour* k = root->child; k; k = k->next) {
    if (k->head && element_is_start(k->head)) {
      if (openFlag == 1) contour_reverse_open(k, openBox);
    } else if (ringFlag == 1) {
      contour_reverse_ring(k, ringBox);
    }
    contour_tree_reverse(k, ringBox, openBox, ringFlag, openFlag);
  }
}

// ---------------------------------------------------------------------------------------------
// Box predicates.

int kx_same_point(const T_stKxPoint* p, const T_stKxPoint* q) { return points_equal_xy(p, q); }

int point_near_point(const T_stKxPoint* p, const T_stKxPoint* q, double t) {
  // Comparing squares avoids the root.
  return t * t >= point_distance2_xy(p, q) ? 1 : 0;
}

// Uses the stored box, so it must be current. A negative t shrinks the box.
int point_in_element_box(const T_stKxPoint* p, const T_stElement* e, double t) {
  return p->x >= e->xmin - t && p->x <= e->xmax + t && p->y >= e->ymin - t && p->y <= e->ymax + t ? 1 : 0;
}

int point_in_contour_box_xy(double x, double y, const T_stContour* c, double t) {
  return x >= c->xmin - t && x <= c->xmax + t && y >= c->ymin - t && y <= c->ymax + t ? 1 : 0;
}

int point_in_contour_box(const T_stKxPoint* p, const T_stContour* c, double t) {
  return point_in_contour_box_xy(p->x, p->y, c, t);
}

// Both boxes grow by t, so a gap of up to 2 t still overlaps: 0 to 1 and 1.5 to 2 meet at t =
// 0.25.
int element_boxes_overlap_t(const T_stElement* a, const T_stElement* b, double t) {
  return !(a->xmin - t > b->xmax + t || b->xmin - t > a->xmax + t || a->ymin - t > b->ymax + t ||
           b->ymin - t > a->ymax + t);
}

int element_contour_boxes_overlap_t(const T_stElement* e, const T_stContour* c, double t) {
  return !(e->xmin - t > c->xmax + t || c->xmin - t > e->xmax + t || e->ymin - t > c->ymax + t ||
           c->ymin - t > e->ymax + t);
}

int contour_boxes_overlap_t(const T_stContour* a, const T_stContour* b, double t) {
  return !(a->xmin - t > b->xmax + t || b->xmin - t > a->xmax + t || a->ymin - t > b->ymax + t ||
           b->ymin - t > a->ymax + t);
}

int element_boxes_overlap(const T_stElement* a, const T_stElement* b) {
  // Boxes that merely touch count as overlapping.
  return !(a->xmin > b->xmax || b->xmin > a->xmax || a->ymin > b->ymax || b->ymin > a->ymax);
}

int element_contour_boxes_overlap(const T_stElement* e, const T_stContour* c) {
  return !(e->xmin > c->xmax || c->xmin > e->xmax || e->ymin > c->ymax || c->ymin > e->ymax);
}

int contour_boxes_overlap(const T_stContour* a, const T_stContour* b) {
  return !(a->xmin > b->xmax || b->xmin > a->xmax || a->ymin > b->ymax || b->ymin > a->ymax);
}

// Sides may coincide, so two equal boxes contain each other.
int contour_box_contains(const T_stContour* a, const T_stContour* b) {
  return b->xmin >= a->xmin && b->xmax <= a->xmax && b->ymin >= a->ymin && b->ymax <= a->ymax ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Element constructors and marker shapes.

namespace {

// Sets the point but no length, box or tangent; after building a contour, run contour_update_box
// and then contour_direction_data where those are needed.
T_stElement* addPoint(T_stContour* c, int type, double x, double y, double z) {
  T_stElement* e = element_append(c, type);
  e->x = x;
  e->y = y;
  e->z = z;
  return e;
}

T_stElement* addArc(T_stContour* c, int type, double x, double y, double z, double cx, double cy, double cz,
                    double radius) {
  T_stElement* e = addPoint(c, type, x, y, z);
  e->arc->cx = cx;
  e->arc->cy = cy;
  e->arc->cz = cz;
  // A radius of 0 asks for the distance from the end point to the centre, with the sign of the
  // sense. Other values are stored unchanged, so a counterclockwise caller must pass a negative
  // one.
  if (radius == 0.0) {
    const double d = kx_length2(x - cx, y - cy);
    radius = type == KX_ARC_CW ? d : -d;
  }
  e->arc->radius = radius;
  return e;
}

}  // namespace

T_stElement* contour_add_start(T_stContour* c, const T_stKxPoint* p) { return addPoint(c, KX_START, p->x, p->y, p->z); }
T_stElement* contour_add_open_start(T_stContour* c, const T_stKxPoint* p) {
  return addPoint(c, KX_OPEN_START, p->x, p->y, p->z);
}
T_stElement* contour_add_start_xy(T_stContour* c, double x, double y) { return addPoint(c, KX_START, x, y, 0.0); }
T_stElement* contour_add_start_xyz(T_stContour* c, double x, double y, double z) {
  return addPoint(c, KX_START, x, y, z);
}
T_stElement* contour_add_line(T_stContour* c, const T_stKxPoint* p) { return addPoint(c, KX_LINE, p->x, p->y, p->z); }
T_stElement* contour_add_line_xy(T_stContour* c, double x, double y) { return addPoint(c, KX_LINE, x, y, 0.0); }
T_stElement* contour_add_point(T_stContour* c, double x, double y, double z) { return addPoint(c, KX_LINE, x, y, z); }

T_stElement* contour_add_cw_arc(T_stContour* c, const T_stKxPoint* end, const T_stKxPoint* centre, double radius) {
  return addArc(c, KX_ARC_CW, end->x, end->y, end->z, centre->x, centre->y, centre->z, radius);
}
T_stElement* contour_add_cw_arc_xy(T_stContour* c, double x, double y, double cx, double cy, double radius) {
  return addArc(c, KX_ARC_CW, x, y, 0.0, cx, cy, 0.0, radius);
}
T_stElement* contour_add_ccw_arc(T_stContour* c, const T_stKxPoint* end, const T_stKxPoint* centre, double radius) {
  return addArc(c, KX_ARC_CCW, end->x, end->y, end->z, centre->x, centre->y, centre->z, radius);
}
T_stElement* contour_add_ccw_arc_xy(T_stContour* c, double x, double y, double cx, double cy, double radius) {
  return addArc(c, KX_ARC_CCW, x, y, 0.0, cx, cy, 0.0, radius);
}

// Copies the point, type and arc centre and radius, but not the length, box or tangents. An arc
// without data becomes a line; an unknown type adds nothing and gives null.
T_stElement* contour_add_copy(T_stContour* c, const T_stElement* e) {
  switch (e->type) {
    case KX_START:
    case KX_LINE:
    case KX_OPEN_START:
      return addPoint(c, e->type, e->x, e->y, e->z);
    case KX_ARC_CW:
    case KX_ARC_CCW:
      if (!e->arc) return addPoint(c, KX_LINE, e->x, e->y, e->z);
      return addArc(c, e->type, e->x, e->y, e->z, e->arc->cx, e->arc->cy, e->arc->cz, e->arc->radius);
    default:
      return nullptr;
  }
}

// Measures the radius from the end point alone, then derives the angles; the start point must
// already be in place.
void element_complete_arc(T_stElement* e) {
  if (!element_is_arc(e) || !e->arc) return;
  const double d = kx_length2(e->x - e->arc->cx, e->y - e->arc->cy);
  e->arc->radius = e->type == KX_ARC_CW ? d : -d;
  element_direction_data(e);
}

// Builds the ring from three arcs of 90, 180 and 90 degrees, starting and ending at the leftmost
// point. No arc closes on itself, which would give a sweep of 0 in arc_sweep.
T_stContour* contour_add_circle(T_stContour* parent, double cx, double cy, double r, int clockwise) {
  T_stContour* c = contour_new_last_child(parent);
  if (clockwise) {
    contour_add_cw_arc_xy(c, cx, cy + r, cx, cy, r);
    contour_add_cw_arc_xy(c, cx, cy - r, cx, cy, r);
    contour_add_cw_arc_xy(c, cx - r, cy, cx, cy, r);
  } else {
    contour_add_ccw_arc_xy(c, cx, cy - r, cx, cy, -r);
    contour_add_ccw_arc_xy(c, cx, cy + r, cx, cy, -r);
    contour_add_ccw_arc_xy(c, cx - r, cy, cx, cy, -r);
  }
  c->area = (clockwise ? -kPi : kPi) * r * r;
  c->sourceArea = 0.0;
  contour_update_box(c);
  // Follows the box update, which may still adjust the radius and centre used for the angles.
  contour_direction_data(c);
  return c;
}

// Draws two opposite quarter sectors, lower right and upper left, in one open path: from p down,
// round to the right, straight across to the left, round to the top and back to p.
T_stContour* contour_add_point_marker(T_stContour* parent, const T_stKxPoint* p, double b) {
  T_stContour* c = contour_new_last_child(parent);
  c->xmin = p->x - b;
  c->xmax = p->x + b;
  c->ymin = p->y - b;
  c->ymax = p->y + b;
  c->area = c->sourceArea = 0.0;
  contour_add_start_xy(c, p->x, p->y);
  contour_add_line_xy(c, p->x, p->y - b);
  contour_add_ccw_arc_xy(c, p->x + b, p->y, p->x, p->y, -b);
  contour_add_line_xy(c, p->x - b, p->y);
  contour_add_cw_arc_xy(c, p->x, p->y + b, p->x, p->y, b);
  contour_add_line_xy(c, p->x, p->y);
  contour_update_box(c);
  return c;
}

// Draws an arrow with its tip at p, lying along the left normal of e. With a = 8 and normal (0,1)
// the head has corners at about (0.52,1.93) and (-0.52,1.93) from p, and the shaft runs to (0,8).
T_stContour* contour_add_arrow_marker(T_stContour* parent, const T_stElement* e, const T_stKxPoint* p, double a) {
  // Preset because element_left_normal may leave them unset; the arrow then shrinks to the point
  // p.
  double nx = 0.0, ny = 0.0;
  element_left_normal(e, p, &nx, &ny);
  const double d15 = 15.0 * kPi / 180.0;
  double ax, ay, bx, by;
  kx_rotate(nx, ny, -d15, &ax, &ay);
  kx_rotate(nx, ny, d15, &bx, &by);
  T_stContour* c = contour_new_last_child(parent);
  contour_add_start_xy(c, p->x, p->y);
  contour_add_line_xy(c, p->x + a / 4.0 * ax, p->y + a / 4.0 * ay);
  contour_add_line_xy(c, p->x + a / 4.0 * bx, p->y + a / 4.0 * by);
  contour_add_line_xy(c, p->x, p->y);
  contour_add_line_xy(c, p->x + a * nx, p->y + a * ny);
  c->area = 0.0;
  contour_update_box(c);
  return c;
}
