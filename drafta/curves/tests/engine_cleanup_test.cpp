// Clean-up passes of the contour engine: small elements, closing, joining, region preparation
// and areas.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "curves/engine/contourengine.h"
#include "engine_fixture.h"

namespace {

using namespace kxset;
using enginetest::Count;
using enginetest::Contours;
using enginetest::Elements;
using enginetest::Open;
using enginetest::Ring;
using enginetest::Square;

class CleanupTest : public enginetest::EngineTest {};

TEST_F(CleanupTest, SmallElementsGoOnlyWhenBothExtentsAreSmall) {
  struct Case {
    double dx, dy;
    int left;  // elements left in the open contour (start, line, line)
  } cases[] = {{0.0008, 0.0, 2}, {0.0008, 0.5, 3}, {0.0, 0.001, 2}, {0.0011, 0.0, 3}};
  for (const Case& k : cases) {
    T_stContour* c = Open(&root, {{0, 0}, {k.dx, k.dy}, {k.dx + 5, k.dy}});
    ASSERT_EQ(contour_set_remove_small(&root, 0.001), 1);
    EXPECT_EQ(Count(c), k.left) << k.dx << " " << k.dy;
    contour_delete(c);
  }
  EXPECT_EQ(contour_set_remove_small(&root, 0.001), 0);  // no contours
}

TEST_F(CleanupTest, FlatArcsBecomeLines) {
  // A counter-clockwise arc of radius 10 over a chord c has height 10 - sqrt(100 - c^2/4).
  struct Case {
    double height;
    int type;
  } cases[] = {{0.0004, KX_LINE}, {0.0006, KX_ARC_CCW}};
  for (const Case& k : cases) {
    const double r = 10.0, half = std::sqrt(r * r - (r - k.height) * (r - k.height));
    T_stContour* c = Open(&root, {{-half, 0}});
    contour_add_ccw_arc_xy(c, half, 0, 0, r - k.height, 0.0);
    contour_set_remove_small(&root, 0.001);
    const T_stElement* e = c->head->next;
    EXPECT_EQ(e->type, k.type) << k.height;
    EXPECT_EQ(e->arc == nullptr, k.type == KX_LINE);
    contour_delete(c);
  }
}

TEST_F(CleanupTest, ClosedContoursShrinkOrLoseATinyFirstElement) {
  // Three tiny elements: the walk drops the second and third, the first then becomes a point.
  T_stContour* tiny = Ring(&root, {{0.0002, 0}, {0.0002, 0.0002}, {0, 0}});
  // A single element is not touched.
  T_stContour* single = Ring(&root, {{0.0001, 0}});
  // A square whose first element is tiny: the contour begins with the next one.
  T_stContour* square = Ring(&root, {{0.0003, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  ASSERT_EQ(contour_set_remove_small(&root, 0.001), 1);
  ASSERT_EQ(Count(tiny), 1);
  EXPECT_EQ(tiny->head->type, KX_START);
  EXPECT_EQ(tiny->head->x, 0.0002);
  EXPECT_EQ(Count(single), 1);
  EXPECT_EQ(single->head->type, KX_LINE);
  ASSERT_EQ(Count(square), 4);
  EXPECT_EQ(square->head->x, 10);
  EXPECT_EQ(square->head->y, 0);
}

TEST_F(CleanupTest, SeparatorsAreLeftAlone) {
  T_stContour* sep = Open(&root, {{0, 0}, {0.0001, 0}});
  sep->parity = kKindSeparator;
  contour_set_remove_small(&root, 0.001);
  contour_set_close(&root, 0.001);
  EXPECT_EQ(Count(sep), 2);
  EXPECT_EQ(sep->parity, kKindSeparator);
}

TEST_F(CleanupTest, ClosingDependsOnTheTolerance) {
  for (double t : {0.001, 1e-10}) {
    T_stContour* c = Open(&root, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.0005}});
    ASSERT_EQ(contour_set_close(&root, t), 1);
    if (t == 0.001) {
      EXPECT_EQ(c->parity, kKindClosed);
      EXPECT_EQ(Count(c), 4);
      EXPECT_EQ(c->head->type, KX_LINE);
    } else {
      EXPECT_EQ(c->parity, kKindOpen);
      EXPECT_EQ(Count(c), 5);
    }
    contour_delete(c);
  }
  // Closed rings of kind 0 become -1; other kinds stay.
  T_stContour* a = Square(&root, 0, 0, 1);
  a->parity = kKindOpen;
  T_stContour* b = Square(&root, 0, 0, 1);
  b->parity = 1;
  contour_set_close(&root, 0.001);
  EXPECT_EQ(a->parity, kKindClosed);
  EXPECT_EQ(b->parity, 1);
  EXPECT_EQ(contour_set_close(&other, 0.001), 0);
}

TEST_F(CleanupTest, JoinLinksOrSnapsByTheSnapGap) {
  for (double snap : {0.0001, 0.001}) {
    T_stContour* a = Open(&root, {{0, 0}, {5, 0}});
    Open(&root, {{5.0003, 0}, {10, 0}});
    contour_set_join(&root, 0.001, snap, -1.0);
    ASSERT_EQ(Contours(&root), 1);
    const auto e = Elements(a);
    if (snap == 0.0001) {
      ASSERT_EQ(e.size(), 4u);  // start, line, connecting line, line
      EXPECT_EQ(e[1]->x, 5);
      EXPECT_EQ(e[2]->x, 5.0003);
    } else {
      ASSERT_EQ(e.size(), 3u);
      EXPECT_DOUBLE_EQ(e[1]->x, 5.00015);
      EXPECT_EQ(e[2]->x, 10);
    }
    for (T_stElement* x : e) EXPECT_EQ(x->owner, a);
    contour_delete(a);
  }
}

TEST_F(CleanupTest, JoinBackwardAndNeverEndToEnd) {
  T_stContour* a = Open(&root, {{0, 0}, {5, 0}});
  Open(&root, {{-5, 0}, {0, 0}});  // its end meets a's start
  Open(&root, {{9, 9}, {5, 0}});   // its end meets a's end only
  contour_set_join(&root, 0.001, 0.0001, -1.0);
  ASSERT_EQ(Contours(&root), 2);
  EXPECT_EQ(root.child, a);
  const auto e = Elements(a);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0]->type, KX_START);
  EXPECT_EQ(e[0]->x, -5);
  EXPECT_EQ(e[1]->x, 0);
  EXPECT_EQ(e[2]->x, 5);
  EXPECT_EQ(a->next->head->x, 9);
}

TEST_F(CleanupTest, JoinOnlyWithFollowingContoursAndStopsAtTheClosingLimit) {
  // B comes first and continues A's end: A cannot reach back to it, but B takes A backward.
  Open(&root, {{5, 0}, {10, 0}});
  Open(&root, {{0, 0}, {5, 0}});
  contour_set_join(&root, 0.001, 0.0001, -1.0);
  ASSERT_EQ(Contours(&root), 1);
  EXPECT_EQ(root.child->head->x, 0);
  contour_free_descendants(&root);
  // With a closing limit the square closes after its fourth side; the fifth piece stays apart.
  Open(&root, {{0, 0}, {1, 0}});
  Open(&root, {{1, 0}, {1, 1}});
  Open(&root, {{1, 1}, {0, 1}});
  Open(&root, {{0, 1}, {0, 0}});
  Open(&root, {{0, 0}, {-1, -1}});
  contour_set_join(&root, 0.001, 0.0001, 0.001);
  ASSERT_EQ(Contours(&root), 2);
  EXPECT_EQ(Count(root.child), 5);
}

TEST_F(CleanupTest, JoinChainsManyPiecesInEitherOrder) {
  const int n = 600;
  for (bool reversed : {false, true}) {
    for (int i = 0; i < n; ++i) {
      const int k = reversed ? n - 1 - i : i;
      const double a0 = 2 * M_PI * k / n, a1 = 2 * M_PI * (k + 1) / n;
      Open(&root, {{100 * std::cos(a0), 100 * std::sin(a0)}, {100 * std::cos(a1), 100 * std::sin(a1)}});
    }
    contour_set_join(&root, 0.001, 0.0001, -1.0);
    contour_set_close(&root, 0.0001);
    ASSERT_EQ(Contours(&root), 1) << reversed;
    EXPECT_EQ(root.child->parity, kKindClosed);
    EXPECT_EQ(Count(root.child), n);
    contour_free_descendants(&root);
  }
}

TEST_F(CleanupTest, RemoveTakeAndSeparators) {
  Square(&root, 0, 0, 1);
  Open(&root, {{0, 0}, {1, 1}});
  T_stContour* sep = Open(&root, {{0, 0}});
  sep->parity = kKindSeparator;
  Open(&root, {{2, 2}, {3, 3}})->parity = kKindOpen;
  EXPECT_EQ(contour_set_remove_separators(&root), 1);
  EXPECT_EQ(Contours(&root), 3);
  contour_set_take_open(&other, &root);
  EXPECT_EQ(Contours(&other), 2);
  EXPECT_EQ(other.child->next->head->x, 2);
  EXPECT_EQ(other.child->parent, &other);
  EXPECT_EQ(contour_set_remove_open(&other), 0);
  EXPECT_EQ(Contours(&other), 0);
  EXPECT_EQ(contour_set_remove_open(&root), 1);
}

TEST_F(CleanupTest, RegionPreparationNestsOrientsAndPutsOpenContoursLast) {
  Open(&root, {{50, 50}, {60, 60}});
  T_stContour* hole = Square(&root, 4, 4, 2);           // counter-clockwise: will turn
  Ring(&root, {{0, 10}, {10, 10}, {10, 0}, {0, 0}});  // outer, clockwise: will turn
  T_stContour* island = Square(&root, 4.5, 4.5, 1);
  contour_set_close(&root, 0.001);
  T_stContour* firstOpen = nullptr;
  ASSERT_EQ(contour_set_prepare_region(&root, &firstOpen), 1);
  ASSERT_EQ(Contours(&root), 4);
  ASSERT_NE(firstOpen, nullptr);
  EXPECT_EQ(firstOpen->next, nullptr);
  EXPECT_EQ(firstOpen->head->x, 50);
  double outerArea = 0, holeArea = 0, islandArea = 0;
  for (T_stContour* c = root.child; c != firstOpen; c = c->next) {
    EXPECT_EQ(c->parent, &root);
    EXPECT_EQ(c->child, nullptr);
    if (c == hole) holeArea = c->area;
    else if (c == island) islandArea = c->area;
    else outerArea = c->area;
  }
  EXPECT_DOUBLE_EQ(outerArea, 100);
  EXPECT_DOUBLE_EQ(holeArea, -4);
  EXPECT_DOUBLE_EQ(islandArea, 1);
  // The hole follows its outer contour.
  T_stContour* outer = root.child;
  while (outer && outer->area != 100) outer = outer->next;
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->next, hole);
}

TEST_F(CleanupTest, AreaOfARegionIgnoresDrawingDirections) {
  for (int directions = 0; directions < 4; ++directions) {
    T_stContour* outer = Square(&root, 0, 0, 10);
    T_stContour* hole = Square(&root, 4, 4, 2);
    if (directions & 1) contour_reverse_ring(outer, 1);
    if (directions & 2) contour_reverse_ring(hole, 1);
    EXPECT_NEAR(contour_set_area(&root), 96.0, 1e-9) << directions;
    contour_free_descendants(&root);
  }
  // The set is left prepared; measuring it again gives the same.
  Square(&root, 0, 0, 10);
  Square(&root, 4, 4, 2);
  Open(&root, {{20, 20}, {30, 30}});
  EXPECT_NEAR(contour_set_area(&root), 96.0, 1e-9);
  EXPECT_NEAR(contour_set_area(&root), 96.0, 1e-9);
  EXPECT_EQ(Contours(&root), 3);
  contour_free_descendants(&root);
  // Overlapping contours count twice: the outlines are measured as drawn.
  Square(&root, 0, 0, 10);
  Square(&root, 5, 5, 10);
  EXPECT_NEAR(contour_set_area(&root), 200.0, 1e-9);
  contour_free_descendants(&root);
  // Unusable sets.
  EXPECT_EQ(contour_set_area(&root), 0.0);
  Open(&root, {{0, 0}})->parity = kKindSeparator;
  EXPECT_EQ(contour_set_area(&root), 0.0);
  Open(&root, {{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(contour_set_area(&root), 0.0);  // open contours only
}

TEST_F(CleanupTest, HalfAndLongArcsAreNeverTakenForLines) {
  // A circle drawn as two half circles from a move: closed by the closing pass, area kept.
  T_stContour* c = Open(&root, {{5, 0}});
  contour_add_ccw_arc_xy(c, -5, 0, 0, 0, 0.0);
  contour_add_ccw_arc_xy(c, 5, 0, 0, 0, 0.0);
  EXPECT_NEAR(contour_set_area(&root), M_PI * 25, 1e-9);
  contour_free_descendants(&root);
  // Arcs between S and E, a chord of 0.004 on the unit circle: the short arc is flat (height
  // 2e-6), the long ones, both ways round, stay arcs.
  const double a = 0.002, cx = std::cos(a), sy = std::sin(a);
  struct Case {
    int type;
    double y0, y1;
    int kept;
  } cases[] = {{KX_ARC_CCW, -sy, sy, KX_LINE}, {KX_ARC_CW, -sy, sy, KX_ARC_CW}, {KX_ARC_CCW, sy, -sy, KX_ARC_CCW}};
  for (const Case& k : cases) {
    T_stContour* o = Open(&root, {{cx, k.y0}});
    if (k.type == KX_ARC_CCW) contour_add_ccw_arc_xy(o, cx, k.y1, 0, 0, 0.0);
    else contour_add_cw_arc_xy(o, cx, k.y1, 0, 0, 0.0);
    contour_set_remove_small(&root, 0.001);
    EXPECT_EQ(o->head->next->type, k.kept) << k.type << " " << k.y0;
    contour_delete(o);
  }
}

}  // namespace

namespace {

// The join pass as a plain search through the list, for comparison with the indexed one.
double Gap(const T_stElement* a, const T_stElement* b) {
  const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool IsOpenPiece(const T_stContour* c) { return c->head && element_is_start(c->head) && c->parity != kKindSeparator; }

void PlainJoin(T_stContour* root, double g, double s, double c) {
  for (T_stContour* p = root->child; p; p = p->next) {
    if (!IsOpenPiece(p)) continue;
    auto closes = [&] { return c >= 0 && Gap(contour_last_element(p), p->head) <= c; };
    if (closes()) continue;
    bool stop = false;
    for (bool found = true; found && !stop;) {
      found = false;
      T_stElement* end = contour_last_element(p);
      for (T_stContour* q = p->next; q; q = q->next) {
        if (!IsOpenPiece(q) || Gap(end, q->head) > g) continue;
        if (Gap(end, q->head) <= s) {
          point_pair_average(end, q->head);
          element_update(end);
          if (q->head->next != q->head) element_update(q->head->next);
        }
        contour_append_ring(p, q);
        contour_delete(q);
        found = true;
        stop = closes();
        break;
      }
    }
    for (bool found = true; found && !stop;) {
      found = false;
      for (T_stContour* q = p->next; q; q = q->next) {
        T_stElement* qEnd = contour_last_element(q);
        if (!IsOpenPiece(q) || Gap(qEnd, p->head) > g) continue;
        if (Gap(qEnd, p->head) <= s) {
          point_pair_average(qEnd, p->head);
          element_update(qEnd);
          if (p->head->next != p->head) element_update(p->head->next);
        }
        contour_prepend_ring(p, q);
        contour_delete(q);
        found = true;
        stop = closes();
        break;
      }
    }
  }
}

// Short open pieces with ends on a coarse grid, nudged by less than, about and more than the gaps.
void RandomPieces(T_stContour* root, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(0, 5), pick(0, 5);
  const double nudge[] = {0.0, 0.00005, 0.0003, 0.0009, 0.002, 0.0};
  for (int k = 0; k < 150; ++k) {
    const double x0 = coord(rng) + nudge[pick(rng)], y0 = coord(rng);
    const double x1 = coord(rng) + nudge[pick(rng)], y1 = coord(rng) + nudge[pick(rng)];
    T_stContour* c = Open(root, {{x0, y0}, {x1, y1}});
    if (pick(rng) == 0) c->parity = kKindSeparator;
    if (pick(rng) == 0) Square(root, x0, y0, 1);
  }
}

TEST_F(CleanupTest, IndexedJoinMatchesThePlainSearch) {
  for (unsigned seed = 1; seed <= 12; ++seed)
    for (double closing : {-1.0, 0.001}) {
      RandomPieces(&root, seed);
      RandomPieces(&other, seed);
      const int before = Contours(&root);
      contour_set_join(&root, 0.001, 0.0001, closing);
      EXPECT_LT(Contours(&root), before - 20);  // many pieces were joined
      PlainJoin(&other, 0.001, 0.0001, closing);
      ASSERT_EQ(Contours(&root), Contours(&other)) << seed;
      for (T_stContour *a = root.child, *b = other.child; a; a = a->next, b = b->next) {
        const auto ea = Elements(a), eb = Elements(b);
        ASSERT_EQ(ea.size(), eb.size()) << seed;
        for (size_t i = 0; i < ea.size(); ++i) {
          EXPECT_EQ(ea[i]->type, eb[i]->type);
          EXPECT_EQ(ea[i]->x, eb[i]->x);
          EXPECT_EQ(ea[i]->y, eb[i]->y);
        }
      }
      contour_free_descendants(&root);
      contour_free_descendants(&other);
    }
}

}  // namespace
