// Offsets of contour sets on hand-computable cases: squares with arc, sharp and cut corners, a
// square with a hole, discs, open polylines, a lone point, and the distances that fail.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "curves/contourset.h"
#include "engine_test_shapes.h"

namespace {

using namespace enginetest;

using EngineOffsetTest = ContourSetTest;

struct Case {
  const char* name;
  std::function<void(int)> fill;
  double distance, cornerLimit;
  int contours;
  double area;  // area of the result (closed contours)
};

TEST_F(EngineOffsetTest, AreasOfHandComputableCases) {
  const double s = 10.0, d = 1.0;
  const auto square = [](int h) { Square(h, 0, 0, 10); };
  const auto holed = [](int h) {
    Square(h, 0, 0, 10);
    Square(h, 4, 4, 2);
  };
  // Corner cut at 1.2 from the vertex, square to the diagonal: the mitre tip beyond it is a
  // right-angled triangle of height sqrt(2) - 1.2, area height^2.
  const double tip = std::sqrt(2.0) - 1.2;
  const Case cases[] = {
      {"square grows with round corners", square, -d, 0.0, 1, s * s + 4 * s * d + kPi * d * d},
      {"square shrinks with sharp corners", square, d, 0.0, 1, (s - 2 * d) * (s - 2 * d)},
      {"clockwise square behaves alike", [](int h) { Square(h, 0, 0, 10, false); }, d, 0.0, 1, 64.0},
      {"mitre within the limit stays sharp", square, -d, 2.0, 1, 144.0},
      {"mitre beyond the limit is cut", square, -d, 1.2, 1, 144.0 - 4 * tip * tip},
      {"small shrink", square, 0.01, 0.0, 1, 9.98 * 9.98},
      // Outer 9 x 9 sharp; the hole grows to 3 x 3 with quarter circles of 0.5.
      {"holed square shrinks", holed, 0.5, 0.0, 2, 81.0 - (4.0 + 4 * 2 * 0.5 + kPi * 0.25)},
      // Outer 11 x 11 with quarter circles of 0.5; the hole shrinks to a sharp 1 x 1.
      {"holed square grows", holed, -0.5, 0.0, 2, 100.0 + 40 * 0.5 + kPi * 0.25 - 1.0},
      {"holed square closes its hole", holed, -1.5, 0.0, 1, 100.0 + 40 * 1.5 + kPi * 1.5 * 1.5},
      {"disc grows", [](int h) { Disc(h, 0, 0, 5); }, -1.0, 0.0, 1, kPi * 36},
      {"disc shrinks", [](int h) { Disc(h, 0, 0, 5); }, 1.0, 0.0, 1, kPi * 16},
      // A lone point becomes a circle of three clockwise arcs.
      {"lone point becomes a circle", [](int h) { ContourSetMoveTo(h, 3, 4); }, 2.0, 0.0, 1, -kPi * 4},
      // Two squares 1 apart merge when grown by 1: the gap closes.
      {"grown squares merge",
       [](int h) {
         Square(h, 0, 0, 10);
         Square(h, 11, 0, 10);
       },
       -1.0, 2.0, 1, 23 * 12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = ContourSetNew();
    c.fill(h);
    const int r = ContourSetOffset(h, c.distance, c.cornerLimit);
    ASSERT_GE(r, 0);
    const std::vector<Contour> result = Read(r);
    EXPECT_EQ(static_cast<int>(result.size()), c.contours);
    for (const Contour& k : result) EXPECT_TRUE(k.Closed());
    // A negative distance offsets the reversed source: the result runs the other way round.
    EXPECT_NEAR(TotalSignedArea(result) * (c.distance < 0 ? -1 : 1), c.area, 1e-6);
    EXPECT_EQ(CrossingPairs(result), 0);
    ContourSetFree(r);
    ContourSetFree(h);
  }
}

// A distance whose square the engine cannot hold is refused at once (one past 1e154 made pieces
// until memory ran out); the largest taken still offsets.
TEST_F(EngineOffsetTest, DistancesPastTheEnginesRangeAreRefused) {
  for (const double d : {1e160, -1e200, 1.7e308}) {
    SCOPED_TRACE(d);
    const int h = ContourSetNew();
    Square(h, 0, 0, 10);
    EXPECT_EQ(ContourSetOffset(h, d, 0.0), -1);
    ContourSetFree(h);
  }
  const int h = ContourSetNew();
  Square(h, 0, 0, 10);
  const int r = ContourSetOffset(h, -1e100, 0.0);
  EXPECT_GE(r, 0);
  if (r >= 0) ContourSetFree(r);
  ContourSetFree(h);
}

TEST_F(EngineOffsetTest, ShrunkSquareHasFourSharpCorners) {
  const int h = ContourSetNew();
  Square(h, 0, 0, 10);
  const int r = ContourSetOffset(h, 1.0, 0.0);
  const std::vector<Contour> result = Read(r);
  ASSERT_EQ(result.size(), 1u);
  std::vector<Pt> corners;
  for (const Element& e : result[0].elements) {
    EXPECT_EQ(e.type, CONTOURSET_LINE);
    // Every element end is a corner of the 8 x 8 square (straight runs are one element).
    EXPECT_TRUE((std::fabs(e.x - 1) < 1e-9 || std::fabs(e.x - 9) < 1e-9) &&
                (std::fabs(e.y - 1) < 1e-9 || std::fabs(e.y - 9) < 1e-9))
        << e.x << " " << e.y;
  }
  EXPECT_EQ(result[0].elements.size(), 4u);
}

TEST_F(EngineOffsetTest, GrownSquareHasQuarterCirclesAroundTheCorners) {
  const int h = ContourSetNew();
  Square(h, 0, 0, 10);
  const int r = ContourSetOffset(h, -1.0, 0.0);
  const std::vector<Contour> result = Read(r);
  ASSERT_EQ(result.size(), 1u);
  int arcs = 0;
  for (const Element& e : result[0].elements) {
    if (e.type == CONTOURSET_LINE) continue;
    ++arcs;
    // Around a corner of the square, radius 1, a quarter turn.
    EXPECT_TRUE((e.cx == 0 || e.cx == 10) && (e.cy == 0 || e.cy == 10));
    EXPECT_NEAR(std::hypot(e.x - e.cx, e.y - e.cy), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(Sweep(e)), kPi / 2, 1e-9);
  }
  EXPECT_EQ(arcs, 4);
}

TEST_F(EngineOffsetTest, OpenPolylineGetsAParallelOnOneSide) {
  for (const double d : {1.0, -1.0}) {
    SCOPED_TRACE(d);
    const int h = ContourSetNew();
    Polygon(h, {{0, 0}, {10, 0}, {20, 0}}, false);
    const int r = ContourSetOffset(h, d, 0.0);
    ASSERT_GE(r, 0);
    const std::vector<Contour> result = Read(r);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_FALSE(result[0].Closed());  // no end caps
    // A negative distance offsets the reversed polyline to its left.
    EXPECT_NEAR(result[0].sx, d > 0 ? 0.0 : 20.0, 1e-9);
    EXPECT_NEAR(result[0].sy, d, 1e-9);
    EXPECT_NEAR(result[0].elements.back().x, d > 0 ? 20.0 : 0.0, 1e-9);
    for (const Element& e : result[0].elements) EXPECT_NEAR(e.y, d, 1e-9);
    // The source's polyline is still in it.
    EXPECT_EQ(Read(h).size(), 1u);
    ContourSetFree(r);
    ContourSetFree(h);
  }
}

TEST_F(EngineOffsetTest, FailingOffsetsAnswerMinusOne) {
  struct Fail {
    const char* name;
    std::function<void(int)> fill;
    double distance;
  };
  const Fail cases[] = {
      // The counter-clockwise arcs' offset radius is negative: marked invalid, their pieces go.
      {"disc shrunk beyond its radius", [](int h) { Disc(h, 0, 0, 5); }, 6.0},
      {"distance below the smallest", [](int h) { Square(h, 0, 0, 10); }, 0.0008},
      {"distance of zero", [](int h) { Square(h, 0, 0, 10); }, 0.0},
      {"separators only", [](int h) { ContourSetBegin(h); }, 1.0},
      {"empty set", [](int) {}, 1.0},
      {"square shrunk to nothing", [](int h) { Square(h, 0, 0, 10); }, 6.0},
  };
  for (const Fail& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = ContourSetNew();
    c.fill(h);
    EXPECT_EQ(ContourSetOffset(h, c.distance, 0.0), -1);
    // The failed offset gave its slot back: the next set is the one after the source.
    const int next = ContourSetNew();
    EXPECT_EQ(next, h + 1);
    ContourSetFree(next);
    ContourSetFree(h);
  }
  EXPECT_EQ(ContourSetOffset(-1, 1.0, 0.0), -1);
  EXPECT_EQ(ContourSetOffset(3, 1.0, 0.0), -1);  // a free slot
  const int h = ContourSetNew();
  Square(h, 0, 0, 10);
  EXPECT_EQ(ContourSetOffset(h, std::nan(""), 0.0), -1);
}

}  // namespace

namespace {

using namespace enginetest;

using EngineMemoryTest = ContourSetTest;

// Memory running out at every allocation in turn inside a union and an offset: the operation
// fails cleanly (-1, its result set freed) or succeeds with the right area; the sets stay freeable.
TEST_F(EngineMemoryTest, OperationsFailCleanlyWhenMemoryRunsOut) {
  const double disc = kPi * 25.0;
  struct Op {
    const char* name;
    std::function<int(int)> run;
    double area;
  };
  const Op ops[] = {
      {"union", [](int h) { return ContourSetUnion(h); }, 2 * disc - 2 * 25 * std::acos(0.6) + 3 * 8},
      {"offset", [](int h) { return ContourSetOffset(h, -1.0, 0.0); }, 0.0},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    int failures = 0;
    bool done = false;
    for (long k = 0; k < 5000 && !done; k += 3) {
      const int h = ContourSetNew();
      Disc(h, 0, 0, 5);
      ContourSetBegin(h);
      Disc(h, 6, 0, 5);
      kxv_fail_after(k);
      const int r = op.run(h);
      kxv_fail_after(-1);
      if (r < 0) {
        ++failures;
        EXPECT_EQ(ContourSetNew(), h + 1);  // the result's slot was given back
        ContourSetFree(h + 1);
      } else {
        done = true;
        if (op.area > 0) {
          EXPECT_NEAR(ContourSetArea(r), op.area, 1e-6);
        }
        ContourSetFree(r);
      }
      EXPECT_EQ(ContourSetFree(h), 1);
    }
    EXPECT_TRUE(done);
    EXPECT_GT(failures, 0);
  }
}

}  // namespace
