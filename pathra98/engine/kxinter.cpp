// Element intersections, the search of crossings between contours, and the resolution of
// crossings into rings that do not cross.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxvfile.h"

namespace {

// Finds where the lines and arcs of contours cross and rebuilds the contours there as rings that
// no longer cross. A search filters element pairs by their boxes, intersects the carriers (the
// full line or circle of an element), keeps the points lying on both elements and appends them to
// the crossing list of kx_crossings(). The resolver then splits the named elements at those
// points, decides crossing by crossing whether to keep it, exchanges the followers of the two
// pieces and merges the contour records that end up on one ring. The crossing list is shared
// state: the search must have filled it before the resolver runs, and contours_cross_elsewhere
// empties it. Lengths are compared with Eps0 and angles with Eps1 of g_kxEps.
inline double eps0() { return g_kxEps.Eps0; }
// Bit 0 of the flags admits an element to the crossing searches; an element without it stays in
// its ring but is passed over, and the vertex rule assigns no point to it.
inline bool takesPart(const T_stElement* e) { return (e->flags & 1u) != 0; }

}  // namespace

// Expects a point already on the element's carrier. For a line it checks only the box of the two
// ends widened by Eps0, so a point off a slanting line but inside its box is accepted too.
int element_contains_point(const T_stKxPoint* p, const T_stElement* e) {
  const T_stKxPoint s = element_start_point(e);
  const double t = eps0();
  if (e->type == KX_LINE) {
    return p->x >= kx_fmin(s.x, e->x) - t && p->x <= kx_fmax(s.x, e->x) + t &&
           p->y >= kx_fmin(s.y, e->y) - t && p->y <= kx_fmax(s.y, e->y) + t
               ? 1
               : 0;
  }
  if (!element_is_arc(e)) return 0;
  const T_stKxPoint end = element_point(e);
  // The ends are accepted before the side test, where rounding could put them on either side of
  // the chord.
  if (points_equal_xy(p, &s) || points_equal_xy(p, &end)) return 1;
  const double o = e->type == KX_ARC_CW ? -1.0 : 1.0;
  // The sign tells on which side of the chord the point lies, and an arc lies wholly on one side
  // of its chord. For a counter-clockwise arc from (1,0) to (0,1) about the origin, (0.707,0.707)
  // gives about +0.41 and is on it, (-0.707,-0.707) gives about -2.41 and is not. When start and
  // end coincide the product is 0, so a full circle holds every point.
  const double cross = (e->x - p->x) * (s.y - p->y) - (e->y - p->y) * (s.x - p->x);
  return o * cross > -t ? 1 : 0;
}

// Intersects the full circles and answers 0, 1 or 2 points; whether they lie on the arcs is left
// to the caller. Measuring from the centre of the larger circle lets one formula serve inner and
// outer tangency.
int circle_circle_points(const T_stElement* a, const T_stElement* b, T_stKxPoint* p1, T_stKxPoint* p2) {
  const double ra = element_arc_radius(a), rb = element_arc_radius(b);
  const T_stElement* big = ra >= rb ? a : b;
  const T_stElement* other = big == a ? b : a;
  const double R = element_arc_radius(big), r = element_arc_radius(other);
  const double cx = big->arc->cx, cy = big->arc->cy;
  const double dx = other->arc->cx - cx, dy = other->arc->cy - cy;
  const double d = kx_length2(dx, dy);
  const double u = R - r, w = R + r, e = eps0();
  // One circle lies inside the other without touching, or the two are too far apart.
  if (d < u - e || d > w + e) return 0;
  // Same centre and radius within Eps0: there are infinitely many common points, so the end points
  // of the two arcs stand for the overlap, and withinBoth then checks each against both arcs.
  if (d < e && u < e) {
    p1->x = a->x;
    p1->y = a->y;
    p2->x = b->x;
    p2->y = b->y;
    return 2;
  }
  // Guards the divisions by d for concentric circles whose radii differ by just about the
  // tolerance.
  if (d == 0.0) return 0;
  const double tx = dx / d, ty = dy / d;
  // Tangent within Eps0, from inside or outside: the touching point lies at distance R from the
  // larger circle's centre towards the other centre. Both outputs receive it.
  if (d <= u + e || d >= w - e) {
    p1->x = p2->x = cx + dx * R / d;
    p1->y = p2->y = cy + dy * R / d;
    return 1;
  }
  // s is the distance from the larger centre to the common chord and h half the chord's length.
  // With R = 5, r = 4, d = 3: u = 1, w = 9, s = 1.5 + 9/6 = 3, h = sqrt(8 * 2) = 4, giving (3,4)
  // and (3,-4) for centres at (0,0) and (3,0). The tangent cases have left above, so R - s is
  // positive here.
  const double s = d / 2.0 + u * w / (2.0 * d);
  const double h = std::sqrt((R + s) * (R - s));
  p1->x = cx + s * tx + h * (-ty);
  p1->y = cy + s * ty + h * tx;
  p2->x = cx + s * tx - h * (-ty);
  p2->y = cy + s * ty - h * tx;
  return 2;
}

int line_circle_points(const T_stElement* arc, T_stElement* line, T_stKxPoint* p1, T_stKxPoint* p2) {
  // The heights of p1 and p2 are put back after the call, so the caller must have set them; only x
  // and y come from the crossing.
  const double z1 = p1->z, z2 = p2->z;
  const int n = circle_line_crossing(arc, line, p1, p2);
  p1->z = z1;
  p2->z = z2;
  return n;
}

namespace {

// The common tail of the arc-arc and arc-line tests.
int withinBoth(const T_stElement* a, const T_stElement* b, int carriers, int within, T_stKxPoint* p1,
               T_stKxPoint* p2, int* count) {
  // With `within` off any meeting of the carriers is reported as count 2, even a tangency where
  // both points are the same; callers then care only about the yes or no.
  if (carriers > 0) {
    if (!within) {
      *count = 2;
      return 1;
    }
    // A point counts only when it lies on both elements. If just the second one does, it moves
    // into p1, so that a count of 1 means p1.
    const bool in1 = element_contains_point(p1, a) && element_contains_point(p1, b);
    const bool in2 = element_contains_point(p2, a) && element_contains_point(p2, b);
    if (in1) {
      *count = in2 ? 2 : 1;
    } else if (in2) {
      *p1 = *p2;
      *count = 1;
    } else {
      *count = 0;
    }
    return *count > 0 ? 1 : 0;
  }
  // The carriers gave no point, yet elements that nearly touch can still share an end within the
  // tolerance. Such an end is taken as the crossing; if both ends of `a` are shared, its start
  // overwrites its end and the count stays 1.
  const T_stKxPoint ae = element_point(a), as = element_start_point(a), be = element_point(b), bs = element_start_point(b);
  *count = 0;
  if (points_equal_xy(&ae, &be) || points_equal_xy(&ae, &bs)) {
    p1->x = ae.x;
    p1->y = ae.y;
    *count = 1;
  }
  if (points_equal_xy(&as, &be) || points_equal_xy(&as, &bs)) {
    p1->x = as.x;
    p1->y = as.y;
    *count = 1;
  }
  return *count > 0 ? 1 : 0;
}

}  // namespace

int arc_arc_intersect(const T_stElement* a, const T_stElement* b, int within, T_stKxPoint* p1, T_stKxPoint* p2,
                      int* count) {
  const int n = circle_circle_points(a, b, p1, p2);
  return withinBoth(a, b, n, within, p1, p2, count);
}

int arc_line_intersect(const T_stElement* arc, T_stElement* line, int within, T_stKxPoint* p1, T_stKxPoint* p2,
                       int* count) {
  const int n = line_circle_points(arc, line, p1, p2);
  return withinBoth(arc, line, n, within, p1, p2, count);
}

// Crossing lines yield one point; lines on one carrier yield up to two, marking the overlap. With
// `within` off p2 is not written for crossing lines.
int line_line_intersect(T_stElement* a, T_stElement* b, int within, T_stKxPoint* p1, T_stKxPoint* p2, int* count) {
  double ux, uy, vx, vy;
  const double la = element_line_unit(a, &ux, &uy);
  const double lb = element_line_unit(b, &vx, &vy);
  // Cross product of the unit directions, the sine of the angle between the lines; up to Eps0 they
  // count as parallel, which also keeps the division by c away from zero.
  const double c = ux * vy - uy * vx;
  const double e = eps0();
  *count = 0;
  if (std::fabs(c) > e) {
    // g and h are the cross products of each direction with a point of its line, and the division
    // by c solves both line equations. For a line along x through (2,0) and one along y through
    // (3,1): g = 0, h = -3, c = 1, giving x = 3, y = 0.
    const double g = ux * a->y - uy * a->x;
    const double h = vx * b->y - vy * b->x;
    T_stKxPoint p = {(vx * g - ux * h) / c, (vy * g - uy * h) / c, p1->z};
    if (!within) {
      p1->x = p.x;
      p1->y = p.y;
      *count = 1;
      return 1;
    }
    const T_stKxPoint ae = element_point(a), be = element_point(b);
    bool ok;
    // A crossing that falls on an end takes that end's exact coordinates, so later comparisons and
    // splits meet the vertex itself and not a point beside it. Only the other element then needs
    // testing.
    if (points_equal_xy(&p, &ae)) {
      p.x = ae.x;
      p.y = ae.y;
      ok = element_contains_point(&p, b) != 0;
    } else if (points_equal_xy(&p, &be)) {
      p.x = be.x;
      p.y = be.y;
      ok = element_contains_point(&p, a) != 0;
    } else {
      ok = element_contains_point(&p, a) && element_contains_point(&p, b);
    }
    if (!ok) return 0;
    p1->x = p2->x = p.x;
    p1->y = p2->y = p.y;
    *count = 1;
    return 1;
  }
  const T_stKxPoint sa = element_start_point(a), sb = element_start_point(b);
  // Parallel lines farther apart than the tolerance have nothing in common.
  if (std::fabs(ux * (b->y - sa.y) - uy * (b->x - sa.x)) >= e) return 0;
  // Only the end points are looked for on the other line, not the starts. For a from 0 to 10 and b
  // from 4 to 14 only a's end at 10 is reported; with b running from 14 to 4, b's end at 4 and a's
  // end at 10 give two points.
  const double projB = (b->x - sa.x) * ux + (b->y - sa.y) * uy;
  if (projB >= -e && projB <= la + e) {
    p1->x = b->x;
    p1->y = b->y;
    *count = 1;
  }
  const double projA = (a->x - sb.x) * vx + (a->y - sb.y) * vy;
  if (projA >= -e && projA <= lb + e) {
    if (*count == 0) {
      p1->x = a->x;
      p1->y = a->y;
      *count = 1;
    } else {
      p2->x = a->x;
      p2->y = a->y;
      *count = 2;
    }
  }
  return *count > 0 ? 1 : 0;
}

namespace {

// Chooses the test by element types. An arc element without its arc data, or any other type, meets
// nothing. The mixed test wants the arc first, so the two are exchanged for line against arc.
int dispatch(T_stElement* a, T_stElement* b, int within, T_stKxPoint* p1, T_stKxPoint* p2, int* count) {
  const bool la = a->type == KX_LINE, lb = b->type == KX_LINE;
  const bool aa = element_is_arc(a) && a->arc, ab = element_is_arc(b) && b->arc;
  if (la && lb) return line_line_intersect(a, b, within, p1, p2, count);
  if (aa && lb) return arc_line_intersect(a, b, within, p1, p2, count);
  if (la && ab) return arc_line_intersect(b, a, within, p1, p2, count);
  if (aa && ab) return arc_arc_intersect(a, b, within, p1, p2, count);
  *count = 0;
  return 0;
}

// Whether the carriers of two elements meet at all.
bool carriersMeet(T_stElement* a, T_stElement* b) {
  if (a == b) return true;
  T_stKxPoint p1 = element_point(a), p2 = p1;
  int count = 0;
  return dispatch(a, b, 0, &p1, &p2, &count) != 0;
}

// The vertex rule: a point at an element's start is counted on the element that ends there.
bool dropAtVertex(T_stElement* a, T_stElement* b, const T_stKxPoint* p) {
  const T_stKxPoint as = element_start_point(a), bs = element_start_point(b);
  T_stElement* ap = a->prev;
  T_stElement* bp = b->prev;
  // The point is dropped only if the preceding element takes part and is the other element itself
  // or has a carrier meeting it. Otherwise nobody else would report the point and the crossing
  // would be lost.
  if (ap && points_equal_xy(p, &as) && takesPart(ap) && (ap == b || carriersMeet(b, ap))) return true;
  if (bp && points_equal_xy(p, &bs) && takesPart(bp) && (bp == a || carriersMeet(a, bp))) return true;
  return false;
}

}  // namespace

// With `within` off this answers only whether the carriers meet. With it on, the points left after
// the vertex rule are returned in p1 first and p2 second; both start as a's end point, which gives
// them their height.
int element_intersect(T_stElement* a, T_stElement* b, int within, int noVertexRule, T_stKxPoint* p1,
                      T_stKxPoint* p2, int* count) {
  *count = 0;
  *p1 = *p2 = element_point(a);
  // An element never crosses itself.
  if (a == b) return 0;
  const int result = dispatch(a, b, within, p1, p2, count);
  if (!within) return result;
  if (*count == 1) *p2 = *p1;
  if (!noVertexRule && *count > 0) {
    const int found = *count;
    // Dropping the first point moves the second into p1, and p2 keeps its value for the test
    // below. If only the second is dropped, p1 stays as it is.
    if (dropAtVertex(a, b, p1)) {
      *p1 = *p2;
      --*count;
    }
    if (found == 2 && *count > 0 && dropAtVertex(a, b, p2)) --*count;
  }
  return *count > 0 ? result : 0;
}

void intersection_record(T_stElement* a, T_stElement* b, const T_stKxPoint* p1, const T_stKxPoint* p2, int count) {
  T_stCrossing* n = crossing_push(kx_crossings());
  n->a = a;
  n->b = b;
  n->x = p1->x;
  n->y = p1->y;
  n->z = p1->z;
  // A tangency can arrive as count 2 with identical points; it gets one node, since a second would
  // make the resolver handle the same place twice.
  if (count == 2 && (p1->x != p2->x || p1->y != p2->y)) {
    T_stCrossing* m = crossing_push(kx_crossings());
    m->a = a;
    m->b = b;
    m->x = p2->x;
    m->y = p2->y;
    m->z = p2->z;
  }
}

namespace {

struct BoxItem {
  double xmin, xmax, ymin, ymax;
  int index;   // position in ring order
  int side;    // 0 first contour, 1 second
};

// Sorts pairs whose first members lie in [0, keys): bucketed by the first member, each bucket
// sorted by the second (the same order as a sort of the whole list, in about linear time).
void sortPairs(std::vector<std::pair<int, int>>& pairs, int keys) {
  if (pairs.size() < 64 || keys <= 0) {
    std::sort(pairs.begin(), pairs.end());
    return;
  }
  // start[k] becomes the position of the first pair of bucket k, and start[k + 1] the position
  // after its last. First members 2, 0, 2 with keys = 3 give {0, 1, 1, 3}: bucket 0 holds one
  // pair, bucket 1 none, bucket 2 two.
  std::vector<int> start(static_cast<size_t>(keys) + 1, 0);
  for (const auto& pr : pairs) ++start[static_cast<size_t>(pr.first) + 1];
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<int> fill(start.begin(), start.end() - 1);
  std::vector<std::pair<int, int>> sorted(pairs.size());
  for (const auto& pr : pairs) sorted[static_cast<size_t>(fill[static_cast<size_t>(pr.first)]++)] = pr;
  for (size_t k = 0; k + 1 < start.size(); ++k)
    if (start[k + 1] - start[k] > 1) std::sort(sorted.begin() + start[k], sorted.begin() + start[k + 1]);
  pairs.swap(sorted);
}

// Pairs (i, j) of items whose boxes overlap, by a sweep over x, sorted; with one contour only
// i <= j. Indexes lie in [0, keys). `skipNeighbours` (elements of one ring, indexed in ring
// order) leaves out the pairs no crossing search wants: an element with itself or with the one
// after it.
void overlappingPairs(std::vector<BoxItem>& items, bool same, std::vector<std::pair<int, int>>& pairs, int keys,
                      bool skipNeighbours = false) {
  // In order of the left edge, a box can overlap only boxes already met whose right edge has not
  // been passed. The active list points into `items`, which must not change during the sweep.
  std::sort(items.begin(), items.end(), [](const BoxItem& a, const BoxItem& b) { return a.xmin < b.xmin; });
  std::vector<const BoxItem*> active;
  active.reserve(64);
  for (const BoxItem& it : items) {
    size_t w = 0;
    for (size_t r = 0; r < active.size(); ++r) {
      const BoxItem* o = active[r];
      // Boxes left behind are squeezed out in the same pass: w counts the kept ones and the list
      // is cut to w afterwards. Later boxes start no farther left, so an expired one cannot come
      // back.
      if (o->xmax < it.xmin) continue;  // expired
      active[w++] = o;
      // Boxes that merely touch count as overlapping, as in the direct loops of
      // countedIntersections.
      if (o->ymin > it.ymax || it.ymin > o->ymax) continue;
      if (same) {
        if (skipNeighbours && std::abs(o->index - it.index) <= 1) continue;
        pairs.emplace_back(std::min(o->index, it.index), std::max(o->index, it.index));
      } else if (o->side != it.side) {
        if (o->side == 0) pairs.emplace_back(o->index, it.index);
        else pairs.emplace_back(it.index, o->index);
      }
    }
    active.resize(w);
    active.push_back(&it);
    // The pair of an item with itself makes the tree search test a contour against itself.
    if (same && !skipNeighbours) pairs.emplace_back(it.index, it.index);
  }
  // The sweep finds pairs in order of x; sorting by index makes the crossings come out in ring
  // order, which the resolver's result depends on.
  sortPairs(pairs, keys);
}

// The union of the element boxes of a contour; answers its element count.
int contourBox(const T_stContour* c, double* b) {
  // An inverted box, so that the first element sets all four limits. A contour without elements
  // leaves it inverted and answers 0, and the caller must leave it out.
  b[0] = 1e300;
  b[1] = -1e300;
  b[2] = 1e300;
  b[3] = -1e300;
  const T_stElement* h = c->head;
  if (!h) return 0;
  int n = 0;
  const T_stElement* e = h;
  do {
    b[0] = kx_fmin(b[0], e->xmin);
    b[1] = kx_fmax(b[1], e->xmax);
    b[2] = kx_fmin(b[2], e->ymin);
    b[3] = kx_fmax(b[3], e->ymax);
    ++n;
    e = e->next;
  } while (e && e != h);
  return n;
}

int testPair(T_stElement* x, T_stElement* y) {
  // Neighbours in a ring share a vertex, which is no crossing. This also catches the pair of last
  // and first element, whose indexes are not adjacent.
  if (y == x || y == x->next || y == x->prev) return 0;
  T_stKxPoint p1, p2;
  int count = 0;
  if (element_intersect(x, y, 1, 0, &p1, &p2, &count)) {
    intersection_record(x, y, &p1, &p2, count);
    return count;
  }
  return 0;
}

}  // namespace

namespace {

// contour_intersections once the element counts of both contours are known.
int countedIntersections(T_stContour* c, T_stContour* d, int nc, int nd) {
  int total = 0;
  // Up to 4096 element pairs are tried directly: 64 by 64 still is, 65 by 64 goes to the sweep.
  // The cast keeps the product from overflowing an int.
  if (static_cast<long>(nc) * nd <= 4096) {
    // The box tests inline: they run for every pair of elements.
    const double dx0 = d->xmin, dx1 = d->xmax, dy0 = d->ymin, dy1 = d->ymax;
    T_stElement* x = c->head;
    do {
      if (takesPart(x) && !(x->xmin > dx1 || dx0 > x->xmax || x->ymin > dy1 || dy0 > x->ymax)) {
        const double x0 = x->xmin, x1 = x->xmax, y0 = x->ymin, y1 = x->ymax;
        // Within one ring the inner walk starts at x, so each pair is tried once.
        T_stElement* y = c == d ? x : d->head;
        do {
          if (takesPart(y) && !(x0 > y->xmax || y->xmin > x1 || y0 > y->ymax || y->ymin > y1)) total += testPair(x, y);
          y = y->next;
        } while (y && y != d->head);
      }
      x = x->next;
    } while (x && x != c->head);
    return total;
  }
  // Large contours: the same pairs in the same order, found by a sweep instead of all pairs.
  std::vector<T_stElement*> xs, ys;
  std::vector<BoxItem> items;
  xs.reserve(static_cast<size_t>(nc));
  T_stElement* e = c->head;
  do {
    if (takesPart(e) && element_contour_boxes_overlap(e, d)) {
      items.push_back({e->xmin, e->xmax, e->ymin, e->ymax, static_cast<int>(xs.size()), 0});
      xs.push_back(e);
    } else {
      // The empty place keeps an element's index equal to its position in the ring, on which the
      // neighbour test of the sweep relies.
      xs.push_back(nullptr);
    }
    e = e->next;
  } while (e && e != c->head);
  if (c != d) {
    ys.reserve(static_cast<size_t>(nd));
    e = d->head;
    do {
      if (takesPart(e)) items.push_back({e->xmin, e->xmax, e->ymin, e->ymax, static_cast<int>(ys.size()), 1});
      ys.push_back(e);
      e = e->next;
    } while (e && e != d->head);
  }
  std::vector<std::pair<int, int>> pairs;
  // One ring: an element and the next share their end, never a crossing (testPair skips them).
  overlappingPairs(items, c == d, pairs, static_cast<int>(xs.size()), c == d);
  const std::vector<T_stElement*>& yv = c == d ? xs : ys;
  for (const auto& pr : pairs) {
    T_stElement* x = xs[static_cast<size_t>(pr.first)];
    T_stElement* y = yv[static_cast<size_t>(pr.second)];
    if (!x || !y) continue;
    total += testPair(x, y);
  }
  return total;
}

}  // namespace

int contour_intersections(T_stContour* c, T_stContour* d) {
  if (!c->head || !d->head) return 0;
  const int nc = contour_element_count(c);
  return countedIntersections(c, d, nc, c == d ? nc : contour_element_count(d));
}

namespace {

void clearStartParticipation(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return;
  T_stElement* e = h;
  do {
    // The bit is not set again afterwards, so later searches pass over these elements too.
    if (element_is_start(e)) e->flags &= ~1u;
    e = e->next;
  } while (e && e != h);
}

}  // namespace

// Answers whether c and d meet anywhere but near p, "near" meaning within the tolerance in x and
// in y separately. It empties the shared crossing list before and after, so it must not run
// between a search and its resolution.
int contours_cross_elsewhere(T_stContour* c, T_stContour* d, const T_stKxPoint* p, double tolerance) {
  T_stCrossing* list = kx_crossings();
  crossing_clear(list);
  clearStartParticipation(c);
  clearStartParticipation(d);
  contour_intersections(d, c);
  int result = 0;
  for (const T_stCrossing* n = list->next; n; n = n->next) {
    if (std::fabs(n->x - p->x) > tolerance || std::fabs(n->y - p->y) > tolerance) {
      result = 1;
      break;
    }
  }
  crossing_clear(list);
  return result;
}

int contour_list_crosses_elsewhere(T_stContour* first, T_stContour* d, const T_stKxPoint* p, double tolerance) {
  for (T_stContour* k = first; k; k = k->next)
    if (contours_cross_elsewhere(k, d, p, tolerance)) return 1;
  return 0;
}

int contour_list_closed_crosses_elsewhere(T_stContour* first, T_stContour* d, const T_stKxPoint* p,
                                          double tolerance) {
  for (T_stContour* k = first; k; k = k->next) {
    // A contour whose head is a start element is passed over.
    if (k->head && element_is_start(k->head)) continue;
    if (contours_cross_elsewhere(k, d, p, tolerance)) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Resolution.

void contour_tree_find_intersections(T_stContour* root) {
  std::vector<T_stContour*> kids;
  for (T_stContour* k = root->child; k; k = k->next) {
    k->flags |= 4u;
    kids.push_back(k);
  }
  const size_t n = kids.size();
  // Pairs of contours whose element boxes overlap, then searched in the order of the pairs.
  std::vector<BoxItem> items;
  items.reserve(n);
  std::vector<int> counts(n, 0);  // element counts, for the searches of the pairs
  for (size_t i = 0; i < n; ++i) {
    double b[4];
    counts[i] = contourBox(kids[i], b);
    if (!kids[i]->head) continue;
    items.push_back({b[0], b[1], b[2], b[3], static_cast<int>(i), 0});
  }
  std::vector<std::pair<int, int>> pairs;
  overlappingPairs(items, true, pairs, static_cast<int>(n));
  for (const auto& pr : pairs) {
    T_stContour* a = kids[static_cast<size_t>(pr.first)];
    T_stContour* b = kids[static_cast<size_t>(pr.second)];
    if (countedIntersections(a, b, counts[static_cast<size_t>(pr.first)], counts[static_cast<size_t>(pr.second)]) > 0) {
      a->flags &= ~4u;
      b->flags &= ~4u;
    }
  }
}

void contour_tree_untangle(T_stContour* root) {
  contour_tree_find_intersections(root);
  contour_tree_resolve_intersections(root);
}

// Returns the element ending at x, cutting one in two if x lies inside it. If no element of the
// ring holds x, `e` comes back unchanged.
T_stElement* element_split_at_point(const T_stKxPoint* x, T_stElement* e) {
  const T_stKxPoint end = element_point(e);
  if (points_equal_xy(x, &end)) return e;
  T_stElement* r = e;
  // The walk goes backwards because a split puts the new piece before the old element, which keeps
  // its end. After a line from 0 to 10 is cut at 4, `e` covers 4 to 10, so a crossing at 2 is
  // found on the piece before it. A point at an element's start belongs to the element ending
  // there.
  for (;;) {
    const T_stKxPoint s = element_start_point(r);
    if (element_contains_point(x, r) && !points_equal_xy(x, &s)) break;
    r = r->prev;
    if (!r || r == e) return e;  // no element of the ring holds the point
  }
  const T_stKxPoint rEnd = element_point(r);
  if (points_equal_xy(x, &rEnd)) return r;
  // The new piece takes the part up to x and r keeps the rest. Both are updated because r now
  // starts at x.
  T_stElement* n = element_new(r->type);
  if (n->arc && r->arc) *n->arc = *r->arc;
  element_insert_before(r, n);
  n->spare = r->spare;
  n->x = x->x;
  n->y = x->y;
  n->z = x->z;
  n->owner = e->owner;
  element_update(r);
  element_update(n);
  // Bit 0x10 marks a piece made by splitting, which the resolver may remove again if the crossing
  // is dropped.
  n->flags |= 0x10u;
  n->flags &= ~0x8u;
  n->flags = (n->flags & ~0x700u) | (e->flags & 0x700u);
  return n;
}

// Compares the direction at the end of `e` with that at the start of its follower. Going along +x
// and then along -y gives pi/2 and answers 1; going straight on answers 0, as does an element
// without a follower.
int element_corner_turns_right(const T_stElement* e) {
  const T_stElement* s = e->next;
  if (!s) return 0;
  const double eps1 = g_kxEps.Eps1;
  const double a = angle_normalize(element_tangent_angle(1, e) - element_tangent_angle(0, s));
  const double pi = 3.14159265358979323846;
  if (std::fabs(a - pi) >= eps1) return eps1 <= a && a <= pi ? 1 : 0;
  // The path turns back on itself, so the angle cannot decide and the curvature does: arc
  // directions first, then the radii within Eps0. A line followed by a counter-clockwise arc
  // answers 1, by a clockwise one 0.
  const double re = element_arc_radius(e), rs = element_arc_radius(s);
  if (e->type == KX_LINE) return s->type == KX_ARC_CCW ? 1 : 0;
  if (e->type == KX_ARC_CW) return s->type == KX_ARC_CCW && rs < re + eps0() ? 1 : 0;
  if (e->type == KX_ARC_CCW) {
    if (s->type != KX_ARC_CW) return 1;
    return rs >= re - eps0() ? 1 : 0;
  }
  return 0;
}

namespace {

// Looks at the types before and after the crossing on both paths, with the original followers in
// place. It answers 0 when neither path changes type there. Two lines that both go on into
// clockwise arcs give 1, as does a clockwise arc into a line meeting a line into a clockwise arc.
int crossingKind(const T_stElement* a, const T_stElement* b) {
  const T_stElement* an = a->next;
  const T_stElement* bn = b->next;
  if (!an || !bn) return 0;
  if (a->type == an->type && b->type == bn->type) return 0;
  const int A = a->type, A1 = an->type, B = b->type, B1 = bn->type;
  const int cw = KX_ARC_CW, ccw = KX_ARC_CCW, line = KX_LINE;
  if (A != cw && A1 == cw && B1 == cw) return 1;
  if (A1 == cw && B != cw && B1 == cw) return 1;
  if (A == cw && A1 == line && B == line && B1 == cw) return 1;
  if (A == cw && A1 == line && B == ccw && B1 == cw) return 1;
  if (A == line && A1 == cw && B == cw && B1 == line) return 1;
  if (A == line && A1 == cw && B == cw && B1 == ccw) return 1;
  return 0;
}

// True when `to` is reached two or three steps after `from`; with the followers exchanged this
// means the new connection closes a very short ring.
bool comesBack(const T_stElement* from, const T_stElement* to) {
  const T_stElement* n1 = from->next;
  const T_stElement* n2 = n1 ? n1->next : nullptr;
  const T_stElement* n3 = n2 ? n2->next : nullptr;
  return n2 == to || n3 == to;
}

bool namedAsA(const T_stCrossing* list, const T_stCrossing* self, const T_stElement* e) {
  for (const T_stCrossing* n = list->next; n; n = n->next)
    if (n != self && n->a == e) return true;
  return false;
}

bool namedAsB(const T_stCrossing* list, const T_stCrossing* self, const T_stElement* e) {
  for (const T_stCrossing* n = list->next; n; n = n->next)
    if (n != self && n->b == e) return true;
  return false;
}

void removeSplitPiece(T_stElement* e) {
  // The follower is read before the removal. It then starts where the removed piece started, so
  // its derived data must be computed again.
  T_stElement* next = e->next;
  element_remove(e);
  if (next && next != e) element_update(next);
}

}  // namespace

// Works in passes: judge each crossing and drop or keep it, order the kept ones, exchange the
// followers, then tidy the contour records. Answers 1, or -1 when a ring turns out broken. The
// kept nodes remain in the crossing list.
int contour_tree_resolve_intersections(T_stContour* root) {
  T_stCrossing* list = kx_crossings();
  const double eps1 = g_kxEps.Eps1;
  T_stCrossing* prevNode = list;
  for (T_stCrossing* node = list->next; node;) {
    T_stCrossing* next = node->next;
    const T_stKxPoint x = {node->x, node->y, node->z};
    T_stElement* a = element_split_at_point(&x, node->a);
    T_stElement* b = element_split_at_point(&x, node->b);
    node->a = a;
    node->b = b;
    // The followers are exchanged for a trial, so that the corner tests see the corners the new
    // rings would have. The second exchange below restores the rings, because later crossings must
    // still be judged on the original paths.
    element_swap_next(a, b);
    int ta, tb;
    const T_stElement* ap = a->prev;
    const T_stElement* bp = b->prev;
    if (ap && !takesPart(ap) && ap->type == KX_ARC_CW && comesBack(b, a)) {
      ta = 1;
      tb = element_corner_turns_right(b);
    } else {
      ta = element_corner_turns_right(a);
      if (bp && !takesPart(bp) && bp->type == KX_ARC_CW && comesBack(a, b)) {
        tb = 1;
        ta = 0;
      } else {
        tb = element_corner_turns_right(b);
      }
    }
    element_swap_next(a, b);
    const int kind = crossingKind(a, b);
    // Kept are crossings whose two new corners turn differently, and those of kind 1 with equal
    // corners if the elements arrive in the same direction within Eps1. The rest are dropped.
    const bool drop =
        (ta == tb && kind == 0) ||
        (ta == tb && kind == 1 && std::fabs(element_tangent_angle(1, a) - element_tangent_angle(1, b)) >= eps1);
    if (drop) {
      // A piece that another crossing still names stays: removing it would leave that node dangling.
      const bool aNamed = namedAsA(list, node, a) || namedAsB(list, node, a);
      const bool bNamed = namedAsB(list, node, b) || namedAsA(list, node, b);
      if ((a->flags & 0x10u) && !aNamed) removeSplitPiece(a);
      if (b != a && (b->flags & 0x10u) && !bNamed) removeSplitPiece(b);
      prevNode->next = next;
      kxv_free(node);
      node = next;
      continue;
    }
    // From here b is the piece with the right-turning corner when the corners differ. ta and tb
    // are not exchanged along with it, as they are only compared for equality below.
    if (tb == 0) {
      std::swap(node->a, node->b);
      std::swap(a, b);
    }
    T_stContour* ca = contour_new_first_child(root);
    ca->head = a;
    ca->sourceArea = a->owner ? a->owner->sourceArea : 0.0;
    T_stContour* cb = contour_new_first_child(root);
    cb->head = b;
    cb->sourceArea = b->owner ? b->owner->sourceArea : 0.0;
    // Bit 0x2 is set here to the opposite of its final value, as the last pass over the list
    // toggles it. For a b named by one node, unequal corners end with the bit set and equal ones
    // with it clear.
    if (ta == tb) {
      b->flags |= 0x2u;
    } else {
      cb->flags |= 0x1u;
      b->flags &= ~0x2u;
    }
    prevNode = node;
    node = next;
  }
  // Chain the list: a node whose A is an earlier node's B takes that node's place. The nodes
  // are found through an index of their A elements rather than by scanning the list.
  {
    std::vector<T_stCrossing*> nodes;
    for (T_stCrossing* n = list->next; n; n = n->next) nodes.push_back(n);
    // The nodes of each A element, in list order (sorted vectors: an element is rarely the A of
    // more than a node or two).
    std::unordered_map<const T_stElement*, std::vector<size_t>> byA;
    byA.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) byA[nodes[i]->a].push_back(i);
    auto erase = [&byA](const T_stElement* e, size_t i) {
      std::vector<size_t>& v = byA[e];
      v.erase(std::lower_bound(v.begin(), v.end(), i));
    };
    auto insert = [&byA](const T_stElement* e, size_t i) {
      std::vector<size_t>& v = byA[e];
      v.insert(std::lower_bound(v.begin(), v.end(), i), i);
    };
    // The order matters because exchanges sharing an element do not commute. Nodes (p,q), (q,r)
    // become (q,r), (p,q): p then gets r's old follower, q gets p's and r gets q's. In the first
    // order p would get q's. Only contents move; the links stay.
    for (size_t i = 0; i < nodes.size(); ++i) {
      T_stCrossing* n = nodes[i];
      size_t from = i;
      for (;;) {
        auto it = byA.find(n->b);
        if (it == byA.end()) break;
        // Takes the first node after `from`, so the search moves strictly forward through the list
        // and ends.
        auto pos = std::upper_bound(it->second.begin(), it->second.end(), from);
        if (pos == it->second.end()) break;
        const size_t j = *pos;
        T_stCrossing* m = nodes[j];
        // m takes n's contents and n takes m's: re-index both A elements.
        erase(n->a, i);
        erase(m->a, j);
        std::swap(n->a, m->a);
        std::swap(n->b, m->b);
        std::swap(n->x, m->x);
        std::swap(n->y, m->y);
        std::swap(n->z, m->z);
        insert(n->a, i);
        insert(m->a, j);
        from = j;
      }
    }
  }
  // Now the exchanges are made for good, in chained order. One within a ring cuts it in two; one
  // between two rings joins them.
  for (T_stCrossing* n = list->next; n; n = n->next) {
    n->a->flags &= ~0x8u;
    n->b->flags &= ~0x8u;
    n->b->flags ^= 0x2u;
    element_swap_next(n->a, n->b);
  }
  // The side crossings join the list only now, so they are neither judged nor exchanged here.
  // Clearing the side pointer leaves their nodes in one list only.
  T_stCrossing** side = kx_side_crossings();
  if (*side) {
    T_stCrossing* tail = list;
    while (tail->next) tail = tail->next;
    tail->next = *side;
    *side = nullptr;
  }
  return contour_tree_finish_rings(root) ? 1 : -1;
}

// Makes c the owner of the elements in its ring and sets its bit 0x1 if one of them carries 0x2. A
// contour without elements answers 1; a broken link answers 0, with the elements before it already
// taken over.
int contour_adopt_ring(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return 1;
  bool marked = false;
  T_stElement* e = h;
  do {
    if (!e->next || !e->prev || e->next->prev != e || e->prev->next != e) {
      // A broken ring cannot be walked safely: the computation stops here.
      kx_error("%s", kx_error_text(50));
      return 0;
    }
    e->owner = c;
    if (e->flags & 0x2u) marked = true;
    e = e->next;
  } while (e != h);
  if (marked) c->flags |= 0x1u;
  return 1;
}

namespace {

// Marks, during contour_tree_finish_rings only, the head of the first record naming each ring
// head; the element's owner is that record until a walk takes it over.
constexpr uint32_t kHeadMark = 0x80000000u;

}  // namespace

int contour_tree_finish_rings(T_stContour* root) {
  // Records without elements go first, as the loops below use k->head without a test.
  for (T_stContour* k = root->child; k;) {
    T_stContour* n = k->next;
    if (!k->head) contour_free_record(k);
    k = n;
  }
  // Records whose ring is reached again from an earlier record are the same ring: each ring is
  // walked once, and a head reached on the walk is recognised by its mark, its record by the
  // element's owner.
  // Two records may start at the same element (two crossings split at one point): the later one
  // is the same ring as the first and goes at once, since the walks below would free only one of
  // them when they reach the marked head.
  for (T_stContour* k = root->child; k;) {
    T_stContour* n = k->next;
    if (k->head->flags & kHeadMark) {
      T_stContour* first = k->head->owner;
      // The surviving record inherits bit 0x1 and the larger source area, so nothing is lost with
      // the duplicate.
      first->flags |= (k->flags & 0x1u);
      if (k->sourceArea > first->sourceArea) first->sourceArea = k->sourceArea;
      contour_free_record(k);
    } else {
      k->head->flags |= kHeadMark;
      k->head->owner = k;
    }
    k = n;
  }
  // k->next is read only after the walk, since the walk may free the record that followed k. One
  // self-crossing, for example, leaves the old record and two new ones on two rings, and the walks
  // reduce them to two.
  for (T_stContour* k = root->child; k; k = k->next) {
    T_stElement* h = k->head;
    bool marked = false;
    T_stElement* e = h;
    do {
      if (!e->next || !e->prev || e->next->prev != e || e->prev->next != e) {
        // A broken ring cannot be walked safely: the computation stops here.
        for (T_stContour* m = root->child; m; m = m->next) m->head->flags &= ~kHeadMark;
        kx_error("%s", kx_error_text(50));
        return 0;
      }
      // The mark of a foreign head must be seen before the owner is overwritten below, because the
      // owner is the only way from the element to its record.
      if ((e->flags & kHeadMark) && e->owner != k) {
        T_stContour* m = e->owner;
        e->flags &= ~kHeadMark;
        k->flags |= (m->flags & 0x1u);
        if (m->sourceArea > k->sourceArea) k->sourceArea = m->sourceArea;
        contour_free_record(m);
      }
      e->owner = k;
      if (e->flags & 0x2u) marked = true;
      e = e->next;
    } while (e != h);
    if (marked) k->flags |= 0x1u;
  }
  // The mark must not outlive this call: a later call would take a leftover one for a duplicate
  // record and free a contour still in use.
  for (T_stContour* k = root->child; k; k = k->next) k->head->flags &= ~kHeadMark;
  return 1;
}
