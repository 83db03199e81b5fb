// Contour records, ring and tree operations, the two size sorts, sort modes and start points,
// index recording and the recorded contours written back in reverse.
#include <cmath>

#include "kxtest.h"
#include "ui/msgbox.h"

using kxtest::Rec;
using kxtest::Square;

class RecordsTest : public kxtest::KernelTest {};

TEST_F(RecordsTest, AppendRingJoinsOrKeepsTheGap) {
  T_stContour* a = contour_new_last_child(&root);
  contour_add_start_xyz(a, 0, 0, 0);
  contour_add_point(a, 1, 0, 0);
  T_stContour* b = contour_new_last_child(&root);
  contour_add_start_xyz(b, 1, 0, 0);  // equal to a's last point: removed
  contour_add_point(b, 2, 0, 0);
  contour_append_ring(a, b);
  EXPECT_EQ(contour_element_count(a), 3);
  EXPECT_EQ(b->head, nullptr);
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xyz(c, 2, 0, 1e-12);  // differs in z: kept as a line
  contour_add_point(c, 3, 0, 0);
  contour_append_ring(a, c);
  EXPECT_EQ(contour_element_count(a), 5);
  EXPECT_EQ(a->head->prev->x, 3.0);
  EXPECT_EQ(a->head->prev->prev->type, KX_LINE);
  for (const T_stElement* e = a->head->next; e != a->head; e = e->next) EXPECT_EQ(e->owner, a);
  T_stContour* d = contour_new_last_child(&root);
  contour_add_start_xyz(d, -2, 0, 0);
  contour_add_point(d, -1, 0, 0);
  contour_prepend_ring(a, d);
  EXPECT_EQ(a->head->x, -2.0);
  EXPECT_EQ(contour_element_count(a), 7);
}

TEST_F(RecordsTest, UnlinkingTheOnlyElementEmptiesTheContour) {
  T_stContour* c = contour_new_last_child(&root);
  T_stElement* e = contour_add_line_xy(c, 1, 1);
  element_remove(e);
  EXPECT_EQ(c->head, nullptr);
  qv::ui::MessageBoxRecorder boxes;
  T_stElement* line = element_new(KX_LINE);
  element_add_arc_data(line);
  EXPECT_EQ(line->arc, nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "ajout_info_supplement() : Unknown data");
  element_free(line);
}

// Memory failing at an arc's data, after its element came from the pool: the element goes back
// as well, whichever way the arc is made.
TEST_F(RecordsTest, AnArcWithoutMemoryForItsDataGivesItsElementBack) {
  T_stContour* c = contour_new_last_child(&root);
  contour_add_start_xy(c, 1, 0);
  const T_stKxRecordCounts before = kx_record_counts();
  const T_stKxPoint end{-1, 0, 0}, centre{0, 0, 0};
  using Make = void (*)(T_stContour*, const T_stKxPoint*, const T_stKxPoint*);
  const Make makes[] = {
      [](T_stContour* k, const T_stKxPoint* e, const T_stKxPoint* m) { contour_add_ccw_arc(k, e, m, 0.0); },
      [](T_stContour* k, const T_stKxPoint* e, const T_stKxPoint* m) {
        contour_add_cw_arc_xy(k, e->x, e->y, m->x, m->y, 1.0);
      },
      [](T_stContour*, const T_stKxPoint*, const T_stKxPoint*) { element_free(element_new(KX_ARC_CW)); },
  };
  for (const Make make : makes) {
    kxv_fail_after(1);  // the element is the first request, its arc data the second
    EXPECT_THROW(make(c, &end, &centre), KxOutOfMemory);
    kxv_fail_after(-1);
    const T_stKxRecordCounts after = kx_record_counts();
    EXPECT_EQ(after.elements, before.elements);
    EXPECT_EQ(after.arcs, before.arcs);
    EXPECT_EQ(contour_element_count(c), 1);
  }
}

TEST_F(RecordsTest, CountsAndTreeShape) {
  EXPECT_EQ(contour_tree_count(&root), 0);
  T_stContour* a = Square(&root, 0, 0, 10, 10);
  Square(a, 1, 1, 2, 2, false);
  Square(&root, 20, 0, 30, 10);
  EXPECT_EQ(contour_tree_count(&root), 3);
  EXPECT_EQ(contour_child_count(&root), 2);
  contour_tree_number(&root);
  EXPECT_EQ(a->child->index, 1);
  EXPECT_EQ(a->next->index, 2);
  contour_flatten(&root);
  EXPECT_EQ(contour_child_count(&root), 3);
  EXPECT_EQ(a->child, nullptr);
  for (T_stContour* k = root.child; k; k = k->next) EXPECT_EQ(k->parent, &root);
  contour_split_first(&root);
  EXPECT_EQ(contour_child_count(&root), 1);
  EXPECT_EQ(contour_child_count(a), 2);
  T_stContour copy;
  contour_init(&copy);
  EXPECT_EQ(contour_copy_tree_two_levels(&copy, &root), 3);
  EXPECT_EQ(contour_element_count(copy.child), 4);
  contour_free_descendants(&copy);
}

TEST_F(RecordsTest, SwapsKeepTheChainsSound) {
  T_stContour* c[4];
  for (int i = 0; i < 4; ++i) c[i] = Square(&root, 10 * i, 0, 10 * i + 1, 1);
  contour_swap_siblings(c[0], c[1]);  // adjacent, with the first child
  contour_swap_siblings(c[0], c[3]);  // apart
  std::vector<T_stContour*> order;
  for (T_stContour* k = root.child; k; k = k->next) order.push_back(k);
  const std::vector<T_stContour*> expected = {c[1], c[3], c[2], c[0]};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(root.child->prev, nullptr);
  for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i]->prev, order[i - 1]);
}

TEST_F(RecordsTest, SortByNetArea) {
  T_stContour* holed = Square(&root, 0, 0, 10, 10);  // 100 with an island of 81: net 19
  T_stContour* island = Square(holed, 0.5, 0.5, 9.5, 9.5, false);
  island->area = -81.0;
  T_stContour* solid = Square(&root, 20, 0, 25, 5);  // 25
  EXPECT_EQ(contour_sort_by_area(&root, 0), 2);      // descending by net area
  EXPECT_EQ(root.child, solid);
  EXPECT_EQ(contour_sort_by_area(&root, 2), 2);      // descending by plain area
  EXPECT_EQ(root.child, holed);
  contour_sort_by_element_count(&root);
  EXPECT_EQ(root.child, solid);
}

TEST_F(RecordsTest, StartPointsAndSortModes) {
  T_stContour* sq = Square(&root, 0, 0, 10, 10);
  const T_stKxPoint near = {10.5, 9, 0};
  contour_set_start_nearest(sq, &near);
  double x, y;
  contour_start_xy(sq, &x, &y);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(y, 10.0);
  contour_set_start_lowest(sq);
  contour_start_xy(sq, &x, &y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  // Mode 3 restores each ring's head nearest its recorded start point.
  sq->sx = 10;
  sq->sy = 0;
  contour_tree_sort(&root, 3, 0.0, nullptr);
  contour_start_xy(sq, &x, &y);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(y, 0.0);
  // A level above every element: modes 1 and 7 fall back to the lowest / nearest start.
  contour_set_z(sq, -1.0);
  const T_stKxPoint ref = {0, 10, 0};
  EXPECT_EQ(contour_set_start_nearest_at_level(sq, &ref, 5.0), 0);
  T_stKxPoint moving = ref;
  contour_tree_sort(&root, 7, 5.0, &moving);
  contour_start_xy(sq, &x, &y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 10.0);
  EXPECT_EQ(moving.y, 10.0);
  // Open contours never get a new head.
  T_stContour* open = contour_new_last_child(&root);
  T_stElement* head = contour_add_start_xy(open, 5, 5);
  contour_add_line_xy(open, 6, 5);
  contour_update_box(open);
  for (int mode = 0; mode < 8; ++mode) {
    contour_tree_sort(&root, mode, 0.0, nullptr);
    EXPECT_EQ(open->head, head) << mode;
  }
}

TEST_F(RecordsTest, NearestCornerChainAndFrame) {
  Square(&root, 50, 50, 51, 51);
  Square(&root, 0, 0, 1, 1);
  Square(&root, 20, 20, 21, 21);
  T_stKxPoint ref = {0, 0, 0};
  contour_tree_sort(&root, 4, 0.0, &ref);
  EXPECT_EQ(root.child->xmax, 1.0);
  EXPECT_EQ(root.child->next->xmax, 21.0);
  EXPECT_NEAR(ref.x, 50.0, 1e-9);
  contour_tree_box(&root);
  contour_tree_add_frame(&root, 5.0);
  T_stContour* last = root.child;
  while (last->next) last = last->next;
  EXPECT_EQ(last->tag, -1);
  EXPECT_GT(last->area, 0.0);
  contour_tree_remove_frame(&root);
  EXPECT_EQ(contour_child_count(&root), 3);
}

TEST_F(RecordsTest, SharpCornersOfAnIslandOffset) {
  T_stCalcul calc = {};
  calc.pps = 0.1;
  calc.fld = 0.05;
  calc.atir = 2.3561945;
  calc.tapmin = 0.392699;
  calc.tapmax = 2.748893;
  calc.tap = 1;
  kx_init_calc(&calc, 1.0);
  T_stContour* island = Square(&root, 0, 0, 10, 10, false);
  T_stContour offsets;
  contour_init(&offsets);
  T_stContour* n = contour_new_first_child(&offsets);
  contour_offset_elements(island, n, 1.0);  // away from the island: corner arcs at right turns
  contour_update_box(n);
  ASSERT_EQ(contour_element_count(n), 8);
  // The corner arcs derive from one source element each, as their preceding lines do.
  contour_tree_sharpen_corners(&offsets);
  int arcs = 0;
  const T_stElement* e = n->head;
  do {
    arcs += element_is_arc(e) ? 1 : 0;
    e = e->next;
  } while (e != n->head);
  EXPECT_EQ(arcs, 0);
  EXPECT_EQ(contour_element_count(n), 12);
  contour_update_box(n);
  EXPECT_NEAR(n->xmin, -1.0, 1e-9);
  EXPECT_NEAR(n->ymax, 11.0, 1e-9);
  contour_free_descendants(&offsets);
}

TEST_F(RecordsTest, RecordedContoursWrittenBackInReverse) {
  kxtest::ScratchFolder dir;
  const std::string in = dir.File("in.kxv"), out = dir.File("out.kxv");
  T_stKxvFile* f = kxv_create(in.c_str());
  kxv_save_header(f);
  const int previous = contour_set_index_recording(1);
  for (int i = 0; i < 3; ++i) {
    // Clockwise rings with a vertex in the middle of the bottom side: the link to the next ring
    // leaves there to the right, inwards.
    const double lo = -i, hi = 10 + i;
    T_stContour* sq = kxtest::Polygon(&root, {{lo, hi}, {hi, hi}, {hi, lo}, {5, lo}, {lo, lo}});
    contour_insert_start(sq);
    ASSERT_EQ(contour_write_ring(sq, f, 0), 0);
  }
  contour_set_index_recording(previous);
  kxv_close(f);
  ASSERT_EQ(contour_index_count(), 3);
  std::vector<long> offsets(contour_index_array(), contour_index_array() + 3);
  contour_index_reset();
  EXPECT_EQ(offsets[0], 324);
  f = kxv_open(in.c_str());
  T_stKxvFile* o = kxv_create(out.c_str());
  kxv_save_header(o);
  T_stKxPoint pos = {5, -10, 0};
  ASSERT_EQ(kxv_write_recorded_reverse(o, f, offsets.data(), 3, &pos, 1.0), 1);
  kxv_close(f);
  kxv_close(o);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(out, &back), 0);
  int starts = 0;
  for (const T_stKxvRecord& r : back) starts += r.type == 0 ? 1 : 0;
  EXPECT_EQ(starts, 1);  // the outermost ring starts, the others are linked without lifting
  EXPECT_GE(back.size(), 12u);
}

TEST_F(RecordsTest, CopyingContoursBetweenFiles) {
  kxtest::ScratchFolder dir;
  const std::string in = dir.File("in.kxv"), out = dir.File("out.kxv");
  ASSERT_TRUE(kxtest::WriteFile(in, {Rec(10, 0, 0, 0), Rec(1, 1, 0, 0), Rec(0, 5, 5, 0), Rec(1, 6, 6, 0)}));
  T_stKxvFile* fi = kxv_open(in.c_str());
  T_stKxvFile* fo = kxv_create(out.c_str());
  kxv_save_header(fo);
  EXPECT_EQ(kxv_copy_contours(fo, fi, 0), 0);
  kxv_close(fi);
  kxv_close(fo);
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(out, &back);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0].type, 0);  // a leading open start is written as a start
}
