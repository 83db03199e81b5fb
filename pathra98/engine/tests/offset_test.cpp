// Element-wise offsets and clean-up, sharp corners, distances, depths along offsets, the
// nearest-neighbour order, slicing at a level and the tool profile.
#include <cmath>
#include <vector>

#include "kxtest.h"

using kxtest::Polygon;
using kxtest::Square;

namespace {
const double kPi = 3.14159265358979323846;

int CountFlag(const T_stContour* c, uint32_t flag, bool set) {
  int n = 0;
  const T_stElement* e = c->head;
  do {
    if (((e->flags & flag) != 0) == set) ++n;
    e = e->next;
  } while (e != c->head);
  return n;
}
}  // namespace

class OffsetTest : public kxtest::KernelTest {};

TEST_F(OffsetTest, InwardOffsetOfASquareOverlapsAtCorners) {
  T_stContour* sq = Square(&root, 0, 0, 10, 10);
  T_stContour result;
  contour_init(&result);
  T_stContour* n = contour_new_first_child(&result);
  contour_offset_elements(sq, n, 1.0);
  ASSERT_EQ(contour_element_count(n), 8);
  EXPECT_EQ(CountFlag(n, 0x100u, true), 4);  // corner arcs of radius d
  int cleared = 0;
  const T_stElement* e = n->head;
  do {
    if (e->flags & 0x100u) {
      EXPECT_EQ(e->arc->radius, 1.0);
      EXPECT_EQ(e->flags & 1u, 0u);  // the sides overlap there
      ++cleared;
    }
    e = e->next;
  } while (e != n->head);
  EXPECT_EQ(cleared, 4);
  EXPECT_EQ(n->sourceArea, 100.0);
  contour_free_descendants(&result);

  // An island (clockwise) offset away from it: corner arcs bridge gaps.
  T_stContour* island = Square(&root, 20, 0, 30, 10, false);
  contour_init(&result);
  n = contour_new_first_child(&result);
  contour_offset_elements(island, n, 1.0);
  e = n->head;
  do {
    if (e->flags & 0x100u) {
      EXPECT_EQ(e->flags & 1u, 1u);
    }
    e = e->next;
  } while (e != n->head);
  contour_free_descendants(&result);
}

TEST_F(OffsetTest, CollinearLinesJoinWithoutACornerArc) {
  T_stContour* c = Polygon(&root, {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  T_stContour result;
  contour_init(&result);
  T_stContour* n = contour_new_first_child(&result);
  contour_offset_elements(c, n, 1.0);
  EXPECT_EQ(CountFlag(n, 0x100u, true), 4);
  EXPECT_EQ(contour_element_count(n), 9);
  contour_free_descendants(&result);
}

TEST_F(OffsetTest, ArcTurningInsideOutLosesItsValidFlag) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_line_xy(c, 2, 0);
  contour_add_ccw_arc_xy(c, -2, 0, 0, 0, 0);
  contour_add_line_xy(c, -2, 0);
  T_stKxPoint p;
  double r = 0;
  // Anticlockwise arc of radius 2 offset inwards by 3: the radius changes sign.
  EXPECT_EQ(element_offset_end(c->head->next, &p, &r, 3.0), -1);
  EXPECT_DOUBLE_EQ(r, 1.0);
  EXPECT_EQ(element_offset_end(c->head->next, &p, &r, 1.0), 1);
  EXPECT_EQ(element_offset_end(c->head->next, &p, &r, 2.0), 0);
}

TEST_F(OffsetTest, PocketOffsetSkipsAFlatIsland) {
  T_stContour* pocket = Square(&root, 0, 0, 10, 10);
  T_stContour* flat = contour_new_last_child(pocket);
  contour_add_line_xy(flat, 3, 3);
  contour_add_line_xy(flat, 4, 3);
  flat->area = 0.0;
  T_stContour result;
  contour_init(&result);
  pocket_offset_elements(pocket, &result, 1.0);
  EXPECT_EQ(contour_child_count(&result), 1);
  EXPECT_NE(std::string(kx_messages()).find("This is not an External limit"), std::string::npos);
  contour_free_descendants(&result);
}

TEST_F(OffsetTest, SmallDetailsAreDroppedOrSquared) {
  T_stContour* tiny = Polygon(&root, {{5.001, 5}, {5, 5}});
  EXPECT_EQ(contour_clean_small(tiny, 1, 0.002, 0.02, 0.01, 0.001), 1);
  ASSERT_EQ(contour_element_count(tiny), 4);
  contour_update_box(tiny);
  EXPECT_NEAR(tiny->xmax - tiny->xmin, 0.02, 1e-9);
  T_stContour* gone = Polygon(&root, {{7.001, 7}, {7, 7}});
  EXPECT_EQ(contour_clean_small(gone, 0, 0.002, 0.02, 0.01, 0.001), 0);
  EXPECT_EQ(gone->head, nullptr);
  // A short line inside a real contour is removed and its neighbours joined.
  T_stContour* c = Polygon(&root, {{10, 0}, {10, 10}, {10.005, 10}, {0, 10}, {0, 0}});
  contour_clean_small(c, 1, 0.002, 0.02, 0.01, 0.001);
  EXPECT_EQ(contour_element_count(c), 4);
}

TEST_F(OffsetTest, CornerSharpeningRange) {
  // A corner arc between two lines of the same source: b = pi + turn to the right.
  auto corner = [this](double turnDegrees) {
    T_stContour* c = contour_new_last_child(&root);
    const double t = turnDegrees * kPi / 180.0;
    contour_add_start_xy(c, -10, 0);
    T_stElement* a = contour_add_line_xy(c, 0, 0);
    T_stElement* arc = contour_add_cw_arc_xy(c, 0, 0, 0, 0, 1);
    T_stElement* b = contour_add_line_xy(c, 10 * std::cos(-t), 10 * std::sin(-t));
    a->source = arc->source = b->source = a;
    contour_update_box(c);
    return corner_arc_is_sharpenable(arc);
  };
  EXPECT_EQ(corner(90), 1);
  EXPECT_EQ(corner(10), 0);
  EXPECT_EQ(corner(170), 0);
  EXPECT_EQ(corner(-90), 0);  // a left turn
}

TEST_F(OffsetTest, RestartAtACrossingSplitsOrNot) {
  T_stContour* sq = Square(&root, 0, 0, 10, 10);
  const T_stKxPoint a = {5, 5, 0}, b = {5, 20, 0};
  ASSERT_EQ(contour_restart_at_crossing(&a, &b, sq), 1);
  const T_stElement* h = sq->head;
  EXPECT_DOUBLE_EQ(h->prev->x, 5.0);  // the ring now starts at (5, 10)
  EXPECT_DOUBLE_EQ(h->prev->y, 10.0);
  EXPECT_EQ(contour_element_count(sq), 5);
  // A crossing within Eps7 of a vertex splits nothing.
  T_stContour* sq2 = Square(&root, 0, 0, 10, 10);
  const T_stKxPoint e = {9.998, 5, 0}, f = {9.998, 20, 0};
  ASSERT_EQ(contour_restart_at_crossing(&e, &f, sq2), 1);
  EXPECT_EQ(contour_element_count(sq2), 4);
  EXPECT_EQ(sq2->head->prev->x, 10.0);
  EXPECT_EQ(sq2->head->prev->y, 10.0);
  // A segment that misses the contour leaves it unchanged.
  T_stContour* sq3 = Square(&root, 0, 0, 10, 10);
  const T_stElement* head = sq3->head;
  const T_stKxPoint g = {10.001, 5, 0}, k = {10.001, 20, 0};
  EXPECT_EQ(contour_restart_at_crossing(&g, &k, sq3), 0);
  EXPECT_EQ(sq3->head, head);
}

TEST_F(OffsetTest, DistancesToElements) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 0, 0);
  T_stElement* l = contour_add_line_xy(c, 10, 0);
  T_stElement* arc = contour_add_ccw_arc_xy(c, 0, 10, 0, 0, 0);
  contour_update_box(c);
  contour_direction_data(c);
  const T_stKxPoint beyond = {13, 4, 0};
  EXPECT_DOUBLE_EQ(distance_to_element(l, &beyond), 5.0);  // to the end point
  EXPECT_DOUBLE_EQ(point_element_distance(&beyond, l), 5.0);
  const T_stKxPoint centre = {0, 0, 0};
  EXPECT_DOUBLE_EQ(distance_to_element(arc, &centre), 10.0);
  EXPECT_DOUBLE_EQ(point_element_distance(&centre, arc), 10.0);
  const T_stKxPoint inside = {3, 4, 0};
  EXPECT_NEAR(distance_to_element(arc, &inside), 5.0, 1e-12);
  const T_stKxPoint none = {1e6, 1e6, 1e6};
  EXPECT_EQ(point_arc_element_distance(&none, arc), 2e6);
  T_stKxLine l1 = {1, 0, -1}, l2 = {1, 0, -2};
  T_stKxPoint x;
  EXPECT_EQ(line_intersection(&l1, &l2, &x), 0);
  EXPECT_EQ(x.x, 1e6);
  const T_stElement* nearest = nullptr;
  const T_stKxPoint p = {5, 1, 0};
  EXPECT_DOUBLE_EQ(distance_to_contour(c, &p, 3.0, &nearest), 1.0);
  EXPECT_EQ(nearest, l);
  EXPECT_EQ(distance_to_contour(c, &p, 0.5, nullptr), 0.5);
}

// The starts of an offset's rings that lie within the distance of the region or of one of its
// islands are marked, whichever island it is among many (a frame holding a whole text): starts
// beside every side and corner of every island are; starts beyond a corner, inside the island's
// box widened by the distance but farther than the distance, are not, nor are starts between.
TEST_F(OffsetTest, StartsNearAnyOfManyIslandsAreMarked) {
  const double d = 0.5;
  struct Start {
    double x, y;
    bool near;
  };
  std::vector<Start> starts = {{-9.6, 30.0, true}, {100.0, 100.0, false}};  // the region's own ring; outside
  T_stContour* region = Square(&root, -10, -10, 80, 80);
  // 7 x 7 clockwise islands of several sizes at uneven places, at least 3 mm apart.
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) {
      const double x0 = i * 10.0 + (i * 3 % 4) * 0.9, y0 = j * 10.0 + (j * 5 % 3) * 1.1;
      const double x1 = x0 + 2.0 + ((i + j) % 3) * 0.8, y1 = y0 + 1.5 + ((i * j) % 4) * 0.7;
      Square(region, x0, y0, x1, y1, false);
      const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
      for (const Start& s : std::vector<Start>{{x0 - 0.45, my, true},       {x1 + 0.45, my, true},
                                               {mx, y0 - 0.45, true},       {mx, y1 + 0.45, true},
                                               {x0 - 0.3, y0 - 0.3, true},  {x1 + 0.3, y1 + 0.3, true},
                                               {x1 + 0.4, y0 - 0.4, false}, {x0 - 0.4, y1 + 0.4, false},
                                               {mx, my, (y1 - y0) / 2 < d}, {x1 + 1.5, y1 + 1.5, false}})
        starts.push_back(s);
    }
  T_stContour raw;
  contour_init(&raw);
  for (const Start& s : starts) Square(&raw, s.x - 0.1, s.y, s.x, s.y + 0.1);  // the head ends at (x, y)
  tree_mark_starts_near(region, &raw, d);
  size_t i = 0;
  for (const T_stContour* k = raw.child; k; k = k->next, ++i) {
    ASSERT_LT(i, starts.size());
    ASSERT_EQ(k->head->x, starts[i].x);
    ASSERT_EQ(k->head->y, starts[i].y);
    EXPECT_EQ((k->flags & 1u) != 0, starts[i].near) << starts[i].x << ", " << starts[i].y;
  }
  EXPECT_EQ(i, starts.size());
  contour_free_descendants(&raw);
}

TEST_F(OffsetTest, RedundantVerticesMerge) {
  T_stContour* c = Polygon(&root, {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  T_stElement* e = c->head;
  // The first two lines are collinear; only those of one source merge.
  e->source = e->next->source = e;
  contour_merge_redundant(c);
  EXPECT_EQ(contour_element_count(c), 4);
  T_stContour* d = Polygon(&root, {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  d->head->source = d->head;
  d->head->next->source = d->head->next;
  contour_merge_redundant(d);
  EXPECT_EQ(contour_element_count(d), 5);
  T_stContour* two = Polygon(&root, {{5, 0}, {0, 0}});
  two->head->source = two->head->next->source = two->head;
  contour_merge_redundant(two);
  EXPECT_EQ(contour_element_count(two), 2);
}

TEST_F(OffsetTest, DepthsOfAWideRegionAreTheFloor) {
  Square(&root, 0, 0, 100, 100);
  T_stContour offsets;
  contour_init(&offsets);
  Square(&offsets, 1, 1, 99, 99);  // the clean offset at distance 1
  T_stContour result;
  contour_init(&result);
  offset_tool_depths(&root, &offsets, &result, 1.0, -0.5, 0.5, 30.0 * kPi / 180.0, 0.05);
  ASSERT_EQ(contour_child_count(&result), 1);
  const T_stElement* e = result.child->head;
  int points = 0;
  do {
    EXPECT_EQ(e->z, -0.5);  // the full distance exceeds the tool radius
    ++points;
    e = e->next;
  } while (e != result.child->head);
  EXPECT_GT(points, 100);
  contour_free_descendants(&result);
  contour_free_descendants(&offsets);
}

TEST_F(OffsetTest, RadiiToDepths) {
  T_stContour tree;
  contour_init(&tree);
  T_stContour* c = contour_new_last_child(&tree);
  contour_add_point(c, 0, 0, 0.0);   // a corner: radius 0
  contour_add_point(c, 1, 0, 2.0);   // wider than the tool
  contour_add_point(c, 2, 0, 0.2);
  const double theta = 45.0 * kPi / 180.0;
  radii_to_depths(&tree, -3.0, 1.0, theta, 0.1);
  // Points were inserted where the radius passes 0.1 and 1.0.
  std::vector<double> z;
  const T_stElement* e = c->head;
  do {
    z.push_back(e->z);
    e = e->next;
  } while (e != c->head);
  EXPECT_GT(z.size(), 3u);
  EXPECT_NEAR(z[0], 0.1 / std::tan(theta), 1e-12);  // H / tan: the corner itself
  bool floor = false;
  for (double v : z) floor = floor || v == -3.0;
  EXPECT_TRUE(floor);
  contour_free_descendants(&tree);
  // Outside the angle range every radius below R maps to about 0.
  contour_init(&tree);
  c = contour_new_last_child(&tree);
  contour_add_point(c, 0, 0, 0.3);
  contour_add_point(c, 1, 0, 0.4);
  radii_to_depths(&tree, -3.0, 1.0, kPi / 2, 0.1);
  EXPECT_NEAR(c->head->z, 0.0, 1e-200);
  contour_free_descendants(&tree);
}

TEST_F(OffsetTest, NearestNeighbourOrder) {
  Square(&root, 20, 0, 21, 1);
  Square(&root, 0, 0, 1, 1);
  Square(&root, 10, 0, 11, 1);
  const T_stKxPoint start = {-5, 0, 0};
  ASSERT_EQ(contour_tree_order_nearest(&start, &root, 1), 1);
  double last = -1;
  for (T_stContour* k = root.child; k; k = k->next) {
    EXPECT_GT(k->xmin, last);
    last = k->xmin;
  }
  // An open contour whose end is nearer is run backwards when reversing is allowed.
  T_stContour tree;
  contour_init(&tree);
  T_stContour* open = contour_new_last_child(&tree);
  contour_add_start_xy(open, 10, 0);
  contour_add_line_xy(open, 1, 0);
  const T_stKxPoint origin = {0, 0, 0};
  contour_tree_order_nearest(&origin, &tree, 0);
  EXPECT_EQ(tree.child->head->x, 10.0);
  contour_tree_order_nearest(&origin, &tree, 1);
  EXPECT_EQ(tree.child->head->x, 1.0);
  EXPECT_EQ(tree.child->head->type, KX_START);
  open->head->next->z = 5.0;  // ends at different heights: never reversed
  contour_tree_order_nearest(&start, &tree, 1);
  EXPECT_EQ(tree.child->head->x, 1.0);
  contour_free_descendants(&tree);
}

TEST_F(OffsetTest, CuttingAtALevel) {
  // A closed contour dipping below the level twice gives two pieces starting at the level.
  T_stContour source;
  contour_init(&source);
  T_stContour* c = contour_new_last_child(&source);
  contour_add_point(c, 1, 0, 1);
  contour_add_point(c, 2, 0, -1);
  contour_add_point(c, 3, 0, 1);
  contour_add_point(c, 4, 0, -1);
  contour_add_point(c, 5, 0, 1);
  contour_add_point(c, 0, 0, 1);
  T_stContour result;
  contour_init(&result);
  tree_keep_below_level(&result, &source, 0.0, -1.0);
  ASSERT_EQ(contour_child_count(&result), 2);
  for (T_stContour* k = result.child; k; k = k->next) {
    EXPECT_EQ(k->head->type, KX_START);
    EXPECT_EQ(k->head->z, 0.0);
    EXPECT_EQ(k->head->prev->z, 0.0);
  }
  contour_free_descendants(&result);
  // Entirely above: nothing; entirely below: the whole contour, open.
  T_stContour above;
  contour_init(&above);
  Square(&above, 0, 0, 1, 1);
  contour_tree_set_z(&above, 2.0);
  tree_keep_below_level(&result, &above, 0.0, 0.05);
  EXPECT_EQ(result.child, nullptr);
  contour_tree_set_z(&above, -2.0);
  tree_keep_below_level(&result, &above, 0.0, 0.05);
  ASSERT_EQ(contour_child_count(&result), 1);
  EXPECT_EQ(contour_element_count(result.child), 5);
  contour_free_descendants(&result);
  contour_free_descendants(&above);
  contour_free_descendants(&source);
  // Pieces whose ends meet at one height are joined; at different heights never.
  T_stContour pieces;
  contour_init(&pieces);
  T_stContour* p1 = contour_new_last_child(&pieces);
  contour_add_start_xyz(p1, 0, 0, 0);
  contour_add_point(p1, 1, 0, 0);
  T_stContour* p2 = contour_new_last_child(&pieces);
  contour_add_start_xyz(p2, 1.01, 0, 0);
  contour_add_point(p2, 2, 0, 0);
  tree_join_pieces(&pieces, 0.05);
  ASSERT_EQ(contour_child_count(&pieces), 1);
  EXPECT_EQ(contour_element_count(pieces.child), 4);  // the gap became a line
  T_stContour* p3 = contour_new_last_child(&pieces);
  contour_add_start_xyz(p3, 2, 0, 0.01);
  contour_add_point(p3, 3, 0, 0.01);
  tree_join_pieces(&pieces, 0.05);
  EXPECT_EQ(contour_child_count(&pieces), 2);
  contour_free_descendants(&pieces);
}

TEST(ToolProfile, Kinds) {
  T_stToolProfile p;
  tool_profile_init(&p, 0, 1.0, 1.0, 0.1, 0.0);
  EXPECT_EQ(p.kind, KX_TOOL_FLAT);  // exactly 1 degree is not a V
  tool_profile_init(&p, 0, 1.0, 89.0, 0.1, 0.0);
  EXPECT_EQ(p.kind, KX_TOOL_FLAT);
  tool_profile_init(&p, 0, 1.0, 30.0, 2.0, 0.0);
  EXPECT_EQ(p.kind, KX_TOOL_FLAT);  // tip as wide as the tool
  tool_profile_init(&p, 0, 1.0, 30.0, 0.2, 0.0);
  EXPECT_EQ(p.kind, KX_TOOL_FLAT_V);
  EXPECT_NEAR(tool_profile_radius_at(&p, 0.0), 0.1, 1e-15);
  EXPECT_NEAR(tool_profile_height_at(&p, 0.1 + std::tan(kPi / 6)), 1.0, 1e-12);
  EXPECT_EQ(tool_profile_height_at(&p, 1.0), KX_PROFILE_BEYOND);
  tool_profile_init(&p, 0, 1.0, 30.0, 0.2, 0.05);
  EXPECT_EQ(p.kind, KX_TOOL_ROUND_V);
  EXPECT_NEAR(tool_profile_radius_at(&p, p.startHeight), p.tangentRadius, 1e-12);
  tool_profile_init(&p, 0, 1.0, 0.0, 0.0, 2.0);
  EXPECT_EQ(p.kind, KX_TOOL_BALL);
  EXPECT_NEAR(tool_profile_radius_at(&p, 0.5), std::sqrt(3.0) / 2.0, 1e-15);
  tool_profile_init(&p, 0, 1.0, 0.0, 0.0, 0.25);
  EXPECT_EQ(p.kind, KX_TOOL_BULL);
  EXPECT_EQ(p.halfWidth, 0.75);
  EXPECT_EQ(tool_profile_radius_at(&p, 0.25), 1.0);
  tool_profile_init(&p, 0, 1.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(tool_profile_height_at(&p, 0.5), 0.0);
  EXPECT_EQ(tool_profile_height_at(&p, 1.0), KX_PROFILE_BEYOND);
}

TEST(ToolProfile, MachiningInformation) {
  kxtest::ScratchFolder dir;
  struct Case {
    double angle;
    int word;
    int corner;
    int side;
  };
  const Case cases[] = {{30, 0x11, 6, 0}, {30, 0x12, 4, 0}, {30, 0x0C, 1, 1}, {90, 0x12, 9, 0}, {-450, 0x04, 8, -1}};
  for (const Case& c : cases) {
    const std::string path = dir.File("m.kxv");
    kxtest::WriteFile(path, {}, 1, 1);
    ASSERT_EQ(kxv_set_machining_info(path.c_str(), 1, 0.01, -2.0, c.angle, 0, c.word, 0.5), 1);
    ASSERT_EQ(kxv_set_tool_info(path.c_str(), 2, 1.0, 0.0, 2.0, 0.0), 1);
    T_stKxvFile* f = kxv_open(path.c_str());
    int kind, corner, side;
    double radius, second, depth, slope, zero, negative;
    T_stToolProfile p;
    kxv_read_machining_info(f, &kind, &radius, &second, &depth, &p, &corner, &slope, &side, &zero, &negative);
    kxv_close(f);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(corner, c.corner) << c.angle << " " << c.word;
    EXPECT_EQ(side, c.side) << c.word;
    EXPECT_EQ(second, 2.0);
    EXPECT_EQ(negative, -0.5);
    EXPECT_DOUBLE_EQ(radius, 1.01);
  }
}
