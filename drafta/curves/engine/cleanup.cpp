// Clean-up passes of the contour sets: small elements, closing, joining open pieces end to end,
// removal of open contours and separators, region preparation (nesting and orientation) and the
// area of a region.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "curves/engine/contourengine.h"

namespace kxset {

namespace {

bool isOpen(const T_stContour* c) { return c->head && element_is_start(c->head); }

double distanceXY(const T_stElement* a, const T_stElement* b) { return std::hypot(a->x - b->x, a->y - b->y); }

double distanceXYZ(const T_stElement* a, const T_stElement* b) {
  const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void arcToLine(T_stElement* e) {
  arc_data_free(e->arc);
  e->arc = nullptr;
  e->type = KX_LINE;
}

// Both extents of the step from `start` to `e` at most t.
bool isSmall(const T_stElement* e, const T_stElement* start, double t) {
  return std::fabs(e->x - start->x) <= t && std::fabs(e->y - start->y) <= t;
}

void removeSmallFromContour(T_stContour* c, double t) {
  T_stElement* head = c->head;
  if (!head || head->next == head || !head->next) return;
  for (T_stElement* e = head->next; e != head;) {
    T_stElement* next = e->next;
    if (isSmall(e, e->prev, t)) {
      element_remove(e);
    } else if (element_is_arc(e) && e->arc) {
      const double dx = e->x - e->prev->x, dy = e->y - e->prev->y;
      const double chord2 = dx * dx + dy * dy;
      // The arc's height over its chord, measured at the point of the arc on the chord's
      // perpendicular (on the side where the arc runs): r - sqrt(r^2 - chord^2/4) only for arcs
      // of at most a half turn, so a half circle or a longer arc is never taken for a flat one.
      double mx, my;
      element_mid_point(&mx, &my, e);
      const double height = std::fabs((mx - e->prev->x) * dy - (my - e->prev->y) * dx) / std::sqrt(chord2);
      if (height <= t / 2.0) arcToLine(e);
    }
    e = next;
  }
  if (element_is_start(c->head)) return;
  // A closed ring: its first element against the last point.
  T_stElement* first = c->head;
  if (!isSmall(first, first->prev, t)) return;
  if (first->next == first) {
    if (first->arc) arc_data_free(first->arc);
    first->arc = nullptr;
    first->type = KX_START;
    return;
  }
  c->head = first->next;
  element_remove(first);
}

// End points of the open contours, sorted by grid cell, for the searches of the join pass: the
// first contour in list order (after the one being joined) whose point lies within the gap.
class EndIndex {
 public:
  struct Entry {
    int64_t cx, cy;
    int order;
    T_stContour* c;
    double x, y, z;
  };
  void build(std::vector<Entry>& entries, double cell) {
    m_cell = cell;
    for (Entry& en : entries) {
      en.cx = cellOf(en.x);
      en.cy = cellOf(en.y);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return a.cx != b.cx ? a.cx < b.cx : a.cy != b.cy ? a.cy < b.cy : a.order < b.order;
    });
    m_entries = &entries;
  }
  // The entry of smallest order above `after` that is still `alive` and lies within g of p.
  const Entry* find(double x, double y, double z, double g, int after, const std::vector<char>& alive) const {
    const Entry* best = nullptr;
    const int64_t px = cellOf(x), py = cellOf(y);
    const std::vector<Entry>& v = *m_entries;
    // Per column of cells, the three cells from py - 1 to py + 1 lie next to each other.
    for (int64_t i = px - 1; i <= px + 1; ++i) {
      auto it = std::lower_bound(v.begin(), v.end(), std::make_pair(i, py - 1),
                                 [](const Entry& a, std::pair<int64_t, int64_t> k) {
                                   return a.cx != k.first ? a.cx < k.first : a.cy < k.second;
                                 });
      for (; it != v.end() && it->cx == i && it->cy <= py + 1; ++it) {
        if (it->order <= after || (best && it->order >= best->order) || !alive[static_cast<size_t>(it->order)])
          continue;
        const double dx = it->x - x, dy = it->y - y, dz = it->z - z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= g) best = &*it;
      }
    }
    return best;
  }

 private:
  int64_t cellOf(double v) const {
    const double q = std::floor(v / m_cell);
    if (!(q > -4e18)) return INT64_MIN / 2;
    if (!(q < 4e18)) return INT64_MAX / 2;
    return static_cast<int64_t>(q);
  }
  double m_cell = 1.0;
  const std::vector<EndIndex::Entry>* m_entries = nullptr;
};

// Moves P's end point and Q's start point (or P's start and Q's end) to their midpoint and
// refreshes the elements that end or start there.
void snapEnds(T_stElement* endElement, T_stElement* startElement) {
  point_pair_average(endElement, startElement);
  element_update(endElement);
  T_stElement* after = startElement->next;
  if (after && after != startElement && !element_is_start(after)) element_update(after);
}

bool closesWithin(const T_stContour* p, double c) {
  return c >= 0.0 && distanceXYZ(contour_last_element(p), p->head) <= c;
}

}  // namespace

int contour_set_remove_small(T_stContour* root, double t) {
  if (!root || !root->child) return 0;
  for (T_stContour* c = root->child; c; c = c->next)
    if (c->parity != kKindSeparator) removeSmallFromContour(c, t);
  return 1;
}

int contour_set_close(T_stContour* root, double t) {
  if (!root || !root->child) return 0;
  for (T_stContour* c = root->child; c; c = c->next) {
    if (c->parity == kKindSeparator || !c->head) continue;
    if (isOpen(c)) {
      T_stElement* start = c->head;
      const T_stElement* last = contour_last_element(c);
      if (last != start && distanceXY(last, start) <= t) {
        element_remove(start);
        c->parity = kKindClosed;
      } else {
        c->parity = kKindOpen;
      }
    } else if (c->parity == kKindOpen) {
      c->parity = kKindClosed;
    }
  }
  return 1;
}

void point_pair_average(T_stElement* a, T_stElement* b) {
  const double x = (a->x + b->x) / 2.0, y = (a->y + b->y) / 2.0, z = (a->z + b->z) / 2.0;
  a->x = b->x = x;
  a->y = b->y = y;
  a->z = b->z = z;
}

void contour_set_join(T_stContour* root, double g, double s, double c) {
  if (!root || !root->child) return;
  // The open contours in list order, with their start and end points indexed by grid cell. The
  // contours after the one being joined do not change until they are taken, so the indexes stay
  // true for them; the one being joined is never searched for again.
  thread_local std::vector<EndIndex::Entry> starts, ends;
  thread_local std::vector<char> alive;
  starts.clear();
  ends.clear();
  alive.clear();
  int order = 0;
  for (T_stContour* k = root->child; k; k = k->next) {
    if (!isOpen(k) || k->parity == kKindSeparator) continue;
    const T_stElement* first = k->head;
    const T_stElement* last = contour_last_element(k);
    k->index = order;  // working number, the contour's rank among the open ones
    starts.push_back({0, 0, order, k, first->x, first->y, first->z});
    ends.push_back({0, 0, order, k, last->x, last->y, last->z});
    alive.push_back(1);
    ++order;
  }
  if (order < 2) return;
  const double cell = g > 0.0 ? g : 1.0;
  EndIndex startIndex, endIndex;
  startIndex.build(starts, cell);
  endIndex.build(ends, cell);
  for (T_stContour* p = root->child; p; p = p->next) {
    if (!isOpen(p) || p->parity == kKindSeparator) continue;
    const int rank = p->index;
    if (closesWithin(p, c)) continue;
    bool closed = false;
    // Forward: contours whose start continues P's end.
    for (;;) {
      T_stElement* pEnd = contour_last_element(p);
      const EndIndex::Entry* hit = startIndex.find(pEnd->x, pEnd->y, pEnd->z, g, rank, alive);
      if (!hit) break;
      T_stContour* q = hit->c;
      if (distanceXYZ(pEnd, q->head) <= s) snapEnds(pEnd, q->head);
      alive[static_cast<size_t>(hit->order)] = 0;
      contour_append_ring(p, q);
      contour_delete(q);
      if (closesWithin(p, c)) {
        closed = true;
        break;
      }
    }
    if (closed) continue;
    // Backward: contours whose end meets P's start.
    for (;;) {
      T_stElement* pStart = p->head;
      const EndIndex::Entry* hit = endIndex.find(pStart->x, pStart->y, pStart->z, g, rank, alive);
      if (!hit) break;
      T_stContour* q = hit->c;
      T_stElement* qEnd = contour_last_element(q);
      if (distanceXYZ(qEnd, pStart) <= s) snapEnds(qEnd, pStart);
      alive[static_cast<size_t>(hit->order)] = 0;
      contour_prepend_ring(p, q);
      contour_delete(q);
      if (closesWithin(p, c)) break;
    }
  }
}

int contour_set_remove_open(T_stContour* root) {
  if (!root) return 0;
  for (T_stContour* c = root->child; c;) {
    T_stContour* next = c->next;
    if (!c->head || isOpen(c)) contour_delete_subtree(c);
    c = next;
  }
  return root->child ? 1 : 0;
}

int contour_set_remove_separators(T_stContour* root) {
  if (!root) return 0;
  for (T_stContour* c = root->child; c;) {
    T_stContour* next = c->next;
    if (c->parity == kKindSeparator) contour_delete_subtree(c);
    c = next;
  }
  return root->child ? 1 : 0;
}

void contour_set_take_open(T_stContour* destination, T_stContour* source) {
  // The destination's last child, found once: each move appends behind it.
  T_stContour* tail = destination->child;
  while (tail && tail->next) tail = tail->next;
  for (T_stContour* c = source->child; c;) {
    T_stContour* next = c->next;
    if (c->parity == kKindOpen) {
      contour_unlink(c);
      if (tail) {
        contour_insert_after(tail, c);
        c->parent = destination;
      } else {
        contour_add_last_child(destination, c);
      }
      tail = c;
    }
    c = next;
  }
}

int contour_set_prepare_region(T_stContour* root, T_stContour** firstOpen) {
  T_stContour open;
  contour_init(&open);
  const ContourUnwindGuard openGuard(&open, root);
  contour_set_take_open(&open, root);
  if (root->child) {
    contour_tree_nest_fresh(root, 1);
    contour_flatten(root);
  }
  if (firstOpen) *firstOpen = open.child;
  contour_adopt_children(root, &open);
  return 1;
}

void contour_set_flatten_children(T_stContour* root) { contour_flatten_in_place(root); }

double contour_set_area(T_stContour* root) {
  if (!root || !root->child) return 0.0;
  if (!contour_set_remove_separators(root)) return 0.0;
  if (!contour_set_remove_small(root, 0.001)) return 0.0;
  contour_tree_update_boxes(root);
  if (!contour_set_close(root, 0.001)) return 0.0;
  T_stContour* firstOpen = nullptr;
  contour_set_prepare_region(root, &firstOpen);
  double area = 0.0;
  for (T_stContour* c = root->child; c && c != firstOpen; c = c->next) area += c->area;
  return area;
}

}  // namespace kxset
