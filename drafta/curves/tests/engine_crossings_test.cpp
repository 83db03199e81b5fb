// Crossings between contour elements, splitting at them, cutting at split points and pieces.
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

class CrossingsTest : public enginetest::EngineTest {};

bool IsSplit(const T_stElement* e) { return (e->flags & kFlagSplit) != 0; }

// Whether any element of a crosses any element of b inside both (not at an end of either).
bool CrossInside(T_stContour* a, T_stContour* b) {
  for (T_stElement* x : Elements(a))
    for (T_stElement* y : Elements(b)) {
      crossing_table_clear();
      crossing_element_pair(x, y);
      for (int i = 0; i < crossing_table_count(); ++i) {
        const T_stCrossingEntry& en = crossing_table_entries()[i];
        if (en.ownCode == 1 && en.otherCode == 1) {
          crossing_table_clear();
          return true;
        }
      }
    }
  crossing_table_clear();
  return false;
}

TEST_F(CrossingsTest, LocateOnALine) {
  T_stContour* c = Open(&root, {{0, 0}, {10, 0}});
  const T_stElement* line = c->head->next;
  struct Case {
    double x, y;
    int code;
    double position;
  } cases[] = {{11, 0, 3, 0},   {10 + 1e-11, 0, 2, 10}, {10, 3, 2, 10}, {0, 0, 0, 0},
               {-1e-11, 0, 0, 0}, {-1, 0, -1, 0},        {4, 2, 1, 4}};
  for (const Case& k : cases) {
    double pos = -5;
    EXPECT_EQ(element_locate_point(line, k.x, k.y, &pos), k.code) << k.x << " " << k.y;
    EXPECT_DOUBLE_EQ(pos, k.position) << k.x;
  }
  double pos = 0;
  EXPECT_EQ(element_locate_point(c->head, 1, 1, &pos), -1000);
  EXPECT_EQ(pos, 1e300);
  EXPECT_EQ(element_locate_point(c->head, 0, 0, &pos), 0);
}

TEST_F(CrossingsTest, LocateOnArcsBothWays) {
  // Quarter circles of radius 2 around the origin from (2, 0) to (0, 2): counter-clockwise the
  // short way, clockwise the long way.
  T_stContour* ccw = Open(&root, {{2, 0}});
  contour_add_ccw_arc_xy(ccw, 0, 2, 0, 0, 0.0);
  T_stContour* cw = Open(&root, {{2, 0}});
  contour_add_cw_arc_xy(cw, 0, 2, 0, 0, 0.0);
  const double r2 = std::sqrt(2.0);
  struct Case {
    const T_stElement* e;
    double x, y;
    int code;
    double position;
  } cases[] = {
      {ccw->head->next, 0, 2, 2, M_PI},        {ccw->head->next, 2, 0, 0, 0},
      {ccw->head->next, r2, r2, 1, M_PI / 2},  {ccw->head->next, -r2, -r2, -1, 0},
      {cw->head->next, -r2, -r2, 1, 3 * M_PI / 2}, {cw->head->next, r2, r2, -1, 0},
      {cw->head->next, 0, 2, 2, 3 * M_PI},
  };
  for (const Case& k : cases) {
    double pos = -5;
    EXPECT_EQ(element_locate_point(k.e, k.x, k.y, &pos), k.code) << k.x << " " << k.y;
    if (k.code == 1 || k.code == 2) {
      EXPECT_NEAR(pos, k.position, 1e-12) << k.x;
    }
  }
}

TEST_F(CrossingsTest, OffsetFromCarriers) {
  T_stContour* c = Open(&root, {{0, 0}, {10, 0}});
  contour_add_cw_arc_xy(c, 10, 4, 10, 2, 0.0);
  const T_stElement* line = c->head->next;
  const T_stElement* arc = line->next;
  double d = 0;
  EXPECT_EQ(element_offset_from_point(line, 5, 2, &d), 10);
  EXPECT_DOUBLE_EQ(d, 2);
  EXPECT_EQ(element_offset_from_point(line, 5, -2, &d), -10);
  EXPECT_EQ(element_offset_from_point(line, 50, 1e-11, &d), 1);
  EXPECT_EQ(element_offset_from_point(arc, 10, 5, &d), 10);
  EXPECT_DOUBLE_EQ(d, 1);
  EXPECT_EQ(element_offset_from_point(arc, 10, 2.5, &d), -10);
  EXPECT_EQ(element_offset_from_point(arc, 8, 2, &d), 1);
  EXPECT_EQ(element_offset_from_point(c->head, 0, 0, &d), 1);
  EXPECT_EQ(element_offset_from_point(c->head, 0, 1, &d), 10);
}

TEST_F(CrossingsTest, TwoSquaresEndUpMeetingOnlyAtSplitPoints) {
  T_stContour* a = Square(&root, 0, 0, 10);
  T_stContour* b = Square(&other, 5, 5, 10);
  enginetest::UpdateBoxes(&root);
  enginetest::UpdateBoxes(&other);
  ASSERT_TRUE(CrossInside(a, b));
  ASSERT_EQ(contour_sets_split_crossings(&root, &other), 1);
  EXPECT_EQ(Count(a), 6);
  EXPECT_EQ(Count(b), 6);
  EXPECT_FALSE(CrossInside(a, b));
  // The crossings (10, 5) and (5, 10) are split-point ends on both squares.
  for (T_stContour* c : {a, b}) {
    int marks = 0;
    for (T_stElement* e : Elements(c)) {
      if (!IsSplit(e)) continue;
      ++marks;
      EXPECT_TRUE((e->x == 10 && e->y == 5) || (e->x == 5 && e->y == 10)) << e->x << " " << e->y;
    }
    EXPECT_EQ(marks, 2);
  }
}

TEST_F(CrossingsTest, SplitsInOrderAlongTheElementAndMergesNearDuplicates) {
  // A line from (0, 0) to (10, 0) crossed at 3 and 7, and twice within 1e-10 of 5.
  T_stContour* line = Open(&root, {{0, 0}, {10, 0}});
  Open(&root, {{3, -1}, {3, 1}});
  Open(&root, {{7, -1}, {7, 1}});
  Open(&root, {{5, -1}, {5, 1}});
  Open(&root, {{5 + 5e-11, -1}, {5 + 5e-11, 1}});
  enginetest::UpdateBoxes(&root);
  ASSERT_EQ(contour_set_mark_candidates(&root, 1), 1);
  ASSERT_EQ(crossing_split_element(line->head->next, &root), 1);
  const auto e = Elements(line);
  ASSERT_EQ(e.size(), 5u);
  const double ends[] = {0, 3, 5, 7, 10};
  for (size_t i = 0; i < e.size(); ++i) EXPECT_NEAR(e[i]->x, ends[i], 1e-9) << i;
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(IsSplit(e[i]));
  EXPECT_FALSE(IsSplit(e[4]));
  for (T_stElement* x : e) EXPECT_EQ(x->flags & kFlagCandidate, 0u);
  // Each crossing line is cut once; its upper half keeps the candidate flag.
  for (T_stContour* c = line->next; c; c = c->next) {
    ASSERT_EQ(Count(c), 3);
    EXPECT_TRUE(IsSplit(c->head->next));
    EXPECT_NE(c->head->next->flags & kFlagCandidate, 0u);
  }
}

TEST_F(CrossingsTest, ACrossingAtAnElementStartIsTheEndOfTheOneBefore) {
  // A polyline turning at (5, 0); a vertical line through that corner.
  T_stContour* bent = Open(&root, {{0, 0}, {5, 0}, {5, 5}});
  T_stContour* cross = Open(&root, {{4, -1}, {6, 1}});  // passes exactly through (5, 0)
  enginetest::UpdateBoxes(&root);
  ASSERT_EQ(contour_set_split_self_crossings(&root), 1);
  const auto e = Elements(bent);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(IsSplit(e[1]));   // its end (5, 0) is the crossing
  EXPECT_FALSE(IsSplit(e[2]));  // no second record at the next element's start
  ASSERT_EQ(Count(cross), 3);   // the crossing line is cut once, at (5, 0)
  EXPECT_NEAR(cross->head->next->x, 5, 1e-12);
  EXPECT_NEAR(cross->head->next->y, 0, 1e-12);
}

TEST_F(CrossingsTest, OverlapsRecordTheEndsLyingOnTheOther) {
  // Collinear lines overlapping from 4 to 10.
  T_stContour* a = Open(&root, {{0, 0}, {10, 0}});
  T_stContour* b = Open(&root, {{4, 0}, {14, 0}});
  enginetest::UpdateBoxes(&root);
  contour_set_mark_candidates(&root, 1);
  crossing_table_clear();
  EXPECT_EQ(crossing_element_pair(a->head->next, b->head->next), 1);  // only a's end lies on b
  ASSERT_EQ(crossing_table_count(), 1);
  const T_stCrossingEntry& en = crossing_table_entries()[0];
  EXPECT_EQ(en.ownCode, 2);
  EXPECT_EQ(en.otherCode, 1);
  EXPECT_DOUBLE_EQ(en.otherPosition, 6);
  EXPECT_EQ(en.x, 10);
  crossing_table_clear();
  EXPECT_EQ(crossing_element_pair(b->head->next, a->head->next), 1);
  crossing_table_clear();
  // Arcs of one circle: (r, 0) to (0, r) and (r/sqrt2, r/sqrt2) to (-r, 0), counter-clockwise.
  const double r = 3, h = r / std::sqrt(2.0);
  T_stContour* p = Open(&root, {{r, 0}});
  contour_add_ccw_arc_xy(p, 0, r, 0, 0, 0.0);
  T_stContour* q = Open(&root, {{h, h}});
  contour_add_ccw_arc_xy(q, -r, 0, 0, 0, 0.0);
  enginetest::UpdateBoxes(&root);
  EXPECT_EQ(crossing_element_pair(p->head->next, q->head->next), 1);
  ASSERT_EQ(crossing_table_count(), 1);
  EXPECT_EQ(crossing_table_entries()[0].ownCode, 2);
  EXPECT_EQ(crossing_table_entries()[0].otherCode, 1);
  EXPECT_NEAR(crossing_table_entries()[0].otherPosition, r * M_PI / 4, 1e-12);
  crossing_table_clear();
}

TEST_F(CrossingsTest, SetsWithOpenContoursAreRefused) {
  Square(&root, 0, 0, 1);
  Open(&other, {{0, 0}, {1, 1}});
  EXPECT_EQ(contour_sets_split_crossings(&root, &other), 0);
  EXPECT_EQ(contour_sets_split_crossings(&other, &root), 0);
  T_stContour empty;
  contour_init(&empty);
  EXPECT_EQ(contour_sets_split_crossings(&root, &empty), 0);
  EXPECT_EQ(contour_set_mark_candidates(&empty, 1), 0);
}

TEST_F(CrossingsTest, AContourWithoutCrossingsIsOnePiece) {
  T_stContour* a = Square(&root, 0, 0, 10);
  contour_set_mark_candidates(&root, 0);
  T_stElement* start = nullptr;
  T_stElement* last = nullptr;
  ASSERT_EQ(contour_first_piece(a, &start, &last), 1);
  EXPECT_EQ(start, last);
  EXPECT_EQ(start->x, 0);
  EXPECT_EQ(start->y, 0);
  EXPECT_EQ(contour_next_piece(a, &start, &last), 0);
  contour_copy_piece(contour_new_last_child(&other), start, start);
  ASSERT_EQ(Contours(&other), 1);
  EXPECT_EQ(Count(other.child), 5);
  EXPECT_EQ(other.child->head->type, KX_START);
  contour_split_at_marks(a);
  EXPECT_EQ(Contours(&root), 1);
  ASSERT_EQ(Count(a), 5);
  EXPECT_EQ(a->head->type, KX_START);
  EXPECT_EQ(a->head->x, 0);
  EXPECT_EQ(a->head->y, 0);
}

TEST_F(CrossingsTest, PiecesAndCutsFollowTheSplitPoints) {
  // A closed square of 6 elements (two sides halved) with split points at (10, 5) and (5, 10).
  T_stContour* a = Ring(&root, {{10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 0}});
  const auto e = Elements(a);
  e[1]->flags |= kFlagSplit;  // ends at (10, 5)
  e[3]->flags |= kFlagSplit;  // ends at (5, 10)
  T_stElement* start = nullptr;
  T_stElement* last = nullptr;
  // Pieces: (10, 5) -> (5, 10), then (5, 10) round to (10, 5).
  ASSERT_EQ(contour_first_piece(a, &start, &last), 1);
  EXPECT_EQ(a->head, e[2]);  // the ring now begins after the first split point
  EXPECT_EQ(start, e[1]);
  EXPECT_EQ(last, e[3]);
  contour_copy_piece(contour_new_last_child(&other), start, last);
  ASSERT_EQ(contour_next_piece(a, &start, &last), 1);
  EXPECT_EQ(start, e[3]);
  EXPECT_EQ(last, e[1]);
  contour_copy_piece(contour_new_last_child(&other), start, last);
  EXPECT_EQ(contour_next_piece(a, &start, &last), 0);
  ASSERT_EQ(Contours(&other), 2);
  EXPECT_EQ(Count(other.child), 3);
  EXPECT_EQ(Count(other.child->next), 5);
  EXPECT_EQ(other.child->next->head->x, 5);
  EXPECT_EQ(other.child->next->head->y, 10);
  EXPECT_EQ(contour_last_element(other.child->next)->y, 5);
  // Cutting: two open contours between the split points, owners updated.
  contour_split_at_marks(a);
  ASSERT_EQ(Contours(&root), 2);
  for (T_stContour* c = root.child; c; c = c->next) {
    EXPECT_EQ(c->head->type, KX_START);
    for (T_stElement* x : Elements(c)) {
      EXPECT_EQ(x->owner, c);
      EXPECT_FALSE(IsSplit(x) && x != contour_last_element(c));
    }
  }
  // The ring began at (10, 5) -> (10, 10) after the pieces were taken: it is opened after its
  // first split point from there, (5, 10).
  EXPECT_EQ(Count(root.child), 5);  // start (5, 10), (0, 10), (0, 0), (10, 0), (10, 5)
  EXPECT_EQ(root.child->head->x, 5);
  EXPECT_EQ(contour_last_element(root.child)->y, 5);
  EXPECT_EQ(Count(root.child->next), 3);  // start (10, 5), (10, 10), (5, 10)
  EXPECT_EQ(contour_last_element(root.child->next)->x, 5);
}

TEST_F(CrossingsTest, OpenContourCutAtEverySplitPoint) {
  T_stContour* a = Open(&root, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  auto e = Elements(a);
  e[1]->flags |= kFlagSplit;
  e[2]->flags |= kFlagSplit;
  e[4]->flags |= kFlagSplit;  // the last element: no cut after it
  contour_set_split_at_marks(&root);
  ASSERT_EQ(Contours(&root), 3);
  EXPECT_EQ(Count(root.child), 2);
  EXPECT_EQ(Count(root.child->next), 2);
  EXPECT_EQ(Count(root.child->next->next), 3);
  EXPECT_EQ(root.child->next->next->head->x, 2);
}

TEST_F(CrossingsTest, EveryCrossingIsUsedBeyondAHundred) {
  // One long edge crossed twice by each of 75 thin triangles: all 150 crossings split it.
  T_stContour* line = Ring(&root, {{0, 0}, {151, 0}, {151, -5}, {0, -5}});
  for (int i = 1; i <= 75; ++i) Ring(&other, {{2.0 * i, -1}, {2.0 * i, 1}, {2.0 * i + 0.5, -1}});
  enginetest::UpdateBoxes(&root);
  enginetest::UpdateBoxes(&other);
  ASSERT_EQ(contour_sets_split_crossings(&root, &other), 1);
  const auto e = Elements(line);
  ASSERT_EQ(e.size(), 4u + 150u);
  int split = 0;
  for (T_stElement* x : e) split += IsSplit(x) ? 1 : 0;
  EXPECT_EQ(split, 150);
  for (T_stContour* c = other.child; c; c = c->next) {
    EXPECT_EQ(Count(c), 5);
    EXPECT_FALSE(CrossInside(line, c));
  }
}

// The grid search answers exactly as the walk of every element against every candidate of the
// root, on random polygons of lines and arcs, for self crossings and between two sets.
void RandomShapes(T_stContour* parent, unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(0, 100), size(1, 25), unit(0, 1);
  for (int k = 0; k < count; ++k) {
    const double cx = pos(rng), cy = pos(rng), r = size(rng);
    const int n = 3 + static_cast<int>(unit(rng) * 6);
    T_stContour* c = contour_new_last_child(parent);
    c->parity = kKindClosed;
    for (int i = 1; i <= n; ++i) {
      const double a = 2 * M_PI * i / n + unit(rng) * 0.3;
      const double rr = r * (0.5 + unit(rng));
      const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
      if (unit(rng) < 0.3 && i < n) contour_add_ccw_arc_xy(c, x, y, cx, cy, 0.0);
      else contour_add_line_xy(c, x, y);
    }
    // Arcs made consistent with their end points (centre moved onto the bisector).
    contour_update_box(c);
  }
}

void WalkAllPairs(T_stContour* walked, T_stContour* against) {
  for (T_stContour* c = walked->child; c; c = c->next) {
    T_stElement* h = c->head;
    T_stElement* e = h;
    do {
      T_stElement* next = e->next;
      if (e->flags & kFlagCandidate) {
        crossing_split_element(e, against);
        e->flags &= ~kFlagCandidate;
      }
      e = next;
    } while (e != h);
  }
}

void ExpectSame(T_stContour* a, T_stContour* b) {
  ASSERT_EQ(Contours(a), Contours(b));
  for (T_stContour *x = a->child, *y = b->child; x; x = x->next, y = y->next) {
    const auto ex = Elements(x), ey = Elements(y);
    ASSERT_EQ(ex.size(), ey.size());
    for (size_t i = 0; i < ex.size(); ++i) {
      EXPECT_EQ(ex[i]->type, ey[i]->type);
      EXPECT_EQ(ex[i]->x, ey[i]->x);
      EXPECT_EQ(ex[i]->y, ey[i]->y);
      EXPECT_EQ(ex[i]->flags, ey[i]->flags);
    }
  }
}

TEST_F(CrossingsTest, GridSearchMatchesTheFullWalk) {
  for (unsigned seed : {1u, 2u, 3u}) {
    T_stContour fast, slow, fastB, slowB;
    for (T_stContour* r : {&fast, &slow, &fastB, &slowB}) contour_init(r);
    RandomShapes(&fast, seed, 60);
    RandomShapes(&slow, seed, 60);
    ASSERT_EQ(contour_set_split_self_crossings(&fast), 1);
    contour_set_close(&slow, kx_epsilon);
    contour_set_mark_candidates(&slow, 1);
    WalkAllPairs(&slow, &slow);
    ExpectSame(&fast, &slow);
    int pieces = 0;
    for (T_stContour* c = fast.child; c; c = c->next) pieces += Count(c);
    EXPECT_GT(pieces, 60 * 3 + 100);  // the shapes do cross a lot
    // Between two sets.
    contour_free_descendants(&fast);
    contour_free_descendants(&slow);
    RandomShapes(&fast, seed, 30);
    RandomShapes(&slow, seed, 30);
    RandomShapes(&fastB, seed + 100, 30);
    RandomShapes(&slowB, seed + 100, 30);
    ASSERT_EQ(contour_sets_split_crossings(&fast, &fastB), 1);
    contour_set_mark_candidates(&slow, 0);
    contour_set_mark_candidates(&slowB, 0);
    WalkAllPairs(&slow, &slowB);
    ExpectSame(&fast, &slow);
    ExpectSame(&fastB, &slowB);
    for (T_stContour* r : {&fast, &slow, &fastB, &slowB}) contour_free_descendants(r);
  }
}

}  // namespace

namespace {

// Every ring well linked (next / prev agree, owner set) and every contour's parent the root.
void ExpectWellFormed(const T_stContour* root) {
  for (const T_stContour* c = root->child; c; c = c->next) {
    EXPECT_EQ(c->parent, root);
    if (c->next) {
      EXPECT_EQ(c->next->prev, c);
    }
    const T_stElement* h = c->head;
    if (!h) continue;
    const T_stElement* e = h;
    int guard = 0;
    do {
      ASSERT_NE(e->next, nullptr);
      EXPECT_EQ(e->next->prev, e);
      EXPECT_EQ(e->owner, c);
      EXPECT_TRUE(e == h || !element_is_start(e));
      e = e->next;
      ASSERT_LT(++guard, 1000000);
    } while (e != h);
  }
}

// Shapes full of degenerate elements: repeated points, back-and-forth lines, arcs of a single
// point, tiny arcs, coincident contours.
void DegenerateShapes(T_stContour* parent, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(0, 6), pick(0, 9);
  for (int k = 0; k < 12; ++k) {
    T_stContour* c = contour_new_last_child(parent);
    const bool open = pick(rng) < 3;
    if (open) contour_add_start_xy(c, coord(rng), coord(rng));
    const int n = 1 + pick(rng);
    for (int i = 0; i < n; ++i) {
      const double x = coord(rng) * 0.5, y = coord(rng) * 0.5;
      switch (pick(rng)) {
        case 0:
          contour_add_ccw_arc_xy(c, x, y, x, y, 0.0);  // centre on the end point
          break;
        case 1:
          contour_add_cw_arc_xy(c, x, y, 1.5, 1.5, 0.0);
          break;
        case 2:
          contour_add_ccw_arc_xy(c, x, y, x + 0.0004, y, 0.0);
          break;
        default:
          contour_add_line_xy(c, x, y);
      }
    }
    contour_update_box(c);
  }
}

TEST_F(CrossingsTest, DegenerateInputKeepsTheRingsWellFormed) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    DegenerateShapes(&root, seed);
    contour_set_remove_small(&root, 0.001);
    contour_tree_update_boxes(&root);
    contour_set_close(&root, kx_epsilon);
    if (contour_set_split_self_crossings(&root)) contour_set_split_at_marks(&root);
    ExpectWellFormed(&root);
    // No two elements cross inside each other any more (checked pair by pair on a few seeds).
    for (T_stContour* a = root.child; a && seed <= 3; a = a->next)
      for (T_stContour* b = a; b; b = b->next) EXPECT_FALSE(CrossInside(a, b)) << seed;
    contour_set_join(&root, 0.001, 0.0001, -1.0);
    contour_set_close(&root, 0.0001);
    ExpectWellFormed(&root);
    (void)contour_set_area(&root);
    ExpectWellFormed(&root);
    contour_free_descendants(&root);
    if (HasFatalFailure()) return;
  }
}

}  // namespace

namespace {

// Running out of memory at any allocation of the splitting and cutting leaves rings that can be
// walked and freed.
TEST_F(CrossingsTest, OutOfMemoryLeavesFreeableRings) {
  bool failed = false;
  bool done = false;
  for (long k = 0; k < 400 && !done; k += 7) {
    RandomShapes(&root, 5, 6);
    kxv_fail_after(k);
    try {
      contour_set_split_self_crossings(&root);
      contour_set_split_at_marks(&root);
      T_stContour* piece = contour_new_last_child(&other);
      T_stElement* start = nullptr;
      T_stElement* last = nullptr;
      if (contour_first_piece(root.child, &start, &last)) contour_copy_piece(piece, start, last);
      done = true;
    } catch (const KxOutOfMemory&) {
      failed = true;
    }
    kxv_fail_after(-1);
    ExpectWellFormed(&root);
    ExpectWellFormed(&other);
    contour_free_descendants(&root);
    contour_free_descendants(&other);
  }
  EXPECT_TRUE(failed);
  EXPECT_TRUE(done);
}

}  // namespace
