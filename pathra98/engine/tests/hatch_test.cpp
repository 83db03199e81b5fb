// Polygon lists, the scan-line hatching engine and the hatching drivers.
#include <cmath>
#include <vector>

#include "kxhatch.h"
#include "kxpasses.h"
#include "kxtest.h"

namespace {

using kxtest::Rec;

// Fixture for the hatching tests. Each run writes a file at the one scratch path, closes it and
// reads it back into records, so the checks see what was stored and not only the return value.
// Return values differ in meaning: most orders give the number of strokes, order 5 gives the
// number of connected paths.
class HatchTest : public kxtest::KernelTest {
 protected:
  // Hatches a polygon list into a fresh file and reads the records back.
  int Hatch(std::vector<double>* list, int kind, double spacing, double slope = 0.0) {
    records.clear();
    T_stKxvFile* f = kxv_create(path.c_str());
    EXPECT_TRUE(f);
    EXPECT_EQ(kxv_save_header(f), 0);
    // The engine works on the caller's own array, which is why the list comes in by pointer and
    // some tests compare it with its source afterwards. The last argument, 2.5, is the height
    // found in v[2] of the records.
    int r = hatch_polygons(f, spacing, slope, kind, list->data(), (int)list->size(), 2.5);
    kxv_close(f);
    kxtest::ReadAll(path, &records);
    return r;
  }
  // Counts separate paths: a stroke joined to the one before it continues with line records and
  // adds no start.
  int Starts() const {
    int n = 0;
    for (const T_stKxvRecord& r : records) n += r.type == KXV_START;
    return n;
  }
  // Must stay declared before path, whose initializer calls folder.File; members are initialized
  // in order of declaration.
  kxtest::ScratchFolder folder;
  std::string path = folder.File("hatch.kxv");
  std::vector<T_stKxvRecord> records;
};

// One separator value closes each polygon, the last one included, so a polygon of n corners takes
// 2n + 1 values.
const double S = KX_POLYGON_SEPARATOR;

std::vector<double> Square4() { return {0, 0, 4, 0, 4, 4, 0, 4, S}; }

TEST_F(HatchTest, PolygonListOfRingsAndArcs) {
  T_stContour* c = kxtest::Polygon(&root, {{0, 0}, {4, 0}, {0, 3}});
  T_stPolygonList list;
  ASSERT_EQ(polygon_list_contour(c, &list, 0.01), KX_POLY_OK);
  // Three corners of two values and one separator: 3 * 2 + 1 = 7.
  EXPECT_EQ(list.count, 7);
  EXPECT_EQ(list.polygons, 1);
  EXPECT_EQ(list.capacity, 1024);
  EXPECT_EQ(list.values[0], 0.0);
  EXPECT_EQ(list.values[2], 4.0);
  EXPECT_EQ(list.values[6], S);
  polygon_list_free(&list);
  EXPECT_EQ(list.values, nullptr);

  // A full circle as one arc whose end is its start; tolerance 0 takes a tenth of the radius
  // as sagitta: 2pi / acos(0.9) = 13.9 steps, rounded up.
  T_stContour* circle = contour_new_last_child(&root);
  T_stElement* e = element_append(circle, KX_ARC_CCW);
  e->x = 10;
  e->y = 0;
  e->arc->cx = 0;
  e->arc->cy = 0;
  // Set by hand with the sign that anticlockwise arcs carry: the radius is negative, its magnitude
  // the distance from the centre.
  e->arc->radius = -10;
  ASSERT_EQ(polygon_list_add_ring(circle, &list, 0.0), KX_POLY_OK);
  ASSERT_EQ(list.count, 14 * 2 + 1);
  // Point 13, the last one, is the arc's end itself. The list therefore opens one step after the
  // start, and the shared point appears once.
  EXPECT_DOUBLE_EQ(list.values[26], 10.0);
  EXPECT_DOUBLE_EQ(list.values[27], 0.0);
  for (int i = 0; i < 14; i++)
    EXPECT_NEAR(std::hypot(list.values[2 * i], list.values[2 * i + 1]), 10.0, 1e-9);
  EXPECT_GT(list.values[3], 0.0);  // anticlockwise from (10, 0)
  polygon_list_free(&list);
}

TEST_F(HatchTest, PolygonListRefusesStartElementsAndGrowsByBlocks) {
  T_stContour* open = contour_new_last_child(&root);
  contour_add_start_xy(open, 0, 0);
  contour_add_line_xy(open, 1, 0);
  T_stPolygonList list;
  // A start element marks an open contour, which cannot bound an area. The refusal leaves the list
  // empty, so there is nothing to free before it is used again below.
  EXPECT_EQ(polygon_list_contour(open, &list, 0.01), KX_POLY_UNKNOWN_ELEMENT);
  EXPECT_EQ(list.values, nullptr);
  EXPECT_EQ(list.count, 0);

  std::vector<std::pair<double, double>> many;
  // 600 steps of 0.01 rad reach 5.99, just short of a full turn, so the ring does not overlap
  // itself.
  for (int i = 0; i < 600; i++) many.push_back({std::cos(i * 0.01), std::sin(i * 0.01)});
  T_stContour* big = kxtest::Polygon(&root, many);
  ASSERT_EQ(polygon_list_contour(big, &list, 0.01), KX_POLY_OK);
  // 600 * 2 + 1 = 1201 values no longer fit in 1024, so the capacity becomes 2048.
  EXPECT_EQ(list.count, 1201);
  EXPECT_EQ(list.capacity, 2048);
  polygon_list_free(&list);
}

TEST_F(HatchTest, SquareGivesStrokesBelowItsTopLeftToRight) {
  std::vector<double> list = Square4();
  // The first line lies half a spacing below the top. Height 4 with spacing 1 gives y = 3.5, 2.5,
  // 1.5 and 0.5, each stroke being a start and a line record, 8 in all.
  ASSERT_EQ(Hatch(&list, 1, 1.0), 4);
  ASSERT_EQ(records.size(), 8u);
  for (int i = 0; i < 4; i++) {
    const T_stKxvRecord& a = records[2 * i];
    const T_stKxvRecord& b = records[2 * i + 1];
    EXPECT_EQ(a.type, KXV_START);
    EXPECT_EQ(b.type, KXV_LINE);
    EXPECT_DOUBLE_EQ(a.v[1], 3.5 - i);
    EXPECT_DOUBLE_EQ(b.v[1], 3.5 - i);
    EXPECT_DOUBLE_EQ(a.v[0], 0.0);
    EXPECT_DOUBLE_EQ(b.v[0], 4.0);
    EXPECT_EQ(a.v[2], 2.5);
  }
  EXPECT_EQ(list, Square4());
}

TEST_F(HatchTest, OrdersOfTheStrokes) {
  // Order 2: right to left; order 6: alternate lines.
  std::vector<double> list = Square4();
  ASSERT_EQ(Hatch(&list, 2, 1.0), 4);
  EXPECT_DOUBLE_EQ(records[0].v[0], 4.0);
  EXPECT_DOUBLE_EQ(records[1].v[0], 0.0);
  list = Square4();
  // Record 2k starts stroke k, so strokes 0 and 2 run from x = 0 and stroke 1 runs back from x =
  // 4.
  ASSERT_EQ(Hatch(&list, 6, 1.0), 4);
  EXPECT_DOUBLE_EQ(records[0].v[0], 0.0);
  EXPECT_DOUBLE_EQ(records[2].v[0], 4.0);
  EXPECT_DOUBLE_EQ(records[4].v[0], 0.0);
  // Orders 3 and 4 walk the polygon: every stroke once.
  for (int kind : {3, 4}) {
    list = Square4();
    ASSERT_EQ(Hatch(&list, kind, 1.0), 4) << kind;
    EXPECT_EQ(records.size(), 8u);
  }
  // Order 5 on a convex polygon: one path, strokes alternating, joined along the edges.
  list = Square4();
  ASSERT_EQ(Hatch(&list, 5, 1.0), 1);
  EXPECT_EQ(Starts(), 1);
  std::vector<double> ys;
  for (const T_stKxvRecord& r : records)
    if (r.v[0] == 0.0 || r.v[0] == 4.0) ys.push_back(r.v[1]);
  EXPECT_GE(records.size(), 8u);
  EXPECT_DOUBLE_EQ(records.back().v[1], 0.5);
  for (const T_stKxvRecord& r : records) {
    EXPECT_GE(r.v[0], 0.0);
    EXPECT_LE(r.v[0], 4.0);
  }
}

TEST_F(HatchTest, EveryOrderWritesEveryStrokeOnce) {
  // An outline with a peak at (5, 12) around a rectangular hole from (3, 3) to (7, 6). Lines that
  // meet the hole break into two strokes, so the orders have to cope with more than one stroke on
  // a line.
  const std::vector<double> shape = {0, 0, 10, 0, 10, 10, 5, 12, 0, 10, S, 3, 3, 3, 6, 7, 6, 7, 3, S};
  std::vector<double> first(shape);
  const int strokes = Hatch(&first, 1, 0.7, 0.3);
  ASSERT_GT(strokes, 10);
  std::vector<std::pair<T_stKxvRecord, T_stKxvRecord>> reference;
  // Pairing by twos relies on order 1 writing exactly a start and a line for each stroke.
  for (size_t i = 0; i + 1 < records.size(); i += 2) reference.push_back({records[i], records[i + 1]});
  auto same = [](const T_stKxvRecord& a, const T_stKxvRecord& b) {
    return std::fabs(a.v[0] - b.v[0]) < 1e-9 && std::fabs(a.v[1] - b.v[1]) < 1e-9;
  };
  for (int kind : {2, 3, 4, 5, 6}) {
    std::vector<double> list(shape);
    const int r = Hatch(&list, kind, 0.7, 0.3);
    ASSERT_GT(r, 0) << kind;
    // Order 5 returns paths, which may be fewer than the strokes, so only its sign is checked.
    if (kind != 5) {
      EXPECT_EQ(r, strokes) << kind;
    }
    for (const auto& stroke : reference) {
      int found = 0;
      // Steps by one record, not two, because in a joined path a stroke can begin at any record.
      // Both directions are accepted since the orders reverse strokes; exactly one match means
      // none is lost or drawn twice.
      for (size_t i = 0; i + 1 < records.size(); i++) {
        const T_stKxvRecord& a = records[i];
        const T_stKxvRecord& b = records[i + 1];
        if ((same(a, stroke.first) && same(b, stroke.second)) || (same(a, stroke.second) && same(b, stroke.first)))
          found++;
      }
      EXPECT_EQ(found, 1) << "kind " << kind << " stroke at y " << stroke.first.v[1];
    }
  }
}

TEST_F(HatchTest, IslandsStayEmpty) {
  std::vector<double> list = {0, 0, 10, 0, 10, 10, 0, 10, S, 4, 4, 4, 6, 6, 6, 6, 4, S};
  // Ten lines from y = 9.5 down to 0.5; those at 5.5 and 4.5 are split by the island: 8 + 2 * 2 =
  // 12.
  ASSERT_EQ(Hatch(&list, 1, 1.0), 12);
  for (size_t i = 0; i < records.size(); i += 2) {
    double y = records[i].v[1];
    if (y > 4 && y < 6) {
      bool leftOfIsland = records[i + 1].v[0] <= 4.0 + 1e-9;
      bool rightOfIsland = records[i].v[0] >= 6.0 - 1e-9;
      EXPECT_TRUE(leftOfIsland || rightOfIsland);
    }
  }
}

TEST_F(HatchTest, VertexOnALineCountsOnce) {
  // The line y = 2 passes through the diamond's side vertices.
  std::vector<double> list = {2, 0, 4, 2, 2, 4, 0, 2, S};
  // Spacing 4 puts the only line at 4 - 4 / 2 = 2. Were each side vertex counted for both its
  // edges, the crossings would pair up wrongly and the stroke from 0 to 4 would be lost.
  ASSERT_EQ(Hatch(&list, 1, 4.0), 1);
  EXPECT_DOUBLE_EQ(records[0].v[0], 0.0);
  EXPECT_DOUBLE_EQ(records[1].v[0], 4.0);
  EXPECT_DOUBLE_EQ(records[0].v[1], 2.0);
}

TEST_F(HatchTest, VerticalKindsTurnTheStrokes) {
  std::vector<double> list = Square4();
  ASSERT_EQ(Hatch(&list, 7, 1.0), 4);
  for (int i = 0; i < 4; i++) {
    EXPECT_DOUBLE_EQ(records[2 * i].v[0], 0.5 + i);
    EXPECT_DOUBLE_EQ(records[2 * i].v[1], 0.0);
    EXPECT_DOUBLE_EQ(records[2 * i + 1].v[1], 4.0);
  }
  EXPECT_EQ(list, Square4());  // turned back exactly
}

TEST_F(HatchTest, AngleEntryReducesTheAngle) {
  auto run = [&](double angle, int connected) {
    std::vector<double> list = Square4();
    T_stKxvFile* f = kxv_create(path.c_str());
    kxv_save_header(f);
    int r = hatch_at_angle(f, list.data(), (int)list.size(), 0.0, angle, 1.0, connected);
    kxv_close(f);
    records.clear();
    kxtest::ReadAll(path, &records);
    return r;
  };
  ASSERT_EQ(run(90.0, 0), 4);
  EXPECT_DOUBLE_EQ(records[0].v[0], 0.5);
  // Directions repeat every 180 degrees, so 270 gives the strokes of 90.
  ASSERT_EQ(run(270.0, 0), 4);
  EXPECT_DOUBLE_EQ(records[0].v[0], 0.5);
  ASSERT_EQ(run(179.95, 0), 4);
  // A start at exactly 3.5 is the horizontal result: 179.95 is close enough to 180 to be taken as
  // angle 0.
  EXPECT_DOUBLE_EQ(records[0].v[1], 3.5);
  ASSERT_GT(run(150.0, 0), 0);
  // Copied because the next run clears records. -30 and 150 are the same direction and must give
  // the same strokes.
  std::vector<T_stKxvRecord> at150 = records;
  ASSERT_GT(run(-30.0, 0), 0);
  ASSERT_EQ(records.size(), at150.size());
  for (size_t i = 0; i < records.size(); i++) EXPECT_DOUBLE_EQ(records[i].v[0], at150[i].v[0]);
  EXPECT_EQ(run(45.0, 1), 1);  // connected: one path on a convex square
}

TEST_F(HatchTest, SpacingMustBePositive) {
  for (double spacing : {0.0, -1.0}) {
    std::vector<double> list = Square4();
    // Restarts the error count, so each bad spacing is seen to report exactly one error.
    kx_begin_run();
    EXPECT_EQ(Hatch(&list, 1, spacing), KX_HATCH_BAD_ARGUMENT);
    EXPECT_EQ(kx_error_count(), 1);
    EXPECT_TRUE(records.empty());
  }
}

TEST_F(HatchTest, ContourTreeHatchingInPasses) {
  kxtest::Square(&root, 0, 0, 10, 10);
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  double box[6];
  int count = -1;
  // Tool radius 0 and allowance 0: the contours themselves, three passes 60 degrees apart.
  int r = hatch_contour_tree(f, &root, 0.0, 0.0, 0.0, 1.0, 1, 0, 0.01, -1.0, box, &count, 0, 60.0, 3);
  kxv_close(f);
  EXPECT_EQ(r, 1);
  // The call uses up the tree: afterwards the root has no contours left to hatch again.
  EXPECT_EQ(root.child, nullptr);
  kxtest::ReadAll(path, &records);
  EXPECT_EQ(Starts(), count);
  // One pass over this square at spacing 1 gives 10 strokes, so a count above 11 needs the later
  // passes too.
  EXPECT_GT(count, 10 + 1);
  EXPECT_NEAR(box[0], 0.0, 1e-9);
  EXPECT_NEAR(box[4], 10.0, 1e-9);
  for (const T_stKxvRecord& rec : records) EXPECT_EQ(rec.v[2], -1.0);
}

TEST_F(HatchTest, ContourTreeThatVanishesHasNothingToDo) {
  kxtest::Square(&root, 0, 0, 1, 1);
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  double box[6];
  int count = -1;
  // Radius 2 exceeds the square's half width of 0.5, so the inward offset leaves no area. That
  // gives 0 and a message, and count is still set.
  EXPECT_EQ(hatch_contour_tree(f, &root, 2.0, 0.0, 0.0, 0.2, 0, 0, 0.01, 0.0, box, &count, 1, 0.0, 1), 0);
  kxv_close(f);
  EXPECT_EQ(count, 0);
  EXPECT_NE(std::string(kx_messages()).find("Nothing to do"), std::string::npos);
}

int EscapeAlways(void*) { return 1; }

TEST_F(HatchTest, EscapeGivesAnAbortedResult) {
  kxtest::Square(&root, 0, 0, 10, 10);
  T_stKxInput input = {nullptr, EscapeAlways, nullptr, nullptr};
  kx_set_input(&input);
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  double box[6];
  int count = 0;
  EXPECT_EQ(hatch_contour_tree(f, &root, 0.0, 0.0, 0.0, 1.0, 0, 0, 0.01, 0.0, box, &count, 1, 0.0, 1),
            KX_ABORTED);
  kxv_close(f);
  // Takes the escape hook out again so that later runs are not aborted. The check above is an
  // EXPECT, so this is reached even when it fails.
  kx_set_input(nullptr);
}

TEST_F(HatchTest, PocketOffsetHatchKeepsTheTreeWhenAsked) {
  kxtest::Square(&root, 0, 0, 10, 10);
  kxtest::Square(&root, 20, 0, 30, 10);
  T_stKxvFile* f = kxv_create(path.c_str());
  kxv_save_header(f);
  double box[6];
  int count = -1;
  EXPECT_EQ(pocket_offset_hatch(f, &root, 0.0, 0.0, 90.0, 1.0, 0, 0.0, 0, 0, 0.01, 0.0, 1, box, &count), 1);
  kxv_close(f);
  // Unlike hatch_contour_tree in the tests above, this call leaves both squares under the root.
  EXPECT_EQ(contour_child_count(&root), 2);
  EXPECT_EQ(count, 2);  // one connected path per square
  EXPECT_NEAR(box[0], 0.0, 1e-9);
  // box[3] is the largest x, here the right side of the second square, so the box spans both
  // paths.
  EXPECT_NEAR(box[3], 30.0, 1e-9);
}

}  // namespace
