// Contour helpers for crossings and junctions, point-to-element and point-to-contour distances,
// depths along offset contours, and the nearest-neighbour order of contours.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxvfile.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2.0 * kPi;

// Read afresh on each call, so a change to g_kxEps takes effect at once.
inline double eps0() { return g_kxEps.Eps0; }

// Calls f once per element, from the head on. The successor is read before f runs, so f may change
// the element's own next link. The walk ends at the head again or at a null link, which lets it
// serve closed rings and open chains alike; an empty contour calls f zero times.
template <typename F>
void forRing(T_stContour* c, F f) {
  T_stElement* h = c->head;
  if (!h) return;
  T_stElement* e = h;
  do {
    T_stElement* n = e->next;
    f(e);
    e = n;
  } while (e && e != h);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Crossings and junctions.

T_stCrossing* crossing_find_second(T_stCrossing* cursor, const T_stElement* e) {
  for (T_stCrossing* n = cursor; n; n = n->next)
    if (n->b == e) return n;
  return nullptr;
}

// A non-zero bit sets flag 0x2 and zero clears it. The join and split functions below use the flag
// to tell which of two trees an element belongs to.
void contour_mark_elements(T_stContour* c, int bit) {
  forRing(c, [bit](T_stElement* e) {
    if (bit) e->flags |= 0x2u;
    else e->flags &= ~0x2u;
  });
}

// Reaches direct children only; the root's own elements and deeper levels keep their flag.
void tree_mark_elements(T_stContour* root, int bit) {
  for (T_stContour* k = root->child; k; k = k->next) contour_mark_elements(k, bit);
}

// Takes the crossings that lie wholly within the second tree out of the crossing list and turns
// each into two contours of that tree. Both trees are marked first, since flag 0x2 is the only
// sign of where an element belongs.
void contour_tree_split_self_crossings(T_stContour* first, T_stContour* second) {
  tree_mark_elements(first, 0);
  tree_mark_elements(second, 1);
  T_stCrossing* list = kx_crossings();
  // The first list node is a plain head without a crossing, so p trails one node behind and can
  // unlink its successor.
  for (T_stCrossing* p = list; p->next;) {
    T_stCrossing* n = p->next;
    // Both ends flagged means both lie in the second tree.
    if ((n->a->flags & 0x2u) && (n->b->flags & 0x2u)) {
      element_swap_next(n->a, n->b);
      // The crossing's two elements each become the head of a new child contour, so the pieces can
      // be reached from the tree again.
      contour_new_first_child(second)->head = n->a;
      contour_new_first_child(second)->head = n->b;
      // p stays where it is after unlinking, so the node that moves up is tested in the next
      // round.
      p->next = n->next;
      kxv_free(n);
      continue;
    }
    p = n;
  }
  contour_tree_finish_rings(second);
  // Marking again covers the contours just created. Then the second element of each crossing with
  // the first tree loses the bit, and nextPoint reads a clear 0x2 as an end point that must be
  // kept exactly.
  tree_mark_elements(second, 1);
  for (T_stCrossing* n = list->next; n; n = n->next)
    if (!(n->a->flags & 0x2u)) n->b->flags &= ~0x2u;
}

// Joins the two trees at their mutual crossings and leaves the result under the first. The marks
// are rebuilt from present membership, so a crossing counts only if its b element now hangs in the
// second tree; offset_walk redirects b to the points it adds for this reason.
void contour_tree_join_crossings(T_stContour* first, T_stContour* second, double z) {
  tree_mark_elements(first, 0);
  tree_mark_elements(second, 1);
  T_stCrossing* list = kx_crossings();
  // Each crossing gets the height, including those that the next loop does not join.
  for (T_stCrossing* n = list->next; n; n = n->next) {
    n->a->z = z;
    n->b->z = z;
  }
  for (T_stCrossing* n = list->next; n; n = n->next) {
    if (!(n->a->flags & 0x2u) && (n->b->flags & 0x2u)) {
      element_swap_next(n->a, n->b);
      contour_new_first_child(first)->head = n->b;
    }
  }
  contour_adopt_children(first, second);
  contour_tree_finish_rings(first);
}

// Compares the reversed direction of the previous element with the direction of the next one; the
// element's own shape plays no part. Example: previous heading 0 gives r = pi, and a next heading
// of pi leaves a difference of 0, a full turn back. A next heading of 0 leaves pi, which is
// straight on. Without both neighbours the answer is 0.
int element_is_spike(const T_stElement* e) {
  if (!e->prev || !e->next) return 0;
  const double r = angle_normalize(element_tangent_angle(1, e->prev) + kPi);
  const double n = element_tangent_angle(0, e->next);
  return angle_normalize(r - n) < g_kxCalc.atir ? 1 : 0;
}

// Two neighbours can merge only if they come from the same non-null source element and have the
// same type. Rings of one or two elements are refused, because a merge would leave too little of
// them.
int element_merges_with_next(const T_stElement* e) {
  const T_stElement* n = e->next;
  if (!n || n == e || !e->source || e->source != n->source) return 0;
  if (n->next == e) return 0;  // a ring of two
  if (e->type == KX_LINE && n->type == KX_LINE) {
    double d = std::fabs(element_tangent_angle(1, e) - element_tangent_angle(0, n));
    // Headings wrap at a full turn: 6.28 against 0.01 differ by 6.27, which becomes about 0.013.
    if (d > kPi) d = kTwoPi - d;
    return d <= g_kxEps.Eps4 ? 1 : 0;
  }
  if (element_is_arc(e) && e->type == n->type && e->arc && n->arc) {
    const T_stKxPoint a = {e->arc->cx, e->arc->cy, 0.0}, b = {n->arc->cx, n->arc->cy, 0.0};
    return points_equal_xy(&a, &b);
  }
  return 0;
}

// Drops each element that its successor can replace. An element starts where the previous one
// ends, so removing e stretches the next element back over it.
void contour_merge_redundant(T_stContour* c) {
  if (!c->head) return;
  // The count taken at the start bounds the rounds, as a ring has no end to stop at. The count in
  // the loop condition is live and keeps at least two elements.
  int steps = contour_element_count(c);
  T_stElement* e = c->head;
  while (steps-- > 0 && e && contour_element_count(c) > 2) {
    if (element_merges_with_next(e)) {
      T_stElement* prev = e->prev;
      T_stElement* next = e->next;
      // The head must leave the element before it is removed, or the contour would point at a
      // removed one.
      if (c->head == e) c->head = prev;
      element_remove(e);
      // The start of the next element has moved, so its derived data is refreshed before the next
      // comparison.
      element_update(next);
      // Stepping back lets the previous element be tested against its new successor.
      e = prev;
    } else {
      e = e->next;
    }
  }
}

void contour_tree_merge_redundant(T_stContour* root) {
  for (T_stContour* k = root->child; k; k = k->next) contour_merge_redundant(k);
}

// True when start and end agree within the tolerance on each axis separately, or when an arc ends
// on its own centre and so has no usable radius.
int element_is_short(const T_stElement* e, double tolerance) {
  const T_stKxPoint s = element_start_point(e);
  if (std::fabs(e->x - s.x) <= tolerance && std::fabs(e->y - s.y) <= tolerance) return 1;
  if (element_is_arc(e) && e->arc) {
    const T_stKxPoint p = element_point(e), c = {e->arc->cx, e->arc->cy, 0.0};
    return points_equal_xy(&p, &c);
  }
  return 0;
}

// The start of an element is not stored in it but is the end point of the previous one, so that
// point is moved to the nearer of a and b, and to b on a tie. Only x and y change; z and the
// derived data of both elements stay as they were.
void element_snap_start(const T_stKxPoint* a, const T_stKxPoint* b, T_stElement* e) {
  T_stElement* p = e->prev;
  if (!p) return;
  const T_stKxPoint s = element_point(p);
  const T_stKxPoint* pick = point_distance2_xy(a, &s) < point_distance2_xy(b, &s) ? a : b;
  p->x = pick->x;
  p->y = pick->y;
}

// Works from the end points alone, not from the stored direction that segmentDistance uses.
double point_line_element_distance(const T_stKxPoint* p, const T_stElement* e) {
  const T_stKxPoint s = element_start_point(e), end = element_point(e);
  const double l2 = point_distance2_xy(&s, &end);
  const double q = point_line_distance2(p, &s, &end, l2);
  const double de = point_distance2_xy(p, &end), ds = point_distance2_xy(p, &s);
  // The larger squared end distance minus q is the squared distance along the line from the
  // farther end to the foot of the perpendicular. If that exceeds l2, the foot lies outside the
  // segment. For (0,0)-(10,0) and point (13,4), 185 - 16 = 169 > 100, so the nearer end gives 5;
  // for (4,3), 45 - 9 = 36 gives the perpendicular 3.
  if (l2 >= std::fmax(de, ds) - q) return std::sqrt(q);
  return std::sqrt(std::fmin(de, ds));
}

double point_arc_element_distance(const T_stKxPoint* p, const T_stElement* e) {
  // An arc without arc data is measured as its chord.
  if (!e->arc) return point_line_element_distance(p, e);
  const T_stKxPoint c = {e->arc->cx, e->arc->cy, 0.0};
  double r = std::fabs(e->arc->radius);
  if (r == 0.0) r = kx_length2(e->x - c.x, e->y - c.y);
  // At the centre the polar angle has no meaning, and every point of the arc is one radius away.
  if (points_equal_xy(p, &c)) return r;
  if (p->x == 1e6) return 2e6;
  const T_stKxPoint s = element_start_point(e), end = element_point(e);
  const double as = kx_polar_angle(s.x - c.x, s.y - c.y);
  const double ae = kx_polar_angle(end.x - c.x, end.y - c.y);
  const double ap = kx_polar_angle(p->x - c.x, p->y - c.y);
  double along, sweep;
  // Both angles are measured from the start in the direction of travel, so one test serves both
  // senses of rotation.
  if (e->type == KX_ARC_CCW) {
    along = ap - as;
    sweep = ae - as;
  } else {
    along = as - ap;
    sweep = as - ae;
  }
  // Brings the angles into one turn. A counterclockwise arc from 350 to 20 degrees with the point
  // at 10 gives along -340, so 20, and sweep -330, so 30: the point faces the arc. A sweep of 0
  // becomes a full circle, while along stays 0 at the start point.
  if (along < 0.0) along += kTwoPi;
  if (sweep <= 0.0) sweep += kTwoPi;
  const double dc = point_distance_xy(p, &c);
  // Beside the arc, dc + r is the farthest that any point of the circle can be, so the minimum
  // below settles on one of the ends.
  const double candidate = along <= sweep ? std::fabs(dc - r) : dc + r;
  return std::fmin(candidate, std::fmin(point_distance_xy(p, &s), point_distance_xy(p, &end)));
}

double point_element_distance(const T_stKxPoint* p, const T_stElement* e) {
  if (element_is_arc(e)) return point_arc_element_distance(p, e);
  return point_line_element_distance(p, e);
}

// ---------------------------------------------------------------------------------------------
// Point-to-contour distances.

namespace {

// Relies on the stored unit direction tx, ty and length, which must match the current end points.
// t is the distance along the segment: below 0 the start is nearest, beyond the length the end is,
// and between them the cross product gives the perpendicular distance.
double segmentDistance(const T_stElement* e, const T_stKxPoint* p) {
  const T_stKxPoint s = element_start_point(e);
  const double t = (p->x - s.x) * e->tx + (p->y - s.y) * e->ty;
  if (t < 0.0) return kx_length2(p->x - s.x, p->y - s.y);
  if (t <= e->length) return std::fabs(e->tx * (p->y - s.y) - (p->x - s.x) * e->ty);
  return kx_length2(p->x - e->x, p->y - e->y);
}

// Turns the point into a frame whose x axis runs from the centre through one end of the arc, then
// compares its angle with the sweep.
double arcDistance(const T_stElement* e, const T_stKxPoint* p) {
  const T_stArcData* a = e->arc;
  if (!a) return segmentDistance(e, p);
  const double r = std::fabs(a->radius);
  const double wx = p->x - a->cx, wy = p->y - a->cy;
  // A clockwise arc is measured from its other end, so phi grows counterclockwise along the arc
  // for both types.
  const double vx = e->type == KX_ARC_CW ? a->ux1 : a->ux0;
  const double vy = e->type == KX_ARC_CW ? a->uy1 : a->uy0;
  const double x = wx * vx + wy * vy;
  const double y = vx * wy - wx * vy;
  // At the centre atan2 would give an arbitrary angle; the distance there is the radius.
  if (std::fabs(x) <= 0.0001 && std::fabs(y) <= 0.0001) return r;
  double phi = std::atan2(y, x);
  if (phi < 0.0) phi += kTwoPi;
  // For a quarter sweep of 1.571, a point at 45 degrees has phi 0.785 and is measured to the
  // circle; one at -90 degrees has phi 4.712 and is measured to the nearer end.
  if (std::fabs(a->sweep) >= phi) return std::fabs(kx_length2(wx, wy) - r);
  const T_stKxPoint s = element_start_point(e);
  return std::fmin(kx_length2(p->x - s.x, p->y - s.y), kx_length2(p->x - e->x, p->y - e->y));
}

// Flags 0x400 and 0x1000 exclude an element and its successor, 0x800 excludes an element and its
// predecessor. offset_walk clears all three on the source tree before it measures.
bool leftOut(const T_stElement* e) {
  if (e->flags & (0x400u | 0x800u | 0x1000u)) return true;
  if (e->prev && (e->prev->flags & (0x400u | 0x1000u))) return true;
  if (e->next && (e->next->flags & 0x800u)) return true;
  return false;
}

}  // namespace

// A start element is measured as a bare point; types outside the switch answer 1e6, meaning far
// away.
double distance_to_element(const T_stElement* e, const T_stKxPoint* p) {
  switch (e->type) {
    case KX_START:
      return kx_length2(p->x - e->x, p->y - e->y);
    case KX_LINE:
      return segmentDistance(e, p);
    case KX_ARC_CW:
    case KX_ARC_CCW:
      return arcDistance(e, p);
    default:
      return 1e6;
  }
}

// Looks only for something nearer than d. The answer is 1e6 for an empty contour or a missed box,
// but d itself when the box is hit and no element is nearer, so compare the result with d. nearest
// is written only on an improvement and must be initialised by the caller.
double distance_to_contour(const T_stContour* c, const T_stKxPoint* p, double d, const T_stElement** nearest) {
  if (!c->head || !point_in_contour_box(p, c, d)) return 1e6;
  double best = d;
  const T_stElement* e = c->head;
  do {
    if (point_in_element_box(p, e, d)) {
      const double v = distance_to_element(e, p);
      if (v < best) {
        best = v;
        if (nearest) *nearest = e;
      }
    }
    e = e->next;
  } while (e && e != c->head);
  return best;
}

namespace {

// The best value so far serves as the search distance for the next contour, so boxes are rejected
// sooner as it shrinks and el changes only with a real improvement. The elements of c itself are
// not measured, only its descendants.
void treeDistance(const T_stContour* c, const T_stKxPoint* p, double* best, const T_stElement** el) {
  for (const T_stContour* k = c->child; k; k = k->next) {
    const double v = distance_to_contour(k, p, *best, el);
    if (v < *best) *best = v;
    treeDistance(k, p, best, el);
  }
}

bool anyNear(const T_stContour* c, const T_stKxPoint* p, double d) {
  for (const T_stContour* k = c->child; k; k = k->next) {
    if (near_contour(p, k, d) || anyNear(k, p, d)) return true;
  }
  return false;
}

}  // namespace

// Returns d, with el untouched, when nothing in the tree is nearer.
double distance_to_tree(const T_stContour* tree, const T_stKxPoint* p, double d, const T_stElement** el) {
  double best = d;
  treeDistance(tree, p, &best, el);
  return best;
}

// Stops at the first element nearer than d. A null contour is not near, but a contour without
// elements counts as near, unlike in point_near_contour.
int near_contour(const T_stKxPoint* p, const T_stContour* c, double d) {
  if (!c) return 0;
  if (!c->head) return 1;
  if (!point_in_contour_box(p, c, d)) return 0;
  const T_stElement* e = c->head;
  do {
    if (distance_to_element(e, p) < d) return 1;
    e = e->next;
  } while (e && e != c->head);
  return 0;
}

int near_tree(const T_stContour* tree, const T_stKxPoint* p, double d) { return anyNear(tree, p, d) ? 1 : 0; }

double distance_to_element_unflagged(const T_stElement* e, const T_stKxPoint* p) {
  switch (e->type) {
    case KX_LINE:
      // Excluded elements answer values meant to lose against any realistic distance in the
      // caller's minimum.
      return leftOut(e) ? 1e6 : segmentDistance(e, p);
    case KX_ARC_CW:
      return leftOut(e) ? 2e6 : arcDistance(e, p);
    case KX_ARC_CCW:
      return leftOut(e) ? 3e6 : arcDistance(e, p);
    default:
      return 0.0;
  }
}

// Answers d, not 1e6, when nothing is nearer, so the result can be passed on as the next search
// distance. Elements with flag 0x200, set by markSource, are passed over.
double distance_to_contour_unflagged(const T_stContour* c, const T_stKxPoint* p, double d) {
  if (!c->head || !point_in_contour_box(p, c, d)) return d;
  double best = d;
  const T_stElement* e = c->head;
  do {
    if (!(e->flags & 0x200u) && point_in_element_box(p, e, d)) {
      const double v = distance_to_element_unflagged(e, p);
      if (v < best) best = v;
    }
    e = e->next;
  } while (e && e != c->head);
  return best;
}

// Covers c and its direct children, no deeper, and carries the best value through the chain.
double distance_to_group(const T_stContour* c, const T_stKxPoint* p, double d) {
  double best = distance_to_contour_unflagged(c, p, d);
  for (const T_stContour* k = c->child; k; k = k->next) best = distance_to_contour_unflagged(k, p, best);
  return best;
}

// ---------------------------------------------------------------------------------------------
// Depths along offset contours.

namespace {

// State of a walk along one offset contour, kept between calls of nextPoint. setUp fills the part
// for the current element, pointAt the current point, and refine the resulting position and value.
struct Walk {
  // full lies 0.0001 below d; a point with at least this much room needs no refinement.
  double d, full;
  double lineStep, tolerance, leastChord, largestChord;
  int leastSteps;
  double cornerLimit;
  const T_stContour* distanceTree;
  T_stContour* contour;
  // The walk ends on returning here, so it must be an element that is not skipped.
  T_stElement* first;
  T_stElement* current;
  T_stElement* source;
  int kind;
  double sx, sy, ex, ey;
  double length;
  double cx, cy, radius;
  double startAngle, endAngle, sweep;
  int steps, index;
  double step;
  double vx, vy;
  // p is the point on the offset contour, q the matching point at distance d on the source side,
  // and n the unit vector from q to p.
  double px, py, qx, qy, nx, ny;
  // Position to output and its distance from the source, which offset_walk stores as z.
  double ox, oy, value;
  // 1: the point still has to go through refine. 0: the exact end of an element, with value d. -1:
  // a source corner, with value 0.
  int mode;
  // Set when the walk has also flagged the source's successor, so that unmarkSource clears it.
  bool cornerMark;
};

inline bool isCorner(const T_stElement* e) { return (e->flags & 0x100u) != 0; }
// Corner arcs without flag 0x1 are passed over by the walk.
inline bool skipped(const T_stElement* e) { return isCorner(e) && !(e->flags & 1u); }

// Hides the source element from distance_to_group. refine compares the distance to this element
// with the distance to everything else, and the element itself would otherwise spoil the second
// figure. A corner arc touches two source elements, so both are hidden.
void markSource(Walk& w) {
  w.cornerMark = false;
  if (!w.source) return;
  w.source->flags |= 0x200u;
  if (isCorner(w.current) && w.source->next) {
    w.source->next->flags |= 0x200u;
    w.cornerMark = true;
  }
}

// Must run before w.source changes, since the marks are found through it.
void unmarkSource(Walk& w) {
  if (!w.source) return;
  w.source->flags &= ~0x200u;
  if (w.cornerMark && w.source->next) w.source->next->flags &= ~0x200u;
  w.cornerMark = false;
}

// Prepares the division of one element into steps; false means the element cannot be walked.
bool setUp(Walk& w, T_stElement* e) {
  w.current = e;
  w.source = e->source;
  const T_stKxPoint s = element_start_point(e);
  w.sx = s.x;
  w.sy = s.y;
  w.ex = e->x;
  w.ey = e->y;
  w.kind = e->type;
  if (e->type == KX_LINE) {
    double len = e->length > 0.0 ? e->length : kx_length2(w.ex - w.sx, w.ey - w.sy);
    w.length = len;
    // Rounds to the nearest count: length 1.0 with a step of 0.1 gives 10. The lower bound also
    // keeps the divisions below away from zero.
    int n = static_cast<int>(len / w.lineStep + 0.5);
    if (n < w.leastSteps) n = w.leastSteps;
    w.steps = n;
    w.step = len / n;
    w.vx = (w.ex - w.sx) / n;
    w.vy = (w.ey - w.sy) / n;
    if (len > 0.0) {
      w.nx = -(w.ey - w.sy) / len;
      w.ny = (w.ex - w.sx) / len;
    } else {
      // Without a length there is no normal, and q then coincides with p.
      w.nx = w.ny = 0.0;
    }
    return true;
  }
  if (!element_is_arc(e) || !e->arc) return false;
  w.cx = e->arc->cx;
  w.cy = e->arc->cy;
  w.radius = std::fabs(e->arc->radius);
  w.startAngle = kx_polar_angle(w.sx - w.cx, w.sy - w.cy);
  w.endAngle = kx_polar_angle(w.ex - w.cx, w.ey - w.cy);
  // Positive for counterclockwise, negative for clockwise: from 90 to 0 degrees gives -90, then
  // 270, then -90 again after subtracting the full turn.
  double sweep = w.endAngle - w.startAngle;
  if (sweep < 0.0) sweep += kTwoPi;
  if (e->type == KX_ARC_CW) sweep -= kTwoPi;
  w.sweep = sweep;
  // rho is the radius on the source side, so the steps suit the source curve and not only the
  // offset one. At a corner the smallest of the arc and its neighbouring source arcs decides.
  double rho;
  if (isCorner(e)) {
    rho = w.radius;
    if (w.source && element_is_arc(w.source) && w.source->arc) rho = std::fmin(rho, std::fabs(w.source->arc->radius));
    const T_stElement* sn = w.source ? w.source->next : nullptr;
    if (sn && element_is_arc(sn) && sn->arc) rho = std::fmin(rho, std::fabs(sn->arc->radius));
  } else if (e->type == KX_ARC_CCW) {
    // Without flag 0x1 the source point lies across the centre: radius 2 and d 5 put it 3 beyond,
    // hence d - radius.
    rho = (e->flags & 1u) ? w.radius + w.d : w.d - w.radius;
  } else {
    rho = w.radius - w.d;
  }
  int n;
  // Also catches a zero or negative rho, and keeps the root below real.
  if (2.0 * w.tolerance >= rho) {
    n = w.leastSteps;
  } else {
    // Chord whose greatest distance from the circle is the tolerance. With rho 5 and tolerance 0.1
    // it is about 1.99, or 0.401 radians per step, so a quarter turn takes 4 steps if the chord
    // limits do not act.
    double chord = 2.0 * std::sqrt(w.tolerance * (2.0 * rho - w.tolerance));
    if (chord < w.leastChord) chord = w.leastChord;
    if (chord > w.largestChord) chord = w.largestChord;
    double s = chord / (2.0 * rho);
    // The least chord may exceed the diameter, and asin accepts no more than 1.
    if (s > 1.0) s = 1.0;
    n = static_cast<int>(std::fabs(w.sweep) / (2.0 * std::asin(s)) + 0.5);
    if (n < w.leastSteps) n = w.leastSteps;
  }
  w.steps = n;
  w.step = w.sweep / n;
  return true;
}

// Computes p, q and n for step i. The normal points away from the source, so stepping from q along
// n by d leads back to p.
void pointAt(Walk& w, int i) {
  w.mode = 1;
  if (w.kind == KX_LINE) {
    w.px = w.sx + i * w.vx;
    w.py = w.sy + i * w.vy;
    w.qx = w.px - w.d * w.nx;
    w.qy = w.py - w.d * w.ny;
    return;
  }
  const double a = w.startAngle + i * w.step;
  const double ca = std::cos(a), sa = std::sin(a);
  w.px = w.cx + w.radius * ca;
  w.py = w.cy + w.radius * sa;
  if (w.kind == KX_ARC_CW) {
    w.nx = ca;
    w.ny = sa;
    if (isCorner(w.current)) {
      // Each point of a corner arc belongs to the same source point, the arc's centre.
      w.qx = w.cx;
      w.qy = w.cy;
      return;
    }
  } else if (w.current->flags & 1u) {
    w.nx = -ca;
    w.ny = -sa;
  } else {
    w.nx = ca;
    w.ny = sa;
  }
  w.qx = w.px - w.d * w.nx;
  w.qy = w.py - w.d * w.ny;
}

// 1 with a point, 0 when the contour's walk has ended, -1 on an unusable element.
int nextPoint(Walk& w) {
  for (;;) {
    if (w.index >= w.steps) {
      unmarkSource(w);
      T_stElement* e = w.current->next;
      while (e && e != w.first && skipped(e)) e = e->next;
      if (!e || e == w.first) return 0;
      if (e->type != KX_LINE && !element_is_arc(e)) {
        kx_error(" No No No ! it is not a good elem : [%d] ?? ", e->type);
        return -1;
      }
      if (!setUp(w, e)) return -1;
      markSource(w);
      // Step 1 is returned without the end-of-element handling below. That is right only because
      // there are at least two steps, which offset_walk ensures.
      w.index = 1;
      pointAt(w, 1);
      return 1;
    }
    ++w.index;
    if (w.index < w.steps) {
      pointAt(w, w.index);
      return 1;
    }
    // At the end of an element the following source element is equally near, so it is hidden too.
    // If it is already flagged, cornerMark stays as it is.
    if (w.source && w.source->next && !(w.source->next->flags & 0x200u)) {
      w.source->next->flags |= 0x200u;
      w.cornerMark = true;
    }
    // A clear 0x2 marks a crossing: the end is output unrefined, so that offset_walk can tie the
    // crossing to precisely this point.
    if (!(w.current->flags & 0x2u)) {
      w.ox = w.ex;
      w.oy = w.ey;
      w.value = w.d;
      w.mode = 0;
      return 1;
    }
    T_stElement* n = w.current->next;
    if (n && skipped(n)) {
      // The index has reached steps, so continue enters the branch that advances, and no point is
      // output for this end.
      if (w.source && w.source->corner <= w.cornerLimit) continue;  // on to the next element
      w.ox = n->arc ? n->arc->cx : n->x;
      w.oy = n->arc ? n->arc->cy : n->y;
      w.value = 0.0;
      w.mode = -1;
      return 1;
    }
    pointAt(w, w.index);
    return 1;
  }
}

// Moves the point from the offset contour towards the source until its own source element and the
// nearest other one are equally far away.
void refine(Walk& w) {
  T_stKxPoint p = {w.px, w.py, 0.0};
  double a = distance_to_group(w.distanceTree, &p, w.d);
  if (a >= w.full) {
    w.ox = w.px;
    w.oy = w.py;
    w.value = w.d;
    return;
  }
  double h = w.d / 2.0, f = h;
  T_stKxPoint x = p;
  // f is the distance from q, a the distance to the other elements; f grows while it is the
  // smaller. With d = 4 and a parallel wall 3 from q: f = 2 gives a = 1, f = 1 gives 2, f = 1.5
  // gives 1.5, and the search stops.
  while (h > 0.0001) {
    x.x = w.qx + f * w.nx;
    x.y = w.qy + f * w.ny;
    a = distance_to_group(w.distanceTree, &x, w.d);
    h /= 2.0;
    if (f < a) f += h;
    else if (f > a) f -= h;
    else break;
  }
  // Takes the last position measured together with its distance, so the two belong together even
  // though f may have moved on.
  w.ox = x.x;
  w.oy = x.y;
  w.value = a;
}

// Clears the marks on all descendants of c, so that flags left from before cannot hide elements
// from the measurement.
void clearWalkMarks(T_stContour* c) {
  for (T_stContour* k = c->child; k; k = k->next) {
    forRing(k, [](T_stElement* e) { e->flags &= ~(0x200u | 0x400u | 0x800u | 0x1000u); });
    clearWalkMarks(k);
  }
}

}  // namespace

// Builds in result one contour of points per usable offset contour, with the distance from the
// source as z. Returns 0 if the user broke off, otherwise 1, and count receives the number of
// contours kept.
int offset_walk(T_stContour* source, T_stContour* offsets, T_stContour* result, double d, int* count) {
  clearWalkMarks(source);
  Walk w = {};
  w.d = d;
  w.full = d - 0.0001;
  double chord;
  kx_chord_params(&chord, &w.leastChord, &w.largestChord, &w.tolerance);
  w.lineStep = chord > 0.0 ? chord : 0.1;
  w.leastSteps = static_cast<int>(g_kxEps.Eps11);
  // nextPoint outputs step 1 of a new element as an inner point, so fewer than two steps would
  // bypass its end handling.
  if (w.leastSteps < 2) w.leastSteps = 2;
  w.cornerLimit = kPi - g_kxCalc.atir;
  w.distanceTree = source->child;
  *count = 0;
  if (!w.distanceTree) return 1;
  T_stCrossing* crossings = kx_crossings();
  for (T_stContour* k = offsets->child; k; k = k->next) {
    if (kx_test_break()) return 0;
    if (!k->head) continue;
    T_stContour* n = contour_new_first_child(result);
    T_stElement* start = k->head;
    bool drop = false;
    {
      // Finds the first element that is not skipped, since the walk must be able to recognise its
      // starting element again. A contour made up of skipped corners only is dropped.
      T_stElement* e = k->head;
      do {
        if (!skipped(e)) break;
        e = e->next;
      } while (e && e != k->head);
      if (e && !skipped(e)) start = e;
      else drop = true;
    }
    if (start->type != KX_LINE && !element_is_arc(start)) {
      kx_error(" What a pity to begin with an unknown elem : [%d] ?? ", start->type);
      drop = true;
    }
    if (!drop && setUp(w, start)) {
      w.first = start;
      w.contour = k;
      w.index = 0;
      markSource(w);
      bool firstPoint = true;
      while (!kx_test_break()) {
        const int got = nextPoint(w);
        if (got <= 0) break;
        T_stElement* added = nullptr;
        if (w.mode == 1) {
          refine(w);
          added = contour_add_point(n, w.ox, w.oy, w.value);
        } else if (w.mode == -1) {
          added = contour_add_point(n, w.ox, w.oy, w.value);
          w.mode = 1;
        } else {
          added = contour_add_point(n, w.ox, w.oy, w.value);
          // The crossing now refers to the new point in place of the offset element, so the trees
          // can later be joined at it.
          if (T_stCrossing* c = crossing_find_second(crossings->next, w.current)) c->b = added;
        }
        if (kx_live_drawing()) {
          if (firstPoint) kx_draw_move_to(added->x, added->y, added->z);
          else kx_draw_element(added);
        }
        firstPoint = false;
      }
      // Needed when a break leaves the loop in mid-element; after a normal end it clears nothing
      // more.
      unmarkSource(w);
    }
    if (n->head && !drop) {
      ++*count;
    } else {
      contour_delete(n);
    }
  }
  return kx_test_break() ? 0 : 1;
}

// Replaces the radius held in each z by a depth. Between half a degree and 89.5 degrees, with R
// above H, radii below R give (H - z) / tan(theta); otherwise t is so large that they give
// practically 0. Radii of R and more give z0. With H 1, R 5 and 45 degrees, radius 3 becomes -2
// and f is -4.
void radii_to_depths(T_stContour* tree, double z0, double R, double theta, double H) {
  double t, f, v;
  if (theta >= 0.008726646259971648 && theta <= 1.562069680534925 && R > H) {
    t = std::tan(theta);
    f = (H - R) / t;
    v = H;
  } else {
    t = 1e300;
    f = 0.0;
    v = R;
  }
  for (T_stContour* k = tree->child; k; k = k->next) {
    // Edges passing through a level are divided there, because the depth along an edge is linear
    // only if no change of rule falls inside it. If both levels are equal, the second round finds
    // nothing, as the comparisons are strict.
    const double levels[2] = {v, R};
    for (double level : levels) {
      if (!(level > 0.0) || !k->head) continue;
      // Collected beforehand, so points inserted in this round are not visited in it.
      std::vector<T_stElement*> els;
      forRing(k, [&](T_stElement* e) { els.push_back(e); });
      for (T_stElement* e : els) {
        const T_stElement* p = e->prev;
        if (!p || p == e) continue;
        const double z1 = p->z, z2 = e->z;
        if ((z1 < level && z2 > level) || (z1 > level && z2 < level)) {
          // Share of the edge up to the level: from 2 to 6 with level 5 it is 0.75.
          const double u = (level - z1) / (z2 - z1);
          T_stElement* n = element_new(KX_LINE);
          n->x = p->x + (e->x - p->x) * u;
          n->y = p->y + (e->y - p->y) * u;
          // Set to the level exactly; the test for a radius of exactly R below depends on it.
          n->z = level;
          element_insert_before(e, n);
        }
      }
    }
    if (!k->head) continue;
    std::vector<T_stElement*> els;
    forRing(k, [&](T_stElement* e) { els.push_back(e); });
    const size_t n = els.size();
    std::vector<double> z(n);
    // Radii are copied because the depths overwrite z in place.
    for (size_t i = 0; i < n; ++i) z[i] = els[i]->z;
    std::vector<double> depth(n);
    struct Insert {
      T_stElement* at;
      bool before;
    };
    std::vector<Insert> inserts;
    for (size_t i = 0; i < n; ++i) {
      const double zi = z[i];
      const double zp = z[(i + n - 1) % n], zs = z[(i + 1) % n];
      if (zi > R) {
        depth[i] = z0;
      } else if (zi < R) {
        depth[i] = (v - zi) / t;
      } else {
        // At exactly R the depth jumps between z0 and f, which takes two points. With R 5 and
        // neighbours 6 and 4, this vertex gets z0 and a point after it at the same place gets f.
        depth[i] = z0;
        if (zp > R && zs <= R) {
          inserts.push_back({els[i], false});
        } else if (zp < R) {
          inserts.push_back({els[i], true});
          if (zs < R) inserts.push_back({els[i], false});
        }
      }
    }
    for (size_t i = 0; i < n; ++i) els[i]->z = depth[i];
    for (const Insert& ins : inserts) {
      T_stElement* c = element_new(KX_LINE);
      if (ins.before) {
        const T_stElement* p = ins.at->prev;
        c->x = p->x;
        c->y = p->y;
        element_insert_before(ins.at, c);
      } else {
        c->x = ins.at->x;
        c->y = ins.at->y;
        element_insert_after(ins.at, c);
      }
      c->z = f;
    }
  }
}

void offset_tool_depths(T_stContour* source, T_stContour* offsets, T_stContour* result, double d, double z0,
                        double toolRadius, double halfAngle, double halfWidth) {
  // Comes before the walk, whose distance tests read the stored directions, lengths and sweeps of
  // the source.
  contour_tree_direction_data(source);
  int count = 0;
  offset_walk(source, offsets, result, d, &count);
  // Must run once only on a result: a second pass would take the depths for radii.
  radii_to_depths(result, z0, toolRadius, halfAngle, halfWidth);
}

void offset_tool_depths_forward(T_stContour* source, T_stContour* offsets, T_stContour* result, double d, double z0,
                                double toolRadius, double halfAngle, double halfWidth) {
  offset_tool_depths(source, offsets, result, d, z0, toolRadius, halfAngle, halfWidth);
}

// ---------------------------------------------------------------------------------------------
// Nearest-neighbour order.

int contour_tree_order_nearest(const T_stKxPoint* start, T_stContour* tree, int reversing) {
  if (!tree || !tree->child) return 0;
  struct Entry {
    int kind;
    T_stKxPoint entry, exit;
    int reversible;
    T_stContour* contour;
    int reversed;
  };
  std::vector<Entry> entries;
  for (T_stContour* k = tree->child; k; k = k->next) {
    if (!k->head) continue;
    Entry en = {};
    en.contour = k;
    const T_stElement* h = k->head;
    const T_stElement* last = h->prev ? h->prev : h;
    if (element_is_start(h)) {
      en.kind = 0;
      en.entry = element_point(h);
      en.exit = element_point(last);
      // An open path may be run backwards only if its ends are at the same height and apart in the
      // plane; for coinciding ends it would gain nothing.
      en.reversible = reversing && std::fabs(en.exit.z - en.entry.z) <= 0.001 &&
                      !(std::fabs(en.exit.x - en.entry.x) <= 0.001 && std::fabs(en.exit.y - en.entry.y) <= 0.001);
    } else if (h->type >= 20 && h->type <= 29) {
      en.kind = 1;
      en.entry = en.exit = element_point(h);
    } else {
      // A ring is entered and left at the same point, the end of its last element.
      en.kind = 2;
      en.entry = en.exit = element_point(last);
    }
    entries.push_back(en);
  }
  if (entries.empty()) return 0;
  T_stKxPoint c = start ? *start : entries[0].entry;
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t best = i;
    bool exitBest = false;
    double bd = 1e100;
    for (size_t j = i; j < entries.size(); ++j) {
      const double de = point_distance2_xy(&c, &entries[j].entry);
      if (de < bd) {
        bd = de;
        best = j;
        exitBest = false;
      }
      if (entries[j].reversible) {
        const double dx = point_distance2_xy(&c, &entries[j].exit);
        if (dx < bd) {
          bd = dx;
          best = j;
          exitBest = true;
        }
      }
    }
    Entry& b = entries[best];
    // From position 0, a path running from 10 to 1 beats a ring at 2 through its far end. It is
    // marked for reversal, and the next search starts from 10.
    if (exitBest) {
      b.reversed = 1;
      c = b.entry;
    } else {
      c = b.exit;
    }
    // Chosen entries gather at the front, so the search from i on sees only the remaining ones.
    std::swap(entries[i], entries[best]);
  }
  T_stContour* pos = tree->child;
  // Carries the order over to the sibling list: pos is the place to fill, and after each swap it
  // moves on from the contour now standing there. Contours without a head have no entry.
  for (Entry& en : entries) {
    if (en.reversed) contour_reverse_open(en.contour, 1);
    if (pos && en.contour != pos) contour_swap_siblings(en.contour, pos);
    pos = en.contour->next;
  }
  tree->child = entries[0].contour;
  entries[0].contour->prev = nullptr;
  return 1;
}

// The element must be nearer than d by more than Eps10, which leaves points on the limit undecided
// by rounding. Uses the distances computed from end points, not the stored directions.
int point_near_contour(const T_stKxPoint* p, const T_stContour* c, double d) {
  if (!c->head || !point_in_contour_box(p, c, d)) return 0;
  const double limit = d - g_kxEps.Eps10;
  const T_stElement* e = c->head;
  do {
    if (point_in_element_box(p, e, d) && point_element_distance(p, e) < limit) return 1;
    e = e->next;
  } while (e && e != c->head);
  return 0;
}

namespace {

// The islands of a region bucketed in a grid of cells by their boxes widened by the distance, so
// that a point is tested against the islands whose box may hold it only (a frame around a text
// holds thousands of them). The cells are conservative: an island whose widened box holds the
// point is always among the point's cell's.
class IslandGrid {
 public:
  // False means that no grid is in use and the caller must go through the islands itself; true
  // with no items means that no island can be near.
  bool build(const T_stContour* a, double d) {
    double big = std::fabs(d);
    int count = 0;
    for (const T_stContour* q = a->child; q; q = q->next) {
      if (!q->head) continue;
      ++count;
      big = std::max({big, std::fabs(q->xmin), std::fabs(q->xmax), std::fabs(q->ymin), std::fabs(q->ymax)});
    }
    if (count < 32 || !std::isfinite(big)) return false;
    // Beyond the distance, a margin for the rounding of the box tests.
    m_margin = std::fabs(d) + 1e-9 * (1.0 + big);
    std::vector<const T_stContour*> kids;
    kids.reserve(static_cast<size_t>(count));
    m_x0 = m_y0 = 1e300;
    m_x1 = m_y1 = -1e300;
    for (const T_stContour* q = a->child; q; q = q->next) {
      // A box that holds no point once widened is never near anything.
      if (!q->head || !(q->xmin - m_margin <= q->xmax + m_margin && q->ymin - m_margin <= q->ymax + m_margin))
        continue;
      kids.push_back(q);
      m_x0 = std::min(m_x0, q->xmin - m_margin);
      m_x1 = std::max(m_x1, q->xmax + m_margin);
      m_y0 = std::min(m_y0, q->ymin - m_margin);
      m_y1 = std::max(m_y1, q->ymax + m_margin);
    }
    if (kids.empty()) return true;
    // Gives about as many cells as islands: 1000 islands make 31 by 31.
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(kids.size()))));
    m_n = side;
    m_cw = (m_x1 - m_x0) / side;
    m_ch = (m_y1 - m_y0) / side;
    if (!(m_cw > 0.0 && m_ch > 0.0)) return false;
    // One entry more than there are cells, so that the end of the last cell can be read like any
    // other.
    m_first.assign(static_cast<size_t>(side * side) + 1, 0);
    // The first pass counts the islands per cell, the second stores them. An island goes into each
    // cell its widened box touches.
    for (int pass = 0; pass < 2; ++pass) {
      for (const T_stContour* q : kids) {
        const int i0 = cell(q->xmin - m_margin, m_x0, m_cw), i1 = cell(q->xmax + m_margin, m_x0, m_cw);
        const int j0 = cell(q->ymin - m_margin, m_y0, m_ch), j1 = cell(q->ymax + m_margin, m_y0, m_ch);
        for (int j = j0; j <= j1; ++j)
          for (int i = i0; i <= i1; ++i) {
            const size_t c = static_cast<size_t>(j * m_n + i);
            if (pass == 0) ++m_first[c + 1];
            else m_items[static_cast<size_t>(m_fill[c]++)] = q;
          }
      }
      if (pass == 0) {
        // Turns counts into start positions: 2, 0, 3 become 0, 2, 2, 5, so the third cell owns
        // items 2 to 4.
        for (size_t c = 1; c < m_first.size(); ++c) m_first[c] += m_first[c - 1];
        m_items.resize(static_cast<size_t>(m_first.back()));
        // Separate write positions, because m_first must keep the starts for any().
        m_fill.assign(m_first.begin(), m_first.end() - 1);
      }
    }
    return true;
  }
  // Calls `f` with each island that may lie within the distance of (x, y) until it answers true;
  // answers whether one did.
  template <typename F>
  bool any(double x, double y, F f) const {
    // Also refuses a NaN coordinate. One cell is enough, since an island is entered in each cell
    // it reaches, and so none is tested twice.
    if (m_items.empty() || !(x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1)) return false;
    const size_t c = static_cast<size_t>(cell(y, m_y0, m_ch) * m_n + cell(x, m_x0, m_cw));
    for (int k = m_first[c]; k < m_first[c + 1]; ++k)
      if (f(m_items[static_cast<size_t>(k)])) return true;
    return false;
  }

 private:
  // Monotonic in v: a point between two bounds falls in a cell between theirs.
  int cell(double v, double origin, double size) const {
    // A value on the upper bound would give m_n; the clamp puts it into the last cell.
    return std::clamp(static_cast<int>(std::floor((v - origin) / size)), 0, m_n - 1);
  }

  double m_x0 = 0.0, m_x1 = 0.0, m_y0 = 0.0, m_y1 = 0.0, m_cw = 1.0, m_ch = 1.0, m_margin = 0.0;
  int m_n = 1;
  std::vector<int> m_first, m_fill;
  // Borrowed pointers: the grid is usable only while the tree it was built from stands unchanged.
  std::vector<const T_stContour*> m_items;
};

}  // namespace

// Sets flag 0x1 on each child of b whose head point is near a or one of its direct children.
// Contours already flagged are skipped, and the flag is never cleared here.
void tree_mark_starts_near(T_stContour* a, T_stContour* b, double d) {
  IslandGrid grid;
  const bool gridded = grid.build(a, d);
  for (T_stContour* k = b->child; k; k = k->next) {
    if ((k->flags & 1u) || !k->head) continue;
    const T_stKxPoint p = element_point(k->head);
    // The region's own contour is tested first, as the grid holds only its children.
    bool near = point_near_contour(&p, a, d) != 0;
    if (gridded)
      near = near || grid.any(p.x, p.y, [&p, d](const T_stContour* q) { return point_near_contour(&p, q, d) != 0; });
    else
      for (T_stContour* q = a->child; q && !near; q = q->next) near = point_near_contour(&p, q, d) != 0;
    if (near) k->flags |= 1u;
  }
}
