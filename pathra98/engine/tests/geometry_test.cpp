// Plane helpers, element and contour geometry, constructors, intersections, welding, nesting
// and sorting.
#include <cmath>
#include <functional>
#include <vector>

#include "kxtest.h"

using kxtest::Polygon;
using kxtest::Square;

namespace {
const double kPi = 3.14159265358979323846;

// 36 overlapping stars in rows of six (each row welds into one region, the gaps between its
// stars islands), crossings found and resolved; with `square`, a small square that crosses
// nothing inside the first star.
void ResolvedStars(T_stContour* r, bool square = false) {
  for (int i = 0; i < 36; ++i) {
    const double cx = (i % 6) * 1.8, cy = (i / 6) * 2.5;
    T_stContour* c = contour_new_last_child(r);
    for (int k = 1; k <= 32; ++k) {
      const double a = kPi * k / 16, radius = (k & 1) ? 0.7 : 1.0;
      contour_add_line_xy(c, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
  }
  if (square) Square(r, -0.2, -0.2, 0.2, 0.2);
  contour_tree_update_boxes(r);
  contour_tree_areas(r);
  contour_tree_find_intersections(r);
  contour_tree_resolve_intersections(r);
  crossing_clear(kx_crossings());
}
}  // namespace

class GeometryTest : public kxtest::KernelTest {};

TEST_F(GeometryTest, AnglesAndDirections) {
  EXPECT_EQ(angle_normalize(-0.5 * g_kxEps.Eps0), 0.0);
  EXPECT_EQ(angle_normalize(2 * kPi), 0.0);
  EXPECT_DOUBLE_EQ(angle_normalize(-kPi / 2), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(direction_angle(0, -1), 3 * kPi / 2);
  EXPECT_EQ(direction_angle(1, 0), 0.0);
  EXPECT_EQ(direction_angle(0, 0), 0.0);
}

TEST_F(GeometryTest, PlaneCrossings) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 0, 0);
  T_stElement* a = contour_add_line_xy(c, 2, 0);
  T_stContour* d = contour_new_last_child(&root);
  contour_add_start_xy(d, 1, -1);
  T_stElement* b = contour_add_line_xy(d, 1, 1);
  T_stKxPoint p1, p2;
  ASSERT_EQ(line_line_crossing(a, b, &p1, &p2), 1);
  EXPECT_DOUBLE_EQ(p1.x, 1.0);
  EXPECT_NEAR(p1.y, 0.0, 1e-15);
  T_stContour* e = contour_new_last_child(&root);
  contour_add_start_xy(e, 0, 1);
  T_stElement* par = contour_add_line_xy(e, 2, 1);
  EXPECT_EQ(line_line_crossing(a, par, &p1, &p2), 0);
  T_stContour* f = contour_new_last_child(&root);
  contour_add_start_xy(f, 3, 0);
  T_stElement* col = contour_add_line_xy(f, 5, 0);
  ASSERT_EQ(line_line_crossing(a, col, &p1, &p2), 2);
  EXPECT_EQ(p1.x, 2.0);
  EXPECT_EQ(p2.x, 5.0);

  // A line at distance r from a circle's centre touches it at the foot of the perpendicular.
  T_stContour* circle = contour_add_circle(&root, 1, 1, 1, 0);
  ASSERT_EQ(circle_line_crossing(circle->head, a, &p1, &p2), 1);
  EXPECT_NEAR(p1.x, 1.0, 1e-12);
  EXPECT_NEAR(p1.y, 0.0, 1e-12);
  T_stContour* other = contour_add_circle(&root, 3, 1, 1, 0);
  ASSERT_EQ(circle_circle_crossing(circle->head, other->head, &p1, &p2), 1);
  EXPECT_NEAR(p1.x, 2.0, 1e-12);
  T_stContour* big = contour_add_circle(&root, 1, 1, 2, 0);
  EXPECT_EQ(circle_circle_crossing(circle->head, big->head, &p1, &p2), 0);  // concentric 2 and 1
  EXPECT_EQ(circle_circle_crossing(circle->head, circle->head->next, &p1, &p2), 3);
}

TEST_F(GeometryTest, ContourStartPoints) {
  T_stContour* ring = Square(&root, 0, 0, 1, 1);
  double x, y;
  contour_start_xy(ring, &x, &y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(contour_is_closed(ring), 1);
  T_stContour* open = contour_new_last_child(&root);
  contour_add_start_xy(open, 5, 6);
  contour_add_line_xy(open, 7, 8);
  contour_start_xy(open, &x, &y);
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(contour_is_closed(open), 0);
}

TEST_F(GeometryTest, AreasReversalAndBoxes) {
  T_stContour* sq = Square(&root, 0, 0, 1, 1);
  EXPECT_DOUBLE_EQ(sq->area, 1.0);
  const std::vector<T_stKxPoint> before = kxtest::RingPoints(sq);
  contour_reverse_ring(sq, 1);
  EXPECT_DOUBLE_EQ(sq->area, -1.0);
  EXPECT_DOUBLE_EQ(contour_signed_area(sq), -1.0);
  std::vector<T_stKxPoint> after = kxtest::RingPoints(sq);
  ASSERT_EQ(after.size(), 4u);
  // The same four corners, travelled the other way round.
  for (const T_stKxPoint& p : before) {
    bool found = false;
    for (const T_stKxPoint& q : after) found = found || (p.x == q.x && p.y == q.y);
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(sq->xmin, -g_kxEps.Eps0);
  EXPECT_EQ(sq->xmax, 1.0);

  // A clockwise circle of radius 0.5.
  T_stContour* circle = contour_add_circle(&root, 2, 3, 0.5, 1);
  EXPECT_NEAR(contour_signed_area(circle), -0.785398163397448, 1e-12);
  EXPECT_EQ(circle->xmin, 1.5 - g_kxEps.Eps0);
  EXPECT_EQ(circle->xmax, 2.5);
  EXPECT_EQ(circle->ymin, 2.5 - g_kxEps.Eps0);
  EXPECT_EQ(circle->ymax, 3.5);

  // A full clockwise circle in one arc adds no segment area, and its box is the whole circle.
  T_stContour* one = contour_new_last_child(&root);
  contour_add_cw_arc_xy(one, 1, 0, 0, 0, 0);
  contour_update_box(one);
  EXPECT_EQ(contour_signed_area(one), 0.0);
  EXPECT_EQ(one->xmin, -1.0 - g_kxEps.Eps0);
  EXPECT_EQ(one->ymax, 1.0);

  // A quarter arc from (r, 0) to (0, r) anticlockwise and clockwise.
  T_stContour* q = contour_new_last_child(&root);
  contour_add_start_xy(q, 2, 0);
  T_stElement* arc = contour_add_ccw_arc_xy(q, 0, 2, 0, 0, 0);
  element_update(arc);
  EXPECT_EQ(arc->xmin, -g_kxEps.Eps0);
  EXPECT_EQ(arc->xmax, 2.0);
  EXPECT_EQ(arc->ymax, 2.0);
  EXPECT_EQ(arc->arc->radius, -2.0);
  arc->type = KX_ARC_CW;
  element_update(arc);
  EXPECT_EQ(arc->xmin, -2.0 - g_kxEps.Eps0);
  EXPECT_EQ(arc->ymin, -2.0 - g_kxEps.Eps0);
  EXPECT_EQ(arc->arc->radius, 2.0);
}

TEST_F(GeometryTest, ArcRadiusRuleAndRecentring) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 1, 0);
  EXPECT_EQ(contour_add_cw_arc_xy(c, 0, 1, 0, 0, 0)->arc->radius, 1.0);
  EXPECT_EQ(contour_add_ccw_arc_xy(c, 3, 4, 0, 0, 0)->arc->radius, -5.0);
  EXPECT_EQ(contour_add_ccw_arc_xy(c, 3, 4, 0, 0, -7.0)->arc->radius, -7.0);
  T_stElement* bad = element_new(254);
  EXPECT_EQ(contour_add_copy(c, bad), nullptr);
  bad->type = 48;
  EXPECT_EQ(contour_add_copy(c, bad), nullptr);
  element_free(bad);

  // End points at slightly different distances: the mean radius and a moved centre.
  T_stContour* d = contour_new_last_child(&root);
  contour_add_start_xy(d, 1, 0);
  T_stElement* arc = contour_add_ccw_arc_xy(d, 0, 1.01, 0, 0, 0);
  element_update(arc);
  const double r = std::fabs(arc->arc->radius);
  EXPECT_NEAR(r, 1.005, 1e-12);
  EXPECT_NEAR(kx_length2(1 - arc->arc->cx, 0 - arc->arc->cy), r, 1e-12);
  EXPECT_NEAR(kx_length2(0 - arc->arc->cx, 1.01 - arc->arc->cy), r, 1e-12);
}

TEST_F(GeometryTest, CornerAngleOfAReturn) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 0, 0);
  T_stElement* l1 = contour_add_line_xy(c, 1, 0);
  contour_add_line_xy(c, 0, 0);
  contour_update_box(c);
  contour_direction_data(c);
  EXPECT_EQ(l1->corner, -kPi);
  T_stContour* sq = Square(&root, 0, 0, 1, 1);
  contour_direction_data(sq);
  EXPECT_NEAR(sq->head->corner, kPi / 2, 1e-12);  // anticlockwise: left turns
}

TEST_F(GeometryTest, PointMarkerShape) {
  const T_stKxPoint p = {10, 20, 0};
  T_stContour* m = contour_add_point_marker(&root, &p, 1.0);
  EXPECT_EQ(contour_element_count(m), 6);
  EXPECT_EQ(m->head->type, KX_START);
  EXPECT_NEAR(m->xmin, 9.0, 1e-9);
  EXPECT_NEAR(m->xmax, 11.0, 1e-9);
  EXPECT_NEAR(m->ymin, 19.0, 1e-9);
  EXPECT_NEAR(m->ymax, 21.0, 1e-9);
}

TEST_F(GeometryTest, ElementIntersections) {
  // Two identical circles report both end points as candidates.
  T_stContour* a = contour_add_circle(&root, 0, 0, 1, 0);
  T_stContour* b = contour_add_circle(&root, 0, 0, 1, 0);
  T_stKxPoint p1, p2;
  EXPECT_EQ(circle_circle_points(a->head, b->head, &p1, &p2), 2);
  EXPECT_EQ(p1.x, a->head->x);
  EXPECT_EQ(p2.x, b->head->x);

  // Two collinear overlapping segments: the end points inside the other one.
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 0, 0);
  T_stElement* s1 = contour_add_line_xy(c, 4, 0);
  T_stContour* d = contour_new_last_child(&root);
  contour_add_start_xy(d, 2, 0);
  T_stElement* s2 = contour_add_line_xy(d, 6, 0);
  contour_update_box(c);
  contour_update_box(d);
  int count = 0;
  ASSERT_EQ(line_line_intersect(s1, s2, 1, &p1, &p2, &count), 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(p1.x, 4.0);  // s2's end lies outside s1; s1's end inside s2

  // A line tangent to an arc gives one point.
  T_stContour* e = contour_new_last_child(&root);
  contour_add_start_xy(e, -2, -1);
  T_stElement* tangent = contour_add_line_xy(e, 2, -1);
  contour_update_box(e);
  EXPECT_EQ(line_circle_points(a->head, tangent, &p1, &p2), 1);
  EXPECT_NEAR(p1.x, 0.0, 1e-12);
  EXPECT_NEAR(p1.y, -1.0, 1e-12);
}

TEST_F(GeometryTest, CrossingAtASharedVertexCountsOnce) {
  // A square crossed by a segment through its corner (1, 1) and its corner (0, 0).
  T_stContour* sq = Square(&root, 0, 0, 1, 1);
  T_stContour* line = contour_new_last_child(&root);
  contour_add_start_xy(line, 2, 2);
  contour_add_line_xy(line, -1, -1);
  contour_update_box(line);
  crossing_clear(kx_crossings());
  const int n = contour_intersections(line, sq);
  EXPECT_EQ(n, 2);
  for (const T_stCrossing* k = kx_crossings()->next; k; k = k->next) {
    EXPECT_TRUE((k->x == 1.0 && k->y == 1.0) || (k->x == 0.0 && k->y == 0.0));
    EXPECT_EQ(k->b->x, k->x);  // on the element that ends there
  }
  // A contour searched against itself never pairs neighbours.
  crossing_clear(kx_crossings());
  EXPECT_EQ(contour_intersections(sq, sq), 0);
}

TEST_F(GeometryTest, FigureEightBecomesTwoRings) {
  T_stContour* eight = Polygon(&root, {{2, 2}, {2, 0}, {0, 2}, {0, 0}});
  ASSERT_NE(eight, nullptr);
  contour_tree_find_intersections(&root);
  EXPECT_EQ(crossing_count(kx_crossings()), 1);
  ASSERT_EQ(contour_tree_resolve_intersections(&root), 1);
  crossing_clear(kx_crossings());
  ASSERT_EQ(contour_child_count(&root), 2);
  contour_tree_areas(&root);
  double sum = 0.0;
  int flagged = 0;
  for (T_stContour* k = root.child; k; k = k->next) {
    EXPECT_NEAR(std::fabs(k->area), 1.0, 1e-12);
    sum += k->area;
    if (k->flags & 1u) ++flagged;
  }
  EXPECT_EQ(flagged, 1);  // the ring that runs the other way round is marked
  EXPECT_NEAR(sum, 0.0, 1e-12);  // one runs each way round
}

TEST_F(GeometryTest, OverlappingSquaresWeldIntoTheirUnion) {
  Square(&root, 0, 0, 2, 2);
  Square(&root, 1, 1, 3, 3);
  contour_tree_areas(&root);
  contour_tree_find_intersections(&root);
  EXPECT_EQ(crossing_count(kx_crossings()), 2);
  ASSERT_EQ(contour_tree_resolve_intersections(&root), 1);
  crossing_clear(kx_crossings());
  contour_tree_weld_cleanup(&root, 0);
  ASSERT_EQ(contour_tree_count(&root), 1);
  EXPECT_NEAR(root.child->area, 7.0, 1e-12);
  EXPECT_EQ(contour_element_count(root.child), 8);
}

TEST_F(GeometryTest, TouchingSquaresAreLeftAlone) {
  Square(&root, 0, 0, 1, 1);
  Square(&root, 1, 1, 2, 2);  // touching at one corner, both turning the same way
  contour_tree_areas(&root);
  contour_tree_find_intersections(&root);
  contour_tree_resolve_intersections(&root);
  crossing_clear(kx_crossings());
  ASSERT_EQ(contour_child_count(&root), 2);
  for (T_stContour* k = root.child; k; k = k->next) EXPECT_EQ(contour_element_count(k), 4);
}

TEST_F(GeometryTest, PointInContour) {
  T_stContour* sq = Square(&root, 0, 0, 2, 2);
  EXPECT_EQ(point_in_contour(1, 1, sq), 1);
  EXPECT_EQ(point_in_contour(3, 1, sq), 0);
  // A ray through a vertex where the contour passes on counts once; through a spike, not at all.
  T_stContour* diamond = Polygon(&root, {{12, 10}, {10, 12}, {8, 10}, {10, 8}});
  EXPECT_EQ(point_in_contour(9, 10, diamond), 1);
  EXPECT_EQ(point_in_contour(7, 10, diamond), 0);
  T_stContour* spike = Polygon(&root, {{20, 0}, {24, 0}, {24, 4}, {22, 2}, {20, 4}});
  EXPECT_EQ(point_in_contour(21, 2, spike), 1);  // the ray touches the notch vertex (22, 2)
  EXPECT_EQ(point_in_contour(19, 2, spike), 0);
  // A circle of arcs: its centre is inside, a point at the same height right of it is outside.
  T_stContour* circle = contour_add_circle(&root, 50, 50, 5, 0);
  EXPECT_EQ(point_in_contour(50, 50, circle), 1);
  EXPECT_EQ(point_in_contour(56, 50, circle), 0);
  EXPECT_EQ(point_in_contour(54, 50, circle), 1);
}

TEST_F(GeometryTest, NestedSquaresParity) {
  Square(&root, 2, 2, 8, 8, false);
  Square(&root, 0, 0, 10, 10, false);
  Square(&root, 4, 4, 6, 6, false);
  contour_tree_nest_fresh(&root, 1);
  ASSERT_EQ(contour_child_count(&root), 2);
  int regions = 0, islands = 0;
  for (T_stContour* k = root.child; k; k = k->next) {
    EXPECT_EQ(k->parity, 0);
    EXPECT_GT(contour_signed_area(k), 0.0);  // region boundaries anticlockwise
    ++regions;
    for (T_stContour* g = k->child; g; g = g->next) {
      EXPECT_EQ(g->parity, 1);
      EXPECT_LT(contour_signed_area(g), 0.0);  // islands clockwise
      EXPECT_EQ(g->xmin, 2.0 - g_kxEps.Eps0);
      EXPECT_EQ(k->xmax, 10.0);
      ++islands;
    }
  }
  EXPECT_EQ(regions, 2);
  EXPECT_EQ(islands, 1);
}

// The parent search answers its containment queries on long rings through an index of the
// ring's elements by height: the parents are those of the plain walk of point_in_contour,
// smallest container first, also where the query ray runs through vertices (the teeth's middle
// vertices at y = 5) or meets an arc (the comb's round end).
TEST_F(GeometryTest, ParentsInLongRingsAreThoseOfTheWalk) {
  Square(&root, -10, -10, 100, 20);  // a frame around everything
  T_stContour* comb = contour_new_last_child(&root);
  contour_add_line_xy(comb, 80, -2);
  contour_add_ccw_arc_xy(comb, 80, 0, 80, -1, 0);
  contour_add_line_xy(comb, 80, 0);
  for (int i = 39; i >= 0; --i) {
    contour_add_line_xy(comb, 2 * i + 1, 0);
    contour_add_line_xy(comb, 2 * i + 1, 5);
    contour_add_line_xy(comb, 2 * i + 1, 10);
    contour_add_line_xy(comb, 2 * i, 10);
    contour_add_line_xy(comb, 2 * i, 5);
    contour_add_line_xy(comb, 2 * i, 0);
  }
  contour_add_line_xy(comb, 0, -2);
  ASSERT_GE(contour_element_count(comb), 128);
  // Small squares in the teeth, between them, below, above and beside the round end; their
  // middles at the teeth's vertices, between them, and on the arc's height.
  std::vector<T_stContour*> probes;
  for (int i = 0; i < 40; ++i)
    for (const double y : {-1.5, 2.0, 4.5, 7.25, 12.0})
      for (const double x : {2.0 * i + 0.25, 2.0 * i + 1.25}) probes.push_back(Square(&root, x, y, x + 0.5, y + 1.0));
  probes.push_back(Square(&root, 80.2, -1.7, 80.4, -0.3));
  probes.push_back(Square(&root, 81.2, -1.7, 81.4, -0.3));
  contour_tree_refresh_boxes(&root);
  contour_tree_areas(&root);
  // The walk's answer: the first container by growing area.
  std::vector<T_stContour*> rings;
  for (T_stContour* k = root.child; k; k = k->next) rings.push_back(k);
  std::vector<const T_stContour*> expected;
  for (T_stContour* p : probes) {
    const T_stContour* best = &root;
    for (T_stContour* q : rings)
      if (std::fabs(q->area) > std::fabs(p->area) && contour_inside_contour(p, q) &&
          (best == &root || std::fabs(q->area) < std::fabs(best->area)))
        best = q;
    expected.push_back(best);
  }
  contour_tree_find_parents(&root);
  int inComb = 0;
  for (size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(probes[i]->parent, expected[i]) << "probe " << i;
    inComb += probes[i]->parent == comb;
  }
  EXPECT_EQ(inComb, 80 + 3 * 40 + 1);  // the bar, three in each tooth, the round end
  EXPECT_EQ(comb->parent, root.child);
}

// The welding keeps the containers found before the redundant rings are dropped: the tree is
// the one a second search among the rings kept gives, ring for ring.
TEST_F(GeometryTest, WeldingNestsAsASecondSearchWould) {
  ResolvedStars(&root);
  contour_tree_weld_cleanup(&root, 0);
  T_stContour again;
  contour_init(&again);
  ResolvedStars(&again);
  contour_tree_refresh_boxes(&again);
  contour_tree_areas(&again);
  contour_tree_find_parents(&again);
  contour_tree_drop_same_sense(&again);
  for (T_stContour* k = again.child; k; k = k->next) k->parent = &again;
  contour_tree_nest(&again, 1);
  std::function<void(const T_stContour*, const T_stContour*)> same = [&](const T_stContour* a, const T_stContour* b) {
    ASSERT_EQ(contour_child_count(a), contour_child_count(b));
    for (a = a->child, b = b->child; a; a = a->next, b = b->next) {
      EXPECT_EQ(contour_element_count(a), contour_element_count(b));
      EXPECT_DOUBLE_EQ(a->area, b->area);
      EXPECT_DOUBLE_EQ(contour_signed_area(a), contour_signed_area(b));
      EXPECT_EQ(a->parity, b->parity);
      EXPECT_EQ(a->depth, b->depth);
      EXPECT_DOUBLE_EQ(a->sourceArea, b->sourceArea);
      same(a, b);
    }
  };
  same(&root, &again);
  EXPECT_EQ(contour_child_count(&root), 6);  // one region a row, the gaps between the stars its islands
  EXPECT_GT(contour_tree_count(&root), 6 + 6 * 5);
  contour_free_descendants(&again);
}

// A contour that crosses nothing, set aside by the weld, is nested again with the welded rings:
// an island of the region around it, the rest as without it.
TEST_F(GeometryTest, WeldingNestsTheUncrossedContoursItSetAside) {
  ResolvedStars(&root, true);
  contour_tree_weld_cleanup(&root, 1);
  T_stContour plain;
  contour_init(&plain);
  ResolvedStars(&plain);
  contour_tree_weld_cleanup(&plain, 1);
  ASSERT_EQ(contour_child_count(&root), 6);
  EXPECT_EQ(contour_tree_count(&root), contour_tree_count(&plain) + 1);
  const T_stContour* square = nullptr;
  for (const T_stContour* k = root.child; k; k = k->next)
    for (const T_stContour* g = k->child; g; g = g->next)
      if (contour_element_count(g) == 4 && std::fabs(std::fabs(g->area) - 0.16) < 1e-12) square = g;
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->parity, 1);
  EXPECT_LT(square->area, 0.0);  // islands run clockwise
  EXPECT_EQ(point_in_contour(0.0, 0.0, square->parent), 1);
  contour_free_descendants(&plain);
}

TEST_F(GeometryTest, SameSenseRingInsideIsDropped) {
  Square(&root, 0, 0, 10, 10);
  Square(&root, 2, 2, 8, 8);  // same orientation inside: redundant
  Square(&root, 3, 3, 4, 4);  // inside the removed ring: goes with it
  contour_tree_refresh_boxes(&root);
  contour_tree_areas(&root);
  contour_tree_find_parents(&root);
  contour_tree_drop_same_sense(&root);
  ASSERT_EQ(contour_child_count(&root), 1);
  EXPECT_NEAR(root.child->area, 100.0, 1e-9);
}

TEST_F(GeometryTest, SortBandsAndIndexes) {
  for (int i = 0; i < 4; ++i) {
    T_stContour* c = Square(&root, 10.0 * (3 - i), 0, 10.0 * (3 - i) + 5, 5);
    c->index = i;
  }
  contour_tree_sort(&root, 0, 0.0, nullptr);  // one band: ordered by x
  double last = -1;
  for (T_stContour* k = root.child; k; k = k->next) {
    EXPECT_GT(k->sx, last);
    last = k->sx;
    EXPECT_EQ(k->sy, 0.0);  // the lowest start
  }
  contour_tree_sort(&root, 2, 0.0, nullptr);
  int i = 0;
  for (T_stContour* k = root.child; k; k = k->next) EXPECT_EQ(k->index, i++);
  EXPECT_EQ(root.child->prev, nullptr);
}

// After the crossings are resolved, several records may name one ring, two of them from the same
// element; one record must remain, or the ring is freed twice with the records.
TEST_F(GeometryTest, RecordsOfOneRingBecomeOne) {
  T_stContour* sq = Square(&root, 0, 0, 1, 1);
  T_stElement* third = sq->head->next->next;
  for (int i = 0; i < 3; ++i) {
    T_stContour* extra = contour_new_first_child(&root);
    extra->head = third;
    extra->sourceArea = 1.0 + i;
    if (i == 1) extra->flags |= 0x1u;
  }
  ASSERT_EQ(contour_child_count(&root), 4);
  ASSERT_EQ(contour_tree_finish_rings(&root), 1);
  ASSERT_EQ(contour_child_count(&root), 1);
  T_stContour* kept = root.child;
  EXPECT_EQ(kept->sourceArea, 3.0);
  EXPECT_NE(kept->flags & 0x1u, 0u);
  EXPECT_EQ(contour_element_count(kept), 4);
  for (T_stElement* e = kept->head;;) {
    EXPECT_EQ(e->owner, kept);
    e = e->next;
    if (e == kept->head) break;
  }
}

TEST_F(GeometryTest, ABrokenRingStopsTheResolution) {
  T_stContour* sq = Square(&root, 0, 0, 1, 1);
  T_stElement* second = sq->head->next;
  second->next->prev = sq->head;  // a link that does not come back
  EXPECT_EQ(contour_tree_finish_rings(&root), 0);
  EXPECT_NE(std::string(kx_messages()).find("<050> I_E_C() : List is cuted"), std::string::npos);
  second->next->prev = second;
}
