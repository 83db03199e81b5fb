// Point in contour, nesting of contours into regions and islands, removal of redundant rings,
// ordering of contour trees and start points.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxvfile.h"

namespace {

inline double eps0() { return g_kxEps.Eps0; }

int senseOf(double v1, int a1, int b1, double v2, int a2, int b2) {
  const double e = eps0();
  if (v1 >= e) return a1;
  if (v1 <= -e) return b1;
  if (v2 >= e) return a2;
  if (v2 <= -e) return b2;
  return 0;
}

}  // namespace

int element_sense_at_end(const T_stElement* e) {
  const T_stKxPoint s = element_start_point(e);
  if (e->type == KX_LINE) return senseOf(e->y - s.y, 1, -1, 0.0, 0, 0);
  if (!element_is_arc(e) || !e->arc) return 0;
  const double cx = e->arc->cx, cy = e->arc->cy;
  if (e->type == KX_ARC_CW) return senseOf(cx - e->x, 1, -1, e->y - cy, 1, -1);
  return senseOf(e->x - cx, 1, -1, cy - e->y, -1, 1);
}

int element_sense_at_start(const T_stElement* e) {
  const T_stKxPoint s = element_start_point(e);
  if (e->type == KX_LINE) return senseOf(e->y - s.y, 1, -1, 0.0, 0, 0);
  if (!element_is_arc(e) || !e->arc) return 0;
  const double cx = e->arc->cx, cy = e->arc->cy;
  if (e->type == KX_ARC_CW) return senseOf(cx - s.x, 1, -1, s.y - cy, -1, 1);
  return senseOf(s.x - cx, 1, -1, cy - s.y, 1, -1);
}

int element_ray_crossings(double px, double py, const T_stElement* e, double t) {
  const T_stKxPoint s = element_start_point(e);
  if (e->type == KX_LINE) {
    const double lo = std::fmin(s.y, e->y), hi = std::fmax(s.y, e->y);
    if (!(py > lo + t && py < hi - t)) return 0;
    const double xi = s.x + (py - s.y) * (e->x - s.x) / (e->y - s.y);
    return px < xi ? 1 : 0;
  }
  if (!element_is_arc(e) || !e->arc) return 0;
  const double cx = e->arc->cx, cy = e->arc->cy;
  double r = std::fabs(e->arc->radius);
  if (r == 0.0) r = kx_length2(e->x - cx, e->y - cy);
  const double q = r * r - (py - cy) * (py - cy);
  if (!(q > 0.0)) return 0;
  const double m = std::sqrt(q);
  const double dx = e->x - s.x, dy = e->y - s.y;
  const double chord = kx_length2(dx, dy);
  int n = 0;
  const double xs[2] = {cx + m, cx - m};
  for (double qx : xs) {
    if (!(qx > px)) continue;
    if (chord == 0.0) {
      ++n;  // a whole circle
      continue;
    }
    const double side = (dx * (py - s.y) - dy * (qx - s.x)) / chord;
    if (e->type == KX_ARC_CW ? side > t : side < -t) ++n;
  }
  return n;
}

int point_in_contour(double px, double py, const T_stContour* c) {
  if (!c->head || !point_in_contour_box_xy(px, py, c, 0.0)) return 0;
  const double e = eps0();
  const T_stElement* head = c->head;
  int total = 0;
  const T_stElement* el = head;
  bool passed = false;
  while (!passed) {
    if (el->ymin <= py && el->ymax >= py - e && el->xmax > px) {
      total += element_ray_crossings(px, py, el, e);
      if (el->x > px && std::fabs(el->y - py) <= e) {
        // The contour reaches the ray at this vertex: skip what runs along the band and count
        // one passage when it leaves on the other side.
        const int sense = element_sense_at_end(el);
        const T_stElement* f = el->next;
        if (f == head) passed = true;
        while (f && f != el && f->ymax <= py + e && f->ymin >= py - 2.0 * e) {
          f = f->next;
          if (f == head) passed = true;
        }
        if (!f || f == el) break;
        const int leave = element_sense_at_start(f);
        if (sense != 0 && leave != 0 && (sense > 0) == (leave > 0)) ++total;
        el = f;
        continue;
      }
    }
    el = el->next;
    if (!el || el == head) passed = true;
  }
  return total & 1;
}

namespace {

// The point of `a` whose containment stands for the whole ring: the middle of its first element
// that rises or falls by more than 0.1 (of its first element when none does).
void insidePoint(const T_stContour* a, double* x, double* y) {
  const T_stElement* pick = a->head;
  const T_stElement* e = a->head;
  do {
    const T_stKxPoint s = element_start_point(e);
    if (std::fabs(e->y - s.y) > 0.1) {
      pick = e;
      break;
    }
    e = e->next;
  } while (e && e != a->head);
  element_mid_point(x, y, pick);
}

// Indexes of long rings for many containment queries: each ring's elements in bands of height,
// each band listing the elements whose span reaches it (their box from ymin to ymax + Eps0,
// where a horizontal ray at any height of the band may meet them), by decreasing xmax. A query
// reads only the elements of its band that reach right of the point, where the walk of
// point_in_contour reads the whole ring.
//
// The walk gives the sum of the ray crossings of those elements, in any order, as long as no
// vertex lies on the ray (within Eps0) right of the point; when one does, the walk's treatment
// of the band along the ray depends on the order of the elements, and the query hands over to
// point_in_contour itself. Either way the answer is the walk's.
class RingIndexes {
 public:
  // The number of a ring's index, -1 when it has none.
  int find(const T_stContour* c) const {
    auto it = m_numbers.find(c);
    return it == m_numbers.end() ? -1 : it->second;
  }

  // Builds the index of a ring; its number for contains().
  int add(const T_stContour* c) {
    m_numbers[c] = static_cast<int>(m_rings.size());
    const double e = eps0();
    m_rings.emplace_back();
    Ring& ring = m_rings.back();
    ring.c = c;
    const T_stElement* h = c->head;
    size_t n = 0;
    for (const T_stElement* el = h; el;) {
      ++n;
      el = el->next;
      if (el == h) break;
    }
    ring.elements.reserve(n);
    double y0 = 1e300, y1 = -1e300;
    for (const T_stElement* el = h; el;) {
      const T_stKxPoint s = element_start_point(el);
      ring.elements.push_back({el->xmax, el->ymin, el->ymax, s.x, s.y, el->x, el->y, el, el->type == KX_LINE});
      y0 = std::fmin(y0, el->ymin);
      y1 = std::fmax(y1, el->ymax + e);
      el = el->next;
      if (el == h) break;
    }
    ring.bands = static_cast<int>(std::min<size_t>(64, std::max<size_t>(1, n / 64)));
    ring.y0 = y0;
    ring.scale = y1 > y0 ? ring.bands / (y1 - y0) : 0.0;
    if (!std::isfinite(ring.scale)) ring.scale = 0.0;
    std::vector<int>& start = ring.start;
    start.assign(static_cast<size_t>(ring.bands) + 1, 0);
    for (const Element& el : ring.elements)
      for (int b = ring.band(el.ymin), last = ring.band(el.ymax + e); b <= last; ++b) ++start[static_cast<size_t>(b) + 1];
    for (int b = 0; b < ring.bands; ++b) start[static_cast<size_t>(b) + 1] += start[static_cast<size_t>(b)];
    ring.lists.resize(static_cast<size_t>(start.back()));
    m_fill.assign(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) {
      const Element& el = ring.elements[i];
      for (int b = ring.band(el.ymin), last = ring.band(el.ymax + e); b <= last; ++b)
        ring.lists[static_cast<size_t>(m_fill[static_cast<size_t>(b)]++)] = static_cast<int>(i);
    }
    const Element* elements = ring.elements.data();
    for (int b = 0; b < ring.bands; ++b)
      std::sort(ring.lists.begin() + start[static_cast<size_t>(b)], ring.lists.begin() + start[static_cast<size_t>(b) + 1],
                [elements](int p, int q) { return sortKey(elements[p]) > sortKey(elements[q]); });
    return static_cast<int>(m_rings.size()) - 1;
  }

  // point_in_contour(px, py, ring).
  int contains(int r, double px, double py) const {
    const Ring& ring = m_rings[static_cast<size_t>(r)];
    const T_stContour* c = ring.c;
    if (!c->head || !point_in_contour_box_xy(px, py, c, 0.0)) return 0;
    const double e = eps0();
    const size_t b = static_cast<size_t>(ring.band(py));
    const Element* elements = ring.elements.data();
    int total = 0;
    for (int i = ring.start[b], end = ring.start[b + 1]; i < end; ++i) {
      const Element& el = elements[ring.lists[static_cast<size_t>(i)]];
      if (!(el.xmax > px)) break;
      if (!(el.ymin <= py && el.ymax >= py - e)) continue;
      if (el.x > px && std::fabs(el.y - py) <= e) return point_in_contour(px, py, c);
      if (el.line) {
        // element_ray_crossings of a line, on the copy of its points.
        const double lo = std::fmin(el.sy, el.y), hi = std::fmax(el.sy, el.y);
        if (!(py > lo + e && py < hi - e)) continue;
        const double xi = el.sx + (py - el.sy) * (el.x - el.sx) / (el.y - el.sy);
        total += px < xi ? 1 : 0;
      } else {
        total += element_ray_crossings(px, py, el.element, e);
      }
    }
    return total & 1;
  }

 private:
  // What a query reads of an element, copied so that it reads one array and not the ring: its
  // box, start and end points; arcs are read from the element itself.
  struct Element {
    double xmax, ymin, ymax;
    double sx, sy, x, y;
    const T_stElement* element;
    bool line;
  };
  // An xmax that is not a number is never right of a point: such elements go last.
  static double sortKey(const Element& e) { return std::isnan(e.xmax) ? -HUGE_VAL : e.xmax; }
  struct Ring {
    const T_stContour* c = nullptr;
    std::vector<Element> elements;  // in the ring's order from its head
    std::vector<int> start;         // band b lists lists[start[b] .. start[b + 1])
    std::vector<int> lists;         // element numbers by decreasing xmax
    int bands = 1;
    double y0 = 0.0, scale = 0.0;
    // Monotonic in y, so that an element listed in the bands of its span's ends is listed in
    // the band of every height in between.
    int band(double y) const {
      const double v = (y - y0) * scale;
      if (!(v > 0.0)) return 0;
      return v >= bands - 1 ? bands - 1 : static_cast<int>(v);
    }
  };
  std::deque<Ring> m_rings;
  std::unordered_map<const T_stContour*, int> m_numbers;
  std::vector<int> m_fill;
};

// Whether a ring has at least `count` elements, without walking further.
bool hasElements(const T_stContour* c, int count) {
  const T_stElement* h = c->head;
  const T_stElement* e = h;
  for (int i = 0; e; ++i) {
    if (i + 1 >= count) return true;
    e = e->next;
    if (e == h) break;
  }
  return false;
}

}  // namespace

int contour_inside_contour(const T_stContour* a, const T_stContour* b) {
  if (!a->head || !contour_box_contains(b, a)) return 0;
  double x, y;
  insidePoint(a, &x, &y);
  return point_in_contour(x, y, b);
}

void contour_orient_by_depth(T_stContour* c, int depth) {
  if (depth & 1) {
    if (c->area <= 0.0) contour_reverse_ring(c, 0);
  } else if (c->area >= 0.0) {
    contour_reverse_ring(c, 0);
  }
}

void contour_move_under(T_stContour* c, T_stContour* parent) {
  contour_unlink(c);
  contour_add_first_child(parent, c);
}

namespace {

// The parent search; `indexes` may hold indexes of some rings made beforehand.
void findParents(T_stContour* root, RingIndexes& indexes) {
  struct Item {
    double area;
    double xmin, xmax, ymin, ymax;
    T_stContour* c;
    size_t order;
  };
  std::vector<Item> items;
  for (T_stContour* k = root->child; k; k = k->next) {
    k->sourceArea = 1e20;
    k->parent = root;
    items.push_back({std::fabs(k->area), k->xmin, k->xmax, k->ymin, k->ymax, k, items.size()});
  }
  // The smallest container wins, the first in list order among equal areas: scanning the
  // contours by growing area, the first one that contains the contour is its parent. A grid of
  // cells limits the scan to the contours whose box covers the contour's lower-left corner.
  // A stable order, in place (an area that is not a number, from a damaged ring, goes last).
  auto key = [](const Item& it) { return std::isnan(it.area) ? HUGE_VAL : it.area; };
  std::sort(items.begin(), items.end(), [&key](const Item& a, const Item& b) {
    const double ka = key(a), kb = key(b);
    return ka < kb || (!(kb < ka) && a.order < b.order);
  });
  const size_t n = items.size();
  if (n < 2) return;
  double gx0 = 1e300, gx1 = -1e300, gy0 = 1e300, gy1 = -1e300;
  for (const Item& it : items) {
    gx0 = std::fmin(gx0, it.xmin);
    gx1 = std::fmax(gx1, it.xmax);
    gy0 = std::fmin(gy0, it.ymin);
    gy1 = std::fmax(gy1, it.ymax);
  }
  int side = static_cast<int>(std::sqrt(static_cast<double>(n)));
  if (side < 1) side = 1;
  if (side > 512) side = 512;
  const double cw = (gx1 - gx0) / side, ch = (gy1 - gy0) / side;
  const bool usable = std::isfinite(cw) && std::isfinite(ch) && cw > 0.0 && ch > 0.0;
  auto cellOf = [&](double v, double v0, double size) {
    if (!usable) return 0;
    int c = static_cast<int>((v - v0) / size);
    return c < 0 ? 0 : (c >= side ? side - 1 : c);
  };
  // Each cell lists the contours (by position in area order) whose box overlaps it; contours
  // covering very many cells are kept in one list that every query reads.
  // The lists are kept end to end: cell c lists cellItems[cellStart[c] .. cellStart[c + 1]).
  const size_t cellCount = usable ? static_cast<size_t>(side) * side : 1;
  std::vector<size_t> cellStart(cellCount + 1, 0), cellItems, wide;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t j = 0; j < n; ++j) {
      const Item& q = items[j];
      const int x0 = cellOf(q.xmin, gx0, cw), x1 = cellOf(q.xmax, gx0, cw);
      const int y0 = cellOf(q.ymin, gy0, ch), y1 = cellOf(q.ymax, gy0, ch);
      if (!usable || static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) > 1024) {
        if (pass == 0) wide.push_back(j);
        continue;
      }
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const size_t c = static_cast<size_t>(y) * side + x;
          if (pass == 0) ++cellStart[c + 1];
          else cellItems[cellStart[c]++] = j;
        }
    }
    if (pass == 0) {
      for (size_t c = 0; c < cellCount; ++c) cellStart[c + 1] += cellStart[c];
      cellItems.resize(cellStart[cellCount]);
    } else {
      // The filling moved each start to the next cell's: move them back.
      for (size_t c = cellCount; c > 0; --c) cellStart[c] = cellStart[c - 1];
      cellStart[0] = 0;
    }
  }
  // Long rings get an index when they are first asked about, if they have none yet.
  std::vector<int> indexOf(n, -2);  // -2: not asked about yet, -1: short, walked
  auto inside = [&](const T_stContour* a, size_t j) {
    const T_stContour* b = items[j].c;
    if (!a->head || !contour_box_contains(b, a)) return 0;
    double x, y;
    insidePoint(a, &x, &y);
    if (indexOf[j] == -2) {
      indexOf[j] = indexes.find(b);
      if (indexOf[j] < 0 && hasElements(b, 128)) indexOf[j] = indexes.add(b);
    }
    return indexOf[j] >= 0 ? indexes.contains(indexOf[j], x, y) : point_in_contour(x, y, b);
  };
  for (size_t i = 0; i < n; ++i) {
    const Item& p = items[i];
    const size_t c = usable ? static_cast<size_t>(cellOf(p.ymin, gy0, ch)) * side + cellOf(p.xmin, gx0, cw) : 0;
    const size_t* cellBegin = cellItems.data() + cellStart[c];
    const size_t* cellEnd = cellItems.data() + cellStart[c + 1];
    // Merge the cell's list and the wide list in area order, from the first larger area.
    const size_t* a = std::upper_bound(cellBegin, cellEnd, i);
    auto b = std::upper_bound(wide.begin(), wide.end(), i);
    while (a != cellEnd || b != wide.end()) {
      size_t j;
      if (b == wide.end() || (a != cellEnd && *a < *b)) j = *a++;
      else j = *b++;
      const Item& q = items[j];
      if (!(q.area > p.area)) continue;
      if (p.xmin < q.xmin || p.xmax > q.xmax || p.ymin < q.ymin || p.ymax > q.ymax) continue;
      if (inside(p.c, j)) {
        p.c->parent = q.c;
        p.c->sourceArea = q.c->area;
        break;
      }
    }
  }
}

// Long rings get their index while the welding refreshes their box and area.
void indexLongRing(T_stContour* c, void* indexes) {
  if (hasElements(c, 128)) static_cast<RingIndexes*>(indexes)->add(c);
}

}  // namespace

void contour_tree_find_parents(T_stContour* root) {
  RingIndexes indexes;
  findParents(root, indexes);
}

namespace {

// Unlinks a contour from the root's list; its parent field may already name its container.
void unlinkFromRoot(T_stContour* root, T_stContour* k) {
  if (root->child == k) root->child = k->next;
  if (k->prev) k->prev->next = k->next;
  if (k->next) k->next->prev = k->prev;
  k->prev = k->next = nullptr;
}

using ChildLists = std::unordered_map<const T_stContour*, std::vector<T_stContour*>>;

void buildNesting(T_stContour* root, T_stContour* node, int orient, int& depth, const ChildLists& lists) {
  ++depth;
  if (node != root) {
    auto it = lists.find(node);
    if (it != lists.end()) {
      for (T_stContour* k : it->second) {
        unlinkFromRoot(root, k);
        contour_add_first_child(node, k);
      }
    }
  }
  for (T_stContour* k = node->child; k; k = k->next) {
    if (node == root && k->parent != root) continue;  // still waiting for its own parent
    if (orient) contour_orient_by_depth(k, depth);
    buildNesting(root, k, orient, depth, lists);
  }
  --depth;
}

void stampDepths(T_stContour* c, int depth) {
  for (T_stContour* k = c->child; k; k = k->next) {
    k->depth = depth;
    stampDepths(k, depth + 1);
  }
}

void stampRegion(T_stContour* c, int region) {
  c->region = region;
  for (T_stContour* k = c->child; k; k = k->next) stampRegion(k, region);
}

void collectOdd(T_stContour* c, std::vector<T_stContour*>& out) {
  for (T_stContour* k = c->child; k; k = k->next) {
    if (k->depth >= 3 && (k->depth & 1)) out.push_back(k);
    collectOdd(k, out);
  }
}

}  // namespace

void contour_tree_build_nesting(T_stContour* root, T_stContour* node, int orient) {
  // The contours of the root waiting for each parent, in the root's order.
  ChildLists lists;
  for (T_stContour* k = root->child; k; k = k->next)
    if (k->parent != root) lists[k->parent].push_back(k);
  int depth = 0;
  buildNesting(root, node, orient, depth, lists);
}

void contour_tree_number_depths(T_stContour* root) {
  stampDepths(root, 1);
  int region = 0;
  for (T_stContour* k = root->child; k; k = k->next) stampRegion(k, region++);
}

void contour_tree_lift_odd_levels(T_stContour* root) {
  std::vector<T_stContour*> odd;
  collectOdd(root, odd);
  for (T_stContour* k : odd) contour_move_under(k, root);
}

namespace {

// The nesting once each contour of the root names its container in `parent`.
void nestFromParents(T_stContour* root, int orient) {
  contour_tree_build_nesting(root, root, orient);
  contour_tree_number_depths(root);
  contour_tree_lift_odd_levels(root);
  contour_mark_hole_parity(root);
}

}  // namespace

void contour_tree_nest(T_stContour* root, int orient) {
  contour_tree_find_parents(root);
  nestFromParents(root, orient);
}

void contour_tree_nest_fresh(T_stContour* root, int orient) {
  contour_tree_update_boxes(root);
  contour_tree_areas(root);
  contour_tree_nest(root, orient);
}

void contour_tree_drop_same_sense(T_stContour* root) {
  const int saved = root->parity;
  root->parity = 0;
  bool anyTop = false;
  for (T_stContour* k = root->child; k; k = k->next) {
    k->parity = 0;
    k->child = nullptr;
    if (k->parent == root) anyTop = true;
  }
  for (T_stContour* k = root->child; k; k = k->next)
    if (k->parent != root && k->parent && (k->area > 0.0) == (k->parent->area > 0.0)) k->parity = -1;
  for (bool changed = true; changed;) {
    changed = false;
    for (T_stContour* k = root->child; k; k = k->next) {
      if (k->parity == 0 && k->parent && k->parent->parity != 0) {
        k->parity = -1;
        changed = true;
      }
    }
  }
  if (!anyTop) {
    contour_free_descendants(root);
    root->parity = saved;
    return;
  }
  for (T_stContour* k = root->child; k;) {
    T_stContour* next = k->next;
    if (k->parity == -1) {
      unlinkFromRoot(root, k);
      contour_free_elements(k);
      contour_record_free_unlinked(k);
    }
    k = next;
  }
  root->parity = saved;
}

void contour_tree_weld_cleanup(T_stContour* root, int keepUncrossed) {
  RingIndexes indexes;
  contour_tree_refresh_boxes_and_areas(root, indexLongRing, &indexes);
  T_stContour aside;
  contour_init(&aside);
  if (keepUncrossed) {
    for (T_stContour* k = root->child; k;) {
      T_stContour* next = k->next;
      if (k->flags & 4u) {
        contour_unlink(k);
        contour_add_last_child(&aside, k);
      }
      k = next;
    }
  }
  if (root->child) {
    findParents(root, indexes);
    contour_tree_drop_same_sense(root);
    if (!aside.child) {
      // Each ring kept has its container kept (the rings inside a dropped one go with it), and
      // no ring was added: searching the containers again among fewer rings would find the same
      // ones, in the same order of areas and of the list.
      nestFromParents(root, 1);
      return;
    }
    for (T_stContour* k = root->child; k; k = k->next) k->parent = root;
  }
  contour_adopt_children(root, &aside);
  contour_tree_nest(root, 1);
}

// ---------------------------------------------------------------------------------------------
// Start points.

namespace {

bool isRing(const T_stContour* c) { return c->head && !element_is_start(c->head) && c->head->type < 20; }

}  // namespace

void contour_set_start_nearest(T_stContour* c, const T_stKxPoint* p) {
  if (!c || !isRing(c)) return;
  T_stElement* best = c->head;
  T_stKxPoint s = element_start_point(best);
  double bd = point_distance2_xy(&s, p);
  for (T_stElement* e = c->head->next; e && e != c->head; e = e->next) {
    s = element_start_point(e);
    const double d = point_distance2_xy(&s, p);
    if (d < bd) {
      bd = d;
      best = e;
    }
  }
  c->head = best;
}

int contour_set_start_nearest_at_level(T_stContour* c, const T_stKxPoint* p, double zLevel) {
  if (!c || !isRing(c)) return 0;
  T_stElement* best = nullptr;
  double bd = 1e100;
  T_stElement* e = c->head;
  do {
    const T_stKxPoint s = element_start_point(e);
    if (s.z >= zLevel) {
      const double d = point_distance2_xy(&s, p);
      if (d < bd) {
        bd = d;
        best = e;
      }
    }
    e = e->next;
  } while (e && e != c->head);
  if (!best) return 0;
  c->head = best;
  return 1;
}

namespace {

void setLowest(T_stContour* c, bool atLevel, double zLevel, bool* found) {
  T_stElement* best = nullptr;
  T_stKxPoint bs = {0, 0, 0};
  T_stElement* e = c->head;
  do {
    const T_stKxPoint s = element_start_point(e);
    if (!atLevel || s.z >= zLevel) {
      if (!best || s.y < bs.y || (s.y == bs.y && s.x < bs.x)) {
        best = e;
        bs = s;
      }
    }
    e = e->next;
  } while (e && e != c->head);
  if (found) *found = best != nullptr;
  if (!best) return;
  c->head = best;
  c->sx = bs.x;
  c->sy = bs.y;
}

}  // namespace

void contour_set_start_lowest(T_stContour* c) {
  if (c && isRing(c)) setLowest(c, false, 0.0, nullptr);
}

void contour_set_start_lowest_at_level(T_stContour* c, double zLevel) {
  if (!c || !isRing(c)) return;
  bool found = false;
  setLowest(c, true, zLevel, &found);
  if (!found) setLowest(c, false, 0.0, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sorting.

namespace {

std::vector<T_stContour*> childrenOf(T_stContour* c) {
  std::vector<T_stContour*> v;
  for (T_stContour* k = c->child; k; k = k->next) v.push_back(k);
  return v;
}

void relink(T_stContour* parent, const std::vector<T_stContour*>& v) {
  parent->child = v.empty() ? nullptr : v[0];
  for (size_t i = 0; i < v.size(); ++i) {
    v[i]->prev = i > 0 ? v[i - 1] : nullptr;
    v[i]->next = i + 1 < v.size() ? v[i + 1] : nullptr;
    v[i]->parent = parent;
  }
}

void setStartsEverywhere(T_stContour* c, bool atLevel, double z) {
  for (T_stContour* k = c->child; k; k = k->next) {
    if (atLevel) contour_set_start_lowest_at_level(k, z);
    else contour_set_start_lowest(k);
    setStartsEverywhere(k, atLevel, z);
  }
}

void gatherStats(T_stContour* c, double* ymin, double* ymax, double* heights, int* count) {
  for (T_stContour* k = c->child; k; k = k->next) {
    *ymin = std::fmin(*ymin, k->sy);
    *ymax = std::fmax(*ymax, k->sy);
    *heights += k->ymax - k->ymin;
    ++*count;
    gatherStats(k, ymin, ymax, heights, count);
  }
}

void bandOrder(T_stContour* parent, double h) {
  std::vector<T_stContour*> v = childrenOf(parent);
  if (v.size() < 2) return;
  double ymin = 1e300, ymax = -1e300;
  for (T_stContour* k : v) {
    ymin = std::fmin(ymin, k->sy);
    ymax = std::fmax(ymax, k->sy);
  }
  double y = ymin;
  std::vector<T_stContour*> done;
  std::vector<T_stContour*> rest = v;
  done.reserve(v.size());
  while (!rest.empty()) {
    std::vector<T_stContour*> band, left;
    for (T_stContour* k : rest) (k->sy <= y + h ? band : left).push_back(k);
    std::stable_sort(band.begin(), band.end(), [](const T_stContour* a, const T_stContour* b) {
      return a->sx < b->sx || (a->sx == b->sx && a->sy < b->sy);
    });
    done.insert(done.end(), band.begin(), band.end());
    rest.swap(left);
    y += h;
    if (y >= ymax && !rest.empty()) {
      std::stable_sort(rest.begin(), rest.end(), [](const T_stContour* a, const T_stContour* b) {
        return a->sx < b->sx || (a->sx == b->sx && a->sy < b->sy);
      });
      done.insert(done.end(), rest.begin(), rest.end());
      rest.clear();
    }
  }
  relink(parent, done);
}

void sortByIndex(T_stContour* parent, bool recurse) {
  std::vector<T_stContour*> v = childrenOf(parent);
  std::stable_sort(v.begin(), v.end(), [](const T_stContour* a, const T_stContour* b) { return a->index < b->index; });
  relink(parent, v);
  if (recurse)
    for (T_stContour* k : v) sortByIndex(k, true);
}

void setStartsNearestRecorded(T_stContour* c) {
  for (T_stContour* k = c->child; k; k = k->next) {
    const T_stKxPoint p = {k->sx, k->sy, 0.0};
    contour_set_start_nearest(k, &p);
    setStartsNearestRecorded(k);
  }
}

// Nearest chain by box corners from the reference point, over a list of siblings.
std::vector<T_stContour*> nearestChain(std::vector<T_stContour*> v, T_stKxPoint* ref, int mode, double zLevel,
                                       bool withIslands) {
  std::vector<T_stContour*> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    size_t best = i;
    double bd = 1e300;
    for (size_t j = i; j < v.size(); ++j) {
      const double dx = v[j]->xmin - ref->x, dy = v[j]->ymin - ref->y;
      const double d = dx * dx + dy * dy;
      if (d < bd) {
        bd = d;
        best = j;
      }
    }
    std::swap(v[i], v[best]);
    T_stContour* k = v[i];
    if (mode == 5) contour_set_start_nearest(k, ref);
    if (mode == 6 && !contour_set_start_nearest_at_level(k, ref, zLevel)) contour_set_start_nearest(k, ref);
    ref->x = k->xmin;
    ref->y = k->ymin;
    out.push_back(k);
    if (withIslands && k->child) {
      std::vector<T_stContour*> islands = nearestChain(childrenOf(k), ref, mode, zLevel, false);
      relink(k, islands);
    }
  }
  return out;
}

}  // namespace

void contour_tree_sort(T_stContour* root, int mode, double zLevel, T_stKxPoint* reference) {
  T_stKxPoint local = {0.0, 0.0, 0.0};
  T_stKxPoint* ref = reference ? reference : &local;
  switch (mode) {
    case 0:
    case 1: {
      setStartsEverywhere(root, mode == 1, zLevel);
      double ymin = 1e300, ymax = -1e300, heights = 0.0;
      int count = 0;
      gatherStats(root, &ymin, &ymax, &heights, &count);
      if (count == 0) return;
      const double mean = heights / count;
      double h;
      if (g_kxCalc.va0 > 0.0) h = g_kxCalc.va0;
      else if (mean > 1.0) h = mean;
      else h = (ymax - ymin) / 10.0;
      if (h < 1.0) h = 1.0;
      bandOrder(root, h);
      for (T_stContour* k = root->child; k; k = k->next) bandOrder(k, h);
      break;
    }
    case 2:
      sortByIndex(root, true);
      break;
    case 3:
      sortByIndex(root, false);
      setStartsNearestRecorded(root);
      break;
    case 4:
    case 5:
      relink(root, nearestChain(childrenOf(root), ref, mode, zLevel, true));
      break;
    case 6:
      relink(root, nearestChain(childrenOf(root), ref, mode, zLevel, false));
      break;
    case 7:
      for (T_stContour* k = root->child; k; k = k->next) {
        if (!contour_set_start_nearest_at_level(k, ref, zLevel)) contour_set_start_nearest(k, ref);
        contour_start_xy(k, &ref->x, &ref->y);
      }
      break;
    default:
      break;
  }
}

namespace {

bool isDescendantOf(const T_stContour* c, const T_stContour* root) {
  for (const T_stContour* p = c ? c->parent : nullptr; p; p = p->parent)
    if (p == root) return true;
  return false;
}

void takeSourceIndex(T_stContour* root, T_stContour* c) {
  for (T_stContour* k = c->child; k; k = k->next) {
    k->index = 0;
    if (k->head) {
      if (element_is_start(k->head)) {
        k->sx = k->head->x;
        k->sy = k->head->y;
      } else {
        const T_stKxPoint s = element_start_point(k->head);
        k->sx = s.x;
        k->sy = s.y;
      }
      T_stElement* e = k->head;
      do {
        if (e->source && e->source->owner && isDescendantOf(e->source->owner, root)) {
          k->index = e->source->owner->index;
          k->sx = e->source->owner->sx;
          k->sy = e->source->owner->sy;
          break;
        }
        e = e->next;
      } while (e && e != k->head);
    }
    takeSourceIndex(root, k);
  }
}

}  // namespace

void contour_tree_take_source_index(T_stContour* root, T_stContour* tree) { takeSourceIndex(root, tree); }

void contour_tree_add_frame(T_stContour* root, double margin) {
  const double cx = (root->xmin + root->xmax) / 2.0, cy = (root->ymin + root->ymax) / 2.0;
  const double r = kx_length2(root->xmax - root->xmin, root->ymax - root->ymin) / 2.0 + margin;
  T_stContour* c = contour_add_circle(root, cx, cy, r, 0);
  c->sourceArea = 0.0;
  c->tag = -1;
}

void contour_tree_remove_frame(T_stContour* root) {
  for (T_stContour* k = root->child; k; k = k->next) {
    if (k->tag == -1) {
      contour_delete(k);
      return;
    }
  }
}

T_stContour* contour_largest_area(T_stContour* root) {
  T_stContour* best = root->child;
  for (T_stContour* k = root->child; k; k = k->next)
    if (std::fabs(k->area) > std::fabs(best->area)) best = k;
  return best;
}

void contour_tree_sort_from_largest(T_stContour* root) {
  T_stContour* largest = contour_largest_area(root);
  if (!largest) return;
  std::vector<T_stContour*> others;
  for (T_stContour* k = root->child; k; k = k->next)
    if (k != largest) others.push_back(k);
  T_stKxPoint ref = {largest->xmin, largest->ymin, 0.0};
  std::vector<T_stContour*> order = nearestChain(others, &ref, 4, 0.0, false);
  order.push_back(largest);
  relink(root, order);
}

void contour_tree_z_range(const T_stContour* root, double* zmin, double* zmax) {
  *zmin = 1e9;
  *zmax = -1e9;
  for (const T_stContour* k = root->child; k; k = k->next) {
    if (k->head) {
      const T_stElement* e = k->head;
      do {
        *zmin = std::fmin(*zmin, e->z);
        *zmax = std::fmax(*zmax, e->z);
        e = e->next;
      } while (e && e != k->head);
    }
    double a, b;
    contour_tree_z_range(k, &a, &b);
    *zmin = std::fmin(*zmin, a);
    *zmax = std::fmax(*zmax, b);
  }
}
