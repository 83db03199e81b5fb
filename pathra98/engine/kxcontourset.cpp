// Intersections of element carriers and the angle between two points around a centre, with the
// answers the contour sets of the main program expect (coinciding circles answered as such).
#include <cmath>

#include "kxcontour.h"
#include "kxhost.h"

namespace {

const double kTwoPi = 6.28318530717958647692;

inline double eps0() { return g_kxEps.Eps0; }

// Unit direction and length of a line element, from its points.
double lineDirection(const T_stElement* e, double* ux, double* uy, T_stKxPoint* start) {
  *start = element_start_point(e);
  const double dx = e->x - start->x, dy = e->y - start->y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len > 0.0) {
    *ux = dx / len;
    *uy = dy / len;
  } else {
    *ux = *uy = 0.0;
  }
  return len;
}

void setPoint(T_stKxPoint* p, double x, double y) {
  p->x = x;
  p->y = y;
  p->z = 0.0;
}

}  // namespace

double arc_angle_between(const T_stKxPoint* a, const T_stKxPoint* centre, const T_stKxPoint* b, double) {
  const double aa = std::atan2(a->y - centre->y, a->x - centre->x);
  const double ab = std::atan2(b->y - centre->y, b->x - centre->x);
  double d = ab - aa;
  if (d < 0.0) d += kTwoPi;
  if (d >= kTwoPi) d -= kTwoPi;
  return d;
}

int intersect_lines(double x1, double y1, double dx1, double dy1, double x2, double y2, double dx2, double dy2,
                    double* x, double* y) {
  const double l1 = std::sqrt(dx1 * dx1 + dy1 * dy1), l2 = std::sqrt(dx2 * dx2 + dy2 * dy2);
  if (l1 == 0.0 || l2 == 0.0) return 0;
  const double ux1 = dx1 / l1, uy1 = dy1 / l1, ux2 = dx2 / l2, uy2 = dy2 / l2;
  const double cross = ux1 * uy2 - uy1 * ux2;
  const double wx = x2 - x1, wy = y2 - y1;
  if (std::fabs(cross) <= eps0()) {
    // Parallel: the same line when the second point lies on the first line.
    return std::fabs(ux1 * wy - uy1 * wx) <= eps0() ? 2 : 0;
  }
  const double t = (wx * uy2 - wy * ux2) / cross;
  *x = x1 + t * ux1;
  *y = y1 + t * uy1;
  return 1;
}

int intersect_line_line(const T_stElement* a, const T_stElement* b, T_stKxPoint* p1, T_stKxPoint* p2) {
  double uax, uay, ubx, uby;
  T_stKxPoint sa, sb;
  if (lineDirection(a, &uax, &uay, &sa) == 0.0 || lineDirection(b, &ubx, &uby, &sb) == 0.0) return 0;
  double x = 0.0, y = 0.0;
  const int n = intersect_lines(sa.x, sa.y, uax, uay, sb.x, sb.y, ubx, uby, &x, &y);
  if (n == 1) {
    setPoint(p1, x, y);
    return 1;
  }
  if (n == 2) {
    setPoint(p1, a->x, a->y);
    setPoint(p2, b->x, b->y);
    return 2;
  }
  return 0;
}

int intersect_line_arc(const T_stElement* arc, const T_stElement* line, T_stKxPoint* p1, T_stKxPoint* p2) {
  if (!arc->arc) return 0;
  double ux, uy;
  T_stKxPoint s;
  if (lineDirection(line, &ux, &uy, &s) == 0.0) return 0;
  const double r = element_arc_radius(arc);
  const double wx = arc->arc->cx - s.x, wy = arc->arc->cy - s.y;
  const double t = wx * ux + wy * uy;               // foot of the centre along the line
  const double d = ux * wy - uy * wx;               // signed distance of the centre from the line
  const double fx = s.x + t * ux, fy = s.y + t * uy;
  const double ad = std::fabs(d);
  if (ad > r + eps0()) return 0;
  if (ad >= r - eps0()) {
    setPoint(p1, fx, fy);
    return 1;
  }
  const double h = std::sqrt((r - ad) * (r + ad));
  setPoint(p1, fx - h * ux, fy - h * uy);
  setPoint(p2, fx + h * ux, fy + h * uy);
  return 2;
}

int intersect_arc_arc(const T_stElement* a, const T_stElement* b, T_stKxPoint* p1, T_stKxPoint* p2) {
  if (!a->arc || !b->arc) return 0;
  const double ra = element_arc_radius(a), rb = element_arc_radius(b);
  const double dx = b->arc->cx - a->arc->cx, dy = b->arc->cy - a->arc->cy;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double e = eps0();
  if (d <= e) return std::fabs(ra - rb) <= e ? 3 : 0;
  const double sum = ra + rb, diff = std::fabs(ra - rb);
  if (d > sum + e || d < diff - e) return 0;
  const double tx = dx / d, ty = dy / d;
  // Distance from A's centre to the chord through the crossings.
  double s = (d * d + ra * ra - rb * rb) / (2.0 * d);
  if (d >= sum - e || d <= diff + e) {
    s = s > 0.0 ? ra : -ra;
    setPoint(p1, a->arc->cx + s * tx, a->arc->cy + s * ty);
    return 1;
  }
  const double h2 = ra * ra - s * s;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  const double mx = a->arc->cx + s * tx, my = a->arc->cy + s * ty;
  setPoint(p1, mx - h * ty, my + h * tx);
  setPoint(p2, mx + h * ty, my - h * tx);
  return 2;
}
