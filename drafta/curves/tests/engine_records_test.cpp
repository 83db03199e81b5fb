// The engine's records (contours, elements, arcs) all go back to their pools once an operation's
// result and source are freed: after a plain run, and after a run that memory fails at any of its
// allocations. A record left behind keeps its pool's slabs for the rest of the session.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "curves/contourset.h"
#include "curves/engine/contourengine.h"
#include "engine_test_shapes.h"

namespace {

using namespace enginetest;

using EngineRecordsTest = ContourSetTest;

std::string DescribeCounts(const T_stKxRecordCounts& c) {
  return std::to_string(c.elements) + " elements, " + std::to_string(c.arcs) + " arcs, " + std::to_string(c.contours) +
         " contours";
}

bool SameCounts(const T_stKxRecordCounts& a, const T_stKxRecordCounts& b) {
  return a.elements == b.elements && a.arcs == b.arcs && a.contours == b.contours;
}

// A bow tie: one contour crossing itself in the middle.
void RecordsBowTie(int h, double x0, double y0, double s) {
  Polygon(h, {{x0, y0}, {x0 + s, y0 + s}, {x0 + s, y0}, {x0, y0 + s}});
}

// A square with a slot 1 wide cut into its bottom side: shrunk by 1, the offsets of the slot's
// walls cross each other and the raw offset makes loops.
void RecordsSlotted(int h) { Polygon(h, {{0, 0}, {4.5, 0}, {4.5, 6}, {5.5, 6}, {5.5, 0}, {10, 0}, {10, 10}, {0, 10}}); }

struct RecordCase {
  const char* name;
  std::function<void(int)> fill;
  std::function<int(int)> run;  // the handle of a new set, or -1
};

TEST_F(EngineRecordsTest, EveryRecordGoesBackWhetherTheOperationSucceedsOrRunsOutOfMemory) {
  const auto squares = [](int h) {
    Square(h, 0, 0, 10);
    ContourSetBegin(h);
    Square(h, 5, 5, 10);
  };
  const auto tieAndSquare = [](int h) {
    RecordsBowTie(h, 0, 0, 10);
    ContourSetBegin(h);
    Square(h, 2, -2, 6);
  };
  const auto discs = [](int h) {
    Disc(h, 0, 0, 5);
    ContourSetBegin(h);
    Disc(h, 6, 0, 5);
  };
  const RecordCase cases[] = {
      {"union of two overlapping squares", squares, [](int h) { return ContourSetUnion(h); }},
      {"union of two overlapping discs", discs, [](int h) { return ContourSetUnion(h); }},
      {"union of a bow tie and a square", tieAndSquare, [](int h) { return ContourSetUnion(h); }},
      {"intersection of a bow tie and a square", tieAndSquare, [](int h) { return ContourSetIntersection(h); }},
      {"subtraction of a square from a bow tie", tieAndSquare, [](int h) { return ContourSetSubtraction(h); }},
      {"exclusive or of two squares", squares, [](int h) { return ContourSetXor(h); }},
      {"offset of a bow tie", [](int h) { RecordsBowTie(h, 0, 0, 10); },
       [](int h) { return ContourSetOffset(h, -1.0, 0.0); }},
      {"offset whose raw contour makes loops", RecordsSlotted, [](int h) { return ContourSetOffset(h, 1.0, 0.0); }},
      {"offset of two overlapping discs", discs, [](int h) { return ContourSetOffset(h, -1.0, 0.0); }},
      {"offset of a square and an open polyline",
       [](int h) {
         Square(h, 0, 0, 10);
         Polygon(h, {{-5, 5}, {15, 5}, {15, 20}}, false);
       },
       [](int h) { return ContourSetOffset(h, -1.0, 0.0); }},
      {"offset of a bow tie and an open polyline",
       [](int h) {
         RecordsBowTie(h, 0, 0, 10);
         Polygon(h, {{-5, 5}, {15, 5}, {15, 20}}, false);
       },
       [](int h) { return ContourSetOffset(h, -1.0, 0.0); }},
      {"offset of open polylines alone",
       [](int h) {
         Polygon(h, {{0, 0}, {10, 0}, {10, 10}, {0, 1}}, false);
         ContourSetMoveTo(h, 20, 20);
       },
       [](int h) { return ContourSetOffset(h, 1.0, 0.0); }},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    const T_stKxRecordCounts before = kx_record_counts();
    // Memory fails at the first allocation, then at the second, ... until the operation runs
    // through; -1 first: no failure at all.
    bool done = false;
    long failures = 0;
    for (long k = -1; k < 20000 && !done; ++k) {
      const int h = ContourSetNew();
      ASSERT_GE(h, 0);
      c.fill(h);
      kxv_fail_after(k);
      const int r = c.run(h);
      kxv_fail_after(-1);
      if (k < 0) {
        ASSERT_GE(r, 0) << "the operation fails without a memory failure";
      }
      if (r >= 0) ContourSetFree(r);
      if (k >= 0 && r >= 0) done = true;
      if (k >= 0 && !done) ++failures;
      ContourSetFree(h);
      const T_stKxRecordCounts after = kx_record_counts();
      if (!SameCounts(after, before)) {
        ADD_FAILURE() << "memory failing after " << k << " allocations: " << DescribeCounts(after) << " left, "
                      << DescribeCounts(before) << " before";
        break;
      }
    }
    EXPECT_TRUE(done);
    EXPECT_GT(failures, 0);
  }
}

}  // namespace
