// Crossings between elements, the crossing table, splitting elements at their crossings, cutting
// contours at split points, and the pieces between split points.
//
// The searches of contour_set_split_self_crossings and contour_sets_split_crossings test the same
// pairs, in the same order, as walking every element against every candidate element of the
// root, but reach them through a grid of the elements' boxes: an element split later keeps its
// pieces in the ring stretch of the element it came from, inside that element's box, so the grid
// built once before the search finds them all.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "curves/engine/contourengine.h"

namespace kxset {

namespace {

const double kEps = kx_epsilon;

// The crossing table: every crossing of the current search.
std::vector<T_stCrossingEntry> g_table;

bool isOpen(const T_stContour* c) { return c->head && element_is_start(c->head); }
bool isCandidate(const T_stElement* e) { return (e->flags & kFlagCandidate) != 0; }
bool codeOnElement(int code) { return code == 1 || code == 2; }

double arcRadius(const T_stElement* e) { return element_arc_radius(e); }

// std::hypot(dx, dy) <= kEps. The sum of the squares, off by a few units of its last place,
// decides it when it lies clear of kEps^2; only a distance near kEps takes the slower hypot.
bool withinEps(double dx, double dy) {
  const double q = dx * dx + dy * dy;
  if (q > 4.0 * kEps * kEps) return false;
  if (q < 0.25 * kEps * kEps) return true;
  return std::hypot(dx, dy) <= kEps;
}

// The polar angle of (x, y) around the centre and the counter-clockwise angle from one such
// angle to another, in [0, 2pi): arc_angle_between in two steps, so that an angle used twice is
// computed once.
double polarAngle(double x, double y, double cx, double cy) { return std::atan2(y - cy, x - cx); }
double ccwBetween(double from, double to) {
  constexpr double kTwoPi = 6.283185307179586476925286766559;
  double d = to - from;
  if (d < 0.0) d += kTwoPi;
  if (d >= kTwoPi) d -= kTwoPi;
  return d;
}

void addEntry(double ownPosition, int ownCode, T_stElement* other, double otherPosition, int otherCode, double x,
              double y) {
  g_table.push_back({ownPosition, ownCode, other, otherPosition, otherCode, x, y, 0});
}

// Both elements located at a crossing point; an entry when it lies on both. The other element
// first: the walk tests each element against the next one of its ring, whose start is the
// crossing found, so most points fail there.
int addPoint(T_stElement* e, T_stElement* other, const T_stKxPoint& p) {
  double pe = 0.0, po = 0.0;
  const int co = element_locate_point(other, p.x, p.y, &po);
  if (!codeOnElement(co)) return 0;
  const int ce = element_locate_point(e, p.x, p.y, &pe);
  if (!codeOnElement(ce)) return 0;
  addEntry(pe, ce, other, po, co, p.x, p.y);
  return 1;
}

// Overlapping carriers (collinear lines, one circle): each end point located on the other element.
int addOverlap(T_stElement* e, T_stElement* other) {
  int n = 0;
  double pos = 0.0;
  int code = element_locate_point(e, other->x, other->y, &pos);
  if (codeOnElement(code)) {
    addEntry(pos, code, other, 0.0, 2, other->x, other->y);
    ++n;
  }
  code = element_locate_point(other, e->x, e->y, &pos);
  if (codeOnElement(code)) {
    addEntry(0.0, 2, other, pos, code, e->x, e->y);
    ++n;
  }
  return n;
}

// Sorts the indexes of the table by a key of the entry, ascending, the table order among equals.
template <class Key>
void sortIndexes(std::vector<int>& idx, Key key) {
  std::sort(idx.begin(), idx.end(), [&](int a, int b) {
    const auto ka = key(g_table[static_cast<size_t>(a)]), kb = key(g_table[static_cast<size_t>(b)]);
    return ka < kb || (!(kb < ka) && a < b);
  });
}

// ---------------------------------------------------------------------------------------------
// The grid over the elements taking part in a search.

class ElementGrid {
 public:
  struct Item {
    T_stElement* element;  // the element as it was when the grid was built (it keeps its last stretch)
    T_stElement* before;   // its predecessor then: the element's pieces lie between the two
    double xmin, xmax, ymin, ymax;
    int32_t i0, i1, j0, j1;  // its cells (the item is listed in every cell of its box's range)
  };

  // Every candidate element of the root's contours, in list and ring order. With `withNeighbours`
  // (a search of the root against itself) each item's overlapping items are listed beforehand.
  void build(T_stContour* root, bool withNeighbours) {
    m_items.clear();
    m_neighbourStart.clear();
    m_neighbours.clear();
    for (T_stContour* c = root->child; c; c = c->next) {
      T_stElement* h = c->head;
      if (!h) continue;
      T_stElement* e = h;
      do {
        element_update_box(e);
        if (isCandidate(e)) m_items.push_back({e, e->prev ? e->prev : e, e->xmin, e->xmax, e->ymin, e->ymax, 0, 0, 0, 0});
        e = e->next;
      } while (e && e != h);
    }
    const size_t n = m_items.size();
    m_cellStart.clear();
    m_cellItems.clear();
    m_wide.clear();
    if (n == 0) return;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300, extent = 0.0;
    for (const Item& it : m_items) {
      x0 = std::min(x0, it.xmin);
      x1 = std::max(x1, it.xmax);
      y0 = std::min(y0, it.ymin);
      y1 = std::max(y1, it.ymax);
      extent += std::max(it.xmax - it.xmin, it.ymax - it.ymin);
    }
    // Cells about the size of a typical element, at most about 4 per element.
    const double w = x1 - x0, h = y1 - y0;
    double cell = std::max(extent / static_cast<double>(n), std::sqrt(std::max(w * h, 0.0) / (4.0 * n)));
    if (!(cell > 0.0) || !std::isfinite(cell)) cell = std::max(std::max(w, h), 1.0);
    m_x0 = x0;
    m_y0 = y0;
    m_inverseCell = 1.0 / cell;
    m_nx = m_ny = 1;
    if (std::isfinite(w) && std::isfinite(h)) {
      m_nx = static_cast<int64_t>(std::min(w / cell, 4095.0)) + 1;
      m_ny = static_cast<int64_t>(std::min(h / cell, 4095.0)) + 1;
    }
    m_cellStart.assign(static_cast<size_t>(m_nx * m_ny + 1), 0);
    // Each item's cells, from its box widened by epsilon: two items that overlap within the
    // tolerance share a cell. Elements spreading over many cells are kept aside and tested by
    // every query.
    for (size_t k = 0; k < n; ++k) {
      Item& it = m_items[k];
      int64_t i0, i1, j0, j1;
      range(it.xmin - kEps, it.xmax + kEps, it.ymin - kEps, it.ymax + kEps, i0, i1, j0, j1);
      it.i0 = static_cast<int32_t>(i0);
      it.i1 = static_cast<int32_t>(i1);
      it.j0 = static_cast<int32_t>(j0);
      it.j1 = static_cast<int32_t>(j1);
      if ((i1 - i0 + 1) * (j1 - j0 + 1) > kWideCells) {
        m_wide.push_back(static_cast<int>(k));
        it.i1 = it.i0 - 1;  // listed in no cell
        continue;
      }
      for (int64_t j = j0; j <= j1; ++j)
        for (int64_t i = i0; i <= i1; ++i) ++m_cellStart[static_cast<size_t>(j * m_nx + i) + 1];
    }
    for (size_t c = 1; c < m_cellStart.size(); ++c) m_cellStart[c] += m_cellStart[c - 1];
    m_cellItems.resize(m_cellStart.back());
    m_fill.assign(m_cellStart.begin(), m_cellStart.end() - 1);
    for (size_t k = 0; k < n; ++k) {
      const Item& it = m_items[k];
      for (int64_t j = it.j0; j <= it.j1; ++j)
        for (int64_t i = it.i0; i <= it.i1; ++i)
          m_cellItems[m_fill[static_cast<size_t>(j * m_nx + i)]++] = static_cast<int>(k);
    }
    if (withNeighbours) buildNeighbours();
  }

  // The items whose box overlaps the element's (within epsilon), in build order.
  const std::vector<int>& query(const T_stElement* e) {
    m_found.clear();
    if (m_items.empty()) return m_found;
    auto overlaps = [&](const Item& it) { return boxesOverlap(e->xmin, e->xmax, e->ymin, e->ymax, it); };
    int64_t i0, i1, j0, j1;
    range(e->xmin - 2 * kEps, e->xmax + 2 * kEps, e->ymin - 2 * kEps, e->ymax + 2 * kEps, i0, i1, j0, j1);
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > static_cast<int64_t>(m_items.size())) {
      for (size_t k = 0; k < m_items.size(); ++k)
        if (overlaps(m_items[k])) m_found.push_back(static_cast<int>(k));
    } else {
      // An item listed in several cells of the range is taken in the first of them only.
      for (int64_t j = j0; j <= j1; ++j)
        for (int64_t i = i0; i <= i1; ++i) {
          const size_t c = static_cast<size_t>(j * m_nx + i);
          for (size_t p = m_cellStart[c]; p < m_cellStart[c + 1]; ++p) {
            const int k = m_cellItems[p];
            const Item& it = m_items[static_cast<size_t>(k)];
            if (std::max<int64_t>(i0, it.i0) == i && std::max<int64_t>(j0, it.j0) == j && overlaps(it))
              m_found.push_back(k);
          }
        }
      for (int k : m_wide)
        if (overlaps(m_items[static_cast<size_t>(k)])) m_found.push_back(k);
    }
    std::sort(m_found.begin(), m_found.end());
    return m_found;
  }

  // The same answer as query(e) read from the neighbour list of item k, when the lists were built
  // and e's box lies inside item k's box as it was then (e is that item, or one of its pieces):
  // every item overlapping e overlaps item k. False (nothing read) otherwise.
  bool queryNear(const T_stElement* e, size_t k) {
    if (m_neighbourStart.empty() || k >= m_items.size()) return false;
    const Item& near = m_items[k];
    if (!(e->xmin >= near.xmin && e->xmax <= near.xmax && e->ymin >= near.ymin && e->ymax <= near.ymax)) return false;
    m_found.clear();
    for (size_t p = m_neighbourStart[k]; p < m_neighbourStart[k + 1]; ++p) {
      const int j = m_neighbours[p];
      if (boxesOverlap(e->xmin, e->xmax, e->ymin, e->ymax, m_items[static_cast<size_t>(j)])) m_found.push_back(j);
    }
    return true;
  }

  size_t size() const { return m_items.size(); }
  const std::vector<int>& found() const { return m_found; }
  const Item& item(int k) const { return m_items[static_cast<size_t>(k)]; }

  // Gives the memory of a large search back; smaller ones keep theirs for the next search.
  void trim() {
    const size_t bytes = m_items.capacity() * sizeof(Item) +
                         (m_cellStart.capacity() + m_fill.capacity()) * sizeof(size_t) +
                         (m_cellItems.capacity() + m_wide.capacity() + m_found.capacity()) * sizeof(int) +
                         m_neighbourStart.capacity() * sizeof(size_t) +
                         (m_neighbours.capacity() + m_pairs.capacity() * 2) * sizeof(int);
    if (bytes <= (size_t{64} << 20)) return;
    std::vector<size_t>().swap(m_neighbourStart);
    std::vector<int>().swap(m_neighbours);
    std::vector<std::pair<int, int>>().swap(m_pairs);
    std::vector<Item>().swap(m_items);
    std::vector<size_t>().swap(m_cellStart);
    std::vector<size_t>().swap(m_fill);
    std::vector<int>().swap(m_cellItems);
    std::vector<int>().swap(m_wide);
    std::vector<int>().swap(m_found);
  }

 private:
  static constexpr int64_t kWideCells = 256;

  // The overlap test of the searches (within epsilon on both boxes); symmetric.
  static bool boxesOverlap(double xmin, double xmax, double ymin, double ymax, const Item& it) {
    return !(xmin - kEps > it.xmax + kEps || it.xmin - kEps > xmax + kEps || ymin - kEps > it.ymax + kEps ||
             it.ymin - kEps > ymax + kEps);
  }

  // Every pair of overlapping items, found once: in the first cell both are listed in, or through
  // the list of wide items; then each item's list (itself included) in build order.
  void buildNeighbours() {
    const size_t n = m_items.size();
    m_pairs.clear();
    auto test = [&](int a, int b) {
      const Item& x = m_items[static_cast<size_t>(a)];
      if (boxesOverlap(x.xmin, x.xmax, x.ymin, x.ymax, m_items[static_cast<size_t>(b)])) m_pairs.emplace_back(a, b);
    };
    for (int64_t j = 0; j < m_ny; ++j)
      for (int64_t i = 0; i < m_nx; ++i) {
        const size_t c = static_cast<size_t>(j * m_nx + i);
        for (size_t p = m_cellStart[c]; p < m_cellStart[c + 1]; ++p) {
          const Item& a = m_items[static_cast<size_t>(m_cellItems[p])];
          for (size_t q = p + 1; q < m_cellStart[c + 1]; ++q) {
            const Item& b = m_items[static_cast<size_t>(m_cellItems[q])];
            if (std::max(a.i0, b.i0) == i && std::max(a.j0, b.j0) == j) test(m_cellItems[p], m_cellItems[q]);
          }
        }
      }
    m_fill.assign(n, 0);  // marks the wide items
    for (int w : m_wide) m_fill[static_cast<size_t>(w)] = 1;
    for (int w : m_wide)
      for (size_t k = 0; k < n; ++k)
        if (!m_fill[k] || static_cast<int>(k) > w) test(w, static_cast<int>(k));
    m_neighbourStart.assign(n + 1, 0);
    for (size_t k = 0; k < n; ++k) m_neighbourStart[k + 1] = 1;  // the item itself
    for (const auto& pr : m_pairs) {
      ++m_neighbourStart[static_cast<size_t>(pr.first) + 1];
      ++m_neighbourStart[static_cast<size_t>(pr.second) + 1];
    }
    for (size_t k = 0; k < n; ++k) m_neighbourStart[k + 1] += m_neighbourStart[k];
    m_neighbours.resize(m_neighbourStart[n]);
    m_fill.assign(m_neighbourStart.begin(), m_neighbourStart.end() - 1);
    for (size_t k = 0; k < n; ++k) m_neighbours[m_fill[k]++] = static_cast<int>(k);
    for (const auto& pr : m_pairs) {
      m_neighbours[m_fill[static_cast<size_t>(pr.first)]++] = pr.second;
      m_neighbours[m_fill[static_cast<size_t>(pr.second)]++] = pr.first;
    }
    // The lists are short (an element meets its two neighbours and the few it crosses).
    for (size_t k = 0; k < n; ++k) {
      int* list = m_neighbours.data() + m_neighbourStart[k];
      const size_t count = m_neighbourStart[k + 1] - m_neighbourStart[k];
      if (count > 16) {
        std::sort(list, list + count);
        continue;
      }
      for (size_t a = 1; a < count; ++a)
        for (size_t b = a; b > 0 && list[b - 1] > list[b]; --b) std::swap(list[b - 1], list[b]);
    }
  }

  int64_t cellOf(double v, double v0, int64_t n) const {
    const double q = std::floor((v - v0) * m_inverseCell);
    if (!(q > 0.0)) return 0;
    return q >= static_cast<double>(n - 1) ? n - 1 : static_cast<int64_t>(q);
  }
  void range(double xmin, double xmax, double ymin, double ymax, int64_t& i0, int64_t& i1, int64_t& j0,
             int64_t& j1) const {
    i0 = cellOf(xmin, m_x0, m_nx);
    i1 = cellOf(xmax, m_x0, m_nx);
    j0 = cellOf(ymin, m_y0, m_ny);
    j1 = cellOf(ymax, m_y0, m_ny);
    if (i1 < i0) std::swap(i0, i1);
    if (j1 < j0) std::swap(j0, j1);
  }

  std::vector<Item> m_items;
  std::vector<size_t> m_cellStart, m_fill;
  std::vector<int> m_cellItems, m_wide, m_found;
  std::vector<size_t> m_neighbourStart;  // item k's overlapping items: m_neighbours[start[k] .. start[k + 1])
  std::vector<int> m_neighbours;
  std::vector<std::pair<int, int>> m_pairs;
  double m_x0 = 0.0, m_y0 = 0.0, m_inverseCell = 1.0;
  int64_t m_nx = 1, m_ny = 1;
};

// The crossings of `e` with the candidate elements held by the grid's items (their pieces
// included), the element itself excluded. The number of entries added.
// `near`: an item whose box may hold e's (its neighbour list answers for it), or none (-1).
int gridCrossings(T_stElement* e, ElementGrid& grid, ptrdiff_t near) {
  int n = 0;
  const std::vector<int>& found = near >= 0 && grid.queryNear(e, static_cast<size_t>(near)) ? grid.found() : grid.query(e);
  for (int k : found) {
    const ElementGrid::Item& it = grid.item(k);
    // The stretch from the item's former predecessor to the item itself, in ring order.
    // Without pieces (the common case) the stretch is the item alone.
    T_stElement* o = it.element->prev == it.before ? it.element : it.before->next;
    for (;;) {
      if (o != e && isCandidate(o) && element_boxes_overlap_t(e, o, kEps)) n += crossing_element_pair(e, o);
      if (o == it.element) break;
      o = o->next;
    }
  }
  return n;
}

// Splits every candidate element of `walked` at its crossings with the grid's elements. When the
// grid holds `walked` itself, the walk meets its items in build order (cutting inserts pieces but
// moves no element): an item, or a piece met before the next item, is answered from that item's
// neighbour list.
void splitWalked(T_stContour* walked, ElementGrid& grid, bool self) {
  size_t next = 0;  // the next item the walk meets
  for (T_stContour* c = walked->child; c; c = c->next) {
    T_stElement* h = c->head;
    if (!h) continue;
    T_stElement* e = h;
    do {
      T_stElement* following = e->next;
      if (isCandidate(e)) {
        ptrdiff_t near = -1;
        if (self && next < grid.size()) {
          near = static_cast<ptrdiff_t>(next);
          const ElementGrid::Item& it = grid.item(static_cast<int>(next));
          if (it.element == e) {
            ++next;
            // Not cut since the grid was built: its box is the one computed then.
            if (e->prev != it.before) element_update_box(e);
          } else {
            element_update_box(e);
          }
        } else {
          element_update_box(e);
        }
        g_table.clear();
        const int n = gridCrossings(e, grid, near);
        if (n > 0) element_split_at_crossings(e, n);
        else e->flags &= ~kFlagCandidate;
        g_table.clear();
      }
      e = following;
    } while (e && e != h);
  }
}

void trimTable() {
  if (g_table.capacity() > 4096) std::vector<T_stCrossingEntry>().swap(g_table);
}

// The grid of the searches, kept by each thread between searches. Reached through a call: with
// the object's address known, the compiler looks it up again (a call into the dynamic linker)
// after every call the searches make, once per element.
[[gnu::noinline]] ElementGrid& sharedGrid() {
  thread_local ElementGrid grid;
  return grid;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Locating points.

int element_locate_point(const T_stElement* e, double x, double y, double* position) {
  double pos = 0.0;
  int code;
  if (element_is_start(e)) {
    if (withinEps(x - e->x, y - e->y)) {
      code = 0;
    } else {
      code = -1000;
      pos = 1e300;
    }
  } else if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    const double dx = e->x - s.x, dy = e->y - s.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0.0) {
      code = withinEps(x - e->x, y - e->y) ? 2 : -1;
    } else {
      const double d = ((x - s.x) * dx + (y - s.y) * dy) / len;
      if (d > len + kEps) {
        code = 3;
      } else if (d >= len - kEps) {
        code = 2;
        pos = len;
      } else if (d >= -kEps && d <= kEps) {
        code = 0;
      } else if (d < -kEps) {
        code = -1;
      } else {
        code = 1;
        pos = d;
      }
    }
  } else if (element_is_arc(e) && e->arc) {
    const T_stKxPoint s = element_start_point(e);
    const double cx = e->arc->cx, cy = e->arc->cy;
    const bool cw = e->type == KX_ARC_CW;
    // Angles counter-clockwise from the arc's first point in that sense: its start, or its end
    // for a clockwise arc. At the start nothing is measured.
    const double fromX = cw ? e->x : s.x, fromY = cw ? e->y : s.y;
    if (withinEps(x - e->x, y - e->y)) {
      const double from = polarAngle(fromX, fromY, cx, cy);
      const double arcAngle = cw ? ccwBetween(from, polarAngle(s.x, s.y, cx, cy))
                                 : ccwBetween(from, polarAngle(e->x, e->y, cx, cy));
      code = 2;
      pos = arcRadius(e) * arcAngle;
    } else if (withinEps(x - s.x, y - s.y)) {
      code = 0;
    } else {
      const double from = polarAngle(fromX, fromY, cx, cy);
      const double arcAngle = cw ? ccwBetween(from, polarAngle(s.x, s.y, cx, cy))
                                 : ccwBetween(from, polarAngle(e->x, e->y, cx, cy));
      const double a = ccwBetween(from, polarAngle(x, y, cx, cy));
      if (a > arcAngle) {
        code = -1;
      } else {
        code = 1;
        pos = arcRadius(e) * (cw ? arcAngle - a : a);
      }
    }
  } else {
    code = -1;
  }
  if (position) *position = pos;
  return code;
}

int element_offset_from_point(const T_stElement* e, double x, double y, double* distance) {
  double d;
  if (element_is_start(e)) {
    d = std::hypot(x - e->x, y - e->y);
  } else if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    const double dx = e->x - s.x, dy = e->y - s.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    d = len > 0.0 ? (dx * (y - s.y) - dy * (x - s.x)) / len : std::hypot(x - e->x, y - e->y);
  } else if (element_is_arc(e) && e->arc) {
    d = std::hypot(x - e->arc->cx, y - e->arc->cy) - arcRadius(e);
  } else {
    d = 0.0;
  }
  if (distance) *distance = d;
  if (std::fabs(d) <= kEps) return 1;
  return d > 0.0 ? 10 : -10;
}

// ---------------------------------------------------------------------------------------------
// The crossing table.

int crossing_table_count() { return static_cast<int>(g_table.size()); }
T_stCrossingEntry* crossing_table_entries() { return g_table.data(); }
void crossing_table_clear() { g_table.clear(); }

// ---------------------------------------------------------------------------------------------
// Searching.

int crossing_element_pair(T_stElement* e, T_stElement* other) {
  T_stKxPoint p1{0.0, 0.0, 0.0}, p2{0.0, 0.0, 0.0};
  const bool eLine = e->type == KX_LINE, oLine = other->type == KX_LINE;
  const bool eArc = element_is_arc(e) && e->arc, oArc = element_is_arc(other) && other->arc;
  int n = 0;
  if (eLine && oLine) {
    const int k = intersect_line_line(e, other, &p1, &p2);
    if (k == 1) n += addPoint(e, other, p1);
    else if (k == 2) n += addOverlap(e, other);
  } else if ((eLine && oArc) || (eArc && oLine)) {
    const int k = eArc ? intersect_line_arc(e, other, &p1, &p2) : intersect_line_arc(other, e, &p1, &p2);
    if (k >= 1) n += addPoint(e, other, p1);
    if (k == 2) n += addPoint(e, other, p2);
  } else if (eArc && oArc) {
    const int k = intersect_arc_arc(e, other, &p1, &p2);
    if (k == 3) {
      n += addOverlap(e, other);
    } else {
      if (k >= 1) n += addPoint(e, other, p1);
      if (k == 2) n += addPoint(e, other, p2);
    }
  }
  return n;
}

int crossing_element_contour(T_stElement* e, T_stContour* c) {
  if (!c->head || !element_contour_boxes_overlap_t(e, c, kEps)) return 0;
  int n = 0;
  T_stElement* o = c->head;
  do {
    T_stElement* next = o->next;
    if (o != e && isCandidate(o) && element_boxes_overlap_t(e, o, kEps)) n += crossing_element_pair(e, o);
    o = next;
  } while (o && o != c->head);
  return n;
}

int crossing_element_set(T_stElement* e, T_stContour* root) {
  int n = 0;
  for (T_stContour* c = root->child; c; c = c->next) n += crossing_element_contour(e, c);
  return n;
}

int crossing_split_element(T_stElement* e, T_stContour* root) {
  g_table.clear();
  const int n = crossing_element_set(e, root);
  if (n > 0) element_split_at_crossings(e, n);
  g_table.clear();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Splitting.

T_stElement* element_split_at_point(T_stElement* e, double x, double y) {
  T_stElement* n = element_new(e->type);
  if (n->arc && e->arc) *n->arc = *e->arc;
  element_insert_before(e, n);
  n->flags |= e->flags & kFlagCornerArc;
  n->x = x;
  n->y = y;
  n->z = 0.0;
  element_update(n);
  element_update(e);
  return n;
}

namespace {
[[gnu::noinline]] std::vector<int>& splitIndexes() {  // looked up once per split (see sharedGrid)
  thread_local std::vector<int> idx;
  return idx;
}
}  // namespace

void element_split_at_crossings(T_stElement* e, int n) {
  std::vector<int>& idx = splitIndexes();
  n = std::min(n, static_cast<int>(g_table.size()));
  // End points that are crossings.
  for (int i = 0; i < n; ++i) {
    const T_stCrossingEntry& en = g_table[static_cast<size_t>(i)];
    if (en.ownCode == 2) e->flags |= kFlagSplit;
    if (en.otherCode == 2) en.other->flags |= kFlagSplit;
  }
  // The element itself, from its start to its end; it keeps the last stretch.
  idx.clear();
  for (int i = 0; i < n; ++i)
    if (g_table[static_cast<size_t>(i)].ownCode == 1) idx.push_back(i);
  sortIndexes(idx, [](const T_stCrossingEntry& en) { return en.ownPosition; });
  double kept = 0.0;
  bool any = false;
  for (int i : idx) {
    const T_stCrossingEntry& en = g_table[static_cast<size_t>(i)];
    if (any && en.ownPosition - kept <= kEps) continue;
    any = true;
    kept = en.ownPosition;
    T_stElement* piece = element_split_at_point(e, en.x, en.y);
    piece->flags = (piece->flags & ~kFlagCandidate) | kFlagSplit;
  }
  e->flags &= ~kFlagCandidate;
  // The elements crossed inside, each at its crossings in order along it.
  idx.clear();
  for (int i = 0; i < n; ++i) {
    T_stCrossingEntry& en = g_table[static_cast<size_t>(i)];
    en.pending = en.otherCode == 1 ? 1 : 0;
    if (en.pending) idx.push_back(i);
  }
  std::sort(idx.begin(), idx.end(), [](int a, int b) {
    const T_stCrossingEntry& ea = g_table[static_cast<size_t>(a)];
    const T_stCrossingEntry& eb = g_table[static_cast<size_t>(b)];
    if (ea.other != eb.other) return std::less<const T_stElement*>()(ea.other, eb.other);
    if (ea.otherPosition != eb.otherPosition) return ea.otherPosition < eb.otherPosition;
    return a < b;
  });
  for (size_t k = 0; k < idx.size();) {
    T_stElement* o = g_table[static_cast<size_t>(idx[k])].other;
    const uint32_t candidate = o->flags & kFlagCandidate;
    bool first = true;
    double last = 0.0;
    for (; k < idx.size() && g_table[static_cast<size_t>(idx[k])].other == o; ++k) {
      T_stCrossingEntry& en = g_table[static_cast<size_t>(idx[k])];
      en.pending = 0;
      if (!first && en.otherPosition - last <= kEps) continue;
      first = false;
      last = en.otherPosition;
      T_stElement* piece = element_split_at_point(o, en.x, en.y);
      piece->flags = (piece->flags & ~kFlagCandidate) | candidate | kFlagSplit;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Whole sets.

int contour_set_mark_candidates(T_stContour* root, int openAllowed) {
  if (!root || !root->child) return 0;
  if (!openAllowed)
    for (T_stContour* c = root->child; c; c = c->next)
      if (isOpen(c)) return 0;
  for (T_stContour* c = root->child; c; c = c->next) {
    T_stElement* h = c->head;
    if (!h) continue;
    T_stElement* e = h;
    do {
      e->flags &= ~(kFlagCandidate | kFlagSplit);
      if (e->flags & kFlagValid) e->flags |= kFlagCandidate;
      e = e->next;
    } while (e && e != h);
    if (element_is_start(h)) h->flags &= ~(kFlagCandidate | kFlagSplit);
  }
  return 1;
}

int contour_set_split_self_crossings(T_stContour* root) {
  if (!contour_set_close(root, kEps)) return 0;
  if (!contour_set_mark_candidates(root, 1)) return 0;
  ElementGrid& grid = sharedGrid();
  grid.build(root, true);
  splitWalked(root, grid, true);
  grid.trim();
  trimTable();
  return 1;
}

int contour_sets_split_crossings(T_stContour* a, T_stContour* b) {
  if (!contour_set_mark_candidates(a, 0) || !contour_set_mark_candidates(b, 0)) return 0;
  ElementGrid& grid = sharedGrid();
  grid.build(b, false);
  splitWalked(a, grid, false);
  grid.trim();
  trimTable();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Cutting at split points.

namespace {

// The first element of the ring from `h` on that carries the split flag; null when none does.
T_stElement* firstMark(T_stElement* h) {
  T_stElement* e = h;
  do {
    if (e->flags & kFlagSplit) return e;
    e = e->next;
  } while (e && e != h);
  return nullptr;
}

}  // namespace

void contour_split_at_marks(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return;
  if (!element_is_start(h)) {
    T_stElement* mark = firstMark(h);
    if (mark) c->head = mark->next;
    contour_insert_start(c);
    if (!mark) return;
  }
  T_stElement* first = c->head;
  T_stElement* last = contour_last_element(c);
  first->flags &= ~kFlagSplit;
  last->flags &= ~kFlagSplit;
  T_stContour* current = c;
  T_stElement* currentFirst = first;
  for (T_stElement* e = first->next;;) {
    e->owner = current;
    if (e == last) break;
    if (!(e->flags & kFlagSplit)) {
      e = e->next;
      continue;
    }
    // Cut after e: the current contour ends with e, a new one begins with a start at e's point
    // and runs to the former last element.
    T_stContour* piece = nullptr;
    T_stElement* start;
    try {
      piece = contour_new();
      start = element_new(KX_START);
    } catch (...) {
      // The elements not walked yet still name the contour being cut: give the rest of the
      // current ring its owner before the failure goes on.
      if (piece) contour_record_free_unlinked(piece);
      T_stElement* x = currentFirst;
      do {
        x->owner = current;
        x = x->next;
      } while (x != currentFirst);
      throw;
    }
    piece->parity = c->parity;
    contour_insert_after(current, piece);
    start->x = e->x;
    start->y = e->y;
    start->z = e->z;
    start->source = e->source;
    start->owner = piece;
    T_stElement* after = e->next;
    start->next = after;
    after->prev = start;
    start->prev = last;
    last->next = start;
    e->next = currentFirst;
    currentFirst->prev = e;
    piece->head = start;
    current = piece;
    currentFirst = start;
    e = after;
  }
}

void contour_set_split_at_marks(T_stContour* root) {
  for (T_stContour* c = root->child; c;) {
    T_stContour* next = c->next;
    contour_split_at_marks(c);
    c = next;
  }
}

// ---------------------------------------------------------------------------------------------
// Pieces.

namespace {

// The next split element from `from` on, stopping at `last`.
T_stElement* nextMark(T_stElement* from, T_stElement* last) {
  T_stElement* e = from;
  while (e != last && !(e->flags & kFlagSplit)) e = e->next;
  return e;
}

}  // namespace

int contour_first_piece(T_stContour* c, T_stElement** start, T_stElement** last) {
  T_stElement* h = c->head;
  if (!h) return 0;
  T_stElement* ringLast = contour_last_element(c);
  if (element_is_start(h)) {
    *start = h;
    *last = h == ringLast ? h : nextMark(h->next, ringLast);
    return 1;
  }
  if (!(ringLast->flags & kFlagSplit)) {
    T_stElement* mark = firstMark(h);
    if (!mark) {
      *start = *last = ringLast;
      return 1;
    }
    c->head = mark->next;
    ringLast = mark;
  }
  *start = ringLast;
  *last = nextMark(c->head, ringLast);
  return 1;
}

int contour_next_piece(T_stContour* c, T_stElement** start, T_stElement** last) {
  if (!c->head) return 0;
  T_stElement* ringLast = contour_last_element(c);
  if (*last == ringLast) return 0;
  *start = *last;
  *last = nextMark((*start)->next, ringLast);
  return 1;
}

void element_copy_geometry(T_stElement* d, const T_stElement* s) {
  d->xmin = s->xmin;
  d->xmax = s->xmax;
  d->ymin = s->ymin;
  d->ymax = s->ymax;
  d->length = s->length;
  d->x = s->x;
  d->y = s->y;
  d->z = s->z;
  d->tx = s->tx;
  d->ty = s->ty;
  d->corner = s->corner;
  d->bx = s->bx;
  d->by = s->by;
  if (d->arc && s->arc) *d->arc = *s->arc;
}

void contour_copy_piece(T_stContour* destination, const T_stElement* start, const T_stElement* last) {
  contour_add_start_xyz(destination, start->x, start->y, start->z);
  if (start == last && element_is_start(start)) return;  // an open contour of its start alone
  const T_stElement* e = start->next;
  for (;;) {
    T_stElement* n = element_append(destination, e->type);
    element_copy_geometry(n, e);
    if (e == last) break;
    e = e->next;
  }
}

}  // namespace kxset
