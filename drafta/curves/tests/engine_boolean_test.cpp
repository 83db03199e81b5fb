// Booleans of contour sets on hand-computable cases: squares, discs made of arcs, a square with a
// hole; areas checked by ContourSetArea and by the elements read back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "curves/contourset.h"
#include "engine/kxcontour.h"
#include "engine_test_shapes.h"

namespace {

using namespace enginetest;

using EngineBooleanTest = ContourSetTest;

struct Sq {
  double x, y, s;
  bool ccw = true;
};

// Operands made of squares, separated by ContourSetBegin.
std::function<void(int)> Squares(std::vector<std::vector<Sq>> operands) {
  return [operands](int h) {
    for (size_t i = 0; i < operands.size(); ++i) {
      if (i > 0) ContourSetBegin(h);
      for (const Sq& q : operands[i]) Square(h, q.x, q.y, q.s, q.ccw);
    }
  };
}

// The lens of two discs of radius r whose centres are d apart.
double Lens(double r, double d) { return 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d); }

struct Case {
  const char* name;
  std::function<void(int)> fill;  // the operands, separated by ContourSetBegin
  int (*operation)(int);
  int contours;  // in the result
  double area;   // of the result
  bool merged = true;  // no element of the result crosses another
};

// Runs the case and checks the result read back: contours, closed, area (from the elements and
// from ContourSetArea), no crossings.
void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  const int h = ContourSetNew();
  ASSERT_GE(h, 0);
  c.fill(h);
  const int r = c.operation(h);
  ASSERT_GE(r, 0);
  const std::vector<Contour> result = Read(r);
  EXPECT_EQ(static_cast<int>(result.size()), c.contours);
  for (const Contour& k : result) EXPECT_TRUE(k.Closed());
  EXPECT_NEAR(TotalSignedArea(result), c.area, 1e-6);
  if (c.merged) {
    EXPECT_EQ(CrossingPairs(result), 0);
  }
  EXPECT_NEAR(ContourSetArea(r), c.area, 1e-6);
  ContourSetFree(r);
  ContourSetFree(h);
}

TEST_F(EngineBooleanTest, AreasOfHandComputableCases) {
  const double disc = kPi * 25.0, lens = Lens(5.0, 6.0);
  const auto squares = Squares({{{0, 0, 10}}, {{5, 5, 10}}});
  auto discs = [](int h) {
    Disc(h, 0, 0, 5);
    ContourSetBegin(h);
    Disc(h, 6, 0, 5);
  };
  auto squareDisc = [](int h) {
    Square(h, 0, 0, 10);
    ContourSetBegin(h);
    Disc(h, 10, 5, 3);
  };
  // A square with a square hole (drawn the same way round: the engine orients it) and a square
  // covering the hole's right half and reaching out of the square.
  auto holed = [](int h) {
    Square(h, 0, 0, 10);
    Square(h, 4, 4, 2);
    ContourSetBegin(h);
    Square(h, 5, 4.5, 7, true);
  };
  const Case cases[] = {
      {"squares union", squares, ContourSetUnion, 1, 175.0},
      {"squares intersection", squares, ContourSetIntersection, 1, 25.0},
      {"squares subtraction", squares, ContourSetSubtraction, 1, 75.0},
      {"squares xor", squares, ContourSetXor, 2, 150.0},
      {"discs union", discs, ContourSetUnion, 1, 2 * disc - lens},
      {"discs intersection", discs, ContourSetIntersection, 1, lens},
      {"discs subtraction", discs, ContourSetSubtraction, 1, disc - lens},
      {"discs xor", discs, ContourSetXor, 2, 2 * disc - 2 * lens},
      {"square and disc union", squareDisc, ContourSetUnion, 1, 100 + kPi * 9 / 2},
      {"square and disc intersection", squareDisc, ContourSetIntersection, 1, kPi * 9 / 2},
      {"square minus disc", squareDisc, ContourSetSubtraction, 1, 100 - kPi * 9 / 2},
      // The hole is 4..6 x 4..6, the second square 5..12 x 4.5..11.5: they overlap in 5 x 5.5,
      // of which 1 x 1.5 is hole. The union keeps the uncovered part of the hole (2.5); the
      // subtraction opens the hole into the cut.
      {"holed union", holed, ContourSetUnion, 2, 100 + 49 - 27.5 - 2.5},
      {"holed intersection", holed, ContourSetIntersection, 1, 27.5 - 1.5},
      {"holed subtraction", holed, ContourSetSubtraction, 1, 96 - 26},
  };
  for (const Case& c : cases) RunCase(c);
}

TEST_F(EngineBooleanTest, DiscUnionIsMadeOfTheDiscsArcs) {
  const int h = ContourSetNew();
  Disc(h, 0, 0, 5);
  ContourSetBegin(h);
  Disc(h, 6, 0, 5, false);  // drawn clockwise: oriented before use
  const int r = ContourSetUnion(h);
  ASSERT_GE(r, 0);
  const std::vector<Contour> result = Read(r);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_GT(SignedArea(result[0]), 0.0);  // outer outline counter-clockwise
  for (const Element& e : result[0].elements) {
    ASSERT_EQ(e.type, CONTOURSET_ARC_CCW);
    const bool left = std::hypot(e.cx, e.cy) < 1e-9, right = std::hypot(e.cx - 6, e.cy) < 1e-9;
    EXPECT_TRUE(left || right);
    EXPECT_NEAR(std::hypot(e.x - e.cx, e.y - e.cy), 5.0, 1e-9);
  }
  // Both crossings (3, +-4) are element ends.
  int atCrossings = 0;
  for (const Element& e : result[0].elements)
    if (std::hypot(e.x - 3, std::fabs(e.y) - 4) < 1e-9) ++atCrossings;
  EXPECT_EQ(atCrossings, 2);
}

TEST_F(EngineBooleanTest, EdgeCases) {
  const Case cases[] = {
      {"disjoint union keeps both", Squares({{{0, 0, 10}}, {{20, 0, 10}}}), ContourSetUnion, 2, 200},
      {"shared edge unites into a rectangle", Squares({{{0, 0, 10}}, {{10, 0, 10}}}), ContourSetUnion, 1, 200},
      {"identical squares unite into one", Squares({{{0, 0, 10}}, {{0, 0, 10}}}), ContourSetUnion, 1, 100},
      {"disjoint intersection is empty", Squares({{{0, 0, 10}}, {{20, 0, 10}}}), ContourSetIntersection, 0, 0},
      {"touching squares have no intersection", Squares({{{0, 0, 10}}, {{10, 0, 10}}}), ContourSetIntersection, 0,
       0},
      {"small square inside subtracted leaves a hole", Squares({{{0, 0, 10}}, {{3, 3, 2}}}), ContourSetSubtraction, 2,
       96},
      {"three operands fold left to right", Squares({{{0, 0, 10}}, {{5, 0, 10}}, {{10, 0, 10}}}), ContourSetUnion, 1,
       200},
      {"clockwise and counter-clockwise operands behave alike", Squares({{{0, 0, 10, false}}, {{5, 5, 10}}}),
       ContourSetUnion, 1, 175},
      {"a single operand is only prepared", Squares({{{0, 0, 10, false}, {5, 5, 10}}}), ContourSetUnion, 2, 200,
       false},
      {"identical squares xor is empty", Squares({{{0, 0, 10}}, {{0, 0, 10}}}), ContourSetXor, 0, 0},
      // A frame (square with a 6 x 6 hole) and a square inside the hole: an island of its own.
      {"island in a hole stays an island", Squares({{{0, 0, 10}, {2, 2, 6}}, {{4, 4, 2}}}), ContourSetUnion, 3, 68},
      {"square filling a hole closes it", Squares({{{0, 0, 10}, {2, 2, 6}}, {{1, 1, 8}}}), ContourSetUnion, 1, 100},
      {"frame minus a square over its hole", Squares({{{0, 0, 10}, {2, 2, 6}}, {{1, 1, 8}}}), ContourSetSubtraction,
       2, 100 - 64},
      {"frame and square over its hole intersect in a ring", Squares({{{0, 0, 10}, {2, 2, 6}}, {{1, 1, 8}}}),
       ContourSetIntersection, 2, 64 - 36},
  };

  for (const Case& c : cases) RunCase(c);
}

TEST_F(EngineBooleanTest, SubtractedHoleRunsClockwiseAfterItsOutline) {
  const int h = ContourSetNew();
  Square(h, 0, 0, 10);
  ContourSetBegin(h);
  Square(h, 3, 3, 2);
  const int r = ContourSetSubtraction(h);
  const std::vector<Contour> result = Read(r);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_NEAR(SignedArea(result[0]), 100.0, 1e-9);
  EXPECT_NEAR(SignedArea(result[1]), -4.0, 1e-9);
}

TEST_F(EngineBooleanTest, OpenPolylineStaysInTheSource) {
  const int h = ContourSetNew();
  Square(h, 0, 0, 10);
  Polygon(h, {{1, 1}, {20, 20}, {30, 0}}, false);
  ContourSetBegin(h);
  Square(h, 5, 5, 10);
  const int r = ContourSetUnion(h);
  ASSERT_GE(r, 0);
  EXPECT_EQ(Read(r).size(), 1u);
  const std::vector<Contour> source = Read(h);
  // The open polyline and the separator (a lone start) are what the source keeps.
  ASSERT_GE(source.size(), 1u);
  bool polyline = false;
  for (const Contour& k : source) polyline = polyline || (k.elements.size() == 2 && !k.Closed());
  EXPECT_TRUE(polyline);
}

TEST_F(EngineBooleanTest, FailuresAnswerMinusOne) {
  EXPECT_EQ(ContourSetUnion(-1), -1);
  EXPECT_EQ(ContourSetUnion(10), -1);
  EXPECT_EQ(ContourSetUnion(4), -1);  // a free slot
  const int h = ContourSetNew();
  EXPECT_EQ(ContourSetUnion(h), -1);  // nothing in it
  // No free slot for the result: the source is left untouched.
  Square(h, 0, 0, 10);
  ContourSetBegin(h);
  Square(h, 5, 5, 10);
  int others[9];
  for (int& o : others) o = ContourSetNew();
  EXPECT_EQ(ContourSetUnion(h), -1);
  EXPECT_EQ(Read(h).size(), 3u);
  for (int o : others) ContourSetFree(o);
  EXPECT_GE(ContourSetUnion(h), 0);
}

TEST_F(EngineBooleanTest, AreaOfASetWithoutClosedContoursIsZero) {
  const int h = ContourSetNew();
  Polygon(h, {{0, 0}, {10, 0}, {10, 10}}, false);
  EXPECT_EQ(ContourSetArea(h), 0.0);
  EXPECT_EQ(ContourSetArea(-1), 0.0);
}

}  // namespace

namespace {

using namespace enginetest;

// A stand-in for the CAM plug-in's laser module: notes what it was given and, as the module does,
// takes every contour out of the root and frees it.
struct ModuleCall {
  int calls = 0;
  int contours = 0;
  std::string path;
  int firstInt = 0;
} g_module;

int LaserModule(const char* path, T_stContour* root, const ContourSetLaserParams* params) {
  ++g_module.calls;
  g_module.path = path;
  g_module.firstInt = params->i0;
  g_module.contours = contour_child_count(root);
  contour_free_descendants(root);
  return 1;
}

using EngineToolpathTest = ContourSetTest;

TEST_F(EngineToolpathTest, LaserPathWithoutModuleComputesNothing) {
  ContourSetSetToolpathModules(nullptr, nullptr);
  ContourSetLaserParams laser{};
  ContourSetPrcParams prc{};
  const int h = ContourSetNew();
  Square(h, 0, 0, 10);
  ContourSetBegin(h);
  Square(h, 20, 0, 10);
  EXPECT_EQ(ContourSetLaserPath("out.kxv", h, &laser), 0);
  EXPECT_EQ(ContourSetPrcPath("out.kxv", h, &prc), 0);
  // The separator is gone, the squares stay for the caller to free.
  EXPECT_EQ(Read(h).size(), 2u);
}

TEST_F(EngineToolpathTest, LaserPathHandsTheContoursToTheModule) {
  g_module = ModuleCall();
  ContourSetSetToolpathModules(LaserModule, nullptr);
  ContourSetLaserParams laser{};
  laser.i0 = 42;
  const int h = ContourSetNew();
  ContourSetBegin(h);
  EXPECT_EQ(ContourSetLaserPath("out.kxv", h, &laser), 0);  // separators only: not computed
  EXPECT_EQ(g_module.calls, 0);
  Square(h, 0, 0, 10);
  ContourSetBegin(h);
  Square(h, 20, 0, 10);
  EXPECT_EQ(ContourSetLaserPath("out.kxv", h, &laser), 1);
  EXPECT_EQ(g_module.calls, 1);
  EXPECT_EQ(g_module.contours, 2);
  EXPECT_EQ(g_module.path, "out.kxv");
  EXPECT_EQ(g_module.firstInt, 42);
  EXPECT_TRUE(Read(h).empty());
  EXPECT_EQ(ContourSetLaserPath("out.kxv", -1, &laser), 0);
  ContourSetSetToolpathModules(nullptr, nullptr);
}

}  // namespace
