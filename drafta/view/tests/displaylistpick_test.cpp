// Display-list picking on hand-made scenes: nearest object by mark and by segment, object lists,
// attribution through nested and unpickable objects, ties, intersections and cutting.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "afx/collections.h"
#include "dltest.h"
#include "geomclasses/dte.h"

namespace {

void Segments(CDisplayList& dl, CObDrafta* object, int pickable, const std::vector<POINT>& pts) {
  dl.BeginObject(nullptr, object, pickable);
  dl.PolylineStart();
  for (const POINT& p : pts) dl.PolylinePoint(p.x, p.y);
  dl.PolylineEnd();
  dl.EndObject(nullptr, object);
}

void Mark(CDisplayList& dl, CObDrafta* object, int x, int y) {
  dl.BeginObject(nullptr, object, 1);
  dl.PointMark(x, y, 2);
  dl.EndObject(nullptr, object);
}

std::vector<CObDrafta*> ListOf(const CObList& l) {
  std::vector<CObDrafta*> out;
  for (POSITION p = l.GetHeadPosition(); p;) out.push_back(static_cast<CObDrafta*>(l.GetNext(p)));
  return out;
}

}  // namespace

TEST(DisplayListPick, SquaredDistanceToSegment) {
  struct Case {
    POINT p, a, b;
    double d;
  } cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, 9.0},    // foot inside
      {{-3, 4}, {0, 0}, {10, 0}, 25.0},  // beyond the first end
      {{13, 4}, {0, 0}, {10, 0}, 25.0},  // beyond the second end
      {{3, 4}, {0, 0}, {0, 0}, 25.0},    // a point
      {{3, 4}, {0, 0}, {0, 0}, 25.0},
      {{1, 1}, {0, 0}, {1, 1}, 0.0},     // on an end
      {{0, 2}, {0, 0}, {2, 2}, 2.0},     // diagonal
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(CDisplayList::SquaredDistanceToSegment(c.p, c.a, c.b), c.d)
        << c.p.x << "," << c.p.y << " to " << c.a.x << "," << c.a.y << "-" << c.b.x << "," << c.b.y;
}

TEST(DisplayListPick, NearestObjectByMarkBySegmentAndBoth) {
  CDisplayList dl;
  dl.SetPickTolerance(10);
  NamedLeaf lineA("A"), lineB("B"), markM("M"), markN("N");
  Segments(dl, &lineA, 1, {{0, 0}, {100, 0}});
  Segments(dl, &lineB, 1, {{0, 20}, {100, 20}});
  Mark(dl, &markM, 50, 8);
  Mark(dl, &markN, 90, 30);
  struct Case {
    POINT at;
    CObDrafta *byMark, *byLine, *byBoth;
  } cases[] = {
      {{50, 2}, &markM, &lineA, &lineA},     // line A at 2, mark M at 6
      {{50, 7}, &markM, &lineA, &markM},     // mark M at 1, line A at 7
      {{50, 14}, &markM, &lineB, &markM},    // M at 6, B at 6: the later record (the mark)
      {{90, 24}, &markN, &lineB, &lineB},    // B at 4, N at 6
      {{200, 0}, nullptr, nullptr, nullptr}, // too far from everything
      {{110, 0}, nullptr, nullptr, nullptr}, // exactly at the radius from A's end: not a hit
      {{109, 0}, nullptr, &lineA, &lineA},
  };
  for (const Case& c : cases) {
    CObDrafta* found = &lineA;
    EXPECT_EQ(dl.PickObjectAtPoint(c.at, &found), c.byMark != nullptr);
    EXPECT_EQ(found, c.byMark) << c.at.x << "," << c.at.y;
    EXPECT_EQ(dl.PickObjectOnLines(c.at, &found), c.byLine != nullptr);
    EXPECT_EQ(found, c.byLine) << c.at.x << "," << c.at.y;
    EXPECT_EQ(dl.PickObject(c.at, &found), c.byBoth != nullptr);
    EXPECT_EQ(found, c.byBoth) << c.at.x << "," << c.at.y;
  }
}

TEST(DisplayListPick, TiesGoToTheLaterRecord) {
  CDisplayList dl;
  dl.SetPickTolerance(10);
  NamedLeaf first("1"), second("2");
  Segments(dl, &first, 1, {{0, 0}, {10, 0}});
  Segments(dl, &second, 1, {{0, 0}, {10, 0}});
  CObDrafta* found = nullptr;
  EXPECT_EQ(dl.PickObjectOnLines(POINT{5, 3}, &found), 1);
  EXPECT_EQ(found, &second);
}

// A radius of 0: nothing is strictly closer, not even a mark or a segment right under the point.
TEST(DisplayListPick, ZeroRadiusFindsNothing) {
  CDisplayList dl;
  dl.SetPickTolerance(0);
  NamedLeaf m("m"), s("s");
  Mark(dl, &m, 5, 5);
  Segments(dl, &s, 1, {{0, 5}, {10, 5}});
  CObDrafta* found = &m;
  CObList objects;
  EXPECT_EQ(dl.PickObject(POINT{5, 5}, &found), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(dl.PickObjectsOnLines(POINT{5, 5}, objects), 0);
  EXPECT_EQ(dl.PickObjectsAtPoint(POINT{5, 5}, objects), 0);
}

TEST(DisplayListPick, EmptyListFindsNothing) {
  CDisplayList dl;
  CObDrafta* found = nullptr;
  CObList objects;
  CVect2D crossing;
  CObDrafta* second = nullptr;
  EXPECT_EQ(dl.PickObject(POINT{0, 0}, &found), 0);
  EXPECT_EQ(dl.PickObjectAtPoint(POINT{0, 0}, &found), 0);
  EXPECT_EQ(dl.PickObjectsOnLines(POINT{0, 0}, objects), 0);
  EXPECT_EQ(dl.PickIntersection(POINT{0, 0}, &found, &second, crossing), 0);
  EXPECT_EQ(found, nullptr);
}

TEST(DisplayListPick, AttributionThroughNestedAndUnpickableObjects) {
  // A container C draws a segment, then its child c1 draws one, then C draws another after c1's
  // end record: that last one belongs to no object. U is drawn unpickable.
  CDisplayList dl;
  dl.SetPickTolerance(5);
  NamedLeaf C("C"), c1("c1"), U("U");
  dl.BeginObject(nullptr, &C, 1);
  dl.PolylineStart();
  dl.PolylinePoint(0, 0);
  dl.PolylinePoint(20, 0);
  dl.PolylineEnd();
  dl.PushObject(&C);
  dl.BeginObject(&C, &c1, 1);
  dl.PolylineStart();
  dl.PolylinePoint(0, 20);
  dl.PolylinePoint(20, 20);
  dl.PolylineEnd();
  dl.EndObject(&C, &c1);
  dl.PolylineStart();
  dl.PolylinePoint(0, 40);
  dl.PolylinePoint(20, 40);
  dl.PolylineEnd();
  dl.EndObject(nullptr, &C);
  Segments(dl, &U, 0, {{0, 60}, {20, 60}});
  // The records: 1C, C's first polyline, 1c1 ... 2c1, C's second polyline, 3C, 2C.
  struct Case {
    POINT at;
    CObDrafta* found;
  } cases[] = {
      {{10, 1}, &C}, {{10, 21}, &c1}, {{10, 41}, nullptr}, {{10, 61}, nullptr},
  };
  for (const Case& c : cases) {
    CObDrafta* found = nullptr;
    dl.PickObjectOnLines(c.at, &found);
    EXPECT_EQ(found, c.found) << "y " << c.at.y;
  }
}

TEST(DisplayListPick, PolylineStartBreaksTheChainAndDotsArePickable) {
  CDisplayList dl;
  dl.SetPickTolerance(3);
  NamedLeaf a("a"), dot("dot");
  dl.BeginObject(nullptr, &a, 1);
  dl.PolylineStart();
  dl.PolylinePoint(0, 0);
  dl.PolylinePoint(10, 0);
  dl.PolylineEnd();
  dl.PolylineStart();  // no segment from (10, 0) to (10, 40)
  dl.PolylinePoint(10, 40);
  dl.PolylinePoint(20, 40);
  dl.PolylineEnd();
  dl.EndObject(nullptr, &a);
  Segments(dl, &dot, 1, {{50, 50}});  // recorded as (50, 50)-(51, 51)
  CObDrafta* found = nullptr;
  EXPECT_EQ(dl.PickObjectOnLines(POINT{10, 20}, &found), 0);
  EXPECT_EQ(dl.PickObjectOnLines(POINT{52, 50}, &found), 1);
  EXPECT_EQ(found, &dot);
}

TEST(DisplayListPick, ObjectListsHoldEachObjectOnce) {
  CDisplayList dl;
  dl.SetPickTolerance(5);
  NamedLeaf a("a"), b("b"), c("c"), before("before");
  Segments(dl, &a, 1, {{0, 0}, {10, 0}, {10, 2}, {0, 2}});  // three near segments
  Segments(dl, &b, 1, {{0, 3}, {10, 3}});
  Segments(dl, &c, 1, {{0, 50}, {10, 50}});
  Mark(dl, &b, 5, 4);
  Mark(dl, &c, 5, 5);
  Segments(dl, &a, 1, {{0, 4}, {10, 4}});  // a again, after other objects' hits
  CObList objects;
  objects.AddTail(&before);
  objects.AddTail(&b);
  EXPECT_EQ(dl.PickObjectsOnLines(POINT{5, 1}, objects), 1);
  EXPECT_EQ(ListOf(objects), (std::vector<CObDrafta*>{&before, &b, &a}));
  CObList marks;
  EXPECT_EQ(dl.PickObjectsAtPoint(POINT{5, 1}, marks), 1);
  EXPECT_EQ(ListOf(marks), (std::vector<CObDrafta*>{&b, &c}));
  CObList none;
  EXPECT_EQ(dl.PickObjectsAtPoint(POINT{100, 100}, none), 0);
}

TEST(DisplayListPick, IntersectionNearestToThePoint) {
  CDisplayList dl;
  dl.SetPickTolerance(20);
  NamedLeaf h("h"), v("v"), zig("zig");
  Segments(dl, &h, 1, {{0, 10}, {40, 10}});
  Segments(dl, &v, 1, {{10, 0}, {10, 40}});
  CObDrafta *first = nullptr, *second = nullptr;
  CVect2D at;
  EXPECT_EQ(dl.PickIntersection(POINT{12, 12}, &first, &second, at), 1);
  EXPECT_EQ(first, &v) << "the later segment first";
  EXPECT_EQ(second, &h);
  EXPECT_DOUBLE_EQ(at.x, 10.0);
  EXPECT_DOUBLE_EQ(at.y, 10.0);
  // Consecutive segments of one polyline do not count; a polyline crossing itself does.
  CDisplayList one;
  one.SetPickTolerance(30);
  Segments(one, &zig, 1, {{0, 0}, {20, 0}, {20, 20}});
  EXPECT_EQ(one.PickIntersection(POINT{20, 0}, &first, &second, at), 0);
  CDisplayList self;
  self.SetPickTolerance(30);
  Segments(self, &zig, 1, {{0, 0}, {20, 20}, {20, 0}, {0, 20}});
  EXPECT_EQ(self.PickIntersection(POINT{10, 10}, &first, &second, at), 1);
  EXPECT_EQ(first, &zig);
  EXPECT_EQ(second, &zig);
  EXPECT_DOUBLE_EQ(at.x, 10.0);
  EXPECT_DOUBLE_EQ(at.y, 10.0);
}

// At most 1000 near segments are remembered: a segment met after them is tested against the
// remembered ones but is not remembered itself, so a later segment crossing only it finds nothing.
TEST(DisplayListPick, IntersectionSnappingRemembersAThousandSegments) {
  for (int fillers : {999, 1000}) {
    CDisplayList dl;
    dl.SetPickTolerance(20);
    NamedLeaf f("f"), x("x"), y("y");
    dl.BeginObject(nullptr, &f, 1);
    for (int i = 0; i < fillers; ++i) {  // parallel to x and stopping short of y
      dl.PolylineStart();
      dl.PolylinePoint(0, 0);
      dl.PolylinePoint(10, 0);
      dl.PolylineEnd();
    }
    dl.EndObject(nullptr, &f);
    Segments(dl, &x, 1, {{0, 10}, {10, 10}});
    Segments(dl, &y, 1, {{5, 8}, {5, 12}});
    CObDrafta *first = nullptr, *second = nullptr;
    CVect2D at;
    const int found = dl.PickIntersection(POINT{5, 5}, &first, &second, at);
    EXPECT_EQ(found, fillers < 1000 ? 1 : 0) << fillers << " segments before";
    EXPECT_EQ(first, fillers < 1000 ? &y : nullptr);
    EXPECT_EQ(second, fillers < 1000 ? &x : nullptr);
  }
}

TEST(DisplayListPick, IntersectSegmentFindsEveryCrossing) {
  CDisplayList dl;
  dl.SetPickTolerance(1);  // the distance plays no part
  NamedLeaf w("w"), far("far"), hidden("hidden");
  Segments(dl, &w, 1, {{0, 0}, {10, 100}, {20, 0}, {30, 100}});
  Segments(dl, &far, 1, {{1000, 0}, {1000, 100}});
  Segments(dl, &hidden, 0, {{0, 50}, {30, 50}});
  CObArray points, objects;
  const CDte2D cut(CVect2D(-10, 50), CVect2D(2000, 0), true);
  EXPECT_EQ(dl.IntersectSegment(cut, points, objects), 1);
  ASSERT_EQ(points.GetSize(), 4);
  ASSERT_EQ(objects.GetSize(), 4);
  const double xs[] = {5, 15, 25, 1000};
  CObDrafta* owners[] = {&w, &w, &w, &far};
  for (int i = 0; i < 4; ++i) {
    std::unique_ptr<CVect2D> p(static_cast<CVect2D*>(points.GetAt(i)));
    EXPECT_DOUBLE_EQ(p->x, xs[i]);
    EXPECT_DOUBLE_EQ(p->y, 50.0);
    EXPECT_EQ(objects.GetAt(i), owners[i]);
  }
}

TEST(DisplayListPick, NearestAgreesWithABruteForceSearch) {
  // Random short polylines and random points; the answer must be the one a plain search over all
  // segments gives with the same rule (strictly within the radius, ties to the later segment).
  uint64_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return int((seed >> 33) % uint64_t(n));
  };
  for (int radius : {1, 3, 7}) {
    CDisplayList dl;
    dl.SetPickTolerance(radius);
    std::vector<std::unique_ptr<NamedLeaf>> objects;
    struct Seg {
      POINT a, b;
      CObDrafta* o;
    };
    std::vector<Seg> segs;
    for (int k = 0; k < 60; ++k) {
      objects.push_back(std::make_unique<NamedLeaf>("o"));
      CObDrafta* o = objects.back().get();
      dl.BeginObject(nullptr, o, 1);
      dl.PolylineStart();
      POINT last{next(100), next(100)};
      dl.PolylinePoint(last.x, last.y);
      for (int i = 0; i < 4; ++i) {
        POINT p{last.x + next(21) - 10, last.y + next(21) - 10};
        if (p.x == last.x && p.y == last.y) continue;
        dl.PolylinePoint(p.x, p.y);
        segs.push_back(Seg{last, p, o});
        last = p;
      }
      dl.PolylineEnd();
      dl.EndObject(nullptr, o);
    }
    int wrong = 0;
    for (int q = 0; q < 3000; ++q) {
      const POINT p{next(120) - 10, next(120) - 10};
      double best = 1e101;
      CObDrafta* expected = nullptr;
      for (const Seg& s : segs) {
        const double d = CDisplayList::SquaredDistanceToSegment(p, s.a, s.b);
        if (d < radius * radius && d <= best) {
          best = d;
          expected = s.o;
        }
      }
      CObDrafta* found = nullptr;
      dl.PickObjectOnLines(p, &found);
      wrong += found != expected;
    }
    EXPECT_EQ(wrong, 0) << "radius " << radius;
  }
}

// A radius whose square no int holds is taken as the largest one that fits: the far segment is
// still found, and a negative radius finds nothing.
TEST(DisplayListPick, HugeAndNegativeRadii) {
  CDisplayList dl;
  NamedLeaf far("far");
  Segments(dl, &far, 1, {{30000, 0}, {30000, 10}});
  CObDrafta* found = nullptr;
  dl.SetPickTolerance(1000000);
  EXPECT_EQ(dl.PickObjectOnLines(POINT{-10000, 5}, &found), 1);
  EXPECT_EQ(found, &far);
  found = nullptr;
  dl.SetPickTolerance(-5);
  EXPECT_EQ(dl.PickObjectOnLines(POINT{30000, 5}, &found), 0);
  EXPECT_EQ(found, nullptr);
}
