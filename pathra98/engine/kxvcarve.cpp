// V-carving of a contour tree. Every outline is walked element by element; at each step a probe
// point at the tool's full-depth distance from the outline (on its left) is measured against the
// outline and its islands: where the tool fits, it cuts at full depth; where it does not, the
// probe slides along the normal to the medial axis and the depth follows the tool's profile at
// the distance found.
#include "kxvcarve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxpasses.h"

namespace {

// Both searches stop at this length: the boundary search when its middle point moves no farther,
// the slide along the normal when its half interval is no longer.
const double kSearchStep = 0.0001;
const int kRefineDepth = 24;  // 2^24 points between two probes is far beyond any tolerance

// Module state of the walk (one V-carving at a time).
struct WalkState {
  // The last point given to vcarve_emit_point, with its radius; refine inserts points between it
  // and the next. vcarve_contour sets first for each contour, or the path would be refined from
  // the end of the previous one.
  double prevX, prevY, prevZ, prevRadius;
  int first;
  int refine;
  double boundaryX, boundaryY;
};
WalkState g_walk;

// Needs v->set, which vcarve_init clears and vcarve_contour fills in.
double distanceAt(const T_stVcarve* v, double x, double y) {
  const T_stKxPoint p = {x, y, 0.0};
  return distance_to_group(v->set, &p, v->probeDistance);
}

void leftNormal(const T_stElement* e, int atEnd, double* nx, double* ny) {
  if (element_is_arc(e) && e->arc) {
    const double a = atEnd ? e->arc->endAngle : e->arc->startAngle;
    // Left of a clockwise arc is away from its centre, left of a counterclockwise one towards it.
    const double s = e->type == KX_ARC_CW ? 1.0 : -1.0;
    *nx = s * std::cos(a);
    *ny = s * std::sin(a);
    return;
  }
  const T_stElement* p = element_start(e);
  const double dx = e->x - p->x, dy = e->y - p->y;
  const double l = std::hypot(dx, dy);
  *nx = l > 0.0 ? -dy / l : 0.0;
  *ny = l > 0.0 ? dx / l : 0.0;
}

int arcSteps(const T_stVcarve* v, double r, double sweep) {
  double n;
  if (2.0 * v->tolerance >= r) {
    n = v->minSteps;
  } else {
    // With r = 5, tolerance = 0.01 and limits that do not bind, half = 0.316 and angle = 0.0633,
    // so a quarter circle takes 1.571 / 0.1265 = 12.4, rounded to 12 steps.
    double half = std::sqrt(v->tolerance * (2.0 * r - v->tolerance));
    half = std::min(std::max(half, v->minHalfChord), v->maxHalfChord);
    const double angle = std::asin(std::min(half / r, 1.0));
    n = angle > 0.0 ? std::round(std::fabs(sweep) / (2.0 * angle)) : v->minSteps;
  }
  // Written with a negation so that a NaN also falls back to minSteps.
  if (!(n >= v->minSteps)) n = v->minSteps;
  return (int)std::min(n, 1e7);
}

// The probe at step i of the current element (0 its start, steps its end).
void probeAt(T_stVcarve* v, int i) {
  if (v->kind == KX_LINE) {
    v->baseX = v->sx + i * v->stepX;
    v->baseY = v->sy + i * v->stepY;
    // The last step takes the stored end instead of adding up steps, so rounding leaves no gap to
    // the next element.
    if (i == v->steps) {
      v->baseX = v->ex;
      v->baseY = v->ey;
    }
  } else {
    const double a = i == v->steps ? v->endAngle : v->startAngle + i * v->step;
    const double c = std::cos(a), s = std::sin(a);
    if (v->kind == KX_VCARVE_CORNER) {
      v->baseX = v->cx;
      v->baseY = v->cy;
      v->nx = c;
      v->ny = s;
      // The base point and normal are set before this return because vcarve_eval_probe slides
      // along them. The stored end probes make the swing meet the neighbouring elements exactly.
      if (i == 0 || i == v->steps) {
        v->probeX = i == 0 ? v->startProbeX : v->endProbeX;
        v->probeY = i == 0 ? v->startProbeY : v->endProbeY;
        return;
      }
    } else {
      v->baseX = v->cx + v->radius * c;
      v->baseY = v->cy + v->radius * s;
      const double sign = v->kind == KX_ARC_CW ? 1.0 : -1.0;
      v->nx = sign * c;
      v->ny = sign * s;
    }
  }
  v->probeX = v->baseX + v->nx * v->probeDistance;
  v->probeY = v->baseY + v->ny * v->probeDistance;
}

void refine(T_stVcarve* v, double ax, double ay, double az, double ar, double bx, double by, double bz, double br,
            int depth) {
  const double D = (az + bz) / 2.0;
  const double r1 = tool_profile_radius_at(v->profile, -D);
  const double r2 = (ar + br) / 2.0;
  if (!(std::fabs(r2 - r1) > v->tolerance && r2 > 0.0 && D != 0.0) || depth >= kRefineDepth) return;
  const double mx = (ax + bx) / 2.0, my = (ay + by) / 2.0;
  const double h = tool_profile_height_at(v->profile, r2);
  const double mz = h == KX_PROFILE_BEYOND ? v->fullDepthZ : -h;
  // First half, middle, second half: the writer receives the points in path order.
  refine(v, ax, ay, az, ar, mx, my, mz, r2, depth + 1);
  vcarve_writer_point(&v->writer, mx, my, mz);
  refine(v, mx, my, mz, r2, bx, by, bz, br, depth + 1);
}

void emitBoundaryDown(T_stVcarve* v, double x, double y) {
  // At one x, y the tool first takes the shoulder level and then full depth; emitBoundaryUp
  // mirrors this order on the way out.
  if (v->shoulder) vcarve_emit_point(v, x, y, v->shoulderZ, v->fullDepthDistance);
  vcarve_emit_point(v, x, y, v->fullDepthZ, v->fullDepthDistance);
}

void emitBoundaryUp(T_stVcarve* v, double x, double y) {
  vcarve_emit_point(v, x, y, v->fullDepthZ, v->fullDepthDistance);
  if (v->shoulder) vcarve_emit_point(v, x, y, v->shoulderZ, v->fullDepthDistance);
}

void evalAt(T_stVcarve* v, int i) {
  probeAt(v, i);
  vcarve_eval_probe(v);
}

void interior(T_stVcarve* v) {
  // Both ends are left out, as the corner handling in vcarve_contour decides what happens there.
  for (int i = 1; i < v->steps; i++) evalAt(v, i);
}

}  // namespace

void vcarve_init(T_stVcarve* v, double stepLength, double minChord, double maxChord, double tolerance,
                 double minSteps, double probeDistance, double /*fullDepthDistance*/, double levelUpper,
                 double levelLower, double depth) {
  // This also clears profile, vertexZ and the shoulder fields, so they have to be set after this
  // call; vcarve_contour reads v->profile at once.
  std::memset(v, 0, sizeof *v);
  v->stepLength = stepLength;
  v->minHalfChord = minChord / 2.0;
  v->maxHalfChord = maxChord / 2.0;
  v->tolerance = tolerance;
  // At least two steps, so that each element has an interior probe.
  v->minSteps = std::max(2, (int)std::min(minSteps, 1e6));
  v->probeDistance = probeDistance;
  // A hair below the probe distance: a probe lies exactly probeDistance from its own base point,
  // and rounding alone could otherwise make an open spot look too narrow.
  v->fullDepthDistance = probeDistance - 0.0001;
  if (!(v->fullDepthDistance < probeDistance)) v->fullDepthDistance = probeDistance * 0.999;
  v->fullDepthZ = -depth;
  v->writer.fullDepthZ = v->fullDepthZ;
  // The lower level never goes below full depth, and the upper one always ends above it. Depth 5
  // with levels -6 and -8 gives levelLower = -5 and levelUpper = -4.
  v->levelLower = std::max(levelLower, v->fullDepthZ);
  v->levelUpper = levelUpper > v->levelLower ? levelUpper : v->levelLower + 1.0;
}

void vcarve_setup_element(T_stVcarve* v, const T_stElement* e) {
  const T_stElement* p = element_start(e);
  v->sx = p->x;
  v->sy = p->y;
  v->ex = e->x;
  v->ey = e->y;
  if (element_is_arc(e) && e->arc) {
    v->kind = e->type;
    v->radius = std::fabs(e->arc->radius);
    v->cx = e->arc->cx;
    v->cy = e->arc->cy;
    v->startAngle = e->arc->startAngle;
    v->endAngle = e->arc->endAngle;
    v->sweep = e->arc->sweep;
    // Radius of the path the probes follow, used by vcarve_find_boundary to stay on it.
    v->offsetRadius = e->type == KX_ARC_CW ? v->radius + v->probeDistance : v->radius - v->probeDistance;
    v->steps = arcSteps(v, v->radius, v->sweep);
    v->step = v->sweep / v->steps;
    return;
  }
  v->kind = KX_LINE;
  const double dx = v->ex - v->sx, dy = v->ey - v->sy;
  double length = e->length > 0.0 ? e->length : std::hypot(dx, dy);
  v->length = length;
  double n = v->stepLength > 0.0 ? std::round(length / v->stepLength) : 0.0;
  if (!(n >= v->minSteps)) n = v->minSteps;
  v->steps = (int)std::min(n, 1e7);
  v->stepX = dx / v->steps;
  v->stepY = dy / v->steps;
  v->nx = length > 0.0 ? -dy / length : 0.0;
  v->ny = length > 0.0 ? dx / length : 0.0;
}

// Prepares a swing of the probe around the end point of e, from the left normal there to the left
// normal at the start of the next element.
void vcarve_setup_corner(T_stVcarve* v, const T_stElement* e) {
  const T_stElement* f = e->next;
  double n1x, n1y, n2x, n2y;
  leftNormal(e, 1, &n1x, &n1y);
  leftNormal(f, 0, &n2x, &n2y);
  v->kind = KX_VCARVE_CORNER;
  v->cx = e->x;
  v->cy = e->y;
  v->startProbeX = e->x + n1x * v->probeDistance;
  v->startProbeY = e->y + n1y * v->probeDistance;
  v->endProbeX = e->x + n2x * v->probeDistance;
  v->endProbeY = e->y + n2y * v->probeDistance;
  v->startAngle = angle_normalize(std::atan2(n1y, n1x));
  v->endAngle = angle_normalize(std::atan2(n2y, n2x));
  // The sweep is brought into 0 to 2 * pi and then a full turn is taken off, so the swing is
  // always clockwise. East followed by south has normals at 90 and 0 degrees: -90 becomes 270,
  // then -90.
  double sweep = v->endAngle - v->startAngle;
  while (sweep < 0.0) sweep += 2.0 * M_PI;
  while (sweep >= 2.0 * M_PI) sweep -= 2.0 * M_PI;
  v->sweep = sweep - 2.0 * M_PI;
  v->radius = v->offsetRadius = v->probeDistance;
  v->steps = arcSteps(v, v->radius, v->sweep);
  v->step = v->sweep / v->steps;
}

// Bisects for the place where the tool just begins to fit. The first point must be on the side
// that fits and the second on the side that does not; swapped, the search would close in on the
// wrong end.
void vcarve_find_boundary(T_stVcarve* v, double ax, double ay, double bx, double by, double* ox, double* oy) {
  double px = 1e300, py = 1e300;
  double mx = ax, my = ay;
  for (int k = 0; k < 200; k++) {
    mx = (ax + bx) / 2.0;
    my = (ay + by) / 2.0;
    // The middle of a chord lies off the curved probe path, so it is pushed back onto the offset
    // circle. Near the centre the direction is undefined and the point stays as it is.
    if (v->kind != KX_LINE) {
      const double dx = mx - v->cx, dy = my - v->cy;
      const double l = std::hypot(dx, dy);
      if (l > 0.001) {
        mx = v->cx + dx / l * v->offsetRadius;
        my = v->cy + dy / l * v->offsetRadius;
      }
    }
    if (std::fabs(mx - px) <= kSearchStep && std::fabs(my - py) <= kSearchStep) break;
    px = mx;
    py = my;
    if (distanceAt(v, mx, my) >= v->fullDepthDistance) {
      ax = mx;
      ay = my;
    } else {
      bx = mx;
      by = my;
    }
  }
  g_walk.boundaryX = mx;
  g_walk.boundaryY = my;
  *ox = mx;
  *oy = my;
}

int vcarve_emit_point(T_stVcarve* v, double x, double y, double z, double radius) {
  WalkState& w = g_walk;
  const T_stToolProfile* t = v->profile;
  // Extra points are needed only where the profile is curved, so a straight move will do for an
  // unchanged radius, for a tool without a curve, and when both radii lie beyond tangentRadius or
  // both below halfWidth.
  bool direct = w.first || radius == w.prevRadius || !w.refine;
  if (!direct) {
    direct = (radius > t->tangentRadius && w.prevRadius > t->tangentRadius) ||
             (radius < t->halfWidth && w.prevRadius < t->halfWidth);
  }
  // Must come before the new point is written, and before prev is overwritten, since the inserted
  // points lie between the two.
  if (!direct) refine(v, w.prevX, w.prevY, w.prevZ, w.prevRadius, x, y, z, radius, 0);
  int r = vcarve_writer_point(&v->writer, x, y, z);
  w.prevX = x;
  w.prevY = y;
  w.prevZ = z;
  w.prevRadius = radius;
  w.first = 0;
  return r;
}

// Takes the path to the outline's own corner, at radius 0. Coming from full depth, the path first
// leaves it at the boundary between the last probe and the current one, so probeAt must have been
// called for the element's end.
int vcarve_emit_vertex(T_stVcarve* v, double x, double y) {
  if (v->writer.state == 2) {
    double bx, by;
    vcarve_find_boundary(v, v->writer.last.x, v->writer.last.y, v->probeX, v->probeY, &bx, &by);
    emitBoundaryUp(v, bx, by);
  }
  vcarve_emit_point(v, x, y, v->vertexZ, 0.0);
  v->writer.state = 1;
  v->writer.last = {x, y, v->vertexZ};
  return 1;
}

int vcarve_eval_probe(T_stVcarve* v) {
  const double px = v->probeX, py = v->probeY;
  const double d = distanceAt(v, px, py);
  T_stVcarveContext& c = v->writer;
  // The state remembers the previous point: 2 at full depth, 3 on a narrow stretch, 1 at a vertex.
  // A change to or from full depth inserts the boundary, so the step falls where the width changes
  // and not at the nearest probe.
  if (d >= v->fullDepthDistance) {
    if (c.state == 3 || c.state == 1) {
      double bx, by;
      vcarve_find_boundary(v, px, py, c.last.x, c.last.y, &bx, &by);
      emitBoundaryDown(v, bx, by);
    }
    vcarve_emit_point(v, px, py, v->fullDepthZ, v->fullDepthDistance);
    c.state = 2;
    c.last = {px, py, v->fullDepthZ};
    return 1;
  }
  if (c.state == 2) {
    double bx, by;
    vcarve_find_boundary(v, c.last.x, c.last.y, px, py, &bx, &by);
    emitBoundaryUp(v, bx, by);
  }
  c.state = 3;
  // Keeps the probe, not the point found by the slide, because the boundary search runs between
  // probes.
  c.last = {px, py, 0.0};
  // Slide along the normal to where the distance to the outline equals the distance moved.
  double half = v->probeDistance / 2.0, t = half;
  double qx = px, qy = py, dist = d;
  while (half > kSearchStep) {
    qx = v->baseX + v->nx * t;
    qy = v->baseY + v->ny * t;
    dist = distanceAt(v, qx, qy);
    half /= 2.0;
    if (t < dist) t += half;
    else if (t > dist) t -= half;
    else break;
  }
  const double h = tool_profile_height_at(v->profile, dist);
  const double z = h == KX_PROFILE_BEYOND ? v->fullDepthZ : -h;
  vcarve_emit_point(v, qx, qy, z, dist);
  return 1;
}

// Walks one closed contour and measures it against set, which may be a different contour: an
// island is measured against its outline. An empty contour returns 0 and leaves totals untouched.
int vcarve_contour(T_stVcarve* v, T_stContour* contour, const T_stContour* set, T_stVcarveTotals* totals) {
  T_stElement* head = contour->head;
  if (!head) return 0;
  v->set = set;
  vcarve_writer_begin(&v->writer, nullptr);
  g_walk.prevRadius = 0.0;
  g_walk.first = 1;
  const int kind = v->profile->kind;
  g_walk.refine = kind == KX_TOOL_BALL || kind == KX_TOOL_BULL || kind == KX_TOOL_ROUND_V;
  T_stElement* e = head;
  vcarve_setup_element(v, e);
  // Bit 0x200 marks the element being walked and moves from e to f in each branch. 0x400 is set
  // only while the end of e is probed, 0x800 while the start of f is, and 0x1000 during the swing
  // around a corner.
  e->flags |= 0x200u;
  int aborted = 0;
  do {
    interior(v);
    T_stElement* f = e->next;
    const double a = e->corner;
    // A left turn of more than 30 degrees (0.5236 rad) closes in on the probe's side, so the tool
    // runs up into the corner.
    if (a > 0.5236) {
      probeAt(v, v->steps);
      vcarve_emit_vertex(v, e->x, e->y);
      e->flags &= ~0x200u;
      vcarve_setup_element(v, f);
      f->flags |= 0x200u;
      probeAt(v, 0);
      // Replaces the vertex as the last position by the first probe of f, so that a following
      // boundary search runs along f's own probe path.
      v->writer.last = {v->probeX, v->probeY, 0.0};
    } else if (a > 0.00174533) {
      // For a left turn between 0.1 and 30 degrees the end probe is left out and the path goes on
      // with the interior of f.
      e->flags &= ~0x200u;
      vcarve_setup_element(v, f);
      f->flags |= 0x200u;
    } else if (a > -0.00174533) {
      // Within 0.1 degree of straight on, one probe serves as the end of e and the start of f.
      e->flags |= 0x400u;
      evalAt(v, v->steps);
      e->flags &= ~(0x200u | 0x400u);
      vcarve_setup_element(v, f);
      f->flags |= 0x200u;
    } else if (a > -0.0174533) {
      // Up to 1 degree to the right the two end probes are nearly one, so both are measured
      // without a swing between them.
      e->flags |= 0x400u;
      evalAt(v, v->steps);
      e->flags &= ~(0x200u | 0x400u);
      vcarve_setup_element(v, f);
      f->flags |= 0x200u | 0x800u;
      evalAt(v, 0);
      f->flags &= ~0x800u;
    } else {
      // Sharper right turns open a gap between the two end probes, which the swing around the
      // corner fills.
      e->flags |= 0x400u;
      evalAt(v, v->steps);
      e->flags &= ~(0x200u | 0x400u);
      e->flags |= 0x1000u;
      vcarve_setup_corner(v, e);
      interior(v);
      e->flags &= ~0x1000u;
      f->flags |= 0x800u | 0x200u;
      evalAt(v, v->steps);
      f->flags &= ~0x800u;
      vcarve_setup_element(v, f);
    }
    e = f;
    if (kx_test_break()) {
      aborted = 1;
      break;
    }
  } while (e != head);
  if (!aborted) {
    // Each branch has set up the next element, so v now describes head again, and repeating its
    // first interior probe closes the path.
    evalAt(v, 1);
  }
  e->flags &= ~0x200u;
  T_stVcarveTotals t;
  // Called after an interruption too, so the totals cover what was cut up to then.
  int ok = vcarve_writer_end(&t);
  if (totals) *totals = t;
  if (kx_live_drawing()) {
    int keep = kx_set_keep_pen(1);
    kx_draw_set_pen(1);
    kx_draw_contour(contour);
    kx_set_keep_pen(keep);
  }
  if (aborted) return KX_ABORTED;
  return ok ? 1 : -1;
}

namespace {

void addTotals(T_stVcarveTotals* sum, const T_stVcarveTotals& t) {
  sum->rapid += t.rapid;
  sum->above += t.above;
  sum->below += t.below;
  sum->flat += t.flat;
  sum->trajectories += t.trajectories;
  sum->area += t.area;
  // The box holds a minimum and a maximum for each axis in turn.
  for (int k = 0; k < 6; k += 2) {
    sum->box[k] = std::min(sum->box[k], t.box[k]);
    sum->box[k + 1] = std::max(sum->box[k + 1], t.box[k + 1]);
  }
}

void clearTotals(T_stVcarveTotals* t) {
  std::memset(t, 0, sizeof *t);
  // An inside-out box, so that the first contour added replaces both limits. If nothing is added,
  // these values reach the caller of vcarve_tree.
  t->box[0] = t->box[2] = t->box[4] = 1e100;
  t->box[1] = t->box[3] = t->box[5] = -1e100;
}

}  // namespace

int vcarve_outline_and_islands(T_stVcarve* v, T_stContour* outline, T_stVcarveTotals* totals, int skipOutline) {
  int result = 1;
  // Islands come first, and skipOutline leaves them in: only the outline's own walk is dropped.
  for (T_stContour* k = outline->child; k && result == 1; k = k->next) {
    T_stVcarveTotals t;
    int r = vcarve_contour(v, k, outline, &t);
    // For an empty contour t was never filled in, so it must not be added.
    if (r != 0) addTotals(totals, t);
    if (r < 0) result = r;
  }
  if (result == 1 && !skipOutline) {
    T_stVcarveTotals t;
    int r = vcarve_contour(v, outline, outline, &t);
    if (r != 0) addTotals(totals, t);
    if (r < 0) result = r;
  }
  return result;
}

int vcarve_tree(T_stVcarve* v, T_stContour* root, double* box, double* rapid, double* above, double* below,
                double* flat, int* trajectories, double* area, int skipLargest) {
  T_stVcarveTotals sum;
  clearTotals(&sum);
  vcarve_writer_reset();
  double largest = 0.0;
  // The same fabs(area) is compared again below, so the exact equality holds; outlines that tie
  // for the largest area are all skipped.
  for (const T_stContour* c = root->child; c; c = c->next) largest = std::max(largest, std::fabs(c->area));
  int result = 1;
  for (T_stContour* c = root->child; c && result == 1; c = c->next)
    result = vcarve_outline_and_islands(v, c, &sum, skipLargest && std::fabs(c->area) == largest);
  // The totals are handed over before the result is looked at, so they are valid after a failure
  // or an interruption as well.
  std::memcpy(box, sum.box, sizeof sum.box);
  *rapid = sum.rapid;
  *above = sum.above;
  *below = sum.below;
  *flat = sum.flat;
  *trajectories = sum.trajectories;
  *area = sum.area;
  if (result == KX_ABORTED) return KX_ABORTED;
  return result == 1 ? 1 : 0;
}
