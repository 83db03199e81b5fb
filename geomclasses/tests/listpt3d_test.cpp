/*
 * Exercises point lists and lists of lists: filling, bounding boxes, raw elements, index wrapping
 * and growth. Points go in between BeginAdd and EndAdd, and EndAdd also settles the box,
 * optionally widened by a seed point. Lists placed in a parent can answer indexes outside their
 * own range from neighbouring lists, so several tests build small trees and read across their
 * borders.
 */
#include "geomclasses/listpt3d.h"

#include <gtest/gtest.h>

namespace {
// The list is allocated with new. The caller must delete it or hand it to a parent list, which
// then owns it.
CListPt3D* MakeList(std::initializer_list<double> xs, double y = 0, bool closed = false) {
  CListPt3D* l = new CListPt3D;
  l->BeginAdd();
  for (double x : xs) l->AddPoint(CVect3D(x, y, 0));
  l->EndAdd(nullptr);
  l->SetClosed(closed);
  return l;
}

// A failed lookup is recorded as a test failure but does not stop the test; the x of the default
// point is returned then.
double X(CListPt3D& l, int index) {
  CVect3D p;
  EXPECT_TRUE(l.GetPoint(index, p)) << index;
  return p.x;
}
}  // namespace

TEST(ListPt3D, FillingBeyondTheBufferKeepsOrder) {
  CListPt3D l;
  l.BeginAdd();
  for (int i = 0; i < 70000; ++i) l.AddPoint(CVect3D(i, -i, 0.5 * i));
  l.EndAdd(nullptr);
  ASSERT_EQ(l.GetSize(), 70000);
  // The indexes sit at both ends and on either side of 32768 and 65536, where a block border or a
  // 16-bit count would disturb the order.
  for (int i : {0, 32767, 32768, 65535, 65536, 69999}) {
    CVect3D p;
    ASSERT_TRUE(l.GetPoint(i, p));
    EXPECT_EQ(p, CVect3D(i, -i, 0.5 * i));
  }
  EXPECT_EQ(l.GetBox().m_min, CVect3D(0, -69999, 0));
  EXPECT_EQ(l.GetBox().m_max, CVect3D(69999, 0, 34999.5));
}

TEST(ListPt3D, BoxesFromSeedsAndEmptyLists) {
  CListPt3D one;
  one.BeginAdd();
  one.AddPoint(CVect3D(1, 2, 3));
  one.EndAdd(nullptr);
  EXPECT_EQ(one.GetBox().m_min, CVect3D(1, 2, 3));
  EXPECT_EQ(one.GetBox().m_max, CVect3D(1, 2, 3));
  const CVect3D seed(0, 0, 0);
  // A second EndAdd works out the box again, this time with the seed. The box now reaches from the
  // seed to (1, 2, 3), though the seed does not become an element.
  one.EndAdd(&seed);
  EXPECT_EQ(one.GetBox().m_min, CVect3D(0, 0, 0));
  EXPECT_EQ(one.GetBox().m_max, CVect3D(1, 2, 3));
  CListPt3D none;
  none.BeginAdd();
  none.EndAdd(nullptr);
  // An empty box is inverted, minimum above maximum, so that taking a union with real points
  // yields just those points.
  EXPECT_EQ(none.GetBox().m_min, CVect3D(1e101, 1e101, 1e101));
  EXPECT_EQ(none.GetBox().m_max, CVect3D(-1e101, -1e101, -1e101));
}

TEST(ListPt3D, ElementsAreRawRecords) {
  // The record starts with three doubles laid out like a point, so the list can treat its front as
  // coordinates and carry the tag along as raw bytes.
  struct Record {
    double x, y, z;
    int tag;
  };
  CListPt3D l(sizeof(Record));
  l.BeginAdd();
  const Record r{1, 2, 3, 42};
  l.AddPoint(&r);
  l.AddPoint(CVect3D(4, 5, 6));
  l.EndAdd(nullptr);
  EXPECT_EQ(static_cast<Record*>(l.GetAt(0))->tag, 42);
  // Adding a plain point to a list with larger elements must leave the remaining bytes zero, hence
  // tag 0.
  EXPECT_EQ(static_cast<Record*>(l.GetAt(1))->tag, 0);
  EXPECT_EQ(static_cast<Record*>(l.GetAt(1))->y, 5.0);
  CListPt3D small(4);  // raised to a whole point
  EXPECT_EQ(small.GetElementSize(), CListPt3D::kPointElementSize);
  CListPt3D copy(l);
  EXPECT_EQ(copy.GetSize(), 2);
  EXPECT_EQ(static_cast<Record*>(copy.GetAt(0))->tag, 42);
  EXPECT_EQ(copy.GetParent(), nullptr);
}

TEST(ListPt3D, ClosedListsWrap) {
  CListPt3D* l = MakeList({0, 1, 2, 3, 4}, 0, true);
  // With five points, 7 wraps to 7 - 5 = 2, and -6 wraps to -6 + 10 = 4.
  EXPECT_EQ(X(*l, 7), 2.0);
  EXPECT_EQ(X(*l, -1), 4.0);
  EXPECT_EQ(X(*l, -6), 4.0);
  delete l;
}

TEST(ListPt3D, RowsOfAGridContinueIntoTheirNeighbours) {
  CListListPt3D grid;
  grid.BeginAdd();
  CListPt3D* rows[3] = {MakeList({0, 1, 2}), MakeList({10, 11}), MakeList({20, 21, 22})};
  for (CListPt3D* r : rows) grid.Add(r);
  grid.EndAdd(nullptr);
  EXPECT_EQ(rows[1]->GetParent(), &grid);
  // Row 1 holds two points, so index 2 is the first of row 2 and 4 its third. Going back, -1 is
  // the last point of row 0 and -3 its first.
  EXPECT_EQ(X(*rows[1], -1), 2.0);
  EXPECT_EQ(X(*rows[1], 2), 20.0);
  EXPECT_EQ(X(*rows[1], 4), 22.0);
  EXPECT_EQ(X(*rows[1], -3), 0.0);
  EXPECT_EQ(rows[0]->GetAt(-1), nullptr);
  EXPECT_EQ(rows[2]->GetAt(3), nullptr);
  grid.SetClosed(true);
  EXPECT_EQ(X(*rows[0], -1), 22.0);
  EXPECT_EQ(X(*rows[2], 3), 0.0);
  EXPECT_EQ(X(*rows[0], 8 * 10 + 1), 1.0);  // many turns of the ring of 8 points
  EXPECT_EQ(grid.GetBox().m_max, CVect3D(22, 0, 0));
}

TEST(ListPt3D, RingsWithoutPointsGiveNothing) {
  CListListPt3D ring;
  ring.Add(new CListPt3D);
  ring.Add(new CListPt3D);
  ring.SetClosed(true);
  // The search through a closed ring must end even when no member has a point to offer; continuing
  // until one is found would circle forever.
  EXPECT_EQ(static_cast<CListPt3D*>(ring.GetAt(0))->GetAt(0), nullptr);
  EXPECT_EQ(static_cast<CListPt3D*>(ring.GetAt(1))->GetAt(-3), nullptr);
  CListPt3D closedEmpty;
  closedEmpty.SetClosed(true);
  // Wrapping by the size would divide by zero here, so an empty closed list has to answer null
  // first.
  EXPECT_EQ(closedEmpty.GetAt(1), nullptr);
}

TEST(ListPt3D, NeighboursThatAreListsOfListsGiveNothing) {
  CListListPt3D top;
  CListListPt3D* level = new CListListPt3D;
  CListPt3D* only = MakeList({1, 2});
  level->Add(only);
  top.Add(level);
  top.Add(new CListListPt3D);
  EXPECT_EQ(only->GetAt(2), nullptr);  // next of level is a list of lists
  EXPECT_TRUE(IsContourLevel(level));
  EXPECT_FALSE(IsContourLevel(&top));
}

TEST(ListListPt3D, GrowsByBlocksAndOwnsItsMembers) {
  CListListPt3D l;
  EXPECT_EQ(l.GetCapacity(), 128);
  for (int i = 0; i < 128; ++i) l.Add(new CListPt3D);
  EXPECT_EQ(l.GetCapacity(), 128);
  l.Add(MakeList({5}));
  EXPECT_EQ(l.GetCapacity(), 256);
  EXPECT_EQ(l.GetSize(), 129);
  l.EndAdd(nullptr);
  EXPECT_EQ(l.GetBox().m_max.x, 5.0);  // empty members leave the union alone

  // The one-argument constructor starts like the default one.
  CListListPt3D other(7);
  EXPECT_EQ(other.GetSize(), 0);
  EXPECT_EQ(other.GetCapacity(), 128);
  EXPECT_FALSE(other.IsClosed());
  EXPECT_EQ(other.GetParent(), nullptr);
  other.Add(MakeList({1}));
  EXPECT_EQ(other.GetSize(), 1);
}

TEST(ListPt3D, OnlyOneListFillsAtATime) {
  CListPt3D a, b;
  a.BeginAdd();
  a.AddPoint(CVect3D(1, 0, 0));
  b.BeginAdd();  // an unfinished sequence keeps its points
  b.AddPoint(CVect3D(2, 0, 0));
  b.EndAdd(nullptr);
  // Finishing the first list after the second has taken over the filling must not draw in the
  // second list's point; both end with one.
  a.EndAdd(nullptr);
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(b.GetSize(), 1);
  {
    // This list is destroyed with its sequence still open. The next list to fill must not reach
    // back to it, and must receive its own point alone.
    CListPt3D gone;
    gone.BeginAdd();
    gone.AddPoint(CVect3D(3, 0, 0));
  }
  CListPt3D c;
  c.AddPoint(CVect3D(4, 0, 0));  // takes the buffer by itself
  c.EndAdd(nullptr);
  EXPECT_EQ(c.GetSize(), 1);
}
