// The ten contour-set slots, filling a set and reading it back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/contourset.h"
#include "curves/engine/contourengine.h"
#include "engine_fixture.h"

namespace {

// One record as the read calls hand it out: type 0 is a contour's start, 1 a line, 2 a clockwise
// arc, 3 a counter-clockwise arc. x and y are the end point, cx and cy the centre, which the tests
// check for arcs alone.
struct Read {
  int type;
  double x, y, cx, cy;
};

// Starts a read with ContourSetGetElement and follows it with ContourSetGetNext until a call stops
// answering 1, so a refused handle gives an empty vector.
std::vector<Read> ReadAll(int handle) {
  std::vector<Read> out;
  Read r{};
  // Non-zero on purpose: the checks for 0 below pass only if the call really writes both outputs.
  int ri = 7;
  double rd = 7.0;
  int ok = ContourSetGetElement(handle, &r.type, &r.x, &r.y, &r.cx, &r.cy, &ri, &rd);
  while (ok == 1) {
    EXPECT_EQ(ri, 0);
    EXPECT_EQ(rd, 0.0);
    out.push_back(r);
    // Ends the loop should a read never finish, for instance on a ring of elements that is not
    // recognised as closed.
    if (out.size() > 1000) break;
    ok = ContourSetGetNext(handle, &r.type, &r.x, &r.y, &r.cx, &r.cy, &ri, &rd);
  }
  return out;
}

// Frees all ten slots after each test, so tests may leave sets behind and still count on handles
// starting at 0. Slots already free do no harm, as freeing one just answers 1.
class ContourSetTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    for (int i = 0; i < 10; ++i) ContourSetFree(i);
    EngineTest::TearDown();
  }
};

TEST_F(ContourSetTest, TenSlotsLowestFreeFirst) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ContourSetNew(), i);
  EXPECT_EQ(ContourSetNew(), -1);
  EXPECT_EQ(ContourSetFree(3), 1);
  EXPECT_EQ(ContourSetNew(), 3);
}

TEST_F(ContourSetTest, FreeChecksTheIndexAndAcceptsAFreeSlot) {
  EXPECT_EQ(ContourSetFree(10), 0);
  EXPECT_EQ(ContourSetFree(-1), 0);
  // The answer tells whether the index is in 0 to 9, not whether a set was there.
  EXPECT_EQ(ContourSetFree(4), 1);  // never taken
  const int h = ContourSetNew();
  ContourSetMoveTo(h, 0, 0);
  ContourSetLineTo(h, 1, 0);
  EXPECT_EQ(ContourSetFree(h), 1);
  EXPECT_EQ(ContourSetFree(h), 1);
  EXPECT_EQ(kxset::contour_set_view(h), nullptr);
}

TEST_F(ContourSetTest, ElementFunctionsRefuseBadHandlesAndMissingContour) {
  const int h = ContourSetNew();
  // No current contour yet: lines and arcs are refused, nothing is added.
  EXPECT_EQ(ContourSetLineTo(h, 1, 1), 0);
  EXPECT_EQ(ContourSetArcCW(h, 1, 1, 0, 0), 0);
  EXPECT_EQ(ContourSetArcCCW(h, 1, 1, 0, 0), 0);
  // The refused calls must not have created a contour on the quiet.
  EXPECT_EQ(kxset::contour_set_view(h)->child, nullptr);
  // -1 and 10 lie just outside the valid range.
  for (int bad : {-1, 10, 5}) {  // 5 is a free slot
    EXPECT_EQ(ContourSetBegin(bad), 0);
    EXPECT_EQ(ContourSetMoveTo(bad, 0, 0), 0);
    EXPECT_EQ(ContourSetLineTo(bad, 1, 0), 0);
    EXPECT_EQ(ContourSetArcCW(bad, 1, 0, 0, 0), 0);
    EXPECT_EQ(ContourSetArcCCW(bad, 1, 0, 0, 0), 0);
    int t;
    double x, y, cx, cy, rd;
    int ri;
    EXPECT_EQ(ContourSetGetElement(bad, &t, &x, &y, &cx, &cy, &ri, &rd), 0);
    EXPECT_EQ(ContourSetGetNext(bad, &t, &x, &y, &cx, &cy, &ri, &rd), 0);
  }
  EXPECT_EQ(ContourSetMoveTo(h, 0, 0), 1);
  EXPECT_EQ(ContourSetLineTo(h, 1, 0), 1);
}

TEST_F(ContourSetTest, OpenPolylineReadsStartThenElementsAndSkipsEmptyContours) {
  const int h = ContourSetNew();
  // Added straight on the root, since the public calls used here give a contour at least a start.
  // Taking the root also drops the current contour, so this has to come before ContourSetMoveTo,
  // and the second one after the last element.
  contour_new_last_child(kxset::contour_set_root(h));  // a contour without elements
  ContourSetMoveTo(h, 1, 2);
  ContourSetLineTo(h, 3, 2);
  ContourSetArcCCW(h, 5, 2, 4, 2);
  contour_new_last_child(kxset::contour_set_root(h));
  const std::vector<Read> r = ReadAll(h);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].type, 0);
  EXPECT_EQ(r[0].x, 1);
  EXPECT_EQ(r[0].y, 2);
  EXPECT_EQ(r[1].type, 1);
  EXPECT_EQ(r[1].x, 3);
  EXPECT_EQ(r[2].type, 3);
  EXPECT_EQ(r[2].x, 5);
  EXPECT_EQ(r[2].cx, 4);
  EXPECT_EQ(r[2].cy, 2);
  int t;
  double x, y, cx, cy, rd;
  int ri;
  // A read that has reached its end keeps answering 0 and does not start over.
  EXPECT_EQ(ContourSetGetNext(h, &t, &x, &y, &cx, &cy, &ri, &rd), 0);
}

TEST_F(ContourSetTest, ClosedTriangleReadsFromItsLastPoint) {
  const int h = ContourSetNew();
  ContourSetMoveTo(h, 0, 0);
  ContourSetLineTo(h, 4, 0);
  ContourSetLineTo(h, 0, 3);
  ContourSetLineTo(h, 0, 0);
  ASSERT_EQ(kxset::contour_set_close(kxset::contour_set_root(h), 1e-10), 1);
  const std::vector<Read> r = ReadAll(h);
  // Closing does not shorten the read: the start at (0, 0) comes first, and the third line still
  // ends there.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].type, 0);
  EXPECT_EQ(r[0].x, 0);
  EXPECT_EQ(r[0].y, 0);
  EXPECT_EQ(r[1].x, 4);
  EXPECT_EQ(r[2].y, 3);
  EXPECT_EQ(r[3].x, 0);
  EXPECT_EQ(r[3].y, 0);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(r[static_cast<size_t>(i)].type, 1);
}

TEST_F(ContourSetTest, SeveralContoursAndSeparatorsReadInOrder) {
  const int h = ContourSetNew();
  ContourSetMoveTo(h, 0, 0);
  ContourSetLineTo(h, 1, 0);
  EXPECT_EQ(ContourSetBegin(h), 1);
  ContourSetMoveTo(h, 5, 5);
  ContourSetArcCW(h, 7, 5, 6, 5);
  const T_stContour* root = kxset::contour_set_view(h);
  // The line's contour, the separator and the arc's contour.
  ASSERT_EQ(enginetest::Contours(root), 3);
  EXPECT_EQ(root->child->next->parity, kxset::kKindSeparator);
  const std::vector<Read> r = ReadAll(h);
  // Start and line; the separator's lone start at (0, 0); start and arc.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[2].type, 0);
  EXPECT_EQ(r[2].x, 0);
  EXPECT_EQ(r[3].type, 0);
  EXPECT_EQ(r[3].x, 5);
  EXPECT_EQ(r[4].type, 2);
  EXPECT_EQ(r[4].cx, 6);
}

// The end points are chosen so that start and end lie at different distances from the centre. The
// clockwise arc runs from (0, 0) to (3, 4) around (0, 4), distances 4 and 3, and stores 3; the
// other runs from (3, 4) to (6, 8) around (6, 4), distances 3 and 4, and stores -4. The size thus
// comes from the end point and the sign from the direction.
TEST_F(ContourSetTest, ArcRadiusSignFollowsTheDirection) {
  const int h = ContourSetNew();
  ContourSetMoveTo(h, 0, 0);
  ContourSetArcCW(h, 3, 4, 0, 4);
  ContourSetArcCCW(h, 6, 8, 6, 4);
  const T_stContour* c = kxset::contour_set_view(h)->child;
  // The head element holds the start point, so the first arc is the one after it.
  const T_stElement* cw = c->head->next;
  const T_stElement* ccw = cw->next;
  EXPECT_EQ(cw->type, KX_ARC_CW);
  EXPECT_DOUBLE_EQ(cw->arc->radius, 3.0);
  EXPECT_EQ(ccw->type, KX_ARC_CCW);
  EXPECT_DOUBLE_EQ(ccw->arc->radius, -4.0);
}

TEST_F(ContourSetTest, ReadingStopsWhenItsSetIsFreedOrForgotten) {
  const int a = ContourSetNew();
  const int b = ContourSetNew();
  for (int h : {a, b}) {
    ContourSetMoveTo(h, 0, 0);
    ContourSetLineTo(h, 1, 0);
    ContourSetLineTo(h, 2, 0);
  }
  int t;
  double x, y, cx, cy, rd;
  int ri;
  ASSERT_EQ(ContourSetGetElement(a, &t, &x, &y, &cx, &cy, &ri, &rd), 1);
  EXPECT_EQ(ContourSetGetNext(b, &t, &x, &y, &cx, &cy, &ri, &rd), 0);  // b is not being read
  ContourSetFree(a);
  EXPECT_EQ(ContourSetGetNext(a, &t, &x, &y, &cx, &cy, &ri, &rd), 0);
  ASSERT_EQ(ContourSetGetElement(b, &t, &x, &y, &cx, &cy, &ri, &rd), 1);
  kxset::contour_set_forget_cursor(b);
  EXPECT_EQ(ContourSetGetNext(b, &t, &x, &y, &cx, &cy, &ri, &rd), 0);
  EXPECT_EQ(ContourSetLineTo(b, 3, 0), 0);  // the current contour is forgotten as well
  // An operation taking the root to change the set does the same: here it frees the contours.
  ContourSetMoveTo(b, 0, 0);
  // The read is started anew so that the 0 below comes from taking the root, not from the earlier
  // forgetting.
  ASSERT_EQ(ContourSetGetElement(b, &t, &x, &y, &cx, &cy, &ri, &rd), 1);
  contour_free_descendants(kxset::contour_set_root(b));
  EXPECT_EQ(ContourSetGetNext(b, &t, &x, &y, &cx, &cy, &ri, &rd), 0);
  EXPECT_EQ(ContourSetLineTo(b, 3, 0), 0);
  EXPECT_EQ(ContourSetMoveTo(b, 1, 1), 1);
  EXPECT_EQ(enginetest::Contours(kxset::contour_set_view(b)), 1);
}

TEST_F(ContourSetTest, OutOfMemoryFailsTheCallAndLeavesTheSetUsable) {
  // 0 makes the very next allocation fail; -1 switches the failures off again.
  kxv_fail_after(0);
  EXPECT_EQ(ContourSetNew(), -1);
  kxv_fail_after(-1);
  const int h = ContourSetNew();
  ASSERT_GE(h, 0);
  ContourSetMoveTo(h, 0, 0);
  kxv_fail_after(0);
  EXPECT_EQ(ContourSetLineTo(h, 1, 0), 0);
  EXPECT_EQ(ContourSetMoveTo(h, 5, 5), 0);  // no half-made contour is left behind
  EXPECT_EQ(ContourSetBegin(h), 0);
  kxv_fail_after(-1);
  EXPECT_EQ(enginetest::Contours(kxset::contour_set_view(h)), 1);
  // Just the start element: the refused line left nothing behind.
  EXPECT_EQ(enginetest::Count(kxset::contour_set_view(h)->child), 1);
  // The failed ContourSetMoveTo and ContourSetBegin left the first contour current, so the line
  // continues from (0, 0) and the read gives two records.
  EXPECT_EQ(ContourSetLineTo(h, 1, 0), 1);
  EXPECT_EQ(ReadAll(h).size(), 2u);
  EXPECT_EQ(ContourSetFree(h), 1);
}

}  // namespace
